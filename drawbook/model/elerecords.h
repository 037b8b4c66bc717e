// The records of the drawing model: the element record of the drawing (`tagCombineEle`) with its
// forbidden region, the material border, the fill style of a colour, and the graph set's element
// record and drawing primitive. All little-endian, with the sizes and offsets the document body
// stores them at.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geombase/dpoint.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/strokeoutline.h"
#include "ringcore/model/structcollect.h"

class CRingArray;

#pragma pack(push, 1)

// Forbidden region of one element: the last eleven words of its element record.
struct tagFORBIDPARA {
    INT bNonForbid; // 0: 1 no forbidden region (a new element)
    INT bLeftRight; // 4: left and right forbidden
    INT bTopBottom; // 8: top and bottom forbidden
    double dLeft;   // 12
    double dRight;  // 20
    double dTop;    // 28
    double dBottom; // 36
};

// The material border of the drawing (84 bytes).
struct tagBORDERPARA {
    INT nType;              // 0: shape type 1 to 10; below 1 no border
    double dWidth;          // 4: shape width W
    double dHeight;         // 12: shape height H
    double dInnerDist;      // 20: distance of the second line, used above 0.00001
    double dRadius;         // 28: corner radius or arch height
    double dMaterialWidth;  // 36: never below W
    double dMaterialHeight; // 44: never below H
    BYTE byReserved[32];    // 52: zero
};

// Fill style of one colour (108 bytes).
struct tagCHATCHSTYLE {
    INT bEnabled;         // 0: regions of this colour are filled in laser and engraving output
    INT nKind;            // 4: 1 island, 2 line hatch, 3 cross hatch
    double dSpacing;      // 8
    double dAngle;        // 16: degrees
    double dCompensation; // 24
    INT nLineStyle;       // 32
    double dLineLength1;  // 36
    double dLineLength2;  // 44
    double dLineSeparate; // 52
    BYTE byReserved[48];  // 60: zero
};

// One drawing primitive as a value record (74 bytes); a tagFIGURE maps onto it as kind, P0 to
// start, P3 to end, P1 and P2 to the defining points.
struct tagBASEELEMENT {
    INT nType; // 1 line, 6 ellipse, 7 elliptic arc, 13 cubic Bezier
    tagDPOINT start;
    tagDPOINT end;
    tagDPOINT first;  // centre of an ellipse or arc, first control point of a Bezier
    tagDPOINT second; // focus of an ellipse or arc, second control point of a Bezier
    INT nDirection;   // arcs: the figure's direction word, widened
    BYTE bySpare[2];
};

#pragma pack(pop)

static_assert(sizeof(tagFORBIDPARA) == 44 && offsetof(tagFORBIDPARA, dLeft) == 12 &&
              offsetof(tagFORBIDPARA, dBottom) == 36);
static_assert(sizeof(tagBORDERPARA) == 84 && offsetof(tagBORDERPARA, dMaterialWidth) == 36 &&
              offsetof(tagBORDERPARA, byReserved) == 52);
static_assert(sizeof(tagCHATCHSTYLE) == 108 && offsetof(tagCHATCHSTYLE, nLineStyle) == 32 &&
              offsetof(tagCHATCHSTYLE, dLineLength1) == 36 && offsetof(tagCHATCHSTYLE, byReserved) == 60);
static_assert(sizeof(tagBASEELEMENT) == 74 && offsetof(tagBASEELEMENT, nDirection) == 68);

// Element record flags.
enum : INT {
    kEleBorder = 1,    // the material border element
    kEleLocked = 2,    // locked
    kEleWholeText = 4, // the whole-page text
};

// The element record of the drawing, 17 int32 words.
struct tagCombineEle {
    INT nSetIndex;   // position of the element's set in the drawing's set array
    INT nIndexInSet; // index of the element's data in that set
    INT nFlags;      // kEle* bits
    INT nGroupID;    // head of the element's group, -1 for none
    INT nPage;
    INT nLayer;
    tagFORBIDPARA forbid;
};
static_assert(sizeof(tagCombineEle) == 68 && offsetof(tagCombineEle, forbid) == 24);

// The forbidden region of a new element: none.
inline tagFORBIDPARA NewForbidPara() {
    tagFORBIDPARA f{};
    f.bNonForbid = 1;
    return f;
}

// Graph status words.
enum : INT {
    kGraphPlain = 1,
    kGraphOwner = 2,   // has an outline or texts along it
    kGraphOutline = 4, // a derived outline element
    kGraphCutLine = 8,
    kGraphMarked = 16,
};

// The graph set's element record.
struct tagGRAPH {
    INT nID;        // own slot
    INT nOutline;   // id of the derived outline element, -1 for none
    INT nType;      // shape kind 1 to 15
    INT nRectIndex; // index of the bounding CDRect in the set's rectangle table
    INT nPage;
    INT nRingNumber;    // 1 for the shape adders, the number of rings for ring arrays
    INT nAttrIndex;     // index in the attribute table
    INT nStatus;        // kGraph*
    INT bCached;        // 1 when the rendering is held in the image cache
    INT rcCache[4];     // left, top, right, bottom of the cache cell, pixels
    CRingArray* pRings; // owned; null when none
};
static_assert(sizeof(tagGRAPH) == 64 && offsetof(tagGRAPH, pRings) == 56);
