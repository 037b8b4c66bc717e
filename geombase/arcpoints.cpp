#include "geombase/arcpoints.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "geombase/arcbezier.h"
#include "geombase/constants.h"
#include "geombase/ellipsequadrants.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;

// Points one part may gain. The chords stop halving at 1e-5, so a part gains at most its
// length / 1e-5 points; this bound only matters for ends far off the arc or non-finite input.
constexpr long kMaxInsertions = 1L << 22;

bool UsableTolerance(double tolerance) {
    return std::isfinite(tolerance) && tolerance > 0;
}

// Empties the list but keeps its storage for the points that follow.
void ClearPoints(PointArray& points) {
    if (points.GetSize() > 0) points.RemoveAt(0, points.GetSize());
}

bool SameBits(const CDPoint& a, const CDPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// Appends start and end, then inserts the bisecting arc point of every chord whose distance
// from the arc is the tolerance or more, examining the new left chord at once. bisect(p0, p1)
// gives the arc point halfway between two points of the part. The chords waiting on the right
// are kept on a stack, so the points are appended in order instead of inserted.
template <class Bisect>
void RefinePart(PointArray& points, const CDPoint& start, const CDPoint& end, double tolerance,
                Bisect bisect) {
    points.Add(start);
    // The stack's storage is kept from part to part and call to call.
    thread_local std::vector<CDPoint> pending;
    pending.clear();
    pending.push_back(end);
    long inserted = 0;
    while (!pending.empty()) {
        const CDPoint p0 = points[points.GetSize() - 1];
        const CDPoint p1 = pending.back();
        const CDPoint m = bisect(p0, p1);
        const double len = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y));
        double d = tolerance / 2;
        if (len > GEOM_EPS) {
            d = std::fabs((p0.x - p1.x) * m.y + (p1.y - p0.y) * m.x + (p1.x * p0.y - p1.y * p0.x)) / len;
            // Far from the origin the products above cancel to rounding noise that grows as the
            // chord shrinks, so halving would go on to the last bits; there the distance is
            // taken relative to p0.
            const double scale = std::fabs((p0.x - p1.x) * m.y) + std::fabs((p1.y - p0.y) * m.x) +
                                 std::fabs(p1.x * p0.y) + std::fabs(p1.y * p0.x);
            if (4 * DBL_EPSILON * scale / len > tolerance / 8)
                d = std::fabs((p1.x - p0.x) * (m.y - p0.y) - (p1.y - p0.y) * (m.x - p0.x)) / len;
        }
        // A bisecting point that rounds onto an end would be inserted for ever.
        if (d >= tolerance && !SameBits(m, p0) && !SameBits(m, p1) && inserted < kMaxInsertions) {
            pending.push_back(m);
            ++inserted;
        } else {
            points.Add(p1);
            pending.pop_back();
        }
    }
}

void RefineCirclePart(PointArray& points, const CDPoint& centre, double r, double tolerance,
                      const CDPoint& start, const CDPoint& end) {
    const double cx = centre.x, cy = centre.y;
    const double sx = (start.x + end.x) / 2 - cx > 0 ? 1 : -1;
    const double sy = (start.y + end.y) / 2 - cy > 0 ? 1 : -1;
    RefinePart(points, start, end, tolerance, [&](const CDPoint& p0, const CDPoint& p1) {
        // g is the cosine of the sum of the two points' angles.
        const double g = (p0.x - cx) * (p1.x - cx) / (r * r) - (p0.y - cy) * (p1.y - cy) / (r * r);
        return CDPoint(sx * r * std::sqrt(std::fabs(g + 1) / 2) + cx,
                       sy * r * std::sqrt(std::fabs(1 - g) / 2) + cy);
    });
}

// c and s are the cosine and sine of the ellipse's turn.
void RefineEllipsePart(PointArray& points, const CDPoint& centre, double a, double b, double c, double s,
                       double tolerance, const CDPoint& start, const CDPoint& end) {
    const double cx = centre.x, cy = centre.y;
    auto local = [&](const CDPoint& p) {
        const double dx = p.x - cx, dy = p.y - cy;
        return CDPoint(dy * s + dx * c, dy * c - dx * s);
    };
    const CDPoint ls = local(start), le = local(end);
    const double sx = (ls.x + le.x) / 2 > 0 ? 1 : -1;
    const double sy = (ls.y + le.y) / 2 > 0 ? 1 : -1;
    RefinePart(points, start, end, tolerance, [&](const CDPoint& p0, const CDPoint& p1) {
        const CDPoint l0 = local(p0), l1 = local(p1);
        const double g = l0.x * l1.x / (a * a) - l0.y * l1.y / (b * b);
        const double mx = sx * a * std::sqrt(std::fabs(g + 1) / 2);
        const double my = sy * b * std::sqrt(std::fabs(1 - g) / 2);
        return CDPoint(mx * c - my * s + cx, my * c + mx * s + cy);
    });
}

CDPoint OctantBoundary(const CDPoint& centre, double r, int k) {
    const double t = k * GEOM_PI / 4;
    return CDPoint(r * std::cos(t) + centre.x, r * std::sin(t) + centre.y);
}

} // namespace

void GetArcofLessThanOneEighth(PointArray& points, CDPoint centre, double r, double tolerance, CDPoint start,
                               CDPoint end) {
    if (!UsableTolerance(tolerance)) return;
    RefineCirclePart(points, centre, r, tolerance, start, end);
}

