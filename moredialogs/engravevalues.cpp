/*
 * Translates between the style record and the plain values the engraving dialogs show. A Load
 * function fills a value set from a style, and the matching Build or Store function writes it
 * back, so the two must agree on the field for each value. Several style fields change meaning
 * with the engraving kind: dKindValue1 is a pass depth for angular work, an angle for curved
 * surfaces and a length for intelligent engraving. Most Build functions start from the stored
 * style, so what their dialog does not show survives.
 */
#include "moredialogs/engravevalues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawbook/model/gravehelpers.h"

namespace {

constexpr double kDegree = 0.0174532925;
// This is the reciprocal of kDegree as rounded above, not of the exact pi / 180, so converting
// there and back cancels out.
constexpr double kRadianToDegree = 57.29577957855229;
// Written to nSecondStyle by the builders whose engraving has no second style.
constexpr int kNoSecondPass = 65535;
constexpr float kUnuseLength = 1000.0f;

// The memset clears every byte, whatever values the type's own construction may have set.
tagGRAVEKNIFESTYLE ZeroStyle() {
    tagGRAVEKNIFESTYLE s;
    std::memset(&s, 0, sizeof s);
    return s;
}

// The fields every engraving dialog of this set writes.
void SetCutShapes(tagGRAVEKNIFESTYLE& s, int kind, int inlay) {
    // The width source and recessed fields are fixed at 1 for every kind built here. The inlay
    // flag is 1 only when StoreEmbedValues calls.
    s.nGraveStyle = kind;
    s.nWidthSource = 1;
    s.nRecessed = 1;
    s.nInlay = inlay;
}

// The stored byte packs a choice and an option: 3 means choice 2 with the option on. For other
// bytes the option is not written and keeps the caller's value. A byte above 3 opens as choice 0.
int EntryChoiceOf(BYTE stored, int& option) {
    if (stored == 3) {
        option = 1;
        return 2;
    }
    return stored <= 2 ? stored : 0;
}

// Reverses EntryChoiceOf: choice 2 with the option gives 3 and without it 2. The option counts
// only with choice 2, so choice 1 with it on is stored as plain 1. A choice outside 0..2, such as
// -1 for no radio button, becomes 0.
BYTE EntryStyleOf(int choice, int option) {
    if (choice == 2 && option) return 3;
    return BYTE(choice >= 0 && choice <= 2 ? choice : 0);
}

} // namespace

bool IsFillKind(int kind) {
    return IsSweepPath(kind) != 0;
}

int FillAngleOfKind(int kind) {
    return GetSweepAngle(kind);
}

int FillKindOfAngle(int degrees) {
    switch (degrees) {
    case 90:
        return kGraveFill90;
    case 45:
        return kGraveFill45;
    case 135:
        return kGraveFill135;
    // Only three angles have a kind of their own. A fill angle of 60 is therefore stored as
    // kGraveFill0, and the 60 is not kept.
    default:
        return kGraveFill0;
    }
}

int SpinInt(int value, int delta, int low, int high) {
    // The subtraction is done in 64 bits so that values near the ends of int cannot overflow
    // before the clamp. With limits 0..12, value 10 and delta 3 give 7, while delta -3 gives 13
    // and is cut to 12. low must not exceed high.
    const long long v = (long long)value - delta;
    return int(std::clamp<long long>(v, low, high));
}

SlantSettings SlantOf(const tagGRAVEKNIFEPARA& knife) {
    SlantSettings s;
    s.mode = knife.nEntryMode;
    s.first = knife.fEntryStep;
    s.second = knife.fEntryLift;
    return s;
}

void SetSlant(tagGRAVEKNIFEPARA& knife, const SlantSettings& slant) {
    // The record holds the mode in 16 bits. Clamping first makes 40000 become 32767 instead of
    // wrapping to -25536.
    knife.nEntryMode = SHORT(std::clamp(slant.mode, -32768, 32767));
    knife.fEntryStep = slant.first;
    knife.fEntryLift = slant.second;
}

// --- Bridges ---

void LoadBridgeValues(const tagGRAVEKNIFESTYLE& s, BridgeValues& v) {
    v.bridgesOn = s.byBridgeMode != kBridgeNone;
    // With bridges off the style does not tell which kind of amount it holds, so v.mode keeps the
    // caller's value and that decides the field read next.
    if (v.bridgesOn) v.mode = s.byBridgeMode == kBridgeBySpacing ? 1 : 0;
    if (v.mode == 0)
        v.number = s.uBridgeAmount.nCount;
    else
        v.spacing = s.uBridgeAmount.fSpacing;
    v.length = s.fBridgeLength;
    v.height = s.fBridgeHeight;
}

