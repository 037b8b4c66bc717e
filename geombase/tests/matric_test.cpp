#include "geombase/matric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geombase/tests/oracle.h"

namespace {

using oracle::ExpectPoint;

constexpr double kTruePi = 3.14159265358979323846;

CMatric FromRows(std::initializer_list<double> v) {
    double a[9];
    int i = 0;
    for (double x : v)
        a[i++] = x;
    return CMatric(a, 3);
}

void ExpectSameMatrix(const CMatric& a, const CMatric& b, double tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.GetData(i, j), b.GetData(i, j), tol) << i << "," << j;
}

TEST(MatricTest, ElementAccessIgnoresOutOfRange) {
    CMatric m;
    EXPECT_EQ(m.GetDimision(), 3);
    EXPECT_TRUE(m.IsNormal());
    EXPECT_EQ(m.GetData(3, 0), 0.0);
    EXPECT_EQ(m.GetData(-1, 0), 0.0);
    m.SetData(0, 3, 5);
    m.SetData(-1, 1, 5);
    EXPECT_TRUE(m.IsNormal());
    m.SetData(1, 2, 5);
    EXPECT_EQ(m.GetData(1, 2), 5.0);

    // Element (row, col) is store[col + row * n]; a new dimension reinterprets the store.
    CMatric r = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(r.GetData(1, 0), 4.0);
    r.SetDimision(2);
    EXPECT_EQ(r.GetData(1, 0), 3.0);
    EXPECT_EQ(r.GetData(2, 0), 0.0);
}

TEST(MatricTest, IsNormalToleratesTinyDeviation) {
    CMatric m;
    m.SetData(2, 0, 9e-6);
    EXPECT_EQ(m.IsNormal(), 1);
    m.SetData(2, 0, 2e-5);
    EXPECT_EQ(m.IsNormal(), 0);
    CMatric d;
    d.SetData(1, 1, 1.00002);
    EXPECT_EQ(d.IsNormal(), 0);
}

TEST(MatricTest, IsNormalNeedsEveryElementStrictlyWithinTheTolerance) {
    struct Case {
        int row, col;
        double value;
        int want;
    } cases[] = {
        // Exactly 1e-5 off is not within 1e-5.
        {2, 0, 1e-5, 0},
        {0, 1, -1e-5, 0},
        {2, 1, 9.99e-6, 1},
        {1, 1, 1 - 9.99e-6, 1},
        // A NaN element is not the identity's.
        {0, 0, std::nan(""), 0},
        {2, 2, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        CMatric m;
        m.SetData(c.row, c.col, c.value);
        EXPECT_EQ(m.IsNormal(), c.want) << c.row << "," << c.col << " = " << c.value;
    }
}

TEST(MatricTest, ArithmeticFollowsTheRightOperandsDimension) {
    CMatric a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 10});
    CMatric b = FromRows({2, 0, 1, 1, 3, 0, 0, 1, 1});
    CMatric p = a * b;
    EXPECT_EQ(p.GetData(0, 0), 1 * 2 + 2 * 1 + 3 * 0.0);
    EXPECT_EQ(p.GetData(2, 2), 7 * 1 + 8 * 0 + 10 * 1.0);
    EXPECT_EQ((a + b).GetData(0, 2), 4.0);
    EXPECT_EQ((a - b).GetData(2, 2), 9.0);
    EXPECT_EQ((a * 2.0).GetData(1, 1), 10.0);
    CMatric c = a;
    c *= b;
    ExpectSameMatrix(c, p, 0.0);
    c = a;
    c += b;
    EXPECT_EQ(c.GetData(1, 0), 5.0);
    c -= b;
    ExpectSameMatrix(c, a, 0.0);
    c *= 0.5;
    EXPECT_EQ(c.GetData(2, 2), 5.0);

    // A 2x2 right operand: only its elements take part, the result is 2x2.
    CMatric two(2);
    two.SetData(0, 1, 7);
    CMatric s = a + two;
    EXPECT_EQ(s.GetDimision(), 2);
    EXPECT_EQ(s.GetData(0, 1), 2 + 7.0);
    EXPECT_EQ(s.GetData(2, 2), 0.0);
    // In place, this matrix keeps its dimension and only the 2x2 block changes.
    CMatric t = a;
    t += two;
    EXPECT_EQ(t.GetDimision(), 3);
    EXPECT_EQ(t.GetData(0, 1), 9.0);
    EXPECT_EQ(t.GetData(2, 2), 10.0);
}

TEST(MatricTest, ReverseInvertsRandomMatrices) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-5, 5);
    int inverted = 0;
    for (int i = 0; i < 200; ++i) {
        double v[9];
        for (double& x : v)
            x = u(rng);
        if (i % 4 == 0) v[0] = 0; // forces a row exchange
        CMatric a(v, 3);
        CMatric inv = a;
        if (!inv.Reverse()) continue;
        ++inverted;
        EXPECT_TRUE((a * inv).IsNormal()) << i;
        EXPECT_TRUE((inv * a).IsNormal()) << i;
    }
    EXPECT_GT(inverted, 190);
}

