#include "ringcore/model/figurecross.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ringcore/model/tests/ringbool_util.h"

using namespace ringbool_test;

namespace {

typedef CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> CCrossList;

// A figure with its bounded reference curve and, for ellipses and arcs, the whole ellipse.
struct Shape {
    tagFIGURE fig;
    RefCurve ref;
    Ellipse ellipse{};
};

Shape LineShape(CDPoint a, CDPoint b) {
    return {Line(a, b), RefLine(a, b), {}};
}
Shape EllipseShape(const Ellipse& e) {
    return {MakeEllipse(e), RefEllipse(e), e};
}
Shape ArcShape(const Ellipse& e, LD from, LD to, WORD direction) {
    return {MakeArc(e, from, to, direction), RefArc(e, from, to, direction), e};
}
Shape BezierShape(CDPoint p0, CDPoint p1, CDPoint p2, CDPoint p3) {
    tagFIGURE f = Bezier(p0, p1, p2, p3);
    return {f, RefBezier(f), {}};
}

int Rank(WORD type) {
    return type == FIGURE_LINE ? 0 : type == FIGURE_ELLIPSE ? 1 : type == FIGURE_ARC ? 2 : 3;
}

// Crossings of two bounded curves, found without the kernel: both curves sampled as fine
// polylines, every pair of crossing sample segments refined by Newton's method on
// A(u) - B(v) in long double, repeats merged.
std::vector<LPoint> BruteCrossings(const RefCurve& A, const RefCurve& B, int n = 800) {
    std::vector<LPoint> pa(n + 1), pb(n + 1);
    for (int i = 0; i <= n; ++i) {
        pa[i] = A.At(LD(i) / n);
        pb[i] = B.At(LD(i) / n);
    }
    std::vector<LPoint> found;
    for (int i = 0; i < n; ++i) {
        const LD ax0 = std::fmin(pa[i].x, pa[i + 1].x), ax1 = std::fmax(pa[i].x, pa[i + 1].x);
        const LD ay0 = std::fmin(pa[i].y, pa[i + 1].y), ay1 = std::fmax(pa[i].y, pa[i + 1].y);
        for (int j = 0; j < n; ++j) {
            if (std::fmax(pb[j].x, pb[j + 1].x) < ax0 || std::fmin(pb[j].x, pb[j + 1].x) > ax1 ||
                std::fmax(pb[j].y, pb[j + 1].y) < ay0 || std::fmin(pb[j].y, pb[j + 1].y) > ay1)
                continue;
            const LD dx1 = pa[i + 1].x - pa[i].x, dy1 = pa[i + 1].y - pa[i].y;
            const LD dx2 = pb[j + 1].x - pb[j].x, dy2 = pb[j + 1].y - pb[j].y;
            const LD det = dx1 * (-dy2) - (-dx2) * dy1;
            if (std::fabs(det) < 1e-30L) continue;
            const LD rx = pb[j].x - pa[i].x, ry = pb[j].y - pa[i].y;
            const LD s = (rx * (-dy2) - (-dx2) * ry) / det;
            const LD r = (dx1 * ry - dy1 * rx) / det;
            if (s < -1e-9L || s > 1 + 1e-9L || r < -1e-9L || r > 1 + 1e-9L) continue;
            LD u = (i + s) / n, v = (j + r) / n;
            for (int it = 0; it < 40; ++it) {
                const LD h = 1e-9L;
                const LPoint a = A.At(u), b = B.At(v);
                const LPoint au = A.At(u + h), bv = B.At(v + h);
                const LD j11 = (au.x - a.x) / h, j21 = (au.y - a.y) / h;
                const LD j12 = -(bv.x - b.x) / h, j22 = -(bv.y - b.y) / h;
                const LD fx = a.x - b.x, fy = a.y - b.y;
                const LD d = j11 * j22 - j12 * j21;
                if (std::fabs(d) < 1e-30L) break;
                u -= (fx * j22 - j12 * fy) / d;
                v -= (j11 * fy - fx * j21) / d;
                u = std::fmin(LD(1), std::fmax(LD(0), u));
                v = std::fmin(LD(1), std::fmax(LD(0), v));
            }
            const LPoint p = A.At(u);
            if (Dist(p, B.At(v)) > 1e-10L) continue;
            bool known = false;
            for (const LPoint& q : found)
                known = known || Dist(p, q) < 1e-7L;
            if (!known) found.push_back(p);
        }
    }
    return found;
}

LD DistToBounded(const RefCurve& c, LPoint p) {
    LD d;
    c.Nearest(p, d, 2000);
    return d;
}

// Distance of p from the unbounded support of a figure: the whole line or the whole ellipse; for
// a Bezier its bounded curve.
LD DistToSupport(const Shape& s, LPoint p) {
    switch (s.fig.type) {
    case FIGURE_LINE: {
        const LPoint a = L(s.fig.P0), b = L(s.fig.P3);
        const LD dx = b.x - a.x, dy = b.y - a.y;
        return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
    }
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        LD d;
        RefEllipse(s.ellipse).Nearest(p, d, 2000);
        return d;
    }
    default:
        return DistToBounded(s.ref, p);
    }
}

