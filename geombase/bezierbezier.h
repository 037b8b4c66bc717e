// Crossings and contacts of two cubic Bezier segments, and of two Bezier chains.
//
// Method: both segments are cut into pieces on which x(t) and y(t) are monotone (at most 7
// each), so that the box spanned by the end points of any part of a piece is that part's exact
// bounding box. For each pair of pieces whose boxes meet, the overlap of the boxes is halved
// along its longer side, each half carrying the parts of both pieces inside its strip, until
// the overlap is below 1e-5 in both directions (its centre is the crossing) or a direct test
// settles the pair: an end of one part within 1e-5 of the other (a contact; two distinct ones
// finish the pair, one does not, since the parts may cross again), a straight part (line
// crossings), or two flat parts whose chords cross at a clear angle (Newton's method from the
// chords' crossing). Parts whose boxes lie further apart than any of these tests reaches are
// dropped first, and an overlap edge that is a part's own end reuses that end as its crossing.
// Every point found is then polished by Newton's method on the two whole segments, down to
// rounding; one that does not settle (a tangency) is kept only when it lies within 1e-5 of
// both. Points within 1e-4 per coordinate (CDPoint equality) are reported once.
//
// Cost: two box tests for segments whose boxes are apart; otherwise at most 49 piece pairs, most
// settled by their box test. A crossing costs one halving per factor two between the pieces'
// size and the flat-part size (a few dozen cubic solves: each step finds where both parts meet
// three cut lines, a bracketed root each), then a Newton polish of a few steps. Curves running
// within 1e-5 of each other over a stretch (overlaps, tangencies) cost one step per 1e-5 of
// the stretch, capped at 2^24 part pairs per piece pair. Nothing above a cubic is solved.
#pragma once

#include "geombase/drect.h"
#include "geombase/dpoint.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

// Appends to out the crossings of the two segments that no point already in out equals (out
// is never emptied, so many pairs can be gathered in one array); returns the number appended.
int GetTwoSplinesInterPoints(CArray<CDPoint, CDPoint>& out, CDPoint* first, CDPoint* second);

// The parameters strictly between 1e-5 and 0.99999 where x', x'', y' or y'' vanishes: those of
// x, then those of y, unsorted and with repeats. params needs room for 6; returns the count.
int GetSplineSpecPoint(double* params, CDPoint* segment);

// Sorts the count values and rewrites params as 0, every value more than 1e-5 above the last
// one kept and below 1, then 1. params needs room for count + 2; returns the new count.
int SortAndAddEnds(double* params, int count);

// out = the part of the segment between t1 and t2 (taken in either order).
void GetSplitSpline(CDPoint* out, CDPoint* segment, double t1, double t2);

// arr = the crossings as records (flags 3, index 0, parameter 0); arr is emptied first.
// Works relative to the first segment's start; the caller's points are not changed.
int GetPointsofSplineSplineIntersect(CIntersectArray& arr, CDPoint* bezier1, CDPoint* bezier2);

// out = the crossings of two chains, each point once; returns their number.
int GetSplineSplineIntPoints(CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& chain1,
                             CArray<CDPoint, CDPoint>& chain2);

// Steps of the search. They are not meant for other callers; they are declared here so that
// the tests can reach the cases the public functions only meet through rounding.

// The box of the four control points.
CDRect GetSplineBoundRect(CDPoint* segment);

// The search on two monotone pieces, neither straight. Appends contacts and crossings to out;
// returns the size of out, or 0 when the pieces' end-point boxes do not overlap by 1e-5.
int SubdivideSplinePairIntersect(CArray<CDPoint, CDPoint>& out, CDPoint* first, CDPoint* second);

// Crossings of the segment with the line x = p1.x (p2 is not used), appended with flags 3 and
// the Bezier parameter. Returns -1 after an end point within 1e-5 of the line, else the size
// of crossings.
int GetSplineVLineInterPoints(CIntersectArray& crossings, CDPoint& p1, CDPoint& p2, CDPoint* segment);
// The same for the line y = p1.y.
int GetSplineHLineInterPoints(CIntersectArray& crossings, CDPoint& p1, CDPoint& p2, CDPoint* segment);

// The only record's point; of several, the first inside rect (1e-5 slack); else rect's centre.
CDPoint GetInterPointInRect(CIntersectArray& crossings, CDRect& rect);
