// Rings that enclose nothing.
//
// Method: the even-odd region of a chain changes parity only across a stretch of the chain run
// over an odd number of times, so the region is empty exactly when every stretch is run over
// an even number of times. Curves that retrace each other (the same control points in reverse)
// are cancelled in pairs; the rest is flattened to lines, the lines are grouped by the straight
// line they lie on (direction and offset, sorted), and along each group the coverage of every
// stretch between the ends is counted. O(n log n) in the number of lines.

#include "ringcore/boolean/zeroarea.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"

namespace {

constexpr double kTol = 1e-5;
constexpr double kFlatten = 0.001;

struct Seg {
    double angle;  // direction, in (-pi/2, pi/2]
    double offset; // signed distance of the line from the origin
    double s, e;   // ends along the direction, s < e
};

bool SamePoint(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}

// True when g runs back over f: the same curve with its control points in reverse.
bool Retraces(const tagFIGURE& f, const tagFIGURE& g) {
    if (f.type != g.type) return false;
    if (!SamePoint(f.P0, g.P3) || !SamePoint(f.P3, g.P0)) return false;
    if (f.type == FIGURE_BEZIER) return SamePoint(f.P1, g.P2) && SamePoint(f.P2, g.P1);
    if (f.type == FIGURE_ARC)
        return SamePoint(f.P1, g.P1) && SamePoint(f.P2, g.P2) && (f.direction != 0) != (g.direction != 0);
    return false;
}

// Every stretch of the lines covered an even number of times.
bool EvenCoverage(const CFigureArray& lines) {
    std::vector<Seg> segs;
    double longest = 0;
    for (int i = 0; i < lines.GetSizes(); ++i) {
        const tagFIGURE& f = lines.ElementAt(i);
        const CDPoint a = f.P0, b = f.P3;
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (!(len > kTol)) continue; // a point: covers nothing
        dx /= len;
        dy /= len;
        if (dx < 0 || (dx == 0 && dy < 0)) {
            dx = -dx;
            dy = -dy;
        }
        const double u = dx * a.x + dy * a.y, v = dx * b.x + dy * b.y;
        segs.push_back(Seg{std::atan2(dy, dx), dx * a.y - dy * a.x, std::min(u, v), std::max(u, v)});
        longest = std::max(longest, len);
    }
    if (segs.empty()) return true;
    auto evenGroup = [](const std::vector<Seg>& g) {
        std::vector<std::pair<double, int>> ev;
        for (const Seg& s : g) {
            ev.emplace_back(s.s, 1);
            ev.emplace_back(s.e, -1);
        }
        std::sort(ev.begin(), ev.end());
        int cover = 0;
        for (size_t k = 0; k < ev.size();) {
            // Ends within kTol of one another are one place.
            const double at = ev[k].first;
            while (k < ev.size() && ev[k].first - at <= kTol)
                cover += ev[k++].second;
            if (k < ev.size() && (cover & 1)) return false;
        }
        return true;
    };
    // Directions within kTol over the longest length are one; a direction just above -pi/2 is
    // the one just below pi/2 turned round (its offset and ends change sign).
    const double angleTol = kTol / std::max(longest, 1.0);
    constexpr double kHalfPi = 1.5707963267948966;
    for (Seg& s : segs) {
        if (s.angle < -kHalfPi + angleTol) {
            s = Seg{s.angle + 2 * kHalfPi, -s.offset, -s.e, -s.s};
        }
    }
    std::sort(segs.begin(), segs.end(), [](const Seg& p, const Seg& q) { return p.angle < q.angle; });
    std::vector<Seg> group;
    for (size_t i = 0; i < segs.size();) {
        size_t j = i + 1;
        while (j < segs.size() && segs[j].angle - segs[j - 1].angle <= angleTol)
            ++j;
        // Lines of one direction, by offset: those within kTol of one another lie on one line.
        std::sort(segs.begin() + long(i), segs.begin() + long(j),
                  [](const Seg& p, const Seg& q) { return p.offset < q.offset; });
        for (size_t k = i; k < j;) {
            size_t l = k + 1;
            while (l < j && segs[l].offset - segs[l - 1].offset <= kTol)
                ++l;
            group.assign(segs.begin() + long(k), segs.begin() + long(l));
            if (!evenGroup(group)) return false;
            k = l;
        }
        i = j;
    }
    return true;
}

} // namespace

bool IsZeroAreaRing(const CFigureArray& ring) {
    const int n = ring.GetSizes();
    if (n == 0 || (n == 1 && ring.ElementAt(0).type == FIGURE_LINE)) return true;
    // Signed area and length of the chords: a chain of clear area is decided at once.
    double area = 0, length = 0;
    bool linesOnly = true;
    for (int i = 0; i < n; ++i) {
        const tagFIGURE& f = ring.ElementAt(i);
        const CDPoint a = f.P0, b = f.P3;
        area += a.x * b.y - b.x * a.y;
        length += GetDistPtToPt(a, b);
        if (f.type != FIGURE_LINE) linesOnly = false;
    }
    if (linesOnly && std::fabs(area / 2) > kTol * length) return false;
    if (!linesOnly) {
        // Flattening within kFlatten moves the area by at most kFlatten times the length.
        CFigureArray flat;
        FlattenToLines(flat, ring, kFlatten);
        double a = 0, len = 0;
        for (int i = 0; i < flat.GetSizes(); ++i) {
            const CDPoint p = flat.ElementAt(i).P0, q = flat.ElementAt(i).P3;
            a += p.x * q.y - q.x * p.y;
            len += GetDistPtToPt(p, q);
        }
        if (std::fabs(a / 2) > (kTol + 1.1 * kFlatten) * len) return false;
    }

    // Curves that retrace each other cancel; the rest is flattened.
    std::vector<char> gone(static_cast<size_t>(n), 0);
    CFigureArray lines, rest;
    for (int i = 0; i < n; ++i) {
        const tagFIGURE& f = ring.ElementAt(i);
        if (f.type == FIGURE_LINE || gone[size_t(i)]) continue;
        for (int j = i + 1; j < n; ++j) {
            if (!gone[size_t(j)] && Retraces(f, ring.ElementAt(j))) {
                gone[size_t(i)] = gone[size_t(j)] = 1;
                break;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const tagFIGURE& f = ring.ElementAt(i);
        if (gone[size_t(i)]) continue;
        if (f.type == FIGURE_LINE) {
            lines.Add(f);
        } else {
            rest.RemoveAll();
            rest.Add(f);
            FlattenToLines(lines, rest, kFlatten);
        }
    }
    return EvenCoverage(lines);
}
