// Centre-line chains: linking of segment ends, chain walks, 3D paths and packed 2D rings.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "ringcore/carve3d/tests/single_util.h"

namespace {

using carvetest::SingleEngine;

// The z of each end is its depth. It is carried into the 3D path, while linking compares x and y
// only.
struct Seg {
    C3DDPoint a, b;
};

// Replaces the engine's centre lines directly, without a carving run. The link fields start at
// zero, which is also a valid segment index, so they mean nothing until SetCnntStatus has filled
// them.
void SetSegments(SingleEngine& e, const std::vector<Seg>& segs) {
    e.m_arrPassLine.RemoveAll();
    for (const Seg& s : segs) {
        tagSINGLELINE l{};
        l.m_ptStart = s.a;
        l.m_ptEnd = s.b;
        e.m_arrPassLine.Add(l);
    }
}

// Cuts the flat point list into chains by the counts. Callers need not link the segments first, as
// GetSingle3DPath does that itself.
std::vector<std::vector<C3DDPoint>> Chains3D(SingleEngine& e, int returnFlag = 0, int region = 1) {
    CArray<C3DDPoint, C3DDPoint> pts;
    CDWordArray counts;
    CWordArray words;
    e.GetSingle3DPath(pts, counts, words, region, returnFlag);
    EXPECT_EQ(counts.GetSize(), words.GetSize());
    std::vector<std::vector<C3DDPoint>> out;
    INT_PTR at = 0;
    for (INT_PTR c = 0; c < counts.GetSize(); ++c) {
        // The region word keeps the low 16 bits only: region 0x10003 is stored as 3.
        EXPECT_EQ(words[c], WORD(region & 0xFFFF));
        out.emplace_back();
        for (DWORD k = 0; k < counts[c]; ++k)
            out.back().push_back(pts[at++]);
    }
    // The counts must use up the point list exactly, with no point outside a chain.
    EXPECT_EQ(at, pts.GetSize());
    return out;
}

TEST(SingleChain, LinksOnlyPairsOfEnds) {
    // Two segments joined end to start, one joined end to end, and a junction of three at (9, 0).
    SingleEngine e;
    SetSegments(e, {{{0, 0, 1}, {3, 0, 1}},
                    {{3, 0, 1}, {6, 0, 1}},
                    {{9, 0, 1}, {6, 0, 1}},
                    {{9, 0, 1}, {9, 5, 1}},
                    {{12, 0, 1}, {9, 0, 1}}});
    e.SetCnntStatus();
    auto& l = e.m_arrPassLine;
    EXPECT_EQ(l[0].m_nStartLink, -1);
    // The end of segment 0 at (3, 0) meets the start of segment 1, so the link is 1 and the side
    // 0. A side is 0 for a start and 1 for an end; at (6, 0) two ends meet, and both sides are 1.
    EXPECT_EQ(l[0].m_nEndLink, 1);
    EXPECT_EQ(l[0].m_nEndLinkSide, 0);
    EXPECT_EQ(l[1].m_nStartLink, 0);
    EXPECT_EQ(l[1].m_nStartLinkSide, 1);
    EXPECT_EQ(l[1].m_nEndLink, 2);
    EXPECT_EQ(l[1].m_nEndLinkSide, 1);
    EXPECT_EQ(l[2].m_nEndLink, 1);
    EXPECT_EQ(l[2].m_nEndLinkSide, 1);
    // The junction joins nobody.
    EXPECT_EQ(l[2].m_nStartLink, -1);
    EXPECT_EQ(l[3].m_nStartLink, -1);
    EXPECT_EQ(l[4].m_nEndLink, -1);
}

// Many segments on a small lattice (shared ends, junctions, ends a hair apart): the indexed
// linking gives the links of a plain all-pairs search.
TEST(SingleChain, LinksAgreeWithAllPairs) {
    std::mt19937 rng(68);
    std::uniform_int_distribution<int> cell(0, 12);
    std::uniform_int_distribution<int> hair(0, 3);
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<Seg> segs;
        for (int i = 0; i < 400; ++i) {
            auto pt = [&] {
                // About a quarter of the ends are shifted by 3e-6. Two ends on one lattice point
                // are then at most 3e-6 apart, below the limit of 1e-5, and still have to meet.
                double jx = hair(rng) == 0 ? 3e-6 : 0;
                return C3DDPoint(cell(rng) * 7.31 + jx, cell(rng) * (trial + 1) * 0.9, 1);
            };
            // Up to 800 ends fall on 13 x 13 = 169 lattice points, so junctions of three and more
            // are frequent beside plain pairs.
            C3DDPoint a = pt(), b = pt();
            if (!(a == b)) segs.push_back({a, b});
        }
        SingleEngine e;
        SetSegments(e, segs);
        e.SetCnntStatus();
        // The same rule over all pairs.
        size_t n = segs.size();
        // End s of segment i is entry 2 * i + s, with s = 0 for the start and 1 for the end. The
        // value -2 means undecided and -1 decided without a partner.
        std::vector<int> link(2 * n, -2), side(2 * n, -2);
        auto at = [&](size_t i, int s) { return s ? segs[i].b : segs[i].a; };
        auto meet = [](const C3DDPoint& p, const C3DDPoint& q) {
            return std::fabs(p.x - q.x) + std::fabs(p.y - q.y) < 1e-5;
        };
        for (size_t i = 0; i < n; ++i)
            for (int s = 0; s < 2; ++s) {
                if (link[2 * i + s] != -2) continue;
                std::vector<std::pair<size_t, int>> m;
                // Looking ahead is enough, because deciding an end also decides every later end
                // that meets it. The two ends of one segment are never paired with each other.
                for (size_t k = i + 1; k < n; ++k)
                    for (int t = 0; t < 2; ++t)
                        if (link[2 * k + t] == -2 && meet(at(k, t), at(i, s))) m.push_back({k, t});
                // Exactly one partner: the link is entered on both sides, so the partner is
                // skipped when its own turn comes.
                if (m.size() == 1) {
                    link[2 * i + s] = int(m[0].first), side[2 * i + s] = m[0].second;
                    link[2 * m[0].first + m[0].second] = int(i), side[2 * m[0].first + m[0].second] = s;
                } else {
                    // With several partners all of them are closed as well. Otherwise, of three
                    // ends at one point, the first would stay alone, but the second would then
                    // find only the third and link to it.
                    link[2 * i + s] = -1;
                    for (auto& x : m)
                        link[2 * x.first + x.second] = -1;
                }
            }
        for (size_t i = 0; i < n; ++i) {
            const tagSINGLELINE& l = e.m_arrPassLine[INT_PTR(i)];
            ASSERT_EQ(l.m_nStartLink, link[2 * i]) << trial << " " << i;
            ASSERT_EQ(l.m_nEndLink, link[2 * i + 1]) << trial << " " << i;
            // A side has a meaning only where there is a link, so it is not compared for free
            // ends.
            if (l.m_nStartLink >= 0) EXPECT_EQ(l.m_nStartLinkSide, side[2 * i]);
            if (l.m_nEndLink >= 0) EXPECT_EQ(l.m_nEndLinkSide, side[2 * i + 1]);
        }
    }
}

