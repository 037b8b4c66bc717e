// CDC lines, shapes, fills, regions and pixels, on the rasterisers of raster.h.
#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/gdi/gdistate.h"

using namespace gdi;
using raster::Pixel;

namespace {

// The selected pen as the rasterisers need it.
struct PenInfo {
    // True by default, so a PenInfo that RealizePen leaves early draws nothing.
    bool null = true;
    int width = 1; // device pixels; 1 = cosmetic
    raster::Stroke stroke;
};

// Dash patterns follow the outline from its start, so a styled outline is walked whole; beyond
// this size it is drawn solid instead.
constexpr int kMaxStyledBox = 1 << 16;

// Gathers pen, background and rop2 from the DC in device terms. It is a snapshot: later changes to
// the DC do not reach it.
PenInfo RealizePen(const DcState& s) {
    PenInfo p;
    const PenData* pen = s.a.pen.get();
    if (!pen || pen->style == PS_NULL) return p;
    p.null = false;
    // Pens of width 0 or 1 stay one pixel wide at any scale. Wider ones scale but never drop below
    // 1, and one that shrinks to 1 is from then on treated as cosmetic, dashes included.
    p.width = pen->width <= 1 ? 1 : std::max(1, s.DeviceLengthX(pen->width));
    p.stroke.color = s.DevicePixel(pen->color);
    p.stroke.gap = s.DevicePixel(s.a.bkColor);
    // The gaps of a dashed line take the background colour only in OPAQUE mode; otherwise the gap
    // colour above is not painted.
    p.stroke.opaqueGaps = s.a.bkMode == OPAQUE;
    p.stroke.rop2 = s.a.rop2;
    // Styled pens wider than one pixel draw solid.
    if (p.width == 1) p.stroke.pattern = raster::DashPattern(pen->style);
    return p;
}

// Must hold before *s.a.brush is passed to MakeFill, since the selected brush may be null.
bool HasBrush(const DcState& s) {
    return s.a.brush && s.a.brush->style != BS_NULL;
}

// Shapes build their spans only inside this box, so the cost of a huge shape depends on what is
// visible. It is a bounding box, and the clip itself may be smaller.
raster::Box Limit(const raster::Target& t) {
    return t.clip->Bounds();
}

std::vector<POINT> ToDevice(const DcState& s, const POINT* pts, size_t n) {
    std::vector<POINT> d(n);
    if (s.Identity()) {
        // DcState::ToDevice's shift and clamp, without a call per point.
        const int64_t ox = int64_t(s.a.viewportOrg.x) - s.a.windowOrg.x;
        const int64_t oy = int64_t(s.a.viewportOrg.y) - s.a.windowOrg.y;
        for (size_t i = 0; i < n; ++i)
            d[i] = POINT{ClampCoord(pts[i].x + ox), ClampCoord(pts[i].y + oy)};
        return d;
    }
    for (size_t i = 0; i < n; ++i)
        d[i] = s.ToDevice(pts[i].x, pts[i].y);
    return d;
}

// A path of device points as one stroke: cosmetic segments with a continuous dash phase, or the
// union of wide segments painted once.
void StrokePath(const raster::Target& t, const PenInfo& pen, const POINT* pts, size_t n, bool closed) {
    if (pen.null || n < 2) return;
    // Four points make three segments when open and four when closed; the fourth then runs from
    // pts[3] to pts[4 % 4], the first point.
    const size_t segs = closed ? n : n - 1;
    if (pen.width == 1) {
        // StrokeLine advances the phase, so a dash started in one segment goes on in the next
        // instead of restarting at each corner.
        int64_t phase = 0;
        for (size_t i = 0; i < segs; ++i)
            raster::StrokeLine(t, pts[i], pts[(i + 1) % n], pen.stroke, phase);
        return;
    }
    // Segments overlap at their joints. Painted one by one with R2_XORPEN, the overlaps would
    // cancel; collecting and normalising them first gives each pixel one operation.
    raster::SpanList sl;
    for (size_t i = 0; i < segs; ++i)
        raster::AddWideSegment(sl, pts[i], pts[(i + 1) % n], pen.width, Limit(t));
    sl.Normalize();
    raster::FillSpans(t, sl, raster::SolidFill(pen.stroke.color), pen.stroke.rop2);
}

// The pixels of a rectangle's outline in order, clockwise from the top-left corner.
void RectPerimeter(const raster::Box& d, std::vector<POINT>& out) {
    // The box excludes its right and bottom edges, so r and b are the last column and row inside
    // it.
    const int l = d.x0, t = d.y0, r = d.x1 - 1, b = d.y1 - 1;
    if (r < l || b < t) return;
    // In a box one pixel wide or high, the walks out and back would list the same pixels twice, so
    // a plain scan is used.
    if (r == l || b == t) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                out.push_back(POINT{x, y});
        return;
    }
    // Each walk stops before the corner at which the next begins, so no pixel comes twice. A 4 by
    // 3 box gives 3 + 2 + 3 + 2 = 10 pixels.
    for (int x = l; x < r; ++x)
        out.push_back(POINT{x, t});
    for (int y = t; y < b; ++y)
        out.push_back(POINT{r, y});
    for (int x = r; x > l; --x)
        out.push_back(POINT{x, b});
    for (int y = b; y > t; --y)
        out.push_back(POINT{l, y});
}

// The band a wide pen covers: the rows of the grown shape less those of the shrunk one, which go
// to `in` (the inside), both within the limit box's rows.
void PenBand(const raster::BoxShape& outer, const raster::BoxShape& inner, const raster::Box& lim,
             raster::SpanList& band, raster::SpanList& in) {
    outer.Area(band, lim.y0, lim.y1);
    // With an empty inner shape `in` stays empty and the band is the whole grown shape, as when
    // the pen is thicker than the shape.
    if (!inner.Empty()) inner.Area(in, lim.y0, lim.y1);
    band.Normalize();
    in.Normalize();
    // After this the band and the inside share no pixel, so a caller can paint both with any rop2
    // without touching a pixel twice.
    band.Subtract(in);
}

