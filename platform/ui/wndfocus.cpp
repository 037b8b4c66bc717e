// Activation and focus: the thread's active and focus windows and the messages that tell of
// their changes.
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {

namespace {

// Each thread has its own pair of these, while T().foreground is shared by the threads. They hold
// handles, not records, so a value can outlast its window; readers check it with IsWindow or
// Lookup first.
thread_local HWND t_active = nullptr;
thread_local HWND t_focus = nullptr;

} // namespace

// Returned by reference so that RemoveWindow can clear the slot when the window goes.
HWND& ThreadActive() {
    return t_active;
}
HWND& ThreadFocus() {
    return t_focus;
}

// Returns the previously active window. The new state is stored before any message goes out, so a
// handler that asks already sees it. Passing null deactivates but leaves the foreground window as
// it was.
HWND SetActiveImpl(HWND h) {
    const HWND old = t_active;
    if (old == h) return old;
    t_active = h;
    if (h) T().foreground.store(h);
    if (old && ::IsWindow(old)) ::SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
    // The old window's handler may have activated something else meanwhile; h is then no longer
    // active and must not be told that it is.
    if (h && t_active == h)
        ::SendMessage(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, ::IsIconic(h) ? 1 : 0),
                      reinterpret_cast<LPARAM>(old));
    return old;
}

HWND SetFocusImpl(HWND h) {
    if (h) {
        std::shared_ptr<WndData> d = Lookup(h);
        if (!d || d->threadId != GetCurrentThreadId()) return nullptr;
        // Activation comes before the focus change, and t_focus is read only afterwards, because a
        // WM_ACTIVATE handler may itself move the focus.
        const HWND root = ::GetAncestor(h, GA_ROOT);
        if (root && root != t_active) SetActiveImpl(root);
    }
    const HWND old = t_focus;
    if (old == h) return old;
    t_focus = h;
    if (old && ::IsWindow(old)) ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (h && t_focus == h) ::SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// After a window went away or was hidden: focus and activation leave it.
void LeaveFocusAndActivation(WndData* d, bool destroying) {
    if (t_focus) {
        std::shared_ptr<WndData> f = Lookup(t_focus);
        bool inside;
        HWND next = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(T().lock);
            // A focus window whose record is already gone counts as inside, so the stale handle is
            // dropped too.
            inside = !f || IsDescendant(d, f.get());
            // Only hiding a child passes the focus on, to its parent. The handle is picked under
            // the lock, but the messages are sent after it is released.
            if (!destroying && !IsTopLevel(d) && d->parent) next = d->parent->hwnd;
        }
        if (inside) {
            if (destroying) {
                t_focus = nullptr;
            } else {
                SetFocusImpl(next);
            }
        }
    }
    if (t_active == d->hwnd) {
        HWND next = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(T().lock);
            if (d->owner && !d->owner->dead && (d->owner->style & WS_VISIBLE)) next = d->owner->hwnd;
        }
        if (destroying) {
            // Cleared first, so that SetActiveImpl finds no old window and sends no WM_ACTIVATE to
            // the one being destroyed.
            t_active = nullptr;
            if (next) SetActiveImpl(next);
        } else {
            SetActiveImpl(next);
        }
    }
}

} // namespace platform::ui::detail

HWND GetActiveWindow() {
    return t_active && IsWindow(t_active) ? t_active : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
    if (hWnd) {
        std::shared_ptr<WndData> d = Lookup(hWnd);
        if (!d || d->threadId != GetCurrentThreadId()) return nullptr;
        hWnd = GetAncestor(hWnd, GA_ROOT);
    }
    return SetActiveImpl(hWnd);
}

HWND GetForegroundWindow() {
    const HWND h = T().foreground.load();
    return h && IsWindow(h) ? h : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return FALSE;
    // Activation is per thread, so for another thread's window only the shared foreground handle
    // changes and no message is sent.
    if (d->threadId == GetCurrentThreadId())
        SetActiveImpl(GetAncestor(hWnd, GA_ROOT));
    else
        T().foreground.store(GetAncestor(hWnd, GA_ROOT));
    return TRUE;
}

HWND GetFocus() {
    return t_focus && IsWindow(t_focus) ? t_focus : nullptr;
}
HWND SetFocus(HWND hWnd) {
    return SetFocusImpl(hWnd);
}
