// Sections of an engine cone (a vertical axis, u^2 + v^2 = (t z')^2 about its apex) by a plane,
// and the straight-line crossings of a cone.
#pragma once

#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/carve3d/calc3dpath.h"

// Describes the section of the cone with the given apex and tangent t by the plane
// a x + b y + c z + f = 0 written relative to the apex (f the plane's value there): the type,
// the reference points and, in keyPoints (emptied first), the points where the curve's plan x or
// plan y is extreme.
void GetPlateConeCurvePara(CArray<C3DDPoint, C3DDPoint>& keyPoints, tagC2DCurvePara& para, double a, double b,
                           double c, double f, double t, C3DDPoint& apex);

// Appends the segments of one monotone piece of a section from p1 to p2, through the key points
// that lie on it, as pairs of ends sorted by height.
void AddPlateConeCurvePiece(CArray<C3DDPoint, C3DDPoint>& out, C3DDPoint p1, C3DDPoint p2,
                            CArray<C3DDPoint, C3DDPoint>* keyPoints, tagC2DCurvePara* para);

// The type of the section of the cone by the plate's plane: 1 parabola, 2 ellipse or circle,
// 3 hyperbola, 4 a plane through the apex; k is the cone's tangent.
int GetCurveInterType(C3DSurface& plate, C3DSurface& cone, double k);

// 1 when x lies strictly inside the cone with the given apex and tangent k.
int IsPtInsideCone(C3DDPoint* x, C3DDPoint apex, double k);

// The crossing of segment p-q with the cone by halving; the ends lie on different sides.
C3DDPoint GetConeCrossPt(C3DDPoint p, C3DDPoint q, C3DDPoint* apex, double k);
