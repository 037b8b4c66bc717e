// Containment and point tests of ring sets, checked against the listed cases and against an
// independent even-odd test on densely sampled rings.

#include <gtest/gtest.h>

#include <cmath>

#include "ringcore/model/ringcontain.h"
#include "ringcore/model/tests/ringfiles_util.h"

using namespace ringfiles_test;

namespace {

// Rings of every figure type, overlapping, so that the even-odd rule over several rings
// matters: a non-convex polygon, a circle, a turned ellipse, two arc-and-chord shapes (one arc
// of each direction), and a ring of Bezier pieces.
void MakeMixedRegion(CRingArray& set) {
    AddPolygonRing(set, {{0, 0}, {9, 1}, {6, 4}, {10, 8}, {2, 9}, {4, 5}});
    AddRing(set, {Ellipse(CDPoint(3, 4), 2.5, 2.5, 0)});
    AddRing(set, {Ellipse(CDPoint(7, 6), 4, 1.5, 0.7)});
    {
        const tagFIGURE arc = Arc(CDPoint(12, 3), 3, 2, 0.4, 0.2, 3.3, 1);
        AddRing(set, {arc, Line(arc.P3, arc.P0)});
    }
    {
        const tagFIGURE arc = Arc(CDPoint(12, 9), 2.5, 2.5, 0, 0.5, 2.5, 0);
        AddRing(set, {arc, Line(arc.P3, arc.P0)});
    }
    AddRing(set, {Bezier(CDPoint(1, 11), CDPoint(3, 16), CDPoint(6, 8), CDPoint(9, 12)),
                  Bezier(CDPoint(9, 12), CDPoint(12, 15), CDPoint(5, 17), CDPoint(4, 14)),
                  Bezier(CDPoint(4, 14), CDPoint(2, 12.5), CDPoint(0, 15), CDPoint(1, 11))});
}

// The heights of the end points of the set's elliptic arcs. The kernel's on-arc test decides
// points within sqrt(2e-5 max(a, b)) of an arc's end by a side rule rather than by angle, so
// test lines keep clear of those heights, where the answer depends on that rule's tolerances.
std::vector<double> ArcEndLevels(const CRingArray& set) {
    std::vector<double> levels;
    for (int i = 0; i < set.GetRingNumbers(); ++i)
        for (int k = 0; k < set.GetRingFigureNumber(i); ++k) {
            const tagFIGURE f = set.GetFigure(i, k);
            if (f.type != FIGURE_ARC) continue;
            levels.push_back(CDPoint(f.P0).y);
            levels.push_back(CDPoint(f.P3).y);
        }
    return levels;
}

bool NearLevel(const std::vector<double>& levels, double y) {
    for (double l : levels)
        if (std::fabs(l - y) < 0.02) return true;
    return false;
}

} // namespace

