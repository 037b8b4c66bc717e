/*
 * Bends single figures, and through them whole ring sets, by way of the surface library. A figure
 * is shifted so that the rectangle's left and top become zero, handed over as a cubic or as line
 * ends, and the cubic that comes back is shifted by the same corner into a Bezier figure. The box
 * warps cut a figure into pieces first and append several results, while the projections and the
 * perspective bend return one. The CRingArray methods at the end pass these functions as callbacks
 * to the ring steps of ringwarp.h.
 */
#include "ringcore/model/figurewarp.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringwarp.h"
#include "surfwrap/boxwarp.h"
#include "surfwrap/projection.h"

namespace {

constexpr double kPi = 3.14159265;
// Half of kPi to the same digits, so the ball's second angle range stays centred on the quarter
// turn.
constexpr double kHalfPi = 1.570796325;

// The strengths go to the box warps in single precision; out-of-range values saturate.
float ToFloat(double v) {
    // Not-a-number passes through unclamped.
    if (std::isnan(v)) return float(v);
    // Clamping comes before the cast because converting a double beyond float's range is undefined
    // in C++; infinities end up at the limits too.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return float(v);
}

_Bezier Relative(const tagFIGURE& f, const CDRect& rect) {
    _Bezier s;
    for (int k = 0; k < 4; ++k) {
        const CDPoint p = f.GetPoint(k);
        s.x[k] = p.x - rect.left;
        s.y[k] = p.y - rect.top;
    }
    return s;
}

// The piece's points taken as they come back (the surface library returns control points)
// and moved back by the rectangle's corner.
tagFIGURE Absolute(const _Bezier& s, const CDRect& rect, WORD direction, WORD lastWord) {
    tagFIGURE f{};
    f.type = FIGURE_BEZIER;
    for (int k = 0; k < 4; ++k)
        f.SetPoint(k, CDPoint(s.x[k] + rect.left, s.y[k] + rect.top));
    f.direction = direction;
    f.lastWord = lastWord;
    return f;
}

// A line as the cubic with its inner control points at its thirds.
_Bezier LineCubic(double x0, double y0, double x3, double y3) {
    _Bezier s;
    s.x[0] = x0;
    s.y[0] = y0;
    // Thirds make the cubic run at even speed: x0 = 0 and x3 = 9 give 3 and 6, so parameter 0.5
    // falls on 4.5.
    s.x[1] = (2.0 * x0 + x3) / 3.0;
    s.y[1] = (2.0 * y0 + y3) / 3.0;
    s.x[2] = (x0 + 2.0 * x3) / 3.0;
    s.y[2] = (y0 + 2.0 * y3) / 3.0;
    s.x[3] = x3;
    s.y[3] = y3;
    return s;
}

// Shifts a target corner into the same frame as the figure; its number, 1 to 4, travels as the
// third value.
_dian Corner(const CDPoint& c, const CDRect& rect, int number) {
    return _dian{c.x - rect.left, c.y - rect.top, double(number)};
}

} // namespace

TransComplexValues ReadTransComplexPara(const tagTRANSCOMPLEXPARA* para) {
    TransComplexValues v{-1, 0.0, 0.0, 0.0, 0.0};
    if (!para) return v;
    const auto* bytes = reinterpret_cast<const unsigned char*>(para);
    std::int32_t kind;
    // Copied bytewise because the doubles start at offset 4, where an 8-byte value need not be
    // aligned.
    std::memcpy(&kind, bytes, 4);
    v.kind = kind;
    std::memcpy(&v.d4, bytes + 4, 8);
    std::memcpy(&v.d12, bytes + 12, 8);
    std::memcpy(&v.d20, bytes + 20, 8);
    std::memcpy(&v.d28, bytes + 28, 8);
    return v;
}

