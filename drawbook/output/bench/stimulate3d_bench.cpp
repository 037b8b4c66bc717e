// Carving preview speed: a 2,000 x 1,500 preview of a V-carved sign (rows of letter-like strokes
// at depths that vary along them) with a tool template of 65 pixels, so that every third pixel
// is stamped. Items per second are template stamps per second; the label carries a hash of the
// height map so a change of output shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawbook/output/stimulate3d.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"

namespace {

void BM_PreviewOfAVCarvedSign(benchmark::State& state) {
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeShape = kKnifeCone;
    knife.dKnifeAngle = 30;
    knife.dKnifeWidth = 20;
    const double unit = 0.1;
    CDRect show(0, 0, 200, 150);
    // A depth whose width at the top is 6.4 mm: a template of 65 pixels.
    const double depth = 3.2 / std::tan(30 * 3.14159265 / 180);
    std::vector<std::pair<C3DDPoint, C3DDPoint>> segments;
    for (int row = 0; row < 6; ++row)
        for (int letter = 0; letter < 14; ++letter) {
            const double x = 8 + letter * 13.5, y = 12 + row * 23;
            const C3DDPoint pts[] = {{x, y, 0.2},
                                     {x + 5, y + 18, depth},
                                     {x + 10, y, 0.4},
                                     {x + 2.5, y + 9, 1.0},
                                     {x + 7.5, y + 9, 1.0}};
            for (int k = 0; k + 1 < 5; ++k)
                segments.push_back({pts[k], pts[k + 1]});
        }
    unsigned long long hash = 0;
    int size = 0;
    long long stamps = 0;
    for (auto _ : state) {
        CStimulate3D preview(unit, show, knife, depth, 0x3080C0);
        size = preview.m_nTempSize;
        preview.StartDraw();
        for (auto& [a, b] : segments)
            preview.AddLines(a, b);
        hash = 1469598103934665603ull;
        for (int y = 0; y < preview.m_nHeight; ++y)
            for (int x = 0; x < preview.m_nWidth; ++x)
                hash = (hash ^ preview.m_pBits[size_t(y) * size_t(preview.m_nRowBytes) + size_t(x)]) *
                       1099511628211ull;
        preview.EndDraw();
    }
    // Stamps of one run: the samples every third pixel along each segment's longer axis.
    for (auto& [a, b] : segments)
        stamps += (long long)(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) / unit / 3) + 1;
    state.SetItemsProcessed(int64_t(state.iterations()) * stamps);
    char label[64];
    std::snprintf(label, sizeof label, "template %d, hash %016llx", size, hash);
    state.SetLabel(label);
}
BENCHMARK(BM_PreviewOfAVCarvedSign)->Unit(benchmark::kMillisecond);

} // namespace
