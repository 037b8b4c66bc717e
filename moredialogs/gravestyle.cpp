#include "moredialogs/gravestyle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

double PercentToFraction(int percent) {
    return percent * 0.01;
}

int FractionToPercent(double fraction) {
    // Rounded to a whole number, saturated at the int range; NaN gives 0.
    const double rounded = std::round(fraction * 100.0);
    if (std::isnan(rounded)) return 0;
    return int(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}
