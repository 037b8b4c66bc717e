// The tick count and sleeps on the message clock.
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "platform/ui/msgqueue.h"
#include "platform/ui/tickcount.h"

namespace {

// Checks GetTickCount and Sleep against a clock that the test controls. InjectedClock fills the
// two atomics and makes SteppingNow the message clock for its own lifetime, so a test sets where
// time starts and how far each reading moves it. The last test runs without it.
std::atomic<uint64_t> g_now{0};
std::atomic<uint64_t> g_step{0};
uint64_t SteppingNow() {
    // fetch_add returns the value before the addition, so the step is added again: from 1000 with
    // step 50 the first reading is 1050.
    return g_now.fetch_add(g_step.load()) + g_step.load();
}

struct InjectedClock {
    InjectedClock(uint64_t start, uint64_t step) {
        g_now = start;
        g_step = step;
        platform::ui::SetMessageClock(&SteppingNow);
    }
    ~InjectedClock() { platform::ui::SetMessageClock(nullptr); }
};

double RealMs(void (*fn)()) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

TEST(TickCount, FollowsTheInjectedClockAndWrapsAt32Bits) {
    InjectedClock c((uint64_t(1) << 32) + 5, 0);
    EXPECT_EQ(GetTickCount(), 5u);
    g_now = 0xFFFFFFFFu;
    const DWORD before = GetTickCount();
    g_now = (uint64_t(1) << 32) + 1;
    // In 32 bits, 1 - 0xFFFFFFFF is 2, the true distance.
    EXPECT_EQ(DWORD(GetTickCount() - before), 2u); // differences survive the wrap
}

TEST(TickCount, SleepEndsWhenTheMessageClockHasMovedOn) {
    InjectedClock c(1000, 50); // every reading moves the clock 50 ms on
    EXPECT_LT(RealMs([] { Sleep(5000); }), 1000.0);
    // The start of 1000 plus the 5000 slept.
    EXPECT_GE(g_now.load(), 6000u);
}

TEST(TickCount, SleepOnAStandingClockEndsAfterItsRealTime) {
    InjectedClock c(1000, 0);
    const double ms = RealMs([] { Sleep(60); });
    EXPECT_GE(ms, 59.0);
    EXPECT_LT(ms, 1000.0);
}

TEST(TickCount, SleepOnTheMonotonicClock) {
    const DWORD t0 = GetTickCount();
    Sleep(30);
    EXPECT_GE(DWORD(GetTickCount() - t0), 30u);
    Sleep(0);
}

} // namespace
