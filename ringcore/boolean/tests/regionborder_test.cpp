// Region borders: the cases of holes, merged holes, nesting and negative distances with their
// areas and ring counts, agreement with GEOS's round buffers, the outside offsets per ring, and
// the stop on a zero progress reply.

#include "ringcore/boolean/regionborder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "region_util.h"
#include "ringcore/model/ringarray.h"

using namespace regiontest;

namespace {

constexpr double kPi = 3.141592653589793;

// The area of a w x h rectangle grown by r with round corners.
double GrownRect(double w, double h, double r) {
    return w * h + 2 * r * (w + h) + kPi * r * r;
}
double GrownSquare(double s, double r) {
    return GrownRect(s, s, r);
}
// The overlap of two 8 x 10 rectangles 2 apart side by side, both grown by 2: a 2-wide strip
// of height 10 plus twice the integral of the lower of the two corner arcs.
const double kMergedOverlap = 2 * 10 + 2 * 2 * (kPi - std::sqrt(3.0) / 2 - kPi / 3);

struct BorderCase {
    const char* name;
    std::function<void(CRingArray&)> make;
    double distance;
    int innerOnly;
    int outer, holes;
    double area;
};

TEST(RegionBorder, HolesNestingAndNegativeDistances) {
    const BorderCase cases[] = {
        {"square with a hole",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 15, 15, 25, 25);
         },
         4, 0, 1, 1, 36 * 36 - GrownSquare(10, 2)},
        {"clockwise rings give the same border",
         [](CRingArray& s) {
             AddCentredSquare(s, CDPoint(20, 20), 40, true);
             AddCentredSquare(s, CDPoint(20, 20), 10, false);
         },
         4, 0, 1, 1, 36 * 36 - GrownSquare(10, 2)},
        {"holes whose grown outlines overlap merge",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 10, 15, 18, 25);
             AddRect(s, 20, 15, 28, 25);
         },
         4, 0, 1, 1, 36 * 36 - (2 * GrownRect(8, 10, 2) - kMergedOverlap)},
        {"holes whose grown boxes do not meet stay apart",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 10, 15, 18, 25);
             AddRect(s, 20, 15, 28, 25);
         },
         1, 0, 1, 2, 39 * 39 - 2 * GrownRect(8, 10, 0.5)},
        {"holes whose boxes meet but outlines do not stay apart",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 10, 10, 18, 18);
             AddRect(s, 19, 19, 27, 27);
         },
         1.2, 0, 1, 2, 38.8 * 38.8 - 2 * GrownSquare(8, 0.6)},
        {"three nested rings make two regions",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 10, 10, 30, 30);
             AddRect(s, 15, 15, 25, 25);
         },
         2, 0, 2, 1, 38 * 38 - GrownSquare(20, 1) + 8 * 8},
        {"innerOnly with a negative distance keeps the shrunk hole",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 10, 10, 30, 30);
         },
         -4, 1, 1, 0, 16 * 16},
        {"innerOnly with a positive distance keeps the grown holes",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 40, 40);
             AddRect(s, 10, 10, 30, 30);
         },
         4, 1, 1, 0, GrownSquare(20, 2)},
        {"a region narrower than the distance vanishes, the others stay",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 3, 40);
             AddRect(s, 10, 0, 20, 10);
         },
         4, 0, 1, 0, 6 * 6},
        {"an empty set", [](CRingArray&) {}, 4, 0, 0, 0, 0},
    };
    for (const BorderCase& c : cases) {
        CRingArray in, out;
        c.make(in);
        AddRect(out, 100, 100, 101, 101); // replaced, not appended to
        GetBorderData(nullptr, out, in, c.distance, c.innerOnly, 1);
        int outer = 0, holes = 0;
        booltest::CountNesting(out, outer, holes);
        EXPECT_EQ(outer, c.outer) << c.name;
        EXPECT_EQ(holes, c.holes) << c.name;
        EXPECT_NEAR(booltest::EvenOddArea(out), c.area, 2e-3 * c.area + 1e-9) << c.name;
    }
}

// Regions of random stars with holes and islands, and DejaVu Sans letters flattened into
// polygons, beside GEOS's buffer of the same polygons at -d / 2 with round joins.
TEST(RegionBorder, PolygonRegionsAgreeWithGeosRoundBuffers) {
    std::vector<std::unique_ptr<CRingArray>> sets;
    std::mt19937 rng(118);
    for (int s = 0; s < 4; ++s) {
        auto set = std::make_unique<CRingArray>();
        booltest::RandomShapes(rng, *set, CDPoint(0, 40.0 * s), 3, 9 + 2 * s);
        sets.push_back(std::move(set));
    }
    for (const char* text : {"aeB", "g8%", "O@R"}) {
        auto set = std::make_unique<CRingArray>();
        FlatGlyphs(*set, text, 96);
        sets.push_back(std::move(set));
    }
    booltest::Geos geos;
    int compared = 0;
    for (auto& set : sets) {
        GEOSGeometry* source = geos.FromRings(*set);
        ASSERT_TRUE(geos.Valid(source));
        for (const double d : {0.6, 2.5}) {
            CRingArray out;
            GetBorderData(nullptr, out, *set, d, 0, 1);
            GEOSGeometry* ours = geos.FromRings(out);
            GEOSGeometry* theirs = RoundBuffer(geos, source, -d / 2);
            const double a = geos.Area(ours), b = geos.Area(theirs);
            EXPECT_NEAR(a, b, 1e-3 * b) << compared << " d " << d;
            EXPECT_LE(BoundaryHausdorff(geos, ours, theirs), 0.01 * d + 0.01) << compared << " d " << d;
            int o1, h1, o2, h2;
            geos.Count(ours, o1, h1);
            geos.Count(theirs, o2, h2);
            EXPECT_EQ(o1, o2) << compared << " d " << d;
            EXPECT_EQ(h1, h2) << compared << " d " << d;
            EXPECT_TRUE(geos.Valid(ours)) << compared << " d " << d;
            geos.Free(ours);
            geos.Free(theirs);
        }
        geos.Free(source);
        ++compared;
    }
    EXPECT_EQ(compared, 7);
}

