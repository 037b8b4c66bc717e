// Lines-and-arcs conversion: circle centres of triples, the sagitta test, straight lines, a
// Bezier circle, degenerate rings, the unused tolerance, and random rings of lines, Beziers,
// circular and elliptic arcs checked point by point, with circle fits in long double deciding
// the arc centres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/model/beziertoarc.h"

namespace {

using ringtest::LD;
using ringtest::LPoint;

// Both tolerances are in the figures' own units. kFlat goes to the flattening, kFit bounds how far
// an arc may stray from the flattened points, and CheckConversion allows their sum, 0.0762, where
// it measures against the whole output.
constexpr double kFit = 0.0508, kFlat = 0.0254;

// CheckConversion looks up the ends of the output figures among these points with tolerance 0, so
// the points have to be the very ones the conversion splits at. A different flattening tolerance
// here would make that lookup fail.
std::vector<CDPoint> Flatten(CFigureArray& figs) {
    CArray<CDPoint, CDPoint> pts;
    GetLinePointArray(pts, figs, kFlat, 0);
    return std::vector<CDPoint>(pts.GetData(), pts.GetData() + pts.GetSize());
}

LD Angle(LPoint v) {
    return std::atan2(v.y, v.x);
}

// Sweep of an output arc from P0 to P3: positive counter-clockwise (direction 1).
LD Sweep(const tagFIGURE& f) {
    const LPoint c = ringtest::L(f.P1);
    const LD a0 = Angle({f.P0.x - c.x, f.P0.y - c.y}), a1 = Angle({f.P3.x - c.x, f.P3.y - c.y});
    const LD two = 2 * ringtest::kPi;
    // Both angles come from atan2, so their difference lies between minus and plus one turn, and
    // two added turns keep the argument of fmod positive. With a0 = 3 and a1 = -3 this is fmod(-6
    // + 12.566, 6.283) = 0.283, the short way across the negative x axis.
    LD s = std::fmod(a1 - a0 + 2 * two, two);
    // Equal start and end angles stand for a full turn, not for an empty arc.
    if (f.direction) return s == 0 ? two : s;
    s = std::fmod(a0 - a1 + 2 * two, two);
    return -(s == 0 ? two : s);
}

// Distance from p to an output line or arc.
LD DistToOutput(const tagFIGURE& f, LPoint p) {
    const LPoint a = ringtest::L(f.P0), b = ringtest::L(f.P3);
    if (f.type == FIGURE_LINE) return ringtest::DistToSegment(p, a, b);
    const LPoint c = ringtest::L(f.P1);
    const LD R = ringtest::Dist(a, c);
    const LD a0 = Angle({a.x - c.x, a.y - c.y});
    const LD sweep = Sweep(f);
    // rel becomes the angle of p past the start, measured in the arc's own running direction: the
    // difference is negated for a clockwise arc and then brought into 0 to one turn.
    LD rel = Angle({p.x - c.x, p.y - c.y}) - a0;
    const LD two = 2 * ringtest::kPi;
    rel = std::fmod(sweep > 0 ? rel + 2 * two : -rel + 2 * two, two);
    // Within the sweep the nearest point of the arc lies on the ray from the centre through p;
    // outside it the nearest point is one of the two ends.
    if (rel <= std::fabs(sweep)) return std::fabs(ringtest::Dist(p, c) - R);
    return std::min(ringtest::Dist(p, a), ringtest::Dist(p, b));
}

LD DistToOutput(const CFigureArray& out, LPoint p) {
    // An empty output leaves the largest long double here, so a distance check against it fails
    // instead of passing unnoticed.
    LD best = std::numeric_limits<LD>::max();
    for (int k = 0; k < out.GetSizes(); ++k)
        best = std::min(best, DistToOutput(out.GetAt(k), p));
    return best;
}

// Least-squares circle (algebraic fit) through the points, in long double.
struct Circle {
    LPoint c;
    LD r;
};
Circle FitCircle(const std::vector<LPoint>& pts) {
    // Measuring from the mean makes the linear sums vanish, which leaves two equations for the
    // centre (uc, vc). Points on one line make det zero; the caller passes only the four or more
    // points that an output arc covers.
    LD mx = 0, my = 0;
    for (const LPoint& p : pts)
        mx += p.x, my += p.y;
    mx /= pts.size(), my /= pts.size();
    LD suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (const LPoint& p : pts) {
        const LD u = p.x - mx, v = p.y - my;
        suu += u * u, svv += v * v, suv += u * v;
        suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
    }
    const LD b1 = (suuu + suvv) / 2, b2 = (svvv + svuu) / 2, det = suu * svv - suv * suv;
    const LD uc = (b1 * svv - b2 * suv) / det, vc = (suu * b2 - suv * b1) / det;
    // The squared radius is the squared offset of the centre from the mean plus the mean squared
    // distance of the points from that mean. For (1, 0), (0, 1), (-1, 0), (0, -1) the offset is 0
    // and the rest is (2 + 2) / 4, so r = 1.
    return {{uc + mx, vc + my}, std::sqrt(uc * uc + vc * vc + (suu + svv) / pts.size())};
}

// The checks every conversion must pass: flattened points near the output, arcs whose ends lie
// on their circle, figures joined end to end, fewer figures than points. With knownCentre, every
// arc's centre is compared with the circle fitted to the points it covers.
void CheckConversion(CFigureArray& source, const CFigureArray& out, const char* what,
                     bool circleSource = false) {
    const std::vector<CDPoint> flat = Flatten(source);
    // A failing ASSERT leaves this helper only, not the test that called it; the random tests
    // therefore ask HasFatalFailure after each call.
    ASSERT_GT(out.GetSizes(), 0) << what;
    // n points are joined by n - 1 straight pieces, so even a result that found no arc at all
    // stays below the number of points.
    EXPECT_LT(out.GetSizes(), int(flat.size())) << what;
    for (int k = 0; k < out.GetSizes(); ++k) {
        const tagFIGURE f = out.GetAt(k);
        ASSERT_TRUE(f.type == FIGURE_LINE || f.type == FIGURE_ARC) << what;
        if (k) {
            // Tolerance 0: neighbouring figures must share the same end point, not merely come
            // close to it.
            ASSERT_TRUE(ringtest::SamePoint(out.GetAt(k - 1).P3, f.P0, 0)) << what << " figure " << k;
        }
        if (f.type == FIGURE_ARC) {
            // Equal P1 and P2 mean a circular arc with its centre there. Sweep and DistToOutput
            // depend on this, since they take P1 as the centre.
            ASSERT_TRUE(ringtest::SamePoint(f.P1, f.P2, 0)) << what;
            const double r0 = (CDPoint(f.P0) - CDPoint(f.P1)).GetLength(),
                         r3 = (CDPoint(f.P3) - CDPoint(f.P1)).GetLength();
            // The allowance grows with the radius, because a shallow arc has a far centre and
            // rounding errors grow with the distance; below radius 1 it stays at 1e-7.
            EXPECT_NEAR(r0, r3, 1e-7 * std::max(1.0, r0)) << what << " arc " << k;
        }
    }
    for (const CDPoint& p : flat)
        ASSERT_LT(double(DistToOutput(out, ringtest::L(p))), kFit + kFlat)
            << what << " at " << p.x << "," << p.y;

    // Each arc covers the flattened points from its start to its end.
    size_t at = 0;
    // Each search starts where the previous figure ended, so the figures must also follow the
    // points in order.
    for (int k = 0; k < out.GetSizes(); ++k) {
        const tagFIGURE f = out.GetAt(k);
        size_t from = at;
        while (from < flat.size() && !ringtest::SamePoint(flat[from], f.P0, 0))
            ++from;
        // Starting one past from keeps a figure whose two ends coincide from matching its own
        // start. If P0 is not found, from is flat.size() and to lies beyond it, so the assertion
        // below fails before flat is indexed.
        size_t to = from + 1;
        while (to < flat.size() && !ringtest::SamePoint(flat[to], f.P3, 0))
            ++to;
        ASSERT_LT(to, flat.size()) << what << " figure " << k;
        at = to;
        // Arcs over fewer than three steps are passed over, so covered holds at least four points
        // and the circle fit has more points than unknowns.
        if (f.type != FIGURE_ARC || to - from < 3) continue;
        std::vector<LPoint> covered;
        for (size_t i = from; i <= to; ++i)
            covered.push_back(ringtest::L(flat[i]));
        const LPoint c = ringtest::L(f.P1);
        const LD R = ringtest::Dist(ringtest::L(f.P0), c);
        for (const LPoint& q : covered)
            ASSERT_LT(double(std::fabs(ringtest::Dist(q, c) - R)), kFit) << what << " arc " << k;
        // Only for a source that is a circle must the fitted circle and the output arc agree. On
        // other curves two circles can both stay within kFit of the points and still have
        // different centres.
        if (circleSource) {
            const Circle fit = FitCircle(covered);
            EXPECT_LT(double(ringtest::Dist(fit.c, c)), kFit) << what << " arc " << k;
            EXPECT_LT(double(std::fabs(fit.r - R)), kFit) << what << " arc " << k;
        }
    }
}

// The four-Bezier circle about c.
void BezierCircle(CFigureArray& figs, CDPoint c, double r) {
    // The factor is 4/3 (sqrt 2 - 1), which puts the middle of each quarter exactly on the circle.
    // The chain starts at the rightmost point and goes towards growing y, so it runs
    // counter-clockwise and ends where it began.
    const double k = 0.5522847498 * r;
    ringtest::Fill(
        figs, {ringtest::Bezier({c.x + r, c.y}, {c.x + r, c.y + k}, {c.x + k, c.y + r}, {c.x, c.y + r}),
               ringtest::Bezier({c.x, c.y + r}, {c.x - k, c.y + r}, {c.x - r, c.y + k}, {c.x - r, c.y}),
               ringtest::Bezier({c.x - r, c.y}, {c.x - r, c.y - k}, {c.x - k, c.y - r}, {c.x, c.y - r}),
               ringtest::Bezier({c.x, c.y - r}, {c.x + k, c.y - r}, {c.x + r, c.y - k}, {c.x + r, c.y})});
}

TEST(BezierToArc, CentreOfThreePointsOrNone) {
    // The four calls that return 0 must not write the centre; the odd starting value shows this
    // after the last of them.
    const CDPoint untouched(-7, -7);
    CDPoint centre = untouched;
    CDPoint a(0, 0), b(1, 1), c(2, 2), far(1e6, 1e6);
    EXPECT_EQ(GetMaybeCenter(centre, a, b, c), 0);
    EXPECT_EQ(GetMaybeCenter(centre, a, b, far), 0);
    EXPECT_EQ(GetMaybeCenter(centre, a, a, c), 0);
    EXPECT_EQ(GetMaybeCenter(centre, a, b, a), 0); // there and back: no single circle
    EXPECT_TRUE(ringtest::SamePoint(centre, untouched, 0));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-100, 100), ang(0, 6.283185307);
    for (int i = 0; i < 200; ++i) {
        const LPoint c0{u(rng), u(rng)};
        const LD r = 0.5 + std::fabs(u(rng));
        CDPoint p[3];
        // The points are computed on a known circle in long double and then rounded to double, so
        // c0 is the true centre up to that rounding.
        for (CDPoint& q : p) {
            const LD t = ang(rng);
            q = ringtest::D({c0.x + r * std::cos(t), c0.y + r * std::sin(t)});
        }
        // Points closer than 0.01 to each other hardly fix a circle: rounding in the coordinates
        // would move the centre by more than the check allows.
        if ((p[0] - p[1]).GetLength() < 1e-2 || (p[1] - p[2]).GetLength() < 1e-2 ||
            (p[0] - p[2]).GetLength() < 1e-2)
            continue;
        ASSERT_EQ(GetMaybeCenter(centre, p[0], p[1], p[2]), 1);
        // The bound works out at r / 1000, for example 0.01 for a radius of 10.
        EXPECT_LT(double(ringtest::Dist(ringtest::L(centre), c0)), 1e-6 * double(r) * 1e3);
    }
}

