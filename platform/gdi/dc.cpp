// Device contexts: the DC table, creation and deletion, object selection, attributes, mapping
// modes, clipping, SaveDC/RestoreDC and device capabilities.
#include <QImage>
#include <QRegion>

#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "platform/gdi/gdistate.h"

namespace gdi {

namespace {

// Keeps each device context as a shared DcState in one process-wide table, found by handle. A CDC
// wrapper binds to that state once and then works on it directly, while the handle functions look
// it up on each call. Selected objects, mapping and application clip sit in one attribute block,
// which SaveDC copies and RestoreDC puts back. Prepare gives the rasteriser the pixels with a
// cached clip, so code that changes the visible area has to call ClipChanged. The mutex guards the
// maps and the screen capabilities, not the contents of a DcState.
struct DcTable {
    std::recursive_mutex m;
    std::unordered_map<HDC, std::shared_ptr<DcState>> dcs;
    uintptr_t next = 0x10002; // object handles are multiples of 4; DC handles are not
    std::unordered_map<HDC, CDC*> permanent;
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
    DeviceCaps screen;
};

// Built on first use, so a DC made during static initialisation already finds a table.
DcTable& Dcs() {
    static DcTable* t = new DcTable; // never destroyed: DCs may outlive static teardown
    return *t;
}

// The clip region "everything": a box larger than any device coordinate.
QRegion Everything() {
    // QRegion takes x, y, width and height, so a corner at -lim with sides of 2 * lim reaches from
    // -lim to lim on both axes.
    const int lim = static_cast<int>(kCoordLimit);
    return QRegion(-lim, -lim, 2 * lim, 2 * lim);
}

// Fills in the whole state before it enters the table, so no other thread can find a half-built
// DC. The surface pointer is kept, not copied; memory DCs pass null and start with the default
// bitmap instead.
HDC NewDC(bool memory, const DeviceCaps& caps, QImage* surface) {
    auto s = std::make_shared<DcState>();
    s->memory = memory;
    s->caps = caps;
    s->surface = surface;
    // Each selection is held twice, as the handle that callers get back and as the shared data
    // behind it. The two must change together.
    s->a.hPen = StockObject(BLACK_PEN);
    s->a.pen = FindObjectAs<PenData>(s->a.hPen, OBJ_PEN);
    s->a.hBrush = StockObject(WHITE_BRUSH);
    s->a.brush = FindObjectAs<BrushData>(s->a.hBrush, OBJ_BRUSH);
    s->a.hFont = StockObject(SYSTEM_FONT);
    s->a.font = FindObjectAs<FontData>(s->a.hFont, OBJ_FONT);
    s->a.hPalette = StockObject(DEFAULT_PALETTE);
    s->a.palette = FindObjectAs<PaletteData>(s->a.hPalette, OBJ_PAL);
    if (memory) {
        s->a.hBitmap = DefaultBitmap();
        s->a.bitmap = FindObjectAs<BitmapData>(s->a.hBitmap, OBJ_BITMAP);
    }
    DcTable& t = Dcs();
    std::lock_guard lock(t.m);
    // Starting at 0x10002 and stepping by 4 gives 0x10006, 0x1000A and so on, which always leave
    // remainder 2 when divided by 4 and so never equal an object handle.
    HDC h = reinterpret_cast<HDC>(t.next);
    t.next += 4;
    // The handle goes in before the move below, which leaves s empty.
    s->handle = h;
    t.dcs.emplace(h, std::move(s));
    return h;
}

// The result carries no sign, so dividing an extent by it keeps the extent's own sign, which is
// the direction of the axis.
int64_t Gcd(int64_t a, int64_t b) {
    return std::gcd(a < 0 ? -a : a, b < 0 ? -b : b);
}

// Stores each window to viewport ratio in lowest terms, which keeps the values small enough for
// LONG. With 320 mm and 1280 pixels across, MM_LOMETRIC passes 3200 and 1280; the divisor is 640,
// leaving 5 logical units to 2 pixels.
void SetExtents(DcAttributes& a, int64_t wx, int64_t wy, int64_t vx, int64_t vy) {
    // A device that reports no size maps one unit to one pixel rather than dividing by zero.
    if (wx == 0 || vx == 0) wx = vx = 1;
    // The viewport side is -1, so y still grows upwards as in the other fixed metric modes.
    if (wy == 0 || vy == 0) wy = 1, vy = -1;
    const int64_t gx = Gcd(wx, vx), gy = Gcd(wy, vy);
    a.windowExt = SIZE{LONG(wx / gx), LONG(wy / gy)};
    a.viewportExt = SIZE{LONG(vx / gx), LONG(vy / gy)};
}

// Fixed mapping modes: logical units per millimetre over pixels per millimetre.
bool FixedExtents(const DeviceCaps& c, int mode, DcAttributes& a) {
    int64_t num, den; // logical units per millimetre = num / den
    switch (mode) {
    case MM_TEXT:
        // These are the values that Identity tests for, so MM_TEXT takes the short path in
        // ToDevice and ToLogical.
        a.windowExt = SIZE{1, 1}, a.viewportExt = SIZE{1, 1};
        return true;
    case MM_LOMETRIC:
        num = 10, den = 1;
        break;
    case MM_HIMETRIC:
        num = 100, den = 1;
        break;
    case MM_LOENGLISH:
        // An inch is 25.4 mm. Both sides are multiplied by ten to stay in whole numbers, so 100
        // units per inch become 1000 / 254 per millimetre.
        num = 1000, den = 254;
        break;
    case MM_HIENGLISH:
        num = 10000, den = 254;
        break;
    case MM_TWIPS:
        // 1440 twips per inch, again times ten over 254: about 56.7 per millimetre.
        num = 14400, den = 254;
        break;
    default:
        // Modes without a fixed scale leave the extents as they were.
        return false;
    }
    // The denominator moves to the viewport side instead of being divided out, so no fraction is
    // lost before SetExtents reduces the ratio. The negated height makes logical y grow upwards.
    SetExtents(a, int64_t(c.horzSizeMm) * num, int64_t(c.vertSizeMm) * num, int64_t(c.horzRes) * den,
               -int64_t(c.vertRes) * den);
    return true;
}

// MM_ISOTROPIC: one logical unit spans the same distance on both axes; the larger viewport
// extent shrinks.
void FixIsotropic(const DeviceCaps& c, DcAttributes& a) {
    // Without a physical size the two axes cannot be compared, so the extents stay as set.
    if (c.horzRes <= 0 || c.vertRes <= 0 || c.horzSizeMm <= 0 || c.vertSizeMm <= 0) return;
    // Millimetres covered by one logical unit on each axis. On square pixels, a window of 100 x
    // 100 with a viewport of 200 x 100 gives an xmm twice as large as ymm, so the viewport width
    // shrinks from 200 to 100.
    const double xmm = std::abs(double(a.viewportExt.cx)) * c.horzSizeMm /
                       (double(c.horzRes) * std::abs(double(a.windowExt.cx)));
    const double ymm = std::abs(double(a.viewportExt.cy)) * c.vertSizeMm /
                       (double(c.vertRes) * std::abs(double(a.windowExt.cy)));
    if (xmm > ymm) {
        const LONG sign = a.viewportExt.cx < 0 ? -1 : 1;
        // Rounded to the nearest pixel but kept at 1 or more, because ToLogical divides by this
        // extent. The sign is taken off first and put back afterwards, so a mirrored axis stays
        // mirrored.
        LONG v = LONG(std::floor(std::abs(double(a.viewportExt.cx)) * ymm / xmm + 0.5));
        a.viewportExt.cx = sign * (v < 1 ? 1 : v);
    } else if (ymm > xmm) {
        const LONG sign = a.viewportExt.cy < 0 ? -1 : 1;
        LONG v = LONG(std::floor(std::abs(double(a.viewportExt.cy)) * xmm / ymm + 0.5));
        a.viewportExt.cy = sign * (v < 1 ? 1 : v);
    }
}

LONG Saturate32(int64_t v) {
    return LONG(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

} // namespace

// A DC copies the capabilities when it is created, so DCs that already exist keep their old ones.
void SetScreenCaps(const DeviceCaps& caps) {
    DcTable& t = Dcs();
    std::lock_guard lock(t.m);
    t.screen = caps;
}

DeviceCaps GetScreenCaps() {
    DcTable& t = Dcs();
    std::lock_guard lock(t.m);
    return t.screen;
}

// The shared pointer keeps the state alive even if another thread deletes the DC right after the
// lookup. The lock covers the lookup only, not what the caller then does with the state.
std::shared_ptr<DcState> FindDC(HDC h) {
    if (!h) return nullptr;
    DcTable& t = Dcs();
    std::lock_guard lock(t.m);
    auto it = t.dcs.find(h);
    return it == t.dcs.end() ? nullptr : it->second;
}

// Computes a * b / c, rounded to nearest with halves away from zero. The product is formed in 128
// bits, so it cannot overflow as a 64-bit product would. A zero divisor gives 0, and results
// beyond 64 bits are clamped.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    __int128 num = __int128(a) * b;
    __int128 den = c;
    // The sign must be worked out before both operands are made positive, since the rounding below
    // holds only for positive numbers.
    const bool neg = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    // Adds half a divisor before dividing, with everything doubled to stay whole. For 5 * 1 / 2
    // this is (10 + 2) / 4 = 3, and -5 * 1 / 2 gives -3.
    __int128 q = (2 * num + den) / (2 * den);
    if (neg) q = -q;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return int64_t(q);
}

// ---- DcState ----

bool DcState::Identity() const {
    // Equal but larger extents such as 5 to 5 do not count; they take the long path and reach the
    // same result.
    return a.windowExt.cx == 1 && a.windowExt.cy == 1 && a.viewportExt.cx == 1 && a.viewportExt.cy == 1;
}

// Subtracts the window origin, scales, then adds the viewport origin. With window origin 100,
// window extent 10, viewport extent 5 and viewport origin 20, x = 130 becomes 30 * 5 / 10 + 20 =
// 35.
POINT DcState::ToDevice(int64_t x, int64_t y) const {
    if (Identity()) {
        return POINT{ClampCoord(x - a.windowOrg.x + a.viewportOrg.x),
                     ClampCoord(y - a.windowOrg.y + a.viewportOrg.y)};
    }
    const int64_t dx = MulDivRound(x - a.windowOrg.x, a.viewportExt.cx, a.windowExt.cx) + a.viewportOrg.x;
    const int64_t dy = MulDivRound(y - a.windowOrg.y, a.viewportExt.cy, a.windowExt.cy) + a.viewportOrg.y;
    return POINT{ClampCoord(dx), ClampCoord(dy)};
}

// The same steps backwards: 35 in the example of ToDevice becomes 15 * 10 / 5 + 100 = 130. A round
// trip is not always exact where several logical units share a pixel: 131 goes to 36 and comes
// back as 132.
POINT DcState::ToLogical(int64_t x, int64_t y) const {
    if (Identity()) {
        return POINT{Saturate32(x - a.viewportOrg.x + a.windowOrg.x),
                     Saturate32(y - a.viewportOrg.y + a.windowOrg.y)};
    }
    const int64_t lx = MulDivRound(x - a.viewportOrg.x, a.windowExt.cx, a.viewportExt.cx) + a.windowOrg.x;
    const int64_t ly = MulDivRound(y - a.viewportOrg.y, a.windowExt.cy, a.viewportExt.cy) + a.windowOrg.y;
    return POINT{Saturate32(lx), Saturate32(ly)};
}

// Scales a length, not a position, so the origins play no part, and absolute extents keep a
// mirrored axis from turning it negative. A short length can round to 0.
int DcState::DeviceLengthX(int v) const {
    const int64_t d = MulDivRound(v, std::abs(int64_t(a.viewportExt.cx)), std::abs(int64_t(a.windowExt.cx)));
    return int(std::abs(ClampCoord(d)));
}

// The area that may be drawn on, in device pixels: the image's own rectangle, cut by the system
// clip and then by the application's clip. A DC without an image has an empty one.
QRegion DcState::Visible() const {
    const QImage* img = Image();
    if (!img || img->isNull()) return QRegion();
    QRegion v(0, 0, img->width(), img->height());
    if (hasSystemClip) v &= systemClip;
    if (a.hasClip) v &= a.clip;
    return v;
}

// Fills in the target for one drawing operation. False means there is nothing to draw on, either
// for want of an image or because the clip leaves no pixel, and t is then left untouched.
bool DcState::Prepare(raster::Target& t) {
    QImage* img = Image();
    if (!img || img->isNull()) return false;
    // Pixels are handed out as 32-bit values, so an image in another format is converted in place.
    // This has to come before the pixel pointer and the stride are read, since both change with
    // it.
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32) {
        *img = img->convertToFormat(QImage::Format_RGB32);
    }
    // The clip is also rebuilt when the image's address or size differs from the last call, which
    // catches a surface that was replaced or resized without a call to ClipChanged.
    if (clipDirty_ || img != clipImage_ || img->width() != clipW_ || img->height() != clipH_) {
        clip_.Set(Visible());
        clipImage_ = img;
        clipW_ = img->width();
        clipH_ = img->height();
        clipDirty_ = false;
    }
    if (clip_.Empty()) return false;
    // QImage::bits() may detach a shared image and move its pixels, so the pointer is fetched anew
    // on each call and should not be kept.
    t.bits = reinterpret_cast<raster::Pixel*>(img->bits());
    // The stride counts pixels, not bytes; both accepted formats use 4 bytes per pixel.
    t.stride = static_cast<int>(img->bytesPerLine() / 4);
    t.width = img->width();
    t.height = img->height();
    t.mono = Mono();
    // The target borrows the cached clip, so it must not outlive this DC state.
    t.clip = &clip_;
    return true;
}

// Replaces the current object of the same kind and returns the previous handle, so that the caller
// can select it back later. For pens, brushes, fonts and bitmaps, nullptr means that nothing was
// changed.
HGDIOBJ SelectInto(DcState& dc, HGDIOBJ h) {
    auto obj = FindObject(h);
    if (!obj) return nullptr;
    DcAttributes& a = dc.a;
    HGDIOBJ old = nullptr;
    switch (obj->type) {
    case OBJ_PEN:
        old = a.hPen;
        a.hPen = h;
        a.pen = std::static_pointer_cast<PenData>(obj);
        return old;
    case OBJ_BRUSH:
        old = a.hBrush;
        a.hBrush = h;
        a.brush = std::static_pointer_cast<BrushData>(obj);
        return old;
    case OBJ_FONT:
        old = a.hFont;
        a.hFont = h;
        a.font = std::static_pointer_cast<FontData>(obj);
        return old;
    case OBJ_BITMAP: {
        // A surface DC draws on the image it was created with, so a bitmap cannot be selected into
        // it.
        if (!dc.memory) return nullptr;
        auto bm = std::static_pointer_cast<BitmapData>(obj);
        // A bitmap lives in one memory DC at a time.
        if (!bm->stock && bm->selectedIn && bm->selectedIn != &dc) return nullptr;
        old = a.hBitmap;
        // The old bitmap is released before the new one is marked. When the same bitmap is
        // selected again, the reverse order would leave it marked as free while still in use.
        if (a.bitmap && a.bitmap->selectedIn == &dc) a.bitmap->selectedIn = nullptr;
        a.hBitmap = h;
        a.bitmap = bm;
        // Stock bitmaps carry no owner, so several DCs can hold one at the same time.
        if (!bm->stock) bm->selectedIn = &dc;
        // The new bitmap may have another size, and the visible area depends on it.
        dc.ClipChanged();
        return old;
    }
    case OBJ_REGION: {
        // A region is copied into the clip rather than held as a selection, so later changes to
        // the region object do not reach the DC.
        const auto& rd = static_cast<const RegionData&>(*obj);
        a.hasClip = true;
        a.clip = rd.rgn;
        dc.ClipChanged();
        // Regions return the complexity of the visible area dressed as a handle, not a previous
        // object. It must not be selected back.
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(RegionComplexity(dc.Visible())));
    }
    default:
        // Palettes end up here too; they go in through SelectPalette.
        return nullptr;
    }
}