LD DistToEnds(const Shape& s, LPoint p) {
    if (s.fig.type == FIGURE_ELLIPSE) return 1e300L;
    return std::fmin(Dist(p, L(s.fig.P0)), Dist(p, L(s.fig.P3)));
}

struct CrossCase {
    const char* name;
    Shape a, b;
};

std::vector<CrossCase> CrossCases() {
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    const Ellipse flat{5, -1, 22, 9, -0.4};
    const Ellipse upright{-2, 3, 18, 6, kPi / 2};
    const Ellipse circle{4, 4, 15, 15, 0};
    const Ellipse circle2{14, 0, 12, 12, 0};
    const Shape s = BezierShape(CDPoint(-30, -5), CDPoint(-10, 40), CDPoint(10, -40), CDPoint(30, 5));
    const Shape c = BezierShape(CDPoint(-20, -20), CDPoint(-25, 30), CDPoint(25, 30), CDPoint(20, -20));
    return {
        {"line-line", LineShape(CDPoint(0, 0), CDPoint(10, 10)), LineShape(CDPoint(0, 10), CDPoint(10, 0))},
        {"line-line apart", LineShape(CDPoint(0, 0), CDPoint(1, 1)), LineShape(CDPoint(5, 0), CDPoint(4, 1))},
        {"line-line one side", LineShape(CDPoint(0, 0), CDPoint(10, 10)),
         LineShape(CDPoint(9, 0), CDPoint(8, 1))},
        {"line-ellipse", LineShape(CDPoint(-40, -3), CDPoint(40, 9)), EllipseShape(tilted)},
        {"ellipse-line", EllipseShape(tilted), LineShape(CDPoint(-5, -40), CDPoint(8, 30))},
        {"short line-ellipse", LineShape(CDPoint(-5, 0), CDPoint(5, 20)), EllipseShape(tilted)},
        {"line-arc", LineShape(CDPoint(-40, -3), CDPoint(40, 9)), ArcShape(tilted, 0.3, 4.0, 1)},
        {"line-arc backward", LineShape(CDPoint(-40, -3), CDPoint(40, 9)), ArcShape(tilted, 4.0, 0.3, 0)},
        {"arc-line", ArcShape(flat, 5.5, 1.2, 1), LineShape(CDPoint(20, -30), CDPoint(22, 30))},
        {"line-circle arc", LineShape(CDPoint(-20, 0), CDPoint(30, 10)), ArcShape(circle, 2.0, 6.0, 1)},
        {"line-bezier", LineShape(CDPoint(-40, 0), CDPoint(40, 1)), s},
        {"bezier-line", c, LineShape(CDPoint(-30, 5), CDPoint(30, 0))},
        {"ellipse-ellipse", EllipseShape(tilted), EllipseShape(flat)},
        {"circle-circle", EllipseShape(circle), EllipseShape(circle2)},
        {"ellipse-arc", EllipseShape(tilted), ArcShape(flat, 0.2, 3.5, 1)},
        {"arc-ellipse", ArcShape(flat, 3.5, 0.2, 0), EllipseShape(tilted)},
        {"ellipse-bezier", EllipseShape(upright), s},
        {"bezier-ellipse", c, EllipseShape(flat)},
        {"arc-arc", ArcShape(tilted, 5.0, 2.0, 1), ArcShape(flat, 1.0, 4.5, 1)},
        {"arc-arc backward", ArcShape(tilted, 2.0, 5.0, 0), ArcShape(upright, 4.0, 1.0, 0)},
        {"arc-bezier", ArcShape(upright, 0.5, 5.0, 1), c},
        {"bezier-arc", s, ArcShape(tilted, 0.3, 4.0, 1)},
        {"bezier-bezier", s, c},
    };
}

} // namespace

