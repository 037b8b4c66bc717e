// Control bars: toolbars with their buttons and images, status bars with their panes.
#include "platform/ui/ctrlbar.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/ui/docview.h"
#include "platform/ui/input.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

// Child windows that a frame arranges along its sides, in two kinds: rows of command buttons drawn
// from one image strip, and lines of text panes. CreateBar makes the window and registers the bar
// with its frame, which is then asked to recompute its layout whenever a change may affect a bar's
// size. On WM_IDLEUPDATECMDUI each bar walks its items with a small CCmdUI object, and the command
// handlers' answers come back through that object as style bits or text. Painting, hit testing and
// sizing all take item positions from GetItemRect, so nothing about geometry is cached. A click
// ends as a WM_COMMAND posted to the frame.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// Borders of a toolbar row and of a status bar.
constexpr int kBarBorder = 2;
// Takes the place of a separator's own width when the buttons are stacked vertically.
constexpr int kVertSeparator = 8;
// Fixed height of a status bar; the font and the panes have no influence on it.
constexpr int kStatusHeight = 20;
// Left free before the first pane and after each pane, and also above and below the panes.
constexpr int kPaneGap = 2;
// Blank space on each side of a pane's text, so a pane is its text width plus 12 pixels.
constexpr int kPaneMargin = 6;

} // namespace

// ---- The update state of buttons and panes --------------------------------------------------

class CToolCmdUI : public CCmdUI {
public:
    // Rewrites just the disabled bit and keeps the others, so a checked button stays checked while
    // disabled. m_pOther must be the CToolBar being updated, as the cast is unchecked;
    // OnUpdateCmdUI sets it.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        UINT style = bar->GetButtonStyle(int(m_nIndex)) & ~UINT(TBBS_DISABLED);
        if (!bOn) style |= TBBS_DISABLED;
        bar->SetButtonStyle(int(m_nIndex), style);
    }
    // 0 clears the mark, 1 checks and 2 makes it indeterminate; both old bits are removed first so
    // that they are never set together here.
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        UINT style = bar->GetButtonStyle(int(m_nIndex)) & ~UINT(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) style |= TBBS_CHECKED;
        if (nCheck == 2) style |= TBBS_INDETERMINATE;
        // A checked button is a check box from now on.
        bar->SetButtonStyle(int(m_nIndex), style | TBBS_CHECKBOX);
    }
    // A toolbar has no separate radio look, so a radio choice is shown as a plain check.
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Ignores the text, so a handler that words a menu item for the same command leaves the
    // button's caption alone.
    void SetText(LPCSTR) override {}
};

// Carries handlers' answers to one pane of a status bar. Being disabled hides the pane's text in
// OnPaint, and being checked gives the pane a raised border.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_DISABLED);
        if (!bOn) style |= SBPS_DISABLED;
        bar->SetPaneStyle(int(m_nIndex), style);
    }
    // Any nonzero value, 2 included, counts as checked, since a pane has no indeterminate state.
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_POPOUT);
        if (nCheck) style |= SBPS_POPOUT;
        bar->SetPaneStyle(int(m_nIndex), style);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR lpszText) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(int(m_nIndex), lpszText);
    }
};

// ---- CControlBar ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

// Covers a bar whose OnDestroy has not run. After OnDestroy the pointer is null, so the frame is
// not asked to remove the bar twice.
CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
}

// Default answer for bars without a layout of their own: the size the window has now, whatever the
// arguments ask.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
    CRect r;
    GetWindowRect(&r);
    return CSize(r.Width(), r.Height());
}

// The side the bar sits on is part of this style, so the frame has to arrange its bars again.
void CControlBar::SetBarStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    if (m_pDockSite) m_pDockSite->RecalcLayout();
}

// Keeps just the alignment bits, the sides on which docking is allowed; the bar is not moved.
void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

// Looks at the bar's own WS_VISIBLE bit, so a bar inside a hidden frame still counts as visible.
BOOL CControlBar::IsVisible() const {
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    return m_pDockSite;
}

// Shared by both kinds of bar. It fails if the window already exists or the parent has none. A
// parent that is not a CFrameWnd is accepted, but the bar then has no dock site and no layout is
// requested for it.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    // The CBRS_* bits are the bar's; the window gets the window styles.
    m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_FLOAT_MULTI |
                           CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED | CBRS_HIDE_INPLACE | CBRS_GRIPPER);
    // A bar without a side goes to the top, so passing only WS_CHILD and WS_VISIBLE gives a top
    // bar.
    if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
    const DWORD wndStyle =
        (dwStyle & (WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS)) | WS_CHILD | WS_CLIPSIBLINGS;
    // Created with an empty rectangle, because the size comes from the frame's layout. The dock
    // site is set only after this succeeds, so a failed creation leaves nothing registered with
    // the frame.
    if (!CreateEx(0, nullptr, "", wndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite) {
        m_pDockSite->AddControlBar(this);
        m_pDockSite->RecalcLayout();
    }
    return TRUE;
}

