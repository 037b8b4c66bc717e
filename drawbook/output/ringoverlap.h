// Run-past and stop-short of closed rings: a closed figure chain lengthened past its start or
// shortened at its end. An open chain (its last end differs from its first start by 0.0001 or
// more in x or y) is left as it is.
#pragma once

#include "ringcore/model/figurearray.h"

// Appends the first length millimetres of the ring after its end, at most one turn: whole
// figures while they fit (a figure within 0.00001 of the length left is taken whole), then the
// part of the next figure from its start. Nothing for a length at or below 0.
void ExtendRingOverlap(CFigureArray& ring, double length);
// Removes the last |length| millimetres of the ring: whole figures from the end (a figure within
// 0.00001 of the length left ends the walk), then the end part of the next one. A ring shorter
// than the length is left empty.
void TrimRingEnd(CFigureArray& ring, double length);