// Rectangle, ellipse and round rectangle: brush inside, pen around.
void DrawBoxShape(DcState& s, raster::BoxShape::Kind kind, const raster::Box& d, int cw, int ch) {
    raster::Target t;
    if (!s.Prepare(t)) return;
    if (d.Empty()) return;
    PenInfo pen = RealizePen(s);
    // Ordered outlines are built in full whatever the clip, so beyond 65536 pixels in either
    // direction the pattern is dropped and the cheaper clipped path is taken.
    if (int64_t(d.x1) - d.x0 > kMaxStyledBox || int64_t(d.y1) - d.y0 > kMaxStyledBox)
        pen.stroke.pattern.clear();
    const bool brush = HasBrush(s);
    const raster::Box lim = Limit(t);
    const int rop2 = s.a.rop2;
    raster::Fill fill;
    // The fill is made only when there is a brush to dereference; each use of it below sits behind
    // the same condition.
    if (brush) fill = MakeFill(s, *s.a.brush, false);
    if (pen.null) {
        if (!brush) return;
        // Without a pen the fill stops one pixel short at the right and bottom.
        const raster::BoxShape shape(kind, d.x0, d.y0, d.x1 - 1, d.y1 - 1, cw, ch);
        // A box that was not empty can become so here: one pixel wide, it has nothing left once
        // the right edge moves in.
        if (shape.Empty()) return;
        raster::SpanList area;
        shape.Area(area, lim.y0, lim.y1);
        raster::FillSpans(t, area, fill, rop2);
        return;
    }
    if (pen.width == 1) {
        const raster::BoxShape shape(kind, d.x0, d.y0, d.x1, d.y1, cw, ch);
        raster::SpanList outline, interior;
        // One pass yields both lists; passing null for the interior skips that part when no brush
        // will fill it.
        shape.Outline(outline, brush ? &interior : nullptr, lim.y0, lim.y1);
        if (brush) raster::FillSpans(t, interior, fill, rop2);
        if (pen.stroke.pattern.empty()) {
            raster::FillSpans(t, outline, raster::SolidFill(pen.stroke.color), rop2);
        } else {
            // Spans carry no drawing order, and a dash pattern needs one, so the outline is listed
            // again pixel by pixel along its path.
            std::vector<POINT> ordered;
            if (kind == raster::BoxShape::kRect)
                RectPerimeter(d, ordered);
            else
                shape.OrderedOutline(ordered);
            raster::StrokePixels(t, ordered, pen.stroke, 0);
        }
        return;
    }
    // An even pen cannot be centred on a pixel, so the spare pixel goes to the left and top. For w
    // = 4, lo is 2 and hi is 1: the left band covers x0 - 2 to x0 + 1 and the right one x1 - 3 to
    // x1, four pixels each.
    const int w = pen.width, lo = w / 2, hi = (w - 1) / 2;
    // Corner sizes grow and shrink with the outline so that the band keeps its thickness round the
    // corners: with cw = 10 and w = 4, the outer corner is 13 and the inner 7.
    const raster::BoxShape outer(kind, d.x0 - lo, d.y0 - lo, d.x1 + hi, d.y1 + hi, cw + w - 1, ch + w - 1);
    const raster::BoxShape inner(kind, d.x0 + hi + 1, d.y0 + hi + 1, d.x1 - 1 - lo, d.y1 - 1 - lo, cw - w + 1,
                                 ch - w + 1);
    raster::SpanList band, in;
    PenBand(outer, inner, lim, band, in);
    if (brush) raster::FillSpans(t, in, fill, rop2);
    raster::FillSpans(t, band, raster::SolidFill(pen.stroke.color), rop2);
}

// Decides the closing lines and the fill: an arc has neither, a pie closes through the centre and
// fills by angle, a chord closes straight and fills by side of the line.
enum class ArcKind { kArc, kPie, kChord };

// Doubled coordinates about the centre, y up.
struct Doubled {
    int64_t x, y;
};

// Doubling avoids halves: with a doubled centre of 3, pixels 1 and 2 lie at -1 and 1. The y sign
// is flipped because device rows grow downwards while the sweep tests count counter-clockwise with
// y up.
Doubled Rel(const raster::BoxShape& e, int64_t x, int64_t y) {
    return Doubled{2 * x - e.CenterX2(), -(2 * y - e.CenterY2())};
}

// Where the ray from the centre along v meets the ellipse through the pixel centres.
POINT RayEnd(const raster::Box& d, Doubled v) {
    // The half axes run between pixel centres. For a box from 0 to 11 the centre is 5 and a is 5;
    // the ray (10, 0) gives k = 0.5 and ends at column 10, the last one inside.
    const double cx = (double(d.x0) + d.x1 - 1) / 2.0, cy = (double(d.y0) + d.y1 - 1) / 2.0;
    const double a = std::max((double(d.x1) - d.x0 - 1) / 2.0, 0.0),
                 b = std::max((double(d.y1) - d.y0 - 1) / 2.0, 0.0);
    const double dx = double(v.x), dy = -double(v.y);
    double k = 0;
    // When the ellipse is flat in either direction k stays 0 and the centre is returned, which
    // avoids dividing by zero. The ray itself must not be (0, 0); MeasureArc sees to that.
    if (a > 0 && b > 0) k = 1.0 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    // Adding 0.5 and taking the floor rounds the same way on both sides of zero, where a plain
    // cast would cut towards zero.
    return POINT{LONG(std::floor(cx + k * dx + 0.5)), LONG(std::floor(cy + k * dy + 0.5))};
}

struct PixelSet {
    std::unordered_set<uint64_t> seen;
    // Packs x into the high and y into the low 32 bits. The casts through uint32_t keep a negative
    // y from spreading its sign over x. True means the pixel was not there before.
    bool Add(POINT p) { return seen.insert((uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y)).second; }
};

// Each pixel becomes a span of length one, in any order and possibly repeated, so the list has to
// be normalised before it is painted.
void AddPixels(raster::SpanList& sl, const std::vector<POINT>& pts) {
    for (const POINT& p : pts)
        sl.Add(p.y, p.x, p.x + 1);
}

// Arc, Pie and Chord: the outline is the part of the ellipse counter-clockwise from the start ray
// to the end ray (plus the radii or the chord); the fill is the sector or the segment.
// The rays, end points and pixel tests of one arc, pie or chord.
struct ArcGeometry {
    ArcKind kind;
    raster::Box box;
    // The ellipse of the whole box. Every ray and pixel is measured from its centre, including
    // when the fill itself uses a smaller ellipse.
    raster::BoxShape full;
    Doubled sv, ev; // start and end rays, from the centre
    POINT ps, pe;   // where they meet the ellipse
    POINT centre;
    Doubled cs, ce; // ps and pe about the centre