TEST(BezierToArc, SagittaTest) {
    CDPoint c(0, 0), p(10, 0), q(0, 10), same(10, 0);
    // Two equal points give a chord of length 0 and a sagitta of 0, which passes even the smallest
    // tolerance.
    EXPECT_EQ(IsPartOfArc(c, p, same, 1e-12), 1);
    // The chord (10, 0)-(0, 10) has the sagitta 10 - 5 sqrt 2 = 2.93.
    EXPECT_EQ(IsPartOfArc(c, p, q, 2.94), 1);
    EXPECT_EQ(IsPartOfArc(c, p, q, 2.92), 0);
}

TEST(BezierToArc, StraightLineGivesOneLine) {
    CFigureArray in, out;
    ringtest::Fill(in, {ringtest::Line(0, 0, 10, 5)});
    ChangeBezierToArc(out, in, 0.02);
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_TRUE(ringtest::SameFigure(out.GetAt(0), LineFigure(CDPoint(0, 0), CDPoint(10, 5))));
    // Collinear pieces and a straight Bezier: one line from end to end.
    ringtest::Fill(in, {ringtest::Line(0, 0, 3, 1.5), ringtest::Line(3, 1.5, 6, 3),
                        ringtest::Bezier({6, 3}, {7, 3.5}, {9, 4.5}, {10, 5})});
    // Emptied so that the count below belongs to the second conversion alone.
    out.RemoveAll();
    ChangeBezierToArc(out, in, 0.02);
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_EQ(out.GetAt(0).type, FIGURE_LINE);
    EXPECT_TRUE(ringtest::SamePoint(out.GetAt(0).P0, CDPoint(0, 0), 1e-12));
    EXPECT_TRUE(ringtest::SamePoint(out.GetAt(0).P3, CDPoint(10, 5), 1e-12));
}