// Clears the owner mark of the current bitmap and of those in saved levels, since it would
// otherwise point to a state that is going away. Comparing with this DC leaves alone a bitmap that
// has since been selected into another one.
void ReleaseSelections(DcState& dc) {
    if (dc.a.bitmap && dc.a.bitmap->selectedIn == &dc) dc.a.bitmap->selectedIn = nullptr;
    for (auto& s : dc.saved) {
        if (s.bitmap && s.bitmap->selectedIn == &dc) s.bitmap->selectedIn = nullptr;
    }
}

} // namespace gdi

using namespace gdi;

IMPLEMENT_DYNAMIC(CDC, CObject)

// ---- Creation and handles ----

HDC CreateCompatibleDC(HDC dc) {
    // A null handle means compatible with the screen; an unknown handle fails.
    DeviceCaps caps = GetScreenCaps();
    if (dc) {
        auto s = FindDC(dc);
        if (!s) return nullptr;
        caps = s->caps;
    }
    // Only the capabilities come from the source DC. Pen, mapping, clip and the rest start at
    // their defaults.
    return NewDC(true, caps, nullptr);
}

namespace gdi {
HDC CreateSurfaceDC(QImage* surface) {
    // The DC keeps the bare pointer, so the image must outlive all drawing through it.
    if (!surface || surface->isNull()) return nullptr;
    return NewDC(false, GetScreenCaps(), surface);
}
} // namespace gdi

