// Short waits for sessions under test, and a bounded wait for a condition.
#pragma once

#include <chrono>
#include <thread>

#include "cutterusb/plotlink/session.h"

namespace sessiontest {

inline plotlink::Timing Fast() {
    plotlink::Timing t;
    t.connectRetryMs = 2;
    t.commandIdleMs = 1;
    t.pollMs = 1;
    t.ioStepMs = 1;
    t.readyResendMs = 50;
    return t;
}

// Waits (bounded) until pred holds.
template <class P> bool Eventually(P pred, int ms = 5000) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    while (steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return pred();
}

} // namespace sessiontest
