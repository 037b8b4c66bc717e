// Knife geometry: the widths and heights of the four knife shapes by their formulas, the
// round-tip knife's values read from the bytes its dialog writes, the width and height inverse
// to each other, and knives or depths that no caller gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/knifegeometry.h"

namespace {

// The record is zeroed first, so fields that a test does not name hold 0. The bottom width and tip
// height matter for some shapes only and default to 0.
tagGRAVEKNIFEPARA Knife(int shape, double angle, double width, double bottom = 0, double tip = 0) {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeShape = shape;
    k.dKnifeAngle = angle;
    k.dKnifeWidth = width;
    k.dKnifeBottom = bottom;
    k.dKnifeTipHeight = tip;
    return k;
}

// Round tip of height T with chord W (+88), below a taper of length D widening to B (+80).
tagGRAVEKNIFEPARA RoundTaper(double T, double W, double B, double D) {
    // The round taper reuses the common fields with other meanings: T travels in the angle, B in
    // the width, W in the bottom width and D in the tip height. Knife() takes them in the order T,
    // B, W, D, unlike this function's own T, W, B, D.
    return Knife(kKnifeRoundTaper, T, B, W, D);
}

// With the full pi the tangent would be 1, about 1.8e-9 away. That is more than the 1e-9 the
// checks allow, so the expected values must use the same shortened pi.
constexpr double kTan45 = 0.9999999982051032; // tan of 45 degrees with pi as 3.14159265

TEST(KnifeGeometry, WidthsOfTheShapes) {
    struct Case {
        const char* name;
        tagGRAVEKNIFEPARA knife;
        double depth, top, bottom;
    };
    // At 45 degrees and 6 wide the flank ends at a depth of 3 / kTan45, just over 3. So 2.99 still
    // lies on the flank, and 5 lies beyond it and gives the full width.
    const tagGRAVEKNIFEPARA centre = Knife(kKnifeCone, 45, 6);
    const tagGRAVEKNIFEPARA flat = Knife(kKnifeFlatCone, 30, 6, 0.5);
    const double tan30 = std::tan(30 * 3.14159265 / 180);
    // T = 1, W = 2 (a hemisphere, R = 1), D = 4, B = 6.
    const tagGRAVEKNIFEPARA round = RoundTaper(1, 2, 6, 4);
    // The expected top is half the width at the depth and bottom a whole width, so on a cone
    // bottom is twice top. A whole width below 0.00001 is replaced by 0.1: depth 0.000004 gives
    // 0.000008 and is replaced, depth 0.00001 gives 0.00002 and stays. Round tip at depth 3: 2 of
    // the 4 taper units lie above the cap, so the half width is halfway from 1 to 3, which is 2.
    const Case cases[] = {
        {"centre knife 1 deep", centre, 1, kTan45, 2 * kTan45},
        {"centre knife 5 deep: the whole width", centre, 5, 3, 6},
        {"centre knife just above the flank end", centre, 2.99, 2.99 * kTan45, 5.98 * kTan45},
        {"centre knife at depth 0: the tip width 0 reads as 0.1", centre, 0, 0, 0.1},
        {"centre knife above the surface: half the width", centre, -1, 3, 0.1},
        {"centre knife with a tip width below 0.00001", centre, 0.000004, 0.000004 * kTan45, 0.1},
        {"centre knife with a tip width of 0.00002", centre, 0.00001, 0.00001 * kTan45, 0.00002 * kTan45},
        {"bottom knife at depth 0", flat, 0, 0.25, 0.5},
        {"bottom knife 2 deep", flat, 2, 2 * tan30 + 0.25, 0.5},
        {"bottom knife 10 deep", flat, 10, 3, 0.5},
        {"straight knife", Knife(kKnifeStraight, 8, 3.175), 2, 3.175 / 2, 3.175},
        {"round tip halfway up the cap", round, 0.5, std::sqrt(0.75), 2 * std::sqrt(0.75)},
        {"round tip at the cap's top", round, 1, 1, 2},
        {"round tip halfway up the taper", round, 3, 2, 4},
        {"round tip above the taper: the taper's top", round, 7, 3, 6},
        {"round tip at depth 0", round, 0, 0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagGRAVEKNIFEPARA k = c.knife;
        EXPECT_NEAR(GetTopWidthByHeight(k, c.depth), c.top, 1e-9);
        EXPECT_NEAR(GetBottomWidth(k, c.depth), c.bottom, 1e-9);
    }
}

TEST(KnifeGeometry, NarrowestWidthAndOffsetWidth) {
    struct Case {
        const char* name;
        tagGRAVEKNIFEPARA knife;
        double depth;
        bool fine; // image value and path option both set
        double minWidth, offset;
    };
    // The offset is the whole width at the depth, with 0.01 in place of 0. With the fine setting
    // the cone and the round tip drop to 0.01 and the flat tip to half its width, 0.25, while the
    // straight knife keeps its 2. Round tip at depth 3: twice the half width 2 gives 4.
    const Case cases[] = {
        {"centre knife at depth 0", Knife(kKnifeCone, 45, 6), 0, false, 0.1, 0.01},
        {"centre knife 1 deep", Knife(kKnifeCone, 45, 6), 1, false, 0.1, 2 * kTan45},
        {"centre knife, fine", Knife(kKnifeCone, 45, 6), 1, true, 0.1, 0.01},
        {"bottom knife", Knife(kKnifeFlatCone, 30, 6, 0.5), 0, false, 0.5, 0.5},
        {"bottom knife, fine", Knife(kKnifeFlatCone, 30, 6, 0.5), 3, true, 0.5, 0.25},
        {"straight knife", Knife(kKnifeStraight, 8, 2), 1, true, 2, 2},
        {"straight knife of no width", Knife(kKnifeStraight, 8, 0), 1, false, 0, 0.01},
        {"round tip", RoundTaper(1, 2, 6, 4), 3, false, 0.1, 4},
        {"round tip, fine", RoundTaper(1, 2, 6, 4), 3, true, 0.1, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagGRAVEKNIFEPARA k = c.knife;
        tagGRAVEKNIFESTYLE style{};
        style.SetGraveDepth(c.depth);
        style.SetBWValue(c.fine ? 1 : 0);
        // The path option is set for every case, so the image value alone switches the fine
        // setting on and off in this loop.
        style.SetPathOption(1);
        EXPECT_NEAR(CGraveManager::GetMinKnifeWidth(k), c.minWidth, 1e-12);
        EXPECT_NEAR(CGraveManager::GetSuitableAddDist(k, style), c.offset, 1e-9);
    }
    // Fine needs both words.
    tagGRAVEKNIFEPARA k = Knife(kKnifeCone, 45, 6);
    // A fresh style leaves the path option at 0. With the image value at 1 the offset must still
    // be the whole width at depth 1, not 0.01.
    tagGRAVEKNIFESTYLE style{};
    style.SetGraveDepth(1);
    style.SetBWValue(1);
    EXPECT_NEAR(CGraveManager::GetSuitableAddDist(k, style), 2 * kTan45, 1e-9);
}

TEST(KnifeGeometry, HeightsAtARadius) {
    struct Case {
        const char* name;
        tagGRAVEKNIFEPARA knife;
        double r, height;
    };
    const tagGRAVEKNIFEPARA round = RoundTaper(1, 2, 6, 4);
    // Flank heights are (r - half the tip width) / tan(angle): the bottom knife at radius 2 gives
    // (2 - 1) / kTan45. On the cap the height is R - sqrt(R * R - r * r), here 1 - sqrt(1 - 0.75)
    // = 0.5. On the taper it is T plus the share of D: 1 + 4 * (2 - 1) / (3 - 1) = 3. Radii past
    // the edge keep the height of the edge.
    const Case cases[] = {
        {"centre knife at radius 1", Knife(kKnifeCone, 45, 6), 1, 1 / kTan45},
        {"centre knife past its width", Knife(kKnifeCone, 45, 6), 5, 3 / kTan45},
        {"bottom knife inside the flat tip", Knife(kKnifeFlatCone, 45, 6, 2), 0.5, 0},
        {"bottom knife on the flank", Knife(kKnifeFlatCone, 45, 6, 2), 2, 1 / kTan45},
        {"bottom knife past its width", Knife(kKnifeFlatCone, 45, 6, 2), 3, 2 / kTan45},
        {"straight knife inside", Knife(kKnifeStraight, 8, 2), 1.99998, 0},
        {"straight knife at its width", Knife(kKnifeStraight, 8, 2), 1.99999, 2},
        {"round tip at the axis", round, 0, 0},
        {"round tip on the cap", round, std::sqrt(0.75), 0.5},
        {"round tip at the cap's edge", round, 1, 1},
        {"round tip on the taper", round, 2, 3},
        {"round tip at the taper's top", round, 3, 5},
        {"round tip beyond", round, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagGRAVEKNIFEPARA k = c.knife;
        EXPECT_NEAR(ChangeWidthToHeight(k, c.r), c.height, 1e-9);
    }
}

TEST(KnifeGeometry, DepthForAGrooveRadius) {
    struct Case {
        const char* name;
        tagGRAVEKNIFEPARA knife;
        double r, limit, allowance, depth;
    };
    const tagGRAVEKNIFEPARA round = RoundTaper(1, 2, 6, 4);
    // The expected depth is the height at the radius plus the allowance, held to the cutting
    // height and then to the limit. Bottom knife at 2.9: 1.9 + 1 = 2.9 is over the cutting height
    // of 2, so about 2 comes back. The straight knife has no slope to work from and takes the
    // limit, up to its cutting length of 8.
    const Case cases[] = {
        {"centre knife", Knife(kKnifeCone, 45, 6), 1, 10, 0.1, 1 / kTan45 + 0.1},
        {"centre knife as wide as the knife: the cutting height", Knife(kKnifeCone, 45, 6), 3, 10, 0.1,
         3 / kTan45},
        {"centre knife, limited", Knife(kKnifeCone, 45, 6), 1, 0.5, 0.1, 0.5},
        {"bottom knife", Knife(kKnifeFlatCone, 45, 6, 2), 2, 10, 0, 1 / kTan45},
        {"bottom knife past the cutting height", Knife(kKnifeFlatCone, 45, 6, 2), 2.9, 10, 1, 2 / kTan45},
        {"straight knife: the limit", Knife(kKnifeStraight, 8, 2), 1, 3, 0, 3},
        {"straight knife: at most the cutting length", Knife(kKnifeStraight, 8, 2), 1, 30, 0, 8},
        {"round tip on the cap", round, std::sqrt(0.75), 10, 0.25, 0.75},
        {"round tip on the taper", round, 2, 10, 0.5, 3.5},
        {"round tip as wide as the taper", round, 3, 10, 0.5, 5},
        {"round tip, limited", round, 2, 2, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagGRAVEKNIFEPARA k = c.knife;
        EXPECT_NEAR(GetSuitableHeightbyWidth(k, c.r, c.limit, c.allowance), c.depth, 1e-9);
    }
}

// Random knives of shapes 0, 1 and 3 (round tips at most a hemisphere, tapers widening).
TEST(KnifeGeometry, HeightOfTheHalfWidthIsTheDepthOverTheCuttingHeight) {
    // A fixed seed gives the same knives on every run, so a round number printed by a failure can
    // be run again.
    std::mt19937 rng(16);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 3000; ++round) {
        tagGRAVEKNIFEPARA k;
        double cutting;
        // The shapes take turns, 1000 rounds each. Every branch must also set the cutting height,
        // because the depth tried below is a fraction of it.
        switch (round % 3) {
        case 0:
            k = Knife(kKnifeCone, 5 + 80 * u(rng), 0.5 + 10 * u(rng));
            cutting = k.dKnifeWidth / (2 * std::tan(k.dKnifeAngle * 3.14159265 / 180));
            break;
        case 1:
            k = Knife(kKnifeFlatCone, 5 + 80 * u(rng), 1 + 10 * u(rng));
            // The tip is set after the knife is built because it depends on the random width. At
            // no more than 0.9 of that width it leaves a flank, so the cutting height stays above
            // 0.
            k.dKnifeBottom = k.dKnifeWidth * 0.9 * u(rng);
            cutting = (k.dKnifeWidth - k.dKnifeBottom) / (2 * std::tan(k.dKnifeAngle * 3.14159265 / 180));
            break;
        default: {
            // T is at most W / 2, a hemisphere; a higher cap would be widest below its edge, and
            // one half width would then belong to two heights. B exceeds W by at least 0.1, so the
            // taper always has a slope to invert.
            const double W = 0.2 + 4 * u(rng), T = W / 2 * (0.05 + 0.95 * u(rng));
            k = RoundTaper(T, W, W + 0.1 + 6 * u(rng), 0.1 + 8 * u(rng));
            cutting = T + k.dKnifeTipHeight;
            break;
        }
        }
        // Depths stay between 0.1 and 99.9 percent of the cutting height. At 0 the width may be
        // replaced, and above the top it no longer changes, so the depth could not be got back
        // there.
        const double h = cutting * (0.001 + 0.998 * u(rng));
        const double back = ChangeWidthToHeight(k, GetTopWidthByHeight(k, h));
        // The tolerance grows with the cutting height, since the rounding error of the way there
        // and back grows with the size of the numbers.
        ASSERT_NEAR(back, h, 1e-9 * (1 + cutting)) << "round " << round << " shape " << k.nKnifeShape;
    }
}

// The cap and the taper use different formulas, so their heights and widths must agree where they
// meet. Each edge is tried exactly on it and 1e-9 inside it.
TEST(KnifeGeometry, RoundTipHeightIsContinuousAtTheCapAndTaperEdges) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 500; ++round) {
        const double W = 0.2 + 4 * u(rng), T = W / 2 * (0.05 + 0.95 * u(rng));
        const double B = W + 0.1 + 6 * u(rng), D = 0.1 + 8 * u(rng);
        tagGRAVEKNIFEPARA k = RoundTaper(T, W, B, D);
        const double e = 1e-9;
        // The cap is steepest at its edge (vertical for a hemisphere): within sqrt(2 R e).
        const double R = W * W / (8 * T) + T / 2;
        // R is the cap's radius from its chord and height; W = 2 and T = 1 give 4 / 8 + 1 / 2 = 1.
        // For that hemisphere a step of 1e-9 in radius moves the height by about 4.5e-5, so a
        // fixed tolerance like 1e-9 would fail here.
        EXPECT_NEAR(ChangeWidthToHeight(k, W / 2 - e), T, 2 * std::sqrt(2 * R * e) + 1e-9);
        EXPECT_NEAR(ChangeWidthToHeight(k, W / 2), T, 1e-12);
        EXPECT_NEAR(ChangeWidthToHeight(k, B / 2 - e), T + D, 1e-6);
        EXPECT_NEAR(ChangeWidthToHeight(k, B / 2), T + D, 1e-12);
        EXPECT_NEAR(GetTopWidthByHeight(k, T - e), W / 2, 1e-4);
        EXPECT_NEAR(GetTopWidthByHeight(k, T), W / 2, 1e-12);
        EXPECT_NEAR(GetTopWidthByHeight(k, T + D - e), B / 2, 1e-6);
        // Rising from the tip.
        double last = -1;
        // The 41 radii run from the axis to 1.1 times the taper's half width. The last ones lie
        // beyond the knife, where the height stays level, so the check is "not less than" and the
        // final height must be T + D.
        for (int s = 0; s <= 40; ++s) {
            const double r = B / 2 * 1.1 * s / 40;
            const double hgt = ChangeWidthToHeight(k, r);
            EXPECT_GE(hgt, last);
            last = hgt;
        }
        EXPECT_NEAR(last, T + D, 1e-12);
    }
}

// Comparisons with NaN are false, so the result depends on which branch each formula falls through
// to. The test pins the bottom widths, needs a real number as the offset, and asks of the other
// calls only that they return.
TEST(KnifeGeometry, KnivesAndDepthsNoCallerGives) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int shape : {kKnifeCone, kKnifeFlatCone, kKnifeStraight, kKnifeRoundTaper}) {
        SCOPED_TRACE(shape);
        tagGRAVEKNIFEPARA k = shape == kKnifeRoundTaper ? RoundTaper(1, 2, 6, 4) : Knife(shape, 30, 6, 1);
        tagGRAVEKNIFESTYLE style{};
        style.SetGraveDepth(nan);
        // With a NaN depth the cone gives its full width of 6 and the round tip 0.1. For the flat
        // tip and the straight knife the width does not depend on the depth, so depth 1 serves as
        // the reference.
        EXPECT_EQ(GetBottomWidth(k, nan), shape == kKnifeCone || shape == kKnifeRoundTaper
                                              ? (shape == kKnifeCone ? 6.0 : 0.1)
                                              : GetBottomWidth(k, 1));
        const double offset = CGraveManager::GetSuitableAddDist(k, style);
        EXPECT_FALSE(std::isnan(offset));
        (void)GetTopWidthByHeight(k, nan);
        (void)ChangeWidthToHeight(k, nan);
        (void)GetSuitableHeightbyWidth(k, nan, nan, nan);
    }
    // Knives without width or angle give no crash.
    for (int shape : {kKnifeCone, kKnifeFlatCone, kKnifeStraight, kKnifeRoundTaper}) {
        // An angle of 0 makes the tangent 0, which the flank formulas divide by, and the round
        // taper gets neither cap nor taper. The results are thrown away; the calls only have to
        // come back.
        tagGRAVEKNIFEPARA zero = Knife(shape, 0, 0);
        (void)GetTopWidthByHeight(zero, 1);
        (void)GetBottomWidth(zero, 1);
        (void)ChangeWidthToHeight(zero, 1);
        (void)GetSuitableHeightbyWidth(zero, 1, 2, 0);
    }
    // Shapes outside 0 to 3 break the callers' contract: checked in debug builds.
    tagGRAVEKNIFEPARA odd = Knife(7, 30, 6, 1);
    tagGRAVEKNIFESTYLE style{};
    // In a debug build each statement runs in a child process that must die with this text, so the
    // test itself goes on. With NDEBUG the statement simply runs in place and has to return.
    EXPECT_DEBUG_DEATH((void)GetTopWidthByHeight(odd, 1), "assertion failed");
    EXPECT_DEBUG_DEATH((void)ChangeWidthToHeight(odd, 1), "assertion failed");
    EXPECT_DEBUG_DEATH((void)GetSuitableHeightbyWidth(odd, 1, 2, 0), "assertion failed");
    EXPECT_DEBUG_DEATH((void)CGraveManager::GetMinKnifeWidth(odd), "assertion failed");
    EXPECT_DEBUG_DEATH((void)CGraveManager::GetSuitableAddDist(odd, style), "assertion failed");
}

} // namespace
