// Fill attributes of rings: value lists, the rings of one value with their holes, the region
// under a point, renaming.

#include <gtest/gtest.h>

#include <vector>

#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

std::vector<int> Words(const CWordArray& a) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

std::vector<int> RingWords(const CRingArray& set) {
    std::vector<int> v;
    for (int i = 0; i < set.GetRingNumbers(); ++i)
        v.push_back(set.GetRingAttr(i));
    return v;
}

// The rings of a set of concentric squares, named by their sides in ring order.
std::vector<int> Sides(const CRingArray& set) {
    std::vector<int> v;
    CFigureArray figs;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        set.GetRing(figs, i);
        v.push_back(int(std::lround(figs.GetOutRect().Width())));
    }
    return v;
}

// Concentric squares about (50, 50) with the given sides and words, in that ring order.
void Squares(CRingArray& set, const std::vector<std::pair<int, int>>& sideWord) {
    for (const auto& [side, word] : sideWord)
        AddSquare(set, 50 - side / 2.0, 50 - side / 2.0, side, word);
}

TEST(RingAttr, ValueListsInOrderOfFirstAppearance) {
    struct Case {
        std::vector<int> words;
        std::vector<int> values;
        int result;
    } cases[] = {
        {{0, 0}, {0}, 1},    {{5, 5}, {5, 0}, 1},          {{0, 5, 0}, {0, 5}, 2},
        {{5, 0}, {5, 0}, 2}, {{7, 3, 7, 0}, {7, 3, 0}, 3},
    };
    for (const Case& c : cases) {
        CRingArray set;
        for (size_t i = 0; i < c.words.size(); ++i)
            AddSquare(set, 10.0 * double(i), 0, 5, c.words[i]);
        CWordArray values;
        values.Add(99);
        EXPECT_EQ(set.GetAttrTypeArray(values), c.result);
        EXPECT_EQ(Words(values), c.values);
    }
    // No attribute words: 0 and the array as it was.
    CRingArray empty;
    CWordArray values;
    values.Add(42);
    EXPECT_EQ(empty.GetAttrTypeArray(values), 0);
    EXPECT_EQ(Words(values), std::vector<int>{42});
}

TEST(RingAttr, SimpleRingsOfOneValueKeepTheirWord) {
    CRingArray set;
    Squares(set, {{40, 3}, {30, 0}, {20, 3}});
    CountingSet out;
    set.GetAttrSmplRing(out, 3);
    EXPECT_EQ(Sides(out), (std::vector<int>{40, 20}));
    EXPECT_EQ(RingWords(out), (std::vector<int>{3, 3}));
    EXPECT_EQ(out.calls, 2);
}

TEST(RingAttr, AllRingsOfAValueBringTheirHoles) {
    struct Case {
        std::vector<std::pair<int, int>> rings;
        int value;
        std::vector<int> sides;
    } cases[] = {
        // A square of word 3 with a hole of word 0.
        {{{40, 3}, {20, 0}}, 3, {40, 20}},
        {{{40, 3}, {20, 0}}, 0, {20}},
        // An island of word 3 in the hole: outline, island, then the hole, each once.
        {{{40, 3}, {20, 0}, {10, 3}}, 3, {40, 10, 20}},
        // The hole with the outline's word: the island does not come with the hole.
        {{{40, 3}, {20, 3}, {10, 0}}, 3, {40, 20}},
        // Rings listed inner first: the selection follows the ring order.
        {{{10, 3}, {20, 0}, {40, 3}}, 3, {10, 40, 20}},
        {{{10, 0}, {20, 3}, {40, 3}}, 3, {20, 40}},
        {{{40, 3}}, 8, {}},
    };
    for (const Case& c : cases) {
        CRingArray set;
        Squares(set, c.rings);
        CountingSet out;
        set.GetAttrAllRing(out, c.value, 0, 3);
        EXPECT_EQ(Sides(out), c.sides) << c.value;
        EXPECT_EQ(out.calls, int(c.sides.size()));
        for (int w : RingWords(out))
            EXPECT_EQ(w, 0);
        EXPECT_EQ(set.m_parentTable, nullptr);
    }
    // A set that is not closed gives nothing.
    CRingArray open;
    Squares(open, {{40, 3}});
    open.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    CRingArray out;
    open.GetAttrAllRing(out, 3, 0, 3);
    EXPECT_EQ(out.GetRingNumbers(), 0);
}

