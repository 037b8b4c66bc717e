// Nesting found cluster by cluster gives GetPropInOut's depth words and parents.
#include <random>
#include <vector>

#include "drawbook/output/ringclusters.h"
#include "drawbook/output/tests/gravefixture.h"
#include "ringcore/model/ringdepth.h"

using namespace gravetest;

namespace {

// Both result buffers start out as -7, so an entry that only one routine writes shows up as a
// difference. The extra element keeps the buffers from being empty for a set without rings.
void ExpectSameNesting(const CRingArray& rings) {
    const int n = rings.GetRingNumbers();
    CWordArray a, b;
    std::vector<int> pa(size_t(n) + 1, -7), pb(size_t(n) + 1, -7);
    GetPropInOut(rings, a, pa.data());
    GetClusterPropInOut(rings, b, pb.data());
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(a[i], b[i]) << i;
        EXPECT_EQ(pa[size_t(i)], pb[size_t(i)]) << i;
    }
}

TEST(RingClusters, NestingEqualsTheWholeSetsOnLettersAndNestedSquares) {
    CRingArray letters;
    Glyphs(letters, "aB8 Qg@%", 20);
    Glyphs(letters, "ObO", 40, 5, 3); // overlapping the first row
    ExpectSameNesting(letters);

    std::mt19937 rng(76);
    std::uniform_real_distribution<double> at(0, 100), side(1, 30);
    for (int round = 0; round < 40; ++round) {
        CRingArray rings;
        // Gives 3 to 19 base squares, as round % 17 runs from 0 to 16.
        const int count = 3 + round % 17;
        for (int k = 0; k < count; ++k) {
            const double x = at(rng), y = at(rng), s = side(rng);
            Square(rings, x, y, s);
            if (k % 3 == 0) Square(rings, x + s / 4, y + s / 4, s / 2); // a hole
            // A k divisible by both 3 and 5 gets the hole two times; k = 0 is one, so each round
            // has a doubled ring.
            if (k % 5 == 0) Square(rings, x + s / 4, y + s / 4, s / 2); // the same hole twice
            if (k % 4 == 0) Square(rings, x + s, y, s);                 // touching side by side
        }
        SCOPED_TRACE(round);
        ExpectSameNesting(rings);
    }
}

TEST(RingClusters, SmallSetsAndEmptyRingsGoWhole) {
    CRingArray rings;
    ExpectSameNesting(rings);
    Square(rings, 0, 0, 10);
    Square(rings, 2, 2, 3);
    ExpectSameNesting(rings);
    // A hole listed before its outer ring, both starting at the same left side.
    CRingArray same;
    // Ring 0 spans y 2 to 6 inside ring 1 and both begin at x = 0, so an order by left side is a
    // tie and must not hide that ring 1 is the parent. The square at x = 30 stands apart from
    // them.
    Square(same, 0, 2, 4);
    Square(same, 0, 0, 10);
    Square(same, 30, 0, 10);
    ExpectSameNesting(same);
    CWordArray depth;
    int parent[3];
    GetClusterPropInOut(same, depth, parent);
    EXPECT_EQ(parent[0], 1);
    CFigureArray none;
    // A ring without figures sits between real ones, so neither routine may count on a first
    // figure being there.
    rings.AddNewRing(none);
    Square(rings, 40, 0, 5);
    ExpectSameNesting(rings);
}

} // namespace
