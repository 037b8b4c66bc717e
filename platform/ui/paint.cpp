/*
 * Hands out device contexts that draw into a window's own image, and passes the result on to the
 * display when the drawing ends. The DC classes and the handle functions share the same helpers:
 * one attaches the surface, one takes the update region and starts a paint, and the closing ones
 * publish the surface and notify the display. A DC given out as a handle waits in a process-wide
 * table, with a reference to its window, until ReleaseDC or EndPaint frees it.
 */
#include "platform/ui/paint.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui::detail;
using platform::ui::DisplayChange;

namespace {

// Attaches the DC to the window's client surface; the result keeps the surface alive.
std::shared_ptr<void> AttachToWindow(CDC& dc, HWND hWnd, bool windowCoordinates) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return nullptr;
    QImage* surface;
    RECT ca;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        surface = CurrentSurfaceLocked(d.get());
        ca = ClientArea(d.get());
    }
    if (!surface || !dc.AttachSurface(surface)) return nullptr;
    // Window coordinates count from the frame: with the client area at (4, 23), the origin becomes
    // (-4, -23) and window point (4, 23) lands on surface pixel (0, 0).
    if (windowCoordinates) dc.SetViewportOrg(-ca.left, -ca.top);
    return d;
}

bool BeginPaintInto(HWND hWnd, PAINTSTRUCT* ps, CDC& dc, std::shared_ptr<void>& keep) {
    std::memset(ps, 0, sizeof *ps);
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return false;
    QRegion region;
    bool erase;
    QImage* surface;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        surface = CurrentSurfaceLocked(d.get());
        // The region is copied before validation empties it. What is invalidated during the paint
        // then gathers anew, as the end of the paint clears only d->painting and not d->update.
        region = d->update;
        erase = d->erase;
        ValidateLocked(d.get(), nullptr);
        d->painting = region;
    }
    keep = d;
    HideCaretForPaint(hWnd);
    if (surface && dc.AttachSurface(surface)) dc.SetSystemClip(&region);
    ps->hdc = dc.m_hDC;
    if (!region.isEmpty()) {
        const QRect b = region.boundingRect();
        // QRect's right and bottom are inclusive: 10 pixels from x = 5 give right() 14 and
        // rcPaint.right 15.
        ps->rcPaint = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    // Sent after the clip is set, so the erase stays inside the region, and without TreeLock held
    // while the handler runs. A nonzero answer means erased and leaves fErase FALSE.
    if (erase)
        ps->fErase = ::SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    return true;
}

// The window's thread has drawn into the surface: the copy other threads show follows, and the
// display is told.
void DrawnInto(HWND hWnd) {
    if (std::shared_ptr<WndData> d = Lookup(hWnd)) PublishSurface(d.get());
    NotifyDisplay(hWnd, DisplayChange::Painted);
}

void EndPaintOf(HWND hWnd) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return;
    ShowCaretAfterPaint(hWnd);
    PublishSurface(d.get());
    NotifyDisplay(hWnd, DisplayChange::Painted);
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    d->painting = QRegion();
}

// DCs handed out by handle (GetDC, BeginPaint), with what keeps their surface alive.
struct RawDc {
    std::unique_ptr<CDC> dc;
    std::shared_ptr<void> keep;
};

struct RawDcs {
    std::mutex mutex;
    std::unordered_map<HDC, RawDc> map;
};

RawDcs& Raw() {
    // Never deleted, so calls during static destruction still find the table.
    static RawDcs* r = new RawDcs;
    return *r;
}

HDC Keep(RawDc raw) {
    const HDC h = raw.dc->m_hDC;
    if (!h) return nullptr;
    RawDcs& r = Raw();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.map[h] = std::move(raw);
    return h;
}

bool Free(HDC h) {
    RawDc raw;
    {
        RawDcs& r = Raw();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.map.find(h);
        if (it == r.map.end()) return false;
        raw = std::move(it->second);
        r.map.erase(it);
    }
    // Dropped while raw.keep still holds the window: members die in reverse order, so raw's own
    // destructor would release keep before the DC.
    raw.dc.reset();
    return true;
}

// GetDC and GetWindowDC: a DC on the window's surface, or screen-compatible for NULL.
HDC GetDcOf(HWND hWnd, bool windowCoordinates) {
    RawDc raw{std::make_unique<CDC>(), nullptr};
    if (!hWnd) {
        if (!raw.dc->CreateCompatibleDC(nullptr)) return nullptr;
    } else {
        raw.keep = AttachToWindow(*raw.dc, hWnd, windowCoordinates);
        if (!raw.keep) return nullptr;
    }
    return Keep(std::move(raw));
}

} // namespace

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (!lpPaint) return nullptr;
    RawDc raw{std::make_unique<CDC>(), nullptr};
    if (!BeginPaintInto(hWnd, lpPaint, *raw.dc, raw.keep)) return nullptr;
    return Keep(std::move(raw));
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    EndPaintOf(hWnd);
    if (lpPaint && lpPaint->hdc) Free(lpPaint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd) {
    return GetDcOf(hWnd, false);
}

HDC GetWindowDC(HWND hWnd) {
    return GetDcOf(hWnd, true);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    const bool freed = Free(hDC);
    if (hWnd) DrawnInto(hWnd);
    return freed ? 1 : 0;
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    if (m_hWnd)
        m_keep = AttachToWindow(*this, m_hWnd, false);
    else
        CreateCompatibleDC(nullptr);
}

CClientDC::~CClientDC() {
    // Done here because m_keep is already gone when the base class destructor runs.
    DeleteDC();
    if (m_hWnd) DrawnInto(m_hWnd);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    if (m_hWnd)
        m_keep = AttachToWindow(*this, m_hWnd, true);
    else
        CreateCompatibleDC(nullptr);
}

CWindowDC::~CWindowDC() {
    DeleteDC();
    if (m_hWnd) DrawnInto(m_hWnd);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    BeginPaintInto(m_hWnd, &m_ps, *this, m_keep);
}

CPaintDC::~CPaintDC() {
    EndPaintOf(m_hWnd);
    DeleteDC();
}

// OpenGL frames copied into a window's surface.
HWND WindowFromDC(HDC hDC) {
    // A handle from GetDC belongs to a plain CDC, so the cast fails and gives NULL.
    const auto* dc = dynamic_cast<const CClientDC*>(CDC::FromHandle(hDC));
    return dc ? dc->m_hWnd : nullptr;
}

void platform::ui::SurfaceDrawn(HWND hWnd) {
    if (hWnd) DrawnInto(hWnd);
}
