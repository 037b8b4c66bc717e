// Cutting Bezier chains: at one point, at a sorted list of crossing records, at two points, and
// into pieces of equal arc length. A cut inside a segment splits it by de Casteljau's
// construction, so the pieces together trace exactly the uncut curve.
//
// A piece list is one point array holding the pieces one after another (each a chain of 3k + 1
// points; a piece ends with its cut point and the next one starts with it again) and a
// CWordArray giving each point the number of its piece, counted from 0. A cut point given as a
// CDPoint becomes a parameter on its segment through GetSplinePara with the tolerance tol.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

// first gains the chain up to point (it is not emptied); second becomes the rest.
void CutSpline(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& first,
               CArray<CDPoint, CDPoint>& second, int segment, CDPoint point, double tol);

// The piece list of the chain cut at the records, sorted by segment index and, within a
// segment, by parameter (InsertSplineInterPoints keeps that order). The chain and the records
// are not changed. A list of 65536 records or more, whose piece numbers would not fit in 16
// bits, is refused: out and ids are left as they were.
void CutSpline(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& out, CWordArray& ids,
               CIntersectArray& cuts);

// One step of the multi-cut: work holds the rest of the chain not yet cut, its segment 0 being
// chain segment current; the cut's piece goes to out and ids.
void CutSpline(CArray<CDPoint, CDPoint>& work, int& current, tagINTERSECTPOINT cut,
               CArray<CDPoint, CDPoint>& out, CWordArray& ids);

// The multi-cut of a closed chain; when the chain's start is no cut point, the last piece
// continues across it into the first, and the pieces are numbered from 1.
void CutClosedSpline(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& out, CWordArray& ids,
                     CIntersectArray& cuts);

// head = the chain up to the first point, middle gains the part between the points (it is not
// emptied), tail = the part after the second point. The cuts are taken in chain order.
void Cut3Spline(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& head,
                CArray<CDPoint, CDPoint>& middle, CArray<CDPoint, CDPoint>& tail, int segment1,
                CDPoint point1, int segment2, CDPoint point2, double tol);

// head and tail as above; the part between the points is dropped.
void Cut3Spline(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& head,
                CArray<CDPoint, CDPoint>& tail, int segment1, CDPoint point1, int segment2, CDPoint point2,
                double tol);

// The piece list of parts pieces of equal arc length; each cut point stands once, numbered
// with the piece it ends. Returns 1; 0 with out and ids unchanged for parts below 1 or above
// 65535 (16-bit piece numbers).
int EquationSplitSpline(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& out, CWordArray& ids,
                        int parts);

// Splits the segment where the arc length from its start reaches length: out = the two parts
// as a two-segment chain of 7 points; returns the parameter. A length within 1e-5 of the
// segment's length or beyond copies the segment into out[0..3] and returns 1.
double SplitByLength(CDPoint* out, CDPoint* segment, double length);
