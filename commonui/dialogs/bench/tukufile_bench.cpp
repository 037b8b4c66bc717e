// A graph library of 5,000 drawings: reading its table and every drawing, and inserting 1,000
// more entries, each insert putting the whole new file in place of the old (entries per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "commonui/dialogs/tukufile.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"

namespace {

constexpr int kEntries = 5000;
constexpr int kInserts = 1000;

// A star of twelve lines, turned a little per entry.
void Star(CRingArray& rings, int n) {
    CArray<CDPoint, CDPoint> pts;
    // Thirteen points make twelve lines; point 12 lies a full turn after point 0 at the same
    // radius, closing the star. Even points lie 25 from the centre, which gives the size of 50
    // stored in the entries.
    for (int k = 0; k <= 12; ++k) {
        const double a = 3.14159265 * (k / 6.0 + n * 0.001), r = k % 2 ? 10 : 25;
        pts.Add(CDPoint(30 + r * std::cos(a), 30 + r * std::sin(a)));
    }
    rings.AddNewRing(pts);
}

// file and path name the same library, one for the standard streams and one for the Tuku
// functions.
struct Library {
    std::string dir, file;
    CString path;
    std::string bytes; // the 5,000-entry library
};

// Builds the library's bytes directly (skeleton, records, table) rather than by 5,000 inserts.
const Library& Made() {
    // Built once, on the first call, and shared by both benchmarks. A failure aborts, as no
    // measurement would mean anything.
    static const Library lib = [] {
        Library l;
        std::string tmpl = (std::filesystem::temp_directory_path() / "tukubench.XXXXXX").string();
        // mkdtemp replaces the X characters in place, so tmpl holds the real folder name
        // afterwards.
        if (!mkdtemp(tmpl.data())) std::abort();
        l.dir = tmpl;
        // The folder goes at exit (its name kept apart from the library, which is gone by then).
        static const std::string* const dir = new std::string(tmpl);
        std::atexit([] {
            // The error_code overload reports failure without throwing, since an exception leaving
            // an exit handler would end the program.
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        l.file = l.dir + "/big.tk";
        l.path = platform::ToSuitePath(l.file).c_str();
        CTukuManageArray table;
        tagTUKUHEAD head{};
        tagTUKUMANAGE first{};
        SetTukuEntryName(first, "seed");
        first.nParent = -1;
        CRingArray rings;
        Star(rings, 0);
        first.dWidth = first.dHeight = 50;
        // One real insert supplies a valid 44-byte head and one encoded record, with its length in
        // first.nLength; the rest is copied from these.
        if (!InsertNewTuku(table, first, head, l.path, rings)) std::abort();
        std::ifstream in(l.file, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        const std::string record = b.substr(44, size_t(first.nLength));
        b.resize(44);
        std::string tableBytes;
        for (int i = 0; i < kEntries; ++i) {
            tagTUKUMANAGE e = first;
            SetTukuEntryName(e, ("star " + std::to_string(i)).c_str());
            // Taken before the record is appended, so it is the record's start: 44 for entry 0,
            // then 44 + nLength, and so on.
            e.nOffset = int32_t(b.size());
            e.nIndex = i;
            b += record;
            tableBytes.append(reinterpret_cast<const char*>(&e), sizeof e);
        }
        // The table follows the last record. Its entry count and position are patched into the
        // head at bytes 36 and 40.
        const int32_t count = kEntries, offset = int32_t(b.size());
        std::memcpy(b.data() + 36, &count, 4);
        std::memcpy(b.data() + 40, &offset, 4);
        l.bytes = b + tableBytes;
        return l;
    }();
    return lib;
}

void Reset(const Library& l) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // anyone opens it.
    std::ofstream(l.file, std::ios::binary | std::ios::trunc) << l.bytes;
}

void ReadTableAndEveryDrawing(benchmark::State& state) {
    const Library& l = Made();
    Reset(l);
    for (auto _ : state) {
        CTukuManageArray table;
        tagTUKUHEAD head{};
        if (!ReadTukuManage(table, head, l.path) || table.GetSize() != kEntries) state.SkipWithError("table");
        int rings = 0;
        for (INT_PTR i = 0; i < table.GetSize(); ++i) {
            CRingArray r;
            GetTukuData(r, table[i], l.path, 1, CRingArray::TUKU_CODE);
            rings += r.GetRingNumbers();
        }
        // Each star is one ring, so a drawing that fails to load shows up as a wrong total.
        if (rings != kEntries) state.SkipWithError("drawings");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void InsertThousand(benchmark::State& state) {
    const Library& l = Made();
    CRingArray rings;
    Star(rings, 7);
    for (auto _ : state) {
        // Restoring the file and reading its table stay outside the measured time. The inserts
        // then share table and head, growing the library from 5,000 to 6,000 entries.
        state.PauseTiming();
        Reset(l);
        CTukuManageArray table;
        tagTUKUHEAD head{};
        ReadTukuManage(table, head, l.path);
        state.ResumeTiming();
        for (int i = 0; i < kInserts; ++i) {
            tagTUKUMANAGE e{};
            SetTukuEntryName(e, "new");
            e.dWidth = e.dHeight = 50;
            e.nParent = -1;
            if (!InsertNewTuku(table, e, head, l.path, rings)) state.SkipWithError("insert");
        }
    }
    state.SetItemsProcessed(state.iterations() * kInserts);
}

BENCHMARK(ReadTableAndEveryDrawing)->Unit(benchmark::kMillisecond);
// A single iteration already covers 1,000 inserts.
BENCHMARK(InsertThousand)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
