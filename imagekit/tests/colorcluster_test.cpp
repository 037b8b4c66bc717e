#include <gtest/gtest.h>

#include <random>

#include "imagekit/colorcluster.h"

namespace {

using imagekit::CPairTable;
using imagekit::PairSummary;

// Every pair (i, j), i < j, listed afresh.
PairSummary ListAllPairs(const std::vector<int>& red, const std::vector<int>& green,
                         const std::vector<int>& blue) {
    PairSummary s;
    const int n = int(red.size());
    s.pairs = int64_t(n) * (n - 1) / 2;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int d = std::abs(red[size_t(i)] - red[size_t(j)]) +
                          std::abs(green[size_t(i)] - green[size_t(j)]) +
                          std::abs(blue[size_t(i)] - blue[size_t(j)]);
            s.sum += d;
            s.sumSquares += int64_t(d) * d;
            if (s.nearest.first < 0 || d < s.nearest.dist) s.nearest = imagekit::tagCLUSTERPAIR{d, i, j};
        }
    return s;
}

// The table kept across steps agrees with a fresh listing of all pairs after every step of moves,
// removals and appended clusters.
TEST(PairTable, AgreesWithTheFullListOfPairsAfterEveryStep) {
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
            for (int k = 0; k < removals && ids.size() > 2; ++k) {
                const size_t at = rng() % ids.size();
                ids.erase(ids.begin() + long(at));
                red.erase(red.begin() + long(at));
                green.erase(green.begin() + long(at));
                blue.erase(blue.begin() + long(at));
            }
            const int moves = int(rng() % 4);
            for (int k = 0; k < moves && !ids.empty(); ++k) {
                const size_t at = rng() % ids.size();
                red[at] = std::clamp(red[at] + int(rng() % 13) - 6, 0, 255);
                blue[at] = value();
            }
            if (rng() % 3 == 0) {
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

} // namespace