TEST(SingleChain, EndsMeetingAcrossACellBorderAreLinked) {
    // The ends are filed in cells of 1e-4: two ends a hair apart on either side of a border in
    // x, in y, or of a corner of four cells, far from the origin or near it.
    for (const double base : {0.5, 2.0e6, -37.25}) {
        for (const auto& [ox, oy] : std::vector<std::pair<double, double>>{
                 {0.0, 0.0}, {-4e-6, 0.0}, {4e-6, 0.0}, {0.0, 4e-6}, {-2e-6, -2e-6}, {2e-6, 2e-6}}) {
            // Rounds to a multiple of 1e-4, so that the offsets below fall on either side of a
            // cell border.
            const double border = std::round(base / 1e-4) * 1e-4;
            SingleEngine e;
            // The offset is subtracted from one end and added to the other: 4e-6 in x puts them
            // 8e-6 apart, and 2e-6 in both x and y gives 4e-6 + 4e-6, again 8e-6, just under the
            // limit of 1e-5. Negative offsets swap the two sides of the border.
            SetSegments(e, {{{border - 7, border, 1}, {border - ox, border - oy, 1}},
                            {{border + ox, border + oy, 1}, {border + 9, border, 1}}});
            e.SetCnntStatus();
            EXPECT_EQ(e.m_arrPassLine[0].m_nEndLink, 1) << base << " " << ox << " " << oy;
            EXPECT_EQ(e.m_arrPassLine[1].m_nStartLink, 0) << base << " " << ox << " " << oy;
        }
    }
}

