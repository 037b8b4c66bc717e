// The split patterns: their rings worked out by hand at the edges that matter (18 sectors,
// ring radii, exact strips at a quarter turn, written-back widths), the refused parameters
// that would never end, and, driven by the mouse, splits whose pieces have GEOS's area of
// selection and pattern.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/splittools.h"
#include "commonui/view/tests/figurehost.h"
#include "commonui/view/tests/geosrings.h"
#include "ringcore/model/figurearray.h"

using namespace figurehost;

namespace {

// Pi is cut to eight decimals, so 90 * kDeg is exactly the 1.570796325 that the strip test below
// counts on for vertical edges, and 360 * kDeg falls a few billionths short of a full turn.
constexpr double kDeg = 3.14159265 / 180;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a tool with no view or document, giving it just the two inputs the mouse would supply:
// the selection's box and the pointer. GetSuitableRing can then be called directly, and parameters
// a test does not set keep the tool's defaults.
template <class T> T Tool(CDRect sel, CDPoint at) {
    T t;
    t.m_SlctRect = sel;
    t.m_EndPoint = at;
    return t;
}

// Copies the figures out in ring order, so tests can index them by their place in the outline and
// keep them after the array is rebuilt.
std::vector<tagFIGURE> RingFigures(const CRingArray& rings, int r) {
    std::vector<tagFIGURE> out;
    for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
        out.push_back(rings.GetFigure(r, k));
    return out;
}

} // namespace

// The period is 15 + 5 = 20 degrees, so sector r runs from 20r to 20r + 15. The last one, r = 17,
// runs from 340 to 355.
TEST(SplitPatterns, FifteenDegreeSectorsWithFiveDegreeGapsAreEighteenTheLastEndingAt355) {
    auto tool = Tool<CRaySplitOperator>(CDRect(0, 0, 40, 30), CDPoint(10, 10));
    tool.m_StartRayAngle = 0;
    tool.m_SectorAngle = 15 * kDeg;
    tool.m_SectorGap = 5 * kDeg;
    CRingArray rings;
    ASSERT_TRUE(tool.GetSuitableRing(rings));
    ASSERT_EQ(rings.GetRingNumbers(), 18);
    const double radius = std::hypot(30.0, 20.0); // the farthest corner (40, 30)
    // A sector is a ray out, an arc and a ray back. The end of figure 0 is therefore where the arc
    // starts, and the end of figure 1 is where it stops.
    for (int r = 0; r < 18; ++r) {
        const auto f = RingFigures(rings, r);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[0].type, FIGURE_LINE);
        EXPECT_EQ(f[1].type, FIGURE_ARC);
        EXPECT_EQ(f[1].direction, 1);
        // For r = 2 these are 40 and 55 degrees. Multiplying from r, instead of adding up steps,
        // keeps rounding from building up in the expected values.
        const long double a0 = (long double)r * 20 * kDeg, a1 = a0 + 15 * kDeg;
        const CDPoint p0 = f[0].P3, p1 = f[1].P3;
        EXPECT_NEAR(p0.x, 10 + radius * std::cos((double)a0), 1e-9) << r;
        EXPECT_NEAR(p0.y, 10 + radius * std::sin((double)a0), 1e-9) << r;
        EXPECT_NEAR(p1.x, 10 + radius * std::cos((double)a1), 1e-9) << r;
        EXPECT_NEAR(p1.y, 10 + radius * std::sin((double)a1), 1e-9) << r;
    }
    const CDPoint lastEnd = RingFigures(rings, 17)[1].P3;
    EXPECT_NEAR((lastEnd - CDPoint(10, 10)).GetAngle() / kDeg, 355, 1e-6);
    // A sector that would end exactly at the full turn is left out: 20° sectors without gaps
    // give 17.
    tool.m_SectorAngle = 20 * kDeg;
    tool.m_SectorGap = 0;
    // The array still holds the 18 sectors of the first call, so a count of 17 also shows that a
    // build replaces what was there.
    ASSERT_TRUE(tool.GetSuitableRing(rings));
    EXPECT_EQ(rings.GetRingNumbers(), 17);
    // Negative sectors sweep the other way with arcs turning clockwise.
    tool.m_SectorAngle = -15 * kDeg;
    // The gap carries the same sign as the sector, so each step is -20 degrees and the sweep
    // mirrors the first one, again with 18 sectors.
    tool.m_SectorGap = -5 * kDeg;
    ASSERT_TRUE(tool.GetSuitableRing(rings));
    ASSERT_EQ(rings.GetRingNumbers(), 18);
    EXPECT_EQ(RingFigures(rings, 0)[1].direction, 0);
}