void StoreBridgeValues(BridgeValues& v, tagGRAVEKNIFESTYLE& s) {
    // The expression gives 1 for by number and 2 for by spacing. LoadBridgeValues tests the byte
    // against kBridgeBySpacing, so that constant has to stay equal to 2.
    s.byBridgeMode = v.bridgesOn ? BYTE(1 + (v.mode == 1 ? 1 : 0)) : kBridgeNone;
    // Only the amount belonging to the mode is written, and this happens with bridges off as well.
    if (v.mode == 1)
        s.uBridgeAmount.fSpacing = float(v.spacing);
    else
        s.uBridgeAmount.nCount = v.number;
    if (v.length < 0.00001) v.length = 0.1;
    s.fBridgeLength = float(v.length);
    s.fBridgeHeight = float(v.height);
}

// --- Lead-in and lead-out ---

void LoadEntryExitValues(const tagGRAVEKNIFESTYLE& s, EntryExitValues& v) {
    v.entryChoice = EntryChoiceOf(s.byEntryStyle, v.entryOption);
    v.entryAngle = s.sEntryAngle;
    v.exitChoice = EntryChoiceOf(s.byExitStyle, v.exitOption);
    v.exitAngle = s.sExitAngle;
    v.optionA = s.byEntryExitOptA;
    v.optionB = s.byEntryExitOptB;
    v.overlap = s.fOverlapLength;
}

void StoreEntryExitValues(const EntryExitValues& v, tagGRAVEKNIFESTYLE& s) {
    s.byEntryStyle = EntryStyleOf(v.entryChoice, v.entryOption);
    s.SetEntryAngle(v.entryAngle);
    s.byExitStyle = EntryStyleOf(v.exitChoice, v.exitOption);
    s.SetExitAngle(v.exitAngle);
    // Comparing with 0 before narrowing keeps any nonzero option as 1; a bare cast to BYTE would
    // turn 256 into 0.
    s.byEntryExitOptA = BYTE(v.optionA != 0);
    s.byEntryExitOptB = BYTE(v.optionB != 0);
    s.fOverlapLength = float(v.overlap);
}

// --- Angular ---

void LoadAngularValues(const tagGRAVEKNIFESTYLE& s, AngularValues& v) {
    // The lengths are narrowed to float for the dialog and widened again when the style is built,
    // so 0.1 can come back as 0.1000000015. Compare reloaded lengths with a tolerance.
    v.depth = float(s.dDepth);
    v.passDepth = float(s.dKindValue1);
    v.secondLength = float(s.dKindValue2);
    v.thirdLength = float(s.dSecondOverlap);
    v.feedSpeed = s.fSpeed1;
    v.spindle = s.nSpindle1;
    v.overlapPercent = FractionToPercent(s.dOverlap);
    v.toolNo = s.nToolNo1;
    v.kindSwitch = s.nKindOption;
    v.direction = s.nDirection;
    v.segmentChoice = s.nFlattenCurves;
}

tagGRAVEKNIFESTYLE BuildAngularStyle(const tagGRAVEKNIFESTYLE& stored, const AngularValues& v) {
    // Starting from the stored style keeps the bridge, lead-in and lead-out fields, which this
    // dialog's values do not cover.
    tagGRAVEKNIFESTYLE s = stored;
    SetCutShapes(s, kGraveAngular, 0);
    s.dDepth = v.depth;
    s.dKindValue1 = v.passDepth;
    s.dKindValue2 = v.secondLength;
    // For this kind the field carries a length, whereas the intelligent style keeps an overlap
    // fraction in it. Read it only with the kind in mind.
    s.dSecondOverlap = v.thirdLength;
    s.fSpeed1 = v.feedSpeed;
    s.nSpindle1 = v.spindle;
    s.dOverlap = PercentToFraction(v.overlapPercent);
    s.nToolNo1 = v.toolNo;
    s.nKindOption = v.kindSwitch;
    s.nDirection = v.direction;
    s.nFlattenCurves = v.segmentChoice;
    return s;
}

