// tagGRAPHPARA: the editable parameters of one graph shape, read back from its figures for the
// parameter bar and the shape dialogs, which rebuild the shape through the adders.
#pragma once

#include <cstddef>
#include <cstring>

#include "drawbook/model/elerecords.h"
#include "geombase/drect.h"

struct tagGRAPHPARA {
    int nType;         // shape kind minus 1 (0 line ... 13 ring array, 14 the older kind 15)
    double dValue[8];  // by type; angles in degrees
    double dLineWidth; // the attribute's line width
    int nFlag;         // round flag or arc direction, by type
    CDRect rect;       // the stored bounding rectangle
    int nCount;        // sides or points, by type
};

// The points of a packed drawing primitive by value (its doubles are not aligned): 0 start,
// 1 end, 2 first defining point, 3 second defining point.

inline CDPoint BaseElePoint(const tagBASEELEMENT& e, int k) {
    double v[2];
    std::memcpy(v, reinterpret_cast<const char*>(&e) + offsetof(tagBASEELEMENT, start) + 16 * k, 16);
    return CDPoint(v[0], v[1]);
}
inline void SetBaseElePoint(tagBASEELEMENT& e, int k, const CDPoint& p) {
    const double v[2] = {p.x, p.y};
    std::memcpy(reinterpret_cast<char*>(&e) + offsetof(tagBASEELEMENT, start) + 16 * k, v, 16);
}
