// Surface pair intersections: the seam of a corner cone with its neighbours, and the pieces of
// the intersection of two surfaces that lie on both patches within their common depth range.
#include <cmath>

#include "geombase/constants.h"
#include "geombase/measure.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/surfaceplanes.h"

namespace {

tagC3DIntersectPt MakeRecord(const C3DDPoint& e0, const C3DDPoint& e1, int surface, int other) {
    tagC3DIntersectPt r{};
    r.m_ptEnd0 = e0;
    r.m_ptEnd1 = e1;
    r.m_nSurfaceID = surface;
    r.m_nOtherID = other;
    return r;
}

// The record of a side edge shared by two surfaces of one plane or one apex; 0 when they share
// none.
int AddSharedSide(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a, C3DSurface& b) {
    // Only the corners at the edge are compared, a's start corner first, so a pair that shares
    // both sides yields the start side alone.
    if (a.m_ptBottomStart == b.m_ptBottomStart || a.m_ptBottomStart == b.m_ptBottomEnd) {
        records.Add(MakeRecord(a.m_ptBottomStart, a.m_ptTopStart, a.m_nID, b.m_nID));
        return 1;
    }
    if (a.m_ptBottomEnd == b.m_ptBottomStart || a.m_ptBottomEnd == b.m_ptBottomEnd) {
        records.Add(MakeRecord(a.m_ptBottomEnd, a.m_ptTopEnd, a.m_nID, b.m_nID));
        return 1;
    }
    return 0;
}

// The point of the side line lo-hi at depth z.
CDPoint SideAt(const C3DDPoint& lo, const C3DDPoint& hi, double z) {
    // With lo at depth 0, hi at depth 4 and z = 1, t is 0.25. A side without depth gives t = 0,
    // hence lo, instead of a division by zero. A z outside the side extrapolates it.
    double span = hi.z - lo.z;
    double t = std::fabs(span) < GEOM_EPS ? 0.0 : (z - lo.z) / span;
    return CDPoint(lo.x + (hi.x - lo.x) * t, lo.y + (hi.y - lo.y) * t);
}

} // namespace

// Takes the seam directly when one surface has its edge shrunk to a point that is also an edge
// corner of the other; every other pair goes through GetIntersectLine. A seam record skips that
// method's depth filter and so sets its own shallow and deep ends.
void CCalc3DPath::AddIntersectPt(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a,
                                 C3DSurface& b) {
    bool deeperA = a.m_ptTopEnd.z >= b.m_ptTopStart.z;
    C3DDPoint v, far;
    bool seam = false;
    if (a.m_ptBottomStart == a.m_ptBottomEnd &&
        (a.m_ptBottomStart == b.m_ptBottomStart || a.m_ptBottomStart == b.m_ptBottomEnd)) {
        v = a.m_ptBottomStart;
        // If b starts at the corner, its start side lies against a's end side, otherwise its end
        // side lies against a's start side. The far point comes from the surface that ends first:
        // with a down to 5 and b down to 3, deeperA is true and the seam stops at b's corner.
        if (v == b.m_ptBottomStart)
            far = deeperA ? b.m_ptTopStart : a.m_ptTopEnd;
        else
            far = deeperA ? b.m_ptTopEnd : a.m_ptTopStart;
        seam = true;
    } else if (b.m_ptBottomStart == b.m_ptBottomEnd &&
               (b.m_ptBottomStart == a.m_ptBottomStart || b.m_ptBottomStart == a.m_ptBottomEnd)) {
        v = b.m_ptBottomStart;
        if (v == a.m_ptBottomStart)
            far = deeperA ? b.m_ptTopEnd : a.m_ptTopStart;
        else
            far = deeperA ? b.m_ptTopStart : a.m_ptTopEnd;
        seam = true;
    }
    if (!seam) {
        GetIntersectLine(records, a, b);
        return;
    }
    tagC3DIntersectPt r = MakeRecord(v, far, a.m_nID, b.m_nID);
    r.m_ptShallow = v;
    r.m_ptDeep = far;
    r.m_nFirstMark = 0;
    records.Add(r);
}

