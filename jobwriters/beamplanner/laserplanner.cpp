// Laser move-line planner. The polyline is worked on in std::vector copies so that merges,
// removals and splits stay linear in the number of points; the reachability passes use a work
// stack, so a lowered speed is carried backwards at once instead of one segment per pass.
#include "jobwriters/beamplanner/laserplanner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/dpoint.h"
#include "jobwriters/beamplanner/laserframe.h"
#include "jobwriters/pulsetable.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/model/figure.h"

namespace {

// Axis ratios of the job (one laser job at a time per process).
double g_rx = 1.0, g_ry = 1.0;

// Dividing the clock by a separation gives a pulse rate, and the other way round: 1000 ticks are
// 16,000 pulses per second.
constexpr double kClock = 16000000.0;
// Longer segments are split before records are built, which keeps the pulse counts well inside the
// 16-bit fields that Build casts them to.
constexpr int kMaxSegmentPulses = 30000;

bool HasZ(const tagDEVICEPARA& d) {
    return d.nZAxisFlag == 0x5511;
}

// Without Z the length is planar, although the vector may still carry a z difference.
double Len(const C3DDPoint& v, bool z) {
    return std::sqrt(v.x * v.x + v.y * v.y + (z ? v.z * v.z : 0.0));
}

C3DDPoint Sub(const C3DDPoint& a, const C3DDPoint& b) {
    return C3DDPoint(a.x - b.x, a.y - b.y, a.z - b.z);
}

// A separation in 16 MHz ticks for a pulse rate, rounded half up; the slowest entry for 0.
unsigned SepOfRate(double rate, const CDWordArray& seps) {
    // Written as a negated comparison so that NaN also takes this branch.
    if (!(rate > 0.0)) return seps.GetSize() ? unsigned(seps[0]) : 0xFFFFFFFFu;
    const double v = std::floor(kClock / rate + 0.5);
    // A very low rate gives a value too large for unsigned, and converting that would be
    // undefined, so it is capped first.
    return v >= 4294967295.0 ? 0xFFFFFFFFu : unsigned(v);
}

int Index(CDWordArray& seps, unsigned sep) {
    return FindNearestPulseSep(seps, sep);
}

// Prefix sums of the counts of one table, for sums over index ranges.
struct CountSums {
    // p[i] is the sum of the first i counts, so p has one entry more than the table. Counts 4, 3,
    // 2 give 0, 4, 7, 9, and Sum(1, 3) is 9 - 4 = 5.
    std::vector<int64_t> p;
    explicit CountSums(const CWordArray& counts) : p(size_t(counts.GetSize()) + 1, 0) {
        for (INT_PTR i = 0; i < counts.GetSize(); ++i)
            p[size_t(i) + 1] = p[size_t(i)] + counts[i];
    }
    // counts[a] + ... + counts[b - 1]
    int64_t Sum(int a, int b) const {
        // Limits outside the table are pulled to its ends, and an empty or reversed range sums to
        // 0.
        const int n = int(p.size()) - 1;
        a = std::clamp(a, 0, n);
        b = std::clamp(b, 0, n);
        return b > a ? p[size_t(b)] - p[size_t(a)] : 0;
    }
};

// An index outside the table takes the nearest end entry, which covers a count table shorter than
// the separation table.
int CountAt(const CWordArray& counts, int i) {
    if (counts.GetSize() == 0) return 0;
    return counts[std::clamp<INT_PTR>(i, 0, counts.GetSize() - 1)];
}

// Main-axis pulse rate of a speed along a unit direction in planner units.
double MainRate(double speed, const C3DDPoint& u, int mainAxis, tagDEVICEPARA& device) {
    // Planner x and y were multiplied by the axis ratios, so dividing by them gives the real
    // length gl of the unit vector. Speed / gl is then the planner length covered per second. With
    // ratios 1 and 2 and u = (0.6, 0.8), gl is about 0.721, and a speed of 100 moves about 111
    // units per second on Y.
    const double gx = u.x / g_rx, gy = u.y / g_ry;
    const double gl = std::sqrt(gx * gx + gy * gy);
    if (!(gl > 0.0)) return 0.0;
    const double um = std::fabs(mainAxis == 1 ? u.y : (mainAxis == 2 ? u.z : u.x));
    return double(LaserMM2PulseNumber(mainAxis == 1 ? 1 : 0, speed / gl * um, device));
}

// Inverse of MainRate apart from its rounding to whole pulses. The single m serves X and Y because
// ScaleToMainAxis gives both the same axis block.
double SpeedOfRate(double rate, const C3DDPoint& u, int mainAxis, double m) {
    const double gx = u.x / g_rx, gy = u.y / g_ry;
    const double gl = std::sqrt(gx * gx + gy * gy);
    const double um = std::fabs(mainAxis == 1 ? u.y : (mainAxis == 2 ? u.z : u.x));
    if (!(um > 0.0)) return 0.0;
    return rate * m * gl / um;
}

struct SegPulses {
    int nx, ny, nz;
};

// Pulse counts without sign; Build derives the direction bits from the vector itself. Z stays 0
// unless the device has that axis.
SegPulses PulsesOf(const C3DDPoint& v, tagDEVICEPARA& d) {
    SegPulses p;
    p.nx = std::abs(LaserMM2PulseNumber(0, v.x, d));
    p.ny = std::abs(LaserMM2PulseNumber(1, v.y, d));
    p.nz = HasZ(d) ? std::abs(LaserMM2PulseNumber(2, v.z, d)) : 0;
    return p;
}

// Speed reachable from the lower one within the pulses (both in planner millimetres per second).
double Reachable(double lower, const C3DDPoint& u, int pulses, int mainAxis, CDWordArray& seps,
                 const CWordArray& counts, const CountSums& sums, tagDEVICEPARA& device, double m) {
    const int n = int(seps.GetSize());
    // The climb starts at the table entry nearest to the lower speed, measured on the main axis.
    int j = Index(seps, SepOfRate(MainRate(lower, u, mainAxis, device), seps));
    // Climb while the counts from the lower entry fit into the pulses: the largest j with
    // sum(counts[i .. j - 1]) <= pulses (binary search on the prefix sums).
    const int i = j;
    int lo = i, hi = std::min(n - 1, int(counts.GetSize()));
    while (lo < hi) {
        // The midpoint is rounded up because lo is set to mid: with lo = 3 and hi = 4, rounding
        // down would give 3 again and never end. The search is valid because counts can't be
        // negative, so the sums never fall.
        const int mid = (lo + hi + 1) / 2;
        if (sums.Sum(i, mid) <= pulses)
            lo = mid;
        else
            hi = mid - 1;
    }
    j = lo;
    // The reached speed is taken halfway to the next entry. Separations 1000 and 900 give 950
    // ticks, about 16,842 pulses per second. The last entry has no successor and is used as it is.
    const double sep = j + 1 < n ? (double(seps[j]) + double(seps[j + 1])) / 2.0 : double(seps[j]);
    if (!(sep > 0.0)) return lower;
    return SpeedOfRate(kClock / sep, u, mainAxis, m);
}

// The axis with more pulses leads the segment, and X wins a tie. Only X or Y is returned, so a Z
// count never makes Z the leading axis here.
int MainOf(const SegPulses& p) {
    return p.nx < p.ny ? 1 : 0;
}

} // namespace

