// Router motion planner: junction speeds per joint (corner, arc, axis and Z limits), the
// reachability passes over the acceleration table, and one motion record per segment.
// Cost: linear in the points per pass; the reachability passes repeat only around a lowered
// joint, and the merge of collinear points is one compaction pass.
#include <algorithm>
#include <cmath>
#include <vector>

#include "jobwriters/millplanner/millplanner.h"

namespace {

// Shared tolerance for lengths, speeds and sines, and the pulse rate at or below which the planner
// takes the slowest table entry.
constexpr double kEps = 0.00001;
// Segment counts go into 16-bit record fields, so PlanRouterMoves cuts longer segments before it
// plans any speed.
constexpr int kMaxSegmentPulses = 30000;

// A zero vector comes back unchanged, so the division brings no NaN into the direction tests.
C3DDPoint Unit(const C3DDPoint& v) {
    const double l = v.GetLength();
    return l > 0.0 ? C3DDPoint(v.x / l, v.y / l, v.z / l) : v;
}

double Component(const C3DDPoint& v, int k) {
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

// An index outside the table holds no pulses, so the walks over the table may step past either
// end.
int SepCount(CWordArray& counts, int i) {
    return i >= 0 && i < counts.GetSize() ? int(counts[i]) : 0;
}
// An empty table gives 1, and an index outside the table is clamped to its nearer end.
unsigned SepAt(CDWordArray& seps, int i) {
    if (seps.GetSize() == 0) return 1;
    i = std::clamp(i, 0, int(seps.GetSize()) - 1);
    return seps[i];
}

// Separation for a rate in pulses per second: rounded, or the slowest entry for a rate at or
// below the threshold.
unsigned SepOfRate(CDWordArray& seps, double rate, double threshold) {
    // Written as a negation so that a NaN rate also takes the slowest entry. With a clock of
    // 16,000,000, a rate of 64,000 gives a separation of 250.
    if (!(rate > threshold)) return SepAt(seps, 0);
    return jobwriters::SaturateUInt32(std::trunc(jobwriters::kPulseClock / rate + 0.5));
}

// Largest absolute pulse count of a vector's components and its axis (ties to the lower axis).
int MainAxisPulses(const tagDEVICEPARA& d, const C3DDPoint& v, int* axis) {
    const int nx = std::abs(RouterMM2Pulse(d, 0, v.x)), ny = std::abs(RouterMM2Pulse(d, 1, v.y)),
              nz = std::abs(RouterMM2Pulse(d, 2, v.z));
    int k = 0, n = nx;
    if (ny > n) k = 1, n = ny;
    if (nz > n) k = 2, n = nz;
    if (axis) *axis = k;
    return n;
}

// |pulses of a - pulses of b| on an axis, in 64 bits (saturating at the int range).
int PulseDifference(const tagDEVICEPARA& d, int axis, double a, double b) {
    const int64_t v = std::llabs(int64_t(RouterMM2Pulse(d, axis, a)) - int64_t(RouterMM2Pulse(d, axis, b)));
    return int(std::min<int64_t>(v, INT32_MAX));
}

} // namespace

// Moves each point to the position of its own pulse count, so later differences describe whole
// pulses. The feeds in w stay as they are.
void SnapToRouterGrid(CRouterPoints& points, const tagDEVICEPARA& d) {
    const double mx = jobwriters::TravelPerPulse(d.axisX), my = jobwriters::TravelPerPulse(d.axisY),
                 mz = jobwriters::TravelPerPulse(d.axisZ);
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        CV3DDPoint& p = points[i];
        p.x = RouterMM2Pulse(d, 0, p.x) * mx;
        p.y = RouterMM2Pulse(d, 1, p.y) * my;
        p.z = RouterMM2Pulse(d, 2, p.z) * mz;
    }
}

// The distance between two unit vectors is nearly their angle in radians, so the limit is about
// 0.06 degrees. A zero vector matches only another zero vector.
int IsSameDirection3D(const C3DDPoint& a, const C3DDPoint& b) {
    return (Unit(a) - Unit(b)).GetLength() < 0.001;
}

