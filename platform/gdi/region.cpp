// Regions on QRegion; polygon, ellipse and round-rectangle regions come from the rasterisers so
// that they hold exactly the pixels the drawing calls fill.
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdistate.h"

using namespace gdi;

namespace {

// Every entry point in this unit resolves its handle here. An empty pointer means a bad handle,
// and the callers turn it into false, ERROR or FALSE. The shared_ptr also keeps the data alive for
// the length of the call.
std::shared_ptr<RegionData> Region(HRGN h) {
    return FindObjectAs<RegionData>(h, OBJ_REGION);
}

// Region coordinates are kept within 27 bits, as device coordinates are.
raster::Box RegionBox(int l, int t, int r, int b) {
    return raster::BoxOf(POINT{ClampCoord(l), ClampCoord(t)}, POINT{ClampCoord(r), ClampCoord(b)});
}

// A box without area still gives a region, one with no pixels, so CreateRectRgn registers a handle
// for it instead of failing.
QRegion RectRegion(int l, int t, int r, int b) {
    const raster::Box d = RegionBox(l, t, r, b);
    if (d.Empty()) return QRegion();
    // QRegion takes a width and a height, so the exclusive edges become extents: x from 10 to 30
    // gives width 20.
    return QRegion(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
}

HRGN NewRegion(const QRegion& r) {
    auto d = std::make_shared<RegionData>();
    d->rgn = r;
    return static_cast<HRGN>(RegisterObject(std::move(d)));
}

// Shaped regions are built row by row; taller ones are refused (creation fails, as when GDI
// runs out of region memory).
constexpr int64_t kMaxShapeRows = int64_t(1) << 20;

// False means only that the shape is too tall. An empty shape returns true with out empty, so the
// callers still make a handle for it.
bool ShapeRegion(raster::BoxShape::Kind kind, int l, int t, int r, int b, int cw, int ch, QRegion& out) {
    const raster::Box d = RegionBox(l, t, r, b);
    out = QRegion();
    if (int64_t(d.y1) - d.y0 > kMaxShapeRows) return false;
    const raster::BoxShape shape(kind, d.x0, d.y0, d.x1, d.y1, cw, ch);
    if (shape.Empty()) return true;
    raster::SpanList sl;
    // Area adds one span per row, here over the full height of the box so that nothing is clipped.
    // An ellipse in the box 0, 0, 4, 4 gives x 1 to 2 in rows 0 and 3, and x 0 to 3 in rows 1 and
    // 2.
    shape.Area(sl, d.y0, d.y1);
    sl.Normalize();
    out = sl.ToRegion();
    return true;
}

// Both callers have checked that every count is at least 2. The sum below relies on it, since a
// negative count would wrap when cast to size_t.
bool PolygonRegion(const POINT* pts, const int* counts, int polygons, int mode, QRegion& out) {
    size_t total = 0;
    for (int i = 0; i < polygons; ++i)
        total += size_t(counts[i]);
    std::vector<POINT> clamped(pts, pts + total);
    LONG ymin = 0, ymax = 0;
    for (size_t i = 0; i < total; ++i) {
        clamped[i] = POINT{ClampCoord(clamped[i].x), ClampCoord(clamped[i].y)};
        // The first point seeds both bounds. Starting from 0 instead would count the rows between
        // the polygon and row 0, and refuse a small polygon lying near row 2000000.
        ymin = i ? std::min(ymin, clamped[i].y) : clamped[i].y;
        ymax = i ? std::max(ymax, clamped[i].y) : clamped[i].y;
    }
    out = QRegion();
    // ymax is itself exclusive, as an edge covers y0 <= y < y1, so the difference is the row
    // count: 0 to 1048576 still passes, one more is refused.
    if (int64_t(ymax) - ymin > kMaxShapeRows) return false;
    raster::SpanList sl;
    const int lim = static_cast<int>(kCoordLimit);
    // The limit is the whole coordinate range, not a drawing surface, because a region is not tied
    // to one.
    raster::ScanPolygons(clamped.data(), counts, polygons, mode, raster::Box{-lim, -lim, lim, lim}, sl);
    sl.Normalize();
    out = sl.ToRegion();
    return true;
}

} // namespace

namespace gdi {

bool GetRegionPixels(HRGN rgn, QRegion& out) {
    auto r = Region(rgn);
    if (!r) return false;
    out = r->rgn;
    return true;
}

bool SetRegionPixels(HRGN rgn, const QRegion& pixels) {
    auto r = Region(rgn);
    if (!r) return false;
    r->rgn = pixels;
    return true;
}

HRGN CreateRegionFrom(const QRegion& pixels) {
    return NewRegion(pixels);
}

// The empty test comes first: a rectCount of 0 would otherwise be reported as COMPLEXREGION.
int RegionComplexity(const QRegion& pixels) {
    if (pixels.isEmpty()) return NULLREGION;
    return pixels.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace gdi

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(RectRegion(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(LPCRECT rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    QRegion r;
    if (!ShapeRegion(raster::BoxShape::kEllipse, left, top, right, bottom, 0, 0, r)) return nullptr;
    return NewRegion(r);
}

HRGN CreateEllipticRgnIndirect(LPCRECT rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // ScanPolygons treats a mode other than 2 as alternate, so unknown modes must be stopped here.
    // Two points are accepted but enclose nothing: for (0, 0) and (4, 4) both edges cross row 2 at
    // x = 2.
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    QRegion r;
    if (!PolygonRegion(points, &count, 1, fillMode, r)) return nullptr;
    return NewRegion(r);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return nullptr;
    QRegion r;
    if (!PolygonRegion(points, counts, polygons, fillMode, r)) return nullptr;
    return NewRegion(r);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    QRegion r;
    // The corner sizes are widened before abs, because the absolute value of INT_MIN does not fit
    // an int. BoxShape then limits them to the box, and a corner size of 0 or 1 gives a plain
    // rectangle.
    if (!ShapeRegion(raster::BoxShape::kRoundRect, left, top, right, bottom,
                     ClampCoord(std::abs(int64_t(width))), ClampCoord(std::abs(int64_t(height))), r))
        return nullptr;
    return NewRegion(r);
}

// Rewrites the pixels of an existing region, so the handle stays the same.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    return SetRegionPixels(rgn, RectRegion(left, top, right, bottom)) ? TRUE : FALSE;
}

// dest must already be a region; its old pixels are replaced. It may be the same handle as a or b,
// since each operator builds its result before the assignment.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    auto d = Region(dest), ra = Region(a);
    if (!d || !ra) return ERROR;
    // The copy is handled before b is looked up, so b may be null here. CRgn::CopyRgn depends on
    // this order.
    if (mode == RGN_COPY) {
        d->rgn = ra->rgn;
        return RegionComplexity(d->rgn);
    }
    auto rb = Region(b);
    if (!rb) return ERROR;
    switch (mode) {
    case RGN_AND:
        d->rgn = ra->rgn & rb->rgn;
        break;
    case RGN_OR:
        d->rgn = ra->rgn | rb->rgn;
        break;
    case RGN_XOR:
        d->rgn = ra->rgn ^ rb->rgn;
        break;
    case RGN_DIFF:
        d->rgn = ra->rgn - rb->rgn;
        break;
    // An unknown mode leaves dest as it was.
    default:
        return ERROR;
    }
    return RegionComplexity(d->rgn);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = Region(a), rb = Region(b);
    if (!ra || !rb) return ERROR;
    return ra->rgn == rb->rgn ? TRUE : FALSE;
}

int OffsetRgn(HRGN rgn, int x, int y) {
    auto r = Region(rgn);
    if (!r) return ERROR;
    // An empty region has nothing to move, so it accepts any offset and reports NULLREGION.
    if (!r->rgn.isEmpty()) {
        // A region moved beyond the coordinate range is refused and left where it was.
        const QRect b = r->rgn.boundingRect();
        const int64_t lim = kCoordLimit;
        // The sums are 64-bit so that a large offset cannot overflow. The far edges are exclusive
        // and may lie exactly on the limit.
        if (int64_t(b.left()) + x < -lim || int64_t(b.left()) + b.width() + x > lim ||
            int64_t(b.top()) + y < -lim || int64_t(b.top()) + b.height() + y > lim)
            return ERROR;
        r->rgn.translate(x, y);
    }
    return RegionComplexity(r->rgn);
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
    auto r = Region(rgn);
    if (!r || !rect) return ERROR;
    if (r->rgn.isEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // QRect::right() is left + width - 1, so the exclusive edges are computed from the extents: a
    // region from 10 to 30 reports 30, not 29.
    const QRect b = r->rgn.boundingRect();
    *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return RegionComplexity(r->rgn);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = Region(rgn);
    return r && r->rgn.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, LPCRECT rect) {
    auto r = Region(rgn);
    if (!r || !rect) return FALSE;
    // The rectangle takes the same path as in CreateRectRgn, so it is clamped alike, and one
    // without area meets nothing.
    return r->rgn.intersects(RectRegion(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

// ---- CRgn ----

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    // The :: picks the global function; the bare name would find this member. The other wrappers
    // below do the same.
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) {
    return Attach(::CreateEllipticRgnIndirect(rect));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
    return Attach(::CreatePolyPolygonRgn(points, counts, polygons, fillMode));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return Attach(::CreateRoundRectRgn(left, top, right, bottom, width, height));
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    ::SetRectRgn(static_cast<HRGN>(m_hObject), left, top, right, bottom);
}

void CRgn::SetRectRgn(LPCRECT rect) {
    if (rect) SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// This object is the destination and must already hold a region. Null operands are passed on as
// null handles for the global function to judge.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}

int CRgn::CopyRgn(const CRgn* src) {
    return CombineRgn(src, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
    return other ? ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject)) : FALSE;
}

int CRgn::OffsetRgn(int x, int y) {
    return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y);
}

int CRgn::OffsetRgn(POINT p) {
    return OffsetRgn(p.x, p.y);
}

int CRgn::GetRgnBox(LPRECT rect) const {
    return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}

BOOL CRgn::PtInRegion(POINT p) const {
    return PtInRegion(p.x, p.y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const {
    return ::RectInRegion(static_cast<HRGN>(m_hObject), rect);
}

// The cast is not checked, so h must be a region handle.
CRgn* CRgn::FromHandle(HRGN h) {
    return static_cast<CRgn*>(CGdiObject::FromHandle(h));
}