TEST(BezierToArc, BezierCircleBecomesArcsOfItsRadius) {
    // At radius 10 the Bezier circle strays 0.0028 from the true one, far inside kFit; at 300 it
    // strays 0.084, which is more than kFit. The largest radius therefore gets a wider radius
    // bound and no comparison with fitted circles.
    for (double r : {0.5, 10.0, 300.0}) {
        CFigureArray in, out;
        BezierCircle(in, CDPoint(5, -3), r);
        ChangeBezierToArc(out, in, 0.02);
        ASSERT_GE(out.GetSizes(), 2) << r;
        for (int k = 0; k < out.GetSizes(); ++k) {
            const tagFIGURE f = out.GetAt(k);
            ASSERT_EQ(f.type, FIGURE_ARC) << r << " figure " << k;
            // The Bezier circle lies within 2.8e-4 r of the true one.
            EXPECT_NEAR((CDPoint(f.P0) - CDPoint(f.P1)).GetLength(), r, kFit + (r > 50 ? 0.01 * r : 0)) << r;
            EXPECT_EQ(f.direction, 1) << r; // the circle runs counter-clockwise
        }
        // One closed run: split first at the point farthest from its start.
        if (r <= 10) {
            // The centre has x = 5, so for r = 10 the ring starts at x = 15 and its farthest point
            // is at x = -5, where the first arc has to end.
            EXPECT_NEAR(out.GetAt(0).P3.x, 5 - r, 1e-3 * r) << r;
        }
        CheckConversion(in, out, "Bezier circle", r < 50);

        // Run the other way round: arcs with direction 0.
        CFigureArray reversed, back;
        // Taking the figures last to first and swapping the control points within each keeps the
        // chain joined while its direction turns round.
        for (int k = in.GetSizes() - 1; k >= 0; --k) {
            const tagFIGURE f = in.GetAt(k);
            reversed.Add(ringtest::Bezier(f.P3, f.P2, f.P1, f.P0));
        }
        ChangeBezierToArc(back, reversed, 0.02);
        // The shape is the same either way, so running it backwards must not change the number of
        // arcs, only their direction.
        ASSERT_EQ(back.GetSizes(), out.GetSizes()) << r;
        for (int k = 0; k < back.GetSizes(); ++k) {
            EXPECT_EQ(back.GetAt(k).type, FIGURE_ARC) << r;
            EXPECT_EQ(back.GetAt(k).direction, 0) << r;
        }
        CheckConversion(reversed, back, "reversed Bezier circle", r < 50);
    }
}

