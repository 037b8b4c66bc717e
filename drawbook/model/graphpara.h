// tagGRAPHPARA: the editable parameters of one graph shape, read back from its figures for the
// parameter bar and the shape dialogs, which rebuild the shape through the adders.
#pragma once

#include "geombase/drect.h"

struct tagGRAPHPARA {
    int nType;         // shape kind minus 1 (0 line ... 13 ring array, 14 the older kind 15)
    double dValue[8];  // by type; angles in degrees
    double dLineWidth; // the attribute's line width
    int nFlag;         // round flag or arc direction, by type
    CDRect rect;       // the stored bounding rectangle
    int nCount;        // sides or points, by type
};
