/*
 * Checks how the values typed into the engraving dialogs become a stored knife style and how a
 * stored style is turned back into dialog values. The build tests copy the starting style's bytes,
 * write the expected fields at their offsets and compare the whole record, so a change to any
 * other byte fails too. Several of them then load the built style again to see what a reopened
 * dialog would show. The remaining tests call the calculations directly: pass counts, knife depth,
 * preview dragging, spin steps and fill kinds. No test depends on state left by another.
 */
#include "moredialogs/engravevalues.h"

#include <cmath>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "moredialogs/tests/hand_records.h"

namespace {

using handrec::Bytes;
using handrec::BytesOf;

// The stored style as bytes, to be edited at the offsets the dialogs write.
Bytes Stored(const tagGRAVEKNIFESTYLE& s) {
    Bytes b(220);
    // BytesOf replaces the zero-filled buffer, so the bytes start as an exact copy of the style.
    b.b = BytesOf(s);
    return b;
}

// The values both inlay dialogs show, to compare what a style opens with against what was typed.
auto SharedOf(const EmbedValues& v) {
    // std::tie holds references, so the values must outlive the comparison; a temporary must not
    // be passed. Exact comparison is sound because a float widened to double and narrowed again
    // keeps its value.
    return std::tie(v.depth, v.clearance, v.splitStep, v.feedSpeed, v.spindle, v.toolNo, v.splitDepth,
                    v.direction);
}

TEST(EngraveValues, AngularStyleIsTheStoredStyleWithItsFieldsAndKind28) {
    const tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(3);
    AngularValues v;
    v.depth = 3.2f;
    v.passDepth = 1.0f;
    v.secondLength = 0.7f;
    v.thirdLength = 0.3f;
    v.feedSpeed = 25.5f;
    v.spindle = 18000;
    v.overlapPercent = 29;
    v.toolNo = 4;
    v.kindSwitch = 1;
    v.direction = 1;
    v.segmentChoice = 1;
    Bytes want = Stored(stored);
    // Typed floats are widened, not retyped: double(3.2f) is 3.2000000476837158, whose bytes
    // differ from those of 3.2. The overlap is different, as 29 is divided by 100 in double and
    // gives exactly the bytes of 0.29.
    want.F64(0, double(3.2f)).I32(8, 1).I32(12, 28).F64(20, 0.29).I32(32, 0).F64(36, double(0.3f));
    want.I32(56, 1).F64(60, 1.0).F64(100, double(0.7f)).I32(164, 1).I32(168, 1).I32(176, 1);
    want.F32(196, 25.5f).I32(204, 18000).I32(212, 4);
    EXPECT_EQ(BytesOf(BuildAngularStyle(stored, v)), want.b);

    // Opening shows the stored values again; 0.29 is 29 per cent.
    AngularValues back;
    LoadAngularValues(BuildAngularStyle(stored, v), back);
    // 0.29 * 100 is 28.999999999999996 in double, so a plain cut to int would show 28. The load
    // has to round.
    EXPECT_EQ(back.overlapPercent, 29);
    EXPECT_EQ(back.depth, 3.2f);
    EXPECT_EQ(back.toolNo, 4);
}

// The smaller of depth and needed depth is divided by the pass depth, and a rest above the
// tolerance costs one more pass. Depth 3.2 in passes of 1 gives three whole passes and a rest of
// 0.2, so 4. A rest of 0.000009 is ignored while 0.00002 counts. The 1e9 rows leave the needed
// depth out of play.
TEST(EngraveValues, AngularPassesCountTheRestAboveTheTolerance) {
    struct Case {
        double depth, needed, pass;
        int n;
    } cases[] = {
        {3, 1e9, 1, 3}, {double(3.2f), 1e9, 1, 4}, {3, 2, 1, 2},       // the needed depth limits
        {3, 2.5, 1, 3}, {1.000009, 9, 1, 1},       {1.00002, 9, 1, 2}, // just within, just over
        {3, 1e9, 0, 0}, {3, 1e9, -1, 0},           {0, 5, 1, 0},       // refused: no passes
        {3, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngularPassCount(c.depth, c.needed, c.pass), c.n)
            << c.depth << " " << c.needed << " " << c.pass;
}

TEST(EngraveValues, AngularNeededDepthDividesByTheTangentOfTheKnifeAngle) {
    const tagGRAVEKNIFEPARA v45 = handrec::Knife(0, "V", kKnifeCone, 45, 6);
    // The factor is pi / 180 cut to ten decimals. With a tolerance of 1e-15 the function must use
    // the same cut value, since the full one would change the result by about 4e-9.
    EXPECT_NEAR(AngularNeededDepth(2.0, v45), 2.0 / std::tan(45 * 0.0174532925), 1e-15);
    const tagGRAVEKNIFEPARA flat = handrec::Knife(0, "V", kKnifeCone, 0, 6);
    // The tangent of 0 is 0, so the division is avoided and the depth is 0, which AngularPassCount
    // turns into no passes.
    EXPECT_EQ(AngularNeededDepth(2.0, flat), 0.0);
}

TEST(EngraveValues, BridgesStoreByModeAndNeverALengthBelowATenth) {
    // The stored mode joins the switch and the choice: 0 is off, 1 is by number, 2 is by spacing.
    // The number and the spacing both live in uBridgeAmount, so the mode decides which of them to
    // read.
    tagGRAVEKNIFESTYLE s = handrec::PatternStyle(5);
    BridgeValues v;
    v.bridgesOn = 1;
    v.mode = 0;
    v.number = 0; // typed 0: stored as 0
    v.length = 0;
    v.height = 0.5;
    StoreBridgeValues(v, s);
    EXPECT_EQ(s.byBridgeMode, 1);
    EXPECT_EQ(s.uBridgeAmount.nCount, 0);
    EXPECT_EQ(s.fBridgeLength, 0.1f);
    // The store call also corrects the caller's values: the typed length 0 has become 0.1 in v as
    // well as in the style.
    EXPECT_EQ(v.length, 0.1);
    EXPECT_EQ(s.fBridgeHeight, 0.5f);

    v.mode = 1;
    v.spacing = 12.5;
    // Only the zero above was replaced by 0.1; a tiny positive length goes into the style as it
    // is.
    v.length = 0.00001; // not below: kept
    StoreBridgeValues(v, s);
    EXPECT_EQ(s.byBridgeMode, 2);
    EXPECT_EQ(s.uBridgeAmount.fSpacing, 12.5f);
    EXPECT_EQ(s.fBridgeLength, 0.00001f);

    BridgeValues back;
    LoadBridgeValues(s, back);
    EXPECT_EQ(back.bridgesOn, 1);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.spacing, 12.5);

    // The switch wins over the choice: mode is still 1 here, yet 0 is stored.
    v.bridgesOn = 0;
    StoreBridgeValues(v, s);
    EXPECT_EQ(s.byBridgeMode, 0);
}

TEST(EngraveValues, LeadInStyle3IsTheThirdChoiceWithItsOption) {
    tagGRAVEKNIFESTYLE s = handrec::PatternStyle(9);
    s.byEntryStyle = 3;
    s.byExitStyle = 1;
    EntryExitValues v;
    LoadEntryExitValues(s, v);
    // Stored style 3 splits into choice 2 with its option set, while style 2 is the same choice
    // without it. Saving has to join the two again.
    EXPECT_EQ(v.entryChoice, 2);
    EXPECT_EQ(v.entryOption, 1);
    EXPECT_EQ(v.exitChoice, 1);
    EXPECT_EQ(v.exitOption, 0);
    // The same 45.7 goes into both angles on purpose: entry cuts it to 45, exit rounds it to 46.
    // One shared conversion for both would break one of the checks.
    v.entryAngle = 45.7;
    v.exitAngle = 45.7;
    StoreEntryExitValues(v, s);
    EXPECT_EQ(s.byEntryStyle, 3);
    EXPECT_EQ(s.byExitStyle, 1);
    EXPECT_EQ(s.sEntryAngle, 45);
    EXPECT_EQ(s.sExitAngle, 46);
    // The third choice without the option is 2; an option without the third choice does nothing.
    v.entryOption = 0;
    v.exitOption = 1;
    StoreEntryExitValues(v, s);
    EXPECT_EQ(s.byEntryStyle, 2);
    EXPECT_EQ(s.byExitStyle, 1);
}

TEST(EngraveValues, CenterLineStartsFromZeroBytes) {
    CenterLineValues v;
    v.depth = 2.5f;
    v.secondLength = 0.4f;
    v.splitStep = 0.5f;
    v.feedSpeed = 10;
    v.spindle = 24000;
    v.toolNo = 2;
    v.centreSwitch = 1;
    v.splitDepth = 1;
    v.depthMode = 2;
    // The build takes no stored style, so the expected record starts as 220 zero bytes and every
    // field not written below must stay zero.
    Bytes want(220);
    want.F64(0, 2.5).I32(8, 1).I32(12, 26).I32(28, 1).I32(44, 1).F64(48, 0.5).F64(108, double(0.4f));
    want.I32(164, 1).I32(176, 2).F32(196, 10).I32(204, 24000).I32(212, 2);
    EXPECT_EQ(BytesOf(BuildCenterLineStyle(v)), want.b);
}

TEST(EngraveValues, CurveStyleAndOverlapPercent) {
    tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(11);
    stored.dOverlap = 0.58;
    CurveValues v;
    LoadCurveValues(stored, v);
    // 0.58 * 100 comes out just below 58 in double, so this too fails if the load cuts instead of
    // rounding.
    EXPECT_EQ(v.overlapPercent, 58);
    v.depth = 3;
    v.width = 6;
    v.extraWidth = 0.25f;
    v.topAngle = 20;
    v.bottomAngle = 30;
    v.profileSwitch = 1;
    // The meaning of an offset depends on the kind at offset 12. For this kind, 29, offsets 60 and
    // 100 hold the top and bottom angles; the angular style keeps its pass depth and second length
    // there. Offset 108 holds the width here and the second length in the centre line style.
    Bytes want = Stored(stored);
    want.F64(0, 3).I32(8, 1).I32(12, 29).I32(16, 65535).F64(20, 0.58).I32(28, 0).I32(32, 0).F64(36, 0.25);
    want.I32(56, 1).F64(60, 20).F64(100, 30).F64(108, 6).I32(164, 1).I32(168, v.direction);
    // Speed, spindle and tool were not typed in this test, so what LoadCurveValues read from the
    // stored style must come back unchanged.
    want.F32(196, v.feedSpeed).I32(204, v.spindle).I32(212, v.toolNo);
    EXPECT_EQ(BytesOf(BuildCurveStyle(stored, v)), want.b);
}

TEST(EngraveValues, CurveHandleDragGivesTheProfileAngles) {
    // The third number is pixels per unit, followed by width and depth: 5 * 8 = 40 and 5 * 6 = 30.
    // The top angle is taken from the origin to the handle as asin(dx / length), the bottom one
    // from the handle to the far corner as asin(dy / length).
    const CurveBox box{10, 20, 5.0, 8.0, 6.0}; // a 40 x 30 pixel box at (10, 20)
    const double deg = 57.29577957855229;
    float top = 11, bottom = 22;
    // The top-left corner: the top angle keeps its value, the bottom one is asin(D / sqrt(W^2 + D^2)).
    DragCurveHandle(box, 10, 20, top, bottom);
    // On the corner the line from the origin has no length, so no angle can be worked out and the
    // old value stays.
    EXPECT_EQ(top, 11.0f);
    EXPECT_FLOAT_EQ(bottom, float(std::asin(6.0 / std::sqrt(8.0 * 8 + 6 * 6)) * deg));
    // Outside the box: clamped to its far corner, where the bottom angle keeps its value.
    top = 11, bottom = 22;
    DragCurveHandle(box, 500, 500, top, bottom);
    EXPECT_FLOAT_EQ(top, float(std::asin(40.0 / 50.0) * deg));
    EXPECT_EQ(bottom, 22.0f);
    // The bottom-left corner: straight down from the origin, level with the end.
    DragCurveHandle(box, -3, 50, top, bottom);
    EXPECT_FLOAT_EQ(top, 0.0f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    // The far limits are cut to whole pixels: a box of 40.8 x 30.6 pixels ends at 50, 50.
    const CurveBox odd{10, 20, 5.1, 8.0, 6.0};
    DragCurveHandle(odd, 60, 60, top, bottom);
    EXPECT_FLOAT_EQ(top, float(std::asin(40.0 / std::hypot(40.0, 30.0)) * deg));
    // The far corner itself keeps its fraction, at 50.8 and 50.6. From the handle at (50, 50) a
    // rest of 0.8 by 0.6 remains, so the bottom angle is computed, about 36.87 degrees, and not
    // kept.
    EXPECT_FLOAT_EQ(bottom, float(std::asin(0.6 / std::hypot(0.8, 0.6)) * deg));
}

TEST(EngraveValues, FemaleInlayKindsByTheFillRule) {
    const tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(13);
    // With the fill off the kind is 4, whatever the other choices are. With it on, fill style 1
    // gives 5 for any angle, and otherwise the angle decides: 90, 45 and 135 give 1, 2 and 3, and
    // another such as 30 gives 0. The second kind is 4 for a fill and 65535 without one.
    struct Case {
        int fill, fillStyle, angle, kind, second;
    } cases[] = {
        {1, 0, 45, 2, 4}, {1, 0, 90, 1, 4},     {1, 0, 135, 3, 4},    {1, 0, 30, 0, 4},
        {1, 1, 45, 5, 4}, {0, 0, 45, 4, 65535}, {0, 1, 90, 4, 65535},
    };
    for (const Case& c : cases) {
        EmbedFemaleValues v;
        v.fill = c.fill;
        v.fillStyle = c.fillStyle;
        v.fillAngle = c.angle;
        v.depth = 1.5f;
        v.clearance = 0.1f;
        v.splitStep = 0.5f;
        v.feedSpeed = 30;
        v.spindle = 20000;
        v.toolNo = 3;
        v.splitDepth = 1;
        v.overlapPercent = 40;
        v.fillOption = 1;
        v.direction = 1;
        Bytes want = Stored(stored);
        want.F64(0, 1.5).I32(8, 1).I32(12, c.kind).I32(16, c.second).F64(20, 0.4).I32(28, 1).I32(32, 1);
        want.I32(44, 1).F64(48, 0.5).F64(152, double(0.1f)).I32(164, 1).I32(168, 1).I32(180, 1);
        // The dialog has one speed, spindle and tool, so each is written to both places of its
        // pair: 196 and 200, 204 and 208, 212 and 216.
        want.F32(184, 1000).I32(188, 0).F32(196, 30).F32(200, 30).I32(204, 20000).I32(208, 20000);
        want.I32(212, 3).I32(216, 3);
        EXPECT_EQ(BytesOf(BuildEmbedFemaleStyle(stored, v)), want.b) << c.kind << " " << c.second;
        EmbedFemaleValues back;
        LoadEmbedFemaleValues(BuildEmbedFemaleStyle(stored, v), back);
        // Only the shared values are compared, as the fill settings don't all survive: an angle of
        // 30 is stored as kind 0 and loads as 0.
        EXPECT_EQ(SharedOf(back), SharedOf(v)) << c.kind;
    }
}

TEST(EngraveValues, FemaleInlayOpensFillKindsAsAFill) {
    struct Case {
        int kind, fill, fillStyle, angle;
    } cases[] = {{21, 1, 0, 0}, {2, 1, 0, 45}, {5, 1, 1, 0}, {4, 0, 0, 0}, {6, 0, 0, 0}};
    for (const Case& c : cases) {
        tagGRAVEKNIFESTYLE s = handrec::PatternStyle(2);
        s.nGraveStyle = c.kind;
        s.dOverlap = 0.35;
        s.nFillOption = 1;
        EmbedFemaleValues v;
        LoadEmbedFemaleValues(s, v);
        EXPECT_EQ(v.fill, c.fill) << c.kind;
        EXPECT_EQ(v.fillStyle, c.fillStyle) << c.kind;
        EXPECT_EQ(v.fillAngle, c.angle) << c.kind;
        // The style holds 0.35 and option 1 in every case, but kinds that are not a fill open with
        // both at 0.
        EXPECT_EQ(v.overlapPercent, c.fill ? 35 : 0) << c.kind;
        EXPECT_EQ(v.fillOption, c.fill ? 1 : 0) << c.kind;
        if (c.kind == 21) {
            // Kind 21 opens as a plain fill at angle 0, and that angle builds kind 0, so saving an
            // untouched dialog changes the stored kind.
            EXPECT_EQ(BuildEmbedFemaleStyle(s, v).nGraveStyle, 0); // stored as kind 0
        }
    }
}

TEST(EngraveValues, MaleInlayKeepsBridgesAndItsUnshownFields) {
    tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(17);
    // These two are set before the expected bytes are copied, so the copy carries them along with
    // the bridge fields.
    stored.nInlayOnLine = 1;
    stored.fUnuseLength = 55;
    EmbedMaleValues v;
    v.depth = 2;
    v.clearance = 0.2f;
    v.splitStep = 0.4f;
    v.feedSpeed = 12;
    v.spindle = 15000;
    v.toolNo = 7;
    v.splitDepth = 0;
    v.direction = 1;
    Bytes want = Stored(stored);
    want.F64(0, 2).I32(8, 1).I32(12, 4).I32(16, 65535).I32(28, 1).I32(32, 1).I32(44, 0).F64(48, double(0.4f));
    want.F64(152, double(0.2f)).I32(164, 1).I32(168, 1).F32(196, 12).I32(204, 15000).I32(212, 7);
    EXPECT_EQ(BytesOf(BuildEmbedMaleStyle(stored, v)), want.b);
    // Opening the built style shows what was typed.
    EmbedMaleValues back;
    LoadEmbedMaleValues(BuildEmbedMaleStyle(stored, v), back);
    EXPECT_EQ(SharedOf(back), SharedOf(v));
}

TEST(EngraveValues, IntelligentSecondKindsAndEqualOverlaps) {
    const tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(19);
    // Fill style 1 gives second kind 5 even at 135 degrees. With style 0 the angle picks the kind,
    // and 60, which has no kind of its own, becomes 0.
    struct Case {
        int style, angle, second;
    } cases[] = {{0, 135, 3}, {0, 60, 0}, {0, 90, 1}, {0, 45, 2}, {1, 135, 5}};
    for (const Case& c : cases) {
        IntelligentValues v;
        v.secondFillStyle = c.style;
        v.fillAngle = c.angle;
        v.depth = 4;
        v.secondLength = 0.6f;
        v.thirdLength = 0.9f;
        v.splitStep = 1;
        v.splitDepth = 1;
        v.feedSpeed1 = 20;
        v.feedSpeed2 = 40;
        v.spindle1 = 18000;
        v.spindle2 = 24000;
        v.toolNo1 = 1;
        v.toolNo2 = 2;
        v.overlapPercent = 30;
        v.fillOption = 1;
        v.direction = 0;
        Bytes want = Stored(stored);
        // The one overlap of 30 per cent is written twice, at offsets 20 and 36, while speeds,
        // spindles and tools differ between the two knives.
        want.F64(0, 4).I32(8, 1).I32(12, 0).I32(16, c.second).F64(20, 0.3).I32(28, 1).I32(32, 0).F64(36, 0.3);
        want.I32(44, 1).F64(48, 1).F64(60, double(0.9f)).F64(100, double(0.6f)).I32(164, 1).I32(168, 0);
        want.I32(180, 1).F32(184, 1000).I32(188, 0).F32(196, 20).F32(200, 40).I32(204, 18000);
        want.I32(208, 24000).I32(212, 1).I32(216, 2);
        const tagGRAVEKNIFESTYLE built = BuildIntelligentStyle(stored, v);
        EXPECT_EQ(BytesOf(built), want.b) << c.second;
        EXPECT_EQ(double(built.dOverlap), double(built.dSecondOverlap));
        IntelligentValues back;
        LoadIntelligentValues(built, back);
        EXPECT_EQ(back.secondFillStyle, c.style);
        // Kinds 0 and 5 carry no angle, so the typed 60 and the 135 with style 1 both come back as
        // 0.
        EXPECT_EQ(back.fillAngle, c.second == 0 || c.second == 5 ? 0 : c.angle);
        EXPECT_EQ(back.overlapPercent, 30);
    }
}

TEST(EngraveValues, SpinsStopAtTheirLimits) {
    // A delta of -1 raises the value and 1 lowers it. The rate moves in steps of 1 and is clamped
    // to 0 to 100 after the step, so 99.5 would reach 100.5 and ends at 100.
    EXPECT_EQ(SpinSpiralRate(100, -1), 100.0f);
    EXPECT_EQ(SpinSpiralRate(99.5f, -1), 100.0f);
    EXPECT_EQ(SpinSpiralRate(0, 1), 0.0f);
    EXPECT_EQ(SpinSpiralRate(150, 1), 100.0f); // a typed 150 is kept until the spin moves it
    EXPECT_EQ(SpinSpiralRate(50, 1), 49.0f);
    EXPECT_FLOAT_EQ(SpinSpiralTurns(2, -1), 2.1f);
    EXPECT_FLOAT_EQ(SpinSpiralTurns(0, 1), -0.1f); // turns have no limit
    EXPECT_EQ(SpinInt(1, 1, 1, 100), 1);
    EXPECT_EQ(SpinInt(100, -1, 1, 100), 100);
    EXPECT_EQ(SpinInt(50, -1, 1, 100), 51);
    // The upper limit is the largest int, so adding 1 before checking the limit would overflow,
    // which is undefined for a signed int.
    EXPECT_EQ(SpinInt(2147483647, -1, 1, 2147483647), 2147483647);
}

TEST(EngraveValues, FillKindsAndAngles) {
    for (int k : {0, 1, 2, 3, 5, 21})
        EXPECT_TRUE(IsFillKind(k)) << k;
    // Picks the numbers next to the valid ones: 4 lies in the gap between 3 and 5, and 20 and 22
    // lie on either side of 21.
    for (int k : {-1, 4, 6, 20, 22, 65535})
        EXPECT_FALSE(IsFillKind(k)) << k;
    EXPECT_EQ(FillAngleOfKind(1), 90);
    EXPECT_EQ(FillAngleOfKind(2), 45);
    EXPECT_EQ(FillAngleOfKind(3), 135);
    EXPECT_EQ(FillAngleOfKind(5), 0);
    // Angles are matched as they are, without folding by half turns: -45 is not taken as 135, nor
    // 225 as 45, so both give kind 0.
    EXPECT_EQ(FillKindOfAngle(-45), 0);
    EXPECT_EQ(FillKindOfAngle(225), 0);
}

} // namespace
