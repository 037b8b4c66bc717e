// Typing n characters one by one through InsertString (at the end, or at random places) into a
// text that starts with its full attribute runs, then removing them one by one at random places.
// The rate in characters per second stays about the same for every n: a keystroke's look-up of
// the attributes in force passes over chunks that hold none of the kinds it still looks for.
#include <benchmark/benchmark.h>

#include <random>

#include "drawbook/text/wordcollect.h"

namespace {

// A random position inside the text: a chunk in use, a record of its used part.
bool RandomPlace(const CWordInfoCollect& w, std::mt19937& random, int& chunk, int& record, bool onRecord) {
    for (int tries = 0; tries < 1000000; ++tries) {
        chunk = int(random() % unsigned(w.ChunkCount()));
        const tagWORDINFO* r = w.GetTextBlockInfo(chunk);
        if (r[0].code != WORD_HEAD) continue;
        const int used = w.GetCurrBlockUsed(chunk);
        const int places = onRecord ? used - 2 : used - 1;
        if (places <= 0) continue;
        record = 1 + int(random() % unsigned(places));
        return true;
    }
    return false;
}

void Typing(benchmark::State& state, bool atEnd) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        CWordInfoCollect w;
        std::mt19937 random(7);
        EDITINFO e;
        ClearEditInfo(e);
        e.color = 1;
        e.height = 4;
        w.AddNewTextBlock(&e);
        int c = e.chunk, r = e.record;
        for (int i = 0; i < n; ++i) {
            const char letter[2] = {char('a' + i % 26), 0};
            if (!atEnd) RandomPlace(w, random, c, r, false);
            w.InsertString(c, r, &e, letter, 0);
        }
        for (int i = 0; i < n; ++i) {
            if (!RandomPlace(w, random, c, r, true)) break;
            w.RemoveWordInfo(c, r, 1);
        }
        benchmark::DoNotOptimize(w.ChunkCount());
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
    state.SetLabel("characters typed and removed");
}

void TypeAtEnd(benchmark::State& state) {
    Typing(state, true);
}
void TypeAtRandomPlaces(benchmark::State& state) {
    Typing(state, false);
}

BENCHMARK(TypeAtEnd)->Arg(10'000)->Arg(30'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAtRandomPlaces)->Arg(10'000)->Arg(30'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
