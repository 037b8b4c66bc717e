// Pulse-table builders. Both ramps work per step pulse from one end of the speed range to the
// other; cost is linear in the pulses of the ramp, bounded by kMaxRampPulses.
#include "jobwriters/pulsetable.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr int kMaxEntries = 2047;
// No ramp of a usable record comes near this many pulses; a record with an acceleration too
// small to move the rate (or a rate too high to leave) ends its table here.
constexpr uint64_t kMaxRampPulses = uint64_t(1) << 22;

// Clamps instead of wrapping: a run of 70000 pulses is stored as 65535, where a plain cast would
// give 4464.
WORD CountWord(uint64_t n) {
    return WORD(std::min<uint64_t>(n, 0xFFFF));
}

// Exponential ramp: separations from the start rate down to the work speed's, falling as
// Tmin / (1 - exp(-coef t)).
void BuildExponentialRamp(CDWordArray& seps, CWordArray& counts, const tagSPEEDPARA& sp, double c, double m) {
    const double tmin = std::trunc(c * m / sp.dWorkSpeed - 1.0);
    const double tsoft = sp.curve[0].dCurveSpeed > 0.00001 ? std::trunc(c * m / double(sp.fSoftSpeed)) : 0.0;
    // nStartFreq must not be 0, as this is an integer division. If T is already no larger than
    // tmin, the loop returns on its first pulse and the table stays empty.
    double T = double(int64_t(c) / int64_t(sp.nStartFreq));
    double t = double(int64_t(T) / 16);
    uint64_t n = 1;
    const double coef = double(sp.fRampCoef) * 0.01;
    for (uint64_t step = 0; step < kMaxRampPulses; ++step) {
        // denom climbs from near 0 towards 1 as t grows, so the separation falls towards tmin:
        // with tmin = 499, a denom of 0.5 gives 998.
        const double denom = 1.0 - std::exp(-coef * t / c);
        double next = denom > 0.0 ? std::trunc(tmin / denom) : T;
        // The negated test also catches NaN. The separation can never rise, and pulses that leave
        // it unchanged are gathered in n.
        if (!(next < T)) {
            next = T;
            ++n;
        } else {
            // T is stored only when a smaller separation follows, so the one on which the loop
            // returns is not added.
            seps.Add(jobwriters::SaturateUInt32(T));
            counts.Add(CountWord(n));
            T = next;
            n = 1;
            if (seps.GetSize() >= kMaxEntries) return;
        }
        // Above tsoft, time advances by only a sixteenth of the separation, which stretches the
        // slow end of the ramp. A tsoft of 0 turns this off.
        if (T > tsoft && tsoft > 0.0)
            t += double(int64_t(next) / 16);
        else
            t += next;
        if (!(next > tmin)) return;
    }
}

