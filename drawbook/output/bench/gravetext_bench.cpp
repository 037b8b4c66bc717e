// Engraving text output speed: the numbered G-code of a 100,000-point result (1,000 open paths of
// 100 points, two depth passes) written to a temporary file, beside writing the same bytes to the
// same file with one write. Bytes per second are bytes of G-code; the label carries a hash of the
// bytes so a change of output shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "drawbook/output/gravefilepara.h"
#include "drawbook/output/gravemanager.h"
#include "geombase/matric.h"
#include "platform/base/file.h"

namespace {

// The record stores its paths flat: all points lie in arrPoint and arrPointCount cuts them into
// paths, so the 1,000 counts of 100 must add up to the 100,000 points.
void Fill(CGraveManager& m) {
    tagGRAVEKNIFEPARA knife{};
    m.AddKnife(knife);
    auto* d = new tagGRAVEDATA;
    d->nOutputKind = 1;
    d->style.SetOutputKind(1);
    d->dDepth = 1;
    // A depth of 1 in layers of 0.5 gives 1 / 0.5 = 2 passes.
    d->bLayered = 1;
    d->dLayerDepth = 0.5;
    for (int p = 0; p < 1000; ++p) {
        for (int k = 0; k < 100; ++k)
            d->arrPoint.Add(C3DDPoint(p * 0.2 + std::sin(k * 0.1), k * 0.37, 1));
        d->arrPointCount.Add(100);
        d->arrPassKey.Add(1);
    }
    // The id 1 given here is the one the callers put into ids to pick this record for writing.
    m.AddAnGraveData(1, d);
}

tagGRAVEFILEPARA Para() {
    tagGRAVEFILEPARA p{};
    p.nFileFormat = 0;
    // The number of decimals sets the length of each coordinate, so changing it changes both the
    // byte count and the hash.
    p.nDecimals = 3;
    p.dLiftHeight = 5;
    p.rcWork = {0, 300, 0, 200};
    return p;
}

// The process id keeps two runs at the same time off each other's file. Both benchmarks of one run
// share the name, and each removes the file after its loop.
std::string TempName() {
    return "/tmp/gravetext_bench_" + std::to_string(::getpid()) + ".nc";
}

std::string WriteOnce(CGraveManager& m) {
    const std::string path = TempName();
    CFile file;
    file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CWordArray ids;
    ids.Add(1);
    tagGRAVEFILEPARA p = Para();
    CMatric matrix;
    m.WriteGraveTXTFile(file, ids, p, matrix, -1);
    // Closed before the file is opened again for reading, so that the read sees all of it.
    file.Close();
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

unsigned long long Hash(const std::string& s) {
    unsigned long long h = 1469598103934665603ull;
    // The loop variable is unsigned so that bytes from 0x80 up are not sign-extended before the
    // XOR. The product wraps modulo 2^64.
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

void BM_GCodeOfAResult(benchmark::State& state) {
    CGraveManager m;
    Fill(m);
    // This untimed write supplies the size and the hash, and leaves a file in place, so the first
    // timed pass overwrites one like all later passes.
    const std::string bytes = WriteOnce(m);
    const std::string path = TempName();
    CWordArray ids;
    ids.Add(1);
    tagGRAVEFILEPARA p = Para();
    CMatric matrix;
    for (auto _ : state) {
        CFile file;
        file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        m.WriteGraveTXTFile(file, ids, p, matrix, -1);
        file.Close();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    char label[64];
    // The longest label is 20 digits, 13 characters of text and 16 hex digits, 49 in all, which
    // fits the buffer.
    std::snprintf(label, sizeof label, "%zu bytes, hash %016llx", bytes.size(), Hash(bytes));
    state.SetLabel(label);
}
BENCHMARK(BM_GCodeOfAResult)->Unit(benchmark::kMillisecond);

void BM_SameBytesInOneWrite(benchmark::State& state) {
    CGraveManager m;
    Fill(m);
    const std::string bytes = WriteOnce(m);
    const std::string path = TempName();
    for (auto _ : state) {
        CFile file;
        file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // Open and Close are timed here as in the other benchmark, so the difference between the
        // two is the cost of making the text.
        file.Write(bytes.data(), UINT(bytes.size()));
        file.Close();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SameBytesInOneWrite)->Unit(benchmark::kMillisecond);

} // namespace
