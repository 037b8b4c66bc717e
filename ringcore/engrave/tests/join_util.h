// Helpers of the continuous and connected fill tests: the set's protected join operations, and
// outlines as polygons.
#pragma once

#include <vector>

#include "ringcore/engrave/graveringarray.h"

namespace jointest {

// Republishes the base's join steps through using-declarations and overrides nothing, so tests
// call the same code that CGraveRingArray runs. Poly builds an open outline, which AddPolygon
// closes and adds to a set.
class JoinSet : public CGraveRingArray {
public:
    using CGraveRingArray::CGraveRingArray;
    using CGraveRingArray::ConnectBlock;
    using CGraveRingArray::GetBlockEndPath;
    using CGraveRingArray::GetBlockPath;
    using CGraveRingArray::GetBlockStartPath;
    using CGraveRingArray::GetNearBlockDist;
    using CGraveRingArray::GetNeedInsertBlock;
    using CGraveRingArray::GetNextNearBlock;
    using CGraveRingArray::GetPathCnntLine;
    using CGraveRingArray::ScanJoinCrossings;
};

inline void AddPolygon(CGraveRingArray& set, const std::vector<CDPoint>& poly) {
    CArray<CDPoint, CDPoint> pts;
    for (const CDPoint& p : poly)
        pts.Add(p);
    // Four corners become five points, the last equal to the first, so pass the outline open. The
    // check keeps front() off an empty vector.
    if (!poly.empty()) pts.Add(poly.front());
    set.AddNewRing(pts);
}

inline std::vector<CDPoint> Poly(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<CDPoint> out;
    for (auto [x, y] : xy)
        out.emplace_back(x, y);
    return out;
}

} // namespace jointest
