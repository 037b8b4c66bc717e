// Whole runs of the carving engine on rings with known ridges: the path stays under the roof
// of distance to the outline times the cotangent of the half angle, and reaches it on the ridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Engine;
using ringtest::AddPolygonRing;

// Plan distance from p to the closed polygon.
double OutlineDist(const std::vector<CDPoint>& poly, double x, double y) {
    // An empty polygon leaves this start value as the result, since the loop never runs.
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i) {
        // The modulo joins the last corner back to the first, so callers pass the corners without
        // repeating the first.
        CDPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // t is the foot of the perpendicular as a fraction of the edge. For (5, 5) and the edge
        // (0, 0) to (40, 0) it is 200 / 1600 = 0.125, the foot is (5, 0) and the distance 5. An
        // edge of length 0 takes t = 0 and is measured as the point a, which avoids dividing by 0.
        double t = l2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0;
        // Without the clamp the distance would be to the endless line, too short for points beyond
        // an edge's ends.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
    }
    return best;
}

// Holds one engine and the two arrays its PrepareData fills. The tests build a new one per run, so
// nothing carries over from one angle or polygon to the next.
struct CarveRunState {
    Engine e;
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
};

// Sets the parameters, hands over the outline as a single ring and runs the calculation, in that
// order. The results are then read from r. With no window passed, these runs have nowhere to
// report progress.
void RunPolygon(CarveRunState& r, const std::vector<CDPoint>& poly, double angle, double depth) {
    r.e.SetGraveParas(nullptr, angle, depth, 0, 0.1);
    CRingArray rings;
    AddPolygonRing(rings, poly);
    r.e.AddNewRing(rings);
    r.e.PrepareData(r.records, r.points);
}

// The rectangle is 10 wide, so its ridge lies 5 from the long sides and the height there is 5 *
// cot: about 8.66 at 30 degrees, 5 at 45 and 2.89 at 60. The depth of 50 is above all three, so
// the walls meet before a flat bottom can form.
TEST(CarveRun, RectangleRidgeReachesHalfTheWidth) {
    const std::vector<CDPoint> rect = {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(0, 10)};
    for (double angle : {30.0, 45.0, 60.0}) {
        CarveRunState r;
        RunPolygon(r, rect, angle, 50);
        double cot = 1.0 / std::tan(angle * 3.14159265 / 180);
        ASSERT_GT(r.e.m_arrPathPoint.GetSize(), 0) << angle;
        EXPECT_NEAR(r.e.GetLastHeight(), 5 * cot, 1e-6) << angle;
        for (INT_PTR i = 0; i < r.e.m_arrPathPoint.GetSize(); ++i) {
            C3DDPoint p = r.e.m_arrPathPoint[i];
            EXPECT_LE(p.z, OutlineDist(rect, p.x, p.y) * cot + 0.0254) << angle;
            // Tighter than the bound above: the path may not sag below the roof either. Points on
            // the outline pass too, with distance 0 and height 0.
            EXPECT_NEAR(p.z, OutlineDist(rect, p.x, p.y) * cot, 1e-6) << angle << " on the ridge";
        }
        EXPECT_EQ(r.e.m_nFailure, 0);
        ASSERT_EQ(r.e.m_arrPathCount.GetSize(), 1);
        // With a single ring the one count has to cover the whole path.
        EXPECT_EQ(INT_PTR(r.e.m_arrPathCount[0]), r.e.m_arrPathPoint.GetSize());
        // One record for each side of the rectangle.
        EXPECT_EQ(r.records.GetSize(), 4);
        EXPECT_EQ(r.e.m_BlankRingArray.GetRingNumbers(), 0);
    }
}

const std::vector<CDPoint> kRect = {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(0, 10)};

