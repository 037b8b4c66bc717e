// The outlines of the engraving fill benchmarks: a 100,000-vertex wavy outline and a line of 100
// DejaVu Sans glyphs.
#pragma once

#include <cmath>
#include <string>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/glyphs_util.h"

namespace gravebench {

// Two wavy rings of 50,000 vertices each (a ring holds at most 65535 figures): an outer one of
// radius about 100 and a hole of radius about 50.
inline void AddWavyOutline(CGraveRingArray& set) {
    const int n = 50000;
    for (double radius : {100.0, 50.0}) {
        CArray<CDPoint, CDPoint> pts;
        for (int k = 0; k <= n; ++k) {
            const double t = 6.283185307179586 * (k % n) / n + 0.000123;
            const double r = radius * (1 + 0.01 * std::sin(97 * t) + 0.003 * std::sin(1201 * t));
            pts.Add(CDPoint(r * std::cos(t), r * std::sin(t)));
        }
        set.AddNewRing(pts);
    }
}

// 100 glyphs of DejaVu Sans in one line, at 64 units to the em.
inline const CRingArray& GlyphLine() {
    static CRingArray* rings = [] {
        std::string text;
        while (text.size() < 100)
            text += "Engraving fills: The quick brown fox jumps over 13 lazy dogs & 42 cats!";
        text.resize(100);
        return gravetest::DejaVuText(text.c_str(), 64);
    }();
    return *rings;
}

} // namespace gravebench
