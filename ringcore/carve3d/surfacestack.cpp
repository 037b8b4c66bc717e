// The surface stacking path: surfaces ordered by the depth of their edge, and a walk down start
// sides, along far edges, on to the surface below or beside, and up end sides.
//
// Depth words map to the record as in surface3d.h: a surface's top (its edge, depth 0 for a
// whole surface) is m_ptBottomStart/m_ptBottomEnd, its bottom (far) edge m_ptTopStart/m_ptTopEnd.
#include <cmath>
#include <vector>

#include "geombase/measure.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

// Depths closer than this count as the same level, and a point this far past the end of a far edge
// still counts as on it.
const double kEps = 1e-5;
// More halvings of a side than any tolerance needs.
const INT_PTR kMaxSideDepth = 200;

using Surfaces = CArray<C3DSurface, C3DSurface>;
using Points = CArray<C3DDPoint, C3DDPoint>;

// Depth is left out, so callers that need two points at the same level must compare z themselves.
double PlanDist(const C3DDPoint& a, const C3DDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void SwapSurfaces(Surfaces& s, INT_PTR i, INT_PTR j) {
    C3DSurface t = s[i];
    s[i] = s[j];
    s[j] = t;
}

} // namespace

// The two arrays must be different objects: the loop rereads from.GetSize() on each pass, so
// appending an array to itself would never end.
void CCalc3DPath::AddNewSurface(Surfaces& to, Surfaces& from) {
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        to.Add(from[i]);
}

// Measures from the start of the far edge to p in plan, and returns 1 when that is no more than
// the edge's own length. With a far edge 10 long, a p 4 from the start gives 4 and 1, a p 12 away
// gives 12 and 0. The depth of p is not checked against the edge; callers pick surfaces or points
// of matching depth first.
int CCalc3DPath::GetDistPtToSurfaceBottomStart(double& distance, C3DSurface& s, C3DDPoint& p) {
    double len;
    if (s.m_nType != 2) {
        distance = PlanDist(s.m_ptTopStart, p);
        len = PlanDist(s.m_ptTopStart, s.m_ptTopEnd);
    } else {
        CDPoint o(s.m_ptApex.x, s.m_ptApex.y), q(p.x, p.y), bs(s.m_ptTopStart.x, s.m_ptTopStart.y),
            be(s.m_ptTopEnd.x, s.m_ptTopEnd.y);
        // Radius of the cone about the apex at the depth of p, so both arc lengths below are taken
        // on the same circle.
        double r = std::tan(m_dAngle) * std::fabs(p.z - s.m_ptApex.z);
        // The direction decides the order of the arguments, the same way for distance and len, so
        // the two stay comparable.
        if (s.m_nArcDir == 0) {
            distance = GetLengthArc(o, r, q, bs);
            len = GetLengthArc(o, r, be, bs);
        } else {
            distance = GetLengthArc(o, r, bs, q);
            len = GetLengthArc(o, r, bs, be);
        }
    }
    return distance < len + kEps ? 1 : 0;
}

// Picks, among first..last, the surface whose edge starts on the far edge of upper, nearest that
// edge's start. On a tie the lower index stays. When nothing fits, index is left untouched and 0
// comes back, so callers must test the result before using it.
int CCalc3DPath::GetDownSurface(int& index, Surfaces& surfaces, C3DSurface& upper, C3DDPoint&, int first,
                                int last) {
    if (first < 0) first = 0;
    if (last >= surfaces.GetSize()) last = int(surfaces.GetSize() - 1);
    bool found = false;
    double best = 0.0;
    for (int k = first; k <= last; ++k) {
        double d;
        if (!GetDistPtToSurfaceBottomStart(d, upper, surfaces[k].m_ptBottomStart)) continue;
        if (found && !(d < best)) continue;
        found = true;
        best = d;
        index = k;
    }
    return found ? 1 : 0;
}

// As GetDownSurface, but passes over surfaces that start before point along the far edge. With
// point 3 along and candidates starting at 1, 3 and 7, the one at 3 is chosen; kEps keeps a start
// that coincides with point.
int CCalc3DPath::GetRightSurface(int& index, Surfaces& surfaces, C3DSurface& upper, C3DDPoint& point,
                                 C3DDPoint&, int first, int last) {
    if (first < 0) first = 0;
    if (last >= surfaces.GetSize()) last = int(surfaces.GetSize() - 1);
    double d0;
    GetDistPtToSurfaceBottomStart(d0, upper, point);
    bool found = false;
    double best = 0.0;
    for (int k = first; k <= last; ++k) {
        double d;
        if (!GetDistPtToSurfaceBottomStart(d, upper, surfaces[k].m_ptBottomStart) || !(d0 - kEps <= d))
            continue;
        if (found && !(d < best)) continue;
        found = true;
        best = d;
        index = k;
    }
    return found ? 1 : 0;
}

