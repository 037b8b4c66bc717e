// Copies of a box pasted along a path: where each copy goes, how large and how turned.
#pragma once

#include <vector>

#include "geombase/drect.h"
#include "geombase/matric.h"
#include "ringcore/model/figurearray.h"

// Most copies one paste along a path makes.
inline constexpr int kPasteAlongMaxCount = 10000;

// One matrix per copy of box: the box centred on its place along the path and turned so that
// its x axis runs along the path's direction there (follow non-zero, turned further by angle
// degrees), or not turned (follow 0). Without gradual change the copies are spread evenly and
// keep their size; with it copy r is scaled by ratio^r and the copies lie edge to edge with gaps
// that fill the path (equalGaps: all gaps equal). Nothing for an empty path, a count below 1 or
// above kPasteAlongMaxCount, a gradual ratio that is not above 0, or any copy whose size or
// place is not finite.
std::vector<CMatric> PasteAlongPlacements(CFigureArray& path, const CDRect& box, int count, int follow,
                                          int angle, int gradual, double ratio, int equalGaps);