// The ratios are those of the latest ScaleToMainAxis call, or 1 and 1 before the first.
void GetLaserPlannerRatios(double& rx, double& ry) {
    rx = g_rx;
    ry = g_ry;
}

// The main axis is the one with the longest travel per pulse; a tie keeps the lower axis number.
// Each ratio is main travel over own travel: X 0.01 and Y 0.02 give main axis 1 and ratios 2 and
// 1. An axis without a usable travel gets 1, which avoids a division by zero.
int GetLaserMainAxis(tagDEVICEPARA& device, double ratios[3]) {
    const double a[3] = {GetLaserMMPerPulse(device, 0), GetLaserMMPerPulse(device, 1),
                         HasZ(device) ? GetLaserMMPerPulse(device, 2) : 0.0};
    int main = 0;
    if (a[1] > a[main]) main = 1;
    if (HasZ(device) && a[2] > a[main]) main = 2;
    for (int k = 0; k < 3; ++k)
        ratios[k] = a[k] > 0.0 ? a[main] / a[k] : 1.0;
    return main;
}

// Stretches x and y so that one pulse is the same length on both axes, and changes the device
// record to match. With X 0.01 and Y 0.02, an x of 5 mm becomes 10, still 500 pulses. The ratios
// stay in the globals for the speed conversions. A second call with the changed record would find
// equal axes and reset them to 1, so keep it to one call per job record.
void ScaleToMainAxis(C3DPointArray& points, tagDEVICEPARA& device) {
    double r[3];
    const int main = GetLaserMainAxis(device, r);
    g_rx = r[0];
    g_ry = r[1];
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        points[i].x *= g_rx;
        points[i].y *= g_ry;
    }
    if (main == 0)
        device.axisY = device.axisX;
    else if (main == 1)
        device.axisX = device.axisY;
    else
        device.axisX = device.axisY = device.axisZ;
}

// Compares unit vectors component by component: (1, 0) and (1000, 0.5) differ by about 0.0005 and
// count as the same direction. A zero-length vector matches nothing, and opposite directions don't
// match either.
int IsSameDirection(tagDEVICEPARA& device, const C3DDPoint& v1, const C3DDPoint& v2) {
    const bool z = HasZ(device);
    const double l1 = Len(v1, z), l2 = Len(v2, z);
    if (!(l1 > 0.0) || !(l2 > 0.0)) return 0;
    const bool same = std::fabs(v1.x / l1 - v2.x / l2) < 0.001 && std::fabs(v1.y / l1 - v2.y / l2) < 0.001 &&
                      (!z || std::fabs(v1.z / l1 - v2.z / l2) < 0.001);
    return same ? 1 : 0;
}

// Limits the speed so that speed times the sine of the turn stays at a hundredth of the corner
// factor. For factor 500 and a turn of 30 degrees that is 5 / 0.5 = 10, still capped by vmax. The
// factor comes from the start writer, and while it is 0 any real turn gives 0. The vectors should
// be in real millimetres, or the angle is distorted.
double GetCornerSpeed(const C3DDPoint& v1, const C3DDPoint& v2, tagDEVICEPARA& device, double vmax,
                      tagSPEEDPARA&) {
    const bool z = HasZ(device);
    const double l1 = Len(v1, z), l2 = Len(v2, z);
    if (!(l1 > 0.0) || !(l2 > 0.0)) return 0.0;
    const double dx = v2.x / l2 - v1.x / l1, dy = v2.y / l2 - v1.y / l1, dz = z ? v2.z / l2 - v1.z / l1 : 0.0;
    const double D = std::sqrt(dx * dx + dy * dy + dz * dz);
    // D is the chord between the two unit vectors. It reaches 1 at a turn of 60 degrees, and
    // sharper turns have to stop.
    if (D > 1.0) return 0.0;
    // Cosine of the turn from the chord, then its sine. A sine near 0 means the path runs straight
    // on, and returning early avoids dividing by it.
    const double c = (2.0 - D * D) / 2.0;
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    if (s < 0.00001) return vmax;
    return std::min(vmax, 0.01 * GetLaserJobCornerFactor() / s);
}

