// The forms of the older core libraries that the 2005 libraries call, on geombase and ringcore.
//
// Only what the 2005 code relies on and the current kernel spells differently lives here; every
// other call goes to geombase and ringcore directly.
#pragma once

#include <cmath>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "ringcore/model/figurearray.h"

namespace polybool::geomprev {

// The 2005 point comparison: both coordinates within 1e-4.
inline bool SamePoint(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}

// The start of a chain (P0 of its first figure) and its end (P3 of its last); the chain must
// hold figures.
inline CDPoint ChainStart(const CFigureArray& figures) {
    return figures[0].P0;
}
inline CDPoint ChainEnd(const CFigureArray& figures) {
    return figures[figures.GetSizes() - 1].P3;
}

} // namespace polybool::geomprev
