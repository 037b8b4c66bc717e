// The default processing of messages.
#include <algorithm>
#include <cstring>

#include "platform/ui/caption.h"
#include "platform/ui/menu.h"
#include "platform/ui/icon.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui::detail;

// Gives messages their default effect when a window procedure passes them on. Window text and the
// class brush are read or written under TreeLock, and painting is done after the lock is released.
// Several messages lead to others: a position change becomes WM_SIZE and WM_MOVE, and a system
// command can become WM_CLOSE, which destroys the window. Cursor, wheel, context menu and
// activation messages climb from child to parent. Text is handed out through a copy that never
// splits a two-byte character to fit the buffer.
int platform::ui::detail::CopyGbkText(std::string_view text, char* out, int size) {
    if (!out || size <= 0) return 0;
    const int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    int end = 0;
    // Characters are walked from the start, because a second byte can look like a first one when
    // read backwards. With bytes 41 B0 A1 and size 3, n is 2: the first character fits, the pair
    // would end at 3, so one byte is copied and 1 returned.
    while (end < n) {
        const int len = (static_cast<unsigned char>(text[static_cast<size_t>(end)]) >= 0x80 &&
                         end + 1 < static_cast<int>(text.size()))
                            ? 2
                            : 1;
        if (end + len > n) break;
        end += len;
    }
    std::memcpy(out, text.data(), static_cast<size_t>(end));
    out[end] = 0;
    return end;
}

namespace {

HWND ParentOf(HWND hWnd) {
    // For a window without WS_CHILD, GetParent may return its owner; the style test keeps messages
    // from climbing to it.
    return (::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd) : nullptr;
}

LRESULT EraseBackground(HWND hWnd, HDC hdc) {
    if (!hdc) return 0;
    HBRUSH brush = nullptr;
    {
        // Only the brush handle is taken under the lock; the drawing below runs without it.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        if (d && d->cls) brush = d->cls->wc.hbrBackground;
    }
    if (!brush) return 0;
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // NULL was ruled out above, so the values here are 1 to 31 and the colour index is 0 to 30. A
    // class brush of COLOR_WINDOW + 1, which is 6, gives index 5.
    if (value <= 31) {
        // A system colour index + 1, as classes give it.
        CDC dc;
        dc.Attach(hdc);
        // FillSolidRect changes the background colour of the DC, which belongs to the caller, so
        // it is saved and put back. Detach then keeps the CDC destructor from deleting that DC.
        const COLORREF old = dc.GetBkColor();
        dc.FillSolidRect(&rc, ::GetSysColor(static_cast<int>(value) - 1));
        dc.SetBkColor(old);
        dc.Detach();
    } else {
        ::FillRect(hdc, &rc, brush);
    }
    return 1;
}

} // namespace

LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A value below 0x10000 is a resource ordinal, not a pointer, and must not be read as
        // text.
        if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) >= 0x10000) {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            if (WndData* d = LookupLocked(hWnd)) d->text = cs->lpszName;
        }
        // FALSE would make the creation of the window fail.
        return TRUE;
    }
    // The window's icons (platform/ui/icon.h).
    case WM_SETICON:
        return platform::ui::detail::SetWindowIconDefault(hWnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(platform::ui::WindowIcon(hWnd, int(wParam)));
    case WM_SETTEXT: {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        if (!d) return FALSE;
        const char* s = reinterpret_cast<const char*>(lParam);
        d->text = s ? s : "";
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        if (!d) return 0;
        return CopyGbkText(d->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        // The full length in bytes without the terminator, so a buffer for WM_GETTEXT needs one
        // more.
        return d ? static_cast<LRESULT>(d->text.size()) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair validates the update region; without it WM_PAINT would keep coming back.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        ::DestroyWindow(hWnd);
        return 0;
    // WM_SIZE and WM_MOVE are sent from here, so a procedure that handles this message without
    // passing it on does not get them this way.
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        RECT client;
        ::GetClientRect(hWnd, &client);
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hWnd, GWL_STYLE));
        if (!(wp->flags & SWP_NOSIZE)) {
            // The minimized style is tested first, so a window with both styles reports
            // SIZE_MINIMIZED.
            const WPARAM type = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
            ::SendMessage(hWnd, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
        }
        if (!(wp->flags & SWP_NOMOVE)) {
            // WM_MOVE carries the client origin, relative to the parent's client area for a child.
            // With the parent's at screen (100, 100) and the child's at (110, 130), it sends (10,
            // 30).
            POINT o{0, 0};
            ::ClientToScreen(hWnd, &o);
            if (HWND parent = ParentOf(hWnd)) ::ScreenToClient(parent, &o);
            ::SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
        }
        return 0;
    }
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and it then takes no focus.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) ::SetFocus(hWnd);
        return 0;
    case WM_SETCURSOR:
        // A child first asks its parent.
        if (HWND parent = ParentOf(hWnd)) return ::SendMessage(parent, WM_SETCURSOR, wParam, lParam);
        return FALSE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // The parent's default does the same, so the message climbs until a window handles it or a
        // top-level window is reached.
        if (HWND parent = ParentOf(hWnd)) return ::SendMessage(parent, message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (HWND parent = ParentOf(hWnd)) {
            const LRESULT r = ::SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
            // A nonzero answer from the parent decides; otherwise the click activates the window.
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_NCHITTEST:
        // The coordinates are taken as signed, since screens left of or above the primary one have
        // negative positions.
        return platform::ui::CaptionHitTest(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
        platform::ui::CaptionMouse(hWnd, message, wParam, lParam);
        return 0;
    case WM_SYSCHAR:
        // Alt+Space opens the system menu of the top-level window.
        if (wParam == ' ')
            if (HWND root = ::GetAncestor(hWnd, GA_ROOT)) ::SendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are used by the system and must be masked off: 0xF063 is handled as
        // SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
            if (lParam == ' ')
                if (HMENU sys = ::GetSystemMenu(hWnd, FALSE)) {
                    RECT r{};
                    ::GetWindowRect(hWnd, &r);
                    platform::ui::CaptionLayout caption;
                    // The menu opens under the caption band, or at the window's top edge when
                    // there is no caption.
                    const int below = platform::ui::CaptionLayoutOf(hWnd, &caption) ? caption.band.bottom : 0;
                    const UINT cmd = UINT(::TrackPopupMenu(sys, TPM_RETURNCMD | TPM_NONOTIFY, r.left,
                                                           r.top + below, 0, hWnd, nullptr));
                    // TPM_RETURNCMD returns the choice instead of posting it, so it is sent back
                    // as a new WM_SYSCOMMAND. Zero means nothing was chosen.
                    if (cmd) ::SendMessage(hWnd, WM_SYSCOMMAND, cmd, 0);
                }
            break;
        // Goes through WM_CLOSE so that the window's own handler can ask or refuse before anything
        // is destroyed.
        case SC_CLOSE:
            ::SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ::ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ::ShowWindow(hWnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a previous procedure the message counts as unhandled and gives 0.
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, message, wParam, lParam) : 0;
}
