// Entry functions of the carving engine: centre lines of closed outlines (the single-line
// course, a 45-degree knife, only the ridge above the depth becomes centre line) as 3D knife
// paths with pen words or as 2D rings fitted into curves, and the 3D result service that runs
// the default course on one region.
#pragma once

#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/model/ringarray.h"

class CWnd;

// Every region (an outer ring with the holes it holds) with flattening 0.01; pen words count
// the regions from 1. Appends to the three outputs; returns the last region's result (0).
int Get3DSinglePath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                    CWordArray& words, CRingArray& rings, double depth, int returnFlag);
// One region, outer ring first; the chains carry the low 16 bits of region. Returns the
// engine's failure flag.
int Get3DSinglePath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                    CWordArray& words, int& region, CRingArray& rings, double tolerance, double depth,
                    int returnFlag);
// The centre lines of every region as rings, then refitted with curves at 0.01. Returns the
// last region's result (0).
int GetSinglePath(CWnd* window, CRingArray& out, CRingArray& rings, double depth);
// One region's centre lines as straight-line rings appended to out; the engine's failure flag.
int GetSinglePath(CWnd* window, CRingArray& out, CRingArray& region, double tolerance, double depth);

// The 3D result service: the rings named by indices (outer first) as one region, each
// flattened at 0.01 or finer for a ring narrower than 1, carved in the default course. The path
// is lowered by depth / tan(angle); blank rings replace the contents of blank. Returns the
// deepest point less that amount.
double Get3DResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts, CRingArray& rings,
                   CWordArray& indices, CRingArray& blank, CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                   CArray<C3DDPoint, C3DDPoint>& points, double angle, double base, double depth,
                   double tolerance);
// The run of Get3DResult on flattened rings.
double Get3DRegionResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts,
                         CRingArray& polylines, CRingArray& blank,
                         CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                         CArray<C3DDPoint, C3DDPoint>& points, double angle, double base, double depth,
                         double tolerance);