// At 45 degrees height equals distance to the outline, so the ridge starts 5 in from one short
// side and stops 5 before the other, at height 5. The pair must be neighbours in the path and in
// this direction; the reverse order would not be found.
TEST(CarveRun, RidgeOfTheRectangleRunsAlongItsMiddle) {
    CarveRunState r;
    RunPolygon(r, kRect, 45, 50);
    bool found = false;
    for (INT_PTR i = 0; i + 1 < r.e.m_arrPathPoint.GetSize(); ++i) {
        C3DDPoint a = r.e.m_arrPathPoint[i], b = r.e.m_arrPathPoint[i + 1];
        if (a == C3DDPoint(5, 5, 5) && b == C3DDPoint(35, 5, 5)) found = true;
    }
    EXPECT_TRUE(found);
    // Each record closes its points with the edge start and end.
    INT_PTR at = 0;
    // The records' points lie one after another in a single array, and a record stores just its
    // count. Where a record starts is therefore the sum of the counts before it, kept in at.
    for (INT_PTR k = 0; k < r.records.GetSize(); ++k) {
        const tagSURFACEPARA& rec = r.records[k];
        // Stops the test before a count of 0 would make the end lookup below read the wrong point.
        ASSERT_GE(rec.m_nPointCount, 2);
        EXPECT_TRUE(r.points[at] == C3DDPoint(rec.m_ptCorner[0]));
        EXPECT_TRUE(r.points[at + rec.m_nPointCount - 1] == C3DDPoint(rec.m_ptCorner[1]));
        at += rec.m_nPointCount;
    }
    // No points may be left over after the last record.
    EXPECT_EQ(at, r.points.GetSize());
}

// At depth 2 the walls reach the bottom after a plan distance w = 2 * tan(angle): about 1.15, 2
// and 3.46. All are less than the half width of 5, so a flat rectangle remains, and its outline is
// expected as one blank ring.
TEST(CarveRun, FlatBottomClosesIntoTheBlankRing) {
    for (double angle : {30.0, 45.0, 60.0}) {
        CarveRunState r;
        RunPolygon(r, kRect, angle, 2);
        double w = 2 * std::tan(angle * 3.14159265 / 180);
        EXPECT_NEAR(r.e.GetLastHeight(), 2, 1e-9);
        ASSERT_EQ(r.e.m_BlankRingArray.GetRingNumbers(), 1) << angle;
        // Starts inside out, so the first point sets all four sides. top takes the smallest y and
        // bottom the largest.
        CDRect box(1e9, 1e9, -1e9, -1e9);
        int n = r.e.m_BlankRingArray.GetRingFigureNumber(0);
        EXPECT_EQ(n, 4);
        for (int j = 0; j < n; ++j) {
            tagFIGURE f = r.e.m_BlankRingArray.GetFigure(0, j);
            for (CDPoint p : {CDPoint(f.P0), CDPoint(f.P3)}) {
                box.left = std::min(box.left, p.x);
                box.right = std::max(box.right, p.x);
                box.top = std::min(box.top, p.y);
                box.bottom = std::max(box.bottom, p.y);
            }
            // The ring is closed: each figure ends where the next starts.
            tagFIGURE g = r.e.m_BlankRingArray.GetFigure(0, (j + 1) % n);
            EXPECT_TRUE(CDPoint(f.P3) == CDPoint(g.P0));
        }
        // At 45 degrees the box runs from 2 to 38 in x and from 2 to 8 in y.
        EXPECT_NEAR(box.left, w, 1e-6);
        EXPECT_NEAR(box.top, w, 1e-6);
        EXPECT_NEAR(box.right, 40 - w, 1e-6);
        EXPECT_NEAR(box.bottom, 10 - w, 1e-6);
    }
}

// Goes through the same calls as RunPolygon on a shape that would carve, yet the height stays 0
// and neither path counts nor records come out.
TEST(CarveRun, BlankPathEngineBuildsOnlyTheSurfaces) {
    CCalc3DBlankPath e;
    e.SetGraveParas(nullptr, 45, 3, 0, 0.1);
    CRingArray rings;
    AddPolygonRing(rings, kRect);
    e.AddNewRing(rings);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    EXPECT_EQ(e.GetLastHeight(), 0.0);
    CArray<C3DDPoint, C3DDPoint> key;
    CDWordArray counts;
    e.GetLastKeyGravePt(key, counts);
    EXPECT_EQ(counts.GetSize(), 0);
    EXPECT_EQ(records.GetSize(), 0);
}

