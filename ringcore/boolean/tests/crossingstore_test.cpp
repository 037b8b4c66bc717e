// The crossing store: ring lists, the repeat rules, start and end records of open rings, and the
// crossings of two figures.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ringcore/boolean/crossingstore.h"
#include "ringcore/testutil/figures.h"

using ringtest::Line;

namespace {

tagRINGINSECT Crossing(int ringA, int figA, double tA, int ringB, int figB, double tB, CDPoint p,
                       int countA = 4, int countB = 4) {
    tagRINGINSECT r{};
    r.point = p;
    r.ringIndex[0] = ringA;
    r.ringIndex[1] = ringB;
    r.figureIndex[0] = figA;
    r.figureIndex[1] = figB;
    r.figureCount[0] = countA;
    r.figureCount[1] = countB;
    r.param[0] = tA;
    r.param[1] = tB;
    return r;
}

// The records of the ring's list in set s, from its first crossing along nextCross.
std::vector<int> ListOf(CRingInsectCollect& store, int s, int ring) {
    std::vector<int> out;
    const int head = store.GetRingIPFstIndex(s, ring);
    if (head == 0) return out;
    int k = head;
    do {
        out.push_back(k);
        const int next = store.GetAt(k).nextCross[s];
        EXPECT_EQ(store.GetAt(next).prevCross[s], k);
        k = next;
    } while (k != head && out.size() < 1000);
    return out;
}

TEST(CrossingStore, ListsKeepRingOrderAndNewRecordsGoBeforeEqualOnes) {
    CRingInsectCollect store;
    store.SetRingNumbers(1, 2);
    ASSERT_EQ(store.GetSizes(), 1); // the reserved record
    tagRINGINSECT r = Crossing(0, 1, 0.5, 0, 0, 0.5, CDPoint(1, 1));
    ASSERT_EQ(store.Add(r), 1);
    // The first crossing of a ring links to itself both ways.
    EXPECT_EQ(store.GetAt(1).nextCross[0], 1);
    EXPECT_EQ(store.GetAt(1).prevCross[0], 1);
    EXPECT_EQ(store.GetAt(1).selfIndex, 1);
    r = Crossing(0, 2, 0.1, 0, 1, 0.5, CDPoint(2, 2)); // larger figure: after
    ASSERT_EQ(store.Add(r), 1);
    r = Crossing(0, 1, 0.2, 0, 2, 0.5, CDPoint(3, 3)); // same figure, smaller parameter: first
    ASSERT_EQ(store.Add(r), 1);
    EXPECT_EQ(ListOf(store, 0, 0), (std::vector<int>{3, 1, 2}));
    // The same place of A's ring with another ring of B: stored, and before the earlier one.
    r = Crossing(0, 2, 0.1, 1, 0, 0.5, CDPoint(2, 2));
    ASSERT_EQ(store.Add(r), 1);
    EXPECT_EQ(ListOf(store, 0, 0), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(ListOf(store, 1, 1), (std::vector<int>{4}));
    EXPECT_EQ(ListOf(store, 1, 0), (std::vector<int>{1, 2, 3}));
}

TEST(CrossingStore, RepeatRules) {
    struct Case {
        const char* what;
        tagRINGINSECT first, second;
        int stored;
    };
    const std::vector<Case> cases = {
        {"points closer than 1e-4", Crossing(0, 0, 0.2, 0, 0, 0.2, CDPoint(1, 1)),
         Crossing(0, 0, 0.20001, 0, 0, 0.20001, CDPoint(1.00009, 0.99991)), 0},
        {"points 1e-4 apart in x", Crossing(0, 0, 0.2, 0, 0, 0.2, CDPoint(1, 1)),
         Crossing(0, 0, 0.20001, 0, 0, 0.20001, CDPoint(1.00011, 1)), 1},
        // One point at two places of a ring: a ring of A through both sides of a narrow spike
        // of B, or passing the point twice.
        {"one point on two figures of B, neither at their vertex",
         Crossing(0, 1, 0.5, 0, 0, 0.937, CDPoint(1, 1)),
         Crossing(0, 1, 0.50001, 0, 1, 0.121, CDPoint(1.00009, 1.00001)), 1},
        {"one point on two figures of A apart along it", Crossing(0, 0, 0.3, 0, 1, 1.0, CDPoint(1, 1)),
         Crossing(0, 2, 0.6, 0, 2, 0.0, CDPoint(0.99995, 1)), 1},
        {"a vertex of B and the end of a figure of A at it", Crossing(0, 1, 0.4, 0, 1, 1.0, CDPoint(1, 1)),
         Crossing(0, 2, 0.0, 0, 2, 0.0, CDPoint(1.00002, 1)), 0},
        // Places on a figure count only through their points: parameters 1e-5 apart on a long
        // figure are points far apart, and two crossings.
        {"parameters 9e-6 apart on A, points apart", Crossing(0, 1, 0.5, 0, 0, 0.2, CDPoint(1, 1)),
         Crossing(0, 1, 0.500009, 0, 2, 0.7, CDPoint(5, 5)), 1},
        {"parameters equal on B, points apart", Crossing(0, 0, 0.2, 0, 3, 0.25, CDPoint(1, 1)),
         Crossing(0, 2, 0.7, 0, 3, 0.25, CDPoint(5, 5)), 1},
        {"end of the last figure of A and start of figure 0, points apart",
         Crossing(0, 3, 1.0, 0, 1, 0.3, CDPoint(1, 1)), Crossing(0, 0, 0.0, 0, 2, 0.6, CDPoint(5, 5)), 1},
        {"end of the last figure of A, then start of figure 0 at the same point",
         Crossing(0, 3, 1.0, 0, 1, 0.3, CDPoint(1, 1)), Crossing(0, 0, 0.0, 0, 1, 0.3, CDPoint(1, 1.00005)),
         0},
        {"end of a figure of B, then start of the next at the same point",
         Crossing(0, 0, 0.3, 0, 1, 1.0, CDPoint(1, 1)), Crossing(0, 0, 0.3, 0, 2, 0.0, CDPoint(0.99995, 1)),
         0},
        {"another pair of rings", Crossing(0, 0, 0.2, 0, 0, 0.2, CDPoint(1, 1)),
         Crossing(0, 0, 0.2, 1, 0, 0.2, CDPoint(1, 1)), 1},
    };
    for (bool indexed : {true, false}) {
        for (const Case& c : cases) {
            CRingInsectCollect store;
            store.UseIndexes(indexed);
            store.SetRingNumbers(1, 2);
            tagRINGINSECT a = c.first, b = c.second;
            ASSERT_EQ(store.Add(a), 1) << c.what;
            EXPECT_EQ(store.Add(b), c.stored) << c.what << (indexed ? " (indexed)" : " (walked)");
            EXPECT_EQ(store.GetSizes(), 2 + c.stored) << c.what;
        }
    }
}

// The indexes give the store the plain walks give: same records, same links, same tables.
TEST(CrossingStore, IndexesMatchThePlainWalks) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> ring(0, 2), fig(0, 1);
    std::uniform_real_distribution<double> t(0, 1), xy(0, 0.005);
    CRingInsectCollect fast, plain;
    plain.UseIndexes(false);
    fast.SetRingNumbers(3, 3);
    plain.SetRingNumbers(3, 3);
    int stored = 0;
    for (int k = 0; k < 3000; ++k) {
        // Coarse values so that the repeat rule fires now and then.
        const double ta = std::round(t(rng) * 20) / 20, tb = std::round(t(rng) * 20) / 20;
        tagRINGINSECT r =
            Crossing(ring(rng), fig(rng), ta, ring(rng), fig(rng), tb,
                     CDPoint(std::round(xy(rng) * 1e5) / 1e5, std::round(xy(rng) * 1e5) / 1e5), 6, 6);
        tagRINGINSECT q = r;
        const int a = fast.Add(r), b = plain.Add(q);
        ASSERT_EQ(a, b) << k;
        stored += a;
    }
    EXPECT_GT(stored, 100);
    EXPECT_LT(stored, 2900);
    ASSERT_EQ(fast.GetSizes(), plain.GetSizes());
    for (int i = 0; i < fast.GetSizes(); ++i) {
        const tagRINGINSECT a = fast.GetAt(i), b = plain.GetAt(i);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    }
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(fast.GetRingIPFstIndex(s, r), plain.GetRingIPFstIndex(s, r));
}

TEST(CrossingStore, StartAndEndRecordsOfAnOpenRing) {
    CRingInsectCollect store;
    store.SetRingNumbers(2, 1);
    CDPoint start(0, 0), end(10, 0);
    store.AddStartEndPoint(start, end, 0, 0, 3); // no crossing: nothing
    EXPECT_EQ(store.GetSizes(), 1);

    tagRINGINSECT r = Crossing(0, 1, 0.5, 0, 0, 0.25, CDPoint(4, 0), 3, 4);
    store.Add(r);
    store.AddStartEndPoint(start, end, 0, 0, 3);
    ASSERT_EQ(store.GetSizes(), 4);
    const std::vector<int> list = ListOf(store, 0, 0);
    ASSERT_EQ(list, (std::vector<int>{2, 1, 3}));
    const tagRINGINSECT s = store.GetAt(2), e = store.GetAt(3);
    EXPECT_EQ(s.atStart[0], 1);
    EXPECT_EQ(s.figureIndex[0], 0);
    EXPECT_EQ(s.param[0], 0.0);
    EXPECT_TRUE(s.point == CDPoint(0, 0));
    EXPECT_EQ(e.figureIndex[0], 2);
    EXPECT_EQ(e.param[0], 1.0);
    EXPECT_TRUE(e.point == CDPoint(10, 0));
    // The end record copies the start record (the other set's fields included); neither is in
    // the other set's list.
    EXPECT_EQ(e.atStart[0], 0);
    EXPECT_EQ(e.param[1], 0.25);
    EXPECT_EQ(ListOf(store, 1, 0), (std::vector<int>{1}));

    // A first crossing on the start point: no start record; the end record copies the last one.
    tagRINGINSECT c1 = Crossing(1, 0, 0.0, 0, 2, 0.5, CDPoint(20, 0), 2, 4);
    tagRINGINSECT c2 = Crossing(1, 1, 0.5, 0, 3, 0.5, CDPoint(25, 3), 2, 4);
    store.Add(c1);
    store.Add(c2);
    CDPoint s1(20, 0), e1(30, 0);
    const int before = store.GetSizes();
    store.AddStartEndPoint(s1, e1, 0, 1, 2);
    ASSERT_EQ(store.GetSizes(), before + 1);
    const tagRINGINSECT last = store.GetAt(before);
    EXPECT_EQ(last.param[1], 0.5);
    EXPECT_EQ(last.figureIndex[1], 3);
    EXPECT_EQ(last.figureIndex[0], 1);
    EXPECT_EQ(last.param[0], 1.0);
}

TEST(CrossingStore, FigurePairs) {
    CRingInsectCollect store;
    store.SetRingNumbers(1, 1);
    tagRINGINSECT t = Crossing(0, 0, 0, 0, 0, 0, CDPoint(), 4, 4);
    // Two identical lines: the two end points, nothing else.
    tagFIGURE a = Line(0, 0, 10, 0), b = Line(0, 0, 10, 0);
    EXPECT_EQ(store.AddInsectPoints(a, b, t), 2);
    EXPECT_EQ(store.GetSizes(), 3);
    // A crossing inside both figures gets its parameters.
    store.SetRingNumbers(1, 1);
    a = Line(0, 0, 10, 0);
    b = Line(2, -1, 2, 3);
    EXPECT_EQ(store.AddInsectPoints(a, b, t), 1);
    EXPECT_NEAR(store.GetAt(1).param[0], 0.2, 1e-12);
    EXPECT_NEAR(store.GetAt(1).param[1], 0.25, 1e-12);
    EXPECT_EQ(store.GetAt(1).atStart[0], 0);
    // A closed figure (start equals end) gives only its end-point coincidences.
    store.SetRingNumbers(1, 1);
    tagFIGURE loop = ringtest::Bezier(CDPoint(0, 0), CDPoint(10, 10), CDPoint(-10, 10), CDPoint(0, 0));
    tagFIGURE across = Line(-5, 5, 5, 5);
    EXPECT_EQ(store.AddInsectPoints(loop, across, t), 0);
    tagFIGURE touching = Line(0, 0, 5, -5);
    EXPECT_EQ(store.AddInsectPoints(loop, touching, t), 1);
}

TEST(CrossingStore, IndexesOutsideTheStore) {
    CRingInsectCollect store;
    store.SetRingNumbers(1, 1);
    const tagRINGINSECT zero{};
    const tagRINGINSECT got = store.GetAt(5);
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);
    EXPECT_EQ(store.GetAt(-1).nextCross[0], 0);
    store.ElementAt(7).nextCross[0] = 3; // a scratch record, not stored
    EXPECT_EQ(store.GetSizes(), 1);
    tagRINGINSECT r{};
    EXPECT_EQ(store.SetAt(r, 3), -1);
    EXPECT_EQ(store.GetRingIPFstIndex(0, 4), 0);
    EXPECT_EQ(store.GetRingIPFstIndex(2, 0), 0);
    // A record naming a ring outside the tables is refused.
    tagRINGINSECT outside = Crossing(3, 0, 0.5, 0, 0, 0.5, CDPoint(1, 1));
    EXPECT_EQ(store.Add(outside), 0);
    EXPECT_EQ(store.GetSizes(), 1);
}

} // namespace
