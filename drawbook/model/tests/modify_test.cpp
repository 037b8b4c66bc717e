// Editing of elements: moves and stretches of elements and groups, removal, and the layers of a
// page.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"

namespace {

// Draws a rectangle of line width 0 in the graph set, then registers the returned graph index as
// an element. The page goes to both calls, so graph and element agree on it. The result is the
// element id, not the graph index.
int Rect(CDrawBook& d, double x0, double y0, double x1, double y1, int page = 0) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(x0, y0), b(x1, y1);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(page, a, b, 0, &attr), page);
}

// Writes the ids straight into the selection array, in the order given, and combines what is
// selected there. The list is cleared first so that nothing left over joins the group, and again
// afterwards, so a selection made earlier is lost.
void Group(CDrawBook& d, std::initializer_list<int> ids) {
    d.ClearSelElements();
    for (int id : ids)
        d.GetSelEleArray().Add(WORD(id));
    d.CombineSelEle();
    d.ClearSelElements();
}

std::vector<int> Layers(const CDrawBook& d, std::initializer_list<int> ids) {
    std::vector<int> v;
    for (int id : ids)
        v.push_back(d.GetEleRecord(id).nLayer);
    return v;
}

std::vector<int> Page(const CDrawBook& d, int page = 0) {
    CWordArray ids;
    d.GetAllEleID(ids, page);
    std::vector<int> v;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        v.push_back(ids[k]);
    return v;
}

TEST(Modify, LayerMovesTable) {
    enum Op { Next, Prev, Bottom, Top };
    struct Case {
        std::vector<int> before; // layers of elements 0, 1, 2
        int id;
        Op op;
        std::vector<int> after;
    };
    // Row {0, 1, 2}, 0, Top as an example: element 0 goes to layer 2, giving {2, 1, 2}; layer 0 is
    // now empty, so the numbers drop by one to {1, 0, 1}.
    const Case cases[] = {
        {{0, 0, 0}, 0, Prev, {0, 1, 1}},   // below a shared layer 0: a layer 0 of its own
        {{0, 0, 0}, 0, Bottom, {0, 1, 1}}, // bottom at layer 0 acts as one step down
        {{0, 1, 1}, 0, Prev, {0, 1, 1}},   // alone at 0: lifted and back, same numbers
        {{0, 1, 2}, 2, Next, {0, 1, 2}},   // only element of the top layer stays on its number
        {{0, 0, 1}, 1, Next, {0, 1, 1}},   // leaves a shared layer 0: no gap to close
        {{0, 0, 1}, 0, Next, {1, 0, 1}},   // joins the layer above
        {{0, 1, 2}, 1, Next, {0, 1, 1}},   // layer 1 emptied, closed
        {{0, 1, 2}, 2, Prev, {0, 1, 1}},   {{0, 1, 2}, 2, Bottom, {0, 1, 0}},
        {{0, 1, 2}, 0, Top, {1, 0, 1}}, // joins the top layer, the gap at 0 closed
        {{0, 0, 0}, 1, Top, {0, 1, 0}}, // highest is 0: as the next layer
        {{0, 1, 1}, 1, Top, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        CDrawBook d;
        const int a = Rect(d, 0, 0, 1, 1), b = Rect(d, 2, 0, 3, 1), e = Rect(d, 4, 0, 5, 1);
        const int ids[] = {a, b, e};
        for (int k = 0; k < 3; ++k)
            d.SetEleLayer(ids[k], c.before[size_t(k)]);
        int r = 0;
        switch (c.op) {
        case Next:
            r = d.MoveEleNextLayer(ids[c.id]);
            break;
        case Prev:
            r = d.MoveElePrevLayer(ids[c.id]);
            break;
        case Bottom:
            r = d.MoveEleBottomLayer(ids[c.id]);
            break;
        case Top:
            r = d.MoveEleTopLayer(ids[c.id]);
            break;
        }
        // The result is 1 also in rows whose numbers stay the same, so it does not tell whether a
        // layer changed.
        EXPECT_EQ(r, 1);
        EXPECT_EQ(Layers(d, {a, b, e}), c.after) << "element " << c.id << " op " << int(c.op);
    }
}

TEST(Modify, RandomLayerMovesKeepLayersWithoutGaps) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        CDrawBook d;
        // Seeded by the loop number and reduced with % instead of a library distribution, so a
        // failing seed and step can be run again.
        std::mt19937 rng(seed);
        std::vector<int> ids;
        for (int k = 0; k < 6; ++k)
            ids.push_back(Rect(d, k * 2, 0, k * 2 + 1, 1));
        for (int step = 0; step < 60; ++step) {
            const int id = ids[rng() % ids.size()];
            switch (rng() % 5) {
            case 0:
                d.MoveEleNextLayer(id);
                break;
            case 1:
                d.MoveElePrevLayer(id);
                break;
            case 2:
                d.MoveEleBottomLayer(id);
                break;
            case 3:
                d.MoveEleTopLayer(id);
                break;
            case 4:
                // At least two elements stay, so the set of used layers below has a first and a
                // last entry to read.
                if (ids.size() > 2) {
                    d.RemoveEle(id);
                    ids.erase(std::find(ids.begin(), ids.end(), id));
                }
                break;
            }
            std::set<int> used;
            for (int e : ids)
                used.insert(d.GetEleRecord(e).nLayer);
            ASSERT_EQ(*used.begin(), 0) << "seed " << seed << " step " << step;
            // The set drops duplicates, so a lowest layer of 0 and a highest of one less than the
            // count leave no room for a gap. Layers 0, 1, 1, 3 would give {0, 1, 3}: size 3, but
            // highest 3 instead of 2.
            ASSERT_EQ(*used.rbegin(), int(used.size()) - 1) << "seed " << seed << " step " << step;
            ASSERT_EQ(d.GetMaxLayer(0), *used.rbegin());
        }
    }
}

