// Refinements of a V-bit key-point path: depth-correct points along the outline between key
// points, out-and-back excursions into corners a key point's cone does not reach, and the
// chains of key points along dropped figures.
//
// A depth z is the radius of the circle in which the 45-degree knife meets the surface. All
// figure geometry is taken from chords P0-P3. The figure frame of a chord moves P0 to the
// origin and turns the chord onto +y.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/engrave/keypoint.h"
#include "ringcore/model/figure.h"

class CWnd;
class CRingArray;

typedef CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT> CKeyGravePointArray;

// Between every two consecutive joint keys (kind 1) from first on that follow each other along
// their ring without crossing, inserts the depth-correct points along the figures from the
// first key's figure up to the second key's figure, as kind-2 keys. Progress bar 2.
void InsertKeyLinePoints(CWnd* wnd, CKeyGravePointArray& keys, int first, CRingArray& rings, double maxDepth);
// 0 when the two cones overlap or the feet of the points on the line e1-e2 run against it.
int IsKeyPairInOrder(C3DDPoint& p1, C3DDPoint& p2, CDPoint e1, CDPoint e2);
// 0 when the segments e1-p1 and e2-p2 cross.
int IsKeyPairUncrossed(C3DDPoint& p1, C3DDPoint& p2, CDPoint e1, CDPoint e2);
// Appends the key point (kind 1), its excursions into the corners of the figures from-figure
// up to to-figure that its cone misses by 0.04 or more (kind 3), and the key point again.
C3DDPoint PointsAdjustByNormal(CKeyGravePointArray& keys, C3DDPoint& key, CRingArray& rings, int ring,
                               CDPoint edge, int fromFigure, int toFigure);
// One excursion from key to the far point and back, sampled every 0.05 or less, each sample as
// deep as the open polyline of the outline points allows; lowers the deviations of the points
// the samples reach.
void AdjustLinePoint(CArray<C3DDPoint, C3DDPoint>& out, C3DDPoint& key, CDPoint far,
                     CArray<CDPoint, CDPoint>& outline, int count, double* deviations, double tolerance);
// The key points of every joint from from-figure up to to-figure, joined by depth-correct
// points along each figure. Returns the first path point, (0, 0, 0) for an empty path.
C3DDPoint PointsAdjustByTagent(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint& unused, CRingArray& rings,
                               int ring, int fromFigure, int toFigure, double* depths, int figureCount,
                               double maxDepth);
// Appends the depth-correct points between p1 and p2 along the figure's chord: halfway between
// the chord and the nearest wall on the side of p1 and p2, never deeper than maxDepth.
void AdjustLinePoint(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint p1, C3DDPoint p2, tagFIGURE& figure,
                     CRingArray& rings, double maxDepth);
// p1, the points along the line through the through-point parallel to p1-p2, then p2.
void AdjustLinePoint(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint p1, C3DDPoint p2, CDPoint& through,
                     CRingArray& rings, double maxDepth);
// In the figure frame: the knife centre halfway between the chord (x = 0) and the wall at the
// candidate's x, on the side (1 right, 0 left), shrunk until it clears the wall segments
// (point pairs); *accepted tells whether it did.
C3DDPoint AdjustPointDepth(CArray<CDPoint, CDPoint>& walls, C3DDPoint candidate, double maxDepth, int side,
                           int* accepted);
// Sorts by y (ascending when ascending != 0), dropping points within 1e-5 in y of an earlier one.
void SortPointsByY(CArray<C3DDPoint, C3DDPoint>& points, int ascending);
// 1 when p lies on the plan segment a-b with the depth interpolated along it (1e-5).
int IsPointOnLine3D(C3DDPoint a, C3DDPoint b, C3DDPoint p);
// 1 when a figure chord not starting or ending at a crosses the segment a-b other than at b.
int IsThereLineBetween(CRingArray& rings, CDPoint& a, CDPoint& b);
// Inserts (p, key) into the two arrays sorted by ascending key; an equal key (1e-5) keeps the
// shallower point. The arrays must have room for count + 1 entries.
void Insert3DPoint(C3DDPoint* points, double* keys, C3DDPoint& p, double key, int& count);
