// Area, running lengths, distances along rings and to the nearest figure, against GEOS's area
// of the same flattened rings, dense sampling and a brute-force nearest figure.

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/dejavu.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

constexpr double kTwoPi = 6.283185307179586;

void AddFigures(CRingArray& set, std::initializer_list<tagFIGURE> figs) {
    CFigureArray a;
    Fill(a, figs);
    set.AddNewRing(a);
}

std::vector<CDPoint> Reversed(std::vector<CDPoint> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

std::vector<CDPoint> Rect(double x0, double y0, double x1, double y1) {
    return {CDPoint(x0, y0), CDPoint(x1, y0), CDPoint(x1, y1), CDPoint(x0, y1)};
}

// A star about c with n jittered vertices between radii r0 and r1.
std::vector<CDPoint> Star(std::mt19937& rng, CDPoint c, int n, double r0, double r1) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<CDPoint> p;
    for (int k = 0; k < n; ++k) {
        const double a = (k + 0.2 + 0.6 * u(rng)) * kTwoPi / n, r = r0 + (r1 - r0) * u(rng);
        p.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return u(rng) < 0.5 ? p : Reversed(p);
}

// The even-odd area of the rings flattened as CalcArea flattens them, by GEOS: the symmetric
// difference of every ring's polygon.
double GeosEvenOddArea(CRingArray& set) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* acc = nullptr;
    CFigureArray figs;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        set.GetRing(figs, i);
        CArray<CDPoint, CDPoint> p;
        GetLinePointArray(p, figs, 0.01, 0);
        const INT_PTR n = p.GetSize();
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, unsigned(n), 2);
        for (INT_PTR k = 0; k < n; ++k) {
            // The chain of a closed ring ends at its start; GEOS wants that exactly.
            const CDPoint q = k == n - 1 ? p[0] : p[k];
            GEOSCoordSeq_setX_r(ctx, s, unsigned(k), q.x);
            GEOSCoordSeq_setY_r(ctx, s, unsigned(k), q.y);
        }
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, s), nullptr, 0);
        if (!acc) {
            acc = poly;
        } else {
            GEOSGeometry* next = GEOSSymDifference_r(ctx, acc, poly);
            GEOSGeom_destroy_r(ctx, acc);
            GEOSGeom_destroy_r(ctx, poly);
            acc = next;
        }
    }
    double a = 0;
    if (acc) {
        GEOSArea_r(ctx, acc, &a);
        GEOSGeom_destroy_r(ctx, acc);
    }
    GEOS_finish_r(ctx);
    return a;
}

TEST(RingMeasure, AreaOfSquaresCirclesAndOpenSets) {
    // The 10 x 10 square with a 4 x 4 hole gives 84 whatever the orientations.
    for (int turn = 0; turn < 4; ++turn) {
        CRingArray set;
        const auto outer = Rect(0, 0, 10, 10), hole = Rect(3, 3, 7, 7);
        AddPolygonRing(set, turn & 1 ? Reversed(outer) : outer);
        AddPolygonRing(set, turn & 2 ? Reversed(hole) : hole);
        EXPECT_NEAR(set.CalcArea(), 84.0, 1e-9) << turn;
    }
    CRingArray empty;
    EXPECT_EQ(empty.CalcArea(), 0.0);
    // A circle of radius 10 as one ellipse figure: pi r^2 less what chords of 0.01 cut off.
    CRingArray circle;
    AddFigures(circle, {Ellipse(CDPoint(3, 4), 10, 10)});
    const double a = circle.CalcArea();
    EXPECT_LE(a, 314.1593);
    EXPECT_GT(a, 314.1593 - 0.01 * kTwoPi * 10);
    EXPECT_NEAR(a, 314.16, 0.5);
    // A set with an open ring measures 0.
    CRingArray open;
    AddPolygonRing(open, Rect(0, 0, 10, 10));
    open.AddLine(CDPoint(20, 0), CDPoint(30, 0));
    EXPECT_EQ(open.CalcArea(), 0.0);
}

