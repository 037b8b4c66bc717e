// Output order of engraving jobs: runs of equal engraving height, contained shapes before the
// shapes that hold them, siblings in region order; and the choice of elements by area.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"

namespace {

// Returns the id from AddAnEle, not the number AddRectangle gives within the graph set;
// SortEleRect works on these element ids.
int Rect(CDrawBook& d, double x0, double y0, double x1, double y1) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(x0, y0), b(x1, y1);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
}

// The heap record is handed to the manager under the element's id and is not deleted here. A
// failing ASSERT_GE leaves only this helper; the calling test goes on.
void Engrave(CDrawBook& d, int id, double depth, int knife = 0) {
    auto* data = new tagGRAVEDATA;
    data->dDepth = depth;
    data->nKnifeIndex = knife;
    data->nOutputKind = 1;
    ASSERT_GE(d.GetGraveManager().AddAnGraveData(id, data), 0);
}

// SortEleRect may rewrite its input list, so reordered receives that list as it stands after the
// call, separate from the returned output order.
std::vector<int> Order(CDrawBook& d, std::vector<int> ids, int mode, std::vector<int>* reordered = nullptr) {
    CWordArray in, out;
    for (int id : ids)
        in.Add(WORD(id));
    d.SortEleRect(out, in, mode);
    if (reordered) {
        reordered->clear();
        for (INT_PTR k = 0; k < in.GetSize(); ++k)
            reordered->push_back(in[k]);
    }
    std::vector<int> v;
    for (INT_PTR k = 0; k < out.GetSize(); ++k)
        v.push_back(out[k]);
    return v;
}

TEST(OutputOrder, ModeZeroKeepsTheGivenOrder) {
    CDrawBook d;
    // The drawing is empty, so mode 0 passes on even ids that belong to no element.
    EXPECT_EQ(Order(d, {5, 3, 9}, 0), (std::vector<int>{5, 3, 9}));
}

// The outer box leads the input but must wait for the three boxes within it. The chain 20..30 in
// 10..40 comes before the sibling, which starts at x = 60; apart, at x = 200, follows the whole
// outer group.
TEST(OutputOrder, NestedRectanglesComeInsideOut) {
    CDrawBook d;
    const int outer = Rect(d, 0, 0, 100, 100);
    const int inner = Rect(d, 10, 10, 40, 40);
    const int innermost = Rect(d, 20, 20, 30, 30);
    const int sibling = Rect(d, 60, 10, 90, 40);
    const int apart = Rect(d, 200, 0, 210, 10);
    // Siblings in region order: the left one first on a row.
    EXPECT_EQ(Order(d, {outer, sibling, apart, inner, innermost}, 1),
              (std::vector<int>{innermost, inner, sibling, outer, apart}));
}

TEST(OutputOrder, ModeTwoRunsByHeightWithATolerance) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10), c = Rect(d, 40, 0, 50, 10);
    Engrave(d, a, 2.0);
    Engrave(d, b, 1.0);
    // Only 0.000005 above b, which counts as the same height, so b and c share a run while a
    // stands apart.
    Engrave(d, c, 1.000005);
    std::vector<int> ids;
    EXPECT_EQ(Order(d, {a, b, c}, 2, &ids), (std::vector<int>{b, c, a}));
    EXPECT_EQ(ids, (std::vector<int>{b, c, a}));
    // Mode 1 keeps the caller's order of runs: a alone, then b and c, which SortRegion orders.
    EXPECT_EQ(Order(d, {a, c, b}, 1, &ids), (std::vector<int>{a, b, c}));
    // Unlike mode 2, mode 1 leaves the caller's list as passed, although the output puts b before
    // c.
    EXPECT_EQ(ids, (std::vector<int>{a, c, b}));
    // A lower height does not end a run: 1.000005 then 1.0 stay one run, ordered by region.
    EXPECT_EQ(Order(d, {c, b}, 1), (std::vector<int>{b, c}));
}

TEST(OutputOrder, EveryElementFollowsTheElementsNestedInItOnRandomNests) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        CDrawBook d;
        std::vector<int> ids;
        std::vector<CDRect> boxes;
        // Random strictly nested chains and loose boxes on a grid.
        for (int k = 0; k < 30; ++k) {
            // s runs from 5 to 44, so a box spans at most 5..95 and at least 44..56 of its
            // 100-wide cell. Boxes of one cell share a centre and nest strictly when s differs;
            // boxes of different cells never touch.
            const double x = double(rng() % 8) * 100, y = double(rng() % 4) * 100, s = 5 + double(rng() % 40);
            boxes.push_back(CDRect(x + s, y + s, x + 100 - s, y + 100 - s));
        }
        std::sort(boxes.begin(), boxes.end(),
                  [](const CDRect& p, const CDRect& q) { return p.left < q.left; });
        boxes.erase(
            std::unique(boxes.begin(), boxes.end(),
                        [](const CDRect& p, const CDRect& q) { return p.left == q.left && p.top == q.top; }),
            boxes.end());
        std::shuffle(boxes.begin(), boxes.end(), rng);
        for (const CDRect& b : boxes)
            ids.push_back(Rect(d, b.left, b.top, b.right, b.bottom));
        const std::vector<int> out = Order(d, ids, 1);
        // Positions mean something only if no id was lost or doubled: for an absent id, find would
        // yield out.size().
        std::vector<int> sorted = out, given = ids;
        std::sort(sorted.begin(), sorted.end());
        std::sort(given.begin(), given.end());
        ASSERT_EQ(sorted, given) << round;
        auto at = [&](int id) { return std::find(out.begin(), out.end(), id) - out.begin(); };
        for (size_t i = 0; i < ids.size(); ++i)
            for (size_t j = 0; j < ids.size(); ++j) {
                const CDRect& p = boxes[i];
                const CDRect& q = boxes[j];
                // Box j lies strictly within box i on all four sides; other pairs are not
                // constrained.
                const bool inside =
                    i != j && q.left > p.left && q.right < p.right && q.top > p.top && q.bottom < p.bottom;
                if (inside) EXPECT_LT(at(ids[j]), at(ids[i])) << round;
            }
    }
}

TEST(OutputOrder, KnivesOfAnAreaThatMeetsNothingLeaveTheListAlone) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10);
    Engrave(d, a, 1, 0);
    CWordArray knives;
    // A marker put in beforehand, to show that a search without a hit neither clears nor extends
    // the list.
    knives.Add(77);
    CDRect away(50, 50, 60, 60);
    EXPECT_EQ(d.GetKnifeNumbers(knives, away), 0);
    ASSERT_EQ(knives.GetSize(), 1);
    EXPECT_EQ(knives[0], 77);
    CDRect touching(10, 10, 20, 20); // a shared corner counts
    EXPECT_EQ(d.GetKnifeNumbers(knives, touching), 1);
}

} // namespace
