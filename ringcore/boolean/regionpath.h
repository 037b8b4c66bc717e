// Contour-parallel (pocket) paths of regions: a first border inside the region, then borders a
// step further in each until nothing is left, joined by short bridge lines into as few
// continuous paths as possible.
//
// first and step are distances handed to GetBorderData, which offsets by half the distance it
// is given; join is the corner join code. Progress goes to the window (bar 1) from the borders
// and after each region; a reply of 0 stops, and the passes finished so far are joined and
// kept.
#pragma once

#include <cstdint>

#include "platform/base/collections.h"

class CRingArray;
class CWnd;

// A node of the joining: a vertex (a figure's start point) of a ring, with the bridges that
// leave and enter it.
struct tagRINGLINK {
    int32_t ring;      // ring of the set being joined
    int32_t figure;    // figure within that ring; the node's point is its P0
    int32_t next;      // next node on the same ring (cyclic), -1 until chained
    int32_t from;      // node whose bridge leads here, -1 none
    int32_t to;        // node this one bridges to, -1 none
    int32_t walked;    // 1 once the ring part starting here is appended
    int32_t returned;  // 1 once the walk went back over the from bridge
    int32_t descended; // 1 once the walk handled the to bridge
};
static_assert(sizeof(tagRINGLINK) == 32);

// Empties out and appends the joined pass paths of every region of in, region by region in
// ring order; appends to marks (not emptied) the number of its region (1, 2, ...) for every
// path. A step of 0 or less (or not a number) gives an empty out and no marks. First and step
// below 0.1 count as 0.1.
void GetRingResult(CWnd* wnd, CRingArray& out, CRingArray& in, CWordArray& marks, double first, double step,
                   int join);

// Fills out (passed empty) with the joined pass paths of one region given as its outer ring and
// holes. A step of 0 or less (or not a number) leaves out empty.
void GetOneRegionRingResult(CWnd* wnd, CRingArray& out, CRingArray& region, double first, double step,
                            int join);

// Used inside ringcore: appends to out one path per ring of in that is not joined into the ring
// holding it, with the rings joined to it spliced in over bridges no longer than linkDistance.
// A path of more than 65535 figures is appended as consecutive rings of at most 65535.
void LinkRegionRings(CRingArray& out, CRingArray& in, double linkDistance);
