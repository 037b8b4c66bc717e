// Corners of closed point chains (traced outlines, closed runs of the curve fitting).
//
// The cornerness of point i with window k is the distance from the origin to the segment
// between the backward and forward mean directions (the means of the unit steps to the k
// points before and after i). It is 0 on a straight stretch, about 0.71 at a right angle and
// approaches 1 at a spike.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/lines.h"
#include "platform/base/collections.h"

// Appends the indices of the chain's corners, taken cyclically, and sorts the list ascending
// without repeats: peaks of cornerness of at least 0.5 and above the mean (window 24, n / 4 for
// chains of fewer than 96 points), or when there is none the middles of the runs of the four
// extreme points (smallest x, smallest y, largest x, largest y). Nothing for an empty chain.
void GetCornerIndexArray(CArray<CDPoint, CDPoint>& chain, CDWordArray& corners);

// The cornerness of the backward and forward mean directions B and F.
inline double Cornerness(const CDPoint& B, const CDPoint& F) {
    CDPoint foot;
    return GetDistPtToDefineLine(CDPoint(0, 0), B, F, foot);
}
