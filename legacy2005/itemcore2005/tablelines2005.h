// The single-line outlines of a table for cutting and export: every visible part of every ruling
// line as a two-point line, consecutive lines running in opposite directions, and the rectangle
// the outermost ruling lines span.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"

class CMatric;
class CRingArray;
class CTable;
class CTableLine;

namespace itemcore2005 {

// Appends one two-point line ring per visible part of every line of lines, relative to origin
// and transformed by matrix when one is given. Horizontal lines run along the column widths and
// lie at the summed row heights before them; vertical lines the other way round. The rings of
// the second, fourth, ... line are added last part first, each from its end to its start.
void GetSingleLinePureGraphRing(const CTableLine& lines, CRingArray& rings, CDPoint origin,
                                CArray<double, double>& widths, CArray<double, double>& heights,
                                CMatric* matrix);
// Empties rings and fills them with the table's horizontal single lines, then its vertical ones.
void GetSingleLinePureGraphRing(const CTable& table, CRingArray& rings, CDPoint origin, CMatric* matrix);
// In table coordinates: the rectangle spanned by the first and last line of each direction,
// each line taking the widest of its visible parts on both sides of its position.
CDRect GetBoundRectWidth(const CTable& table);

} // namespace itemcore2005
