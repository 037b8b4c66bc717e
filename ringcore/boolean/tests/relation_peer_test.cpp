// The boolean relation against GEOS (random ring sets in general position, polygons and Bezier
// outlines) and against Clipper (two combs with more than 65535 crossings).

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <random>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/tests/boolean_util.h"
#include "ringcore/boolean/tests/relation_geos.h"

using namespace booltest;

namespace {

// Runs the four operations from one preparation and compares each with GEOS: area within
// areaTol (relative to the larger of the two areas, plus absTol), and, when countsToo, the
// numbers of outer rings and holes. GEOS must find every result valid.
void CompareWithGeos(const Geos& g, CRingArray& a, CRingArray& b, double areaTol, double absTol,
                     bool countsToo, const std::string& what) {
    CCalcPolyRelation rel;
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    GEOSGeometry* ga = g.FromRings(a);
    GEOSGeometry* gb = g.FromRings(b);
    ASSERT_TRUE(g.Valid(ga) && g.Valid(gb)) << what;
    for (Op op : {kIntersect, kUnion, kDiffAB, kDiffBA}) {
        CRingArray out;
        const int n = RunOp(rel, op, out);
        EXPECT_EQ(n, out.GetRingNumbers());
        GEOSGeometry* mine = g.FromRings(out);
        GEOSGeometry* ref = GeosOp(g, op, ga, gb);
        const double am = g.Area(mine), ar = g.Area(ref);
        EXPECT_NEAR(am, ar, areaTol * std::max(am, ar) + absTol) << what << " " << kOpNames[op];
        EXPECT_TRUE(g.Valid(mine)) << what << " " << kOpNames[op];
        if (countsToo) {
            int outer = 0, holes = 0, refOuter = 0, refHoles = 0;
            CountNesting(out, outer, holes);
            g.Count(ref, refOuter, refHoles);
            EXPECT_EQ(outer, refOuter) << what << " " << kOpNames[op];
            EXPECT_EQ(holes, refHoles) << what << " " << kOpNames[op];
        }
        g.Free(mine);
        g.Free(ref);
    }
    g.Free(ga);
    g.Free(gb);
}

TEST(RelationPeer, RandomPolygonSetsAgreeWithGeos) {
    Geos g;
    std::mt19937 rng(20231);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 300; ++trial) {
        CRingArray a, b;
        const int shapesA = 1 + int(u(rng) * 3), shapesB = 1 + int(u(rng) * 3);
        const int vertices = 12 + int(u(rng) * 28);
        RandomShapes(rng, a, CDPoint(0, 0), shapesA, vertices);
        RandomShapes(rng, b, CDPoint(-20 + 40 * u(rng), -12 + 24 * u(rng)), shapesB, 12 + int(u(rng) * 28));
        CompareWithGeos(g, a, b, 1e-6, 1e-9, true, "trial " + std::to_string(trial));
        if (::testing::Test::HasFailure()) return;
    }
}

// A star whose edges are Bezier pieces bulging off their chords.
void AddBezierStar(std::mt19937& rng, CRingArray& set, CDPoint c, int n, double rMin, double rMax) {
    std::uniform_real_distribution<double> u(0, 1);
    const std::vector<CDPoint> p = Star(rng, c, n, rMin, rMax, u(rng) < 0.5);
    std::vector<tagFIGURE> figs;
    for (size_t k = 0; k < p.size(); ++k) {
        const CDPoint s = p[k], e = p[(k + 1) % p.size()];
        const CDPoint d(e.x - s.x, e.y - s.y);
        const double bulge = 0.25 * (u(rng) - 0.5);
        const CDPoint nrm(-d.y * bulge, d.x * bulge);
        figs.push_back(Bezier(s, CDPoint(s.x + d.x / 3 + nrm.x, s.y + d.y / 3 + nrm.y),
                              CDPoint(s.x + 2 * d.x / 3 + nrm.x, s.y + 2 * d.y / 3 + nrm.y), e));
    }
    AddRing(set, figs);
}