void ChangeLineArt(CFigureArray& out, tagFIGURE line, const CDRect& rect, int style, double p, double q) {
    const double w = rect.Width(), h = rect.Height();
    const double side = std::fmax(w, h);
    // Written as a negation so that a side that is not a number also ends here. A box with only
    // one side near zero still goes on to the warp.
    if (!(side >= 0.00001)) {
        out.Add(line); // no box to warp in
        return;
    }
    const CDPoint p0 = line.P0, p3 = line.P3;
    // A line of length 50 in a box whose larger side is 100 gives trunc(5) + 1 = 6 pieces.
    const int n = WarpPieces((p3 - p0).GetLength(), side);
    const float fp = ToFloat(p), fq = ToFloat(q);
    CDPoint prev = p0;
    for (int i = 1; i <= n; ++i) {
        // Measured from p0 each time, so rounding does not build up; prev then hands the identical
        // point to the next piece as its start.
        const CDPoint next = p0 + (p3 - p0) * (double(i) / n);
        const _Bezier s = TransLine(prev.x - rect.left, prev.y - rect.top, next.x - rect.left,
                                    next.y - rect.top, w, h, style, fp, fq);
        out.Add(Absolute(s, rect, line.direction, line.lastWord));
        prev = next;
    }
}

void ChangeBezierArt(CFigureArray& out, tagFIGURE bezier, const CDRect& rect, int style, double p, double q) {
    const double w = rect.Width(), h = rect.Height();
    const double side = std::fmax(w, h);
    if (!(side >= 0.00001)) {
        out.Add(bezier);
        return;
    }
    const int n = WarpPieces(GetLineLength(bezier), side);
    const float fp = ToFloat(p), fq = ToFloat(q);
    for (int i = 1; i <= n; ++i) {
        // GetPartFig overwrites its argument and the parameters refer to the whole curve, so each
        // round starts from a fresh copy.
        tagFIGURE piece = bezier;
        // With n = 4 the second round takes 0.25 to 0.5. The result is not tested: a piece without
        // length is still rewritten, warped and appended, so the count stays n.
        GetPartFig(piece, double(i - 1) / n, double(i) / n);
        const _Bezier s = TransBezier(Relative(piece, rect), w, h, style, fp, fq);
        out.Add(Absolute(s, rect, bezier.direction, bezier.lastWord));
    }
}

tagFIGURE ChangeLineComplex(const tagFIGURE& line, const tagTRANSCOMPLEXPARA* para, const CDRect& rect) {
    const TransComplexValues v = ReadTransComplexPara(para);
    const double w = rect.Width(), h = rect.Height();
    const double x0 = line.P0.x - rect.left, y0 = line.P0.y - rect.top;
    const double x3 = line.P3.x - rect.left, y3 = line.P3.y - rect.top;
    _Bezier s;
    switch (v.kind) {
    case 0:
        s = GetCylLine(x0, y0, x3, y3, w, h, v.d4, v.d12, v.d20 * kPi / 180.0);
        break;
    case 1:
        s = GetYTLine(x0, y0, x3, y3, v.d28 * kPi / 180.0, v.d4, v.d12, w, h, v.d20 * kPi / 180.0);
        break;
    case 2:
        // d20 and d12 are full angles split about a middle, hence 360: d20 = 90 gives -45 to 45
        // degrees, and d12 = 60 runs from 120 down to 60 degrees, all in radians.
        s = GetBallLine(x0, y0, x3, y3, w, h, v.d4, -v.d20 * kPi / 360.0, v.d20 * kPi / 360.0,
                        kHalfPi + v.d12 * kPi / 360.0, kHalfPi - v.d12 * kPi / 360.0);
        break;
    case 3:
        // Here d4 and d12 are the angles, while d20 and d28 pass unconverted; in the other kinds
        // d4 passes as it is.
        s = GetRingLine(x0, y0, x3, y3, w, h, v.d4 * kPi / 180.0, v.d12 * kPi / 180.0, v.d20, v.d28);
        break;
    default:
        s = LineCubic(x0, y0, x3, y3);
        break;
    }
    return Absolute(s, rect, 0, 0);
}

