// DejaVu Sans outlines of a text as rings (lines and cubic Beziers, y down), for the fill tests
// and the benchmark.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/testutil/dejavu.h"

namespace gravetest {

// The outlines of text at em pixels to the em, from the origin; the caller owns the set.
inline CRingArray* DejaVuText(const char* text, int em) {
    auto* out = new CRingArray;
    ringtest::DejaVuDC dc(em);
    GetEnglishTTFTextBorder(*out, &dc, tagPOINT{0, 0}, text, int(std::strlen(text)));
    return out;
}

// Each ring as a closed polygon, Beziers cut into `pieces` equal parameter steps.
inline std::vector<std::vector<CDPoint>> Flatten(const CRingArray& rings, int pieces) {
    std::vector<std::vector<CDPoint>> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        std::vector<CDPoint> poly;
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            poly.push_back(f.P0);
            if (f.type == FIGURE_BEZIER)
                for (int j = 1; j < pieces; ++j)
                    poly.push_back(ringtest::BezierPoint(f, double(j) / pieces));
        }
        if (poly.size() < 3) continue;
        poly.push_back(poly.front());
        out.push_back(poly);
    }
    return out;
}

// The polygons turned into the scan frame the way the set turns its rings.
inline std::vector<std::vector<CDPoint>> Turned(const std::vector<std::vector<CDPoint>>& polys,
                                                double angle) {
    std::vector<std::vector<CDPoint>> out = polys;
    if (std::fabs(angle) > 0.00001)
        for (auto& p : out)
            for (CDPoint& q : p)
                q = q.GetRotate(angle);
    return out;
}

} // namespace gravetest
