#include "geombase/distance.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/constants.h"
#include "geombase/beziernormal.h"
#include "geombase/curverelation.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "geombase/normals.h"

namespace {

// The distance the nearest-candidate searches start from.
constexpr double kFarAway = GEOM_FAR;

// The normal foot nearest pt (the first of equal ones); false when there is none.
bool NearestEllipseFoot(CDPoint pt, CDPoint centre, double a, double b, double theta, CDPoint& foot,
                        double& dist) {
    CArray<CDPoint, CDPoint> feet;
    int n = GetPointofNormalEllipse(feet, pt, centre, a, b, theta);
    dist = kFarAway;
    for (int i = 0; i < n; ++i) {
        double d = GetDistPtToPt(pt, feet[i]);
        if (d < dist) {
            dist = d;
            foot = feet[i];
        }
    }
    return n > 0;
}

// The end of the arc nearer pt (start when they tie) and its distance.
double NearerArcEnd(CDPoint pt, CDPoint start, CDPoint end, CDPoint& nearest) {
    double best = GetDistPtToPt(pt, start);
    nearest = start;
    double toEnd = GetDistPtToPt(pt, end);
    if (toEnd < best) {
        best = toEnd;
        nearest = end;
    }
    return best;
}

} // namespace

double GetDistPtToCircle(CDPoint pt, CDPoint centre, double r) {
    return std::fabs(GetDistPtToPt(pt, centre) - r);
}

double GetDistPtToArc(CDPoint pt, CDPoint centre, double r, CDPoint start, CDPoint end, CDPoint& nearest) {
    if (GetDistPtToPt(pt, centre) < GEOM_EPS) {
        nearest = start;
        return r;
    }
    double best = NearerArcEnd(pt, start, end, nearest);
    // The radial crossings that lie on the arc.
    CIntersectArray crossing;
    int n = GetPointsofLineArcIntersect(crossing, pt, centre, centre, r, start, end);
    for (int i = 0; i < n; ++i) {
        if (!(crossing[i].flags & INTERSECT_ON_SECOND)) continue;
        double d = GetDistPtToPt(pt, crossing[i].point);
        if (d < best) {
            best = d;
            nearest = crossing[i].point;
        }
    }
    return best;
}

double GetDistPtToEllipse(CDPoint pt, CDPoint centre, double a, double b, double theta, CDPoint& nearest) {
    CDPoint foot;
    double dist;
    if (NearestEllipseFoot(pt, centre, a, b, theta, foot, dist)) nearest = foot;
    return dist;
}

double GetDistPtToEllipseArc(CDPoint pt, CDPoint centre, double a, double b, double theta, CDPoint start,
                             CDPoint end, CDPoint& nearest) {
    CDPoint foot;
    double dist;
    if (NearestEllipseFoot(pt, centre, a, b, theta, foot, dist) &&
        IsPtOnEArc(foot, centre, a, b, theta, start, end)) {
        nearest = foot;
        return dist;
    }
    // Otherwise from the ends alone.
    return NearerArcEnd(pt, start, end, nearest);
}

namespace {

// A segment that is its chord: both control points within 1e-5 of the chord segment itself (not
// only of its line, and not only near a chord that counts as a point: a closed loop has a chord
// of length 0 and is no line).
bool RunsAlongItsChord(CDPoint* ctrl) {
    if (!SplineIsLine(ctrl)) return false;
    CDPoint foot;
    return GetDistPtToDefineLine(ctrl[1], ctrl[0], ctrl[3], foot) <= GEOM_EPS &&
           GetDistPtToDefineLine(ctrl[2], ctrl[0], ctrl[3], foot) <= GEOM_EPS;
}

} // namespace

double GetDistPtToSpline(CDPoint pt, CDPoint* ctrl, CDPoint& nearest) {
    if (RunsAlongItsChord(ctrl)) return GetDistPtToDefineLine(pt, ctrl[0], ctrl[3], nearest);
    CArray<CDPoint, CDPoint> feet;
    int n = GetPointofNormalSpline(feet, pt, ctrl);
    double best = kFarAway;
    auto consider = [&](const CDPoint& cand) {
        double d = GetDistPtToPt(pt, cand);
        if (d < best) {
            best = d;
            nearest = cand;
        }
    };
    for (int i = 0; i < n; ++i)
        consider(feet[i]);
    consider(ctrl[0]);
    consider(ctrl[3]);
    return best;
}
