// Pictures shared by the tracing tests and benchmark: ink grids, text drawn by the device
// context into a monochrome bitmap, and the same grid as a potrace bitmap.
#pragma once

#include <potracelib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace tracetest {

// Ink by column and stored row (row 0 is the first row the picture stores).
struct Grid {
    int w = 0, h = 0;
    std::vector<uint8_t> ink;
    Grid() = default;
    Grid(int width, int height) : w(width), h(height), ink(size_t(width) * size_t(height), 0) {}
    uint8_t& at(int x, int y) { return ink[size_t(y) * size_t(w) + size_t(x)]; }
    uint8_t get(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : ink[size_t(y) * size_t(w) + size_t(x)];
    }
    long long Area() const {
        long long a = 0;
        for (uint8_t v : ink)
            a += v;
        return a;
    }
};

// Lines of text in DejaVu Sans at ppem pixels to the em, drawn by the device context's text
// output from (x, 0) one line height apart into a w x h monochrome bitmap; stored row 0 is the
// bitmap's top row.
inline Grid RenderText(int w, int h, int ppem, int x, const std::vector<const char*>& lines,
                       int lineStep = 0) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(w, h, 1, 1, nullptr);
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    LOGFONT lf{};
    lf.lfHeight = -ppem;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    std::strncpy(lf.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    int y = 0;
    for (const char* line : lines) {
        dc.TextOut(x, y, line, int(std::strlen(line)));
        y += lineStep ? lineStep : ppem;
    }
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBmp);
    const int rowBytes = ((w + 15) / 16) * 2;
    std::vector<BYTE> bits(size_t(rowBytes) * size_t(h));
    bmp.GetBitmapBits(DWORD(bits.size()), bits.data());
    auto bit = [&](int px, int py) { return (bits[size_t(py) * rowBytes + px / 8] >> (7 - px % 8)) & 1; };
    const int paper = bit(0, 0); // the corner stays paper
    Grid g(w, h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            g.at(px, py) = bit(px, py) != paper;
    return g;
}

// The grid as a potrace bitmap (its rows in the grid's order).
struct PotraceMap {
    std::vector<potrace_word> words;
    potrace_bitmap_t bm;
    explicit PotraceMap(const Grid& g) {
        const int wb = int(sizeof(potrace_word) * 8), dy = (g.w + wb - 1) / wb;
        words.assign(size_t(dy) * size_t(g.h), 0);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (g.get(x, y)) words[size_t(y) * dy + x / wb] |= potrace_word(1) << (wb - 1 - x % wb);
        bm = potrace_bitmap_t{g.w, g.h, dy, words.data()};
    }
    PotraceMap(const PotraceMap&) = delete;
    PotraceMap& operator=(const PotraceMap&) = delete;
};

} // namespace tracetest
