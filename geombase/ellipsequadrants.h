// Internal to the kernel, not part of its interface: the elliptic arc helpers shared by the
// arcs as Bezier pieces and the arcs as point lists, which both build an ellipse or an elliptic
// arc quadrant by quadrant.
#pragma once

#include "geombase/dpoint.h"

namespace geombase_detail {

// Semi-axes both builders take: both at least 1e-5 and a not below b.
bool AcceptEllipse(double a, double b);

// The turning angle clamped to [-2 pi, 2 pi].
double ClampAngle(double angle);

// The whole ellipse cut at its quadrant boundaries: ends (room for 5) gets the point at
// eccentric angle 0, then those at pi/2, pi, 3 pi/2 and 2 pi; piece k runs from ends[k] to
// ends[k + 1].
void GetEllipseQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle);
// The same with c = cos angle and s = sin angle already known.
void GetEllipseQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double c, double s);

// The arc from start to end (both first put onto the ellipse) cut where it crosses a quadrant
// boundary: ends (room for 6) gets the arc's start, the boundaries in order along the arc and
// its end. Returns their number, 2 to 6; piece i runs from ends[i] to ends[i + 1].
int GetEArcQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle, CDPoint start,
                        CDPoint end);
// The same with c = cos angle and s = sin angle already known.
int GetEArcQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle, double c, double s,
                        CDPoint start, CDPoint end);

} // namespace geombase_detail
