#include "ringcore/model/flatten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geombase/arcpoints.h"
#include "geombase/lines.h"
#include "ringcore/model/tests/ringbool_util.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

using namespace ringbool_test;

namespace {

typedef CArray<CDPoint, CDPoint> CPointList;

struct CurveCase {
    const char* name;
    tagFIGURE fig;
    RefCurve ref;
};

std::vector<CurveCase> CurveCases() {
    std::vector<CurveCase> cases;
    const Ellipse circle{5, -3, 20, 20, 0};
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    const Ellipse upright{-4, 6, 25, 10, kPi / 2};
    const Ellipse small{0, 0, 15, 15, 0};
    cases.push_back({"circle", MakeEllipse(circle), RefEllipse(circle)});
    cases.push_back({"tilted ellipse", MakeEllipse(tilted), RefEllipse(tilted)});
    cases.push_back({"upright ellipse", MakeEllipse(upright), RefEllipse(upright)});
    cases.push_back({"arc forward", MakeArc(tilted, 0.3, 2.5, 1), RefArc(tilted, 0.3, 2.5, 1)});
    cases.push_back({"arc backward", MakeArc(tilted, 2.5, 0.3, 0), RefArc(tilted, 2.5, 0.3, 0)});
    cases.push_back({"arc forward over 0", MakeArc(tilted, 5.5, 0.8, 1), RefArc(tilted, 5.5, 0.8, 1)});
    cases.push_back({"arc backward over 0", MakeArc(tilted, 0.8, 5.5, 0), RefArc(tilted, 0.8, 5.5, 0)});
    cases.push_back({"arc large sweep", MakeArc(upright, 1.0, 0.7, 1), RefArc(upright, 1.0, 0.7, 1)});
    cases.push_back({"circular arc forward", MakeArc(small, 1.0, 4.0, 1), RefArc(small, 1.0, 4.0, 1)});
    cases.push_back({"circular arc backward", MakeArc(small, 4.0, 1.0, 0), RefArc(small, 4.0, 1.0, 0)});
    tagFIGURE s = Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(20, -20), CDPoint(30, 0));
    tagFIGURE c = Bezier(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0));
    tagFIGURE t = Bezier(CDPoint(0, 0), CDPoint(0.1, 0.2), CDPoint(0.3, 0.2), CDPoint(0.4, 0));
    tagFIGURE w = Bezier(CDPoint(-3, 7), CDPoint(40, 9), CDPoint(35, 30), CDPoint(2, 25));
    cases.push_back({"S bezier", s, RefBezier(s)});
    cases.push_back({"C bezier", c, RefBezier(c)});
    cases.push_back({"tiny bezier", t, RefBezier(t)});
    cases.push_back({"wide bezier", w, RefBezier(w)});
    return cases;
}

// Parameters of the polyline's points on the reference curve, in order; fails when a point is
// off the curve or the points go backwards.
std::vector<LD> CheckPointsOnCurve(const CPointList& pts, const RefCurve& ref, const std::string& what) {
    std::vector<LD> params;
    LD from = 0;
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        LD d;
        LD u = NearestForward(ref, L(pts[i]), from, d);
        EXPECT_LT(double(d), 1e-9) << what << ": point " << i << " off the curve";
        if (i > 0) {
            EXPECT_GT(double(u), double(from)) << what << ": point " << i << " goes backwards";
        }
        params.push_back(u);
        from = u;
    }
    return params;
}

// The largest distance between the curve and the chord of each pair of consecutive points.
LD MaxChordError(const CPointList& pts, const std::vector<LD>& params, const RefCurve& ref) {
    LD worst = 0;
    for (size_t k = 0; k + 1 < params.size(); ++k) {
        for (int j = 1; j < 32; ++j) {
            const LD u = params[k] + (params[k + 1] - params[k]) * j / 32;
            worst = std::fmax(worst, DistToSegment(ref.At(u), L(pts[INT_PTR(k)]), L(pts[INT_PTR(k + 1)])));
        }
    }
    return worst;
}

void ExpectNoRepeats(const CPointList& pts, const std::string& what) {
    for (INT_PTR i = 1; i < pts.GetSize(); ++i)
        EXPECT_TRUE(std::fabs(pts[i].x - pts[i - 1].x) > 1e-5 || std::fabs(pts[i].y - pts[i - 1].y) > 1e-5)
            << what << ": point " << i << " repeats its predecessor";
}

