/*
 * Checks CDRect arithmetic against hand-worked rectangles, running from construction and
 * containment through set operations, movement and integer conversion to rotation and matrix
 * transforms. Each test builds its own rectangles, so no state passes between them and they can
 * run in any order. Results mostly go through ExpectRect, whose expected values read left, top,
 * right, bottom, with an optional tolerance last. Where an operation also returns a status, the
 * status and the stored rectangle are checked separately, because a miss may still change or keep
 * the target.
 */
#include "geombase/drect.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "geombase/matric.h"
#include "geombase/tests/oracle.h"

namespace {

using oracle::ExpectRect;

TEST(DRectTest, StoresLeftRightTopBottom) {
    CDRect r(1, 2, 3, 4);
    // The constructor takes left, top, right, bottom, but the fields lie in memory as left, right,
    // top, bottom, so raw[1] is 3 and not 2. Reordering the fields breaks this check.
    const double* raw = &r.left;
    EXPECT_EQ(raw[0], 1.0);
    EXPECT_EQ(raw[1], 3.0);
    EXPECT_EQ(raw[2], 2.0);
    EXPECT_EQ(raw[3], 4.0);
    EXPECT_EQ(r.TopLeft().x, 1.0);
    EXPECT_EQ(r.TopLeft().y, 2.0);
    EXPECT_EQ(r.BottomRight().x, 3.0);
    EXPECT_EQ(r.BottomRight().y, 4.0);
    EXPECT_EQ(r.Width(), 2.0);
    EXPECT_EQ(r.Height(), 2.0);
    CDRect swapped(3, 2, 1, 4);
    EXPECT_EQ(swapped.Width(), 2.0);
    EXPECT_EQ(swapped.Size().cx, 2.0);

    ExpectRect(CDRect(CDPoint(5, 1), CDPoint(2, 7)), 2, 1, 5, 7);
    tagSIZE s{3, 4};
    ExpectRect(CDRect(CDPoint(1, 1), s), 1, 1, 4, 5);
    // Brace initialisation follows field order, so the second value, 2, lands in right.
    tagDRECT rec{1, 2, 3, 4};
    CDRect fromRec(&rec);
    EXPECT_EQ(fromRec.right, 2.0);
    CDRect e(1.0, 2.0, 3.0, 4.0);
    e.SetRectEmpty();
    ExpectRect(e, 1, 2, 1, 2);
}

TEST(DRectTest, TestsCarryTheKernelSlack) {
    CDRect r(1, 2, 3, 4);
    // The slack lies between the two probes: 9e-6 past the right edge still counts as inside, 2e-5
    // past does not.
    EXPECT_TRUE(r.PtInRect(CDPoint(3.000009, 4)));
    EXPECT_FALSE(r.PtInRect(CDPoint(3.00002, 4)));
    EXPECT_TRUE(r.PtInRect(0.999991, 2.0));
    EXPECT_TRUE(r.PtInRect(CPoint(3, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(0, 3)));

    CDRect inner(1.000005, 2, 3.000009, 4);
    EXPECT_TRUE(inner.IsInside(&r));
    CDRect bigger(1, 2, 3.00002, 4);
    EXPECT_FALSE(bigger.IsInside(&r));

    EXPECT_TRUE(r.IsIntersect(CDRect(3.000009, 0.0, 5.0, 1.999995)));
    EXPECT_FALSE(r.IsIntersect(CDRect(3.00002, 0.0, 5.0, 3.0)));

    EXPECT_TRUE(r == CDRect(1.000009, 2.0, 3.0, 4.0));
    EXPECT_TRUE(r != CDRect(1.00002, 2.0, 3.0, 4.0));
    // One thin side is enough: the width is 9e-6 while the height is 4.
    EXPECT_TRUE(CDRect(1.0, 1.0, 1.000009, 5.0).IsRectEmpty());
    EXPECT_FALSE(CDRect(1.0, 1.0, 1.00002, 5.0).IsRectEmpty());
    EXPECT_TRUE(CDRect(9e-6, 0.0, -9e-6, 0.0).IsRectNull());
    EXPECT_FALSE(CDRect(0.0, 0.0, 2e-5, 0.0).IsRectNull());
}

TEST(DRectTest, IntersectRectNormalisesAndKeepsTargetOnMiss) {
    struct Case {
        // Operands may have swapped corners: (3, -1, 2, 6) spans x 2 to 3 and y -1 to 6, which
        // clipped to (0, 0, 4, 4) gives (2, 0, 3, 4). Unlike IsIntersect, a gap of 1e-6 is already
        // a miss.
        CDRect a, b;
        int want;
        CDRect result;
    } cases[] = {
        // Touching rectangles intersect in a zero-width strip.
        {CDRect(0, 0, 1, 1), CDRect(1, 0, 2, 1), 1, CDRect(1, 0, 1, 1)},
        {CDRect(0, 0, 1, 1), CDRect(1.000001, 0.0, 2.0, 1.0), 0, CDRect(7, 7, 8, 8)},
        {CDRect(1, 1, 0, 0), CDRect(0, 0, 1, 1), 1, CDRect(0, 0, 1, 1)},
        {CDRect(0, 0, 4, 4), CDRect(3, -1, 2, 6), 1, CDRect(2, 0, 3, 4)},
        {CDRect(0, 0, 1, 1), CDRect(0, 2, 1, 3), 0, CDRect(7, 7, 8, 8)},
    };
    for (const Case& c : cases) {
        // A fresh sentinel per case shows that a miss leaves the target untouched.
        CDRect target(7, 7, 8, 8);
        EXPECT_EQ(target.IntersectRect(c.a, c.b), c.want);
        ExpectRect(target, c.result.left, c.result.top, c.result.right, c.result.bottom);
    }
}

TEST(DRectTest, IntersectInPlaceCollapsesOnMiss) {
    CDRect r(0, 0, 2, 3);
    r &= CDRect(5, 5, 6, 6);
    ExpectRect(r, 2, 0, 2, 0); // onto the old (right, top)
    CDRect s(0, 0, 2, 3);
    s &= CDRect(1, 1, 6, 6);
    ExpectRect(s, 1, 1, 2, 3);
}

TEST(DRectTest, UnionCountsEmptyOperands) {
    CDRect r(9, 9, 9, 9);
    EXPECT_EQ(r.UnionRect(CDRect(), CDRect()), 0);
    // The empty operand still contributes its position at the origin, which pulls the left and top
    // from 5 to 0.
    EXPECT_EQ(r.UnionRect(CDRect(), CDRect(5, 5, 6, 6)), 1);
    ExpectRect(r, 0, 0, 6, 6);
    CDRect acc(5, 5, 6, 6);
    acc |= CDRect(-1, 7, 2, 8);
    ExpectRect(acc, -1, 5, 6, 8);
    EXPECT_EQ(acc.SubtractRect(CDRect(), CDRect()), 1);
    ExpectRect(acc, -1, 5, 6, 8);
}

TEST(DRectTest, MovingAndGrowing) {
    CDRect r(1.0, 2.0, 3.0, 4.0);
    r.InflateRect(1, 2);
    ExpectRect(r, 0, 0, 4, 6);
    r.InflateRect(CDSize(-0.5, -0.5));
    ExpectRect(r, 0.5, 0.5, 3.5, 5.5);
    r.OffsetRect(1, 1);
    r.OffsetRect(CDPoint(0.5, 0));
    r += CDPoint(0, 1);
    r -= CDPoint(1, 1);
    ExpectRect(r, 1, 1.5, 4, 6.5);
    ExpectRect(r + CDPoint(1, 0), 2, 1.5, 5, 6.5);
    ExpectRect(r - CDPoint(1, 0), 0, 1.5, 3, 6.5);
    CDRect n(3.0, 4.0, 1.0, 2.0);
    n.NormalizeRect();
    ExpectRect(n, 1, 2, 3, 4);
    // The two points span (1, 0, 3, 2); the expected box reaches 1 further on every side.
    ExpectRect(CDRect::GetBoundaryRect(CDPoint(3, 0), CDPoint(1, 2)), 0, -1, 4, 3);
}

TEST(DRectTest, IntegerRectangleTruncatesTowardZero) {
    CRect r = CDRect(-0.7, 0.7, 2.9, -2.9).DRToIR();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, -2);
    // Out of range and NaN values saturate or become 0 instead of undefined behaviour.
    CRect big = CDRect(1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), 3e9).DRToIR();
    EXPECT_EQ(big.left, 2147483647);
    EXPECT_EQ(big.top, -2147483647 - 1);
    EXPECT_EQ(big.right, 0);
    EXPECT_EQ(big.bottom, 2147483647);
}

