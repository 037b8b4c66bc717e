// Temporary cut files of many random ring sets (squares in order and shuffled, curves, mixed
// sets with open and degenerate rings, several batches, long paths, tables of more than 32767
// records) hashed byte for byte against the hashes recorded from the walked start-point list:
// a change of the output's speed that moves any byte of any file changes a hash.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/file.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

using namespace ringtest;

// Doubles from the raw generator, the same on every standard library.
struct Random {
    std::mt19937_64 rng;
    explicit Random(uint64_t seed) : rng(seed) {}
    double Unit() { return double(rng() >> 11) * 0x1.0p-53; }
    double In(double a, double b) { return a + (b - a) * Unit(); }
    int Below(int n) { return int(rng() % uint64_t(n)); }
    CDPoint Near(CDPoint p, double r) { return CDPoint(p.x + In(-r, r), p.y + In(-r, r)); }
};

uint64_t Fnv(const std::string& bytes, uint64_t hash = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

void AddSquares(CRingArray& set, Random& r, int n, bool shuffled) {
    const int columns = 50 + r.Below(200);
    const double side = r.In(0.5, 6), pitch = side + r.In(0.2, 3);
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    if (shuffled)
        for (int i = n - 1; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(r.Below(i + 1))]);
    for (int i : order) {
        const double x = (i % columns) * pitch, y = (i / columns) * pitch;
        AddSquare(set, x, y, side, r.Below(3));
    }
}

// A closed ring of lines, Bezier pieces and circular arcs round a random centre, or a whole
// ellipse.
void AddCurveRing(CRingArray& set, Random& r, CDPoint centre, int figures) {
    if (r.Below(8) == 0) {
        AddRing(set, {Ellipse(centre, r.In(1, 12), r.In(0.5, 1), r.In(0, 3), WORD(r.Below(2)))});
        return;
    }
    const double radius = r.In(0.5, 20);
    std::vector<CDPoint> at;
    for (int k = 0; k <= figures; ++k) {
        const double t = 2 * M_PI * k / figures;
        at.push_back(
            k == figures ? at[0] : CDPoint(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)));
    }
    std::vector<tagFIGURE> ring;
    for (int k = 0; k < figures; ++k) {
        const CDPoint a = at[size_t(k)], b = at[size_t(k + 1)];
        switch (r.Below(4)) {
        case 0:
            ring.push_back(Line(a, b));
            break;
        case 1:
            ring.push_back(Arc(centre, a, b, 1));
            break;
        default:
            ring.push_back(Bezier(a, r.Near(a + (b - a) * 0.3, radius * 0.3),
                                  r.Near(a + (b - a) * 0.7, radius * 0.3), b));
        }
    }
    AddRing(set, ring);
}

void AddCurves(CRingArray& set, Random& r, int rings) {
    for (int i = 0; i < rings; ++i)
        AddCurveRing(set, r, CDPoint(r.In(-5, 400), r.In(-5, 300)), 1 + r.Below(r.Below(4) == 0 ? 300 : 20));
}

// Squares, curves, open polylines, degenerate rings and a long path in one set.
void AddMixed(CRingArray& set, Random& r, int n) {
    for (int i = 0; i < n; ++i) {
        const CDPoint p(r.In(0, 300), r.In(0, 300));
        switch (r.Below(5)) {
        case 0:
            AddSquare(set, p.x, p.y, r.In(0.01, 5), r.Below(4));
            break;
        case 1:
            AddCurveRing(set, r, p, 1 + r.Below(12));
            break;
        case 2: { // open polyline, sometimes with repeated points
            std::vector<tagFIGURE> figs;
            CDPoint a = p;
            for (int k = 1 + r.Below(6); k > 0; --k) {
                const CDPoint b = r.Below(4) == 0 ? a : r.Near(a, 10);
                figs.push_back(Line(a, b));
                a = b;
            }
            AddRing(set, figs);
            break;
        }
        case 3: // a degenerate ring: one point
            AddRing(set, {Line(p, p)});
            break;
        default:
            if (r.Below(20) == 0) { // a path of more than one write chunk
                std::vector<tagFIGURE> figs;
                for (int k = 0; k < 9000; ++k)
                    figs.push_back(Line(CDPoint(k * 0.1, p.y + (k % 2) * 0.5),
                                        CDPoint((k + 1) * 0.1, p.y + ((k + 1) % 2) * 0.5)));
                figs.push_back(Line(CDPoint(900, p.y + 0), CDPoint(0, p.y)));
                AddRing(set, figs);
            } else {
                AddSquare(set, p.x, p.y, r.In(0.1, 50));
            }
        }
    }
}

