// Crossings of ridge lines: a straight line with a plate or a cone, two straight lines, two
// planes with a cone, the common points of three surfaces, and the crossings of two
// intersection lines that share a surface, each tested to lie on both pieces.
#include <cmath>

#include "geombase/constants.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "geombase/polynomial.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/conesection.h"
#include "ringcore/carve3d/surfaceplanes.h"

namespace {

double PlanDist(const C3DDPoint& a, const C3DDPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Zero on the plane, with opposite signs on its two sides. The tests below use the sign; it is a
// true distance only for a unit normal.
double PlaneValue(const double* p, const C3DDPoint& q) {
    return p[0] * q.x + p[1] * q.y + p[2] * q.z + p[3];
}

// Every coordinate of p lies within the range the two ends span, widened by margin.
bool WithinEnds(const C3DDPoint& p, const C3DDPoint& a, const C3DDPoint& b, double margin) {
    // The ends may come in either order on each axis. With z ends of 0 and -2 and a margin of
    // 0.0001, -2.00005 passes and -2.0002 does not.
    const double pv[3] = {p.x, p.y, p.z}, av[3] = {a.x, a.y, a.z}, bv[3] = {b.x, b.y, b.z};
    for (int i = 0; i < 3; ++i) {
        double lo = av[i] < bv[i] ? av[i] : bv[i], hi = av[i] < bv[i] ? bv[i] : av[i];
        if (pv[i] < lo - margin || pv[i] > hi + margin) return false;
    }
    return true;
}

} // namespace

// Height difference times k is the cone's radius at the height of x. Taking the absolute value
// makes the cone open both upwards and downwards, and a point exactly on the surface counts as
// outside. With k = 0.5 and a height difference of 2, the radius is 1.
int IsPtInsideCone(C3DDPoint* x, C3DDPoint apex, double k) {
    return std::fabs(apex.z - x->z) * k > PlanDist(apex, *x) ? 1 : 0;
}

// Bisects between a point inside the cone and one outside. p keeps its side throughout and q the
// other, so the crossing stays between them; the caller must make sure that the two sides differ.
// A segment of length 1 needs 17 halvings.
C3DDPoint GetConeCrossPt(C3DDPoint p, C3DDPoint q, C3DDPoint* apex, double k) {
    int s = IsPtInsideCone(&p, *apex, k);
    // Halving ends at 1e-5, when the midpoint no longer moves, or after a bound that valid
    // segments never reach.
    for (int step = 0; step < 200 && (q - p).GetLength() >= GEOM_EPS; ++step) {
        C3DDPoint m = (p + q) * 0.5;
        C3DDPoint& end = IsPtInsideCone(&m, *apex, k) != s ? q : p;
        if (end.x == m.x && end.y == m.y && end.z == m.z) break;
        end = m;
    }
    return (p + q) * 0.5;
}

// Cuts the unlimited line through e0 and e1, so the point may lie outside the segment and the
// caller has to test it. For the plane z = -1 and heights 0 and -4, den is -4, the value at e0 is
// 1 and the parameter is 0.25. A line nearly parallel to the plate adds nothing.
void CCalc3DPath::GetLinePlateIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint e0, C3DDPoint e1,
                                        C3DSurface& plate) {
    const double* p = plate.m_dPlane;
    double den = p[0] * (e1.x - e0.x) + p[1] * (e1.y - e0.y) + p[2] * (e1.z - e0.z);
    if (!(std::fabs(den) >= GEOM_EPS)) return;
    points.Add(e0 + (e1 - e0) * (-PlaneValue(p, e0) / den));
}

void CCalc3DPath::GetLineConeIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint e0, C3DDPoint e1,
                                       C3DSurface& cone) {
    C3DDPoint d = e1 - e0;
    double zlo = e0.z < e1.z ? e0.z : e1.z, zhi = e0.z < e1.z ? e1.z : e0.z;
    CDRect rect(e0.x, e0.y, e1.x, e1.y);
    C3DDPoint p = e0, a = e0, b = e1;
    GetIntersectLineCone(points, p, d, cone, zlo, zhi, rect, a, b);
}