void Chain(CFigureArray& chain, std::initializer_list<tagFIGURE> figs) {
    chain.RemoveAll();
    for (const tagFIGURE& f : figs)
        chain.Add(f);
}

CPointList Points(std::initializer_list<CDPoint> pts) {
    CPointList out;
    for (const CDPoint& p : pts)
        out.Add(p);
    return out;
}

// A chain of short lines through the points.
void LineChain(CFigureArray& chain, const CPointList& pts) {
    chain.RemoveAll();
    for (INT_PTR i = 1; i < pts.GetSize(); ++i)
        chain.Add(Line(pts[i - 1], pts[i]));
}

// The same points, exactly, in the same order.
void ExpectSamePoints(const CPointList& got, const CPointList& want) {
    ASSERT_EQ(got.GetSize(), want.GetSize());
    for (INT_PTR i = 0; i < got.GetSize(); ++i)
        EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << i;
}

// The thinned polyline of a closed chain of lines through the points.
CPointList ThinnedRing(const CPointList& ring, double tol) {
    CFigureArray chain;
    LineChain(chain, ring);
    CPointList pts;
    GetLinePointArray(pts, chain, tol, 1);
    return pts;
}

// The kernel's own list without consecutive repeats (1e-5 per coordinate).
CPointList WithoutRepeats(const CPointList& in) {
    CPointList out;
    for (INT_PTR i = 0; i < in.GetSize(); ++i)
        if (out.GetSize() == 0 || std::fabs(in[i].x - out[out.GetSize() - 1].x) > 1e-5 ||
            std::fabs(in[i].y - out[out.GetSize() - 1].y) > 1e-5)
            out.Add(in[i]);
    return out;
}

} // namespace

// Every curve kind at the tolerances callers pass: the points lie on the true curve, run from
// P0 to P3 (also for arcs with direction word 0), never repeat, and every chord stays within
// the tolerance of the curve it replaces.
TEST(LinePointArray, FlattensCurvesWithinToleranceFromStartToEnd) {
    for (const CurveCase& c : CurveCases()) {
        for (double tol : {0.001, 0.01, 0.0254}) {
            const std::string what = std::string(c.name) + " at " + std::to_string(tol);
            CFigureArray chain;
            Chain(chain, {c.fig});
            CPointList pts;
            GetLinePointArray(pts, chain, tol, 0);
            ASSERT_GE(pts.GetSize(), 3) << what;
            const CDPoint p0 = c.fig.P0, p3 = c.fig.P3;
            const CDPoint first = pts[0], last = pts[pts.GetSize() - 1];
            if (c.fig.type == FIGURE_BEZIER) {
                EXPECT_TRUE(first.x == p0.x && first.y == p0.y) << what;
                EXPECT_TRUE(last.x == p3.x && last.y == p3.y) << what;
            } else if (c.fig.type == FIGURE_ARC) {
                EXPECT_LT(GetDistPtToPt(first, p0), 1e-9) << what;
                EXPECT_LT(GetDistPtToPt(last, p3), 1e-9) << what;
            } else {
                // A whole ellipse closes at the kernel's full turn, 6.2831853.
                EXPECT_LT(GetDistPtToPt(first, p0), 1e-9) << what;
                EXPECT_TRUE(last == p0) << what;
                EXPECT_LT(GetDistPtToPt(last, p0), 40 * (2 * kPi - 6.2831853) + 1e-9) << what;
            }
            ExpectNoRepeats(pts, what);
            const std::vector<LD> params = CheckPointsOnCurve(pts, c.ref, what);
            EXPECT_LT(double(params.back()), 1.0 + 1e-12) << what;
            EXPECT_GT(double(params.back()), 1.0 - 2e-8) << what << ": the polyline stops short of the end";
            EXPECT_LE(double(MaxChordError(pts, params, c.ref)), tol * (1 + 1e-9)) << what;
        }
    }
}

TEST(LinePointArray, CircleUsesTheCircleGenerator) {
    const Ellipse circle{5, -3, 20, 20, 0};
    CFigureArray chain;
    Chain(chain, {MakeEllipse(circle)});
    CPointList pts, kernel;
    GetLinePointArray(pts, chain, 0.01, 0);
    GetCirclePoints(kernel, CDPoint(5, -3), 20, 0.01);
    const CPointList expected = WithoutRepeats(kernel);
    ExpectSamePoints(pts, expected);
    // The case tells the two generators apart.
    CPointList ellipse;
    GetEllipsePoints(ellipse, CDPoint(5, -3), 20, 20, 0, 0.01);
    const CPointList other = WithoutRepeats(ellipse);
    bool differ = other.GetSize() != expected.GetSize();
    for (INT_PTR i = 0; !differ && i < other.GetSize(); ++i)
        differ = !(other[i].x == expected[i].x && other[i].y == expected[i].y);
    EXPECT_TRUE(differ);
}

