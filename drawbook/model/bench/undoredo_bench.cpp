// Journal and pointer speed: deleting 10,000 elements in one step, undoing and redoing it
// (elements per second), and clicks and drags on a page of 10,000 elements (per second).
#include <benchmark/benchmark.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"

namespace {

constexpr int kElements = 10000;

// A 100 x 100 grid of 8 x 8 squares, 10 apart, on page 0.
void Fill(CDrawBook& d) {
    CGraphSet* set = d.GetGraphSet();
    const int position = d.GetGraphSetIndex();
    tagELEATTRIBUTE attr{1, 0, 0};
    for (int e = 0; e < kElements; ++e) {
        // Element 101, for example, spans 10 to 18 both ways, so neighbours are 2 apart and never
        // touch.
        CDPoint a(e % 100 * 10, e / 100 * 10), b(e % 100 * 10 + 8, e / 100 * 10 + 8);
        d.AddAnEle(position, set->AddRectangle(0, a, b, 0, &attr), 0);
    }
}

void BM_DeleteUndoRedo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CDrawBook d;
        CUndoRedo u;
        // The journal and the drawing are given to each other before anything is journalled.
        u.SetRelCollect(&d);
        d.SetUndoRedo(&u);
        Fill(d);
        CWordArray ids;
        d.GetAllEleID(ids, 0);
        // RemoveAllSlct deletes what is selected, so all ids of the page go into the selection
        // first.
        d.GetSelEleArray().Copy(ids);
        CDPoint view;
        state.ResumeTiming();
        // The start and end calls enclose the deletion as one step, so a single undo and a single
        // redo deal with all 10,000 elements.
        u.StartANewUndo(view, 1);
        d.RemoveAllSlct();
        u.EndANewUndo();
        u.DoUndo();
        u.DoRedo();
        benchmark::DoNotOptimize(d.GetPageMaxKey());
    }
    // Each element counts three times: deleted, restored and deleted again.
    state.SetItemsProcessed(state.iterations() * kElements * 3);
}
BENCHMARK(BM_DeleteUndoRedo)->Unit(benchmark::kMillisecond);

void BM_Clicks(benchmark::State& state) {
    CDrawBook d;
    Fill(d);
    int k = 0;
    for (auto _ : state) {
        const int e = (k++ * 7919) % kElements;
        // The point is the middle of the square's right side: element 102 spans 20 to 28 by 10 to
        // 18 and is clicked at (28, 14).
        d.ChangeSlctStatus(CDPoint(e % 100 * 10 + 8, e / 100 * 10 + 4), 0, 0.5, 0);
        benchmark::DoNotOptimize(d.GetSelEleNumbers());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Clicks);

void BM_Drags(benchmark::State& state) {
    CDrawBook d;
    Fill(d);
    int k = 0;
    for (auto _ : state) {
        const double x = (k++ * 37) % 900;
        // The 100 x 100 box slides along the diagonal of the grid. At x = 37 it spans 37 to 137,
        // which holds 9 x 9 squares whole and touches 11 x 11.
        d.ChangeSlctStatus(CDRect(x, x, x + 100, x + 100), 0, 0, 1);
        benchmark::DoNotOptimize(d.GetSelEleNumbers());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Drags);

} // namespace
