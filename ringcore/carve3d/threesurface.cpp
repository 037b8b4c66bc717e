// Points common to three edge surfaces (ridge vertices) and to two surfaces and a plane (ridge
// points), with the line-plane and line-cone helpers. Two ring neighbours share a generator
// line, which gives their common points without a quadratic.
#include <cmath>

#include "geombase/constants.h"
#include "geombase/intersect.h"
#include "geombase/polynomial.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

// Finds ridge vertices and ridge points by collecting candidate points and then sifting them. Both
// entry points, GetThreeSurfaceInterPt and GetLineSurfaceInter, sort their surfaces into cones
// (m_nType 2) and planes (other types), then try a line shared by ring neighbours where the mix
// allows it. Failing that, they solve three planes or pass two planes and a cone to
// GetInterPtPlatePlateCone, with a plane from GetPlatePara standing for a pair of cones. The
// equations describe unbounded surfaces, so candidates count only after the depth test and
// IsPtRealInter. The cone formulas read the slope from m_dAngle, in radians.
constexpr double kEps = 0.00001;

double Dot(const double* n, const C3DDPoint& p) {
    return n[0] * p.x + n[1] * p.y + n[2] * p.z;
}

// The generator that the surface shares with its ring neighbour id; false when id is neither
// neighbour.
bool SharedGenerator(const C3DSurface& s, int id, C3DDPoint& p, C3DDPoint& q) {
    // The start side is tested first, so a surface with the same neighbour on both sides yields
    // its start generator.
    if (s.m_nPrevID == id) {
        p = s.m_ptBottomStart;
        q = s.m_ptTopStart;
        return true;
    }
    if (s.m_nNextID == id) {
        p = s.m_ptBottomEnd;
        q = s.m_ptTopEnd;
        return true;
    }
    return false;
}

// Reads the links of a alone, the same two that SharedGenerator(a, b.m_nID, ...) tests.
bool Neighbours(const C3DSurface& a, const C3DSurface& b) {
    return a.m_nPrevID == b.m_nID || a.m_nNextID == b.m_nID;
}

// The plane solution of three planes; false when singular or not finite.
bool SolvePlanes(C3DDPoint& out, const double* p1, const double* p2, const double* p3) {
    // Planes are held as n·p + d = 0, so the constants change sign on the right-hand side. The
    // solver leaves the solution in v, and out stays untouched on failure.
    double m[3][3] = {{p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, {p3[0], p3[1], p3[2]}};
    double v[3] = {-p1[3], -p2[3], -p3[3]};
    if (!GetAnswerofThreeElements(m, v)) return false;
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
    out = C3DDPoint(v[0], v[1], v[2]);
    return true;
}

} // namespace

// Works on the endless line through p and q: t is 0 at p, 1 at q and may lie outside that range.
// For the plane z = 2 (0, 0, 1, -2) with p at z 0 and q at z 4, den is 4 and t is 0.5.
int CCalc3DPath::GetLinePlateInter(C3DDPoint& out, C3DDPoint& p, C3DDPoint& q, double* plane) {
    C3DDPoint v = q - p;
    double den = Dot(plane, v);
    // Written as a negation so that NaN also lands here. A line parallel to the plane, or one of
    // no length, returns 0 with out set to p.
    if (!(std::fabs(den) >= kEps)) {
        out = p;
        return 0;
    }
    double t = -(Dot(plane, p) + plane[3]) / den;
    out = p + v * t;
    return 1;
}

void CCalc3DPath::GetQuickLineConeInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint& p, C3DDPoint& q,
                                          C3DSurface& cone) {
    C3DDPoint k = cone.m_ptApex, u = p - k, v = q - p;
    double t = std::tan(m_dAngle), kk = t * t;
    // Puts the point u + t v, taken from the apex, into x² + y² = k² z². The squared form also
    // holds on the mirrored half beyond the apex. With a 45 degree angle, the apex at the origin
    // and a vertical line through (1, 0), the roots are 1 and -1, and the depth test below drops
    // the point at z = -1.
    double a = v.x * v.x + v.y * v.y - kk * v.z * v.z;
    double b = 2.0 * (u.x * v.x + u.y * v.y - kk * u.z * v.z);
    double c = u.x * u.x + u.y * u.y - kk * u.z * u.z;
    double roots[2];
    int n = GetRealAnswerOfTwoTimeEquation(a, b, c, roots);
    for (int i = 0; i < n && i < 2; ++i) {
        C3DDPoint x = k + u + v * roots[i];
        if (x.z > kEps) points.Add(x);
    }
}

