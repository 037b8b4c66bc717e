// The strip index answers the figure containment test as the ring set itself does, also on
// and near the rings, at vertices and for figures along the test line.

#include <gtest/gtest.h>

#include <random>

#include "ringcore/boolean/containindex.h"
#include "ringcore/boolean/tests/boolean_util.h"

using namespace booltest;

namespace {

TEST(ContainIndex, SameAnswersAsTheRingSet) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 20; ++trial) {
        CRingArray set;
        RandomShapes(rng, set, CDPoint(0, 0), 2, 16 + int(u(rng) * 30));
        if (trial % 2) {
            // Curves in some strips: the ring set's own test runs there.
            set.AddEllipse(CDPoint(70, 0), 5, 3, 0.3);
            CFigureArray ring;
            ring.Add(Bezier(CDPoint(50, 20), CDPoint(55, 30), CDPoint(60, 10), CDPoint(65, 20)));
            ring.Add(Line(65, 20, 50, 20));
            set.AddNewRing(ring);
        }
        CRingContainIndex index;
        index.Build(set);
        // Vertices and edge points of the set itself, to hit the rings and their ends.
        std::vector<CDPoint> onRings;
        CFigureArray figs;
        for (int r = 0; r < set.GetRingNumbers(); ++r) {
            set.GetRing(figs, r);
            for (int k = 0; k < figs.GetSizes(); ++k) {
                const CDPoint a = figs.ElementAt(k).P0, b = figs.ElementAt(k).P3;
                onRings.push_back(a);
                onRings.push_back(CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
            }
        }
        for (int q = 0; q < 1000; ++q) {
            CDPoint a(-15 + 100 * u(rng), -15 + 40 * u(rng));
            if (q % 4 == 0) a = onRings[size_t(u(rng) * double(onRings.size()))];
            CDPoint b(a.x + 6 * (u(rng) - 0.5), a.y + 6 * (u(rng) - 0.5));
            if (q % 5 == 0) b.y = a.y;                    // along the test line: the turned test
            if (q % 7 == 0) b = CDPoint(a.x, a.y + 2e-5); // tiny
            if (q % 11 == 0) b = onRings[size_t(u(rng) * double(onRings.size()))];
            if (q % 13 == 0) {
                // A test line through a vertex: the figure's middle lies at the vertex's height.
                const CDPoint v = onRings[size_t(u(rng) * double(onRings.size()))];
                a = CDPoint(v.x - 3 + 6 * u(rng), v.y - 0.5);
                b = CDPoint(2 * (v.x - 3 + 6 * u(rng)) - a.x, v.y + 0.5);
            }
            const tagFIGURE f = q % 3 ? Line(a.x, a.y, b.x, b.y)
                                      : Bezier(a, CDPoint(a.x + 1, a.y + 2), CDPoint(b.x - 1, b.y + 2), b);
            ASSERT_EQ(index.IsfigInIt(f), set.IsfigInIt(f)) << trial << " query " << q;
        }
    }
}

} // namespace
