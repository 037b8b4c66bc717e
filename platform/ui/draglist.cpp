/*
 * Runs a drag as a small state machine over mouse, key and capture messages. WindowProc keeps the
 * pressed item's index in m_nLast, with -1 meaning no drag, and each way of ending clears it
 * before calling Dropped or CancelDrag, so those hooks see IsDragging as false. Messages that
 * belong to no drag go on to the list box.
 */
#include "platform/ui/draglist.h"

#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"

IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

CDragListBox::CDragListBox() = default;
CDragListBox::~CDragListBox() = default;

BOOL CDragListBox::BeginDrag(CPoint) {
    return TRUE;
}

void CDragListBox::CancelDrag(CPoint) {}

UINT CDragListBox::Dragging(CPoint) {
    return DL_MOVECURSOR;
}

void CDragListBox::Dropped(int, CPoint) {}

int CDragListBox::ItemFromPt(CPoint pt, BOOL) const {
    ScreenToClient(&pt);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(pt)) return -1;
    BOOL outside = FALSE;
    const UINT item = ItemFromPoint(pt, outside);
    // An empty list gives -1 too, because item 0 is not below a count of 0.
    return outside || int(item) >= GetCount() ? -1 : int(item);
}

namespace {

CPoint ScreenPoint(const CWnd* wnd, LPARAM lParam) {
    // The casts keep the sign: under capture the mouse can be left of the client area, and 0xFFFB
    // must read as -5, not 65531.
    CPoint pt(short(LOWORD(lParam)), short(HIWORD(lParam)));
    wnd->ClientToScreen(&pt);
    return pt;
}

void ShowCursorFor(UINT kind) {
    switch (kind) {
    case DL_STOPCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_NO));
        break;
    case DL_COPYCURSOR:
    case DL_MOVECURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        break;
    default:
        break;
    }
}

} // namespace

LRESULT CDragListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        const CPoint pt = ScreenPoint(this, lParam);
        const int item = ItemFromPt(pt);
        if (item >= 0 && m_hWnd && BeginDrag(pt)) {
            m_nLast = item;
            ::SetCapture(m_hWnd);
        }
        return r;
    }
    case WM_MOUSEMOVE:
        if (m_nLast >= 0) {
            ShowCursorFor(Dragging(ScreenPoint(this, lParam)));
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_nLast >= 0) {
            const int item = m_nLast;
            // Cleared before the capture goes, since ReleaseCapture sends WM_CAPTURECHANGED, which
            // would otherwise also call CancelDrag.
            m_nLast = -1;
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            Dropped(item, ScreenPoint(this, lParam));
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (m_nLast >= 0 && wParam == VK_ESCAPE) {
            m_nLast = -1;
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            CPoint pt;
            ::GetCursorPos(&pt);
            CancelDrag(pt);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture, so the list taking it again cancels nothing.
        if (m_nLast >= 0 && HWND(lParam) != m_hWnd) {
            m_nLast = -1;
            CPoint pt;
            ::GetCursorPos(&pt);
            CancelDrag(pt);
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