    // Whether the pixel lies counter-clockwise from the start ray to the end ray.
    bool InSweep(const raster::BoxShape& e, int x, int y) const {
        // The shape passed in must share the centre from which sv and ev were measured; the calls
        // here pass `full`.
        const Doubled v = Rel(e, x, y);
        return raster::InSweep(sv.x, sv.y, ev.x, ev.y, v.x, v.y);
    }
    // Chord side: left of the directed chord from the end point to the start point.
    bool InChord(const raster::BoxShape& e, int x, int y) const {
        // When start and end round to the same pixel the chord has no direction, so every pixel
        // counts and the whole ellipse is filled.
        if (ps.x == pe.x && ps.y == pe.y) return true;
        const Doubled v = Rel(e, x, y);
        // A cross product, in 128 bits because products of doubled coordinates may exceed 64. With
        // the start at (10, 0) and the end at (-10, 0) it is 20 * v.y, which keeps the upper half;
        // pixels on the line itself count as inside.
        const __int128 c = __int128(cs.x - ce.x) * (v.y - ce.y) - __int128(cs.y - ce.y) * (v.x - ce.x);
        return c >= 0;
    }
    // Whether a pixel inside the ellipse belongs to the fill.
    bool Keep(const raster::BoxShape& e, int x, int y) const {
        return kind == ArcKind::kChord ? InChord(e, x, y) : InSweep(e, x, y);
    }
};

// The rays through the start and end points (a point at the centre gives the ray to the right)
// and where they meet the ellipse of the box.
ArcGeometry MeasureArc(ArcKind kind, const raster::Box& d, POINT startDev, POINT endDev) {
    ArcGeometry g{
        kind, d, raster::BoxShape(raster::BoxShape::kEllipse, d.x0, d.y0, d.x1, d.y1), {}, {}, {}, {}, {},
        {},   {}};
    // The order matters from here on: the rays are needed for the meeting points, and those for cs
    // and ce.
    g.sv = Rel(g.full, startDev.x, startDev.y);
    g.ev = Rel(g.full, endDev.x, endDev.y);
    // A zero ray has no direction and would make RayEnd divide by the square root of zero.
    if (g.sv.x == 0 && g.sv.y == 0) g.sv = Doubled{1, 0};
    if (g.ev.x == 0 && g.ev.y == 0) g.ev = Doubled{1, 0};
    g.ps = RayEnd(d, g.sv);
    g.pe = RayEnd(d, g.ev);
    // Shifting halves the doubled centre downwards, so a box of even size uses the left and upper
    // of its middle pixels: 3 becomes 1.
    g.centre = POINT{LONG(g.full.CenterX2() >> 1), LONG(g.full.CenterY2() >> 1)};
    // Taken from the rounded points rather than from the rays, so the fill's edge follows the same
    // end points as the drawn chord.
    g.cs = Rel(g.full, g.ps.x, g.ps.y);
    g.ce = Rel(g.full, g.pe.x, g.pe.y);
    return g;
}

// ArcTo's line from the current position to the start of the arc.
void StrokeLineToArc(const raster::Target& t, const PenInfo& pen, POINT from, POINT to, int64_t& linePhase) {
    const POINT path[2] = {from, to};
    // StrokePath would start a phase of its own at 0. Calling StrokeLine directly leaves the
    // advanced phase with the caller, and PaintArcOutline then continues the dashes along the arc.
    if (pen.width == 1) {
        raster::StrokeLine(t, path[0], path[1], pen.stroke, linePhase);
    } else {
        StrokePath(t, pen, path, 2, false);
    }
}

// The outline's pixels: as spans, and for a styled pen also in drawing order (the pattern runs
// along them).
struct ArcOutline {
    // Filled for every pen, as the fill is cut by it; `ordered` stays empty for solid and wide
    // pens.
    raster::SpanList spans;
    std::vector<POINT> ordered;
};

// The pixels of the swept part of a ring of spans, within the limit box (one pixel beyond it).
void AddSweptPixels(const ArcGeometry& g, const raster::SpanList& ring, const raster::Box& lim,
                    raster::SpanList& out) {
    for (const raster::Span& sp : ring.spans) {
        // Each pixel is tested on its own, so the span is first cut to the visible columns;
        // otherwise a huge ellipse would cost its full width.
        const int x0 = std::max(sp.x0, lim.x0 - 1), x1 = std::min(sp.x1, lim.x1 + 1);
        for (int x = x0; x < x1; ++x)
            if (g.InSweep(g.full, x, sp.y)) out.Add(sp.y, x, x + 1);
    }
}

// The swept pixels of the ellipse's outline in drawing order: counter-clockwise from the first
// pixel at or after the start ray.
std::vector<POINT> OrderedSweptOutline(const ArcGeometry& g) {
    std::vector<POINT> all;
    g.full.OrderedOutline(all);
    // Angles are measured from the start ray with y up, so a growing angle means
    // counter-clockwise.
    const double a0 = std::atan2(double(g.sv.y), double(g.sv.x));
    std::vector<std::pair<double, POINT>> keyed;
    for (const POINT& p : all) {
        if (!g.InSweep(g.full, p.x, p.y)) continue;
        const Doubled v = Rel(g.full, p.x, p.y);
        double a = std::atan2(double(v.y), double(v.x)) - a0;
        // Brings the angle to zero or above. With the start ray at 170 degrees, a pixel at -170
        // gives -340 and then 20, so it correctly follows the start across the wrap.
        while (a < 0)
            a += 2.0 * 3.14159265358979323846;
        keyed.emplace_back(a, p);
    }
    // Stable, so pixels at equal angles keep the order in which OrderedOutline gave them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<POINT> ordered;
    for (const auto& k : keyed)
        ordered.push_back(k.second);
    return ordered;
}

// The radii of a pie or the chord of a chord, as one-pixel lines ending at the start point, drawn
// only where visible (within `only`) when it is given.
std::vector<POINT> ClosingLinePixels(const ArcGeometry& g, const raster::Box* only) {
    std::vector<POINT> lines;
    if (g.kind == ArcKind::kPie) {
        // Runs from the end of the arc to the centre and on to its start, so the pattern goes on
        // from where the arc stopped and the outline closes.
        raster::LinePixels(g.pe, g.centre, lines, only);
        raster::LinePixels(g.centre, g.ps, lines, only);
        // The final point is added by hand, whether or not it lies within `only`; callers rely on
        // clipping when painting.
        lines.push_back(g.ps);
    } else if (g.kind == ArcKind::kChord) {
        raster::LinePixels(g.pe, g.ps, lines, only);
        lines.push_back(g.ps);
    }
    return lines;
}

