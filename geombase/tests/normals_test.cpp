/*
 * Checks the feet of perpendiculars and the touching points of tangents, from a point to a line, a
 * circle and an ellipse. Fixed cases with known answers pin down the return count, the order of
 * the points and what happens to the output when there is no solution. Random cases then test the
 * geometry itself: a result must lie on the curve and its tangent or normal must pass through the
 * given point, or the nearest foot must agree with the oracle's distance. The generators start
 * from fixed seeds, so a failure repeats on the next run.
 */
#include "geombase/normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

typedef CArray<CDPoint, CDPoint> CPointArray;

// Compares in order, so it also fixes which point comes first. A tolerance of 0 asks for exact
// equality.
void ExpectPoints(const CPointArray& got, const std::vector<CDPoint>& want, double tol) {
    // A fatal check, so the loop does not read past the end of got. It leaves this helper only;
    // the calling test goes on.
    ASSERT_EQ(got.GetSize(), static_cast<INT_PTR>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << i;
    }
}

// Value of the ellipse equation minus 1 at p (0 on the curve).
double EllipseValue(CDPoint p, CDPoint c, double a, double b, double theta) {
    // Moves p into the ellipse's own frame, centre at the origin and axes along x and y, where the
    // plain equation holds.
    CDPoint q = (p - c).GetRotate(-theta);
    return q.x * q.x / (a * a) + q.y * q.y / (b * b) - 1;
}

TEST(PerpendicularFootTest, FootOnTheInfiniteLine) {
    // The odd starting value shows whether the call wrote the foot at all.
    CDPoint foot(-7, -7);
    EXPECT_EQ(GetPointofVerticalLine(foot, CDPoint(3, 4), CDPoint(0, 0), CDPoint(10, 0)), 1);
    EXPECT_NEAR(foot.x, 3, 1e-12);
    EXPECT_NEAR(foot.y, 0, 1e-12);
    // The foot at x = 20 lies beyond the end (10, 0), so it must not be clamped to the segment.
    EXPECT_EQ(GetPointofVerticalLine(foot, CDPoint(20, 5), CDPoint(0, 0), CDPoint(10, 0)), 1);
    EXPECT_NEAR(foot.x, 20, 1e-12);
    EXPECT_NEAR(foot.y, 0, 1e-12);

    CDPoint kept(-7, -7);
    // Two points 5e-5 apart do not define a line for this function: it returns 0 and must leave
    // the foot as it was.
    EXPECT_EQ(GetPointofVerticalLine(kept, CDPoint(3, 4), CDPoint(1, 1), CDPoint(1.00005, 1)), 0);
    EXPECT_EQ(kept.x, -7);
    EXPECT_EQ(kept.y, -7);

    oracle::Lcg rnd{3};
    for (int k = 0; k < 100; ++k) {
        CDPoint p(rnd(-20, 20), rnd(-20, 20)), a(rnd(-20, 20), rnd(-20, 20)), b(rnd(-20, 20), rnd(-20, 20));
        ASSERT_EQ(GetPointofVerticalLine(foot, p, a, b), 1);
        oracle::real dx = b.x - a.x, dy = b.y - a.y;
        // The foot is a + s * (b - a), with s the projection as a fraction of the length. For (3,
        // 4) on the line above, s = 30 / 100 = 0.3.
        oracle::real s = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        EXPECT_NEAR(foot.x, static_cast<double>(a.x + s * dx), 1e-9);
        EXPECT_NEAR(foot.y, static_cast<double>(a.y + s * dy), 1e-9);
    }
}

TEST(CircleTangencyTest, TouchingPointsFromAnOutsidePoint) {
    CPointArray out;
    CDPoint o(0, 0);
    // From distance 2 to a unit circle the touching points lie at x = 1 / 2 and y = +-sqrt(1 - 1 /
    // 4), the upper one first.
    EXPECT_EQ(GetPointofTangencyCircle(out, CDPoint(2, 0), o, 1), 2);
    ExpectPoints(out, {CDPoint(0.5, std::sqrt(0.75)), CDPoint(0.5, -std::sqrt(0.75))}, 1e-12);

    // Inside or on the circle: nothing, and out keeps what it held.
    for (CDPoint p : {CDPoint(0.5, 0.2), CDPoint(0, 1), CDPoint(0, 0)}) {
        CPointArray kept;
        kept.Add(CDPoint(9, 9));
        EXPECT_EQ(GetPointofTangencyCircle(kept, p, o, 1), 0);
        ExpectPoints(kept, {CDPoint(9, 9)}, 0);
    }

    oracle::Lcg rnd{5};
    for (int k = 0; k < 100; ++k) {
        CDPoint c(rnd(-5, 5), rnd(-5, 5));
        double r = rnd(0.5, 3);
        // The factor of at least 1.01 keeps p outside the circle, where two tangents exist.
        double ang = rnd(0, 6.28), d = r * rnd(1.01, 5);
        CDPoint p = c + CDPoint(d * std::cos(ang), d * std::sin(ang));
        ASSERT_EQ(GetPointofTangencyCircle(out, p, c, r), 2);
        for (INT_PTR i = 0; i < 2; ++i) {
            CDPoint t = out[i];
            EXPECT_NEAR(std::hypot(t.x - c.x, t.y - c.y), r, 1e-9);
            // The radius at the touching point is perpendicular to the tangent through p.
            EXPECT_NEAR((t.x - c.x) * (p.x - t.x) + (t.y - c.y) * (p.y - t.y), 0, 1e-8 * d * r);
        }
    }
}

