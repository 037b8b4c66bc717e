// Joining and closing of rings: the closing at the midpoint, trimmed overlaps, the four join
// cases, the first-smallest rule, rings left open, and join distances that join nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "legacy2005/rastertrace/ringjoin.h"
#include "ringcore/testutil/figures.h"

namespace {

using rastertrace::CloseAndSmoothRingArray;
using ringtest::Line;

void AddPolyline(CRingArray& set, const std::vector<CDPoint>& pts) {
    CFigureArray ring;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        ring.Add(Line(pts[i], pts[i + 1]));
    set.AddNewRing(ring);
}

std::vector<CDPoint> Points(const CRingArray& set, int r) {
    std::vector<CDPoint> p;
    const int n = set.GetRingFigureNumber(r);
    for (int k = 0; k < n; ++k) {
        const tagFIGURE f = set.GetFigure(r, k);
        p.push_back(f.P0);
        // Consecutive figures meet.
        if (k + 1 < n) {
            const tagFIGURE g = set.GetFigure(r, k + 1);
            const CDPoint end = f.P3, next = g.P0;
            EXPECT_NEAR(end.x, next.x, 1e-12);
            EXPECT_NEAR(end.y, next.y, 1e-12);
        }
    }
    if (n > 0) p.push_back(set.GetFigure(r, n - 1).P3);
    return p;
}

void ExpectPoints(const std::vector<CDPoint>& got, const std::vector<CDPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, 1e-9) << k;
        EXPECT_NEAR(got[k].y, want[k].y, 1e-9) << k;
    }
}

TEST(RingJoin, SmallGapIsClosedAtTheMidpoint) {
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 0.1)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ExpectPoints(Points(rings, 0),
                 {CDPoint(0, 0.05), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 0.05)});
}

TEST(RingJoin, OverlappingEndsAreTrimmed) {
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, -0.2)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ExpectPoints(Points(rings, 0),
                 {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 0)});
}

TEST(RingJoin, ClosingSearchesBackPastEqualDistances) {
    // The last figure comes no nearer to the start than its end does; the one before passes the
    // start closer and is cut at its foot, the last one dropped.
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(-0.05, -0.5),
                        CDPoint(0.1, 0.5), CDPoint(0.1, 0)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    // The foot of the perpendicular from (0, 0) on (-0.05, -0.5)-(0.1, 0.5).
    const double dx = 0.15, dy = 1.0, t = (0.05 * dx + 0.5 * dy) / (dx * dx + dy * dy);
    const CDPoint foot(-0.05 + t * dx, -0.5 + t * dy), meet(foot.x / 2, foot.y / 2);
    ExpectPoints(Points(rings, 0), {meet, CDPoint(10, 0), CDPoint(10, 10), CDPoint(-0.05, -0.5), meet});
}

TEST(RingJoin, TouchingRingsAreJoinedByTheirCase) {
    // Ring A from (0, 0) to (5, 0) with its own gap of 5; B meets one of A's ends 0.01 away with
    // one of its own. The chain runs so that A's end meets B's start, halfway between the two.
    const CDPoint a0(0, 0), a1(5, 0);
    struct Case {
        CDPoint b0, b1;             // B's start and end
        std::vector<CDPoint> chain; // the joined ring
    } cases[] = {
        // 1: A's start near B's start: A reversed.
        {CDPoint(0, 0.01), CDPoint(-3, 4), {a1, CDPoint(0, 0.005), CDPoint(-3, 4)}},
        // 2: A's start near B's end: A and B reversed.
        {CDPoint(-3, 4), CDPoint(0, 0.01), {a1, CDPoint(0, 0.005), CDPoint(-3, 4)}},
        // 3: A's end near B's start: as they are.
        {CDPoint(5, 0.01), CDPoint(8, 4), {a0, CDPoint(5, 0.005), CDPoint(8, 4)}},
        // 4: A's end near B's end: B reversed.
        {CDPoint(8, 4), CDPoint(5, 0.01), {a0, CDPoint(5, 0.005), CDPoint(8, 4)}},
    };
    for (const Case& c : cases) {
        CRingArray rings;
        AddPolyline(rings, {a0, a1});
        AddPolyline(rings, {c.b0, c.b1});
        AddPolyline(rings, {CDPoint(100, 100), CDPoint(110, 100)}); // far away: stays
        CloseAndSmoothRingArray(rings, 1, 0);
        ASSERT_EQ(rings.GetRingNumbers(), 2);
        SCOPED_TRACE(c.b0.x);
        ExpectPoints(Points(rings, 0), c.chain);
        ExpectPoints(Points(rings, 1), {CDPoint(100, 100), CDPoint(110, 100)});
    }
}

