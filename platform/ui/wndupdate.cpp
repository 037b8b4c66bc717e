// Update regions: what needs painting, the windows due for WM_PAINT, and the system colours
// painting uses.
#include <set>

#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::detail {

// Call with the tree lock held. The region is in client coordinates of `d`, and null means the
// whole client area. Clipping to the client rectangle ends the recursion where a child has no
// overlap. Visibility is not checked here: a hidden window collects updates too, and
// FindPaintWindow passes over it until it can be seen.
void InvalidateLocked(WndData* d, const QRegion* region, bool erase) {
    if (d->dead) return;
    const SIZE s = ClientSize(d);
    const QRegion client(0, 0, s.cx, s.cy);
    const QRegion r = region ? region->intersected(client) : client;
    if (r.isEmpty()) return;
    // Only the change from empty to non-empty enters the handle in the dirty set and wakes the
    // queue, since later additions find it there already. The queue mutex is taken inside the tree
    // lock, as in the other functions here; the reverse order could deadlock.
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
        // Moves the area from the parent's client coordinates to the child's: with rect.left 10
        // and a client offset of 2, parent x 50 becomes child x 38.
        const QRegion cr = r.translated(-(c->rect.left + ca.left), -(c->rect.top + ca.top));
        InvalidateLocked(c, &cr, erase);
    }
}

// Call with the tree lock held. Children keep their own update regions. The erase flag and the
// dirty entry go only when nothing is left, so a partly validated window stays due.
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
        // The shallowest window wins, so a parent paints before its children. At equal depth the
        // lowest handle value stays, because the set is ordered and the comparison is strict.
        if (!best || depth < bestDepth) {
            best = d;
            bestDepth = depth;
        }
    }
    return best ? best->hwnd : nullptr;
}

} // namespace platform::ui::detail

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

// The shared pointer keeps the window data alive even if the paint handler destroys the window.
// The tree lock is dropped before SendMessage, as the handler may run on another thread that needs
// it. Child handles are fetched after the parent has painted, and one that has since gone ends at
// the lookup.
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
    // QRect's right and bottom name the last pixel inside, RECT's the one after it: 10 pixels from
    // left 5 give right() 14 and a RECT right of 15.
    const QRect b = d->update.boundingRect();
    if (lpRect)
        *lpRect =
            d->update.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return d->update.isEmpty() ? FALSE : TRUE;
}

BOOL RedrawWindow(HWND hWnd, LPCRECT lprcUpdate, void*, UINT flags) {
    if (!IsWindow(hWnd)) return FALSE;
    // Invalidation comes first so that an immediate update in the same call already paints the new
    // area.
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
    // Valid indices are 0 to 24. Others give 0, which cannot be told from a black entry.
    if (nIndex < 0 || nIndex >= static_cast<int>(sizeof colours / sizeof colours[0])) return 0;
    return colours[nIndex];
}
