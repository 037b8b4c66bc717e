// Helpers of the thinning tests: masks as strings, the fixtures written by make_skeletons.py,
// 8-connected pieces, and a window that records WM_GETPROGRESS.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"

namespace thintest {

// Pixels are stored row by row, one byte each, so with w = 7 the pixel (3, 2) is v[17]. Neither
// at() checks its arguments: x must lie in 0 ... w - 1 and y in 0 ... h - 1.
struct Grid {
    int w = 0, h = 0;
    std::vector<BYTE> v;
    BYTE& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    BYTE at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

// Rows of '.' (0) and digits or '#' (1).
inline Grid FromRows(const std::vector<std::string>& rows) {
    Grid g;
    g.h = int(rows.size());
    // The first row sets the width, so there must be at least one row and all must be equally
    // long; a shorter one would shift every pixel after it.
    g.w = int(rows[0].size());
    for (const std::string& r : rows)
        for (char c : r)
            g.v.push_back(c == '.' ? 0 : c == '#' ? 1 : BYTE(c - '0'));
    return g;
}

inline Grid Blank(int w, int h) {
    Grid g;
    g.w = w;
    g.h = h;
    g.v.assign(size_t(w) * size_t(h), 0);
    return g;
}

struct Fixture {
    Grid mask, skeleton;
};

// The file holds width and height, then h rows of the mask and h rows of the skeleton, separated
// by white space. If it cannot be opened, both grids stay empty and the test fails but runs on.
inline Fixture ReadFixture(const std::string& name) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/thin_" + name + ".txt");
    Fixture f;
    int w = 0, h = 0;
    in >> w >> h;
    f.mask = Blank(w, h);
    f.skeleton = Blank(w, h);
    for (Grid* g : {&f.mask, &f.skeleton})
        for (int y = 0; y < h; ++y) {
            std::string row;
            in >> row;
            // A row that is too short leaves the rest of its pixels 0.
            for (int x = 0; x < w && x < int(row.size()); ++x)
                g->at(x, y) = row[size_t(x)] == '1';
        }
    // Reading the last row up to the very end of the file sets eofbit, so good() also needs white
    // space, such as a newline, after that row.
    EXPECT_TRUE(in.good()) << name;
    return f;
}

// The caller owns the block and releases it with GlobalFree.
inline HGLOBAL ToBlock(const Grid& g) {
    HGLOBAL h = GlobalAlloc(GHND, SIZE_T(g.v.size()));
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    std::copy(g.v.begin(), g.v.end(), p);
    GlobalUnlock(h);
    return h;
}

// The block must hold at least w * hgt bytes; it stays the caller's.
inline Grid FromBlock(HGLOBAL h, int w, int hgt) {
    Grid g = Blank(w, hgt);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    std::copy(p, p + g.v.size(), g.v.begin());
    GlobalUnlock(h);
    return g;
}

// The number of 8-connected pieces of the non-zero pixels.
inline int Pieces(const Grid& g) {
    std::vector<int> seen(g.v.size(), 0);
    int pieces = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            if (g.at(x, y) == 0 || seen[size_t(y * g.w + x)]) continue;
            ++pieces;
            std::vector<std::pair<int, int>> stack = {{x, y}};
            seen[size_t(y * g.w + x)] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h || g.at(nx, ny) == 0) continue;
                        if (seen[size_t(ny * g.w + nx)]) continue;
                        // Marked when pushed, not when popped, so that no pixel enters the stack
                        // twice.
                        seen[size_t(ny * g.w + nx)] = 1;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return pieces;
}

// A window that keeps every (wParam, lParam) of WM_GETPROGRESS it gets.
struct ProgressLog {
    std::vector<std::pair<WPARAM, LPARAM>> values;
    // The handler captures this, so a copied log's handler would still write to the original's
    // values.
    uitest::FnWnd wnd{[this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
        if (msg != WM_GETPROGRESS) return false;
        values.push_back({w, l});
        r = 0; // a reply of 0 must not stop anything
        return true;
    }};
    ProgressLog() { wnd.CreateTop("thinning progress"); }
    ~ProgressLog() { wnd.DestroyWindow(); }
};

} // namespace thintest