TEST(RingJoin, AppendedRingIsEnteredAtItsNearestFigure) {
    // B's start overshoots A's end: B is cut where it passes nearest to it.
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0)});
    AddPolyline(rings, {CDPoint(9.8, 0.05), CDPoint(12, 0.05), CDPoint(12, 5)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ExpectPoints(Points(rings, 0), {CDPoint(0, 0), CDPoint(10, 0.025), CDPoint(12, 0.05), CDPoint(12, 5)});
}

TEST(RingJoin, JoinedChainIsClosedWhenItsEndsMeet) {
    // Two halves of a square: joined, then closed.
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10)});
    AddPolyline(rings, {CDPoint(10, 10.1), CDPoint(0, 10.1), CDPoint(0, 0.1)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ExpectPoints(Points(rings, 0),
                 {CDPoint(0, 0.05), CDPoint(10, 0), CDPoint(10, 10.05), CDPoint(0, 10.1), CDPoint(0, 0.05)});
}

TEST(RingJoin, FirstSmallestDistanceWins) {
    // B and C start equally near A's end; B comes first and is joined, C stays.
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(8, 0)});
    AddPolyline(rings, {CDPoint(8, 0.25), CDPoint(8, 5)});
    AddPolyline(rings, {CDPoint(8.25, 0), CDPoint(20, 0)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    ExpectPoints(Points(rings, 0), {CDPoint(0, 0), CDPoint(8, 0.125), CDPoint(8, 5)});
    ExpectPoints(Points(rings, 1), {CDPoint(8.25, 0), CDPoint(20, 0)});
}

TEST(RingJoin, SingleLineIsNotClosedIntoAPoint) {
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(0.3, 0)});
    ringtest::AddRing(rings,
                      {ringtest::Bezier(CDPoint(5, 0), CDPoint(3, 4), CDPoint(7, 4), CDPoint(5.2, 0))});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    ExpectPoints(Points(rings, 0), {CDPoint(0, 0), CDPoint(0.3, 0)});
    // A single curve closes as any chain does (the pure ring splits it at its extremes).
    const std::vector<CDPoint> p = Points(rings, 1);
    ExpectPoints({p.front(), p.back()}, {CDPoint(5.1, 0), CDPoint(5.1, 0)});
}

TEST(RingJoin, RingWithTheSmallerOwnGapClosesItself) {
    CRingArray rings;
    AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0.3, 0)});
    AddPolyline(rings, {CDPoint(0.3, -0.4), CDPoint(0.3, -9)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    EXPECT_EQ(rings.GetRingFigureNumber(1), 1);
    const std::vector<CDPoint> p = Points(rings, 0);
    EXPECT_NEAR(p.front().x, p.back().x, 1e-12);
    EXPECT_NEAR(p.front().y, p.back().y, 1e-12);
}

TEST(RingJoin, JoinDistanceThatJoinsNothingLeavesRingsAsTheyAre) {
    for (double join : {0.0, -1.0, std::nan("")}) {
        CRingArray rings;
        AddPolyline(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 0.1)});
        AddPolyline(rings, {CDPoint(10, 10.01), CDPoint(20, 20)});
        ringtest::AddRing(rings, {}); // no figures: dropped
        CloseAndSmoothRingArray(rings, join, 0);
        ASSERT_EQ(rings.GetRingNumbers(), 2) << join;
        ExpectPoints(Points(rings, 0), {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 0.1)});
        ExpectPoints(Points(rings, 1), {CDPoint(10, 10.01), CDPoint(20, 20)});
    }
    CRingArray none;
    CloseAndSmoothRingArray(none, 1, 0);
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

TEST(RingJoin, BezierEndsAreMovedToTheMeetingPoint) {
    CRingArray rings;
    ringtest::AddRing(rings, {ringtest::Bezier(CDPoint(0, 0), CDPoint(5, 8), CDPoint(10, 8), CDPoint(10, 0)),
                              Line(10, 0, 0.2, 0)});
    CloseAndSmoothRingArray(rings, 0.5, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    const std::vector<CDPoint> p = Points(rings, 0);
    EXPECT_NEAR(p.front().x, 0.1, 1e-9);
    EXPECT_NEAR(p.back().x, 0.1, 1e-9);
    EXPECT_EQ(rings.GetFigure(0, 0).type, FIGURE_BEZIER);
}

} // namespace