BOOL DeleteDC(HDC dc) {
    std::shared_ptr<DcState> s;
    {
        // The entry leaves the table under the lock, so of two threads deleting the same handle
        // only one succeeds. The local pointer keeps the state alive for ReleaseSelections after
        // the lock is dropped.
        DcTable& t = Dcs();
        std::lock_guard lock(t.m);
        auto it = t.dcs.find(dc);
        if (it == t.dcs.end()) return FALSE;
        s = it->second;
        t.dcs.erase(it);
    }
    ReleaseSelections(*s);
    return TRUE;
}

CDC::CDC() = default;

CDC::~CDC() {
    // A wrapper owns its DC. Detach drops the wrapper's map entry and its hold on the state first,
    // then the handle it returns is deleted.
    if (m_hDC) ::DeleteDC(Detach());
}

// Keeps the state itself besides the handle, so the members need no table lookup. An unknown
// handle leaves the wrapper as it was.
bool CDC::Bind(HDC h) {
    auto s = FindDC(h);
    if (!s) return false;
    m_state = std::move(s);
    m_hDC = m_hAttribDC = h;
    return true;
}

CDC* CDC::FromHandle(HDC h) {
    // Checking the DC first keeps a leftover wrapper of a deleted DC from being returned.
    if (!h || !FindDC(h)) return nullptr;
    DcTable& t = Dcs();
    std::lock_guard lock(t.m);
    // The wrapper that was attached to the handle has priority, so callers get their own CDC
    // object back; a temporary one is made only when neither map has an entry.
    auto p = t.permanent.find(h);
    if (p != t.permanent.end()) return p->second;
    auto q = t.temporary.find(h);
    if (q != t.temporary.end()) return q->second.get();
    auto w = std::make_unique<CDC>();
    // Bind calls FindDC, which takes the table lock again on this thread; this is why the mutex is
    // recursive.
    if (!w->Bind(h)) return nullptr;
    CDC* raw = w.get();
    t.temporary.emplace(h, std::move(w));
    return raw;
}

