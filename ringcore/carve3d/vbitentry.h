// V-bit and 3D engraving entries: the carving of one region through the 3D result service,
// with an optional flat-bottom fill of its blank regions cut before it; the carving alone,
// optionally without its first sub-path; the angular entry, which yields no path; and the cut of
// a key-point path at a depth.
//
// Depths are millimetres growing into the material, 0 on the outline. Outputs are appended to;
// what they held stays. Pen words are 32-bit point counts, one per sub-path, in point order.
#pragma once

#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/engrave/keypoint.h"
#include "ringcore/model/ringarray.h"

class CWnd;
struct tagGRAVEKNIFEPARA;

// The carving of the region (ring indices, outer ring first) with a knife of the half angle
// (degrees) and tip offset, no deeper than maxDepth, and a flat-bottom fill at the depth where
// the carving runs flat: the blank regions bordered by twice the tip offset (copied when the
// offset is 0 or less), plus, for extraBorder > 0, their border by twice the tip offset plus
// extraBorder. Fill style 0 to 3: continuous scan lines in the direction of that style at
// fillStep (below 0.00001: 0.1) joined within joinLimit; 5: contour rings of fillOffset and
// fillStep, each flattened at 0.0254; any other style no fill. The fill points and pen words
// come first, then the carving's. The blank regions are added to blankOut. The fourteenth
// argument is not read. Returns the depth of the flat bottom (the service's result).
double Get3DResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CRingArray& rings,
                   CWordArray& region, CRingArray& blankOut, CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                   CArray<C3DDPoint, C3DDPoint>& points2, double halfAngle, double maxDepth, double tipOffset,
                   int fillStyle, double fillStep, double unused, double fillOffset, double extraBorder,
                   double tolerance, double joinLimit);

// The carving of the region alone. With dropFirst non-zero the first sub-path (that of the
// outer ring) is left out: its points and its pen word. Returns the service's result.
double Get3DEdgeResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CRingArray& rings,
                       CWordArray& region, CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                       CArray<C3DDPoint, C3DDPoint>& points2, double halfAngle, double maxDepth,
                       double tipOffset, double tolerance, int dropFirst);

// The angular mode: hands every region of the rings (an outer ring with the holes it holds) to
// the one-region step, which produces nothing. The knife and the numbers are not read; the
// outputs stay as they were.
void GetAngularPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CWordArray& words,
                    CRingArray& rings, tagGRAVEKNIFEPARA& knife, double a, double b, double c, double d,
                    int e);
// The one-region step of the angular mode: touches nothing and returns 1.
int GetAngularPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CWordArray& words,
                   int& regionNumber, CRingArray& region, tagGRAVEKNIFEPARA& knife, double a, double b,
                   double c, double d, int e);

// Cuts the key path from key `first` at depth: every run of path points at least that deep, with
// the points where the path crosses the depth before and after it, is appended with its point
// count. A connected joint key deeper than the depth also passes through the point at the depth
// on its way up to its edge point and back. Fewer than two keys from `first` (or a negative
// `first`) give nothing. A run of more than 65535 points is cut into runs of 32000, each later
// run beginning with the last point of the one before.
void ClipKeyPathByDepth(CArray<C3DDPoint, C3DDPoint>& path, CWordArray& counts,
                        CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT>& keys, int first, double depth);

// The point at depth on the straight line through a and b. Two points of the same depth give
// a's plan position at that depth.
C3DDPoint GetPointAtDepth(C3DDPoint a, C3DDPoint b, double depth);

namespace vbitentry {

// Used inside ringcore: appends a run of points to out and its 16-bit count to counts; a run of
// more than 65535 points goes as runs of at most 32000, each after the first beginning with a
// copy of the previous run's last point. Returns the number of points appended.
INT_PTR AppendRun(CArray<C3DDPoint, C3DDPoint>& out, CWordArray& counts, const C3DDPoint* run, INT_PTR n);

} // namespace vbitentry
