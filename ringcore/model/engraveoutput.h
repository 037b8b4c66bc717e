// Engraver tool paths in millimetres (the members of CDrawOutput that write engraver device data
// are declared in drawoutput.h).
#pragma once

#include "geombase/point3d.h"
#include "platform/base/collections.h"

class CFigureArray;
struct tagGRAVEKNIFESTYLE;

// Appends the three-dimensional points of one tool path: the figures split into cut pieces and
// bridges by the style's bridge settings (with leadIn the first figure, with leadOut the last,
// kept out of the split), each piece flattened with the tolerance; cut pieces at the smaller of
// depth and limit, bridges at the smaller of the style's bridge depth and limit. An entry kind
// above 2 puts the list's first point at z 0, an exit kind above 2 its last point.
void Get3DLinePointArray(CArray<C3DDPoint, C3DDPoint>& points, CFigureArray& figures, double tolerance,
                         int leadIn, int leadOut, tagGRAVEKNIFESTYLE style, double depth, double limit);
