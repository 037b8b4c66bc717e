// Polyline smoothing into lines and cubic Beziers within a tolerance (the geometry is planar
// whatever the name says).
//
// Of each input figure only P0 and P3 are read, whatever its type. The output is appended to
// and the caller passes it empty: the joining steps move the ends of everything it holds. A
// progress window gets WM_GETPROGRESS after each piece (wParam 1, GetSmoothLineFromLine 2;
// lParam the percent of the points done); a null window gets nothing. A tolerance below 1e-6,
// or not a number, gives no figures.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CWnd;
class CFigureArray;
class CRingArray;

// The polyline P0(0) .. P0(last), P3(last), resampled every 2 tolerance, cut into pieces that
// reach the point farthest from their start, each a line or fitted by GetCurvePieces; ends
// joined at their midpoints, the last to the first when closed is set; Beziers whose control
// points lie within the tolerance of their chord become lines.
void Get3DCurveFromLine(CWnd* progress, CFigureArray& out, CFigureArray& in, int closed, double tolerance);
// The same on the points as given (no resampling); a piece's fitted line is accepted up to a
// deviation of 2 tolerance.
void Get3DCurveFromLine(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& points, int closed,
                        double tolerance);
// Each ring of in through the figure-array form, appended to out as one ring (also when the
// result is empty); rings whose box is below tolerance + 1e-5 in both directions are skipped.
// A ring is closed when its first P0 equals its last P3 exactly.
void Get3DCurveFromLine(CWnd* progress, CRingArray& out, CRingArray& in, double tolerance);
// The figure-array form with lines only.
void GetSmoothLineFromLine(CWnd* progress, CFigureArray& out, CFigureArray& in, int closed, double tolerance);
