/*
 * Turns a path with a speed at each point into motion records, one per segment. BuildMotionRecords
 * converts the segment to pulses and its speeds to step separations, where a larger separation is
 * slower. ChooseCruise then picks the speed to aim for, and SplitRamp spreads the pulses over the
 * table's steps. The longer axis, counted in pulses, sets the timing of both.
 */
#include "cutterusb/plotlink/motion.h"

#include <algorithm>
#include <cmath>

namespace plotlink {

PlanParams ReadPlanParams(const DeviceBytes& device, const SpeedBytes& speed) {
    PlanParams p;
    p.axis[0] = ReadAxis(device, 0);
    p.axis[1] = ReadAxis(device, 1);
    p.travelSpeed = GetAt<double>(speed, 80);
    p.cuttingSpeed = GetAt<double>(speed, 88);
    return p;
}

uint32_t ChooseCruise(const PulseTables& tb, int64_t a, uint32_t slow, uint32_t fast, uint32_t cruise) {
    const auto& T = tb.T;
    const auto& N = tb.N;
    const size_t i = NearestTableIndex(T, slow), e = NearestTableIndex(T, fast),
                 f = NearestTableIndex(T, cruise);
    // The faster end already runs at the cruise step, so there is nothing to weigh up.
    if (e >= f) return cruise;
    // Times in ticks, as 32-bit whole numbers.
    uint32_t g = 0;
    for (size_t k = i; k <= e; ++k) {
        if (N[k] >= a) {
            g += uint32_t(a) * T[k];
            a = 0;
            break;
        }
        a -= N[k];
        g += uint32_t(N[k]) * T[k];
    }
    // The pulses run out on the ramp between the two end speeds, so the choice makes no difference
    // to the time.
    if (a <= 0) return cruise;
    // Halved because each step above the faster end is passed twice, once speeding up and once
    // slowing down. From here g is the time when climbing towards cruise and h the time when
    // staying at the faster end speed.
    a /= 2;
    uint32_t h = g;
    size_t k = e;
    bool stopped = false;
    int64_t l = 0;
    for (; k < f; ++k) {
        if (N[k] >= a) {
            stopped = true;
            l = a;
            break;
        }
        a -= N[k];
        g += 2u * uint32_t(N[k]) * T[k];
        h += 2u * uint32_t(N[k]) * T[e];
    }
    if (stopped || a > 0) {
        if (!stopped) l = a; // k == f
        g += 2u * ((uint32_t(l) * T[k]) & 0x7FFFFFFFu);
        const int32_t gain = int32_t(h + 2u * ((uint32_t(l) * T[e]) & 0x7FFFFFFFu) - g);
        // Cruise must save at least twice its own time: with g at 100 ticks, h must be 300 or
        // more.
        return gain >= int32_t(2u * g) ? cruise : fast;
    }
    return int32_t(h - g) < int32_t(2u * g) ? fast : cruise;
}

// On entry rec.topStep is the highest step allowed; on return it is the step reached. Steps below
// the faster end are used once, those from there on twice. With 10 pulses in each step, ends at
// steps 0 and 2, a limit of 5 and 55 pulses, 20 go to steps 0 and 1, 20 to step 2, and 15 are left
// for top step 3.
void SplitRamp(jobfile::MotionRecord& rec, int64_t a, uint32_t slow, uint32_t fast, const PulseTables& tb,
               bool accelerating) {
    const auto& N = tb.N;
    const size_t i0 = NearestTableIndex(tb.T, slow), i1 = NearestTableIndex(tb.T, fast);
    const size_t P = std::min<size_t>(rec.topStep, tb.Last());
    int64_t r = a;
    size_t top = 0;
    bool found = false;
    for (size_t k = i0; k < i1; ++k) {
        if (r <= N[k]) {
            top = k;
            found = true;
            break;
        }
        r -= N[k];
    }
    if (!found) {
        size_t k = i1;
        for (; k <= P; ++k) {
            if (r <= 2 * int64_t(N[k])) break;
            r -= 2 * int64_t(N[k]);
        }
        if (k > P) {
            // The limit is reached with pulses left over, so they are all run at the top step,
            // including its own share taken off in the loop.
            r += 2 * int64_t(N[P]);
            top = P;
        } else {
            top = k;
        }
    }
    rec.topStep = uint16_t(top);
    rec.topPulses = uint16_t(r);
    if (accelerating) {
        rec.startStep = uint16_t(i0);
        rec.startPulses = uint16_t(top == i0 ? r : N[i0]);
        return;
    }
    // A slowing segment starts at its faster end, so the slow side is taken off first. In the
    // example above 25 remain, less 15 at the top: it starts at step 2 with 10 pulses.
    int64_t b = a;
    for (size_t k = i0; k < top; ++k)
        b -= N[k];
    if (i1 < top) {
        int64_t w = b - r;
        for (size_t k = i1 + 1; k < top; ++k)
            w -= N[k];
        rec.startStep = uint16_t(i1);
        rec.startPulses = uint16_t(uint64_t(w) & 0xFFFF);
    } else {
        rec.startStep = uint16_t(top);
        rec.startPulses = uint16_t(r);
    }
}

// v needs a speed for every point of path. A segment without movement still gives a record, with
// zero counts.
void BuildMotionRecords(std::vector<jobfile::MotionRecord>& records, const std::vector<PointMm>& path,
                        const std::vector<double>& v, const PulseTables& tb, const PlanParams& pp,
                        bool cutting) {
    if (tb.T.empty()) return;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double dx = path[i + 1].x - path[i].x, dy = path[i + 1].y - path[i].y;
        const double len = std::hypot(dx, dy);
        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
        // Taking the difference of converted positions keeps rounding from adding up: the counts
        // of all segments sum to the distance between the path's ends in pulses.
        const int64_t px = MmToPulses(pp.axis[0], path[i + 1].x) - MmToPulses(pp.axis[0], path[i].x);
        const int64_t py = MmToPulses(pp.axis[1], path[i + 1].y) - MmToPulses(pp.axis[1], path[i].y);
        const int64_t cx = px < 0 ? -px : px, cy = py < 0 ? -py : py;
        const int axis = cx < cy ? 1 : 0;
        const int64_t a = axis ? cy : cx;
        const double cruise = cutting ? pp.cuttingSpeed : pp.travelSpeed;
        // The axis moves at only its share of the path speed: for dx 3 and dy 4 with Y leading,
        // 100 mm/s becomes 80.
        const double g = std::fabs(axis ? uy : ux);
        auto sep = [&](double mmPerSecond) {
            return SeparationOf(tb.T, double(MmToPulses(pp.axis[axis], g * mmPerSecond)));
        };
        uint32_t S0 = sep(v[i]), S1 = sep(v[i + 1]);
        const uint32_t Sc = sep(cruise);
        // The larger separation is the slower one, so this holds both end speeds to the cruise
        // speed at most.
        S0 = std::max(S0, Sc);
        S1 = std::max(S1, Sc);
        jobfile::MotionRecord rec;
        const uint32_t slow = std::max(S0, S1), fast = std::min(S0, S1);
        rec.topStep = uint16_t(NearestTableIndex(tb.T, ChooseCruise(tb, a, slow, fast, Sc)));
        SplitRamp(rec, a, slow, fast, tb, S1 <= S0);
        rec.countX = uint16_t(cx);
        rec.countY = uint16_t(cy);
        rec.countZ = 0;
        rec.directions =
            uint8_t((px >= 0 ? jobfile::kDirXForward : 0) | (py >= 0 ? jobfile::kDirYForward : 0));
        rec.axis = uint8_t(axis);
        records.push_back(rec);
    }
}

} // namespace plotlink
