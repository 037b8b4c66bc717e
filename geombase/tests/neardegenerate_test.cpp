// Right answers on nearly degenerate input: nearly straight and nearly quadratic Beziers, thin
// and small ellipses, far coordinates, tangent and shallow pairs, T-junctions, closed
// one-segment Beziers. A table of hand-made cases with their reference answers, then the
// committed fixture near_degenerate.txt (made by make_near_degenerate.py, mpmath at 50 digits).
//
// A crossing must be reported within 1e-4 of the true one, or within its band where the two
// curves run within 1e-5 of each other (1e-5 / sin of the crossing angle along them); every
// reported point must lie within 1e-5 of both figures and near a reference point; distances
// within 1e-5, lengths within 1e-6 relative. A line and a Bezier are run through both the
// line-Bezier member and the chain form of the line crossings (parameters in [0, 1]).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/bezierbezier.h"
#include "geombase/bezierintersect.h"
#include "geombase/chainline.h"
#include "geombase/distance.h"
#include "geombase/intersect.h"
#include "geombase/measure.h"
#include "geombase/tests/oracle.h"

namespace {

using oracle::real;

// A reference crossing: its true place and the angle in radians at which the two curves meet
// there. The angle feeds Reach, which turns it into the allowed error.
struct Ref {
    double x, y, angle;
    // An optional reference may go unreported, but it still explains a reported point, so a solver
    // may return the near-touch between two crossings or leave it out.
    bool optional;
};

// How far a reported point may lie from a reference crossing along the curves.
double Reach(const Ref& r) {
    // An optional touch has angle 0, for which the band below would come out at its cap of 1.0.
    // The fixed 0.05 keeps the check tighter than that.
    if (r.optional && r.angle == 0) return 0.05;
    // The floor of 1e-9 keeps the divisor away from 0 when a required crossing has a tiny or zero
    // angle.
    const double band = 1e-5 / std::sin(std::fmax(r.angle, 1e-9));
    // The result stays between 1e-4 and 1. An angle of 1.2 gives a band of about 1.07e-5, raised
    // to 1e-4; 0.0005885 gives about 0.017, used as it is; 5e-6 gives 2, cut to 1.
    return std::fmax(1e-4, std::fmin(band, 1.0));
}

// Distances of a point from the two figures of a case.
using Distance = std::function<double(const CDPoint&)>;

// Measures to the bounded segment, so a point on the line but beyond an end counts as off the
// figure, unlike with ToLine.
real ToSegment(const CDPoint& q, const CDPoint& a, const CDPoint& b) {
    return oracle::DistToSegment(q, a, b);
}

// Takes the cross product over the length, so the line runs on past a and b without end. The two
// points must differ, because their distance is the divisor.
real ToLine(const CDPoint& q, const CDPoint& a, const CDPoint& b) {
    const real dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (q.y - a.y) - dy * (q.x - a.x)) / oracle::Hypot(dx, dy);
}

// Distance to the Bezier segment over [lo, hi] (the line member reports roots to 1.00001).
// Each half on its own: on a closed loop the nearest sample can lie at the wrong end.
real ToBezier(const CDPoint* b, const CDPoint& q, real lo = 0, real hi = 1) {
    // The lambda holds the pointer, not the four points, which is enough because both searches
    // finish before this function returns.
    auto on = [b](real t) { return oracle::BezierAt(b, t); };
    const real mid = (lo + hi) / 2;
    return std::fmin(oracle::NearestDistance(on, oracle::Pt{q.x, q.y}, lo, mid, 4000),
                     oracle::NearestDistance(on, oracle::Pt{q.x, q.y}, mid, hi, 4000));
}

real ToEllipse(const CDPoint& c, double a, double b, double th, const CDPoint& q) {
    return oracle::DistToEllipse(c, a, b, th, q, 4000);
}