TEST(RingMeasure, AreaAgreesWithGeosOnNestedStarsCurvesAndGlyphs) {
    std::mt19937 rng(29);
    std::vector<std::unique_ptr<CRingArray>> sets;
    for (int s = 0; s < 8; ++s) {
        auto set = std::make_unique<CRingArray>();
        for (int k = 0; k < 3; ++k) {
            const CDPoint c(40.0 * k, 5.0 * s);
            AddPolygonRing(*set, Star(rng, c, 7 + s, 14, 18));
            if ((s + k) % 3 != 2) AddPolygonRing(*set, Star(rng, c, 6 + s, 7, 10));
            if ((s + k) % 2 == 0) AddFigures(*set, {Ellipse(c, 4, 2.5, 0.3 * s, WORD(k & 1))});
        }
        sets.push_back(std::move(set));
    }
    {
        auto set = std::make_unique<CRingArray>();
        DejaVuDC dc(64);
        ASSERT_GT(GetEnglishTTFTextBorder(*set, &dc, tagPOINT{0, 0}, "aeg8B@%", 7), 0);
        sets.push_back(std::move(set));
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        const double ours = sets[i]->CalcArea(), theirs = GeosEvenOddArea(*sets[i]);
        ASSERT_GT(theirs, 1.0);
        EXPECT_NEAR(ours, theirs, 1e-6 * theirs) << i;
    }
}

// The area of polygons given by their vertices, each ring a polygon, by GEOS: the symmetric
// difference of them all.
double GeosPolygonsArea(const std::vector<std::vector<CDPoint>>& rings) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* acc = nullptr;
    for (const auto& r : rings) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, unsigned(r.size() + 1), 2);
        for (size_t k = 0; k <= r.size(); ++k) {
            GEOSCoordSeq_setX_r(ctx, s, unsigned(k), r[k % r.size()].x);
            GEOSCoordSeq_setY_r(ctx, s, unsigned(k), r[k % r.size()].y);
        }
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, s), nullptr, 0);
        GEOSGeometry* next = acc ? GEOSSymDifference_r(ctx, acc, poly) : poly;
        if (acc) {
            GEOSGeom_destroy_r(ctx, acc);
            GEOSGeom_destroy_r(ctx, poly);
        }
        acc = next;
    }
    double a = 0;
    GEOSArea_r(ctx, acc, &a);
    GEOSGeom_destroy_r(ctx, acc);
    GEOS_finish_r(ctx);
    return a;
}

