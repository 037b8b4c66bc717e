// Helpers of the reader tests: files in a temporary folder, the paths of a point reader as
// vectors, and a window that records the reading progress.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "legacy2005/formatreader/prevshim.h"
#include "legacy2005/formatreader/readprogress.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/tests/testwnd.h"

namespace readertest {

using Path = std::vector<C3DDPoint>;

// Splits the reader's result into its paths; fails when counts and points disagree.
inline std::vector<Path> Paths(const formatreader::C3DDPointArray& points, const CDWordArray& counts) {
    std::vector<Path> paths;
    INT_PTR k = 0;
    for (INT_PTR c = 0; c < counts.GetSize(); ++c) {
        Path p;
        for (DWORD n = 0; n < counts[c] && k < points.GetSize(); ++n)
            p.push_back(points[k++]);
        paths.push_back(p);
    }
    EXPECT_EQ(k, points.GetSize());
    return paths;
}

inline void ExpectPoint(const C3DDPoint& p, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

inline void ExpectPath(const Path& got, const std::vector<C3DDPoint>& want, double tol = 1e-9) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        ExpectPoint(got[k], want[k].x, want[k].y, want[k].z, tol);
    }
}

// An active window that keeps the wParam of every reading-progress message.
struct ProgressLog {
    std::vector<WPARAM> percents;
    uitest::FnWnd wnd{[this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
        if (msg != formatreader::WM_READPROGRESS) return false;
        EXPECT_EQ(l, 0);
        percents.push_back(w);
        r = 0;
        return true;
    }};
    ProgressLog() {
        wnd.CreateTop("read progress");
        ::SetActiveWindow(wnd.m_hWnd);
    }
    ~ProgressLog() { wnd.DestroyWindow(); }
};

} // namespace readertest