// Every pair of figure kinds, both orders: the records with both flag bits set are exactly the
// crossings of the two bounded curves found by brute force; every record lies on both
// supporting curves; and the flag bits name the figures in the kernel's simpler-first order.
TEST(FigureInsectPoints, MatchBruteForceCrossingsAndFlagOrder) {
    for (CrossCase& c : CrossCases()) {
        CCrossList list;
        const int n = GetFigureInsectPoints(c.a.fig, c.b.fig, list);
        EXPECT_EQ(n, int(list.GetSize())) << c.name;
        const std::vector<LPoint> expected = BruteCrossings(c.a.ref, c.b.ref);
        const std::string name = c.name;
        if (name.find("apart") == std::string::npos && name.find("one side") == std::string::npos) {
            EXPECT_FALSE(expected.empty()) << c.name << ": the case has no crossing to compare";
        }
        // The kernel finds crossings of a Bezier with another curve by subdividing down to
        // 1e-5 boxes (Bezier-Bezier) or by polishing roots of a high-degree resultant, so those
        // points are good to a few 1e-5; everything else is solved in closed form.
        const int lo = std::min(Rank(c.a.fig.type), Rank(c.b.fig.type));
        const int hi = std::max(Rank(c.a.fig.type), Rank(c.b.fig.type));
        const LD tol = hi == 3 && lo > 0 ? 3e-5L : 1e-7L;
        int both = 0;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const LPoint p = L(list[i].point);
            EXPECT_LT(double(DistToSupport(c.a, p)), double(tol)) << c.name << " record " << i;
            EXPECT_LT(double(DistToSupport(c.b, p)), double(tol)) << c.name << " record " << i;
            const bool firstIsA = Rank(c.a.fig.type) <= Rank(c.b.fig.type);
            const bool onA = (list[i].flags & (firstIsA ? 1 : 2)) != 0;
            const bool onB = (list[i].flags & (firstIsA ? 2 : 1)) != 0;
            // Near an end of a figure the kernel's extent test and this one may differ.
            if (DistToEnds(c.a, p) > 1e-3L) {
                EXPECT_EQ(onA, DistToBounded(c.a.ref, p) < tol) << c.name << " record " << i;
            }
            if (DistToEnds(c.b, p) > 1e-3L) {
                EXPECT_EQ(onB, DistToBounded(c.b.ref, p) < tol) << c.name << " record " << i;
            }
            if (!(onA && onB)) continue;
            ++both;
            bool matched = false;
            for (const LPoint& q : expected)
                matched = matched || Dist(p, q) < 2 * tol;
            EXPECT_TRUE(matched) << c.name << ": record " << i << " (" << list[i].point.x << ", "
                                 << list[i].point.y << ") is no crossing";
        }
        EXPECT_EQ(both, int(expected.size())) << c.name;
        for (const LPoint& q : expected) {
            bool reported = false;
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                reported = reported || ((list[i].flags & 3) == 3 && Dist(L(list[i].point), q) < 2 * tol);
            EXPECT_TRUE(reported) << c.name << ": crossing (" << double(q.x) << ", " << double(q.y)
                                  << ") missing";
        }
    }
}

