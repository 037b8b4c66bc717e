// Cut job speed: a drawing of 1,000 elements (letter-like outlines of 40 lines, each hatched
// with about 60 lines: some 100,000 figures) is collected into a cut job, and the job is tiled
// into 4 tile job files. Beside CutOut, the time of writing the same bytes into the same folder
// with one write per file; the counter "ratio" is CutOut's time over that time (aim: within 5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/cutgraphset.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/ringarray.h"

namespace {

// Centres lie on a grid of 40 columns and 25 rows, 12 apart: element 41 is centred at (18, 18),
// the last at (474, 294). The radius stays between 2.8 and 5.2, so neighbouring outlines never
// touch, and adding k to the sine's phase gives each one a different shape.
struct Drawing {
    CDrawBook book;
    Drawing() {
        CString name("c");
        book.AddColorRef(RGB(0, 0, 0), name);
        tagCHATCHSTYLE h{};
        h.bEnabled = 1;
        h.nKind = 2;
        h.dSpacing = 0.15;
        h.dAngle = 30;
        book.AddNewHatchStyle(h);
        tagELEATTRIBUTE attr{0, 0, 0};
        for (int k = 0; k < 1000; ++k) {
            const double cx = (k % 40) * 12.0 + 6, cy = (k / 40) * 12.0 + 6;
            CArray<CDPoint, CDPoint> pts;
            // 41 points for 40 lines: q % 40 takes the last angle back to 0, so the final point
            // equals the first exactly and the outline closes without a rounding gap.
            for (int q = 0; q <= 40; ++q) {
                const double a = q % 40 * 2 * 3.14159265 / 40, r = 4 + 1.2 * std::sin(5 * a + k);
                pts.Add(CDPoint(cx + r * std::cos(a), cy + r * std::sin(a)));
            }
            book.AddAnEle(book.GetGraphSetIndex(), book.GetGraphSet()->AddPolygon(0, pts, &attr), 0);
        }
    }
};

tagCUTOUTPARA Para() {
    tagCUTOUTPARA p{};
    // Wide enough to hold the whole drawing, which lies between 0 and 480 across and 0 and 300 up.
    p.SetOutputRect(CDRect(-1000, -1000, 2000, 2000));
    p.dScale = 1;
    p.nColor = -1;
    p.nHatchFill = 1;
    p.bSortStart = 1;
    p.bNoRotate = 1;
    return p;
}

// Zeroed byte blocks that CutOut reads as its cutter and port parameters through casts, hence the
// alignment to 8. Values go in by memcpy because a field need not be aligned: offset 154 is not a
// multiple of 4.
struct Device {
    alignas(8) unsigned char device[274]{};
    alignas(8) unsigned char port[32]{};
    Device() {
        const int dpi = 1016, close = 20;
        std::memcpy(device + 100, &dpi, 4);
        std::memcpy(device + 154, &dpi, 4);
        std::memcpy(device + 120, &close, 4);
    }
};

void BM_CollectCutJob(benchmark::State& state) {
    Drawing d;
    size_t figures = 0;
    for (auto _ : state) {
        CCutGraphSet set(&d.book);
        tagCUTOUTPARA para = Para();
        set.PrepareCutData(nullptr, para);
        // Counting the figures is kept out of the measured time. The count restarts in each
        // iteration, so the counter gives the figures of one job and not a sum over the runs.
        state.PauseTiming();
        CWordArray ids;
        set.GetAllEleIDArray(ids, 0);
        figures = 0;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CRingArray r;
            set.GetGraphRing(r, ids[k]);
            for (int q = 0; q < r.GetRingNumbers(); ++q)
                figures += size_t(r.GetRingFigureNumber(q));
        }
        state.ResumeTiming();
    }
    state.counters["figures"] = double(figures);
}
BENCHMARK(BM_CollectCutJob)->Unit(benchmark::kMillisecond);

void BM_CutOutFourTiles(benchmark::State& state) {
    Drawing d;
    CCutGraphSet set(&d.book);
    tagCUTOUTPARA para = Para();
    set.PrepareCutData(nullptr, para);
    Device dev;
    const CDRect all = set.GetAllEleRect(0);
    // Truncating and adding 1 makes a tile larger than half the side, so two always cover it: a
    // height of 298.4 gives 150, and two tiles reach 300. A bare truncation to 149 would leave a
    // strip over.
    const int a = int(all.Height() / 2) + 1, b = int(all.Width() / 2) + 1; // 2 x 2 tiles
    double cutSeconds = 0, writeSeconds = 0;
    uint32_t hash = 0; // of the tile files' bytes, to show a change of speed keeps the output
    int runs = 0;
    for (auto _ : state) {
        CStringArray files;
        const auto t0 = std::chrono::steady_clock::now();
        set.CutOut(nullptr, files, a, b, para, *reinterpret_cast<tagCUTTERPARA*>(dev.device),
                   *reinterpret_cast<tagCOMMPARA*>(dev.port));
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        // The same bytes into new files of the same folder, one write per file.
        std::vector<std::vector<char>> contents;
        for (INT_PTR k = 0; k < files.GetSize(); ++k) {
            const std::string path = platform::MapPath(files[k]);
            FILE* f = std::fopen(path.c_str(), "rb");
            std::vector<char> bytes;
            if (f) {
                char buf[65536];
                size_t n;
                while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                    bytes.insert(bytes.end(), buf, buf + n);
                std::fclose(f);
            }
            // The tile file goes once its bytes are in memory, so runs do not pile up files in the
            // folder.
            std::remove(path.c_str());
            contents.push_back(std::move(bytes));
        }
        // FNV-1a, started afresh in each run, so the label shows the last run's files, taken in
        // the order CutOut listed them. The cast to uint8_t matters where char is signed: byte FF
        // would otherwise flip all 32 bits of the hash instead of the low 8.
        hash = 2166136261u;
        for (const auto& bytes : contents)
            for (char c : bytes)
                hash = (hash ^ uint8_t(c)) * 16777619u;
        const auto t2 = std::chrono::steady_clock::now();
        for (const auto& bytes : contents) {
            char name[MAX_PATH];
            // With 0 as its number the call picks an unused name and creates the file itself;
            // that, the opening and the deletion all count towards the write time.
            GetTempFileName(platform::ToSuitePath(platform::TempFolder()).c_str(), "kz6", 0, name);
            CFile f(name, CFile::modeCreate | CFile::modeReadWrite);
            f.Write(bytes.data(), UINT(bytes.size()));
            f.Close();
            std::remove(platform::MapPath(name).c_str());
        }
        const auto t3 = std::chrono::steady_clock::now();
        cutSeconds += std::chrono::duration<double>(t1 - t0).count();
        writeSeconds += std::chrono::duration<double>(t3 - t2).count();
        ++runs;
        state.ResumeTiming();
    }
    state.counters["cutout_ms"] = cutSeconds / runs * 1000;
    state.counters["write_ms"] = writeSeconds / runs * 1000;
    char label[32];
    std::snprintf(label, sizeof label, "hash %08x", unsigned(hash));
    state.SetLabel(label);
    // Both sums cover the same runs, so their quotient equals that of the averages: 12 ms against
    // 4 ms gives 3. A write time of zero gives 0 instead of a division by zero.
    state.counters["ratio"] = writeSeconds > 0 ? cutSeconds / writeSeconds : 0;
}
BENCHMARK(BM_CutOutFourTiles)->Unit(benchmark::kMillisecond);

} // namespace