// The outline of a one-pixel pen. Solid outlines are made only where visible; styled ones are
// walked whole (their box is small), each pixel once, in drawing order.
ArcOutline ThinArcOutline(const ArcGeometry& g, const PenInfo& pen, const raster::Box& lim) {
    ArcOutline out;
    // Decides everything below: solid outlines need only visible pixels in any order, while dashed
    // ones need every pixel in sequence.
    const bool solid = pen.stroke.pattern.empty();
    if (solid) {
        raster::SpanList ring;
        g.full.Outline(ring, nullptr, lim.y0, lim.y1);
        ring.Normalize();
        AddSweptPixels(g, ring, lim, out.spans);
    } else {
        out.ordered = OrderedSweptOutline(g);
    }
    // A dashed line must not be cut to the limit box, because skipped pixels would shift the
    // pattern on the visible ones.
    const std::vector<POINT> lines = ClosingLinePixels(g, solid ? &lim : nullptr);
    if (solid) {
        AddPixels(out.spans, lines);
    } else {
        out.ordered.insert(out.ordered.end(), lines.begin(), lines.end());
        // Arc and closing lines can share pixels, notably at the end points. A repeat would use up
        // a pattern step and could undo itself with R2_XORPEN, so only the first occurrence stays,
        // in its place.
        PixelSet seen;
        std::vector<POINT> unique;
        for (const POINT& p : out.ordered)
            if (seen.Add(p)) unique.push_back(p);
        out.ordered.swap(unique);
        // The styled pen paints from `ordered`, but FillArcInterior subtracts the spans, so they
        // are needed here too.
        AddPixels(out.spans, out.ordered);
    }
    out.spans.Normalize();
    return out;
}

// The outline of a wide pen: the swept part of the band between the ellipses grown and shrunk by
// the pen, and the radii or chord as wide segments.
ArcOutline WideArcOutline(const ArcGeometry& g, int w, const raster::Box& lim) {
    ArcOutline out;
    const raster::Box& d = g.box;
    // Splits the pen width as DrawBoxShape does, so an arc and a full ellipse with the same box
    // and pen cover the same band.
    const int lo = w / 2, hi = (w - 1) / 2;
    const raster::BoxShape outer(raster::BoxShape::kEllipse, d.x0 - lo, d.y0 - lo, d.x1 + hi, d.y1 + hi);
    const raster::BoxShape inner(raster::BoxShape::kEllipse, d.x0 + hi + 1, d.y0 + hi + 1, d.x1 - 1 - lo,
                                 d.y1 - 1 - lo);
    // `in` only serves PenBand here; the inside is worked out separately by FillArcInterior.
    raster::SpanList band, in;
    PenBand(outer, inner, lim, band, in);
    // The sweep test cuts the band along the two rays, so the ends of a wide arc follow the rays
    // through the centre.
    AddSweptPixels(g, band, lim, out.spans);
    if (g.kind == ArcKind::kPie) {
        raster::AddWideSegment(out.spans, g.pe, g.centre, w, lim);
        raster::AddWideSegment(out.spans, g.centre, g.ps, w, lim);
    } else if (g.kind == ArcKind::kChord) {
        raster::AddWideSegment(out.spans, g.pe, g.ps, w, lim);
    }
    // Band and closing segments overlap near the end points; merging them lets PaintArcOutline
    // apply rop2 once per pixel.
    out.spans.Normalize();
    return out;
}

// The fill: the sector or segment inside the ellipse (one pixel smaller without a pen), less the
// outline.
void FillArcInterior(DcState& s, const raster::Target& t, const ArcGeometry& g, bool nullPen,
                     const raster::Box& lim, const raster::SpanList& outline) {
    // The caller has already checked HasBrush, which this dereference depends on.
    const raster::Fill fill = MakeFill(s, *s.a.brush, false);
    const raster::Box& d = g.box;
    const raster::BoxShape area =
        nullPen ? raster::BoxShape(raster::BoxShape::kEllipse, d.x0, d.y0, d.x1 - 1, d.y1 - 1) : g.full;
    if (area.Empty()) return;
    raster::SpanList rows, in;
    area.Area(rows, lim.y0, lim.y1);
    for (const raster::Span& sp : rows.spans) {
        const int x0 = std::max(sp.x0, lim.x0), x1 = std::min(sp.x1, lim.x1);
        // Start of the current run of kept pixels, or -1 when none is open. The loop goes one step
        // past the last column, where k is false, to close a run reaching the edge: columns 3 to 5
        // with x1 = 6 are added as [3, 6) at x = 6.
        int run = -1;
        for (int x = x0; x <= x1; ++x) {
            const bool k = x < x1 && g.Keep(g.full, x, sp.y);
            if (k && run < 0) run = x;
            if (!k && run >= 0) {
                in.Add(sp.y, run, x);
                run = -1;
            }
        }
    }
    in.Normalize();
    // Keeps the brush off the pen's pixels. With a combining rop2 the pen would otherwise mix with
    // the fill just laid beneath it. Without a pen the outline is empty and nothing is removed.
    in.Subtract(outline);
    raster::FillSpans(t, in, fill, s.a.rop2);
}

// The outline drawn with the pen: a styled one-pixel pen along its ordered pixels, any other pen
// as a solid fill of its spans.
void PaintArcOutline(const raster::Target& t, const PenInfo& pen, const ArcOutline& outline,
                     const int64_t* linePhase, int rop2) {
    // Without a line before the arc, linePhase is null and the pattern starts at its beginning.
    if (pen.width == 1 && !pen.stroke.pattern.empty())
        raster::StrokePixels(t, outline.ordered, pen.stroke, linePhase ? *linePhase : 0);
    else
        raster::FillSpans(t, outline.spans, raster::SolidFill(pen.stroke.color), rop2);
}