TEST(Modify, DelNullLayerAndAddAllEleLayer) {
    CDrawBook d;
    EXPECT_EQ(d.GetMaxLayer(0), 0);
    const int a = Rect(d, 0, 0, 1, 1), b = Rect(d, 2, 0, 3, 1);
    d.SetEleLayer(b, 2);
    EXPECT_EQ(d.GetMaxLayer(0), 2);
    // Layer 0 holds a, so nothing is removed and the result is 0. Layer 1 is empty: the next call
    // removes it and b comes down from 2 to 1.
    EXPECT_EQ(d.DelNullLayer(0, 0), 0);
    EXPECT_EQ(d.DelNullLayer(0, 1), 1);
    EXPECT_EQ(Layers(d, {a, b}), (std::vector<int>{0, 1}));
    EXPECT_EQ(d.AddAllEleLayer(0), 1);
    EXPECT_EQ(Layers(d, {a, b}), (std::vector<int>{1, 2}));
    EXPECT_EQ(d.DelNullLayer(1, 0), 1); // an empty page
}

// The graph set grows a recomputed rectangle by its slack.
void ExpectNear(const CDRect& got, const CDRect& want) {
    EXPECT_NEAR(got.left, want.left, 1e-4);
    EXPECT_NEAR(got.top, want.top, 1e-4);
    EXPECT_NEAR(got.right, want.right, 1e-4);
    EXPECT_NEAR(got.bottom, want.bottom, 1e-4);
}

TEST(Modify, MovesAndStretchesTakeTheWholeGroup) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10), c = Rect(d, 40, 0, 50, 10);
    Group(d, {a, b});
    d.MoveEle(b, CDPoint(5, 1));
    ExpectNear(d.GetEleRectOut(a), CDRect(5, 1, 15, 11));
    ExpectNear(d.GetEleRectOut(b), CDRect(25, 1, 35, 11));
    ExpectNear(d.GetEleRectOut(c), CDRect(40, 0, 50, 10));
    // The point (5, 1) stays fixed. The left side of b lies 20 to its right and goes to 5 + 20 x 2
    // = 45; its bottom goes from 11 to 1 + 10 x 3 = 31.
    d.StretchEle(a, CDPoint(5, 1), 2, 3);
    ExpectNear(d.GetEleRectOut(a), CDRect(5, 1, 25, 31));
    ExpectNear(d.GetEleRectOut(b), CDRect(45, 1, 65, 31));
    CDRect from(40, 0, 50, 10), to(40, 0, 60, 5);
    d.StretchEle(c, from, to, 0);
    ExpectNear(d.GetEleRectOut(c), CDRect(40, 0, 60, 5));
    d.AppendNewSelEleID(c);
    d.AppendNewSelEleID(a);
    // The count is of selection entries: c and the group of a and b make 2, though three elements
    // move.
    EXPECT_EQ(d.MoveAllSlct(CDPoint(-1, 0)), 2);
    ExpectNear(d.GetEleRectOut(b), CDRect(44, 1, 64, 31));
    ExpectNear(d.GetEleRectOut(c), CDRect(39, 0, 59, 5));
}

