// Automatic smoothing of a figure chain: soft corners replaced by short cubic joints.
#pragma once

class CFigureArray;
struct tagFIGURE;

// Appends to out (which must be empty) the chain in with its zero-length figures dropped, the
// gaps between neighbours closed at their midpoints, and every corner that opens wider than
// angle degrees (but not within 10 degrees of straight) replaced by a cubic joint whose legs
// reach at most 2 * size from the corner. in is not changed; returns 1. A chain without a figure
// longer than 1e-5, a closed chain of one such figure, or a size that is negative or not finite
// is appended unchanged.
int AutoSmoothFigArray(CFigureArray& out, CFigureArray& in, double angle, double size);

// Internal: 1 when the corner where current ends and next starts is to be smoothed (chords and
// legs at least shortest long, opening wider than angle degrees, not within 10 degrees of
// straight).
int NeedSmoothCorner(tagFIGURE& current, tagFIGURE& next, double angle, double shortest);
// Internal: writes the joint of the corner into joint and trims current at its end and next at
// its start to meet it.
void GetSmoothCornerFig(tagFIGURE& joint, tagFIGURE& current, tagFIGURE& next, double size);
