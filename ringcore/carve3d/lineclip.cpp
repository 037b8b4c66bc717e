// Ends of cross-sections, patch membership, line crossings with planes and the clipping of an
// intersection line to the finite patches of its two surfaces.
//
// A surface's start side runs from its edge start (m_ptBottomStart, depth 0) to its far start
// (m_ptTopStart), its end side likewise at the edge end.
#include <cmath>

#include "geombase/constants.h"
#include "geombase/curverelation.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "geombase/polynomial.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

CDPoint Plan(const C3DDPoint& p) {
    return CDPoint(p.x, p.y);
}

// Interpolates along the straight line through t and b. The factor is not clamped, so depths
// outside the span extrapolate: with t.z = 0 and b.z = 4, z = 1 gives 0.25 and z = 6 gives 1.5. A
// side without depth span keeps the plan position of t, which avoids dividing by zero.
C3DDPoint SidePoint(const C3DDPoint& t, const C3DDPoint& b, double z) {
    double span = b.z - t.z;
    double f = std::fabs(span) < GEOM_EPS ? 0.0 : (z - t.z) / span;
    return C3DDPoint(t.x + (b.x - t.x) * f, t.y + (b.y - t.y) * f, z);
}

} // namespace

namespace {

// The end of a cross-section on the start side (atEnd false) or the end side of s.
struct SideRole {
    // top is the edge end, read from the m_ptBottom members, and bottom is the far end, read from
    // the m_ptTop members, so these names run opposite to the members.
    C3DDPoint top, bottom;
    int bit;
    int neighbour;
};

SideRole RoleOf(const C3DSurface& s, bool atEnd) {
    if (atEnd) return SideRole{s.m_ptBottomEnd, s.m_ptTopEnd, 2, s.m_nNextID};
    return SideRole{s.m_ptBottomStart, s.m_ptTopStart, 1, s.m_nPrevID};
}

} // namespace

C3DDPoint CCalc3DPath::GetStartPt(C3DSurface& surface, double z) {
    return GetSectionEnd(surface, z, 0);
}

C3DDPoint CCalc3DPath::GetEndPt(C3DSurface& surface, double z) {
    return GetSectionEnd(surface, z, 1);
}

