// Bases of the dialogs and dialog bars that hold unit edits (platform: moredialogs/unitedit.h):
// the up-down notification of every child with id 10000 goes to OnDeltaposSpinSize, which steps
// the edit the spin belongs to.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/dialogbar.h"

class CUnitEdit;

namespace moredialogs {

// The unit edit a spin click is meant for: the buddy of the spin holding the mouse capture,
// else the window with the keyboard focus; NULL when that is no unit edit (or nothing has the
// focus).
CUnitEdit* SpinTarget();
// Steps the target with the notification's delta; the result is 0.
void StepUnitEdit(NMHDR* pNMHDR, LRESULT* pResult);

} // namespace moredialogs

class CDlgUnit : public CDialog {
    DECLARE_DYNAMIC(CDlgUnit)
public:
    CDlgUnit(UINT nIDTemplate, CWnd* pParentWnd = NULL);

protected:
    // Exchanges nothing.
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDlgUnitBar : public CDialogBar {
    DECLARE_DYNAMIC(CDlgUnitBar)
public:
    CDlgUnitBar();

protected:
    void OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
