// Internal steps shared by the G-code and HPGL readers.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

struct tagGRAVEDATA;

namespace importers {

// The point cap of one G-code import of a file of this size on this thread.
long long GCodePointCap(long long fileBytes);
// Forgets the cached path sums (at the start of every reader run).
void ResetPendingCache();
// Points of the record not yet counted by a path.
int PendingPoints(tagGRAVEDATA* record);
// The pending points become a path (with a pass key 1 when asked).
void ClosePendingPath(tagGRAVEDATA* record, bool withPassKey);
// Negates every z when fewer than half of the points lie above zero.
void FixDepthSign(tagGRAVEDATA* record);
// The points of the arc from `from` to `to` with growing polar angle; false (and no points)
// when the flattening would pass the point cap. An end far off the circle is joined to the arc
// by a straight piece; an arc beyond the precision of the flattening is a straight piece.
bool FlattenArc(CArray<CDPoint, CDPoint>& out, CDPoint centre, double r, CDPoint from, CDPoint to,
                double tolerance);

} // namespace importers