// Starting from the first radius, circles are added a gap and then a width further out. From 5
// with width 20 and gap 10 that gives 5, 15, 35, 45, 65. A first radius of 0 yields no circle of
// its own, and the list opens with the width, at 10.
TEST(SplitPatterns, RingRadiiAlternateGapAndWidthUntilAnOddCountPassesTheFarthestCorner) {
    struct Case {
        double first, width, gap;
        // With 1, one more circle follows the odd count, a gap further out: 58 + 2 = 60. With 0
        // the list stops at the first odd count whose last radius is greater than the corner
        // distance. From 50 that is 62, since 50 only equals the distance and 52 is the second
        // circle.
        int even;
        std::vector<double> radii;
    } cases[] = {
        // R = 50 (corner (40, 30) from (0, 0)).
        {0, 10, 2, 0, {10, 12, 22, 24, 34, 36, 46, 48, 58}},
        {0, 10, 2, 1, {10, 12, 22, 24, 34, 36, 46, 48, 58, 60}},
        {5, 20, 10, 0, {5, 15, 35, 45, 65}},
        // Exactly at the corner distance does not pass it.
        {50, 10, 2, 0, {50, 52, 62}},
    };
    for (const Case& c : cases) {
        auto tool = Tool<CRingSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(0, 0));
        tool.m_FirstRadius = c.first;
        tool.m_RingWidth = c.width;
        tool.m_RingGap = c.gap;
        tool.m_EvenRings = c.even;
        CRingArray rings;
        ASSERT_TRUE(tool.GetSuitableRing(rings));
        ASSERT_EQ(rings.GetRingNumbers(), int(c.radii.size())) << c.first << " " << c.even;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            // A circle is stored as two half-turn arcs, the first from the rightmost point to the
            // leftmost. With the pointer at the origin, those points are (radius, 0) and (-radius,
            // 0).
            const auto f = RingFigures(rings, r);
            ASSERT_EQ(f.size(), 2u);
            EXPECT_EQ(CDPoint(f[0].P0), CDPoint(c.radii[r], 0)) << r;
            EXPECT_EQ(CDPoint(f[0].P3), CDPoint(-c.radii[r], 0)) << r;
            EXPECT_EQ(f[0].direction, 1);
            EXPECT_EQ(f[1].direction, 1);
        }
    }
}

TEST(SplitPatterns, RingsBeyondTheFarthestCornerGiveNothingAndZeroWidthsBecomeAHundredth) {
    auto tool = Tool<CRingSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(0, 0));
    // The farthest corner is 50 away, so a first circle of 50.5 already lies outside the box. The
    // call reports success without touching the array, so a caller cannot tell from the result
    // alone that nothing was built.
    tool.m_FirstRadius = 50.5;
    CRingArray rings;
    rings.AddEllipse(CDPoint(1, 1), 1, 1, 0); // left untouched
    EXPECT_TRUE(tool.GetSuitableRing(rings));
    EXPECT_EQ(rings.GetRingNumbers(), 1);

    tool.m_FirstRadius = 0;
    tool.m_RingWidth = 0;
    // A negative gap is raised to 0.01 just as a zero width is, and both corrected values are
    // stored back in the tool.
    tool.m_RingGap = -3;
    // The small box keeps the count to a handful. Over the 40 by 30 box, steps of 0.01 would need
    // about 5,000 circles.
    tool.m_SlctRect = CDRect(0, 0, 0.03, 0.04); // R = 0.05
    ASSERT_TRUE(tool.GetSuitableRing(rings));
    EXPECT_EQ(tool.m_RingWidth, 0.01);
    EXPECT_EQ(tool.m_RingGap, 0.01);
    // 0.01, 0.02, ... the first odd count past 0.05.
    EXPECT_EQ(rings.GetRingNumbers() % 2, 1);
    // The fifth radius is about 0.05, where rounding decides whether it passes the corner. The
    // test therefore asks for an odd count and a last circle beyond 0.05, not for a fixed number.
    EXPECT_GT(CDPoint(RingFigures(rings, rings.GetRingNumbers() - 1)[0].P0).x, 0.05);
}