// wParam carries the flag to disable items that have no handler. Hidden bars are skipped to save
// the work, so their items keep their old state until an update arrives while they are visible.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!IsVisible()) return 0;
    CFrameWnd* target = m_pDockSite;
    if (!target) target = dynamic_cast<CFrameWnd*>(GetParent());
    if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

// Leaves the frame's list while the window is going away, so that later layouts do not include it.
// Clearing the pointer also keeps the setters from asking for a layout afterwards.
void CControlBar::OnDestroy() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

// ---- CToolBar -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    return LoadToolBar(MAKEINTRESOURCE(nIDResource));
}

// Loads a button template and an image strip that share one resource name. Everything is checked
// before the bar is touched, so a FALSE from these checks leaves the old images, sizes and buttons
// in place.
BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName) {
    using namespace platform::ui;
    if (!lpszResourceName) return FALSE;
    const ResId id = ResIdOf(lpszResourceName);
    std::shared_ptr<const ResourceBundle> b = FindToolbarBundle(id);
    if (!b) return FALSE;
    // Refers into the bundle, so b must stay alive until the last use of t.
    const ToolbarTemplate& t = b->toolbars.at(id);
    CBitmap strip;
    if (!strip.LoadBitmap(lpszResourceName)) return FALSE;
    BITMAP bm{};
    strip.GetBitmap(&bm);
    int images = 0;
    for (UINT button : t.buttons)
        images += button != 0;
    // Zero entries are separators and need no image. With 16 pixel wide images, a strip 64 pixels
    // wide holds 64 / 16 = 4, so a template with five commands is refused.
    if (bm.bmHeight < t.buttonHeight || bm.bmWidth / t.buttonWidth < images) return FALSE;
    m_bitmap.DeleteObject();
    // Detach hands the handle over; otherwise strip would delete the bitmap when it goes out of
    // scope.
    m_bitmap.Attach(strip.Detach());
    // The extra 7 pixels leave room for the edge and the one pixel shift of a pressed button: a 16
    // by 15 image gives a 23 by 22 button.
    SetSizes(CSize(t.buttonWidth + 7, t.buttonHeight + 7), CSize(t.buttonWidth, t.buttonHeight));
    std::vector<UINT> ids(t.buttons.begin(), t.buttons.end());
    return SetButtons(ids.data(), int(ids.size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

// Swaps the images alone; buttons and sizes stay, so the new strip should use the same image size
// and order. The old bitmap is released only once the new one has loaded.
BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName) {
    CBitmap strip;
    if (!strip.LoadBitmap(lpszResourceName)) return FALSE;
    m_bitmap.DeleteObject();
    m_bitmap.Attach(strip.Detach());
    if (m_hWnd) Invalidate();
    return TRUE;
}

// Replaces all buttons; a count of 0 empties the bar. Styles and texts set earlier are lost, as
// each entry starts from a fresh Button.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.id = lpIDArray[i];
        if (b.id == ID_SEPARATOR) {
            b.style = TBBS_SEPARATOR;
            // For a separator this field holds its width in pixels, not an image index.
            b.image = kToolBarSeparatorWidth;
        } else {
            // Separators use up no image: the ids 101, ID_SEPARATOR, 102 give images 0 and 1 to
            // the two commands.
            b.image = image++;
        }
        m_buttons.push_back(b);
    }
    if (m_hWnd) Invalidate();
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

// Sizes below 1 are raised to 1, so a button always has some area.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = CSize(std::max<LONG>(1, sizeButton.cx), std::max<LONG>(1, sizeButton.cy));
    m_sizeImage = CSize(std::max<LONG>(1, sizeImage.cx), std::max<LONG>(1, sizeImage.cy));
    if (m_pDockSite) m_pDockSite->RecalcLayout();
}

// 0 or less returns to the thickness computed from the button size in CalcFixedLayout.
void CToolBar::SetHeight(int cyHeight) {
    m_cyHeight = std::max(0, cyHeight);
    if (m_pDockSite) m_pDockSite->RecalcLayout();
}

int CToolBar::GetCount() const {
    return int(m_buttons.size());
}