// Curve ramp: from the top curve point down to the start rate, one pulse at a time, each new
// separation put in front. C0 is (dMoveSpeed, dWorkSpeed) taken as speed and acceleration.
void BuildCurveRamp(CDWordArray& out, CWordArray& outCounts, const tagSPEEDPARA& sp, double c, double m) {
    double speed[6], accel[6];
    speed[0] = sp.dMoveSpeed;
    accel[0] = sp.dWorkSpeed;
    // k ends on the highest point switched on; lower points down to C1 are used whether on or not.
    // C0 counts only when no point is on.
    int k = 0;
    for (int i = 1; i <= 5; ++i) {
        speed[i] = sp.curve[i - 1].dCurveSpeed;
        accel[i] = sp.curve[i - 1].dCurveAccel;
        if (sp.curve[i - 1].nCurveOn == 1) k = i;
    }
    // Change of acceleration per second between two points, from a2^2 - a1^2 = 2 K (v2 - v1).
    // Speeds 50 and 100 with accelerations 100 and 300 give 80000 / 100 = 800.
    auto slope = [&](int j) {
        const double dv = speed[j] - speed[j - 1];
        if (dv == 0.0 || !std::isfinite(dv)) return 0.0; // equal speeds: no change of acceleration
        return (accel[j] * accel[j] - accel[j - 1] * accel[j - 1]) / (2.0 * dv);
    };
    std::deque<uint32_t> seps;
    std::deque<WORD> counts;
    seps.push_front(jobwriters::SaturateUInt32(std::trunc(c * m / speed[k])));
    uint64_t pending = 1;
    double A = accel[k];
    double Q = std::trunc(speed[k] / m);
    double P = std::trunc(A / m);
    double K = k >= 2 ? slope(k) : 0.0;
    const double soft = double(sp.fSoftSpeed);
    const double coef = double(sp.fRampCoef);
    bool softStart = false;
    bool startExit = false;
    for (uint64_t step = 0;; ++step) {
        if (step >= kMaxRampPulses || !std::isfinite(Q)) break;
        // Over one pulse the rate changes by acceleration / rate. Q = 32000 with P = 320000 loses
        // 10; at 16 MHz both 32000 and 31990 truncate to a separation of 500, so that pulse only
        // raises pending.
        Q = Q - std::fabs(P) / Q;
        if (Q < 0.00001 || Q <= double(sp.nStartFreq)) {
            startExit = true;
            break;
        }
        const uint32_t next = jobwriters::SaturateUInt32(std::trunc(c / Q));
        if (next == seps.front()) {
            ++pending;
        } else {
            counts.push_front(CountWord(pending));
            seps.push_front(next);
            pending = 1;
            if (seps.size() >= size_t(kMaxEntries)) break;
        }
        if (k >= 2) {
            A = std::min(A - double(next) * K / c, accel[k - 1]);
            // Below the next point's speed, the ramp restarts from that point's own acceleration,
            // so rounding from the stretch above is not carried on.
            if (Q + 0.00001 < speed[k - 1] / m) {
                --k;
                A = accel[k];
                if (k >= 2) K = slope(k);
            }
        } else if (!softStart) {
            if (Q + 0.00001 < soft / m) {
                softStart = true;
                A = coef;
            }
        } else {
            // This rate brings the acceleration from coef to 0 just as the speed would reach 0:
            // coef 200 and soft speed 10 give 2000 per second, so 0.1 s, in which 10 is lost. A
            // negative result ends the ramp without a start-rate entry.
            A -= double(next) * (coef * coef / 2.0 / soft) / c;
            if (A < 0.0) break;
        }
        P = std::trunc(A / m);
    }
    // The front separation still lacks its count, whichever way the loop ended; without this the
    // two lists would differ in length.
    counts.push_front(CountWord(pending));
    if (startExit) {
        seps.push_front(uint32_t(int64_t(c) / int64_t(sp.nStartFreq)));
        counts.push_front(1);
    }
    const size_t n = std::min<size_t>(seps.size(), kMaxEntries);
    for (size_t i = 0; i < n; ++i) {
        out.Add(seps[i]);
        outCounts.Add(counts[i]);
    }
}

} // namespace

// Replaces the contents of both arrays, slowest entry first. dWorkSpeed is the final speed of the
// exponential ramp but an acceleration in the curve ramp. The result is 1 even if the table is
// empty.
int LaserCreatePulseSepTable(CDWordArray& separations, CWordArray& counts, tagSPEEDPARA& speed, int clock,
                             double mm) {
    separations.SetSize(0, 2048);
    counts.SetSize(0, 2048);
    const double c = double(clock);
    if (speed.nRampKind != 0)
        BuildExponentialRamp(separations, counts, speed, c, mm);
    else
        BuildCurveRamp(separations, counts, speed, c, mm);
    return 1;
}

int FindNearestPulseSep(CDWordArray& t, unsigned v) {
    const int size = int(t.GetSize());
    // Index 0 also stands for an empty or one-entry table, so it does not prove that an entry
    // exists.
    if (size < 2 || v > t[0]) return 0;
    int lo = 0, hi = size - 1;
    // Needs a falling table. The halves close in until v lies between neighbours lo and hi; a v
    // below all entries ends at the last one.
    while (hi > lo + 1) {
        const int mid = (lo + hi) / 2;
        if (t[mid] == v) return mid;
        if (t[mid] > v)
            lo = mid;
        else
            hi = mid;
    }
    // Doubles keep the differences signed, where unsigned ones would wrap. A tie goes to lo, the
    // slower entry: 450 between 500 and 400 gives 500.
    const double dh = std::fabs(double(v) - double(t[hi]));
    const double dl = std::fabs(double(v) - double(t[lo]));
    return dh < dl ? hi : lo;
}