// The cases above must cover the interesting counts, or the comparison proves little.
TEST(FigureInsectPoints, CasesHaveTheExpectedNumberOfCrossings) {
    const std::vector<std::pair<const char*, int>> counts = {
        {"line-line", 1},   {"line-line apart", 0}, {"ellipse-ellipse", 4}, {"circle-circle", 2},
        {"line-bezier", 3}, {"bezier-bezier", 2},   {"line-arc", 1},        {"line-arc backward", 1},
    };
    for (CrossCase& c : CrossCases()) {
        for (const auto& want : counts) {
            if (std::string(c.name) == want.first) {
                EXPECT_EQ(int(BruteCrossings(c.a.ref, c.b.ref).size()), want.second) << c.name;
            }
        }
    }
}

TEST(FigureInsectPoints, LineLineFlagsTellTheSegments) {
    // The infinite lines cross at (4.5, 4.5), on the first segment only.
    Shape a = LineShape(CDPoint(0, 0), CDPoint(10, 10));
    Shape b = LineShape(CDPoint(9, 0), CDPoint(8, 1));
    CCrossList list;
    ASSERT_EQ(GetFigureInsectPoints(a.fig, b.fig, list), 1);
    EXPECT_TRUE(list[0].point == CDPoint(4.5, 4.5));
    EXPECT_EQ(list[0].flags & 3, 1);
    ASSERT_EQ(GetFigureInsectPoints(b.fig, a.fig, list), 1);
    EXPECT_EQ(list[0].flags & 3, 2);
}

// An arc and a whole ellipse give the same points in either order; only the bits swap.
TEST(FigureInsectPoints, ArcAndEllipseInEitherOrder) {
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    const Ellipse flat{5, -1, 22, 9, -0.4};
    for (WORD direction : {WORD(1), WORD(0)}) {
        Shape arc = direction ? ArcShape(flat, 0.2, 3.5, 1) : ArcShape(flat, 3.5, 0.2, 0);
        Shape ellipse = EllipseShape(tilted);
        CCrossList ab, ba;
        const int n1 = GetFigureInsectPoints(arc.fig, ellipse.fig, ab);
        const int n2 = GetFigureInsectPoints(ellipse.fig, arc.fig, ba);
        ASSERT_EQ(n1, n2);
        ASSERT_EQ(n1, 4);
        for (INT_PTR i = 0; i < ab.GetSize(); ++i) {
            bool same = false;
            for (INT_PTR j = 0; j < ba.GetSize(); ++j)
                same = same || (ab[i].point == ba[j].point && (ab[i].flags & 3) == (ba[j].flags & 3));
            EXPECT_TRUE(same) << i;
            // Bit 0 is the ellipse, the simpler curve, in both orders.
            EXPECT_TRUE(ab[i].flags & 1);
        }
    }
}

TEST(FigureInsectPoints, TwoEllipsesGiveTheListSize) {
    const Ellipse circle{0, 0, 10, 10, 0};
    // Two equal circles: the kernel's routine names them coincident but lists no point.
    Shape a = EllipseShape(circle), b = EllipseShape(circle);
    CCrossList list;
    EXPECT_EQ(GetFigureInsectPoints(a.fig, b.fig, list), int(list.GetSize()));
    const Ellipse far{100, 0, 10, 10, 0};
    Shape c = EllipseShape(far);
    EXPECT_EQ(GetFigureInsectPoints(a.fig, c.fig, list), 0);
}

TEST(FigureInsectPoints, OtherTypesGiveNothingAndLeaveTheList) {
    Shape line = LineShape(CDPoint(0, 0), CDPoint(10, 10));
    tagFIGURE other = Line(CDPoint(0, 10), CDPoint(10, 0));
    for (WORD type : {WORD(0), WORD(2), WORD(5), WORD(12), WORD(14)}) {
        other.type = type;
        CCrossList list;
        tagINTERSECTPOINT marker{};
        marker.point = CDPoint(-1, -1);
        marker.flags = 99;
        list.Add(marker);
        EXPECT_EQ(GetFigureInsectPoints(line.fig, other, list), 0) << type;
        EXPECT_EQ(GetFigureInsectPoints(other, line.fig, list), 0) << type;
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list[0].flags, 99);
    }
}

TEST(FigureInsectPoints, FiguresAreNotChanged) {
    for (CrossCase& c : CrossCases()) {
        const tagFIGURE a = c.a.fig, b = c.b.fig;
        CCrossList list;
        GetFigureInsectPoints(c.a.fig, c.b.fig, list);
        EXPECT_TRUE(SameFigure(a, c.a.fig) && SameFigure(b, c.b.fig)) << c.name;
    }
}

