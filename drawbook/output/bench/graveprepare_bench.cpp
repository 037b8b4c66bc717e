// Engraving preparation speed: a sign of 100, 1,000 and 3,000 DejaVu Sans letters (rows of 50)
// prepared as one element with line fill (kind 0), outline (4), offset fill (5) and V carving
// (6). Items per second are letters prepared per second; the time should grow linearly with
// the letters (3,000 within 3.5 times the time of 1,000). The label carries a hash of the
// records made, so that runs of different builds can be seen to give the same paths.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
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

// FNV-1a over the bytes of every point, count, key and ring figure of the element's records.
uint64_t HashRecords(const CGraveManager& m) {
    uint64_t h = 1469598103934665603ull;
    auto add = [&](const void* p, size_t n) {
        for (size_t k = 0; k < n; ++k)
            h = (h ^ static_cast<const unsigned char*>(p)[k]) * 1099511628211ull;
    };
    for (int r = 0; r < m.GetGraveDataNumber(); ++r) {
        const tagGRAVEDATA& d = *m.GetGraveDataAt(r);
        add(d.arrPoint.GetData(), sizeof(C3DDPoint) * size_t(d.arrPoint.GetSize()));
        add(d.arrPointCount.GetData(), sizeof(DWORD) * size_t(d.arrPointCount.GetSize()));
        add(d.arrPassKey.GetData(), sizeof(WORD) * size_t(d.arrPassKey.GetSize()));
        for (int i = 0; i < d.ringPath.GetRingNumbers(); ++i)
            for (int k = 0; k < d.ringPath.GetRingFigureNumber(i); ++k) {
                const tagFIGURE f = d.ringPath.GetFigure(i, k);
                add(&f, sizeof f);
            }
    }
    return h;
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
    uint64_t hash = 0;
    for (auto _ : state) {
        CGraveManager m;
        CRingArray rings;
        rings.Add(sign);
        tagGRAVEKNIFESTYLE s = style;
        tagGRAVEKNIFEPARA k1 = knife, k2 = knife;
        benchmark::DoNotOptimize(m.PrepareGraveData(nullptr, rings, 1, s, k1, k2, 0, 0.0, 1));
        hash = HashRecords(m);
    }
    state.SetItemsProcessed(state.iterations() * letters);
    char label[48];
    std::snprintf(label, sizeof label, "kind %d hash %016llx", kind, static_cast<unsigned long long>(hash));
    state.SetLabel(label);
}

BENCHMARK(BM_PrepareSign)
    ->ArgsProduct({{100, 1000, 3000}, {0, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

} // namespace
