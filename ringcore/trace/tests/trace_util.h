// Helpers of the tracing tests: ink grids and the two-colour pictures made of them, a window
// that records the tracer's running counts, connected regions by flood fill, the same grid
// traced by potrace, rendered letters, and ring measures.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "imagekit/tests/testdib.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/trace/curveimitate.h"
#include "ringcore/trace/edgetrace.h"
#include "ringcore/trace/tests/picture_util.h"

namespace tracetest {

// Grid from text rows ('#' ink), the first text row being stored row 0.
inline Grid FromText(const std::vector<std::string>& rows) {
    Grid g(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            g.at(x, y) = rows[size_t(y)][size_t(x)] == '#';
    return g;
}

// The two-colour picture of the grid. With blackFirst the colour table starts with black and
// ink is stored as 0 bits; otherwise white comes first and ink is 1. Padding bits are set to
// `padding`.
inline HDIB MakePicture(const Grid& g, bool blackFirst = false, bool padding = false) {
    const RGBQUAD white{255, 255, 255, 0}, black{0, 0, 0, 0};
    HDIB h =
        testdib::Make({.width = g.w, .height = g.h, .bits = 1},
                      blackFirst ? std::vector<RGBQUAD>{black, white} : std::vector<RGBQUAD>{white, black});
    testdib::Pixels px(h);
    const int64_t rowBits = px.RowBytesOf() * 8;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < rowBits; ++x) {
            const bool set = x < g.w ? (g.get(x, y) != 0) != blackFirst : padding;
            if (set) px.Row(y)[x / 8] |= BYTE(0x80 >> (x % 8));
        }
    return h;
}

struct Chains {
    CArray<CDPoint, CDPoint> points;
    CDWordArray counts;
    // Chain k's points.
    std::vector<CDPoint> Chain(size_t k) const {
        size_t start = 0;
        for (size_t i = 0; i < k; ++i)
            start += counts[INT_PTR(i)];
        std::vector<CDPoint> c;
        for (size_t i = 0; i < counts[INT_PTR(k)]; ++i)
            c.push_back(points[INT_PTR(start + i)]);
        return c;
    }
};

inline Chains Trace(const Grid& g, CWnd* window = nullptr, bool blackFirst = false) {
    Chains c;
    HDIB h = MakePicture(g, blackFirst);
    TraceDetctEdge(window, h, c.points, c.counts);
    GlobalFree(h);
    return c;
}

// A window that keeps the wParam of every WM_TRACEPROGRESS it gets.
struct ProgressLog {
    std::vector<WPARAM> values;
    uitest::FnWnd wnd{[this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
        if (msg != WM_TRACEPROGRESS) return false;
        values.push_back(w);
        EXPECT_EQ(l, 0);
        r = 0; // a reply of 0 must not stop anything
        return true;
    }};
    ProgressLog() { wnd.CreateTop("trace progress"); }
    ~ProgressLog() { wnd.DestroyWindow(); }
};

// --- connected regions ---

struct Regions {
    int outer = 0, holes = 0;
};

// Calls fn(value, pixels, touchesEdge) for each connected region of the grid: ink joined
// through sides and corners, background through sides only.
inline void
ForEachRegion(const Grid& g,
              const std::function<void(uint8_t, const std::vector<std::pair<int, int>>&, bool)>& fn) {
    std::vector<uint8_t> seen(g.ink.size(), 0);
    std::vector<std::pair<int, int>> region, stack;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            if (seen[size_t(y) * g.w + x]) continue;
            const uint8_t v = g.get(x, y);
            region.assign(1, {x, y});
            stack.assign(1, {x, y});
            seen[size_t(y) * g.w + x] = 1;
            bool touchesEdge = false;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((!dx && !dy) || (!v && dx && dy)) continue;
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h) {
                            touchesEdge = true;
                            continue;
                        }
                        if (seen[size_t(ny) * g.w + nx] || g.get(nx, ny) != v) continue;
                        seen[size_t(ny) * g.w + nx] = 1;
                        region.push_back({nx, ny});
                        stack.push_back({nx, ny});
                    }
            }
            fn(v, region, touchesEdge);
        }
}

// Outer regions of ink and holes: background regions that do not reach the picture's edge
// (the background around the picture is not a hole).
inline Regions CountRegions(const Grid& g) {
    Regions r;
    ForEachRegion(g, [&](uint8_t v, const std::vector<std::pair<int, int>>&, bool touchesEdge) {
        if (v)
            ++r.outer;
        else if (!touchesEdge)
            ++r.holes;
    });
    return r;
}

// Flips every ink region and every hole of fewer than minPixels pixels, until none is left, so
// that what remains is drawn large enough to be traced.
inline void RemoveSpecks(Grid& g, int minPixels) {
    for (int round = 0; round < 20; ++round) {
        std::vector<std::vector<std::pair<int, int>>> flip;
        ForEachRegion(g, [&](uint8_t v, const std::vector<std::pair<int, int>>& region, bool touchesEdge) {
            if (int(region.size()) < minPixels && (v || !touchesEdge)) flip.push_back(region);
        });
        if (flip.empty()) return;
        for (const auto& region : flip)
            for (auto [x, y] : region)
                g.at(x, y) = uint8_t(!g.get(x, y));
    }
}

