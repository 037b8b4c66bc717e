// Ring checks on hand-made rings: each fault kind with its position and rectangle, the repaired
// set, the changed flag, the count of crossing pairs and the order of the faults.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "legacy2005/polybool/ringerrors.h"
#include "ringcore/testutil/figures.h"

namespace {

using polybool::CheckFigArrayIntersect;
using polybool::CheckRingErrors;
using polybool::tagERRORSTATUS;
using ringtest::AddPolygonRing;
using ringtest::Line;

using Faults = CArray<tagERRORSTATUS, tagERRORSTATUS>;

// Adds the open polyline through the points.
void AddPolyline(CRingArray& set, const std::vector<CDPoint>& pts) {
    CFigureArray ring;
    // No line runs from the last point back to the first, so the ring stays open unless the points
    // themselves return. Writing i + 1 < size() also keeps an empty list from wrapping the
    // unsigned size; fewer than two points give a ring without figures.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        ring.Add(Line(pts[i], pts[i + 1]));
    set.AddNewRing(ring);
}

void ExpectPoint(const CDPoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// The order is left, top, right, bottom, with top as the smaller y.
void ExpectRect(const CDRect& r, double l, double t, double rt, double b) {
    EXPECT_NEAR(r.left, l, 1e-9);
    EXPECT_NEAR(r.top, t, 1e-9);
    EXPECT_NEAR(r.right, rt, 1e-9);
    EXPECT_NEAR(r.bottom, b, 1e-9);
}

TEST(RingErrors, ClosedRingWithoutCrossingsPassesUnchanged) {
    CRingArray rings, repaired;
    AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)});
    Faults faults;
    int changed = 7; // never cleared by the check
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 0);
    EXPECT_EQ(faults.GetSize(), 0);
    EXPECT_EQ(changed, 7);
    ASSERT_EQ(repaired.GetRingNumbers(), 1);
    ASSERT_EQ(repaired.GetRingFigureNumber(0), 4);
    for (int k = 0; k < 4; ++k) {
        const tagFIGURE got = repaired.GetFigure(0, k), given = rings.GetFigure(0, k);
        EXPECT_EQ(got.type, FIGURE_LINE);
        ExpectPoint(got.P0, given.P0.x, given.P0.y);
        ExpectPoint(got.P3, given.P3.x, given.P3.y);
    }
}

// The fault sits at the end of the last line, (10, 10), and carries the box of the whole ring. The
// repair adds a third line from there back to the start, which is why changed is set.
TEST(RingErrors, OpenPolylineIsClosedWithOneFaultAtItsEnd) {
    CRingArray rings, repaired;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10)});
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 1);
    EXPECT_EQ(changed, 1);
    // An assertion rather than an expectation, because the lines below index faults[0].
    ASSERT_EQ(faults.GetSize(), 1);
    EXPECT_EQ(faults[0].kind, polybool::RING_NOT_CLOSED);
    ExpectPoint(faults[0].position, 10, 10);
    ExpectRect(faults[0].rectangle, 0, 0, 10, 10);
    ASSERT_EQ(repaired.GetRingNumbers(), 1);
    ASSERT_EQ(repaired.GetRingFigureNumber(0), 3);
    const tagFIGURE closing = repaired.GetFigure(0, 2);
    EXPECT_EQ(closing.type, FIGURE_LINE);
    ExpectPoint(closing.P0, 10, 10);
    ExpectPoint(closing.P3, 0, 0);
}

TEST(RingErrors, EndWithinTheComparisonToleranceCountsAsClosed) {
    // The 2005 point comparison is 1e-4 per coordinate.
    struct Case {
        double gap;
        // Serves as the expected return value and as the expected changed flag, since one open
        // ring gives one fault and one repair.
        int faults;
    } cases[] = {{0.00009, 0}, {0.00011, 1}};
    for (const Case& c : cases) {
        CRingArray rings, repaired;
        // The last point differs from the start only in y, by 0.00009 or 0.00011, just either side
        // of the tolerance.
        AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, c.gap)});
        Faults faults;
        int changed = 0;
        EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), c.faults) << c.gap;
        EXPECT_EQ(changed, c.faults) << c.gap;
    }
}

// The first line, (0, 0) to (10, 10), and the third, (10, 0) to (0, 10), cross at (5, 5). The ring
// is cut there into a left and a right loop, and that split sets changed.
TEST(RingErrors, FigureEightGivesOneCrossingAndTwoLoops) {
    CRingArray rings, repaired;
    AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(10, 10), CDPoint(10, 0), CDPoint(0, 10)});
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 1);
    EXPECT_EQ(changed, 1);
    // The two loops meet where they were cut; that is not a second fault.
    ASSERT_EQ(faults.GetSize(), 1);
    EXPECT_EQ(faults[0].kind, polybool::RING_SELF_CROSS);
    ExpectPoint(faults[0].position, 5, 5);
    ExpectRect(faults[0].rectangle, 0, 0, 10, 10);
    EXPECT_EQ(repaired.GetRingNumbers(), 2);
}

