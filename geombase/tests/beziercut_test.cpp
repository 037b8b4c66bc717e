/*
 * Checks the functions that cut a chain of cubic Bezier segments: at a point, at a list of cut
 * records, into three parts, into parts of equal length, and at a given length. Many results come
 * back as one point array with a parallel array of piece numbers, which Pieces splits up again.
 * ExpectTracesChain then tests that the pieces follow the old curve and lose none of its length.
 * Expected sizes rest on the chain layout, where a piece of n segments has 3n + 1 points.
 */
#include "geombase/beziercut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "geombase/tests/oracle.h"

namespace {

using oracle::BezierPoint;
using oracle::MakeArray;
using oracle::PointArray;

// Three curved segments.
PointArray Wave() {
    // Segment k starts at index 3k, so the joints are at 0, 3, 6 and 9; tests pass GetData() + 3
    // to mean segment 1.
    return MakeArray({CDPoint(0, 0), CDPoint(10, 20), CDPoint(20, 20), CDPoint(30, 0), CDPoint(40, -20),
                      CDPoint(50, -20), CDPoint(60, 0), CDPoint(70, 20), CDPoint(85, 25), CDPoint(90, 5)});
}

// Builds a cut record from a segment index and a parameter. The point stays at the origin, so
// tests using it pass only if the cut is placed by index and parameter.
tagINTERSECTPOINT Cut(int index, double t) {
    return tagINTERSECTPOINT{CDPoint(0, 0), 0, index, t};
}

// Compares coordinate by coordinate. A tolerance of 0 demands equal values, and a NaN in either
// point makes the result false.
bool Same(const CDPoint& a, const CDPoint& b, double tol = 1e-9) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

double ChainLength(const CDPoint* p, size_t n) {
    return oracle::ChainLength(p, n, 4000);
}

// The pieces of a piece list: consecutive points with one number.
std::vector<std::vector<CDPoint>> Pieces(const PointArray& out, const CWordArray& ids) {
    // Piece numbers need not start at 0, since only a change between neighbours opens a new piece:
    // the numbers 1, 1, 2 give pieces of two points and one point.
    std::vector<std::vector<CDPoint>> pieces;
    EXPECT_EQ(out.GetSize(), ids.GetSize());
    for (INT_PTR i = 0; i < out.GetSize(); ++i) {
        // Testing i == 0 first keeps ids[i - 1] from reading before the array.
        if (i == 0 || ids[i] != ids[i - 1]) pieces.emplace_back();
        pieces.back().push_back(out[i]);
    }
    return pieces;
}

// Every piece is a chain whose segments lie on the original chain, neighbours meet, and the
// lengths add up to the chain's length.
void ExpectTracesChain(const PointArray& chain, const std::vector<std::vector<CDPoint>>& pieces) {
    double total = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const std::vector<CDPoint>& p = pieces[k];
        // Whole segments only: 4, 7 and 10 points pass, as does a lone point.
        EXPECT_EQ(p.size() % 3, 1u) << "piece " << k;
        if (k > 0) {
            EXPECT_TRUE(Same(pieces[k - 1].back(), p.front())) << "piece " << k;
        }
        // Five inner parameters, 0.1 to 0.9, are sampled on each segment. The nearest original
        // segment counts, because a piece does not say which one it came from.
        for (size_t i = 0; i + 3 < p.size(); i += 3)
            for (double u = 0.1; u < 1; u += 0.2) {
                const CDPoint q = BezierPoint(&p[i], u);
                double best = 1e300;
                for (INT_PTR s = 0; s + 3 < chain.GetSize(); s += 3)
                    best = std::min(best, double(oracle::DistToBezier(chain.GetData() + s, q, 300)));
                EXPECT_LT(best, 1e-7) << "piece " << k;
            }
        total += ChainLength(p.data(), p.size());
    }
    // Points lying on the chain do not prove that it is covered. A missing or doubled stretch
    // shows up only in the summed length.
    EXPECT_NEAR(total, ChainLength(chain.GetData(), size_t(chain.GetSize())), 1e-6);
}