TEST(BezierToArc, RingThatFlattensToOnePointAddsNothing) {
    CRingArray source, target;
    ringtest::AddRing(source, {ringtest::Bezier({2, 2}, {2, 2}, {2, 2}, {2, 2}), ringtest::Line(2, 2, 2, 2)});
    ringtest::AddSquare(source, 0, 0, 5);
    ringtest::AddRing(source, {ringtest::Line(1, 1, 1, 1)});
    target.AddLine(CDPoint(9, 9), CDPoint(8, 8)); // kept: the target is not emptied
    ChangeBezierToArc(target, source, 0.02);
    // Ring 0 is the line that was there before and ring 1 the square. The two rings that shrink to
    // a point must not leave empty rings behind, which would shift the index of the square.
    ASSERT_EQ(target.GetRingNumbers(), 2);
    EXPECT_EQ(target.GetRingFigureNumber(1), 4);
    CFigureArray one, out;
    ringtest::Fill(one, {ringtest::Line(1, 1, 1, 1)});
    ChangeBezierToArc(out, one, 0.02);
    EXPECT_EQ(out.GetSizes(), 0);
}

// A random closed ring of lines, Beziers and circular arcs through random corners, or an
// elliptic arc closed by a line, or a whole ellipse.
void RandomRing(CFigureArray& figs, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-20, 20), unit(0, 1);
    figs.RemoveAll();
    // Kinds 2 to 4 all take the corner path below, so about three rings in five are mixed ones.
    const int kind = int(rng() % 5);
    if (kind == 0) {
        figs.Add(
            ringtest::Ellipse(CDPoint(u(rng), u(rng)), 3 + 10 * unit(rng), 1 + 2 * unit(rng), unit(rng) * 3));
        return;
    }
    if (kind == 1) {
        // The sweep is between 0.5 and 4.5 radians, less than a full turn, so the closing line
        // never has length 0.
        const double t0 = unit(rng) * 6, t1 = t0 + 0.5 + 4 * unit(rng);
        tagFIGURE arc = ringtest::Arc(CDPoint(u(rng), u(rng)), 4 + 8 * unit(rng), 2 + 2 * unit(rng),
                                      unit(rng), t0, t1, 1);
        figs.Add(arc);
        figs.Add(LineFigure(arc.P3, arc.P0));
        return;
    }
    const int n = 3 + int(rng() % 5);
    std::vector<CDPoint> corner;
    const CDPoint c(u(rng), u(rng));
    for (int i = 0; i < n; ++i) {
        // Each corner keeps to the first 80 percent of its own sector, so the corners go round in
        // order and no two coincide. With n = 5 a sector is 72 degrees and neighbours are at least
        // 14.4 degrees apart.
        const double t = 6.283185307 * (i + 0.8 * unit(rng)) / n, r = 5 + 10 * unit(rng);
        corner.push_back(CDPoint(c.x + r * std::cos(t), c.y + r * std::sin(t)));
    }
    for (int i = 0; i < n; ++i) {
        const CDPoint a = corner[size_t(i)], b = corner[size_t((i + 1) % n)];
        // The normal is as long as the edge, so the offsets made with it below scale with the
        // edge.
        const CDPoint d = b - a, normal(-d.y, d.x);
        switch (rng() % 3) {
        case 0:
            figs.Add(LineFigure(a, b));
            break;
        case 1: {
            // The control points sit at the thirds of the edge, moved sideways by up to half its
            // length; opposite signs give an S-shaped curve.
            const double s1 = unit(rng) - 0.5, s2 = unit(rng) - 0.5;
            figs.Add(ringtest::Bezier(a, a + CDPoint(d.x / 3 + normal.x * s1, d.y / 3 + normal.y * s1),
                                      a + CDPoint(2 * d.x / 3 + normal.x * s2, 2 * d.y / 3 + normal.y * s2),
                                      b));
            break;
        }
        default: {
            // The centre on the bisector, on either side.
            const double h = (unit(rng) - 0.5) * 2;
            // With h from -1 to 1 the radius is the edge length times sqrt(1/4 + h^2), between 0.5
            // and about 1.12 edge lengths. The random direction then picks the shorter or the
            // longer way round.
            const CDPoint m((a.x + b.x) / 2 + normal.x * h, (a.y + b.y) / 2 + normal.y * h);
            figs.Add(ringtest::Arc(m, a, b, WORD(rng() % 2)));
            break;
        }
        }
    }
}

