// Nesting of closed rings (outer rings, holes, islands) and the order in which rings are best
// visited by a tool.
//
// Depth words hold one 16-bit word per ring: the number of rings that hold it (0 outermost, bit
// 0 set for a hole). Parent tables are the caller's, one int per ring: the innermost ring that
// holds the ring, or -1.
#pragma once

#include "platform/base/collections.h"
#include "ringcore/model/ringdepth.h" // GetPropInOut

class CRingArray;

// Appends the first words.GetSize () rings of src to dest (through dest's AddNewRing) so that
// every ring comes after the rings it holds, deepest first, and the rings of one level follow
// one another by nearness; appends mark to marks once per ring and reorders words to match.
// parent describes src as GetPropInOut makes it.
void SortRingIntoOut(CRingArray& dest, CRingArray& src, CWordArray& marks, int mark, CWordArray& words,
                     int* parent);

// Reorders the rings in place so that each starts near where the previous one ended: closed
// rings from the corner of smallest x and y, open paths from the set box's (left, bottom),
// reversed where their end is nearer. Every attribute word becomes 0; rings without figures
// are dropped.
void SortbyNearDist(CRingArray& rings);