TEST(SplitPatterns, StripsAtNoAngleAreBandsCentredOnThePointerAndAtAQuarterTurnExactlyVertical) {
    for (double degrees : {0.0, 90.0}) {
        // The pointer is off the box's centre and off whole numbers, so the strips reach
        // differently far on each side of it.
        auto tool = Tool<CPalSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(13.3, 7.1));
        tool.m_SplitAngle = degrees * kDeg;
        tool.m_StripWidth = 10;
        tool.m_StripGap = 2;
        CRingArray rings;
        ASSERT_TRUE(tool.GetSuitableRing(rings));
        // The band centres along the strips' normal: 0, +12, +24, ..., then -12, -24, ...
        std::vector<double> centres;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            const auto f = RingFigures(rings, r);
            ASSERT_EQ(f.size(), 4u);
            // Figures 0 and 2 are the strip's two long edges, and their start points are opposite
            // corners. Their average is the strip's centre and their difference gives its width
            // and length.
            const CDPoint a = f[0].P0, c = f[2].P0;
            const CDPoint a3 = f[0].P3, c3 = f[2].P3;
            if (degrees == 0) {
                // Horizontal bands across the box, y = p.y ± 5 + k·12.
                EXPECT_EQ(a.y, a3.y);
                EXPECT_EQ(c.y, c3.y);
                EXPECT_NEAR(std::min(a.x, c.x), 0, 1e-12);
                EXPECT_NEAR(std::max(a.x, c.x), 40, 1e-12);
                EXPECT_NEAR(std::fabs(a.y - c.y), 10, 1e-12);
                centres.push_back((a.y + c.y) / 2 - 7.1);
            } else {
                // The quarter turn (1.570796325, whose cosine is 2e-9) swaps the coordinates
                // exactly: edges exactly vertical.
                EXPECT_EQ(a.x, a3.x);
                EXPECT_EQ(c.x, c3.x);
                EXPECT_NEAR(std::min(a.y, c.y), 0, 1e-12);
                EXPECT_NEAR(std::max(a.y, c.y), 30, 1e-12);
                EXPECT_NEAR(std::fabs(a.x - c.x), 10, 1e-12);
                centres.push_back((a.x + c.x) / 2 - 13.3);
            }
        }
        // Stops here when nothing was built, since the next check reads the first centre.
        ASSERT_FALSE(centres.empty());
        EXPECT_NEAR(centres[0], 0, 1e-12);
        // Every band that meets the box is there, and no band beyond it.
        const double lo = degrees == 0 ? -7.1 : -13.3, hi = degrees == 0 ? 30 - 7.1 : 40 - 13.3;
        int expected = 0;
        // At no angle the box reaches from -7.1 to 22.9 about the pointer. 12k - 5 <= 22.9 and 12k
        // + 5 >= -7.1 leave k = -1 to 2, so four strips. The quarter turn, from -13.3 to 26.7,
        // also gives four. The centre strip, k = 0, counts even where it misses the box.
        for (int k = -10; k <= 10; ++k)
            if (k == 0 || (k * 12.0 - 5 <= hi && k * 12.0 + 5 >= lo)) ++expected;
        EXPECT_EQ(int(centres.size()), expected) << degrees;
        // remainder rounds to the nearest multiple, so a centre a hair below 12 gives a tiny
        // negative number and not one close to 12.
        for (double c : centres)
            EXPECT_NEAR(std::remainder(c, 12), 0, 1e-9);
    }
}

TEST(SplitPatterns, TheCentreStripIsBuiltEvenFarOutsideTheSelection) {
    // The pointer 170 below the box's y range: the centre strip there, then the 17 strips
    // towards the box whose top edge (200 - 12k + 5, y growing away from the box) has not
    // passed the box's far side y = 0.
    auto tool = Tool<CPalSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(500, 200));
    // Width and gap are left at the tool's defaults; the expected numbers take them as 10 and 2.
    CRingArray rings;
    ASSERT_TRUE(tool.GetSuitableRing(rings));
    // Strip 17 has the edge 200 - 204 + 5 = 1, still inside the box. Strip 18 would have it at 200
    // - 216 + 5 = -11, past y = 0, so the count is the centre strip plus 17. The strips between
    // pointer and box are built too, though they miss the box.
    ASSERT_EQ(rings.GetRingNumbers(), 18);
    const CDPoint a = RingFigures(rings, 0)[0].P0, c = RingFigures(rings, 0)[2].P0;
    EXPECT_NEAR((a.y + c.y) / 2, 200, 1e-12);
    const CDPoint e = RingFigures(rings, 17)[0].P0;
    EXPECT_NEAR(e.y, 200 - 17 * 12 + 5, 1e-9);
}

