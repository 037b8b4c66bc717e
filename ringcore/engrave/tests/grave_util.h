// Test helpers of the engraving fills: output runs split by their pen words, crossing tables
// built from scan-frame crossings, and a window that records the progress messages.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "imagekit/tests/testdib.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/testutil/figures.h"

namespace gravetest {

// The points of each polyline, by the pen words.
inline std::vector<std::vector<CDPoint>> Runs(const CArray<CDPoint, CDPoint>& points, const CWordArray& pens,
                                              INT_PTR from = 0) {
    std::vector<std::vector<CDPoint>> runs;
    INT_PTR k = from;
    for (INT_PTR w = 0; w < pens.GetSize(); ++w) {
        std::vector<CDPoint> run;
        for (int j = 0; j < pens[w]; ++j, ++k) {
            EXPECT_LT(k, points.GetSize());
            if (k >= points.GetSize()) return runs;
            run.push_back(points[k]);
        }
        runs.push_back(run);
    }
    EXPECT_EQ(k, points.GetSize()) << "points and pen words disagree";
    return runs;
}

inline std::vector<CDPoint> Pts(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<CDPoint> out;
    for (auto [x, y] : xy)
        out.emplace_back(x, y);
    return out;
}

// Crossings in the scan frame grouped into lines by equal y, with the line-start table.
struct Table {
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
};

inline void MakeTable(Table& t, const CArray<CDPoint, CDPoint>& points) {
    t.crossings.RemoveAll();
    t.lineStarts.RemoveAll();
    for (INT_PTR k = 0; k < points.GetSize(); ++k) {
        if (k == 0 || points[k].y != points[k - 1].y) t.lineStarts.Add(DWORD(k));
        t.crossings.Add(points[k]);
    }
    t.lineStarts.Add(DWORD(points.GetSize()));
}

inline void MakeTable(Table& t, const std::vector<CDPoint>& points) {
    CArray<CDPoint, CDPoint> a;
    for (const CDPoint& p : points)
        a.Add(p);
    MakeTable(t, a);
}

// The set's protected block operations, for tests.
class OpenSet : public CGraveRingArray {
public:
    using CGraveRingArray::CGraveRingArray;
    using CGraveRingArray::GetContinueBlock;
    using CGraveRingArray::GetCurrHeightIndex;
    using CGraveRingArray::GetHorzLineComm;
    using CGraveRingArray::GetNextLine;
    using CGraveRingArray::IsHorzLineComm;
};

// A window that records WM_GETPROGRESS, answering 1 unless told otherwise.
using testdib::ProgressWindow;

// Makes the window answer every report with 0 (stop).
inline void AnswerZero(ProgressWindow& w) {
    w.answer = [](const ProgressWindow::Message&, size_t) { return false; };
}

} // namespace gravetest
