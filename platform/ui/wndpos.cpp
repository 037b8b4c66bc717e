// Position: moving, sizing and stacking windows, and mapping points between them.
#include <algorithm>

#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {

namespace {

// The window rectangle after the move and size the WINDOWPOS asks for.
RECT MovedRect(RECT r, const WINDOWPOS& wp) {
    // The right and bottom edges come first, because Width and Height still need the old left and
    // top. Moving {10, 10, 110, 60} to (30, 20) gives right 30 + 100 = 130 and bottom 20 + 50 =
    // 70.
    if (!(wp.flags & SWP_NOMOVE)) {
        r.right = wp.x + Width(r);
        r.bottom = wp.y + Height(r);
        r.left = wp.x;
        r.top = wp.y;
    }
    // Measured from the corner as already moved, so a combined move and size works in one pass.
    // Negative sizes become 0, which keeps right >= left and bottom >= top.
    if (!(wp.flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, wp.cx);
        r.bottom = r.top + std::max(0, wp.cy);
    }
    return r;
}

// Moves the window in its parent's z-order to the place `after` names. Tree lock held.
void RestackLocked(WndData* d, HWND after) {
    // The window leaves the list before the search below, so an `after` that names the window
    // itself is not found and puts it on top.
    RemoveFromSiblings(d);
    auto& v = d->parent->children;
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // The topmost bit is kept for top-level windows only; a child given either value is just
        // raised among its siblings.
        if (IsTopLevel(d)) {
            if (after == HWND_TOPMOST)
                d->exStyle |= WS_EX_TOPMOST;
            else
                d->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        }
        InsertInSiblings(d, true);
    } else if (after == HWND_BOTTOM) {
        InsertInSiblings(d, false);
    } else if (after == HWND_TOP) {
        InsertInSiblings(d, true);
    } else {
        // The list runs from front to back, so it + 1 is the place directly beneath `after`. A
        // handle that is unknown or belongs to no sibling falls back to the top.
        WndData* a = LookupLocked(after);
        auto it = a ? std::find(v.begin(), v.end(), a) : v.end();
        if (it == v.end())
            InsertInSiblings(d, true);
        else
            v.insert(it + 1, d);
    }
}

// Shows or hides the window as SWP_SHOWWINDOW / SWP_HIDEWINDOW ask; true when it became visible.
bool ApplyVisibilityFlagsLocked(WndData* d, UINT flags) {
    bool becameVisible = false;
    // A window that is already visible does not count as having become visible, so the caller does
    // not repaint it for this flag.
    if ((flags & SWP_SHOWWINDOW) && !(d->style & WS_VISIBLE)) {
        d->style |= WS_VISIBLE;
        becameVisible = true;
    }
    if (flags & SWP_HIDEWINDOW) d->style &= ~static_cast<DWORD>(WS_VISIBLE);
    return becameVisible;
}

// Completes the WINDOWPOS for WM_WINDOWPOSCHANGED: SWP_NOMOVE / SWP_NOSIZE where nothing moved,
// and the rectangle as it now is.
void CompleteWindowPos(WINDOWPOS& wp, const RECT& old, const RECT& r, bool sized) {
    // Flags are only added here; those already set stay. A change of client size alone is enough
    // to keep SWP_NOSIZE from being added.
    if (old.left == r.left && old.top == r.top) wp.flags |= SWP_NOMOVE;
    if (Width(old) == Width(r) && Height(old) == Height(r) && !sized) wp.flags |= SWP_NOSIZE;
    wp.x = r.left;
    wp.y = r.top;
    wp.cx = Width(r);
    wp.cy = Height(r);
}

} // namespace

// Applies a WINDOWPOS; the flags are completed with SWP_NOMOVE / SWP_NOSIZE where nothing moved.
BOOL SetPosImpl(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags, bool activate) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d || IsDesktop(d.get())) return FALSE;
    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    // The handler gets a pointer to wp and may change the position, the size, the order or the
    // flags; the steps under the lock work from wp, not from the arguments.
    if (!(flags & SWP_NOSENDCHANGING))
        ::SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    bool visibleTopLevel = false;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        // The handler may also have destroyed the window. The shared_ptr keeps the record
        // readable, and `dead` tells that it has left the table.
        if (d->dead) return FALSE;
        const RECT old = d->rect;
        // Must be measured before d->rect is replaced, or there would be nothing to compare the
        // new client size with.
        const SIZE oldClient = ClientSize(d.get());
        const RECT r = MovedRect(d->rect, wp);
        d->rect = r;
        if (!(wp.flags & SWP_NOZORDER) && d->parent) {
            RestackLocked(d.get(), wp.hwndInsertAfter);
            if (IsTopLevel(d.get()) && (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST))
                NoteTopLevelRaised(d->handle);
        }
        const bool becameVisible = ApplyVisibilityFlagsLocked(d.get(), wp.flags);
        SyncSurface(d.get());
        const SIZE nowClient = ClientSize(d.get());
        const bool sized = nowClient.cx != oldClient.cx || nowClient.cy != oldClient.cy;
        // SWP_NOREDRAW holds back the repaint after a size change only; a window that has just
        // become visible is invalidated regardless.
        if ((sized && !(wp.flags & SWP_NOREDRAW)) || becameVisible) InvalidateLocked(d.get(), nullptr, true);
        CompleteWindowPos(wp, old, r, sized);
        // Noted under the lock for use after it, since activation sends messages and those go out
        // with the lock released.
        visibleTopLevel = IsTopLevel(d.get()) && (d->style & WS_VISIBLE);
    }
    // The active window is kept per thread, so a window of another thread is not activated from
    // here.
    if (activate && !(flags & SWP_NOACTIVATE) && visibleTopLevel && d->threadId == GetCurrentThreadId())
        SetActiveImpl(h);
    if (flags & SWP_HIDEWINDOW) LeaveFocusAndActivation(d.get(), false);
    NotifyDisplay(h, DisplayChange::Changed);
    ::SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