int CCalc3DPath::GetIntersectLine(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a,
                                  C3DSurface& b) {
    // Depths 0 to 4 and 1 to 6 share 1 to 4. Ranges that only touch give from == to and still go
    // on.
    double from = a.m_dBottomZ > b.m_dBottomZ ? a.m_dBottomZ : b.m_dBottomZ;
    double to = a.m_dTopZ < b.m_dTopZ ? a.m_dTopZ : b.m_dTopZ;
    if (from > to) return 0;
    INT_PTR k = records.GetSize();
    int result = 0;
    if (a.m_nType == 1 && b.m_nType == 1)
        result = GetPlatePlateIntersect(records, a, b, from, to);
    else if (a.m_nType == 1 && b.m_nType == 2)
        result = GetPlateConeIntersect(records, a, b, a, from, to);
    else if (a.m_nType == 2 && b.m_nType == 1)
        result = GetPlateConeIntersect(records, b, a, a, from, to);
    else if (a.m_nType == 2 && b.m_nType == 2)
        result = GetConeConeIntersect(records, a, b, from, to);
    double limit = m_dBottomZ + GEOM_EPS;
    for (INT_PTR i = k; i < records.GetSize();) {
        tagC3DIntersectPt& r = records[i];
        // A piece with both ends deeper than the limit goes; one with a single end below it stays
        // uncut. After RemoveAt the next record sits at i, so i must not advance.
        if (r.m_ptEnd0.z > limit && r.m_ptEnd1.z > limit) {
            records.RemoveAt(i);
            continue;
        }
        bool firstShallow = r.m_ptEnd0.z < r.m_ptEnd1.z;
        r.m_ptShallow = firstShallow ? r.m_ptEnd0 : r.m_ptEnd1;
        r.m_ptDeep = firstShallow ? r.m_ptEnd1 : r.m_ptEnd0;
        // The plate and cone routine stores the plate first even when a is the cone, so the ids
        // are put back into the order a, b.
        r.m_nSurfaceID = a.m_nID;
        r.m_nOtherID = b.m_nID;
        r.m_nCurve = a.m_nType == 1 && b.m_nType == 1 ? 0 : 1;
        ++i;
    }
    return result;
}

int CCalc3DPath::GetPlatePlateIntersect(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a,
                                        C3DSurface& b, double from, double to) {
    // m, n and k are, up to sign, the z, x and y components of the cross product of the normals,
    // which is the line's direction. All three near zero means parallel planes.
    const double *p1 = a.m_dPlane, *p2 = b.m_dPlane;
    double a1 = p1[0], b1 = p1[1], c1 = p1[2], d1 = p1[3];
    double a2 = p2[0], b2 = p2[1], c2 = p2[2], d2 = p2[3];
    double m = a1 * b2 - b1 * a2, n = c1 * b2 - b1 * c2, k = c1 * a2 - a1 * c2;
    const double eps = GEOM_EPS;
    // The larger of n and k is the divisor. For x + z - 3 = 0 and -x + z - 1 = 0, m and n are 0
    // and k is -2, so z = -(3 + 1) / -2 = 2.
    if (std::fabs(m) < eps && (std::fabs(n) >= eps || std::fabs(k) >= eps)) {
        // A level line at one depth.
        double z = std::fabs(n) <= std::fabs(k) ? -(d1 * a2 - a1 * d2) / k : -(d1 * b2 - b1 * d2) / n;
        CDPoint r1, r2;
        if (!GetLineComm(r1, r2, SideAt(a.m_ptBottomStart, a.m_ptTopStart, z),
                         SideAt(a.m_ptBottomEnd, a.m_ptTopEnd, z),
                         SideAt(b.m_ptBottomStart, b.m_ptTopStart, z),
                         SideAt(b.m_ptBottomEnd, b.m_ptTopEnd, z)))
            return 0;
        // A line at the very limit of the common range is met but not recorded: the return is 1
        // without a new record.
        if (from + eps < z && z < to - eps)
            records.Add(MakeRecord(C3DDPoint(r1.x, r1.y, z), C3DDPoint(r2.x, r2.y, z), a.m_nID, b.m_nID));
        return 1;
    }
    if (std::fabs(m) < eps) {
        // Parallel planes: only one plane meets along a shared side.
        const C3DDPoint& q = b.m_ptBottomStart;
        if (std::fabs(a1 * q.x + b1 * q.y + c1 * q.z + d1) >= eps) return 0;
        return AddSharedSide(records, a, b);
    }
    double am = std::fabs(m), an = std::fabs(n), ak = std::fabs(k);
    // The coordinate along which the line runs fastest becomes the parameter, which keeps the
    // divisor below away from zero.
    int axis = am > an && am > ak ? 2 : (an > am && an > ak ? 0 : 1);
    // A tie of m and n above k would divide by k: it takes x.
    if (axis == 1 && (ak < am || ak < an)) axis = 0;
    C3DDPoint e[2];
    if (axis == 2) {
        // Here the ends sit at the limits of the common range. In the branches over x and y they
        // come from the overlap of the outer rectangles, and from and to are not used.
        double zs[2] = {from, to};
        for (int i = 0; i < 2; ++i) {
            double z = zs[i];
            e[i] = C3DDPoint(-((c1 * z + d1) * b2 - (c2 * z + d2) * b1) / m,
                             ((c1 * z + d1) * a2 - (c2 * z + d2) * a1) / m, z);
        }
    } else {
        CDRect both;
        if (!both.IntersectRect(a.m_rcOut, b.m_rcOut)) return 0;
        for (int i = 0; i < 2; ++i) {
            if (axis == 0) {
                double x = i == 0 ? both.left : both.right;
                e[i] = C3DDPoint(x, ((a1 * x + d1) * c2 - (a2 * x + d2) * c1) / n,
                                 -((a1 * x + d1) * b2 - (a2 * x + d2) * b1) / n);
            } else {
                double y = i == 0 ? both.top : both.bottom;
                e[i] = C3DDPoint(((b1 * y + d1) * c2 - (b2 * y + d2) * c1) / k, y,
                                 -((b1 * y + d1) * a2 - (b2 * y + d2) * a1) / k);
            }
        }
    }
    tagC3DIntersectPt line = MakeRecord(e[0], e[1], a.m_nID, b.m_nID);
    CArray<C3DDPoint, C3DDPoint> pieces;
    pieces.SetSize(0, 8);
    GetLineClipResult(pieces, line, a, b);
    for (INT_PTR i = 0; i + 1 < pieces.GetSize(); i += 2)
        records.Add(MakeRecord(pieces[i], pieces[i + 1], a.m_nID, b.m_nID));
    return 1;
}