TEST(CircleNormalTest, NearestAndFarthestPoints) {
    CPointArray out;
    CDPoint o(0, 0);
    // Here the far point comes first, while the case from (1, 1) below gives the near one first.
    // The order does not follow distance, so a caller must compare the two.
    EXPECT_EQ(GetPointofNormalCircle(out, CDPoint(3, 0), o, 1), 2);
    ExpectPoints(out, {CDPoint(-1, 0), CDPoint(1, 0)}, 1e-12);

    CPointArray kept;
    kept.Add(CDPoint(9, 9));
    // A point on the circle returns 0 and leaves the output alone, whereas the centre, tested
    // next, returns 0 and empties it.
    EXPECT_EQ(GetPointofNormalCircle(kept, CDPoint(1, 0), o, 1), 0);
    ExpectPoints(kept, {CDPoint(9, 9)}, 0);
    // At the centre the line is undefined: nothing, with out emptied.
    EXPECT_EQ(GetPointofNormalCircle(kept, o, o, 1), 0);
    EXPECT_EQ(kept.GetSize(), 0);

    // The output still holds two points from the first call, so the size check also shows that
    // results replace old contents. Along the diagonal the radius 2 gives steps of 2 / sqrt(2) =
    // sqrt(2).
    EXPECT_EQ(GetPointofNormalCircle(out, CDPoint(1, 1), CDPoint(-1, -1), 2), 2);
    double s = std::sqrt(2.0);
    ExpectPoints(out, {CDPoint(-1 + s, -1 + s), CDPoint(-1 - s, -1 - s)}, 1e-12);
}

TEST(EllipseTangencyTest, TouchingPointsFromAnOutsidePoint) {
    CPointArray out;
    CDPoint o(0, 0);
    EXPECT_EQ(GetPointofTangencyEllipse(out, CDPoint(4, 0), o, 2, 1, 0), 2);
    // The touching points have x = a * a / 4 = 1, and then y = +-sqrt(1 - 1 / 4).
    ExpectPoints(out, {CDPoint(1, std::sqrt(0.75)), CDPoint(1, -std::sqrt(0.75))}, 1e-12);

    // A point inside on the ellipse's own axis has no tangent.
    EXPECT_EQ(GetPointofTangencyEllipse(out, CDPoint(1, 0), o, 2, 1, 0), 0);
    EXPECT_EQ(GetPointofTangencyEllipse(out, o, o, 2, 1, 0), 0);
    // Unlike the circle version, a failed call clears the output; it held two points before.
    EXPECT_EQ(out.GetSize(), 0);

    oracle::Lcg rnd{8};
    for (int k = 0; k < 100; ++k) {
        CDPoint c(rnd(-5, 5), rnd(-5, 5));
        double a = rnd(1, 4), b = rnd(0.5, 3), theta = rnd(-3, 3);
        // Both semi-axes are enlarged by at least 1.05, so p lies on a larger ellipse around the
        // real one and is outside it.
        CDPoint p = oracle::EllipsePoint(c, a * rnd(1.05, 4), b * rnd(1.05, 4), theta, rnd(0, 6.28));
        int n = GetPointofTangencyEllipse(out, p, c, a, b, theta);
        ASSERT_EQ(n, 2) << k;
        for (INT_PTR i = 0; i < n; ++i) {
            CDPoint t = out[i];
            EXPECT_NEAR(EllipseValue(t, c, a, b, theta), 0, 1e-9);
            // The tangent at t passes through p.
            CDPoint q = (t - c).GetRotate(-theta);
            // The curve's direction at q in its own frame, the derivative of (a cos t, b sin t),
            // turned back into the drawing.
            CDPoint dir = CDPoint(-q.y * a / b, q.x * b / a).GetRotate(theta);
            double cross = dir.x * (p.y - t.y) - dir.y * (p.x - t.x);
            // Divided by both lengths this is the sine of the angle between the two directions, so
            // the tolerance does not depend on size.
            EXPECT_NEAR(cross / (dir.GetLength() * std::hypot(p.x - t.x, p.y - t.y)), 0, 1e-8);
        }
    }
}

