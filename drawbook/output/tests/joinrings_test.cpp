// Joining open rings at their end points: chains grow at their end only, closed rings pass
// through, reversed rings run on from the chain's end.
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/joinrings.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

using Path = std::vector<CDPoint>;

// A path of n points becomes n - 1 line figures, each starting where the one before ended: {0, 0},
// {10, 0}, {10, 10} gives two. The ring is closed only if the path repeats its first point at the
// end.
void AddPath(CRingArray& rings, const Path& p) {
    CFigureArray f;
    for (size_t k = 1; k < p.size(); ++k)
        f.Add(LineFigure(p[k - 1], p[k]));
    rings.AddNewRing(f);
}

// Each ring of the result as its points (P0 of every figure, then the last P3).
std::vector<Path> Paths(const CRingArray& rings) {
    std::vector<Path> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        Path p;
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
            p.push_back(rings.GetFigure(r, k).P0);
        // A ring without figures has no last figure, and the index would be -1. Its empty path is
        // still pushed below, so path r keeps matching ring r.
        if (rings.GetRingFigureNumber(r) > 0)
            p.push_back(rings.GetFigure(r, rings.GetRingFigureNumber(r) - 1).P3);
        out.push_back(p);
    }
    return out;
}

TEST(JoinRings, CasesOfChainsAndClosedRings) {
    struct Case {
        const char* name;
        std::vector<Path> in;
        std::vector<Path> out;
    };
    // At a joint the result shows the P0 of the later figure, which is why the chain within 0.0001
    // lists 10.00009 and not 10. In the restart case, {2, 0}-{3, 0} cannot follow the chain until
    // {1, 0}-{2, 0}, which stands after it, has been joined.
    const Case cases[] = {
        {"end to start", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"end to end: reversed", {{{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}}, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"a ring before the start is not joined",
         {{{10, 0}, {20, 0}}, {{0, 0}, {10, 0}}},
         {{{10, 0}, {20, 0}}, {{0, 0}, {10, 0}}}},
        {"closed ring met in the scan goes out first",
         {{{0, 0}, {10, 0}}, {{50, 50}, {60, 50}, {50, 60}, {50, 50}}, {{10, 0}, {10, 10}}},
         {{{50, 50}, {60, 50}, {50, 60}, {50, 50}}, {{0, 0}, {10, 0}, {10, 10}}}},
        {"the scan restarts after a join",
         {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{1, 0}, {2, 0}}},
         {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"a closing chain ends",
         {{{0, 0}, {4, 0}}, {{4, 0}, {0, 3}}, {{0, 3}, {0, 0}}, {{0, 0}, {-1, -1}}},
         {{{0, 0}, {4, 0}, {0, 3}, {0, 0}}, {{0, 0}, {-1, -1}}}},
        {"ends within 0.0001 meet",
         {{{0, 0}, {10, 0}}, {{10.00009, 0}, {10, 10}}},
         {{{0, 0}, {10.00009, 0}, {10, 10}}}},
        {"ends 0.0002 apart do not",
         {{{0, 0}, {10, 0}}, {{10.0002, 0}, {10, 10}}},
         {{{0, 0}, {10, 0}}, {{10.0002, 0}, {10, 10}}}},
        {"a last closed ring", {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}}, {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        CRingArray source, result;
        for (const Path& p : c.in)
            AddPath(source, p);
        JoinRingsAtEndPoints(result, source);
        const std::vector<Path> got = Paths(result);
        // The size checks are ASSERTs because the loops below index both lists with the same r and
        // k; running on after a mismatch would read past the shorter one.
        ASSERT_EQ(got.size(), c.out.size()) << c.name;
        for (size_t r = 0; r < got.size(); ++r) {
            ASSERT_EQ(got[r].size(), c.out[r].size()) << c.name << " ring " << r;
            for (size_t k = 0; k < got[r].size(); ++k) {
                EXPECT_DOUBLE_EQ(got[r][k].x, c.out[r][k].x) << c.name << " ring " << r << " point " << k;
                EXPECT_DOUBLE_EQ(got[r][k].y, c.out[r][k].y) << c.name << " ring " << r << " point " << k;
            }
        }
    }
}

// The third source ring ends at (1, 0), where the first one ends, so it is joined reversed. The
// one at (5, 5) stays alone. That makes two new rings after the one already there, three in all.
TEST(JoinRings, AppendsToTheResultAndKeepsEveryFigure) {
    CRingArray source, result;
    AddPath(result, {{100, 100}, {101, 100}});
    AddPath(source, {{0, 0}, {1, 0}});
    AddPath(source, {{5, 5}, {6, 6}});
    AddPath(source, {{1, 1}, {1, 0}});
    JoinRingsAtEndPoints(result, source);
    ASSERT_EQ(result.GetRingNumbers(), 3);
    EXPECT_DOUBLE_EQ(result.GetFigure(0, 0).P0.x, 100);
    // Counting starts at ring 1 to leave out the ring that was there before the call. The joined
    // ring brings 2 figures and the lone one 1, so none was lost or doubled in the reversal.
    int figures = 0;
    for (int r = 1; r < 3; ++r)
        figures += result.GetRingFigureNumber(r);
    EXPECT_EQ(figures, 3);
}

} // namespace
