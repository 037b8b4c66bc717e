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
    const double c = std::cos(angle), s = std::sin(angle);
    ends[0] = centre + PlainTurn(CDPoint(a, 0), c, s);
    for (int k = 1; k <= 4; ++k)
        ends[k] = QuadrantBoundary(centre, a, b, c, s, k);
}

int GetEArcQuadrantEnds(CDPoint* ends, CDPoint centre, double a, double b, double angle, CDPoint start,
                        CDPoint end) {
    // The ends on the ellipse, in its own frame, and the quadrants they enter and leave.
    CDPoint onStart, onEnd;
    GetEArcRealPoint(onStart, centre, a, b, angle, start);
    GetEArcRealPoint(onEnd, centre, a, b, angle, end);
    const CDPoint s = (onStart - centre).GetRotate(-angle);
    const CDPoint e = (onEnd - centre).GetRotate(-angle);
    CDPoint folded = s;
    const int qs = GetEArcOrgStartPoint(s, GetEArcOrgPoint(folded));
    folded = e;
    const int qe = GetEArcOrgEndPoint(e, GetEArcOrgPoint(folded));
    int count = 0;
    const double c = std::cos(angle), sn = std::sin(angle);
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