// The same four points without the last side. The added line runs down x = 0 and completes the
// left loop, while the crossing at (5, 5) is between the first and third lines. Closing is
// reported before the crossing, and the return value counts both.
TEST(RingErrors, OpenRingWhoseClosingLineCrossesGivesBothFaults) {
    CRingArray rings, repaired;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 10), CDPoint(10, 0), CDPoint(0, 10)});
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 2);
    ASSERT_EQ(faults.GetSize(), 2);
    EXPECT_EQ(faults[0].kind, polybool::RING_NOT_CLOSED);
    ExpectPoint(faults[0].position, 0, 10);
    EXPECT_EQ(faults[1].kind, polybool::RING_SELF_CROSS);
    ExpectPoint(faults[1].position, 5, 5);
    EXPECT_EQ(repaired.GetRingNumbers(), 2);
}

TEST(RingErrors, SmallLoopsAtACrossingAreDropped) {
    // A bow tie whose left loop has a 10 x 10 box; the right loop's box is w x w, kept when its
    // area is at least 1 % of the left one's.
    struct Case {
        double w;
        // Loops expected in the repaired set: 1.01 squared is 1.0201, above the limit of 1 (1 % of
        // 100), while 0.99 squared is 0.9801 and falls below it.
        int rings;
    } cases[] = {{1.01, 2}, {0.99, 1}, {3, 2}};
    for (const Case& c : cases) {
        CFigureArray ring;
        // The long sides have slopes 1/2 and -1/2 for any w, so they meet at (10, 5) in every case
        // and only the right loop changes size.
        ringtest::PolygonRing(ring, {CDPoint(0, 0), CDPoint(10 + c.w, 5 + c.w / 2),
                                     CDPoint(10 + c.w, 5 - c.w / 2), CDPoint(0, 10)});
        CRingArray repaired;
        Faults faults;
        // The crossing is reported even when the small loop is then dropped.
        EXPECT_EQ(CheckFigArrayIntersect(repaired, ring, faults), 1) << c.w;
        ASSERT_EQ(faults.GetSize(), 1);
        ExpectPoint(faults[0].position, 10, 5);
        ExpectRect(faults[0].rectangle, 0, 0, 10 + c.w, 10);
        EXPECT_EQ(repaired.GetRingNumbers(), c.rings) << c.w;
    }
}

// The squares [0, 2] x [0, 2] and [1, 3] x [1, 3] meet at two points, giving two faults but a
// return value of 1 for the one pair. Crossings between rings are reported and not repaired, so
// changed stays 0 and both rings are kept.
TEST(RingErrors, TwoOverlappingSquaresCountOncePerPair) {
    CRingArray rings, repaired;
    ringtest::AddSquare(rings, 0, 0, 2);
    ringtest::AddSquare(rings, 1, 1, 2);
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 1);
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(faults.GetSize(), 2);
    std::vector<CDPoint> at;
    for (INT_PTR k = 0; k < faults.GetSize(); ++k) {
        EXPECT_EQ(faults[k].kind, polybool::RINGS_CROSS);
        at.push_back(faults[k].position);
    }
    // A's right side meets B's bottom, then A's top meets B's left, in figure order.
    ExpectPoint(at[0], 2, 1);
    // The rectangle reaches 1 to each side of the crossing point: (2, 1) gives 1 to 3 in x and 0
    // to 2 in y.
    ExpectRect(faults[0].rectangle, 1, 0, 3, 2);
    ExpectPoint(at[1], 1, 2);
    ExpectRect(faults[1].rectangle, 0, 1, 2, 3);
    EXPECT_EQ(repaired.GetRingNumbers(), 2);
}

TEST(RingErrors, EveryCrossingPairCountsAndNestedRingsDoNot) {
    CRingArray rings, repaired;
    ringtest::AddSquare(rings, 0, 0, 10);
    ringtest::AddSquare(rings, 2, 2, 2);  // inside the first: boxes overlap, no crossing
    ringtest::AddSquare(rings, 9, 5, 2);  // crosses the first
    ringtest::AddSquare(rings, 5, -1, 2); // crosses the first
    Faults faults;
    int changed = 0;
    // The third square cuts the side x = 10 at y = 5 and 7, the fourth cuts y = 0 at x = 5 and 7:
    // two pairs with two points each, hence 2 here and 4 faults below.
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 2);
    EXPECT_EQ(faults.GetSize(), 4);
}