TEST(SingleChain, StartAtSmallestSumEarlierSegmentOnTies) {
    SingleEngine e;
    // Both best ends have x + y = 2; the earlier segment wins, entered at its end.
    SetSegments(e, {{{5, 5, 1}, {1, 1, 1}}, {{2, 0, 1}, {7, 7, 1}}});
    e.SetCnntStatus();
    tagFIGURE f;
    int dir = -1;
    tagRINGATTRIBUTE attr{};
    // f.direction carries the index of the segment and dir the side it is entered from. Segment 0
    // is entered at its end (1, 1), so the figure comes back turned round, with P0 there.
    ASSERT_EQ(e.GetStartFig(f, dir, attr), 1);
    EXPECT_EQ(f.direction, 0);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(CDPoint(f.P0), CDPoint(1, 1));
    ASSERT_EQ(e.GetStartFig(f, dir, attr), 1);
    EXPECT_EQ(f.direction, 1);
    EXPECT_EQ(dir, 0);
    // Each call uses up the segment it returns, so the third finds nothing and returns 0.
    EXPECT_EQ(e.GetStartFig(f, dir, attr), 0);
}

TEST(SingleChain, ClosedLoopStopsAtItsFirstSegment) {
    SingleEngine e;
    SetSegments(
        e, {{{0, 0, 1}, {4, 0, 2}}, {{4, 0, 2}, {4, 4, 3}}, {{4, 4, 3}, {0, 4, 2}}, {{0, 4, 2}, {0, 0, 1}}});
    auto chains = Chains3D(e);
    ASSERT_EQ(chains.size(), 1u);
    // Four segments give 4 + 1 points: the walk comes back to the start point and repeats it, but
    // does not enter the first segment again.
    ASSERT_EQ(chains[0].size(), 5u);
    EXPECT_EQ(chains[0][0], C3DDPoint(0, 0, 1));
    EXPECT_EQ(chains[0][4], C3DDPoint(0, 0, 1));
    EXPECT_EQ(chains[0][2], C3DDPoint(4, 4, 3));
}

TEST(SingleChain, ReturnFlagDoublesTheChain) {
    SingleEngine e;
    SetSegments(e, {{{0, 0, 1}, {2, 0, 1.5}}, {{2, 0, 1.5}, {5, 1, 2}}});
    auto plain = Chains3D(e, 0, 7);
    auto back = Chains3D(e, 1, 0x10003);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    size_t n = plain[0].size();
    ASSERT_EQ(n, 3u);
    // The way back repeats the turning point too, so points a, b, c become a, b, c, c, b, a, which
    // is 6 and not 5.
    ASSERT_EQ(back[0].size(), 2 * n);
    for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(back[0][k], plain[0][k]);
        EXPECT_EQ(back[0][2 * n - 1 - k], plain[0][k]);
    }
}

