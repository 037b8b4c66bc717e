// The spiral ring of the spiral tool and the engraving manager's drill spirals.
#include <cmath>

#include "ringcore/model/beziertoarc.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

void CRingArray::AddSpiral(int kind, double turns, double rate, CDPoint centre, CDPoint end) {
    constexpr double kPi = 3.14159265;
    const CDPoint span = end - centre;
    const double R = span.GetLength();
    if (R < 1e-5) return;
    const double N = turns;
    const double k = rate / 100;
    if (!(N > 0) || !std::isfinite(N) || !std::isfinite(k)) return;
    // m is chosen so that radius(N) equals R. For kind 0 with R 10 and N 4, m is 2.5, the growth
    // per turn.
    const double m = kind == 0 ? R / N : R / std::exp(k * N);
    if (!(m > 0) || !std::isfinite(m)) return;
    auto radius = [&](double f) { return kind == 0 ? m * f : m * std::exp(k * f); };

    CFigureArray spiral;
    // Each pass builds one turn from o to t, and the last may be partial: N 2.5 ends its passes at
    // 1, 2 and 2.5.
    for (int o = 0;; ++o) {
        const double t = o + 1 >= N ? N : o + 1;
        const double w = radius(t) / 0.02;
        // The step s is in turns and shrinks as the radius grows: a full turn ending at radius 10
        // has w 500 and s about 0.0126, so 80 points.
        const double s = 2 * kPi * (t - o) / w;
        CArray<CDPoint, CDPoint> pts;
        for (int i = 0;; ++i) {
            const double B = i * s;
            if (!(B < t - o)) break;
            const double r = radius(o + B);
            pts.Add(CDPoint(r * std::cos(2 * kPi * B), r * std::sin(2 * kPi * B)));
        }
        // The end is added exactly, so the next turn starts where this one stops.
        const double r = radius(t);
        pts.Add(CDPoint(r * std::cos(2 * kPi * (t - o)), r * std::sin(2 * kPi * (t - o))));
        CFigureArray lines, fitted;
        for (INT_PTR i = 0; i + 1 < pts.GetSize(); ++i)
            lines.Add(LineFigure(pts[i], pts[i + 1]));
        ChangeBezierToArc(fitted, lines, 0.02);
        for (int i = 0; i < fitted.GetSizes(); ++i)
            spiral.Add(fitted.GetAt(i));
        if (!(N - 1e-5 > t)) break;
    }
    AddNewRing(spiral);
    // Rotate turns about the origin, so it must run before the move to centre.
    Rotate(span.GetAngle());
    MoveGraph(centre.x, centre.y, 0);
}