TEST(LinePointArray, SharedCornerOfTwoLinesStandsOnce) {
    CFigureArray chain;
    Chain(chain, {Line(CDPoint(0, 0), CDPoint(10, 0)), Line(CDPoint(10, 0), CDPoint(10, 5))});
    CPointList pts;
    GetLinePointArray(pts, chain, 0.01, 0);
    ASSERT_EQ(pts.GetSize(), 3);
    EXPECT_TRUE(pts[0] == CDPoint(0, 0));
    EXPECT_TRUE(pts[1] == CDPoint(10, 0));
    EXPECT_TRUE(pts[2] == CDPoint(10, 5));
}

TEST(LinePointArray, ClosedChainGivesClosedPolyline) {
    const Ellipse circle{0, 0, 10, 10, 0};
    // A half disc: the upper half circle from (10, 0) to (-10, 0) and the diameter back.
    CFigureArray chain;
    Chain(chain, {MakeArc(circle, 0, kPi, 1), Line(CDPoint(-10, 0), CDPoint(10, 0))});
    CPointList pts;
    GetLinePointArray(pts, chain, 0.01, 0);
    ASSERT_GT(pts.GetSize(), 4);
    EXPECT_TRUE(pts[0] == pts[pts.GetSize() - 1]);
    for (INT_PTR i = 0; i + 1 < pts.GetSize(); ++i)
        EXPECT_GE(pts[i].y, -1e-9);
}

TEST(LinePointArray, SecondCallAppendsItsFirstPointEvenWhenRepeated) {
    CFigureArray a;
    Chain(a, {Line(CDPoint(0, 0), CDPoint(5, 0))});
    CFigureArray b;
    Chain(b, {Line(CDPoint(5, 0), CDPoint(5, 5))});
    CPointList pts;
    GetLinePointArray(pts, a, 0.01, 0);
    GetLinePointArray(pts, b, 0.01, 0);
    ASSERT_EQ(pts.GetSize(), 4);
    EXPECT_TRUE(pts[1] == CDPoint(5, 0));
    EXPECT_TRUE(pts[2] == CDPoint(5, 0));
    EXPECT_TRUE(pts[3] == CDPoint(5, 5));
}

TEST(LinePointArray, DegenerateCurvesAndOtherTypesAddNothing) {
    tagFIGURE unknown = Line(CDPoint(3, 3), CDPoint(4, 4));
    unknown.type = 2;
    const Ellipse e{0, 0, 10, 10, 0};
    tagFIGURE point = MakeArc(e, 1.0, 1.0, 1); // start = end: the generator gives nothing
    CFigureArray chain;
    Chain(chain, {Line(CDPoint(0, 0), CDPoint(1, 0)), unknown, point, Line(CDPoint(1, 0), CDPoint(2, 0))});
    CPointList pts;
    GetLinePointArray(pts, chain, 0.01, 0);
    ASSERT_EQ(pts.GetSize(), 3);
    EXPECT_TRUE(pts[2] == CDPoint(2, 0));
}

// A tolerance that would make the curve generators spin (or that they refuse) gives nothing,
// not a polyline with its curves missing.
TEST(LinePointArray, UnusableToleranceGivesNoPoints) {
    const Ellipse e{0, 0, 10, 10, 0};
    CFigureArray chain;
    Chain(chain, {Line(CDPoint(-10, 0), CDPoint(10, 0)), MakeArc(e, 0, kPi, 1)});
    for (double tol : {0.0, -0.01, 1e-7, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        CPointList pts = Points({CDPoint(7, 7)});
        GetLinePointArray(pts, chain, tol, 1);
        ASSERT_EQ(pts.GetSize(), 1) << tol;
        EXPECT_TRUE(pts[0] == CDPoint(7, 7));
    }
}

// Thinning, closed square with points along its edges: only the corners stay.
TEST(LinePointArrayThinning, SquareWithEdgePointsKeepsItsCorners) {
    CPointList ring = Points({CDPoint(0, 0), CDPoint(2.5, 0), CDPoint(5, 0), CDPoint(7.5, 0), CDPoint(10, 0),
                              CDPoint(10, 5), CDPoint(10, 10), CDPoint(5, 10), CDPoint(0, 10), CDPoint(0, 3),
                              CDPoint(0, 0)});
    ExpectSamePoints(ThinnedRing(ring, 0.01),
                     Points({CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 0)}));
}