void GetEArcofLessThanOneFourth(PointArray& points, CDPoint centre, double a, double b, double angle,
                                double tolerance, CDPoint start, CDPoint end) {
    if (!UsableTolerance(tolerance)) return;
    RefineEllipsePart(points, centre, a, b, std::cos(angle), std::sin(angle), tolerance, start, end);
}

void GetCirclePoints(PointArray& points, CDPoint centre, double r, double tolerance) {
    if (r < GEOM_EPS || !UsableTolerance(tolerance)) return;
    points.SetSize(0, 15);
    CDPoint prev(centre.x + r, centre.y);
    for (int k = 1; k <= 8; ++k) {
        const CDPoint boundary = OctantBoundary(centre, r, k);
        RefineCirclePart(points, centre, r, tolerance, prev, boundary);
        prev = boundary;
    }
}

void GetArcPoints(PointArray& points, CDPoint centre, double r, CDPoint start, CDPoint end,
                  double tolerance) {
    if (r < GEOM_EPS || !UsableTolerance(tolerance)) return;
    if (std::fabs(start.x - end.x) + std::fabs(start.y - end.y) < GEOM_EPS) return;

    const CDPoint s = start - centre;
    const CDPoint e = end - centre;
    CDPoint fs = s, fe = e;
    const int os = GetArcOrgStartPoint(s, GetArcOrgPoint(fs));
    const int oe = GetArcOrgEndPoint(e, GetArcOrgPoint(fe));

    points.SetSize(0, 1024);
    if (os == oe && IsOnlyOneRegion(fe.x, fs.x, os) == 1) {
        RefineCirclePart(points, centre, r, tolerance, start, end);
        return;
    }
    // The octant walk.
    int k = os + 1;
    CDPoint boundary = OctantBoundary(centre, r, k);
    RefineCirclePart(points, centre, r, tolerance, start, boundary);
    for (;;) {
        const int j = k >= 8 ? 0 : k;
        if (j == oe) break;
        k = j + 1;
        const CDPoint next = OctantBoundary(centre, r, k);
        RefineCirclePart(points, centre, r, tolerance, boundary, next);
        boundary = next;
    }
    RefineCirclePart(points, centre, r, tolerance, boundary, end);
}

void GetEllipsePoints(PointArray& points, CDPoint centre, double a, double b, double angle,
                      double tolerance) {
    if (!geombase_detail::AcceptEllipse(a, b) || !UsableTolerance(tolerance)) return;
    angle = geombase_detail::ClampAngle(angle);
    const double c = std::cos(angle), s = std::sin(angle);
    CDPoint ends[5];
    geombase_detail::GetEllipseQuadrantEnds(ends, centre, a, b, c, s);
    ClearPoints(points);
    for (int k = 0; k < 4; ++k)
        RefineEllipsePart(points, centre, a, b, c, s, tolerance, ends[k], ends[k + 1]);
}

void GetEllipseArcPoints(PointArray& points, CDPoint centre, double a, double b, double angle, CDPoint start,
                         CDPoint end, double tolerance) {
    if (!geombase_detail::AcceptEllipse(a, b) || !UsableTolerance(tolerance)) return;
    angle = geombase_detail::ClampAngle(angle);
    const double c = std::cos(angle), s = std::sin(angle);
    CDPoint ends[6];
    const int n = geombase_detail::GetEArcQuadrantEnds(ends, centre, a, b, angle, c, s, start, end);
    ClearPoints(points);
    for (int i = 0; i + 1 < n; ++i)
        RefineEllipsePart(points, centre, a, b, c, s, tolerance, ends[i], ends[i + 1]);
}

int GetArcOrgPoint(CDPoint& p) {
    const double ax = std::fabs(p.x), ay = std::fabs(p.y);
    int octant;
    if (ax > ay) {
        if (p.x >= 0)
            octant = p.y >= 0 ? 0 : 7;
        else
            octant = p.y >= 0 ? 3 : 4;
        p = CDPoint(ax, ay);
    } else {
        if (p.x >= 0)
            octant = p.y >= 0 ? 1 : 6;
        else
            octant = p.y >= 0 ? 2 : 5;
        p = CDPoint(ay, ax);
    }
    return octant;
}

int GetArcOrgStartPoint(CDPoint p, int octant) {
    if (std::fabs(p.x) < GEOM_EPS) return p.y > 0 ? 2 : 6;
    if (std::fabs(p.y) < GEOM_EPS) return p.x > 0 ? 0 : 4;
    if (std::fabs(std::fabs(p.x) - std::fabs(p.y)) < GEOM_EPS) {
        if (p.x > 0) return p.y > 0 ? 1 : 7;
        return p.y > 0 ? 3 : 5;
    }
    return octant;
}

int GetArcOrgEndPoint(CDPoint p, int octant) {
    if (std::fabs(p.x) < GEOM_EPS) return p.y > 0 ? 1 : 5;
    if (std::fabs(p.y) < GEOM_EPS) return p.x > 0 ? 7 : 3;
    if (std::fabs(std::fabs(p.x) - std::fabs(p.y)) < GEOM_EPS) {
        if (p.x > 0) return p.y > 0 ? 0 : 6;
        return p.y > 0 ? 2 : 4;
    }
    return octant;
}
