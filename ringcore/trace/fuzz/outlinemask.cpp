// Fuzz target of the outline tracing: the input gives a small byte mask (width, height, the
// accuracy, intensity and filter choices, then the bytes, border included and any value), which
// is traced by NewBmpTrace; every ring must close, and nothing outside the mask's block may be
// touched (the block is exactly width x height bytes).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/base/globalmem.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/outlinetrace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int w = 1 + data[0] % 40, h = 1 + data[1] % 40;
    const int accuracy = int(data[2] & 3), intensity = int(data[2] >> 2 & 3), smooth = data[2] >> 4 & 1;
    const bool rawBytes = data[2] & 0x20; // bytes as they come, else one bit per pixel
    HGLOBAL mask = GlobalAlloc(GHND, SIZE_T(w) * SIZE_T(h));
    BYTE* p = static_cast<BYTE*>(GlobalLock(mask));
    const size_t cells = size_t(w) * size_t(h);
    for (size_t i = 0; i < cells; ++i) {
        const size_t at = rawBytes ? 3 + i : 3 + i / 8;
        if (at >= size) break;
        p[i] = rawBytes ? data[at] : BYTE(data[at] >> (i % 8) & 1);
    }
    GlobalUnlock(mask);
    CRingArray rings;
    NewBmpTrace(nullptr, rings, mask, w, h, accuracy, intensity, smooth, 0);
    GlobalFree(mask);
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        const int n = rings.GetRingFigureNumber(r);
        if (n == 0) std::abort();
        for (int k = 0; k < n; ++k) {
            const tagFIGURE f = rings.GetFigure(r, k), next = rings.GetFigure(r, (k + 1) % n);
            if (f.type != FIGURE_LINE && f.type != FIGURE_BEZIER) std::abort();
            if (!(std::fabs(f.P3.x - next.P0.x) < 1e-9 && std::fabs(f.P3.y - next.P0.y) < 1e-9)) std::abort();
            if (!std::isfinite(f.P0.x) || !std::isfinite(f.P0.y)) std::abort();
        }
    }
    return 0;
}
