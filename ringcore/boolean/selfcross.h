// Self-crossings of a closed figure chain, and its loops cut at them.
//
// The chain is first normalised (a pure ring of lines and Beziers cut at their special
// parameters, each figure's last word naming the figure it came from); the crossing records
// refer to that normalised chain, which GetFigIntersectRingArray writes back into the caller's.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "ringcore/boolean/crossingstore.h"

class CFigureArray;
class CFile;
class CRingArray;
class CString;
struct tagFIGURE;

// Normalises chain in place and appends one record per self-crossing to out.
void GetFigIntersectRingArray(CArray<tagRINGINSECT, tagRINGINSECT>& out, CFigureArray& chain);
// Appends the closed loops of the normalised chain cut at the crossings (loops no more than 0.1
// wide or high, or of one figure, are dropped); without crossings the chain itself when it has
// more than one figure.
void GetCloseRing(CRingArray& out, CFigureArray& chain, CArray<tagRINGINSECT, tagRINGINSECT>& crossings);
// Finds the crossings, writes format filled with each crossing's x and y to log (a format
// that does not take exactly two doubles is written as it stands), appends the loops (with
// keepLarge != 0 only those whose box area reaches 1 % of the largest) and returns the number
// of crossings; with none the chain is appended as one ring and 0 returned.
int CheckFigArrayIntersect(CRingArray& out, CFigureArray& chain, CFile& log, CString& format, int keepLarge);

// Distance from point to the figure; nearest becomes the nearest point on it. Types other than
// lines, ellipses, arcs and Beziers give the distance to P0.
double GetDistPtToFigure(CDPoint& point, tagFIGURE& figure, CDPoint& nearest);

// Appends every ring of src with its Beziers cut between their special parameters; each
// written figure's last word holds its index in the source ring; other types are dropped.
void SplitRingBeziers(CRingArray& out, CRingArray& src);
