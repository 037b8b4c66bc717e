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
    tagFIGURE f{};
    f.type = FIGURE_ELLIPSE;
    const CDPoint vertex = centre + CDPoint(a, 0.0).GetRotate(rotation);
    f.P0 = vertex;
    f.P1 = centre;
    f.P2 = GetFocusPoint(centre, a, b, rotation);
    f.P3 = vertex;
    f.direction = 1;
    out.Add(f);
}

void GetSlantRdRect(CFigureArray& out, const CDPoint& corner1, const CDPoint& corner2, double radius,
                    double rotation, int style) {
    CDPoint t[8], k[4];
    GetRdRect(t, k, corner1, corner2, radius, rotation, style);
    for (int i = 0; i < 4; ++i) {
        out.Add(LineFigure(t[2 * i], t[2 * i + 1]));
        tagFIGURE arc{};
        arc.type = FIGURE_ARC;
        arc.P0 = t[2 * i + 1];
        arc.P1 = k[i];
        arc.P2 = k[i];
        arc.P3 = t[(2 * i + 2) % 8];
        arc.direction = WORD(style & 0xFFFF);
        out.Add(arc);
    }
}

void GetRegularPolygon(CFigureArray& out, const CDPoint& centre, const CDPoint& vertex, int sides) {
    if (sides < 1 || sides > kRingFigures) return;
    const double step = k2Pi / sides;
    CDPoint v = vertex - centre;
    CDPoint p = vertex;
    for (int i = 0; i < sides; ++i) {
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
