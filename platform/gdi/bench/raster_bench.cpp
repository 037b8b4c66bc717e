// Rasteriser throughput on a 4000 x 3000 memory DC: one-pixel line segments (long, short, clipped,
// one long polyline of short steps), filled polygons, and blits without stretching (16 x 16 cells
// and whole pages) through the row path and, for comparison, through the per-pixel path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdistate.h"

namespace {

constexpr int kW = 4000, kH = 3000;

struct Page {
    Page() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kW, kH, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.PatBlt(0, 0, kW, kH, WHITENESS);
    }
    ~Page() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

// 100,000 segments with ends anywhere on the page (about 1,700 pixels each on average).
void BM_LineSegments(benchmark::State& state) {
    Page page;
    page.dc.SetROP2(static_cast<int>(state.range(0)));
    std::mt19937 rng(1);
    std::vector<POINT> ends(200000);
    for (POINT& p : ends)
        p = POINT{LONG(rng() % kW), LONG(rng() % kH)};
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 2) {
            page.dc.MoveTo(ends[i]);
            page.dc.LineTo(ends[i + 1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ends.size() / 2));
}
BENCHMARK(BM_LineSegments)->Arg(R2_COPYPEN)->Arg(R2_NOTXORPEN)->Unit(benchmark::kMillisecond);

// 100,000 short segments (up to 32 pixels), the common case of flattened curves.
void BM_ShortSegments(benchmark::State& state) {
    Page page;
    std::mt19937 rng(2);
    std::vector<POINT> ends(200000);
    for (size_t i = 0; i < ends.size(); i += 2) {
        ends[i] = POINT{LONG(rng() % (kW - 40) + 20), LONG(rng() % (kH - 40) + 20)};
        ends[i + 1] = POINT{ends[i].x + LONG(rng() % 33) - 16, ends[i].y + LONG(rng() % 33) - 16};
    }
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 2) {
            page.dc.MoveTo(ends[i]);
            page.dc.LineTo(ends[i + 1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ends.size() / 2));
}
BENCHMARK(BM_ShortSegments)->Unit(benchmark::kMillisecond);

// One polyline of 100,000 short steps (up to 8 pixels), as flattened outlines are drawn: the cost
// of each segment's set-up without the per-call work of LineTo.
void BM_ShortPolyline(benchmark::State& state) {
    Page page;
    std::mt19937 rng(4);
    std::vector<POINT> pts(100001);
    POINT p{kW / 2, kH / 2};
    for (POINT& q : pts) {
        q = p;
        p.x = std::clamp(LONG(p.x + LONG(rng() % 17) - 8), LONG(0), LONG(kW - 1));
        p.y = std::clamp(LONG(p.y + LONG(rng() % 17) - 8), LONG(0), LONG(kH - 1));
    }
    for (auto _ : state)
        page.dc.Polyline(pts.data(), int(pts.size()));
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size() - 1));
}
BENCHMARK(BM_ShortPolyline)->Unit(benchmark::kMillisecond);

// 100,000 segments with ends up to a million pixels away, seen through a 20 x 20 clip window:
// the set-up of each clipped line rather than its pixels.
void BM_ClippedSegments(benchmark::State& state) {
    Page page;
    const int x0 = 1990, y0 = 1490, side = 20;
    page.dc.IntersectClipRect(x0, y0, x0 + side, y0 + side);
    std::mt19937 rng(5);
    std::vector<POINT> ends(200000);
    for (size_t i = 0; i < ends.size(); i += 2) {
        // Through a point of the window, in a random direction.
        const LONG cx = LONG(x0 + int(rng() % side)), cy = LONG(y0 + int(rng() % side));
        const LONG dx = LONG(rng() % 2000001) - 1000000, dy = LONG(rng() % 2000001) - 1000000;
        ends[i] = POINT{cx - dx / 2, cy - dy / 2};
        ends[i + 1] = POINT{cx + dx / 2, cy + dy / 2};
    }
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 2) {
            page.dc.MoveTo(ends[i]);
            page.dc.LineTo(ends[i + 1]);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ends.size() / 2));
}
BENCHMARK(BM_ClippedSegments)->Unit(benchmark::kMillisecond);

// 10,000 polygons of 8 vertices within 200 x 200 pixel boxes, one after the other.
std::vector<POINT> RandomPolygons() {
    std::mt19937 rng(3);
    std::vector<POINT> pts(10000 * 8);
    for (size_t i = 0; i < pts.size(); i += 8) {
        const LONG x0 = LONG(rng() % (kW - 200)), y0 = LONG(rng() % (kH - 200));
        for (size_t k = 0; k < 8; ++k)
            pts[i + k] = POINT{x0 + LONG(rng() % 200), y0 + LONG(rng() % 200)};
    }
    return pts;
}

