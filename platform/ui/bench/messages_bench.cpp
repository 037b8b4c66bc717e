// Message speed: sends to a window of the same thread, and posts from another thread drained
// by the window's thread. Figures are messages per second.
#include <atomic>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

constexpr UINT kPing = WM_USER + 1;

class CountingWnd : public CWnd {
public:
    long long sum = 0;

protected:
    LRESULT OnPing(WPARAM wParam, LPARAM) {
        sum += static_cast<long long>(wParam);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
ON_MESSAGE(kPing, &CountingWnd::OnPing)
END_MESSAGE_MAP()

// One million sends per iteration to a message-map handler in the same thread.
void BM_SendSameThread(benchmark::State& state) {
    CountingWnd w;
    w.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(::SendMessage(w.m_hWnd, kPing, 1, 0));
    }
    state.SetItemsProcessed(state.iterations() * n);
    w.DestroyWindow();
}
BENCHMARK(BM_SendSameThread)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One million posts per iteration from a second thread; this thread takes and dispatches them.
void BM_PostAcrossThreads(benchmark::State& state) {
    CountingWnd w;
    w.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    const HWND h = w.m_hWnd;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::thread poster([h, n] {
            for (int i = 0; i < n; ++i)
                PostMessage(h, kPing, 1, 0);
        });
        MSG m;
        for (int got = 0; got < n && GetMessage(&m, nullptr, 0, 0) > 0;) {
            DispatchMessage(&m);
            if (m.message == kPing) ++got;
        }
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * n);
    w.DestroyWindow();
}
BENCHMARK(BM_PostAcrossThreads)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sends to a window of another thread that pumps its queue (each send waits for the answer).
void BM_SendAcrossThreads(benchmark::State& state) {
    std::atomic<HWND> target{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<DWORD> receiverId{0};
    std::thread receiver([&] {
        CountingWnd w;
        w.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        receiverId = GetCurrentThreadId();
        target = w.m_hWnd;
        MSG m;
        while (!stop && GetMessage(&m, nullptr, 0, 0) > 0)
            DispatchMessage(&m);
        w.DestroyWindow();
    });
    while (!target.load())
        std::this_thread::yield();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(::SendMessage(target.load(), kPing, 1, 0));
    state.SetItemsProcessed(state.iterations() * n);
    stop = true;
    PostThreadMessage(receiverId.load(), WM_QUIT, 0, 0);
    receiver.join();
}
BENCHMARK(BM_SendAcrossThreads)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
