/*
 * Checks the DST stitch reader by writing files from hand-built records and comparing the line
 * rings that come back. Encode packs a move into three bytes, DstFile puts the records behind a
 * 512-byte header, and Chains runs the reader on the file and flattens each ring into its points.
 * Moves are relative, and one unit of a record is 0.1 in ring coordinates, so the expected points
 * are running sums of the moves divided by ten.
 */
#include <cmath>

#include "legacy2005/formatreader/dstreader.h"
#include "legacy2005/formatreader/tests/readertest.h"

namespace {

// A DST writer from the standard's table: each axis in balanced ternary, digit weights 1, 3, 9,
// 27, 81, each digit a +/- bit pair at its place in the three bytes.
struct Record {
    BYTE b[3];
};

// Each axis must lie within -121 to 121, the sum of the five weights. The low two bits of the
// third byte are set in every record built here, and kindBits adds the bits that tell a jump or a
// colour change from a stitch.
Record Encode(int dx, int dy, BYTE kindBits) {
    // {weight, byte, bit of +, bit of -} for x and y.
    struct Place {
        int weight, byte, plus, minus;
    };
    const Place xs[] = {{81, 2, 2, 3}, {27, 1, 2, 3}, {9, 0, 2, 3}, {3, 1, 0, 1}, {1, 0, 0, 1}};
    const Place ys[] = {{81, 2, 5, 4}, {27, 1, 5, 4}, {9, 0, 5, 4}, {3, 1, 7, 6}, {1, 0, 7, 6}};
    Record r{{0, 0, BYTE(0x03 | kindBits)}};
    auto put = [&r](int v, const Place* places) {
        for (int k = 0; k < 5; ++k) {
            const Place& p = places[k];
            // The digit of weight w: v rounded to the nearest multiple of w, by balanced ternary.
            int d = 0;
            // For v = 5 the weights 81 and 27 give 0, as 5 is within their rests of 40 and 13.
            // Weight 9 has a rest of 4, so its digit is 1 and leaves -4; weights 3 and 1 then both
            // give -1, and 9 - 3 - 1 is 5.
            const int rest = (p.weight - 1) / 2; // what the smaller digits can still make up
            if (v > rest)
                d = 1;
            else if (v < -rest)
                d = -1;
            v -= d * p.weight;
            if (d == 1) r.b[p.byte] |= BYTE(1 << p.plus);
            if (d == -1) r.b[p.byte] |= BYTE(1 << p.minus);
        }
        // A move out of range leaves a remainder here: 122 leaves 1.
        EXPECT_EQ(v, 0);
    };
    put(dx, xs);
    put(dy, ys);
    return r;
}

Record Stitch(int dx, int dy) {
    return Encode(dx, dy, 0x00);
}
Record Jump(int dx, int dy) {
    return Encode(dx, dy, 0x80);
}
Record Colour() {
    return Encode(0, 0, 0xC0);
}
const Record kEnd{{0x00, 0x00, 0xF3}};

std::string DstFile(const std::vector<Record>& records, size_t extra = 0) {
    std::string bytes(512, ' ');
    for (const Record& r : records)
        bytes.append(reinterpret_cast<const char*>(r.b), 3);
    // One or two extra bytes make a last record that is cut short.
    bytes.append(extra, '\x03');
    return bytes;
}

// Every ring as its chain of points: the first figure's start, then each figure's end.
std::vector<std::vector<CDPoint>> Chains(const TestDir& dir, const std::string& bytes) {
    dir.Write("design.dst", bytes);
    CRingArray rings;
    CString name = dir.SuitePath("design.dst").c_str();
    formatreader::GetDst(rings, name);
    std::vector<std::vector<CDPoint>> chains;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        std::vector<CDPoint> c;
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            EXPECT_EQ(WORD(f.type), FIGURE_LINE);
            const CDPoint p0 = f.P0, p3 = f.P3;
            if (k == 0) c.push_back(p0);
            // Each line must start exactly where the one before ended; otherwise keeping only the
            // end points would hide a gap.
            EXPECT_TRUE(k == 0 || p0 == c.back());
            c.push_back(p3);
        }
        chains.push_back(c);
    }
    return chains;
}

void ExpectChains(const std::vector<std::vector<CDPoint>>& got,
                  const std::vector<std::vector<CDPoint>>& want) {
    // The sizes are asserted before any indexing, since a shorter result would be read past its
    // end.
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < got.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << r;
        for (size_t k = 0; k < got[r].size(); ++k) {
            EXPECT_NEAR(got[r][k].x, want[r][k].x, 1e-9) << r << "," << k;
            EXPECT_NEAR(got[r][k].y, want[r][k].y, 1e-9) << r << "," << k;
        }
    }
}

