// A rectangle drag over a 1920 x 1080 editing view of 10,000 graph elements: 1,000 mouse moves
// through the view's message road (the old rubber band removed, the new one drawn with
// R2_NOTXORPEN), beside one full rebuild of both bitmaps of the same view. The moves draw only
// the band: the counter "page drawings" stays 0.
#include <memory>

#include <benchmark/benchmark.h>

#include "commonui/view/bench/benchpage.h"
#include "commonui/view/editshowview.h"
#include "commonui/view/recttools.h"
#include "commonui/view/singleeledoc.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"

namespace {

// Measures a rectangle drag that stays open: ToolScene sends the button press when it is built and
// no release follows, so each WM_MOUSEMOVE of the first benchmark continues the same drag.
// BenchEditView counts the page drawings that pass through it, and the benchmark reports the
// count's growth over its own moves. The rebuild benchmark works on the same view.
constexpr int kW = 1920, kH = 1080;

class BenchEditView : public CEditShowView {
public:
    int pageDrawings = 0;
    CSingleEleDoc* Doc() const { return dynamic_cast<CSingleEleDoc*>(m_pDocument); }
    // The overrides dereference Doc(), so the view must be attached to a CSingleEleDoc before
    // anything paints it.
    void DrawPage(CDC* dc, CDrawOutput* out, CDRect clip, int page, int) override {
        ++pageDrawings;
        Doc()->m_drawBook.DrawPage(dc, out, clip, page, 0);
    }
    void DrawSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        ++pageDrawings;
        Doc()->m_drawBook.DrawSlctPage(dc, out, clip, page);
    }
    void DrawUnSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        ++pageDrawings;
        Doc()->m_drawBook.DrawUnSlctPage(dc, out, clip, page);
    }
};

struct ToolScene {
    TestDir dir;
    std::unique_ptr<CSingleEleDoc> doc;
    BenchEditView view;
    CRectOperator tool{nullptr, nullptr, ID_DRAW_RECT};
    ToolScene() {
        platform::SetProgramFolder(dir.Path());
        doc = std::make_unique<CSingleEleDoc>();
        FillBenchPage(*doc);
        doc->AddView(&view);
        view.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
        view.OnInitialUpdate();
        view.ResetbyPointFix(CDPoint(300, 150), 1.0);
        // The tool must be current before the press, which reaches it through the window.
        view.SetCurrOperator(&tool);
        ::SendMessage(view.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    }
    ~ToolScene() {
        // The view lets go of the tool first, because members die in reverse order and the tool is
        // gone before the view.
        view.SetCurrOperator(nullptr);
        view.DestroyWindow();
        doc.reset();
        platform::SetProgramFolder("");
    }
};

ToolScene& TheToolScene() {
    static ToolScene* scene = new ToolScene;
    return *scene;
}

void BM_RubberBandMoves1000(benchmark::State& state) {
    ToolScene& s = TheToolScene();
    const int drawings = s.view.pageDrawings;
    // k runs on across iterations; x stays within 200 to 1799 and y within 150 to 999, so the
    // moving corner stays right of and below the press at (100, 100).
    int k = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i, ++k) {
            // Corners sweeping most of the window.
            const int x = 200 + (k * 7) % 1600, y = 150 + (k * 3) % 850;
            ::SendMessage(s.view.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        }
    state.counters["moves/s"] =
        benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate);
    state.counters["page drawings"] = double(s.view.pageDrawings - drawings);
}

void BM_EditViewFullRebuild(benchmark::State& state) {
    ToolScene& s = TheToolScene();
    for (auto _ : state) {
        s.view.PrepareUnSlctBmp(nullptr);
        s.view.PrepareSlctBmp();
    }
    state.counters["rebuilds/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// RatioReporter finds both results by name and prints them as milliseconds, so a changed name or
// unit breaks its summary.
BENCHMARK(BM_RubberBandMoves1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EditViewFullRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
