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

std::vector<tracetest::PictureCase> Cases() {
    std::vector<tracetest::PictureCase> cases;
    for (const char* letter : {"a", "B", "g", "&", "8", "@"})
        for (int ppem : {100, 250, 600})
            if (ppem < 600 || letter[0] == '&' || letter[0] == 'B')
                cases.push_back({std::string("letter ") + letter + " at " + std::to_string(ppem),
                                 [=] { return tracetest::Letter(letter, ppem); }});
    cases.push_back({"discs and rings", tracetest::DiscsAndRings});
    for (unsigned seed : {1u, 2u, 3u, 4u})
        cases.push_back(
            {"blobs " + std::to_string(seed), [=] { return tracetest::Blobs(160, 120, 40, seed); }});
    cases.push_back({"checkerboard of 3", [] { return tracetest::Checkerboard(60, 45, 3); }});
    cases.push_back({"checkerboard of 8", [] { return tracetest::Checkerboard(96, 64, 8); }});
    cases.push_back({"one-pixel line", tracetest::OnePixelLine});
    cases.push_back({"ink on the edges", tracetest::InkOnTheEdges});
    return cases;
}

TEST(TracedPictures, RingsEncloseTheInkAndCountItsRegions) {
    for (const tracetest::PictureCase& c : Cases()) {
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
