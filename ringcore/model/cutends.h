// The loose ends of the pieces one edge pass of the region clipping (CRingArray::CutCloseRing)
// cuts, and the pairing of the ends away from the edge. Internal to the clipping; declared here
// so that the pairing can be checked against the pairwise search it replaces.
#pragma once

#include <vector>

#include "geombase/dpoint.h"

namespace ringclip_detail {

// One loose end of a piece cut by one pass. Piece k has its start at ends[2k] and its end at
// ends[2k + 1], so an end's sibling is index ^ 1.
struct CutEnd {
    CDPoint point;
    int ring = 0; // the piece's ring in the cut pieces
    bool isStart = false;
    bool onEdge = false;
    int partner = -1; // the end it joins
    bool visited = false;
};

// Ends away from the edge meet the equal ends (CDPoint ==, within GEOM_POINT_EPS) of other
// pieces: each free end in order takes every later free end equal to it, and is joined to the
// last of them (two ends at one point join each other). Ends go into cells of twice the
// tolerance, so an end looks only at the ends of the nine cells around its own; coordinates
// beyond a kilometre (or not numbers), where cells would round, take the pairwise search.
void PairEndsAwayFromEdge(std::vector<CutEnd>& ends);

} // namespace ringclip_detail