TEST(DstReader, RunsJumpsAndEnds) {
    struct Case {
        const char* what;
        std::vector<Record> records;
        size_t extra;
        std::vector<std::vector<CDPoint>> want;
    };
    // A run's first stitch only sets its start point, and jumps and colour changes move the
    // position without drawing. In the second case the jump goes from (1, 1) to (6, 6), and the
    // next stitch starts the new ring at (6.1, 6). The record without a kind moves x from 0.1 to
    // 0.2 but neither adds a point nor ends the run, so the next line goes straight to 0.3.
    const Case cases[] = {
        {"header only", {}, 0, {}},
        {"a jump splits the runs",
         {Stitch(0, 0), Stitch(10, 0), Stitch(0, 10), Jump(50, 50), Stitch(1, 0), Stitch(0, 1), kEnd},
         0,
         {{{0, 0}, {1, 0}, {1, 1}}, {{6.1, 6}, {6.1, 6.1}}}},
        {"a one-stitch run gives no ring", {Stitch(5, 5), Jump(1, 1), Stitch(2, 2), kEnd}, 0, {}},
        {"a colour change ends a run",
         {Stitch(0, 0), Stitch(3, 4), Colour(), Stitch(1, 1), Stitch(-2, 0), kEnd},
         0,
         {{{0, 0}, {0.3, 0.4}}, {{0.4, 0.5}, {0.2, 0.5}}}},
        {"no end record: the open run is dropped", {Stitch(0, 0), Stitch(3, 4)}, 0, {}},
        {"the end record does not stop the reading",
         {Stitch(1, 0), Stitch(1, 0), kEnd, Stitch(0, 1), Stitch(0, 1), kEnd},
         0,
         {{{0.1, 0}, {0.2, 0}}, {{0.2, 0.1}, {0.2, 0.2}}}},
        {"a record without a kind only moves",
         {Stitch(0, 0), Stitch(1, 0), Record{{0x01, 0x00, 0x00}}, Stitch(1, 0), kEnd},
         0,
         {{{0, 0}, {0.1, 0}, {0.3, 0}}}},
        {"a cut last record is not read", {Stitch(0, 0), Stitch(1, 0), kEnd}, 2, {{{0, 0}, {0.1, 0}}}},
    };
    TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectChains(Chains(dir, DstFile(c.records, c.extra)), c.want);
    }
}

TEST(DstReader, ShortFileGivesNothing) {
    TestDir dir;
    // 511 bytes fall short of the header, and 512 hold it with no record after it.
    for (size_t n : {0, 100, 511, 512}) {
        const std::vector<std::vector<CDPoint>> chains = Chains(dir, std::string(n, '\x03'));
        EXPECT_TRUE(chains.empty()) << n;
    }
}

// Every move from -121 to 121 on each axis, read back from the written records, in a run that
// spans several 1536-byte blocks.
TEST(DstReader, EveryMoveReadsBack) {
    std::vector<Record> records{Stitch(0, 0)};
    std::vector<std::pair<int, int>> moves;
    // Maps v to another move within -121 to 121. The factors 7 and 11 share no divisor with 243,
    // so each value comes up once per axis and loop. Adding 243 is needed because % keeps the
    // sign: -121 * 7 is -847, its remainder -118 becomes 125, and the result is 4.
    auto spread = [](int v, int factor) { return ((v * factor) % 243 + 243) % 243 - 121; };
    for (int v = -121; v <= 121; ++v) {
        moves.push_back({v, spread(v, 7)});
        moves.push_back({spread(v, 11), v});
    }
    for (auto [dx, dy] : moves)
        records.push_back(Stitch(dx, dy));
    records.push_back(kEnd);
    TestDir dir;
    const auto chains = Chains(dir, DstFile(records));
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains[0].size(), moves.size() + 1);
    for (size_t k = 0; k < moves.size(); ++k) {
        EXPECT_NEAR(chains[0][k + 1].x - chains[0][k].x, moves[k].first * 0.1, 1e-9) << k;
        EXPECT_NEAR(chains[0][k + 1].y - chains[0][k].y, moves[k].second * 0.1, 1e-9) << k;
    }
}

TEST(DstReader, LargestMoveIs121PerAxis) {
    // All five digit bits of + on both axes: 121, 121; all of -: -121, -121.
    const Record plus{
        {BYTE(0x01 | 0x04 | 0x80 | 0x20), BYTE(0x01 | 0x04 | 0x80 | 0x20), BYTE(0x03 | 0x04 | 0x20)}};
    const Record minus{
        {BYTE(0x02 | 0x08 | 0x40 | 0x10), BYTE(0x02 | 0x08 | 0x40 | 0x10), BYTE(0x03 | 0x08 | 0x10)}};
    TestDir dir;
    // The first minus only returns to the origin; the second reaches -12.1.
    ExpectChains(Chains(dir, DstFile({Stitch(0, 0), plus, minus, minus, kEnd})),
                 {{{0, 0}, {12.1, 12.1}, {0, 0}, {-12.1, -12.1}}});
}

TEST(DstReader, LongRunIsCutIntoRingsOf32000Lines) {
    std::vector<Record> records{Stitch(0, 0)};
    // x swings between -0.1 and 0 while y climbs by 0.1 a stitch, so the run ends at y = 3300.
    for (int k = 0; k < 33000; ++k)
        records.push_back(Stitch(k % 2 ? 1 : -1, 1));
    records.push_back(kEnd);
    TestDir dir;
    const auto chains = Chains(dir, DstFile(records));
    ASSERT_EQ(chains.size(), 2u);
    // 32000 lines have 32001 points. The remaining 1000 lines start again from the last point of
    // the first ring, so the cut leaves no gap.
    EXPECT_EQ(chains[0].size(), 32001u);
    EXPECT_EQ(chains[1].size(), 1001u);
    EXPECT_NEAR(chains[1][0].y, chains[0].back().y, 1e-9);
    EXPECT_NEAR(chains[1].back().y, 3300.0, 1e-9);
}

TEST(DstReader, AppendsAndLeavesRingsOnMissingFile) {
    CRingArray rings;
    // This ring stands for earlier content: a failed open must keep it, and a good read must add
    // to it.
    rings.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    CString missing = "/nowhere/missing.dst";
    formatreader::GetDst(rings, missing);
    EXPECT_EQ(rings.GetRingNumbers(), 1);
    TestDir dir;
    dir.Write("a.dst", DstFile({Stitch(0, 0), Stitch(1, 0), kEnd}));
    CString name = dir.SuitePath("a.dst").c_str();
    formatreader::GetDst(rings, name);
    EXPECT_EQ(rings.GetRingNumbers(), 2);
}

} // namespace
