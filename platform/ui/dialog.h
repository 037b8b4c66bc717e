// Dialogs: windows made from the dialog templates of the resource scripts.
//
// A template's rectangles are in dialog units; they become pixels with the fixed base units
// kDialogBaseUnitX × kDialogBaseUnitY (4 horizontal and 8 vertical units per base unit, rounded
// as MulDiv rounds). The template's rectangle is the client area; the window around it follows
// the style. A popup dialog is placed relative to its owner's client area, or centred with
// DS_CENTER. Each control gets the template's font.
//
// Modal dialogs (DoModal) take their template from the resource chain, disable the owner, and run
// a real nested message loop (platform/ui/modal.h) until EndDialog(n); DoModal then returns n. A
// template that cannot be found gives -1 at once, without a message. EndDialog only marks the
// dialog: the loop ends once the handler that called it (and any pump it runs) has returned.
//
// Keyboard (IsDialogMessage, which CDialog's PreTranslateMessage calls): Tab and Shift+Tab move
// the focus through the WS_TABSTOP controls, where a shown, enabled child of WS_EX_CONTROLPARENT
// (a property page) stands for its own controls; Enter presses the focused push button, else the
// default button (DM_GETDEFID, IDOK unless a template button is BS_DEFPUSHBUTTON or SetDefID
// changed it); Esc is Cancel. Esc and WM_CLOSE act as Cancel only while the IDCANCEL control is
// enabled (or there is none); a disabled default button ignores Enter.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/ddx.h"
#include "platform/ui/rcscript.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

// A template rectangle (x, y, cx, cy in dialog units) in pixels.
RECT DialogUnitsToPixels(int x, int y, int cx, int cy);

// Makes the dialog window of a template and its controls, then sends WM_INITDIALOG (the focus
// goes to the first tab stop when it answers TRUE). `attach` (if any) becomes the dialog's
// object. The window is shown at the end when the template says WS_VISIBLE. NULL when a control
// or the dialog refused to be made.
HWND CreateDialogFromTemplate(const DialogTemplate& tmpl, HWND hWndParent, CWnd* attach,
                              LPARAM initParam = 0);

// The template of a name or MAKEINTRESOURCE id from the resource chain; false when none has it.
bool FindDialogTemplate(LPCSTR lpszTemplateName, DialogTemplate* out);

// The dialog class's procedure: default button, WM_CLOSE as Cancel, focus kept across
// activation, WM_NEXTDLGCTL.
LRESULT DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
WNDCLASS DialogWindowClass();

} // namespace platform::ui

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
// The next (or previous) enabled, visible WS_TABSTOP control after hCtl, wrapping round, with the
// controls of shown, enabled WS_EX_CONTROLPARENT children in their place; NULL hCtl starts from
// the first.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CDialog() override;

    // The modal dialog's result: what EndDialog was given; -1 when the template is missing or
    // the dialog could not be made.
    virtual INT_PTR DoModal();
    // A modeless dialog; FALSE when the template is missing or the window could not be made.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);

    // Marks a modal dialog as ended with that result (the loop ends after the running handler);
    // hides a modeless one.
    void EndDialog(int nResult);
    // Runs DoDataExchange; FALSE (the focus on the failing control) when an exchange failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Default: UpdateData(FALSE), then TRUE (the focus goes to the first tab stop).
    virtual BOOL OnInitDialog();
    // Default: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    // Default: EndDialog(IDCANCEL).
    virtual void OnCancel();

    UINT m_nIDHelp = 0;
    LPCSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL IsModalLoopRunning() const { return m_inModalLoop; }

    DECLARE_MESSAGE_MAP()

private:
    HWND OwnerForModal() const;
    CString m_templateName; // keeps a string template name alive
    bool m_inModalLoop = false;
    bool m_ended = false;
    int m_nModalResult = -1;
};
