// Runs of the V-bit entries and of the 3D result service on the same region, for comparing the
// two, and small polygons to run them on.
#pragma once

#include <cmath>
#include <vector>

#include "ringcore/carve3d/singlepath.h"
#include "ringcore/carve3d/vbitentry.h"
#include "ringcore/testutil/figures.h"

namespace vbittest {

// Knife and fill values of one call of the 18-argument entry.
struct Knife {
    double angle = 45;
    double maxDepth = 1;
    double tip = 0.05;
    int style = 0;
    double step = 0.1;
    double offset = 0.1;
    double extra = 0;
    double tolerance = 0.01;
    double join = 1;
};

// What one call appended, and its result.
struct Out {
    CArray<C3DDPoint, C3DDPoint> path;
    CDWordArray pens;
    CRingArray blank;
    CArray<tagSURFACEPARA, tagSURFACEPARA> surfaces;
    CArray<C3DDPoint, C3DDPoint> points2;
    double result = 0;

    INT_PTR PenTotal(INT_PTR from = 0) const {
        INT_PTR n = 0;
        for (INT_PTR i = from; i < pens.GetSize(); ++i)
            n += INT_PTR(pens[i]);
        return n;
    }
};

inline CWordArray Indices(int n) {
    CWordArray w;
    for (int i = 0; i < n; ++i)
        w.Add(WORD(i));
    return w;
}

inline void Entry(Out& o, CRingArray& rings, CWordArray region, const Knife& k, CWnd* w = nullptr) {
    o.result =
        Get3DResult(w, o.path, o.pens, rings, region, o.blank, o.surfaces, o.points2, k.angle, k.maxDepth,
                    k.tip, k.style, k.step, 0.0254, k.offset, k.extra, k.tolerance, k.join);
}

inline void Service(Out& o, CRingArray& rings, CWordArray region, const Knife& k, CWnd* w = nullptr) {
    o.result = Get3DResult(w, o.path, o.pens, rings, region, o.blank, o.surfaces, o.points2, k.angle,
                           k.maxDepth, k.tip, k.tolerance);
}

inline void Edge(Out& o, CRingArray& rings, CWordArray region, const Knife& k, int dropFirst,
                 CWnd* w = nullptr) {
    o.result = Get3DEdgeResult(w, o.path, o.pens, rings, region, o.surfaces, o.points2, k.angle, k.maxDepth,
                               k.tip, k.tolerance, dropFirst);
}

// A regular polygon, counter-clockwise unless cw.
inline std::vector<CDPoint> Ngon(CDPoint c, double r, int n, double rot = 0, bool cw = false) {
    std::vector<CDPoint> p;
    for (int i = 0; i < n; ++i) {
        double a = rot + (cw ? -1 : 1) * i * 2 * M_PI / n;
        p.push_back(CDPoint(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    return p;
}

// Two 10 mm squares joined by a channel 1 mm wide and 5 mm long: at a maximum depth of 1 with
// 45 degrees the channel never runs flat, so there are two blank regions.
inline std::vector<CDPoint> Dumbbell() {
    return {CDPoint(0, 0),    CDPoint(10, 0),   CDPoint(10, 4.5), CDPoint(15, 4.5),
            CDPoint(15, 0),   CDPoint(25, 0),   CDPoint(25, 10),  CDPoint(15, 10),
            CDPoint(15, 5.5), CDPoint(10, 5.5), CDPoint(10, 10),  CDPoint(0, 10)};
}

} // namespace vbittest