// Needs s2 to follow s1 in the ring. Their common line runs from s1's bottom end to the plan
// crossing of the two top edges, and s3's plane cuts it. The crossing takes its depth from s2's
// top start, which relies on both top edges lying at that depth.
int CCalc3DPath::GetRelPlateIntersect(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, C3DSurface& s3) {
    CIntersectArray cross;
    CDPoint a1(s1.m_ptTopStart.x, s1.m_ptTopStart.y), a2(s1.m_ptTopEnd.x, s1.m_ptTopEnd.y);
    CDPoint b1(s2.m_ptTopStart.x, s2.m_ptTopStart.y), b2(s2.m_ptTopEnd.x, s2.m_ptTopEnd.y);
    if (GetPointsofLineLineIntersect(cross, a1, a2, b1, b2) != 1 || cross.GetSize() != 1) return 0;
    CDPoint c = cross[0].point;
    C3DDPoint p0 = s1.m_ptBottomEnd, p1(c.x, c.y, s2.m_ptTopStart.z);
    double plane[4];
    s3.GetPara(plane);
    double den = Dot(plane, p1 - p0);
    if (den == 0.0 || !std::isfinite(den)) return 0;
    double t = -(Dot(plane, p0) + plane[3]) / den;
    out = p0 + (p1 - p0) * t;
    // out may already hold a value that is not finite when this returns 0, so callers should use
    // it only after a 1.
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) ? 1 : 0;
}

// Finds the first neighbouring pair among the three and passes it on in ring order, with the
// remaining surface as the cutting plane. If that pair yields nothing, no other pair is tried and
// the caller solves the three planes in full.
int CCalc3DPath::GetQuickPlateIntersect(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, C3DSurface& s3) {
    if (s2.m_nPrevID == s1.m_nID) return GetRelPlateIntersect(out, s1, s2, s3);
    if (s2.m_nNextID == s1.m_nID) return GetRelPlateIntersect(out, s2, s1, s3);
    if (s2.m_nPrevID == s3.m_nID) return GetRelPlateIntersect(out, s3, s2, s1);
    if (s2.m_nNextID == s3.m_nID) return GetRelPlateIntersect(out, s2, s3, s1);
    if (s1.m_nPrevID == s3.m_nID) return GetRelPlateIntersect(out, s3, s1, s2);
    if (s1.m_nNextID == s3.m_nID) return GetRelPlateIntersect(out, s1, s3, s2);
    return 0;
}

// A result of 1 means a shared generator was found, even if it runs parallel to the other plane
// and no point was added. The caller then skips the quadratic.
int CCalc3DPath::GetQuickConePlatePlateInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& cone,
                                               C3DSurface& s2, C3DSurface& s3) {
    C3DDPoint p, q, x;
    double plane[4];
    if (SharedGenerator(cone, s2.m_nID, p, q)) {
        s3.GetPara(plane);
    } else if (SharedGenerator(cone, s3.m_nID, p, q)) {
        s2.GetPara(plane);
    } else {
        return 0;
    }
    if (GetLinePlateInter(x, p, q, plane)) points.Add(x);
    return 1;
}

int CCalc3DPath::GetQuickConePlatePlateInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& cone,
                                               C3DSurface& s2, double* plane) {
    C3DDPoint p, q, x;
    if (!SharedGenerator(cone, s2.m_nID, p, q)) return 0;
    if (GetLinePlateInter(x, p, q, plane)) points.Add(x);
    return 1;
}

// Cuts the generator shared by one cone and the plane s3 with the other cone. Two cones that
// neighbour each other but not s3 return 0.
int CCalc3DPath::GetQuickConeConePlateInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& s1,
                                              C3DSurface& s2, C3DSurface& s3) {
    C3DDPoint p, q;
    if (SharedGenerator(s1, s3.m_nID, p, q)) {
        GetQuickLineConeInterPt(points, p, q, s2);
        return 1;
    }
    if (SharedGenerator(s2, s3.m_nID, p, q)) {
        GetQuickLineConeInterPt(points, p, q, s1);
        return 1;
    }
    return 0;
}