// Tells whether one axis may jump between speeds a and b, where c sizes the allowed step. Order
// and common sign do not matter: the pair is sorted, and two negative speeds are mirrored first.
int IsAxisJumpAllowed(double a, double b, double c, double mm, unsigned t0) {
    if (a < -kEps && b < -kEps) a = -a, b = -b;
    double lo = std::min(a, b);
    const double hi = std::max(a, b);
    // An axis at rest is taken to start at the speed of the slowest table entry instead of zero.
    if (std::fabs(lo) < kEps && t0 > 0) lo = mm * jobwriters::kPulseClock / double(t0);
    if (lo > -kEps) {
        // With c = 10 and lo = 20 the bound is 20 + 100 / 20 = 25, so hi = 24 passes and hi = 26
        // fails.
        if (std::fabs(lo) > c) return lo + c * c / std::fabs(lo) > hi;
        if (std::fabs(hi) <= c) return 1;
        return (hi - c * c / std::fabs(hi)) * 2.0 / 3.0 < lo;
    }
    // Here the axis reverses. Up to c the whole change must stay below c: with c = 10, -4 to 4
    // passes and -6 to 6 fails. A hi above c gives a positive reach and is refused.
    const double reach = std::fabs(hi) > c ? hi - c * c / std::fabs(hi) : hi - c;
    return reach < lo;
}

// Takes the directions before and after a joint in unscaled millimetres. A turn of more than 60
// degrees, where D exceeds 1, stops the tool; a smaller one allows factor / sine up to vmax, and a
// joint with Z motion must also pass the jump test on each axis.
double GetRouterCornerSpeed(const C3DDPoint& a, const C3DDPoint& b, const double* r, const tagDEVICEPARA& d,
                            double vmax, const tagSPEEDPARA& sp, CDWordArray& seps) {
    const C3DDPoint u1 = Unit(a), u2 = Unit(b);
    const double D = (u2 - u1).GetLength();
    if (D > 1.0) return 0.0;
    const double cosine = (2.0 - D * D) / 2.0;
    const double sine = std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
    if (sine < kEps) return vmax;
    const double factor = 0.01 * double(uint16_t(sp.nCornerFactor));
    const double S = std::min(vmax, factor / sine);
    if (std::fabs(a.z) < kEps && std::fabs(b.z) < kEps) return S;
    const double m = jobwriters::TravelPerPulse(d.axisX);
    const unsigned t0 = SepAt(seps, 0);
    double lo = 0.0, hi = S;
    // Bisection for the highest speed that passes on all three axes. lo holds a speed that passed,
    // or 0, so the result errs on the slow side; from S = 100 it takes 14 halvings to get within
    // 0.01.
    for (int round = 0; round < 200; ++round) {
        const double s = (lo + hi) / 2.0;
        bool pass = true;
        for (int k = 0; k < 3 && pass; ++k)
            pass = IsAxisJumpAllowed(Component(u1, k) * s, Component(u2, k) * s, factor / r[k], m, t0);
        if (s == lo || s == hi) break;
        if (pass)
            lo = s;
        else
            hi = s;
        if (std::fabs(lo - hi) < 0.01) break;
    }
    return std::min({lo, double(sp.fZCornerLimit), S});
}

// Lowers *higher when N pulses on axis k are too few to ramp up from *lower, and returns 1 if it
// did. *lower is never written, so one routine serves both acceleration and braking.
int LimitRouterSegment(const tagDEVICEPARA& d, const C3DDPoint& u, int N, int k, double* lower,
                       double* higher, CDWordArray& seps, CWordArray& counts) {
    const double uk = std::fabs(Component(u, k));
    const double rateLow = std::abs(RouterMM2Pulse(d, k, *lower * uk));
    const double rateHigh = std::abs(RouterMM2Pulse(d, k, *higher * uk));
    const unsigned sl = SepOfRate(seps, rateLow, kEps);
    const unsigned sh = SepOfRate(seps, rateHigh, kEps);
    if (sl == sh) return 0;
    int idx = FindNearestPulseSep(seps, sl);
    const int target = FindNearestPulseSep(seps, sh);
    int64_t left = N;
    // Each entry uses up its own pulse count. With counts 4, 3, 5 and N = 8, one pulse is left at
    // the third entry and the walk stops there.
    while (idx < target) {
        if (left <= SepCount(counts, idx)) break;
        left -= SepCount(counts, idx);
        ++idx;
    }
    const int last = int(seps.GetSize()) - 1;
    if (idx > last) idx = last;
    if (idx < 0) return 0;
    unsigned sep = seps[idx];
    // The speed reached is taken midway to the next entry: separations 200 and 180 give 190.
    if (idx < last) sep = unsigned((uint64_t(seps[idx]) + seps[idx + 1]) / 2);
    if (sep == 0 || uk == 0.0) return 0;
    const double reach = jobwriters::kPulseClock / double(sep) * jobwriters::TravelPerPulse(d.axisX) / uk;
    // A gain below kEps does not count as a change; otherwise rounding could keep the passes of
    // LimitRouterJoints going.
    if (*higher - reach >= kEps) {
        *higher = reach;
        return 1;
    }
    return 0;
}

