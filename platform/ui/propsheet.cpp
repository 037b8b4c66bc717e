// Property sheets and pages.
#include "platform/ui/propsheet.h"

#include <algorithm>

#include "platform/gdi/gdiobj.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"

using namespace platform::ui;

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// CreateWindowEx takes a child window's id in its menu argument; going through uintptr_t widens
// the 32-bit id to pointer size before the cast.
HMENU IdMenu(UINT id) {
    return reinterpret_cast<HMENU>(static_cast<uintptr_t>(id));
}

// A page's tab text: its caption string, else its template's caption (when it has a template).
void TakeCaption(CPropertyPage* page, const DialogTemplate* tmpl) {
    // A non-zero caption id decides alone: the template's caption is not tried even if the string
    // is not found. With neither id nor template, m_strCaption keeps what the page put there.
    if (page->m_nIDCaption)
        FindString(page->m_nIDCaption, page->m_strCaption);
    else if (tmpl)
        page->m_strCaption = tmpl->caption.c_str();
}

} // namespace

// ---- CPropertyPage ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}
CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_nIDCaption(nIDCaption) {}

// ShowPage calls this when the page's window exists and m_nActive already names the page. It does
// not look at the result, so FALSE does not stop the page from being shown.
BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}
// UpdateData(TRUE) moves the controls' values into the members and fails on invalid input. That
// FALSE keeps the page active and also stops OK and Apply, which ask here first.
BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
// Calls the virtual OnOK, so a page that overrides just OnOK saves its data on Apply as well as on
// OK.
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
    // Does nothing for a page not yet added or a sheet without a window. A modeless sheet has no
    // Apply button, which the GetDlgItem test below covers.
    if (!m_pSheet || !m_pSheet->m_hWnd) return;
    if (HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, bChanged);
}

BOOL CPropertyPage::PreTranslateMessage(MSG*) {
    return FALSE;
}

