/*
 * Checks the curve profile: its pass point, where the two end tangents meet, the points traced
 * from (0, 0) to (width, height), and the height read back at a given x. Expected values come from
 * hand-worked cases and from a cubic Bezier rebuilt here from the pass point. The special cases
 * are tangents that are parallel or lie on one line, a profile of no size, and lookups outside or
 * just beside the stored points.
 */
#include "ringcore/engrave/curveprofile.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using Points = CArray<CDPoint, CDPoint>;

// The cubic Bezier of the profile, sampled densely, as an independent reference.
double DistanceToCurve(const CDPoint c[4], CDPoint p) {
    double best = 1e300;
    // With the controls used here neighbouring samples lie at most about 0.0011 apart, so sampling
    // adds at most about 0.0005 to a distance, within the 1e-3 the caller allows.
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0, u = 1 - t;
        const double x =
            u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x;
        const double y =
            u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y;
        best = std::min(best, std::hypot(x - p.x, y - p.y));
    }
    return best;
}

TEST(CurveProfile, PassPointAndProfileFollowTheTangents) {
    struct Case {
        double w, h, top, bottom, passX, passY;
    } cases[] = {
        {10, 10, 0, 0, 0, 10}, // x = 0 meets y = 10
        {10, 10, 90, 0, 0, 0}, // parallel and apart: the incoming (0, 0) stays
        {8, 4, 30, 20, 0, 0},  // general crossing, checked below by the tangent equations
    };
    for (const Case& c : cases) {
        Points profile;
        CDPoint pass(0, 0);
        GetCurvePassPoint(profile, pass, c.h, c.w, c.top, c.bottom, 0.01);
        ASSERT_GE(profile.GetSize(), 2) << c.top;
        EXPECT_EQ(profile[0].x, 0.0);
        EXPECT_EQ(profile[0].y, 0.0);
        EXPECT_EQ(profile[profile.GetSize() - 1].x, c.w);
        EXPECT_EQ(profile[profile.GetSize() - 1].y, c.h);
        if (c.top == 30) {
            // On the top tangent (direction (sin a, cos a)) and the bottom one (-cos b, -sin b).
            const double a = c.top * 3.14159265 / 180, b = c.bottom * 3.14159265 / 180;
            // Each check is the cross product of a tangent's direction with the vector from its
            // end point to the pass point; it is zero when the pass point lies on that tangent.
            EXPECT_NEAR(pass.x * std::cos(a) - pass.y * std::sin(a), 0.0, 1e-9);
            EXPECT_NEAR((pass.x - c.w) * std::sin(b) - (pass.y - c.h) * std::cos(b), 0.0, 1e-9);
        } else {
            EXPECT_NEAR(pass.x, c.passX, 1e-12);
            EXPECT_NEAR(pass.y, c.passY, 1e-12);
        }
        // The inner controls lie halfway from each end to the pass point: with pass (0, 10) and a
        // 10 x 10 profile they are (0, 5) and (5, 10).
        const CDPoint ctl[4] = {CDPoint(0, 0), CDPoint(pass.x / 2, pass.y / 2),
                                CDPoint((c.w + pass.x) / 2, (c.h + pass.y) / 2), CDPoint(c.w, c.h)};
        for (INT_PTR i = 0; i < profile.GetSize(); ++i)
            EXPECT_LT(DistanceToCurve(ctl, profile[i]), 1e-3) << i;
        for (INT_PTR i = 1; i < profile.GetSize(); ++i)
            EXPECT_GE(profile[i].x, profile[i - 1].x);
    }
}

TEST(CurveProfile, DiagonalTangentsGiveTheStraightLineAppended) {
    Points profile;
    profile.Add(CDPoint(-1, -1)); // not emptied in this case
    CDPoint pass(0, 0);
    // At 45 and 45 degrees both tangents run along the line y = x and have no single crossing; the
    // pass point becomes the middle, (5, 5).
    GetCurvePassPoint(profile, pass, 10, 10, 45, 45, 0.01);
    ASSERT_EQ(profile.GetSize(), 3);
    EXPECT_EQ(profile[1].x, 0.0);
    EXPECT_EQ(profile[2].x, 10.0);
    EXPECT_EQ(profile[2].y, 10.0);
    EXPECT_EQ(pass.x, 5.0);
    EXPECT_EQ(pass.y, 5.0);
}

TEST(CurveProfile, ZeroSizeKeepsThePassPointAndGivesTwoPoints) {
    Points profile;
    CDPoint pass(0, 0);
    GetCurvePassPoint(profile, pass, 0, 0, 30, 30, 0.01);
    ASSERT_EQ(profile.GetSize(), 2);
    EXPECT_EQ(pass.x, 0.0);
    EXPECT_EQ(pass.y, 0.0);
}

TEST(CurveProfile, HeightByWidthClampsSnapsAndInterpolates) {
    Points profile;
    profile.Add(CDPoint(1, 0));
    profile.Add(CDPoint(2, 4));
    profile.Add(CDPoint(4, 6));
    profile.Add(CDPoint(4, 7)); // a vertical step: the later point wins at its x
    profile.Add(CDPoint(6, 8));
    struct {
        double x, y;
    } cases[] = {{-5, 0}, {1.000009, 0}, {1.5, 2}, {2.000001, 4}, {3, 5}, {5, 7.5}, {5.999991, 8}, {9, 8}};
    // x = 1.000009 must give exactly 0, not the interpolated 0.000036, so an x this close to a
    // stored point takes that point's height.
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(GetCurveHeightByWidth(profile, c.x), c.y) << c.x;
    Points one;
    one.Add(CDPoint(3, 2));
    EXPECT_EQ(GetCurveHeightByWidth(one, -1), 2.0);
    EXPECT_EQ(GetCurveHeightByWidth(one, 7), 2.0);
}

} // namespace
