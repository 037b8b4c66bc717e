// The window tree: handles, classes, creation and destruction, geometry, visibility,
// activation, focus, text and properties.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include <unistd.h>

#include "platform/gdi/dc.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {

// Asks the owning thread to destroy one of its windows (a destruction asked from elsewhere).
constexpr UINT kDestroyRequest = 0x03FE;

namespace {

constexpr const char* kDefaultClass = "SuiteWnd";

RECT ScreenOfDeviceCaps() {
    const gdi::DeviceCaps caps = gdi::GetScreenCaps();
    return RECT{0, 0, caps.horzRes, caps.vertRes};
}

struct Tree {
    std::recursive_mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<WndData>> table;
    std::shared_ptr<WndData> desktop;
    std::map<std::string, std::shared_ptr<WndClassRec>> classes; // lower-case names
    RECT screen = ScreenOfDeviceCaps(); // the screen the drawing layer reports
    std::atomic<HWND> foreground{nullptr}; // set and read by every thread
};

std::string Lower(const char* s) {
    std::string r(s ? s : "");
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// A class or property name: a string, or an integer atom below 0x10000.
std::string NameKey(const char* s) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(s);
    if (v < 0x10000) {
        std::string atom(1, '#');
        atom += std::to_string(v);
        return atom;
    }
    return Lower(s);
}

void RegisterLocked(Tree& t, const WNDCLASS& wc) {
    auto rec = std::make_shared<WndClassRec>();
    rec->name = wc.lpszClassName;
    if (wc.lpszMenuName && reinterpret_cast<uintptr_t>(wc.lpszMenuName) >= 0x10000)
        rec->menuName = wc.lpszMenuName;
    rec->wc = wc;
    rec->wc.lpszClassName = rec->name.c_str();
    if (!rec->menuName.empty()) rec->wc.lpszMenuName = rec->menuName.c_str();
    if (!rec->wc.lpfnWndProc) rec->wc.lpfnWndProc = ::DefWindowProc;
    t.classes[Lower(rec->name.c_str())] = rec;
}

Tree& T() {
    static Tree* t = [] {
        auto* tree = new Tree;
        auto d = std::make_shared<WndData>();
        d->handle = kDesktopHandleValue;
        d->hwnd = ToHwnd(d->handle);
        d->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        d->rect = tree->screen;
        d->text = "";
        tree->desktop = d;
        tree->table[d->handle] = d;
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kDefaultClass;
        RegisterLocked(*tree, wc);
        return tree;
    }();
    return *t;
}

thread_local HWND t_active = nullptr;
thread_local HWND t_focus = nullptr;
thread_local CurrentMessage t_current;

bool IsDesktop(const WndData* d) {
    return d == T().desktop.get();
}

bool IsTopLevel(const WndData* d) {
    return d->parent && IsDesktop(d->parent);
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

SIZE ClientSize(const WndData* d) {
    const RECT c = ClientArea(d);
    return SIZE{std::max(0, Width(c)), std::max(0, Height(c))};
}

POINT ClientOrigin(const WndData* d);

// Window rectangle in screen coordinates.
RECT ScreenRectOf(const WndData* d) {
    if (!d->parent || IsDesktop(d) || IsTopLevel(d)) return d->rect;
    const POINT o = ClientOrigin(d->parent);
    RECT r = d->rect;
    OffsetRect(&r, o.x, o.y);
    return r;
}

// Client-area origin in screen coordinates.
POINT ClientOrigin(const WndData* d) {
    if (IsDesktop(d)) return POINT{0, 0};
    const RECT r = ScreenRectOf(d);
    const RECT c = ClientArea(d);
    return POINT{r.left + c.left, r.top + c.top};
}

bool VisibleChain(const WndData* d) {
    for (const WndData* p = d; p && !IsDesktop(p); p = p->parent)
        if (!(p->style & WS_VISIBLE)) return false;
    return true;
}

bool IsDescendant(const WndData* ancestor, const WndData* d) {
    for (const WndData* p = d; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

// Resizes the surface to the client size now; what stays keeps its pixels, new parts are white.
void ResizeSurface(WndData* d) {
    d->surfaceStale = false;
    const SIZE s = ClientSize(d);
    if (d->surface && d->surface->width() == s.cx && d->surface->height() == s.cy) return;
    QImage img(s.cx, s.cy, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    if (d->surface && !d->surface->isNull() && !img.isNull()) {
        const int w = std::min(s.cx, d->surface->width());
        const int h = std::min(s.cy, d->surface->height());
        for (int y = 0; y < h; ++y)
            std::memcpy(img.scanLine(y), d->surface->constScanLine(y), static_cast<size_t>(w) * 4);
    }
    // The QImage object stays: device contexts hold a pointer to it.
    if (d->surface)
        *d->surface = std::move(img);
    else
        d->surface = std::make_unique<QImage>(std::move(img));
}

bool ThreadAlive(const WndData* d) {
    if (!d->queue) return false;
    std::lock_guard<std::mutex> lock(d->queue->mutex);
    return d->queue->alive;
}

// After the client size may have changed. The window's thread may be drawing into the surface
// at this moment when another thread moves the window, so only the window's own thread (or
// anyone, once that thread has ended) reallocates the pixels.
void SyncSurface(WndData* d) {
    const SIZE s = ClientSize(d);
    d->update &= QRegion(0, 0, s.cx, s.cy);
    if (d->threadId == GetCurrentThreadId() || !ThreadAlive(d))
        ResizeSurface(d);
    else if (!d->surface || d->surface->width() != s.cx || d->surface->height() != s.cy)
        d->surfaceStale = true;
}

void RemoveFromSiblings(WndData* d) {
    if (!d->parent) return;
    auto& v = d->parent->children;
    v.erase(std::remove(v.begin(), v.end(), d), v.end());
}

// Inserts into the parent's z-order: top-level windows at the top of their band (top-most or
// not), children at the bottom unless `top`.
void InsertInSiblings(WndData* d, bool top) {
    auto& v = d->parent->children;
    if (!IsTopLevel(d)) {
        v.insert(top ? v.begin() : v.end(), d);
        return;
    }
    // Top-level windows keep the top-most ones above the others.
    auto firstPlain =
        std::find_if(v.begin(), v.end(), [](WndData* w) { return !(w->exStyle & WS_EX_TOPMOST); });
    if (d->exStyle & WS_EX_TOPMOST)
        v.insert(top ? v.begin() : firstPlain, d);
    else
        v.insert(top ? firstPlain : v.end(), d);
}

std::shared_ptr<WndClassRec> FindClass(const char* name) {
    if (name && reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr; // atoms are not kept
    const std::string key = (!name || !name[0]) ? Lower(kDefaultClass) : Lower(name);
    auto it = T().classes.find(key);
    return it == T().classes.end() ? nullptr : it->second;
}

// ---- Activation and focus -------------------------------------------------------------------

HWND SetActiveImpl(HWND h) {
    const HWND old = t_active;
    if (old == h) return old;
    t_active = h;
    if (h) T().foreground.store(h);
    if (old && ::IsWindow(old)) ::SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
    if (h && t_active == h)
        ::SendMessage(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, ::IsIconic(h) ? 1 : 0),
                      reinterpret_cast<LPARAM>(old));
    return old;
}

HWND SetFocusImpl(HWND h) {
    if (h) {
        std::shared_ptr<WndData> d = Lookup(h);
        if (!d || d->threadId != GetCurrentThreadId()) return nullptr;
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
            inside = !f || IsDescendant(d, f.get());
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
            t_active = nullptr;
            if (next) SetActiveImpl(next);
        } else {
            SetActiveImpl(next);
        }
    }
}

// ---- Position -------------------------------------------------------------------------------

// Applies a WINDOWPOS; the flags are completed with SWP_NOMOVE / SWP_NOSIZE where nothing moved.
BOOL SetPosImpl(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags, bool activate) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d || IsDesktop(d.get())) return FALSE;
    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING))
        ::SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    bool becameVisible = false;
    bool visibleTopLevel = false;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        if (d->dead) return FALSE;
        const RECT old = d->rect;
        const SIZE oldClient = ClientSize(d.get());
        RECT r = d->rect;
        if (!(wp.flags & SWP_NOMOVE)) {
            r.right = wp.x + Width(r);
            r.bottom = wp.y + Height(r);
            r.left = wp.x;
            r.top = wp.y;
        }
        if (!(wp.flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(0, wp.cx);
            r.bottom = r.top + std::max(0, wp.cy);
        }
        d->rect = r;
        if (!(wp.flags & SWP_NOZORDER) && d->parent) {
            RemoveFromSiblings(d.get());
            auto& v = d->parent->children;
            if (wp.hwndInsertAfter == HWND_TOPMOST || wp.hwndInsertAfter == HWND_NOTOPMOST) {
                if (IsTopLevel(d.get())) {
                    if (wp.hwndInsertAfter == HWND_TOPMOST)
                        d->exStyle |= WS_EX_TOPMOST;
                    else
                        d->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
                }
                InsertInSiblings(d.get(), true);
            } else if (wp.hwndInsertAfter == HWND_BOTTOM) {
                InsertInSiblings(d.get(), false);
            } else if (wp.hwndInsertAfter == HWND_TOP) {
                InsertInSiblings(d.get(), true);
            } else {
                WndData* a = LookupLocked(wp.hwndInsertAfter);
                auto it = a ? std::find(v.begin(), v.end(), a) : v.end();
                if (it == v.end())
                    InsertInSiblings(d.get(), true);
                else
                    v.insert(it + 1, d.get());
            }
        }
        if ((wp.flags & SWP_SHOWWINDOW) && !(d->style & WS_VISIBLE)) {
            d->style |= WS_VISIBLE;
            becameVisible = true;
        }
        if (wp.flags & SWP_HIDEWINDOW) d->style &= ~static_cast<DWORD>(WS_VISIBLE);
        SyncSurface(d.get());
        const SIZE nowClient = ClientSize(d.get());
        const bool sized = nowClient.cx != oldClient.cx || nowClient.cy != oldClient.cy;
        if ((sized && !(wp.flags & SWP_NOREDRAW)) || becameVisible) InvalidateLocked(d.get(), nullptr, true);
        if (old.left == r.left && old.top == r.top) wp.flags |= SWP_NOMOVE;
        if (Width(old) == Width(r) && Height(old) == Height(r) && !sized) wp.flags |= SWP_NOSIZE;
        wp.x = r.left;
        wp.y = r.top;
        wp.cx = Width(r);
        wp.cy = Height(r);
        visibleTopLevel = IsTopLevel(d.get()) && (d->style & WS_VISIBLE);
    }
    if (activate && !(flags & SWP_NOACTIVATE) && visibleTopLevel && d->threadId == GetCurrentThreadId())
        SetActiveImpl(h);
    if (flags & SWP_HIDEWINDOW) LeaveFocusAndActivation(d.get(), false);
    ::SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

RECT IconicRect() {
    return RECT{-32000, -32000, -32000 + 160, -32000 + 24};
}

// ---- Destruction ----------------------------------------------------------------------------

void MarkDestroying(WndData* d) {
    d->destroying = true;
    for (WndData* c : d->children)
        MarkDestroying(c);
}

std::vector<HWND> ChildHandles(WndData* d) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    std::vector<HWND> v;
    for (WndData* c : d->children)
        v.push_back(c->hwnd);
    return v;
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
    }
    if (t_focus == d->hwnd) t_focus = nullptr;
    if (t_active == d->hwnd) t_active = nullptr;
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

