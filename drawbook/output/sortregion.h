// Region ordering by bounding boxes: regions (rings, ring groups or elements), each represented
// by one box, put into a working order that runs along rows from the top-left corner of the set.
#pragma once

#include "geombase/drect.h"
#include "platform/base/collections.h"

// Reorders list and, in step with it, boxes (one per entry, which it also normalises). The start
// is the box whose corner (left, top) is nearest to the corner of the union; each next box is
// the leftmost one whose top lies within the upper four fifths of the current box's height band
// (a box further left than the current one becomes the current one), else the one whose corner
// is nearest to the current corner; earlier positions win ties. A last pass swaps neighbours
// that are out of order on one row. An empty list is left as it is.
void SortRegion(CWordArray& list, CDRect* boxes);
