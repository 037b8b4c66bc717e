// The element set base: the handle status of a point against a rectangle, and the defaults that
// a kind keeping them answers with.
#include <gtest/gtest.h>

#include "drawbook/model/baseset.h"
#include "drawbook/model/drawbook.h"

namespace {

// A set that keeps every default but the outer rectangle.
class RectSet : public CBaseSet {
public:
    using CBaseSet::CBaseSet;
    CDRect GetEleRectOut(int) override { return CDRect(0, 0, 10, 6); }
    void List(int page, int index) { m_PageIndex.AddAnKey(page, index); }
};

TEST(BaseSet, RectStatusOfPointsAroundARectangle) {
    const CDRect r(0, 0, 10, 6); // left 0, top 0, right 10, bottom 6; tolerance 1, h = 0.5
    struct Case {
        double x, y;
        int status;
    };
    // (0.5, 3) lies on the inner rectangle's edge, within the slack; (-0.5, 3) on the outer edge,
    // where |left - x| = h is not below h, so it is on no side.
    const Case cases[] = {
        {5, 3, 14},   {5.49, 3.49, 14}, {5.6, 3, 1},    {2, 2, 1},     {0, 0, 2},
        {0.2, 3, 3},  {0, 6, 4},        {-0.2, 1.5, 5}, {10, 0, 6},    {10.3, 3.2, 7},
        {10, 6, 8},   {9.8, 4, 9},      {5, 0, 10},     {2, -0.4, 11}, {5.2, 6, 12},
        {8, 6.3, 13}, {-0.51, 3, 0},    {11, 3, 0},     {0.5, 3, 1},   {-0.5, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRectStatus(r, CDPoint(c.x, c.y), 1.0), c.status) << c.x << ", " << c.y;
    // A rectangle thinner than the tolerance answers 1 anywhere in its outer rectangle.
    EXPECT_EQ(GetRectStatus(CDRect(0, 0, 10, 0.5), CDPoint(5, 0.25), 1.0), 1);
}

TEST(BaseSet, DefaultsOfAKindThatKeepsThem) {
    CDrawBook d;
    RectSet set(&d);
    EXPECT_EQ(set.GetSetType(), 0);
    EXPECT_EQ(set.IsPointOnIt(CDPoint(10.000009, 6), 0, 0), 1);
    EXPECT_EQ(set.IsPointOnIt(CDPoint(10.00002, 6), 100, 0), 0); // the tolerance is not used
    CMatric m;
    EXPECT_EQ(set.Trans2DimSelected(3, &m), 1);
    EXPECT_EQ(set.CopyEleToDest(&d, 3, 0, 1), 1);
    EXPECT_EQ(set.RemoveEle(3), 1);
    EXPECT_EQ(set.GetTransMatric(m, 0), 0);
    set.List(2, 7);
    set.List(2, 4);
    CWordArray out;
    out.Add(99);
    EXPECT_EQ(set.GetAllEleIDArray(out, 2), 2);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(set.GetAllEleIDArray(out, 3), 0);
    EXPECT_EQ(out.GetSize(), 0);
    CDPoint p(5, 3);
    EXPECT_EQ(set.GetCursorStatus(p, 1.0, 0, 0), 14);
    set.ClearMyself();
    EXPECT_EQ(set.GetAllEleIDArray(out, 2), 0);
}

} // namespace
