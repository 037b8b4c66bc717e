// The worker thread start.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/workerthread.h"

namespace {

// rounds ends at 2: one for each worker that ran, while the refused function would have added 100.
TEST(WorkerThread, OneAtATimeAndStoppedWhenDestroyed) {
    // Declared before w, so both flags outlive the threads that use them by reference.
    std::atomic<int> rounds{0};
    std::atomic<bool> release{false};
    {
        platform::WorkerThread w;
        EXPECT_FALSE(w.Running());
        // Held open by release, so the checks below find it still running.
        ASSERT_TRUE(w.Start([&](const std::atomic<bool>& stop) {
            while (!stop && !release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++rounds;
        }));
        EXPECT_TRUE(w.Running());
        EXPECT_FALSE(w.Start([&](const std::atomic<bool>&) { rounds += 100; })); // still running
        release = true;
        // Start refuses while the first function has not returned.
        while (w.Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(w.Start([&](const std::atomic<bool>& stop) {
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++rounds;
        }));
    } // the destructor stops the endless second worker
    EXPECT_EQ(rounds.load(), 2);
}

} // namespace