TEST(BezierCutTest, OneCutSplitsTheSegmentAtThePoint) {
    PointArray chain = Wave();
    const CDPoint at = BezierPoint(chain.GetData() + 3, 0.375);
    PointArray first = MakeArray({CDPoint(-5, -5)});
    PointArray second = MakeArray({CDPoint(-7, -7), CDPoint(-8, -8)});
    // The call gets a segment number and a point but no parameter, so it has to find 0.375 by
    // itself.
    CutSpline(chain, first, second, 1, at, 1e-6);
    // The first part is segment 0 plus the start of segment 1, 4 + 3 = 7 points, placed after the
    // marker. The second is the rest of segment 1 plus segment 2, also 7.
    ASSERT_EQ(first.GetSize(), 1 + 7); // not emptied
    ASSERT_EQ(second.GetSize(), 7);    // emptied
    EXPECT_TRUE(Same(first[7], at));
    EXPECT_TRUE(Same(second[0], first[7], 0));
    EXPECT_TRUE(Same(second[6], chain[9], 0));
    // The marker is not part of the chain and would upset the tracing.
    first.RemoveAt(0);
    ExpectTracesChain(chain, {std::vector<CDPoint>(first.GetData(), first.GetData() + 7),
                              std::vector<CDPoint>(second.GetData(), second.GetData() + 7)});
}

TEST(BezierCutTest, MultiCutGivesOneMorePieceThanCuts) {
    // The sizes are point counts per piece, with a cut point standing in both pieces it separates.
    // Two cuts on segment 1 thus give 4 + 3 = 7, then 4, then 4 + 3 = 7. Records have to follow
    // the chain's order, as the last case shows: after a cut on segment 2, one on segment 1 adds
    // no piece.
    struct Case {
        const char* what;
        std::vector<tagINTERSECTPOINT> cuts;
        std::vector<size_t> sizes;
    } cases[] = {
        {"no cut", {}, {10}},
        {"middle of segment 1", {Cut(1, 0.5)}, {7, 7}},
        {"two cuts on one segment", {Cut(1, 0.25), Cut(1, 0.75)}, {7, 4, 7}},
        {"a cut just before a segment's end does not split it", {Cut(0, 0.999995)}, {4, 7}},
        {"a cut at a segment's start", {Cut(2, 0.0)}, {7, 4}},
        {"cuts in every segment", {Cut(0, 0.3), Cut(1, 0.6), Cut(2, 0.1)}, {4, 7, 7, 4}},
        {"two cuts at one place give a piece of one point", {Cut(1, 0.5), Cut(1, 0.5)}, {7, 1, 7}},
        {"a cut behind the current segment is skipped", {Cut(2, 0.5), Cut(1, 0.5)}, {10, 4}},
    };
    for (Case& c : cases) {
        PointArray chain = Wave();
        CIntersectArray cuts;
        for (const tagINTERSECTPOINT& r : c.cuts)
            cuts.Add(r);
        PointArray out = MakeArray({CDPoint(1, 1)});
        CWordArray ids;
        // If the arrays were not emptied, this 9 would remain as the first piece number instead of
        // 0.
        ids.Add(9);
        CutSpline(chain, out, ids, cuts);
        std::vector<std::vector<CDPoint>> pieces = Pieces(out, ids);
        ASSERT_EQ(pieces.size(), c.sizes.size()) << c.what;
        for (size_t k = 0; k < pieces.size(); ++k) {
            EXPECT_EQ(pieces[k].size(), c.sizes[k]) << c.what << " piece " << k;
            EXPECT_EQ(ids[0], 0) << c.what;
        }
        std::vector<std::vector<CDPoint>> solid;
        // One-point pieces have no segment to trace. Dropping them keeps the neighbour test valid,
        // since the pieces on both sides end at that same point.
        for (auto& p : pieces)
            if (p.size() > 1) solid.push_back(p);
        ExpectTracesChain(chain, solid);
        // The caller's records are not re-mapped.
        for (INT_PTR i = 0; i < cuts.GetSize(); ++i)
            EXPECT_EQ(cuts[i].parameter, c.cuts[size_t(i)].parameter) << c.what;
    }
}