// Open polylines, each followed by a ring whose first figure flattens to nothing (an ellipse
// too small to flatten) and whose lines start where the polyline ended, or elsewhere, or are a
// single point: the first stored point of such a ring depends on the path before it.
void AddAfterEmptyStarts(CRingArray& set, Random& r, int n) {
    CDPoint end(r.In(0, 300), r.In(0, 300));
    for (int i = 0; i < n; ++i) {
        std::vector<tagFIGURE> figs;
        CDPoint a(r.In(0, 300), r.In(0, 300));
        for (int k = 1 + r.Below(4); k > 0; --k) {
            const CDPoint b = r.Near(a, 5);
            figs.push_back(Line(a, b));
            a = b;
        }
        if (r.Below(3) > 0) AddRing(set, figs);
        end = r.Below(3) > 0 ? a : end;
        figs.clear();
        figs.push_back(Ellipse(r.Near(end, 1), 1e-7, 1e-7));
        const CDPoint start = r.Below(4) > 0 ? end : r.Near(end, 3);
        switch (r.Below(4)) {
        case 0: // a single point after the empty start
            figs.push_back(Line(start, start));
            break;
        case 1: // two points that convert to the same steps
            figs.push_back(Line(start, CDPoint(start.x + 1e-9, start.y)));
            break;
        default:
            figs.push_back(Line(start, r.Near(start, 4)));
            figs.push_back(Line(figs.back().P3, r.Near(start, 4)));
        }
        if (r.Below(2)) figs.push_back(Line(figs.back().P3, start));
        AddRing(set, figs);
    }
}

