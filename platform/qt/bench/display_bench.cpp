// Repainting a full-HD client area offscreen, and mouse moves delivered as messages.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "platform/qt/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"

namespace {

// The application is built on the first call and is never deleted, so no widget teardown runs
// against it at exit. The arguments are static because QApplication keeps references to them.
QApplication& App() {
    static int argc = 1;
    static char name[] = "platform_qt_bench";
    static char* argv[] = {name, nullptr};
    // Must precede the constructor, which picks the platform plugin; a non-empty value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class CountingWnd : public CWnd {
public:
    long moves = 0;
    int shade = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEMOVE) {
            ++moves;
            return 0;
        }
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            // The mask wraps the red part: shade 256 paints as 0 again.
            dc.FillSolidRect(0, 0, 1920, 1080, RGB(shade & 0xFF, 90, 160));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Returns once the queue is empty, without waiting for more.
void Drain() {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}

// A window of that size shown by a display.
struct Shown {
    // Declared before the window, so it outlives it.
    platform::qt::Display display;
    CountingWnd w;
    QWidget* view = nullptr;
    Shown(int width, int height) {
        w.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
        // The sync inside makes the widget; before it WidgetOf would give null.
        display.Refresh();
        view = display.WidgetOf(w.m_hWnd);
    }
    ~Shown() { w.DestroyWindow(); }
};

void BM_Repaint1920x1080(benchmark::State& state) {
    App();
    Shown s(1920, 1080);
    CountingWnd& w = s.w;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Gives each frame a different colour from the one before.
            ++w.shade;
            w.Invalidate(FALSE);
            w.UpdateWindow();
            s.display.Refresh();
            // Paints at once, where update() would leave it to the event loop.
            s.view->repaint();
        }
    }
    state.counters["frames/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Repaint1920x1080)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_MouseMovesAsMessages(benchmark::State& state) {
    App();
    Shown s(800, 600);
    CountingWnd& w = s.w;
    QWidget* view = s.view;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            // Sweeps row by row: 799 gives (799, 0), 800 gives (0, 1), and the last, 99999, gives
            // (799, 124).
            const QPointF p(i % 800, (i / 800) % 600);
            QMouseEvent e(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            // Delivered synchronously, through the display's event filter.
            QCoreApplication::sendEvent(view, &e);
            if (i % 64 == 63) Drain();
        }
        // 100000 is 1562 batches of 64 and 32 more, which are handled here.
        Drain();
    }
    // Needs one WM_MOUSEMOVE per event, so merged moves fail too.
    if (w.moves != 100000L * static_cast<long>(state.iterations())) state.SkipWithError("moves were lost");
    state.counters["events/s"] =
        benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
    w.DestroyWindow();
}
BENCHMARK(BM_MouseMovesAsMessages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
