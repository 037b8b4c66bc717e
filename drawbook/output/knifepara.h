// The knife record `tagGRAVEKNIFEPARA` (116 bytes): one engraving or routing tool. Documents keep
// a table of them (the engraving manager's knife chunk) and the knife library of the dialogs
// stores them whole. Little-endian and byte-packed with the fields at the offsets below.
#pragma once

#include <cstddef>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// Knife kinds (nKnifeShape).
enum : INT {
    kKnifeCone = 0,       // V tip
    kKnifeFlatCone = 1,   // V with a flat tip
    kKnifeStraight = 2,   // cylinder
    kKnifeRoundTaper = 3, // tapered cutter with a rounded tip
};

#pragma pack(push, 1)

struct tagGRAVEKNIFEPARA {
    INT nKnifeID;           // 0: position in the library; -position when deleted; -1 before an add
    char szKnifeName[42];   // 4: at most 41 characters
    float fEntryStep;       // 46: first value of the slant-line setting
    float fEntryLift;       // 50: second value of the slant-line setting
    SHORT nEntryMode;       // 54: slant-line mode 0 none, 1..3
    INT nKnifePara1;        // 56: tool number (set by the engraving output dialogs)
    INT nKnifePara2;        // 60: spindle speed (set by the engraving output dialogs)
    DWORD crKnifeColor;     // 64: display colour, COLORREF
    INT nKnifeShape;        // 68: kKnife*
    double dKnifeAngle;     // 72: kinds 0, 1: angle A between axis and flank (deg); 2, 3: height H1
    double dKnifeWidth;     // 80: W1, width at the top of the cutting part
    double dKnifeBottom;    // 88: W2: kind 1 flat tip width, kind 3 width where the round tip begins
    double dKnifeTipHeight; // 96: H2: kind 3 height of the taper above the round tip
    double dKnifePara3;     // 104: 0 in the store's files
    INT nRefCount;          // 112: 0 in the store's files (use count in a document's knife table)

    CString GetName() const;
    // Stores a name of at most 41 characters; FALSE (the field unchanged) for a longer one.
    BOOL SetName(const char* name);
};

#pragma pack(pop)

static_assert(sizeof(tagGRAVEKNIFEPARA) == 116);
static_assert(
    offsetof(tagGRAVEKNIFEPARA, szKnifeName) == 4 && offsetof(tagGRAVEKNIFEPARA, fEntryStep) == 46 &&
    offsetof(tagGRAVEKNIFEPARA, fEntryLift) == 50 && offsetof(tagGRAVEKNIFEPARA, nEntryMode) == 54 &&
    offsetof(tagGRAVEKNIFEPARA, nKnifePara1) == 56 && offsetof(tagGRAVEKNIFEPARA, nKnifePara2) == 60 &&
    offsetof(tagGRAVEKNIFEPARA, crKnifeColor) == 64 && offsetof(tagGRAVEKNIFEPARA, nKnifeShape) == 68 &&
    offsetof(tagGRAVEKNIFEPARA, dKnifeAngle) == 72 && offsetof(tagGRAVEKNIFEPARA, dKnifeWidth) == 80 &&
    offsetof(tagGRAVEKNIFEPARA, dKnifeBottom) == 88 && offsetof(tagGRAVEKNIFEPARA, dKnifeTipHeight) == 96 &&
    offsetof(tagGRAVEKNIFEPARA, dKnifePara3) == 104 && offsetof(tagGRAVEKNIFEPARA, nRefCount) == 112);