// The unnamed parameters are not used. The curve arrives as point pairs, each clipped as a
// straight chord against both patches, and the return is 1 only if a piece was recorded.
int CCalc3DPath::GetPlateConeIntersect(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records,
                                       C3DSurface& plate, C3DSurface& cone, C3DSurface&, double, double) {
    CArray<C3DDPoint, C3DDPoint> curve;
    curve.SetSize(0, 8);
    GetPlateConeAllIntersect(curve, plate, cone);
    int added = 0;
    for (INT_PTR i = 0; i + 1 < curve.GetSize(); i += 2) {
        tagC3DIntersectPt line = MakeRecord(curve[i], curve[i + 1], plate.m_nID, cone.m_nID);
        CArray<C3DDPoint, C3DDPoint> pieces;
        pieces.SetSize(0, 8);
        GetLineClipResult(pieces, line, plate, cone);
        for (INT_PTR j = 0; j + 1 < pieces.GetSize(); j += 2) {
            records.Add(MakeRecord(pieces[j], pieces[j + 1], plate.m_nID, cone.m_nID));
            added = 1;
        }
    }
    return added;
}

int CCalc3DPath::GetConeConeIntersect(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a,
                                      C3DSurface& b, double, double) {
    if (a.m_ptApex == b.m_ptApex) return AddSharedSide(records, a, b);
    CArray<C3DDPoint, C3DDPoint> curve;
    curve.SetSize(0, 8);
    GetConeConeAllIntersect(curve, a, b);
    int added = 0;
    for (INT_PTR i = 0; i + 1 < curve.GetSize(); i += 2) {
        tagC3DIntersectPt line = MakeRecord(curve[i], curve[i + 1], a.m_nID, b.m_nID);
        CArray<C3DDPoint, C3DDPoint> pieces;
        pieces.SetSize(0, 8);
        GetLineClipResult(pieces, line, a, b);
        for (INT_PTR j = 0; j + 1 < pieces.GetSize(); j += 2) {
            records.Add(MakeRecord(pieces[j], pieces[j + 1], a.m_nID, b.m_nID));
            added = 1;
        }
    }
    return added;
}

// Replaces cone b by the plane that holds the curve of both cones and intersects that plane with
// a. It relies on the curve being planar; the limits of b enter only when GetConeConeIntersect
// clips the chords.
void CCalc3DPath::GetConeConeAllIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& a,
                                          C3DSurface& b) {
    C3DSurface plate;
    GetPlateofConeCone(plate, a, b);
    GetPlateConeAllIntersect(points, plate, a);
}

void CCalc3DPath::AddOldIntersectPt(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& current,
                                    CArray<tagC3DIntersectPt, tagC3DIntersectPt>& carried, int u) {
    for (INT_PTR i = 0; i < carried.GetSize(); ++i)
        if (carried[i].m_nSurfaceID == u || carried[i].m_nOtherID == u) current.Add(carried[i]);
}

// Gives the sort key used when splitting: straight distance on a plate, arc length on a cone at
// the depth of start. On a cone only x and y of point count, so it should already lie at that
// depth.
double CCalc3DPath::GetDistPtToStart(C3DDPoint& point, C3DSurface& surface, C3DDPoint& start) {
    if (surface.m_nType == 1) return (point - start).GetLength();
    CDPoint centre;
    double r, z = start.z;
    surface.GetCirclePara(centre, r, z);
    CDPoint p(point.x, point.y), s(start.x, start.y);
    if (p == s) return 0.0;
    // The arc direction decides which point comes first, so the length is measured the surface's
    // own way round from start.
    return surface.m_nArcDir ? GetLengthArc(centre, r, s, p) : GetLengthArc(centre, r, p, s);
}
