/*
 * Measures how far points lie from lines and segments, by two separate routes. The single-point
 * queries construct the perpendicular foot and hand it back; the segment form falls back to the
 * nearer end when the foot lies outside. The batch forms skip the foot and reuse one chord vector
 * and length for the whole range, so they yield distances but no nearest point.
 */
#include "geombase/lines.h"

namespace {

// The distance of q from the segment p1 + s (p2 - p1), measured along and across the chord.
double ChordDistance(const CDPoint& q, const CDPoint& p1, const CDPoint& v, double len) {
    // A chord shorter than GEOM_EPS counts as the point p1, which also keeps a zero len out of the
    // divisions below.
    if (len < GEOM_EPS) return (q - p1).GetLength();
    CDPoint w = q - p1;
    double t = (v.x * w.x + v.y * w.y) / len;
    double h = (v.x * w.y - v.y * w.x) / len;
    if (t > -GEOM_EPS && t < len + GEOM_EPS) return std::fabs(h);
    // Past the far end, overshoot and offset combine: for a chord from (0, 0) to (4, 0) and q =
    // (7, 4), t = 7 and h = 4 give sqrt(9 + 16) = 5.
    if (t >= len + GEOM_EPS) return std::sqrt((t - len) * (t - len) + h * h);
    return std::sqrt(t * t + h * h);
}

// The foot of the perpendicular from pt onto the line through p1 and p2; p1 when the squared
// length of p1-p2 is below 1e-5.
CDPoint PerpendicularFoot(const CDPoint& pt, const CDPoint& p1, const CDPoint& p2) {
    double dx = p1.x - p2.x;
    double dy = p1.y - p2.y;
    double det = -(dx * dx + dy * dy);
    // det is minus the squared length. For p1 = (0, 2), p2 = (4, 2), pt = (1, 5): s = -4, k = 8,
    // det = -16, and the foot is (1, 2).
    if (std::fabs(det) >= GEOM_EPS) {
        double s = pt.x * dx + pt.y * dy;
        double k = p1.y * p2.x - p2.y * p1.x;
        return CDPoint((-dx * s - dy * k) / det, (dx * k - dy * s) / det);
    }
    return p1;
}

// True when the foot's coordinate on the segment's dominant axis lies between the ends.
bool FootWithinSegment(const CDPoint& foot, const CDPoint& p1, const CDPoint& p2) {
    double lo, hi, c;
    // On the shorter axis the range can shrink to nothing, and rounding in the foot would then
    // push it outside.
    if (std::fabs(p1.x - p2.x) >= std::fabs(p1.y - p2.y)) {
        lo = p1.x < p2.x ? p1.x : p2.x;
        hi = p1.x < p2.x ? p2.x : p1.x;
        c = foot.x;
    } else {
        lo = p1.y < p2.y ? p1.y : p2.y;
        hi = p1.y < p2.y ? p2.y : p1.y;
        c = foot.y;
    }
    return c >= lo && c <= hi;
}

// The nearer end, p2 on a tie.
double NearerEnd(const CDPoint& pt, const CDPoint& p1, const CDPoint& p2, CDPoint& foot) {
    double d1 = GetDistPtToPt(pt, p1);
    double d2 = GetDistPtToPt(pt, p2);
    if (d1 >= d2) {
        foot = p2;
        return d2;
    }
    foot = p1;
    return d1;
}

} // namespace

void GetLineEquation(CDPoint p1, CDPoint p2, double& a, double& b, double& k) {
    a = p2.y - p1.y;
    b = p1.x - p2.x;
    k = p1.x * p2.y - p2.x * p1.y;
    // k is scaled with the normal to keep the equation true: (0, 2) to (4, 2) gives a = 0, b = -1,
    // k = -2. Swapping the points flips the signs.
    double n = std::sqrt(a * a + b * b);
    if (n > GEOM_EPS) {
        a /= n;
        b /= n;
        k /= n;
    }
}

double GetDistPtToInfineLine(CDPoint pt, CDPoint p1, CDPoint p2, CDPoint& foot) {
    foot = PerpendicularFoot(pt, p1, p2);
    return GetDistPtToPt(pt, foot);
}

double GetDistPtToDefineLine(CDPoint pt, CDPoint p1, CDPoint p2, CDPoint& foot) {
    const CDPoint perp = PerpendicularFoot(pt, p1, p2);
    if (FootWithinSegment(perp, p1, p2)) {
        foot = perp;
        return GetDistPtToPt(pt, perp);
    }
    return NearerEnd(pt, p1, p2, foot);
}

double GetDistPtToLine(CDPoint pt, CDPoint p1, CDPoint p2, CDPoint& foot) {
    return GetDistPtToDefineLine(pt, p1, p2, foot);
}

int GetMaxDistMultiPtToDefineLine(double& maxd, const CArray<CDPoint>& pts, CDPoint p1, CDPoint p2, int from,
                                  int to) {
    if (from >= to) return -1;
    CDPoint v = p2 - p1;
    double len = v.GetLength();
    int best = from;
    double bestd = ChordDistance(pts[from], p1, v, len);
    for (int i = from + 1; i < to; ++i) {
        double d = ChordDistance(pts[i], p1, v, len);
        // The strict comparison keeps the first of equal maxima.
        if (d > bestd) {
            bestd = d;
            best = i;
        }
    }
    maxd = bestd;
    return best;
}

void GetDistMultiPtToDefineLine(double* out, const CArray<CDPoint>& pts, CDPoint p1, CDPoint p2) {
    CDPoint v = p2 - p1;
    double len = v.GetLength();
    for (INT_PTR i = 0; i < pts.GetSize(); ++i)
        out[i] = ChordDistance(pts[i], p1, v, len);
}