// Lowers joint speeds until each segment can ramp between its two ends. Speeds only fall here, so
// any other cap on J has to be applied before the call.
void LimitRouterJoints(const tagDEVICEPARA& d, CRouterPoints& p, double* J, CDWordArray& seps,
                       CWordArray& counts) {
    const INT_PTR n = p.GetSize();
    if (n < 2) return;
    const INT_PTR segs = n - 1;
    std::vector<int> N(static_cast<size_t>(segs)), axis(static_cast<size_t>(segs));
    std::vector<char> marked(size_t(segs), 1);
    for (INT_PTR i = 0; i < segs; ++i)
        N[size_t(i)] = MainAxisPulses(d, p[i + 1] - p[i], &axis[size_t(i)]);
    // Each pass visits the marked segments in order; a lowering marks both neighbours (the next
    // one is visited in the same pass). The cap only guards against input valid paths never give.
    INT_PTR from = 0, to = segs - 1;
    for (int pass = 0; pass < 1000000 && from <= to; ++pass) {
        INT_PTR nextFrom = segs;
        for (INT_PTR i = from; i <= to; ++i) {
            if (!marked[size_t(i)]) continue;
            marked[size_t(i)] = 0;
            const C3DDPoint v = p[i + 1] - p[i];
            const C3DDPoint u = v.GetLength() < kEps ? v : Unit(v);
            // Only the faster end can be lowered, so pick the two ends by speed, not by position.
            double* lo = J[i] <= J[i + 1] ? &J[i] : &J[i + 1];
            double* hi = lo == &J[i] ? &J[i + 1] : &J[i];
            if (!LimitRouterSegment(d, u, N[size_t(i)], axis[size_t(i)], lo, hi, seps, counts)) continue;
            if (i > 0) {
                marked[size_t(i - 1)] = 1;
                nextFrom = std::min(nextFrom, i - 1);
            }
            if (i + 1 < segs) {
                marked[size_t(i + 1)] = 1;
                // Stretching the range inside the loop lets a lowering travel forward through the
                // whole path in one pass.
                to = std::max(to, i + 1);
            }
        }
        // No segment to the left was marked again, and those to the right were already visited in
        // this pass, so the speeds are settled. A stop at the end of the path works backwards, one
        // segment per pass.
        if (nextFrom == segs) break;
        from = nextFrom;
        to = from;
        for (INT_PTR i = from; i < segs; ++i)
            if (marked[size_t(i)]) to = i;
    }
}

// Picks the separation at the top of a segment's speed profile. The pulses of the ramp between the
// two end speeds and the cruise reserve come off first; the rest is shared by a further climb and
// its descent.
unsigned GetRouterTopSep(CDWordArray& seps, CWordArray& counts, int N, unsigned slower, unsigned faster,
                         unsigned limit) {
    const int is = FindNearestPulseSep(seps, slower), iff = FindNearestPulseSep(seps, faster),
              il = FindNearestPulseSep(seps, limit);
    if (il <= iff) return limit;
    int64_t R = N;
    for (int k = is; k <= iff; ++k) {
        if (R <= SepCount(counts, k)) {
            R = 0;
            break;
        }
        R -= SepCount(counts, k);
    }
    const int64_t reserve = GetRouterCruiseReserve();
    if (R <= reserve) return faster;
    // If 60 pulses remain above the reserve, the climb gets 30. With 12 pulses per entry it passes
    // two entries and returns the third, counted from iff.
    int64_t half = (R - reserve) / 2;
    for (int k = iff; k < il; ++k) {
        if (half <= SepCount(counts, k)) return SepAt(seps, k);
        half -= SepCount(counts, k);
    }
    return limit;
}

