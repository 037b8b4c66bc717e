// CLaserScopeArray: the laser scan fill of 3-D lines. The indexed lines of the 3-D fill are cut
// by parallel scan lines, and each scan line's crossings come back as one group of points.
#pragma once

#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/engrave/fill3d.h"

namespace toolroutes {

class CLaserScopeArray : public C3DFillArray {
public:
    CLaserScopeArray();
    CLaserScopeArray(int style, double spacing);
    ~CLaserScopeArray();
    CLaserScopeArray(const CLaserScopeArray&) = default;
    CLaserScopeArray& operator=(const CLaserScopeArray&) = default;

    // Appends the crossings of scan lines spaced by the minimum tool width times the spacing
    // factor, from the lowest line end upward, each line's points by growing x (mode 1: every
    // second line reversed), turned back from the fill direction; counts gets the number of
    // points of every line that had some. A spacing that is not above 1e-6 appends nothing.
    void GetLaserFillPath(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& counts, int mode);
    // Appends the point at height y of every active line spanning y + 1e-5 (its lower end when
    // that lies within 1e-5 of y); 1 when out is not empty. The two last arguments are not read.
    int GetLaserFillLines(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active, CArray<C3DDPoint, C3DDPoint>& out,
                          double y, double unused1, double unused2);
    // Sorts the points by x (exchange sort) and removes each point equal to its successor.
    void ComparePoints(CArray<C3DDPoint, C3DDPoint>& line);
};

} // namespace toolroutes