// Common to Arc, ArcTo, Pie and Chord. The last three pointers serve ArcTo and are null otherwise;
// lineFrom requires linePhase, which is dereferenced along with it.
void DrawArcShape(DcState& s, ArcKind kind, const raster::Box& d, POINT startDev, POINT endDev, POINT* arcEnd,
                  int64_t* linePhase, POINT* lineFrom) {
    if (d.Empty()) return;
    const ArcGeometry g = MeasureArc(kind, d, startDev, endDev);
    // Stored before Prepare, so ArcTo learns the end point even when nothing can be drawn. An
    // empty box returns earlier and leaves it unset.
    if (arcEnd) *arcEnd = g.pe;
    raster::Target t;
    if (!s.Prepare(t)) return;
    const raster::Box lim = Limit(t);
    PenInfo pen = RealizePen(s);
    // Done before the connecting line is drawn, so that line and the arc are both dashed or both
    // solid.
    if (int64_t(d.x1) - d.x0 > kMaxStyledBox || int64_t(d.y1) - d.y0 > kMaxStyledBox)
        pen.stroke.pattern.clear();
    if (lineFrom && !pen.null) StrokeLineToArc(t, pen, *lineFrom, g.ps, *linePhase);
    ArcOutline outline;
    // The outline is computed before the fill, which subtracts it, but painted after it.
    if (!pen.null) outline = pen.width == 1 ? ThinArcOutline(g, pen, lim) : WideArcOutline(g, pen.width, lim);
    if (kind != ArcKind::kArc && HasBrush(s)) FillArcInterior(s, t, g, pen.null, lim, outline.spans);
    if (!pen.null) PaintArcOutline(t, pen, outline, linePhase, s.a.rop2);
}