// Cuts the surface and its neighbour at level z and returns where the two sections meet. The
// straight side from SidePoint serves instead for an unsplit surface, a neighbour index out of
// range or a side that IsRealLine accepts; a side flagged in m_nFlags takes its point from
// GetVericalPoint.
C3DDPoint CCalc3DPath::GetSectionEnd(C3DSurface& s, double z, int atEnd) {
    CArray<C3DSurface, C3DSurface>& surfaces = m_arrSurface;
    SideRole role = RoleOf(s, atEnd != 0);
    C3DDPoint straight = SidePoint(role.top, role.bottom, z);
    if (s.m_nSplit == 0) return straight;
    if (s.m_nFlags & role.bit) return s.GetVericalPoint(role.top, z);
    if (role.neighbour < 0 || role.neighbour >= surfaces.GetSize()) return straight;
    C3DSurface& n = surfaces[role.neighbour];
    CIntersectArray arr;
    double zz = z;
    if (n.m_nType == 1 && s.m_nType == 1) {
        CDPoint a1, a2, b1, b2;
        s.GetLinePara(a1, a2, zz);
        n.GetLinePara(b1, b2, zz);
        if (GetPointsofLineLineIntersect(arr, a1, a2, b1, b2) == 1)
            return C3DDPoint(arr[0].point.x, arr[0].point.y, z);
        return straight;
    }
    tagC3DIntersectPt rec{};
    rec.m_nSurfaceID = s.m_nID;
    rec.m_nOtherID = n.m_nID;
    if (IsRealLine(rec)) return straight;
    int count;
    if (s.m_nType != 1 && n.m_nType != 1) {
        CDPoint cn, cs;
        double rn, rs;
        n.GetCirclePara(cn, rn, zz);
        s.GetCirclePara(cs, rs, zz);
        count = GetPointsofCircleCircleIntersect(arr, cn, rn, cs, rs);
        // Circles that do not meet give the point of the neighbour's circle nearest to this one.
        // It lies towards cs, except when the neighbour's circle sits inside this one: cn = (0,0),
        // rn = 1, cs = (2,0), rs = 5 gives (-1,0).
        if (count == 0) {
            CDPoint d = cs - cn;
            double len = d.GetLength();
            if (len < GEOM_EPS) return straight;
            CDPoint v = d * (rn / len);
            if (rn < rs && len < rs) v = -v;
            return C3DDPoint(cn.x + v.x, cn.y + v.y, z);
        }
    } else {
        C3DSurface& plate = n.m_nType == 1 ? n : s;
        C3DSurface& cone = n.m_nType == 1 ? s : n;
        CDPoint a1, a2, c;
        double r;
        plate.GetLinePara(a1, a2, zz);
        cone.GetCirclePara(c, r, zz);
        count = GetPointsofLineCircleIntersect(arr, a1, a2, c, r);
        // A line that misses the circle gives its point nearest to the centre.
        if (count == 0) {
            CDPoint foot;
            GetDistPtToInfineLine(c, a1, a2, foot);
            return C3DDPoint(foot.x, foot.y, z);
        }
    }
    if (count == 1) return C3DDPoint(arr[0].point.x, arr[0].point.y, z);
    // Of two crossings, the one nearer the edge end is taken; if both are equally near, the far
    // end decides.
    if (count == 2) {
        CDPoint p0 = arr[0].point, p1 = arr[1].point;
        double d0 = GetDistPtToPt(p0, Plan(role.top)), d1 = GetDistPtToPt(p1, Plan(role.top));
        if (std::fabs(d0 - d1) < GEOM_EPS) {
            d0 = GetDistPtToPt(p0, Plan(role.bottom));
            d1 = GetDistPtToPt(p1, Plan(role.bottom));
        }
        CDPoint p = d0 < d1 ? p0 : p1;
        return C3DDPoint(p.x, p.y, z);
    }
    return C3DDPoint(0.0, 0.0, 0.0);
}

// Checks the depth band first, then the section at p.z: between its ends on a plate, on the arc
// about the apex on a cone. m_nArcDir swaps the arc ends so that IsPtOnArc gets them in one
// turning sense.
int CCalc3DPath::IsInterPtOnSurface(C3DSurface& s, C3DDPoint& p) {
    if (p.z < s.m_ptBottomStart.z - GEOM_EPS || p.z > s.m_ptTopStart.z + GEOM_EPS) return 0;
    C3DDPoint a = GetStartPt(s, p.z), b = GetEndPt(s, p.z);
    if (s.m_nType == 1) return IsPtOnLine(Plan(p), Plan(a), Plan(b));
    CDPoint o = Plan(s.m_ptApex);
    double r = GetDistPtToPt(Plan(a), o);
    return s.m_nArcDir ? IsPtOnArc(Plan(p), o, r, Plan(a), Plan(b))
                       : IsPtOnArc(Plan(p), o, r, Plan(b), Plan(a));
}

// Compares the plan distance with what the half angle allows for the depth difference: with a
// tangent of 1, a difference of 2 and a tolerance of 0.1, distances above 2.1 return 1.
int CCalc3DPath::IsNeedCnntStart(C3DDPoint a, C3DDPoint b) {
    return std::tan(m_dAngle) * std::fabs(a.z - b.z) + m_dTolerance < GetDistPtToPt(Plan(a), Plan(b)) ? 1 : 0;
}