// Looks up a speed limit for a radius in bands that must be sorted by rising radius; entries near
// 0 are ignored. Between two bands the limit is interpolated: radius 1 with limit 10 and radius 5
// with limit 50 give 30 for radius 3. Smaller radii take the first band's limit, larger ones the
// last band's. With no band in use, vmax is returned.
double GetArcSpeed(tagSPEEDPARA& speed, double radius, double vmax) {
    int prev = -1;
    for (int k = 0; k < 5; ++k) {
        const double rk = speed.nBandValue[k];
        if (rk < 0.00001) continue;
        if (rk > radius - 0.00001) {
            if (prev < 0) return speed.nBandLimit[k];
            const double r0 = speed.nBandValue[prev], v0 = speed.nBandLimit[prev];
            const double v1 = speed.nBandLimit[k];
            const double t = rk - r0 > 0.0 ? (radius - r0) / (rk - r0) : 1.0;
            return std::min(vmax, v0 + (v1 - v0) * t);
        }
        prev = k;
    }
    return prev >= 0 ? double(speed.nBandLimit[prev]) : vmax;
}

namespace {

// Working view for MarkLaserArcs, holding references to its vectors, so it must not outlive them.
// The marks run parallel to the points. Flag bit 1 means corner and bit 2 means arc.
struct ArcWork {
    std::vector<C3DDPoint>& pts;
    std::vector<WORD>& pens;
    std::vector<tagLASERARCMARK>& marks;

    CDPoint P(int i) const { return CDPoint(pts[size_t(i)].x, pts[size_t(i)].y); }
    // The bit is added and not assigned, so a point can be both arc and corner, as the first point
    // of a fitted arc is.
    void Corner(int i) { marks[size_t(i)].nFlag |= 1; }

    // Covers the points s to e with arcs of at most 0.02 deviation, cutting the range where
    // GetNearArc suggests. Pieces that give no arc become corners.
    void Fit(int s, int e) {
        std::vector<int> pending;
        const int n = int(pts.size());
        CArray<CDPoint, CDPoint> plane;
        plane.SetSize(n);
        for (int k = 0; k < n; ++k)
            plane[k] = P(k);
        auto near = [&](int a, int b) {
            return std::fabs(pts[size_t(a)].x - pts[size_t(b)].x) <= 0.0001 &&
                   std::fabs(pts[size_t(a)].y - pts[size_t(b)].y) <= 0.0001;
        };
        // A closed run starts and ends at the same place, which doesn't determine a single arc. It
        // is cut at the point farthest from the start, and the real end waits in pending.
        if (near(s, e)) {
            pending.push_back(e);
            int far = s + 1;
            double best = -1.0;
            for (int k = s + 1; k < e; ++k) {
                const double d =
                    std::hypot(pts[size_t(k)].x - pts[size_t(s)].x, pts[size_t(k)].y - pts[size_t(s)].y);
                if (d > best) best = d, far = k;
            }
            e = far;
        }
        // The bound on the passes guarantees an end whatever split points come back.
        for (int guard = 0; guard < 4 * n + 8; ++guard) {
            tagFIGURE fig{};
            int split = s;
            double dev = 0.0;
            if (e - s >= 2) dev = GetNearArc(fig, plane, s, e, split, 0.02);
            if (e - s >= 2 && dev >= 0.02 && split > s && split < e) {
                // Only the outermost end is kept. If 0 to 10 splits at 6 and 0 to 6 splits again
                // at 3, the next try after 0 to 3 is 3 to 10, so the rest can still join into a
                // longer arc.
                if (pending.empty()) pending.push_back(e);
                e = split;
                continue;
            }
            if (e - s >= 2 && fig.type == 7) {
                const double r = std::hypot(fig.P0.x - fig.P1.x, fig.P0.y - fig.P1.y);
                // The end point e gets no arc bit here; it receives one only if another arc starts
                // there.
                for (int k = s; k < e; ++k) {
                    marks[size_t(k)].nFlag |= 2;
                    marks[size_t(k)].dRadius = r;
                }
            } else {
                for (int k = s; k < e; ++k)
                    Corner(k);
            }
            // Both ends of a piece are corners, so the junction speeds there also respect the
            // change of direction.
            Corner(s);
            Corner(e);
            if (pending.empty()) return;
            s = e;
            e = pending.front();
            pending.erase(pending.begin());
            if (e <= s) return;
        }
    }
};

template <class T> void Erase(std::vector<T>& v, size_t i) {
    v.erase(v.begin() + std::ptrdiff_t(i));
}

} // namespace

