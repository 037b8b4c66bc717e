// Dialog bars: child windows made from dialog templates.
#include "platform/ui/dialogbar.h"

#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

IMPLEMENT_DYNAMIC(CDialogBar, CWnd)

CDialogBar::CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) {
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    platform::ui::DialogTemplate tmpl;
    if (!platform::ui::FindDialogTemplate(lpszTemplateName, &tmpl)) return FALSE;
    // A bar is a borderless child without a caption, whatever the template says.
    tmpl.style = (tmpl.style & ~DWORD(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME)) |
                 WS_CHILD | WS_VISIBLE;
    m_nBarStyle = nStyle;
    if (!platform::ui::CreateDialogFromTemplate(tmpl, pParentWnd->m_hWnd, this)) return FALSE;
    SetDlgCtrlID(int(nID));
    CRect r;
    GetClientRect(&r);
    m_sizeDefault = CSize(r.Width(), r.Height());
    return TRUE;
}
