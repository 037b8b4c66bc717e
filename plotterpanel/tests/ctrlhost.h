// Hosts controller pages in a modeless sheet for tests, pumps the thread's messages, and an
// injected message clock.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/propsheet.h"

namespace ctrltest {

// Runs the thread's messages until done() holds or realMs of real time have passed.
inline bool PumpUntil(const std::function<bool()>& done, int realMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!platform::ui::PreTranslateForThread(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            if (done()) return true;
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        platform::ui::WaitMessageFor(2);
    }
}

inline void PumpFor(int realMs) {
    PumpUntil([] { return false; }, realMs);
}

// Presses or releases a key as input to hWnd and takes it, so that GetKeyState sees it.
inline void SetKey(HWND hWnd, int vk, bool down) {
    platform::ui::PostInputMessage(hWnd, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(vk),
                                   down ? 1 : LPARAM(0xC0000001));
    PumpFor(5);
}

// A message clock the test moves: every reading moves it on by Step() ms.
inline std::atomic<uint64_t>& Now() {
    static std::atomic<uint64_t> now{100000};
    return now;
}
inline std::atomic<uint64_t>& Step() {
    static std::atomic<uint64_t> step{0};
    return step;
}
inline uint64_t SteppingClock() {
    return Now().fetch_add(Step()) + Step();
}
struct SteppedClock {
    explicit SteppedClock(uint64_t step) {
        Step() = step;
        platform::ui::SetMessageClock(&SteppingClock);
    }
    ~SteppedClock() { platform::ui::SetMessageClock(nullptr); }
};

} // namespace ctrltest