TEST(EllipseNormalTest, FeetOnTheMajorAxisAndQuarterTurn) {
    CPointArray out;
    CDPoint o(0, 0);
    int n = GetPointofNormalEllipse(out, CDPoint(5, 0), o, 2, 1, 0);
    ASSERT_GE(n, 2);
    // The feet come in pairs of right and left ends. There are just two true feet here, so a
    // longer list may hold nothing but repeats of them.
    ASSERT_EQ(n % 2, 0);
    for (int i = 0; i < n; i += 2) {
        EXPECT_EQ(out[i].x, 2);
        EXPECT_EQ(out[i + 1].x, -2);
        EXPECT_EQ(out[i].y, 0);
    }

    // A quarter turn (the literal) gives the same points turned exactly.
    CDPoint p(1.5, 0.7), c(1, -2);
    CPointArray flat, turned, tflat, tturned;
    GetPointofNormalEllipse(flat, c + p, c, 3, 1, 0);
    GetPointofNormalEllipse(turned, c + p.GetRotate(1.570796325), c, 3, 1, 1.570796325);
    GetPointofTangencyEllipse(tflat, c + p * 3, c, 3, 1, 0);
    GetPointofTangencyEllipse(tturned, c + (p * 3).GetRotate(1.570796325), c, 3, 1, 1.570796325);
    // p is inside the evolute, so four normals pass through it: (3 * 1.5)^(2/3) + 0.7^(2/3) is
    // about 3.51, below (9 - 1)^(2/3) = 4.
    ASSERT_EQ(flat.GetSize(), 4);
    ASSERT_EQ(tflat.GetSize(), 2);
    // Feet and tangent points go through the same comparison, by index, so the turn must keep the
    // order as well as the places.
    for (auto [f, t] : {std::pair{&flat, &turned}, std::pair{&tflat, &tturned}}) {
        ASSERT_EQ(f->GetSize(), t->GetSize());
        for (INT_PTR i = 0; i < f->GetSize(); ++i) {
            CDPoint want = c + ((*f)[i] - c).GetRotate(1.570796325);
            EXPECT_NEAR((*t)[i].x, want.x, 1e-12);
            EXPECT_NEAR((*t)[i].y, want.y, 1e-12);
        }
    }
}

TEST(EllipseNormalTest, FeetAreNormalAndHoldTheNearestPoint) {
    oracle::Lcg rnd{21};
    for (int k = 0; k < 60; ++k) {
        CDPoint c(rnd(-5, 5), rnd(-5, 5));
        double a = rnd(1, 4), b = rnd(0.5, 3), theta = rnd(-3, 3);
        CDPoint p = c + CDPoint(rnd(-6, 6), rnd(-6, 6));
        CPointArray out;
        int n = GetPointofNormalEllipse(out, p, c, a, b, theta);
        ASSERT_GE(n, 2) << k;
        double nearest = 1e300;
        for (INT_PTR i = 0; i < n; ++i) {
            CDPoint f = out[i];
            EXPECT_NEAR(EllipseValue(f, c, a, b, theta), 0, 1e-7);
            // p - f is parallel to the normal at f, to the root test's tolerance.
            CDPoint q = (f - c).GetRotate(-theta);
            CDPoint normal = CDPoint(q.x / (a * a), q.y / (b * b)).GetRotate(theta);
            double cross = normal.x * (p.y - f.y) - normal.y * (p.x - f.x);
            // Divided by the normal's length alone, this is how far p lies from the normal line
            // through f, a distance and not an angle.
            EXPECT_NEAR(cross / normal.GetLength(), 0, 1e-5);
            nearest = std::fmin(nearest, std::hypot(p.x - f.x, p.y - f.y));
        }
        double want = static_cast<double>(oracle::DistToEllipse(c, a, b, theta, p));
        // Being normal is not enough: a lost foot would leave the others valid but make the
        // smallest distance too large.
        EXPECT_NEAR(nearest, want, 1e-7) << k;
    }
}

// For a nearly circular ellipse the quartic of the feet degenerates towards a cubic whose
// closed-form roots are too coarse for the foot test; every point still has its nearest foot.
TEST(EllipseNormalTest, NearlyCircularEllipseKeepsItsNearestFoot) {
    oracle::Lcg rnd{23};
    for (double flattening : {1e-3, 1e-4, 1e-5}) {
        for (int k = 0; k < 60; ++k) {
            CDPoint c(rnd(-3, 3), rnd(-3, 3));
            // At a = 4 and the smallest flattening the axes differ by just 4e-5. Exact circles do
            // not occur here.
            double a = rnd(0.5, 4), b = a * (1 - flattening), theta = rnd(-3, 3);
            CDPoint p = c + CDPoint(rnd(-6, 6), rnd(-6, 6));
            CPointArray out;
            int n = GetPointofNormalEllipse(out, p, c, a, b, theta);
            ASSERT_GE(n, 2) << flattening << " " << k;
            double nearest = 1e300;
            for (INT_PTR i = 0; i < n; ++i)
                nearest = std::fmin(nearest, std::hypot(p.x - out[i].x, p.y - out[i].y));
            double want = static_cast<double>(oracle::DistToEllipse(c, a, b, theta, p));
            EXPECT_NEAR(nearest, want, 1e-7) << flattening << " " << k;
        }
    }
}

} // namespace
