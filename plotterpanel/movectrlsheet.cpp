/*
 * Hosts the machine control pages in a property sheet inside a small frame window. The frame takes
 * the connection, machine type and transfer requests and passes them to the sheet, which hands
 * them to its pages. The page count, 4 or 1, serves as the state that tells whether the last three
 * pages are in the sheet. Frame and sheet point at each other, and these pointers decide who
 * deletes the sheet. A timer in the frame reopens the connection when it asks for that.
 */
#include "plotterpanel/movectrlsheet.h"

#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/resource.h"

namespace {

constexpr UINT kAppTitle = 0xE000;
constexpr UINT_PTR kReopenTimer = 1;

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

// ---- The sheet ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CModelessMoveCtrlPropSheet, CPropertySheet)

CModelessMoveCtrlPropSheet::CModelessMoveCtrlPropSheet(CWnd* parent) : CPropertySheet(kAppTitle, parent) {
    // This order fixes the page numbers: SetMachineNameType removes 1 to 3, and TransDataToDst
    // activates 0.
    AddPage(&m_fileman);
    AddPage(&m_moveAxis);
    AddPage(&m_paraSet);
    AddPage(&m_test);
}

void CModelessMoveCtrlPropSheet::SetActiveUSBCnnt(CUSBDevCnnt* connection) {
    if (GetPageCount() == 4) {
        m_moveAxis.SetActiveUSBCnnt(connection);
        m_paraSet.SetActiveUSBCnnt(connection);
        m_test.SetActiveUSBCnnt(connection);
    }
    m_fileman.SetActiveUSBCnnt(connection);
    // Kept so that pages outside the sheet can get it when they are added again.
    m_pCnnt = connection;
}

// Connection 1 brings the sheet to four pages and 2 reduces it to the first; another value leaves
// the pages alone.
void CModelessMoveCtrlPropSheet::SetMachineNameType(CString, int kind, int connection) {
    m_nKind = kind;
    if (connection == 1 && GetPageCount() == 1) {
        AddPage(&m_moveAxis);
        AddPage(&m_paraSet);
        AddPage(&m_test);
        // The pages come back with the connection they missed while they were out.
        m_moveAxis.SetActiveUSBCnnt(m_pCnnt);
        m_paraSet.SetActiveUSBCnnt(m_pCnnt);
        m_test.SetActiveUSBCnnt(m_pCnnt);
        if (m_hWnd)
            for (int p : {1, 2, 3, 0})
                SetActivePage(p);
    } else if (connection == 2 && GetPageCount() == 4) {
        // Removed from the back, because taking out page 1 first would renumber the other two.
        RemovePage(3);
        RemovePage(2);
        RemovePage(1);
    }
    // Counted again, since the pages may just have changed; pages added above get their machine
    // kind here.
    if (GetPageCount() == 4) {
        m_moveAxis.SetMachineType(kind);
        m_paraSet.SetMachineType(kind);
    }
    m_fileman.SetMachineType(kind);
    m_test.SetMachineType(kind);
}

void CModelessMoveCtrlPropSheet::TransDataToDst(const char* source, const char* name, int controllerData,
                                                int startAtOnce, int) {
    if (m_hWnd) SetActivePage(0);
    m_fileman.TransDataToDst(source, name, controllerData, 1, 1, startAtOnce, 0);
}

LRESULT CModelessMoveCtrlPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The axis page is told as well, but only while its window exists.
    if (message == WM_ACTIVATE && m_moveAxis.m_hWnd) m_moveAxis.SendMessage(WM_ACTIVATE, wParam, lParam);
    return CPropertySheet::WindowProc(message, wParam, lParam);
}

// With an owner frame the sheet frees itself here and first clears the frame's pointer, so that it
// doesn't dangle. Without one, the code that holds the sheet must delete it.
void CModelessMoveCtrlPropSheet::PostNcDestroy() {
    CPropertySheet::PostNcDestroy();
    if (m_pOwnerFrame) {
        m_pOwnerFrame->m_pSheet = nullptr;
        delete this;
    }
}

// ---- The frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMoveCtrlPropSheetFrame, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMoveCtrlPropSheetFrame, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_ERRORREPORT, &CMoveCtrlPropSheetFrame::OnErrorReport)
END_MESSAGE_MAP()

CMoveCtrlPropSheetFrame::CMoveCtrlPropSheetFrame() = default;

CMoveCtrlPropSheetFrame::~CMoveCtrlPropSheetFrame() {
    if (m_pSheet) {
        CModelessMoveCtrlPropSheet* s = m_pSheet;
        m_pSheet = nullptr;
        // Clearing the owner stops PostNcDestroy from deleting the sheet, which leaves the delete
        // below as the only one.
        s->m_pOwnerFrame = nullptr;
        if (s->m_hWnd) s->DestroyWindow();
        delete s;
    }
}

int CMoveCtrlPropSheetFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pSheet = new CModelessMoveCtrlPropSheet(this);
    if (!m_pSheet->Create(this, WS_CHILD | WS_VISIBLE, 0)) {
        delete m_pSheet;
        m_pSheet = nullptr;
        return -1;
    }
    // Set only after Create has succeeded: on failure the sheet has no owner, and the delete above
    // is the single one.
    m_pSheet->m_pOwnerFrame = this;
    if (CTabCtrl* tab = m_pSheet->GetTabControl()) {
        CRect r;
        tab->GetWindowRect(&r);
        // Narrows the tab control to three fifths of its width, for example from 500 to 300.
        tab->SetWindowPos(nullptr, 0, 0, r.Width() * 3 / 5, r.Height(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Visits every page once so that its window exists before the panel is used, then returns to
    // the first.
    for (int p = 0; p < m_pSheet->GetPageCount(); ++p)
        m_pSheet->SetActivePage(p);
    m_pSheet->SetActivePage(0);
    CRect sheet;
    m_pSheet->GetWindowRect(&sheet);
    // The client area gets two thirds of the sheet's width, 400 for 600; the call below adds the
    // borders and caption.
    CRect client(0, 0, sheet.Width() * 2 / 3, sheet.Height());
    ::AdjustWindowRectEx(&client, DWORD(GetStyle()), FALSE, DWORD(GetExStyle()));
    RecalcLayout();
    m_pSheet->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetTimer(kReopenTimer, 500, nullptr);
    return 0;
}

// Checks twice a second. The flag isn't cleared here, so while it stays set each tick closes and
// opens the device again.
void CMoveCtrlPropSheetFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kReopenTimer || !m_pCnnt || !m_pCnnt->m_bNeedReopen) return;
    m_pCnnt->CloseUSBDevice();
    m_pCnnt->OpenUSBDevice(nullptr, 0);
}

void CMoveCtrlPropSheetFrame::OnDestroy() {
    KillTimer(kReopenTimer);
    // Done while the frame is still whole, because PostNcDestroy of the sheet writes to m_pSheet.
    if (m_pSheet && m_pSheet->m_hWnd) m_pSheet->DestroyWindow(); // deletes the sheet
    CMiniFrameWnd::OnDestroy();
}

// Closing only hides the panel: the sheet, the connection and the timer live on.
void CMoveCtrlPropSheetFrame::OnClose() {
    ShowWindow(SW_HIDE);
}

void CMoveCtrlPropSheetFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == SC_MAXIMIZE) return;
    CMiniFrameWnd::OnSysCommand(nID, lParam);
}

void CMoveCtrlPropSheetFrame::OnSize(UINT nType, int cx, int cy) {
    if (nType == SIZE_MAXIMIZED) return;
    CMiniFrameWnd::OnSize(nType, cx, cy);
}

void CMoveCtrlPropSheetFrame::OnSetFocus(CWnd*) {
    if (m_pSheet && m_pSheet->m_hWnd) m_pSheet->SetFocus();
}

void CMoveCtrlPropSheetFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CMiniFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // The sheet is a child window and gets no activation message from the system, so the frame
    // forwards its own; the sheet passes it to the axis page.
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(WM_ACTIVATE, MAKEWPARAM(nState, bMinimized),
                              LPARAM(pWndOther ? pWndOther->m_hWnd : 0));
}

LRESULT CMoveCtrlPropSheetFrame::OnErrorReport(WPARAM, LPARAM) {
    return 1;
}

void CMoveCtrlPropSheetFrame::SetActiveUSBCnnt(CUSBDevCnnt* connection) {
    m_pCnnt = connection;
    if (m_pSheet) m_pSheet->SetActiveUSBCnnt(connection);
}

void CMoveCtrlPropSheetFrame::SetMachineNameType(CString name, int kind, int connection) {
    CString title;
    if (m_hWnd) GetWindowText(title);
    // Drops the brackets of the previous call, so "Panel[A : x][y]" shrinks to "Panel" before the
    // new ones are added. A title that begins with a bracket isn't cut.
    const int bracket = title.Find('[');
    if (bracket > 0) title = title.Left(bracket);
    // Kinds 0 to 5 select texts 53015 to 53020; any other kind leaves that place empty.
    title += "[" + name + " : " + (kind >= 0 && kind <= 5 ? Str(UINT(53015 + kind)) : CString()) + "][" +
             Str(connection == 2 ? 53044 : 53043) + "]";
    if (m_hWnd) SetWindowText(title);
    if (m_pSheet) m_pSheet->SetMachineNameType(name, kind, connection);
}

void CMoveCtrlPropSheetFrame::MoveToScreenRightTop() {
    if (!m_hWnd) return;
    CRect r;
    GetWindowRect(&r);
    // Leaves room for three menu buttons at the right edge: a maximized width of 1900 and buttons
    // of 20 put the right side at 1840.
    const int right = GetSystemMetrics(SM_CXMAXIMIZED) - 3 * GetSystemMetrics(SM_CXMENUSIZE);
    const int top = 3 * GetSystemMetrics(SM_CYMENUSIZE);
    SetWindowPos(nullptr, right - r.Width(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMoveCtrlPropSheetFrame::MoveToScreenBottom() {
    if (!m_hWnd || !m_pSheet || !m_pSheet->m_hWnd) return;
    CRect sheet;
    m_pSheet->GetWindowRect(&sheet);
    // Here the frame is sized to the full sheet, not to two thirds as in OnCreate.
    CRect outer(0, 0, sheet.Width(), sheet.Height());
    ::AdjustWindowRectEx(&outer, DWORD(GetStyle()), FALSE, DWORD(GetExStyle()));
    const int cx = GetSystemMetrics(SM_CXMAXIMIZED), cy = GetSystemMetrics(SM_CYMAXIMIZED);
    // Centred and resting on the lower edge: a width of 600 on 1900 starts at 650.
    SetWindowPos(nullptr, (cx - outer.Width()) / 2, cy - outer.Height(), outer.Width(), outer.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMoveCtrlPropSheetFrame::TransDataToDst(const char* source, const char* name, int controllerData,
                                             int startAtOnce, int) {
    if (m_pSheet) m_pSheet->TransDataToDst(source, name, controllerData, startAtOnce, 0);
}
