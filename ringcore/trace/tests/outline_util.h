// Helpers of the outline tracing and fitting tests: byte masks with their empty border, a
// window that records WM_GETPROGRESS, and distances from points to figures by dense sampling.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/trace/tests/picture_util.h"

namespace outlinetest {

using ringtest::LD;
using ringtest::LPoint;
using tracetest::Grid;

// The grid as a mask block of (w + 2) x (h + 2) bytes with an empty border, exactly that size.
inline HGLOBAL MakeMask(const Grid& g, BYTE ink = 1) {
    const int W = g.w + 2, H = g.h + 2;
    HGLOBAL h = GlobalAlloc(GHND, SIZE_T(W) * SIZE_T(H));
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            p[size_t(y + 1) * W + x + 1] = g.get(x, y) ? ink : 0;
    GlobalUnlock(h);
    return h;
}

inline std::vector<BYTE> Bytes(HGLOBAL h) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    std::vector<BYTE> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

inline Grid Inverted(const Grid& g) {
    Grid r = g;
    for (auto& v : r.ink)
        v = !v;
    return r;
}

// A window that keeps every (wParam, lParam) of WM_GETPROGRESS it gets.
struct ProgressLog {
    std::vector<std::pair<WPARAM, LPARAM>> values;
    uitest::FnWnd wnd{[this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
        if (msg != WM_GETPROGRESS) return false;
        values.push_back({w, l});
        r = 0; // a reply of 0 must not stop anything
        return true;
    }};
    ProgressLog() { wnd.CreateTop("outline progress"); }
    ~ProgressLog() { wnd.DestroyWindow(); }
};

// Dense samples of a line or Bezier figure (lines at both ends only).
inline std::vector<LPoint> Samples(const tagFIGURE& f, int count = 400) {
    std::vector<LPoint> s;
    if (f.type == FIGURE_BEZIER) {
        const LPoint c[4] = {ringtest::L(f.P0), ringtest::L(f.P1), ringtest::L(f.P2), ringtest::L(f.P3)};
        for (int i = 0; i <= count; ++i)
            s.push_back(ringtest::BezierAt(c, LD(i) / count));
    } else {
        s.push_back(ringtest::L(f.P0));
        s.push_back(ringtest::L(f.P3));
    }
    return s;
}

// Distance from p to the figure: to the segment of a line, to the densely sampled polygon of a
// Bezier.
inline LD DistToFigure(LPoint p, const tagFIGURE& f) {
    const std::vector<LPoint> s = Samples(f);
    LD best = ringtest::Dist(p, s[0]);
    for (size_t i = 0; i + 1 < s.size(); ++i)
        best = std::fmin(best, ringtest::DistToSegment(p, s[i], s[i + 1]));
    return best;
}

// The distance from p to the box of the figure's control points, a lower bound of the distance
// to the figure.
inline LD DistToControlBox(LPoint p, const tagFIGURE& f) {
    const bool bez = f.type == FIGURE_BEZIER;
    LD lx = std::fmin(f.P0.x, f.P3.x), hx = std::fmax(f.P0.x, f.P3.x);
    LD ly = std::fmin(f.P0.y, f.P3.y), hy = std::fmax(f.P0.y, f.P3.y);
    if (bez) {
        lx = std::fmin(lx, LD(std::fmin(f.P1.x, f.P2.x)));
        hx = std::fmax(hx, LD(std::fmax(f.P1.x, f.P2.x)));
        ly = std::fmin(ly, LD(std::fmin(f.P1.y, f.P2.y)));
        hy = std::fmax(hy, LD(std::fmax(f.P1.y, f.P2.y)));
    }
    const LD dx = p.x < lx ? lx - p.x : (p.x > hx ? p.x - hx : 0);
    const LD dy = p.y < ly ? ly - p.y : (p.y > hy ? p.y - hy : 0);
    return std::sqrt(dx * dx + dy * dy);
}

inline LD DistToFigures(LPoint p, const CFigureArray& figs) {
    LD best = INFINITY;
    for (int k = 0; k < figs.GetSizes(); ++k) {
        const tagFIGURE f = figs[k];
        if (DistToControlBox(p, f) < best) best = std::fmin(best, DistToFigure(p, f));
    }
    return best;
}

// Distance from p to the polyline through the points (closed adds the last-to-first side).
inline LD DistToPolyline(LPoint p, const std::vector<LPoint>& poly, bool closed) {
    LD best = INFINITY;
    for (size_t i = 0; i + 1 < poly.size(); ++i)
        best = std::fmin(best, ringtest::DistToSegment(p, poly[i], poly[i + 1]));
    if (closed && poly.size() > 1) best = std::fmin(best, ringtest::DistToSegment(p, poly.back(), poly[0]));
    if (poly.size() == 1) best = ringtest::Dist(p, poly[0]);
    return best;
}

// Each figure's end is the next one's start (the last's the first's when closed).
inline bool JoinsEndToEnd(const CFigureArray& figs, bool closed) {
    const int n = figs.GetSizes();
    for (int k = 0; k + (closed ? 0 : 1) < n; ++k) {
        const CDPoint a = figs[k].P3, b = figs[(k + 1) % n].P0;
        if (a.x != b.x || a.y != b.y) return false;
    }
    return true;
}

inline CArray<CDPoint, CDPoint> ToArray(const std::vector<CDPoint>& v) {
    CArray<CDPoint, CDPoint> a;
    for (const CDPoint& p : v)
        a.Add(p);
    return a;
}

} // namespace outlinetest