double AngularNeededDepth(double largestDepth, const tagGRAVEKNIFEPARA& knife) {
    const double t = std::tan(knife.dKnifeAngle * kDegree);
    // The negated comparison also catches NaN. An angle of 0 or 120 degrees gives a tangent that
    // is not positive and so a depth of 0. At 45 degrees a largest depth of 2 needs about 2, at 30
    // degrees about 3.46.
    if (!(t > 1e-12) || !std::isfinite(t)) return 0.0;
    const double needed = largestDepth / t;
    return std::isfinite(needed) ? needed : 0.0;
}

int AngularPassCount(double depth, double neededDepth, double passDepth) {
    const double d = std::min(depth, neededDepth);
    // A needed depth of 0 from AngularNeededDepth ends here with no passes. The finite test covers
    // a quotient that overflows because the pass depth is tiny.
    if (!(passDepth > 0) || !(d > 0) || !std::isfinite(d / passDepth)) return 0;
    // More passes than a preview can show are pointless; the count saturates.
    const double q = std::min(std::trunc(d / passDepth), 1e6);
    // The cap above also keeps this cast within the range of int. With depth 5, needed depth 3 and
    // pass depth 1.25, d is 3, the quotient 2.4 is cut to 2, and the 0.5 left over adds a third
    // pass.
    int n = int(q);
    // The tolerance absorbs rounding both ways. In doubles 0.3 / 0.1 falls just below 3 and is cut
    // to 2, but the remainder of about 0.1 restores the third pass. The same values taken from
    // floats give 3 with about 7e-9 left, which adds none.
    if (d - n * passDepth > 0.00001) ++n;
    return n;
}

// --- Centre line ---

void LoadCenterLineValues(const tagGRAVEKNIFESTYLE& s, CenterLineValues& v) {
    v.depth = float(s.dDepth);
    v.secondLength = float(s.dKindValue3);
    v.splitStep = float(s.dSplitStep);
    v.feedSpeed = s.fSpeed1;
    v.spindle = s.nSpindle1;
    v.toolNo = s.nToolNo1;
    v.centreSwitch = s.nInsetFill;
    v.splitDepth = s.nSplitDepth;
    v.depthMode = s.nFlattenCurves;
}

tagGRAVEKNIFESTYLE BuildCenterLineStyle(const CenterLineValues& v) {
    // Unlike the other builders this one takes no stored style, so fields not set below, the
    // bridge and lead-in ones among them, come out as zero.
    tagGRAVEKNIFESTYLE s = ZeroStyle();
    SetCutShapes(s, kGraveCenterLine, 0);
    s.dDepth = v.depth;
    s.dKindValue3 = v.secondLength;
    s.dSplitStep = v.splitStep;
    s.fSpeed1 = v.feedSpeed;
    s.nSpindle1 = v.spindle;
    s.nToolNo1 = v.toolNo;
    // Here the field follows the dialog's switch; the curved-surface, inlay and intelligent
    // builders set it to a fixed value.
    s.nInsetFill = v.centreSwitch;
    s.nSplitDepth = v.splitDepth;
    s.nFlattenCurves = v.depthMode;
    return s;
}

// --- Curved surface ---

void LoadCurveValues(const tagGRAVEKNIFESTYLE& s, CurveValues& v) {
    v.depth = float(s.dDepth);
    v.width = float(s.dKindValue3);
    v.extraWidth = float(s.dSecondOverlap);
    v.topAngle = float(s.dKindValue1);
    v.bottomAngle = float(s.dKindValue2);
    v.feedSpeed = s.fSpeed1;
    v.spindle = s.nSpindle1;
    v.overlapPercent = FractionToPercent(s.dOverlap);
    v.toolNo = s.nToolNo1;
    v.direction = s.nDirection;
    v.profileSwitch = s.nKindOption;
}

tagGRAVEKNIFESTYLE BuildCurveStyle(const tagGRAVEKNIFESTYLE& stored, const CurveValues& v) {
    tagGRAVEKNIFESTYLE s = stored;
    SetCutShapes(s, kGraveCurvedSurface, 0);
    // The stored style may carry a second style or inset fill from elsewhere, so both are reset
    // for this kind.
    s.nSecondStyle = kNoSecondPass;
    s.nInsetFill = 0;
    s.dDepth = v.depth;
    s.dKindValue3 = v.width;
    s.dSecondOverlap = v.extraWidth;
    s.dKindValue1 = v.topAngle;
    s.dKindValue2 = v.bottomAngle;
    s.fSpeed1 = v.feedSpeed;
    s.nSpindle1 = v.spindle;
    s.dOverlap = PercentToFraction(v.overlapPercent);
    s.nToolNo1 = v.toolNo;
    s.nDirection = v.direction;
    s.nKindOption = v.profileSwitch;
    return s;
}

