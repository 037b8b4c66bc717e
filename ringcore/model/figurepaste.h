// Positions along a chain of figures: a walker that advances by distances (characters along a
// curve, drill points along a contour) and the placements of copies pasted along a path.
//
// The walker's state is owned by the caller: index (the figure it is on), offset (the distance
// walked within that figure) and remain (the length of that figure still ahead). A walk starts
// with index 0, offset 0 and remain = GetLineLength of figure 0. Directions are the vectors
// that GetFigurePoint returns (the direction of travel, not normalised).
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "ringcore/model/figurearray.h"

// Advances the walker by d and gives the point and direction there. A distance within 1e-5 of
// the rest of a figure stays on that figure and lands on its end. Past the last figure the
// walker stops with index = the number of figures, and every further call gives the end of
// the last figure. An empty path leaves point, direction and the state unchanged.
void GetWordCenterPos(CFigureArray& path, CDPoint& point, CDPoint& direction, double d, int& index,
                      double& offset, double& remain);

// Appends count positions and directions spaced evenly along the path: on an open path from its
// start to its end, on a closed one (first start equal to last end) dividing the loop into
// count equal parts. With follow non-zero each direction is the path's turned by angle degrees,
// else (1, 0). Nothing is appended for an empty path or a count below 1.
void GetPastebyLineParas(CFigureArray& path, CArray<CDPoint, CDPoint>& positions,
                         CArray<CDPoint, CDPoint>& directions, int count, int follow, int angle);

// Appends count positions and directions for copies of box whose widths grow by the factor
// scale from one copy to the next, laid edge to edge with gaps that fill the path: with
// equalGaps non-zero all gaps are equal, else they grow by scale too. The first copy is centred
// on the path's start; on an open path the last copy ends at its end, on a closed path the gap
// from the last copy back to the first is one of the series. When follow is exactly 1 the width
// is that of the box turned by angle degrees. Nothing is appended for an empty path, a count
// below 1 or a scale that is not above 0.
void GetPastebyGLineParas(CFigureArray& path, CArray<CDPoint, CDPoint>& positions,
                          CArray<CDPoint, CDPoint>& directions, int count, int follow, int angle,
                          const CDRect& box, double scale, int equalGaps);
