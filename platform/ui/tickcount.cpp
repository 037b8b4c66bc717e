/*
 * Reads time from the injectable message clock, and has Sleep poll that clock against a limit in
 * real time.
 */
#include "platform/ui/tickcount.h"

#include <chrono>
#include <thread>

#include "platform/ui/msgqueue.h"

DWORD GetTickCount() {
    return static_cast<DWORD>(platform::ui::MessageClockNow());
}

void Sleep(DWORD dwMilliseconds) {
    using std::chrono::steady_clock;
    const uint64_t start = platform::ui::MessageClockNow();
    const auto realEnd = steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    for (;;) {
        // A wait of 0 returns here, before any real sleep.
        if (platform::ui::MessageClockNow() - start >= dwMilliseconds) return;
        const auto now = steady_clock::now();
        if (now >= realEnd) return;
        // Short naps let a jump of an injected clock be noticed soon.
        std::this_thread::sleep_for(
            std::min<steady_clock::duration>(realEnd - now, std::chrono::milliseconds(1)));
    }
}