// Works on copies and writes all three arrays back with one common length, which can be shorter
// than the input. Points must come in real millimetres, because arcs are not round in planner
// units.
void MarkLaserArcs(CArcMarkArray& marksOut, C3DPointArray& points, CWordArray& pensIn, int) {
    std::vector<C3DDPoint> pts(points.GetData(), points.GetData() + points.GetSize());
    std::vector<WORD> pens(pensIn.GetData(), pensIn.GetData() + pensIn.GetSize());
    pens.resize(pts.size(), 0);
    // 1. Repeated points: the first of the two goes.
    {
        std::vector<C3DDPoint> p2;
        std::vector<WORD> q2;
        for (size_t i = 0; i < pts.size(); ++i) {
            // A pen belongs to the segment that leaves its point. Keeping the later of two equal
            // points therefore keeps the pen of the segment that really moves.
            if (i + 1 < pts.size() && std::fabs(pts[i].x - pts[i + 1].x) <= 0.0001 &&
                std::fabs(pts[i].y - pts[i + 1].y) <= 0.0001)
                continue;
            p2.push_back(pts[i]);
            q2.push_back(pens[i]);
        }
        pts.swap(p2);
        pens.swap(q2);
    }
    // 2. Circle centres; collinear points with equal pens are merged.
    std::vector<CDPoint> centres;
    {
        std::vector<C3DDPoint> p2;
        std::vector<WORD> q2;
        if (!pts.empty()) p2.push_back(pts[0]), q2.push_back(pens[0]);
        // p2 holds the points up to i; the candidate middle point is pts[j].
        size_t j = 1;
        while (j + 1 < pts.size()) {
            // The triple starts at the last kept point, not at the previous input point, so a long
            // straight run is measured from its true beginning.
            CDPoint a(p2.back().x, p2.back().y), b(pts[j].x, pts[j].y), c(pts[j + 1].x, pts[j + 1].y);
            CDPoint centre;
            if (!GetMaybeCenter(centre, a, b, c)) {
                if (q2.back() == pens[j]) {
                    ++j; // the middle point goes; the same place is tried again
                    continue;
                }
                // Collinear, but the pen changes here, so the point must stay. It serves as its
                // own centre to keep the centres in step with the points.
                centre = b;
            }
            centres.push_back(centre);
            p2.push_back(pts[j]);
            q2.push_back(pens[j]);
            ++j;
        }
        for (; j < pts.size(); ++j)
            p2.push_back(pts[j]), q2.push_back(pens[j]);
        pts.swap(p2);
        pens.swap(q2);
        // The loop yields one centre for each inner point, n - 2 in all. Repeating the last gives
        // one per segment, the n - 1 tested below.
        if (!centres.empty()) centres.push_back(centres.back());
    }
    const int n = int(pts.size());
    std::vector<tagLASERARCMARK> marks;
    marks.resize(size_t(n));
    for (int k = 0; k < n; ++k)
        marks[size_t(k)].x = pts[size_t(k)].x, marks[size_t(k)].y = pts[size_t(k)].y,
        marks[size_t(k)].z = pts[size_t(k)].z;
    ArcWork w{pts, pens, marks};
    if (n < 3 || int(centres.size()) != n - 1) {
        for (int k = 0; k < n; ++k)
            w.Corner(k);
    } else {
        auto unit = [&](int a, int b) {
            const double dx = pts[size_t(b)].x - pts[size_t(a)].x, dy = pts[size_t(b)].y - pts[size_t(a)].y;
            const double l = std::hypot(dx, dy);
            return l > 0.0 ? CDPoint(dx / l, dy / l) : CDPoint(0, 0);
        };
        int s = 0;
        // Extends a run from s while each segment fits its circle within 0.02. A segment that
        // fails ends the run at its start point, and the next run begins at its far point.
        for (int i = 0; i < n - 1; ++i) {
            CDPoint c = centres[size_t(i)], p = w.P(i), q = w.P(i + 1);
            bool cont = IsPartOfArc(c, p, q, 0.02) != 0;
            if (cont && i >= 1 && i < n - 1) {
                const CDPoint a = unit(i - 1, i), b = unit(i, i + 1);
                // Neighbouring directions may differ by a chord of at most 1, a turn of 60
                // degrees. Sharper bends break the arc even if the points lie on one circle.
                cont = std::hypot(b.x - a.x, b.y - a.y) <= 1.0;
            }
            if (cont) continue;
            if (i - s >= 2)
                w.Fit(s, i);
            else
                w.Corner(s), w.Corner(i);
            // The breaking segment belongs to no run, so both its ends are corners.
            w.Corner(i);
            w.Corner(i + 1);
            s = i + 1;
        }
        if (n - 1 - s >= 2)
            w.Fit(s, n - 1);
        else
            w.Corner(s), w.Corner(n - 1);
    }
    points.SetSize(n);
    pensIn.SetSize(n);
    marksOut.SetSize(n);
    for (int k = 0; k < n; ++k) {
        points[k] = pts[size_t(k)];
        pensIn[k] = pens[size_t(k)];
        marksOut[k] = marks[size_t(k)];
    }
}

// Lowers the higher speed to what the table can reach from the lower one within the given pulses,
// and returns 1 if it changed. The caller decides which end is which; the lower speed is only
// read. The sums are rebuilt on each call, while LimitSpeeds makes them once for the whole path.
int LimitOneSegment(const C3DDPoint& unit, int pulses, int mainAxis, double* lower, double* higher,
                    CDWordArray& seps, CWordArray& counts, tagDEVICEPARA& device) {
    if (seps.GetSize() == 0) return 0;
    const CountSums sums(counts);
    const double reach =
        Reachable(*lower, unit, pulses, mainAxis, seps, counts, sums, device, GetLaserMMPerPulse(device, 0));
    if (*higher - reach >= 0.00001) {
        *higher = reach;
        return 1;
    }
    return 0;
}

