// Drawing a ring set of 100,000 figures (10,000 closed rings of lines, Bezier pieces and arcs)
// on a 4000 x 3000 memory DC: the page is 400 x 300 mm at 10 pixels per millimetre.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/model/bench/benchsets.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/canvas.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kRings = 10000, kRingFigures = 10;

// Ring r sits in a 4 x 3 mm cell of a 100 x 100 grid: six lines, three Bezier pieces and one
// circular arc around a circle of radius 1.2 mm.
void Build(CRingArray& set) {
    benchsets::AddCircleRings(
        set, kRings, kRingFigures, 1.2,
        [](int r) { return CDPoint((r % 100) * 4.0 + 2, (r / 100) * 3.0 + 1.5); },
        [](int k) {
            if (k == 9) return FIGURE_ARC;
            return k % 3 == 1 ? FIGURE_BEZIER : FIGURE_LINE;
        });
}

struct Page {
    Page() : canvas(kWidth, kHeight), dc(canvas.dc) {
        Build(rings);
        output.SetShowScale(2.5); // 2.5 x 1280 / 320 = 10 pixels per millimetre
    }
    ringtest::Canvas canvas;
    CDC& dc;
    CRingArray rings;
    CDrawOutput output;
};

Page& ThePage() {
    static Page page;
    return page;
}

int Figures(const CRingArray& set) {
    int n = 0;
    for (int r = 0; r < set.GetRingNumbers(); ++r)
        n += set.GetRingFigureNumber(r);
    return n;
}

// The whole set in the visible page: one DrawRing and one flush.
void BM_DrawRingOutlines(benchmark::State& state) {
    Page& page = ThePage();
    page.output.SetFillOut(0);
    const CDRect clip(0, 0, 400, 300);
    for (auto _ : state) {
        page.output.DrawRing(&page.dc, clip, page.rings);
        page.output.DrawOut(&page.dc);
    }
    state.counters["figures"] = Figures(page.rings);
    state.SetItemsProcessed(state.iterations() * Figures(page.rings));
}
BENCHMARK(BM_DrawRingOutlines)->Unit(benchmark::kMillisecond);

void BM_DrawRingFilled(benchmark::State& state) {
    Page& page = ThePage();
    page.output.SetFillOut(1);
    CBrush grey(RGB(128, 128, 128));
    CBrush* old = page.dc.SelectObject(&grey);
    const CDRect clip(0, 0, 400, 300);
    for (auto _ : state) {
        page.output.DrawRing(&page.dc, clip, page.rings);
        page.output.DrawOut(&page.dc);
    }
    page.dc.SelectObject(old);
    page.output.SetFillOut(0);
    state.SetItemsProcessed(state.iterations() * Figures(page.rings));
}
BENCHMARK(BM_DrawRingFilled)->Unit(benchmark::kMillisecond);

// A view showing the left half: the set is cut at the clip first.
void BM_DrawRingClipped(benchmark::State& state) {
    Page& page = ThePage();
    const CDRect clip(0, 0, 201, 300);
    for (auto _ : state) {
        page.output.DrawRing(&page.dc, clip, page.rings);
        page.output.DrawOut(&page.dc);
    }
    state.SetItemsProcessed(state.iterations() * Figures(page.rings));
}
BENCHMARK(BM_DrawRingClipped)->Unit(benchmark::kMillisecond);

// Element by element, as the views draw a page: one DrawRing and DrawOut per ring.
void BM_DrawRingPerElement(benchmark::State& state) {
    Page& page = ThePage();
    static std::unique_ptr<CRingArray[]> elements;
    if (!elements) {
        elements = std::make_unique<CRingArray[]>(kRings);
        CFigureArray ring;
        for (int r = 0; r < kRings; ++r) {
            page.rings.GetRing(ring, r);
            elements[size_t(r)].AddNewRing(ring);
        }
    }
    const CDRect clip(0, 0, 400, 300);
    for (auto _ : state) {
        for (int r = 0; r < kRings; ++r) {
            page.output.DrawRing(&page.dc, clip, elements[size_t(r)]);
            page.output.DrawOut(&page.dc);
        }
    }
    state.SetItemsProcessed(state.iterations() * Figures(page.rings));
}
BENCHMARK(BM_DrawRingPerElement)->Unit(benchmark::kMillisecond);

// Flattening into the buffer alone, without a device.
void BM_DrawQuickRingBufferOnly(benchmark::State& state) {
    Page& page = ThePage();
    for (auto _ : state) {
        page.output.DrawQuickRing(nullptr, page.rings);
        page.output.DrawOut(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * Figures(page.rings));
}
BENCHMARK(BM_DrawQuickRingBufferOnly)->Unit(benchmark::kMillisecond);

// Filling the point buffer of a new output object with one long clipped polyline of 2,000,000
// points (a job far larger than the page above): the cost of enlarging the buffer.
void BM_PointBufferGrowth(benchmark::State& state) {
    constexpr int kPoints = 2000000;
    std::vector<CDPoint> line(kPoints);
    for (int i = 0; i < kPoints; ++i)
        line[size_t(i)] = CDPoint(i * 0.1, (i % 2) * 0.1);
    const CDRect clip(-1, -1, 1e7, 1e7);
    for (auto _ : state) {
        CDrawOutput output;
        output.SetShowScale(2.5);
        output.DrawPolyline(nullptr, line.data(), kPoints, clip);
        benchmark::DoNotOptimize(output.IsBuffEmpty());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PointBufferGrowth)->Unit(benchmark::kMillisecond);

// The one-call preview of the whole set (outlines: far more than 3800 points).
void BM_RingArrayDraw(benchmark::State& state) {
    Page& page = ThePage();
    CPoint origin(0, 0);
    CDPoint offset(0, 0);
    for (auto _ : state)
        page.rings.Draw(&page.dc, origin, offset, 10, 10);
    state.SetItemsProcessed(state.iterations() * Figures(page.rings));
}
BENCHMARK(BM_RingArrayDraw)->Unit(benchmark::kMillisecond);

} // namespace