::testing::AssertionResult MatchCrossings(const std::vector<Ref>& refs, const std::vector<CDPoint>& got,
                                          const Distance& toFirst, const Distance& toSecond) {
    // The first pass looks for missed crossings, the second for wrong points. Matching is not one
    // to one: a single reported point may satisfy several references whose reaches overlap, and a
    // point reported twice passes as long as it lies near a reference.
    for (const Ref& r : refs) {
        if (r.optional) continue;
        bool found = false;
        for (const CDPoint& g : got)
            found = found || std::hypot(g.x - r.x, g.y - r.y) <= Reach(r);
        if (!found)
            return ::testing::AssertionFailure() << "missing (" << r.x << ", " << r.y << ") at angle "
                                                 << r.angle << "; " << got.size() << " reported";
    }
    for (const CDPoint& g : got) {
        const double d1 = toFirst(g), d2 = toSecond(g);
        // Written as a negated <= so that a NaN distance fails too; a plain d1 > 1e-5 would be
        // false for NaN and let the point through.
        if (!(d1 <= 1e-5) || !(d2 <= 1e-5))
            return ::testing::AssertionFailure()
                   << "(" << g.x << ", " << g.y << ") is " << d1 << " and " << d2 << " from the figures";
        bool near = false;
        // Optional references count here, unlike in the first pass. With an empty list nothing is
        // near, so a case without references rejects whatever is reported.
        for (const Ref& r : refs)
            near = near || std::hypot(g.x - r.x, g.y - r.y) <= Reach(r);
        if (!near) return ::testing::AssertionFailure() << "spurious (" << g.x << ", " << g.y << ")";
    }
    return ::testing::AssertionSuccess();
}

// One case in flat form. The kind decides how v is cut into points, axes and angles; crossing
// kinds compare against refs, while dist, splinelength and earclength compare against value.
struct Case {
    std::string kind, name;
    std::vector<double> v;
    std::vector<Ref> refs;
    double value = 0;
};

// Each line holds the kind, the name, a count with that many inputs, then a second count followed
// by the answers. An answer is one number for the three measuring kinds, and x, y, angle and an
// optional flag for each crossing otherwise.
std::vector<Case> LoadCases() {
    std::vector<Case> cases;
    for (const std::string& line : oracle::DataLines("near_degenerate.txt")) {
        std::istringstream s(line);
        Case c;
        // Once a stream has failed, further reads leave their target untouched, so the starting 0
        // keeps the resize below from using a garbage size.
        int n = 0;
        s >> c.kind >> c.name >> n;
        c.v.resize(static_cast<size_t>(n));
        for (double& x : c.v)
            s >> x;
        // The second count is read for every kind to move past it, although the measuring kinds
        // then take exactly one value whatever it says.
        s >> n;
        if (c.kind == "dist" || c.kind == "splinelength" || c.kind == "earclength") {
            s >> c.value;
        } else {
            for (int i = 0; i < n; ++i) {
                Ref r;
                int opt;
                s >> r.x >> r.y >> r.angle >> opt;
                r.optional = opt != 0;
                c.refs.push_back(r);
            }
        }
        // A line with a missing or unreadable field leaves the stream failed and is dropped
        // without a message. The minimum count in the fixture test is what notices when too many
        // go this way.
        if (s) cases.push_back(c);
    }
    return cases;
}

CDPoint Pt(const std::vector<double>& v, size_t i) {
    return CDPoint(v[i], v[i + 1]);
}

// Reads four control points from eight consecutive numbers starting at i, so whatever follows the
// Bezier in v begins at i + 8.
void Bez(const std::vector<double>& v, size_t i, CDPoint* b) {
    for (int k = 0; k < 4; ++k)
        b[k] = Pt(v, i + 2 * size_t(k));
}