namespace {

// The reachability passes on vectors, with the table sums made once.
void LimitSpeeds(const std::vector<C3DDPoint>& pts, std::vector<double>& v, CDWordArray& seps,
                 CWordArray& counts, tagDEVICEPARA& device) {
    const size_t segs = pts.size() < 2 ? 0 : pts.size() - 1;
    if (segs == 0 || seps.GetSize() == 0) return;
    const CountSums sums(counts);
    const double m = GetLaserMMPerPulse(device, 0);
    // True while a segment waits on the stack, so that none is queued twice.
    std::vector<char> marked(segs, 1);
    std::vector<size_t> stack;
    stack.reserve(segs);
    // Pushed from last to first, so the path is first worked through from its beginning.
    for (size_t k = segs; k-- > 0;)
        stack.push_back(k);
    while (!stack.empty()) {
        const size_t k = stack.back();
        stack.pop_back();
        if (!marked[k]) continue;
        // Cleared before the work, so that a later change at a shared joint can queue this segment
        // again.
        marked[k] = 0;
        const C3DDPoint d = Sub(pts[k + 1], pts[k]);
        const double l = Len(d, HasZ(device));
        if (!(l > 0.0)) continue;
        const C3DDPoint u(d.x / l, d.y / l, d.z / l);
        const SegPulses p = PulsesOf(d, device);
        const int main = MainOf(p);
        double& a = v[k];
        double& b = v[k + 1];
        double* lo = a <= b ? &a : &b;
        double* hi = a <= b ? &b : &a;
        const double reach = Reachable(*lo, u, main == 1 ? p.ny : p.nx, main, seps, counts, sums, device, m);
        // Speeds are only ever lowered, and by at least 0.00001 each time, so the loop comes to an
        // end. A drop at one joint can make the speed at the next one unreachable, which is why
        // both neighbours are checked again.
        if (*hi - reach >= 0.00001) {
            *hi = reach;
            // The neighbours sharing the lowered joint are seen again, the earlier one first.
            if (k + 1 < segs && !marked[k + 1]) marked[k + 1] = 1, stack.push_back(k + 1);
            if (k > 0 && !marked[k - 1]) marked[k - 1] = 1, stack.push_back(k - 1);
        }
    }
}

} // namespace

