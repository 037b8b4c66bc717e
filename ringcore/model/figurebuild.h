// Figure construction and stretching: circles through points, ellipse scaling and the scaling
// of one figure about a point. The builders of arcs, ellipses as quarter arcs, slanted
// rectangles and cutting regions are in figureconstruct.h.
#pragma once

#include "geombase/dpoint.h"
#include "ringcore/model/figure.h"

// The circle through three points: 1 with its centre and radius; for collinear or coincident
// points 0, with the midpoint of the first two and half their distance.
int GetCircleCenterbyPassPoints(const CDPoint* points, CDPoint& centre, double& radius);

// Scales the ellipse (centre, a, b, angle) about origin by sx in x and sy in y, in place. The
// semi-axes take |sx| and |sy| by the axis the major axis lies nearer to (x when the angle is a
// multiple of pi within 1e-5, else y); a circle's angle becomes 0. Returns 1.
int StretchEllipse(CDPoint& centre, double& a, double& b, double& angle, const CDPoint& origin, double sx,
                   double sy);

// The figure scaled about origin by sx in x and sy in y. Lines and Beziers scale their points;
// ellipses and arcs are rebuilt on the scaled ellipse (a circular arc on the circle through its
// scaled ends and middle). Type, direction (unless the scaling mirrors an arc) and last word
// stay; other types come back unchanged.
tagFIGURE Stretch(tagFIGURE fig, const CDPoint& origin, double sx, double sy);