void LimitRampBandCounts(CDWordArray& seps, CWordArray& counts, tagSPEEDPARA& sp, double m) {
    const int n = int(std::min(seps.GetSize(), counts.GetSize()));
    if (n == 0) return;
    int s = 0;
    double prevBudget = 0.0;
    for (int k = 0; k < 5; ++k) {
        const double limit = jobwriters::kPulseClock / (double(sp.nBandValue[k]) / m) - 0.00001;
        int e = n - 1;
        for (int i = 0; i < n; ++i)
            if (double(seps[i]) < limit) {
                e = i;
                break;
            }
        // The limits are totals from the start of the ramp, so each later band gets the
        // difference: totals of 640 and 1600 pulses leave 960 for the second.
        const double budgetTotal = std::trunc(double(sp.nBandLimit[k]) / m);
        const double budget = k == 0 ? budgetTotal : budgetTotal - prevBudget;
        prevBudget = budgetTotal;
        // Keeping each count at 1 or more can leave the sum too high, so scaling repeats: 1, 1, 98
        // with budget 50 becomes 1, 1, 49, then 1, 1, 48. It stops early when the budget barely
        // covers one pulse per entry.
        for (int round = 0; round < 64; ++round) {
            double sum = 0.0;
            for (int i = s; i <= e; ++i)
                sum += counts[i];
            if (!(sum > budget)) break;
            const double scale = budget / sum;
            for (int i = s; i <= e; ++i)
                counts[i] = WORD(std::max(1.0, std::trunc(double(counts[i]) * scale)));
            double after = 0.0;
            for (int i = s; i <= e; ++i)
                after += counts[i];
            if (!(after > budget) || !(budget >= double(e - s + 2))) break;
        }
        // A band that ends before s must not move the start back over entries already scaled.
        s = std::max(s, e + 1);
        if (s >= n) break;
    }
}

namespace jobwriters {

// Walks up from the start index w[4] to the top w[6], spends w[7] pulses there, then steps down
// until the main axis has no pulses left. The sum is in the units of tb.separations.
uint64_t ReplayRecordMicros(const uint16_t (&w)[8], const ReplayTable& tb, int limit) {
    const int axis = std::min<int>((w[3] >> 8) & 15, 2); // the low nibble of byte 7
    uint64_t left = w[axis];
    int idx = int(int16_t(w[4]));
    if (idx < 0) idx = 0;
    const int top = int(int16_t(w[6]));
    const int last = std::max(tb.count - 1, 0);
    // limit caps the speed: higher indices use the separation at limit, while the walk itself goes
    // on by the uncapped index.
    auto sepAt = [&](int i) -> uint64_t {
        const int j = std::min(i, limit);
        return j >= 0 && j < tb.count ? tb.separations[j] : 1;
    };
    auto countAt = [&](int i) -> uint64_t { return i >= 0 && i < tb.countEntries ? tb.counts[i] : 0; };
    uint64_t take = w[5];
    // With the start at or above the top there is no climb: w[7] goes unused and the walk turns
    // down after w[5] pulses.
    bool climbing = top > idx;
    uint64_t micros = 0;
    while (left > 0) {
        const uint64_t use = std::min(take, left);
        micros += use * sepAt(idx);
        left -= use;
        if (left == 0) break;
        const int before = idx;
        if (climbing) {
            idx = std::min(idx + 1, last);
            if (idx >= top) {
                idx = top;
                take = w[7];
                climbing = false;
            } else {
                take = countAt(idx);
            }
            // At the table's end the index stops moving; a count of 0 there would loop forever, so
            // the rest is spent at once.
            if (idx == before && take == 0) take = left;
        } else {
            idx = std::max(idx - 1, 0);
            take = countAt(idx);
            if (idx == before && take == 0) take = left;
        }
        if (take == 0 && idx == before) take = left;
    }
    return micros;
}

} // namespace jobwriters