// Returns the first surface in array order whose far edge is at the depth of point and holds it.
// The depth test has to come first because the distance test looks at the plan, where edges of
// different levels can overlap.
int CCalc3DPath::GetUpSurface(int& index, Surfaces& surfaces, C3DSurface&, C3DDPoint& point) {
    for (INT_PTR k = 0; k < surfaces.GetSize(); ++k) {
        double d;
        if (std::fabs(surfaces[k].m_ptTopStart.z - point.z) <= kEps &&
            GetDistPtToSurfaceBottomStart(d, surfaces[k], point)) {
            index = int(k);
            return 1;
        }
    }
    return 0;
}

// Orders a range along the reference surface, by distance from the reference's start side. The
// range must share one depth, since the start point is worked out once, from the depth of its
// first surface.
void CCalc3DPath::SortSurfaceAtHeight(Surfaces& surfaces, C3DSurface& reference, int first, int last) {
    if (first < 0) first = 0;
    if (last >= surfaces.GetSize()) last = int(surfaces.GetSize() - 1);
    if (first >= last) return;
    C3DDPoint start = GetStartPt(reference, surfaces[first].m_ptBottomStart.z);
    std::vector<double> key(size_t(last - first + 1));
    for (int k = first; k <= last; ++k)
        key[size_t(k - first)] = GetDistPtToStart(surfaces[k].m_ptBottomStart, reference, start);
    for (int i = first; i <= last; ++i)
        for (int j = i + 1; j <= last; ++j)
            if (key[size_t(j - first)] < key[size_t(i - first)]) {
                // Surface and key move together; otherwise later comparisons would use the key of
                // another surface.
                SwapSurfaces(surfaces, i, j);
                std::swap(key[size_t(i - first)], key[size_t(j - first)]);
            }
}

namespace {

// One side of a surface from its edge corner down to its far corner: straight between two
// plates, else halved until the side point at the mid depth lies within the tolerance of the
// chord's midpoint. Halving stops at a midpoint equal to an end or at a bounded depth.
template <class SideAt>
void SampleSide(Points& points, bool straight, const C3DDPoint& top, const C3DDPoint& bottom, double tol,
                SideAt sideAt) {
    points.RemoveAll();
    points.SetSize(0, 1024);
    points.Add(top);
    if (straight) {
        points.Add(bottom);
        return;
    }
    // A stack with its top at index 0, holding the ends still to be reached; h is the last point
    // put out.
    Points work;
    work.SetSize(0, 1024);
    work.Add(bottom);
    C3DDPoint h = top;
    while (work.GetSize() > 0) {
        C3DDPoint n = work[0];
        C3DDPoint m((h.x + n.x) / 2.0, (h.y + n.y) / 2.0, (h.z + n.z) / 2.0);
        C3DDPoint q = sideAt(m.z);
        bool ends = (m.x == h.x && m.y == h.y && m.z == h.z) || (m.x == n.x && m.y == n.y && m.z == n.z);
        if (!ends && work.GetSize() < kMaxSideDepth && PlanDist(q, m) >= tol && std::fabs(h.z - n.z) >= tol) {
            // The side point becomes the nearer target and n waits beneath it. For a side from
            // depth 0 to 4, a poor fit at 2 leads to a test at 1 next, so points still come out
            // from top to bottom.
            work.InsertAt(0, q);
        } else {
            points.Add(q);
            points.Add(n);
            work.RemoveAt(0);
            h = n;
        }
    }
}

} // namespace

// Two planes meet in a straight line, so a side between two plates needs just its corners. With no
// valid previous neighbour in m_arrSurface the side is sampled instead.
void CCalc3DPath::GetLeftEdgePoint(C3DSurface& surface, Points& points) {
    int prev = surface.m_nPrevID;
    bool plates =
        surface.m_nType == 1 && prev >= 0 && prev < m_arrSurface.GetSize() && m_arrSurface[prev].m_nType == 1;
    SampleSide(points, plates, surface.m_ptBottomStart, surface.m_ptTopStart, m_dPrecision,
               [&](double z) { return GetStartPt(surface, z); });
}

void CCalc3DPath::GetRightEdgePoint(C3DSurface& surface, Points& points) {
    int next = surface.m_nNextID;
    bool plates =
        surface.m_nType == 1 && next >= 0 && next < m_arrSurface.GetSize() && m_arrSurface[next].m_nType == 1;
    SampleSide(points, plates, surface.m_ptBottomEnd, surface.m_ptTopEnd, m_dPrecision,
               [&](double z) { return GetEndPt(surface, z); });
}

