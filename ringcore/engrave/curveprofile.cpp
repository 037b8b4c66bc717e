/*
 * Builds the depth profile of a curved stroke from its two end tangents and reads a depth back
 * from it at a given inset. The crossing of the tangents shapes a Bezier curve, which is flattened
 * into points running from the outline inwards. The lookup bisects these points, so it needs x not
 * to decrease along them. The profile array passed by the caller is all that links the two steps.
 */
#include "ringcore/engrave/curveprofile.h"

#include <cmath>
#include <cstdlib>

#include "geombase/bezier.h"
#include "geombase/intersect.h"

namespace {

constexpr double kPi = 3.14159265;
constexpr double kSameX = 1e-5;

} // namespace

void GetCurvePassPoint(CArray<CDPoint, CDPoint>& profile, CDPoint& pass, double height, double width,
                       double topAngle, double bottomAngle, double tol) {
    const double r = std::sqrt(height * height + width * width);
    CDPoint start(0.0, 0.0);
    CDPoint end(width, height);
    const double a = topAngle * kPi / 180.0;
    const double b = bottomAngle * kPi / 180.0;
    CDPoint top(r * std::sin(a), r * std::cos(a));
    // For width 4, height 3 and both angles 0, r is 5, top is (0, 5) and bottom is (-1, 3). The
    // tangents cross at (0, 3), which gives the inner controls (0, 1.5) and (2, 3).
    CDPoint bottom(width - r * std::cos(b), height - r * std::sin(b));

    CIntersectArray crossings;
    GetPointsofLineLineIntersect(crossings, start, top, end, bottom);
    if (crossings.GetSize() == 2) {
        // Both tangents run along the diagonal: the profile is the straight line.
        pass = CDPoint(width / 2.0, height / 2.0);
        profile.Add(start);
        profile.Add(end);
        return;
    }
    if (crossings.GetSize() == 1) pass = crossings[0].point;

    CDPoint controls[4] = {start, CDPoint((start.x + pass.x) / 2.0, (start.y + pass.y) / 2.0),
                           CDPoint((end.x + pass.x) / 2.0, (end.y + pass.y) / 2.0), end};
    profile.RemoveAll();
    if (!GetSplinePoint(controls, profile, tol)) {
        // An unusable tolerance: the two ends, so that the profile can still be read.
        profile.Add(end);
        profile.Add(start);
    }
    const INT_PTR count = profile.GetSize();
    // The list is turned round to begin at the outline; the fallback above adds the end first for
    // the same reason.
    for (INT_PTR i = 0; i < count / 2; ++i) {
        const CDPoint t = profile[i];
        profile[i] = profile[count - 1 - i];
        profile[count - 1 - i] = t;
    }
}

double GetCurveHeightByWidth(CArray<CDPoint, CDPoint>& profile, double x) {
    const INT_PTR last = profile.GetSize() - 1;
    if (last < 0) return 0.0;
    if (profile[0].x + kSameX > x) return profile[0].y;
    if (x > profile[last].x - kSameX) return profile[last].y;
    INT_PTR lo = 0, hi = last;
    // Here x lies between the first and last points, so there are at least two. For x = 3 in 0, 1,
    // 2, 4 the bounds close in on 2 and 4.
    do {
        const INT_PTR mid = (lo + hi) / 2;
        if (std::fabs(profile[mid].x - x) < kSameX) return profile[mid].y;
        if (profile[mid].x > x)
            hi = mid;
        else
            lo = mid;
    } while (std::llabs(lo - hi) > 1);
    const CDPoint pl = profile[lo], ph = profile[hi];
    if (std::fabs(pl.x - x) < kSameX) return pl.y;
    if (std::fabs(ph.x - x) < kSameX) return ph.y;
    if (std::fabs(pl.x - ph.x) < kSameX) return ph.y;
    return pl.y + (x - pl.x) * (ph.y - pl.y) / (ph.x - pl.x);
}