TEST(CarveRun, EmptyRunGivesOneCountOfZero) {
    // Two kinds of empty input: no ring at all, and one ring without figures. Both must end the
    // same way.
    for (int withEmptyRing : {0, 1}) {
        CarveRunState r;
        CRingArray rings;
        if (withEmptyRing) rings.AddNewRing(CFigureArray());
        r.e.AddNewRing(rings);
        r.e.PrepareData(r.records, r.points);
        // The path counts are not empty even here: they hold a single 0, which code reading them
        // has to expect.
        ASSERT_EQ(r.e.m_arrPathCount.GetSize(), 1);
        EXPECT_EQ(r.e.m_arrPathCount[0], 0u);
        EXPECT_EQ(r.e.GetLastHeight(), 0.0);
        EXPECT_EQ(r.records.GetSize(), 0);
        EXPECT_EQ(r.e.m_arrRingCount.GetSize(), 0);
    }
}

TEST(CarveRun, CountsPerRingAndPerPath) {
    CarveRunState r;
    r.e.SetGraveParas(nullptr, 45, 50, 0, 0.1);
    CRingArray rings;
    AddPolygonRing(rings, kRect);
    AddPolygonRing(rings, {CDPoint(100, 0), CDPoint(110, 0), CDPoint(110, 10), CDPoint(100, 10)});
    r.e.AddNewRing(rings);
    r.e.PrepareData(r.records, r.points);
    // Two ring counts from the surfaces, one 0 at the change of ring.
    ASSERT_EQ(r.e.m_arrRingCount.GetSize(), 3);
    EXPECT_EQ(r.e.m_arrRingCount[2], 0u);
    ASSERT_EQ(r.e.m_arrPathCount.GetSize(), 2);
    // The two counts split the path between the rings with no point lost or shared.
    EXPECT_EQ(INT_PTR(r.e.m_arrPathCount[0] + r.e.m_arrPathCount[1]), r.e.m_arrPathPoint.GetSize());
    EXPECT_GT(r.e.m_arrPathCount[0], 0u);
    EXPECT_GT(r.e.m_arrPathCount[1], 0u);
    // The square's pyramid peaks at 5 in its middle.
    bool apex = false;
    // Starting at the first count skips the rectangle's points, so the peak must come from the
    // second ring's path.
    for (INT_PTR i = r.e.m_arrPathCount[0]; i < r.e.m_arrPathPoint.GetSize(); ++i)
        apex = apex || r.e.m_arrPathPoint[i] == C3DDPoint(105, 5, 5);
    EXPECT_TRUE(apex);
}

// Records the progress messages sent to its window. The handler captures this, so the object must
// stay where it was built; values is declared before wnd and so outlives it.
struct ProgressLog {
    std::vector<std::pair<WPARAM, LPARAM>> values;
    uitest::FnWnd wnd{[this](UINT msg, WPARAM w, LPARAM l, LRESULT& res) {
        if (msg != WM_GETPROGRESS) return false;
        values.push_back({w, l});
        res = 0; // a reply of 0 stops nothing
        return true;
    }};
    ProgressLog() { wnd.CreateTop("carve progress"); }
    ~ProgressLog() { wnd.DestroyWindow(); }
};

TEST(CarveRun, ProgressOnChangeBelowAHundred) {
    // 4 surfaces, then 12 (a staircase), then 240 (a many-sided polygon).
    std::vector<std::vector<CDPoint>> polys = {kRect};
    std::vector<CDPoint> stair;
    // Each pass adds one tread; the riser is the edge to the next pass's first corner. The two
    // corners added after the loop close the shape along its right and top sides.
    for (int i = 0; i < 6; ++i) {
        stair.push_back(CDPoint(i * 10, i * 10));
        stair.push_back(CDPoint(i * 10 + 10, i * 10));
    }
    stair.push_back(CDPoint(60, 60));
    stair.push_back(CDPoint(0, 60));
    polys.push_back(stair);
    std::vector<CDPoint> round;
    for (int i = 0; i < 240; ++i)
        round.push_back(CDPoint(20 * std::cos(i * 6.2831853 / 240), 20 * std::sin(i * 6.2831853 / 240)));
    polys.push_back(round);
    for (const auto& poly : polys) {
        // Declared before the engine's state, so the window outlives the engine that holds its
        // address.
        ProgressLog log;
        CarveRunState r;
        r.e.SetGraveParas(&log.wnd, 45, 50, 0, 0.1);
        CRingArray rings;
        AddPolygonRing(rings, poly);
        r.e.AddNewRing(rings);
        r.e.PrepareData(r.records, r.points);
        INT_PTR n = r.e.m_arrSurface.GetSize();
        std::vector<LPARAM> want;
        // Replays the expected messages: the whole percentage before each surface, kept when it
        // differs from the last one sent. For n = 4 the steps 0, 25, 50, 75 give 25, 50, 75,
        // because the opening 0 counts as already sent.
        for (INT_PTR u = 0; u < n; ++u) {
            LPARAM p = LPARAM(u * 100 / n);
            if (p != (want.empty() ? 0 : want.back())) want.push_back(p);
        }
        std::vector<LPARAM> got;
        for (auto& v : log.values) {
            EXPECT_EQ(v.first, 1u);
            got.push_back(v.second);
        }
        EXPECT_EQ(got, want) << n;
        ASSERT_FALSE(got.empty());
        // The last surface gives (n - 1) * 100 / n, which stays below 100.
        EXPECT_LT(got.back(), 100);
        EXPECT_NE(got.front(), 0);
    }
}

