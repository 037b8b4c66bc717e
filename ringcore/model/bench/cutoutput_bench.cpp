// Writing the temporary cut file of a ring set of 100,000 figures: the three header records,
// one CutRing batch with the closing overcut, the start-point table and the rewritten job
// record, into a file on the memory file system (/dev/shm), beside the floor: a write of the
// identical bytes, in one call, to a file there. The counters give the medians of both in
// milliseconds and their ratio (lib_ms, floor_ms, ratio).
//
// Two sets: 25,000 small squares (many short paths: conversion, the overcut and the ordered
// start-point list dominate; sorted and in insertion order) and 1,000 rings of 100 lines, Bezier
// pieces and arcs (few long paths: the kernel's flattening dominates).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "ringcore/model/bench/benchsets.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kFigures = 100000;

void BuildSquares(CRingArray& set) {
    // 250 columns by 100 rows of 4 mm squares, 5 mm apart.
    for (int i = 0; i < kFigures / 4; ++i) {
        const double x = (i % 250) * 5.0, y = (i / 250) * 5.0;
        set.Add(CDRect(x, y, x + 4, y + 4), nullptr);
    }
}

void BuildCurves(CRingArray& set) {
    // 1,000 rings of 100 figures in 40 columns of 30 mm cells.
    benchsets::AddMixedRings(set, kFigures, 40, 15);
}

void WriteCut(CFile& file, const CRingArray& set, const std::vector<uint8_t>& header) {
    CDrawOutput out;
    out.SetDrawStatus(2);
    out.SetCutOutPara(reinterpret_cast<const tagCUTOUTPARA*>(header.data() + 306));
    out.SetCutterResolutionDPI(1016, 1016);
    out.m_nCloseAddDist = 20;
    out.ClearSPIndex();
    file.Write(header.data(), UINT(header.size()));
    out.CutRing(file, set, 0);
    out.CutFinish(file);
}

void WriteCutFile(benchmark::State& state, const CRingArray& set, int sort) {
    const std::string name = benchsets::MemoryFileName("cut");
    if (name.empty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<uint8_t> header(470, 0);
    int32_t sortFlag = sort;
    std::memcpy(header.data() + 306 + 44, &sortFlag, 4);
    // The bytes of the cut file, for the floor.
    std::string bytes;
    benchsets::WriteFile(name, [&](CFile& file) {
        WriteCut(file, set, header);
        bytes.resize(size_t(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
    });
    benchsets::LibraryBesideFloor(
        state, [&] { benchsets::WriteFile(name, [&](CFile& file) { WriteCut(file, set, header); }); },
        [&] {
            benchsets::WriteFile(name, [&](CFile& file) { file.Write(bytes.data(), UINT(bytes.size())); });
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kFigures);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    CFile::Remove(name.c_str());
}

// The last argument is the count of worker threads: -1 the default, 0 the caller's thread alone.
void BM_CutFileSquares(benchmark::State& state) {
    CRingArray set;
    BuildSquares(set);
    CDrawOutput::SetCutThreads(int(state.range(1)), 2048);
    WriteCutFile(state, set, int(state.range(0)));
    CDrawOutput::SetCutThreads(-1, 2048);
}
BENCHMARK(BM_CutFileSquares)
    ->ArgsProduct({{1, 0}, {-1, 0}})
    ->ArgNames({"sort", "workers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CutFileCurves(benchmark::State& state) {
    CRingArray set;
    BuildCurves(set);
    CDrawOutput::SetCutThreads(int(state.range(0)), 2048);
    WriteCutFile(state, set, 1);
    CDrawOutput::SetCutThreads(-1, 2048);
}
BENCHMARK(BM_CutFileCurves)
    ->Arg(-1)
    ->Arg(0)
    ->ArgName("workers")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
