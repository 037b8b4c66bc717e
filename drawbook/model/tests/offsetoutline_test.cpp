// The outline element of a wide ring-array element lies half the line width from its rings, on
// both sides: checked by distances between dense samples of both, computed here from the curves'
// own definitions.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Points along every figure of a ring set: lines and cubic Bezier pieces by their parameter, whole
// circles by angle. Any other figure fails the test.
std::vector<CDPoint> Samples(const CRingArray& rings, int perFigure) {
    std::vector<CDPoint> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
            for (int i = 0; i < perFigure; ++i) {
                const double t = double(i) / perFigure;
                if (f.type == FIGURE_LINE) {
                    out.push_back(CDPoint(p0.x + (p3.x - p0.x) * t, p0.y + (p3.y - p0.y) * t));
                } else if (f.type == FIGURE_BEZIER) {
                    const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t,
                                 e = t * t * t;
                    out.push_back(CDPoint(a * p0.x + b * p1.x + c * p2.x + e * p3.x,
                                          a * p0.y + b * p1.y + c * p2.y + e * p3.y));
                } else if (f.type == FIGURE_ELLIPSE && p1.x == p2.x && p1.y == p2.y) {
                    const double radius = std::hypot(p0.x - p1.x, p0.y - p1.y);
                    out.push_back(CDPoint(p1.x + radius * std::cos(2 * kPi * t),
                                          p1.y + radius * std::sin(2 * kPi * t)));
                } else {
                    ADD_FAILURE() << "figure type " << f.type << " not sampled";
                    return out;
                }
            }
        }
    return out;
}

// The distance from p to the nearest of the points.
double Nearest(const CDPoint& p, const std::vector<CDPoint>& points) {
    double best = INFINITY;
    for (const CDPoint& q : points)
        best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    return best;
}

TEST(OffsetOutline, LiesHalfTheLineWidthFromTheRingsOnBothSides) {
    // A rectangle and a circle far apart, 3 wide (well above the width tolerance): every point of
    // the rings has outline on both sides at 1.5; every point of the outline is 1.5 from the rings,
    // up to 1.5 x sqrt(2) at the tips of the mitred right-angle corners.
    for (double width : {3.0, 0.5}) {
        SCOPED_TRACE(width);
        CDrawBook d;
        CGraphSet& s = *d.GetGraphSet();
        CRingArray rings;
        rings.AddRectangle(CDPoint(0, 0), CDPoint(40, 30), 0);
        rings.AddEllipse(CDPoint(80, 15), 12, 12, 0);
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{1, 0, width};
        const int g = s.AddRingArray(0, rings, box, &attr, 1);
        const int outline = s.GetGraphOutline(g);
        ASSERT_GE(outline, 0);
        CRingArray band;
        s.GetGraphRing(band, outline);
        ASSERT_EQ(band.GetRingNumbers(), 4); // two rings for each closed ring
        const std::vector<CDPoint> ring = Samples(rings, 400), edge = Samples(band, 400);
        const double half = width / 2, tol = 0.01;
        for (const CDPoint& p : ring) {
            const double dist = Nearest(p, edge);
            ASSERT_NEAR(dist, half, tol) << p.x << ", " << p.y;
        }
        for (const CDPoint& q : edge) {
            const double dist = Nearest(q, ring);
            ASSERT_GE(dist, half - tol) << q.x << ", " << q.y;
            ASSERT_LE(dist, half * std::sqrt(2.0) + tol) << q.x << ", " << q.y;
        }
        // Both sides: each closed ring gives an outer and an inner ring (one after the other),
        // whose areas differ by the width times the ring's length.
        std::vector<double> areas;
        for (int r = 0; r < band.GetRingNumbers(); ++r) {
            CFigureArray figures;
            band.GetRing(figures, r);
            CRingArray single;
            single.AddNewRing(figures);
            const std::vector<CDPoint> one = Samples(single, 400);
            double a = 0;
            for (size_t i = 0; i < one.size(); ++i) {
                const CDPoint& u = one[i];
                const CDPoint& v = one[(i + 1) % one.size()];
                a += u.x * v.y - v.x * u.y;
            }
            areas.push_back(std::fabs(a) / 2);
        }
        EXPECT_NEAR(std::fabs(areas[0] - areas[1]), width * 2 * (40 + 30), 1e-6);
        EXPECT_NEAR(std::fabs(areas[2] - areas[3]), width * 2 * kPi * 12, 0.002 * width * 2 * kPi * 12);
    }
}

} // namespace