BOOL DestroyImpl(HWND h) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d || IsDesktop(d.get())) return FALSE;
    if (d->threadId != GetCurrentThreadId()) {
        if (ThreadAlive(d.get())) {
            if (::SendMessage(h, kDestroyRequest, 0, 0)) return TRUE;
            // Refused by a live thread; otherwise the thread ended before it could answer.
            if (ThreadAlive(d.get()) || !::IsWindow(h)) return FALSE;
        }
        // The owning thread is gone: nobody can answer the window's messages any more. The
        // objects' PostNcDestroy runs here, without the tree lock (it may send messages).
        std::vector<std::shared_ptr<WndData>> all;
        {
            std::lock_guard<std::recursive_mutex> lock(T().lock);
            std::vector<WndData*> stack{d.get()};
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
        return TRUE;
    }
    std::vector<HWND> owned;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        if (d->destroying) return FALSE;
        MarkDestroying(d.get());
        for (auto& [value, other] : T().table)
            if (other->owner == d.get() && !other->destroying && other->threadId == d->threadId)
                owned.push_back(other->hwnd);
    }
    for (HWND o : owned)
        DestroyImpl(o);
    HWND notify = nullptr;
    UINT id = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        if ((d->style & WS_CHILD) && !(d->exStyle & WS_EX_NOPARENTNOTIFY) && d->parent &&
            !d->parent->destroying)
            notify = d->parent->hwnd;
        id = d->id;
    }
    if (notify)
        ::SendMessage(notify, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(h));
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        d->style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    LeaveFocusAndActivation(d.get(), true);
    SendDestroyTree(h);
    FinishTree(h);
    return TRUE;
}

} // namespace