// A region in logical units as device pixels.
QRegion RegionToDevice(const DcState& s, const QRegion& r) {
    // Without scaling the region can be shifted as a whole; otherwise each of its rectangles is
    // mapped and the results are united.
    if (s.Identity()) {
        QRegion d = r;
        d.translate(s.a.viewportOrg.x - s.a.windowOrg.x, s.a.viewportOrg.y - s.a.windowOrg.y);
        return d;
    }
    QRegion d;
    for (const QRect& q : r) {
        // Uses left + width because QRect::right() is the last column inside, one less than the
        // exclusive edge a box needs.
        const raster::Box b = s.ToDeviceBox(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
        if (!b.Empty()) d |= QRegion(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
    return d;
}

void PaintRegion(DcState& s, const QRegion& device, const raster::Fill& fill, int rop2) {
    raster::Target t;
    if (!s.Prepare(t)) return;
    // The rectangles of a QRegion do not overlap, so an inverting rop2 meets each pixel once.
    for (const QRect& q : device) {
        raster::FillBox(t, raster::Box{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}, fill,
                        rop2);
    }
}

// Pixels whose whole run of +-n neighbours along one axis lies in the region. Erosions add up
// (eroding by a then b erodes by a + b), and doubling gives n = 2^k in k steps:
// E(2s) = E(s) & E(s) shifted by +-s.
QRegion Erode(const QRegion& r, int n, bool horizontal) {
    // A distance of 0 returns the region as it is, so FrameRgn with width 0 gets no frame at the
    // sides.
    if (n <= 0 || r.isEmpty()) return r;
    const QRect box = r.boundingRect();
    // A surviving pixel needs a run of 2n + 1. For n = 3 that is 7, so a region only 6 wide erodes
    // to nothing and the work below is skipped.
    if (int64_t(n) * 2 >= int64_t(horizontal ? box.width() : box.height())) return QRegion();
    auto shifted = [&](const QRegion& x, int s) {
        return horizontal ? x.translated(s, 0) : x.translated(0, s);
    };
    // Erodes by 2^k: the first step gives 1 and each round doubles it. For k = 2 the rounds s = 1
    // and s = 2 give 2 and then 4.
    auto erodePow2 = [&](const QRegion& x, int k) {
        QRegion e = x & shifted(x, 1) & shifted(x, -1);
        for (int s = 1; s < (1 << k); s *= 2)
            e = e & shifted(e, s) & shifted(e, -s);
        return e;
    };
    QRegion out = r;
    // Takes the binary digits of n one by one: n = 5 erodes by 1 and then by 4.
    for (int k = 0; (n >> k) != 0; ++k)
        if ((n >> k) & 1) out = erodePow2(out, k);
    return out;
}

// False for a null wrapper or a handle without region pixels, which the region calls report as
// FALSE.
bool RegionOf(CRgn* rgn, QRegion& out) {
    return rgn && GetRegionPixels(static_cast<HRGN>(rgn->m_hObject), out);
}

} // namespace

// ---- Lines ----

CPoint CDC::GetCurrentPosition() const {
    return m_state ? CPoint(m_state->a.pos) : CPoint();
}

// The position is kept in logical units and mapped only when used, so a change of mapping in
// between moves the start of the next line.
CPoint CDC::MoveTo(int x, int y) {
    if (!m_state) return CPoint();
    const CPoint old(m_state->a.pos);
    m_state->a.pos = POINT{x, y};
    return old;
}

CPoint CDC::MoveTo(POINT p) {
    return MoveTo(p.x, p.y);
}

BOOL CDC::LineTo(int x, int y) {
    if (!m_state) return FALSE;
    DcState& s = *m_state;
    // Both ends are mapped before the position is overwritten, since the line starts at the old
    // one.
    const POINT path[2] = {s.ToDevice(s.a.pos.x, s.a.pos.y), s.ToDevice(x, y)};
    // The position moves even when Prepare fails or the pen is null, so a chain of LineTo calls
    // stays consistent.
    s.a.pos = POINT{x, y};
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    StrokePath(t, RealizePen(s), path, 2, false);
    return TRUE;
}

BOOL CDC::LineTo(POINT p) {
    return LineTo(p.x, p.y);
}

BOOL CDC::Polyline(const POINT* points, int count) {
    if (!m_state || !points || count < 2) return FALSE;
    DcState& s = *m_state;
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    const auto d = ToDevice(s, points, static_cast<size_t>(count));
    const PenInfo pen = RealizePen(s);
    // Solid one-pixel lines need no dash phase and no union of segments, so they go to
    // StrokeSolidPaths as a single path. Dashed and wide pens go through StrokePath.
    if (!pen.null && pen.width == 1 && pen.stroke.pattern.empty()) {
        const DWORD n = DWORD(count);
        raster::StrokeSolidPaths(t, d.data(), &n, 1, pen.stroke.color, pen.stroke.rop2);
        return TRUE;
    }
    StrokePath(t, pen, d.data(), d.size(), false);
    return TRUE;
}

// One point is enough here, because the current position is put in front and Polyline then has its
// two.
BOOL CDC::PolylineTo(const POINT* points, int count) {
    if (!m_state || !points || count < 1) return FALSE;
    std::vector<POINT> path;
    path.push_back(m_state->a.pos);
    path.insert(path.end(), points, points + count);
    // The position is already copied into the path, so it can move to the last point before
    // anything is drawn.
    m_state->a.pos = points[count - 1];
    return Polyline(path.data(), static_cast<int>(path.size()));
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
    if (!m_state || !points || !counts || polylines <= 0) return FALSE;
    // All counts are checked first, so one short polyline refuses the whole call instead of
    // leaving part of it drawn.
    for (int i = 0; i < polylines; ++i)
        if (counts[i] < 2) return FALSE;
    DcState& s = *m_state;
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    const PenInfo pen = RealizePen(s);
    if (pen.null) return TRUE;
    // One mapping pass and one rasteriser call cover all polylines; the counts mark where each
    // ends in the shared array.
    if (pen.width == 1 && pen.stroke.pattern.empty()) {
        size_t total = 0;
        for (int i = 0; i < polylines; ++i)
            total += counts[i];
        const auto d = ToDevice(s, points, total);
        raster::StrokeSolidPaths(t, d.data(), counts, polylines, pen.stroke.color, pen.stroke.rop2);
        return TRUE;
    }
    // Offset of the current polyline in the shared array: counts 3 and 2 give offsets 0 and 3.
    // Each StrokePath call starts its dash pattern afresh.
    size_t base = 0;
    for (int i = 0; i < polylines; ++i) {
        const auto d = ToDevice(s, points + base, counts[i]);
        StrokePath(t, pen, d.data(), d.size(), false);
        base += counts[i];
    }
    return TRUE;
}

namespace {
// Each piece starts where the last one ended, so the joints come once.
void FlattenBeziers(const POINT* dev, size_t n, std::vector<POINT>& out) {
    // Steps by three because neighbours share an end point: 7 points make two curves, 0 to 3 and 3
    // to 6.
    for (size_t i = 0; i + 3 < n; i += 3)
        raster::FlattenBezier(dev[i], dev[i + 1], dev[i + 2], dev[i + 3], out);
}
} // namespace

BOOL CDC::PolyBezier(const POINT* points, int count) {
    // The first curve takes four points and each further one three, so valid counts are 4, 7, 10
    // and so on.
    if (!m_state || !points || count < 4 || (count - 1) % 3 != 0) return FALSE;
    DcState& s = *m_state;
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    const auto d = ToDevice(s, points, static_cast<size_t>(count));
    std::vector<POINT> flat;
    FlattenBeziers(d.data(), d.size(), flat);
    // The flattened curves are stroked as one path, so dashes run on across the joints and wide
    // segments are painted once.
    if (flat.size() >= 2) StrokePath(t, RealizePen(s), flat.data(), flat.size(), false);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* points, int count) {
    // The current position supplies the first point, so multiples of three are valid: 6 given
    // points become the 7 that PolyBezier accepts.
    if (!m_state || !points || count < 3 || count % 3 != 0) return FALSE;
    std::vector<POINT> path;
    path.push_back(m_state->a.pos);
    path.insert(path.end(), points, points + count);
    m_state->a.pos = points[count - 1];
    return PolyBezier(path.data(), static_cast<int>(path.size()));
}

namespace {
// Arc, Pie and Chord: the logical bounding box and a point on each of the start and end rays.
BOOL DrawArcCall(DcState* s, ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!s) return FALSE;
    // Passes null for the three ArcTo pointers, so these calls neither use nor move the current
    // position.
    DrawArcShape(*s, kind, s->ToDeviceBox(x1, y1, x2, y2), s->ToDevice(x3, y3), s->ToDevice(x4, y4), nullptr,
                 nullptr, nullptr);
    return TRUE;
}
} // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return DrawArcCall(m_state.get(), ArcKind::kArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT r, POINT a, POINT b) {
    return r ? Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y) : FALSE;
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!m_state) return FALSE;
    DcState& s = *m_state;
    POINT from = s.ToDevice(s.a.pos.x, s.a.pos.y), end{0, 0};
    int64_t phase = 0;
    const raster::Box box = s.ToDeviceBox(x1, y1, x2, y2);
    // Draws the line from the current position and the arc with one phase, and returns the arc's
    // end in device units.
    DrawArcShape(s, ArcKind::kArc, box, s.ToDevice(x3, y3), s.ToDevice(x4, y4), &end, &phase, &from);
    // With an empty box `end` still holds its initial zeros, so the position is left alone.
    // Otherwise it is mapped back, because the DC keeps it in logical units.
    if (!box.Empty()) s.a.pos = s.ToLogical(end.x, end.y);
    return TRUE;
}

BOOL CDC::ArcTo(LPCRECT r, POINT a, POINT b) {
    return r ? ArcTo(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y) : FALSE;
}

