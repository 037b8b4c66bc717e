// Ring checks of the 2005 clipping library: the faults that make a drawing unfit for cutting or
// filling, each reported as a record, with a repaired copy of the ring set built at the same
// time (open rings closed, self-crossing rings split into their loops).
#pragma once

#include <cstdint>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace polybool {

// Fault kinds of tagERRORSTATUS.
enum : int32_t {
    RING_NOT_CLOSED = 1, // position the ring's end; rectangle spanned by its end and start
    RING_SELF_CROSS = 2, // position the crossing; rectangle the ring's bounding rectangle
    RINGS_CROSS = 3,     // position the crossing; rectangle the union of the two figures' rectangles
    RING_FORTH_BACK = 4, // position the first line's midpoint; rectangle spanned by that line
};

// One fault.
struct tagERRORSTATUS {
    int32_t kind;
    CDPoint position;
    CDRect rectangle;
};

// Checks every ring of rings: appends the repaired rings to repaired and the faults to faults,
// in the order found; sets changed to 1 when a ring was closed or split (never to 0). Returns the
// number of faults, where all the crossings of one pair of rings count once. A ring of two lines
// running forth and back between the same two points is reported and not passed on.
int CheckRingErrors(CArray<tagERRORSTATUS, tagERRORSTATUS>& faults, CRingArray& repaired, CRingArray& rings,
                    int& changed);

// The self-crossing check of one closed ring: without crossings the figures go to repaired as
// one ring and 0 comes back; otherwise one fault per crossing point, the loops whose bounding
// rectangle has at least 1 % of the largest loop's area go to repaired, and the number of
// crossing points comes back. The figures are left as the crossing search normalised them.
int CheckFigArrayIntersect(CRingArray& repaired, CFigureArray& figures,
                           CArray<tagERRORSTATUS, tagERRORSTATUS>& faults);

} // namespace polybool
