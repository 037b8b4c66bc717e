// The engraving style record `tagGRAVEKNIFESTYLE` (220 bytes): how an engraver or router cuts
// a set of shapes. It travels by value, is copied into the engraving data of every element and
// is stored whole in the engraving-mode and dialog settings files (the knife library keeps its
// first 196 bytes). Little-endian and byte-packed with the fields at the offsets below; the single
// padding bytes at 125, 129 and 139 and the reserved fields are written as 0.
//
// Fields are used by value (the record is packed): take a copy rather than a pointer or a
// reference to a field. rcMargin holds the four margins in CDRect order (left, right, top,
// bottom); GetMargin and SetMargin exchange it as a CDRect. A default-initialised record has a
// zero margin and its other fields unset, as a CDRect member would give; `{}` zeroes all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geombase/drect.h"
#include "platform/base/wintypes.h"

// Engraving kinds (nGraveStyle, nSecondStyle).
enum : INT {
    kGraveFill0 = 0,
    kGraveFill90 = 1,
    kGraveFill45 = 2,
    kGraveFill135 = 3,
    kGraveOutline = 4,
    kGraveFill = 5,
    kGrave3D = 6,
    kGraveDrillPoints = 14,
    kGraveDrillContour = 15,
    kGraveDrillMatrix = 16,
    kGraveOffsetOutline = 25,
    kGraveCenterLine = 26,
    kGraveAngular = 28,
    kGraveCurvedSurface = 29,
};

// Bridge modes (byBridgeMode).
enum : BYTE {
    kBridgeNone = 0,
    kBridgeByCount = 1,
    kBridgeBySpacing = 2,
};

#pragma pack(push, 1)

struct tagGRAVEKNIFESTYLE {
    double dDepth;         // 0: total engraving depth
    INT nRecessed;         // 8: 1 the shapes are cut; 0 the background is cut
    INT nGraveStyle;       // 12: engraving kind
    INT nSecondStyle;      // 16: kind of the second pass; -1 or 65535: none
    double dOverlap;       // 20: overlap fraction of passes (pass distance when nWidthSource 2)
    INT nInsetFill;        // 28
    INT nInlay;            // 32
    double dSecondOverlap; // 36
    INT nSplitDepth;       // 44: 1 the depth is cut in passes of dSplitStep
    double dSplitStep;     // 48
    INT nKindOption;       // 56
    double dKindValue1;    // 60
    tagDRECT rcMargin{};   // 68: left, right, top, bottom; the one field a default record sets (0)
    double dKindValue2;    // 100
    double dKindValue3;    // 108
    BYTE byReserved116[8]; // 116: 0
    BYTE byEntryStyle;     // 124: lead-in 0..3
    BYTE byPad125;         // 125
    SHORT sEntryAngle;     // 126: whole degrees
    BYTE byExitStyle;      // 128: lead-out 0..3
    BYTE byPad129;         // 129
    SHORT sExitAngle;      // 130: whole degrees
    BYTE byEntryExitOptA;  // 132
    BYTE byEntryExitOptB;  // 133
    float fOverlapLength;  // 134
    BYTE byBridgeMode;     // 138: kBridge*
    BYTE byPad139;         // 139
    union {
        INT nCount;        // mode 1: number of bridges
        float fSpacing;    // mode 2: spacing
    } uBridgeAmount;       // 140
    float fBridgeLength;   // 144
    float fBridgeHeight;   // 148
    double dInlayGap;      // 152
    BYTE byReserved160[4]; // 160: 0
    INT nWidthSource;      // 164: 1 cutting width from the first knife; 2 from dKindValue2
    INT nDirection;        // 168
    INT nDotsPerInch;      // 172
    INT nFlattenCurves;    // 176
    INT nFillOption;       // 180
    float fUnuseLength;    // 184
    INT nInlayOnLine;      // 188
    BYTE byReserved192[4]; // 192: 0
    float fSpeed1;         // 196: feed speed of the first knife
    float fSpeed2;         // 200
    INT nSpindle1;         // 204
    INT nSpindle2;         // 208
    INT nToolNo1;          // 212
    INT nToolNo2;          // 216

    CDRect GetMargin() const;
    void SetMargin(const CDRect& margin);
    // False when nSecondStyle is -1 or 65535.
    bool HasSecondPass() const;
    // The lead-in angle truncated towards zero, the lead-out angle rounded (+0.5, truncated);
    // both saturate at the int16 range, NaN gives 0.
    void SetEntryAngle(double degrees);
    void SetExitAngle(double degrees);

