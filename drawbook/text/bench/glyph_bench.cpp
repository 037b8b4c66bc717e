// Outlines of the 10,000 characters of a GBK text (WenQuanYi Micro Hei for the double-byte
// characters, DejaVu Sans for the single-byte ones), made once with the glyph cache empty and
// again with it warm, in characters per second. The text draws on 800 different characters, as
// a sign's text does, so the warm pass finds every glyph in the cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "drawbook/model/language.h"
#include "drawbook/text/fontmetric.h"

namespace {

std::vector<unsigned> GbkText() {
    std::mt19937 random(11);
    std::vector<unsigned> codes;
    for (int i = 0; i < 10000; ++i) {
        if (random() % 100 < 15) {
            codes.push_back(0x21 + random() % 94);
        } else {
            const unsigned k = random() % 800; // the first 800 characters of GB2312 level 1
            codes.push_back((0xB0 + k / 94) << 8 | (0xA1 + k % 94));
        }
    }
    return codes;
}

struct Fonts {
    CFontMetricCollect table;
    int cjk = 0, latin = 0;
    Fonts() {
        tagLANGUAGEINFO l;
        std::memset(&l, 0, sizeof l);
        cjk = table.GetFontIndex("WenQuanYi Micro Hei", 0, l);
        latin = table.GetFontIndex("DejaVu Sans", 0, l);
    }
    // The outlines of the whole text; the number of rings made.
    int Outline(const std::vector<unsigned>& text) {
        EDITINFO e;
        ClearEditInfo(e);
        e.font[0] = cjk;
        e.font[1] = latin;
        e.height = 10;
        e.width = 10;
        e.slant = 0.2;
        CRingArray out;
        int rings = 0;
        CDPoint origin(0, 0);
        for (unsigned code : text) {
            e.code = e.showCode = code > 0xFF ? code : 0x100 | code;
            if (code > 0xFF)
                table.GetChineseRing(nullptr, out, &e, code, origin, 1, nullptr);
            else
                table.GetEnglishRing(nullptr, out, &e, (unsigned char)code, origin, 1, nullptr);
            rings += out.GetRingNumbers();
            origin.x += 10;
        }
        return rings;
    }
};

void CacheEmpty(benchmark::State& state) {
    const auto text = GbkText();
    for (auto _ : state) {
        state.PauseTiming();
        Fonts f;
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Outline(text));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
    state.SetLabel("characters");
}

void CacheWarm(benchmark::State& state) {
    const auto text = GbkText();
    Fonts f;
    f.Outline(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Outline(text));
    state.counters["cached_glyphs"] = f.table.Cache().EntryCount();
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
    state.SetLabel("characters");
}

BENCHMARK(CacheEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheWarm)->Unit(benchmark::kMillisecond);

} // namespace