// A start in the middle of an edge is dropped and the polyline is closed at the next point.
TEST(LinePointArrayThinning, StartInsideAnEdgeIsDroppedAndReclosed) {
    CPointList ring = Points({CDPoint(5, 0), CDPoint(7.5, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10),
                              CDPoint(0, 0), CDPoint(2.5, 0), CDPoint(5, 0)});
    ExpectSamePoints(ThinnedRing(ring, 0.01), Points({CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10),
                                                      CDPoint(0, 0), CDPoint(10, 0)}));
}

// Thinning a flattened curve with a noisy straight run: the kept points are a subsequence of the
// unthinned ones, the ends stay, and every dropped point lies within the tolerance of the
// thinned polyline.
TEST(LinePointArrayThinning, DroppedPointsStayWithinToleranceOfTheResult) {
    for (double tol : {0.01, 0.05, 0.3}) {
        CFigureArray chain;
        chain.Add(Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(20, -20), CDPoint(30, 0)));
        CDPoint at(30, 0);
        for (int i = 1; i <= 40; ++i) {
            // Zig-zag of amplitude tol / 4 around the x axis.
            CDPoint next(30 + i * 0.5, (i % 2 ? 1 : -1) * tol / 4);
            chain.Add(Line(at, next));
            at = next;
        }
        CPointList thin, thinned;
        GetLinePointArray(thin, chain, tol, 0);
        GetLinePointArray(thinned, chain, tol, 1);
        ASSERT_LT(thinned.GetSize(), thin.GetSize());
        EXPECT_TRUE(thinned[0] == thin[0]);
        EXPECT_TRUE(thinned[thinned.GetSize() - 1] == thin[thin.GetSize() - 1]);
        INT_PTR j = 0;
        for (INT_PTR i = 0; i < thinned.GetSize(); ++i) {
            while (j < thin.GetSize() && !(thin[j].x == thinned[i].x && thin[j].y == thinned[i].y))
                ++j;
            ASSERT_LT(j, thin.GetSize()) << "point " << i << " is not one of the unthinned points";
        }
        for (INT_PTR i = 0; i < thin.GetSize(); ++i) {
            LD best = 1e300L;
            for (INT_PTR k = 0; k + 1 < thinned.GetSize(); ++k)
                best = std::fmin(best, DistToSegment(L(thin[i]), L(thinned[k]), L(thinned[k + 1])));
            EXPECT_LE(double(best), tol) << "tolerance " << tol << ", point " << i;
        }
        // The noisy run is gone: no kept point strictly inside it.
        int inside = 0;
        for (INT_PTR i = 0; i < thinned.GetSize(); ++i)
            inside += thinned[i].x > 30.25 && thinned[i].x < 49.75;
        EXPECT_EQ(inside, 0) << tol;
    }
}

// Random open polylines with wiggles of the tolerance's size: every point that thinning drops
// lies within the tolerance of the chord that replaced its run, earlier dropped points included.
TEST(LinePointArrayThinning, RandomWigglesStayWithinTolerance) {
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    const double tol = 0.01;
    for (int trial = 0; trial < 300; ++trial) {
        CPointList line;
        CDPoint at(0, 0);
        line.Add(at);
        for (int i = 0; i < 30; ++i) {
            at = CDPoint(at.x + 0.5 + next(), at.y + (next() - 0.5) * 2.4 * tol);
            line.Add(at);
        }
        CFigureArray chain;
        LineChain(chain, line);
        CPointList thinned;
        GetLinePointArray(thinned, chain, tol, 1);
        ASSERT_GE(thinned.GetSize(), 2);
        for (INT_PTR i = 0; i < line.GetSize(); ++i) {
            LD best = 1e300L;
            for (INT_PTR k = 0; k + 1 < thinned.GetSize(); ++k)
                best = std::fmin(best, DistToSegment(L(line[i]), L(thinned[k]), L(thinned[k + 1])));
            ASSERT_LE(double(best), tol) << "trial " << trial << ", point " << i;
        }
    }
}