// Straight rings measure their exact area, also where a corner lies within the flattening
// tolerance (0.01) of the chord past it.
TEST(RingMeasure, AreaOfStraightRingsKeepsCornersNearAChord) {
    const struct {
        const char* name;
        std::vector<std::vector<CDPoint>> rings;
    } cases[] = {
        // A corner 0.0048 off the chord to a crossing 0.016 past it, as the intersection of two
        // star polygons leaves it.
        {"corner beside a crossing",
         {{{18.649622159661064, 3.4355418004980915},
           {10.217983684979837, 10.25680429122016},
           {10.203222667899922, 10.262614208807843},
           {2.7423577065816058, 7.7042739722534632}}}},
        {"sliver of height 0.009", {{{0, 0}, {100, 0}, {50, 0.009}}}},
        {"corner 0.005 out of an edge", {{{0, 0}, {5, -0.005}, {10, 0}, {10, 10}, {0, 10}}}},
        // The start lies within the tolerance of the chord from its neighbours.
        {"start 0.005 out of an edge", {{{5, -0.005}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
        {"hole corner 0.005 into the hole",
         {Rect(0, 0, 10, 10), {{3, 3}, {5, 3.005}, {7, 3}, {7, 7}, {3, 7}}}},
        // Exactly on the tolerance and just under it.
        {"corner 0.01 off the chord", {{{0, 0}, {5, -0.01}, {10, 0}, {10, 1}, {0, 1}}}},
        {"corner 0.0099 off the chord", {{{0, 0}, {5, -0.0099}, {10, 0}, {10, 1}, {0, 1}}}},
    };
    for (const auto& c : cases) {
        const auto& rings = c.rings;
        for (int turn = 0; turn < 2; ++turn) {
            CRingArray set;
            for (const auto& r : rings)
                AddPolygonRing(set, turn ? Reversed(r) : r);
            const double theirs = GeosPolygonsArea(rings);
            ASSERT_GT(theirs, 0.1) << c.name;
            EXPECT_NEAR(set.CalcArea(), theirs, 1e-12 * theirs) << c.name << " turn " << turn;
        }
    }
}

TEST(RingMeasure, RunningLengthsRestartAtEveryRing) {
    CRingArray set;
    for (int r = 0; r < 2; ++r)
        AddFigures(set, {Line(0, r, 1, r), Line(1, r, 1, r + 1)});
    CArray<double, double> lengths;
    lengths.Add(-5); // not emptied
    set.SetInitLength(lengths);
    ASSERT_EQ(lengths.GetSize(), 5);
    const double want[] = {-5, 1, 2, 1, 2};
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(lengths[k], want[k]);
}

// A ring of a line, a Bezier, a circular arc turning back and an elliptic arc, after a ring
// that shifts the store positions.
void CurvedRings(CRingArray& set) {
    AddPolygonRing(set, Rect(-50, -50, -40, -40));
    const CDPoint a(0, 0), b(10, 0), c(20, 10), d(20, 20);
    const tagFIGURE arc = Arc(CDPoint(15, 20), d, CDPoint(10, 20), 1);
    const tagFIGURE ell = Arc(CDPoint(5, 20), 5, 3, 0.0, 0.0, 3.14159265 * 1.5, 1);
    tagFIGURE e = ell;
    e.P0 = CDPoint(10, 20);
    AddFigures(set,
               {Line(a, b), Bezier(b, CDPoint(16, 0), CDPoint(20, 4), c), Line(c, d), arc, e, Line(e.P3, a)});
}

TEST(RingMeasure, LengthsAndDistancesToStartAgreeWithDenseSampling) {
    CRingArray set;
    CurvedRings(set);
    CArray<double, double> lengths;
    set.SetInitLength(lengths);
    const int ring = 1, start = 4;
    const int n = set.GetRingFigureNumber(ring);
    ASSERT_EQ(lengths.GetSize(), start + n);
    LD run = 0;
    for (int k = 0; k < n; ++k) {
        const tagFIGURE f = set.GetFigure(ring, k);
        const std::vector<LPoint> pts = Samples(f, 200000);
        // Points a third and two thirds along the samples, and the figure's own ends.
        for (const size_t i : {size_t(0), pts.size() / 3, 2 * pts.size() / 3, pts.size() - 1}) {
            const std::vector<LPoint> head(pts.begin(), pts.begin() + std::ptrdiff_t(i) + 1);
            const double want = double(run + SampledLength(head));
            const CDPoint p = i == 0 ? CDPoint(f.P0) : i == pts.size() - 1 ? CDPoint(f.P3) : D(pts[i]);
            EXPECT_NEAR(set.GetDistToStart(lengths, ring, k, p), want, 1e-6 * want + 1e-9) << k << " " << i;
        }
        run += SampledLength(pts);
        EXPECT_NEAR(lengths[start + k], double(run), 1e-6 * double(run)) << k;
    }
    // k = 0 on P0 is 0; the end of figure 2 is the running length of figure 2.
    EXPECT_EQ(set.GetDistToStart(lengths, ring, 0, CDPoint(0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(set.GetDistToStart(lengths, ring, 2, CDPoint(20, 20)), lengths[start + 2]);
    EXPECT_DOUBLE_EQ(set.GetDistToStart(lengths, 0, 2, CDPoint(-40, -40)), 20.0);
}

TEST(RingMeasure, NearestFigureAgreesWithBruteForceAndTheFirstRingWinsATie) {
    CRingArray set;
    CurvedRings(set);
    AddFigures(set, {Ellipse(CDPoint(40, 10), 6, 3, 0.5)});
    // Dense samples of every figure, by ring.
    std::vector<std::pair<int, LPoint>> samples;
    for (int r = 0; r < set.GetRingNumbers(); ++r)
        for (int k = 0; k < set.GetRingFigureNumber(r); ++k)
            for (const LPoint& p : Samples(set.GetFigure(r, k), 20000))
                samples.emplace_back(r, p);
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> x(-60, 60), y(-60, 40);
    for (int t = 0; t < 60; ++t) {
        const CDPoint p(x(rng), y(rng));
        LD best = 1e30;
        int bestRing = -1;
        for (const auto& [r, q] : samples) {
            const LD d = Dist(L(p), q);
            if (d < best) {
                best = d;
                bestRing = r;
            }
        }
        int ring = -7;
        const double d = set.GetMinGraphPtDist(p, ring);
        EXPECT_NEAR(d, double(best), 2e-3) << p.x << " " << p.y;
        EXPECT_LE(d, double(best) + 1e-9);
        if (best > 0.01) {
            EXPECT_EQ(ring, bestRing) << p.x << " " << p.y;
        }
    }

    // A point equally far from two squares reports the ring that comes first.
    for (const bool leftFirst : {true, false}) {
        CRingArray two;
        AddPolygonRing(two, leftFirst ? Rect(0, 0, 10, 10) : Rect(20, 0, 30, 10));
        AddPolygonRing(two, leftFirst ? Rect(20, 0, 30, 10) : Rect(0, 0, 10, 10));
        int ring = -1;
        EXPECT_DOUBLE_EQ(two.GetMinGraphPtDist(CDPoint(15, 5), ring), 5.0);
        EXPECT_EQ(ring, 0);
    }
    // No figures: no distance, and ring is not written.
    CRingArray empty;
    empty.AddNewRing(CFigureArray());
    int ring = 12;
    EXPECT_LT(empty.GetMinGraphPtDist(CDPoint(1, 1), ring), 0.0);
    EXPECT_EQ(ring, 12);
}

} // namespace