TEST(SplitPatterns, PatternsWithoutEndOrPastTenThousandRingsAreRefused) {
    struct Case {
        const char* what;
        std::function<int(CRingArray&)> build;
        // What build must return: 0 where the lambda passes on GetSuitableRing's refusal, -1 where
        // it turns a refusal into -1 so that a success can return the ring count.
        int accepted;
    } cases[] = {
        {"strips of width plus gap below 0.00001",
         [](CRingArray& r) {
             auto t = Tool<CPalSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             t.m_StripWidth = 0.000004, t.m_StripGap = 0.000005;
             return t.GetSuitableRing(r);
         },
         0},
        {"negative strips",
         [](CRingArray& r) {
             auto t = Tool<CPalSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             // The period is 2 - 3 = -1, so stepping outwards would walk back past the pointer.
             t.m_StripWidth = 2, t.m_StripGap = -3;
             return t.GetSuitableRing(r);
         },
         0},
        {"sector of 0",
         [](CRingArray& r) {
             auto t = Tool<CRaySplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             // The period of about 1 radian would end soon enough. It is the sector itself, below
             // 0.00001, that is refused.
             t.m_SectorAngle = 0.000009, t.m_SectorGap = 1;
             return t.GetSuitableRing(r);
         },
         0},
        {"a gap turning the sweep back",
         [](CRingArray& r) {
             auto t = Tool<CRaySplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             // Each step is 10 - 12 = -2 degrees, so the sweep would never arrive at the full turn
             // it is heading for.
             t.m_SectorAngle = 10 * kDeg, t.m_SectorGap = -12 * kDeg;
             return t.GetSuitableRing(r);
         },
         0},
        {"a gap turning a backward sweep back",
         [](CRingArray& r) {
             auto t = Tool<CRaySplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             // Here the steps add up to exactly 0, and the sweep would stand still.
             t.m_SectorAngle = -10 * kDeg, t.m_SectorGap = 10 * kDeg;
             return t.GetSuitableRing(r);
         },
         0},
        {"a NaN start ray",
         [](CRingArray& r) {
             auto t = Tool<CRaySplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             // Comparisons with NaN are false, so a limit test on such an angle could not be
             // relied on to end the sweep.
             t.m_StartRayAngle = kNaN;
             return t.GetSuitableRing(r);
         },
         0},
        {"an infinite ring gap",
         [](CRingArray& r) {
             auto t = Tool<CRingSplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             t.m_RingGap = std::numeric_limits<double>::infinity();
             return t.GetSuitableRing(r);
         },
         0},
        {"a NaN selection",
         [](CRingArray& r) {
             auto t = Tool<CPalSplitOperator>(CDRect(0, kNaN, 40, 30), CDPoint(1, 1));
             return t.GetSuitableRing(r);
         },
         0},
        // Strips of period 1 centred at 0.5 + k over a box from y = 0 to h: those whose lower
        // edge 0.25 + k is not above h, k = 0 .. h - 1, so h = 10,000 gives exactly 10,000.
        {"exactly 10,000 strips",
         [](CRingArray& r) {
             // On the other side, the strip centred at -0.5 has its edge at -0.25, short of the
             // box, so nothing is added there.
             auto t = Tool<CPalSplitOperator>(CDRect(0, 0, 1, 10000), CDPoint(0, 0.5));
             t.m_StripWidth = 0.5, t.m_StripGap = 0.5;
             return t.GetSuitableRing(r) ? r.GetRingNumbers() : -1;
         },
         10000},
        {"10,001 strips",
         [](CRingArray& r) {
             // One strip more than the limit refuses the whole pattern; it is not cut down to the
             // first 10,000.
             auto t = Tool<CPalSplitOperator>(CDRect(0, 0, 1, 10001), CDPoint(0, 0.5));
             t.m_StripWidth = 0.5, t.m_StripGap = 0.5;
             return t.GetSuitableRing(r) ? r.GetRingNumbers() : -1;
         },
         -1},
        {"a hundredth-wide ring pattern past 10,000",
         [](CRingArray& r) {
             // Zero width and gap become 0.01, and the farthest corner is 500 away, which would
             // take about 50,000 circles.
             auto t = Tool<CRingSplitOperator>(CDRect(0, 0, 300, 400), CDPoint(0, 0));
             t.m_RingWidth = 0, t.m_RingGap = 0;
             return t.GetSuitableRing(r) ? r.GetRingNumbers() : -1;
         },
         -1},
        {"sectors past 10,000",
         [](CRingArray& r) {
             auto t = Tool<CRaySplitOperator>(CDRect(0, 0, 40, 30), CDPoint(1, 1));
             // A period of 0.0002 radians would put about 31,400 sectors into the full turn.
             t.m_SectorAngle = 0.0001, t.m_SectorGap = 0.0001;
             return t.GetSuitableRing(r) ? r.GetRingNumbers() : -1;
         },
         -1},
    };
    for (const Case& c : cases) {
        CRingArray rings;
        EXPECT_EQ(c.build(rings), c.accepted) << c.what;
        // A refusal must leave the array empty as well, so that no half-built pattern reaches a
        // caller. The condition covers both refusal codes, 0 and -1.
        if (c.accepted <= 0) EXPECT_EQ(rings.GetRingNumbers(), 0) << c.what;
    }
}

