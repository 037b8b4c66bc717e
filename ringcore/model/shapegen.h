// Shape generators: the figures of one closed ring for a whole ellipse, a rounded (or
// scalloped) rectangle, a regular polygon and a regular star. Rotations are exact within 1e-5
// of the quarter turns, so axis-aligned shapes come out exact. Words that a generator does not
// set are 0.
#pragma once

#include "geombase/dpoint.h"
#include "ringcore/model/figurearray.h"

// Empties out, then appends one ellipse figure (type 6, direction 1) with P0 = P3 = centre +
// (a, 0) turned by rotation and the focus on that axis (the centre when a and b agree within
// 1e-5). The first semi-axis goes through P0 and the focus, so callers give the longer one as a.
void GetEllipse(CFigureArray& out, const CDPoint& centre, double a, double b, double rotation);

// Appends four lines alternating with four circular corner arcs (line first) of the rectangle of
// the two corners turned by rotation about its centre. A non-zero style puts the arc centres
// radius inside both sides (rounded corners); style 0 puts them on the rectangle's corners
// (scalloped corners). The arcs carry style (its low 16 bits) as direction word.
void GetSlantRdRect(CFigureArray& out, const CDPoint& corner1, const CDPoint& corner2, double radius,
                    double rotation, int style);

// Appends the ring GetSlantRdRect makes from the eight side ends and four arc centres that
// GetRdRect gives: side k from ends[2k] to ends[2k + 1], then (withArcs) the circular arc about
// centres[k] to the next side's start, with the direction word.
void AppendRdRectRing(CFigureArray& out, const CDPoint* ends, const CDPoint* centres, WORD direction,
                      bool withArcs = true);

// Appends one line per side, from vertex around centre with growing polar angle. Fewer than 1
// side, or more than a ring can hold (65535), appends nothing.
void GetRegularPolygon(CFigureArray& out, const CDPoint& centre, const CDPoint& vertex, int sides);

// Appends 2 * points lines alternating between the outer radius |vertex - centre| (starting at
// vertex) and innerRadius, the inner vertices halfway between the outer ones in angle. Fewer
// than 1 point, or more lines than a ring can hold (65535), appends nothing.
void GetRegularStar(CFigureArray& out, const CDPoint& centre, const CDPoint& vertex, int points,
                    double innerRadius);