// Runs one intersection case: the member's points and the distances to its two figures.
::testing::AssertionResult RunCrossingCase(const Case& c) {
    // Each branch below fixes the order of the numbers in v for its kind. The fixture and the
    // hand-made table both rely on that order, so a change here must be made in both.
    const std::vector<double>& v = c.v;
    CIntersectArray arr;
    std::vector<CDPoint> got;
    Distance first, second;
    // Two ways to collect results: all takes every point in the array, onBoth just those with both
    // low flag bits set. The call must come after the member has filled arr.
    auto all = [&]() { got = oracle::Points(arr); };
    auto onBoth = [&]() {
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            if ((arr[i].flags & 3) == 3) got.push_back(arr[i].point);
    };
    if (c.kind == "lineline") {
        CDPoint p1 = Pt(v, 0), p2 = Pt(v, 2), p3 = Pt(v, 4), p4 = Pt(v, 6);
        GetPointsofLineLineIntersect(arr, p1, p2, p3, p4);
        onBoth();
        // The points are captured by value because first and second are called after this branch
        // has ended and its locals are gone. The same holds for the lambdas assigned in the other
        // branches.
        first = [=](const CDPoint& q) { return double(ToSegment(q, p1, p2)); };
        second = [=](const CDPoint& q) { return double(ToSegment(q, p3, p4)); };
    } else if (c.kind == "linecircle" || c.kind == "lineellipse") {
        CDPoint p1 = Pt(v, 0), p2 = Pt(v, 2), ce = Pt(v, 4);
        const double a = v[6];
        // A circle is treated as an ellipse with equal axes and no turn, so ToEllipse can measure
        // both kinds. The linecircle input ends at v[6], and the conditions keep v[7] and v[8]
        // from being read for it.
        const double b = c.kind == "linecircle" ? a : v[7], th = c.kind == "linecircle" ? 0 : v[8];
        if (c.kind == "linecircle")
            GetPointsofLineCircleIntersect(arr, p1, p2, ce, a);
        else
            GetPointsofLineEllipseIntersect(arr, p1, p2, ce, a, b, th);
        all();
        // The distance is to the endless line, so this check alone does not confine a point to the
        // stretch from p1 to p2; the reference list has to do that.
        first = [=](const CDPoint& q) { return double(ToLine(q, p1, p2)); };
        second = [=](const CDPoint& q) { return double(ToEllipse(ce, a, b, th, q)); };
    } else if (c.kind == "linespline") {
        CDPoint p1 = Pt(v, 0), p2 = Pt(v, 2), bz[4];
        Bez(v, 4, bz);
        // The chain form of the same crossing (parameters in [0, 1]) must agree with it.
        CIntersectArray chain;
        // Passed because the call needs it; its contents are not checked. Inside this branch the
        // name hides the type oracle::real, so the lambdas convert to double by name.
        CByteArray real;
        GetSplineInterPoint(bz, 0, chain, real, p1, p2);
        std::vector<CDPoint> onChain = oracle::Points(chain);
        const ::testing::AssertionResult chainMatch = MatchCrossings(
            c.refs, onChain, [=](const CDPoint& q) { return double(ToLine(q, p1, p2)); },
            [=](const CDPoint& q) { return double(ToBezier(bz, q)); });
        // A mismatch here ends the case before the member form runs, and the prefix tells which of
        // the two forms failed.
        if (!chainMatch) return ::testing::AssertionFailure() << "chain form: " << chainMatch.message();
        GetPointsofLineSplineIntersect(arr, p1, p2, bz);
        all();
        first = [=](const CDPoint& q) { return double(ToLine(q, p1, p2)); };
        // The interval is widened by 1e-5 at both ends, because a root accepted just past an end
        // lies slightly off the [0, 1] piece and would be measured as a miss. The array bz is
        // copied into the lambda, all four points.
        second = [=](const CDPoint& q) { return double(ToBezier(bz, q, -1e-5L, 1.00001L)); };
    } else if (c.kind == "circlespline" || c.kind == "ellipsespline") {
        const bool circle = c.kind == "circlespline";
        CDPoint ce = Pt(v, 0), bz[4];
        const double a = v[2], b = circle ? a : v[3], th = circle ? 0 : v[4];
        // The Bezier starts after the centre and radius, at v[3], or after the centre, two axes
        // and angle, at v[5].
        Bez(v, circle ? 3 : 5, bz);
        if (circle)
            GetPointsofCircleSplineIntersect(arr, ce, a, bz);
        else
            GetPointsofEllipseSplineIntersect(arr, ce, a, b, th, bz);
        all();
        first = [=](const CDPoint& q) { return double(ToEllipse(ce, a, b, th, q)); };
        second = [=](const CDPoint& q) { return double(ToBezier(bz, q)); };
    } else if (c.kind == "ellipseellipse") {
        // Two groups of five numbers: centre, two semi-axes and angle, the second group starting
        // at v[5].
        CDPoint c1 = Pt(v, 0), c2 = Pt(v, 5);
        GetPointsofEllipseEllipseIntersect(arr, c1, v[2], v[3], v[4], c2, v[7], v[8], v[9]);
        all();
        // Although v is a reference, capturing it by value copies the whole vector, so the lambda
        // does not depend on the case staying alive.
        first = [=](const CDPoint& q) { return double(ToEllipse(c1, v[2], v[3], v[4], q)); };
        second = [=](const CDPoint& q) { return double(ToEllipse(c2, v[7], v[8], v[9], q)); };
    } else if (c.kind == "splinespline") {
        CDPoint a[4], b[4];
        Bez(v, 0, a);
        Bez(v, 8, b);
        GetPointsofSplineSplineIntersect(arr, a, b);
        all();
        first = [=](const CDPoint& q) { return double(ToBezier(a, q)); };
        second = [=](const CDPoint& q) { return double(ToBezier(b, q)); };
    } else {
        // A misspelt or new kind fails loudly here instead of passing with nothing checked.
        return ::testing::AssertionFailure() << "unknown kind " << c.kind;
    }
    return MatchCrossings(c.refs, got, first, second);
}

