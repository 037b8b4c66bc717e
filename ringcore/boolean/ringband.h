// The stroke band of a whole ring set.
#pragma once

class CRingArray;

// Appends the band of every ring at distance d on both sides (two rings for a closed ring, one
// capped ring for an open path). When any ring cannot be banded (it holds a curve the band does
// not take, or its offset fails), out is replaced by the spaced outline of the whole set at d
// with arc joins instead. Returns 1.
int GetRingArrayOffset(CRingArray& out, CRingArray& rings, double d);
