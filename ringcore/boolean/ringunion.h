// Overlap removal within one ring set, union of many ring sets, and the simplifier that every
// union step passes its rings through.
#pragma once

#include "platform/base/collections.h"

class CFigureArray;
class CRingArray;

// Empties out and folds the rings of src into it one by one in GetPropSorts order (the first
// ring as it is, later closed rings by removing their overlaps with the result; later open
// rings are skipped). Returns the sum of the counts of the fold steps; 0 for an empty set.
int DelTextInsect(CRingArray& out, CRingArray& src);
// Empties order and fills it with the merge order of src's rings: widest first (ties within
// 1e-5 by height), each ring followed by the rings it holds directly, opposite orientation
// first.
void GetPropSorts(CRingArray& src, CWordArray& order);
// Empties out and gives it the union of sets[0 .. count - 1], united pairwise in passes; the
// sets are overwritten as work space. No sets give an empty result.
void GetRingArrayCombine(CRingArray& out, CRingArray* sets, int count);
// Appends a simplified copy of every ring of src to out: nearly straight or tiny Beziers
// become lines and runs of nearly collinear lines merge.
void GetNearQuickRingArray(CRingArray& out, CRingArray& src);

// 1 when a figure of a crosses a figure of b (a crossing on both).
int IsFigArrayCross(CFigureArray& a, CFigureArray& b);
// Appends in to out with runs of lines that stay within the tolerance (0.01, less for rings
// smaller than 1) merged into one line; the third argument is not used.
void MergeNearLines(CFigureArray& out, CFigureArray& in, double ignored);