// The distance is measured to the corner farthest away, so a point inside the box does not give 0:
// from the middle it is 25. From (-20, -15) the far corner is 60 and 45 away, which gives 75.
TEST(SplitPatterns, TheFarthestCornerIsTheDistanceOfTheSplit) {
    EXPECT_DOUBLE_EQ(GetDistRectToPoint(CDRect(0, 0, 40, 30), CDPoint(0, 0)), 50);
    EXPECT_DOUBLE_EQ(GetDistRectToPoint(CDRect(0, 0, 40, 30), CDPoint(40, 0)), 50);
    EXPECT_DOUBLE_EQ(GetDistRectToPoint(CDRect(0, 0, 40, 30), CDPoint(20, 15)), 25);
    EXPECT_DOUBLE_EQ(GetDistRectToPoint(CDRect(0, 0, 40, 30), CDPoint(-20, -15)), 75);
}

// ---- Driven by the mouse -----------------------------------------------------------------------

class SplitDrive : public FigureToolTest {
protected:
    // RunRandom picks the kind by casting 0, 1 or 2, so a new kind also needs its modulus changed.
    enum Shape { kRect, kEllipse, kHoled };
    // A random selection element of the kind, fully on the page.
    int AddShape(Shape kind, std::mt19937& rng) {
        // Centres between (10, 10) and (40, 30) with sides of at most 18 keep a shape within 1 to
        // 49 across and 1 to 39 down.
        std::uniform_real_distribution<double> x(10, 40), y(10, 30), s(5, 18);
        const double cx = x(rng), cy = y(rng), w = s(rng), h = s(rng);
        CGraphSet* graphs = Book().GetGraphSet();
        tagELEATTRIBUTE attr = Attr();
        CDPoint a(cx - w / 2, cy - h / 2), b(cx + w / 2, cy + h / 2), c(cx, cy);
        int graph = -1;
        if (kind == kRect) {
            graph = graphs->AddRectangle(0, a, b, 0, &attr);
        } else if (kind == kEllipse) {
            graph = graphs->AddEllipse(0, c, w / 2, h / 5, 0.3, &attr);
        } else {
            // The ellipse's half axes are a quarter of the sides, so the hole stays clear of the
            // rectangle's edge.
            CRingArray rings;
            rings.AddRectangle(a, b, 0);
            rings.AddEllipse(c, w / 4, h / 4, 0);
            CDRect box = rings.GetOutRect();
            graph = graphs->AddRingArray(0, rings, box, &attr, 1);
        }
        return Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    }
    // Adds up the areas of all elements on page 0, so nothing but the pieces may be there. Pieces
    // that overlapped would be counted twice and show up as too large a total. Each ring set is
    // checked for validity first, as the area of an invalid one would mean little.
    double PiecesArea(GeosRings& geos) {
        double total = 0;
        for (int id : Elements()) {
            CRingArray r;
            Book().GetRealPureGraphRing(r, id);
            EXPECT_TRUE(geos.RingsValid(r)) << id;
            GEOSGeometry* g = geos.Region(r);
            EXPECT_TRUE(geos.Valid(g));
            total += geos.Area(g);
        }
        return total;
    }
    // Splits random shapes with a drag and compares the pieces' total area with GEOS's
    // intersection of the original shape and the tool's own pattern, then undoes the split.
    template <class T> void RunRandom(std::function<void(T&)> setup, const char* what) {
        // The fixed seed repeats the same nine trials on each run, so a trial number in a failure
        // message can be reproduced.
        std::mt19937 rng(20261220);
        std::uniform_real_distribution<double> px(15, 65), py(10, 50);
        for (int trial = 0; trial < 9; ++trial) {
            // Pieces left from the trial before would be added into PiecesArea. Elements() returns
            // a copy, so removing does not disturb the loop.
            for (int id : Elements())
                Book().RemoveEle(id);
            Book().ClearSelElements();
            GeosRings geos;
            const int id = AddShape(Shape(trial % 3), rng);
            Book().AppendNewSelEleID(id);
            view->Repaint();
            // Taken before the drag, because the split puts the pieces in the element's place.
            CRingArray selRings;
            Book().GetRealPureGraphRing(selRings, id);
            T tool(nullptr, nullptr, ID_DRAW_LINE);
            setup(tool);
            // The pattern's extent is worked out from this box, so it must be set from the current
            // selection before the drag.
            tool.m_SlctRect = Book().GetAllSlctRectOut();
            Use(tool);
            const CPoint release = Px(px(rng), py(rng));
            const int step = Journal().GetCurrStep();
            Drag(Px(40, 30), release);
            EXPECT_EQ(ResidueAgainstRepaint(what), 0) << what << " " << trial;
            CRingArray pattern;
            // Built again after the drag from the same parameters, box and end point, this gives
            // the pattern the split used.
            ASSERT_TRUE(tool.GetSuitableRing(pattern));
            // The pointer moves in whole pixels, so the end point must equal the released pixel
            // turned back into page units, not the random point drawn above.
            ASSERT_TRUE(tool.m_EndPoint == Pg(release));
            const double expected = geos.Area(geos.Intersection(geos.Region(selRings), geos.Region(pattern)));
            // The fixed 0.02 leaves room when the pattern takes little or nothing of the shape.
            // For an area of 100 the allowance is 0.32.
            EXPECT_NEAR(PiecesArea(geos), expected, 0.003 * expected + 0.02) << what << " " << trial;
            EXPECT_NE(Journal().GetCurrStep(), step) << what << " one step";
            // Undo brings the selection element back whole.
            Journal().DoUndo();
            // One undo must remove all pieces and restore the single element, which shows that the
            // whole split was one step.
            ASSERT_EQ(Elements().size(), 1u) << what;
            CRingArray back;
            Book().GetRealPureGraphRing(back, Elements()[0]);
            EXPECT_NEAR(back.CalcArea(), selRings.CalcArea(), 1e-9);
            // The tool is local to the trial, so the view has to let go of it before it is
            // destroyed.
            view->SetCurrOperator(nullptr);
        }
    }
};