void CCalc3DPath::GetInterPtPlatePlateCone(CArray<C3DDPoint, C3DDPoint>& points, double* plane1,
                                           double* plane2, C3DSurface& cone) {
    double k = std::tan(m_dAngle);
    C3DDPoint apex = cone.m_ptApex;
    // Both planes relative to the apex.
    double p1[4] = {plane1[0], plane1[1], plane1[2], Dot(plane1, apex) + plane1[3]};
    double p2[4] = {plane2[0], plane2[1], plane2[2], Dot(plane2, apex) + plane2[3]};
    double m1 = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1]), m2 = std::sqrt(p2[0] * p2[0] + p2[1] * p2[1]);
    // The plane with the larger plan normal becomes r, because the code below divides by n.
    const double* r = m1 > m2 ? p1 : p2;
    const double* o = m1 > m2 ? p2 : p1;
    double n = m1 > m2 ? m1 : m2;
    // Two level planes meet in no line.
    if (!(n >= kEps)) return;
    // Rotated frame: r's plan normal along x.
    double cs = r[0] / n, sn = r[1] / n;
    double c = r[2], d = r[3];
    // The normal of o in the rotated frame. b2 vanishes when the two plan normals are parallel,
    // and y can then no longer be found by dividing by it.
    double a2 = (o[0] * r[0] + o[1] * r[1]) / n, b2 = (o[1] * r[0] - o[0] * r[1]) / n, c2 = o[2], d2 = o[3];
    double local[2][3];
    int count = 0;
    if (std::fabs(b2) >= kEps) {
        // x = -(c z + d) / n, y = -(c2 z + a2 x + d2) / b2, then x^2 + y^2 = k^2 z^2.
        double e = n * c2 - a2 * c, f = n * d2 - a2 * d;
        // Here y equals -(e z + f) / (n b2), and multiplying the cone equation by n² b2² clears
        // the fractions. For the planes x = 1 and y = 0 and k = 1 this gives -z² + 1 = 0, so z is
        // 1 or -1.
        double qa = b2 * b2 * c * c + e * e - n * n * k * k * b2 * b2;
        double qb = 2.0 * (f * e + c * d * b2 * b2);
        double qc = f * f + d * d * b2 * b2;
        double roots[2];
        int nr = GetRealAnswerOfTwoTimeEquation(qa, qb, qc, roots);
        for (int i = 0; i < nr && i < 2; ++i) {
            double z = roots[i], x = -(c * z + d) / n;
            local[count][0] = x;
            local[count][1] = -(c2 * z + a2 * x + d2) / b2;
            local[count][2] = z;
            ++count;
        }
    } else {
        // The common line is parallel to the rotated y axis.
        double den = c2 * n - a2 * c;
        // With parallel plan normals, a zero den means the planes themselves are parallel or
        // coincide.
        if (std::fabs(den) < kEps) return;
        double z = (a2 * d - d2 * n) / den, x = -(c * z + d) / n;
        double s2 = k * k * z * z - x * x;
        if (s2 < -kEps) return;
        // s2 may fall just below zero through rounding, and fabs keeps the root real. With k = 1,
        // z = 5 and x = 3, s is 4 and the points lie at y = -4 and y = 4; an s below kEps gives a
        // single point.
        double s = std::sqrt(std::fabs(s2));
        local[count][0] = x, local[count][1] = s >= kEps ? -s : s, local[count][2] = z, ++count;
        if (s >= kEps) local[count][0] = x, local[count][1] = s, local[count][2] = z, ++count;
    }
    for (int i = 0; i < count; ++i) {
        double x = local[i][0], y = local[i][1];
        // Turns the point back and adds the apex. Mirrored or shallow points are still included,
        // so the callers must filter.
        C3DDPoint w(apex.x + cs * x - sn * y, apex.y + sn * x + cs * y, apex.z + local[i][2]);
        if (std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z)) points.Add(w);
    }
}