// ---- Shapes ----

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_state) return FALSE;
    DrawBoxShape(*m_state, raster::BoxShape::kRect, m_state->ToDeviceBox(left, top, right, bottom), 0, 0);
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT r) {
    return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    if (!m_state) return FALSE;
    SIZE corner{width, height};
    // The corner size is a length, not a point, so it is scaled as a SIZE. Signs are dropped below
    // in 64 bits, where the absolute value of the smallest int still fits.
    LPtoDP(&corner);
    DrawBoxShape(*m_state, raster::BoxShape::kRoundRect, m_state->ToDeviceBox(left, top, right, bottom),
                 ClampCoord(std::abs(int64_t(corner.cx))), ClampCoord(std::abs(int64_t(corner.cy))));
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT r, POINT c) {
    return r ? RoundRect(r->left, r->top, r->right, r->bottom, c.x, c.y) : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_state) return FALSE;
    DrawBoxShape(*m_state, raster::BoxShape::kEllipse, m_state->ToDeviceBox(left, top, right, bottom), 0, 0);
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT r) {
    return r ? Ellipse(r->left, r->top, r->right, r->bottom) : FALSE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return DrawArcCall(m_state.get(), ArcKind::kPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(LPCRECT r, POINT a, POINT b) {
    return r ? Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y) : FALSE;
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return DrawArcCall(m_state.get(), ArcKind::kChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(LPCRECT r, POINT a, POINT b) {
    return r ? Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y) : FALSE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!m_state || !points || count < 2) return FALSE;
    // A single polygon is passed as an array of one count, so both calls share the checks and the
    // painting order.
    return PolyPolygon(points, &count, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
    if (!m_state || !points || !counts || polygons <= 0) return FALSE;
    size_t total = 0;
    for (int i = 0; i < polygons; ++i) {
        // Checked for all polygons before anything is painted, so a bad count never leaves a
        // partial drawing.
        if (counts[i] < 2) return FALSE;
        total += static_cast<size_t>(counts[i]);
    }
    DcState& s = *m_state;
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    const auto d = ToDevice(s, points, total);
    if (HasBrush(s)) {
        raster::SpanList sl;
        // All polygons are scanned together under the DC's fill mode, so overlaps between them can
        // form holes; scanning them one at a time would lose that.
        raster::ScanPolygons(d.data(), counts, polygons, s.a.polyFillMode, Limit(t), sl);
        raster::FillSpans(t, sl, MakeFill(s, *s.a.brush, false), s.a.rop2);
    }
    const PenInfo pen = RealizePen(s);
    size_t base = 0;
    for (int i = 0; i < polygons; ++i) {
        // Outlines go over the fill, each closed back to its first point and with its own dash
        // phase.
        StrokePath(t, pen, d.data() + base, static_cast<size_t>(counts[i]), true);
        base += static_cast<size_t>(counts[i]);
    }
    return TRUE;
}

// ---- Fills with brushes ----

namespace {
// Always copies, whatever rop2 the DC has set. A null rectangle, an unknown handle or a null brush
// paints nothing.
void PatternFillRect(DcState& s, LPCRECT r, HBRUSH brush) {
    if (!r) return;
    auto b = FindObjectAs<BrushData>(brush, OBJ_BRUSH);
    if (!b || b->style == BS_NULL) return;
    raster::Target t;
    if (!s.Prepare(t)) return;
    raster::FillBox(t, s.ToDeviceBox(r->left, r->top, r->right, r->bottom), MakeFill(s, *b, true),
                    R2_COPYPEN);
}
} // namespace

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (!m_state || !brush) return;
    PatternFillRect(*m_state, rect, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (!m_state || !brush || !rect) return;
    const RECT r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return;
    const HBRUSH h = static_cast<HBRUSH>(brush->m_hObject);
    // Four strips one logical unit thick. For (0, 0, 10, 5) the top and bottom take rows 0 and 4
    // in full, and the sides rows 1 to 3 of columns 0 and 9, so the corners are painted once.
    const RECT top{r.left, r.top, r.right, r.top + 1}, bottom{r.left, r.bottom - 1, r.right, r.bottom};
    const RECT left{r.left, r.top + 1, r.left + 1, r.bottom - 1},
        right{r.right - 1, r.top + 1, r.right, r.bottom - 1};
    PatternFillRect(*m_state, &top, h);
    // In a rectangle one unit high the bottom strip would be the top one again; the same holds
    // below for the right strip at width one.
    if (r.bottom - r.top > 1) PatternFillRect(*m_state, &bottom, h);
    PatternFillRect(*m_state, &left, h);
    if (r.right - r.left > 1) PatternFillRect(*m_state, &right, h);
}

// R2_NOT ignores the colour passed, and a second call with the same rectangle restores the pixels.
void CDC::InvertRect(LPCRECT rect) {
    if (!m_state || !rect) return;
    DcState& s = *m_state;
    raster::Target t;
    if (!s.Prepare(t)) return;
    raster::FillBox(t, s.ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom),
                    raster::SolidFill(raster::kBlack), R2_NOT);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
    QRegion r;
    if (!m_state || !brush || !RegionOf(region, r)) return FALSE;
    auto b = FindObjectAs<BrushData>(brush->m_hObject, OBJ_BRUSH);
    // An unknown brush handle is a failure, while a null brush is a success that paints nothing.
    if (!b) return FALSE;
    if (b->style != BS_NULL)
        PaintRegion(*m_state, RegionToDevice(*m_state, r), MakeFill(*m_state, *b, true), R2_COPYPEN);
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    QRegion r;
    if (!m_state || !brush || !RegionOf(region, r) || width < 0 || height < 0) return FALSE;
    auto b = FindObjectAs<BrushData>(brush->m_hObject, OBJ_BRUSH);
    if (!b) return FALSE;
    const QRegion d = RegionToDevice(*m_state, r);
    // The frame is what erosion by the frame's width and height removes.
    const QRegion inner = Erode(Erode(d, width, true), height, false);
    if (b->style != BS_NULL) PaintRegion(*m_state, d - inner, MakeFill(*m_state, *b, true), R2_COPYPEN);
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* region) {
    QRegion r;
    if (!m_state || !RegionOf(region, r)) return FALSE;
    PaintRegion(*m_state, RegionToDevice(*m_state, r), raster::SolidFill(raster::kBlack), R2_NOT);
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) {
    QRegion r;
    if (!m_state || !RegionOf(region, r)) return FALSE;
    // Unlike FillRgn, this uses the DC's selected brush and its rop2; without a brush it still
    // reports success.
    if (HasBrush(*m_state))
        PaintRegion(*m_state, RegionToDevice(*m_state, r), MakeFill(*m_state, *m_state->a.brush, false),
                    m_state->a.rop2);
    return TRUE;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (!m_state || !rect) return;
    DcState& s = *m_state;
    // The new background colour stays set after the call, and is set even when nothing can be
    // drawn. Later text, dash gaps and monochrome blits will see it.
    s.a.bkColor = color;
    raster::Target t;
    if (!s.Prepare(t)) return;
    raster::FillBox(t, s.ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom),
                    raster::SolidFill(s.DevicePixel(color)), R2_COPYPEN);
}

namespace {
// Adds in 64 bits and clamps, so extreme coordinates stop at the limit instead of wrapping to the
// other side.
LONG Sum(int64_t a, int64_t b) {
    return ClampCoord(a + b);
}
} // namespace

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT r{x, y, Sum(x, cx), Sum(y, cy)};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect) return;
    // Width and height come from differences, which may not fit an int either, hence the 64-bit
    // negation and the clamp.
    Draw3dRect(rect->left, rect->top, Sum(rect->right, -int64_t(rect->left)),
               Sum(rect->bottom, -int64_t(rect->top)), topLeft, bottomRight);
}