// Only wrappers of deleted DCs go, so that a kept pointer stays valid while its DC lives.
void CDC::DeleteTempMap() {
    DcTable& t = Dcs();
    // Dead wrappers are moved out under the lock and destroyed when the function returns, after
    // their handles have been cleared below. With the handle still set, the destructor would call
    // DeleteDC.
    std::vector<std::unique_ptr<CDC>> dead;
    {
        std::lock_guard lock(t.m);
        for (auto it = t.temporary.begin(); it != t.temporary.end();) {
            if (t.dcs.count(it->first) == 0) {
                dead.push_back(std::move(it->second));
                it = t.temporary.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& w : dead) {
        w->m_hDC = w->m_hAttribDC = nullptr; // temporaries never own their DC
        w->m_state.reset();
    }
}

BOOL CDC::Attach(HDC h) {
    // A wrapper holds one DC at a time; it has to be detached before it can take another.
    if (!h || m_hDC) return FALSE;
    if (!Bind(h)) return FALSE;
    DcTable& t = Dcs();
    std::lock_guard lock(t.m);
    t.permanent[h] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        DcTable& t = Dcs();
        std::lock_guard lock(t.m);
        auto it = t.permanent.find(h);
        // Attach overwrites an earlier entry for the same handle, so the entry is removed only if
        // it still names this wrapper, not one attached later.
        if (it != t.permanent.end() && it->second == this) t.permanent.erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    m_state.reset();
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (m_hDC) return FALSE;
    // A null source, or a wrapper without a DC, falls back to the screen's capabilities.
    HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!h) return FALSE;
    if (!Attach(h)) {
        ::DeleteDC(h);
        return FALSE;
    }
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::AttachSurface(QImage* surface) {
    if (m_hDC) return FALSE;
    HDC h = CreateSurfaceDC(surface);
    if (!h) return FALSE;
    if (!Attach(h)) {
        ::DeleteDC(h);
        return FALSE;
    }
    return TRUE;
}

// This clip lies outside the saved attributes, so RestoreDC does not undo it and SelectClipRgn
// cannot widen it. A null region removes it.
BOOL CDC::SetSystemClip(const QRegion* region) {
    if (!m_state) return FALSE;
    m_state->hasSystemClip = region != nullptr;
    m_state->systemClip = region ? *region : QRegion();
    m_state->ClipChanged();
    return TRUE;
}

// Extents already derived from the old capabilities are not recalculated, so a fixed mapping mode
// has to be set again afterwards to follow the new device.
void CDC::SetDevice(const DeviceCaps& caps, BOOL printing) {
    if (!m_state) return;
    m_state->caps = caps;
    m_state->printing = printing != FALSE;
}

BOOL CDC::IsPrinting() const {
    return m_state && m_state->printing;
}

// Returns the new level, counted from 1, so 0 is free to mean failure.
int CDC::SaveDC() {
    if (!m_state) return 0;
    m_state->saved.push_back(m_state->a);
    return static_cast<int>(m_state->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    if (!m_state) return FALSE;
    DcState& s = *m_state;
    const int n = static_cast<int>(s.saved.size());
    // Negative values count back from the newest level: with three saved, -1 gives level 3 and -3
    // gives level 1. Zero and anything outside 1 to n is refused.
    const int level = savedDC < 0 ? n + savedDC + 1 : savedDC;
    if (level < 1 || level > n) return FALSE;
    // The current bitmap loses its owner mark before the attributes are overwritten, and the
    // restored one gets it below. This keeps the mark in step with what the DC holds.
    if (s.a.bitmap && s.a.bitmap->selectedIn == &s) s.a.bitmap->selectedIn = nullptr;
    s.a = s.saved[static_cast<size_t>(level - 1)];
    // The restored level goes as well as the newer ones, so it can be restored only once.
    s.saved.resize(static_cast<size_t>(level - 1));
    if (s.a.bitmap && !s.a.bitmap->stock) s.a.bitmap->selectedIn = &s;
    s.ClipChanged();
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const {
    // A wrapper without a DC answers for the screen.
    const DeviceCaps c = m_state ? m_state->caps : GetScreenCaps();
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return c.technology;
    case HORZSIZE:
        return c.horzSizeMm;
    case VERTSIZE:
        return c.vertSizeMm;
    case HORZRES:
        return c.horzRes;
    case VERTRES:
        return c.vertRes;
    case BITSPIXEL:
        return c.bitsPixel;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case NUMFONTS:
        return 0;
    case NUMCOLORS:
        // At 8 bits or fewer this is the number of distinct pixel values, such as 2 for 1 bit and
        // 256 for 8; deeper devices report -1.
        return c.bitsPixel > 8 ? -1 : (1 << c.bitsPixel);
    case CURVECAPS:
        return 0x1FF;
    case LINECAPS:
        return 0xFE;
    case POLYGONALCAPS:
        return 0xFF;
    case TEXTCAPS:
        return 0x7807;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of the two aspects above: 36 times the square root of 2 is about 50.9.
        return 51;
    case LOGPIXELSX:
        return c.logPixelsX;
    case LOGPIXELSY:
        return c.logPixelsY;
    case SIZEPALETTE:
        return 0;
    case NUMRESERVED:
        return 20;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        return c.physicalWidth;
    case PHYSICALHEIGHT:
        return c.physicalHeight;
    case PHYSICALOFFSETX:
        return c.physicalOffsetX;
    case PHYSICALOFFSETY:
        return c.physicalOffsetY;
    case VREFRESH:
        // Only a raster display reports a refresh rate; printers and other devices give 0.
        return c.technology == DT_RASDISPLAY ? 60 : 0;
    case DESKTOPHORZRES:
        return c.horzRes;
    case DESKTOPVERTRES:
        return c.vertRes;
    default:
        return 0;
    }
}

// ---- Selection ----

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    return m_state ? SelectInto(*m_state, object) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ h = GetStockObject(index);
    return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

// Returns a wrapper for the pen that was selected before, for selecting back later. The brush,
// font and bitmap overloads work the same way.
CPen* CDC::SelectObject(CPen* pen) {
    return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* font) {
    return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject))) : nullptr;
}