// Sorts the caller's array in place, by depth and then along the reference, and walks it from the
// first surface. An empty array adds nothing to the path.
void CCalc3DPath::GetLast3DPath(Surfaces& surfaces, C3DSurface& reference) {
    INT_PTR n = surfaces.GetSize();
    if (n == 0) return;
    Points walked, buffer;
    walked.SetSize(0, 16);
    buffer.SetSize(0, 32);
    CArray<double, double> groupDepth;
    groupDepth.SetSize(0, 8);
    std::vector<INT_PTR> groupStart;

    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (surfaces[j].m_ptBottomStart.z < surfaces[i].m_ptBottomStart.z) SwapSurfaces(surfaces, i, j);
    for (INT_PTR i = 0; i < n;) {
        double d = surfaces[i].m_ptBottomStart.z;
        INT_PTR j = i + 1;
        // Compares with the first depth of the group, not the previous one, so small steps cannot
        // chain: 0, 0.000004 and 0.000012 give two groups.
        while (j < n && std::fabs(surfaces[j].m_ptBottomStart.z - d) < kEps)
            ++j;
        groupDepth.Add(d);
        groupStart.push_back(i);
        if (j - i > 1) SortSurfaceAtHeight(surfaces, reference, int(i), int(j - 1));
        i = j;
    }
    // The group at a depth: its first and last surface.
    auto groupAt = [&](double z, int& first, int& last) {
        for (size_t g = 0; g < groupStart.size(); ++g)
            if (std::fabs(groupDepth[INT_PTR(g)] - z) < kEps) {
                first = int(groupStart[g]);
                last = int(g + 1 < groupStart.size() ? groupStart[g + 1] - 1 : n - 1);
                return true;
            }
        return false;
    };
    // The lambdas share one buffer, so it is emptied before each use.
    auto bottomPoints = [&](C3DSurface& s, C3DDPoint a, C3DDPoint b) {
        buffer.RemoveAll();
        s.GetPartBottomPts(buffer, a, b, m_dPrecision);
        walked.Append(buffer);
    };
    auto leftSide = [&](C3DSurface& s, bool reversed) {
        GetLeftEdgePoint(s, buffer);
        for (INT_PTR i = 0; i < buffer.GetSize(); ++i)
            walked.Add(buffer[reversed ? buffer.GetSize() - 1 - i : i]);
    };
    auto rightSideUp = [&](C3DSurface& s) {
        GetRightEdgePoint(s, buffer);
        for (INT_PTR i = buffer.GetSize(); i-- > 0;)
            walked.Add(buffer[i]);
    };

    // A walk comes down on to a surface's edge, or climbs its end side, once; doing either again
    // would go round a cycle of surfaces, and the walk ends there.
    std::vector<char> entered(static_cast<size_t>(n), 0), climbed(static_cast<size_t>(n), 0);
    int k = 0;
    entered[0] = 1;
    // The start side is walked up and then down again, which leaves the path at the start of the
    // far edge, where the loop expects it.
    if (IsNeedCnntStart(surfaces[0].m_ptTopStart, reference.m_ptBottomStart)) {
        leftSide(surfaces[0], true);
        leftSide(surfaces[0], false);
    }
    C3DDPoint unused;
    bool descend = true;
    // With A above B and C, the walk follows A's far edge to B, goes down, along and up B, on
    // along A's far edge to C, round C the same way, then to the end of A and up. Each pass marks
    // a new surface as entered or climbed, or stops, so the loop ends.
    for (;;) {
        if (descend) {
            int first, last, d;
            if (groupAt(surfaces[k].m_ptTopStart.z, first, last) &&
                GetDownSurface(d, surfaces, surfaces[k], unused, first, last)) {
                if (entered[size_t(d)]) break;
                // Follows the far edge only as far as the start of the lower surface; the rest is
                // walked after climbing back.
                bottomPoints(surfaces[k], surfaces[k].m_ptTopStart, surfaces[d].m_ptBottomStart);
                k = d;
                entered[size_t(k)] = 1;
                leftSide(surfaces[k], false);
                continue;
            }
            bottomPoints(surfaces[k], surfaces[k].m_ptTopStart, surfaces[k].m_ptTopEnd);
            if (surfaces[k].m_ptBottomEnd == reference.m_ptBottomEnd || climbed[size_t(k)]) break;
            climbed[size_t(k)] = 1;
            rightSideUp(surfaces[k]);
            descend = false;
        }
        // Rise on to the surface whose far edge holds the end of the current one.
        C3DDPoint end = surfaces[k].m_ptBottomEnd;
        int u;
        if (!GetUpSurface(u, surfaces, surfaces[k], end)) break;
        int first, last, d;
        if (groupAt(end.z, first, last) &&
            GetRightSurface(d, surfaces, surfaces[u], end, unused, first, last)) {
            if (entered[size_t(d)]) break;
            bottomPoints(surfaces[u], end, surfaces[d].m_ptBottomStart);
            k = d;
            entered[size_t(k)] = 1;
            leftSide(surfaces[k], false);
            descend = true;
            continue;
        }
        // Nothing further starts on this far edge, so its remainder is walked and the upper
        // surface becomes the one to climb.
        bottomPoints(surfaces[u], end, surfaces[u].m_ptTopEnd);
        k = u;
        if (surfaces[k].m_ptBottomEnd == reference.m_ptBottomEnd || climbed[size_t(k)]) break;
        climbed[size_t(k)] = 1;
        rightSideUp(surfaces[k]);
    }
    // Every break arrives here, so a walk that stops early still hands over the points gathered so
    // far.
    m_arrPathPoint.Append(walked);
}
