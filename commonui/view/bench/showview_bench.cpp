// The drawing view's double buffering on a 1920 x 1080 window of 10,000 graph elements: both
// bitmaps rebuilt and the window redrawn, against a scroll by less than a window width (the
// background shifted, its strip drawn, the selection drawn again). Frames per second of each,
// and the scroll's speed-up over the full rebuild. The rubber-band moves of rubberband_bench.cpp
// are printed beside a full rebuild of their own view.
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "commonui/view/bench/benchpage.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/strokeoutline.h"

namespace {

constexpr int kW = 1920, kH = 1080;

class BenchView : public CShowView {
public:
    CSingleEleDoc* Doc() const { return dynamic_cast<CSingleEleDoc*>(m_pDocument); }
    void DrawPage(CDC* dc, CDrawOutput* out, CDRect clip, int page, int) override {
        Doc()->m_drawBook.DrawPage(dc, out, clip, page, 0);
    }
    void DrawSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        Doc()->m_drawBook.DrawSlctPage(dc, out, clip, page);
    }
    void DrawUnSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        Doc()->m_drawBook.DrawUnSlctPage(dc, out, clip, page);
    }
};

struct Scene {
    TestDir dir;
    CWinApp app{"showview_bench"};
    std::unique_ptr<CSingleEleDoc> doc;
    BenchView view;
    Scene() {
        platform::SetProgramFolder(dir.Path());
        doc = std::make_unique<CSingleEleDoc>();
        FillBenchPage(*doc);
        doc->m_bShowGrid = 1;
        doc->m_BackGrid.rgb = RGB(0, 128, 0);
        doc->AddView(&view);
        view.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
        view.OnInitialUpdate();
        // Scale 1: the window shows 480 x 270 millimetres, most of the page.
        view.ResetbyPointFix(CDPoint(300, 150), 1.0);
    }
    ~Scene() {
        view.DestroyWindow();
        doc.reset();
        platform::SetProgramFolder("");
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

void BM_FullRebuild(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.view.OnUpdate(nullptr, 1 + 1, nullptr); // hint 2 without a rectangle: both bitmaps
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShortScroll(benchmark::State& state) {
    Scene& s = TheScene();
    const int range = 100000;
    const double total = s.view.GetViewSizes().cx;
    const auto position = [&](double x) {
        return int((x + s.view.m_DrawOutput.DPtoLP(s.view.m_nHMargin)) / total * range);
    };
    double x = s.view.GetClientOrg().x;
    int direction = 1;
    for (auto _ : state) {
        x += direction * 40; // 40 mm at scale 1: 160 pixels
        if (x > 120 || x < -20) direction = -direction;
        ::SendMessage(s.view.m_hWnd, WM_VIEWHSCROLL, position(x), range);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ShortScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The ratio of the two, printed after them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.benchmark_name().find("FullRebuild") != std::string::npos) full = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("ShortScroll") != std::string::npos) scroll = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("RubberBandMoves1000") != std::string::npos)
                band = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("EditViewFullRebuild") != std::string::npos)
                rebuild = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (full > 0 && scroll > 0)
            std::printf("short scroll: %.1f times the frame rate of a full rebuild\n", full / scroll);
        if (band > 0 && rebuild > 0)
            std::printf("1,000 rubber-band moves: %.3f ms, one full bitmap rebuild: %.3f ms (%.1f moves in "
                        "the time of one rebuild)\n",
                        band, rebuild, 1000 * rebuild / band);
    }
    double full = 0, scroll = 0, band = 0, rebuild = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
