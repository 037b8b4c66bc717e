// Traced outlines against the pictures they come from: on a table of pictures (letters drawn by
// the device context, discs and rings, random blobs, checkerboards, a one-pixel line, ink on
// the picture's edges) the rings enclose the ink's area within their perimeter times the
// tolerance, and there are as many outer rings and holes as the ink has connected regions
// (flood fill) and as potrace finds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ringcore/trace/tests/trace_util.h"

namespace {

using tracetest::Grid;

struct PictureCase {
    std::string name;
    std::function<Grid()> make;
};

Grid DiscsAndRings() {
    Grid g(120, 90);
    tracetest::Disc(g, 30, 30, 20);
    tracetest::Disc(g, 85, 45, 30);
    tracetest::Disc(g, 85, 45, 18, 0);
    tracetest::Disc(g, 85, 45, 8);
    tracetest::Disc(g, 25, 75, 6);
    return g;
}

Grid Checkerboard(int w, int h, int cell) {
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.at(x, y) = ((x / cell) + (y / cell)) % 2;
    return g;
}

Grid OnePixelLine() {
    Grid g(80, 20);
    for (int x = 5; x < 75; ++x)
        g.at(x, 10) = 1;
    for (int y = 2; y < 18; ++y)
        g.at(40, y) = 1;
    return g;
}

Grid InkOnTheEdges() {
    Grid g(50, 40);
    for (int x = 0; x < 50; ++x)
        g.at(x, 0) = g.at(x, 39) = 1;
    for (int y = 0; y < 40; ++y)
        g.at(0, y) = g.at(49, y) = 1;
    tracetest::Disc(g, 25, 20, 9);
    tracetest::Disc(g, 50, 20, 6); // cut by the right side
    return g;
}

std::vector<PictureCase> Cases() {
    std::vector<PictureCase> cases;
    for (const char* letter : {"a", "B", "g", "&", "8", "@"})
        for (int ppem : {100, 250, 600})
            if (ppem < 600 || letter[0] == '&' || letter[0] == 'B')
                cases.push_back({std::string("letter ") + letter + " at " + std::to_string(ppem),
                                 [=] { return tracetest::Letter(letter, ppem); }});
    cases.push_back({"discs and rings", DiscsAndRings});
    for (unsigned seed : {1u, 2u, 3u, 4u})
        cases.push_back(
            {"blobs " + std::to_string(seed), [=] { return tracetest::Blobs(160, 120, 40, seed); }});
    cases.push_back({"checkerboard of 3", [] { return Checkerboard(60, 45, 3); }});
    cases.push_back({"checkerboard of 8", [] { return Checkerboard(96, 64, 8); }});
    cases.push_back({"one-pixel line", OnePixelLine});
    cases.push_back({"ink on the edges", InkOnTheEdges});
    return cases;
}

TEST(TracedPictures, RingsEncloseTheInkAndCountItsRegions) {
    for (const PictureCase& c : Cases()) {
        const Grid g = c.make();
        ASSERT_GT(g.Area(), 0) << c.name;
        const tracetest::Regions want = tracetest::CountRegions(g);
        const tracetest::Regions peer = tracetest::PotraceRegions(g);
        EXPECT_EQ(peer.outer, want.outer) << c.name;
        EXPECT_EQ(peer.holes, want.holes) << c.name;
        tracetest::Chains chains = tracetest::Trace(g);
        for (double tol : {1.0, 2.0})
            for (int mode : {0, 3}) {
                tracetest::Chains work = chains;
                CRingArray rings;
                TraceCurveImitate(nullptr, rings, work.points, work.counts, tol, mode);
                EXPECT_TRUE(tracetest::RingsClose(rings)) << c.name;
                const tracetest::RingMeasure m = tracetest::Measure(rings);
                EXPECT_EQ(m.regions.outer, want.outer) << c.name << " tol " << tol << " mode " << mode;
                EXPECT_EQ(m.regions.holes, want.holes) << c.name << " tol " << tol << " mode " << mode;
                // Half pixels to pixels: areas by 4, lengths by 2. The chains run through the
                // top left corners of the border pixels, so the ink comes out smaller by about
                // a quarter pixel times the perimeter before any fitting.
                const double area = double(m.evenOddArea) / 4, perimeter = double(m.perimeter) / 2;
                EXPECT_NEAR(area, double(g.Area()), perimeter * tol)
                    << c.name << " tol " << tol << " mode " << mode << " perimeter " << perimeter;
            }
    }
}

} // namespace