// Returns the first match when an id occurs more than once, or -1 if there is none.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind) return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].id : 0;
}

// Adds up the items before nIndex on each call. With 23 by 22 buttons and a separator of width 6
// between two of them, a horizontal bar has them at x 2 to 25, 25 to 31 and 31 to 54. Stacked
// vertically they lie at y 2 to 24, 24 to 32 and 32 to 54. A bad index gives an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount()) return;
    // A bar docked on the left or right side stacks its buttons from the top; a separator there
    // is a gap of kVertSeparator pixels.
    const bool vertical = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
    int at = kBarBorder;
    // Needs no end test: nIndex was checked above, so the loop returns when it gets there.
    for (int i = 0;; ++i) {
        const Button& b = m_buttons[size_t(i)];
        const bool hidden = (b.style & TBBS_HIDDEN) != 0;
        const bool separator = (b.style & TBBS_SEPARATOR) != 0;
        // A hidden item takes no space along the bar, so the ones after it close up.
        const int w = hidden ? 0 : separator ? b.image : m_sizeButton.cx;
        const int h = hidden ? 0 : separator ? kVertSeparator : m_sizeButton.cy;
        if (i == nIndex) {
            *lpRect = vertical ? RECT{kBarBorder, at, kBarBorder + m_sizeButton.cx, at + h}
                               : RECT{at, kBarBorder, at + w, kBarBorder + m_sizeButton.cy};
            return;
        }
        at += vertical ? h : w;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].style : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Button& b = m_buttons[size_t(nIndex)];
    // Idle updates come through here again and again; without this return each one would repaint
    // the bar even when nothing had changed.
    if (b.style == nStyle) return;
    // The exclusive or leaves the bits that differ. Only a change of the separator or hidden bit
    // moves other buttons, so checking or disabling a button needs a repaint but no layout.
    const bool widthChanged = ((b.style ^ nStyle) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
    b.style = nStyle;
    if (m_hWnd) Invalidate(FALSE);
    if (widthChanged && m_pDockSite) m_pDockSite->RecalcLayout();
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage = nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].image : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Button& b = m_buttons[size_t(nIndex)];
    b.id = nID;
    b.style = nStyle;
    // As a separator's width it must not be negative, or the items after it would move back over
    // earlier ones.
    b.image = (nStyle & TBBS_SEPARATOR) ? std::max(0, iImage) : iImage;
    if (m_hWnd) Invalidate();
    if (m_pDockSite) m_pDockSite->RecalcLayout();
}

BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    m_buttons[size_t(nIndex)].text = lpszText ? lpszText : "";
    if (m_hWnd) Invalidate();
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].text : CString();
}

// The tip is the part of the command's string after the first newline: "Open a file\nOpen" gives
// "Open". A string without a newline gives no tip.
CString CToolBar::GetButtonTip(int nIndex) const {
    const UINT id = GetItemID(nIndex);
    if (id == 0 || (GetButtonStyle(nIndex) & TBBS_SEPARATOR)) return CString();
    CString s;
    s.LoadString(id);
    const int nl = s.Find('\n');
    return nl >= 0 ? s.Mid(nl + 1) : CString();
}

// The length reaches the far edge of the last item plus a border, but at least the frame's client
// side. Three 23 by 22 buttons need 2 + 69 + 2 = 73 pixels and a thickness of 22 + 4 = 26. A
// height from SetHeight counts for horizontal bars alone.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    int length = 2 * kBarBorder;
    for (int i = 0; i < GetCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        length = std::max(length, int(bHorz ? r.right : r.bottom) + kBarBorder);
    }
    const int thickness = m_cyHeight > 0 ? m_cyHeight : m_sizeButton.cy + 2 * kBarBorder;
    // Across the frame's whole side; as thick as a button and the borders.
    CRect frame(0, 0, 0, 0);
    if (m_pDockSite) m_pDockSite->GetClientRect(&frame);
    return bHorz ? CSize(std::max(length, int(frame.Width())), thickness)
                 : CSize(m_sizeButton.cx + 2 * kBarBorder, std::max(length, int(frame.Height())));
}

// Finds disabled buttons as well, so callers test for TBBS_DISABLED themselves. Returns -1 over
// separators, borders and empty space.
int CToolBar::HitTest(CPoint point) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[size_t(i)].style & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point)) return i;
    }
    return -1;
}