TEST(BezierToArc, RandomRingsAreFollowedByJoinedLinesAndArcs) {
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        CFigureArray in, out;
        RandomRing(in, rng);
        ChangeBezierToArc(out, in, 0.02);
        CheckConversion(in, out, ("round " + std::to_string(round)).c_str());
        // Stops at the first bad ring, whose round number is in the message.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Circles and circular arcs alone: the fitted circles decide the centres.
    for (int round = 0; round < 20; ++round) {
        std::uniform_real_distribution<double> u(-20, 20), unit(0, 1);
        CFigureArray in, out;
        const CDPoint c(u(rng), u(rng));
        // Sweeps of 0.3 to 5.3 radians stay below a full turn, so these are open arcs with two
        // distinct ends, at radii from 0.3 to 30.3.
        const double r = 0.3 + 30 * unit(rng), t0 = 6 * unit(rng), t1 = t0 + 0.3 + 5 * unit(rng);
        in.Add(ringtest::Arc(c, r, r, 0, t0, t1, WORD(rng() % 2)));
        ChangeBezierToArc(out, in, 0.02);
        CheckConversion(in, out, ("circle round " + std::to_string(round)).c_str(), true);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(BezierToArc, ToleranceArgumentChangesNothing) {
    std::mt19937 rng(5);
    CRingArray source;
    CFigureArray ring;
    for (int i = 0; i < 8; ++i) {
        RandomRing(ring, rng);
        source.AddNewRing(ring);
    }
    CRingArray reference;
    ChangeBezierToArc(reference, source, 0.0508);
    // Zero, a negative value and NaN would upset any comparison that used the argument, so equal
    // ring counts, figure counts and figures show that it has no influence.
    for (double tol : {0.0, 0.001, 0.02, 5.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        CRingArray other;
        ChangeBezierToArc(other, source, tol);
        ASSERT_EQ(other.GetRingNumbers(), reference.GetRingNumbers()) << tol;
        for (int r = 0; r < reference.GetRingNumbers(); ++r) {
            ASSERT_EQ(other.GetRingFigureNumber(r), reference.GetRingFigureNumber(r)) << tol;
            for (int k = 0; k < reference.GetRingFigureNumber(r); ++k)
                EXPECT_TRUE(ringtest::SameFigure(other.GetFigure(r, k), reference.GetFigure(r, k))) << tol;
        }
    }
}

TEST(BezierToArc, NearArcFitsALineOrAnArcAndPointsBeforeTheEnd) {
    // The points zigzag between y = 0 and 0.001 while both ends have y = 0, so the line between
    // them misses each odd point by 0.001. Of these equally bad points the first is expected,
    // hence index 1.
    CArray<CDPoint, CDPoint> pts;
    for (int i = 0; i <= 10; ++i)
        pts.Add(CDPoint(i, 0.001 * (i % 2)));
    tagFIGURE f{};
    f.P1 = CDPoint(7, 7); // a line writes only its type and ends
    int index = -1;
    EXPECT_LT(GetNearArc(f, pts, 0, 10, index, kFit), kFit);
    EXPECT_EQ(f.type, FIGURE_LINE);
    EXPECT_TRUE(ringtest::SamePoint(f.P1, CDPoint(7, 7), 0));
    EXPECT_EQ(index, 1);

    CArray<CDPoint, CDPoint> arc;
    for (int i = 0; i <= 20; ++i)
        arc.Add(CDPoint(10 * std::cos(i * 0.1), 10 * std::sin(i * 0.1)));
    // Twenty steps of 0.1 radian on a circle of radius 10 about the origin. The returned distance
    // is expected to count the chords between the points too: 10 (1 - cos 0.05) is about 0.0125.
    const double d = GetNearArc(f, arc, 0, 20, index, kFit);
    EXPECT_EQ(f.type, FIGURE_ARC);
    EXPECT_EQ(f.direction, 1);
    EXPECT_NEAR(d, 10 * (1 - std::cos(0.05)), 1e-6); // the chords' sagitta
    EXPECT_TRUE(ringtest::SamePoint(f.P1, CDPoint(0, 0), 1e-9));
    // The index has to lie before the last point, otherwise splitting a run there would not make
    // it shorter.
    EXPECT_LT(index, 20);

    // Points that double back along one line: no circle passes through the ends and the worst
    // point, so no arc is offered and the run is to be split there.
    CArray<CDPoint, CDPoint> back;
    for (const CDPoint& p : {CDPoint(0, 0), CDPoint(5, 0), CDPoint(10, 0), CDPoint(3, 0)})
        back.Add(p);
    // The ends are (0, 0) and (3, 0); (10, 0) lies 7 beyond the segment and (5, 0) only 2, so
    // index 2 is the worst point.
    EXPECT_GE(GetNearArc(f, back, 0, 3, index, kFit), kFit);
    EXPECT_EQ(index, 2);
    CFigureArray in, out;
    ringtest::Fill(in, {ringtest::Line(0, 0, 10, 0), ringtest::Line(10, 0, 3, 0)});
    ChangeBezierToArc(out, in, 0.02);
    ASSERT_EQ(out.GetSizes(), 2);
    EXPECT_TRUE(ringtest::SameFigure(out.GetAt(0), LineFigure(CDPoint(0, 0), CDPoint(10, 0))));
    EXPECT_TRUE(ringtest::SameFigure(out.GetAt(1), LineFigure(CDPoint(10, 0), CDPoint(3, 0))));
}

} // namespace