// ---- Detail interface -----------------------------------------------------------------------

std::recursive_mutex& TreeLock() {
    return T().lock;
}

WndData* LookupLocked(HWND hWnd) {
    const uint32_t v = HandleValue(hWnd);
    if (v == 0) return nullptr;
    Tree& t = T();
    auto it = t.table.find(v);
    return it == t.table.end() ? nullptr : it->second.get();
}

std::shared_ptr<WndData> Lookup(HWND hWnd) {
    const uint32_t v = HandleValue(hWnd);
    if (v == 0) return nullptr;
    Tree& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    auto it = t.table.find(v);
    return it == t.table.end() ? nullptr : it->second;
}

const CurrentMessage& ThreadCurrentMessage() {
    return t_current;
}

QImage* CurrentSurfaceLocked(WndData* d) {
    if (d->surfaceStale && (d->threadId == GetCurrentThreadId() || !ThreadAlive(d))) ResizeSurface(d);
    return d->surface.get();
}

LRESULT CallWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || IsDesktop(d.get())) return 0;
    if (message == kDestroyRequest) return DestroyImpl(hWnd);
    if (d->surfaceStale) {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        CurrentSurfaceLocked(d.get());
    }
    const CurrentMessage saved = t_current;
    t_current = CurrentMessage{hWnd, message, wParam, lParam};
    LRESULT r;
    if (CWnd* w = d->wnd)
        r = CallCWndProc(w, message, wParam, lParam);
    else
        r = (d->proc ? d->proc : ::DefWindowProc)(hWnd, message, wParam, lParam);
    t_current = saved;
    return r;
}

RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    int b = 0;
    if (style & WS_THICKFRAME)
        b = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        b = 3;
    else if (style & WS_BORDER)
        b = 1;
    if (exStyle & WS_EX_CLIENTEDGE) b += 2;
    if (exStyle & WS_EX_STATICEDGE) b += 1;
    RECT r{b, b, b, b};
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? 15 : 19;
    if (hasMenu) r.top += 19;
    if (style & WS_VSCROLL) r.right += 16;
    if (style & WS_HSCROLL) r.bottom += 16;
    return r;
}

RECT ClientArea(const WndData* d) {
    const int w = Width(d->rect), h = Height(d->rect);
    if (IsDesktop(d)) return RECT{0, 0, w, h};
    if (d->style & WS_MINIMIZE) return RECT{0, 0, 0, 0};
    const RECT in = NonClientInsets(d->style, d->exStyle, d->menu != nullptr && !(d->style & WS_CHILD));
    RECT c{in.left, in.top, w - in.right, h - in.bottom};
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

void InvalidateLocked(WndData* d, const QRegion* region, bool erase) {
    if (d->dead) return;
    const SIZE s = ClientSize(d);
    const QRegion client(0, 0, s.cx, s.cy);
    const QRegion r = region ? region->intersected(client) : client;
    if (r.isEmpty()) return;
    const bool was = !d->update.isEmpty();
    d->update += r;
    if (erase) d->erase = true;
    if (!was && d->queue) {
        std::lock_guard<std::mutex> qlock(d->queue->mutex);
        d->queue->dirty.insert(d->handle);
        d->queue->newBits |= QS_PAINT;
        d->queue->Wake();
    }
    if (d->style & WS_CLIPCHILDREN) return;
    for (WndData* c : d->children) {
        const RECT ca = ClientArea(c);
        const QRegion cr = r.translated(-(c->rect.left + ca.left), -(c->rect.top + ca.top));
        InvalidateLocked(c, &cr, erase);
    }
}

void ValidateLocked(WndData* d, const QRegion* region) {
    if (region)
        d->update -= *region;
    else
        d->update = QRegion();
    if (d->update.isEmpty()) {
        d->erase = false;
        if (d->queue) {
            std::lock_guard<std::mutex> qlock(d->queue->mutex);
            d->queue->dirty.erase(d->handle);
        }
    }
}

HWND FindPaintWindow(ThreadQueue& q, HWND root) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    std::set<uint32_t> dirty;
    {
        std::lock_guard<std::mutex> qlock(q.mutex);
        if (q.dirty.empty()) return nullptr;
        dirty = q.dirty;
    }
    WndData* r = root ? LookupLocked(root) : nullptr;
    WndData* best = nullptr;
    int bestDepth = 0;
    for (uint32_t v : dirty) {
        auto it = T().table.find(v);
        if (it == T().table.end()) continue;
        WndData* d = it->second.get();
        if (d->update.isEmpty() || !VisibleChain(d) || (d->style & WS_MINIMIZE)) continue;
        if (r && !IsDescendant(r, d)) continue;
        int depth = 0;
        for (WndData* p = d->parent; p; p = p->parent)
            ++depth;
        if (!best || depth < bestDepth) {
            best = d;
            bestDepth = depth;
        }
    }
    return best ? best->hwnd : nullptr;
}

} // namespace platform::ui::detail

