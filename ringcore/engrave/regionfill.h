// Scan-line fills of chosen rings (as a rule one region: an outer ring and its holes) through
// the engraving ring set, handed back as runs of points with one point count per run.
//
// Only the rings listed in ids are filled; indexes outside the set are skipped. None of the
// functions empties its output arrays: points and counts are appended, a run's points after
// those of the run before. Runs that would pass 65535 points come as runs of 32000, each later
// one beginning with the last point of the one before. Angles are degrees; the engine turns the
// rings by the fill angle into its scan frame, so the fill strokes run at minus that angle.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"

class CRingArray;

// Separate fill lines at the fill angle of style (0, 1, 2, 3: 0, 90, 45, 135 degrees), ordered
// with first as the nearness limit between consecutive lines, spacing apart.
void Get2DResult(CArray<CDPoint, CDPoint>& points, CWordArray& counts, CRingArray& rings, CWordArray& ids,
                 double first, double spacing, int style);

// The fill at angle degrees: separate ordered lines when continuous is 0, else continuous runs
// whose joins along the outline are at most join long.
void GetNew2DResult(CArray<CDPoint, CDPoint>& points, CDWordArray& counts, CRingArray& rings, CWordArray& ids,
                    double first, double spacing, double angle, int continuous, double join);

// The engine's drill points (u, v, w and mode passed on) of the rings turned by angle degrees
// about the origin, turned back afterwards (z unchanged).
void GetSetHoleResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& rings,
                      CWordArray& ids, double u, double v, double w, double angle, int mode);