TEST(BezierCutTest, SecondCutOnASegmentIsRemappedOntoTheRest) {
    PointArray chain = Wave();
    CIntersectArray cuts;
    cuts.Add(Cut(1, 0.25));
    cuts.Add(Cut(1, 0.75));
    PointArray out;
    CWordArray ids;
    CutSpline(chain, out, ids, cuts);
    // After the cut at 0.25 the rest of the segment has its own range from 0 to 1, so 0.75 becomes
    // (0.75 - 0.25) / (1 - 0.25) = 2/3 there. Splitting the original segment from 0.25 to 0.75
    // directly gives the expected middle piece; using 0.75 unchanged on the rest would cut too
    // late.
    CDPoint want[4];
    GetSplitSpline(want, chain.GetData() + 3, 0.25, 0.75);
    ASSERT_EQ(out.GetSize(), 7 + 4 + 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(out[7 + i], want[i], 1e-9)) << i;
}

TEST(BezierCutTest, ClosedChainJoinsTheLastPieceAcrossItsStart) {
    // A closed four-segment chain around a square-ish loop.
    PointArray chain =
        MakeArray({CDPoint(0, 0), CDPoint(10, -5), CDPoint(20, -5), CDPoint(30, 0), CDPoint(35, 10),
                   CDPoint(35, 20), CDPoint(30, 30), CDPoint(20, 35), CDPoint(10, 35), CDPoint(0, 30),
                   CDPoint(-5, 20), CDPoint(-5, 10), CDPoint(0, 0)});
    CIntersectArray cuts;
    const CDPoint p1 = BezierPoint(chain.GetData() + 3, 0.5);
    const CDPoint p2 = BezierPoint(chain.GetData() + 6, 0.5);
    cuts.Add(tagINTERSECTPOINT{p1, 0, 1, 0.5});
    cuts.Add(tagINTERSECTPOINT{p2, 0, 2, 0.5});
    PointArray out;
    CWordArray ids;
    CutClosedSpline(chain, out, ids, cuts);
    std::vector<std::vector<CDPoint>> pieces = Pieces(out, ids);
    ASSERT_EQ(pieces.size(), 2u);
    // The open cut would number three pieces 0, 1 and 2. Piece 0 is joined to the end of piece 2,
    // so the numbering now begins at 1.
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[ids.GetSize() - 1], 2);
    EXPECT_EQ(pieces[0].size(), 7u); // half of segment 1 and half of segment 2
    // Two pieces of 7 points share the chain's start, which is kept once: 7 + 7 - 1 = 13.
    ASSERT_EQ(pieces[1].size(), 13u);
    EXPECT_TRUE(Same(pieces[1].front(), p2));
    EXPECT_TRUE(Same(pieces[1].back(), p1));
    EXPECT_TRUE(Same(pieces[1][6], chain[0], 0)); // runs across the start once
    ExpectTracesChain(chain, pieces);

    // A cut at the start keeps the multi-cut's numbering.
    cuts.InsertAt(0, tagINTERSECTPOINT{chain[0], 0, 0, 0.0});
    CutClosedSpline(chain, out, ids, cuts);
    EXPECT_EQ(ids[0], 0);
}

TEST(BezierCutTest, ClosedChainWithAllCutsSkippedStopsAtOnePiece) {
    PointArray chain = MakeArray({CDPoint(0, 0), CDPoint(10, -5), CDPoint(20, 5), CDPoint(0, 0)});
    CIntersectArray cuts;
    // Index -1 lies behind segment 0, so the record is skipped. The single piece left has no other
    // piece to join and keeps its four points and number 0.
    cuts.Add(tagINTERSECTPOINT{CDPoint(5, 5), 0, -1, 0.5});
    PointArray out;
    CWordArray ids;
    CutClosedSpline(chain, out, ids, cuts);
    EXPECT_EQ(out.GetSize(), 4);
    EXPECT_EQ(ids[3], 0);
}

