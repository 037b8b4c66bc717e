// Engraving preparation speed: a sign of 100, 1,000 and 3,000 DejaVu Sans letters (rows of 50)
// prepared as one element with line fill (kind 0), outline (4), offset fill (5) and V carving
// (6). Items per second are letters prepared per second; the time should grow linearly with
// the letters (3,000 within 3.5 times the time of 1,000).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

#include "drawbook/output/gravemanager.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/testutil/dejavu.h"

namespace {

const CRingArray& Sign(int letters) {
    static std::map<int, CRingArray> signs;
    auto [it, fresh] = signs.try_emplace(letters);
    if (!fresh) return it->second;
    const char* alphabet = "SignMakersEngraveAbcdefghijkLMNOPQRTUVWXYZ0123456789";
    ringtest::DejaVuDC dc(12, "DejaVu Sans");
    for (int row = 0; row * 50 < letters; ++row) {
        std::string text;
        for (int k = row * 50; k < letters && k < row * 50 + 50; ++k)
            text += alphabet[k % std::strlen(alphabet)];
        CRingArray line;
        GetTTFTextBorder(line, &dc, tagPOINT{0, 0}, reinterpret_cast<const unsigned char*>(text.data()),
                         int(text.size()));
        line.MoveGraph(0, 16.0 * row, 0);
        it->second.Add(line);
    }
    return it->second;
}

void BM_PrepareSign(benchmark::State& state) {
    const int letters = int(state.range(0)), kind = int(state.range(1));
    const CRingArray& sign = Sign(letters);
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeShape = kind == 6 ? kKnifeFlatCone : kKnifeStraight;
    knife.dKnifeAngle = kind == 6 ? 30 : 10;
    knife.dKnifeWidth = kind == 6 ? 6 : 0.3;
    knife.dKnifeBottom = 0.1;
    tagGRAVEKNIFESTYLE style{};
    style.SetOutputKind(1);
    style.SetGraveType(kind);
    style.SetSecondType(-1);
    style.SetGraveDepth(kind == 6 ? 1.0 : 0.2);
    style.SetLineSpace(0.2);
    style.SetOption(1);
    for (auto _ : state) {
        CGraveManager m;
        CRingArray rings;
        rings.Add(sign);
        tagGRAVEKNIFESTYLE s = style;
        tagGRAVEKNIFEPARA k1 = knife, k2 = knife;
        benchmark::DoNotOptimize(m.PrepareGraveData(nullptr, rings, 1, s, k1, k2, 0, 0.0, 1));
    }
    state.SetItemsProcessed(state.iterations() * letters);
    state.SetLabel("kind " + std::to_string(kind));
}

BENCHMARK(BM_PrepareSign)
    ->ArgsProduct({{100, 1000, 3000}, {0, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

} // namespace