// The polygons filled and outlined.
void BM_Polygons(benchmark::State& state) {
    Page page;
    CBrush brush(RGB(200, 30, 30));
    CBrush* old = page.dc.SelectObject(&brush);
    page.dc.SetPolyFillMode(static_cast<int>(state.range(0)));
    const std::vector<POINT> pts = RandomPolygons();
    for (auto _ : state) {
        for (size_t i = 0; i < pts.size(); i += 8)
            page.dc.Polygon(&pts[i], 8);
    }
    page.dc.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Polygons)->Arg(ALTERNATE)->Arg(WINDING)->Unit(benchmark::kMillisecond);

// The same 10,000 polygons as one PolyPolygon call.
void BM_PolyPolygon(benchmark::State& state) {
    Page page;
    CGdiObject* oldPen = page.dc.SelectStockObject(NULL_PEN);
    const std::vector<POINT> pts = RandomPolygons();
    std::vector<int> counts(10000, 8);
    for (auto _ : state)
        page.dc.PolyPolygon(pts.data(), counts.data(), 10000);
    page.dc.SelectObject(oldPen);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PolyPolygon)->Unit(benchmark::kMillisecond);

// 100,000 cells of 16 x 16 pixels blitted from a cache bitmap onto the page row after row of
// cells, as a cached redraw does (range 0: the raster operation, range 1: 1 for the row path).
void BM_CellBlits(benchmark::State& state) {
    Page page;
    CDC cache;
    cache.CreateCompatibleDC(&page.dc);
    CBitmap cells;
    cells.CreateBitmap(1024, 1024, 1, 32, nullptr);
    CBitmap* old = cache.SelectObject(&cells);
    cache.PatBlt(0, 0, 1024, 1024, PATINVERT);
    std::mt19937 rng(5);
    std::vector<POINT> at(100000), from(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
        const LONG cell = LONG(i % (250 * 187));
        at[i] = POINT{cell % 250 * 16 + LONG(rng() % 3), cell / 250 * 16 + LONG(rng() % 3)};
        from[i] = POINT{LONG(rng() % 64 * 16), LONG(rng() % 64 * 16)};
    }
    const DWORD rop = DWORD(state.range(0));
    gdi::SetBlitRowPath(state.range(1) != 0);
    for (auto _ : state)
        for (size_t i = 0; i < at.size(); ++i)
            page.dc.BitBlt(at[i].x, at[i].y, 16, 16, &cache, from[i].x, from[i].y, rop);
    gdi::SetBlitRowPath(true);
    cache.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * int64_t(at.size()));
}
BENCHMARK(BM_CellBlits)
    ->ArgsProduct({{SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0x00B80000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same cells, each through a memory DC made for it with the cache bitmap selected, as a
// cached redraw copies one element (SRCAND through the row path).
void BM_CellBlitsThroughNewDCs(benchmark::State& state) {
    Page page;
    CBitmap cells;
    cells.CreateBitmap(1024, 1024, 1, 32, nullptr);
    std::mt19937 rng(5);
    std::vector<POINT> at(100000), from(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
        const LONG cell = LONG(i % (250 * 187));
        at[i] = POINT{cell % 250 * 16 + LONG(rng() % 3), cell / 250 * 16 + LONG(rng() % 3)};
        from[i] = POINT{LONG(rng() % 64 * 16), LONG(rng() % 64 * 16)};
    }
    for (auto _ : state)
        for (size_t i = 0; i < at.size(); ++i) {
            CDC mem;
            mem.CreateCompatibleDC(&page.dc);
            CBitmap* old = mem.SelectObject(&cells);
            page.dc.BitBlt(at[i].x, at[i].y, 16, 16, &mem, from[i].x, from[i].y, SRCAND);
            mem.SelectObject(old);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(at.size()));
}
BENCHMARK(BM_CellBlitsThroughNewDCs)->Unit(benchmark::kMillisecond);

// One 4000 x 3000 page blitted onto another (range as above).
void BM_PageBlit(benchmark::State& state) {
    Page page, other;
    const DWORD rop = DWORD(state.range(0));
    gdi::SetBlitRowPath(state.range(1) != 0);
    for (auto _ : state)
        page.dc.BitBlt(0, 0, kW, kH, &other.dc, 0, 0, rop);
    gdi::SetBlitRowPath(true);
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_PageBlit)->ArgsProduct({{SRCCOPY, SRCAND}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