namespace {

// The thinning as its rule reads, on a plain list: q between p and r is deleted while q and every
// point already deleted from the run lie within the tolerance of the segment p-r; then a closed
// list whose start lies on a straight run is re-closed at its second point. stops counts the
// runs ended by an earlier deleted point rather than by q.
std::vector<LPoint> ThinByTheRule(std::vector<LPoint> v, LD tol, int& stops) {
    const bool closed =
        std::fabs(v.front().x - v.back().x) < 1e-4L && std::fabs(v.front().y - v.back().y) < 1e-4L;
    std::vector<LPoint> removed;
    size_t h = 0;
    while (h + 2 < v.size()) {
        const LPoint p = v[h], q = v[h + 1], r = v[h + 2];
        bool near = true;
        for (const LPoint& s : removed)
            if (DistToSegment(s, p, r) > tol) {
                near = false;
                break;
            }
        const bool qNear = DistToSegment(q, p, r) < tol;
        if (near && qNear) {
            v.erase(v.begin() + long(h) + 1);
            removed.push_back(q);
        } else {
            stops += !near && qNear;
            removed.clear();
            ++h;
        }
    }
    if (closed && v.size() > 3 && DistToSegment(v[0], v[1], v[v.size() - 2]) < tol) {
        v.back() = v[1];
        v.erase(v.begin());
    }
    return v;
}

} // namespace

// Random polylines, open and closed, with wiggles and slow bends of the tolerance's size: the
// thinned polyline is exactly the one the rule gives, point for point.
TEST(LinePointArrayThinning, KeepsExactlyThePointsOfTheRule) {
    unsigned seed = 777;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    const double tol = 0.01;
    int stops = 0, closedReclosed = 0;
    for (int trial = 0; trial < 400; ++trial) {
        CPointList line;
        CDPoint at(next() * 10, next() * 10);
        line.Add(at);
        double heading = next() * 6.28;
        const double bend = (next() - 0.5) * 0.004; // a slow curve: deleted points drift off
        const int n = 20 + int(next() * 40);
        for (int i = 0; i < n; ++i) {
            heading += bend + (trial % 3 == 0 ? (next() - 0.5) * 0.02 : 0.0);
            const double step = 0.2 + next();
            at = CDPoint(at.x + step * std::cos(heading), at.y + step * std::sin(heading));
            if (trial % 4 == 1) at.y += (next() - 0.5) * 2 * tol;
            line.Add(at);
        }
        const bool closed = trial % 2 == 1;
        if (closed) {
            // Back to the start through a far corner and along the first line's direction, so
            // that the start lies on a straight run through the closing point.
            const CDPoint start = line[0], d = line[1] - start;
            const double len = std::hypot(d.x, d.y);
            const CDPoint before(start.x - 5 * d.x / len, start.y - 5 * d.y / len);
            line.Add(CDPoint(at.x + 30, at.y - 40));
            line.Add(before);
            line.Add(start);
        }
        CFigureArray chain;
        LineChain(chain, line);
        CPointList thinned;
        GetLinePointArray(thinned, chain, tol, 1);
        std::vector<LPoint> input;
        for (INT_PTR i = 0; i < line.GetSize(); ++i)
            input.push_back(L(line[i]));
        const std::vector<LPoint> want = ThinByTheRule(input, tol, stops);
        closedReclosed += closed && want.front().x != input.front().x;
        ASSERT_EQ(thinned.GetSize(), INT_PTR(want.size())) << "trial " << trial;
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_TRUE(thinned[INT_PTR(i)].x == double(want[i].x) &&
                        thinned[INT_PTR(i)].y == double(want[i].y))
                << "trial " << trial << ", point " << i;
    }
    // The cases reach both parts of the rule that the simple cases above do not.
    EXPECT_GT(stops, 20) << stops;
    EXPECT_GT(closedReclosed, 50) << closedReclosed;
}

// Thinning works on the whole array, the points already in it included.
TEST(LinePointArrayThinning, ThinsEarlierContentToo) {
    CPointList pts = Points({CDPoint(0, 0), CDPoint(1, 0), CDPoint(2, 0)});
    CFigureArray chain;
    Chain(chain, {Line(CDPoint(3, 0), CDPoint(4, 0))});
    GetLinePointArray(pts, chain, 0.01, 1);
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_TRUE(pts[0] == CDPoint(0, 0));
    EXPECT_TRUE(pts[1] == CDPoint(4, 0));
}

