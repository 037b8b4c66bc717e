/*
 * Runs the toolbar's customise session by answering the control's reflected notifications. The
 * layout is saved to the registry when the session begins and read back when the operator resets
 * it, so both sides share one key and value name. Button descriptions come from m_pButtons, which
 * a derived class can supply through FillButtonInfo during Create. Tooltip requests take another
 * path: OnNotify catches them ahead of the base class and the text is loaded from the string table
 * by command id.
 */
#include "plotterpanel/newpalettebar.h"

#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/ui/msgbox.h"

namespace {
constexpr const char* kStateKey = "Software\\Microsoft\\VC40\\Samples\\CtrlDemo";
constexpr const char* kStateValue = "Palette Tool Bar";
} // namespace

IMPLEMENT_DYNAMIC(CNewPaletteBar, CToolBarCtrl)

BEGIN_MESSAGE_MAP(CNewPaletteBar, CToolBarCtrl)
ON_NOTIFY_REFLECT_EX(TBN_BEGINADJUST, &CNewPaletteBar::BeginAdjust)
ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &CNewPaletteBar::BeginDrag)
ON_NOTIFY_REFLECT_EX(TBN_CUSTHELP, &CNewPaletteBar::CustomizeHelp)
ON_NOTIFY_REFLECT_EX(TBN_ENDADJUST, &CNewPaletteBar::EndAdjust)
ON_NOTIFY_REFLECT_EX(TBN_ENDDRAG, &CNewPaletteBar::EndDrag)
ON_NOTIFY_REFLECT_EX(TBN_GETBUTTONINFO, &CNewPaletteBar::GetButtonInfo)
ON_NOTIFY_REFLECT_EX(TBN_QUERYDELETE, &CNewPaletteBar::QueryDelete)
ON_NOTIFY_REFLECT_EX(TBN_QUERYINSERT, &CNewPaletteBar::QueryInsert)
ON_NOTIFY_REFLECT_EX(TBN_RESET, &CNewPaletteBar::Reset)
ON_NOTIFY_REFLECT_EX(TBN_TOOLBARCHANGE, &CNewPaletteBar::ToolBarChange)
END_MESSAGE_MAP()

CNewPaletteBar::CNewPaletteBar() = default;

CNewPaletteBar::~CNewPaletteBar() {
    // A FillButtonInfo override must allocate with new[] to match; a null pointer, when nothing
    // was filled, does no harm here.
    delete[] m_pButtons;
}

BOOL CNewPaletteBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    const BOOL made = CToolBarCtrl::Create(dwStyle, rect, pParentWnd, nID);
    // Called after construction, so the virtual call reaches a derived class's override. It runs
    // even when the window could not be made.
    FillButtonInfo();
    return made;
}

BOOL CNewPaletteBar::BeginAdjust(NMHDR*, LRESULT* pResult) {
    SaveState(HKEY_CURRENT_USER, kStateKey, kStateValue);
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::BeginDrag(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // FALSE lets the parent window handle the notification as well; the handlers that return TRUE
    // end it here.
    return FALSE;
}

BOOL CNewPaletteBar::EndDrag(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::CustomizeHelp(NMHDR*, LRESULT* pResult) {
    AfxMessageBox("Help not implemented!");
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::EndAdjust(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::ToolBarChange(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::GetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    // The control asks for items 0, 1, 2 and so on until it gets 0, so running past the last
    // record is the normal end of the list.
    if (nm->iItem < 0 || nm->iItem >= m_nButtonCount || !m_pButtons) {
        *pResult = 0;
        return TRUE;
    }
    nm->tbButton = m_pButtons[nm->iItem];
    if (nm->pszText && nm->cchText > 0) {
        const CString text = GetButtonTextInfo(nm->iItem);
        // One place is kept for the terminator: with cchText 8 and a text of 10 characters, 7 are
        // copied and pszText[7] becomes 0.
        const int n = std::min(text.GetLength(), nm->cchText - 1);
        std::memcpy(nm->pszText, static_cast<const char*>(text), size_t(n));
        nm->pszText[n] = 0;
    }
    *pResult = 1;
    return TRUE;
}

BOOL CNewPaletteBar::QueryDelete(NMHDR*, LRESULT* pResult) {
    *pResult = 1;
    return TRUE;
}

BOOL CNewPaletteBar::QueryInsert(NMHDR*, LRESULT* pResult) {
    *pResult = 1;
    return TRUE;
}

BOOL CNewPaletteBar::Reset(NMHDR*, LRESULT* pResult) {
    RestoreState(HKEY_CURRENT_USER, kStateKey, kStateValue);
    *pResult = 1;
    return TRUE;
}

BOOL CNewPaletteBar::OnNeedTextA(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* t = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    const UINT id = UINT(pNMHDR->idFrom);
    if (id < 1000 || id > 1011) return FALSE;
    CString s;
    s.LoadString(id);
    std::memset(t->szText, 0, sizeof t->szText);
    std::strncpy(t->szText, s, 79);
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::OnNeedTextW(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* t = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
    const UINT id = UINT(pNMHDR->idFrom);
    if (id < 1000 || id > 1011) return FALSE;
    CString s;
    s.LoadString(id);
    char cut[80] = {};
    std::strncpy(cut, s, 79);
    std::memset(t->szText, 0, sizeof t->szText);
    // Code page 936 is simplified Chinese. At most 79 bytes go in, so the result and its
    // terminator fit the 80 wide characters.
    MultiByteToWideChar(936, 0, cut, -1, t->szText, 80);
    t->szText[79] = 0;
    *pResult = 0;
    return TRUE;
}

BOOL CNewPaletteBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // For ids outside 1000 to 1011 the handler returns FALSE and the base class gets the request.
    if (hdr && hdr->code == TTN_NEEDTEXTA && OnNeedTextA(hdr, pResult)) return TRUE;
    if (hdr && hdr->code == TTN_NEEDTEXTW && OnNeedTextW(hdr, pResult)) return TRUE;
    return CToolBarCtrl::OnNotify(wParam, lParam, pResult);
}
