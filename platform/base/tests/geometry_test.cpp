/*
 * Checks CRect, CPoint and CSize value by value with literal coordinates, so a wrong edge rule or
 * rounding shows as a plain number. Most checks build on the rectangle left by the step before, so
 * the order of lines within a test matters.
 */
#include "platform/base/geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, PtInRectExcludesRightAndBottomEdges) {
    const CRect r(0, 0, 10, 5);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(9, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(-1, 0)));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 5);
}

TEST(Geometry, IntersectAndUnionFollowWindowsRules) {
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), c;
    EXPECT_TRUE(c.IntersectRect(&a, &b));
    EXPECT_EQ(c, CRect(5, 5, 10, 10));
    EXPECT_TRUE(c.UnionRect(&a, &b));
    // The union is the smallest rectangle around both inputs, so it also covers corners that lie
    // in neither.
    EXPECT_EQ(c, CRect(0, 0, 20, 20));
    // Disjoint: empty result set to all zero, FALSE.
    CRect d(30, 30, 40, 40);
    c = CRect(1, 2, 3, 4);
    EXPECT_FALSE(c.IntersectRect(&a, &d));
    // The nonzero coordinates set just before make sure the zeros come from the failed
    // intersection.
    EXPECT_TRUE(c.IsRectNull());
    // Empty rectangles take no part in a union.
    CRect empty(100, 100, 100, 120);
    EXPECT_TRUE(c.UnionRect(&a, &empty));
    EXPECT_EQ(c, a);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 20, 20));
}

TEST(Geometry, NormalizeInflateOffsetAndCorners) {
    CRect r(10, 20, 0, 5);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(-1, 3, 11, 22));
    r.OffsetRect(CSize(1, -3));
    EXPECT_EQ(r, CRect(0, 0, 12, 19));
    // 19 / 2 is cut down to 9.
    EXPECT_EQ(r.CenterPoint(), CPoint(6, 9));
    r.TopLeft() = CPoint(2, 3);
    r.BottomRight() += CSize(1, 1);
    EXPECT_EQ(r, CRect(2, 3, 13, 20));
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CPoint(5, 7) + CSize(1, 1), CPoint(6, 8));
    // The low word gives x = 3; the high word 0xFFFE is read as signed 16 bits, so y = -2.
    EXPECT_EQ(CPoint(LPARAM(0xFFFE0003)), CPoint(3, -2));
}

TEST(Geometry, BuildsFromPlainRecords) {
    tagPOINT p{3, 4};
    tagRECT rc{1, 2, 3, 4};
    const CPoint cp(p);
    const CRect r(rc);
    EXPECT_EQ(cp.x, 3);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(CRect(cp, CSize(2, 2)), CRect(3, 4, 5, 6));
}