namespace {

struct RingBuild {
    CRingArray set;
    std::vector<std::vector<RefCurve>> refs; // per input ring, per figure
};

// Input rings: 0 mixed closed ring, 1 tilted ellipse, 2 a Bezier that flattens to two lines,
// 3 a ring with a backward arc, 4 no figures, 5 a ring with a zero-length line, 6 one line.
void BuildRings(RingBuild& b) {
    const Ellipse corner{40, 10, 10, 10, 0};
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    const Ellipse back{0, 0, 20, 8, 0.3};
    std::vector<std::pair<tagFIGURE, RefCurve>> r0 = {
        {Line(CDPoint(0, 0), CDPoint(40, 0)), RefLine(CDPoint(0, 0), CDPoint(40, 0))},
        {MakeArc(corner, -kPi / 2, kPi / 2, 1), RefArc(corner, -kPi / 2, kPi / 2, 1)},
        {Bezier(CDPoint(40, 20), CDPoint(25, 40), CDPoint(10, 0), CDPoint(0, 20)), RefCurve()},
        {Line(CDPoint(0, 20), CDPoint(0, 0)), RefLine(CDPoint(0, 20), CDPoint(0, 0))},
    };
    r0[1].first.P0 = CDPoint(40, 0);
    r0[1].first.P3 = CDPoint(40, 20);
    r0[2].second = RefBezier(r0[2].first);
    const tagFIGURE arcBack = MakeArc(back, 2.0, 0.5, 0);
    std::vector<std::pair<tagFIGURE, RefCurve>> r3 = {
        {arcBack, RefArc(back, 2.0, 0.5, 0)},
        {Line(arcBack.P3, CDPoint(0, 0)), RefLine(arcBack.P3, CDPoint(0, 0))},
        {Line(CDPoint(0, 0), arcBack.P0), RefLine(CDPoint(0, 0), arcBack.P0)},
    };
    std::vector<std::pair<tagFIGURE, RefCurve>> r5 = {
        {Line(CDPoint(0, 0), CDPoint(5, 0)), RefLine(CDPoint(0, 0), CDPoint(5, 0))},
        {Line(CDPoint(5, 0), CDPoint(5, 0)), RefLine(CDPoint(5, 0), CDPoint(5, 0))},
        {Line(CDPoint(5, 0), CDPoint(5, 5)), RefLine(CDPoint(5, 0), CDPoint(5, 5))},
    };
    auto add = [&](const std::vector<std::pair<tagFIGURE, RefCurve>>& figs) {
        CFigureArray chain;
        std::vector<RefCurve> refs;
        for (const auto& f : figs) {
            chain.Add(f.first);
            refs.push_back(f.second);
        }
        b.set.AddNewRing(chain);
        b.refs.push_back(refs);
    };
    add(r0);
    add({{MakeEllipse(tilted), RefEllipse(tilted)}});
    const tagFIGURE twoPieces = Bezier(CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 1), CDPoint(3, 0));
    add({{twoPieces, RefBezier(twoPieces)}});
    add(r3);
    add({});
    add(r5);
    add({{Line(CDPoint(0, 0), CDPoint(1, 1)), RefLine(CDPoint(0, 0), CDPoint(1, 1))}});
}

} // namespace

