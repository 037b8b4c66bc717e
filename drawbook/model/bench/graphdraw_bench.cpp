// A page of 10,000 small traced-like ring elements drawn on a 1920 x 1080 memory DC: the first
// draw renders every element (into the image cache where a cell is free) and the second one
// copies the cached cells (elements per second). A 16-pixel cell grid holds at most 8,160 such
// elements on this screen; the rest are drawn directly each time ("cached" counts the cached ones,
// "direct_share" is the part of a redraw that the others take).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kElements = 10000;
constexpr int kWidth = 1920, kHeight = 1080;

// The screen of the benchmark, set while a drawing surface lives.
struct Screen {
    gdi::DeviceCaps saved = gdi::GetScreenCaps();
    Screen() {
        gdi::DeviceCaps caps = saved;
        caps.horzRes = kWidth;
        caps.vertRes = kHeight;
        gdi::SetScreenCaps(caps);
    }
    ~Screen() { gdi::SetScreenCaps(saved); }
};

struct Page {
    Screen screen;
    CDrawBook book;
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    CDrawOutput out;
    CDRect clip{0, 0, double(kWidth), double(kHeight)};

    Page() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        out.SetDeviceRes(1, 1);
        out.SetShowScale(1);
        CString name("c");
        book.AddColorRef(RGB(0, 0, 0), name);
        CGraphSet* set = book.GetGraphSet();
        const int position = book.GetGraphSetIndex();
        // 125 x 80 elements of about 11 x 11 pixels: wobbly outlines of 40 points with a hole.
        for (int i = 0; i < kElements; ++i) {
            const double cx = 7.5 + (i % 125) * 15.36, cy = 6.5 + (i / 125) * 13.5;
            CArray<CDPoint, CDPoint> outer, inner;
            for (int k = 0; k <= 40; ++k) {
                const double t = 2 * M_PI * (k % 40) / 40;
                const double r = 5 + 0.6 * std::sin(5 * t + i);
                outer.Add(CDPoint(cx + r * std::cos(t), cy + r * std::sin(t)));
                inner.Add(CDPoint(cx + 2 * std::cos(-t), cy + 2 * std::sin(-t)));
            }
            CRingArray rings;
            rings.AddNewRing(outer);
            rings.AddNewRing(inner);
            CDRect box = rings.GetOutRect();
            tagELEATTRIBUTE attr{0, 0, 0};
            book.AddAnEle(position, set->AddRingArray(0, rings, box, &attr, 1), 0);
        }
    }
    ~Page() { dc.SelectObject(old); }
    void Draw() {
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
        book.DrawPage(&dc, &out, clip, 0, 0);
    }
    int Cached() {
        int n = 0;
        CGraphSet* set = book.GetGraphSet();
        for (int id = 0; id < kElements; ++id)
            n += set->IsEleCached(id);
        return n;
    }
};

void FirstDraw(benchmark::State& state) {
    int cached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Page>();
        state.ResumeTiming();
        page->Draw();
        state.PauseTiming();
        cached = page->Cached();
        page.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["cached"] = cached;
}
BENCHMARK(FirstDraw)->Unit(benchmark::kMillisecond);

void CachedDraw(benchmark::State& state) {
    Page page;
    page.Draw();
    // The elements without a cell are drawn anew on every redraw (after looking for a free cell
    // again); "direct_share" is the part of the redraw they take, timed alone.
    std::vector<int> direct;
    CGraphSet* set = page.book.GetGraphSet();
    for (int id = 0; id < kElements; ++id)
        if (!set->IsEleCached(id)) direct.push_back(id);
    double all = 0, alone = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.Draw();
        const auto drawn = std::chrono::steady_clock::now();
        state.PauseTiming();
        const auto again = std::chrono::steady_clock::now();
        for (int id : direct)
            page.book.DrawSingleEle(&page.dc, &page.out, page.clip, id);
        const auto end = std::chrono::steady_clock::now();
        all += std::chrono::duration<double>(drawn - start).count();
        alone += std::chrono::duration<double>(end - again).count();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["cached"] = page.Cached();
    state.counters["direct_share"] = alone / all;
}
BENCHMARK(CachedDraw)->Unit(benchmark::kMillisecond);

} // namespace
