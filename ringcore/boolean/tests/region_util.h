// Test helpers of the region code: square rings, flattened rings as point lists, distances to
// polylines, GEOS round buffers, a progress window that stops after k reports, and a glyph
// text flattened into polygons.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boolean_util.h"
#include "imagekit/tests/testdib.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/dejavu.h"

namespace regiontest {

using PointRing = std::vector<CDPoint>;

// The square of side s centred on c (counter-clockwise, or clockwise when cw).
inline void AddCentredSquare(CRingArray& set, CDPoint c, double s, bool cw = false) {
    std::vector<CDPoint> p = {CDPoint(c.x - s / 2, c.y - s / 2), CDPoint(c.x + s / 2, c.y - s / 2),
                              CDPoint(c.x + s / 2, c.y + s / 2), CDPoint(c.x - s / 2, c.y + s / 2)};
    if (cw) std::reverse(p.begin(), p.end());
    booltest::AddPolygonRing(set, p);
}

inline void AddRect(CRingArray& set, double x0, double y0, double x1, double y1) {
    booltest::AddPolygonRing(set, {CDPoint(x0, y0), CDPoint(x1, y0), CDPoint(x1, y1), CDPoint(x0, y1)});
}

// Every ring flattened within tol (closed polylines, first point not repeated).
inline std::vector<PointRing> Flatten(CRingArray& set, double tol = 1e-3) {
    std::vector<PointRing> out;
    CFigureArray figs;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        set.GetRing(figs, i);
        CArray<CDPoint, CDPoint> p;
        GetLinePointArray(p, figs, tol, 0);
        PointRing q(p.GetData(), p.GetData() + p.GetSize());
        if (q.size() > 1 && std::hypot(q.front().x - q.back().x, q.front().y - q.back().y) < 1e-9)
            q.pop_back();
        out.push_back(q);
    }
    return out;
}

inline double DistToSegment(CDPoint p, CDPoint a, CDPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Distance from p to the nearest closed polyline.
inline double DistToOutline(const std::vector<PointRing>& rings, CDPoint p) {
    double best = 1e300;
    for (const PointRing& r : rings)
        for (size_t i = 0; i < r.size(); ++i)
            best = std::min(best, DistToSegment(p, r[i], r[(i + 1) % r.size()]));
    return best;
}

// GEOS's buffer with round joins (64 segments a quadrant).
inline GEOSGeometry* RoundBuffer(const booltest::Geos& geos, const GEOSGeometry* g, double d) {
    GEOSBufferParams* bp = GEOSBufferParams_create_r(geos.ctx());
    GEOSBufferParams_setJoinStyle_r(geos.ctx(), bp, GEOSBUF_JOIN_ROUND);
    GEOSBufferParams_setQuadrantSegments_r(geos.ctx(), bp, 64);
    GEOSGeometry* r = GEOSBufferWithParams_r(geos.ctx(), g, bp, d);
    GEOSBufferParams_destroy_r(geos.ctx(), bp);
    return r;
}

// The Hausdorff distance between the boundaries of two polygonal geometries (densified).
inline double BoundaryHausdorff(const booltest::Geos& geos, const GEOSGeometry* a, const GEOSGeometry* b) {
    GEOSGeometry* ba = GEOSBoundary_r(geos.ctx(), a);
    GEOSGeometry* bb = GEOSBoundary_r(geos.ctx(), b);
    double hd = 0;
    if (!GEOSisEmpty_r(geos.ctx(), ba) || !GEOSisEmpty_r(geos.ctx(), bb))
        GEOSHausdorffDistanceDensify_r(geos.ctx(), ba, bb, 0.5, &hd);
    geos.Free(ba);
    geos.Free(bb);
    return hd;
}

// A progress window that answers 0 from its k-th report on (never when k is 0).
struct StopWindow : testdib::ProgressWindow {
    explicit StopWindow(size_t k = 0) {
        answer = [k](const Message&, size_t index) { return k == 0 || index + 1 < k; };
    }
};

// The glyph outlines of text in DejaVu Sans at em pixels, each ring flattened within 0.01 into
// a polygon of lines.
inline void FlatGlyphs(CRingArray& out, const char* text, int em) {
    ringtest::DejaVuDC dc(em);
    CRingArray glyphs;
    GetEnglishTTFTextBorder(glyphs, &dc, tagPOINT{0, 0}, text, int(std::strlen(text)));
    for (const PointRing& p : Flatten(glyphs, 0.01))
        if (p.size() >= 3) booltest::AddPolygonRing(out, p);
}

} // namespace regiontest
