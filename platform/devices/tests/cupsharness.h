// The private CUPS scheduler (platform/base/tests/cupsscheduler.h) with file queues, for the
// test programs that print: a queue whose device is a file receives each raw job unchanged
// through the raw-copy filter suite_cups_passthrough, built with platform_devices beside the
// test programs.
//
//   CUPSTEST_SCHEDULER_OR_SKIP(cups);
//   ASSERT_TRUE(cups->AddFileQueue("q1", cups->Folder() + "/q1.out"));
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>

#include "platform/base/tests/cupsscheduler.h"

// Declares var as the scheduler with file queues. Skips the test, saying why, when it cannot run
// here: cupsd is not installed, does not come up, or cannot hand a raw job to a file (a confined
// cupsd, a /tmp without exec). With SUITE_REQUIRE_CUPS=1 in the environment the test fails
// instead wherever cupsd is installed.
#define CUPSTEST_SCHEDULER_OR_SKIP(var) CUPSTEST_OR_SKIP(var, cupstest::PrintingScheduler)

namespace cupstest {

// The program's scheduler once its file queues work (checked once); nullptr, with *why filled,
// when they cannot.
inline Scheduler* PrintingScheduler(std::string* why) {
    static std::once_flag once;
    static Scheduler* printing = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        Scheduler* s = Scheduler::Get(&failure);
        if (!s) return;
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const std::string filter =
            (ec ? std::string() : exe.parent_path().string()) + "/suite_cups_passthrough";
        if (::access(filter.c_str(), X_OK) != 0)
            failure = "the raw-copy filter " + filter + " is missing (it is built with platform_devices)";
        else if (s->EnableFileQueues(filter, failure))
            printing = s;
    });
    if (!printing && why) *why = failure;
    return printing;
}

} // namespace cupstest