// An area of 160 by 24 far to the upper left of the screen: right is -31840 and bottom is -31976.
RECT IconicRect() {
    return RECT{-32000, -32000, -32000 + 160, -32000 + 24};
}

} // namespace platform::ui::detail

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    BOOL other;
    // Only a handle without a record in this program is offered to the other programs. When that
    // call returns true, `other` holds the result; otherwise SetPosImpl deals with the handle.
    if (!Lookup(hWnd) &&
        PlaceOtherProgramWindow(hWnd, nullptr, x, y, nWidth, nHeight,
                                SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW), &other))
        return other;
    return SetPosImpl(hWnd, nullptr, x, y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW), false);
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
    BOOL other;
    if (!Lookup(hWnd) && PlaceOtherProgramWindow(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags, &other))
        return other;
    return SetPosImpl(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags, true);
}

// SWP_NOACTIVATE is not given, so a visible top-level window of the calling thread is activated as
// well as raised.
BOOL BringWindowToTop(HWND hWnd) {
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    ipc::WindowEntry other;
    if (!d && lpRect && OtherProgramWindow(hWnd, &other)) {
        *lpRect = RECT{other.left, other.top, other.right, other.bottom};
        return TRUE;
    }
    if (!d || !lpRect) return FALSE;
    *lpRect = ScreenRectOf(d);
    return TRUE;
}

// The result starts at (0, 0), so right and bottom are the client width and height. Windows of
// other programs have no record here and give FALSE.
BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpRect) return FALSE;
    const SIZE s = ClientSize(d);
    *lpRect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
}

namespace {

// Moves the point by the window's client origin on the screen, forwards (sign 1) or back (-1).
BOOL ShiftByClientOrigin(HWND hWnd, LPPOINT lpPoint, int sign) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpPoint) return FALSE;
    const POINT o = ClientOrigin(d);
    lpPoint->x += sign * o.x;
    lpPoint->y += sign * o.y;
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    return ShiftByClientOrigin(hWnd, lpPoint, 1);
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    return ShiftByClientOrigin(hWnd, lpPoint, -1);
}

// A null handle stands for the desktop. With client origins (100, 50) and (30, 20) the shift is
// (70, 30), so the point (5, 5) becomes (75, 35). The return value packs dx in the low word and dy
// in the high word; 0 can mean an unknown window or simply no shift.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* from = hWndFrom ? LookupLocked(hWndFrom) : T().desktop.get();
    WndData* to = hWndTo ? LookupLocked(hWndTo) : T().desktop.get();
    if (!from || !to) return 0;
    const POINT a = ClientOrigin(from), b = ClientOrigin(to);
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

namespace {

// The first child from the front that contains the point wins, and the search goes on inside it
// alone. Hidden and disabled children are passed over, so their area belongs to whatever lies
// behind them or to the parent. The caller holds the tree lock.
WndData* DeepestAt(WndData* d, POINT screen) {
    for (WndData* c : d->children) {
        if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
        const RECT r = ScreenRectOf(c);
        if (PtInRect(&r, screen)) return DeepestAt(c, screen);
    }
    return d;
}

} // namespace

HWND WindowFromPoint(POINT point) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    for (WndData* top : T().desktop->children) {
        if (!(top->style & WS_VISIBLE) || (top->style & WS_DISABLED)) continue;
        // A top-level rectangle is already in screen coordinates, so it needs no ScreenRectOf.
        if (PtInRect(&top->rect, point)) return DeepestAt(top, point)->hwnd;
    }
    return nullptr;
}

// The point is in the parent's client coordinates. Only direct children are tried, hidden and
// disabled ones included, unlike in WindowFromPoint. A point in the client area that hits no child
// gives the parent itself; one outside it gives null.
HWND ChildWindowFromPoint(HWND hWndParent, POINT point) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWndParent);
    if (!d) return nullptr;
    const SIZE s = ClientSize(d);
    const RECT client{0, 0, s.cx, s.cy};
    if (!PtInRect(&client, point)) return nullptr;
    for (WndData* c : d->children)
        if (PtInRect(&c->rect, point)) return c->hwnd;
    return hWndParent;
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (!lpRect) return FALSE;
    // The insets are thicknesses, so each edge moves outwards. With insets of 4, 23, 4 and 4, {0,
    // 0, 200, 100} becomes {-4, -23, 204, 104}.
    const RECT in = NonClientInsets(dwStyle, dwExStyle, bMenu != FALSE);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}