// Intersects the segment from p to p + d with the cone. Two ends inside give no point, one end
// inside gives one by bisection, and two ends outside leave up to two roots of a quadratic. d and
// rect are changed on the way, so callers pass copies.
int CCalc3DPath::GetIntersectLineCone(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint& p, C3DDPoint& d,
                                      C3DSurface& cone, double zlo, double zhi, CDRect& rect, C3DDPoint& a,
                                      C3DDPoint& b) {
    double k = std::tan(m_dAngle);
    C3DDPoint apex = cone.m_ptApex;
    C3DDPoint pd = p + d;
    int i0 = IsPtInsideCone(&p, apex, k), i1 = IsPtInsideCone(&pd, apex, k);
    if (i0 && i1) return 0;
    if (i0 || i1) {
        points.Add(GetConeCrossPt(p, pd, &apex, k));
        return 1;
    }
    double len = d.GetLength();
    if (!(len > 0.0) || !std::isfinite(len)) return 0;
    d = d * (1.0 / len);
    C3DDPoint u = p - apex;
    double k2 = k * k;
    // The coefficients come from setting the squared plan distance to the apex equal to k2 times
    // the squared height difference. With k = 1, the apex at the origin, p = (-2, 0, -1) and d
    // along x, they are 1, -4 and 3; the roots 1 and 3 give x = -1 and x = 1.
    double q2 = d.x * d.x + d.y * d.y - k2 * d.z * d.z;
    double q1 = 2.0 * (u.x * d.x + u.y * d.y) - 2.0 * k2 * u.z * d.z;
    double q0 = u.x * u.x + u.y * u.y - k2 * u.z * u.z;
    double roots[2];
    int n = GetRealAnswerOfTwoTimeEquation(q2, q1, q0, roots);
    // With no root reported, a near touch is still tried: the turning point of the parabola, the
    // root of the linear rest, or a fixed place on a line that runs along the cone. The checks
    // below reject it if it is not on the cone.
    if (n == 0) {
        if (std::fabs(q2) > GEOM_EPS) {
            roots[n++] = -q1 / (2.0 * q2);
        } else if (std::fabs(q1) > GEOM_EPS) {
            roots[n++] = -q0 / q1;
        } else if (std::fabs(q0) < GEOM_EPS) {
            roots[n++] = 0.5;
        }
    }
    rect.NormalizeRect();
    // A line parallel to an axis has a rectangle without width; the small widening keeps its own
    // points inside.
    rect.InflateRect(0.00002, 0.00002);
    C3DDPoint found[2];
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        C3DDPoint x = p + d * roots[i];
        if (!(x.z >= zlo - GEOM_EPS && x.z <= zhi + GEOM_EPS)) continue;
        if (!rect.PtInRect(x.x, x.y)) continue;
        if (!(std::fabs(PlanDist(apex, x) - k * std::fabs(x.z - apex.z)) <= GEOM_EPS)) continue;
        if (!((x.x - a.x) * (b.x - x.x) >= -GEOM_EPS) || !((x.y - a.y) * (b.y - x.y) >= -GEOM_EPS)) continue;
        found[kept++] = x;
    }
    if (kept == 0) return 0;
    if (kept == 2 && found[0] == found[1]) kept = 1;
    for (int i = 0; i < kept; ++i)
        points.Add(found[i]);
    return 1;
}

void CCalc3DPath::GetRealLineIntersect(CArray<C3DDPoint, C3DDPoint>& points, tagC3DIntersectPt& a,
                                       tagC3DIntersectPt& b) {
    CDPoint a0(a.m_ptEnd0.x, a.m_ptEnd0.y), a1(a.m_ptEnd1.x, a.m_ptEnd1.y);
    CDPoint b0(b.m_ptEnd0.x, b.m_ptEnd0.y), b1(b.m_ptEnd1.x, b.m_ptEnd1.y);
    CIntersectArray arr;
    if (GetPointsofLineLineIntersect(arr, a0, a1, b0, b1) != 1) return;
    if ((arr[0].flags & (INTERSECT_ON_FIRST | INTERSECT_ON_SECOND)) !=
        (INTERSECT_ON_FIRST | INTERSECT_ON_SECOND))
        return;
    CDPoint x = arr[0].point;
    const C3DDPoint &e0 = a.m_ptEnd0, &e1 = a.m_ptEnd1;
    // The parameter is taken on the axis with the larger extent, which avoids dividing by a tiny
    // or zero difference. For a line from (0, 0, 0) to (4, 1, -2) crossed at (1, 0.25), t is 0.25
    // and z is -0.5. The height comes from line a alone.
    double t = std::fabs(e0.x - e1.x) > std::fabs(e0.y - e1.y) ? (x.x - e0.x) / (e1.x - e0.x)
                                                               : (x.y - e0.y) / (e1.y - e0.y);
    points.Add(C3DDPoint(x.x, x.y, e0.z + (e1.z - e0.z) * t));
}

