// Outlines traced from the per-colour masks of the edge-tracing test pictures (letters drawn by
// the device context, discs and rings, random blobs, a checkerboard, one-pixel lines, ink on
// the picture's edges), at the three levels: every ring closes, the rings enclose the colour's
// area within their perimeter times the line tolerance, and there are as many outer rings and
// holes as the colour has regions (flood fill) and as potrace finds on the same mask. The node
// counts are printed beside potrace's with its default settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ringcore/model/ringarray.h"
#include "ringcore/trace/outlinetrace.h"
#include "ringcore/trace/tests/outline_util.h"
#include "ringcore/trace/tests/trace_util.h"

namespace {

using tracetest::Grid;

// Regions of fewer pixels than 4 tL^2 at the coarsest level have boxes below that limit and are
// dropped by design; the pictures are cleaned of them, in both colours and so in both
// connectivities, so that the counts can be compared.
void Clean(Grid& g) {
    for (int round = 0; round < 3; ++round) {
        tracetest::RemoveSpecks(g, 24);
        Grid paper = outlinetest::Inverted(g);
        tracetest::RemoveSpecks(paper, 24);
        g = outlinetest::Inverted(paper);
    }
}

// Random blobs drawn at twice the size (each pixel a 2 x 2 block, so that gaps between regions
// are at least two pixels wide) and through two rounds of the 3 x 3 majority, which takes off
// narrow necks: at the coarsest level the fitted outlines of regions closer than that may meet.
Grid SmoothBlobs(unsigned seed) {
    const Grid small = tracetest::Blobs(160, 120, 40, seed);
    Grid g(2 * small.w, 2 * small.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            g.at(x, y) = small.get(x / 2, y / 2);
    for (int round = 0; round < 2; ++round) {
        Grid next = g;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += g.get(x + dx, y + dy);
                next.at(x, y) = sum >= 5;
            }
        g = next;
    }
    return g;
}

std::vector<tracetest::PictureCase> Cases() {
    std::vector<tracetest::PictureCase> cases;
    for (const char* letter : {"a", "B", "g", "&", "8", "@"})
        for (int ppem : {100, 250})
            cases.push_back({std::string("letter ") + letter + " at " + std::to_string(ppem),
                             [=] { return tracetest::Letter(letter, ppem); }});
    cases.push_back({"discs and rings", tracetest::DiscsAndRings});
    for (unsigned seed : {1u, 2u, 3u, 4u})
        cases.push_back({"blobs " + std::to_string(seed), [=] { return SmoothBlobs(seed); }});
    cases.push_back({"checkerboard of 8", [] { return tracetest::Checkerboard(96, 64, 8); }});
    cases.push_back({"one-pixel lines", tracetest::OnePixelLine});
    cases.push_back({"ink on the edges", tracetest::InkOnTheEdges});
    return cases;
}

int PotraceNodes(const Grid& g) {
    tracetest::PotraceMap map(g);
    potrace_param_t* param = potrace_param_default(); // -t 2, -a 1, curve optimisation on
    potrace_state_t* st = potrace_trace(param, &map.bm);
    int nodes = 0;
    if (st && st->status == POTRACE_STATUS_OK)
        for (potrace_path_t* p = st->plist; p; p = p->next)
            nodes += p->curve.n;
    potrace_state_free(st);
    potrace_param_free(param);
    return nodes;
}

TEST(OutlinePictures, RingsEncloseEachColourAndCountItsRegionsLikePotrace) {
    const double lineTolerance[3] = {1.2, 1.8, 2.4};
    for (const tracetest::PictureCase& c : Cases()) {
        Grid picture = c.make();
        Clean(picture);
        for (int colour = 0; colour < 2; ++colour) {
            const Grid g = colour ? outlinetest::Inverted(picture) : picture;
            const std::string name = c.name + (colour ? " (paper)" : " (ink)");
            ASSERT_GT(g.Area(), 0) << name;
            const tracetest::Regions want = tracetest::CountRegions(g);
            const tracetest::Regions peer = tracetest::PotraceRegions(g);
            EXPECT_EQ(peer.outer, want.outer) << name;
            EXPECT_EQ(peer.holes, want.holes) << name;
            int nodes[3] = {0, 0, 0};
            for (int level = 0; level < 3; ++level) {
                CRingArray rings;
                HGLOBAL mask = outlinetest::MakeMask(g);
                NewBmpTrace(nullptr, rings, mask, g.w + 2, g.h + 2, level, level, 1, 0);
                GlobalFree(mask);
                EXPECT_TRUE(tracetest::RingsClose(rings)) << name << " level " << level;
                const tracetest::RingMeasure m = tracetest::Measure(rings);
                EXPECT_EQ(m.regions.outer, want.outer) << name << " level " << level;
                EXPECT_EQ(m.regions.holes, want.holes) << name << " level " << level;
                EXPECT_NEAR(double(m.evenOddArea), double(g.Area()),
                            double(m.perimeter) * lineTolerance[level])
                    << name << " level " << level << " perimeter " << double(m.perimeter);
                for (int r = 0; r < rings.GetRingNumbers(); ++r)
                    nodes[level] += rings.GetRingFigureNumber(r);
            }
            std::printf("  %-28s nodes %6d %6d %6d   potrace %6d\n", name.c_str(), nodes[0], nodes[1],
                        nodes[2], PotraceNodes(g));
        }
    }
}

} // namespace