// Outer paths and holes of the grid as potrace traces it (8-connected ink, nothing dropped).
inline Regions PotraceRegions(const Grid& g) {
    PotraceMap map(g);
    potrace_param_t* param = potrace_param_default();
    param->turdsize = 0;
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK;
    potrace_state_t* st = potrace_trace(param, &map.bm);
    Regions r;
    if (st && st->status == POTRACE_STATUS_OK)
        for (potrace_path_t* p = st->plist; p; p = p->next)
            (p->sign == '+' ? r.outer : r.holes)++;
    potrace_state_free(st);
    potrace_param_free(param);
    return r;
}

// --- pictures ---

// Filled discs (radius r) and rings (between r1 and r2) about (cx, cy).
inline void Disc(Grid& g, double cx, double cy, double r, uint8_t v = 1) {
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) g.at(x, y) = v;
}

// Random blobs: overlapping discs of random size, cleaned of specks.
inline Grid Blobs(int w, int h, int count, unsigned seed) {
    Grid g(w, h);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(0, w), uy(0, h), ur(3, std::max(4.0, w / 10.0));
    for (int i = 0; i < count; ++i)
        Disc(g, ux(rng), uy(rng), ur(rng), uint8_t(rng() % 4 != 0));
    RemoveSpecks(g, 12);
    return g;
}

// One letter of DejaVu Sans at ppem pixels to the em; stored row 0 is the drawing's top row.
inline Grid Letter(const char* letter, int ppem) {
    const int size = ppem * 5 / 4;
    return RenderText(size, size, ppem, ppem / 10, {letter});
}

// --- rings ---

using ringtest::LD;
using ringtest::LPoint;

// The ring as a dense polygon (Beziers at 32 pieces).
inline std::vector<LPoint> Polygon(const CRingArray& rings, int r) {
    std::vector<LPoint> poly;
    for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
        const tagFIGURE f = rings.GetFigure(r, k);
        if (f.type == FIGURE_BEZIER) {
            for (int i = 0; i < 32; ++i)
                poly.push_back(ringtest::BezierAt(f, LD(i) / 32));
        } else {
            poly.push_back(ringtest::L(f.P0));
        }
    }
    return poly;
}

inline LD SignedArea(const std::vector<LPoint>& p) {
    LD a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const LPoint& u = p[i];
        const LPoint& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

inline LD Perimeter(const std::vector<LPoint>& p) {
    LD s = 0;
    for (size_t i = 0; i < p.size(); ++i)
        s += ringtest::Dist(p[i], p[(i + 1) % p.size()]);
    return s;
}

inline bool Inside(const std::vector<LPoint>& poly, LPoint q) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const LPoint& a = poly[i];
        const LPoint& b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

struct RingMeasure {
    LD evenOddArea = 0; // in the units of the rings
    LD perimeter = 0;
    Regions regions; // rings at even depth are outer rings, at odd depth holes
};

inline RingMeasure Measure(const CRingArray& rings) {
    std::vector<std::vector<LPoint>> polys;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        polys.push_back(Polygon(rings, r));
    RingMeasure m;
    for (size_t i = 0; i < polys.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < polys.size(); ++j)
            if (j != i && Inside(polys[j], polys[i][0])) ++depth;
        const LD a = std::fabs(SignedArea(polys[i]));
        m.evenOddArea += depth % 2 ? -a : a;
        m.perimeter += Perimeter(polys[i]);
        (depth % 2 ? m.regions.holes : m.regions.outer)++;
    }
    return m;
}

// Every ring's figures join end to start exactly, the last back to the first.
inline bool RingsClose(const CRingArray& rings) {
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        const int n = rings.GetRingFigureNumber(r);
        if (n == 0) return false;
        for (int k = 0; k < n; ++k) {
            const CDPoint end = rings.GetFigure(r, k).P3, next = rings.GetFigure(r, (k + 1) % n).P0;
            if (std::fabs(end.x - next.x) >= 1e-5 || std::fabs(end.y - next.y) >= 1e-5) return false;
        }
    }
    return true;
}

// Pictures of the tracing tests: each case names a picture and makes its mask.
struct PictureCase {
    std::string name;
    std::function<Grid()> make;
};

inline Grid DiscsAndRings() {
    Grid g(120, 90);
    Disc(g, 30, 30, 20);
    Disc(g, 85, 45, 30);
    Disc(g, 85, 45, 18, 0);
    Disc(g, 85, 45, 8);
    Disc(g, 25, 75, 6);
    return g;
}

inline Grid Checkerboard(int w, int h, int cell) {
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.at(x, y) = ((x / cell) + (y / cell)) % 2;
    return g;
}

inline Grid OnePixelLine() {
    Grid g(80, 20);
    for (int x = 5; x < 75; ++x)
        g.at(x, 10) = 1;
    for (int y = 2; y < 18; ++y)
        g.at(40, y) = 1;
    return g;
}

inline Grid InkOnTheEdges() {
    Grid g(50, 40);
    for (int x = 0; x < 50; ++x)
        g.at(x, 0) = g.at(x, 39) = 1;
    for (int y = 0; y < 40; ++y)
        g.at(0, y) = g.at(49, y) = 1;
    Disc(g, 25, 20, 9);
    Disc(g, 50, 20, 6); // cut by the right side
    return g;
}

} // namespace tracetest