TEST(MatricTest, ReverseEdgeCases) {
    CMatric id;
    EXPECT_EQ(id.Reverse(), 1);
    EXPECT_TRUE(id.IsNormal());

    CMatric singular;
    singular.SetData(0, 0, 0);
    CMatric before = singular;
    EXPECT_EQ(singular.Reverse(), 0);
    ExpectSameMatrix(singular, before, 0.0);

    CMatric rank2 = FromRows({1, 2, 3, 2, 4, 6, 1, 0, 1});
    CMatric keep = rank2;
    EXPECT_EQ(rank2.Reverse(), 0);
    ExpectSameMatrix(rank2, keep, 0.0);

    CMatric perm = FromRows({0, 1, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(perm.Reverse(), 1);
    ExpectSameMatrix(perm, FromRows({0, 1, 0, 1, 0, 0, 0, 0, 1}), 0.0);

    // The pivot search takes the first usable row: a column whose entries are all within 1e-5
    // of zero counts as singular, however small the other entries are.
    CMatric tiny = FromRows({1e-6, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(tiny.Reverse(), 0);
}

TEST(MatricTest, FactoriesMapPointsAsDocumented) {
    const double tol = 1e-12;
    // A quarter turn clockwise in a y-up frame, through plain sine and cosine.
    CDPoint q = CDPoint(1, 0) * GetBaseRotateMatric(kTruePi / 2);
    EXPECT_EQ(q.x, std::cos(kTruePi / 2));
    EXPECT_EQ(q.y, -1.0);
    ExpectPoint(CDPoint(2, 1) * GetRotateMatric(CDPoint(1, 1), kTruePi), 0, 1, tol);
    ExpectPoint(CDPoint(2, 1) * GetRotateMatric(1.0, 1.0, kTruePi), 0, 1, tol);
    ExpectPoint(CDPoint(1, 0) * GetMirrorMatric(CDPoint(0, 0), CDPoint(1, 1)), 0, 1, tol);
    // Equal points: the mirror in the horizontal line through them.
    ExpectPoint(CDPoint(3, 5) * GetMirrorMatric(CDPoint(1, 2), CDPoint(1, 2)), 3, -1, tol);
    ExpectPoint(CDPoint(2, 2) * GetStretchMatric(CDPoint(1, 1), 2, 3), 3, 4, tol);
    ExpectPoint(CDPoint(0, 2) * GetBaseKrewMatric(0.5, 0), 1, 2, tol);
    ExpectPoint(CDPoint(2, 3) * GetKrewmatric(CDPoint(1, 1), 0.5, 0.25), 3, 3.25, tol);
    ExpectPoint(CDPoint(2, 3) * GetMirrorXAxleMatric(), 2, -3, 0.0);
    ExpectPoint(CDPoint(2, 3) * GetMirrorYAxleMatric(), -2, 3, 0.0);
    ExpectPoint(CDPoint(2, 3) * GetBaseStretchMatric(2, -1), 4, -3, 0.0);
    ExpectPoint(CDPoint(2, 3) * GetOffsetMatric(CDPoint(1, -1)), 3, 2, 0.0);

    // A product applies its left factor first: moved, then turned about the origin.
    CMatric moveThenTurn = GetOffsetMatric(1, 0) * GetBaseRotateMatric(kTruePi / 2);
    ExpectPoint(CDPoint(0, 0) * moveThenTurn, 0, -1, tol);
    CMatric turnThenMove = GetBaseRotateMatric(kTruePi / 2) * GetOffsetMatric(1, 0);
    ExpectPoint(CDPoint(0, 0) * turnThenMove, 1, 0, tol);
}

TEST(MatricTest, TransformPropertiesOnRandomInput) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 100; ++i) {
        CDPoint c(u(rng), u(rng)), p(u(rng), u(rng)), a(u(rng), u(rng)), b(u(rng), u(rng));
        double th = u(rng);
        // Rotation about c keeps the distance from c and turns the opposite way to GetRotate.
        CDPoint r = p * GetRotateMatric(c, th);
        EXPECT_NEAR((r - c).GetLength(), (p - c).GetLength(), 1e-9);
        CDPoint expect = c + (p - c).GetRotate(-th);
        ExpectPoint(r, expect.x, expect.y, 1e-9);
        // A mirror is its own inverse and keeps points of its line.
        CMatric m = GetMirrorMatric(a, b);
        EXPECT_TRUE((m * m).IsNormal());
        CDPoint onLine = a + (b - a) * 0.3;
        CDPoint image = onLine * m;
        ExpectPoint(image, onLine.x, onLine.y, 1e-9);
        // A stretch about c followed by its reverse gives the point back.
        double sx = u(rng), sy = u(rng);
        if (std::fabs(sx) < 0.1 || std::fabs(sy) < 0.1) continue;
        CMatric s = GetStretchMatric(c, sx, sy);
        CMatric inv = s;
        ASSERT_EQ(inv.Reverse(), 1);
        CDPoint back = (p * s) * inv;
        ExpectPoint(back, p.x, p.y, 1e-9);
    }
}

} // namespace