namespace {

struct ParaCase {
    const char* name;
    Shape s;
};

std::vector<ParaCase> ParaCases() {
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    const Ellipse upright{-2, 3, 18, 6, kPi / 2};
    const Ellipse turned{3, 3, 20, 11, kPi};
    const Ellipse axis{0, 0, 25, 10, 0};
    const Ellipse circle{4, 4, 15, 15, 0};
    return {
        {"line", LineShape(CDPoint(-3, 4), CDPoint(17, -6))},
        {"ellipse", EllipseShape(tilted)},
        {"upright ellipse", EllipseShape(upright)},
        {"turned ellipse", EllipseShape(turned)},
        {"axis ellipse", EllipseShape(axis)},
        {"circle", EllipseShape(circle)},
        {"arc", ArcShape(tilted, 0.4, 2.9, 1)},
        {"arc backward", ArcShape(tilted, 2.9, 0.4, 0)},
        {"arc over 0", ArcShape(tilted, 5.1, 1.3, 1)},
        {"arc backward over 0", ArcShape(tilted, 1.3, 5.1, 0)},
        {"upright arc", ArcShape(upright, 4.0, 1.0, 1)},
        {"circle arc", ArcShape(circle, 1.0, 5.5, 1)},
        {"circle arc backward", ArcShape(circle, 5.5, 1.0, 0)},
        {"bezier", BezierShape(CDPoint(-30, -5), CDPoint(-10, 40), CDPoint(10, -40), CDPoint(30, 5))},
        {"bezier arch", BezierShape(CDPoint(-20, -20), CDPoint(-25, 30), CDPoint(25, 30), CDPoint(20, -20))},
    };
}

} // namespace

// The parameter of a point placed on the figure at a known parameter comes back.
TEST(FigurePara, RecoversTheParameterOfPointsOnTheFigure) {
    for (ParaCase& c : ParaCases()) {
        for (LD t : {0.0L, 0.02L, 0.13L, 0.31L, 0.5L, 0.77L, 0.96L, 1.0L}) {
            CDPoint p = D(c.s.ref.At(t));
            const double got = GetFigurePara(c.s.fig, p);
            // The whole ellipse's turn is 6.2831853, not 2pi; its end is its start, 0.
            LD want = t;
            if (c.s.fig.type == FIGURE_ELLIPSE) want = t == 1 ? 0 : t * 2 * kPi / 6.2831853L;
            EXPECT_NEAR(got, double(want), 1e-7) << c.name << " at " << double(t);
        }
    }
}

TEST(FigurePara, ArcEndsAndPointsOutsideTheSpan) {
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    for (WORD direction : {WORD(1), WORD(0), WORD(7)}) {
        Shape arc = direction ? ArcShape(tilted, 0.4, 2.9, direction) : ArcShape(tilted, 2.9, 0.4, 0);
        CDPoint p0 = arc.fig.P0, p3 = arc.fig.P3;
        EXPECT_DOUBLE_EQ(GetFigurePara(arc.fig, p0), 0.0) << direction;
        EXPECT_DOUBLE_EQ(GetFigurePara(arc.fig, p3), 1.0) << direction;
        // A point of the ellipse outside the span.
        CDPoint outside = D(tilted.At(4.5));
        EXPECT_EQ(GetFigurePara(arc.fig, outside), direction ? 1.0 : 0.0) << direction;
    }
}

TEST(FigurePara, WholeEllipseIsMeasuredFromItsFirstAxis) {
    const Ellipse axis{0, 0, 25, 10, 0};
    Shape e = EllipseShape(axis);
    CDPoint right(25, 0), left(-25, 0), below(0, -10), above(0, 10);
    EXPECT_EQ(GetFigurePara(e.fig, right), 0.0);
    EXPECT_NEAR(GetFigurePara(e.fig, left), 0.5, 1e-9);
    // Straight below the centre: the quarter-turn constant, exactly.
    EXPECT_EQ(GetFigurePara(e.fig, below), (6.2831853 - 1.570796325) / 6.2831853);
    EXPECT_EQ(GetFigurePara(e.fig, above), 1.570796325 / 6.2831853);
    // The start point and the direction word do not matter.
    tagFIGURE moved = e.fig;
    moved.P0 = CDPoint(0, 10);
    moved.P3 = moved.P0;
    moved.direction = 0;
    EXPECT_EQ(GetFigurePara(moved, right), 0.0);
}