// The bytes of one cut file of the batches, written through a memory file.
std::string CutFile(const std::vector<CRingArray*>& batches, int sort, int closeAdd, int mode, int dpi,
                    CDPoint origin) {
    std::vector<uint8_t> job(164, 0);
    for (int i = 0; i < 164; ++i)
        job[size_t(i)] = uint8_t(0x21 + 3 * i);
    const int32_t zero = 0, originMode = closeAdd % 2;
    std::memcpy(job.data() + 44, &sort, 4);
    std::memcpy(job.data() + 80, &originMode, 4);
    for (int at = 136; at <= 156; at += 4)
        std::memcpy(job.data() + at, &zero, 4);
    CDrawOutput out;
    out.SetDrawStatus(2);
    out.SetCutOutPara(reinterpret_cast<const tagCUTOUTPARA*>(job.data()));
    CWordArray pens;
    pens.Add(3);
    pens.Add(5);
    pens.Add(8);
    out.SetPenIDArray(pens);
    out.SetClientOrg(origin);
    out.SetCutterResolutionDPI(dpi, dpi);
    out.m_nCloseAddDist = closeAdd;
    out.ClearSPIndex();
    CMemFile file;
    std::vector<uint8_t> head(306);
    for (size_t i = 0; i < head.size(); ++i)
        head[i] = uint8_t(i * 13);
    file.Write(head.data(), UINT(head.size()));
    file.Write(job.data(), UINT(job.size()));
    for (CRingArray* set : batches)
        out.CutRing(file, *set, mode);
    out.CutFinish(file);
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

struct Kind {
    const char* name;
    int files;
    uint64_t hash;
    uint64_t bytes;
};

class CutFilesRecorded : public ::testing::TestWithParam<Kind> {};

// Large sets are cut by worker threads a window of rings at a time; every count of workers and
// every window size gives the bytes of the caller's thread alone, a window of one ring included.
struct Threads {
    int workers, windowFigures;
};
constexpr Threads kThreadSettings[] = {{0, 2048}, {-1, 2048}, {3, 1}, {2, 37}};

struct RestoreThreads {
    ~RestoreThreads() { CDrawOutput::SetCutThreads(-1, 2048); }
};

void HashFiles(const Kind& kind, uint64_t& hash, uint64_t& total);

TEST_P(CutFilesRecorded, KeepTheirBytes) {
    const Kind& kind = GetParam();
    RestoreThreads restore;
    for (const Threads& t : kThreadSettings) {
        SCOPED_TRACE(testing::Message() << "workers " << t.workers << ", window " << t.windowFigures);
        CDrawOutput::SetCutThreads(t.workers, t.windowFigures);
        uint64_t hash = 0, total = 0;
        HashFiles(kind, hash, total);
        EXPECT_EQ(total, kind.bytes);
        EXPECT_EQ(hash, kind.hash);
    }
}

void HashFiles(const Kind& kind, uint64_t& hash, uint64_t& total) {
    const std::string name = kind.name;
    Random r(Fnv(name));
    hash = Fnv("");
    total = 0;
    for (int f = 0; f < kind.files; ++f) {
        const int batchCount = 1 + r.Below(3);
        std::vector<std::unique_ptr<CRingArray>> sets;
        std::vector<CRingArray*> batches;
        for (int b = 0; b < batchCount; ++b) {
            CRingArray& set = *sets.emplace_back(std::make_unique<CRingArray>());
            if (name == "squares" || name == "shuffled")
                AddSquares(set, r, 1 + r.Below(r.Below(3) == 0 ? 6000 : 600), name == "shuffled");
            else if (name == "curves")
                AddCurves(set, r, 1 + r.Below(60));
            else if (name == "mixed")
                AddMixed(set, r, 1 + r.Below(300));
            else if (name == "large")
                AddSquares(set, r, 34000 / batchCount + r.Below(100), f == 1);
            else if (name == "emptystarts")
                AddAfterEmptyStarts(set, r, 1 + r.Below(r.Below(3) == 0 ? 5000 : 400));
            batches.push_back(&set);
        }
        int sort = r.Below(4) == 0 ? 0 : 1;
        if (name == "large") sort = f == 2 ? 0 : 1; // in order, shuffled, unsorted
        const int closeAdds[] = {0, 1, 20, 37, 500};
        const int dpis[] = {1016, 500, 2540};
        const int closeAdd = closeAdds[r.Below(5)], mode = r.Below(3), dpi = dpis[r.Below(3)];
        const CDPoint origin(r.Below(2) ? 0.0 : r.In(-10, 10), r.Below(2) ? 0.0 : r.In(-10, 10));
        const std::string bytes = CutFile(batches, sort, closeAdd, mode, dpi, origin);
        total += bytes.size();
        hash = Fnv(bytes, hash);
    }
}

INSTANTIATE_TEST_SUITE_P(RandomSets, CutFilesRecorded,
                         ::testing::Values(Kind{"squares", 30, 0x40266bd327ed0825ull, 5135884},
                                           Kind{"shuffled", 30, 0x4c4bc74868ccfdf9ull, 6544168},
                                           Kind{"curves", 30, 0x24c7be54b6865445ull, 5060392},
                                           Kind{"mixed", 30, 0x46cf42d09c327053ull, 7669612},
                                           Kind{"large", 3, 0x6b13fcc65473ee97ull, 8041950},
                                           Kind{"emptystarts", 20, 0x2735e1fb4ab9ca11ull, 2807960}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A ring that starts with a figure flattening to nothing continues the buffered path's last
// point, unless the buffer has just been written out: after a path that fills a write chunk, the
// repeated point is kept.
TEST(CutFileThreads, ARingAfterAFullChunkKeepsThePointThatRepeatsItsEnd) {
    RestoreThreads restore;
    for (const int stored : {8191, 8192}) {
        SCOPED_TRACE(stored);
        std::vector<tagFIGURE> chunk;
        for (int k = 0; k + 1 < stored; ++k)
            chunk.push_back(
                Line(CDPoint(k * 0.1, (k % 2) * 0.5), CDPoint((k + 1) * 0.1, ((k + 1) % 2) * 0.5)));
        const CDPoint end = chunk.back().P3;
        CRingArray set;
        AddRing(set, chunk);
        AddRing(set,
                {Ellipse(end, 1e-7, 1e-7), Line(end, CDPoint(5, 5)), Line(CDPoint(5, 5), CDPoint(6, 5))});
        for (int i = 0; i < 40; ++i) // enough rings for several windows
            AddSquare(set, 10 + i, 10, 0.5);
        std::string bytes[2];
        for (int t = 0; t < 2; ++t) {
            CDrawOutput::SetCutThreads(t == 0 ? 0 : 3, 1);
            bytes[t] = CutFile({&set}, 0, 0, 0, 1016, CDPoint(0, 0));
        }
        EXPECT_EQ(bytes[0], bytes[1]);
        // The second path: 3 points when the chunk was written before it, else 2.
        tagCUTSTARTPOINT second;
        const size_t table = bytes[0].size() - 42 * sizeof(tagCUTSTARTPOINT);
        std::memcpy(&second, bytes[0].data() + table + sizeof(tagCUTSTARTPOINT), sizeof second);
        EXPECT_EQ(second.count, stored == 8192 ? 3 : 2);
    }
}

} // namespace
