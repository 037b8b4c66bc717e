// Drilling points on a regular grid inside a set of rings.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "ringcore/model/ringarray.h"

namespace toolroutes {

// Empties points (allocation step 1024) and fills it with grid points inside the rings (even-odd),
// in rows rowStep apart from the top of the rings' box moved in by 2e-5, columns columnStep apart
// from its left edge moved in likewise; staggered rows alternate with the grid shifted by half a
// column. A point must lie more than 1e-5 inside its fill segment; with insideOnly 0 a point
// within 2e-5 of a segment end is taken too. Rows are visited in serpentine order (every second
// row of points reversed). A step that is not above 1e-6, or that would give more points than an
// array can hold, gives no points.
void GetDrillMatrix(CArray<CDPoint, CDPoint>& points, CRingArray& rings, float columnStep, float rowStep,
                    int insideOnly, int staggered);

} // namespace toolroutes
