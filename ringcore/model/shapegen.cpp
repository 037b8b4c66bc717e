/*
 * Builds outlines as lists of line, arc and ellipse figures. The rectangle takes its points from
 * GetRdRect and leaves the linking to AppendRdRectRing, while polygon and star turn a
 * centre-to-vertex vector step by step and join the successive points. GetEllipse empties the list
 * first; the others append, so a caller that reuses a list must clear it.
 */
#include "ringcore/model/shapegen.h"

#include "geombase/outline.h"

namespace {

constexpr double kPi = 3.14159265;
constexpr double k2Pi = 6.2831853;
// The most figures one ring holds.
constexpr int kRingFigures = 65535;

} // namespace

void GetEllipse(CFigureArray& out, const CDPoint& centre, double a, double b, double rotation) {
    out.RemoveAll();
    out.Add(EllipseFigure(centre, GetFocusPoint(centre, a, b, rotation),
                          centre + CDPoint(a, 0.0).GetRotate(rotation)));
}

void AppendRdRectRing(CFigureArray& out, const CDPoint* ends, const CDPoint* centres, WORD direction,
                      bool withArcs) {
    for (int i = 0; i < 4; ++i) {
        out.Add(LineFigure(ends[2 * i], ends[2 * i + 1]));
        // Centre and focus coincide, which makes the arc circular. For i = 3 the index (2 * 3 + 2)
        // % 8 is 0, so the last arc ends where the first side starts.
        if (withArcs)
            out.Add(ArcFigure(ends[2 * i + 1], centres[i], centres[i], ends[(2 * i + 2) % 8], direction));
    }
}

void GetSlantRdRect(CFigureArray& out, const CDPoint& corner1, const CDPoint& corner2, double radius,
                    double rotation, int style) {
    CDPoint ends[8], centres[4];
    GetRdRect(ends, centres, corner1, corner2, radius, rotation, style);
    AppendRdRectRing(out, ends, centres, WORD(style & 0xFFFF));
}

void GetRegularPolygon(CFigureArray& out, const CDPoint& centre, const CDPoint& vertex, int sides) {
    if (sides < 1 || sides > kRingFigures) return;
    const double step = k2Pi / sides;
    CDPoint v = vertex - centre;
    CDPoint p = vertex;
    for (int i = 0; i < sides; ++i) {
        // Four sides from (1,0) about the origin end at (0,1), (-1,0), (0,-1) and (1,0) again.
        v = v.GetRotate(step);
        const CDPoint q = centre + v;
        out.Add(LineFigure(p, q));
        p = q;
    }
}

void GetRegularStar(CFigureArray& out, const CDPoint& centre, const CDPoint& vertex, int points,
                    double innerRadius) {
    if (points < 1 || points > kRingFigures / 2) return;
    const double step = kPi / points;
    CDPoint v = vertex - centre;
    const double outer = v.GetLength();
    // v keeps the outer length and is scaled only for inner vertices: radii 5 and 2 give 0.4. The
    // other branch avoids dividing by a length near zero.
    const double ratio = outer < 0.00001 ? innerRadius : innerRadius / outer;
    CDPoint p = vertex;
    for (int i = 0; i < points; ++i) {
        v = v.GetRotate(step);
        const CDPoint inner = centre + v * ratio;
        out.Add(LineFigure(p, inner));
        p = inner;
        v = v.GetRotate(step);
        const CDPoint tip = centre + v;
        out.Add(LineFigure(p, tip));
        p = tip;
    }
}
