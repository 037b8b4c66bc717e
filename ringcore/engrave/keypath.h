// The key points of a V-bit path along one ring: per joint of the ring's figures, where the
// tip of a 45-degree V-bit stands so that its flanks touch both figures, and how deep; then
// the points between them that keep the knife on the outline.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/engrave/keyadjust.h"
#include "ringcore/engrave/keypoint.h"
#include "ringcore/model/figure.h"

class CWnd;
class CRingArray;
class CFigureArray;

// Appends the key points of ring `ring` to keys. Figures whose chord is shorter than 1e-5 are
// left out first. Progress bar 2 per joint to the window (none when null); a reply of 0 stops
// with the keys so far and gives 0. Otherwise 1, also for a ring with fewer than two figures,
// a figure coordinate that is not finite or a negative largest depth (no keys then).
int Get3DPoint(CWnd* wnd, CKeyGravePointArray& keys, CRingArray& rings, int ring, double maxDepth);
// The signed depth of a figure between the start a of the figure before and the end b of the
// figure after: the distance of the meeting point of its two corner bisectors, negative where
// both corners turn by less than a right angle, maxDepth where that is not smaller.
double GetCurrFigDepth(CDPoint& a, tagFIGURE& figure, CDPoint& b, double maxDepth);
// Makes positive every negative depth that is deeper than both its (non-negative) neighbours,
// until nothing changes; the depths form a ring.
void AdjustFigDepth(double* depths, int count);
// The figures of positive depth, with runs of non-positive ones in between replaced by the
// extensions of their neighbours to a common point; sources gets each one's ring figure index.
int GetStartCalcFigArray(CFigureArray& chain, CRingArray& rings, int ring, double* depths, int count,
                         CWordArray& sources);
// The middle key point of a three-point joint, moved towards the joint where outline points lie
// nearer to it.
C3DDPoint AdjustMiddleKeyPoint(C3DDPoint middle, C3DDPoint first, C3DDPoint third, tagFIGURE& f1,
                               tagFIGURE& f2, CRingArray& rings);
// Where the line from the edge point through the key point meets one of the figures after
// from-figure (split there into before and after), or the middle of to-figure's chord.
CDPoint GetRealFig(C3DDPoint& key, CDPoint& edge, int fromFigure, int toFigure, tagFIGURE& before,
                   tagFIGURE& after, CRingArray& rings, int ring, int figureCount);
// The largest plan distance from the key point to the chord ends of the figures after
// from-figure up to to-figure (the whole ring when they are equal).
double GetMaxDiff(C3DDPoint& key, CRingArray& rings, int ring, int fromFigure, int toFigure);
// Drops the middle keys from first on whose segment to the edge point crosses that of a
// neighbouring key.
void RemoveCrossedKeyPoints(CKeyGravePointArray& keys, int first);
