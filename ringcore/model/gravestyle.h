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
