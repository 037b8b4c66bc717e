// Corner rounding: a circular fillet between two lines, and a ring with its corners rounded
// corner by corner.
#pragma once

#include "ringcore/model/figure.h"

class CFigureArray;

// Corner classes of RoundAngle, by the corner's interior angle.
inline constexpr int ROUND_SHARP = 1; // below about 75 degrees
inline constexpr int ROUND_RIGHT = 2; // about 75 to 105 degrees
inline constexpr int ROUND_BLUNT = 4; // above about 105 degrees

// a and b are lines, a ending where b starts. Puts a circular fillet (an elliptic arc whose focus
// is its centre) into arc and moves a.P3 and b.P0 back to its tangent points; returns 1. mode 0:
// value is the radius; mode 1: the distance from the corner to the fillet's middle, the fillet
// shrinking until its tangent points lie no farther than half the shorter line; mode 2: the
// radius in per cent of the shorter line. Returns 0 and changes nothing for other modes, a line
// shorter than 1e-5, lines that continue straight or double back, a value that is not finite or
// is below 1e-5, and in mode 0 a radius longer than either line.
int GetRoundAngle(tagFIGURE& a, tagFIGURE& b, tagFIGURE& arc, int mode, double value);

// Appends to out the ring with its corners rounded; returns 1. A corner is considered when it
// turns left with side 0, or turns right or runs straight with side non-zero. A corner between
// two lines is rounded (GetRoundAngle, mode 1, radius) when its class is among the classes bits;
// a corner with an arc or Bezier on either side gets a cubic piece whose inner controls lie on
// the old corner, each neighbour losing radius (at most half of it) at that end. A closed ring
// of one figure, or a radius that is not finite or is below 1e-5, is appended unchanged.
int RoundAngle(CFigureArray& out, CFigureArray& ring, int classes, double radius, int side);