// DoUpdate offers each command to the target, whose handler answers through CToolCmdUI and so ends
// in SetButtonStyle. Hidden buttons are updated too, so their state is right when they are shown.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& b = m_buttons[state.m_nIndex];
        if (b.style & TBBS_SEPARATOR) continue;
        state.m_nID = b.id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CToolBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc.FillSolidRect(&client, face);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // Stays null when the bar has no bitmap; the buttons are then drawn without images.
    CBitmap* old = m_bitmap.m_hObject ? mem.SelectObject(&m_bitmap) : nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[size_t(i)];
        if (b.style & TBBS_HIDDEN) continue;
        CRect r;
        GetItemRect(i, &r);
        if (b.style & TBBS_SEPARATOR) {
            const int x = (r.left + r.right) / 2;
            dc.FillSolidRect(x - 1, r.top + 2, 1, r.Height() - 4, shadow);
            dc.FillSolidRect(x, r.top + 2, 1, r.Height() - 4, light);
            continue;
        }
        // A checked button looks the same as one held down by the mouse: sunken edge, with the
        // image moved one pixel right and down.
        const bool down = (b.style & (TBBS_CHECKED | TBBS_PRESSED)) != 0 || i == m_pressed;
        if (down) dc.Draw3dRect(&r, shadow, light);
        // Centres the image: 23 wide for a 16 wide image leaves 7, so it starts 3 pixels in, or 4
        // when down.
        const int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
        const int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
        if (old || m_bitmap.m_hObject)
            dc.BitBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &mem, b.image * m_sizeImage.cx, 0, SRCCOPY);
        if (b.style & TBBS_DISABLED) {
            // Every other pixel in the face colour: the image shows faded.
            for (int py = 0; py < m_sizeImage.cy; ++py)
                for (int px = (py & 1); px < m_sizeImage.cx; px += 2)
                    dc.SetPixelV(x + px, y + py, face);
        }
    }
    // The bitmap must leave the memory DC before that DC goes, because GDI does not delete a
    // bitmap that is still selected and LoadBitmap may want to replace it.
    if (old) mem.SelectObject(old);
}

// Starts a click on an enabled button. The capture makes sure the release is delivered here even
// if the pointer has left the bar.
void CToolBar::OnLButtonDown(UINT, CPoint point) {
    const int i = HitTest(point);
    if (i < 0 || (m_buttons[size_t(i)].style & TBBS_DISABLED)) return;
    m_pressed = i;
    SetCapture();
    Invalidate(FALSE);
}

// The pressed look does not follow the pointer; where the button is released decides the click, in
// OnLButtonUp.
void CToolBar::OnMouseMove(UINT, CPoint) {}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
    // Copied and cleared first, so the repaint shows the button up whichever way the method
    // returns.
    const int pressed = m_pressed;
    m_pressed = -1;
    if (GetCapture() == this) ::ReleaseCapture();
    if (pressed < 0) return;
    Invalidate(FALSE);
    // Letting go anywhere else cancels the click. A match also proves that the index is still in
    // range, since HitTest walks the current buttons.
    if (HitTest(point) != pressed) return;
    const Button& b = m_buttons[size_t(pressed)];
    // Tested again because an idle update may have disabled the button between press and release.
    if (b.style & TBBS_DISABLED) return;
    // The command is posted rather than sent, so its handler runs after this method is done and
    // may change the buttons or destroy the bar.
    CWnd* target = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
    if (target)
        target->PostMessage(WM_COMMAND, MAKEWPARAM(b.id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- CStatusBar -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

// Builds the panes in a local list and swaps it in at the end. Each id except ID_SEPARATOR is also
// a string resource, whose text sets both the pane's first content and its width.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    std::vector<Pane> panes;
    CClientDC dc(this);
    // The same font as in OnPaint; measuring with another would give panes that do not fit their
    // text.
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray[i];
        if (p.id != ID_SEPARATOR) {
            p.text.LoadString(p.id);
            p.width = dc.GetTextExtent(p.text).cx;
        }
        // The first pane is the borderless message area and takes the space the others leave.
        if (i == 0) p.style = SBPS_NOBORDERS | SBPS_STRETCH;
        panes.push_back(p);
    }
    if (oldFont) dc.SelectObject(oldFont);
    m_panes = std::move(panes);
    if (m_hWnd) Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind) return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].id : 0;
}

