// The progress dialog of long computations: up to three bars (controls 1306 to 1308 of dialog
// 207) and a Cancel button. The computation reports to it synchronously with WM_GETPROGRESS
// (wParam the bar 0 to 2, lParam the percent 0 to 100); the reply is 1 to go on, 0 after Cancel.
//
// Each valid report stores the value, invalidates its bar and then takes at most one waiting
// message, never waiting for one: the dialog's own mouse or keyboard input (so that Cancel
// works), else a paint, else a timer. Commands and input meant for the program's other windows stay in
// the queue until the computation ends.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/progress.h"

class CDC;

class CDlgProgress : public CDialog {
    DECLARE_DYNAMIC(CDlgProgress)
public:
    // Creates the dialog at once, modeless, with pParent as parent (resource 207); showing and
    // centring are the caller's.
    explicit CDlgProgress(CWnd* pParent = NULL);
    ~CDlgProgress() override;

    int m_nCancel = 0;
    int m_nProgress[3] = {0, 0, 0};

protected:
    LRESULT OnGetProgress(WPARAM wParam, LPARAM lParam);
    // Sets the cancel flag; the window stays open.
    void OnCancel() override;
    void OnOK() override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
};

namespace commonui {

// One bar as the dialog draws it: the item framed black and filled white, then inside the frame
// percent of the inner width in red (bar 0), green (1) or blue (2), and "%d%%" centred across the
// item from its top line, on a transparent background.
void DrawProgressBar(CDC* pDC, const RECT& item, int bar, int percent);

// Takes at most one waiting message for a report to hDlg and dispatches it; FALSE when none.
BOOL PumpOneProgressMessage(HWND hDlg);

} // namespace commonui
