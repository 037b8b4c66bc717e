// Fuzz target of the bitmap tracer: the input describes a small two-colour picture (width,
// height, palette order, tolerance and smoothing mode, then the pixel bits) that goes through
// the edge tracing and the curve fitting, and the rings through the lines-and-arcs conversion.
// The chains must account for every point, and every ring must close.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/base/globalmem.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/trace/curveimitate.h"
#include "ringcore/trace/edgetrace.h"

namespace {

bool Closes(const CRingArray& rings, double eps) {
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        const int n = rings.GetRingFigureNumber(r);
        if (n == 0) return false;
        for (int k = 0; k < n; ++k) {
            const CDPoint end = rings.GetFigure(r, k).P3, next = rings.GetFigure(r, (k + 1) % n).P0;
            if (!(std::fabs(end.x - next.x) < eps && std::fabs(end.y - next.y) < eps)) return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int w = 1 + data[0] % 48, h = 1 + data[1] % 48;
    const bool blackFirst = data[2] & 1;
    const double tol = 1 + (data[2] >> 1 & 3);
    const int mode = data[2] >> 3 & 3;
    const int rowBytes = ((w + 31) / 32) * 4;
    HDIB dib = GlobalAlloc(GHND, SIZE_T(48 + rowBytes * h));
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 1;
    std::memcpy(p, &info, 40);
    const BYTE white[4] = {255, 255, 255, 0}, black[4] = {0, 0, 0, 0};
    std::memcpy(p + 40, blackFirst ? black : white, 4);
    std::memcpy(p + 44, blackFirst ? white : black, 4);
    for (size_t i = 3; i < size && 48 + (i - 3) < size_t(48 + rowBytes * h); ++i)
        p[48 + (i - 3)] = data[i];
    GlobalUnlock(dib);

    CArray<CDPoint, CDPoint> points;
    CDWordArray counts;
    TraceDetctEdge(nullptr, dib, points, counts);
    GlobalFree(dib);
    uint64_t total = 0;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k) {
        if (counts[k] == 0) std::abort();
        total += counts[k];
    }
    if (total != uint64_t(points.GetSize())) std::abort();

    CRingArray rings;
    TraceCurveImitate(nullptr, rings, points, counts, tol, mode);
    if (!Closes(rings, 1e-5)) std::abort();
    CRingArray arcs;
    ChangeBezierToArc(arcs, rings, 0.0508);
    if (arcs.GetRingNumbers() > rings.GetRingNumbers()) std::abort();
    return 0;
}