// ---- Classes --------------------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* lpWndClass) {
    if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpszClassName[0]) return FALSE;
    Tree& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    if (t.classes.count(Lower(lpWndClass->lpszClassName))) return FALSE;
    RegisterLocked(t, *lpWndClass);
    return TRUE;
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE) {
    if (!lpClassName) return FALSE;
    Tree& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    const std::string key = Lower(lpClassName);
    if (key == Lower(kDefaultClass)) return FALSE;
    return t.classes.erase(key) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR lpClassName, WNDCLASS* lpWndClass) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    auto rec = FindClass(lpClassName);
    if (!rec || !lpWndClass) return FALSE;
    *lpWndClass = rec->wc;
    return TRUE;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    char name[96];
    std::snprintf(name, sizeof name, "SuiteWnd:%x:%llx:%llx:%llx", nClassStyle,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hCursor)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hbrBackground)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hIcon)));
    Tree& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    auto it = t.classes.find(Lower(name));
    if (it == t.classes.end()) {
        WNDCLASS wc{};
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        RegisterLocked(t, wc);
        it = t.classes.find(Lower(name));
    }
    return it->second->name.c_str();
}

// ---- Creation and destruction ---------------------------------------------------------------

namespace platform::ui::detail {

HWND CreateWindowImpl(CREATESTRUCT& cs, CWnd* attach) {
    Tree& t = T();
    std::shared_ptr<WndData> d = std::make_shared<WndData>();
    const bool wantVisible = (cs.style & WS_VISIBLE) != 0;
    {
        std::lock_guard<std::recursive_mutex> lock(t.lock);
        auto cls = FindClass(cs.lpszClass);
        if (!cls) return nullptr;
        DWORD style = static_cast<DWORD>(cs.style) & ~static_cast<DWORD>(WS_VISIBLE);
        WndData* parent = t.desktop.get();
        WndData* owner = nullptr;
        if (style & WS_CHILD) {
            parent = LookupLocked(cs.hwndParent);
            if (!parent || parent->dead) return nullptr;
        } else {
            if (cs.hwndParent && cs.hwndParent != HWND_MESSAGE) {
                owner = LookupLocked(cs.hwndParent);
                if (!owner || owner->dead) return nullptr;
                while (owner->parent && !IsDesktop(owner->parent))
                    owner = owner->parent;
                if (IsDesktop(owner)) owner = nullptr;
            }
            // Overlapped windows always have a caption.
            if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
        }
        int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
        const bool top = !(style & WS_CHILD);
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) {
            cx = top ? Width(t.screen) * 3 / 4 : 0;
            cy = top ? Height(t.screen) * 3 / 4 : 0;
        }
        if (y == CW_USEDEFAULT) y = 0;
        if (cy == CW_USEDEFAULT) cy = 0;
        cs.x = x;
        cs.y = y;
        cs.cx = cx = std::max(0, cx);
        cs.cy = cy = std::max(0, cy);

        uint32_t value;
        do
            value = AllocateHandleValue();
        while (t.table.count(value));
        d->handle = value;
        d->hwnd = ToHwnd(value);
        d->queue = CurrentQueue();
        d->threadId = GetCurrentThreadId();
        d->cls = cls;
        d->proc = cls->wc.lpfnWndProc;
        d->style = style;
        d->exStyle = cs.dwExStyle;
        if (style & WS_CHILD)
            d->id = static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu));
        else
            d->menu = cs.hMenu;
        d->rect = RECT{x, y, x + cx, y + cy};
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
    const HWND h = d->hwnd;
    if (!::SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyImpl(h);
        return nullptr;
    }
    if (!::IsWindow(h)) return nullptr;
    if (::SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyImpl(h);
        return nullptr;
    }
    if (!::IsWindow(h)) return nullptr;
    {
        const SIZE s = ClientSize(d.get());
        POINT o{0, 0};
        {
            std::lock_guard<std::recursive_mutex> lock(t.lock);
            const RECT ca = ClientArea(d.get());
            o = POINT{d->rect.left + ca.left, d->rect.top + ca.top};
        }
        ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(s.cx, s.cy));
        ::SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    HWND notify = nullptr;
    UINT id = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(t.lock);
        if ((d->style & WS_CHILD) && !(d->exStyle & WS_EX_NOPARENTNOTIFY) && d->parent && !d->dead)
            notify = d->parent->hwnd;
        id = d->id;
    }
    if (notify)
        ::SendMessage(notify, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, id), reinterpret_cast<LPARAM>(h));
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