TEST(RingAttr, ParentTableLivesFromModeZeroToModeTwoAndIsRebuiltWhenStale) {
    CRingArray set;
    Squares(set, {{40, 3}, {20, 0}, {10, 5}});
    CRingArray a, b, c;
    set.GetAttrAllRing(a, 3, 0, 0);
    ASSERT_NE(set.m_parentTable, nullptr);
    const int* table = set.m_parentTable;
    EXPECT_EQ(table[0], -1);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[2], 1);
    set.GetAttrAllRing(b, 0, 0, 1);
    EXPECT_EQ(set.m_parentTable, table); // reused
    set.GetAttrAllRing(c, 5, 0, 2);
    EXPECT_EQ(set.m_parentTable, nullptr);
    EXPECT_EQ(Sides(a), (std::vector<int>{40, 20}));
    EXPECT_EQ(Sides(b), (std::vector<int>{20, 10}));
    EXPECT_EQ(Sides(c), (std::vector<int>{10}));

    // Modes 1 and 2 without a table build one; a table made for another ring count is rebuilt.
    for (const int mode : {1, 2}) {
        CRingArray s;
        Squares(s, {{40, 3}, {20, 0}});
        CRingArray first;
        s.GetAttrAllRing(first, 3, 0, 0);
        Squares(s, {{10, 3}}); // an island added after the table was made
        CRingArray out;
        s.GetAttrAllRing(out, 0, 0, mode);
        EXPECT_EQ(Sides(out), (std::vector<int>{20, 10})) << mode;
        CRingArray fresh;
        CRingArray t;
        Squares(t, {{40, 3}, {20, 0}, {10, 3}});
        t.GetAttrAllRing(fresh, 0, 0, mode);
        EXPECT_EQ(Sides(fresh), (std::vector<int>{20, 10})) << mode;
        EXPECT_EQ(t.m_parentTable == nullptr, mode == 2);
    }
}

TEST(RingAttr, PointGivesTheValueToTheInnermostRingsAroundIt) {
    struct Case {
        CDPoint point;
        int result;
        std::vector<int> words; // of the outline and the hole afterwards
    } cases[] = {
        {CDPoint(50, 50), 1, {0, 7}}, // inside the hole
        {CDPoint(35, 50), 1, {7, 0}}, // between the squares
        {CDPoint(40, 50), 1, {0, 7}}, // on the hole's edge: held by both, the hole is inner
        {CDPoint(30, 50), 1, {7, 0}}, // on the outline's edge
        {CDPoint(29.9, 50), 0, {0, 0}},
    };
    for (const Case& c : cases) {
        CRingArray set;
        Squares(set, {{40, 0}, {20, 0}});
        EXPECT_EQ(set.SetRingAttr(7, c.point), c.result) << c.point.x;
        EXPECT_EQ(RingWords(set), c.words) << c.point.x;
    }
    // Two separate squares over each other's box do not hold each other: both get the value.
    CRingArray twin;
    AddSquare(twin, 0, 0, 10);
    AddSquare(twin, 0, 0, 10);
    EXPECT_EQ(twin.SetRingAttr(4, CDPoint(5, 5)), 1);
    EXPECT_EQ(RingWords(twin), (std::vector<int>{4, 4}));
}

TEST(RingAttr, RenamingValues) {
    CRingArray set;
    for (int w : {0, 1, 2, 3, 0})
        AddSquare(set, 0, 0, 1, w);
    set.ChangeBaseAttrType(0x10009);
    EXPECT_EQ(RingWords(set), (std::vector<int>{9, 1, 2, 3, 9}));
    CWordArray newValues, oldValues;
    for (int v : {7, 8, 6})
        newValues.Add(WORD(v));
    for (int v : {1, 2, 1})
        oldValues.Add(WORD(v));
    set.ChangeAttrType(newValues, oldValues);
    EXPECT_EQ(RingWords(set), (std::vector<int>{9, 7, 8, 3, 9})); // first match wins
    // A replacement list shorter than the old values renames only the pairs it has.
    CWordArray shortNew, longOld;
    shortNew.Add(5);
    longOld.Add(9);
    longOld.Add(3);
    set.ChangeAttrType(shortNew, longOld);
    EXPECT_EQ(RingWords(set), (std::vector<int>{5, 7, 8, 3, 5}));
}

} // namespace
