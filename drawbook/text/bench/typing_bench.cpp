// Typing n characters one by one through InsertString (at the end, or at random places) into a
// text that starts with its full attribute runs, then removing them one by one at random places.
// The rate in characters per second stays about the same for every n: a keystroke's look-up of
// the attributes in force reads what each chunk's predecessors hold from a per-chunk entry kept
// until attribute records change, and typing at the end leaves no empty chunks to step over.
#include <benchmark/benchmark.h>

#include <chrono>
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
    double typing = 0, removing = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        CWordInfoCollect w;
        std::mt19937 random(7);
        EDITINFO e;
        ClearEditInfo(e);
        e.color = 1;
        e.height = 4;
        w.AddNewTextBlock(&e);
        int c = e.chunk, r = e.record;
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            const char letter[2] = {char('a' + i % 26), 0};
            if (!atEnd) RandomPlace(w, random, c, r, false);
            w.InsertString(c, r, &e, letter, 0);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < n; ++i) {
            if (!RandomPlace(w, random, c, r, true)) break;
            w.RemoveWordInfo(c, r, 1);
        }
        typing += std::chrono::duration<double>(t1 - t0).count();
        removing += std::chrono::duration<double>(Clock::now() - t1).count();
        benchmark::DoNotOptimize(w.ChunkCount());
    }
    state.counters["typed_per_s"] = double(state.iterations()) * n / typing;
    state.counters["removed_per_s"] = double(state.iterations()) * n / removing;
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