int CDC::SelectObject(CRgn* region) {
    // Unlike the other overloads this returns the complexity of the visible area, or ERROR, since
    // a clip has no previous object to hand back.
    return region ? SelectClipRgn(region) : ERROR;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    // Regions are taken out here because SelectInto would return a complexity value for them,
    // which FromHandle must not treat as a handle.
    if (object->GetObjectType() == OBJ_REGION) {
        SelectClipRgn(static_cast<CRgn*>(object));
        return nullptr;
    }
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

CPen* CDC::GetCurrentPen() const {
    return m_state ? CPen::FromHandle(static_cast<HPEN>(m_state->a.hPen)) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const {
    return m_state ? CBrush::FromHandle(static_cast<HBRUSH>(m_state->a.hBrush)) : nullptr;
}

CFont* CDC::GetCurrentFont() const {
    return m_state ? CFont::FromHandle(static_cast<HFONT>(m_state->a.hFont)) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const {
    return m_state ? CBitmap::FromHandle(static_cast<HBITMAP>(m_state->a.hBitmap)) : nullptr;
}

CPalette* CDC::GetCurrentPalette() const {
    return m_state ? CPalette::FromHandle(static_cast<HPALETTE>(m_state->a.hPalette)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    if (!palette) return nullptr;
    // Goes through the handle function because SelectInto does not accept palettes.
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(palette->m_hObject), forceBackground));
}

UINT CDC::RealizePalette() {
    return ::RealizePalette(m_hDC);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    auto s = FindDC(dc);
    auto p = FindObjectAs<PaletteData>(palette, OBJ_PAL);
    // Both handles are checked before anything is written, so a bad palette leaves the old one in
    // place. The background flag has no effect.
    if (!s || !p) return nullptr;
    HPALETTE old = static_cast<HPALETTE>(s->a.hPalette);
    s->a.hPalette = palette;
    s->a.palette = std::move(p);
    return old;
}

// True-colour surfaces: nothing to map.
UINT RealizePalette(HDC dc) {
    return FindDC(dc) ? 0 : GDI_ERROR;
}

// ---- Attributes ----

COLORREF CDC::GetBkColor() const {
    // Colour calls fail with CLR_INVALID because 0 is a real colour, black.
    return m_state ? m_state->a.bkColor : CLR_INVALID;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    if (!m_state) return CLR_INVALID;
    const COLORREF old = m_state->a.bkColor;
    m_state->a.bkColor = color;
    return old;
}

int CDC::GetBkMode() const {
    return m_state ? m_state->a.bkMode : 0;
}

int CDC::SetBkMode(int mode) {
    // An unknown mode is refused with 0 and the current one stays; the other mode setters follow
    // the same rule.
    if (!m_state || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = m_state->a.bkMode;
    m_state->a.bkMode = mode;
    return old;
}

COLORREF CDC::GetTextColor() const {
    return m_state ? m_state->a.textColor : CLR_INVALID;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    if (!m_state) return CLR_INVALID;
    const COLORREF old = m_state->a.textColor;
    m_state->a.textColor = color;
    return old;
}

int CDC::GetROP2() const {
    return m_state ? m_state->a.rop2 : 0;
}

int CDC::SetROP2(int mode) {
    if (!m_state || mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int old = m_state->a.rop2;
    m_state->a.rop2 = mode;
    return old;
}

int CDC::GetPolyFillMode() const {
    return m_state ? m_state->a.polyFillMode : 0;
}

int CDC::SetPolyFillMode(int mode) {
    if (!m_state || (mode != ALTERNATE && mode != WINDING)) return 0;
    const int old = m_state->a.polyFillMode;
    m_state->a.polyFillMode = mode;
    return old;
}

int CDC::GetStretchBltMode() const {
    return m_state ? m_state->a.stretchMode : 0;
}

int CDC::SetStretchBltMode(int mode) {
    if (!m_state || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int old = m_state->a.stretchMode;
    m_state->a.stretchMode = mode;
    return old;
}

UINT CDC::GetTextAlign() const {
    // Alignment calls fail with GDI_ERROR because 0 is a valid setting, left and top.
    return m_state ? m_state->a.textAlign : GDI_ERROR;
}

UINT CDC::SetTextAlign(UINT flags) {
    if (!m_state) return GDI_ERROR;
    const UINT old = m_state->a.textAlign;
    // Bits outside the known alignment flags are dropped, so they do not show up in GetTextAlign
    // either.
    m_state->a.textAlign = flags & TA_MASK;
    return old;
}

CPoint CDC::GetBrushOrg() const {
    return m_state ? CPoint(m_state->a.brushOrg) : CPoint();
}

CPoint CDC::SetBrushOrg(int x, int y) {
    if (!m_state) return CPoint();
    const CPoint old(m_state->a.brushOrg);
    m_state->a.brushOrg = POINT{x, y};
    return old;
}

CPoint CDC::SetBrushOrg(POINT p) {
    return SetBrushOrg(p.x, p.y);
}

// ---- Mapping ----

int CDC::GetMapMode() const {
    return m_state ? m_state->a.mapMode : 0;
}

// Origins stay as they are; only the extents follow the mode. MM_ANISOTROPIC keeps the current
// extents, so a caller can start from a fixed mode and then scale it freely.
int CDC::SetMapMode(int mode) {
    if (!m_state || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    DcAttributes& a = m_state->a;
    const int old = a.mapMode;
    if (mode == MM_ISOTROPIC) {
        // As GDI: the extents start as those of MM_LOMETRIC.
        FixedExtents(m_state->caps, MM_LOMETRIC, a);
    } else if (mode != MM_ANISOTROPIC) {
        FixedExtents(m_state->caps, mode, a);
    }
    a.mapMode = mode;
    return old;
}

CPoint CDC::GetViewportOrg() const {
    return m_state ? CPoint(m_state->a.viewportOrg) : CPoint();
}

CPoint CDC::SetViewportOrg(int x, int y) {
    if (!m_state) return CPoint();
    const CPoint old(m_state->a.viewportOrg);
    m_state->a.viewportOrg = POINT{x, y};
    return old;
}

CPoint CDC::SetViewportOrg(POINT p) {
    return SetViewportOrg(p.x, p.y);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    const CPoint o = GetViewportOrg();
    // Added in 64 bits and clamped, so moving an origin that is already at the limit stops there
    // instead of wrapping to the other side.
    return SetViewportOrg(Saturate32(int64_t(o.x) + dx), Saturate32(int64_t(o.y) + dy));
}

CSize CDC::GetViewportExt() const {
    return m_state ? CSize(m_state->a.viewportExt) : CSize();
}

CSize CDC::SetViewportExt(int cx, int cy) {
    // A zero extent is refused because the conversions divide by it in one direction or the other.
    if (!m_state || cx == 0 || cy == 0) return CSize();
    DcAttributes& a = m_state->a;
    const CSize old(a.viewportExt);
    // In the other modes the extents belong to the mode: the call changes nothing and returns the
    // current ones.
    if (a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) return old;
    a.viewportExt = SIZE{cx, cy};
    // May shrink the extent just stored, so GetViewportExt can return less than was asked for.
    if (a.mapMode == MM_ISOTROPIC) FixIsotropic(m_state->caps, a);
    return old;
}

CSize CDC::SetViewportExt(SIZE s) {
    return SetViewportExt(s.cx, s.cy);
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (!m_state || xDenom == 0 || yDenom == 0) return CSize();
    const CSize e = GetViewportExt();
    // Goes through SetViewportExt, so its rules on mode and zero apply. An extent of 200 scaled by
    // 3 / 2 becomes 300, while 1 scaled by 1 / 3 rounds to 0 and is refused, leaving both extents
    // unchanged.
    SetViewportExt(int(MulDivRound(e.cx, xNum, xDenom)), int(MulDivRound(e.cy, yNum, yDenom)));
    return e;
}

CPoint CDC::GetWindowOrg() const {
    return m_state ? CPoint(m_state->a.windowOrg) : CPoint();
}

CPoint CDC::SetWindowOrg(int x, int y) {
    if (!m_state) return CPoint();
    const CPoint old(m_state->a.windowOrg);
    m_state->a.windowOrg = POINT{x, y};
    return old;
}

CPoint CDC::SetWindowOrg(POINT p) {
    return SetWindowOrg(p.x, p.y);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    const CPoint o = GetWindowOrg();
    return SetWindowOrg(Saturate32(int64_t(o.x) + dx), Saturate32(int64_t(o.y) + dy));
}

CSize CDC::GetWindowExt() const {
    return m_state ? CSize(m_state->a.windowExt) : CSize();
}

CSize CDC::SetWindowExt(int cx, int cy) {
    if (!m_state || cx == 0 || cy == 0) return CSize();
    DcAttributes& a = m_state->a;
    const CSize old(a.windowExt);
    if (a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) return old;
    a.windowExt = SIZE{cx, cy};
    if (a.mapMode == MM_ISOTROPIC) FixIsotropic(m_state->caps, a);
    // Changing the window extent also shrinks only the viewport. In MM_ISOTROPIC the window should
    // therefore be set first and the viewport after it, or the viewport is fitted to the old
    // window.
    return old;
}

CSize CDC::SetWindowExt(SIZE s) {
    return SetWindowExt(s.cx, s.cy);
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (!m_state || xDenom == 0 || yDenom == 0) return CSize();
    const CSize e = GetWindowExt();
    SetWindowExt(int(MulDivRound(e.cx, xNum, xDenom)), int(MulDivRound(e.cy, yNum, yDenom)));
    return e;
}

void CDC::DPtoLP(LPPOINT points, int count) const {
    if (!m_state || !points) return;
    for (int i = 0; i < count; ++i)
        points[i] = m_state->ToLogical(points[i].x, points[i].y);
}

void CDC::DPtoLP(LPRECT rect) const {
    if (!rect) return;
    // Relies on RECT being laid out as two points, left/top and right/bottom. Each corner is
    // converted by itself, so with an upward y axis top and bottom can come out in reverse order.
    DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::DPtoLP(LPSIZE size) const {
    if (!m_state || !size) return;
    // A size has no position, so the origins are left out, and absolute extents let it keep its
    // own sign on a mirrored axis.
    const DcAttributes& a = m_state->a;
    size->cx =
        LONG(MulDivRound(size->cx, std::abs(int64_t(a.windowExt.cx)), std::abs(int64_t(a.viewportExt.cx))));
    size->cy =
        LONG(MulDivRound(size->cy, std::abs(int64_t(a.windowExt.cy)), std::abs(int64_t(a.viewportExt.cy))));
}

void CDC::LPtoDP(LPPOINT points, int count) const {
    if (!m_state || !points) return;
    for (int i = 0; i < count; ++i)
        points[i] = m_state->ToDevice(points[i].x, points[i].y);
}

void CDC::LPtoDP(LPRECT rect) const {
    if (!rect) return;
    LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(LPSIZE size) const {
    if (!m_state || !size) return;
    const DcAttributes& a = m_state->a;
    size->cx =
        LONG(MulDivRound(size->cx, std::abs(int64_t(a.viewportExt.cx)), std::abs(int64_t(a.windowExt.cx))));
    size->cy =
        LONG(MulDivRound(size->cy, std::abs(int64_t(a.viewportExt.cy)), std::abs(int64_t(a.windowExt.cy))));
}

void CDC::HIMETRICtoDP(LPSIZE size) const {
    if (!size) return;
    const DeviceCaps c = m_state ? m_state->caps : GetScreenCaps();
    if (!m_state || m_state->a.mapMode == MM_TEXT) {
        // 2540 HIMETRIC units make an inch, so at 96 pixels per inch 2540 becomes 96 and 1270
        // becomes 48.
        size->cx = LONG(MulDivRound(size->cx, c.logPixelsX, 2540));
        size->cy = LONG(MulDivRound(size->cy, c.logPixelsY, 2540));
    } else {
        // Through the physical size, as MM_HIMETRIC maps.
        size->cx = LONG(MulDivRound(size->cx, c.horzRes, int64_t(c.horzSizeMm) * 100));
        size->cy = LONG(MulDivRound(size->cy, c.vertRes, int64_t(c.vertSizeMm) * 100));
    }
}

void CDC::DPtoHIMETRIC(LPSIZE size) const {
    if (!size) return;
    const DeviceCaps c = m_state ? m_state->caps : GetScreenCaps();
    if (!m_state || m_state->a.mapMode == MM_TEXT) {
        // The inverse of HIMETRICtoDP, with the same choice between logical resolution and
        // physical size. A resolution of 0 gives 0 through MulDivRound.
        size->cx = LONG(MulDivRound(size->cx, 2540, c.logPixelsX));
        size->cy = LONG(MulDivRound(size->cy, 2540, c.logPixelsY));
    } else {
        size->cx = LONG(MulDivRound(size->cx, int64_t(c.horzSizeMm) * 100, c.horzRes));
        size->cy = LONG(MulDivRound(size->cy, int64_t(c.vertSizeMm) * 100, c.vertRes));
    }
}

void CDC::HIMETRICtoLP(LPSIZE size) const {
    // Device pixels serve as the step between, so the result is rounded twice. Both calls ignore a
    // null size.
    HIMETRICtoDP(size);
    DPtoLP(size);
}

void CDC::LPtoHIMETRIC(LPSIZE size) const {
    LPtoDP(size);
    DPtoHIMETRIC(size);
}

// ---- Clipping ----

namespace {

QRegion DeviceRect(const DcState& s, int l, int t, int r, int b) {
    // Region shapes are kept in device pixels, so the logical rectangle is converted here, at the
    // time of the call. Later changes of mapping do not move the clip.
    const raster::Box d = s.ToDeviceBox(l, t, r, b);
    if (d.Empty()) return QRegion();
    return QRegion(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
}

QRegion CurrentClip(const DcState& s) {
    // Having no clip stands for everything, which gives the combining calls something to cut from.
    return s.a.hasClip ? s.a.clip : Everything();
}

} // namespace

// Returns the bounds of the visible area in logical units, and its complexity as the result.
int CDC::GetClipBox(LPRECT rect) const {
    if (!m_state || !rect) return ERROR;
    const QRegion v = m_state->Visible();
    if (v.isEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const QRect b = v.boundingRect();
    const POINT p = m_state->ToLogical(b.left(), b.top());
    // Left plus width gives the exclusive edge; QRect::right() would be one pixel short. The
    // corners are then sorted by min and max, since a y axis pointing up turns device 0 to 100
    // into logical 0 to -100.
    const POINT q = m_state->ToLogical(int64_t(b.left()) + b.width(), int64_t(b.top()) + b.height());
    *rect = RECT{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    return RegionComplexity(v);
}

BOOL CDC::PtVisible(int x, int y) const {
    if (!m_state) return FALSE;
    const POINT d = m_state->ToDevice(x, y);
    return m_state->Visible().contains(QPoint(d.x, d.y));
}

BOOL CDC::PtVisible(POINT p) const {
    return PtVisible(p.x, p.y);
}

BOOL CDC::RectVisible(LPCRECT rect) const {
    if (!m_state || !rect) return FALSE;
    // An empty rectangle gives an empty region, which intersects nothing, so the result is FALSE.
    const QRegion r = DeviceRect(*m_state, rect->left, rect->top, rect->right, rect->bottom);
    return m_state->Visible().intersects(r);
}

int CDC::SelectClipRgn(CRgn* region) {
    if (!m_state) return ERROR;
    if (!region) {
        // Without a region only the application's clip goes; the image bounds and the system clip
        // still apply.
        m_state->a.hasClip = false;
        m_state->a.clip = QRegion();
    } else {
        QRegion r;
        // Fetched into a local first, so a bad region handle leaves the current clip alone.
        if (!GetRegionPixels(static_cast<HRGN>(region->m_hObject), r)) return ERROR;
        m_state->a.hasClip = true;
        m_state->a.clip = r;
    }
    m_state->ClipChanged();
    return RegionComplexity(m_state->Visible());
}

int CDC::SelectClipRgn(CRgn* region, int mode) {
    if (!m_state) return ERROR;
    // Only the copy mode accepts a null region, which removes the clip; the combining modes need a
    // real one.
    if (mode == RGN_COPY) return SelectClipRgn(region);
    QRegion r;
    if (!region || !GetRegionPixels(static_cast<HRGN>(region->m_hObject), r)) return ERROR;
    // Works on a copy, so an unknown mode can return ERROR without having touched the DC.
    QRegion c = CurrentClip(*m_state);
    switch (mode) {
    case RGN_AND:
        c &= r;
        break;
    case RGN_OR:
        c |= r;
        break;
    case RGN_XOR:
        c ^= r;
        break;
    case RGN_DIFF:
        c -= r;
        break;
    default:
        return ERROR;
    }
    m_state->a.hasClip = true;
    m_state->a.clip = c;
    m_state->ClipChanged();
    return RegionComplexity(m_state->Visible());
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    if (!m_state) return ERROR;
    // The clip is computed before hasClip is set, because CurrentClip reads that flag; set
    // earlier, it would start from a stale or empty clip instead of from everything.
    m_state->a.clip = CurrentClip(*m_state) - DeviceRect(*m_state, left, top, right, bottom);
    m_state->a.hasClip = true;
    m_state->ClipChanged();
    return RegionComplexity(m_state->Visible());
}

int CDC::ExcludeClipRect(LPCRECT rect) {
    return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : ERROR;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    if (!m_state) return ERROR;
    // A rectangle that misses the current clip leaves an empty clip with hasClip set, so nothing
    // is visible until the clip is replaced or restored.
    m_state->a.clip = CurrentClip(*m_state) & DeviceRect(*m_state, left, top, right, bottom);
    m_state->a.hasClip = true;
    m_state->ClipChanged();
    return RegionComplexity(m_state->Visible());
}

int CDC::IntersectClipRect(LPCRECT rect) {
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : ERROR;
}

int CDC::OffsetClipRgn(int dx, int dy) {
    if (!m_state) return ERROR;
    // With no clip there is nothing to move, and the visible area is reported unchanged.
    if (m_state->a.hasClip) {
        // The offset is logical, so it is converted as the difference of two points, in which the
        // origins cancel out. With y pointing up, a positive dy moves the clip towards smaller
        // device y.
        const POINT o = m_state->ToDevice(0, 0), d = m_state->ToDevice(dx, dy);
        m_state->a.clip.translate(d.x - o.x, d.y - o.y);
        m_state->ClipChanged();
    }
    return RegionComplexity(m_state->Visible());
}

int CDC::OffsetClipRgn(SIZE s) {
    return OffsetClipRgn(s.cx, s.cy);
}

// ---- Free functions ----

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto s = FindDC(dc);
    return s ? SelectInto(*s, object) : nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    auto s = FindDC(dc);
    if (!s) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return s->a.hPen;
    case OBJ_BRUSH:
        return s->a.hBrush;
    case OBJ_FONT:
        return s->a.hFont;
    case OBJ_BITMAP:
        return s->a.hBitmap;
    case OBJ_PAL:
        return s->a.hPalette;
    // Regions are not reported, as the DC keeps only a copy of the clip and no handle for it.
    default:
        return nullptr;
    }
}

int GetDeviceCaps(HDC dc, int index) {
    // The handle functions from here on forward to the CDC members through WithDC, each with a
    // fallback equal to the value its member returns on failure.
    return WithDC(dc, 0, [&](CDC& d) { return d.GetDeviceCaps(index); });
}
int SaveDC(HDC dc) {
    return WithDC(dc, 0, [&](CDC& d) { return d.SaveDC(); });
}
BOOL RestoreDC(HDC dc, int savedDC) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.RestoreDC(savedDC); });
}
int SetStretchBltMode(HDC dc, int mode) {
    return WithDC(dc, 0, [&](CDC& d) { return d.SetStretchBltMode(mode); });
}
int GetStretchBltMode(HDC dc) {
    return WithDC(dc, 0, [&](CDC& d) { return d.GetStretchBltMode(); });
}
int SetROP2(HDC dc, int mode) {
    return WithDC(dc, 0, [&](CDC& d) { return d.SetROP2(mode); });
}
int GetROP2(HDC dc) {
    return WithDC(dc, 0, [&](CDC& d) { return d.GetROP2(); });
}
int SetBkMode(HDC dc, int mode) {
    return WithDC(dc, 0, [&](CDC& d) { return d.SetBkMode(mode); });
}
int GetBkMode(HDC dc) {
    return WithDC(dc, 0, [&](CDC& d) { return d.GetBkMode(); });
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return WithDC(dc, CLR_INVALID, [&](CDC& d) { return d.SetBkColor(color); });
}
COLORREF GetBkColor(HDC dc) {
    return WithDC(dc, CLR_INVALID, [&](CDC& d) { return d.GetBkColor(); });
}
COLORREF SetTextColor(HDC dc, COLORREF color) {
    return WithDC(dc, CLR_INVALID, [&](CDC& d) { return d.SetTextColor(color); });
}
COLORREF GetTextColor(HDC dc) {
    return WithDC(dc, CLR_INVALID, [&](CDC& d) { return d.GetTextColor(); });
}
int SetPolyFillMode(HDC dc, int mode) {
    return WithDC(dc, 0, [&](CDC& d) { return d.SetPolyFillMode(mode); });
}
int GetPolyFillMode(HDC dc) {
    return WithDC(dc, 0, [&](CDC& d) { return d.GetPolyFillMode(); });
}
UINT SetTextAlign(HDC dc, UINT flags) {
    return WithDC(dc, UINT(GDI_ERROR), [&](CDC& d) { return d.SetTextAlign(flags); });
}
UINT GetTextAlign(HDC dc) {
    return WithDC(dc, UINT(GDI_ERROR), [&](CDC& d) { return d.GetTextAlign(); });
}
int SetMapMode(HDC dc, int mode) {
    return WithDC(dc, 0, [&](CDC& d) { return d.SetMapMode(mode); });
}
int GetMapMode(HDC dc) {
    return WithDC(dc, 0, [&](CDC& d) { return d.GetMapMode(); });
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        const CPoint o = d.SetViewportOrg(x, y);
        if (old) *old = o;
        return TRUE;
    });
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        const CPoint o = d.SetWindowOrg(x, y);
        if (old) *old = o;
        return TRUE;
    });
}
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE old) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        // Checked here as well because the member returns a size and cannot signal the refusal. In
        // a fixed mapping mode the result is still TRUE, with the extents unchanged.
        if (cx == 0 || cy == 0) return FALSE;
        const CSize o = d.SetViewportExt(cx, cy);
        if (old) *old = o;
        return TRUE;
    });
}
BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE old) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        if (cx == 0 || cy == 0) return FALSE;
        const CSize o = d.SetWindowExt(cx, cy);
        if (old) *old = o;
        return TRUE;
    });
}
BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        // The member returns nothing and ignores a null array, so TRUE does not prove that any
        // point was converted.
        d.LPtoDP(points, count);
        return TRUE;
    });
}
BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        d.DPtoLP(points, count);
        return TRUE;
    });
}
int GetClipBox(HDC dc, LPRECT rect) {
    return WithDC(dc, ERROR, [&](CDC& d) { return d.GetClipBox(rect); });
}
int SelectClipRgn(HDC dc, HRGN region) {
    return WithDC(dc, ERROR,
                  [&](CDC& d) { return d.SelectClipRgn(region ? CRgn::FromHandle(region) : nullptr); });
}
int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
    // A null region stays null on the way to the member, where it is accepted with RGN_COPY and
    // gives ERROR in the other modes.
    return WithDC(dc, ERROR,
                  [&](CDC& d) { return d.SelectClipRgn(region ? CRgn::FromHandle(region) : nullptr, mode); });
}
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return WithDC(dc, ERROR, [&](CDC& d) { return d.IntersectClipRect(left, top, right, bottom); });
}
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return WithDC(dc, ERROR, [&](CDC& d) { return d.ExcludeClipRect(left, top, right, bottom); });
}
