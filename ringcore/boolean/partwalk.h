// The walk over the figures of a part of a closed chain, shared by the part copies and the test
// figures of the boolean relation.
//
// Two places on one figure are the same when their parameters differ by less than 0.00001;
// on a figure longer than 10 that step spans more than the point tolerance (1e-4), so there the
// parameter tolerance shrinks to 1e-4 over the figure's length. Places that are distinct points
// then stay distinct: a part between two crossings a few units apart on a long line is not
// taken for empty, nor for a part that runs once round the chain.
#pragma once

#include <algorithm>
#include <cmath>

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figureparts.h"

namespace partwalk {

constexpr double kSame = 0.00001;

inline int Wrap(int i, int n) {
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// An upper bound of the figure's length: its control polygon for lines and Beziers, the
// circumference of its ellipse for conics.
inline double LengthBound(const tagFIGURE& f) {
    const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
    switch (f.type) {
    case FIGURE_LINE:
        return GetDistPtToPt(p0, p3);
    case FIGURE_BEZIER:
        return GetDistPtToPt(p0, p1) + GetDistPtToPt(p1, p2) + GetDistPtToPt(p2, p3);
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        // P1 the centre, P2 a focus: the sum of the focal distances of P0 is the major axis.
        const CDPoint other(2 * p1.x - p2.x, 2 * p1.y - p2.y);
        return 3.15 * (GetDistPtToPt(p0, p2) + GetDistPtToPt(p0, other));
    }
    default:
        return 0;
    }
}

// The parameter tolerance of the figure: 0.00001, or less on a figure longer than 10.
inline double ParamTolerance(const tagFIGURE& f) {
    const double length = LengthBound(f);
    return length > 10 ? std::max(1e-4 / length, 1e-15) : kSame;
}

// The point at parameter t of the figure, for t within 0.00001 of an end, where GetPartFig
// would give the end itself: the figure is halved towards that end until t lies clear of it.
inline CDPoint PointNearEnd(tagFIGURE g, double t) {
    for (int k = 0; k < 64; ++k) {
        if (std::fmin(t, 1 - t) >= kSame) break;
        if (t < 0.5) {
            GetPartFig(g, 0, 0.5);
            t *= 2;
        } else {
            GetPartFig(g, 0.5, 1);
            t = 2 * t - 1;
        }
    }
    GetPartFig(g, t, t < 0.5 ? 1.0 : 0.0);
    return g.P0;
}

// GetPartFig (figure cut in place; true when the part has length). On a figure longer than 10
// an end within 0.00001 of the figure's start or end, but not within its own tolerance, is the
// point there rather than the figure's end, and a part whose parameters differ by less than
// 0.00001 but by at least the tolerance is kept when its ends lie 0.00002 apart or more.
inline bool CutPart(tagFIGURE& f, double t1, double t2, double tol) {
    if (!(tol < kSame)) return GetPartFig(f, t1, t2) != 0;
    const tagFIGURE whole = f;
    const int r = GetPartFig(f, t1, t2);
    auto snapped = [&](double t) {
        const double d = std::fmin(std::fabs(t), std::fabs(1 - t));
        return d < kSame && d >= tol;
    };
    if (snapped(t1)) f.P0 = PointNearEnd(whole, t1);
    if (snapped(t2)) f.P3 = PointNearEnd(whole, t2);
    if (r && !snapped(t1) && !snapped(t2)) return true;
    if (!(std::fabs(t1 - t2) >= tol)) return false;
    return !(GetDistPtToPt(f.P0, f.P3) < 0.00002);
}

// Visits the figures of the part of a closed chain of n > 0 figures from (f1, t1) to (f2, t2),
// forward or backward, as visit (figure, from parameter, to parameter); visit returns true to
// stop. tol (i) is the parameter tolerance of figure i. Forward a start within the tolerance of
// the figure's end begins on the next figure and f2 is taken modulo n; backward a start within
// it of the figure's start begins on the previous figure. A walk whose end lies behind its
// start on the same figure goes once round; every walk ends after two rounds. Returns the
// figure the walk starts on.
template <class Tol, class Visit>
int Walk(int n, int f1, double t1, int f2, double t2, bool forward, Tol tol, Visit visit) {
    int i = Wrap(f1, n);
    double t = t1;
    const double startTol = tol(i);
    // With the usual tolerance the bounds are the literals themselves.
    const bool atEnd = startTol < kSame ? t1 >= 1 - startTol : t1 >= 0.99999;
    const bool atStart = startTol < kSame ? t1 <= startTol : t1 <= 0.00001;
    if (forward && atEnd) {
        i = Wrap(i + 1, n);
        t = 0;
    } else if (!forward && atStart) {
        i = Wrap(i - 1, n);
        t = 1.0;
    }
    const int start = i;
    if (forward) f2 = Wrap(f2, n);
    // The end moves on like the start: a part from the end of a figure to that same end (as of
    // two crossings at one vertex) is empty, not once round the chain.
    if (n > 1 && f2 >= 0 && f2 < n) {
        const double endTol = tol(f2);
        if (forward && (endTol < kSame ? t2 >= 1 - endTol : t2 >= 0.99999)) {
            f2 = Wrap(f2 + 1, n);
            t2 = 0;
        } else if (!forward && (endTol < kSame ? t2 <= endTol : t2 <= 0.00001)) {
            f2 = Wrap(f2 - 1, n);
            t2 = 1.0;
        }
    }
    for (int step = 0; step <= 2 * n + 1; ++step) {
        bool last = false;
        double end = forward ? 1.0 : 0.0;
        if (i == f2) {
            if (std::fabs(t - t2) < tol(i)) break;
            if (forward ? t < t2 : t2 < t) {
                end = t2;
                last = true;
            }
        }
        if (visit(i, t, end) || last) break;
        i = Wrap(forward ? i + 1 : i - 1, n);
        t = forward ? 0.0 : 1.0;
    }
    return start;
}

} // namespace partwalk