// The ring form: lines that join end to start exactly, each with the index of its figure in the
// last word and lying on that figure; rings of two lines or fewer are left out of out and
// source.
TEST(LineRing, LinesJoinExactlyAndRememberTheirFigure) {
    RingBuild b;
    BuildRings(b);
    for (double tol : {0.005, 0.02, 0.5}) {
        CRingArray out;
        CWordArray source;
        out.AddLine(CDPoint(0, 0), CDPoint(9, 9)); // emptied first
        source.Add(77);
        GetLineRing(out, source, b.set, tol);
        // Ring 2 flattens to two lines only at the coarse tolerance.
        std::vector<WORD> expected = {0, 1, 2, 3, 5};
        if (tol == 0.5) expected = {0, 1, 3, 5};
        ASSERT_EQ(source.GetSize(), INT_PTR(expected.size())) << tol;
        ASSERT_EQ(out.GetRingNumbers(), int(expected.size()));
        for (size_t r = 0; r < expected.size(); ++r) {
            EXPECT_EQ(source[INT_PTR(r)], expected[r]);
            const std::vector<RefCurve>& refs = b.refs[expected[r]];
            CFigureArray lines;
            out.GetRing(lines, int(r));
            ASSERT_GT(lines.GetSizes(), 2);
            int lastWord = 0;
            for (int k = 0; k < lines.GetSizes(); ++k) {
                const tagFIGURE& f = lines.ElementAt(k);
                EXPECT_EQ(f.type, FIGURE_LINE);
                EXPECT_TRUE(f.P1.x == 0 && f.P1.y == 0 && f.P2.x == 0 && f.P2.y == 0);
                EXPECT_EQ(f.direction, 0);
                ASSERT_LT(size_t(f.lastWord), refs.size());
                EXPECT_GE(f.lastWord, lastWord) << "figures out of order";
                lastWord = f.lastWord;
                if (k > 0) {
                    const tagFIGURE& g = lines.ElementAt(k - 1);
                    EXPECT_TRUE(g.P3.x == f.P0.x && g.P3.y == f.P0.y) << "ring " << r << " line " << k;
                }
                for (CDPoint end : {CDPoint(f.P0), CDPoint(f.P3)}) {
                    LD d;
                    refs[f.lastWord].Nearest(L(end), d);
                    EXPECT_LT(double(d), 1e-9) << "ring " << r << " line " << k;
                }
            }
            // Every curve of the ring is followed within the tolerance by its own lines.
            for (size_t t = 0; t < refs.size(); ++t) {
                if (refs[t].type == FIGURE_LINE) continue;
                for (int j = 0; j <= 1000; ++j) {
                    const LPoint p = refs[t].At(LD(j) / 1000);
                    LD best = 1e300L;
                    for (int k = 0; k < lines.GetSizes(); ++k) {
                        const tagFIGURE& f = lines.ElementAt(k);
                        if (f.lastWord == t) best = std::fmin(best, DistToSegment(p, L(f.P0), L(f.P3)));
                    }
                    ASSERT_LE(double(best), tol * (1 + 1e-9))
                        << "ring " << r << " figure " << t << " sample " << j;
                }
            }
        }
        // The line figures come through one line each, the zero-length one included.
        CFigureArray ring5;
        out.GetRing(ring5, int(expected.size()) - 1);
        ASSERT_EQ(ring5.GetSizes(), 3);
        EXPECT_EQ(ring5.ElementAt(1).lastWord, 1);
    }
}

TEST(LineRing, CircleGoesThroughTheEllipseGenerator) {
    const Ellipse circle{5, -3, 20, 20, 0};
    CRingArray in;
    CFigureArray chain;
    Chain(chain, {MakeEllipse(circle)});
    in.AddNewRing(chain);
    CRingArray out;
    CWordArray source;
    GetLineRing(out, source, in, 0.01);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray lines;
    out.GetRing(lines, 0);
    CPointList kernel;
    GetEllipsePoints(kernel, CDPoint(5, -3), 20, 20, 0, 0.01);
    const CPointList expected = WithoutRepeats(kernel);
    ASSERT_EQ(lines.GetSizes(), int(expected.GetSize()) - 1);
    CPointList circlePoints;
    GetCirclePoints(circlePoints, CDPoint(5, -3), 20, 0.01);
    bool differ = false;
    const CPointList other = WithoutRepeats(circlePoints);
    for (INT_PTR i = 0; !differ && i < other.GetSize() && i < expected.GetSize(); ++i)
        differ = !(other[i].x == expected[i].x && other[i].y == expected[i].y);
    EXPECT_TRUE(differ) << "the case does not tell the generators apart";
    for (int k = 0; k < lines.GetSizes(); ++k) {
        const tagFIGURE& f = lines.ElementAt(k);
        EXPECT_TRUE(f.P0.x == expected[k].x && f.P0.y == expected[k].y) << k;
        EXPECT_TRUE(f.P3.x == expected[k + 1].x && f.P3.y == expected[k + 1].y) << k;
    }
}

