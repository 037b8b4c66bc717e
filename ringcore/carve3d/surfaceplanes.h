// Plane and straight-line helpers of the carving engine, exported by ringcore.
//
// A plane is four doubles a, b, c, d of a x + b y + c z + d = 0.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/point3d.h"

// The plane through p[0], p[1], p[2]: the unit normal of the two normalised difference vectors'
// cross product, and d the mean of the three points' offsets. The points must span a plane.
void GetPlateParaBy3Pass(double* plane, C3DDPoint* p);

// The common piece r1-r2 of two segments on one line, compared along the dominant coordinate of
// a1-a2; 1 when it has non-zero length, else 0 (r1, r2 then mean nothing).
int GetLineComm(CDPoint& r1, CDPoint& r2, CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2);

// Two points of the line where two planes meet: point the first, direction the second minus the
// first, taken at depths z1 and z2, or across range for a level line. 0 for parallel planes,
// with point and direction unchanged.
int GetPlateIntersectLine(C3DDPoint& point, C3DDPoint& direction, double* plane1, double* plane2, double z1,
                          double z2, CDRect range);
