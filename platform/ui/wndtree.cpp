// The window tree: the handle table, the desktop, window classes, the geometry of a window
// record, its surface, and the calls that reach a window's procedure.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {

namespace {

// Holds the window tree, its handle table and the window classes behind one recursive lock, and
// derives geometry, pixels and message dispatch from them. T() builds the tree on first use, with
// the desktop and the built-in classes already in it. Client sizes come from ClientArea;
// SyncSurface compares them with the surface and either reallocates it or marks it stale, and
// CurrentSurfaceLocked settles a stale one later on the window's thread. CallWindow runs a
// procedure without taking the lock around it and keeps the message in progress in t_current.
// Functions named Locked rely on the caller for the tree lock.
thread_local CurrentMessage t_current;

} // namespace

RECT ScreenOfDeviceCaps() {
    const gdi::DeviceCaps caps = gdi::GetScreenCaps();
    return RECT{0, 0, caps.horzRes, caps.vertRes};
}

// Null gives an empty string. The cast to unsigned char matters because tolower is undefined for
// negative values, which bytes above 0x7F become where char is signed.
std::string Lower(const char* s) {
    std::string r(s ? s : "");
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// A class or property name: a string, or an integer atom below 0x10000.
std::string NameKey(const char* s) {
    // Small values are atoms, not addresses, and must not be read as text: atom 5 becomes "#5".
    const uintptr_t v = reinterpret_cast<uintptr_t>(s);
    if (v < 0x10000) {
        std::string atom(1, '#');
        atom += std::to_string(v);
        return atom;
    }
    return Lower(s);
}

// The record keeps its own copies of the strings and points wc at them, because the caller's
// buffer may be gone soon after; AfxRegisterWndClass passes one from its stack.
void RegisterLocked(Tree& t, const WNDCLASS& wc) {
    auto rec = std::make_shared<WndClassRec>();
    rec->name = wc.lpszClassName;
    // A menu name below 0x10000 is an integer resource id. It stays in wc as it is and is not
    // copied as a string.
    if (wc.lpszMenuName && reinterpret_cast<uintptr_t>(wc.lpszMenuName) >= 0x10000)
        rec->menuName = wc.lpszMenuName;
    rec->wc = wc;
    rec->wc.lpszClassName = rec->name.c_str();
    if (!rec->menuName.empty()) rec->wc.lpszMenuName = rec->menuName.c_str();
    if (!rec->wc.lpfnWndProc) rec->wc.lpfnWndProc = ::DefWindowProc;
    t.classes[Lower(rec->name.c_str())] = rec;
}

Tree& T() {
    // The initialiser runs once, even with several threads arriving together. Code reached from
    // inside it must not call T() again, which is why RegisterLocked gets the tree as a parameter.
    static Tree* t = [] {
        auto* tree = new Tree;
        auto d = std::make_shared<WndData>();
        // The desktop is an ordinary record found by its handle. Its parent stays null, which ends
        // the walks up the tree.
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
        // Win32 takes a system colour index plus one as a class brush, so that index 0 differs
        // from no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kDefaultClass;
        RegisterLocked(*tree, wc);
        for (const WNDCLASS& control : StandardControlClasses())
            RegisterLocked(*tree, control);
        RegisterLocked(*tree, DialogWindowClass());
        return tree;
    }();
    return *t;
}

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

// Window rectangle in screen coordinates.
RECT ScreenRectOf(const WndData* d) {
    // Other windows add their parent's client origin, so this and ClientOrigin call each other up
    // to the top-level window. A child at (5,5) in a top-level window at (100,50) with insets 4
    // left and 23 top lands at (109,78).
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

// The desktop's own style is not tested, so the desktop itself counts as visible.
bool VisibleChain(const WndData* d) {
    for (const WndData* p = d; p && !IsDesktop(p); p = p->parent)
        if (!(p->style & WS_VISIBLE)) return false;
    return true;
}

// A window counts as its own descendant, and a null d gives false.
bool IsDescendant(const WndData* ancestor, const WndData* d) {
    for (const WndData* p = d; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

// The copy of the surface that other threads show. Only where nothing draws into the surface
// meanwhile: on the window's thread, or once that thread has ended. Tree lock held.
void PublishSurfaceLocked(WndData* d) {
    if (!DisplayedFromAnotherThread(d->threadId)) return;
    // The pixels are copied before frameLock is taken, so a reader of the frame waits only for the
    // move.
    QImage copy = d->surface ? d->surface->copy() : QImage();
    std::lock_guard<std::mutex> lock(d->frameLock);
    d->frame = std::move(copy);
}

// Resizes the surface to the client size now; what stays keeps its pixels, new parts are white.
void ResizeSurface(WndData* d) {
    // Cleared before the size test, so a window that has returned to its old size is no longer
    // stale either.
    d->surfaceStale = false;
    const SIZE s = ClientSize(d);
    if (d->surface && d->surface->width() == s.cx && d->surface->height() == s.cy) return;
    QImage img(s.cx, s.cy, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    // A zero width or height makes a null image without scan lines. Otherwise only the overlap is
    // copied, 4 bytes per pixel: from 100x50 to 80x60, 50 rows of 320 bytes are copied and the
    // last 10 rows stay white.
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
    PublishSurfaceLocked(d);
}

// A record without a queue counts as having no live thread. The queue mutex is taken inside the
// tree lock here, so code holding a queue mutex must not wait for the tree lock.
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
    // Areas cut off by a smaller client no longer need painting.
    d->update &= QRegion(0, 0, s.cx, s.cy);
    if (d->threadId == GetCurrentThreadId() || !ThreadAlive(d))
        ResizeSurface(d);
    else if (!d->surface || d->surface->width() != s.cx || d->surface->height() != s.cy)
        d->surfaceStale = true;
}

// Only the parent's list entry goes; the record and its parent pointer stay. The list does not own
// its windows.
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
    // With top-most A and B above plain C and D, firstPlain is C. A top-most window goes before A,
    // or after B without `top`; a plain one goes before C, or after D without `top`.
    if (d->exStyle & WS_EX_TOPMOST)
        v.insert(top ? v.begin() : firstPlain, d);
    else
        v.insert(top ? firstPlain : v.end(), d);
}

// A null or empty name means the default class. The class map is read without locking here, so the
// caller needs the tree lock.
std::shared_ptr<WndClassRec> FindClass(const char* name) {
    if (name && reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr; // atoms are not kept
    const std::string key = (!name || !name[0]) ? Lower(kDefaultClass) : Lower(name);
    auto it = T().classes.find(key);
    return it == T().classes.end() ? nullptr : it->second;
}

// Handles are returned instead of pointers so that the caller can work through them without the
// lock; a child removed meanwhile simply fails its lookup.
std::vector<HWND> ChildHandles(WndData* d) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    std::vector<HWND> v;
    for (WndData* c : d->children)
        v.push_back(c->hwnd);
    return v;
}

// ---- Detail interface -----------------------------------------------------------------------

std::recursive_mutex& TreeLock() {
    return T().lock;
}

// The plain pointer is only good while the tree lock is held. Lookup returns a shared pointer,
// which keeps the record alive after the lock is released.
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

void PublishSurface(WndData* d) {
    if (d->threadId != GetCurrentThreadId() || !DisplayedFromAnotherThread(d->threadId)) return;
    // Only this thread resizes or draws into the surface: it is read outside the tree lock.
    QImage* surface;
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        surface = CurrentSurfaceLocked(d);
    }
    QImage copy = surface ? surface->copy() : QImage();
    std::lock_guard<std::mutex> lock(d->frameLock);
    d->frame = std::move(copy);
}

LRESULT CallWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared pointer keeps the record valid until the end, even if the procedure destroys its
    // own window.
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || IsDesktop(d.get())) return 0;
    // Handled before t_current is set, so the window's procedure does not see this request.
    if (message == kDestroyRequest) return DestroyImpl(hWnd);
    // The flag is atomic and can be tested without the lock, which is then taken only when a
    // resize is due. The procedure thus starts with a surface of the right size.
    if (d->surfaceStale) {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        CurrentSurfaceLocked(d.get());
    }
    // Calls nest when a procedure sends to another window of its thread; restoring the saved value
    // gives the outer handler its own message back.
    const CurrentMessage saved = t_current;
    t_current = CurrentMessage{hWnd, message, wParam, lParam};
    LRESULT r;
    // An attached object comes before the record's procedure, and DefWindowProc serves when there
    // is neither.
    if (CWnd* w = d->wnd)
        r = CallCWndProc(w, message, wParam, lParam);
    else
        r = (d->proc ? d->proc : ::DefWindowProc)(hWnd, message, wParam, lParam);
    t_current = saved;
    if (ChangesRegistry(message)) {
        std::unique_lock<std::recursive_mutex> lock(T().lock);
        const bool topLevel = IsTopLevel(d.get());
        // Released first so that NoteTopLevelChange is not called under this function's hold on
        // the tree lock.
        lock.unlock();
        if (topLevel) NoteTopLevelChange();
    }
    return r;
}

