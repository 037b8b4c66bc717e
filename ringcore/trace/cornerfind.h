// Corners of closed point chains (traced outlines, closed runs of the curve fitting).
//
// The cornerness of point i with window k is the distance from the origin to the segment
// between the backward and forward mean directions (the means of the unit steps to the k
// points before and after i). It is 0 on a straight stretch, about 0.71 at a right angle and
// approaches 1 at a spike.
#pragma once

#include <cstdint>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/lines.h"
#include "platform/base/collections.h"

// Appends the indices of the chain's corners, taken cyclically, and sorts the list ascending
// without repeats: peaks of cornerness of at least 0.5 and above the mean (window 24, n / 4 for
// chains of fewer than 96 points), or when there is none the middles of the runs of the four
// extreme points (smallest x, smallest y, largest x, largest y). Nothing for an empty chain.
void GetCornerIndexArray(CArray<CDPoint, CDPoint>& chain, CDWordArray& corners);

// Window sums of unit steps for chains that move at most one unit per axis from point to
// point (traced outlines): the step from point i to point j is then a vector of whole numbers
// of at most |i - j| per axis, and its unit step is looked up in a table that holds exactly
// what w / |w| gives (w itself for the null vector) instead of being worked out.
class StepChain {
public:
    static constexpr int kReach = 24; // the largest window
    // Takes the chain when its coordinates are whole numbers below 2^24 and each of its steps
    // (with the closing step from the last point to the first when cyclic) moves at most one
    // unit per axis; Ok() tells whether it did.
    StepChain(const CDPoint* points, int n, bool cyclic);
    bool Ok() const { return m_ok; }
    // For the points i .. i + count - 1 (count 1 to 4): F, the sum of the unit steps to the
    // points 1 .. k further on, and B, the same to the points 1 .. k before, each added in that
    // order. k <= kReach; the points stay within the chain, or for a cyclic one wrap once at
    // most (k <= the number of points).
    void WindowSums(int i, int count, int k, CDPoint* F, CDPoint* B) const;

private:
    std::vector<int32_t> m_code; // of points -kReach .. n - 1 + kReach when cyclic, else 0 .. n - 1
    int m_pad = 0;
    bool m_ok = false;
};

// The cornerness of the backward and forward mean directions B and F.
inline double Cornerness(const CDPoint& B, const CDPoint& F) {
    CDPoint foot;
    return GetDistPtToDefineLine(CDPoint(0, 0), B, F, foot);
}