void CCalc3DPath::GetInterPtPlatePlateCone(CArray<C3DDPoint, C3DDPoint>& points, double* plane1,
                                           double* plane2, C3DSurface& cone, C3DDPoint q0, C3DDPoint q1) {
    CArray<C3DDPoint, C3DDPoint> all;
    all.SetSize(0, 4);
    GetInterPtPlatePlateCone(all, plane1, plane2, cone);
    if (all.GetSize() == 0) return;
    double k = std::tan(m_dAngle);
    C3DDPoint apex = cone.m_ptApex;
    CArray<C3DDPoint, C3DDPoint> scratch;
    tagC2DCurvePara section{};
    // Passing the plane's value at the apex as the constant term expresses the plane relative to
    // the apex.
    GetPlateConeCurvePara(scratch, section, plane1[0], plane1[1], plane1[2], PlaneValue(plane1, apex), k,
                          apex);
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        C3DDPoint w = all[i];
        if (IsPtInIt(w, section, q0, q1)) points.Add(w);
    }
}

// Tells whether p lies on the stretch of a plane and cone section between q0 and q1. A height or
// box test alone could accept a point on the opposite branch, so the side of reference lines
// through the section's key points is compared as well.
int CCalc3DPath::IsPtInIt(C3DDPoint& p, tagC2DCurvePara& section, C3DDPoint& q0, C3DDPoint& q1) {
    const double eps = GEOM_EPS;
    if (p == q0 || p == q1) return 1;
    // The ends are put in order with the lower one in q0, and the exchange is visible to the
    // caller because both are references.
    if (q0.z > q1.z) {
        C3DDPoint t = q0;
        q0 = q1;
        q1 = t;
    }
    if (std::fabs(section.dC) < eps) {
        // The height of an end relative to pt1 serves as reference for the branch. An end level
        // with pt1 has no sign to compare, so the other end is used then.
        double h = q0.z - section.pt1.z;
        if (std::fabs(h) < eps) h = q1.z - section.pt1.z;
        C3DDPoint w = section.pt3 - section.pt1;
        C3DDPoint pts[3] = {section.pt1, section.pt2, section.pt1 + C3DDPoint(-w.y, w.x, w.z)};
        // A vertical plane through the apex gives coincident reference points and no side plane.
        if (pts[0] == pts[1] || pts[0] == pts[2]) return 0;
        double v[4];
        GetPlateParaBy3Pass(v, pts);
        double side = PlaneValue(v, q0);
        if (std::fabs(side) < eps) side = PlaneValue(v, q1);
        if (p.z < q0.z - eps || p.z > q1.z + eps) return 0;
        return (p.z - section.pt1.z) * h > 0.0 && PlaneValue(v, p) * side > 0.0 ? 1 : 0;
    }
    if (!WithinEnds(p, q0, q1, 0.0001)) return 0;
    if (section.nType == 4) return 1;
    auto sideOf = [](const C3DDPoint& l0, const C3DDPoint& l1) {
        double A, B, C;
        GetLineEquation(CDPoint(l0.x, l0.y), CDPoint(l1.x, l1.y), A, B, C);
        return [A, B, C](const C3DDPoint& q) { return A * q.x + B * q.y - C; };
    };
    // The sign at q0 is the side p must share; if q0 lies on the reference line itself, q1
    // decides.
    auto reference = [&](auto& side) {
        double s = side(q0);
        return std::fabs(s) < eps ? side(q1) : s;
    };
    if (p.z < q0.z - eps || p.z > q1.z + eps) return 0;
    if (section.nType == 1) {
        auto side = sideOf(section.pt1, section.pt4);
        return side(p) * reference(side) > 0.0 ? 1 : 0;
    }
    auto side1 = sideOf(section.pt1, section.pt2);
    auto side2 = sideOf(section.pt1, section.pt3);
    return side1(p) * reference(side1) > 0.0 && side2(p) * reference(side2) > 0.0 ? 1 : 0;
}

