/*
 * Builds the editor's main window and carries messages between views, tools and bars. OnCreate
 * makes the base frame, then CreateBars loads the toolbars, adds the status bar and docks the
 * bars; the order matters because DockRightOf reads its place from the window rectangle of another
 * bar. Afterwards WindowProc is the hub: cursor and size reports end up in status panes, a new
 * tool replaces the current one, and font and code requests go to the glyph bar.
 */
#include "tools/clipbench/mainframe.h"

#include "commonui/view/operator.h"
#include "commonui/view/showview.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/text/textmessages.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/winapp.h"
#include "tools/clipbench/dialogs.h"
#include "tools/clipbench/resource.h"

// Several entries use a range whose two ends are the same id. The range form hands the id to the
// handler, which OnDrawTool and OnKnotCommand take as their argument; plain ON_COMMAND passes
// none. The zoom commands share OnUpdateDrawTool with the drawing tools.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(ID_DRAW_LINE, ID_DRAW_POLYGON, &CMainFrame::OnDrawTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_LINE, ID_DRAW_POLYGON, &CMainFrame::OnUpdateDrawTool)
ON_COMMAND_RANGE(ID_DRAW_REVROUNDRECT, ID_DRAW_STAR, &CMainFrame::OnDrawTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_REVROUNDRECT, ID_DRAW_STAR, &CMainFrame::OnUpdateDrawTool)
ON_COMMAND_RANGE(ID_DRAW_LINEARC, ID_DRAW_LINEARC, &CMainFrame::OnDrawTool)
ON_UPDATE_COMMAND_UI(ID_DRAW_LINEARC, &CMainFrame::OnUpdateDrawTool)
ON_COMMAND_RANGE(ID_ZOOM_OUT2, ID_ZOOM_MOVE, &CMainFrame::OnZoomTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_OUT2, ID_ZOOM_MOVE, &CMainFrame::OnUpdateDrawTool)
ON_COMMAND(ID_MODE_SELECT, &CMainFrame::OnSelectMode)
ON_UPDATE_COMMAND_UI(ID_MODE_SELECT, &CMainFrame::OnUpdateSelectMode)
ON_COMMAND(ID_MODE_NODEEDIT, &CMainFrame::OnNodeEditMode)
ON_UPDATE_COMMAND_UI(ID_MODE_NODEEDIT, &CMainFrame::OnUpdateNodeEditMode)
ON_COMMAND_RANGE(ID_KNOT_ADD, ID_KNOT_SYMMETRY, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_KNOT_ADD, ID_KNOT_SYMMETRY, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(ID_KNOT_ALIGN, ID_KNOT_JOINBYLINE, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_KNOT_ALIGN, ID_KNOT_JOINBYLINE, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(ID_KNOT_HVLINE, ID_KNOT_HVLINE, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI(ID_KNOT_HVLINE, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(ID_KNOT_ROUNDANGLE, ID_KNOT_ACUTEANGLE, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_KNOT_ROUNDANGLE, ID_KNOT_ACUTEANGLE, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(ID_KNOT_MINUSPT, ID_KNOT_MINUSPT, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI(ID_KNOT_MINUSPT, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND(ID_LIBRARY_NEWVOLUME, &CMainFrame::OnNewVolume)
ON_COMMAND_RANGE(ID_LIBRARY_ADDGROUP, ID_LIBRARY_COMPRESS, &CMainFrame::OnLibraryNoEffect)
ON_COMMAND(ID_APP_ABOUT, &CMainFrame::OnAppAbout)
ON_COMMAND_EX(ID_BAR_ZOOM, &CMainFrame::OnToggleBar)
ON_UPDATE_COMMAND_UI(ID_BAR_ZOOM, &CMainFrame::OnUpdateToggleBar)
ON_COMMAND_EX(ID_BAR_NODE, &CMainFrame::OnToggleBar)
ON_UPDATE_COMMAND_UI(ID_BAR_NODE, &CMainFrame::OnUpdateToggleBar)
END_MESSAGE_MAP()

namespace {

// The four separators make panes 0 to 3, which take free text; WindowProc writes the cursor
// position to pane 1 and the rectangle size to pane 2. Moving an entry means changing those
// numbers too.
const UINT kIndicators[] = {ID_SEPARATOR,      ID_SEPARATOR,     ID_SEPARATOR,     ID_SEPARATOR,
                            ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

constexpr DWORD kBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// Creates the bar's window before loading its buttons and stops at the first failure. A title of 0
// leaves the bar without a caption, and a missing title string is no failure.
BOOL MakeBar(CMainFrame* frame, CToolBar& bar, UINT barId, UINT resource, UINT title) {
    if (!bar.CreateEx(frame, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), barId)) return FALSE;
    if (!bar.LoadToolBar(resource)) return FALSE;
    if (title) {
        CString text;
        if (text.LoadString(title)) bar.SetWindowText(text);
    }
    return TRUE;
}

// Ends a tool while its view's window exists, then deletes it.
void Retire(std::unique_ptr<COperator>& tool) {
    if (!tool) return;
    std::unique_ptr<COperator> gone = std::move(tool);
    if (gone->m_pView && ::IsWindow(gone->m_pView->m_hWnd)) gone->EndOperator(1);
}

} // namespace

namespace clipbench {

// The cast gives null both when there is no main window and when it is of another class, so
// callers must test the result as ShowStatusText does.
CMainFrame* MainFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

void ShowStatusText(int pane, const CString& text) {
    if (CMainFrame* frame = MainFrame()) frame->SetPaneText(pane, text);
}

} // namespace clipbench

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
    // The tools forget their views first; the views may be gone already.
    m_pZoomOperator.reset();
    m_pCurrOperator.reset();
}

// A result of -1 makes the window's creation fail, so a required bar that cannot be made stops the
// frame from opening.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    return CreateBars() ? 0 : -1;
}

BOOL CMainFrame::CreateBars() {
    if (!MakeBar(this, m_wndToolBar, ID_VIEW_TOOLBAR, IDR_MAINFRAME, 0)) return FALSE;
    if (!MakeBar(this, m_wndLibraryBar, ID_VIEW_TOOLBAR, IDR_TOOLBAR_LIBRARY, IDS_LIBRARYBAR) ||
        !m_wndLibraryBar.CreateControls())
        return FALSE;
    if (!MakeBar(this, m_wndGlyphBar, ID_VIEW_TOOLBAR, IDR_TOOLBAR_GLYPH, IDS_GLYPHBAR) ||
        !m_wndGlyphBar.CreateControls())
        return FALSE;
    if (!MakeBar(this, m_wndSelectBar, ID_VIEW_TOOLBAR, IDR_TOOLBAR_SELECT, 0)) return FALSE;
    // A node bar whose window cannot be created is passed over; the m_hWnd tests further down then
    // leave it out of docking and showing. The zoom bar is treated the same way, but a zoom bar
    // that exists and cannot load its buttons ends creation with FALSE.
    const bool nodeBar = m_wndNodeBar.CreateEx(this, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), ID_BAR_NODE);
    if (nodeBar) {
        if (!m_wndNodeBar.LoadToolBar(IDR_TOOLBAR_NODE)) {
            AfxMessageBox("Failed to create knoteditbar\n");
            m_wndNodeBar.DestroyWindow();
            return TRUE;
        }
        CString text;
        if (text.LoadString(IDS_NODEBAR)) m_wndNodeBar.SetWindowText(text);
    }
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return FALSE;
    const bool zoomBar = m_wndZoomBar.CreateEx(this, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), ID_BAR_ZOOM);
    if (zoomBar) {
        if (!m_wndZoomBar.LoadToolBar(IDR_TOOLBAR_ZOOM)) return FALSE;
        CString text;
        if (text.LoadString(IDS_ZOOMBAR)) m_wndZoomBar.SetWindowText(text);
    }

    // The frame must accept docking before any bar is docked, and each bar must allow it as well.
    EnableDocking(CBRS_ALIGN_ANY);
    for (CControlBar* bar : std::initializer_list<CControlBar*>{
             &m_wndToolBar, &m_wndLibraryBar, &m_wndGlyphBar, &m_wndSelectBar, &m_wndNodeBar, &m_wndZoomBar})
        if (bar->m_hWnd) bar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockRightOf(&m_wndLibraryBar, &m_wndToolBar);
    DockControlBar(&m_wndLibraryBar);
    if (m_wndNodeBar.m_hWnd) DockControlBar(&m_wndNodeBar, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_wndSelectBar, AFX_IDW_DOCKBAR_RIGHT);
    if (m_wndZoomBar.m_hWnd) DockRightOf(&m_wndZoomBar, &m_wndLibraryBar);
    DockControlBar(&m_wndGlyphBar);
    if (m_wndZoomBar.m_hWnd) ShowControlBar(&m_wndZoomBar, TRUE, FALSE);
    // The node bar starts hidden though it is already docked, so the ID_BAR_NODE command only has
    // to show it.
    if (m_wndNodeBar.m_hWnd) ShowControlBar(&m_wndNodeBar, FALSE, FALSE);
    ShowControlBar(&m_wndGlyphBar, TRUE, FALSE);
    return TRUE;
}

// Docks bar on the same side as other, aiming at a rectangle just right of it. The layout is
// recalculated first, since other may have been docked a moment ago and its window rectangle would
// still be the old one. The shift of 1 pixel makes the target start after other's left edge: a
// left of 10 becomes 11. A bar with no alignment bit set falls back to the top.
void CMainFrame::DockRightOf(CControlBar* bar, CControlBar* other) {
    RecalcLayout(TRUE);
    CRect rect;
    other->GetWindowRect(&rect);
    rect.OffsetRect(1, 0);
    const DWORD style = other->GetBarStyle();
    const UINT side = (style & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
                      : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                      : (style & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                      : (style & CBRS_ALIGN_RIGHT)  ? AFX_IDW_DOCKBAR_RIGHT
                                                    : AFX_IDW_DOCKBAR_TOP;
    DockControlBar(bar, side, &rect);
}

void CMainFrame::SetPaneText(int pane, const CString& text) {
    // Messages can arrive before CreateBars has made the status bar, and a pane past the last one
    // is ignored.
    if (!m_wndStatusBar.m_hWnd || pane >= m_wndStatusBar.GetCount()) return;
    m_wndStatusBar.SetPaneText(pane, text);
}

CView* CMainFrame::GetActiveDocView() {
    CMDIChildWnd* child = MDIGetActive();
    if (!child) return nullptr;
    // When the child window has no active view, its first pane is tried; the cast gives null if
    // that is missing or is not a view.
    if (CView* view = child->GetActiveView()) return view;
    return dynamic_cast<CView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST));
}

void CMainFrame::SetCurrentLibrary(const CString& title, const CString& file, const CString& folder) {
    m_strLibTitle = title;
    m_strLibFile = file;
    m_strLibFolder = folder;
}

// The handled messages return 1 without reaching the base class. Pointers in wParam or lParam are
// used only during the call, apart from the tool of WM_SETOPERATOR, which the frame keeps.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CURSORMOVED:
        if (const auto* p = reinterpret_cast<const CDPoint*>(wParam)) {
            CString format, text;
            format.LoadString(IDS_CURSOR_POS);
            // The string from the resources must take two doubles, as the built-in one does; a
            // point (12.5, 3) gives "X=12.50,Y=3.00" with the latter.
            text.Format(format.IsEmpty() ? "X=%.2f,Y=%.2f" : format.GetString(), p->x, p->y);
            SetPaneText(1, text);
        }
        return 1;
    case WM_SHOWRECTSIZE:
        if (const auto* r = reinterpret_cast<const CDRect*>(wParam)) {
            CString format, text;
            format.LoadString(IDS_RECT_SIZE);
            text.Format(format.IsEmpty() ? "W=%.2f,H=%.2f" : format.GetString(), r->Width(), r->Height());
            SetPaneText(2, text);
        }
        return 1;
    case WM_RULERRANGE:
    case WM_RULERRESET:
        return 1;
    case WM_SETOPERATOR: {
        // Ownership is taken before anything else, so the new tool is freed even if ending the old
        // ones throws. Both old tools end before the new one moves in; otherwise EndCurrOperator
        // would act on the new tool.
        std::unique_ptr<COperator> tool(reinterpret_cast<COperator*>(lParam));
        EndZoomOperator();
        EndCurrOperator();
        m_pCurrOperator = std::move(tool);
        // A null tool clears the command to 0 whatever wParam says, so a command is not left set
        // without its tool.
        m_nCurrCommand = m_pCurrOperator ? UINT(wParam) : 0;
        return 1;
    }
    case WM_STEPCHARCODE:
        // The casts to int bring back negative steps: a step of -1 travels in wParam as a huge
        // unsigned value and becomes -1 again.
        m_wndGlyphBar.StepCode(int(wParam), int(lParam));
        return 1;
    case WM_GETFONTINFO:
        m_wndGlyphBar.GetFontInfo(reinterpret_cast<EDITINFO*>(lParam));
        return 1;
    default:
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

BOOL CMainFrame::OnToggleBar(UINT id) {
    // The command id is also the bar's window id, which is how OnBarCheck finds the bar to show or
    // hide.
    return OnBarCheck(id);
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* pCmdUI) {
    OnUpdateControlBarMenu(pCmdUI);
}

void CMainFrame::OnUpdateDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}
