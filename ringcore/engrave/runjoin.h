// Pieces of the walk that joins scan-line segments into runs, shared by the 2D and the 3D fills.
// Segment s of a crossing list is crossings[2 * s] (left end) to crossings[2 * s + 1].
#pragma once

#include <cmath>
#include <vector>

#include "platform/base/collections.h"

namespace runjoin {

// 1 when the x spans a1..a2 and b1..b2 overlap, eps included; a1, b1 are the left ends.
template <class P> int IsXOverlap(P a1, P a2, P b1, P b2, double eps) {
    auto inside = [eps](double v, double lo, double hi) { return lo - eps < v && v < hi + eps; };
    return inside(a1.x, b1.x, b2.x) || inside(a2.x, b1.x, b2.x) || inside(b1.x, a1.x, a2.x) ||
                   inside(b2.x, a1.x, a2.x)
               ? 1
               : 0;
}

// The unused segment among first..end-1 that overlaps p..q with the nearest end on the side the
// run goes on (the right end when right), or -1; none when that distance passes 2 x joinGap.
// Segments of no width are marked used on the way; the search stops at the first segment
// tooFar(a) finds too far (a its left end).
template <class P, class TooFar>
int NearestJoin(CArray<P, P>& crossings, std::vector<char>& used, int first, int end, P p, P q, int right,
                double joinGap, double eps, TooFar tooFar) {
    int kept = -1;
    double best = 0;
    for (int s = first; s < end; ++s) {
        const P a = crossings[2 * s], b = crossings[2 * s + 1];
        if (a.x + eps > b.x) used[size_t(s)] = 1;
        if (tooFar(a)) break;
        if (used[size_t(s)] || !IsXOverlap(a, b, p, q, eps)) continue;
        const double d = right ? std::fabs(b.x - q.x) : std::fabs(a.x - p.x);
        if (kept < 0 || d < best) {
            kept = s;
            best = d;
        }
    }
    if (kept >= 0 && best > 2 * joinGap) kept = -1;
    return kept;
}

// Moves i to the next line to look at after a step that joined a segment or did not: on in the
// walking direction after a join; after a miss going forward, back to the line before the last
// one joined; past the last line, backward the same way. True when the run ends.
inline bool NextLine(bool joined, int& forward, int& i, int lines) {
    if (joined)
        i += forward ? 1 : -1;
    else if (forward) {
        forward = 0;
        i -= 2;
    } else
        return true;
    if (i >= lines) {
        if (!forward) return true;
        forward = 0;
        i -= 2;
    }
    return i < 0;
}

} // namespace runjoin
