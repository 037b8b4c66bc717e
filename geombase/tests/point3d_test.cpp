/*
 * Checks the three-value point and its variant with a fourth value w: comparison, arithmetic,
 * rotation and conversion. Most expected values are exact, so the tests also fix details such as
 * which operand's w survives and which divisions are guarded against tiny divisors.
 */
#include "geombase/point3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Four-value points can be passed too, but w is not looked at, so the tests check it separately.
void ExpectPoint(const C3DDPoint& p, double x, double y, double z, double tol = 0.0) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

TEST(Point3DTest, ComparesAtKernelTolerance) {
    // A difference of 9e-6 still counts as equal, while 2e-5 does not.
    EXPECT_TRUE(C3DDPoint(1, 2, 3) == C3DDPoint(1.000009, 2, 3));
    EXPECT_TRUE(C3DDPoint(1, 2, 3) != C3DDPoint(1.00002, 2, 3));
    EXPECT_TRUE(C3DDPoint(1, 2, 3) != C3DDPoint(1, 2, 3.00002));
    // The fourth value takes no part in comparisons.
    EXPECT_TRUE(CV3DDPoint(1, 2, 3, 7) == CV3DDPoint(1, 2, 3, 8));
    EXPECT_FALSE(CV3DDPoint(1, 2, 3, 7) != CV3DDPoint(1, 2, 3, 8));
}

TEST(Point3DTest, ArithmeticAndGuardedDivision) {
    C3DDPoint p(1, 2, 3);
    p += C3DDPoint(1, 1, 1);
    p.Offset(0, 0, 1);
    p -= C3DDPoint(0, 1, 0);
    ExpectPoint(p, 2, 2, 5);
    ExpectPoint(-p, -2, -2, -5);
    ExpectPoint(p * 2, 4, 4, 10);
    ExpectPoint(p / 2, 1, 1, 2.5);
    // Division by a tiny value returns the point undivided; the compound form below does divide,
    // so 1 / 0 gives infinity.
    ExpectPoint(p / 1e-6, 2, 2, 5);
    p *= 0.5;
    ExpectPoint(p, 1, 1, 2.5);
    EXPECT_DOUBLE_EQ(C3DDPoint(2, 3, 6).GetLength(), 7.0);
    C3DDPoint q(1, 1, 1);
    q /= 0.0;
    EXPECT_TRUE(std::isinf(q.x));
}

TEST(Point3DTest, RotateTakesADirection) {
    // The arguments are a direction whose length is ignored: (0, 2) means a quarter turn about z,
    // and z itself stays.
    ExpectPoint(C3DDPoint(1, 0, 5).GetRotate(0, 2), 0, 1, 5);
    ExpectPoint(C3DDPoint(1, 0, 5).GetRotate(-3, 0), -1, 0, 5);
    ExpectPoint(C3DDPoint(1, 1, 0).GetRotate(1, 1), 0, std::sqrt(2.0), 0, 1e-15);
    // No direction: the point stays as it is instead of becoming NaN.
    ExpectPoint(C3DDPoint(1, 2, 3).GetRotate(0, 0), 1, 2, 3);
    CV3DDPoint v = CV3DDPoint(1, 0, 5, 9).GetRotate(0, 2);
    ExpectPoint(v, 0, 1, 5);
    EXPECT_EQ(v.w, 9.0);
}

TEST(Point3DTest, FourthValueTravelsWithTheLeftOperand) {
    CV3DDPoint a(1, 2, 3, 7), b(1, 1, 1, 9);
    CV3DDPoint s = a + b;
    ExpectPoint(s, 2, 3, 4);
    // The sum keeps the left operand's 7, neither taking 9 nor adding up to 16.
    EXPECT_EQ(s.w, 7.0);
    CV3DDPoint d = a - b;
    ExpectPoint(d, 0, 1, 2);
    EXPECT_EQ(d.w, 7.0);
    CV3DDPoint n = -a;
    ExpectPoint(n, -1, -2, -3);
    // Negation is the exception: it resets w to 0.
    EXPECT_EQ(n.w, 0.0);
    CV3DDPoint m = a * 2;
    EXPECT_EQ(m.w, 7.0);
    a += b;
    EXPECT_EQ(a.w, 7.0);
    a -= b;
    ExpectPoint(a, 1, 2, 3);

    C3DDPoint third = CV3DDPoint(2, 4, 6, 7) / 2;
    ExpectPoint(third, 1, 2, 3);
    ExpectPoint(CV3DDPoint(2, 4, 6, 7) / 1e-6, 2, 4, 6);

    EXPECT_EQ(CV3DDPoint(C3DDPoint(1, 2, 3)).w, 0.0);
    EXPECT_EQ(CV3DDPoint(C3DDPoint(1, 2, 3), 4).w, 4.0);
    CV3DDPoint c(5, 5, 5, 5);
    c = C3DDPoint(1, 2, 3);
    // Assigning a three-value point clears the old w of 5 rather than keeping it.
    EXPECT_EQ(c.w, 0.0);
    CV3DDPoint copy(0, 0, 0, 0);
    copy = CV3DDPoint(1, 2, 3, 6);
    EXPECT_EQ(copy.w, 6.0);
}

} // namespace