TEST(RelationPeer, BezierOutlinesAgreeWithFlattenedCopies) {
    Geos g;
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        CRingArray a, b;
        AddBezierStar(rng, a, CDPoint(0, 0), 12 + int(u(rng) * 8), 8, 12);
        AddBezierStar(rng, a, CDPoint(0, 0), 12 + int(u(rng) * 8), 3, 5);
        AddBezierStar(rng, b, CDPoint(-12 + 24 * u(rng), -8 + 16 * u(rng)), 5 + int(u(rng) * 8), 7, 11);
        // Flattened within 1e-4: the area error is below perimeter x tolerance (perimeters < 200).
        CompareWithGeos(g, a, b, 0, 200 * 1e-4, false, "bezier trial " + std::to_string(trial));
        if (::testing::Test::HasFailure()) return;
    }
}

// Comb A: a bar along the left with n teeth to the right; comb B: a bar along the top with n
// teeth downward. Each pair of teeth crosses four times.
std::vector<CDPoint> Comb(int n, bool horizontal) {
    const double length = n + 2;
    std::vector<CDPoint> p;
    p.emplace_back(-2, 0);
    for (int k = 0; k < n; ++k) {
        const double y0 = 1 + k, y1 = y0 + 0.5;
        p.emplace_back(-1, y0);
        p.emplace_back(length, y0);
        p.emplace_back(length, y1);
        p.emplace_back(-1, y1);
    }
    p.emplace_back(-2, n + 2);
    if (horizontal) return p;
    // The same comb turned onto the other axis and moved off the first comb's grid.
    std::vector<CDPoint> q;
    for (const CDPoint& c : p)
        q.emplace_back(c.y + 0.123, c.x - 0.0371);
    return q;
}

ClipperLib::Path ToPath(const std::vector<CDPoint>& p) {
    ClipperLib::Path path;
    for (const CDPoint& c : p)
        path.emplace_back(ClipperLib::cInt(std::llround(c.x * 1e6)),
                          ClipperLib::cInt(std::llround(c.y * 1e6)));
    return path;
}

double ClipperArea(const ClipperLib::Paths& paths) {
    double s = 0;
    for (const auto& path : paths)
        s += ClipperLib::Area(path);
    return std::fabs(s) / 1e12;
}

TEST(RelationPeer, CombsPastSixteenBitCrossingsMatchClipper) {
    const int teeth = 130;
    const std::vector<CDPoint> pa = Comb(teeth, true), pb = Comb(teeth, false);
    CRingArray a, b;
    AddPolygonRing(a, pa);
    AddPolygonRing(b, pb);
    CCalcPolyRelation rel;
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    EXPECT_GT(rel.Crossings().GetSizes(), 65536);
    for (ClipperLib::ClipType type : {ClipperLib::ctUnion, ClipperLib::ctIntersection}) {
        ClipperLib::Clipper clipper;
        clipper.AddPath(ToPath(pa), ClipperLib::ptSubject, true);
        clipper.AddPath(ToPath(pb), ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        CRingArray out;
        const int n = type == ClipperLib::ctUnion ? rel.GetCombineRing(out) : rel.GetIntersectRing(out);
        // The area of the result rings under the even-odd rule, measured by Clipper.
        ClipperLib::Clipper measure;
        CFigureArray figs;
        for (int i = 0; i < out.GetRingNumbers(); ++i) {
            out.GetRing(figs, i);
            std::vector<CDPoint> ring;
            for (int k = 0; k < figs.GetSizes(); ++k)
                ring.push_back(figs.ElementAt(k).P0);
            measure.AddPath(ToPath(ring), ClipperLib::ptSubject, true);
        }
        ClipperLib::Paths mine;
        measure.Execute(ClipperLib::ctUnion, mine, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        EXPECT_NEAR(ClipperArea(mine), ClipperArea(solution), 1e-6 * ClipperArea(solution));
        EXPECT_EQ(n, int(solution.size()));
    }
}

} // namespace
