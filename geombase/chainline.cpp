#include "geombase/chainline.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/bezierintersect.h"
#include "geombase/conicequations.h"
#include "geombase/constants.h"
#include "geombase/lines.h"

namespace {

// Appends the crossings of one segment to both arrays; returns the number appended. The roots
// are those of the line-Bezier member: bracketed on the cubic relative to p1, without the closed
// form's absolute thresholds, which on small or nearly tangent pieces (a tangent line of a closed
// one-segment piece) leave roots a long way off the line. A segment lying along the line has no
// crossing, as before.
int AppendSegmentCrossings(CDPoint* segment, int index, CIntersectArray& crossings, CByteArray& onSegment,
                           CDPoint p1, CDPoint p2) {
    CIntersectArray found;
    GetPointsofLineSplineIntersect(found, p1, p2, segment);
    CDPoint Q[4];
    GetSplineCtrlPoints(Q, segment);
    int count = 0;
    for (INT_PTR i = 0; i < found.GetSize(); ++i) {
        // A crossing at a segment end (a chain's joint or end point on the line) can come out a
        // rounding error to either side of 0 or 1; within the root tolerance it counts as the
        // end itself, farther out it is off the segment. On a fast segment 1e-8 of t can be more
        // than rounding: the end must lie on the line as well.
        double t = found[i].parameter;
        if (t < -GEOM_ROOT_EPS || t > 1 + GEOM_ROOT_EPS) continue;
        CDPoint at = found[i].point;
        if (t < 0 || t > 1) {
            t = std::fmin(std::fmax(t, 0.0), 1.0);
            at = GetSplinePoint(Q, t);
            CDPoint foot;
            if (!(GetDistPtToInfineLine(at, p1, p2, foot) <= geombase_detail::kAcceptDistance)) continue;
        }
        tagINTERSECTPOINT rec{at, 0, index, t};
        crossings.Add(rec);
        onSegment.Add(static_cast<BYTE>(ptOnLine(rec.point, p1, p2)));
        ++count;
    }
    return count;
}

void AppendChainCrossings(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CByteArray& onSegment,
                          CDPoint p1, CDPoint p2) {
    int size = static_cast<int>(chain.GetSize());
    for (int i = 0; i < size - 3; i += 3)
        AppendSegmentCrossings(&chain[i], i / 3, crossings, onSegment, p1, p2);
}

// The records of the chain whose byte equals 'wanted'.
int KeepByKind(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint p1, CDPoint p2,
               BYTE wanted) {
    ResetResultArray(crossings, -1);
    CIntersectArray all;
    CByteArray kinds;
    AppendChainCrossings(chain, all, kinds, p1, p2);
    int n = static_cast<int>(all.GetSize());
    for (int i = 0; i < n; ++i)
        if (kinds[i] == wanted) crossings.Add(all[i]);
    return static_cast<int>(crossings.GetSize());
}

void AppendPoints(CArray<CDPoint, CDPoint>& points, CIntersectArray& records) {
    int n = static_cast<int>(records.GetSize());
    for (int i = 0; i < n; ++i)
        points.Add(records[i].point);
}

} // namespace

int ptOnLine(CDPoint pt, CDPoint a, CDPoint b) {
    if (a.x == b.x) return std::fmin(a.y, b.y) <= pt.y && pt.y <= std::fmax(a.y, b.y) ? 1 : 0;
    return std::fmin(a.x, b.x) <= pt.x && pt.x <= std::fmax(a.x, b.x) ? 1 : 0;
}

int GetSplineInterPoint(CDPoint* segment, int index, CIntersectArray& crossings, CByteArray& onSegment,
                        CDPoint p1, CDPoint p2) {
    ResetResultArray(crossings, -1);
    ResetResultArray(onSegment, -1);
    return AppendSegmentCrossings(segment, index, crossings, onSegment, p1, p2);
}

int GetSplineInterAllPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CByteArray& onSegment,
                           CDPoint p1, CDPoint p2) {
    ResetResultArray(crossings, -1);
    ResetResultArray(onSegment, -1);
    AppendChainCrossings(chain, crossings, onSegment, p1, p2);
    return static_cast<int>(crossings.GetSize());
}

int GetSplineInterRealPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint p1,
                            CDPoint p2) {
    return KeepByKind(chain, crossings, p1, p2, 1);
}

int GetSplineInterVirtualPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint p1,
                               CDPoint p2) {
    return KeepByKind(chain, crossings, p1, p2, 0);
}

int GetSplineInterPoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, CByteArray& onSegment, CDPoint p1,
                        CDPoint p2) {
    CIntersectArray records;
    int n = GetSplineInterPoint(segment, 0, records, onSegment, p1, p2);
    AppendPoints(points, records);
    return n;
}

int GetSplineInterAllPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                           CByteArray& onSegment, CDPoint p1, CDPoint p2) {
    CIntersectArray records;
    int n = GetSplineInterAllPoint(chain, records, onSegment, p1, p2);
    AppendPoints(points, records);
    return n;
}

int GetSplineInterRealPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points, CDPoint p1,
                            CDPoint p2) {
    CIntersectArray records;
    int n = GetSplineInterRealPoint(chain, records, p1, p2);
    AppendPoints(points, records);
    return n;
}

int GetSplineInterVirtualPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points, CDPoint p1,
                               CDPoint p2) {
    CIntersectArray records;
    int n = GetSplineInterVirtualPoint(chain, records, p1, p2);
    AppendPoints(points, records);
    return n;
}
