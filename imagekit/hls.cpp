// The HLS colour model (hexcone model of Foley and van Dam).
#include <cmath>

#include "imagekit/colorreduce.h"

namespace {

// Channels differ in steps of 1/255, about 0.0039, so this tolerance absorbs rounding without
// merging two distinct values.
constexpr double kEpsilon = 0.00001;

// One channel as a function of hue in degrees: it climbs from m1 to m2 up to 60, holds until 180,
// falls back by 240, then stays at m1. Only one turn is corrected, enough for a hue of 0 to 360
// plus 240.
double HueValue(double m1, double m2, double h) {
    if (h < 0) h += 360;
    if (h > 360) h -= 360;
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

BYTE ToByte(double channel) {
    const double v = channel * 255 + 0.5;
    // Written as a negation so that NaN also gives 0.
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : BYTE(int(v));
}

} // namespace

void RGB2HLS(COLORREF rgb, double* pHue, double* pSaturation, double* pLightness) {
    const double r = GetRValue(rgb) / 255.0;
    const double g = GetGValue(rgb) / 255.0;
    const double b = GetBValue(rgb) / 255.0;
    const double max = std::fmax(r, std::fmax(g, b));
    const double min = std::fmin(r, std::fmin(g, b));
    const double l = (max + min) / 2;
    *pLightness = l;
    const double d = max - min;
    // Greys leave here, before the divisions by d and, for black or white, by a zero saturation
    // divisor. Hue 360 marks them as having none.
    if (d < kEpsilon) {
        *pSaturation = 0;
        *pHue = 360;
        return;
    }
    *pSaturation = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
    double h;
    if (std::fabs(r - max) < kEpsilon)
        h = ((max - b) - (max - g)) / d;
    else if (std::fabs(g - max) < kEpsilon)
        h = 2 + ((max - r) - (max - b)) / d;
    else
        h = 4 + ((max - g) - (max - r)) / d;
    h *= 60;
    // Red as maximum with more blue than green gives a negative hue: magenta (255, 0, 255) gives
    // -60, which becomes 300.
    if (h < 0) h += 360;
    *pHue = h;
}

void HLS2RGB(COLORREF* pRGB, double hue, double saturation, double lightness) {
    double r, g, b;
    if (std::fabs(saturation) < kEpsilon) {
        r = g = b = lightness;
    } else {
        // m2 is the highest channel and m1 the lowest, with lightness as their mean: lightness 0.5
        // and saturation 1 give 1 and 0.
        const double m2 =
            lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        const double m1 = 2 * lightness - m2;
        r = HueValue(m1, m2, hue + 120);
        g = HueValue(m1, m2, hue);
        b = HueValue(m1, m2, hue + 240);
    }
    *pRGB = RGB(ToByte(r), ToByte(g), ToByte(b));
}

// Hue and saturation are kept and the lightness, 0 to 1, is replaced: pure red at 0.25 becomes
// (128, 0, 0).
COLORREF ChangColorLightness(COLORREF rgb, double lightness) {
    double h, s, l;
    RGB2HLS(rgb, &h, &s, &l);
    COLORREF result;
    HLS2RGB(&result, h, s, lightness);
    return result;
}