TEST(Modify, StretchFactorsNearZeroLeaveTheElement) {
    struct Case {
        double sx, sy;
        CDRect from, to;
    };
    // Each row drives both forms of StretchEle: factors about a point, and one rectangle onto
    // another. The tiny number may be a factor, a side of the source rectangle, by which the
    // target side is divided, or the quotient itself, as in 9e-5 / 10 = 9e-6. A negative sign
    // makes no difference.
    const Case cases[] = {
        {0, 1, CDRect(0, 0, 0, 10), CDRect(0, 0, 5, 10)},
        {1, 9e-6, CDRect(0, 0, 10, 9e-6), CDRect(0, 0, 5, 10)},
        {-9e-6, 1, CDRect(0, 0, 10, 10), CDRect(0, 0, 9e-5, 10)}, // resulting factor 9e-6
        {1, -9e-6, CDRect(0, 0, 10, 10), CDRect(0, 0, 10, 0)},
    };
    for (const Case& k : cases) {
        CDrawBook d;
        const int a = Rect(d, 0, 0, 10, 10);
        CDRect from = k.from, to = k.to;
        d.StretchEle(a, CDPoint(0, 0), k.sx, k.sy);
        d.StretchEle(a, from, to, 0);
        // Compared exactly, unlike the test above: a recomputed rectangle would have grown by the
        // slack, so equality shows that the element was left alone.
        EXPECT_EQ(d.GetEleRectOut(a), CDRect(0, 0, 10, 10)) << k.sx << " " << k.sy;
    }
}

TEST(Modify, RemovingAGroupMemberRemovesTheGroup) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 1, 1), b = Rect(d, 2, 0, 3, 1), c = Rect(d, 4, 0, 5, 1);
    const int e = Rect(d, 6, 0, 7, 1);
    Group(d, {a, b, c});
    d.SetEleLayer(e, 1);
    d.AppendNewSelEleID(e);
    d.AppendNewSelEleID(a);
    // One member stands for all three. The group's entry also has to leave the selection, where e
    // alone remains.
    d.RemoveEle(c);
    EXPECT_EQ(Page(d), (std::vector<int>{e}));
    EXPECT_EQ(d.GetEleRecord(e).nLayer, 0); // the emptied layer 0 was closed
    CWordArray members;
    EXPECT_EQ(d.GetSonEleArray(a, members), 0);
    for (int id : {a, b, c})
        EXPECT_FALSE(d.IsEleRecord(id));
    ASSERT_EQ(d.GetSelEleNumbers(), 1);
    EXPECT_EQ(d.GetSelEleID(0), e);
    d.RemoveAllSlct();
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
    EXPECT_TRUE(Page(d).empty());
    d.RemoveEle(e); // gone already: nothing
    d.RemoveSingleEle(-1);
}

TEST(Modify, RemoveSingleEleNeedsThePageListAndRemoveOnlyEleKeepsTheData) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 1, 1);
    const int loose = d.AddAnSingleEle(d.GetGraphSetIndex(), d.GetEleTypeID(a)); // on no page list
    d.RemoveSingleEle(loose);
    EXPECT_TRUE(d.IsEleRecord(loose));
    // Read before the removal, since the record that holds it is gone afterwards.
    const int index = d.GetEleTypeID(a);
    d.RemoveOnlyEle(a);
    EXPECT_FALSE(d.IsEleRecord(a));
    EXPECT_TRUE(Page(d).empty());
    EXPECT_TRUE(d.GetGraphSet()->IsGraphExist(index));
    const int b = Rect(d, 2, 0, 3, 1);
    // This form finds the element by its set and its index there instead of by id, and the page
    // has to match too.
    d.RemoveOnlyEle(d.GetGraphSetIndex(), d.GetEleTypeID(b), 1); // other page: nothing
    EXPECT_TRUE(d.IsEleRecord(b));
    d.RemoveOnlyEle(d.GetGraphSetIndex(), d.GetEleTypeID(b), 0);
    EXPECT_FALSE(d.IsEleRecord(b));
}

} // namespace