// ---- Tree queries ---------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && !d->dead ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return nullptr;
    if (d->style & WS_CHILD) return d->parent && !IsDesktop(d->parent) ? d->parent->hwnd : nullptr;
    if (d->style & WS_POPUP) return d->owner ? d->owner->hwnd : nullptr;
    return nullptr;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWndChild);
    if (!d || IsDesktop(d)) return nullptr;
    WndData* np = hWndNewParent ? LookupLocked(hWndNewParent) : T().desktop.get();
    if (!np || IsDescendant(d, np)) return nullptr;
    WndData* old = d->parent;
    RemoveFromSiblings(d);
    d->parent = np;
    InsertInSiblings(d, true);
    return old && !IsDesktop(old) ? old->hwnd : GetDesktopWindow();
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d) return nullptr;
    if (uCmd == GW_CHILD) return d->children.empty() ? nullptr : d->children.front()->hwnd;
    if (uCmd == GW_OWNER) return d->owner ? d->owner->hwnd : nullptr;
    if (!d->parent) return nullptr;
    const auto& v = d->parent->children;
    auto it = std::find(v.begin(), v.end(), d);
    if (it == v.end()) return nullptr;
    switch (uCmd) {
    case GW_HWNDFIRST:
        return v.front()->hwnd;
    case GW_HWNDLAST:
        return v.back()->hwnd;
    case GW_HWNDNEXT:
        return it + 1 == v.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV:
        return it == v.begin() ? nullptr : (*(it - 1))->hwnd;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd) {
    return GetWindow(hWnd ? hWnd : GetDesktopWindow(), GW_CHILD);
}
HWND GetDesktopWindow() {
    return T().desktop->hwnd;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hDlg);
    if (!d) return nullptr;
    for (WndData* c : d->children)
        if (c->id == static_cast<UINT>(nIDDlgItem)) return c->hwnd;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && (d->style & WS_CHILD) ? static_cast<int>(d->id) : 0;
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* p = LookupLocked(hWndParent);
    WndData* d = LookupLocked(hWnd);
    if (!p || !d || p == d) return FALSE;
    for (WndData* w = d; w && (w->style & WS_CHILD); w = w->parent)
        if (w->parent == p) return TRUE;
    return FALSE;
}