// In a client area of 400 by 20, take a stretching pane of width 0 and then a fixed one of width
// 30. The fixed one needs 30 + 12 + 2 = 44, so room is 400 - 44 - 2 = 354 and the first pane is
// 352 wide, from 2 to 354. The second runs from 356 to 398, and both from y 2 to 18.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount()) return;
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    // The fixed panes from the right; a stretching pane takes what they leave.
    int fixed = 0, stretch = 0;
    for (const Pane& p : m_panes) {
        if (p.style & SBPS_STRETCH)
            ++stretch;
        else
            fixed += p.width + 2 * kPaneMargin + kPaneGap;
    }
    // Becomes 0 when the fixed panes alone fill the bar.
    const int room = std::max(0, int(client.Width()) - fixed - kPaneGap);
    int x = kPaneGap;
    for (int i = 0;; ++i) {
        const Pane& p = m_panes[size_t(i)];
        int w = p.width + 2 * kPaneMargin;
        // Stretching panes share the room equally but never shrink below their own width, so in a
        // narrow window the panes further right run past the edge.
        if (p.style & SBPS_STRETCH) w = std::max(w, room / std::max(1, stretch) - kPaneGap);
        if (i == nIndex) {
            *lpRect = RECT{x, kPaneGap, x + w, std::max<LONG>(kPaneGap, client.bottom - kPaneGap)};
            return;
        }
        x += w + kPaneGap;
    }
}

// Changes the text but not the pane's width, which stays as measured or set before. Null counts as
// empty, and bUpdate FALSE stores the text without asking for a repaint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane& p = m_panes[size_t(nIndex)];
    const CString text = lpszNewText ? lpszNewText : "";
    // The same text again is a success without a repaint, which avoids flicker when handlers set
    // it on each update.
    if (p.text == text) return TRUE;
    p.text = text;
    if (bUpdate && m_hWnd) {
        CRect r;
        GetItemRect(nIndex, &r);
        InvalidateRect(&r);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].text : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& s) const {
    s = GetPaneText(nIndex);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    nID = GetItemID(nIndex);
    nStyle = GetPaneStyle(nIndex);
    cxWidth = nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].width : 0;
}

// Leaves the text alone. No layout is needed, as the bar's height is fixed and pane positions are
// computed when asked for.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[size_t(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = std::max(0, cxWidth);
    if (m_hWnd) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[size_t(nIndex)];
    // Keeps repeated idle updates from repainting an unchanged bar.
    if (p.style == nStyle) return;
    p.style = nStyle;
    if (m_hWnd) Invalidate(FALSE);
}

// As wide as the frame's client area, or 0 wide without a dock site.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    CRect frame(0, 0, 0, 0);
    if (m_pDockSite) m_pDockSite->GetClientRect(&frame);
    return CSize(frame.Width(), kStatusHeight);
}

// The flag to disable items without a handler is not used: FALSE is passed on, so a plain text
// pane without a handler keeps its text visible.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        if (state.m_nID == ID_SEPARATOR) continue;
        // The key indicators follow the keys' toggle state, unless a handler says otherwise.
        if (state.DoUpdate(pTarget, FALSE)) continue;
        int vk = 0;
        switch (state.m_nID) {
        case ID_INDICATOR_CAPS:
            vk = VK_CAPITAL;
            break;
        case ID_INDICATOR_NUM:
            vk = VK_NUMLOCK;
            break;
        case ID_INDICATOR_SCRL:
            vk = VK_SCROLL;
            break;
        default:
            continue;
        }
        // The low bit of GetKeyState is the toggle state. With Caps Lock off the pane becomes
        // disabled and OnPaint leaves its text out; with it on, the text appears.
        state.Enable((::GetKeyState(vk) & 1) != 0);
    }
}

void CStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc.FillSolidRect(&client, face);
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[size_t(i)];
        CRect r;
        GetItemRect(i, &r);
        // Swapping the two colours turns the sunken border into a raised one for SBPS_POPOUT.
        if (!(p.style & SBPS_NOBORDERS)) {
            if (p.style & SBPS_POPOUT)
                dc.Draw3dRect(&r, light, shadow);
            else
                dc.Draw3dRect(&r, shadow, light);
        }
        // A disabled indicator shows nothing.
        if (p.style & SBPS_DISABLED) continue;
        CRect text = r;
        // Takes off the same margins that GetItemRect added to the width, so a measured text fits
        // exactly.
        text.DeflateRect(kPaneMargin, 0);
        // DT_NOPREFIX prints an ampersand as it is instead of underlining the next letter.
        dc.DrawText(p.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (oldFont) dc.SelectObject(oldFont);
}

// A new width moves the panes after a stretching one, so the whole bar is repainted. The
// background needs no erasing, as OnPaint fills it.
void CStatusBar::OnSize(UINT, int, int) {
    Default();
    Invalidate(FALSE);
}