// Finds where the line shared by two surfaces crosses plane, given as four coefficients. If both
// ends lie on one side, x is left as it was, and GetClipSurface relies on that when it passes a
// preset end.
int CCalc3DPath::GetLineSurfaceInter(C3DDPoint& x, tagC3DIntersectPt& line, double* plane) {
    const C3DDPoint& e0 = line.m_ptEnd0;
    const C3DDPoint& e1 = line.m_ptEnd1;
    auto value = [plane](const C3DDPoint& p) {
        return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
    };
    double w0 = value(e0), w1 = value(e1);
    // A value of exactly 0 counts as negative, so an end on the plane makes a crossing only if the
    // other end is positive.
    if ((w0 > 0.0 ? 1 : -1) == (w1 > 0.0 ? 1 : -1)) return 0;
    INT_PTR n = m_arrSurface.GetSize();
    if (line.m_nSurfaceID < 0 || line.m_nSurfaceID >= n || line.m_nOtherID < 0 || line.m_nOtherID >= n)
        return 0;
    C3DSurface& s1 = m_arrSurface[line.m_nSurfaceID];
    C3DSurface& s2 = m_arrSurface[line.m_nOtherID];
    if (s1.m_nType == 1 && s2.m_nType == 1) {
        double m[3][3], v[3];
        const double* rows[3] = {s1.m_dPlane, s2.m_dPlane, plane};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] = rows[i][j];
            v[i] = -rows[i][3];
        }
        if (!GetAnswerofThreeElements(m, v)) {
            x = (e0 + e1) * 0.5;
            return 0;
        }
        x = C3DDPoint(v[0], v[1], v[2]);
        return IsPtOnLine(Plan(x), Plan(e0), Plan(e1));
    }
    if (IsRealLine(line)) {
        if (std::fabs(w1 - w0) < GEOM_EPS) return 0;
        // The fraction of the way from e0: values -1 and 3 give 0.25.
        x = e0 + (e1 - e0) * (-w0 / (w1 - w0));
        return 1;
    }
    // A curved line is treated as lying in a plane, the plate's own or, for two cones, the one
    // from GetPlateofConeCone. The crossing is then a common point of two planes and a cone; if
    // none is found, the chord midpoint is stored and 1 is still returned.
    double through[4];
    if (s1.m_nType == 1) {
        s1.GetPara(through);
    } else if (s2.m_nType == 1) {
        s2.GetPara(through);
    } else {
        C3DSurface p;
        GetPlateofConeCone(p, s1, s2);
        p.GetPara(through);
    }
    C3DSurface& cone = s1.m_nType == 1 ? s2 : s1;
    CArray<C3DDPoint, C3DDPoint> points;
    points.SetSize(0, 8);
    GetInterPtPlatePlateCone(points, through, plane, cone, e0, e1);
    x = points.GetSize() == 0 ? (e0 + e1) * 0.5 : points[0];
    return 1;
}

// Aims for the middle on the curve rather than on the chord, by cutting with a plane through the
// chord midpoint and square to its longest axis, where the ends differ most. Ends at x = 2 and x =
// 6 give x - 4 = 0.
C3DDPoint CCalc3DPath::GetLineMiddlePt(tagC3DIntersectPt& line) {
    const C3DDPoint& a = line.m_ptEnd0;
    const C3DDPoint& b = line.m_ptEnd1;
    double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y), dz = std::fabs(a.z - b.z);
    double plane[4] = {0.0, 0.0, 0.0, 0.0};
    if (dx >= dy && dx >= dz) {
        plane[0] = 1.0;
        plane[3] = -(a.x + b.x) / 2.0;
    } else if (dy >= dz) {
        plane[1] = 1.0;
        plane[3] = -(a.y + b.y) / 2.0;
    } else {
        plane[2] = 1.0;
        plane[3] = -(a.z + b.z) / 2.0;
    }
    C3DDPoint x;
    GetLineSurfaceInter(x, line, plane);
    return x;
}