// The frame styles do not add up, the thickest wins, while the edges, caption, menu and bars are
// added. WS_THICKFRAME with WS_CAPTION, a menu and WS_VSCROLL gives left 4, top 4+19+19=42, right
// 4+16=20 and bottom 4.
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
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // plain border must not count as a caption.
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
    // For a WS_CHILD window the menu field takes no room as a menu bar.
    const RECT in = NonClientInsets(d->style, d->exStyle, d->menu != nullptr && !(d->style & WS_CHILD));
    RECT c{in.left, in.top, w - in.right, h - in.bottom};
    // A window smaller than its insets gets an empty client area, not a negative one: width 6 with
    // insets of 4 gives left 4 and right 2, raised to 4.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

} // namespace platform::ui::detail

// ---- Classes --------------------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* lpWndClass) {
    if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpszClassName[0]) return FALSE;
    Tree& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    // Names are compared in lower case, so one differing only in case is refused as a duplicate.
    if (t.classes.count(Lower(lpWndClass->lpszClassName))) return FALSE;
    RegisterLocked(t, *lpWndClass);
    return TRUE;
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE) {
    if (!lpClassName) return FALSE;
    Tree& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    const std::string key = Lower(lpClassName);
    // The default class must stay, since FindClass falls back on it for an empty name.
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

// The name spells out the arguments in hex, so equal arguments find the class made earlier: style
// 3 with null handles gives "SuiteWnd:3:0:0:0". The result points into the class record, not at
// the local buffer, and lasts as long as that record.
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

namespace platform::ui {

QImage* WindowSurface(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    return d && !IsDesktop(d) ? CurrentSurfaceLocked(d) : nullptr;
}

// Takes only frameLock after the lookup and returns a QImage sharing its pixels, so a later
// publish replaces the frame without changing what the caller holds.
QImage ShownSurface(HWND hWnd) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || IsDesktop(d.get())) return QImage();
    std::lock_guard<std::mutex> lock(d->frameLock);
    return d->frame;
}

RECT ScreenRect() {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    return T().screen;
}

void SetScreenRect(const RECT& rc) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    T().screen = rc;
    // The desktop's rectangle must follow the screen, because ClientArea measures the desktop by
    // it while maximising uses the screen rectangle.
    T().desktop->rect = rc;
    // Keep the drawing layer's screen (GetDeviceCaps HORZRES/VERTRES) the same size.
    gdi::DeviceCaps caps = gdi::GetScreenCaps();
    caps.horzRes = rc.right - rc.left;
    caps.vertRes = rc.bottom - rc.top;
    gdi::SetScreenCaps(caps);
}

} // namespace platform::ui