TEST(NearDegenerateFixture, EveryMemberMatchesTheHighPrecisionReference) {
    int counted = 0;
    for (const Case& c : LoadCases()) {
        SCOPED_TRACE(c.kind + " " + c.name);
        const std::vector<double>& v = c.v;
        if (c.kind == "dist") {
            CDPoint bz[4], nearest;
            Bez(v, 2, bz);
            // The input is the point followed by the Bezier at v[2]. Just the distance is
            // compared; the foot written to nearest is checked in the table test below.
            EXPECT_NEAR(GetDistPtToSpline(Pt(v, 0), bz, nearest), c.value, 1e-5);
        } else if (c.kind == "splinelength") {
            CDPoint bz[4];
            Bez(v, 0, bz);
            // The tolerance scales with the reference, so a length of 1000 may be off by 1e-3 and
            // a length of 1 by 1e-6.
            EXPECT_NEAR(GetLengthSpline(bz), c.value, 1e-6 * c.value);
        } else if (c.kind == "earclength") {
            EXPECT_NEAR(GetLengthEllipseArc(Pt(v, 0), v[2], v[3], Pt(v, 4), Pt(v, 6), v[8]), c.value,
                        1e-6 * c.value);
        } else {
            EXPECT_TRUE(RunCrossingCase(c));
        }
        ++counted;
    }
    // The loop would pass with no cases at all, so this floor catches an empty or cut-off fixture
    // and lines that LoadCases dropped.
    EXPECT_GE(counted, 540);
}