TEST(RegionBorder, OuterBorderOfOneRegionByIndexes) {
    CRingArray in;
    AddRect(in, 0, 0, 40, 40);
    AddRect(in, 100, 0, 110, 10); // not listed
    AddRect(in, 15, 15, 25, 25);
    CWordArray ids;
    CRingArray out;
    AddRect(out, -10, -10, -5, -5);
    EXPECT_EQ(GetOuterBorder(nullptr, out, in, ids, 4, 1), 0); // an empty list
    EXPECT_EQ(out.GetRingNumbers(), 1);
    ids.Add(0);
    ids.Add(2);
    EXPECT_EQ(GetOuterBorder(nullptr, out, in, ids, 4, 1), 1);
    EXPECT_EQ(out.GetRingNumbers(), 3); // appended: the kept ring, the border and its hole
    CRingArray border;
    for (int i = 1; i < out.GetRingNumbers(); ++i) {
        CFigureArray figs;
        out.GetRing(figs, i);
        border.AddNewRing(figs);
    }
    EXPECT_NEAR(booltest::EvenOddArea(border), 36 * 36 - GrownSquare(10, 2), 0.05);
    // A region that vanishes appends nothing and still answers 1.
    CWordArray small;
    small.Add(1);
    CRingArray none;
    EXPECT_EQ(GetOuterBorder(nullptr, none, in, small, 12, 1), 1);
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

TEST(RegionBorder, InnerBorderTakesOutsideOffsetsOfTheFirstRingAndInsideOnesOfTheOthers) {
    CRingArray in;
    AddRect(in, 0, 0, 40, 40);
    AddRect(in, 15, 15, 25, 25);
    CWordArray ids;
    ids.Add(0);
    ids.Add(1);
    StopWindow wnd;
    CRingArray out;
    EXPECT_EQ(GetInnerBorder(&wnd, out, in, ids, 4, 1), 1);
    // The outer ring grown by 2; the hole's outside offset lies outside the hole and is left out.
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(booltest::EvenOddArea(out), GrownSquare(40, 2), 0.05);
    EXPECT_EQ(wnd.messages, (std::vector<testdib::ProgressWindow::Message>{{1, 0}, {1, 50}}));
    // A zero reply after the first ring stops there.
    StopWindow stop(1);
    CRingArray part;
    EXPECT_EQ(GetInnerBorder(&stop, part, in, ids, 4, 1), 0);
    EXPECT_EQ(stop.messages.size(), 1u);
    EXPECT_EQ(part.GetRingNumbers(), 1);
}

// Three one-ring regions and a region with two holes; the borders of every region in order.
void StopCase(CRingArray& in) {
    AddRect(in, 0, 0, 20, 20);
    AddRect(in, 30, 0, 90, 40);
    AddRect(in, 40, 10, 50, 20);
    AddRect(in, 60, 10, 70, 20);
    AddRect(in, 100, 0, 120, 20);
    AddRect(in, 130, 0, 150, 20);
}

TEST(RegionBorder, ProgressSharesAndTheStopOnAZeroReply) {
    CRingArray in;
    StopCase(in);
    StopWindow all;
    CRingArray full;
    GetBorderData(&all, full, in, 2, 0, 1);
    using M = testdib::ProgressWindow::Message;
    // Per region: i * 100 / count after ring i, then the share of the six rings handled.
    const std::vector<M> want = {{1, 0},  {1, 16}, {1, 0},  {1, 33}, {1, 66},
                                 {1, 66}, {1, 0},  {1, 83}, {1, 0},  {1, 100}};
    ASSERT_EQ(all.messages, want);
    // Borders kept after a stop at the k-th report: the regions finished, a region whose rings
    // were all offset counting as finished.
    const int ringsOfRegion[] = {1, 3, 1, 1}; // rings of each region's border
    const int keptAt[] = {1, 1, 1, 1, 2, 2, 3, 3, 4, 4};
    for (size_t k = 1; k <= want.size(); ++k) {
        StopWindow wnd(k);
        CRingArray out;
        GetBorderData(&wnd, out, in, 2, 0, 1);
        EXPECT_EQ(wnd.messages.size(), k) << k;
        int rings = 0;
        for (int r = 0; r < keptAt[k - 1]; ++r)
            rings += ringsOfRegion[r];
        ASSERT_EQ(out.GetRingNumbers(), rings) << k;
        for (int i = 0; i < rings; ++i)
            for (int f = 0; f < out.GetRingFigureNumber(i); ++f)
                EXPECT_TRUE(ringtest::SameFigure(out.GetFigure(i, f), full.GetFigure(i, f))) << k;
    }
}

} // namespace