// Splits N pulses over the table entries. The caller must first put the limiting index in
// rec.topStep; it is read here and then replaced by the index really reached.
void FillRouterRecordIndices(jobfile::MotionRecord& rec, int N, unsigned slower, unsigned faster,
                             CDWordArray& seps, CWordArray& counts, int accelerating) {
    const int is = FindNearestPulseSep(seps, slower), iff = FindNearestPulseSep(seps, faster);
    const int limitTop = int(int16_t(rec.topStep));
    int64_t R = N;
    int top = -1;
    for (int k = is; k < iff; ++k) {
        if (R <= SepCount(counts, k)) {
            top = k;
            break;
        }
        R -= SepCount(counts, k);
    }
    if (top < 0) {
        // Above the faster end each entry is crossed twice, going up and coming down, so it costs
        // double.
        int k = iff;
        for (; k <= limitTop; ++k) {
            if (R <= 2 * int64_t(SepCount(counts, k))) {
                top = k;
                break;
            }
            R -= 2 * int64_t(SepCount(counts, k));
        }
        if (top < 0) {
            top = limitTop;
            // Pulses left over are spent at the limit, whose doubled count is added back. With 4
            // pulses per entry, is = 0, iff = 1, limitTop = 3 and N = 40, R becomes 20.
            R += 2 * int64_t(SepCount(counts, limitTop));
        }
    }
    auto sum = [&](int a, int b) {
        int64_t s = 0;
        for (int k = a; k <= b; ++k)
            s += SepCount(counts, k);
        return s;
    };
    rec.topStep = uint16_t(top);
    rec.topPulses = uint16_t(R);
    if (accelerating) {
        rec.startStep = uint16_t(is);
        rec.startPulses = uint16_t(top == is ? R : SepCount(counts, is));
    } else if (top > iff) {
        rec.startStep = uint16_t(iff);
        // The first step gets what the others leave, so the total stays N. In the case above: 40 -
        // 12 - 20 - 4 = 4.
        rec.startPulses = uint16_t(N - sum(is, top - 1) - R - sum(iff + 1, top - 1));
    } else {
        rec.startStep = uint16_t(top);
        rec.startPulses = uint16_t(R);
    }
}

// Writes one record per segment, with speeds taken from the joints in J and the segment's own
// limit. J, and marks if given, must be parallel to p.
void BuildRouterRecords(const tagDEVICEPARA& d, const tagSPEEDPARA& sp, const tagSPEEDRULER& ruler,
                        const double* r, CRouterRecords& out, CRouterPoints& p, CRouterMarks* marks,
                        const double* J, CDWordArray& seps, CWordArray& counts, int mode, int kind) {
    for (INT_PTR i = 1; i < p.GetSize(); ++i) {
        const CV3DDPoint d3 = p[i] - p[i - 1];
        // Counts are differences of converted positions, not conversions of a difference, so
        // rounding does not add up along the path.
        const int nx = PulseDifference(d, 0, p[i].x, p[i - 1].x);
        const int ny = PulseDifference(d, 1, p[i].y, p[i - 1].y);
        const int nz = PulseDifference(d, 2, p[i].z, p[i - 1].z);
        if (nx == 0 && ny == 0 && nz == 0) continue;
        jobfile::MotionRecord rec;
        rec.countX = uint16_t(nx);
        rec.countY = uint16_t(ny);
        rec.countZ = uint16_t(nz);
        // An axis that does not move gets its forward bit set.
        rec.directions = uint8_t((d3.x > 0 || nx == 0 ? jobfile::kDirXForward : 0) |
                                 (d3.y > 0 || ny == 0 ? jobfile::kDirYForward : 0) |
                                 (d3.z > 0 || nz == 0 ? jobfile::kDirZForward : 0));
        const C3DDPoint u = Unit(d3);
        int axis = 0, N = nx;
        if (ny > nx) axis = 1, N = ny;
        if (nz > ny && nz > nx) axis = 2, N = nz;
        rec.axis = uint8_t(axis);
        double w;
        if (nx == 0 && ny == 0)
            w = u.z > 0 ? sp.dLowSpeed : sp.dWorkSpeed;
        else
            w = mode == 0 ? sp.dMoveSpeed : sp.dWorkSpeed;
        // Caps the vertical part of the speed: with u.z = 0.5 and a lift speed of 5, w may be at
        // most 10.
        if (u.z != 0.0 && std::fabs(u.z) * w > double(d.nZLiftSpeed))
            w = double(d.nZLiftSpeed) / std::fabs(u.z);
        if (mode == 1 && ruler.nPointSpeedOn) w = std::min(w, p[i].w / 60.0);
        // Points are scaled by r, while speeds are along the unscaled path. For a pure X move with
        // r[0] = 1.6, G is 1.6, so 10 mm/s becomes 16 in scaled units.
        const double G = 1.0 / std::sqrt((u.x / r[0]) * (u.x / r[0]) + (u.y / r[1]) * (u.y / r[1]) +
                                         (u.z / r[2]) * (u.z / r[2]));
        const double um = std::fabs(Component(u, axis)) * G;
        auto sepOf = [&](double v) {
            const double rate = std::abs(RouterMM2Pulse(d, axis, v * um));
            return SepOfRate(seps, rate, kEps);
        };
        unsigned sStart = sepOf(J[i - 1]), sEnd = sepOf(J[i]);
        const unsigned sLim = sepOf(w);
        // A larger separation is slower, so max keeps both ends from exceeding the segment's
        // limit.
        sStart = std::max(sStart, sLim);
        sEnd = std::max(sEnd, sLim);
        const unsigned slower = std::max(sStart, sEnd), faster = std::min(sStart, sEnd);
        unsigned topSep;
        if (kind == 1)
            topSep = sLim;
        else if (marks && marks->GetSize() == p.GetSize() && ((*marks)[i - 1].nFlags & 2) &&
                 ((*marks)[i].nFlags & 2))
            topSep = faster;
        else
            topSep = GetRouterTopSep(seps, counts, N, slower, faster, sLim);
        // This index is only the upper bound that the next call reads; the order of the two lines
        // matters.
        rec.topStep = uint16_t(FindNearestPulseSep(seps, topSep));
        FillRouterRecordIndices(rec, N, slower, faster, seps, counts, sStart >= sEnd);
        out.Add(rec);
    }
}