void DragCurveHandle(const CurveBox& box, int x, int y, float& topAngle, float& bottomAngle) {
    const double sw = box.scale * box.width, sd = box.scale * box.depth;
    // The limits are cut to whole pixels, but sw and sd keep their fractions for the angles below.
    // The pointer at the far corner can thus still be a fraction of a pixel away from the true
    // corner.
    const int maxX = box.originX + int(std::trunc(sw));
    const int maxY = box.originY + int(std::trunc(sd));
    // std::clamp requires its upper bound not to be below the lower one. The max ensures that for
    // a negative size, where the box shrinks to its origin.
    x = std::clamp(x, box.originX, std::max(box.originX, maxX));
    y = std::clamp(y, box.originY, std::max(box.originY, maxY));
    const double dx = x - box.originX, dy = y - box.originY;
    // The clamp keeps dx and dy from being negative, so the angle lies in 0..90. For dx 30 and dy
    // 40 the distance is 50 and asin(0.6) gives about 36.9 degrees. At the origin the division
    // would be 0 / 0, so the old angle stays.
    if (dx != 0 || dy != 0) topAngle = float(std::asin(dx / std::sqrt(dx * dx + dy * dy)) * kRadianToDegree);
    // This angle is measured from the far corner. With a scaled box of 100 x 100 and the pointer
    // at 30, 40 the legs are -70 and -60, and asin(60 / 92.2) gives about 40.6 degrees.
    const double bx = dx - sw, by = dy - sd;
    if (bx != 0 || by != 0)
        bottomAngle = float(std::asin(std::fabs(by) / std::sqrt(bx * bx + by * by)) * kRadianToDegree);
}

// --- Inlays ---

namespace {

// Taking the base type lets the female and male loaders share this; the female one adds its fill
// values afterwards.
void LoadEmbedValues(const tagGRAVEKNIFESTYLE& s, EmbedValues& v) {
    v.depth = float(s.dDepth);
    v.clearance = float(s.dInlayGap);
    v.splitDepth = s.nSplitDepth;
    v.splitStep = float(s.dSplitStep);
    v.feedSpeed = s.fSpeed1;
    v.spindle = s.nSpindle1;
    v.toolNo = s.nToolNo1;
    v.direction = s.nDirection;
}

// The fields both inlay styles write: the kind, inlay and inset fill on, the first knife's values.
void StoreEmbedValues(const EmbedValues& v, int kind, tagGRAVEKNIFESTYLE& s) {
    SetCutShapes(s, kind, 1);
    s.nInsetFill = 1;
    s.dDepth = v.depth;
    s.dInlayGap = v.clearance;
    s.dSplitStep = v.splitStep;
    s.fSpeed1 = v.feedSpeed;
    s.nSpindle1 = v.spindle;
    s.nToolNo1 = v.toolNo;
    s.nSplitDepth = v.splitDepth;
    s.nDirection = v.direction;
}

} // namespace

void LoadEmbedFemaleValues(const tagGRAVEKNIFESTYLE& s, EmbedFemaleValues& v) {
    LoadEmbedValues(s, v);
    v.fill = IsFillKind(s.nGraveStyle);
    // For a style that is not a fill, the angle, overlap, fill style and option keep what the
    // caller had in them.
    if (v.fill) {
        v.fillAngle = FillAngleOfKind(s.nGraveStyle);
        v.overlapPercent = FractionToPercent(s.dOverlap);
        v.fillStyle = s.nGraveStyle == kGraveFill ? 1 : 0;
        v.fillOption = s.nFillOption;
    }
}

tagGRAVEKNIFESTYLE BuildEmbedFemaleStyle(const tagGRAVEKNIFESTYLE& stored, const EmbedFemaleValues& v) {
    tagGRAVEKNIFESTYLE s = stored;
    if (v.fill) {
        // A filled inlay has the fill as its main style and the outline as its second. With
        // fillStyle 0 and an angle of 45 the main kind is kGraveFill45; with fillStyle 1 the angle
        // is not used.
        StoreEmbedValues(v, v.fillStyle == 1 ? kGraveFill : FillKindOfAngle(v.fillAngle), s);
        s.nSecondStyle = kGraveOutline;
    } else {
        StoreEmbedValues(v, kGraveOutline, s);
        s.nSecondStyle = kNoSecondPass;
    }
    s.nInlayOnLine = 0;
    s.fUnuseLength = kUnuseLength;
    // The female part is cut with the one knife: the second knife's values are the first's.
    s.fSpeed2 = v.feedSpeed;
    s.nSpindle2 = v.spindle;
    s.nToolNo2 = v.toolNo;
    // The overlap and fill option are stored even without a fill, though LoadEmbedFemaleValues
    // reads them back only for a fill kind.
    s.dOverlap = PercentToFraction(v.overlapPercent);
    s.nFillOption = v.fillOption;
    return s;
}