int CCalc3DPath::GetAllThreeSurfaceInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& s1,
                                           C3DSurface& s2, C3DSurface& s3, CDRect, C3DDPoint& q0,
                                           C3DDPoint& q1) {
    // zt becomes the highest of the three lower limits and zb the lowest of the three upper
    // limits. With height ranges 0..2 and 3..5 these are 3 and 2, so the surfaces share no height
    // and there is no common point.
    double zt = s1.m_ptBottomStart.z, zb = s1.m_ptTopStart.z;
    for (C3DSurface* s : {&s2, &s3}) {
        if (s->m_ptBottomStart.z > zt) zt = s->m_ptBottomStart.z;
        if (s->m_ptTopStart.z < zb) zb = s->m_ptTopStart.z;
    }
    if (zb + GEOM_EPS < zt) return 0;
    bool plate1 = s1.m_nType == 1, plate2 = s2.m_nType == 1, plate3 = s3.m_nType == 1;
    if (plate1 && plate2 && plate3) {
        double m[3][3], v[3];
        const double* rows[3] = {s1.m_dPlane, s2.m_dPlane, s3.m_dPlane};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] = rows[i][j];
            v[i] = -rows[i][3];
        }
        if (!GetAnswerofThreeElements(m, v)) return 0;
        C3DDPoint x(v[0], v[1], v[2]);
        bool between = (x.z - q0.z) * (q1.z - x.z) > 0.0;
        bool beyond = std::fabs(x.z - q0.z) * (q1.z - x.z) < 0.0;
        if (x == q1 || between || (beyond && (x.x - q0.x) * (q1.x - x.x) > 0.0) ||
            (beyond && std::fabs(x.x - q0.x) * (q1.x - x.x) < 0.0 && (x.y - q0.y) * (q1.y - x.y) > 0.0))
            points.Add(x);
        return points.GetSize() > 0 ? 1 : 0;
    }
    // Every remaining case is reduced to two planes and one cone. Two upright cones with the same
    // angle differ only by a linear equation, so their common points lie in a plane, which stands
    // in for one of the cones.
    double first[4], second[4];
    C3DSurface* cone;
    if (plate1 && plate2) {
        s1.GetPara(first), s2.GetPara(second), cone = &s3;
    } else if (plate1 && plate3) {
        s1.GetPara(first), s3.GetPara(second), cone = &s2;
    } else if (plate1) {
        s1.GetPara(first), GetPlatePara(second, s2, s3), cone = &s2;
    } else if (plate2 && plate3) {
        s2.GetPara(first), s3.GetPara(second), cone = &s1;
    } else if (plate2) {
        s2.GetPara(first), GetPlatePara(second, s1, s3), cone = &s1;
    } else if (plate3) {
        s3.GetPara(first), GetPlatePara(second, s1, s2), cone = &s1;
    } else {
        GetPlatePara(first, s1, s2), GetPlatePara(second, s1, s3), cone = &s1;
    }
    // The order of the planes matters: the filter uses the section of the first one, so q0 and q1
    // must be the ends of a ridge lying in that plane.
    GetInterPtPlatePlateCone(points, first, second, *cone, q0, q1);
    return points.GetSize() > 0 ? 1 : 0;
}

