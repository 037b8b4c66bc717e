// Creation and destruction of windows.
#include <algorithm>

#include "platform/ui/display.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/menu.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {

namespace {

void MarkDestroying(WndData* d) {
    d->destroying = true;
    for (WndData* c : d->children)
        MarkDestroying(c);
}

void SendDestroyTree(HWND h) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d) return;
    ::SendMessage(h, WM_DESTROY, 0, 0);
    for (HWND c : ChildHandles(d.get()))
        SendDestroyTree(c);
}

// Takes the window out of the layer; the object attached to it is detached and told.
void RemoveWindow(const std::shared_ptr<WndData>& d) {
    CWnd* attached = nullptr;
    std::unique_ptr<CWnd> wrapper;
    HMENU menu = nullptr, systemMenu = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        if (d->dead) return;
        d->dead = true;
        T().table.erase(d->handle);
        RemoveFromSiblings(d.get());
        for (auto& [value, other] : T().table)
            if (other->owner == d.get()) other->owner = nullptr;
        for (WndData* c : d->children)
            c->parent = nullptr;
        d->children.clear();
        PurgeWindowMessages(d.get());
        if (d->queue) {
            std::lock_guard<std::mutex> qlock(d->queue->mutex);
            --d->queue->windows;
        }
        attached = d->wnd;
        d->wnd = nullptr;
        wrapper = std::move(d->wrapper);
        menu = d->menu;
        d->menu = nullptr;
        systemMenu = d->systemMenu;
        d->systemMenu = nullptr;
    }
    // The menu bar and the system menu go with their window.
    if (menu) ::DestroyMenu(menu);
    if (systemMenu) ::DestroyMenu(systemMenu);
    if (ThreadFocus() == d->hwnd) ThreadFocus() = nullptr;
    if (ThreadActive() == d->hwnd) ThreadActive() = nullptr;
    HWND self = d->hwnd;
    T().foreground.compare_exchange_strong(self, nullptr);
    if (wrapper) wrapper->m_hWnd = nullptr;
    if (attached && attached->m_hWnd == d->hwnd) {
        attached->m_hWnd = nullptr;
        attached->PostNcDestroy();
    }
}

void FinishTree(HWND h) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d) return;
    for (HWND c : ChildHandles(d.get()))
        FinishTree(c);
    ::SendMessage(h, WM_NCDESTROY, 0, 0);
    RemoveWindow(d);
}

// A window of a thread that has ended: nobody can answer its messages any more, so the tree is
// taken out of the layer at once, children first. The objects' PostNcDestroy runs here, without
// the tree lock (it may send messages).
void RemoveOrphanedTree(WndData* d) {
    std::vector<std::shared_ptr<WndData>> all;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        std::vector<WndData*> stack{d};
        while (!stack.empty()) {
            WndData* w = stack.back();
            stack.pop_back();
            auto it = T().table.find(w->handle);
            if (it != T().table.end()) all.push_back(it->second);
            for (WndData* c : w->children)
                stack.push_back(c);
        }
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        RemoveWindow(*it);
}

// Destruction asked by another thread than the window's: the owning thread destroys it, or the
// tree goes at once when that thread has ended.
BOOL DestroyForeignWindow(HWND h, WndData* d) {
    if (ThreadAlive(d)) {
        if (::SendMessage(h, kDestroyRequest, 0, 0)) return TRUE;
        // Refused by a live thread; otherwise the thread ended before it could answer.
        if (ThreadAlive(d) || !::IsWindow(h)) return FALSE;
    }
    RemoveOrphanedTree(d);
    return TRUE;
}

// Marks the tree as being destroyed; the windows it owns on the same thread, to destroy first.
// False when the destruction is already under way.
bool MarkTreeDestroying(WndData* d, std::vector<HWND>* owned) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    if (d->destroying) return false;
    MarkDestroying(d);
    for (auto& [value, other] : T().table)
        if (other->owner == d && !other->destroying && other->threadId == d->threadId)
            owned->push_back(other->hwnd);
    return true;
}

// WM_PARENTNOTIFY for a child's creation or destruction, unless WS_EX_NOPARENTNOTIFY. At creation
// the child must still live; at destruction the parent must not be going itself.
void NotifyParent(WndData* d, HWND h, UINT event) {
    HWND notify = nullptr;
    UINT id = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        const bool alive = event == WM_CREATE ? !d->dead : d->parent && !d->parent->destroying;
        if ((d->style & WS_CHILD) && !(d->exStyle & WS_EX_NOPARENTNOTIFY) && d->parent && alive)
            notify = d->parent->hwnd;
        id = d->id;
    }
    if (notify) ::SendMessage(notify, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(h));
}

// The parent (the desktop for top-level windows) and the owner of a new window; completes the
// style of overlapped windows. False when a named parent or owner does not exist. Tree lock held.
bool ResolveParentAndOwner(const CREATESTRUCT& cs, DWORD& style, WndData*& parent, WndData*& owner) {
    parent = T().desktop.get();
    owner = nullptr;
    if (style & WS_CHILD) {
        parent = LookupLocked(cs.hwndParent);
        return parent && !parent->dead;
    }
    if (cs.hwndParent && cs.hwndParent != HWND_MESSAGE) {
        owner = LookupLocked(cs.hwndParent);
        if (!owner || owner->dead) return false;
        while (owner->parent && !IsDesktop(owner->parent))
            owner = owner->parent;
        if (IsDesktop(owner)) owner = nullptr;
    }
    // Overlapped windows always have a caption.
    if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    return true;
}

