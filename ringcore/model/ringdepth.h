// Nesting of closed rings into outer rings, holes and islands.
//
// Depth words hold one 16-bit word per ring: the number of rings that hold it (0 outermost, bit
// 0 set for a hole). Parent tables are the caller's, one int per ring: the innermost ring that
// holds the ring, or -1.
#pragma once

#include <vector>

#include "platform/base/collections.h"

class CRingArray;

// Empties depth and gives every ring its depth word; fills parent[0 .. n - 1] (n = ring count).
// A ring is held by another when its box lies inside the other's box and its figures test
// inside the other ring alone. The set is not changed.
void GetPropInOut(const CRingArray& rings, CWordArray& depth, int* parent);
// The rings each of n rings holds directly (those whose parent it is), in ring order.
std::vector<std::vector<int>> GetHeldRings(const int* parent, int n);