TEST(RingErrors, CurvedRingsAreCheckedAsTheirPureRings) {
    // A circle of radius 5 about the origin (one ellipse figure, made pure as Bezier pieces)
    // meets the square [3, 10] x [3, 10] at (3, 4) and (4, 3).
    CRingArray rings, repaired;
    ringtest::AddRing(rings, {ringtest::Ellipse(CDPoint(0, 0), 5, 5)});
    ringtest::AddSquare(rings, 3, 3, 7);
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 1);
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(faults.GetSize(), 2);
    std::vector<CDPoint> at = {faults[0].position, faults[1].position};
    // Sorted by x so that the test doesn't depend on the order in which the two crossings are
    // found.
    if (at[0].x > at[1].x) std::swap(at[0], at[1]);
    // x is exact because the point lies on the square's straight side x = 3. The curve's error
    // goes into y: a radius off by 1e-3 moves y by about 5 / 4 of that, 0.00125, which 2e-3
    // allows.
    EXPECT_NEAR(at[0].x, 3, 1e-9);
    EXPECT_NEAR(at[0].y, 4, 2e-3); // the Bezier pieces stand for the circle within 1e-3 of 5
    EXPECT_NEAR(at[1].x, 4, 2e-3);
    EXPECT_NEAR(at[1].y, 3, 1e-9);
    EXPECT_EQ(repaired.GetRingNumbers(), 2);
}

// The second line retraces the first, so the ring encloses nothing. The fault is placed at the
// middle of the line, (4, 2.5), with the line's box. Dropping the ring does not set changed.
TEST(RingErrors, ForthAndBackRingIsReportedAndDropped) {
    CRingArray rings, repaired;
    ringtest::AddRing(rings, {Line(2, 1, 6, 4), Line(6, 4, 2, 1)});
    ringtest::AddRing(rings, {}); // no figures: skipped
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 1);
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(faults.GetSize(), 1);
    EXPECT_EQ(faults[0].kind, polybool::RING_FORTH_BACK);
    ExpectPoint(faults[0].position, 4, 2.5);
    ExpectRect(faults[0].rectangle, 2, 1, 6, 4);
    EXPECT_EQ(repaired.GetRingNumbers(), 0);
}

// Two figures alone don't make a forth-and-back ring: these end at (4, 3), away from the start, so
// a third line closes them.
TEST(RingErrors, TwoLinesThatDoNotRunBackAreAnOpenRing) {
    CRingArray rings, repaired;
    ringtest::AddRing(rings, {Line(0, 0, 4, 0), Line(4, 0, 4, 3)});
    Faults faults;
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 1);
    ASSERT_EQ(faults.GetSize(), 1);
    EXPECT_EQ(faults[0].kind, polybool::RING_NOT_CLOSED);
    EXPECT_EQ(repaired.GetRingFigureNumber(0), 3);
}

TEST(RingErrors, FaultsComeInTheOrderFound) {
    CRingArray rings, repaired;
    AddPolyline(rings, {CDPoint(100, 100), CDPoint(110, 100), CDPoint(110, 110)});
    ringtest::AddSquare(rings, 0, 0, 2);
    AddPolygonRing(rings, {CDPoint(50, 0), CDPoint(60, 10), CDPoint(60, 0), CDPoint(50, 10)});
    ringtest::AddSquare(rings, 1, 1, 2);
    Faults faults;
    int changed = 0;
    // One open ring, one self-crossing and one crossing pair make 3, while the pair's two points
    // bring the list to four faults.
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 3);
    std::vector<int> kinds;
    for (INT_PTR k = 0; k < faults.GetSize(); ++k)
        kinds.push_back(faults[k].kind);
    // Kind 1 comes from the open first ring, 2 from the bow tie added third, and both 3s from the
    // overlapping squares, which are the second and fourth rings.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 3}));
}

TEST(RingErrors, RingsAreAppendedToTheRepairedSet) {
    CRingArray rings, repaired;
    ringtest::AddSquare(repaired, 50, 50, 1);
    ringtest::AddSquare(rings, 0, 0, 1);
    Faults faults;
    // An entry and a ring from before the call must survive it: the check appends to both lists
    // without clearing them, and its return value of 0 leaves the old entry out.
    faults.Add(tagERRORSTATUS{9, CDPoint(), CDRect()});
    int changed = 0;
    EXPECT_EQ(CheckRingErrors(faults, repaired, rings, changed), 0);
    EXPECT_EQ(repaired.GetRingNumbers(), 2);
    EXPECT_EQ(faults.GetSize(), 1);
}

} // namespace