TEST(DRectTest, RotateRectTurnsTenthsOfDegrees) {
    CDRect r(0.0, 0.0, 2.0, 1.0);
    r.RotateRect(900, CDPoint(1, 0.5));
    ExpectRect(r, 0.5, -0.5, 1.5, 1.5, 1e-8);
    // A matrix turn by the opposite sense gives the same box.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 50; ++i) {
        CDRect a(u(rng), u(rng), u(rng), u(rng));
        // Random corners come in any order, so they are sorted before the two methods are
        // compared.
        a.NormalizeRect();
        double tenths = u(rng) * 360;
        CDPoint c(u(rng), u(rng));
        CDRect b = a;
        a.RotateRect(tenths, c);
        // 1800 tenths of a degree make pi radians, so 900 becomes about -1.5708 here.
        b *= GetRotateMatric(c, -(tenths / 1800 * 3.14159265));
        ExpectRect(a, b.left, b.top, b.right, b.bottom, 1e-9);
    }
}

TEST(DRectTest, MatrixTransformGivesBoxOfCorners) {
    CDRect r(1.0, 2.0, 4.0, 3.0);
    r *= GetMirrorYAxleMatric();
    ExpectRect(r, -4, 2, -1, 3);
    CDRect s(0.0, 0.0, 2.0, 1.0);
    // Corner (2, 1) maps to (3, 1), which stretches the box to x = 3.
    s *= GetBaseKrewMatric(1.0, 0.0); // (x + y, y)
    ExpectRect(s, 0, 0, 3, 1);
}

} // namespace
