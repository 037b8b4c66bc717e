// Visibility and state: showing, hiding, minimising, maximising and enabling windows.
#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

// Changes the visibility, size state and enabled state of windows, and answers queries about the
// same style bits. ShowWindow turns the command number into a ShowCommand, lets
// ChangeSizeStateLocked edit the style and pick a rectangle, passes that to SetPosImpl and settles
// activation last. The style lives in the shared window record, so it is read and changed under
// the tree lock, which is released again before a message is sent. EnableWindow follows the same
// pattern: flip the bit under the lock, then clear the focus, tell the display and send WM_ENABLE.
enum class SizeState { Keep, Restore, Maximize, Minimize };

// What a SW_* command asks: shown or hidden, activated or not, and the size state.
struct ShowCommand {
    // False for a number the switch does not list; ShowWindow then changes nothing and only
    // reports the visibility.
    bool known = true;
    bool show = true;
    bool activate = false;
    // Keep leaves the style bits alone: SW_SHOW on a minimised window shows it still minimised.
    SizeState state = SizeState::Keep;
};

ShowCommand ShowCommandOf(int nCmdShow) {
    ShowCommand c;
    switch (nCmdShow) {
    case SW_HIDE:
        c.show = false;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        c.state = SizeState::Restore;
        c.activate = true;
        break;
    case SW_SHOWNOACTIVATE:
        c.state = SizeState::Restore;
        break;
    case SW_SHOW:
        c.activate = true;
        break;
    case SW_SHOWNA:
        break;
    case SW_SHOWMAXIMIZED:
        c.state = SizeState::Maximize;
        c.activate = true;
        break;
    case SW_SHOWMINIMIZED:
        c.state = SizeState::Minimize;
        c.activate = true;
        break;
    // Unlike SW_SHOWMINIMIZED, these two leave activate false, so the window is not made active.
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        c.state = SizeState::Minimize;
        break;
    default:
        c.known = false;
        break;
    }
    return c;
}

// Restores, maximises or minimises the window's style, keeping the restored rectangle; true with
// the rectangle to move to when the state changed. Tree lock held.
bool ChangeSizeStateLocked(WndData* d, SizeState state, RECT* target) {
    const bool minimized = (d->style & WS_MINIMIZE) != 0, maximized = (d->style & WS_MAXIMIZE) != 0;
    if (state == SizeState::Restore && (minimized || maximized)) {
        // Both bits go together, so a window that was maximised before it was minimised comes back
        // at its normal size, not maximised.
        d->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
        *target = d->normalRect;
        return true;
    }
    if (state == SizeState::Maximize && !maximized) {
        // A minimised window's rect is no longer the restored one, which normalRect already holds.
        // A window at (10,10,210,110) that is minimised, then maximised, then restored returns to
        // (10,10,210,110).
        if (!minimized) d->normalRect = d->rect;
        d->style = (d->style & ~static_cast<DWORD>(WS_MINIMIZE)) | WS_MAXIMIZE;
        // A child's rectangle is in parent client coordinates, so it fills the parent's client
        // area from 0,0; a top-level window takes the screen.
        if (IsTopLevel(d)) {
            *target = T().screen;
        } else {
            const SIZE ps = ClientSize(d->parent);
            *target = RECT{0, 0, ps.cx, ps.cy};
        }
        return true;
    }
    if (state == SizeState::Minimize && !minimized) {
        if (!maximized) d->normalRect = d->rect;
        d->style = (d->style & ~static_cast<DWORD>(WS_MAXIMIZE)) | WS_MINIMIZE;
        *target = IconicRect();
        return true;
    }
    return false;
}

} // namespace

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    BOOL other;
    // A handle without a local record may belong to another program; other is only read when that
    // call reports it handled the window.
    if (!d && ShowOtherProgramWindow(hWnd, nCmdShow, &other)) return other;
    if (!d || IsDesktop(d.get())) return FALSE;
    bool wasVisible;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        wasVisible = (d->style & WS_VISIBLE) != 0;
    }
    const ShowCommand cmd = ShowCommandOf(nCmdShow);
    if (!cmd.known) return wasVisible ? TRUE : FALSE;
    const bool show = cmd.show;
    if (show != wasVisible) ::SendMessage(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window. The shared pointer keeps the record
    // alive, but the handle must be checked again.
    if (!IsWindow(hWnd)) return wasVisible ? TRUE : FALSE;
    RECT target{};
    bool move;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        move = ChangeSizeStateLocked(d.get(), cmd.state, &target);
    }
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // Without a state change target is still all zeros, and these flags keep the zeros from being
    // applied as position and size.
    if (!move) flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (show == wasVisible && !move) flags |= SWP_NOSENDCHANGING;
    SetPosImpl(hWnd, nullptr, target.left, target.top, Width(target), Height(target), flags, false);
    bool topLevel;
    HWND owner;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        // Read afresh after SetPosImpl, since the window may have died or changed parent while the
        // lock was free.
        topLevel = !d->dead && IsTopLevel(d.get());
        owner = d->owner ? d->owner->hwnd : nullptr;
    }
    if (show && cmd.activate && topLevel && d->threadId == GetCurrentThreadId()) SetActiveImpl(hWnd);
    // Minimising without activation gives the activation to the owner.
    if (cmd.state == SizeState::Minimize && nCmdShow != SW_SHOWMINIMIZED && ThreadActive() == hWnd)
        SetActiveImpl(owner);
    return wasVisible ? TRUE : FALSE;
}

// Every ancestor below the desktop must be visible too: a child with WS_VISIBLE inside a hidden
// parent gives FALSE.
BOOL IsWindowVisible(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    ipc::WindowEntry other;
    if (!d && OtherProgramWindow(hWnd, &other)) return other.visible ? TRUE : FALSE;
    return d && VisibleChain(d) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
    return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hWnd) {
    return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Returns whether the window was disabled before, not whether the call succeeded. Repeating the
// current state sends no message.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || IsDesktop(d.get())) return FALSE;
    bool wasDisabled, changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        wasDisabled = (d->style & WS_DISABLED) != 0;
        if (bEnable && wasDisabled) {
            d->style &= ~static_cast<DWORD>(WS_DISABLED);
            changed = true;
        } else if (!bEnable && !wasDisabled) {
            d->style |= WS_DISABLED;
            changed = true;
        }
    }
    // A disabled window must not keep the keyboard focus, nor may a window inside it; IsDescendant
    // also counts the window itself. Focus is per thread, so this is done only on the window's own
    // thread.
    if (changed && !bEnable && d->threadId == GetCurrentThreadId() && ThreadFocus()) {
        std::shared_ptr<WndData> f = Lookup(ThreadFocus());
        bool inside;
        {
            std::lock_guard<std::recursive_mutex> lock(T().lock);
            inside = f && IsDescendant(d.get(), f.get());
        }
        if (inside) SetFocusImpl(nullptr);
    }
    if (changed) NotifyDisplay(hWnd, DisplayChange::Changed);
    if (changed) ::SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// Tests only the window's own bit: a child of a disabled parent still reports enabled, unlike the
// ancestor walk in IsWindowVisible.
BOOL IsWindowEnabled(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && !(d->style & WS_DISABLED) ? TRUE : FALSE;
}