// Cuts the line where it crosses the sides of s and appends the parts inside the patch as point
// pairs. The caller's line can come back changed: a side not flagged vertical overwrites its ends
// with the trimmed shallow and deep ends.
int CCalc3DPath::GetClipSurface(CArray<C3DDPoint, C3DDPoint>& pieces, C3DSurface& s,
                                tagC3DIntersectPt& line) {
    bool firstShallow = line.m_ptEnd0.z < line.m_ptEnd1.z;
    C3DDPoint a = firstShallow ? line.m_ptEnd0 : line.m_ptEnd1;
    C3DDPoint b = firstShallow ? line.m_ptEnd1 : line.m_ptEnd0;
    if (b.z < s.m_ptBottomStart.z + GEOM_EPS || a.z > s.m_ptTopEnd.z - GEOM_EPS) return 0;
    if (a.z < s.m_ptBottomStart.z) {
        double level[4] = {0.0, 0.0, 1.0, -s.m_ptBottomStart.z};
        GetLineSurfaceInter(a, line, level);
    }
    if (b.z > s.m_ptTopStart.z) {
        double level[4] = {0.0, 0.0, 1.0, -s.m_ptTopStart.z};
        GetLineSurfaceInter(b, line, level);
    }
    CArray<C3DDPoint, C3DDPoint> breaks;
    breaks.SetSize(0, 32);
    for (int side = 0; side < 2; ++side) {
        int bit = side == 0 ? 1 : 2;
        C3DDPoint& corner = side == 0 ? s.m_ptBottomStart : s.m_ptBottomEnd;
        if (s.m_nFlags & bit) {
            double plane[4];
            s.GetVerticalSurface(plane, corner);
            C3DDPoint x;
            if (GetLineSurfaceInter(x, line, plane)) breaks.Add(x);
        } else {
            line.m_ptEnd0 = a;
            line.m_ptEnd1 = b;
            tagC3DIntersectPt edge{};
            edge.m_ptEnd0 = corner;
            edge.m_ptEnd1 = side == 0 ? s.m_ptTopStart : s.m_ptTopEnd;
            edge.m_nSurfaceID = s.m_nID;
            edge.m_nOtherID = side == 0 ? s.m_nPrevID : s.m_nNextID;
            GetTwoLineAllIntersect(breaks, line, edge, s);
        }
    }
    // Orders the breaks by distance from a and drops repeats; j stays put after a removal because
    // the next break moves into its place.
    for (INT_PTR i = 0; i < breaks.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < breaks.GetSize();) {
            if (breaks[j] == breaks[i]) {
                breaks.RemoveAt(j);
                continue;
            }
            if ((breaks[j] - a).GetLength() < (breaks[i] - a).GetLength()) {
                C3DDPoint t = breaks[i];
                breaks[i] = breaks[j];
                breaks[j] = t;
            }
            ++j;
        }
    }
    if (breaks.GetSize() == 0) {
        breaks.Add(a);
        breaks.Add(b);
    } else {
        if (breaks[0] == a)
            breaks[0] = a;
        else
            breaks.InsertAt(0, a);
        INT_PTR last = breaks.GetSize() - 1;
        if (breaks[last] == b)
            breaks[last] = b;
        else
            breaks.Add(b);
    }
    // One middle point decides for a whole interval, since the breaks are where the line crosses
    // the sides. Breaks a, x, b test a to x and x to b.
    for (INT_PTR i = 0; i + 1 < breaks.GetSize(); ++i) {
        if (breaks[i] == breaks[i + 1]) continue;
        tagC3DIntersectPt piece = line;
        piece.m_ptEnd0 = breaks[i];
        piece.m_ptEnd1 = breaks[i + 1];
        C3DDPoint mid = GetLineMiddlePt(piece);
        if (IsInterPtOnSurface(s, mid)) {
            pieces.Add(breaks[i]);
            pieces.Add(breaks[i + 1]);
        }
    }
    return pieces.GetSize() > 0 ? 1 : 0;
}

// Clips by the first surface, then clips each surviving pair by the second, so that what is
// appended lies on both patches. Both ends of copy are set anew on each pass because
// GetClipSurface may overwrite them.
int CCalc3DPath::GetLineClipResult(CArray<C3DDPoint, C3DDPoint>& pieces, tagC3DIntersectPt& line,
                                   C3DSurface& first, C3DSurface& second) {
    CArray<C3DDPoint, C3DDPoint> work;
    work.SetSize(0, 8);
    GetClipSurface(work, first, line);
    tagC3DIntersectPt copy = line;
    for (INT_PTR i = 0; i + 1 < work.GetSize(); i += 2) {
        copy.m_ptEnd0 = work[i];
        copy.m_ptEnd1 = work[i + 1];
        CArray<C3DDPoint, C3DDPoint> second2;
        second2.SetSize(0, 8);
        GetClipSurface(second2, second, copy);
        for (INT_PTR j = 0; j < second2.GetSize(); ++j)
            pieces.Add(second2[j]);
    }
    return pieces.GetSize() > 0 ? 1 : 0;
}
