// Joining and closing of traced rings whose ends almost meet.
#pragma once

class CRingArray;

namespace rastertrace {

// Takes every ring out of rings and puts the results back: open rings whose ends lie within
// joinDistance of another ring's end (the nearest first) are chained into one ring, and a ring
// whose ends come within joinDistance is closed, its overlapping ends trimmed and met half-way.
// The number of rings only goes down; rings without figures are dropped, and a ring of one straight
// line is never closed (it would become a point). The second distance is not read.
void CloseAndSmoothRingArray(CRingArray& rings, double joinDistance, double unused);

} // namespace rastertrace
