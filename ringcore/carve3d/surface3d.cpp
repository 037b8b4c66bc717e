// C3DSurface: set-up of one edge surface and the queries the engine asks of it.
//
// A plate's "edge" below is its bottom edge (at z = 0), or its top edge when the bottom edge is
// a single point; plan vectors shorter than 1e-5 are used without normalising.
#include "ringcore/carve3d/surface3d.h"

#include <cmath>
#include <cstring>

#include "geombase/arcpoints.h"
#include "geombase/constants.h"
#include "geombase/curverelation.h"
#include "geombase/lines.h"
#include "geombase/measure.h"
#include "geombase/outline.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/surfaceplanes.h"

namespace {

CDPoint Plan(const C3DDPoint& p) {
    return CDPoint(p.x, p.y);
}

double PlanDist(const C3DDPoint& a, const C3DDPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The single-point box of p.
CDRect PointBox(const C3DDPoint& p) {
    return CDRect(p.x, p.y, p.x, p.y);
}

// Grows box over p: a strictly smaller coordinate moves the left or top side, a strictly larger
// one the right or bottom side.
void GrowBox(CDRect& box, const C3DDPoint& p) {
    if (p.x < box.left) box.left = p.x;
    if (p.x > box.right) box.right = p.x;
    if (p.y < box.top) box.top = p.y;
    if (p.y > box.bottom) box.bottom = p.y;
}

CDRect NormalBox(const C3DDPoint& a, const C3DDPoint& b) {
    CDRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

} // namespace

// Zeroing raw bytes is allowed because the header asserts that the class is trivially copyable. A
// new surface has type 0, which the tests against 2 in this file treat as a plate.
C3DSurface::C3DSurface() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void C3DSurface::SetOutRect() {
    if (m_nType != 2) {
        m_rcOut = PointBox(m_ptBottomStart);
        GrowBox(m_rcOut, m_ptBottomEnd);
        GrowBox(m_rcOut, m_ptTopStart);
        GrowBox(m_rcOut, m_ptTopEnd);
        return;
    }
    // An arc bulges past the box of its ends, so a cone needs the extent of each arc. The ends are
    // swapped when m_nArcDir is 0, which lets the helper see one turning direction, and an arc
    // whose ends coincide in plan is boxed as a point.
    CDPoint axis = Plan(m_ptApex);
    auto arcBox = [&](const C3DDPoint& s, const C3DDPoint& e) {
        const C3DDPoint& first = m_nArcDir ? s : e;
        const C3DDPoint& second = m_nArcDir ? e : s;
        if (Plan(first) == Plan(second)) return PointBox(first);
        double r = PlanDist(first, m_ptApex);
        return GetArcExtent(axis, r, r, 0.0, Plan(first), Plan(second), 0);
    };
    m_rcOut = arcBox(m_ptBottomStart, m_ptBottomEnd);
    m_rcOut |= arcBox(m_ptTopStart, m_ptTopEnd);
}

// Needs the type, the edge and top points, the apex and the arc direction to be set first. GetPara
// and IsPtRealInter rely on the m_dLength stored here, which is measured along the top and not
// along the bottom edge.
void C3DSurface::SetParas() {
    SetOutRect();
    if (m_nType != 2) {
        // Three points fix the plane. The top end is left out, so it has to lie in the plane of
        // the other three.
        C3DDPoint p[3] = {m_ptBottomStart, m_ptBottomEnd, m_ptTopStart};
        GetPlateParaBy3Pass(m_dPlane, p);
        m_dLength = PlanDist(m_ptTopStart, m_ptTopEnd);
        return;
    }
    CDPoint axis = Plan(m_ptApex);
    CDPoint first = Plan(m_nArcDir ? m_ptTopStart : m_ptTopEnd);
    CDPoint second = Plan(m_nArcDir ? m_ptTopEnd : m_ptTopStart);
    double r = GetDistPtToPt(first, axis);
    m_dLength = GetLengthArc(axis, r, first, second);
    static const CDPoint dirs[4] = {CDPoint(1, 0), CDPoint(0, 1), CDPoint(-1, 0), CDPoint(0, -1)};
    // Only the axis directions that the top arc really reaches are kept, so the count runs from 0
    // to 4 and a short arc may have none. They are stored as unit vectors, independent of the
    // radius.
    m_nExtremeCount = 0;
    for (const CDPoint& d : dirs)
        if (IsPtOnArc(axis + d * r, axis, r, first, second)) m_ptExtremeDir[m_nExtremeCount++] = d;
}

// For a plate the second box spans the feet of a and b at the bottom height. For a cone it is a
// square around the apex that ignores where the arc starts and ends: with a slope of 0.5 and
// heights 2 and 4, h is 2 and the square is 4 wide.
CDRect C3DSurface::GetOutRect(C3DDPoint& a, C3DDPoint& b) {
    CDRect r1 = NormalBox(a, b);
    CDRect r2;
    if (m_nType != 2) {
        r2 = NormalBox(GetVericalPoint(a, m_dBottomZ), GetVericalPoint(b, m_dBottomZ));
    } else {
        double zmax = a.z > b.z ? a.z : b.z;
        double h = zmax * m_dTanAngle;
        r2 = CDRect(m_ptApex.x - h, m_ptApex.y - h, m_ptApex.x + h, m_ptApex.y + h);
        r2.NormalizeRect();
    }
    r1 |= r2;
    return r1;
}

namespace {

// The point at height z on the line from lo (at height hlo) through hi (at height hhi), given
// the height z; a line without height span gives lo.
C3DDPoint SidePoint(const C3DDPoint& lo, const C3DDPoint& hi, double hlo, double hhi, double z) {
    double span = hhi - hlo;
    // With hlo at 0, hhi at 4 and z at 1 the fraction is 0.25, a quarter of the way from lo to hi.
    // The fraction is not clamped, so a height beyond hi extrapolates the line.
    double f = std::fabs(span) < GEOM_EPS ? 0.0 : z / span;
    C3DDPoint p = lo + (hi - lo) * f;
    p.z = z;
    return p;
}

} // namespace

// Finds the two side points at z and passes them to the two-point overload, so the box also takes
// in the surface below them and, for a cone, the whole square around the apex.
CDRect C3DSurface::GetOutRect(double z) {
    C3DDPoint ps, pe;
    if (m_nType != 2) {
        ps = SidePoint(m_ptBottomStart, m_ptTopStart, m_dBottomZ, m_dTopZ, z);
        pe = SidePoint(m_ptBottomEnd, m_ptTopEnd, m_dBottomZ, m_dTopZ, z);
    } else {
        ps = SidePoint(m_ptApex, m_ptTopStart, m_ptApex.z, m_dTopZ, z);
        pe = SidePoint(m_ptApex, m_ptTopEnd, m_ptApex.z, m_dTopZ, z);
    }
    return GetOutRect(ps, pe);
}

// Unlike the single-height overload this does not add the surface below. The points taken by
// levelBox move linearly with z, so the union of the two boxes also holds their positions at the
// heights in between.
CDRect C3DSurface::GetOutRect(double z1, double z2) {
    auto levelBox = [&](double z) {
        C3DDPoint ps, pe;
        if (m_nType != 2) {
            ps = SidePoint(m_ptBottomStart, m_ptTopStart, m_dBottomZ, m_dTopZ, z);
            pe = SidePoint(m_ptBottomEnd, m_ptTopEnd, m_dBottomZ, m_dTopZ, z);
        } else {
            ps = SidePoint(m_ptApex, m_ptTopStart, m_ptApex.z, m_dTopZ, z);
            pe = SidePoint(m_ptApex, m_ptTopEnd, m_ptApex.z, m_dTopZ, z);
        }
        CDRect box = NormalBox(ps, pe);
        if (m_nType == 2)
            for (int i = 0; i < m_nExtremeCount && i < 4; ++i) {
                CDPoint e = Plan(m_ptApex) + m_ptExtremeDir[i] * z;
                GrowBox(box, C3DDPoint(e.x, e.y, z));
            }
        return box;
    };
    CDRect r = levelBox(z1);
    r |= levelBox(z2);
    return r;
}

// SetParas computes these coefficients for plates only, so they describe no cone.
void C3DSurface::GetPara(double* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = m_dPlane[i];
}

double C3DSurface::GetPara(C3DDPoint& p) {
    C3DDPoint q = GetVericalPoint(p, m_ptTopStart.z);
    if (m_nType != 2) {
        double d = PlanDist(m_ptTopStart, q);
        // Farther than the top length from either end means that the point is off the edge, on
        // whichever side. With length 10, a point 3 past the end is 13 from the start, a point 3
        // before the start is 13 from the end, and both give -10.
        if (d > m_dLength + GEOM_EPS || PlanDist(m_ptTopEnd, q) > m_dLength + GEOM_EPS) return -m_dLength;
        return d;
    }
    CDPoint axis = Plan(m_ptApex);
    double r = PlanDist(q, m_ptApex);
    double len = m_nArcDir ? GetLengthArc(axis, r, Plan(m_ptTopStart), Plan(q))
                           : GetLengthArc(axis, r, Plan(q), Plan(m_ptTopStart));
    // A point outside the arc is counted backwards from the start. With radius 1 and length 2, a
    // run of 6 becomes about -0.28, which IsPtRealInter then rejects.
    if (len > m_dLength + GEOM_EPS) len -= GEOM_2PI * r;
    return len;
}

int C3DSurface::IsMoreArc() {
    if (m_nType != 2) return 0;
    // A bottom arc shrunk to one point has no angle to measure, so the top arc stands in for it.
    // The comparison below asks for more than half a turn by the tolerance, so an exact half turn
    // gives 0.
    bool bottomPoint = m_ptBottomStart == m_ptBottomEnd;
    const C3DDPoint& s = bottomPoint ? m_ptTopStart : m_ptBottomStart;
    const C3DDPoint& e = bottomPoint ? m_ptTopEnd : m_ptBottomEnd;
    CDPoint first = Plan(m_nArcDir ? s : e);
    CDPoint second = Plan(m_nArcDir ? e : s);
    CDPoint axis = Plan(m_ptApex);
    double r = GetDistPtToPt(first, axis);
    return GetLengthArc(axis, r, first, second) >= GEOM_PI * r + GEOM_EPS ? 1 : 0;
}

namespace {

// A plate's edge: the bottom edge, or the top edge when the bottom edge is one point.
void PlateEdge(const C3DSurface& s, C3DDPoint& start, C3DDPoint& end) {
    if (s.m_ptBottomStart == s.m_ptBottomEnd) {
        start = s.m_ptTopStart;
        end = s.m_ptTopEnd;
    } else {
        start = s.m_ptBottomStart;
        end = s.m_ptBottomEnd;
    }
}

// The left of the plate edge's plan vector, scaled by f / |n| (by f alone below 1e-5).
CDPoint EdgeAcross(const C3DSurface& s, double f) {
    C3DDPoint a, b;
    PlateEdge(s, a, b);
    // This is the edge vector turned a quarter to the left. An edge from (0, 0) to (10, 0) with f
    // = 2 gives (0, 2), and a negative f points to the right.
    CDPoint n(-(b.y - a.y), b.x - a.x);
    double len = n.GetLength();
    return len < GEOM_EPS ? n * f : n * (f / len);
}

} // namespace

C3DDPoint C3DSurface::GetPrevPoint(C3DDPoint& p, double d) {
    if (m_nType != 2) {
        C3DDPoint a, b;
        PlateEdge(*this, a, b);
        CDPoint e(b.x - a.x, b.y - a.y);
        double len = e.GetLength();
        if (len >= GEOM_EPS) e = e * (1.0 / len);
        return C3DDPoint(p.x - e.x * d, p.y - e.y * d, p.z);
    }
    CDPoint axis = Plan(m_ptApex), pp = Plan(p);
    // q is the point opposite p, so p and q bound a half turn on which the helper can measure.
    // Going back along the arc direction means stopping d short of p: with radius 10 and d = 3
    // that is about 28.42 of the 31.42 from q. Here d is an arc length, not a chord.
    CDPoint q = axis * 2.0 - pp;
    double r = GetDistPtToPt(pp, axis);
    CDPoint out;
    if (m_nArcDir)
        GetArcPointByDistance(out, axis, r, q, pp, GEOM_PI * r - d);
    else
        GetArcPointByDistance(out, axis, r, pp, q, d);
    return C3DDPoint(out.x, out.y, p.z);
}

// The mirror of GetPrevPoint, with the two arc calls exchanged between the directions. Neither
// method checks the ends of the surface, so the result may lie beyond them.
C3DDPoint C3DSurface::GetNextPoint(C3DDPoint& p, double d) {
    if (m_nType != 2) {
        C3DDPoint a, b;
        PlateEdge(*this, a, b);
        CDPoint e(b.x - a.x, b.y - a.y);
        double len = e.GetLength();
        if (len >= GEOM_EPS) e = e * (1.0 / len);
        return C3DDPoint(p.x + e.x * d, p.y + e.y * d, p.z);
    }
    CDPoint axis = Plan(m_ptApex), pp = Plan(p);
    CDPoint q = axis * 2.0 - pp;
    double r = GetDistPtToPt(pp, axis);
    CDPoint out;
    if (m_nArcDir)
        GetArcPointByDistance(out, axis, r, pp, q, d);
    else
        GetArcPointByDistance(out, axis, r, q, pp, GEOM_PI * r - d);
    return C3DDPoint(out.x, out.y, p.z);
}

C3DDPoint C3DSurface::GetVericalPoint(C3DDPoint& p, double z) {
    if (m_nType == 2) {
        CDPoint v(p.x - m_ptApex.x, p.y - m_ptApex.y);
        // Only the plan direction of p from the apex matters here, not its height or distance.
        // With slope 0.5, the apex at height 0 and z = 4 the radius is 2, so a plan offset of (3,
        // 4) becomes (1.2, 1.6).
        double s = std::fabs(z - m_ptApex.z) * m_dTanAngle;
        double len = v.GetLength();
        CDPoint q = len < GEOM_EPS ? v * s : v * (s / len);
        return C3DDPoint(m_ptApex.x + q.x, m_ptApex.y + q.y, z);
    }
    // A plate leans to the left of its edge as it rises. The shift starts from p itself, so a
    // point that is off the plate stays off it by the same amount.
    CDPoint n = EdgeAcross(*this, (z - p.z) * m_dTanAngle);
    return C3DDPoint(p.x + n.x, p.y + n.y, z);
}

void C3DSurface::GetVerticalSurface(double* out, C3DDPoint& p) {
    C3DDPoint pts[3];
    if (m_nType == 2) {
        // Two points on the axis and p span the plane, so p must be off the axis and the bottom
        // and top heights must differ.
        pts[0] = C3DDPoint(m_ptApex.x, m_ptApex.y, m_dBottomZ);
        pts[1] = p;
        pts[2] = C3DDPoint(m_ptApex.x, m_ptApex.y, m_dTopZ);
    } else {
        C3DDPoint a, b;
        PlateEdge(*this, a, b);
        pts[0] = p;
        pts[1] = p;
        // The second point is p at another height. The bottom height is used when p is already at
        // the top, since otherwise both points would coincide and fix no plane.
        pts[1].z = std::fabs(p.z - m_ptTopStart.z) <= GEOM_EPS ? m_dBottomZ : m_dTopZ;
        pts[2] = C3DDPoint(p.x - (b.y - a.y), p.y + (b.x - a.x), p.z);
    }
    GetPlateParaBy3Pass(out, pts);
}

void C3DSurface::GetPartBottomPts(CArray<C3DDPoint, C3DDPoint>& out, C3DDPoint& a, C3DDPoint& b, double tol) {
    if (m_nType != 2) {
        out.Add(a);
        out.Add(b);
        return;
    }
    CDPoint axis = Plan(m_ptApex);
    // The arc is sampled in a single turning direction, with a and b exchanged when m_nArcDir is
    // 0. The loop then reads the samples backwards in that case, so the output still runs from a
    // to b. All samples get the height of a.
    CDPoint start = Plan(m_nArcDir ? a : b);
    CDPoint end = Plan(m_nArcDir ? b : a);
    double r = GetDistPtToPt(start, axis);
    CArray<CDPoint, CDPoint> arc;
    GetArcPoints(arc, axis, r, start, end, tol);
    INT_PTR n = arc.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        const CDPoint& q = arc[m_nArcDir ? i : n - 1 - i];
        out.Add(C3DDPoint(q.x, q.y, a.z));
    }
}

void C3DSurface::GetLinePara(CDPoint& a, CDPoint& b, double& z) {
    C3DDPoint s, e;
    PlateEdge(*this, s, e);
    // Both ends move square to the edge, so a and b mark the line at height z but not where the
    // neighbouring surfaces cut it. If the top edge stands in, a lower z gives a negative factor
    // and moves the line back to the right.
    CDPoint n = EdgeAcross(*this, (z - s.z) * m_dTanAngle);
    a = Plan(s) + n;
    b = Plan(e) + n;
}

void C3DSurface::GetCirclePara(CDPoint& centre, double& r, double& z) {
    centre = Plan(m_ptApex);
    // The absolute height difference makes this work above and below the apex alike. The radius is
    // 0 at the apex itself.
    r = std::fabs(z - m_ptApex.z) * m_dTanAngle;
}

int C3DSurface::IsPtOnIt(C3DDPoint p) {
    if (m_nType != 2)
        return std::fabs(m_dPlane[0] * p.x + m_dPlane[1] * p.y + m_dPlane[2] * p.z + m_dPlane[3]) < GEOM_EPS;
    // This compares plan radii at the height of p, not the perpendicular distance to the cone, and
    // accepts points on either side of the apex.
    return std::fabs(PlanDist(p, m_ptApex) - std::fabs(p.z - m_ptApex.z) * m_dTanAngle) < GEOM_EPS;
}

int C3DSurface::IsPtOnTheTop(C3DDPoint& p) {
    if (m_nType != 2) {
        auto f = [&](const C3DDPoint& q) {
            return m_dPlane[0] * q.x + m_dPlane[1] * q.y + m_dPlane[2] * q.z + m_dPlane[3];
        };
        double fp = f(p);
        if (std::fabs(fp) < GEOM_EPS) return 1;
        // The top start dropped to height 0 serves as the reference for the side under the plate.
        // A point with the same sign as the reference counts as under it.
        return fp * f(C3DDPoint(m_ptTopStart.x, m_ptTopStart.y, 0.0)) > GEOM_EPS ? 1 : 0;
    }
    // Points well inside the circle give 0, while those on it or outside give 1. With slope 0.5
    // and height 4 the radius is 2, so a plan distance of 1.5 gives 0 and 2.5 gives 1.
    return PlanDist(p, m_ptApex) <= std::fabs(p.z) * m_dTanAngle - GEOM_EPS ? 0 : 1;
}

int C3DSurface::IsPtRealInter(C3DDPoint& p) {
    double pos = GetPara(p);
    return pos >= -GEOM_EPS && pos <= m_dLength + GEOM_EPS ? 1 : 0;
}

double C3DSurface::GetDistToStartLine(C3DDPoint& p, int id) {
    if (m_nType != 2) {
        C3DDPoint q = GetVericalPoint(p, m_ptBottomStart.z);
        double dx = m_ptBottomEnd.x - m_ptBottomStart.x, dy = m_ptBottomEnd.y - m_ptBottomStart.y;
        // The sign comes from the longer component of the edge, because the shorter one can be
        // close to zero. For an edge from (0, 0) to (10, 1), a point at (-2, -0.2) gives 10 * -2,
        // so its distance of about 2.01 is returned as negative.
        double along =
            std::fabs(dx) <= std::fabs(dy) ? dy * (q.y - m_ptBottomStart.y) : dx * (q.x - m_ptBottomStart.x);
        double sign = along <= 0.0 ? -1.0 : 1.0;
        return sign * (q - m_ptBottomStart).GetLength();
    }
    CDPoint axis;
    // Arc lengths are measured on the circle at the top height, so points at different heights on
    // one straight line from the apex get the same value.
    double r, z = m_ptTopStart.z;
    GetCirclePara(axis, r, z);
    auto runLength = [&](const C3DDPoint& from, const C3DDPoint& to) {
        return m_nArcDir ? GetLengthArc(axis, r, Plan(from), Plan(to))
                         : GetLengthArc(axis, r, Plan(to), Plan(from));
    };
    // When the bottom start coincides with the apex, it has no direction around the axis and no
    // arc position of its own. The neighbour decides instead: the start of the arc for the
    // previous surface, its full length for the next.
    if (p == m_ptBottomStart) {
        if (id == m_nPrevID) return 0.0;
        if (id == m_nNextID) return runLength(m_ptTopStart, m_ptTopEnd);
        return 0.0;
    }
    C3DDPoint q = GetVericalPoint(p, z);
    double len = runLength(m_ptTopStart, q);
    if (len < 0.0) len = 0.0;
    // Runs of more than half a turn are taken as lying before the start: with radius 1, a run of 6
    // becomes about -0.28 while 3 stays 3. GetPara differs in that it wraps at the arc's own
    // length.
    if (len > GEOM_PI * r) len -= GEOM_2PI * r;
    return len;
}

void C3DSurface::GetLineCurrSurfaceInterPt(CCalc3DPath* path,
                                           CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& out,
                                           C3DDPoint& a0, C3DDPoint& b0, int i1, int i2, int i3, int i4) {
    // Zero on the unbounded surface, with opposite signs on its two sides. Only the sign and
    // closeness to zero are used, so the plate and cone forms need no common scale.
    auto f = [&](const C3DDPoint& p) {
        if (m_nType != 2) return m_dPlane[0] * p.x + m_dPlane[1] * p.y + m_dPlane[2] * p.z + m_dPlane[3];
        return PlanDist(p, m_ptApex) - std::fabs(p.z - m_ptApex.z) * m_dTanAngle;
    };
    // The halving overwrites the ends, so it works on copies and leaves the caller's points alone.
    C3DDPoint a = a0, b = b0;
    double fa = f(a), fb = f(b);
    if ((fa > GEOM_EPS && fb > GEOM_EPS) || (fa < -GEOM_EPS && fb < -GEOM_EPS)) return;
    // A NaN fails the comparisons above and would otherwise reach the halving.
    if (!std::isfinite(fa) || !std::isfinite(fb)) return;
    C3DDPoint x;
    if (std::fabs(fa) < GEOM_EPS) {
        x = a;
    } else if (std::fabs(fb) < GEOM_EPS) {
        x = b;
    } else {
        // Halving; it also ends when the midpoint no longer moves, and after a bounded number of
        // steps that valid segments never reach.
        C3DDPoint m = (a + b) * 0.5;
        for (int step = 0; step < 200; ++step) {
            m = (a + b) * 0.5;
            if (std::fabs(a.x - b.x) < GEOM_EPS && std::fabs(a.y - b.y) < GEOM_EPS &&
                std::fabs(a.z - b.z) < GEOM_EPS)
                break;
            double fm = f(m);
            // The end replaced is the one on the same side as the midpoint, so a keeps the sign of
            // fa and the crossing stays between a and b. That is why fa need not be computed
            // again. A segment 1000 long along one axis needs 27 halvings to get below 1e-5.
            bool replaceA = fa > 0.0 ? fm > 0.0 : fm < 0.0;
            C3DDPoint& end = replaceA ? a : b;
            if (end.x == m.x && end.y == m.y && end.z == m.z) break;
            end = m;
        }
        x = m;
    }
    // So far x is only known to lie on the unbounded surface; the engine decides whether it
    // belongs to the finite patch. Nothing is appended if it does not.
    if (!path->IsInterPtOnSurface(*this, x)) return;
    tagC3DLineLineInterPt rec{};
    rec.m_pt = x;
    rec.m_nLine1 = i1;
    rec.m_nLine2 = i2;
    rec.m_nSurfaceID = m_nID;
    rec.m_nOther1 = i3;
    rec.m_nOther2 = i4;
    // Passing the previous neighbour makes a crossing at the bottom start of a cone count as
    // position 0.
    rec.m_dDist = GetDistToStartLine(x, m_nPrevID);
    rec.m_nUsed = 0;
    out.Add(rec);
}

// The heights of p and b play no part, and the foot may lie outside the stretch from a to b.
C3DDPoint GetProjectPt(C3DDPoint& p, C3DDPoint& a, C3DDPoint& b) {
    CDPoint foot;
    GetDistPtToInfineLine(Plan(p), Plan(a), Plan(b), foot);
    return C3DDPoint(foot.x, foot.y, a.z);
}
