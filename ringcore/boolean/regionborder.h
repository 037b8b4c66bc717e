// Region borders: each region (an outer ring with the holes it holds directly) moved into
// itself by half a distance: the outer ring shrunk, the holes grown and merged where they meet,
// and the grown holes cut out of the shrunk outer ring. A negative distance grows the region.
//
// Offsets are those of ChangeFigSpace and ChangeGraphSpace (half the distance given, side 1
// inside a ring, side 2 outside); join is their corner join code. With a window, progress goes
// to it as WM_GETPROGRESS on bar 1, and a reply of 0 stops the function: what it finished stays
// in out.
#pragma once

#include "platform/base/collections.h"

class CRingArray;
class CWnd;

// Empties out and fills it with the borders of every region of in, region by region in ring
// order. With innerOnly non-zero only the border rings that lie inside another border ring
// are kept (added as pure rings). Progress: the share of rings handled after each region.
void GetBorderData(CWnd* wnd, CRingArray& out, CRingArray& in, double distance, int innerOnly, int join);

// Appends the border of one region: ring ids[0] of in is its outer ring, the further entries
// its holes. Progress i * 100 / count after ring i. Returns 0 when ids is empty or a reply was
// 0, else 1 (also when the border vanished). A region stopped before its last ring was offset
// appends nothing.
int GetOuterBorder(CWnd* wnd, CRingArray& out, CRingArray& in, CWordArray& ids, double distance, int join);

// Appends, per ring of the list, its outside offsets (ChangeGraphSpace, side 2): for the first
// ring the offset rings that do not lie inside it, for every further ring those that do.
// Progress i * 100 / count after ring i; returns 0 when a reply was 0, else 1.
int GetInnerBorder(CWnd* wnd, CRingArray& out, CRingArray& in, CWordArray& ids, double distance, int join);

// Used inside ringcore: GetBorderData that returns 0 when a progress reply stopped it, else 1.
int GetBorderDataUntilStopped(CWnd* wnd, CRingArray& out, CRingArray& in, double distance, int innerOnly,
                              int join);
