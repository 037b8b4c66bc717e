// The engraving record `tagGRAVEDATA`: one engraving result of one drawing element, made with one
// engraving style and one knife. A plain record created with new by its producers and owned by
// the engraving manager once added.
#pragma once

#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "platform/base/globalmem.h"
#include "platform/base/wintypes.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/gravestyle.h"
#include "ringcore/model/ringarray.h"

// tagSURFACEPARA (104 bytes): one surface of a 3D carving result, as the carving engine makes it.
static_assert(sizeof(tagSURFACEPARA) == 104);

struct tagGRAVEDATA {
    tagGRAVEDATA() = default;
    // The record owns its picture.
    ~tagGRAVEDATA() {
        if (hBWImage) GlobalFree(hBWImage);
    }
    tagGRAVEDATA(const tagGRAVEDATA&) = delete;
    tagGRAVEDATA& operator=(const tagGRAVEDATA&) = delete;

    INT nGraveID = 0;     // record id, unique within the manager, at least 1
    INT nKnifeIndex = 0;  // index of the record's knife in the manager's knife table
    INT nEleID = 0;       // the element the record belongs to
    SHORT nPartFill = 0;  // 1 for a laser part-fill record
    SHORT nGraveType = 0; // low 16 bits of the style's engraving kind
    INT bEdited = 0;      // set when the tool-path editor writes a flat record back; not stored
    tagGRAVEKNIFESTYLE style{};
    HDIB hBWImage = nullptr; // black-and-white picture of an image record, owned by the record
    CDRect rcEle;
    CArray<C3DDPoint, C3DDPoint> arrPoint; // point paths, back to back
    CDWordArray arrPointCount;             // points of each point path
    CRingArray ringPath;                   // ring paths
    CFigureArray arrLeadIn;                // one per ring of ringPath, or empty
    CFigureArray arrLeadOut;               // one per ring of ringPath, or empty
    CWordArray arrRingProp;                // one per ring of ringPath, or empty
    CWordArray arrPassKey;                 // pass number of each path
    CArray<tagSURFACEPARA, tagSURFACEPARA> arrSurface;
    CArray<C3DDPoint, C3DDPoint> arrSurfacePoint;
    double dDepth = 0;      // laser records keep the style's laser value in the first four bytes
    INT nOutputKind = 0;    // 1 engraver or router, 2 laser, 3 shaded preview, 0 none
    INT bLayered = 0;       // the depth is cut in several passes
    double dLayerDepth = 0; // depth of one pass (output kind 1)
    double dFeedSpeed = 0;  // millimetres per second
};