// The cases an independent check found wrong, one per kind of fault, with their references
// (mpmath at 50 digits on the inputs as written).
TEST(NearDegenerateTable, ReproducersGiveTheReferenceAnswers) {
    struct Row {
        const char* what;
        std::string kind;
        std::vector<double> v;
        std::vector<Ref> refs;
    };
    const double halfPi = 1.5707963267948966;
    // The numbers in each row follow the layouts in RunCrossingCase. In the last two rows the
    // entry with angle 0 lies between the two true crossings and is optional: a solver may report
    // that near-touch, but both neighbours remain required, each with a reach of 1 because their
    // angles are so small.
    const std::vector<Row> rows = {
        {"a nearly quadratic Bezier against a line: the closed form cancels",
         "linespline",
         {300, -100, 300, 900, 0, 0, 200.000001, 533.33333333333337, 533.33333333333337, 533.33333333333337,
          1000, 0},
         {{300.0, 382.57569479788276, 1.2214, false}}},
        {"Bezier pair whose third crossing came out 7.7 mm off",
         "splinespline",
         {5472.137238482248, -5532.5925354739857, 4886.9867619101642, -6065.6709474377731, 2822.7191571554777,
          -6587.6845569531006, 4210.2466784735798, -5178.8800449268747, 4037.7668576464944,
          -4841.2962902754616, 4796.1872461113235, -6738.6572442824172, 4826.2796029774499,
          -6971.9202458264554, 4128.0434166196737, -5541.0850035908643},
         {{4493.0904203692625, -6015.0093811583181, 1.4864, false},
          {4378.1439490142097, -6043.5368724382154, 1.3166, false},
          {4182.9750542880712, -5206.7784917620898, 1.146, false}}},
        {"a straight Bezier across an ellipse: rounding noise in the high coefficients",
         "ellipsespline",
         {-425, -305, 50, 20, 0.5, -500, -300, -450, -306.66666666666669, -400, -313.33333333333331, -350,
          -320},
         {{-459.10759154821961, -305.45232112690406, 0.92615, false},
          {-400.87821901342842, -313.21623746487621, 0.77834, false}}},
        {"a small circle on a long curve",
         "circlespline",
         {291.9, 101, 1, 0, 0, 300, 400, 700, -400, 1000, 0},
         {{290.90007428730934, 101.01218889248954, 1.2895, false},
          {292.73685215087043, 100.4525710296454, 1.2895, false}}},
        {"concentric thin ellipses turned by 0.1: the crossings near the minor axis",
         "ellipseellipse",
         {0, 0, 10, 0.25, 0, 0, 0, 10, 0.25, 0.1},
         {{-4.4691532884027891, -0.22364406554383259, 0.12498, false},
          {0.012510417303812297, -0.24999980436174706, 0.099937, false},
          {4.4691532884027891, 0.22364406554383259, 0.12498, false},
          {-0.012510417303812297, 0.24999980436174706, 0.099937, false}}},
        {"a thin ellipse across a large one",
         "ellipseellipse",
         {0, 0, 350, 260, 0, -310, 80, 284, 0.4, halfPi},
         {{-310.28357475101043, -120.29722981885333, 0.61104, false},
          {-309.71755381991871, -121.09946970518615, 0.61785, false},
          {-309.60424371284103, 121.25925505734018, 0.61744, false},
          {-310.39598514193923, 120.13709416329047, 0.61145, false}}},
        {"ellipses 1e-3 apart neither cross nor touch",
         "ellipseellipse",
         {0, 0, 10, 5, 0, 20.001, 0, 10, 5, 0},
         {}},
        {"a node lying on another outline, crossing it again 0.7 mm on",
         "splinespline",
         {0, 0, 2, 3, 5, 3, 7, 0, 2.752, 2.1599999999999997, 3.448808171525022, 2.229702023614489,
          4.143058122007604, 2.3192397600999093, 4.834749851447745, 2.4286132094562602},
         {{2.751999999999998, 2.1599999999999995, 0.13768, false},
          {3.5569423792148398, 2.2494811945218488, 0.13995, false}}},
        {"two segments crossing twice at a few hundredths of a degree",
         "splinespline",
         {0, 0, 30, 10, 70, 10, 100, 0, 0, -0.0175, 30, 10.0175, 70, 10.0175, 100, -0.0175},
         {{20.170236091869278, 4.9999999999999901, 0.0005885, false},
          {79.829763908130722, 4.9999999999999901, 0.0005885, false}}},
        {"a line 0.001 degree off the minor axis of a thin ellipse",
         "lineellipse",
         {0.3000349065850379, -1.9999999996953826, 0.2999650934149621, 1.9999999996953826, 0, 0, 500, 1, 0},
         {{0.30001745328937964, -0.99999981997903924, 1.5708, false},
          {0.2999825467106196, 0.99999982002092714, 1.5708, false}}},
        {"segments crossing at 5e-6 rad",
         "lineline",
         {0, 0, 1000, 0, 0, -0.0025, 1000, 0.0025},
         {{500, 0, 5e-6, false}}},
        {"a Bezier ending on a circle: the crossing at its end is kept through rounding",
         "circlespline",
         {0, 0, 5, 10, 1, 8, 2, 5, 3, 3, 4},
         {{3, 4, 0.5, false}}},
        {"a Bezier starting on an ellipse",
         "ellipsespline",
         {0, 0, 5, 2, 0, 5, 0, 6, 1, 7, 1, 8, 3},
         {{5, 0, 1.2, false}}},
        {"a line along a closed one-segment Bezier, crossing it twice 1.2e-5 apart: the chain form "
         "lost both",
         "linespline",
         {8479.941061973685, 5146.96551639283, 8130.036709204385, 4698.21486808942, 8296.482711727811,
          4868.431401517453, 8392.88389980364, 4935.594477487408, 8281.39950966134, 4970.1497283241815,
          8296.482711727811, 4868.431401517453},
         {{8304.988889154378, 4922.590196813660, 1.73087029e-7, false},
          {8304.988882023692, 4922.590187668590, 1.730870065e-7, false},
          {8304.988885589035, 4922.590192241126, 0.0, true}}},
        {"a straight Bezier (P0 = P1, P2 = P3) crossing a small loop twice at 1.8e-4 degrees",
         "splinespline",
         {-0.7882558891680338, 1.3455386391296051, -0.7882558891680338, 1.3455386391296051,
          -1.7882196761102116, -0.03228139585323242, -1.7882196761102116, -0.03228139585323242,
          -1.8158521101194978, 0.03939681193054656, -1.5032955581557335, 1.909450832745269,
          -0.10260724067437521, 1.8132866946473076, -1.8158521101194978, 0.03939681193054656},
         {{-1.288230878540157, 0.6566381345885574, 3.109106586e-6, false},
          {-1.288244686778015, 0.6566191086328018, 3.109070626e-6, false},
          {-1.288237782624334, 0.6566286216274539, 0.0, true}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Case c;
        c.kind = r.kind;
        c.v = r.v;
        c.refs = r.refs;
        EXPECT_TRUE(RunCrossingCase(c));
        // This repeats the call to demand an empty array as well as no wrong points. It reads v as
        // two ellipses up to v[9], so a new row without references must be of kind ellipseellipse
        // or this block must change.
        if (r.refs.empty()) {
            CIntersectArray arr;
            GetPointsofEllipseEllipseIntersect(arr, Pt(r.v, 0), r.v[2], r.v[3], r.v[4], Pt(r.v, 5), r.v[7],
                                               r.v[8], r.v[9]);
            EXPECT_EQ(arr.GetSize(), 0);
        }
    }

    // An overlap of segments 8e-7 apart is seen wherever the drawing lies.
    for (const CDPoint& o : {CDPoint(0, 0), CDPoint(9000, -7000), CDPoint(-123456.75, 65432.5)}) {
        // The first segment covers 0 to 10 and the second 5 to 15 along x, 8e-7 above it, so the
        // shared stretch runs from p3 to p2.
        CDPoint p1 = o, p2 = o + CDPoint(10, 0), p3 = o + CDPoint(5, 8e-7), p4 = o + CDPoint(15, 8e-7);
        CIntersectArray arr;
        // A fatal check, since the next line reads arr[0] and arr[1].
        ASSERT_EQ(GetPointsofLineLineIntersect(arr, p1, p2, p3, p4), 2) << o.x;
        EXPECT_TRUE(arr[0].point == p3 && arr[1].point == p2) << o.x;
    }

    // Distances: a closed one-segment Bezier is a curve, not its start point; a nearly
    // quadratic segment keeps its nearest foot.
    CDPoint loop[4] = {CDPoint(0, 0), CDPoint(100, 100), CDPoint(-100, 100), CDPoint(0, 0)};
    CDPoint nearest;
    // At t = 0.5 the curve is at x = 0.375 * 100 - 0.375 * 100 = 0 and y = 0.375 * 200 = 75, so
    // the true distance is 0. Treating the loop as its start point would give 75.
    EXPECT_NEAR(GetDistPtToSpline(CDPoint(0, 75), loop, nearest), 0, 1e-9);
    EXPECT_NEAR(nearest.y, 75, 1e-6);
    // Without the two shifts of 1e-7 this is exactly the quadratic with middle control point (50,
    // 100). With them the cubic coefficient is about 3e-7 in x and in y, small but not 0.
    CDPoint quad[4] = {CDPoint(0, 0), CDPoint(33.333333333333336 + 1e-7, 66.66666666666667),
                       CDPoint(66.66666666666667, 66.66666666666667 - 1e-7), CDPoint(100, 0)};
    // At t = 0.2 the quadratic passes (20, 32) with slope 1.2, so a point 0.02 above it is about
    // 0.02 / sqrt(1 + 1.44) = 0.0128 away.
    EXPECT_NEAR(GetDistPtToSpline(CDPoint(20, 32.02), quad, nearest), 0.012804962455316935, 1e-9);

    // Lengths: an elliptic arc starting 0.1 mm before the end of the a axis keeps that 0.1 mm;
    // a segment with a cusp; a flat ellipse.
    EXPECT_NEAR(GetLengthEllipseArc(CDPoint(0, 0), 1000, 800, CDPoint(999.9999921875, -0.09999999973958333),
                                    CDPoint(540.3023058681398, 673.1767878463172), 0),
                858.0151460600052, 1e-7);
    CDPoint cusp[4] = {CDPoint(0, 0), CDPoint(100, 100), CDPoint(0, 100), CDPoint(100, 0)};
    // The speed falls to 0 at t = 0.5. With u = 1 - 2t it is 300 |u| sqrt(u * u + 1), which
    // integrates to 100 * (2 sqrt(2) - 1) = 182.8427.
    EXPECT_NEAR(GetLengthSpline(cusp), 182.84271247461901, 1e-7);
    // Speeds that fall nearly to 0 inside the piece, where a panel across the minimum passed the
    // halving test by chance (1.4e-3 and 3.8e-3 short).
    CDPoint nearCusp[2][4] = {
        {CDPoint(1718.2043796678527, -4836.827115511334), CDPoint(1713.8523742632526, -4839.272291312125),
         CDPoint(1721.3265702769215, -4835.286953596439), CDPoint(1716.7503896639503, -4836.533122200129)},
        {CDPoint(1174.7418616226432, -2108.6168178953785), CDPoint(1172.5803214159791, -2069.1413035876703),
         CDPoint(1188.4003390976875, -2068.6106434632397), CDPoint(1158.4983930069136, -2110.3988088522137)}};
    // The tolerances here are absolute and far below the 1.4e-3 and 3.8e-3 shortfalls, so a panel
    // wrongly accepted across the minimum shows up at once.
    EXPECT_NEAR(GetLengthSpline(nearCusp[0]), 5.244229202125400, 1e-9);
    EXPECT_NEAR(GetLengthSpline(nearCusp[1]), 66.30681469042950, 1e-8);
    // A straight piece written as a Bezier, its speed 0 at both ends.
    CDPoint straight[4] = {CDPoint(3, 4), CDPoint(3, 4), CDPoint(-9, 9), CDPoint(-9, 9)};
    // The ends differ by (-12, 5), so the length is 13.
    EXPECT_NEAR(GetLengthSpline(straight), 13, 1e-12);
    // The arc runs from parameter 0.3 to 2.5. With b = 0.01 it is almost flat, so its length is
    // close to the x distance, 95.534 + 80.114 = 175.648.
    EXPECT_NEAR(GetLengthEllipseArc(CDPoint(0, 0), 100, 0.01,
                                    CDPoint(95.5336489125606, 0.0029552020666133954),
                                    CDPoint(-80.11436155469337, 0.005984721441039565), 0),
                175.64801108470265, 1e-7);
}

} // namespace
