// Clipping a ring set to one tile of a cut job (the members of CDrawOutput that write the
// temporary cut file are declared in drawoutput.h).
#pragma once

#include "geombase/drect.h"

class CRingArray;

// Appends to out what of in belongs to the tile and returns 1, or returns 0 with out unchanged
// when nothing does (the set's quick box misses the tile, or the set has no ring). A set wholly
// inside the tile is copied unchanged; otherwise, when every ring is closed and clipClosed is
// non-zero, the closed pieces inside the tile are appended (the result is 1 whatever they are);
// else the result is that of the open clipping, which appends the pieces inside as open paths.
int GetCutRing(CRingArray& out, const CDRect& tile, const CRingArray& in, int clipClosed);