TEST(SingleChain, NoSegmentsAppendNothing) {
    SingleEngine e;
    CArray<C3DDPoint, C3DDPoint> pts;
    CDWordArray counts;
    CWordArray words;
    int region = 1;
    e.GetSingle3DPath(pts, counts, words, region, 1);
    CRingArray out;
    e.GetSinglePath(out);
    // Sizes cannot be negative, so a sum of 0 means that all three arrays are empty. In particular
    // no chain with a count of zero is recorded.
    EXPECT_EQ(pts.GetSize() + counts.GetSize() + words.GetSize(), 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
}

// A Y of three straight branches: three chains; packing joins the two most nearly in line and
// leaves the third alone.
TEST(SingleChain, YShapeJoinsTheStraightestBranches) {
    SingleEngine e;
    // Three ends meet at the origin, so none of them is linked and each branch is a chain of its
    // own. Going on from (-10, 0.5) to (10, 0) turns by about 3 degrees, while either of them
    // would turn by about 90 into the branch to (0, 10).
    SetSegments(e, {{{-10, 0.5, 5}, {0, 0, 5}}, {{0, 0, 5}, {10, 0, 5}}, {{0, 0, 5}, {0, 10, 5}}});
    auto chains = Chains3D(e);
    EXPECT_EQ(chains.size(), 3u);
    CRingArray out;
    e.GetSinglePath(out);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    CFigureArray a, b;
    out.GetRing(a, 0);
    out.GetRing(b, 1);
    ASSERT_EQ(a.GetSizes(), 2);
    ASSERT_EQ(b.GetSizes(), 1);
    // The joined ring runs through the origin from the far left to the far right, and the second
    // ring is the branch left over.
    EXPECT_EQ(CDPoint(a.GetAt(0).P0), CDPoint(-10, 0.5));
    EXPECT_EQ(CDPoint(a.GetAt(1).P3), CDPoint(10, 0));
    EXPECT_EQ(CDPoint(b.GetAt(0).P3), CDPoint(0, 10));
}

TEST(SingleChain, SpursWithSteepEndsArePruned) {
    // Chain 0 runs between two junctions and is kept although steep; the spur chain of length 4
    // falls by 2 over its last segment (2 x 2 >= 4) and goes; the one falling by 1.9 stays.
    for (double fall : {2.0, 1.9}) {
        SingleEngine e;
        // Each of (0, 0), (10, 0) and (20, 0) is a junction of three, so every segment is its own
        // chain. The first falls by 5 over a length of 10, and 2 x 5 >= 10 would meet the
        // steepness rule, but it has no free end. A fall of 1.9 on the spur gives 3.8 < 4.
        SetSegments(e, {{{0, 0, 5}, {10, 0, 0}},
                        {{0, 0, 5}, {-5, 5, 5}},
                        {{0, 0, 5}, {-5, -5, 5}},
                        {{10, 0, 0}, {15, 5, 5}},
                        {{10, 0, 0}, {15, -5, 5}},
                        {{20, 0, 5}, {24, 0, 5 - fall}},
                        {{20, 0, 5}, {20, 9, 5}},
                        {{20, 0, 5}, {20, -9, 5}}});
        CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE> attrs;
        CRingArray out;
        e.GetSinglePath(out);
        int spur = 0, middle = 0;
        for (int r = 0; r < out.GetRingNumbers(); ++r) {
            CFigureArray f;
            out.GetRing(f, r);
            for (int k = 0; k < f.GetSizes(); ++k) {
                CDPoint p = f.GetAt(k).P0, q = f.GetAt(k).P3;
                // The spur is recognised by its free end (24, 0), whichever way round packing has
                // placed the figure; the middle segment is likewise compared in both directions.
                if ((p == CDPoint(24, 0)) || (q == CDPoint(24, 0))) ++spur;
                if ((p == CDPoint(10, 0) && q == CDPoint(0, 0)) ||
                    (q == CDPoint(10, 0) && p == CDPoint(0, 0)))
                    ++middle;
            }
        }
        EXPECT_EQ(spur, fall == 2.0 ? 0 : 1) << fall;
        EXPECT_EQ(middle, 1) << fall;
    }
}

} // namespace
