// The carved-surface view's frame (CRealShowView::DrawScene) on Mesa's software renderer, over
// one engraving record of 10,000 and of 100,000 surface points (half in plane bands of 100 points,
// half in cone fans of 100), in a 640 x 480 view, lit by the default light. Each frame sends the
// surfaces in immediate mode and copies the frame into the view's surface. "fps" is frames per
// second; "timer_periods" the frame's time in periods of the view's 20 ms timer (below 1: the
// automatic rotation keeps its pace).
//
// Needs an X server: xvfb-run -a build/release/bench/commonui_view_bench --benchmark_filter=RealShow
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "commonui/view/realshowview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/winapp.h"

namespace {

struct Scene3D {
    TestDir dir;
    CWinApp app{"realshow_bench"};
    std::unique_ptr<CSingleEleDoc> doc;
    CRealShowView* view = nullptr;
    explicit Scene3D(int points) {
        platform::SetProgramFolder(dir.Path());
        doc = std::make_unique<CSingleEleDoc>();
        CDRect page(0, 0, 400, 300);
        doc->SetPageRect(&page);
        CDrawBook& d = doc->m_drawBook;
        tagELEATTRIBUTE attr{1, 0, 0.0};
        CDPoint a(0, 0), b(1, 1);
        const int id = d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
        auto* record = new tagGRAVEDATA;
        const int per = 100;
        for (int s = 0; s < points / per; ++s) {
            const double x0 = 20 + (s % 36) * 10, y0 = 20 + (s / 36 % 26) * 10;
            tagSURFACEPARA surface{};
            surface.m_nType = s % 2 ? 2 : 1;
            surface.m_ptCorner[0] = C3DDPoint(x0, y0, 0);
            surface.m_ptCorner[1] = C3DDPoint(s % 2 ? x0 : x0 + 8, y0, 0);
            surface.m_nPointCount = per;
            record->arrSurface.Add(surface);
            for (int j = 0; j < per; ++j) {
                const double t = double(j) / (per - 1);
                record->arrSurfacePoint.Add(
                    s % 2 ? C3DDPoint(x0 + 4 * std::cos(3 * t), y0 + 4 * std::sin(3 * t), -3)
                          : C3DDPoint(x0 + 8 * t, y0 + 3, -3));
            }
        }
        d.GetGraveManager().AddAnGraveData(id, record);
        view = new CRealShowView;
        doc->AddView(view);
        view->CreateEx(0, nullptr, "3d", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
        view->SendMessage(WM_VIEWCHANGE, 0, 0);
    }
    ~Scene3D() {
        view->DestroyWindow();
        doc->RemoveView(view);
        delete view;
        doc.reset();
        platform::SetProgramFolder("");
    }
};

void BM_RealShowDrawScene(benchmark::State& state) {
    if (!qGuiApp) {
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("no X server: run under xvfb-run");
            return;
        }
        static int argc = 1;
        static char name[] = "commonui_view_bench";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    Scene3D scene(int(state.range(0)));
    if (!scene.view->m_hRC) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.view->DrawScene();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["timer_periods"] = seconds / double(state.iterations()) / 0.020;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RealShowDrawScene)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