// Top and left edges in the first colour, right and bottom edges (with both far corners) in
// the second.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // For (0, 0, 10, 5) the top strip covers columns 0 to 8 and the left one rows 0 to 3, leaving
    // the far ends to the second colour.
    FillSolidRect(x, y, Sum(cx, -1), 1, topLeft);
    FillSolidRect(x, y, 1, Sum(cy, -1), topLeft);
    // The negative size runs back from the far edge: x = 10 with width -1 covers column 9. The
    // last of these calls leaves bottomRight as the DC's background colour.
    FillSolidRect(Sum(x, cx), y, -1, cy, bottomRight);
    FillSolidRect(x, Sum(y, cy), cx, -1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    if (!m_state || !rect) return;
    DcState& s = *m_state;
    raster::Target t;
    if (!s.Prepare(t)) return;
    std::vector<POINT> border;
    const raster::Box d = s.ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom);
    // The border is listed pixel by pixel whatever the clip, so an oversized rectangle is not
    // drawn at all.
    if (int64_t(d.x1) - d.x0 > kMaxStyledBox || int64_t(d.y1) - d.y0 > kMaxStyledBox) return;
    RectPerimeter(d, border);
    // Inverts every other pixel, chosen by the parity of its device position. The same rectangle
    // drawn again hits the same pixels and so removes the border.
    for (const POINT& p : border)
        if (((p.x + p.y) & 1) == 0) raster::PlotPixel(t, p.x, p.y, raster::kBlack, R2_NOT);
}

// ---- Pixels ----

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_state) return CLR_INVALID;
    raster::Target t;
    if (!m_state->Prepare(t)) return CLR_INVALID;
    const POINT d = m_state->ToDevice(x, y);
    // This check must come before the row is indexed, as the point may lie outside the surface; a
    // clipped pixel reads as CLR_INVALID.
    if (!t.clip->Contains(d.x, d.y)) return CLR_INVALID;
    return raster::ColorFromPixel(t.Row(d.y)[d.x]);
}

COLORREF CDC::GetPixel(POINT p) const {
    return GetPixel(p.x, p.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    if (!m_state) return CLR_INVALID;
    raster::Target t;
    if (!m_state->Prepare(t)) return CLR_INVALID;
    const POINT d = m_state->ToDevice(x, y);
    if (!t.clip->Contains(d.x, d.y)) return CLR_INVALID;
    const Pixel p = m_state->DevicePixel(color);
    // Stored directly, without rop2. The returned colour is that of the stored pixel, which can
    // differ from the one asked for.
    t.Row(d.y)[d.x] = p;
    return raster::ColorFromPixel(p);
}

COLORREF CDC::SetPixel(POINT p, COLORREF color) {
    return SetPixel(p.x, p.y, color);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) {
    // FALSE therefore also covers a pixel that is clipped away, not just a missing state.
    return SetPixel(x, y, color) != CLR_INVALID;
}

BOOL CDC::SetPixelV(POINT p, COLORREF color) {
    return SetPixelV(p.x, p.y, color);
}

// ---- Free functions ----

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        const CPoint o = d.MoveTo(x, y);
        // The old position is optional; callers that do not need it pass null.
        if (old) *old = o;
        return TRUE;
    });
}
BOOL LineTo(HDC dc, int x, int y) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.LineTo(x, y); });
}
BOOL Polyline(HDC dc, const POINT* points, int count) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Polyline(points, count); });
}
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, int polylines) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.PolyPolyline(points, counts, polylines); });
}
BOOL Polygon(HDC dc, const POINT* points, int count) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Polygon(points, count); });
}
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.PolyPolygon(points, counts, polygons); });
}
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
    // A count too large for int turns negative in the cast and is refused by PolyBezier's lower
    // limit.
    return WithDC(dc, FALSE, [&](CDC& d) { return d.PolyBezier(points, static_cast<int>(count)); });
}
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Rectangle(left, top, right, bottom); });
}
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Ellipse(left, top, right, bottom); });
}
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.RoundRect(left, top, right, bottom, width, height); });
}
BOOL Arc(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Arc(x1, y1, x2, y2, x3, y3, x4, y4); });
}
BOOL Pie(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Pie(x1, y1, x2, y2, x3, y3, x4, y4); });
}
BOOL Chord(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.Chord(x1, y1, x2, y2, x3, y3, x4, y4); });
}
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto s = FindDC(dc);
    // The brush is looked up here only to report 0 for an unknown handle; PatternFillRect finds it
    // again. A null brush passes and returns 1 without painting.
    if (!s || !rect || !FindObjectAs<BrushData>(brush, OBJ_BRUSH)) return 0;
    PatternFillRect(*s, rect, brush);
    return 1;
}
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return WithDC(dc, 0, [&](CDC& d) {
        CBrush* b = CBrush::FromHandle(brush);
        // Checked here because the method returns nothing. An empty rectangle still returns 1,
        // although no strip is drawn.
        if (!b || !rect) return 0;
        d.FrameRect(rect, b);
        return 1;
    });
}
BOOL InvertRect(HDC dc, const RECT* rect) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        // InvertRect of the DC is void and ignores a null rectangle silently, so the failure has
        // to be reported here.
        if (!rect) return FALSE;
        d.InvertRect(rect);
        return TRUE;
    });
}
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    return WithDC(dc, FALSE,
                  [&](CDC& d) { return d.FillRgn(CRgn::FromHandle(region), CBrush::FromHandle(brush)); });
}
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        return d.FrameRgn(CRgn::FromHandle(region), CBrush::FromHandle(brush), width, height);
    });
}
BOOL InvertRgn(HDC dc, HRGN region) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.InvertRgn(CRgn::FromHandle(region)); });
}
BOOL PaintRgn(HDC dc, HRGN region) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.PaintRgn(CRgn::FromHandle(region)); });
}
COLORREF GetPixel(HDC dc, int x, int y) {
    // The fallback is CLR_INVALID rather than 0, because 0 is a valid colour, black.
    return WithDC(dc, CLR_INVALID, [&](CDC& d) { return d.GetPixel(x, y); });
}
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    return WithDC(dc, CLR_INVALID, [&](CDC& d) { return d.SetPixel(x, y, color); });
}