TEST(BezierCutTest, ThreePartCutOnOneAndOnNeighbouringSegments) {
    PointArray chain = Wave();
    const CDPoint a = BezierPoint(chain.GetData() + 3, 0.25);
    const CDPoint b = BezierPoint(chain.GetData() + 3, 0.75);
    PointArray head, middle, tail;
    // Given in the wrong order on purpose: the smaller parameter goes to head.
    Cut3Spline(chain, head, middle, tail, 1, b, 1, a, 1e-7);
    // The head is segment 0 and a quarter of segment 1, the middle is the half between the cuts,
    // and the tail is the last quarter and segment 2.
    EXPECT_EQ(head.GetSize(), 7);
    EXPECT_EQ(middle.GetSize(), 4);
    EXPECT_EQ(tail.GetSize(), 7);
    EXPECT_TRUE(Same(head[6], a, 1e-6));
    EXPECT_TRUE(Same(middle[3], b, 1e-6));
    ExpectTracesChain(chain, {std::vector<CDPoint>(head.GetData(), head.GetData() + 7),
                              std::vector<CDPoint>(middle.GetData(), middle.GetData() + 4),
                              std::vector<CDPoint>(tail.GetData(), tail.GetData() + 7)});

    const CDPoint c = BezierPoint(chain.GetData() + 6, 0.5);
    head.RemoveAll();
    middle.RemoveAll();
    // The cuts are again given backwards, this time on different segments, so the segment index
    // has to decide their order.
    Cut3Spline(chain, head, middle, tail, 2, c, 1, a, 1e-7);
    EXPECT_EQ(head.GetSize(), 7);
    EXPECT_EQ(middle.GetSize(), 7);
    // The tail went in with 7 points from the last call and comes back with 4, so its old content
    // is replaced.
    EXPECT_EQ(tail.GetSize(), 4);

    // Segments 0 and 2: the middle holds segment 1 whole.
    const CDPoint d = BezierPoint(chain.GetData(), 0.5);
    middle.RemoveAll();
    Cut3Spline(chain, head, middle, tail, 0, d, 2, c, 1e-7);
    // Half of segment 0, all of segment 1 and half of segment 2 make 4 + 3 + 3 = 10 points, with
    // segment 1 starting at index 3.
    ASSERT_EQ(middle.GetSize(), 10);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(middle[3 + i], chain[3 + i], 0));

    // The two-part form drops the middle.
    PointArray head2, tail2;
    Cut3Spline(chain, head2, tail2, 0, d, 2, c, 1e-7);
    // The head was not cleared before the last three-part call, yet it must match one that started
    // empty, so that call replaces it too.
    ASSERT_EQ(head2.GetSize(), head.GetSize());
    ASSERT_EQ(tail2.GetSize(), tail.GetSize());
    for (INT_PTR i = 0; i < tail.GetSize(); ++i)
        EXPECT_TRUE(Same(tail2[i], tail[i], 0));
}

TEST(BezierCutTest, EqualPiecesHaveEqualLengths) {
    // Two equal straight segments, two parts: they meet at the joint and nothing is lost.
    PointArray line = MakeArray({CDPoint(0, 0), CDPoint(1, 0), CDPoint(2, 0), CDPoint(3, 0), CDPoint(4, 0),
                                 CDPoint(5, 0), CDPoint(6, 0)});
    PointArray out;
    CWordArray ids;
    // Each part is 3 long, so the cut falls on the joint at (3, 0), where rounding could leave a
    // tiny remainder on either side.
    EXPECT_EQ(EquationSplitSpline(line, out, ids, 2), 1);
    std::vector<std::vector<CDPoint>> pieces = Pieces(out, ids);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(Same(pieces[0].back(), CDPoint(3, 0), 1e-5));
    EXPECT_TRUE(Same(out[out.GetSize() - 1], CDPoint(6, 0), 0));

    PointArray wave = Wave();
    // One part means no cut at all, while 20 parts on three segments force several cuts onto the
    // same segment.
    for (int parts : {1, 3, 7, 20}) {
        EXPECT_EQ(EquationSplitSpline(wave, out, ids, parts), 1);
        // Each cut point stands once, numbered with the piece it ends.
        std::vector<std::vector<CDPoint>> split = Pieces(out, ids);
        ASSERT_EQ(int(split.size()), parts) << parts;
        const double whole = ChainLength(wave.GetData(), size_t(wave.GetSize()));
        for (size_t k = 0; k < split.size(); ++k) {
            std::vector<CDPoint> p = split[k];
            // Later pieces lack their starting point, so the end of the piece before is put in
            // front. This differs from CutSpline, which stores a cut point in both pieces.
            if (k > 0) p.insert(p.begin(), split[k - 1].back());
            EXPECT_EQ(p.size() % 3, 1u) << parts;
            EXPECT_NEAR(ChainLength(p.data(), p.size()), whole / parts, 2e-4) << parts << " piece " << k;
        }
    }
}