// Missing speeds count as 0 and surplus ones are dropped, so the array comes back with one speed
// per point. Points and device must already be in planner units.
void LimitJointSpeeds(C3DPointArray& points, CArray<double, double>& speeds, CDWordArray& seps,
                      CWordArray& counts, tagDEVICEPARA& device) {
    std::vector<C3DDPoint> pts(points.GetData(), points.GetData() + points.GetSize());
    std::vector<double> v(speeds.GetData(), speeds.GetData() + speeds.GetSize());
    v.resize(pts.size(), 0.0);
    LimitSpeeds(pts, v, seps, counts, device);
    speeds.SetSize(INT_PTR(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        speeds[INT_PTR(i)] = v[i];
}

// Rounds positions, not segment lengths, so errors don't add up along the path. With 0.02 mm per
// pulse, 1.013 becomes 51 pulses, or 1.02. The X value of m is used for y too, so the device must
// have passed through ScaleToMainAxis.
void SnapToPulseGrid(C3DPointArray& points, tagDEVICEPARA& device) {
    const double m = GetLaserMMPerPulse(device, 0);
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        points[i].x = LaserMM2PulseNumber(0, points[i].x, device) * m;
        points[i].y = LaserMM2PulseNumber(1, points[i].y, device) * m;
        if (HasZ(device))
            points[i].z = LaserMM2PulseNumber(2, points[i].z, device) * GetLaserMMPerPulse(device, 2);
    }
}

// Chooses the top speed of a segment as a separation, where a larger number is slower. Pulses are
// first spent on the ramp between the two end speeds, and the rest decides how far above the
// faster end the segment may climb.
int GetReachableTopSep(CDWordArray& seps, CWordArray& counts, int pulses, unsigned slower, unsigned faster,
                       unsigned limit) {
    if (seps.GetSize() == 0) return int(limit);
    const int is = Index(seps, slower), ifa = Index(seps, faster), il = Index(seps, limit);
    if (ifa >= il) return int(limit);
    int64_t R = pulses;
    for (int j = is; j < ifa; ++j) {
        const int c = CountAt(counts, j);
        if (c >= R) {
            R = 0;
            break;
        }
        R -= c;
    }
    const int reserve = GetLaserJobCruiseReserve();
    // What is left doesn't exceed the cruise reserve of the job, so there is no climb above the
    // faster end.
    if (R <= reserve) return int(faster);
    // Halved because each entry climbed must also be descended.
    int64_t half = (R - reserve) / 2;
    for (int j = ifa; j <= il && j < seps.GetSize(); ++j) {
        // Stops climbing once less than half of the segment would remain. With 1000 pulses,
        // reserve 100, equal end speeds and counts of 100, half runs 450, 350, 250, 150, and the
        // climb stops three entries above the faster end.
        if (half < pulses / 4) return int(seps[j]);
        const int c = CountAt(counts, j);
        if (c >= half) return int(limit);
        half -= c;
    }
    return int(limit);
}

// Distributes the pulses over the ramp entries and stores the start and top entries with their
// pulses. The record's nTopIndex is also an input, the highest entry allowed, so it must be set
// before the call.
void FillNewMoveLineIndices(tagNEWMOVELINE& rec, int pulses, unsigned slower, unsigned faster,
                            CDWordArray& seps, CWordArray& counts, int accelerating) {
    const int is = Index(seps, slower), ifa = std::max(is, Index(seps, faster));
    const int T = std::max<int>(rec.nTopIndex, ifa);
    int64_t R = pulses;
    int top = -1;
    // The one-way ramp between the end speeds. If the pulses run out here, the top lies at that
    // entry, below the faster end.
    for (int j = is; j < ifa; ++j) {
        const int c = CountAt(counts, j);
        if (c >= R) {
            top = j;
            break;
        }
        R -= c;
    }
    if (top < 0) {
        for (int j = ifa; j <= T; ++j) {
            // Above the faster end each entry is passed twice, once up and once down.
            const int c2 = 2 * CountAt(counts, j);
            if (c2 >= R) {
                top = j;
                break;
            }
            R -= c2;
        }
        if (top < 0) {
            top = T;
            // The loop has already taken the top entry's own share, so it is given back. With
            // counts of 10, entries 2 and 4 as ends, top 6 and 100 pulses, 20 are left after the
            // loop and the top gets 40.
            R += 2 * CountAt(counts, T);
        }
    }
    const CountSums sums(counts);
    rec.nTopIndex = int16_t(top);
    rec.nTopPulses = uint16_t(std::clamp<int64_t>(R, 0, 65535));
    if (accelerating) {
        rec.nStartIndex = int16_t(is);
        rec.nStartPulses = uint16_t(top == is ? std::clamp<int64_t>(R, 0, 65535) : CountAt(counts, is));
    } else if (top > ifa) {
        rec.nStartIndex = int16_t(ifa);
        // The start entry gets what remains after the ramp from top to slower end, the top itself
        // and the entries between start and top. In the same example that is 100 - 40 - 40 - 10 =
        // 10, so the parts add up to the segment.
        const int64_t s = int64_t(pulses) - sums.Sum(is, top) - R - sums.Sum(ifa + 1, top);
        rec.nStartPulses = uint16_t(std::clamp<int64_t>(s, 0, 65535));
    } else {
        rec.nStartIndex = int16_t(top);
        rec.nStartPulses = uint16_t(std::clamp<int64_t>(R, 0, 65535));
    }
}

namespace {

// All four known pens have the highest bit set and the low four bits clear, leaving room for the
// main axis that Build adds. Other pens give 0, like a travel move.
uint8_t PenNibble(WORD pen) {
    switch (pen) {
    case 1:
        return 0x80;
    case 2:
        return 0xA0;
    case 3:
        return 0xC0;
    case 4:
        return 0x90;
    default:
        return 0;
    }
}

// Turns each segment with X or Y pulses into one record and appends it. Joint speeds become
// separations on the segment's main axis, a top speed is chosen, and FillNewMoveLineIndices shares
// out the pulses.
void Build(CNewMoveLineArray& out, const std::vector<C3DDPoint>& pts, const std::vector<WORD>& pens,
           const std::vector<tagLASERARCMARK>* marks, const std::vector<double>& v, CDWordArray& seps,
           CWordArray& counts, int mode, tagDEVICEPARA& device, tagSPEEDPARA& speed) {
    const CountSums sums(counts);
    const bool z = HasZ(device);
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const C3DDPoint d = Sub(pts[k + 1], pts[k]);
        SegPulses p = PulsesOf(d, device);
        const WORD pen = pens[k];
        // A travel move within one pulse of a true diagonal becomes exactly diagonal: 501 and 500
        // are both written as 500.
        if (pen == 0 && p.nx > 0 && p.ny > 0 && std::abs(p.nx - p.ny) <= 1) p.nx = p.ny;
        if (p.nx == 0 && p.ny == 0) continue;
        const int nz = int(std::min(65535.0, std::fabs(std::trunc(d.z))));
        const int main = MainOf(p);
        const int N = main == 1 ? p.ny : p.nx;
        const double w = pen != 0 ? speed.dWorkSpeed : speed.dMoveSpeed;
        const double l = Len(d, z);
        const C3DDPoint u = l > 0.0 ? C3DDPoint(d.x / l, d.y / l, d.z / l) : C3DDPoint();
        unsigned J = SepOfRate(MainRate(v[k], u, main, device), seps);
        unsigned K = SepOfRate(MainRate(v[k + 1], u, main, device), seps);
        const unsigned L = SepOfRate(MainRate(w, u, main, device), seps);
        // A larger separation is slower, so taking the maximum keeps both joint speeds at or below
        // the speed of the pen.
        J = std::max(J, L);
        K = std::max(K, L);
        const unsigned slower = std::max(J, K), faster = std::min(J, K);
        unsigned top;
        if (mode == 0) {
            // Inside an arc the faster joint speed is held, with no climb between the points.
            const bool arc = marks && ((*marks)[k].nFlag & 2) && ((*marks)[k + 1].nFlag & 2);
            top = arc ? faster : unsigned(GetReachableTopSep(seps, counts, N, slower, faster, L));
        } else {
            top = L;
        }
        tagNEWMOVELINE r;
        r.nPulseX = uint16_t(p.nx);
        r.nPulseY = uint16_t(p.ny);
        r.nPulseZ = uint16_t(nz);
        // A bit is set for positive movement and also for none. Moving only towards negative x
        // gives 2 + 4 = 6.
        r.byDirection = uint8_t((p.nx == 0 || d.x > 0 ? 1 : 0) | (p.ny == 0 || d.y > 0 ? 2 : 0) |
                                (nz == 0 || d.z > 0 ? 4 : 0));
        r.byLineMode = uint8_t(main | PenNibble(pen));
        // Must come before the next call, which reads it as the upper limit. Equal end speeds
        // count as accelerating.
        r.nTopIndex = int16_t(Index(seps, top));
        FillNewMoveLineIndices(r, N, slower, faster, seps, counts, J >= K ? 1 : 0);
        out.Add(r);
    }
}

} // namespace