    // The same bytes under the names the engraving, laser and image output reads them by. Where
    // a position holds different fields by family, the accessors of each family are listed; the
    // output kind (+164: 1 engraver or router, 2 laser, 3 preview) or the engraving kind says
    // which family a style belongs to.
#define GRAVESTYLE_FIELD(Name, Type, Offset)                                                                 \
    Type Get##Name() const {                                                                                 \
        return FieldAt<Type>(Offset);                                                                        \
    }                                                                                                        \
    void Set##Name(Type value) {                                                                             \
        SetFieldAt<Type>(Offset, value);                                                                     \
    }

    // Every family.
    GRAVESTYLE_FIELD(Option, INT, 8)        // option word of the kind (laser cut records: 1)
    GRAVESTYLE_FIELD(GraveType, INT, 12)    // engraving kind (laser: 0 sweep, 4 cut)
    GRAVESTYLE_FIELD(SecondType, INT, 16)   // second kind
    GRAVESTYLE_FIELD(LineSpace, double, 20) // spacing of fills, sweeps and image rows
    GRAVESTYLE_FIELD(PathOption, INT, 32)   // non-zero allows corner spurs in sweeps
    GRAVESTYLE_FIELD(Layer, INT, 56)        // layer number of the laser job
    GRAVESTYLE_FIELD(RoundRadius, double, 60)
    GRAVESTYLE_FIELD(MarginLeft, double, 68)
    GRAVESTYLE_FIELD(MarginRight, double, 76)
    GRAVESTYLE_FIELD(MarginTop, double, 84)
    GRAVESTYLE_FIELD(MarginBottom, double, 92)
    // Run-past (positive) or stop-short (negative) of closed rings (+100, the bytes of
    // dKindValue2; not the pass overlap dOverlap at +20).
    GRAVESTYLE_FIELD(Overlap, double, 100)
    GRAVESTYLE_FIELD(AuxDistance, double, 108)
    GRAVESTYLE_FIELD(SurfaceHeight, double, 116)
    // Lead-in and lead-out: types 0 none, 1 quarter arc, 2 and 3 straight line; the angles are
    // set through SetEntryAngle and SetExitAngle.
    GRAVESTYLE_FIELD(EntryType, BYTE, 124)
    SHORT GetEntryAngle() const {
        return FieldAt<SHORT>(126);
    }
    GRAVESTYLE_FIELD(ExitType, BYTE, 128)
    SHORT GetExitAngle() const {
        return FieldAt<SHORT>(130);
    }
    GRAVESTYLE_FIELD(StartAtCorner, BYTE, 132)
    GRAVESTYLE_FIELD(StartAtMiddle, BYTE, 133)
    GRAVESTYLE_FIELD(LeadLength, float, 134)
    GRAVESTYLE_FIELD(BridgeDepth, float, 148)
    GRAVESTYLE_FIELD(ArcFit, BYTE, 162)    // Bezier pieces of laser cut rings become arcs
    GRAVESTYLE_FIELD(OutputKind, INT, 164) // 1 engraver or router, 2 laser, 3 preview drawing
    GRAVESTYLE_FIELD(PathDirection, INT, 168)
    GRAVESTYLE_FIELD(BWValue, INT, 188)     // low 16 bits: the power word
    GRAVESTYLE_FIELD(FeedSpeed, float, 196) // millimetres per second
    GRAVESTYLE_FIELD(FeedSpeed2, float, 200)
    GRAVESTYLE_FIELD(MaxPower, INT, 204) // percent
    GRAVESTYLE_FIELD(SecondPower, INT, 208)
    GRAVESTYLE_FIELD(RoundCorner, INT, 212) // corner rounding of laser cut rings
    GRAVESTYLE_FIELD(CornerMode, INT, 216)  // corner spurs only when 0

    // Engraver and router styles.
    GRAVESTYLE_FIELD(GraveDepth, double, 0)
    GRAVESTYLE_FIELD(Layered, INT, 44)        // the depth is cut in passes
    GRAVESTYLE_FIELD(LayerDepth, double, 48)  // depth per pass
    GRAVESTYLE_FIELD(FlattenCurves, INT, 176) // curves are flattened first
    GRAVESTYLE_FIELD(ContinuousLines, INT, 180)
    GRAVESTYLE_FIELD(JoinDistance, float, 184)

    // Laser styles.
    GRAVESTYLE_FIELD(LaserValue, INT, 0)
    GRAVESTYLE_FIELD(LaserOption, INT, 28)    // sweeps: slope sweep; images: inverted; cuts: offset
    GRAVESTYLE_FIELD(LaserExtent, double, 36) // spur length of cuts; full-power depth of sweeps
    GRAVESTYLE_FIELD(SideMode, INT, 44)       // cut side: 1 outside, 0 inside, 2 and above none
    GRAVESTYLE_FIELD(ColorIndex, INT, 48)     // part fills: colour attribute of the rings taken

    // Styles of output kinds other than engraving: the number of repetitions.
    GRAVESTYLE_FIELD(LayerCount, INT, 48)

    // Image styles (BWLevel also for laser styles).
    GRAVESTYLE_FIELD(BWResolution, INT, 172)
    GRAVESTYLE_FIELD(BWMode, INT, 176)
    GRAVESTYLE_FIELD(BWDivisor, INT, 180)
    GRAVESTYLE_FIELD(BWLevel, INT, 184) // 0, 1 or 2: how the power word is formed
