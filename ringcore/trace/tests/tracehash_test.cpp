// Both tracers keep, bit for bit, the outputs recorded before their speed work: random masks
// (noise of three densities, noise drawn at twice and four times the size, random blobs) and a
// page of text, traced at every level and tolerance, hashed with every coordinate's bits, every
// figure's type and every count. Any change of a point, a node or an order changes the hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/cornerfind.h"
#include "ringcore/trace/curveimitate.h"
#include "ringcore/trace/curvefit.h"
#include "ringcore/trace/edgetrace.h"
#include "ringcore/trace/outlinetrace.h"
#include "ringcore/trace/tests/outline_util.h"
#include "ringcore/trace/tests/picture_util.h"
#include "ringcore/trace/tests/trace_util.h"

namespace {

using tracetest::Grid;

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Point(const CDPoint& p) {
        Bytes(&p.x, sizeof p.x);
        Bytes(&p.y, sizeof p.y);
    }
    void Figures(const CFigureArray& figures) {
        Int(figures.GetSizes());
        for (int i = 0; i < figures.GetSizes(); ++i) {
            const tagFIGURE& f = figures[i];
            Int(f.type);
            for (const CDPoint p : {CDPoint(f.P0), CDPoint(f.P1), CDPoint(f.P2), CDPoint(f.P3)})
                Point(p);
        }
    }
    void Rings(const CRingArray& rings) {
        Int(rings.GetRingNumbers());
        CFigureArray ring;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            rings.GetRing(ring, r);
            Int(ring.GetSizes());
            for (int i = 0; i < ring.GetSizes(); ++i) {
                const tagFIGURE& f = ring[i];
                Int(f.type);
                for (const CDPoint p : {CDPoint(f.P0), CDPoint(f.P1), CDPoint(f.P2), CDPoint(f.P3)})
                    Point(p);
            }
        }
    }
};

// Noise of the given density, each random pixel drawn as a scale x scale block.
Grid Noise(int w, int h, double density, int scale, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution ink(density);
    const int cw = (w + scale - 1) / scale, ch = (h + scale - 1) / scale;
    std::vector<uint8_t> cells(size_t(cw) * size_t(ch));
    for (auto& c : cells)
        c = ink(rng);
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.at(x, y) = cells[size_t(y / scale) * size_t(cw) + size_t(x / scale)];
    return g;
}

std::vector<Grid> Pictures() {
    std::vector<Grid> p;
    p.push_back(Noise(97, 83, 0.3, 1, 1));
    p.push_back(Noise(128, 101, 0.5, 1, 2));
    p.push_back(Noise(90, 120, 0.7, 1, 3));
    p.push_back(Noise(240, 200, 0.5, 2, 4));
    p.push_back(Noise(256, 256, 0.45, 4, 5));
    p.push_back(tracetest::Blobs(320, 240, 30, 6));
    p.push_back(tracetest::Blobs(300, 300, 60, 7));
    const char* line = "Sphinx of black quartz, judge my vow. 0123456789 &@%$#!";
    p.push_back(tracetest::RenderText(640, 400, 36, 4, std::vector<const char*>(8, line), 48));
    return p;
}

TEST(TraceHash, OutlineTracingKeepsItsRecordedRings) {
    Hash hash;
    for (const Grid& g : Pictures())
        for (int smooth : {0, 1})
            for (auto [accuracy, intensity] : {std::pair{0, 0}, {1, 1}, {2, 2}, {0, 2}, {2, 0}, {3, 3}}) {
                HGLOBAL mask = outlinetest::MakeMask(g);
                CRingArray rings;
                NewBmpTrace(nullptr, rings, mask, g.w + 2, g.h + 2, accuracy, intensity, smooth, 0);
                GlobalFree(mask);
                hash.Rings(rings);
            }
    EXPECT_EQ(hash.h, 0xc5838ceaddd00bc6ull);
}

TEST(TraceHash, EdgeTracingKeepsItsRecordedChainsAndRings) {
    Hash chains, rings;
    for (const Grid& g : Pictures()) {
        tracetest::Chains c = tracetest::Trace(g);
        chains.Int(c.counts.GetSize());
        for (INT_PTR k = 0; k < c.counts.GetSize(); ++k)
            chains.Int(c.counts[k]);
        for (INT_PTR i = 0; i < c.points.GetSize(); ++i)
            chains.Point(c.points[i]);
        for (double tol : {1.0, 2.0, 3.0})
            for (int mode : {0, 1, 2, 3}) {
                CRingArray out;
                TraceCurveImitate(nullptr, out, c.points, c.counts, tol, mode);
                rings.Rings(out);
            }
    }
    EXPECT_EQ(chains.h, 0x752cc1cfe9ffcd8aull);
    EXPECT_EQ(rings.h, 0xc624b5343fb675ebull);
}

// Random runs for the corner detection and the fitting: walks of whole-number steps of one
// unit per axis (as traced chains move), the same moved by a fraction (whole-number steps that
// are no longer whole-number points), walks with longer or fractional steps, repeated points and
// straight stretches; closed when the walk comes back to its start.
std::vector<std::vector<CDPoint>> Runs() {
    std::mt19937 rng(20261219);
    std::uniform_int_distribution<int> step(-1, 1), len(3, 700), kind(0, 5);
    std::uniform_real_distribution<double> frac(-1.5, 1.5);
    std::vector<std::vector<CDPoint>> runs;
    for (int r = 0; r < 240; ++r) {
        const int n = len(rng), k = r % 6;
        std::vector<CDPoint> run{CDPoint(100 + r, 50 + 2 * r)};
        int dx = 1, dy = 0;
        for (int i = 1; i < n; ++i) {
            if (i % 7 == 0) dx = step(rng), dy = step(rng);
            CDPoint d(dx, dy);
            if (k == 3) d = CDPoint(frac(rng), frac(rng));
            if (k == 4 && kind(rng) == 0) d = CDPoint(2 * dx, dy);
            if (k == 5 && kind(rng) == 0) d = CDPoint(0, 0);
            run.push_back(run.back() + d);
        }
        if (r % 2 == 0) run.push_back(run.front()); // closed
        if (k == 2)
            for (CDPoint& p : run)
                p = p + CDPoint(0.5, 0.25);
        runs.push_back(run);
    }
    return runs;
}

TEST(TraceHash, CornersAndFittedRunsKeepTheirRecordedResults) {
    Hash corners, curves, pieces;
    for (const std::vector<CDPoint>& r : Runs()) {
        CArray<CDPoint, CDPoint> run;
        for (const CDPoint& p : r)
            run.Add(p);
        CDWordArray found;
        GetCornerIndexArray(run, found);
        corners.Int(found.GetSize());
        for (INT_PTR i = 0; i < found.GetSize(); ++i)
            corners.Int(found[i]);
        for (double tol : {1.2, 3.6}) {
            CFigureArray out;
            GetCurve(nullptr, out, run, tol, CDPoint(0, 0), CDPoint(0, 0));
            curves.Figures(out);
            CFigureArray piece;
            Get2Curve(nullptr, piece, run, tol);
            pieces.Figures(piece);
        }
    }
    EXPECT_EQ(corners.h, 0x678336130906d400ull);
    EXPECT_EQ(curves.h, 0xc54d910aad4b9165ull);
    EXPECT_EQ(pieces.h, 0x9b2328eb263fb703ull);
}

} // namespace