// An arc whose end point lies off its ellipse (the generator ends on the ellipse) gets a last
// line to its own end point, so the next figure's lines still join exactly.
TEST(LineRing, ArcEndingOffItsEllipseReachesItsEnd) {
    const Ellipse circle{0, 0, 10, 10, 0};
    tagFIGURE arc = MakeArc(circle, 0, kPi / 2, 1);
    arc.P3 = CDPoint(0, 10.01);
    CFigureArray chain;
    Chain(chain, {arc, Line(CDPoint(0, 10.01), CDPoint(0, 0)), Line(CDPoint(0, 0), CDPoint(10, 0))});
    CRingArray in, out;
    in.AddNewRing(chain);
    CWordArray source;
    GetLineRing(out, source, in, 0.01);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray lines;
    out.GetRing(lines, 0);
    int lastOfArc = -1;
    for (int k = 0; k < lines.GetSizes(); ++k)
        if (lines.ElementAt(k).lastWord == 0) lastOfArc = k;
    ASSERT_GT(lastOfArc, 0);
    const tagFIGURE& end = lines.ElementAt(lastOfArc);
    EXPECT_TRUE(end.P3.x == 0 && end.P3.y == 10.01);
    EXPECT_LT(GetDistPtToPt(end.P0, CDPoint(0, 10)), 1e-9);
    EXPECT_EQ(lines.ElementAt(lastOfArc + 1).lastWord, 1);
}

TEST(LineRing, UnusableToleranceEmptiesTheResult) {
    RingBuild b;
    BuildRings(b);
    for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        CRingArray out;
        CWordArray source;
        out.AddLine(CDPoint(0, 0), CDPoint(9, 9));
        source.Add(3);
        GetLineRing(out, source, b.set, tol);
        EXPECT_EQ(out.GetRingNumbers(), 0) << tol;
        EXPECT_EQ(source.GetSize(), 0) << tol;
    }
}

// A ring whose flattening needs more lines than a ring can count (16 bits) is left out whole,
// and the rings after it still come through.
TEST(LineRing, RingTooLongForItsCountIsLeftOut) {
    CRingArray in;
    const Ellipse big{0, 0, 1000, 1000, 0};
    CFigureArray ring;
    Chain(ring, {MakeEllipse(big)});
    in.AddNewRing(ring);
    CFigureArray triangle;
    Chain(triangle, {Line(CDPoint(0, 0), CDPoint(1, 0)), Line(CDPoint(1, 0), CDPoint(0, 1)),
                     Line(CDPoint(0, 1), CDPoint(0, 0))});
    in.AddNewRing(triangle);
    CPointList kernel;
    GetEllipsePoints(kernel, CDPoint(0, 0), 1000, 1000, 0, 1e-6);
    ASSERT_GT(WithoutRepeats(kernel).GetSize(), 65536) << "the case needs a longer ring";
    CRingArray out;
    CWordArray source;
    GetLineRing(out, source, in, 1e-6);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    ASSERT_EQ(source.GetSize(), 1);
    EXPECT_EQ(source[0], 1);
    GetLineRing(out, source, in, 0.01);
    EXPECT_EQ(out.GetRingNumbers(), 2);
}

// source holds 16-bit ring indexes: rings past 65535 cannot be named and are left out.
TEST(LineRing, RingsPastTheSixteenBitIndexAreLeftOut) {
    CRingArray in;
    CFigureArray triangle;
    Chain(triangle, {Line(CDPoint(0, 0), CDPoint(1, 0)), Line(CDPoint(1, 0), CDPoint(0, 1)),
                     Line(CDPoint(0, 1), CDPoint(0, 0))});
    for (int i = 0; i < 65538; ++i)
        in.AddNewRing(triangle);
    CRingArray out;
    CWordArray source;
    GetLineRing(out, source, in, 0.01);
    ASSERT_EQ(out.GetRingNumbers(), 65536);
    ASSERT_EQ(source.GetSize(), 65536);
    EXPECT_EQ(source[65535], 65535);
    EXPECT_EQ(source[1000], 1000);
}

TEST(LinePointArray, SmallCircleFarFromTheOriginGetsAsFewPointsAsNearIt) {
    const Ellipse near{0, 0, 2, 2, 0};
    const Ellipse far{-1e7, -1e7, 2, 2, 0};
    CFigureArray a, b;
    Chain(a, {MakeEllipse(near)});
    Chain(b, {MakeEllipse(far)});
    CPointList pn, pf;
    GetLinePointArray(pn, a, 0.01, 0);
    GetLinePointArray(pf, b, 0.01, 1);
    ASSERT_GT(pn.GetSize(), 8);
    EXPECT_LE(pf.GetSize(), pn.GetSize() + 8);
    EXPECT_GT(pf.GetSize(), 8);
    for (INT_PTR i = 0; i < pf.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(pf[i].x + 1e7, pf[i].y + 1e7), 2.0, 0.02) << i;
}
