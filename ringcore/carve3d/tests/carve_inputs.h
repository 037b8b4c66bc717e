// Inputs shared by the run tests: DejaVu glyph regions flattened as the engine's callers do, and
// seeded random polygons with and without a square hole.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/testutil/dejavu.h"
#include "ringcore/testutil/figures.h"

namespace carvetest {

using Poly = std::vector<CDPoint>;

// Outer ring counter-clockwise, holes clockwise, each flattened at 0.01.
inline std::vector<std::vector<Poly>> GlyphRegions(const std::string& text,
                                                   const char* face = "DejaVu Sans") {
    ringtest::DejaVuDC dc(20, face);
    CRingArray rings;
    GetEnglishTTFTextBorder(rings, &dc, tagPOINT{0, 0}, text.c_str(), int(text.size()));
    int n = rings.GetRingNumbers();
    CWordArray depth;
    // Stays -1 for a ring to which GetPropInOut assigns no parent.
    std::vector<int> parent(static_cast<size_t>(n), -1);
    GetPropInOut(rings, depth, parent.data());
    std::vector<std::vector<Poly>> out;
    for (int i = 0; i < n; ++i) {
        // Odd depth means a hole, which is collected with its parent below. A ring at depth 2, an
        // island within a hole, starts a region of its own.
        if (depth[i] & 1) continue;
        std::vector<Poly> region;
        for (int j = 0; j < n; ++j) {
            if (j != i && parent[size_t(j)] != i) continue;
            CFigureArray figs;
            rings.GetRing(figs, j);
            if (figs.GetAdvDirection() != (j == i ? 1 : 0)) ReverseFigureArray(figs);
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, figs, 0.01, 1);
            Poly p;
            for (INT_PTR k = 0; k < pts.GetSize(); ++k)
                p.push_back(pts[k]);
            // Drops a closing point that repeats the first, so the edge back to the start is
            // implied.
            if (p.size() > 1 && p.front() == p.back()) p.pop_back();
            if (p.size() < 3) continue;
            // A hole may have a lower index than its outer ring, so the outer ring is inserted at
            // the front to be region[0].
            if (j == i)
                region.insert(region.begin(), p);
            else
                region.push_back(p);
        }
        if (!region.empty()) out.push_back(region);
    }
    return out;
}

// A star-shaped polygon of n jittered vertices at radii 6 to 20, with a square hole when asked.
inline std::vector<Poly> RandomRegion(std::mt19937& rng, int n, bool hole) {
    std::uniform_real_distribution<double> rad(6, 20), jitter(-0.2, 0.2);
    Poly outer;
    for (int i = 0; i < n; ++i) {
        // Jitter moves a vertex by at most 0.2 of a step, so neighbours stay at least 0.6 of a
        // step apart and the angles keep rising. With n = 6, vertex 1 falls between 48 and 72
        // degrees.
        double a = (i + jitter(rng)) * 6.28318530718 / n, r = rad(rng);
        outer.push_back(CDPoint(r * std::cos(a), r * std::sin(a)));
    }
    std::vector<Poly> region = {outer};
    if (hole) {
        // Half the side is 1 to 3, and the centre lies within 1 of the origin on each axis.
        double s = 1 + std::fabs(jitter(rng)) * 10, x = jitter(rng) * 5, y = jitter(rng) * 5;
        region.push_back(
            {CDPoint(x - s, y - s), CDPoint(x - s, y + s), CDPoint(x + s, y + s), CDPoint(x + s, y - s)});
    }
    return region;
}

// Rings go in the order of the region, outer ring before holes.
inline void AddRegion(CRingArray& rings, const std::vector<Poly>& region) {
    for (const Poly& p : region)
        ringtest::AddPolygonRing(rings, p);
}

} // namespace carvetest
