// The deepest point of a 45-degree carving of a ring set, and its layered ring path: contours of
// every region at the depths step, 2 step, ... joined into one tool path.
#pragma once

#include "platform/base/collections.h"
#include "geombase/point3d.h"
#include "ringcore/model/ringarray.h"

class CWnd;

// The largest depth over the regions of the rings (an outer ring with its holes), 0 for none.
double Stimulate3DMaxDepth(CWnd* window, CRingArray& rings);
// The depth of one region, computed at a size whose smaller box side is 20 and scaled back; the
// region is moved and scaled. A box side below 1e-5 gives 0.
double GetRegionMaxDepth(CWnd* window, CRingArray& region);
// The layered ring path of every region, region numbers from 1; the last region's result, 0
// when there is no region.
int Get3DRingPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts, CWordArray& words,
                  CRingArray& rings, int innerFirst, double largest, double step);
// One region: 1 when a walk of the engine was ended by its cap, else 0. A step of 1e-6 or less
// gives 0 and no path.
int Get3DRingPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts, CWordArray& words,
                  int& region, CRingArray& rings, int innerFirst, double largest, double step);
// Among the rings first..last (searched from last), the first hole holding the first figure of
// hole r inside it; -1 when r is no hole or none does.
int FindHoleParentRing(CRingArray& rings, int first, int last, int r, CWordArray& holes);
// Among the rings first..last, the first that holds the first figure of ring r; -1 for none.
int FindOuterParentRing(CRingArray& rings, int first, int last, int r);
