// The cut job record `tagCUTOUTPARA` (164 bytes): the parameters of one cut job. The cut output
// dialog fills it, the cut job collection, preview and tiling read it, the device output keeps
// the written points' box in its copy, and it stands in every tile job file, where the sender
// program reads it back. Little-endian and byte-packed with the fields at the offsets below.
#pragma once

#include <cstddef>
#include <cstring>

#include "geombase/drect.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/drawoutput.h"

#pragma pack(push, 1)

struct tagCUTOUTPARA {
    INT nPage;             // 0: page index of the job, from 0
    INT nMaterialWidth;    // 4: material width in millimetres (truncated)
    INT nMaterialHeight;   // 8: material length in millimetres (truncated)
    tagDRECT rcOutput;     // 12: output region in model millimetres (left, right, top, bottom)
    INT bSortStart;        // 44: 1 path start points ordered in bands; 0 in path order
    INT bPageBorder;       // 48: the page rectangle is cut as well
    INT bCharBox;          // 52: a rectangle around every character
    INT bBlockBox;         // 56: a rectangle around every text block
    INT bMirror;           // 60: mirror about the vertical centre line of rcOutput
    double dScale;         // 64: the dialog's percentage / 100
    INT bNoRotate;         // 72: 1 when no quarter turn was asked for
    INT nColor;            // 76: colour index to cut; -1 all colours
    INT nSavePaper;        // 80: save-paper mode; 1 makes the written box start at 0, 0
    INT nTextGroup;        // 84: 0 per text block, 1 per row, other values per character
    INT bMultiPen;         // 88: pen numbers per colour are sent
    double dOffsetX;       // 92: tile's left edge from the device origin, millimetres
    double dOffsetY;       // 100: tile's top edge from the device origin, millimetres
    SHORT nHatchFill;      // 108: hatch and contour fills by the colour's hatch style
    SHORT nCopies;         // 110: number of copies, at least 1
    double dCopyGapX;      // 112: horizontal gap between copies, millimetres
    double dCopyGapY;      // 120: vertical gap between copies, millimetres
    INT nCopyCols;         // 128: copies side by side
    INT nCopyRows;         // 132: copies one above the other
    INT bBoxStarted;       // 136: 0 at the start of a tile, 1 once a point was written
    INT nMinX;             // 140: box of the tile's written points, device steps
    INT nMinY;             // 144
    INT nMaxX;             // 148
    INT nMaxY;             // 152
    INT nStartTableOffset; // 156: file offset of the start-point table
    INT nReserved;         // 160: 0 (the pen job writes 1)

    // The output region as a rectangle (the field is packed: use these, not a reference).
    CDRect GetOutputRect() const {
        CDRect r;
        std::memcpy(static_cast<tagDRECT*>(&r), &rcOutput, sizeof(tagDRECT));
        return r;
    }
    void SetOutputRect(const CDRect& r) {
        std::memcpy(&rcOutput, static_cast<const tagDRECT*>(&r), sizeof(tagDRECT));
    }
};

#pragma pack(pop)

static_assert(sizeof(tagCUTOUTPARA) == 164);
static_assert(offsetof(tagCUTOUTPARA, nMaterialWidth) == 4 && offsetof(tagCUTOUTPARA, nMaterialHeight) == 8 &&
              offsetof(tagCUTOUTPARA, rcOutput) == 12 && offsetof(tagCUTOUTPARA, bSortStart) == 44 &&
              offsetof(tagCUTOUTPARA, bPageBorder) == 48 && offsetof(tagCUTOUTPARA, bCharBox) == 52 &&
              offsetof(tagCUTOUTPARA, bBlockBox) == 56 && offsetof(tagCUTOUTPARA, bMirror) == 60 &&
              offsetof(tagCUTOUTPARA, dScale) == 64 && offsetof(tagCUTOUTPARA, bNoRotate) == 72 &&
              offsetof(tagCUTOUTPARA, nColor) == 76 && offsetof(tagCUTOUTPARA, nSavePaper) == 80 &&
              offsetof(tagCUTOUTPARA, nTextGroup) == 84 && offsetof(tagCUTOUTPARA, bMultiPen) == 88 &&
              offsetof(tagCUTOUTPARA, dOffsetX) == 92 && offsetof(tagCUTOUTPARA, dOffsetY) == 100 &&
              offsetof(tagCUTOUTPARA, nHatchFill) == 108 && offsetof(tagCUTOUTPARA, nCopies) == 110 &&
              offsetof(tagCUTOUTPARA, dCopyGapX) == 112 && offsetof(tagCUTOUTPARA, dCopyGapY) == 120 &&
              offsetof(tagCUTOUTPARA, nCopyCols) == 128 && offsetof(tagCUTOUTPARA, nCopyRows) == 132 &&
              offsetof(tagCUTOUTPARA, bBoxStarted) == 136 && offsetof(tagCUTOUTPARA, nMinX) == 140 &&
              offsetof(tagCUTOUTPARA, nMinY) == 144 && offsetof(tagCUTOUTPARA, nMaxX) == 148 &&
              offsetof(tagCUTOUTPARA, nMaxY) == 152 && offsetof(tagCUTOUTPARA, nStartTableOffset) == 156 &&
              offsetof(tagCUTOUTPARA, nReserved) == 160);

// The device output reads its copy of the record by offset; these keep the two in step.
static_assert(CDrawOutput::CUTOUTPARA_SIZE == sizeof(tagCUTOUTPARA));
static_assert(CDrawOutput::PARA_SORT == offsetof(tagCUTOUTPARA, bSortStart));
static_assert(CDrawOutput::PARA_ORIGIN_MODE == offsetof(tagCUTOUTPARA, nSavePaper));
static_assert(CDrawOutput::PARA_BOX_VALID == offsetof(tagCUTOUTPARA, bBoxStarted));
static_assert(CDrawOutput::PARA_MIN_X == offsetof(tagCUTOUTPARA, nMinX) &&
              CDrawOutput::PARA_MIN_Y == offsetof(tagCUTOUTPARA, nMinY) &&
              CDrawOutput::PARA_MAX_X == offsetof(tagCUTOUTPARA, nMaxX) &&
              CDrawOutput::PARA_MAX_Y == offsetof(tagCUTOUTPARA, nMaxY));
static_assert(CDrawOutput::PARA_TABLE_OFFSET == offsetof(tagCUTOUTPARA, nStartTableOffset));