TEST(BezierCutTest, RefusedPartCountsLeaveTheOutputAlone) {
    PointArray wave = Wave();
    PointArray out = MakeArray({CDPoint(4, 4)});
    CWordArray ids;
    ids.Add(3);
    // Zero and negative counts are refused, and so is 65536, which does not fit in 16 bits.
    for (int parts : {0, -2, 65536}) {
        EXPECT_EQ(EquationSplitSpline(wave, out, ids, parts), 0) << parts;
        EXPECT_EQ(out.GetSize(), 1);
        EXPECT_EQ(ids.GetSize(), 1);
    }
    // As many cut records as 16-bit piece numbers allow, and one more.
    CIntersectArray cuts;
    // 65535 cuts could make 65536 pieces, numbered 0 to 65535, which just fit in 16 bits. Here the
    // first record ends a piece after segment 0 and the others lie behind it, so 4 + 7 points come
    // out.
    for (int i = 0; i < 65535; ++i)
        cuts.Add(Cut(0, 0.999995));
    PointArray pieces;
    CWordArray numbers;
    CutSpline(wave, pieces, numbers, cuts);
    EXPECT_EQ(pieces.GetSize(), 4 + 7);
    cuts.Add(Cut(0, 0.999995));
    // One record more is refused for its number alone, before the old output is touched.
    CutSpline(wave, out, ids, cuts);
    EXPECT_EQ(out.GetSize(), 1);
    EXPECT_EQ(ids[0], 3);
}

TEST(BezierCutTest, SplitByLengthFindsTheParameterOfALength) {
    CDPoint line[4] = {CDPoint(0, 0), CDPoint(10.0 / 3, 0), CDPoint(20.0 / 3, 0), CDPoint(10, 0)};
    CDPoint out[7];
    // The control points are evenly spaced over 10 units, so the length up to t is 10t and length
    // 4 means t = 0.4. An error of 1e-5 in length is 1e-6 in t, inside the tolerance.
    const double t = SplitByLength(out, line, 4);
    EXPECT_NEAR(t, 0.4, 2e-6);
    // The output holds two segments of four points that share index 3, the cut point.
    EXPECT_NEAR(out[3].x, 4, 1e-5);
    EXPECT_TRUE(Same(out[0], line[0], 0));
    EXPECT_TRUE(Same(out[6], line[3], 0));

    // Within 1e-5 of the length, or beyond it: the whole segment and 1.
    for (double len : {9.999995, 12.0}) {
        CDPoint whole[7];
        // A marker in the second half: when the whole segment is returned, only the first four
        // points may be written.
        whole[4] = CDPoint(-1, -1);
        EXPECT_EQ(SplitByLength(whole, line, len), 1.0);
        EXPECT_TRUE(Same(whole[3], line[3], 0));
        EXPECT_EQ(whole[4].x, -1.0); // not written
    }
}

// The bisection stops after a bounded number of halvings even where no parameter gives the
// length to within 1e-5 (the length of a segment a thousand kilometres long is not that exact),
// and for a length that is not a number.
TEST(BezierCutTest, SplitByLengthEndsWhereTheLengthCannotBeMet) {
    CDPoint huge[4] = {CDPoint(0, 0), CDPoint(1e9, 3e8), CDPoint(2e9, -3e8), CDPoint(3e9, 1e8)};
    CDPoint out[7];
    // The wanted length is well below the segment's, so the answer has to lie strictly between the
    // ends even if the length is not met closely.
    const double t = SplitByLength(out, huge, 1.23456789e9);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double u = SplitByLength(out, huge, nan);
    // Comparisons with NaN are false, so these two checks also fail if the returned parameter is
    // itself not a number.
    EXPECT_GE(u, 0.0);
    EXPECT_LE(u, 1.0);
}

} // namespace