// out is input as well as output: with two distinct solutions it selects the nearer, so it must
// hold a meaningful point on entry. It keeps its value when 0 is returned.
int CCalc3DPath::GetThreeSurfaceInterPt(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, C3DSurface& s3) {
    CArray<C3DDPoint, C3DDPoint> list;
    list.SetSize(0, 8);
    double pa[4], pb[4], pc[4];
    bool p1 = s1.m_nType != 2, p2 = s2.m_nType != 2, p3 = s3.m_nType != 2;
    if (p2 && p1 && p3) {
        C3DDPoint x;
        if (!GetQuickPlateIntersect(x, s2, s1, s3)) {
            s1.GetPara(pa);
            s2.GetPara(pb);
            s3.GetPara(pc);
            if (!SolvePlanes(x, pb, pa, pc)) return 0;
        }
        list.Add(x);
    } else if (p2 && p1) {
        if (!GetQuickConePlatePlateInterPt(list, s3, s2, s1)) {
            s2.GetPara(pa);
            s1.GetPara(pb);
            GetInterPtPlatePlateCone(list, pa, pb, s3);
        }
    } else if (p2 && p3) {
        if (!GetQuickConePlatePlateInterPt(list, s1, s2, s3)) {
            s2.GetPara(pa);
            s3.GetPara(pb);
            GetInterPtPlatePlateCone(list, pa, pb, s1);
        }
    } else if (p2) {
        if (!GetQuickConeConePlateInterPt(list, s1, s3, s2)) {
            s2.GetPara(pa);
            // Cones of equal angle with upright axes have the same quadratic terms, so subtracting
            // their equations leaves a plane that holds their common points. Cutting either cone
            // with it is enough.
            GetPlatePara(pb, s1, s3);
            GetInterPtPlatePlateCone(list, pa, pb, s1);
        }
    } else if (p1 && p3) {
        if (!GetQuickConePlatePlateInterPt(list, s2, s3, s1)) {
            s1.GetPara(pa);
            s3.GetPara(pb);
            GetInterPtPlatePlateCone(list, pa, pb, s2);
        }
    } else if (p1) {
        if (!GetQuickConeConePlateInterPt(list, s2, s3, s1)) {
            s1.GetPara(pa);
            GetPlatePara(pb, s2, s3);
            GetInterPtPlatePlateCone(list, pa, pb, s2);
        }
    } else if (!p3) {
        // Three cones become two planes, both involving s2, so a point on both planes and on cone
        // s2 lies on the other two cones as well.
        GetPlatePara(pa, s2, s1);
        GetPlatePara(pb, s2, s3);
        GetInterPtPlatePlateCone(list, pa, pb, s2);
    } else {
        if (!GetQuickConeConePlateInterPt(list, s2, s1, s3)) {
            s3.GetPara(pa);
            GetPlatePara(pb, s2, s1);
            GetInterPtPlatePlateCone(list, pa, pb, s2);
        }
    }
    CArray<C3DDPoint, C3DDPoint> kept;
    kept.SetSize(0, 8);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        C3DDPoint x = list[i];
        // The negated test also rejects a NaN depth.
        if (!(x.z >= kEps)) continue;
        if (!s1.IsPtRealInter(x) || !s2.IsPtRealInter(x) || !s3.IsPtRealInter(x)) continue;
        kept.Add(x);
    }
    INT_PTR n = kept.GetSize();
    if (n == 0) return 0;
    // No branch above adds more than two candidates, so comparing the first two covers the whole
    // list. A double root split by rounding counts as one point.
    if (n == 1 || (kept[0] - kept[1]).GetLength() < 0.001) {
        out = kept[0];
        return 1;
    }
    // Apart: the one nearest to the point held on entry, the lower on a tie.
    C3DDPoint ref = out;
    INT_PTR best = 0;
    double bestDist = (kept[0] - ref).GetLength();
    for (INT_PTR i = 1; i < n; ++i) {
        double d = (kept[i] - ref).GetLength();
        if (d < bestDist || (d == bestDist && kept[i].z < kept[best].z)) {
            best = i;
            bestDist = d;
        }
    }
    out = kept[best];
    return 1;
}

// Returns 1 only for exactly one accepted point. With two, out receives the shallower but the
// result is still 0; with none, out is unchanged.
int CCalc3DPath::GetLineSurfaceInter(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, double* plane) {
    CArray<C3DDPoint, C3DDPoint> list;
    list.SetSize(0, 8);
    double pa[4], pb[4];
    bool p1 = s1.m_nType != 2, p2 = s2.m_nType != 2;
    if (p1 && p2) {
        s1.GetPara(pa);
        s2.GetPara(pb);
        C3DDPoint x;
        if (!SolvePlanes(x, pa, pb, plane)) return 0;
        list.Add(x);
    } else if (p1 || p2) {
        C3DSurface& plate = p1 ? s1 : s2;
        C3DSurface& cone = p1 ? s2 : s1;
        // If the shared generator runs parallel to the plane, the list stays empty and the
        // quadratic is not tried.
        if (!(Neighbours(cone, plate) && GetQuickConePlatePlateInterPt(list, cone, plate, plane))) {
            plate.GetPara(pa);
            GetInterPtPlatePlateCone(list, pa, plane, cone);
        }
    } else {
        GetPlatePara(pa, s1, s2);
        GetInterPtPlatePlateCone(list, pa, plane, s1);
    }
    CArray<C3DDPoint, C3DDPoint> kept;
    kept.SetSize(0, 8);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        C3DDPoint x = list[i];
        if (!(x.z >= kEps)) continue;
        if (!s1.IsPtRealInter(x) || !s2.IsPtRealInter(x)) continue;
        kept.Add(x);
    }
    INT_PTR n = kept.GetSize();
    if (n == 1) {
        out = kept[0];
        return 1;
    }
    if (n > 1) out = kept[0].z <= kept[1].z ? kept[0] : kept[1];
    return 0;
}