HWND GetAncestor(HWND hWnd, UINT gaFlags) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return nullptr;
    if (gaFlags == GA_PARENT) return d->parent ? d->parent->hwnd : nullptr;
    WndData* r = d;
    while (r->parent && !IsDesktop(r->parent))
        r = r->parent;
    if (gaFlags == GA_ROOTOWNER)
        while (r->owner)
            r = r->owner;
    return r->hwnd;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpClassName || nMaxCount <= 0) return 0;
    const std::string name = d->cls ? d->cls->name : std::string("#32769");
    const int n = std::min<int>(static_cast<int>(name.size()), nMaxCount - 1);
    std::memcpy(lpClassName, name.data(), static_cast<size_t>(n));
    lpClassName[n] = 0;
    return n;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return 0;
    if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
    return d->threadId;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d) return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(d->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(d->exStyle);
    case GWL_ID:
        return static_cast<LONG_PTR>(d->id);
    case GWL_USERDATA:
        return d->userData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(d->proc);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(d->owner ? d->owner->hwnd : nullptr);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return 0;
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(d->style);
        d->style = static_cast<DWORD>(dwNewLong);
        SyncSurface(d);
        break;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(d->exStyle);
        d->exStyle = static_cast<DWORD>(dwNewLong);
        SyncSurface(d);
        break;
    case GWL_ID:
        old = static_cast<LONG_PTR>(d->id);
        d->id = static_cast<UINT>(dwNewLong);
        break;
    case GWL_USERDATA:
        old = d->userData;
        d->userData = dwNewLong;
        break;
    case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(d->proc);
        if (dwNewLong) d->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    default:
        break;
    }
    return old;
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
    LONG_PTR v = dwNewLong;
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE || nIndex == GWL_ID)
        v = static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong));
    return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, v));
}

// ---- Text -----------------------------------------------------------------------------------

BOOL SetWindowText(HWND hWnd, LPCSTR lpString) {
    if (!IsWindow(hWnd)) return FALSE;
    return ::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) ? TRUE
                                                                                                  : FALSE;
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0) return 0;
    lpString[0] = 0;
    return static_cast<int>(
        ::SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd) {
    return static_cast<int>(::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Visibility and state -------------------------------------------------------------------

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || IsDesktop(d.get())) return FALSE;
    bool wasVisible;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        wasVisible = (d->style & WS_VISIBLE) != 0;
    }
    bool show = true, activate = false;
    enum { Keep, Restore, Maximize, Minimize } state = Keep;
    switch (nCmdShow) {
    case SW_HIDE:
        show = false;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        state = Restore;
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
        state = Restore;
        break;
    case SW_SHOW:
        activate = true;
        break;
    case SW_SHOWNA:
        break;
    case SW_SHOWMAXIMIZED:
        state = Maximize;
        activate = true;
        break;
    case SW_SHOWMINIMIZED:
        state = Minimize;
        activate = true;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        state = Minimize;
        break;
    default:
        return wasVisible ? TRUE : FALSE;
    }
    if (show != wasVisible) ::SendMessage(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsWindow(hWnd)) return wasVisible ? TRUE : FALSE;
    RECT target{};
    bool move = false;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        const bool minimized = (d->style & WS_MINIMIZE) != 0, maximized = (d->style & WS_MAXIMIZE) != 0;
        if (state == Restore && (minimized || maximized)) {
            d->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
            target = d->normalRect;
            move = true;
        } else if (state == Maximize && !maximized) {
            if (!minimized) d->normalRect = d->rect;
            d->style = (d->style & ~static_cast<DWORD>(WS_MINIMIZE)) | WS_MAXIMIZE;
            if (IsTopLevel(d.get())) {
                target = T().screen;
            } else {
                const SIZE ps = ClientSize(d->parent);
                target = RECT{0, 0, ps.cx, ps.cy};
            }
            move = true;
        } else if (state == Minimize && !minimized) {
            if (!maximized) d->normalRect = d->rect;
            d->style = (d->style & ~static_cast<DWORD>(WS_MAXIMIZE)) | WS_MINIMIZE;
            target = IconicRect();
            move = true;
        }
    }
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!move) flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (show == wasVisible && !move) flags |= SWP_NOSENDCHANGING;
    SetPosImpl(hWnd, nullptr, target.left, target.top, Width(target), Height(target), flags, false);
    bool topLevel;
    HWND owner;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        topLevel = !d->dead && IsTopLevel(d.get());
        owner = d->owner ? d->owner->hwnd : nullptr;
    }
    if (show && activate && topLevel && d->threadId == GetCurrentThreadId()) SetActiveImpl(hWnd);
    if (state == Minimize && nCmdShow != SW_SHOWMINIMIZED && t_active == hWnd) SetActiveImpl(owner);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && VisibleChain(d) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
    return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hWnd) {
    return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}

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
    if (changed && !bEnable && d->threadId == GetCurrentThreadId() && t_focus) {
        std::shared_ptr<WndData> f = Lookup(t_focus);
        bool inside;
        {
            std::lock_guard<std::recursive_mutex> lock(T().lock);
            inside = f && IsDescendant(d.get(), f.get());
        }
        if (inside) SetFocusImpl(nullptr);
    }
    if (changed) ::SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && !(d->style & WS_DISABLED) ? TRUE : FALSE;
}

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