TEST(RingContainment, ListedPointCases) {
    CRingArray empty;
    int ambiguous = 7;
    EXPECT_EQ(empty.IsClose(), 1);
    EXPECT_EQ(empty.IsPointInIt(CDPoint(0, 0), ambiguous), -1);
    EXPECT_EQ(ambiguous, 0);
    EXPECT_EQ(empty.IsPointInIt(CDPoint(0, 0)), 0);

    CRingArray square;
    AddSquare(square, 0, 0, 1);
    CRingArray diamond;
    AddPolygonRing(diamond, {{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    CRingArray ellipse;
    AddRing(ellipse, {Ellipse(CDPoint(0, 0), 3, 2, 0)});
    CRingArray circle;
    AddRing(circle, {Ellipse(CDPoint(0, 0), 2, 2, 0)});

    struct Case {
        const char* name;
        const CRingArray* set;
        CDPoint point;
        int withFlag, flag, plain;
    };
    const Case cases[] = {
        {"square centre", &square, {0.5, 0.5}, 1, 0, 1},
        {"right of the square", &square, {1.5, 0.5}, -1, 0, 0},
        {"on the right edge", &square, {1.0, 0.5}, 0, 0, 1},
        {"on the lower-y edge", &square, {0.5, 0.0}, 1, 0, 1},
        {"on the upper-y edge", &square, {0.5, 1.0}, -1, 0, 0},
        {"level with the diamond's lowest vertex", &diamond, {-5, -1}, -1, 0, 0},
        {"ellipse centre", &ellipse, {0, 0}, 1, 0, 1},
        {"level with the ellipse's top, left of it", &ellipse, {-10, 2}, -1, 0, 0},
        {"level with the ellipse's bottom, left of it", &ellipse, {-10, -2}, -1, 0, 0},
        {"level with the circle's top, left of it", &circle, {-10, 2}, -1, 0, 0},
        {"level with the circle's bottom, left of it", &circle, {-10, -2}, -1, 0, 0},
        {"circle centre", &circle, {0, 0.3}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int flag = 7;
        EXPECT_EQ(c.set->IsPointInIt(c.point, flag), c.withFlag);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(c.set->IsPointInIt(c.point), c.plain);
    }
    // An open ring of one line: its one crossing has no partner on the other side.
    CRingArray line;
    line.AddLine(CDPoint(0, 0), CDPoint(1, 3));
    int flag = 0;
    EXPECT_EQ(line.IsPointInIt(CDPoint(-1, 1.5), flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(line.IsPointInIt(CDPoint(2, 1.5), flag), -1);
    EXPECT_EQ(flag, 1);
}

TEST(RingContainment, ClosedWithinTheTolerance) {
    CRingArray nearly;
    AddRing(nearly, {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), Line({1, 1}, {0.00005, 0.00005})});
    EXPECT_EQ(nearly.IsClose(), 1);
    CRingArray open;
    AddRing(open, {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), Line({1, 1}, {0.0002, 0.0002})});
    EXPECT_EQ(open.IsClose(), 0);
    // Rings without figures are skipped; one open ring among closed ones makes the set open.
    CFigureArray none;
    nearly.AddNewRing(none);
    EXPECT_EQ(nearly.IsClose(), 1);
    nearly.AddLine(CDPoint(5, 5), CDPoint(6, 6));
    EXPECT_EQ(nearly.IsClose(), 0);
}

TEST(RingContainment, PointTestsAgreeWithAnIndependentEvenOddTest) {
    CRingArray set;
    MakeMixedRegion(set);
    const std::vector<Polyline> sampled = Sample(set, 400);
    const std::vector<double> arcEnds = ArcEndLevels(set);
    Rng rng(2024);
    int tested = 0, inside = 0;
    for (int k = 0; k < 4000; ++k) {
        const CDPoint p(rng.Uniform(-1, 16), rng.Uniform(-1, 18));
        if (PolylineDistance(sampled, p, true) < 2e-3 || NearLevel(arcEnds, p.y)) continue;
        ++tested;
        const bool expected = EvenOddInside(sampled, p);
        inside += expected;
        int flag = 0;
        ASSERT_EQ(set.IsPointInIt(p, flag), expected ? 1 : -1) << p.x << ", " << p.y;
        ASSERT_EQ(set.IsPointInIt(p), expected ? 1 : 0) << p.x << ", " << p.y;
    }
    EXPECT_GT(tested, 3500);
    EXPECT_GT(inside, 500);
    EXPECT_LT(inside, tested - 500);
}

TEST(RingContainment, FigureTestsAgreeWithAnIndependentEvenOddTest) {
    CRingArray set;
    MakeMixedRegion(set);
    const std::vector<Polyline> sampled = Sample(set, 400);
    const std::vector<double> arcEnds = ArcEndLevels(set);
    Rng rng(77);
    int tested = 0;
    for (int k = 0; k < 900; ++k) {
        const CDPoint a(rng.Uniform(-1, 16), rng.Uniform(-1, 18));
        const double angle = rng.Uniform(0, 6.3), len = rng.Uniform(0.05, 0.6);
        const CDPoint b(a.x + len * std::cos(angle), a.y + len * std::sin(angle));
        // The figure must lie wholly on one side: every sampled point away from the rings.
        tagFIGURE f = k % 3 == 0 ? Line(a, b)
                      : k % 3 == 1
                          ? Bezier(a, CDPoint(a.x + 0.1, a.y + 0.2), CDPoint(b.x - 0.2, b.y + 0.1), b)
                          : Arc(CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2), len / 2, len / 2, 0, angle,
                                angle + 3.14159265, k % 2);
        bool clear = true;
        for (int s = 0; s <= 20 && clear; ++s)
            clear = PolylineDistance(sampled, FigurePoint(f, s / 20.0), true) > 2e-3;
        if (!clear || NearLevel(arcEnds, FigurePoint(f, 0.5).y)) continue;
        ++tested;
        const bool expected = EvenOddInside(sampled, FigurePoint(f, 0.5));
        ASSERT_EQ(set.IsfigInIt(f), expected ? 1 : -1) << k;
    }
    EXPECT_GT(tested, 600);
}

TEST(RingContainment, ListedFigureCases) {
    CRingArray square;
    AddPolygonRing(square, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // A horizontal line: the test line would run along it; the quarter turn finds it inside.
    EXPECT_EQ(square.IsfigInIt(Line({1, 2}, {3, 2})), 1);
    EXPECT_EQ(square.IsfigInIt(Line({5, 2}, {7, 2})), -1);
    // A horizontal line lying on the square's edge is on a ring.
    EXPECT_EQ(square.IsfigInIt(Line({1, 0}, {3, 0})), 0);
    // Middle point outside the set's box.
    EXPECT_EQ(square.IsfigInIt(Line({10, 10}, {11, 12})), -1);
    // A degenerate figure: its middle point is its end point.
    EXPECT_EQ(square.IsfigInIt(Line({2, 2}, {2, 2})), 0);
    // The test line through the middle of the figure runs through two vertices of a diamond.
    CRingArray diamond;
    AddPolygonRing(diamond, {{0, -2}, {2, 0}, {0, 2}, {-2, 0}});
    EXPECT_EQ(diamond.IsfigInIt(Line({-1, -0.5}, {1, 0.5})), 1);

    // A ring made of one whole ellipse inside the square is found inside from its first figure.
    CFigureArray ellipse;
    ellipse.Add(Ellipse(CDPoint(2, 2), 1, 0.5, 0.3));
    EXPECT_EQ(square.IsfigArrayInIt(ellipse), 1);
    CFigureArray outside;
    outside.Add(Line({2, 2}, {2, 2}));
    outside.Add(Ellipse(CDPoint(9, 2), 1, 0.5, 0));
    EXPECT_EQ(square.IsfigArrayInIt(outside), -1);
    CFigureArray none;
    EXPECT_EQ(square.IsfigArrayInIt(none), 0);
}

TEST(RingContainment, OuterRings) {
    CRingArray nested;
    AddPolygonRing(nested, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddPolygonRing(nested, {{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    AddRing(nested, {Ellipse(CDPoint(5, 5), 1, 1, 0)});
    CRingArray out;
    nested.GetOutRing(out);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 4);

    CRingArray two;
    AddPolygonRing(two, {{0, 0}, {1, 0}, {1, 1}});
    AddRing(two, {Ellipse(CDPoint(5, 5), 1, 1, 0)});
    CRingArray both;
    both.AddLine(CDPoint(-9, -9), CDPoint(-8, -8)); // the output set is not emptied
    two.GetOutRing(both);
    EXPECT_EQ(both.GetRingNumbers(), 3);

    // A ring whose box lies in another's box but which lies outside that ring: an L-shape and a
    // square in its notch.
    CRingArray notch;
    AddPolygonRing(notch, {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}});
    AddPolygonRing(notch, {{5, 5}, {8, 5}, {8, 8}, {5, 8}});
    CRingArray outer;
    notch.GetOutRing(outer);
    EXPECT_EQ(outer.GetRingNumbers(), 2);

    CRingArray empty, nothing;
    empty.GetOutRing(nothing);
    EXPECT_EQ(nothing.GetRingNumbers(), 0);
    // Rings without figures bound nothing and are not outer rings.
    CFigureArray noFigures;
    empty.AddNewRing(noFigures);
    empty.GetOutRing(nothing);
    EXPECT_EQ(nothing.GetRingNumbers(), 0);
}

TEST(RingContainment, PointOnRingAgreesWithSampledDistance) {
    CRingArray set;
    MakeMixedRegion(set);
    const std::vector<Polyline> sampled = Sample(set, 400);
    Rng rng(5);
    const double tol = 0.05;
    int near = 0, far = 0;
    for (int k = 0; k < 3000; ++k) {
        // Half the points close to a ring, half anywhere.
        CDPoint p(rng.Uniform(-1, 16), rng.Uniform(-1, 18));
        if (k % 2) {
            const Polyline& r = sampled[size_t(rng.Uniform(0, double(sampled.size())))];
            const CDPoint q = r[size_t(rng.Uniform(0, double(r.size())))];
            p = CDPoint(q.x + rng.Uniform(-0.1, 0.1), q.y + rng.Uniform(-0.1, 0.1));
        }
        const double d = PolylineDistance(sampled, p, false);
        if (std::fabs(d - tol) < 1e-3) continue;
        const bool expected = d < tol;
        near += expected;
        far += !expected;
        ASSERT_EQ(set.IsPtOnIt(p, tol), expected ? 1 : 0) << p.x << ", " << p.y << " d " << d;
    }
    EXPECT_GT(near, 300);
    EXPECT_GT(far, 300);
}

TEST(RingContainment, BezierCrossingsAgreeWithSampling) {
    Rng rng(99);
    for (int k = 0; k < 300; ++k) {
        CDPoint c[4];
        for (CDPoint& p : c)
            p = CDPoint(rng.Uniform(-10, 10), rng.Uniform(-10, 10));
        const double y = rng.Uniform(-8, 8);
        const tagFIGURE f = Bezier(c[0], c[1], c[2], c[3]);
        // Sign changes of y(t) - y on a fine grid; skip lines that pass close to an end or a
        // turning point, where the half-open rule decides.
        std::vector<double> expected;
        bool delicate = false;
        const int steps = 20000;
        double prev = FigurePoint(f, 0).y - y;
        if (std::fabs(prev) < 1e-3 || std::fabs(c[3].y - y) < 1e-3) delicate = true;
        for (int s = 1; s <= steps && !delicate; ++s) {
            const CDPoint p = FigurePoint(f, double(s) / steps);
            const double v = p.y - y;
            if (std::fabs(v) < 1e-9) delicate = true;
            if ((prev < 0) != (v < 0)) {
                // A crossing where the curve turns within a step is a touch: leave such lines.
                const CDPoint q = FigurePoint(f, (s - 0.5) / steps);
                if (std::fabs(q.y - y) > std::fabs(v) + std::fabs(prev)) delicate = true;
                double lo = double(s - 1) / steps, hi = double(s) / steps;
                for (int it = 0; it < 60; ++it) {
                    const double mid = (lo + hi) / 2;
                    if ((FigurePoint(f, mid).y - y < 0) == (prev < 0))
                        lo = mid;
                    else
                        hi = mid;
                }
                expected.push_back(FigurePoint(f, lo).x);
            }
            if (std::fabs(v) < 1e-4 && std::fabs(v - prev) < 1e-6) delicate = true;
            prev = v;
        }
        if (delicate) continue;
        double xs[24];
        CDPoint copy[4] = {c[0], c[1], c[2], c[3]};
        const int n = GetIntPointofLineSpline(xs, y, copy);
        ASSERT_EQ(n, int(expected.size())) << k;
        std::vector<double> got(xs, xs + n);
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(got[size_t(j)], expected[size_t(j)], 1e-6) << k;
    }
}

TEST(RingContainment, MonotonePieceCrossingsAndReordering) {
    // A piece running downwards is turned in place so that its first point is the lower end.
    CDPoint piece[4] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}};
    double xs[3];
    EXPECT_EQ(GetIntPointofRealLineSpline(xs, 1.5, piece), 1);
    EXPECT_NEAR(xs[0], 1.5, 1e-9);
    EXPECT_EQ(piece[0].y, 0);
    EXPECT_EQ(piece[3].y, 3);
    // The lower end counts, the upper end does not; a piece flat in y gives nothing.
    EXPECT_EQ(GetIntPointofRealLineSpline(xs, 0, piece), 1);
    EXPECT_NEAR(xs[0], 3, 1e-12);
    EXPECT_EQ(GetIntPointofRealLineSpline(xs, 3, piece), 0);
    CDPoint flat[4] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
    EXPECT_EQ(GetIntPointofRealLineSpline(xs, 1, flat), 0);
}

TEST(RingContainment, FiguresOfOtherTypesTakeNoPart) {
    // A unit square whose ring also holds a figure of type 2 crossing it.
    CRingArray set;
    tagFIGURE other = Line({-5, 0.5}, {5, 0.5});
    other.type = 2;
    AddRing(set,
            {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), other, Line({1, 1}, {0, 1}), Line({0, 1}, {0, 0})});
    int flag = 7;
    EXPECT_EQ(set.IsPointInIt(CDPoint(0.5, 0.25), flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(set.IsPointInIt(CDPoint(3, 0.7)), 0);
    // No distance, however large the tolerance.
    EXPECT_EQ(set.IsPtOnIt(CDPoint(3, 0.5), 0.1), 0);
    EXPECT_EQ(set.IsPtOnIt(CDPoint(300, 0.5), 1e12), 1);
    CRingArray alone;
    AddRing(alone, {other});
    EXPECT_EQ(alone.IsPtOnIt(CDPoint(0, 0.5), 1e12), 0);
    EXPECT_EQ(alone.IsPointInIt(CDPoint(-9, 0.5), flag), -1);
}
