// The indexes of the boolean relation change nothing: the crossing store, the edge table and
// every result are the same, byte for byte, as those of the plain algorithm.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/tests/boolean_util.h"

using namespace booltest;

namespace {

// Compares figure by figure in stored order, so the same region with its rings in another order,
// or a ring starting at another figure, counts as different. The checks on ring and figure counts
// come first and keep the indexes valid for both sets.
bool SameRings(CRingArray& a, CRingArray& b) {
    if (a.GetRingNumbers() != b.GetRingNumbers()) return false;
    CFigureArray fa, fb;
    for (int i = 0; i < a.GetRingNumbers(); ++i) {
        a.GetRing(fa, i);
        b.GetRing(fb, i);
        if (fa.GetSizes() != fb.GetSizes()) return false;
        for (int k = 0; k < fa.GetSizes(); ++k)
            if (std::memcmp(&fa.ElementAt(k), &fb.ElementAt(k), sizeof(tagFIGURE)) != 0) return false;
    }
    return true;
}

// A ring of lines, Bezier pieces and circular arcs through the points of a star.
void AddMixedRing(std::mt19937& rng, CRingArray& set, CDPoint c, int n, double rMin, double rMax) {
    std::uniform_real_distribution<double> u(0, 1);
    const std::vector<CDPoint> p = Star(rng, c, n, rMin, rMax, u(rng) < 0.5);
    std::vector<tagFIGURE> figs;
    for (size_t k = 0; k < p.size(); ++k) {
        const CDPoint s = p[k], e = p[(k + 1) % p.size()];
        const double kind = u(rng);
        // Of the edges about 40% become lines, 40% Bezier pieces and 20% arcs.
        if (kind < 0.4) {
            figs.push_back(Line(s.x, s.y, e.x, e.y));
        } else if (kind < 0.8) {
            const CDPoint d(e.x - s.x, e.y - s.y);
            // b lies in [-0.15, 0.15) and moves both control points off the chord's thirds, to the
            // same side, by b chord lengths. For a chord from (0, 0) to (3, 0) and b = 0.1 they
            // are (1, 0.3) and (2, 0.3).
            const double b = 0.3 * (u(rng) - 0.5);
            figs.push_back(Bezier(s, CDPoint(s.x + d.x / 3 - d.y * b, s.y + d.y / 3 + d.x * b),
                                  CDPoint(s.x + 2 * d.x / 3 - d.y * b, s.y + 2 * d.y / 3 + d.x * b), e));
        } else {
            // A shallow circular arc over the chord, centre far to one side.
            const CDPoint m((s.x + e.x) / 2, (s.y + e.y) / 2), d(e.x - s.x, e.y - s.y);
            const double side = u(rng) < 0.5 ? 2.0 : -2.0;
            const CDPoint centre(m.x - d.y * side, m.y + d.x * side);
            // The sign tells which way the short turn from s to e runs about the centre, and the
            // flag must follow it. For s = (0, 0), e = (1, 0) and side 2 the centre is (0.5, 2)
            // and cross is 2, giving 1; side -2 gives -2 and so 0.
            const double cross = (s.x - centre.x) * (e.y - centre.y) - (s.y - centre.y) * (e.x - centre.x);
            figs.push_back(ringtest::Arc(centre, s, e, WORD(cross > 0 ? 1 : 0)));
        }
    }
    AddRing(set, figs);
}

// The ASSERT checks leave only this function, so callers must test HasFatalFailure before going
// on.
void Compare(CRingArray& a, CRingArray& b, int closeStatus, const std::string& what) {
    CCalcPolyRelation fast, plain;
    // The one setting in which the two objects differ; it is made before any data is loaded.
    plain.UseIndexes(false);
    for (CCalcPolyRelation* rel : {&fast, &plain}) {
        rel->SetCloseStatus(closeStatus);
        rel->SetInitPolygon(a, b);
        rel->PrepareData();
    }
    ASSERT_EQ(fast.Crossings().GetSizes(), plain.Crossings().GetSizes()) << what;
    for (int i = 0; i < fast.Crossings().GetSizes(); ++i) {
        const tagRINGINSECT x = fast.Crossings().GetAt(i), y = plain.Crossings().GetAt(i);
        ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << what << " crossing " << i;
    }
    ASSERT_EQ(fast.Edges().GetSize(), plain.Edges().GetSize()) << what;
    for (INT_PTR i = 0; i < fast.Edges().GetSize(); ++i)
        ASSERT_TRUE(fast.Edges()[i] == plain.Edges()[i]) << what << " piece " << i;
    // The sets are compared as they stand after PrepareData. The casts are there because SameRings
    // takes non-const references.
    ASSERT_TRUE(SameRings(const_cast<CRingArray&>(fast.SetA()), const_cast<CRingArray&>(plain.SetA())))
        << what;
    ASSERT_TRUE(SameRings(const_cast<CRingArray&>(fast.SetB()), const_cast<CRingArray&>(plain.SetB())))
        << what;
    // With status 0 the paths of a are open, so both clip variants are compared in place of the
    // ring operations.
    if (closeStatus == 0) {
        for (int outside : {0, 1}) {
            CRingArray x, y;
            fast.GetUncloseClipRing(x, outside);
            plain.GetUncloseClipRing(y, outside);
            EXPECT_TRUE(SameRings(x, y)) << what << " open " << outside;
        }
        return;
    }
    // Both objects run the five operations in the same order from one preparation, so a difference
    // left behind by an earlier operation can show in a later one.
    for (int op = 0; op < 5; ++op) {
        CRingArray x, y;
        auto run = [op](CCalcPolyRelation& rel, CRingArray& out) {
            switch (op) {
            case 0:
                return rel.GetIntersectRing(out);
            case 1:
                return rel.GetCombineRing(out);
            case 2:
                return rel.GetDiffRingAB(out);
            case 3:
                return rel.GetDiffRingBA(out);
            default:
                return rel.GetDelInsectRing(out);
            }
        };
        EXPECT_EQ(run(fast, x), run(plain, y)) << what << " op " << op;
        EXPECT_TRUE(SameRings(x, y)) << what << " op " << op;
    }
}

TEST(RelationIndexes, SameAsThePlainAlgorithm) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 60; ++trial) {
        CRingArray a, b;
        if (trial % 3 == 0) {
            // Polygon sets with holes and islands, also touching and sharing edges of squares.
            RandomShapes(rng, a, CDPoint(0, 0), 1 + int(u(rng) * 2), 12 + int(u(rng) * 20));
            RandomShapes(rng, b, CDPoint(-10 + 20 * u(rng), -8 + 16 * u(rng)), 1 + int(u(rng) * 2),
                         12 + int(u(rng) * 20));
            // The squares of b are shifted from a's by their size, 10, one along x and one along
            // y.
            AddSquare(a, 100, 0, 10);
            AddSquare(b, 110, 0, 10);
            AddSquare(b, 100, 10, 10);
        } else {
            // Two stars about one centre with separate radius ranges, 7 to 12 and 2 to 4, nest one
            // ring in the other.
            AddMixedRing(rng, a, CDPoint(0, 0), 8 + int(u(rng) * 10), 7, 12);
            AddMixedRing(rng, a, CDPoint(0, 0), 8 + int(u(rng) * 10), 2, 4);
            AddMixedRing(rng, b, CDPoint(-6 + 12 * u(rng), -6 + 12 * u(rng)), 8 + int(u(rng) * 10), 5, 11);
        }
        Compare(a, b, 1, "trial " + std::to_string(trial));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(RelationIndexes, OpenPathsSameAsThePlainAlgorithm) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 30; ++trial) {
        CRingArray a, b;
        // Three open paths of six points each, drawn from a square reaching 15 from the centre,
        // beyond the ring's largest vertex radius of 11, so paths can run in and out of b.
        for (int k = 0; k < 3; ++k) {
            CArray<CDPoint, CDPoint> pts;
            for (int j = 0; j < 6; ++j)
                pts.Add(CDPoint(-15 + 30 * u(rng), -15 + 30 * u(rng)));
            a.AddPolyline(pts);
        }
        AddMixedRing(rng, b, CDPoint(0, 0), 10, 6, 11);
        Compare(a, b, 0, "open trial " + std::to_string(trial));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

} // namespace
