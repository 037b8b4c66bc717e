// The progress message: a computation driven and cancelled by a window.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// Answers WM_GETPROGRESS with 1 until `stopAfter` reports have come, then with 0.
struct ProgressWindow {
    uitest::FnWnd wnd;
    std::vector<std::pair<int, int>> reports; // bar, percent
    size_t stopAfter = SIZE_MAX;
    ProgressWindow() {
        wnd.SetHandler([this](UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
            if (msg != WM_GETPROGRESS) return false;
            reports.emplace_back(static_cast<int>(wp), static_cast<int>(lp));
            r = reports.size() >= stopAfter ? 0 : 1;
            return true;
        });
        wnd.CreateTop("progress");
    }
};

// A long computation in the shape the libraries use: n steps, a report after each, stop on 0.
int Compute(CWnd* progress, int steps) {
    int done = 0;
    for (int i = 0; i < steps; ++i) {
        ++done;
        if (!ReportProgress(progress, 1, done * 100 / steps)) break;
    }
    return done;
}

} // namespace

TEST(Progress, TheMessageIs1424WithTheBarAndPercentAndAZeroReplyStops) {
    EXPECT_EQ(WM_GETPROGRESS, 1424);
    ProgressWindow p;
    p.stopAfter = 3;
    EXPECT_EQ(Compute(&p.wnd, 10), 3);
    EXPECT_EQ(p.reports, (std::vector<std::pair<int, int>>{{1, 10}, {1, 20}, {1, 30}}));
    // A window that does not answer the message (default processing) asks to stop too.
    uitest::FnWnd silent;
    ASSERT_TRUE(silent.CreateTop());
    EXPECT_EQ(Compute(&silent, 10), 1);
}

TEST(Progress, WithoutAWindowNothingIsSentAndNothingStops) {
    EXPECT_EQ(Compute(nullptr, 50), 50);
    EXPECT_TRUE(ReportProgress(static_cast<HWND>(nullptr), 0, 5));
    CProgressReporter none(static_cast<CWnd*>(nullptr), 2);
    EXPECT_TRUE(none.Report(40));
    EXPECT_FALSE(none.Stopped());
    // An object whose window is gone answers 0, like any dead window.
    CWnd gone;
    EXPECT_FALSE(ReportProgress(&gone, 0, 1));
}

TEST(Progress, TheReporterSendsOnlyChangedValuesAndRemembersAStop) {
    ProgressWindow p;
    CProgressReporter r(&p.wnd, 2);
    for (int v : {0, 0, 1, 1, 2, 2, 2, 3})
        EXPECT_TRUE(r.Report(v));
    EXPECT_EQ(p.reports, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}}));
    p.stopAfter = 4;
    EXPECT_FALSE(r.Report(4));
    EXPECT_TRUE(r.Stopped());
    EXPECT_FALSE(r.Report(4)); // unchanged: not sent again, still stopped
    EXPECT_EQ(p.reports.size(), 4u);
    EXPECT_TRUE(r.ReportAlways(0) == FALSE && p.reports.size() == 5u);
}

TEST(Progress, AWorkerThreadIsDrivenByAWindowOfThePumpingThread) {
    uitest::WithinSeconds(10, [] {
        ProgressWindow p;
        p.stopAfter = 5;
        int done = 0;
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            done = Compute(&p.wnd, 1000);
            finished = true;
            PostMessage(p.wnd.m_hWnd, WM_NULL, 0, 0);
        });
        // The reports are handled here while the worker waits for each answer.
        MSG m;
        while (!finished && GetMessage(&m, nullptr, 0, 0) > 0)
            DispatchMessage(&m);
        worker.join();
        EXPECT_EQ(done, 5);
        EXPECT_EQ(p.reports.size(), 5u);
    });
}