// A star-shaped polygon around the origin with random radii; seeded.
std::vector<CDPoint> RandomStar(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> rad(5, 20);
    std::vector<CDPoint> poly;
    for (int i = 0; i < n; ++i) {
        // The angles rise steadily within one turn, so the edges cannot cross whatever the radii.
        // The radii make both convex and reflex corners possible.
        double a = i * 6.28318530718 / n;
        double r = rad(rng);
        poly.push_back(CDPoint(r * std::cos(a), r * std::sin(a)));
    }
    return poly;
}

TEST(CarveRun, RandomPolygonsStayUnderTheRoof) {
    std::mt19937 rng(71);
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<CDPoint> poly = RandomStar(rng, 5 + trial);
        for (double angle : {30.0, 45.0, 60.0}) {
            CarveRunState r;
            RunPolygon(r, poly, angle, 4);
            double cot = 1.0 / std::tan(angle * 3.14159265 / 180);
            // The cap is read from the engine and not repeated as a literal here.
            double h = r.e.m_dBottomZ;
            EXPECT_GT(r.e.m_arrPathPoint.GetSize(), 0);
            for (INT_PTR i = 0; i < r.e.m_arrPathPoint.GetSize(); ++i) {
                C3DDPoint p = r.e.m_arrPathPoint[i];
                double d = OutlineDist(poly, p.x, p.y);
                // An assertion, so the first point above the roof ends the test; the check after
                // it goes on and lists all misses of its kind.
                ASSERT_LE(p.z, d * cot + 0.0254) << trial << " " << angle;
                // Every point lies on the carved surface: at the roof or on the flat bottom.
                EXPECT_NEAR(p.z, std::min(d * cot, h), 0.0254) << trial << " " << angle << " " << i;
            }
        }
    }
}

// Input with no meaningful carving: degenerate, self-touching, huge or not a number. No shape is
// expected, just that the run returns with at least one path count and a failure value of 0 or 1.
TEST(CarveRun, BadRingsEndWithoutACrash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<CDPoint>> cases = {
        {CDPoint(0, 0), CDPoint(10, 0), CDPoint(20, 0)},                                  // zero area
        {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)}, // coincident
        {CDPoint(0, 0), CDPoint(10, 0), CDPoint(5, 5), CDPoint(10, 10), CDPoint(0, 10), CDPoint(5, 5)},
        {CDPoint(0, 0), CDPoint(1e7, 0), CDPoint(1e7, 1e7), CDPoint(0, 1e7)},
        {CDPoint(0, 0), CDPoint(nan, 0), CDPoint(10, 10), CDPoint(0, 10)},
        {CDPoint(-1e7, -1e7), CDPoint(1e7, -1e7), CDPoint(0, 3)},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        CarveRunState r;
        RunPolygon(r, cases[c], 45, 5);
        EXPECT_GE(r.e.m_arrPathCount.GetSize(), 1) << c;
        EXPECT_TRUE(r.e.m_nFailure == 0 || r.e.m_nFailure == 1);
    }
}

} // namespace