// Appends to out without clearing it. Short pen, speed and mark arrays are filled up to the number
// of points, so Build can index them all alike. Points must be in planner units and the device
// already scaled.
void BuildNewMoveLines(CNewMoveLineArray& out, C3DPointArray& points, CWordArray& pens, CArcMarkArray* marks,
                       CArray<double, double>& speeds, CDWordArray& seps, CWordArray& counts, int mode,
                       tagDEVICEPARA& device, tagSPEEDPARA& speed) {
    if (seps.GetSize() == 0) return;
    std::vector<C3DDPoint> pts(points.GetData(), points.GetData() + points.GetSize());
    std::vector<WORD> pn(pens.GetData(), pens.GetData() + pens.GetSize());
    pn.resize(pts.size(), 0);
    std::vector<double> v(speeds.GetData(), speeds.GetData() + speeds.GetSize());
    v.resize(pts.size(), 0.0);
    std::vector<tagLASERARCMARK> mk;
    if (marks) mk.assign(marks->GetData(), marks->GetData() + marks->GetSize());
    mk.resize(pts.size());
    Build(out, pts, pn, marks ? &mk : nullptr, v, seps, counts, mode, device, speed);
}

// Plans a whole polyline: checks the input, scales it, merges straight runs, marks arcs, removes
// empty segments and splits long ones. It then sets joint speeds, limits them to what the table
// can reach, snaps to pulses and builds the records. Returns their number, or 0 for unusable
// input.
unsigned GetLaserRealNewMoveLineArray(CNewMoveLineArray& out, C3DPointArray& points, CWordArray& pens,
                                      CDWordArray& seps, CWordArray& counts, int mode,
                                      tagDEVICEPARA& deviceIn, tagSPEEDPARA& speed, int, int keepPoints,
                                      int) {
    out.RemoveAll();
    if (points.GetSize() < 2 || seps.GetSize() == 0 || counts.GetSize() == 0) return 0;
    // A copy, because scaling overwrites axis blocks and the Z flag may be cleared; the caller's
    // record stays unchanged.
    tagDEVICEPARA device = deviceIn;
    if (!jobwriters::IsAxisUsable(device.axisX) || !jobwriters::IsAxisUsable(device.axisY)) return 0;
    // The negated comparisons also reject NaN. All checks come before the scaling, so refused
    // input leaves the points unchanged.
    if (!(speed.dWorkSpeed >= 0.0) || !(speed.dMoveSpeed >= 0.0) || !std::isfinite(speed.dWorkSpeed) ||
        !std::isfinite(speed.dMoveSpeed))
        return 0;
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return 0;
    const bool z = HasZ(device);
    if (z && !jobwriters::IsAxisUsable(device.axisZ)) device.nZAxisFlag = 0;

    ScaleToMainAxis(points, device);
    std::vector<C3DDPoint> pts(points.GetData(), points.GetData() + points.GetSize());
    std::vector<WORD> pens2(pens.GetData(), pens.GetData() + pens.GetSize());
    pens2.resize(pts.size(), 0);

    // 2. Merge of nearly collinear runs with equal pens (linear compaction).
    if (!keepPoints && pts.size() > 2) {
        std::vector<C3DDPoint> p2{pts[0]};
        std::vector<WORD> q2{pens2[0]};
        C3DDPoint b = pts[1];
        WORD pb = pens2[1];
        for (size_t i = 2; i < pts.size(); ++i) {
            // The candidate b is compared from the last kept point. When it is absorbed, it moves
            // on to the next point and takes that point's pen, which belongs to the segment still
            // to come.
            const C3DDPoint& a = p2.back();
            if (q2.back() == pb && IsSameDirection(device, Sub(b, a), Sub(pts[i], b))) {
                b = pts[i];
                pb = pens2[i];
                continue;
            }
            p2.push_back(b);
            q2.push_back(pb);
            b = pts[i];
            pb = pens2[i];
        }
        p2.push_back(b);
        q2.push_back(pb);
        pts.swap(p2);
        pens2.swap(q2);
    }

    // 3. Arc marks on the millimetre points.
    const bool arcMode = mode == 0 && speed.nBandValue[0] >= 0.00001;
    std::vector<tagLASERARCMARK> marks;
    if (arcMode) {
        C3DPointArray mm;
        CWordArray mp;
        mm.SetSize(INT_PTR(pts.size()));
        mp.SetSize(INT_PTR(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i) {
            // The axis ratios are undone for the fitting, since a circle in millimetres is an
            // ellipse in planner units when the axes differ.
            mm[INT_PTR(i)] = C3DDPoint(pts[i].x / g_rx, pts[i].y / g_ry, pts[i].z);
            mp[INT_PTR(i)] = pens2[i];
        }
        CArcMarkArray am;
        MarkLaserArcs(am, mm, mp, 0);
        // Points may have been removed, so points, pens and marks are all replaced together to
        // keep their indices aligned.
        pts.assign(mm.GetData(), mm.GetData() + mm.GetSize());
        pens2.assign(mp.GetData(), mp.GetData() + mp.GetSize());
        marks.assign(am.GetData(), am.GetData() + am.GetSize());
        for (auto& p : pts)
            p.x *= g_rx, p.y *= g_ry;
    }

    // 4. Segment pulses: zero segments go, long ones are split.
    auto dropZero = [&]() {
        if (pts.empty()) return;
        std::vector<C3DDPoint> p2{pts[0]};
        std::vector<WORD> q2{pens2[0]};
        std::vector<tagLASERARCMARK> m2;
        if (arcMode) m2.push_back(marks[0]);
        for (size_t i = 1; i < pts.size(); ++i) {
            // Measured from the last kept point, so tiny steps add up: two steps of 0.4 pulses
            // make 0.8, which rounds to 1 and is kept.
            const SegPulses p = PulsesOf(Sub(pts[i], p2.back()), device);
            if (std::max({p.nx, p.ny, p.nz}) == 0) {
                // The segment leaving the dropped point now starts at the kept one, so its pen
                // moves there.
                q2.back() = pens2[i];
                continue;
            }
            p2.push_back(pts[i]);
            q2.push_back(pens2[i]);
            if (arcMode) m2.push_back(marks[i]);
        }
        pts.swap(p2);
        pens2.swap(q2);
        if (arcMode) marks.swap(m2);
    };
    dropZero();
    {
        std::vector<C3DDPoint> p2;
        std::vector<WORD> q2;
        std::vector<tagLASERARCMARK> m2;
        for (size_t i = 0; i < pts.size(); ++i) {
            p2.push_back(pts[i]);
            q2.push_back(pens2[i]);
            if (arcMode) m2.push_back(marks[i]);
            if (i + 1 == pts.size()) break;
            const C3DDPoint d = Sub(pts[i + 1], pts[i]);
            const SegPulses p = PulsesOf(d, device);
            const int U = std::max({p.nx, p.ny, p.nz});
            if (U > kMaxSegmentPulses) {
                // Rounded up: 70,000 pulses give 3 parts of about 23,333. The inserted points
                // inherit the pen and arc mark of the segment's start.
                const int parts = (U + kMaxSegmentPulses - 1) / kMaxSegmentPulses;
                for (int k = 1; k < parts; ++k) {
                    const double t = double(k) / parts;
                    p2.push_back(C3DDPoint(pts[i].x + d.x * t, pts[i].y + d.y * t, pts[i].z + d.z * t));
                    q2.push_back(pens2[i]);
                    if (arcMode) m2.push_back(marks[i]);
                }
            }
        }
        pts.swap(p2);
        pens2.swap(q2);
        if (arcMode) marks.swap(m2);
    }
    dropZero();

    // 5. Junction speeds.
    const double m = GetLaserMMPerPulse(device, 0);
    // Takes the last table entry as the fastest. At 800 ticks and 0.01 mm per pulse, vmax is
    // 20,000 * 0.01 = 200 mm per second.
    const double last = double(seps[seps.GetSize() - 1]);
    const double vmax = last > 0.0 ? kClock / last * m : 0.0;
    const size_t n = pts.size();
    std::vector<double> v(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const C3DDPoint a = Sub(pts[i], pts[i - 1]), b = Sub(pts[i + 1], pts[i]);
        const bool straight = IsSameDirection(device, a, b) != 0;
        if (mode != 0) {
            // Outside mode 0 a joint is either passed at full speed or is a stop.
            v[i] = straight ? vmax : 0.0;
            continue;
        }
        double arcSpeed = vmax;
        bool haveArc = false;
        if (arcMode && (marks[i].nFlag & 2)) {
            arcSpeed = GetArcSpeed(speed, marks[i].dRadius, vmax);
            haveArc = true;
            // Within an arc the radius alone sets the speed. Where an arc meets another piece,
            // both the arc and the corner limit apply and the smaller wins.
            if (!(marks[i].nFlag & 1)) {
                v[i] = arcSpeed;
                continue;
            }
        }
        double s = straight ? vmax
                            : GetCornerSpeed(C3DDPoint(a.x / g_rx, a.y / g_ry, a.z),
                                             C3DDPoint(b.x / g_rx, b.y / g_ry, b.z), device, vmax, speed);
        v[i] = haveArc ? std::min(arcSpeed, s) : s;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        if (mode != 0) {
            if (pens2[k] == 1) {
                v[k] = std::min(v[k], speed.dWorkSpeed);
                v[k + 1] = std::min(v[k + 1], speed.dWorkSpeed);
            }
            continue;
        }
        // Each segment caps both its joints, so a joint between a cut at 50 and a travel move at
        // 200 is passed at no more than 50.
        const double cap = pens2[k] != 0 ? speed.dWorkSpeed : speed.dMoveSpeed;
        v[k] = std::min(v[k], cap);
        v[k + 1] = std::min(v[k + 1], cap);
    }
    // The path starts and ends at rest. This has to be set before LimitSpeeds, which builds the
    // first and last ramps from these zeros.
    if (n) v[0] = v[n - 1] = 0.0;

    // 8. Reachability, 9. pulse grid, 10. records.
    LimitSpeeds(pts, v, seps, counts, device);
    for (auto& p : pts) {
        p.x = LaserMM2PulseNumber(0, p.x, device) * m;
        p.y = LaserMM2PulseNumber(1, p.y, device) * m;
        if (HasZ(device)) p.z = LaserMM2PulseNumber(2, p.z, device) * GetLaserMMPerPulse(device, 2);
    }
    Build(out, pts, pens2, arcMode ? &marks : nullptr, v, seps, counts, mode, device, speed);

    // The caller gets back the points actually planned, snapped and still in planner units, with
    // pens to match. Their number can differ from the input because of merging and splitting.
    points.SetSize(INT_PTR(n));
    pens.SetSize(INT_PTR(n));
    for (size_t i = 0; i < n; ++i) {
        points[INT_PTR(i)] = pts[i];
        pens[INT_PTR(i)] = pens2[i];
    }
    return unsigned(out.GetSize());
}