// Finds where two ridges with a common surface cross and returns how many points it appended. x is
// the surface of a that b does not share, and y the surface of b that a does not share; two ridges
// between the same pair have no third surface and give 0.
int CCalc3DPath::GetTwoLineAllIntersect(CArray<C3DDPoint, C3DDPoint>& points, tagC3DIntersectPt& a,
                                        tagC3DIntersectPt& b, C3DSurface&) {
    if ((a.m_nSurfaceID == b.m_nSurfaceID && a.m_nOtherID == b.m_nOtherID) ||
        (a.m_nSurfaceID == b.m_nOtherID && a.m_nOtherID == b.m_nSurfaceID))
        return 0;
    INT_PTR count = m_arrSurface.GetSize();
    auto valid = [count](int i) { return i >= 0 && i < count; };
    if (!valid(a.m_nSurfaceID) || !valid(a.m_nOtherID) || !valid(b.m_nSurfaceID) || !valid(b.m_nOtherID))
        return 0;
    C3DSurface& sa = m_arrSurface[a.m_nSurfaceID];
    C3DSurface& sa2 = m_arrSurface[a.m_nOtherID];
    C3DSurface *x, *y;
    if (b.m_nSurfaceID == a.m_nSurfaceID)
        x = &sa2, y = &m_arrSurface[b.m_nOtherID];
    else if (b.m_nSurfaceID == a.m_nOtherID)
        x = &sa, y = &m_arrSurface[b.m_nOtherID];
    else if (b.m_nOtherID == a.m_nSurfaceID)
        x = &sa2, y = &m_arrSurface[b.m_nSurfaceID];
    else if (b.m_nOtherID == a.m_nOtherID)
        x = &sa, y = &m_arrSurface[b.m_nSurfaceID];
    else
        return 0; // lines without a common surface have no three-surface point
    int ra = IsRealLine(a), rb = IsRealLine(b);
    CArray<C3DDPoint, C3DDPoint> scratch;
    scratch.SetSize(0, 8);
    if (ra && rb) {
        GetRealLineIntersect(scratch, a, b);
    } else if (ra) {
        if (y->m_nType == 1)
            GetLinePlateIntersect(scratch, a.m_ptEnd0, a.m_ptEnd1, *y);
        else
            GetLineConeIntersect(scratch, a.m_ptEnd0, a.m_ptEnd1, *y);
    } else if (rb) {
        if (x->m_nType == 1)
            GetLinePlateIntersect(scratch, b.m_ptEnd0, b.m_ptEnd1, *x);
        else
            GetLineConeIntersect(scratch, b.m_ptEnd0, b.m_ptEnd1, *x);
    } else {
        // The chosen ridge must lie in the first plane used by GetAllThreeSurfaceInterPt. If a
        // joins a plate and a cone, or all three are cones, that plane contains a; if a joins two
        // cones and y is a plate, it is y's plane, which contains b.
        bool useA;
        if (sa.m_nType == 2 && sa2.m_nType == 2)
            useA = y->m_nType == 2;
        else
            useA = sa.m_nType == 2 || sa2.m_nType == 2;
        tagC3DIntersectPt& ref = useA ? a : b;
        CDRect rect(a.m_ptEnd0.x, a.m_ptEnd0.y, a.m_ptEnd1.x, a.m_ptEnd1.y);
        GetAllThreeSurfaceInterPt(scratch, sa, sa2, *y, rect, ref.m_ptEnd0, ref.m_ptEnd1);
    }
    double k = std::tan(m_dAngle);
    auto onLine = [&](C3DDPoint& p, tagC3DIntersectPt& l, int straight) {
        C3DSurface& t1 = m_arrSurface[l.m_nSurfaceID];
        C3DSurface& t2 = m_arrSurface[l.m_nOtherID];
        if (straight || (t1.m_nType == 1 && t2.m_nType == 1))
            return WithinEnds(p, l.m_ptEnd0, l.m_ptEnd1, 0.0001);
        double plane[4];
        C3DDPoint apex;
        if (t1.m_nType == 1) {
            t1.GetPara(plane);
            apex = t2.m_ptApex;
        } else if (t2.m_nType == 1) {
            t2.GetPara(plane);
            apex = t1.m_ptApex;
        } else {
            C3DSurface pl;
            GetPlateofConeCone(pl, t1, t2);
            pl.GetPara(plane);
            apex = t1.m_ptApex;
        }
        CArray<C3DDPoint, C3DDPoint> keys;
        tagC2DCurvePara section{};
        GetPlateConeCurvePara(keys, section, plane[0], plane[1], plane[2], PlaneValue(plane, apex), k, apex);
        // This call may exchange the stored ends of the ridge to put the lower one first, so a and
        // b can come back to the caller in a different order.
        return IsPtInIt(p, section, l.m_ptEnd0, l.m_ptEnd1) != 0;
    };
    int appended = 0;
    for (INT_PTR i = 0; i < scratch.GetSize(); ++i) {
        C3DDPoint p = scratch[i];
        // The solvers above work with lines or planes that reach beyond the ridges, so a point
        // counts only if it lies on both pieces.
        if (!onLine(p, a, ra) || !onLine(p, b, rb)) continue;
        points.Add(p);
        ++appended;
    }
    return appended;
}
