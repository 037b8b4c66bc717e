// Caption bars: layout, hit testing and the mouse on the band and its buttons.
#include "platform/ui/caption.h"

#include <algorithm>

#include "platform/ui/mdi.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

namespace platform::ui {
namespace {

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A press on a button or on the band, held until the button comes up. The mouse is the GUI
// thread's; windows of other threads keep their own.
struct Press {
    HWND hwnd = nullptr;
    int hit = HTNOWHERE;
    POINT grab{}; // the press point from the window's top-left corner, while dragging
};
thread_local Press t_press;

} // namespace

bool CaptionLayoutOf(HWND hWnd, CaptionLayout* layout) {
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_EXSTYLE));
    if (!layout || !::IsWindow(hWnd) || (style & WS_CAPTION) != WS_CAPTION) return false;
    RECT wr{};
    ::GetWindowRect(hWnd, &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    // The frame's width, then the caption's height below it.
    const DWORD bare = style & ~static_cast<DWORD>(WS_CAPTION | WS_VSCROLL | WS_HSCROLL);
    const int b = detail::NonClientInsets(bare, exStyle, false).left;
    const int top =
        detail::NonClientInsets(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), exStyle, false).top;
    CaptionLayout l;
    l.band = RECT{b, b, std::max(b, w - b), std::min(top, h)};
    const int bh = l.band.bottom - l.band.top - 4, bw = bh + 2;
    int right = l.band.right - 2;
    auto next = [&](RECT* r, int gap) {
        if (bh <= 0 || right - bw < l.band.left) return;
        *r = RECT{right - bw, l.band.top + 2, right, l.band.top + 2 + bh};
        right -= bw + gap;
    };
    if (style & WS_SYSMENU) next(&l.close, 2);
    if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        // Either keeps its place when only the other is asked for.
        RECT max{}, min{};
        next(&max, 0);
        next(&min, 0);
        if (style & WS_MAXIMIZEBOX) l.maximize = max;
        if (style & WS_MINIMIZEBOX) l.minimize = min;
    }
    *layout = l;
    return true;
}

int CaptionHitTest(HWND hWnd, POINT screen) {
    RECT wr{};
    if (!::GetWindowRect(hWnd, &wr) || !Inside(wr, screen)) return HTNOWHERE;
    POINT c = screen;
    ::ScreenToClient(hWnd, &c);
    RECT cr{};
    ::GetClientRect(hWnd, &cr);
    if (Inside(cr, c)) return HTCLIENT;
    CaptionLayout l;
    if (!CaptionLayoutOf(hWnd, &l)) return HTCAPTION;
    const POINT p{screen.x - wr.left, screen.y - wr.top};
    if (Inside(l.close, p)) return HTCLOSE;
    if (Inside(l.maximize, p)) return HTMAXBUTTON;
    if (Inside(l.minimize, p)) return HTMINBUTTON;
    if (Inside(l.band, p)) return HTCAPTION;
    return HTBORDER;
}

UINT CaptionCommand(HWND hWnd, int hit) {
    switch (hit) {
    case HTCLOSE:
        return SC_CLOSE;
    case HTMAXBUTTON:
        return ::IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE;
    case HTMINBUTTON:
        return ::IsIconic(hWnd) ? SC_RESTORE : SC_MINIMIZE;
    default:
        return 0;
    }
}

bool CaptionIsActive(HWND hWnd) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hWnd)))
        if (CMDIFrameWnd* frame = child->GetMDIFrame()) return frame->MDIGetActive() == child;
    const HWND focus = ::GetFocus();
    return ::GetActiveWindow() == hWnd || focus == hWnd || (focus && ::IsChild(hWnd, focus));
}

void CaptionMouse(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int hit = static_cast<int>(wParam);
    if (message == WM_NCLBUTTONDOWN) {
        // The press activates the window first (a document frame becomes the active one).
        HWND top = hWnd;
        while (::GetWindowLong(top, GWL_STYLE) & WS_CHILD)
            if (HWND parent = ::GetParent(top))
                top = parent;
            else
                break;
        ::SendMessage(hWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                      MAKELPARAM(hit, WM_NCLBUTTONDOWN));
        if (!::IsWindow(hWnd)) return;
        t_press = Press{hWnd, hit, {}};
        if (hit == HTCAPTION) {
            RECT wr{};
            ::GetWindowRect(hWnd, &wr);
            t_press.grab = POINT{pt.x - wr.left, pt.y - wr.top};
        }
        return;
    }
    if (t_press.hwnd != hWnd) return;
    if (message == WM_NCMOUSEMOVE) {
        // A maximised or minimised window stays where its state puts it.
        if (t_press.hit != HTCAPTION || ::IsZoomed(hWnd) || ::IsIconic(hWnd)) return;
        POINT o{pt.x - t_press.grab.x, pt.y - t_press.grab.y};
        if (HWND parent = ::GetParent(hWnd); parent && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
            ::ScreenToClient(parent, &o);
        ::SetWindowPos(hWnd, nullptr, o.x, o.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (message == WM_NCLBUTTONUP) {
        const int pressed = t_press.hit;
        t_press = Press{};
        // A button acts when the press and the release are both on it.
        if (pressed == hit)
            if (const UINT cmd = CaptionCommand(hWnd, hit)) ::SendMessage(hWnd, WM_SYSCOMMAND, cmd, lParam);
    }
}

} // namespace platform::ui