// ---- Position -------------------------------------------------------------------------------

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetPosImpl(hWnd, nullptr, x, y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW), false);
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
    return SetPosImpl(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags, true);
}

BOOL BringWindowToTop(HWND hWnd) {
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpRect) return FALSE;
    *lpRect = ScreenRectOf(d);
    return TRUE;
}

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
        if (PtInRect(&top->rect, point)) return DeepestAt(top, point)->hwnd;
    }
    return nullptr;
}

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
    const RECT in = NonClientInsets(dwStyle, dwExStyle, bMenu != FALSE);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

// ---- Properties -----------------------------------------------------------------------------

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpString) return FALSE;
    d->props[NameKey(lpString)] = hData;
    return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCSTR lpString) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpString) return nullptr;
    auto it = d->props.find(NameKey(lpString));
    return it == d->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hWnd, LPCSTR lpString) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpString) return nullptr;
    auto it = d->props.find(NameKey(lpString));
    if (it == d->props.end()) return nullptr;
    HANDLE h = it->second;
    d->props.erase(it);
    return h;
}

// ---- Update regions -------------------------------------------------------------------------

BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    if (!hWnd) {
        for (WndData* top : T().desktop->children)
            InvalidateLocked(top, nullptr, bErase != FALSE);
        return TRUE;
    }
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return FALSE;
    if (lpRect) {
        const QRegion r(QRect(lpRect->left, lpRect->top, Width(*lpRect), Height(*lpRect)));
        InvalidateLocked(d, &r, bErase != FALSE);
    } else {
        InvalidateLocked(d, nullptr, bErase != FALSE);
    }
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, LPCRECT lpRect) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d) return FALSE;
    if (lpRect) {
        const QRegion r(QRect(lpRect->left, lpRect->top, Width(*lpRect), Height(*lpRect)));
        ValidateLocked(d, &r);
    } else {
        ValidateLocked(d, nullptr);
    }
    return TRUE;
}

namespace {

void UpdateTree(HWND h) {
    std::shared_ptr<WndData> d = Lookup(h);
    if (!d) return;
    bool due;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        due = !d->update.isEmpty() && VisibleChain(d.get()) && !(d->style & WS_MINIMIZE);
    }
    if (due) ::SendMessage(h, WM_PAINT, 0, 0);
    for (HWND c : ChildHandles(d.get()))
        UpdateTree(c);
}

} // namespace

BOOL UpdateWindow(HWND hWnd) {
    if (!IsWindow(hWnd)) return FALSE;
    UpdateTree(hWnd);
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d) return FALSE;
    const QRect b = d->update.boundingRect();
    if (lpRect)
        *lpRect =
            d->update.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return d->update.isEmpty() ? FALSE : TRUE;
}

BOOL RedrawWindow(HWND hWnd, LPCRECT lprcUpdate, void*, UINT flags) {
    if (!IsWindow(hWnd)) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, lprcUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE) ValidateRect(hWnd, lprcUpdate);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
    return TRUE;
}

COLORREF GetSysColor(int nIndex) {
    static const COLORREF colours[] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225)};
    if (nIndex < 0 || nIndex >= static_cast<int>(sizeof colours / sizeof colours[0])) return 0;
    return colours[nIndex];
}

namespace platform::ui {

QImage* WindowSurface(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && !IsDesktop(d) ? CurrentSurfaceLocked(d) : nullptr;
}

RECT ScreenRect() {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    return T().screen;
}

void SetScreenRect(const RECT& rc) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    T().screen = rc;
    T().desktop->rect = rc;
    // Keep the drawing layer's screen (GetDeviceCaps HORZRES/VERTRES) the same size.
    gdi::DeviceCaps caps = gdi::GetScreenCaps();
    caps.horzRes = rc.right - rc.left;
    caps.vertRes = rc.bottom - rc.top;
    gdi::SetScreenCaps(caps);
}

} // namespace platform::ui