// Replaces CW_USEDEFAULT and negative sizes in the CREATESTRUCT: top-level windows get three
// quarters of the screen, children nothing.
void ApplyDefaultPlacement(CREATESTRUCT& cs, bool topLevel, const RECT& screen) {
    int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = topLevel ? Width(screen) * 3 / 4 : 0;
        cy = topLevel ? Height(screen) * 3 / 4 : 0;
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (cy == CW_USEDEFAULT) cy = 0;
    cs.x = x;
    cs.y = y;
    cs.cx = std::max(0, cx);
    cs.cy = std::max(0, cy);
}

// Fills the new window's record and enters it in the table and its parent's z-order. Tree lock
// held.
void EnterWindowLocked(Tree& t, const std::shared_ptr<WndData>& d, const CREATESTRUCT& cs,
                       std::shared_ptr<WndClassRec> cls, DWORD style, WndData* parent, WndData* owner,
                       CWnd* attach) {
    uint32_t value;
    do
        value = AllocateHandleValue();
    while (t.table.count(value));
    d->handle = value;
    d->hwnd = ToHwnd(value);
    d->queue = CurrentQueue();
    d->threadId = GetCurrentThreadId();
    d->proc = cls->wc.lpfnWndProc;
    d->cls = std::move(cls);
    d->style = style;
    d->exStyle = cs.dwExStyle;
    if (style & WS_CHILD)
        d->id = static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu));
    else
        d->menu = cs.hMenu;
    d->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    d->normalRect = d->rect;
    d->parent = parent;
    d->owner = owner;
    InsertInSiblings(d.get(), !(style & WS_CHILD));
    t.table[value] = d;
    SyncSurface(d.get());
    {
        std::lock_guard<std::mutex> qlock(d->queue->mutex);
        ++d->queue->windows;
    }
    if (attach) {
        d->wnd = attach;
        attach->m_hWnd = d->hwnd;
    }
}

// WM_NCCREATE and WM_CREATE; the window is destroyed when either refuses. False when it is gone.
bool SendCreationMessages(HWND h, CREATESTRUCT& cs) {
    if (!::SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyImpl(h);
        return false;
    }
    if (!::IsWindow(h)) return false;
    if (::SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyImpl(h);
        return false;
    }
    return ::IsWindow(h) != FALSE;
}

// The first WM_SIZE and WM_MOVE, with the client size and the client origin in the parent.
void SendFirstSizeAndMove(HWND h, WndData* d) {
    const SIZE s = ClientSize(d);
    POINT o{0, 0};
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        const RECT ca = ClientArea(d);
        o = POINT{d->rect.left + ca.left, d->rect.top + ca.top};
    }
    ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(s.cx, s.cy));
    ::SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

} // namespace

BOOL DestroyImpl(HWND h) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d || IsDesktop(d.get())) return FALSE;
    if (d->threadId != GetCurrentThreadId()) return DestroyForeignWindow(h, d.get());
    std::vector<HWND> owned;
    if (!MarkTreeDestroying(d.get(), &owned)) return FALSE;
    for (HWND o : owned)
        DestroyImpl(o);
    NotifyParent(d.get(), h, WM_DESTROY);
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        d->style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    LeaveFocusAndActivation(d.get(), true);
    NotifyDisplay(h, DisplayChange::Destroyed);
    SendDestroyTree(h);
    FinishTree(h);
    return TRUE;
}

HWND CreateWindowImpl(CREATESTRUCT& cs, CWnd* attach) {
    Tree& t = T();
    std::shared_ptr<WndData> d = std::make_shared<WndData>();
    const bool wantVisible = (cs.style & WS_VISIBLE) != 0;
    {
        std::lock_guard<std::recursive_mutex> lock(t.lock);
        auto cls = FindClass(cs.lpszClass);
        if (!cls) return nullptr;
        DWORD style = static_cast<DWORD>(cs.style) & ~static_cast<DWORD>(WS_VISIBLE);
        WndData* parent;
        WndData* owner;
        if (!ResolveParentAndOwner(cs, style, parent, owner)) return nullptr;
        ApplyDefaultPlacement(cs, !(style & WS_CHILD), t.screen);
        EnterWindowLocked(t, d, cs, std::move(cls), style, parent, owner, attach);
    }
    const HWND h = d->hwnd;
    if (!SendCreationMessages(h, cs)) return nullptr;
    SendFirstSizeAndMove(h, d.get());
    NotifyDisplay(h, DisplayChange::Created);
    NotifyParent(d.get(), h, WM_CREATE);
    if (wantVisible && ::IsWindow(h)) {
        int cmd = SW_SHOW;
        if (cs.style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
        if (cs.style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
        ::ShowWindow(h, cmd);
    }
    return ::IsWindow(h) ? h : nullptr;
}

} // namespace platform::ui::detail

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                    LPVOID lpParam) {
    CREATESTRUCT cs{
        lpParam,      hInstance,   hMenu,    hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
        lpWindowName, lpClassName, dwExStyle};
    return CreateWindowImpl(cs, nullptr);
}

BOOL DestroyWindow(HWND hWnd) {
    return DestroyImpl(hWnd);
}
