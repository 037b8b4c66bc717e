// Test helpers: a window whose procedure is a function, and a time bound for threaded tests.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace uitest {

// A window answering with `handler` (default processing when it returns false).
class FnWnd : public CWnd {
public:
    using Handler = std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)>;
    explicit FnWnd(Handler h = {}) : m_handler(std::move(h)) {}

    BOOL CreateTop(const char* title = "test", DWORD style = WS_POPUP) {
        return CreateEx(0, nullptr, title, style, 0, 0, 200, 100, nullptr, nullptr);
    }
    BOOL CreateChild(CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateEx(0, nullptr, "", style, 0, 0, 50, 20, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
    }
    void SetHandler(Handler h) { m_handler = std::move(h); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT r = 0;
        if (m_handler && m_handler(message, wParam, lParam, r)) return r;
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    Handler m_handler;
};

// Runs fn on a thread of its own and waits at most `seconds`. A test that would hang fails and
// ends the test program instead (the blocked thread cannot be recovered).
inline void WithinSeconds(double seconds, std::function<void()> fn) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    std::thread([fn = std::move(fn), done] {
        fn();
        done->set_value();
    }).detach();
    if (f.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "time bound of %.1f s exceeded: deadlock or hang\n", seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// Pumps the calling thread's queue until pred() holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& pred, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    MSG m;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Removes whatever is waiting in the calling thread's queue.
inline void DrainQueue() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_PAINT) ValidateRect(m.hwnd, nullptr);
}

} // namespace uitest
