// De Casteljau splits of one cubic Bezier segment, inline so that the crossing search's inner
// loop and the exported split functions run the same steps in the same order.
#pragma once

#include <cmath>

#include "geombase/constants.h"
#include "geombase/dpoint.h"

namespace geombase_detail {

// The points of one split at t: p0 q0 r0 s is the part before t, s r1 q2 p3 the part after.
struct Casteljau {
    CDPoint p0, q0, r0, s, r1, q2, p3;
};

inline Casteljau SplitAt(const CDPoint* seg, double t) {
    const double u = 1 - t;
    auto lerp = [&](const CDPoint& a, const CDPoint& b) {
        return CDPoint(u * a.x + t * b.x, u * a.y + t * b.y);
    };
    Casteljau c;
    c.p0 = seg[0];
    c.p3 = seg[3];
    c.q0 = lerp(seg[0], seg[1]);
    const CDPoint q1 = lerp(seg[1], seg[2]);
    c.q2 = lerp(seg[2], seg[3]);
    c.r0 = lerp(c.q0, q1);
    c.r1 = lerp(q1, c.q2);
    c.s = lerp(c.r0, c.r1);
    return c;
}

// The part before t (first) or after it into out[0..3].
inline void SplitHalf(const CDPoint* seg, double t, bool first, CDPoint* out) {
    const Casteljau c = SplitAt(seg, t);
    if (first) {
        out[0] = c.p0;
        out[1] = c.q0;
        out[2] = c.r0;
        out[3] = c.s;
    } else {
        out[0] = c.s;
        out[1] = c.r1;
        out[2] = c.q2;
        out[3] = c.p3;
    }
}

// The part between t1 and t2 (in either order): one split where an end is within 1e-5 of the
// segment's own, else the part after t1 split again.
inline void SplitPart(CDPoint* out, const CDPoint* seg, double t1, double t2) {
    if (t2 < t1) {
        const double t = t1;
        t1 = t2;
        t2 = t;
    }
    if (t1 < GEOM_EPS) {
        SplitHalf(seg, t2, true, out);
    } else if (std::fabs(t2 - 1) < GEOM_EPS) {
        SplitHalf(seg, t1, false, out);
    } else {
        CDPoint rest[4];
        SplitHalf(seg, t1, false, rest);
        SplitHalf(rest, (t2 - t1) / (1 - t1), true, out);
    }
}

} // namespace geombase_detail