TEST(FigurePara, LineDistancesAreRatiosWithoutSign) {
    Shape line = LineShape(CDPoint(0, 0), CDPoint(10, 0));
    CDPoint beyond(15, 0), behind(-3, 0), ahead(3, 0), farBehind(-12, 0), off(5, 5);
    EXPECT_EQ(GetFigurePara(line.fig, beyond), 1.0);
    EXPECT_EQ(GetFigurePara(line.fig, behind), GetFigurePara(line.fig, ahead));
    EXPECT_NEAR(GetFigurePara(line.fig, behind), 0.3, 1e-15);
    EXPECT_EQ(GetFigurePara(line.fig, farBehind), 1.0);
    EXPECT_NEAR(GetFigurePara(line.fig, off), std::sqrt(50.0) / 10, 1e-15);
    Shape dot = LineShape(CDPoint(2, 2), CDPoint(2, 2));
    CDPoint start(2, 2), other(3, 2);
    EXPECT_EQ(GetFigurePara(dot.fig, start), 0.0);
    EXPECT_EQ(GetFigurePara(dot.fig, other), 1.0);
}

TEST(FigurePara, OtherTypesGiveZero) {
    tagFIGURE f = Line(CDPoint(0, 0), CDPoint(10, 0));
    f.type = 3;
    CDPoint p(5, 0);
    EXPECT_EQ(GetFigurePara(f, p), 0.0);
}

// The eccentric angle against atan2 in long double on points all round rotated ellipses, with
// the exact constants on the turned frame's axes.
TEST(EllipseEccentricAngle, AgreesWithIndependentAngles) {
    for (const Ellipse& e : {Ellipse{1, 2, 30, 12, 0.7}, Ellipse{-2, 3, 18, 6, 1.570796325L},
                             Ellipse{0, 0, 10, 10, 0}, Ellipse{5, 5, 20, 3, 4.0}}) {
        for (int k = 1; k < 64; ++k) {
            const LD theta = 2 * kPi * k / 64 + 0.01L;
            const CDPoint p = D(e.At(theta));
            const double got = GetEllipseEccentricAngle(p, CDPoint(double(e.cx), double(e.cy)), double(e.a),
                                                        double(e.b), double(e.phi));
            LD want = theta;
            if (want >= 2 * kPi) want -= 2 * kPi;
            // The short full turn 6.2831853 and, for the quarter-turned ellipse, the exact turn
            // in place of 1.570796325 move the angle by a few 1e-9.
            EXPECT_NEAR(got, double(want), 2e-8) << k;
        }
    }
    const CDPoint c(0, 0);
    EXPECT_EQ(GetEllipseEccentricAngle(CDPoint(0, 5), c, 10, 5, 0), 1.570796325);
    EXPECT_EQ(GetEllipseEccentricAngle(CDPoint(0, -5), c, 10, 5, 0), 6.2831853 - 1.570796325);
    EXPECT_EQ(GetEllipseEccentricAngle(CDPoint(-10, 0), c, 10, 5, 0), 3.14159265);
    EXPECT_EQ(GetEllipseEccentricAngle(CDPoint(10, 0), c, 10, 5, 0), 0.0);
    // The centre itself lies on both axes: the first test, x, decides.
    EXPECT_EQ(GetEllipseEccentricAngle(c, c, 10, 5, 0), 6.2831853 - 1.570796325);
    // A quarter-turned ellipse: its first axis points up, exactly.
    EXPECT_EQ(GetEllipseEccentricAngle(CDPoint(0, 10), c, 10, 5, 1.570796325), 0.0);
    EXPECT_EQ(GetEllipseEccentricAngle(CDPoint(-5, 0), c, 10, 5, 1.570796325), 1.570796325);
}
