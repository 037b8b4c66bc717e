// Curve fitting of traced edge chains: each closed chain of the edge tracer becomes one ring of
// lines and cubic Beziers within a tolerance, with the joints between Beziers smoothed.
//
// Tolerances are in the units of the chains (half pixels of the traced picture). Chains,
// pieces and break marks are indexed in 32 bits, so a chain of any length is fitted whole.
// Functions given a window send it WM_TRACEPROGRESS (edgetrace.h) and ignore the reply.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CWnd;
class CFigureArray;
class CRingArray;
struct tagFIGURE;

// Empties rings and adds one closed ring per chain of more than 6 distinct points that fits
// into figures. points and counts are what TraceDetctEdge made; the tracer's 8-pixel margin is
// taken off every point. mode 0 to 3 sets how strongly joints are smoothed (3: not at all).
void TraceCurveImitate(CWnd* window, CRingArray& rings, CArray<CDPoint, CDPoint>& points, CDWordArray& counts,
                       double tol, int mode);

// Fits one closed chain and appends its figures to out; nothing for fewer than 2 points.
void GetImitateCurve(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, double tol, int mode);

// Adds to marks (ascending, without repeats) the indices of the chain's extreme points in x and
// y; ties within 1e-5 go to the middle of the run of equal values, around the chain's end when
// the run crosses it. first and last bound the points looked at; tol is not used.
void GetTopPoint(CArray<CDPoint, CDPoint>& chain, CDWordArray& marks, int& first, int& last, double tol,
                 int plateau);

// Fits a closed chain piece by piece between the marks (two at least, see ResetCloseSepPoint)
// and joins the figures end to start.
void Get2Curve(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, CDWordArray& marks,
               double tol);

// Gives a closed chain two marks: its first mark (0 when none) and the point farthest from it.
void ResetCloseSepPoint(CArray<CDPoint, CDPoint>& chain, CDWordArray& marks);

// Fits one open piece (its first and last points are its ends) with lines and Beziers whose
// deviation stays below tol, appending those longer than tol to out.
void Get2Curve(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& piece, double tol);

// Largest distance of points[from .. to] from the segment a-b; index becomes the first index
// reaching it (unchanged when every distance is 0) and mean the average distance.
double GetMaxPointToLineDist(CDPoint a, CDPoint b, CArray<CDPoint, CDPoint>& points, int from, int to,
                             int& index, double& mean);

// The same for the distance from a Bezier figure (flattened at 1.0); index starts at from.
double GetDistPtToFig(tagFIGURE figure, CArray<CDPoint, CDPoint>& points, int from, int to, int& index,
                      double& mean);

// Joins the figures end to start into a closed run: ends that differ both move to their
// midpoint; a lone figure that does not close gets a line back to its start.
void AdjustCloseArray(CFigureArray& figures);

// Moves each joint between two Beziers onto the segment of its neighbouring control points when
// it lies closer than 3, 2 or 1 times tol (mode 0, 1, 2; other modes move nothing), then
// appends all figures to out.
void SmoothBezier(CFigureArray& out, CFigureArray& figures, double tol, int mode);
