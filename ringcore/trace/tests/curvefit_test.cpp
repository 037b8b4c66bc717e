// Corner detection and curve fitting of point runs: the corners of squares and the circle's
// fallback to its extreme points, window sizes, the 48- and 49-point runs, straight runs, the
// bulge cut of an open arc and the corner cut of a closed circle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/trace/cornerfind.h"
#include "ringcore/trace/curvefit.h"
#include "ringcore/trace/pointfit.h"
#include "ringcore/trace/tests/outline_util.h"

namespace {

using outlinetest::ToArray;

constexpr double kTwoPi = 6.283185307179586;

// A closed square of side points per side, starting at a vertex, with the start repeated at the
// end when closedRepeat.
std::vector<CDPoint> SquareChain(int perSide, double side, bool closedRepeat) {
    std::vector<CDPoint> c;
    const CDPoint v[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < perSide; ++i)
            c.push_back(v[s] + (v[(s + 1) % 4] - v[s]) * (double(i) / perSide));
    if (closedRepeat) c.push_back(c[0]);
    return c;
}

std::vector<CDPoint> Circle(int n, double r, bool closedRepeat, double phase = 0) {
    std::vector<CDPoint> c;
    for (int i = 0; i < n; ++i)
        c.push_back(CDPoint(r * std::cos(phase + kTwoPi * i / n), r * std::sin(phase + kTwoPi * i / n)));
    if (closedRepeat) c.push_back(c[0]);
    return c;
}

std::vector<DWORD> Corners(const std::vector<CDPoint>& chain) {
    CArray<CDPoint, CDPoint> a = ToArray(chain);
    CDWordArray corners;
    GetCornerIndexArray(a, corners);
    return std::vector<DWORD>(corners.GetData(), corners.GetData() + corners.GetSize());
}

TEST(CornerDetection, SquareCornersAtItsVertices) {
    // Chains starting in the middle of a side: 160 points (window 24), 80 and 40 (window n / 4).
    for (int perSide : {40, 20, 10}) {
        std::vector<CDPoint> sq = SquareChain(perSide, 10, false);
        std::rotate(sq.begin(), sq.begin() + perSide / 2, sq.end());
        const std::vector<DWORD> c = Corners(sq);
        const int h = perSide / 2;
        EXPECT_EQ(c, (std::vector<DWORD>{DWORD(h), DWORD(h + perSide), DWORD(h + 2 * perSide),
                                         DWORD(h + 3 * perSide)}))
            << perSide;
    }
    // A traced chain starts at a vertex and repeats it at its end: the flagging does not wrap,
    // so the start vertex may come as its first index, its last, or both.
    const std::vector<DWORD> c = Corners(SquareChain(40, 10, true));
    std::set<DWORD> got(c.begin(), c.end());
    for (DWORD v : {40u, 80u, 120u})
        EXPECT_TRUE(got.count(v)) << v;
    EXPECT_TRUE(got.count(0) || got.count(160));
    for (DWORD v : got)
        EXPECT_TRUE(v % 40 == 0) << v;
}

TEST(CornerDetection, CircleFallsBackToTheMiddlesOfItsExtremeRuns) {
    // 64 points from angle 0: extremes at 0 (largest x), 16 (largest y), 32, 48.
    EXPECT_EQ(Corners(Circle(64, 10, false)), (std::vector<DWORD>{0, 16, 32, 48}));
    // Fewer than 4 points: window 0, only the extremes (coinciding ones once).
    EXPECT_EQ(Corners({{0, 0}, {2, 1}, {1, 3}}), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(Corners({{0, 0}, {1, 1}}), (std::vector<DWORD>{0, 1}));
    EXPECT_EQ(Corners({{4, 4}}), (std::vector<DWORD>{0}));
    EXPECT_TRUE(Corners({}).empty());
    // Equal coordinates around the end: the smallest y run is 38, 39, 0, 1 (middle 39) and the
    // largest y run 18 .. 21 (middle 19).
    std::vector<CDPoint> flat = Circle(40, 10, false, -kTwoPi / 4);
    for (int i : {38, 39, 0, 1})
        flat[size_t(i)].y = -10;
    for (int i : {18, 19, 20, 21})
        flat[size_t(i)].y = 10;
    const std::vector<DWORD> c = Corners(flat);
    EXPECT_TRUE(std::set<DWORD>(c.begin(), c.end()).count(39)) << c.size();
    EXPECT_TRUE(std::set<DWORD>(c.begin(), c.end()).count(19));
}

TEST(CornerDetection, APeakWhoseForwardFlaggingRunsToTheEndStopsTheSearch) {
    // A square whose chain starts just after a vertex: the last vertex sits near the end, its
    // forward walk reaches the end of the chain, and the vertex at 30 (chosen later, as its value
    // is equal and its index higher) is not taken.
    std::vector<CDPoint> sq = SquareChain(40, 10, false);
    std::rotate(sq.begin(), sq.begin() + 10, sq.end()); // vertices now at 30, 70, 110, 150
    const std::vector<DWORD> c = Corners(sq);
    EXPECT_FALSE(c.empty());
    for (DWORD i : c)
        EXPECT_TRUE(i == 30 || i == 70 || i == 110 || i == 150) << i;
}

// GetCurve hands runs of up to 48 points to GetRealCurve whole; from 49 points it scans for
// bends. A right-angled kink with legs of unequal length bulges less than half its chord, so
// GetRealCurve alone does not cut there, and with a coarse tolerance it fits the whole run with
// one cubic.
std::vector<CDPoint> Kinked(int n, int legA) {
    std::vector<CDPoint> r;
    for (int i = 0; i < n; ++i)
        r.push_back(i <= legA ? CDPoint(i, 0) : CDPoint(legA, i - legA));
    return r;
}

bool SameFigures(const CFigureArray& a, const CFigureArray& b) {
    if (a.GetSizes() != b.GetSizes()) return false;
    for (int k = 0; k < a.GetSizes(); ++k) {
        const tagFIGURE x = a[k], y = b[k];
        if (std::memcmp(&x, &y, sizeof x) != 0) return false;
    }
    return true;
}

TEST(CurveFit, RunsOf48PointsAreFittedWholeAndOf49CutAtTheirBend) {
    const double tol = 8;
    const CDPoint none(0, 0);
    {
        CArray<CDPoint, CDPoint> run = ToArray(Kinked(48, 30));
        CFigureArray viaCurve, whole;
        GetCurve(nullptr, viaCurve, run, tol, none, none);
        GetRealCurve(nullptr, whole, run, tol, none, none);
        EXPECT_TRUE(SameFigures(viaCurve, whole));
    }
    CArray<CDPoint, CDPoint> run = ToArray(Kinked(49, 30));
    CFigureArray viaCurve, whole;
    GetCurve(nullptr, viaCurve, run, tol, none, none);
    GetRealCurve(nullptr, whole, run, tol, none, none);
    EXPECT_FALSE(SameFigures(viaCurve, whole));
    // The same as fitting the two parts on either side of one bend near the kink.
    bool found = false;
    for (int j = 27; j <= 33 && !found; ++j) {
        CArray<CDPoint, CDPoint> a, b;
        for (int i = 0; i <= j; ++i)
            a.Add(run[i]);
        for (int i = j; i < 49; ++i)
            b.Add(run[i]);
        CFigureArray parts;
        GetRealCurve(nullptr, parts, a, tol, none, none);
        GetRealCurve(nullptr, parts, b, tol, none, none);
        found = SameFigures(parts, viaCurve);
    }
    EXPECT_TRUE(found);
}

TEST(CurveFit, StraightRunIsOneLineAndDirectionsChangeNothing) {
    std::vector<CDPoint> straight;
    for (int i = 0; i < 300; ++i)
        straight.push_back(CDPoint(3 + 0.5 * i, -2 + 0.25 * i));
    CArray<CDPoint, CDPoint> run = ToArray(straight);
    CFigureArray out;
    GetCurve(nullptr, out, run, 0.1, CDPoint(0, 0), CDPoint(0, 0));
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_EQ(out[0].type, FIGURE_LINE);
    EXPECT_TRUE(out[0].P0.x == 3 && out[0].P0.y == -2 && out[0].P3.x == straight.back().x &&
                out[0].P3.y == straight.back().y);
    // Any directions, zero vectors included, give the same figures.
    CArray<CDPoint, CDPoint> wave;
    for (int i = 0; i < 200; ++i)
        wave.Add(CDPoint(i * 0.3, 4 * std::sin(i * 0.05) + (i > 120 ? (i - 120) * 0.8 : 0)));
    CFigureArray a, b;
    GetCurve(nullptr, a, wave, 0.1, CDPoint(0, 0), CDPoint(0, 0));
    GetCurve(nullptr, b, wave, 0.1, CDPoint(1e9, -3), CDPoint(NAN, 2));
    EXPECT_TRUE(SameFigures(a, b));
    EXPECT_GT(a.GetSizes(), 1);
    // Runs of 0, 1 and 2 points: nothing, then the chord.
    for (int n = 0; n <= 2; ++n) {
        CArray<CDPoint, CDPoint> tiny;
        for (int i = 0; i < n; ++i)
            tiny.Add(CDPoint(i, 2 * i));
        CFigureArray got;
        GetCurve(nullptr, got, tiny, 0.1, CDPoint(), CDPoint());
        ASSERT_EQ(got.GetSizes(), n == 0 ? 0 : 1) << n;
        if (n > 0) {
            const CDPoint end = got[0].P3;
            EXPECT_TRUE(got[0].type == FIGURE_LINE && end.x == n - 1 && end.y == 2 * (n - 1));
        }
    }
}

// The ends of the figures (within the pieces' tolerance of a break point) show where a run was
// cut: an open three-quarter circle once, at its point farthest from its chord; a closed circle
// at its four extreme points.
bool HasEndNear(const CFigureArray& out, CDPoint p, double within) {
    for (int k = 0; k < out.GetSizes(); ++k)
        if (GetDistPtToPt(out[k].P3, p) < within || GetDistPtToPt(out[k].P0, p) < within) return true;
    return false;
}

TEST(CurveFit, OpenArcCutAtItsFarthestPointAndClosedCircleAtItsExtremes) {
    const double tol = 0.01;
    std::vector<CDPoint> arc; // 270 degrees, radius 10, 48 points: fitted by GetRealCurve whole
    for (int i = 0; i < 48; ++i) {
        const double a = 0.75 * kTwoPi * i / 47;
        arc.push_back(CDPoint(10 * std::cos(a), 10 * std::sin(a)));
    }
    CArray<CDPoint, CDPoint> run = ToArray(arc);
    CFigureArray out;
    GetRealCurve(nullptr, out, run, tol, CDPoint(), CDPoint());
    // Farthest from the chord (10, 0)-(0, -10): the point at 135 degrees, index 23 or 24.
    // The fitted ends lie within a few tolerances of the break points, which are a point apart.
    EXPECT_TRUE(HasEndNear(out, arc[23], 0.1) || HasEndNear(out, arc[24], 0.1));
    // With a tolerance that takes each 135-degree arc as one cubic: two figures.
    CFigureArray coarse;
    GetRealCurve(nullptr, coarse, run, 1.0, CDPoint(), CDPoint());
    ASSERT_EQ(coarse.GetSizes(), 2);
    EXPECT_TRUE(HasEndNear(coarse, arc[23], 0.5) || HasEndNear(coarse, arc[24], 0.5));
    CArray<CDPoint, CDPoint> circle = ToArray(Circle(40, 10, true));
    CFigureArray round;
    GetRealCurve(nullptr, round, circle, tol, CDPoint(), CDPoint());
    for (int i : {0, 10, 20, 30})
        EXPECT_TRUE(HasEndNear(round, circle[i], 0.1)) << i;
    for (int k = 0; k < round.GetSizes(); ++k)
        for (int i = 0; i <= 40; ++i)
            ASSERT_LT(double(outlinetest::DistToFigures(ringtest::L(circle[i]), round)), tol);
}

} // namespace
