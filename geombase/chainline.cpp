#include "geombase/chainline.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/constants.h"
#include "geombase/polynomial.h"

namespace {

// Appends the crossings of one segment to both arrays; returns the number appended.
int AppendSegmentCrossings(CDPoint* segment, int index, CIntersectArray& crossings, CByteArray& onSegment,
                           CDPoint p1, CDPoint p2) {
    CDPoint Q[4];
    GetSplineCtrlPoints(Q, segment);
    // Power-basis coefficients from the uniform B-spline basis.
    double k3x = (-Q[0].x + 3 * Q[1].x - 3 * Q[2].x + Q[3].x) / 6;
    double k3y = (-Q[0].y + 3 * Q[1].y - 3 * Q[2].y + Q[3].y) / 6;
    double k2x = (3 * Q[0].x - 6 * Q[1].x + 3 * Q[2].x) / 6;
    double k2y = (3 * Q[0].y - 6 * Q[1].y + 3 * Q[2].y) / 6;
    double k1x = (-3 * Q[0].x + 3 * Q[2].x) / 6;
    double k1y = (-3 * Q[0].y + 3 * Q[2].y) / 6;
    double k0x = (Q[0].x + 4 * Q[1].x + Q[2].x) / 6;
    double k0y = (Q[0].y + 4 * Q[1].y + Q[2].y) / 6;

    double dx = p2.x - p1.x;
    double dy = p2.y - p1.y;
    double e3 = dy * k3x - dx * k3y;
    double e2 = dy * k2x - dx * k2y;
    double e1 = dy * k1x - dx * k1y;
    double e0 = dy * k0x - dx * k0y + (p2.x * p1.y - p1.x * p2.y);
    double roots[3];
    int n = GetRealAnswerOfThreeTimeEquation(e3, e2, e1, e0, roots);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // A crossing at a segment end (a chain's joint or end point on the line) comes out of
        // the closed-form cubic a rounding error to either side of 0 or 1; within the root
        // tolerance it counts as the end itself, farther out it is off the segment.
        double t = roots[i];
        if (t < -GEOM_ROOT_EPS || t > 1 + GEOM_ROOT_EPS) continue;
        t = std::fmin(std::fmax(t, 0.0), 1.0);
        tagINTERSECTPOINT rec{GetSplinePoint(Q, t), 0, index, t};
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