#undef GRAVESTYLE_FIELD

private:
    // Fields are read and written through copies: the record is packed.
    template <class T> T FieldAt(size_t offset) const {
        T value;
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + offset, sizeof value);
        return value;
    }
    template <class T> void SetFieldAt(size_t offset, T value) {
        std::memcpy(reinterpret_cast<unsigned char*>(this) + offset, &value, sizeof value);
    }
};

#pragma pack(pop)

static_assert(sizeof(tagGRAVEKNIFESTYLE) == 220);
static_assert(
    offsetof(tagGRAVEKNIFESTYLE, nRecessed) == 8 && offsetof(tagGRAVEKNIFESTYLE, nGraveStyle) == 12 &&
    offsetof(tagGRAVEKNIFESTYLE, nSecondStyle) == 16 && offsetof(tagGRAVEKNIFESTYLE, dOverlap) == 20 &&
    offsetof(tagGRAVEKNIFESTYLE, nInsetFill) == 28 && offsetof(tagGRAVEKNIFESTYLE, nInlay) == 32 &&
    offsetof(tagGRAVEKNIFESTYLE, dSecondOverlap) == 36 && offsetof(tagGRAVEKNIFESTYLE, nSplitDepth) == 44 &&
    offsetof(tagGRAVEKNIFESTYLE, dSplitStep) == 48 && offsetof(tagGRAVEKNIFESTYLE, nKindOption) == 56 &&
    offsetof(tagGRAVEKNIFESTYLE, dKindValue1) == 60 && offsetof(tagGRAVEKNIFESTYLE, rcMargin) == 68 &&
    offsetof(tagGRAVEKNIFESTYLE, dKindValue2) == 100 && offsetof(tagGRAVEKNIFESTYLE, dKindValue3) == 108 &&
    offsetof(tagGRAVEKNIFESTYLE, byEntryStyle) == 124 && offsetof(tagGRAVEKNIFESTYLE, sEntryAngle) == 126 &&
    offsetof(tagGRAVEKNIFESTYLE, byExitStyle) == 128 && offsetof(tagGRAVEKNIFESTYLE, sExitAngle) == 130 &&
    offsetof(tagGRAVEKNIFESTYLE, byEntryExitOptA) == 132 &&
    offsetof(tagGRAVEKNIFESTYLE, byEntryExitOptB) == 133 &&
    offsetof(tagGRAVEKNIFESTYLE, fOverlapLength) == 134 &&
    offsetof(tagGRAVEKNIFESTYLE, byBridgeMode) == 138 && offsetof(tagGRAVEKNIFESTYLE, uBridgeAmount) == 140 &&
    offsetof(tagGRAVEKNIFESTYLE, fBridgeLength) == 144 &&
    offsetof(tagGRAVEKNIFESTYLE, fBridgeHeight) == 148 && offsetof(tagGRAVEKNIFESTYLE, dInlayGap) == 152 &&
    offsetof(tagGRAVEKNIFESTYLE, nWidthSource) == 164 && offsetof(tagGRAVEKNIFESTYLE, nDirection) == 168 &&
    offsetof(tagGRAVEKNIFESTYLE, nDotsPerInch) == 172 &&
    offsetof(tagGRAVEKNIFESTYLE, nFlattenCurves) == 176 && offsetof(tagGRAVEKNIFESTYLE, nFillOption) == 180 &&
    offsetof(tagGRAVEKNIFESTYLE, fUnuseLength) == 184 && offsetof(tagGRAVEKNIFESTYLE, nInlayOnLine) == 188 &&
    offsetof(tagGRAVEKNIFESTYLE, fSpeed1) == 196 && offsetof(tagGRAVEKNIFESTYLE, fSpeed2) == 200 &&
    offsetof(tagGRAVEKNIFESTYLE, nSpindle1) == 204 && offsetof(tagGRAVEKNIFESTYLE, nSpindle2) == 208 &&
    offsetof(tagGRAVEKNIFESTYLE, nToolNo1) == 212 && offsetof(tagGRAVEKNIFESTYLE, nToolNo2) == 216);
static_assert(sizeof(float) == 4 && sizeof(double) == 8);