// Turns the points of one path into records and returns their number, 0 if nothing moves. p is
// reworked in place: smoothed, merged, split and snapped, so the caller does not get its own
// points back.
int PlanRouterMoves(tagDEVICEPARA& d, tagSPEEDPARA& sp, tagSPEEDRULER& ruler, double* r, CRouterRecords& out,
                    CRouterPoints& p, CDWordArray& seps, CWordArray& counts, int mode) {
    out.RemoveAll();
    if (p.GetSize() < 2 || seps.GetSize() == 0) return 0;
    double vmaxFeed = 0.0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        vmaxFeed = std::max(vmaxFeed, p[i].w);
    auto setFeeds = [&] {
        for (INT_PTR i = 0; i < p.GetSize(); ++i)
            p[i].w = vmaxFeed;
    };
    const int kind = ClassifyRouterPath(p);
    if (ruler.nArcSmoothOn && kind == 0) {
        SmoothPlaneRuns(p, double(ruler.fArcSmoothTol));
        setFeeds();
    }
    // Merge: a point between two segments of one direction goes; the kept prefix never changes.
    {
        // o counts the kept points. For (0,0), (1,0), (2,0), (2,1) the second is overwritten by
        // the third, and three points remain.
        INT_PTR o = 1;
        for (INT_PTR i = 1; i < p.GetSize(); ++i) {
            if (o >= 2 && IsSameDirection3D(p[o - 1] - p[o - 2], p[i] - p[o - 1]))
                p[o - 1] = p[i];
            else
                p[o++] = p[i];
        }
        p.SetSize(o);
    }
    const bool arcMode = sp.nBandValue[0] > 0 && kind == 0;
    CRouterMarks marks;
    if (arcMode) {
        // Scaling by unequal ratios would turn circles into ellipses, so arcs are looked for in
        // unscaled coordinates and the scaling is put back afterwards.
        for (INT_PTR i = 0; i < p.GetSize(); ++i)
            p[i].x /= r[0], p[i].y /= r[1], p[i].z /= r[2];
        MarkRouterArcs(marks, p);
        for (INT_PTR i = 0; i < p.GetSize(); ++i)
            p[i].x *= r[0], p[i].y *= r[1], p[i].z *= r[2];
        setFeeds();
    }
    const bool haveMarks = arcMode && marks.GetSize() == p.GetSize();
    // Split segments longer than 30,000 pulses; drop segments of no pulse.
    auto rebuild = [&](bool split) {
        CRouterPoints q;
        CRouterMarks qm;
        q.SetSize(0, p.GetSize() + 16);
        q.Add(p[0]);
        if (haveMarks) qm.Add(marks[0]);
        INT_PTR prevIndex = 0;
        for (INT_PTR b = 1; b < p.GetSize(); ++b) {
            // Measuring from the last kept point lets steps of less than a pulse add up until they
            // make one. It is a copy because q.Add can move the array's storage.
            const CV3DDPoint a = q[q.GetSize() - 1];
            const int U = MainAxisPulses(d, p[b] - a, nullptr);
            if (U == 0) continue;
            if (split && U > kMaxSegmentPulses) {
                // Rounds up: 70,000 pulses give 3 pieces of about 23,333 each.
                const int n = (U + kMaxSegmentPulses - 1) / kMaxSegmentPulses;
                for (int j = 1; j < n; ++j) {
                    CV3DDPoint m = a + (p[b] - a) * (double(j) / n);
                    m.w = a.w;
                    q.Add(m);
                    if (haveMarks) qm.Add(marks[prevIndex]);
                }
            }
            q.Add(p[b]);
            if (haveMarks) qm.Add(marks[b]);
            prevIndex = b;
        }
        p.Swap(q);
        if (haveMarks) marks.Swap(qm);
    };
    rebuild(true);
    // Snapping can close up short segments, so these paths are rebuilt once more. A path of kind 0
    // is snapped only after its joint speeds are known, so that its angles come from the unrounded
    // points.
    if (kind != 0) {
        SnapToRouterGrid(p, d);
        rebuild(false);
    }
    const INT_PTR n = p.GetSize();
    if (n < 2) return 0;
    // The first and last entries stay 0: the path starts and ends at rest.
    std::vector<double> J(size_t(n), 0.0);
    const double m = jobwriters::TravelPerPulse(d.axisX);
    const double vmax =
        std::min(jobwriters::kPulseClock / double(std::max<DWORD>(1, seps[seps.GetSize() - 1])) * m,
                 double(sp.dMoveSpeed));
    for (INT_PTR i = 1; i + 1 < n; ++i) {
        const C3DDPoint a = p[i] - p[i - 1], b = p[i + 1] - p[i];
        double c;
        if (IsSameDirection3D(a, b))
            c = vmax;
        else
            c = GetRouterCornerSpeed(C3DDPoint(a.x / r[0], a.y / r[1], a.z / r[2]),
                                     C3DDPoint(b.x / r[0], b.y / r[1], b.z / r[2]), r, d, vmax, sp, seps);
        double j = c;
        if (haveMarks) {
            // Bit 2 gives the speed for the arc's radius, bit 1 the corner speed, both together
            // the lower of the two, and neither a stop.
            const int f = marks[i].nFlags;
            j = (f & 2) ? GetRouterArcSpeed(sp, marks[i].dRadius, vmax) : 0.0;
            if (f & 1) j = (f & 2) ? std::min(j, c) : c;
        }
        J[size_t(i)] = j;
        // A segment straight towards positive Z holds both of its ends to the low speed.
        if (std::fabs(a.x) < kEps && std::fabs(a.y) < kEps && a.z > 0) {
            J[size_t(i)] = std::min(J[size_t(i)], double(sp.dLowSpeed));
            J[size_t(i - 1)] = std::min(J[size_t(i - 1)], double(sp.dLowSpeed));
        }
        for (const C3DDPoint& w : {a, b}) {
            const double len = w.GetLength();
            // For a segment (3, 0, 4) and a lift speed of 8 the joint may run at 5 * 8 / 4 = 10.
            // Testing w.z first also keeps a zero length out of the division.
            if (w.z != 0.0 && std::fabs(w.z) * J[size_t(i)] / len > double(d.nZLiftSpeed))
                J[size_t(i)] = len * double(d.nZLiftSpeed) / std::fabs(w.z);
        }
        if (mode == 1) J[size_t(i)] = std::min(J[size_t(i)], double(sp.dWorkSpeed));
    }
    if (kind == 0) SnapToRouterGrid(p, d);
    if (mode == 1 && ruler.nPointSpeedOn)
        for (INT_PTR i = 1; i + 1 < n; ++i)
            J[size_t(i)] = std::min(J[size_t(i)], p[i].w / 60.0);
    LimitRouterJoints(d, p, J.data(), seps, counts);
    BuildRouterRecords(d, sp, ruler, r, out, p, haveMarks ? &marks : nullptr, J.data(), seps, counts, mode,
                       kind);
    if (mode == 1)
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            out[i].axis |= jobfile::kWorkLimit;
    return int(out.GetSize());
}
