// The nesting of a ring set (GetPropInOut's depth words and parents) found cluster by cluster.
// A ring is held only by a ring whose box holds its box, so rings in different clusters of
// touching boxes never nest; GetPropInOut compares every pair of rings, and a sign of many
// separate letters costs the sum of its clusters instead of the square of its rings.
#pragma once

#include "platform/base/collections.h"

class CRingArray;

// The depth words and parents that GetPropInOut gives the set. A set with a ring without
// figures goes to GetPropInOut whole.
void GetClusterPropInOut(const CRingArray& rings, CWordArray& depth, int* parent);
