#include "moredialogs/gravestyle.h"

#include <cmath>

namespace {

// A double as an integer of [lo, hi]: saturated, NaN as 0.
long long Saturate(double v, long long lo, long long hi) {
    if (std::isnan(v)) return 0;
    if (v <= double(lo)) return lo;
    if (v >= double(hi)) return hi;
    return (long long)v;
}

} // namespace

double PercentToFraction(int percent) {
    return percent * 0.01;
}

int FractionToPercent(double fraction) {
    return int(Saturate(std::round(fraction * 100.0), INT32_MIN, INT32_MAX));
}