void LoadEmbedMaleValues(const tagGRAVEKNIFESTYLE& s, EmbedMaleValues& v) {
    LoadEmbedValues(s, v);
}

tagGRAVEKNIFESTYLE BuildEmbedMaleStyle(const tagGRAVEKNIFESTYLE& stored, const EmbedMaleValues& v) {
    tagGRAVEKNIFESTYLE s = stored;
    // The male part is always an outline with no second style, so a fill kind or second style in
    // the stored record is replaced.
    StoreEmbedValues(v, kGraveOutline, s);
    s.nSecondStyle = kNoSecondPass;
    return s;
}

// --- Intelligent ---

void LoadIntelligentValues(const tagGRAVEKNIFESTYLE& s, IntelligentValues& v) {
    v.depth = float(s.dDepth);
    // The second length lives in dKindValue2 and the third in dKindValue1, against the numbering.
    // BuildIntelligentStyle uses the same crossing, so change both together.
    v.secondLength = float(s.dKindValue2);
    v.thirdLength = float(s.dKindValue1);
    v.splitStep = float(s.dSplitStep);
    v.splitDepth = s.nSplitDepth;
    v.feedSpeed1 = s.fSpeed1;
    v.feedSpeed2 = s.fSpeed2;
    v.spindle1 = s.nSpindle1;
    v.spindle2 = s.nSpindle2;
    v.toolNo1 = s.nToolNo1;
    v.toolNo2 = s.nToolNo2;
    v.overlapPercent = FractionToPercent(s.dSecondOverlap);
    // The chosen fill is read from nSecondStyle, because the builder fixes the main style at
    // kGraveFill0.
    v.fillAngle = FillAngleOfKind(s.nSecondStyle);
    v.secondFillStyle = s.nSecondStyle == kGraveFill ? 1 : 0;
    v.fillOption = s.nFillOption;
    v.direction = s.nDirection;
}

tagGRAVEKNIFESTYLE BuildIntelligentStyle(const tagGRAVEKNIFESTYLE& stored, const IntelligentValues& v) {
    tagGRAVEKNIFESTYLE s = stored;
    SetCutShapes(s, kGraveFill0, 0);
    s.nSecondStyle = v.secondFillStyle == 1 ? kGraveFill : FillKindOfAngle(v.fillAngle);
    s.nInlayOnLine = 0;
    s.nInsetFill = 1;
    s.fUnuseLength = kUnuseLength;
    s.dDepth = v.depth;
    s.dKindValue2 = v.secondLength;
    s.dKindValue1 = v.thirdLength;
    s.dSplitStep = v.splitStep;
    s.nSplitDepth = v.splitDepth;
    s.fSpeed1 = v.feedSpeed1;
    s.fSpeed2 = v.feedSpeed2;
    s.nSpindle1 = v.spindle1;
    s.nSpindle2 = v.spindle2;
    s.nToolNo1 = v.toolNo1;
    s.nToolNo2 = v.toolNo2;
    // One percentage on the dialog feeds both overlaps. Loading takes it from dSecondOverlap, so a
    // stored dOverlap that differs is replaced at the next build.
    s.dOverlap = s.dSecondOverlap = PercentToFraction(v.overlapPercent);
    s.nFillOption = v.fillOption;
    s.nDirection = v.direction;
    return s;
}

// --- Spiral ---

float SpinSpiralRate(float rate, int delta) {
    // A delta of -1 at 100 gives 101, which is cut back to 100.
    return std::clamp(rate - float(delta), 0.0f, 100.0f);
}

float SpinSpiralTurns(float turns, int delta) {
    // Turns of 2.0 with delta 3 give about 1.7. A float holds 0.1 only approximately, so repeated
    // steps may not land exactly on a round value.
    return turns - 0.1f * float(delta);
}