TEST_F(SplitDrive, StripPiecesHaveGeosAreaOfSelectionAndPattern) {
    RunRandom<CPalSplitOperator>(
        [](CPalSplitOperator& t) {
            // The angle is oblique, so the cuts run across the rectangle's sides instead of along
            // them.
            t.m_SplitAngle = 0.4;
            t.m_StripWidth = 3;
            t.m_StripGap = 1.5;
        },
        "strips");
}

TEST_F(SplitDrive, SectorPiecesHaveGeosAreaOfSelectionAndPattern) {
    RunRandom<CRaySplitOperator>(
        [](CRaySplitOperator& t) {
            t.m_StartRayAngle = 0.1;
            t.m_SectorAngle = 25 * kDeg;
            t.m_SectorGap = 10 * kDeg;
        },
        "sectors");
}

TEST_F(SplitDrive, RingPiecesHaveGeosAreaOfSelectionAndPattern) {
    RunRandom<CRingSplitOperator>(
        [](CRingSplitOperator& t) {
            t.m_FirstRadius = 2;
            t.m_RingWidth = 3;
            t.m_RingGap = 2;
        },
        "rings");
}

TEST_F(SplitDrive, ARefusedPatternSplitsNothingAndRecordsNoStep) {
    const int id = AddRect(10, 10, 30, 20);
    Book().AppendNewSelEleID(id);
    view->Repaint();
    CPalSplitOperator tool(nullptr, nullptr, ID_DRAW_LINE);
    tool.m_StripWidth = 1;
    // Width plus gap is 0, so the pattern is refused although the drag itself runs its normal
    // course.
    tool.m_StripGap = -1;
    tool.m_SlctRect = Book().GetAllSlctRectOut();
    Use(tool);
    const int step = Journal().GetCurrStep();
    Drag(Px(20, 15), Px(25, 18));
    EXPECT_EQ(Journal().GetCurrStep(), step);
    EXPECT_EQ(Elements(), std::vector<int>{id});
    // A refused split must not mark the document as changed either, and the last check wants no
    // trace of the drag in the window.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ResidueAgainstRepaint("refused"), 0);
}
