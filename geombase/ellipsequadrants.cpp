#include "geombase/ellipsequadrants.h"

#include <cmath>

#include "geombase/arcbezier.h"
#include "geombase/clip.h"
#include "geombase/constants.h"

namespace geombase_detail {

namespace {

// Turn by an angle of cosine c and sine s.
CDPoint PlainTurn(const CDPoint& p, double c, double s) {
    return CDPoint(p.x * c - p.y * s, p.x * s + p.y * c);
}

// Cosine and sine of the eccentric angles k pi/2, k = 0 to 4, computed once.
struct QuadrantAngles {
    double cosine[5], sine[5];
    QuadrantAngles() {
        for (int k = 0; k <= 4; ++k) {
            const double t = k * GEOM_PI / 2;
            cosine[k] = std::cos(t);
            sine[k] = std::sin(t);
        }
    }
};

// The point of the ellipse at the eccentric angle of p, as GetEArcRealPoint finds it, with the
// turn's cosine c and sine s known (cos is even and sin odd, to the last bit).
CDPoint OnEllipse(const CDPoint& centre, double a, double b, double c, double s, const CDPoint& p) {
    const double bc = c, bs = -s;
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const CDPoint own(dx * bc - dy * bs, dx * bs + dy * bc);
    const double t = std::atan2(a * own.y, b * own.x);
    const double x = a * std::cos(t);
    const double y = b * std::sin(t);
    return CDPoint(centre.x + (x * c - y * s), centre.y + (x * s + y * c));
}

// The world point of the ellipse at the quadrant boundary k (eccentric angle k pi/2).
CDPoint QuadrantBoundary(const CDPoint& centre, double a, double b, double c, double s, int k) {
    static const QuadrantAngles angles;
    return centre + PlainTurn(CDPoint(a * angles.cosine[k], b * angles.sine[k]), c, s);
}

} // namespace

bool AcceptEllipse(double a, double b) {
    return a >= GEOM_EPS && b >= GEOM_EPS && a >= b;
}

double ClampAngle(double angle) {
    if (angle < -GEOM_2PI) return -GEOM_2PI;
    if (angle > GEOM_2PI) return GEOM_2PI;
    return angle;
}

void GetEllipseQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle) {
    GetEllipseQuadrantEnds(ends, centre, a, b, std::cos(angle), std::sin(angle));
}

void GetEllipseQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double c, double s) {
    ends[0] = centre + PlainTurn(CDPoint(a, 0), c, s);
    for (int k = 1; k <= 4; ++k)
        ends[k] = QuadrantBoundary(centre, a, b, c, s, k);
}

int GetEArcQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle, CDPoint start,
                        CDPoint end) {
    return GetEArcQuadrantEnds(ends, centre, a, b, angle, std::cos(angle), std::sin(angle), start, end);
}

int GetEArcQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle, double c, double sn,
                        CDPoint start, CDPoint end) {
    // The ends on the ellipse, in its own frame, and the quadrants they enter and leave.
    const CDPoint onStart = OnEllipse(centre, a, b, c, sn, start);
    const CDPoint onEnd = OnEllipse(centre, a, b, c, sn, end);
    const CDTurn back = CDTurn(angle, c, sn).Reversed();
    const CDPoint s = back(onStart - centre);
    const CDPoint e = back(onEnd - centre);
    CDPoint folded = s;
    const int qs = GetEArcOrgStartPoint(s, GetEArcOrgPoint(folded));
    folded = e;
    const int qe = GetEArcOrgEndPoint(e, GetEArcOrgPoint(folded));
    int count = 0;
    ends[count++] = centre + PlainTurn(s, c, sn);
    const CDPoint to = centre + PlainTurn(e, c, sn);
    if (qs == qe && IsOnlyOneRegion(std::fabs(e.x), std::fabs(s.x), qs) == 1) {
        ends[count++] = to;
        return count;
    }

    // The quadrant walk.
    int k = qs + 1;
    ends[count++] = QuadrantBoundary(centre, a, b, c, sn, k);
    for (;;) {
        const int j = k > 3 ? 0 : k;
        if (j == qe) break;
        k = j + 1;
        ends[count++] = QuadrantBoundary(centre, a, b, c, sn, k);
    }
    ends[count++] = to;
    return count;
}

} // namespace geombase_detail
