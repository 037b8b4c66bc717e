// The engraving text output settings `tagGRAVEFILEPARA` (1220 bytes): how engraving paths are
// written as HPGL, G-code or DXF text for another controller. The engraving text writers read
// it; the catalogue "grvfile.cfg" of the output dialogs and "setgrvfile.cfg" store it whole.
// Little-endian and byte-packed with the fields at the offsets below; texts are zero-terminated
// within their fields.
#pragma once

#include <cstddef>

#include "geombase/drect.h"
#include "platform/base/wintypes.h"

#pragma pack(push, 1)

struct tagGRAVEFILEPARA {
    char szMakerName[32];    // 0: configurations are grouped by it
    INT nIndex;              // 32: position in "grvfile.cfg", also the id
    char szConfigName[48];   // 36: name shown in the lists
    INT bOwnConfig;          // 84: 1 one of the operator's own; 0 catalogue only
    INT nFileFormat;         // 88: 0 numbered G-code, 1 HPGL 2-D, 2 modal G-code, 3 HPGL 3-D,
                             //     4 DXF, 5 HPGL 3-D absolute
    INT nOriginMode;         // 92: origin code 0 to 4 within the output rectangle
    INT bSwapXY;             // 96: direction of the x axis for that origin
    INT nDecimals;           // 100: digits after the point in G-code coordinates
    INT bDepthPositive;      // 104: sign choice of written heights
    INT nSortMode;           // 108: element order mode
    double dLiftHeight;      // 112: height of moves between paths, millimetres
    tagDRECT rcWork;         // 120: page rectangle the origin refers to (left, right, top, bottom)
    BYTE byReserved152[4];   // 152
    double dCurveTolerance;  // 156: curve-to-points step, millimetres
    INT nUnit;               // 164: 1 inches, otherwise millimetres
    INT bOption;             // 168: stored and shown, not read by the writer
    INT bSplitSegment;       // 172: straight moves longer than dMaxSegment are split
    double dMaxSegment;      // 176: millimetres
    INT bRunProgram;         // 184: start the post-processing program after each file
    char szProgramPath[256]; // 188
    char szOutputFile[256];  // 444: the last output file
    INT bUseHeadText;        // 700: the file begins with szHeadText instead of the kind's head
    INT bUseTailText;        // 704: the file ends with szTailText instead of the kind's tail
    char szHeadText[256];    // 708: written byte for byte
    char szTailText[256];    // 964: written byte for byte
};

#pragma pack(pop)

static_assert(sizeof(tagGRAVEFILEPARA) == 1220);
static_assert(
    offsetof(tagGRAVEFILEPARA, nIndex) == 32 && offsetof(tagGRAVEFILEPARA, szConfigName) == 36 &&
    offsetof(tagGRAVEFILEPARA, bOwnConfig) == 84 && offsetof(tagGRAVEFILEPARA, nFileFormat) == 88 &&
    offsetof(tagGRAVEFILEPARA, nOriginMode) == 92 && offsetof(tagGRAVEFILEPARA, bSwapXY) == 96 &&
    offsetof(tagGRAVEFILEPARA, nDecimals) == 100 && offsetof(tagGRAVEFILEPARA, bDepthPositive) == 104 &&
    offsetof(tagGRAVEFILEPARA, nSortMode) == 108 && offsetof(tagGRAVEFILEPARA, dLiftHeight) == 112 &&
    offsetof(tagGRAVEFILEPARA, rcWork) == 120 && offsetof(tagGRAVEFILEPARA, dCurveTolerance) == 156 &&
    offsetof(tagGRAVEFILEPARA, nUnit) == 164 && offsetof(tagGRAVEFILEPARA, bOption) == 168 &&
    offsetof(tagGRAVEFILEPARA, bSplitSegment) == 172 && offsetof(tagGRAVEFILEPARA, dMaxSegment) == 176 &&
    offsetof(tagGRAVEFILEPARA, bRunProgram) == 184 && offsetof(tagGRAVEFILEPARA, szProgramPath) == 188 &&
    offsetof(tagGRAVEFILEPARA, szOutputFile) == 444 && offsetof(tagGRAVEFILEPARA, bUseHeadText) == 700 &&
    offsetof(tagGRAVEFILEPARA, bUseTailText) == 704 && offsetof(tagGRAVEFILEPARA, szHeadText) == 708 &&
    offsetof(tagGRAVEFILEPARA, szTailText) == 964);
