/*
 * Checks the incremental colour clustering against plain full searches. For CPairTable, the arrays
 * of a changing cluster list are passed to Update step after step, and its summary is compared
 * with one computed afresh. For CColorClustering, passes of Assign and CollectStats are checked by
 * CheckAgainstBruteForce before the centres move and clusters split or merge. The random data is
 * built to cause many equal distances, because ties must resolve to the first candidate in array
 * order.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imagekit/colorcluster.h"

namespace {

using imagekit::CPairTable;
using imagekit::PairSummary;

// Every pair (i, j), i < j, listed afresh.
PairSummary ListAllPairs(const std::vector<int>& red, const std::vector<int>& green,
                         const std::vector<int>& blue) {
    PairSummary s;
    const int n = int(red.size());
    // Five clusters have 5 * 4 / 2 = 10 pairs. The product is formed in 64 bits.
    s.pairs = int64_t(n) * (n - 1) / 2;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int d = std::abs(red[size_t(i)] - red[size_t(j)]) +
                          std::abs(green[size_t(i)] - green[size_t(j)]) +
                          std::abs(blue[size_t(i)] - blue[size_t(j)]);
            s.sum += d;
            // Widened before multiplying, so the running total of squares is kept in 64 bits.
            s.sumSquares += int64_t(d) * d;
            // The strict comparison keeps the first pair in (i, j) order among equally near ones.
            // A negative `first` marks that no pair has been taken yet.
            if (s.nearest.first < 0 || d < s.nearest.dist) s.nearest = imagekit::tagCLUSTERPAIR{d, i, j};
        }
    return s;
}

// The table kept across steps agrees with a fresh listing of all pairs after every step of moves,
// removals and appended clusters.
TEST(PairTable, AgreesWithTheFullListOfPairsAfterEveryStep) {
    // The runs start with 3 to 136 clusters. One table lives through the 60 steps of a run, so an
    // error in its carried-over state shows up in later steps.
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> channel(0, 255), small(0, 40);
    for (int run = 0; run < 20; ++run) {
        std::vector<int> ids, red, green, blue;
        const int start = 3 + run * 7;
        // Coarse channels make equal distances (and ties for the nearest pair) common.
        auto value = [&] { return run % 2 ? small(rng) * 6 : channel(rng); };
        for (int i = 0; i < start; ++i) {
            ids.push_back(i);
            red.push_back(value());
            green.push_back(value());
            blue.push_back(value());
        }
        // Ids are never reused. An appended cluster thus cannot be mistaken for a removed one, and
        // the list stays in ascending order of id.
        int nextId = start;
        CPairTable table;
        for (int step = 0; step < 60; ++step) {
            const PairSummary got = table.Update(ids, red, green, blue);
            const PairSummary want = ListAllPairs(red, green, blue);
            ASSERT_EQ(got.pairs, want.pairs);
            ASSERT_EQ(got.sum, want.sum) << run << " " << step;
            ASSERT_EQ(got.sumSquares, want.sumSquares);
            if (ids.size() >= 2) {
                ASSERT_EQ(got.nearest.dist, want.nearest.dist);
                ASSERT_EQ(got.nearest.first, want.nearest.first) << run << " " << step;
                ASSERT_EQ(got.nearest.second, want.nearest.second);
            }
            // Next step: remove a few, move a few, sometimes append.
            const int removals = int(rng() % 3);
            // Stops at two clusters, so there is a nearest pair to compare at every step.
            for (int k = 0; k < removals && ids.size() > 2; ++k) {
                const size_t at = rng() % ids.size();
                // The four arrays are parallel and must lose the same position.
                ids.erase(ids.begin() + long(at));
                red.erase(red.begin() + long(at));
                green.erase(green.begin() + long(at));
                blue.erase(blue.begin() + long(at));
            }
            const int moves = int(rng() % 4);
            for (int k = 0; k < moves && !ids.empty(); ++k) {
                const size_t at = rng() % ids.size();
                // Red shifts by at most 6 either way while blue is drawn anew, so a move may be
                // short or reach across the whole channel.
                red[at] = std::clamp(red[at] + int(rng() % 13) - 6, 0, 255);
                blue[at] = value();
            }
            if (rng() % 3 == 0) {
                // Counts down to and including 0, so one to three clusters are appended.
                for (int k = int(rng() % 3); k >= 0; --k) {
                    ids.push_back(nextId++);
                    red.push_back(value());
                    green.push_back(value());
                    blue.push_back(value());
                }
            }
        }
    }
}

// A brute-force pass: the nearest cluster of every colour (the first in array order among the
// nearest) and the statistics of every cluster, to compare the incremental clustering with.
struct BruteCluster {
    // The colour sums hold weighted offsets from the centre, not absolute channel values.
    // `farthest` has a meaning only when maxDist is above 0.
    int64_t count = 0, sumRed = 0, sumGreen = 0, sumBlue = 0, sumDist = 0;
    int maxDist = 0;
    DWORD farthest = 0;
};

// Must run after CollectStats and before MoveCentres, because the expected offsets are measured
// from the centres that the colours were assigned to.
void CheckAgainstBruteForce(const imagekit::CColorClustering& clusters, const std::vector<DWORD>& colours,
                            const std::vector<DWORD>& weights, int step) {
    const int n = clusters.Count();
    std::vector<BruteCluster> want(static_cast<size_t>(n));
    for (size_t p = 0; p < colours.size(); ++p) {
        // Colours keep red in the low byte, then green, then blue.
        const int r = int(colours[p] & 0xFF), g = int((colours[p] >> 8) & 0xFF),
                  b = int((colours[p] >> 16) & 0xFF);
        // The largest possible distance is 3 * 255 = 765, so 10000 lets the first cluster win at
        // once. The strict comparison below then leaves ties with the lower index.
        int best = 10000, index = -1;
        for (int k = 0; k < n; ++k) {
            const DWORD c = clusters.At(k).centre;
            const int d = std::abs(r - imagekit::CentreRed(c)) + std::abs(g - imagekit::CentreGreen(c)) +
                          std::abs(b - imagekit::CentreBlue(c));
            if (d < best) {
                best = d;
                index = k;
            }
        }
        ASSERT_EQ(clusters.ClusterOf(p), index) << "colour " << p << " step " << step;
        if (index < 0) continue;
        BruteCluster& w = want[size_t(index)];
        const DWORD c = clusters.At(index).centre;
        const int64_t weight = weights[p];
        w.count += weight;
        w.sumRed += weight * (r - imagekit::CentreRed(c));
        w.sumGreen += weight * (g - imagekit::CentreGreen(c));
        w.sumBlue += weight * (b - imagekit::CentreBlue(c));
        // The weight multiplies the sums but not maxDist: a colour of weight 3 at distance 10 adds
        // 30 here and 10 as its distance.
        w.sumDist += weight * best;
        if (best > w.maxDist) {
            w.maxDist = best;
            w.farthest = colours[p];
        }
    }
    for (int k = 0; k < n; ++k) {
        const imagekit::tagCOLORCLUSTER& got = clusters.At(k);
        const BruteCluster& w = want[size_t(k)];
        ASSERT_EQ(got.count, w.count) << "cluster " << k << " step " << step;
        ASSERT_EQ(got.sumRed, w.sumRed);
        ASSERT_EQ(got.sumGreen, w.sumGreen);
        ASSERT_EQ(got.sumBlue, w.sumBlue);
        ASSERT_EQ(got.sumDist, w.sumDist);
        ASSERT_EQ(got.maxDist, w.maxDist);
        // When the members all sit on the centre, no farthest colour is recorded and there is
        // nothing to compare.
        if (w.maxDist > 0) {
            ASSERT_EQ(got.farthest, w.farthest) << "cluster " << k << " step " << step;
        }
    }
}

// Passes with moves, splits and merges in between, over colours that leave some grid cells
// empty around them (clusters in one corner of the cube, colours everywhere), coarse values that
// make equal distances common, and both search indexes (few and many clusters): every pass gives
// what a pass over every colour against every cluster gives.
TEST(ColourClustering, EveryPassAssignsAsAFullSearchWould) {
    // `corner` limits the channels of the starting centres, and `step` makes channel values
    // multiples of itself.
    struct Case {
        int colours, clusters, corner, step;
        unsigned seed;
    };
    const Case cases[] = {
        {1000, 300, 128, 1, 1}, {1000, 300, 256, 1, 2}, {1000, 260, 96, 8, 3},
        {800, 60, 128, 1, 4},   {800, 40, 256, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        std::mt19937 rng(c.seed);
        // For a limit of 96 and a step of 8 this gives the twelve values 0, 8, ..., 88, coarse
        // enough for frequent ties.
        auto channel = [&](int limit) { return int(rng() % unsigned(limit / c.step)) * c.step; };
        std::vector<DWORD> colours, weights;
        for (int i = 0; i < c.colours; ++i) {
            colours.push_back(DWORD(channel(256)) | DWORD(channel(256)) << 8 | DWORD(channel(256)) << 16);
            weights.push_back(1 + rng() % 5);
        }
        imagekit::CColorClustering clusters(colours, weights);
        for (int i = 0; i < c.clusters; ++i)
            clusters.AddCluster(channel(c.corner), channel(c.corner), channel(c.corner));
        for (int step = 0; step < 30 && clusters.Count() > 0; ++step) {
            // Assign has to come first: the statistics describe the assignment just made, and the
            // later steps of the loop work from those statistics.
            clusters.Assign();
            clusters.CollectStats(nullptr);
            CheckAgainstBruteForce(clusters, colours, weights, step);
            // An ASSERT in the helper leaves only the helper, so the failure has to be looked up
            // here to end the test.
            if (HasFatalFailure()) return;
            clusters.MoveCentres();
            // Two of the four outcomes merge, one splits and one only moves the centres, so passes
            // follow different kinds of change.
            switch (rng() % 4) {
            case 0:
                clusters.SplitWideClusters();
                break;
            case 1:
            case 2:
                clusters.MergeNearestClusters();
                break;
            default:
                break;
            }
        }
    }
}

} // namespace