tagFIGURE ChangeBezierComplex(const tagFIGURE& bezier, const tagTRANSCOMPLEXPARA* para, const CDRect& rect) {
    const TransComplexValues v = ReadTransComplexPara(para);
    const double w = rect.Width(), h = rect.Height();
    _Bezier s = Relative(bezier, rect);
    // The conversions must match those of ChangeLineComplex case by case, or lines and curves that
    // meet in a ring would land on different surfaces.
    switch (v.kind) {
    case 0:
        s = GetCylBezier(s, w, h, v.d4, v.d12, v.d20 * kPi / 180.0);
        break;
    case 1:
        s = GetYTBezier(s, v.d28 * kPi / 180.0, v.d4, v.d12, w, h, v.d20 * kPi / 180.0);
        break;
    case 2:
        s = GetBallBezier(s, w, h, v.d4, -v.d20 * kPi / 360.0, v.d20 * kPi / 360.0,
                          kHalfPi + v.d12 * kPi / 360.0, kHalfPi - v.d12 * kPi / 360.0);
        break;
    case 3:
        s = GetRingBezier(s, w, h, v.d4 * kPi / 180.0, v.d12 * kPi / 180.0, v.d20, v.d28);
        break;
    default:
        break;
    }
    return Absolute(s, rect, 0, 0);
}

// The three pointers must not be null and corners must hold four points, in the order the numbers
// 1 to 4 give them.
tagFIGURE PerspectiveLine(const CDRect* rect, const tagFIGURE* line, const CDPoint* corners) {
    const CDRect& r = *rect;
    const _Bezier s = GetTSLine(line->P0.x - r.left, line->P0.y - r.top, line->P3.x - r.left,
                                line->P3.y - r.top, r.Width(), r.Height(), Corner(corners[0], r, 1),
                                Corner(corners[1], r, 2), Corner(corners[2], r, 3), Corner(corners[3], r, 4));
    return Absolute(s, r, 0, 0);
}

tagFIGURE PerspectiveBezier(const CDRect* rect, const tagFIGURE* bezier, const CDPoint* corners) {
    const CDRect& r = *rect;
    const _Bezier s =
        GetTSBezier(Relative(*bezier, r), r.Width(), r.Height(), Corner(corners[0], r, 1),
                    Corner(corners[1], r, 2), Corner(corners[2], r, 3), Corner(corners[3], r, 4));
    return Absolute(s, r, 0, 0);
}

// The ring-set distortions: the steps of ringwarp.h with the figure warps above.

void CRingArray::Perspective(CDPoint* corners) {
    PerspectiveRings(
        *this,
        [corners](const CDRect& box, const tagFIGURE& f) { return PerspectiveLine(&box, &f, corners); },
        [corners](const CDRect& box, const tagFIGURE& f) { return PerspectiveBezier(&box, &f, corners); });
}

void CRingArray::ChangeArt(CRingArray& out, int style, double amount1, double amount2) {
    // Returns before ArtRings is called, so a negative style leaves out as it was.
    if (style < 0) return;
    ArtRings(
        *this, out,
        [&](CFigureArray& list, const tagFIGURE& f, const CDRect& box) {
            ChangeLineArt(list, f, box, style, amount1, amount2);
        },
        [&](CFigureArray& list, const tagFIGURE& f, const CDRect& box) {
            ChangeBezierArt(list, f, box, style, amount1, amount2);
        });
}

void CRingArray::ChangeComplex(tagTRANSCOMPLEXPARA* para) {
    // Only negative kinds stop here. A kind of 4 goes on, and its figures come back unprojected
    // but stored as Beziers. The record is read again for each figure, so it must stay unchanged
    // during the call.
    if (ReadTransComplexPara(para).kind < 0) return; // no projection (also for no record)
    ProjectRings(
        *this,
        [para](const tagFIGURE& piece, const CDRect& box) { return ChangeLineComplex(piece, para, box); },
        [para](const tagFIGURE& piece, const CDRect& box) { return ChangeBezierComplex(piece, para, box); });
}
