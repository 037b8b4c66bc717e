/*
 * Builds the separation and pulse count tables by following a slow-down pulse by pulse, and
 * converts between millimetres, pulses, speeds and table indexes. Separations shrink as the index
 * grows, and the lookups depend on that order. A speed becomes a separation by dividing the clock
 * by it, and the nearest entry then gives its step.
 */
#include "cutterusb/plotlink/pulsetables.h"

#include <algorithm>
#include <cmath>

namespace plotlink {

namespace {

// A count read from a device record: a value of at most 0 counts as 1.
int32_t AtLeastOne(int32_t v) {
    return v < 1 ? 1 : v;
}

// Entries past this are not built (indexes are 16-bit words): a speed record with a tiny
// acceleration would otherwise make the table without end.
constexpr size_t kMaxEntries = 65535;

} // namespace

// 200 pulses with subdivision 8 over 25 mm make 64 pulses per mm. A travel that is tiny, negative,
// NaN or infinite counts as 1, so the division stays finite.
double AxisDrive::PulsesPerMm() const {
    const double t = travel > 1e-9 && std::isfinite(travel) ? travel : 1.0;
    return double(AtLeastOne(pulses)) * double(AtLeastOne(subdivision)) / t;
}

double AxisDrive::MmPerPulse() const {
    return 1.0 / PulsesPerMm();
}

AxisDrive ReadAxis(const DeviceBytes& device, int axis) {
    const size_t base = axis == 0 ? 208 : 232;
    AxisDrive a;
    a.pulses = GetAt<int32_t>(device, base);
    a.travel = GetAt<double>(device, base + 8);
    a.subdivision = GetAt<int32_t>(device, base + 16);
    return a;
}

// Starts at the speed of the last row flagged 1 and slows down until the start frequency F is
// reached. Equal separations in a row are counted in k and become one entry. Without a usable row
// both tables hold a single entry.
size_t BuildPulseTables(PulseTables& tables, const SpeedBytes& speed, double clock, double p) {
    auto& T = tables.T;
    auto& N = tables.N;
    T.clear();
    N.clear();
    double V[5], A[5];
    int n = -1;
    for (int k = 0; k < 5; ++k) {
        V[k] = GetAt<double>(speed, 96 + 24 * k + 8);
        A[k] = GetAt<double>(speed, 96 + 24 * k + 16);
        if (GetAt<int32_t>(speed, 96 + 24 * k) == 1) n = k;
    }
    const uint32_t F = std::max<uint32_t>(GetAt<uint32_t>(speed, 216), 1);
    const double J = GetAt<float>(speed, 220);
    // Change of acceleration per second between two rows, from the difference of the squares: 400
    // mm/s with 50 and 600 mm/s with 20 give (400 - 2500) / 400 = -5.25.
    auto slope = [&](int row) {
        if (row < 1) return 0.0;
        const double dv = V[row] - V[row - 1];
        return dv != 0 ? (A[row] * A[row] - A[row - 1] * A[row - 1]) / (2 * dv) : 0.0;
    };
    // Built slowest-last and turned round at the end.
    std::vector<uint32_t> t;
    std::vector<uint16_t> c;
    uint32_t k = 0;
    if (n >= 0 && V[n] > 0 && p > 0 && std::isfinite(V[n] / p)) {
        const double first = std::clamp(std::trunc(clock * p / V[n]), 1.0, 4294967295.0);
        t.push_back(uint32_t(first));
        k = 1;
        uint32_t d = t.back();
        double v = std::trunc(V[n] / p);
        double e = A[n];
        double h = std::trunc(e / p);
        double o = slope(n);
        bool finalRamp = false;
        while (t.size() < kMaxEntries) {
            if (!(std::fabs(h) > 0) || !(v > 0)) break;
            // One pulse lasts 1/v seconds, so it costs |h|/v of speed: at 38400 pulses per second
            // and h = 1280 that is about 0.033.
            v = v - std::fabs(h) / v;
            if (!(v > double(F))) break;
            const uint32_t u = uint32_t(std::min(std::trunc(clock / v), 4294967295.0));
            if (u == d) {
                ++k;
            } else {
                c.push_back(uint16_t(k));
                t.push_back(u);
                k = 1;
                d = u;
            }
            if (n >= 1) {
                if (v + 0.0001 >= V[n - 1] / p) {
                    // u / clock is the length of this pulse in seconds. The acceleration moves
                    // towards the next slower row's value and is held there.
                    e = e - u * o / clock;
                    if (e >= A[n - 1]) e = A[n - 1];
                } else {
                    --n;
                    e = A[n];
                    o = slope(n);
                }
                h = std::trunc(e / p);
            } else {
                if (!finalRamp && v + 0.0001 < J / p) {
                    finalRamp = true;
                    e = A[0];
                    o = J != 0 ? A[0] * A[0] * 0.5 / J : 0.0;
                }
                if (finalRamp) {
                    const double x = u * o / clock;
                    // e is kept from going negative; once h truncates to 0, the loop ends.
                    if (e - x >= 0) e -= x;
                    h = std::trunc(e / p);
                }
            }
        }
    }
    c.push_back(1);
    t.push_back(std::max<uint32_t>(uint32_t(clock) / F, 1));
    if (k > 0) c.push_back(uint16_t(k));
    T.assign(t.rbegin(), t.rend());
    N.assign(c.rbegin(), c.rend());
    return T.size();
}

int64_t MmToPulses(const AxisDrive& axis, double mm) {
    const double v = mm * axis.PulsesPerMm();
    if (!(v == v)) return 0;
    constexpr double kLimit = 1099511627776.0; // 2^40
    const double m = std::min(std::trunc(std::fabs(v) + 0.5), kLimit);
    return v < 0 ? -int64_t(m) : int64_t(m);
}

// Binary search in a falling table. For {10000, 500, 104} and 302 it narrows to 500 and 104, both
// 198 away, and returns index 1.
size_t NearestTableIndex(const std::vector<uint32_t>& T, uint32_t s) {
    if (T.empty() || T[0] < s) return 0;
    size_t lo = 0, hi = T.size() - 1;
    if (hi == 0) return 0;
    while (hi > lo + 1) {
        const size_t mid = (lo + hi) / 2;
        if (T[mid] == s) return mid;
        if (s < T[mid])
            lo = mid;
        else
            hi = mid;
    }
    const uint64_t dHi = s > T[hi] ? s - T[hi] : T[hi] - s;
    const uint64_t dLo = s > T[lo] ? s - T[lo] : T[lo] - s;
    return dHi >= dLo ? lo : hi;
}

uint32_t SeparationOf(const std::vector<uint32_t>& T, double s) {
    if (s > 0.0001) return uint32_t(std::min(std::trunc(kClock / s + 0.5), 4294967295.0));
    return T.empty() ? 0 : T[0];
}

bool IndexStepsWithin(const std::vector<uint32_t>& T, double a, double b, int limit) {
    // The index carries the sign of the speed, so a reversal counts the steps of both sides: from
    // step 5 to step 5 the other way is 10.
    auto index = [&](double s) -> int64_t {
        const double m = std::fabs(s);
        if (!(m >= 0.0001)) return 0;
        const int64_t i =
            int64_t(NearestTableIndex(T, uint32_t(std::min(std::trunc(kClock / m + 0.5), 4294967295.0))));
        return s < 0 ? -i : i;
    };
    const int64_t d = index(a) - index(b);
    return (d < 0 ? -d : d) < limit;
}

} // namespace plotlink
