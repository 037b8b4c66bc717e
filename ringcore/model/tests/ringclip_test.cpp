// Clipping ring sets to a rectangle: the listed cases, and dense-sampling properties against
// independently sampled curves (pieces lie on the path and inside, the path inside is covered,
// the clipped region is the region's part inside the rectangle).

#include <gtest/gtest.h>

#include <random>

#include <cmath>

#include "ringcore/model/cutends.h"
#include "ringcore/model/tests/ringfiles_util.h"

using namespace ringfiles_test;

namespace {

std::vector<tagFIGURE> RingFigures(const CRingArray& set, int ring) {
    std::vector<tagFIGURE> out;
    for (int k = 0; k < set.GetRingFigureNumber(ring); ++k)
        out.push_back(set.GetFigure(ring, k));
    return out;
}

void ExpectSamePoint(CDPoint a, CDPoint b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

bool StrictlyInside(const CDRect& r, CDPoint p, double margin) {
    return p.x > r.left + margin && p.x < r.right - margin && p.y > r.top + margin && p.y < r.bottom - margin;
}

bool Outside(const CDRect& r, CDPoint p, double margin) {
    return p.x < r.left - margin || p.x > r.right + margin || p.y < r.top - margin || p.y > r.bottom + margin;
}

// Every ring of the set is a chain: each figure starts where the one before it ends.
void ExpectChains(const CRingArray& set) {
    for (int i = 0; i < set.GetRingNumbers(); ++i)
        for (int k = 1; k < set.GetRingFigureNumber(i); ++k)
            EXPECT_TRUE(CDPoint(set.GetFigure(i, k - 1).P3) == CDPoint(set.GetFigure(i, k).P0))
                << i << " " << k;
}

// Paths of every figure type, open and closed, crossing the rectangle's edges several times.
void MakePaths(CRingArray& set) {
    CArray<CDPoint, CDPoint> zigzag;
    for (int k = 0; k <= 12; ++k)
        zigzag.Add(CDPoint(-1 + k, (k % 2) ? 9.5 : 0.5));
    set.AddPolyline(zigzag);
    AddRing(set, {Ellipse(CDPoint(5, 5), 6, 3, 0.5), Ellipse(CDPoint(2, 8), 2, 2, 0, 0)});
    AddRing(set, {Arc(CDPoint(4, 4), 5, 3, 1.1, 0.3, 5.5, 1)});
    AddRing(set, {Arc(CDPoint(6, 6), 4, 4, 0, 0.2, 4.0, 0)});
    AddRing(set, {Bezier(CDPoint(-2, 2), CDPoint(4, 14), CDPoint(6, -6), CDPoint(12, 7)),
                  Bezier(CDPoint(12, 7), CDPoint(8, 12), CDPoint(3, -3), CDPoint(-1, 9))});
}

} // namespace

TEST(RingClipOpen, ListedPolylineCases) {
    const CDRect rect(0, 0, 10, 10);
    // Out of the rectangle and back: two open rings in path order.
    CRingArray path;
    CArray<CDPoint, CDPoint> p;
    for (CDPoint q :
         {CDPoint(2, 2), CDPoint(5, 2), CDPoint(5, 15), CDPoint(7, 15), CDPoint(7, 2), CDPoint(9, 2)})
        p.Add(q);
    path.AddPolyline(p);
    CRingArray out;
    EXPECT_EQ(path.CutUnCloseRing(out, rect), 1);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    ASSERT_EQ(out.GetRingFigureNumber(0), 2);
    ASSERT_EQ(out.GetRingFigureNumber(1), 2);
    ExpectSamePoint(out.GetFigure(0, 0).P0, CDPoint(2, 2));
    ExpectSamePoint(out.GetFigure(0, 1).P3, CDPoint(5, 10));
    ExpectSamePoint(out.GetFigure(1, 0).P0, CDPoint(7, 10));
    ExpectSamePoint(out.GetFigure(1, 1).P3, CDPoint(9, 2));
    for (int i = 0; i < 2; ++i)
        for (const tagFIGURE& f : RingFigures(out, i))
            EXPECT_EQ(f.type, FIGURE_LINE);

    // Wholly outside: nothing, 0; the output is not emptied.
    CRingArray away;
    away.AddLine(CDPoint(20, 20), CDPoint(30, 25));
    CRingArray kept;
    kept.AddLine(CDPoint(1, 1), CDPoint(2, 2));
    EXPECT_EQ(away.CutUnCloseRing(kept, rect), 0);
    EXPECT_EQ(kept.GetRingNumbers(), 1);

    // Wholly inside: one ring equal to it.
    CRingArray inside;
    p.RemoveAll();
    for (CDPoint q : {CDPoint(1, 1), CDPoint(3, 4), CDPoint(8, 2)})
        p.Add(q);
    inside.AddPolyline(p);
    CRingArray same;
    EXPECT_EQ(inside.CutUnCloseRing(same, rect), 1);
    ASSERT_EQ(same.GetRingNumbers(), 1);
    EXPECT_EQ(Snapshot(same), Snapshot(inside));

    // A figure of another type vanishes, and the chain breaks where it was.
    CRingArray mixed;
    tagFIGURE other = Line(CDPoint(3, 4), CDPoint(5, 5));
    other.type = 2;
    AddRing(mixed, {Line(CDPoint(1, 1), CDPoint(3, 4)), other, Line(CDPoint(5, 5), CDPoint(6, 6))});
    CRingArray cut;
    EXPECT_EQ(mixed.CutUnCloseRing(cut, rect), 1);
    ASSERT_EQ(cut.GetRingNumbers(), 2);
    EXPECT_EQ(cut.GetRingFigureNumber(0), 1);
    EXPECT_EQ(cut.GetRingFigureNumber(1), 1);
    CRingArray region;
    CDRect r = rect;
    EXPECT_EQ(mixed.CutCloseRing(region, r), 1);
    for (int i = 0; i < region.GetRingNumbers(); ++i)
        for (const tagFIGURE& f : RingFigures(region, i))
            EXPECT_EQ(f.type, FIGURE_LINE);
}

// Pieces join into one open ring only within a source ring: a ring that starts where the
// previous one ended (inside the rectangle, or where the previous one was cut at an edge)
// starts a ring of its own.
TEST(RingClipOpen, ARingStartingWhereThePreviousEndedStartsItsOwnChain) {
    const CDRect rect(0, 0, 10, 10);
    struct Case {
        const char* name;
        std::vector<tagFIGURE> first, second;
    } cases[] = {
        {"inside", {Line(1, 1, 4, 4), Line(4, 4, 6, 2)}, {Line(6, 2, 8, 8)}},
        {"at an edge", {Line(2, 2, 2, 15)}, {Line(2, 10, 5, 5), Line(5, 5, 7, 6)}},
    };
    for (const Case& c : cases) {
        CRingArray set;
        AddRing(set, c.first);
        AddRing(set, c.second);
        CRingArray out;
        EXPECT_EQ(set.CutUnCloseRing(out, rect), 1) << c.name;
        ASSERT_EQ(out.GetRingNumbers(), 2) << c.name;
        EXPECT_EQ(out.GetRingFigureNumber(0), int(c.first.size())) << c.name;
        EXPECT_EQ(out.GetRingFigureNumber(1), int(c.second.size())) << c.name;
        ExpectSamePoint(out.GetFigure(1, 0).P0, c.second.front().P0);
    }
}

TEST(RingClipOpen, ClosedSquareCrossingOneEdgeStaysTwoPieces) {
    // Start (5, 5) inside; the square pokes out past the right edge x = 10.
    CRingArray square;
    AddPolygonRing(square, {{5, 5}, {15, 5}, {15, 8}, {5, 8}});
    CRingArray out;
    EXPECT_EQ(square.CutUnCloseRing(out, CDRect(0, 0, 10, 10)), 1);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    ExpectSamePoint(out.GetFigure(0, 0).P0, CDPoint(5, 5));
    ExpectSamePoint(out.GetFigure(0, out.GetRingFigureNumber(0) - 1).P3, CDPoint(10, 5));
    ExpectSamePoint(out.GetFigure(1, 0).P0, CDPoint(10, 8));
    ExpectSamePoint(out.GetFigure(1, out.GetRingFigureNumber(1) - 1).P3, CDPoint(5, 5));
}

TEST(RingClipOpen, EllipsesAndArcs) {
    const CDRect rect(0, 0, 10, 10);
    // A whole ellipse across the rectangle: arcs of type 7 with direction word 1 between
    // consecutive crossings, each ending on an edge.
    CRingArray across;
    tagFIGURE e = Ellipse(CDPoint(10, 5), 4, 2, 0.3, 0);
    e.lastWord = 33;
    AddRing(across, {e});
    CRingArray out;
    EXPECT_EQ(across.CutUnCloseRing(out, rect), 1);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    for (const tagFIGURE& f : RingFigures(out, 0)) {
        EXPECT_EQ(f.type, FIGURE_ARC);
        EXPECT_EQ(f.direction, 1);
        EXPECT_EQ(f.lastWord, 33);
        ExpectSamePoint(f.P1, e.P1);
        ExpectSamePoint(f.P2, e.P2);
        EXPECT_NEAR(CDPoint(f.P0).x, 10, 1e-6);
        EXPECT_NEAR(CDPoint(f.P3).x, 10, 1e-6);
        EXPECT_LT(FigurePoint(f, 0.5).x, 10);
    }
    // Inside: unchanged, still a whole ellipse.
    CRingArray inner;
    AddRing(inner, {Ellipse(CDPoint(5, 5), 3, 2, 0.3)});
    CRingArray same;
    EXPECT_EQ(inner.CutUnCloseRing(same, rect), 1);
    EXPECT_EQ(Snapshot(same), Snapshot(inner));

    // An arc running with decreasing angle the long way round a circle that pokes out of all
    // four sides: four pieces, in the arc's own order and direction, with direction word 0.
    CRingArray arc;
    const double t0 = 1.2;
    AddRing(arc, {Arc(CDPoint(5, 5), 6, 6, 0, t0, 1.9, 0)});
    CRingArray pieces;
    EXPECT_EQ(arc.CutUnCloseRing(pieces, rect), 1);
    ASSERT_EQ(pieces.GetRingNumbers(), 4);
    double lastSweep = -1;
    for (int i = 0; i < pieces.GetRingNumbers(); ++i) {
        ASSERT_EQ(pieces.GetRingFigureNumber(i), 1);
        const tagFIGURE f = pieces.GetFigure(i, 0);
        EXPECT_EQ(f.type, FIGURE_ARC);
        EXPECT_EQ(f.direction, 0);
        // The sweep from the arc's start, measured with decreasing angle, grows along it.
        double previous = lastSweep;
        for (double u : {0.0, 0.5, 1.0}) {
            const CDPoint m = FigurePoint(f, u);
            EXPECT_NEAR(std::hypot(m.x - 5, m.y - 5), 6, 1e-6);
            double sweep = std::fmod(t0 - std::atan2(m.y - 5, m.x - 5) + 4 * M_PI, 2 * M_PI);
            EXPECT_GT(sweep, previous - 1e-9);
            previous = sweep;
        }
        lastSweep = previous;
    }
}

TEST(RingClipOpen, CurvesThatOnlyGrazeTheRectangleAreNotTaken) {
    // The kernel's clippers answer 0 ("use it whole") also when they cut a curve and find no
    // piece inside; such a curve lies outside and must not reach the cutter.
    const CDRect rect(0, 0, 10, 10);
    // Its control box overlaps the rectangle, the curve passes the corner at (10.25, 10.25).
    CRingArray bezier;
    AddRing(bezier, {Bezier(CDPoint(11, 5), CDPoint(11, 11), CDPoint(11, 11), CDPoint(5, 11))});
    CRingArray out;
    EXPECT_EQ(bezier.CutUnCloseRing(out, rect), 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    // An arc of radius 3 below the rectangle whose top touches its lower-y edge.
    CRingArray arc;
    AddRing(arc, {Arc(CDPoint(5, -2.99999), 3, 3, 0, 0, 3.14159265, 1)});
    EXPECT_EQ(arc.CutUnCloseRing(out, rect), 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    // The same kinds of figure inside are still taken whole.
    CRingArray inside;
    AddRing(inside, {Bezier(CDPoint(1, 5), CDPoint(1, 9), CDPoint(9, 9), CDPoint(5, 1)),
                     Arc(CDPoint(5, 3), 2, 2, 0, 4.71238898, 3.14159265, 0)});
    EXPECT_EQ(inside.CutUnCloseRing(out, rect), 1);
    EXPECT_EQ(Snapshot(out), Snapshot(inside));
}

TEST(RingClipOpen, AChainLongerThanARingGoesOnInTheNextRing) {
    // A circle inscribed in the rectangle touches its four sides and is cut there into four
    // arcs that follow one another; 16400 such circles in one ring make one chain of 65600
    // pieces, more than a ring's 16-bit count holds.
    CFigureArray circles;
    for (int i = 0; i < 16400; ++i)
        circles.Add(Ellipse(CDPoint(5, 5), 5, 5, 0));
    CRingArray set;
    set.AddNewRing(circles);
    ASSERT_EQ(set.GetRingNumbers(), 1);
    CRingArray out;
    EXPECT_EQ(set.CutUnCloseRing(out, CDRect(0, 0, 10, 10)), 1);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    EXPECT_EQ(out.GetRingFigureNumber(0), 65535);
    EXPECT_EQ(out.GetRingFigureNumber(1), 65600 - 65535);
    // The second ring starts where the first ends.
    EXPECT_TRUE(CDPoint(out.GetFigure(0, 65534).P3) == CDPoint(out.GetFigure(1, 0).P0));
    ExpectChains(out);
}

TEST(RingClipOpen, PiecesLieOnThePathInsideAndCoverIt) {
    CRingArray paths;
    MakePaths(paths);
    const std::vector<Polyline> source = Sample(paths, 600);
    Rng rng(11);
    for (int trial = 0; trial < 12; ++trial) {
        const double l = rng.Uniform(-1, 4), t = rng.Uniform(-1, 4);
        const CDRect rect(l, t, l + rng.Uniform(2, 8), t + rng.Uniform(2, 8));
        CRingArray out;
        const int taken = paths.CutUnCloseRing(out, rect);
        ExpectChains(out);
        const std::vector<Polyline> pieces = Sample(out, 200);
        // Every piece point lies inside (1e-5 slack) and on a path.
        for (const Polyline& r : pieces)
            for (const CDPoint& q : r) {
                ASSERT_FALSE(Outside(rect, q, 1e-5)) << trial << ": " << q.x << ", " << q.y;
                ASSERT_LT(PolylineDistance(source, q, false), 2e-3) << trial << ": " << q.x << ", " << q.y;
            }
        // Every path point well inside lies on a piece.
        int covered = 0;
        for (const Polyline& r : source)
            for (size_t k = 0; k < r.size(); k += 7) {
                if (!StrictlyInside(rect, r[k], 1e-3)) continue;
                ++covered;
                ASSERT_LT(PolylineDistance(pieces, r[k], false), 2e-3)
                    << trial << ": " << r[k].x << ", " << r[k].y;
            }
        EXPECT_EQ(taken, covered > 0 ? 1 : taken);
        EXPECT_GT(covered, 0);
    }
}

TEST(RingClipClosed, ListedSquareCases) {
    // A square enclosing the rectangle: one closed ring whose outline is the rectangle.
    CRingArray big;
    AddPolygonRing(big, {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}});
    CRingArray out;
    CDRect rect(0, 0, 10, 6);
    EXPECT_EQ(big.CutCloseRing(out, rect), 1);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.IsClose(), 1);
    for (const tagFIGURE& f : RingFigures(out, 0)) {
        EXPECT_EQ(f.type, FIGURE_LINE);
        for (CDPoint q : {CDPoint(f.P0), CDPoint(f.P3)}) {
            const bool onSide = std::fabs(q.x) < 1e-9 || std::fabs(q.x - 10) < 1e-9 ||
                                std::fabs(q.y) < 1e-9 || std::fabs(q.y - 6) < 1e-9;
            EXPECT_TRUE(onSide) << q.x << ", " << q.y;
            EXPECT_FALSE(Outside(rect, q, 1e-9));
        }
    }
    // (The box of a line is widened to 4e-5 across a thin side.)
    const CDRect box = out.GetOutRect();
    EXPECT_NEAR(box.left, 0, 1e-4);
    EXPECT_NEAR(box.right, 10, 1e-4);
    EXPECT_NEAR(box.top, 0, 1e-4);
    EXPECT_NEAR(box.bottom, 6, 1e-4);

    // A square inside comes back unchanged; one outside gives nothing, and still 1.
    CRingArray inner;
    AddPolygonRing(inner, {{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    CRingArray same;
    EXPECT_EQ(inner.CutCloseRing(same, rect), 1);
    EXPECT_EQ(Snapshot(same), Snapshot(inner));
    CRingArray away;
    AddPolygonRing(away, {{20, 2}, {24, 2}, {24, 4}, {20, 4}});
    CRingArray none;
    EXPECT_EQ(away.CutCloseRing(none, rect), 1);
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

TEST(RingClipClosed, RingAndHoleAcrossTheTopEdgeAreJoinedInOrder) {
    // Outer square 0..10 and a hole 3..7, both crossing the top edge y = 5 of the rectangle
    // (-20, 5) .. (20, 20): the part kept, y >= 5, is a U bounded by one ring.
    CRingArray set;
    AddPolygonRing(set, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddPolygonRing(set, {{3, 3}, {7, 3}, {7, 7}, {3, 7}});
    CDRect rect(-20, 5, 20, 20);
    CRingArray out;
    set.CutCloseRing(out, rect);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.IsClose(), 1);
    const std::vector<Polyline> sampled = Sample(out);
    for (CDPoint q : {CDPoint(1, 6), CDPoint(9, 9), CDPoint(5, 8)})
        EXPECT_TRUE(EvenOddInside(sampled, q)) << q.x << ", " << q.y;
    for (CDPoint q : {CDPoint(5, 6), CDPoint(1, 4), CDPoint(11, 6)})
        EXPECT_FALSE(EvenOddInside(sampled, q)) << q.x << ", " << q.y;
}

// The ends away from the edge pair as the pairwise search pairs them: each free end in order
// takes every later free end within the point tolerance, and joins the last of them. Ends on a
// coarse lattice (many at one point), jittered within and beyond the tolerance, some on the
// edge, some far away (the pairwise search itself) and some not numbers.
TEST(RingClipClosed, EndsPairAsThePairwiseSearchPairsThem) {
    using ringclip_detail::CutEnd;
    const auto pairwise = [](std::vector<CutEnd>& ends) {
        const auto free = [&](size_t j) { return !ends[j].onEdge && ends[j].partner == -1; };
        for (size_t i = 0; i < ends.size(); ++i) {
            if (!free(i)) continue;
            for (size_t j = i + 1; j < ends.size(); ++j)
                if (free(j) && ends[i].point == ends[j].point) {
                    ends[i].partner = int(j);
                    ends[j].partner = int(i);
                }
        }
    };
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> jitter(-1.6e-4, 1.6e-4);
        const double scale = seed % 10 == 0 ? 1e7 : seed % 10 == 1 ? 1e-3 : 1.0;
        std::vector<CutEnd> ends(2 * (1 + rng() % 60));
        for (CutEnd& e : ends) {
            e.point = CDPoint((rng() % 5) * scale, (rng() % 5) * scale);
            if (rng() % 3 == 0) e.point = CDPoint(e.point.x + jitter(rng), e.point.y + jitter(rng));
            if (rng() % 50 == 0) e.point.x = std::nan("");
            e.onEdge = rng() % 6 == 0;
        }
        std::vector<CutEnd> expected = ends;
        pairwise(expected);
        ringclip_detail::PairEndsAwayFromEdge(ends);
        for (size_t i = 0; i < ends.size(); ++i)
            ASSERT_EQ(ends[i].partner, expected[i].partner) << "seed " << seed << " end " << i;
    }
}

TEST(RingClipClosed, ReversedRectangleIsNormalised) {
    CRingArray big;
    AddPolygonRing(big, {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}});
    CDRect straight(0, 0, 10, 6), reversed(10, 6, 0, 0);
    CRingArray a, b;
    big.CutCloseRing(a, straight);
    big.CutCloseRing(b, reversed);
    EXPECT_EQ(Snapshot(a), Snapshot(b));
    EXPECT_EQ(reversed.left, 0);
    EXPECT_EQ(reversed.right, 10);
    EXPECT_EQ(reversed.top, 0);
    EXPECT_EQ(reversed.bottom, 6);
}

TEST(RingClipClosed, ClippedRegionIsTheRegionInsideTheRectangle) {
    // Overlapping rings of every figure type; the even-odd region is what gets clipped.
    CRingArray set;
    AddPolygonRing(set, {{0, 0}, {9, 1}, {6, 4}, {10, 8}, {2, 9}, {4, 5}});
    AddRing(set, {Ellipse(CDPoint(3, 4), 2.5, 2.5, 0)});
    AddRing(set, {Ellipse(CDPoint(7, 6), 4, 1.5, 0.7)});
    {
        const tagFIGURE arc = Arc(CDPoint(8, 3), 3, 2, 0.4, 0.2, 3.3, 1);
        AddRing(set, {arc, Line(arc.P3, arc.P0)});
    }
    AddRing(set, {Bezier(CDPoint(1, 6), CDPoint(3, 11), CDPoint(6, 3), CDPoint(9, 7)),
                  Bezier(CDPoint(9, 7), CDPoint(12, 10), CDPoint(5, 12), CDPoint(4, 9)),
                  Bezier(CDPoint(4, 9), CDPoint(2, 7.5), CDPoint(0, 10), CDPoint(1, 6))});
    const std::vector<Polyline> source = Sample(set, 400);
    Rng rng(3);
    for (int trial = 0; trial < 10; ++trial) {
        const double l = rng.Uniform(-1, 5), t = rng.Uniform(-1, 5);
        CDRect rect(l, t, l + rng.Uniform(2, 7), t + rng.Uniform(2, 7));
        CRingArray out;
        EXPECT_EQ(set.CutCloseRing(out, rect), 1);
        EXPECT_EQ(out.IsClose(), 1) << trial;
        ExpectChains(out);
        const std::vector<Polyline> clipped = Sample(out, 400);
        int inside = 0, tested = 0;
        for (int k = 0; k < 600; ++k) {
            const CDPoint p(rng.Uniform(-2, 13), rng.Uniform(-2, 13));
            if (PolylineDistance(source, p, true) < 2e-3) continue;
            // Points near the rectangle's edges are left out; points outside it must be outside.
            const bool in = StrictlyInside(rect, p, 2e-3);
            if (!in && !Outside(rect, p, 2e-3)) continue;
            ++tested;
            const bool expected = in && EvenOddInside(source, p);
            inside += expected;
            ASSERT_EQ(EvenOddInside(clipped, p), expected) << trial << ": " << p.x << ", " << p.y;
        }
        EXPECT_GT(tested, 400);
        EXPECT_GT(inside, 0) << trial;
    }
}
