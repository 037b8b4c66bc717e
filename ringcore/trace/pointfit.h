// Fitting primitives shared by the chain smoothing, the curve fitting of point runs and the
// polyline smoothing: one least-squares line or cubic per run, distances of a run from a
// segment, and runs cut into pieces that each fit within a tolerance.
//
// A run is an ordered CArray of CDPoint, read and never changed. Fitted figures are lines
// (type 1, P0 and P3 set; P1, P2 and the two words left as they were) or cubic Beziers (type
// 13). A part of a run is fitted in its chord frame: the points less the part's first point,
// turned by minus the chord's angle, so that the chord runs from (0, 0) to (L, 0).
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CWnd;
class CFigureArray;
struct tagFIGURE;

// Appends chain[a] .. chain[b - 1], wrapping past the chain's end when a >= b (a == b copies
// the whole chain starting at a). Nothing for an empty chain or an index outside it.
void GetPartPointArray(CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& chain, int a, int b);

// Makes out run[a] .. run[b], both included (0 <= a <= b < the run's size).
void CopyPointRun(CArray<CDPoint, CDPoint>& out, const CArray<CDPoint, CDPoint>& run, int a, int b);

// Makes figure the least-squares line of the run (regression along the axis on which the first
// and last points lie further apart) between the feet of the first and last points, and
// returns the largest distance of a run point from it with that point's index. Runs of 2
// points or fewer, and degenerate sums, give the chord and 0 (index not set).
double GetLeastSquareLine(tagFIGURE& figure, CArray<CDPoint, CDPoint>& run, int& index);

// The index with the largest |P[i] - P[0]| + |P[i] - P[n - 1]| (the first of equal ones), 0
// when no sum is positive or the run is empty.
int GetFarPointIndex(CArray<CDPoint, CDPoint>& run);

// 10000.0 for a run of 3 points or fewer, else the mean distance of its points from the
// segment a-b.
double GetAverageDistToLine(CArray<CDPoint, CDPoint>& run, CDPoint a, CDPoint b);

// Fits y as a cubic of t = x / L over a run in its chord frame (L the last point's x) and
// makes figure the same curve as a Bezier; largest and index get the largest absolute residual
// and its point (0 and 0 when none is positive); returns the mean absolute residual. A run
// whose chord has no length, or whose normal equations are singular, cannot be fitted: the
// mean is HUGE_VAL and largest and index are 0.
double GetLeastSquareBezier(tagFIGURE& figure, CArray<CDPoint, CDPoint>& run, double& largest, int& index);

// Appends lines and Beziers covering the run, each accepted when its mean deviation is below
// tolerance / 2; pieces no longer than the tolerance are dropped. The window is not used. A
// tolerance that is not positive gives nothing.
void GetCurvePieces(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance);

// The same with lines only, each accepted when every point lies within the tolerance.
void GetLinePieces(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance);