// ---- CPropertySheet -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
SUITE_WM_ENTRY(WM_INITDIALOG, SUITE_RESULT(suiteSelf->OnInitDialog()) return TRUE;)
ON_COMMAND(IDOK, &CPropertySheet::OnSheetOK)
ON_COMMAND(IDCANCEL, &CPropertySheet::OnSheetCancel)
ON_COMMAND(ID_APPLY_NOW, &CPropertySheet::OnSheetApply)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {
    FindString(nIDCaption, m_strCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {}

CPropertySheet::~CPropertySheet() {
    // The window goes before the font: the tab control and buttons were given m_font by
    // WM_SETFONT, which does not pass ownership. The page objects are not deleted; the sheet just
    // keeps pointers to them.
    if (m_hWnd) DestroyWindow();
    if (m_font) ::DeleteObject(m_font);
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // A null page or one already in the sheet is ignored, so GetPageIndex has one answer per page.
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (m_tab.m_hWnd) {
        // The tab's text as the sheet gives it when made.
        DialogTemplate tmpl;
        // The template is looked up just for a page without a caption id, because TakeCaption
        // would not use it otherwise.
        const bool found = !pPage->m_nIDCaption && FindDialogTemplate(pPage->m_lpszTemplateName, &tmpl);
        TakeCaption(pPage, found ? &tmpl : nullptr);
        // The page is already in m_pages, so its index is the count less one: as the third page it
        // gets tab 2. Tabs and m_pages must keep the same order, since a tab index is used
        // directly as a page index.
        m_tab.InsertItem(GetPageCount() - 1, pPage->m_strCaption);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    // A page that is not in the sheet gives -1, which the other overload refuses.
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    // The window is destroyed while the page is still listed and linked to the sheet. OnKillActive
    // is not asked, so a page cannot refuse removal.
    if (page->m_hWnd) page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    if (m_tab.m_hWnd) m_tab.DeleteItem(nPage);
    if (!m_hWnd) {
        // Without a window there is just the start page to keep in range: with start page 2 of
        // three, removing one leaves two pages, and the start goes back to 0.
        if (static_cast<int>(m_nStartPage) >= GetPageCount()) m_nStartPage = 0;
        return;
    }
    if (nPage == m_nActive) {
        // Set to -1 first so that ShowPage sees no old page to hide, and so that the index is
        // right when no page is left. The page that moved into the gap is shown, or the last one:
        // removing active page 2 of three shows min(2, 1) = 1.
        m_nActive = -1;
        if (GetPageCount() > 0) ShowPage(std::min(nPage, GetPageCount() - 1));
    } else if (nPage < m_nActive) {
        // The active page itself stays; it merely sits one place lower in m_pages.
        --m_nActive;
    }
}

int CPropertySheet::GetPageCount() const {
    return static_cast<int>(m_pages.size());
}
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    // An index out of range gives null, which callers rely on when m_nActive is -1.
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}
CPropertyPage* CPropertySheet::GetActivePage() const {
    // Before the window exists the start page counts as the active one.
    return GetPage(m_hWnd ? m_nActive : static_cast<int>(m_nStartPage));
}
int CPropertySheet::GetActiveIndex() const {
    return m_hWnd ? m_nActive : static_cast<int>(m_nStartPage);
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* current = GetPage(m_nActive);
    // The leaving page is asked here and not in ShowPage, because a click on a tab has already
    // asked it in TCN_SELCHANGING. A page without a window has no input to check.
    if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
    return ShowPage(nPage) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    // The cast lets a const getter hand out a control the caller may change. The result is null
    // until Build has made the tab control.
    return m_tab.m_hWnd ? const_cast<CTabCtrl*>(&m_tab) : nullptr;
}

void CPropertySheet::EnableStackedTabs(BOOL bStacked) {
    m_stacked = bStacked != FALSE;
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

RECT CPropertySheet::PageRect() const {
    return m_pageRect;
}

// The shared last step of SetActivePage, RemovePage, a tab click and Build. It makes the page's
// window when missing, then switches. A missing template or failed creation returns false before
// m_nActive changes, so the old page stays active.
bool CPropertySheet::ShowPage(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    if (!page) return false;
    if (!page->m_hWnd) {
        DialogTemplate tmpl;
        if (!FindDialogTemplate(page->m_lpszTemplateName, &tmpl)) return false;
        // A dialog template may describe a captioned popup; here it must become a plain child
        // inside the tab control's area. WS_VISIBLE is dropped so that the page appears after it
        // has been placed and told OnSetActive.
        tmpl.style = (tmpl.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU |
                                                       DS_MODALFRAME | WS_VISIBLE | WS_DISABLED)) |
                     WS_CHILD | DS_CONTROL;
        // Lets keyboard navigation on the sheet go into the page and reach its controls.
        tmpl.exStyle |= WS_EX_CONTROLPARENT;
        if (!CreateDialogFromTemplate(tmpl, m_hWnd, page)) return false;
        const RECT rc = PageRect();
        // Pages come before the buttons in the z-order, so Tab walks the page's controls first.
        const HWND after = m_tab.m_hWnd ? m_tab.m_hWnd : HWND_TOP;
        ::SetWindowPos(page->m_hWnd, after, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOACTIVATE);
    }
    // The old page is read before m_nActive changes, and the change comes before OnSetActive so
    // that GetActivePage called there gives the new page. Showing the same page again must not
    // hide it, hence the comparison below. The handle is tested again because OnSetActive is
    // overridable and may destroy the window.
    CPropertyPage* old = GetPage(m_nActive);
    m_nActive = nPage;
    if (m_tab.m_hWnd) m_tab.SetCurSel(nPage);
    page->OnSetActive();
    if (old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
    if (page->m_hWnd) page->ShowWindow(SW_SHOW);
    return true;
}

// Makes the window for both DoModal and Create. The order matters: page sizes and captions first,
// then the tab control with its tabs, then the page area measured from it, then buttons, final
// window size and first page, and at last WM_INITDIALOG.
bool CPropertySheet::Build(HWND hParent, DWORD style, DWORD exStyle, bool withButtons) {
    // Without pages there is nothing to show, and the start index computed below would be -1.
    if (m_pages.empty()) return false;
    // The page area holds the largest page.
    m_pageSize = SIZE{100, 50};
    // Width and height are taken separately: pages of 200 × 150 and 180 × 170 pixels give an area
    // of 200 × 170. A page without a template is passed over here and fails in ShowPage when it is
    // to be shown.
    for (CPropertyPage* p : m_pages) {
        DialogTemplate tmpl;
        if (!FindDialogTemplate(p->m_lpszTemplateName, &tmpl)) continue;
        const RECT r = DialogUnitsToPixels(0, 0, tmpl.cx, tmpl.cy);
        m_pageSize.cx = std::max<LONG>(m_pageSize.cx, r.right);
        m_pageSize.cy = std::max<LONG>(m_pageSize.cy, r.bottom);
        TakeCaption(p, &tmpl);
    }
    // Created hidden at a provisional 100 × 100, so nothing is seen before the layout is done; the
    // real size follows from the content.
    if (!CreateEx(exStyle | WS_EX_CONTROLPARENT, WC_DIALOG, m_strCaption,
                  style & ~static_cast<DWORD>(WS_VISIBLE), 0, 0, 100, 100, hParent, nullptr))
        return false;
    // Kept until the destructor, so a sheet opened again reuses it. The negative height asks for a
    // character height of 11 pixels, not a cell height.
    if (!m_font)
        m_font = ::CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    const int tabWidth = m_pageSize.cx + 8;
    // Not a tab stop: Tab goes from the sheet's last button back to the page's first control.
    if (!m_tab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (m_stacked ? TCS_MULTILINE : 0),
                      RECT{kMargin, kMargin, kMargin + tabWidth, kMargin + m_pageSize.cy}, this,
                      AFX_IDC_TAB_CONTROL)) {
        DestroyWindow();
        return false;
    }
    m_tab.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    for (int i = 0; i < GetPageCount(); ++i)
        m_tab.InsertItem(i, m_pages[static_cast<size_t>(i)]->m_strCaption);
    // With TRUE, AdjustRect grows a display area to the size of the whole control, tab rows
    // included. It has to run after the tabs are inserted, because with stacked tabs their texts
    // decide how many rows there are.
    RECT tab{0, 0, m_pageSize.cx, m_pageSize.cy};
    m_tab.AdjustRect(TRUE, &tab);
    const int tabHeight = tab.bottom - tab.top;
    m_tab.SetWindowPos(nullptr, kMargin, kMargin, tabWidth, tabHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The page area is fixed now: a tab control resized later leaves the pages as they are.
    m_pageRect = RECT{kMargin, kMargin, kMargin + tabWidth, kMargin + tabHeight};
    // The reverse step: the control's rectangle shrinks to the area its pages may cover.
    m_tab.AdjustRect(FALSE, &m_pageRect);
    int clientW = kMargin + tabWidth + kMargin, clientH = kMargin + tabHeight + kMargin;
    if (withButtons) {
        struct Button {
            UINT id;
            const char* text;
            DWORD style;
        } buttons[] = {
            {IDOK, "OK", BS_DEFPUSHBUTTON}, {IDCANCEL, "Cancel", 0}, {ID_APPLY_NOW, "&Apply", WS_DISABLED}};
        const int y = kMargin + tabHeight + kMargin;
        // Places the row so that the last button ends level with the tab control. For a tab width
        // of 308, x starts at 7 + 308 - 225 - 12 = 78; the buttons lie at 78, 159 and 240, and the
        // last ends at 315.
        int x = kMargin + tabWidth - 3 * kButtonWidth - 2 * kButtonGap;
        for (const Button& b : buttons) {
            HWND h = ::CreateWindowEx(0, "BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, x, y,
                                      kButtonWidth, kButtonHeight, m_hWnd, IdMenu(b.id), nullptr, nullptr);
            if (h) ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
            x += kButtonWidth + kButtonGap;
        }
        clientH = y + kButtonHeight + kMargin;
    }
    // The sizes so far are those of the client area; the frame and caption are added here from the
    // styles the window really has.
    RECT window{0, 0, clientW, clientH};
    ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring needs the final size, so it comes after it. A child sheet is left where it is.
    if (!(style & WS_CHILD)) CenterWindow(CWnd::FromHandle(hParent));
    // A start page past the end becomes the last one: 5 with three pages gives 2.
    const int start = std::min(static_cast<int>(m_nStartPage), GetPageCount() - 1);
    m_nActive = -1;
    if (!ShowPage(start)) {
        DestroyWindow();
        return false;
    }
    // Reaches the virtual OnInitDialog through the message map. That code may destroy the window,
    // which is why the handle is tested next.
    SendMessage(WM_INITDIALOG, 0, 0);
    if (!m_hWnd) return false;
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return true;
}

INT_PTR CPropertySheet::DoModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // Disabling the top-level window blocks input to everything inside it, which disabling the
    // given child alone would not.
    const HWND owner =
        parent && ::IsWindow(parent->m_hWnd) ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    // Remembered so that an owner found disabled, as under another modal window, is left disabled
    // at the end.
    const bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner) ::EnableWindow(owner, FALSE);
    // Set before Build because OnInitDialog may already call EndDialog. With m_inModalLoop true
    // that sets m_ended, and the sheet is then never shown.
    m_ended = false;
    m_nModalResult = -1;
    m_inModalLoop = true;
    if (Build(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME, true)) {
        if (!m_ended) ShowWindow(SW_SHOWNORMAL);
        // The loop also ends when the window is destroyed without EndDialog; the result is then
        // the -1 set above.
        if (RunModalLoop(m_hWnd, [this] { return m_ended || !::IsWindow(m_hWnd); }) != ModalEnd::Done)
            m_nModalResult = -1;
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_inModalLoop = false;
    // The owner must be enabled before it is activated and before the sheet's window is destroyed;
    // otherwise the system could activate some other window instead.
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    // The page windows go with their parent, but the page objects remain, so the caller can read
    // their data after DoModal returns.
    if (m_hWnd) DestroyWindow();
    m_nActive = -1;
    return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    // The given window is used as it is and stays enabled, unlike the owner in DoModal.
    const HWND hParent = m_pParentWnd && ::IsWindow(m_pParentWnd->m_hWnd) ? m_pParentWnd->m_hWnd : nullptr;
    return Build(hParent, dwStyle, dwExStyle, false) ? TRUE : FALSE;
}

void CPropertySheet::EndDialog(int nEndID) {
    // In a modal sheet this records the result and leaves the destroying to DoModal; the posted
    // WM_NULL wakes the loop so that it tests m_ended. A modeless sheet is just hidden and its
    // window lives on until DestroyWindow or the destructor.
    m_nModalResult = nEndID;
    if (m_inModalLoop) {
        m_ended = true;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CPropertySheet::PressButton(int nButton) {
    // TRUE means that the button is known, not that it succeeded: a page may still have refused in
    // OnKillActive.
    switch (nButton) {
    case PSBTN_OK:
    case PSBTN_FINISH:
        OnSheetOK();
        return TRUE;
    case PSBTN_CANCEL:
        OnSheetCancel();
        return TRUE;
    case PSBTN_APPLYNOW:
        OnSheetApply();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnInitDialog() {
    return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    // Keys alone go to IsDialogMessage, which handles Tab, Enter and Escape for the sheet and the
    // page in it. Other messages take the normal way.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The second test keeps a null sender from matching a tab control that does not exist yet.
    if (hdr && hdr->hwndFrom == m_tab.m_hWnd && m_tab.m_hWnd) {
        // Sent before the selection moves; a non-zero result keeps the old tab. TCN_SELCHANGE
        // comes afterwards, when GetCurSel already gives the new tab, so ShowPage need not ask
        // again.
        if (hdr->code == TCN_SELCHANGING) {
            CPropertyPage* current = GetPage(m_nActive);
            *pResult = current && current->m_hWnd && !current->OnKillActive();
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            ShowPage(m_tab.GetCurSel());
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CPropertySheet::OnSheetOK() {
    CPropertyPage* current = GetPage(m_nActive);
    if (current && current->m_hWnd && !current->OnKillActive()) return;
    // A page's OnOK must not add or remove pages, as that would invalidate the iteration over
    // m_pages.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnSheetCancel() {
    // OnKillActive is not asked, so invalid input on the active page cannot prevent cancelling.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnSheetApply() {
    CPropertyPage* current = GetPage(m_nActive);
    if (current && current->m_hWnd && !current->OnKillActive()) return;
    // The first page that returns FALSE stops the run: pages before it have been applied, those
    // after it have not, and the Apply button stays enabled.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && !p->OnApply()) return;
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
}
