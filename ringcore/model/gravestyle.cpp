/*
 * Exchanges the packed margins with a CDRect, tests for a second engraving kind, and narrows lead
 * angles to 16-bit whole degrees through one saturating helper.
 */
#include "ringcore/model/gravestyle.h"

#include <cmath>

namespace {

// A double as an integer of [lo, hi]: saturated, NaN as 0.
long long Saturate(double v, long long lo, long long hi) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, because converting a double outside the integer's
    // range is undefined.
    if (v <= double(lo)) return lo;
    if (v >= double(hi)) return hi;
    return (long long)v;
}

} // namespace

CDRect tagGRAVEKNIFESTYLE::GetMargin() const {
    CDRect r;
    r.left = rcMargin.left;
    r.right = rcMargin.right;
    r.top = rcMargin.top;
    r.bottom = rcMargin.bottom;
    return r;
}

void tagGRAVEKNIFESTYLE::SetMargin(const CDRect& margin) {
    rcMargin.left = margin.left;
    rcMargin.right = margin.right;
    rcMargin.top = margin.top;
    rcMargin.bottom = margin.bottom;
}

bool tagGRAVEKNIFESTYLE::HasSecondPass() const {
    return nSecondStyle != -1 && nSecondStyle != 65535;
}

void tagGRAVEKNIFESTYLE::SetEntryAngle(double degrees) {
    sEntryAngle = SHORT(Saturate(std::trunc(degrees), INT16_MIN, INT16_MAX));
}

void tagGRAVEKNIFESTYLE::SetExitAngle(double degrees) {
    // Here 30.5 is stored as 31, whereas SetEntryAngle stores it as 30.
    sExitAngle = SHORT(Saturate(std::trunc(degrees + 0.5), INT16_MIN, INT16_MAX));
}
