#include <cmath>
#include <random>

#include "legacy2005/formatreader/gcodepoints.h"
#include "legacy2005/formatreader/tests/readertest.h"

namespace {

using formatreader::C3DDPointArray;
using readertest::ExpectPath;
using readertest::Path;
using readertest::Paths;

struct GCodeResult {
    std::vector<Path> paths;
    int zSign;
};

GCodeResult ReadGCode(const TestDir& dir, const std::string& text, int inches = 0, int ijIncremental = 0) {
    dir.Write("prog.nc", text);
    C3DDPointArray points;
    CDWordArray counts;
    CString name = dir.SuitePath("prog.nc").c_str();
    int zSign = -7;
    formatreader::Get3DGCode(points, counts, name, inches, ijIncremental, zSign);
    return {Paths(points, counts), zSign};
}

void ExpectPaths(const std::vector<Path>& got, const std::vector<Path>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        ExpectPath(got[k], want[k]);
    }
}

TEST(GCodeReader, WorkedPrograms) {
    struct Case {
        const char* text;
        int inches;
        std::vector<Path> want;
        int zSign;
    };
    const Case cases[] = {
        {"G90 G21\rG0 X0 Y0 Z5\rG1 Z-1\rG1 X10\rG0 Z5\r", 0, {{{0, 0, 5}, {0, 0, -1}, {10, 0, -1}}}, 1},
        // A block of only an M word repeats the linear move's end.
        {"G0 X0 Y0 Z5\rG1 Z-1\rG1 X10\rM5\rG0 Z5\r",
         0,
         {{{0, 0, 5}, {0, 0, -1}, {10, 0, -1}, {10, 0, -1}}},
         1},
        // Comments are skipped, letters and numbers in them too.
        {"(G1 X99 Y99)G0 X0 Y0 Z-2(Z5)\rG1 X1 (M3 N7 X50)\rG0 Z1\r", 0, {{{0, 0, -2}, {1, 0, -2}}}, 0},
        // G81: the start, then down and back up to the reference height.
        {"G0 X0 Y0 Z3\rG81 X5 Y5 Z-2\r", 0, {{{0, 0, 3}, {5, 5, 3}, {5, 5, -2}, {5, 5, 3}}}, 1},
        // Incremental moves add each axis word of the block only.
        {"G0 X1 Y1 Z1\rG91\rG1 X2\rG1 Y3 Z-1\rG0 Z5\r", 0, {{{1, 1, 1}, {3, 1, 1}, {3, 4, 0}}}, 1},
        // G20 anywhere scales every point; G21 in an inch start does not.
        {"G0 X0 Y0 Z1\rG1 X1\rG20\rG0 Z1\r", 0, {{{0, 0, 25.4}, {25.4, 0, 25.4}}}, 1},
        {"G21\rG0 X0 Y0 Z1\rG1 X1\rG0 Z1\r", 1, {{{0, 0, 1}, {1, 0, 1}}}, 1},
        // No rapid move with Z: zSign stays 2. A second G word ends the block before it.
        {"G1 X1 Y0 G1 X2\rG0 X5\r", 0, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, 2},
        // A second N word ends the block as a carriage return does.
        {"N1 G1 X1 N2 X2 N3 X3\rG0 X0\r", 0, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, 2},
        // A last block without its carriage return is not acted on; a lone point is no path.
        {"G1 X1\rG0 X2\rG1 X3", 0, {{{0, 0, 0}, {1, 0, 0}}}, 2},
        // Signs: the last one counts.
        {"G1 X+-1 Y-+2\rG0 X0\r", 0, {{{0, 0, 0}, {-1, 2, 0}}}, 2},
    };
    TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GCodeResult r = ReadGCode(dir, c.text, c.inches);
        ExpectPaths(r.paths, c.want);
        EXPECT_EQ(r.zSign, c.zSign);
    }
}

// The peck and dwell cycles, from a reference height of 0 to a bottom of -2.5.
TEST(GCodeReader, PeckAndDwellCycles) {
    auto pecks = [](std::vector<double> depths) {
        Path p{{0, 0, 0}, {1, 1, 0}};
        for (double d : depths)
            for (int k = 0; k < 25; ++k) {
                p.push_back({1, 1, d});
                p.push_back({1, 1, d + 0.025});
            }
        p.push_back({1, 1, 0});
        return p;
    };
    TestDir dir;
    // Q 1: pecks to 1, 2 and the bottom.
    ExpectPaths(ReadGCode(dir, "G0 X0 Y0 Z0\rG83 X1 Y1 Z-2.5 Q1\r").paths, {pecks({-1, -2, -2.5})});
    // Q 0 or below cannot advance: one peck to the full depth.
    ExpectPaths(ReadGCode(dir, "G0 X0 Y0 Z0\rG83 X1 Y1 Z-2.5 Q0\r").paths, {pecks({-2.5})});
    ExpectPaths(ReadGCode(dir, "G0 X0 Y0 Z0\rG83 X1 Y1 Z-2.5 Q-3\r").paths, {pecks({-2.5})});
    // Q larger than the depth: one peck.
    ExpectPaths(ReadGCode(dir, "G0 X0 Y0 Z0\rG83 X1 Y1 Z-2.5 Q9\r").paths, {pecks({-2.5})});
    // G82 with P 0.02: two dwell moves of 0.025 above the bottom.
    ExpectPaths(ReadGCode(dir, "G0 X0 Y0 Z0\rG82 X1 Y1 Z-2.5 P0.02\r").paths, {{{0, 0, 0},
                                                                                {1, 1, 0},
                                                                                {1, 1, -2.5},
                                                                                {1, 1, -2.475},
                                                                                {1, 1, -2.5},
                                                                                {1, 1, -2.475},
                                                                                {1, 1, -2.5},
                                                                                {1, 1, 0}}});
    // A huge dwell is bounded at 10000 repetitions; so is a peck cycle that would take more
    // than 10000 pecks.
    const GCodeResult big = ReadGCode(dir, "G0 X0 Y0 Z0\rG82 X1 Y1 Z-2.5 P99999999999\r");
    ASSERT_EQ(big.paths.size(), 1u);
    EXPECT_EQ(big.paths[0].size(), 20004u);
    const GCodeResult deep = ReadGCode(dir, "G0 X0 Y0 Z0\rG83 X1 Y1 Z-1000000000 Q0.001\r");
    ASSERT_EQ(deep.paths.size(), 1u);
    EXPECT_EQ(deep.paths[0].size(), 10000u * 50 + 3);
}

TEST(ArcCentre, HandWorkedCentres) {
    const double r24 = std::sqrt(24.0);
    struct Case {
        CDPoint p1, p2;
        double radius;
        CDPoint want;
    };
    const Case byRadius[] = {
        {{0, 0}, {2, 0}, 1, {1, 0}},    {{0, 0}, {2, 0}, 5, {1, r24}}, {{0, 0}, {2, 0}, -5, {1, -r24}},
        {{2, 0}, {0, 0}, 5, {1, -r24}}, {{0, 0}, {2, 0}, 0.5, {1, 0}}, // too small: the midpoint
        {{0, 0}, {0, 2}, 5, {-r24, 1}},
    };
    for (Case c : byRadius) {
        const CDPoint got = formatreader::GetArcCenterPtbyRadius(c.p1, c.p2, c.radius);
        EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.radius;
        EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.radius;
    }
    const double pi = 3.14159265358979323846;
    struct SweepCase {
        double sweep;
        CDPoint want;
    };
    const SweepCase bySweep[] = {
        {pi / 2, {1, 1}}, {3 * pi / 2, {1, -1}}, {-pi / 2, {1, -1}}, {-3 * pi / 2, {1, 1}}, {pi, {1, 0}},
    };
    for (SweepCase c : bySweep) {
        CDPoint a(0, 0), b(2, 0);
        const CDPoint got = formatreader::GetArcCenterPt(a, b, c.sweep);
        EXPECT_NEAR(got.x, c.want.x, 1e-7) << c.sweep;
        EXPECT_NEAR(got.y, c.want.y, 1e-7) << c.sweep;
    }
}

// Arcs written with R and with I, J, absolute and incremental: every sample lies on the circle,
// chords stay within the tolerance of it, and the arc ends at the block's end point.
TEST(GCodeReader, ArcSamplesLieOnTheCircle) {
    std::mt19937 rng(116);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586), rad(0.5, 40), pos(-50, 50);
    TestDir dir;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const double r = rad(rng), cx = pos(rng), cy = pos(rng), a0 = angle(rng), a1 = angle(rng);
        const double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
        const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
        const int mode = 2 + round % 2;
        const int form = (round / 2) % 3; // 0 R, 1 absolute I J, 2 incremental I J
        char block[256];
        if (form == 0) {
            // R picks the centre: compare with the centre GetArcCenterPtbyRadius gives below.
            std::snprintf(block, sizeof block, "G%d X%.12f Y%.12f R%.12f\r", mode, ex, ey, r);
        } else if (form == 1) {
            std::snprintf(block, sizeof block, "G%d X%.12f Y%.12f I%.12f J%.12f\r", mode, ex, ey, cx, cy);
        } else {
            std::snprintf(block, sizeof block, "G%d X%.12f Y%.12f I%.12f J%.12f\r", mode, ex, ey, cx - sx,
                          cy - sy);
        }
        char start[128];
        std::snprintf(start, sizeof start, "G0 X%.12f Y%.12f Z2\rG1 Z-1\r", sx, sy);
        const std::string text = std::string(start) + block + "G0 Z2\r";
        const GCodeResult res = ReadGCode(dir, text, 0, form == 2);
        ASSERT_EQ(res.paths.size(), 1u);
        const Path& p = res.paths[0];
        double ccx = cx, ccy = cy;
        if (form == 0) {
            // zSign is 1 here, so G2 runs clockwise: its centre is taken from end to start.
            CDPoint s(sx, sy), e(ex, ey);
            const CDPoint c = mode == 2 ? formatreader::GetArcCenterPtbyRadius(e, s, r)
                                        : formatreader::GetArcCenterPtbyRadius(s, e, r);
            ccx = c.x, ccy = c.y;
        }
        ASSERT_GE(p.size(), 4u);
        readertest::ExpectPoint(p.back(), ex, ey, -1, 1e-9);
        for (size_t k = 2; k < p.size(); ++k) {
            EXPECT_NEAR(std::hypot(p[k].x - ccx, p[k].y - ccy), r, 1e-9) << k;
            const double chord = std::hypot(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y);
            EXPECT_LE(r - std::sqrt(std::max(0.0, r * r - chord * chord / 4)), 0.01 + 1e-12);
        }
        // G2 turns clockwise, G3 counter-clockwise: the signed area swept about the centre.
        double turn = 0;
        for (size_t k = 3; k < p.size(); ++k)
            turn += (p[k - 1].x - ccx) * (p[k].y - ccy) - (p[k - 1].y - ccy) * (p[k].x - ccx);
        if (p.size() > 4) EXPECT_EQ(turn < 0, mode == 2);
    }
}

TEST(GCodeReader, BlockSplitBetweenReads) {
    const std::string body = "G0 X0 Y0 Z5\rG1 Z-1.25 (cut)\rG1 X10.125 Y-3\rG2 X12.125 Y-3 R1\rG0 Z5\r";
    TestDir dir;
    const std::vector<Path> want = ReadGCode(dir, body).paths;
    ASSERT_EQ(want.size(), 1u);
    for (size_t pad = 16384 - body.size() - 1; pad <= 16384; ++pad) {
        SCOPED_TRACE(pad);
        ExpectPaths(ReadGCode(dir, std::string(pad, ' ') + body).paths, want);
    }
}

TEST(GCodeReader, MegabyteBlockGrowsTheBuffer) {
    TestDir dir;
    const std::string text = "G0 X0 Y0 Z1\rG1 X1 (" + std::string(1 << 20, 'x') + ") Y2\rG0 Z1\r";
    ExpectPaths(ReadGCode(dir, text).paths, {{{0, 0, 1}, {1, 2, 1}}});
}

TEST(GCodeReader, MissingFileChangesNothing) {
    C3DDPointArray points;
    CDWordArray counts;
    points.Add(C3DDPoint(1, 2, 3));
    counts.Add(1);
    CString name = "/nowhere/missing.nc";
    int zSign = 5;
    formatreader::Get3DGCode(points, counts, name, 1, 0, zSign);
    EXPECT_EQ(points.GetSize(), 1);
    EXPECT_EQ(counts.GetSize(), 1);
    EXPECT_EQ(zSign, 5);
}

TEST(GCodeReader, AppendsAndScalesOnlyItsOwnPoints) {
    TestDir dir;
    dir.Write("in.nc", "G20\rG0 X0 Y0 Z1\rG1 X1\rG0 Z1\r");
    C3DDPointArray points;
    CDWordArray counts;
    points.Add(C3DDPoint(1, 2, 3));
    points.Add(C3DDPoint(4, 5, 6));
    counts.Add(2);
    CString name = dir.SuitePath("in.nc").c_str();
    int zSign = 0;
    formatreader::Get3DGCode(points, counts, name, 0, 0, zSign);
    ASSERT_EQ(points.GetSize(), 4);
    ASSERT_EQ(counts.GetSize(), 2);
    readertest::ExpectPoint(points[1], 4, 5, 6);
    readertest::ExpectPoint(points[3], 25.4, 0, 25.4);
}

TEST(GCodeReader, StepRetriesACutBlockAndReadsNumbers) {
    C3DDPointArray points;
    CDWordArray counts;
    formatreader::tagGCODEDATA words{};
    int incremental = 0, inRun = 0, unused = 0, zSign = 2, inches = 0;
    C3DDPoint current;
    const char text[] = "G1 X12.5 Y-3\r";
    int position = 0;
    // Cut inside the number, then whole.
    EXPECT_EQ(formatreader::ProcessGCodeCommand(points, counts, words, text, position, 0, 6, incremental,
                                                inRun, unused, current, 0, 0, zSign, inches, 0.01),
              0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(points.GetSize(), 0);
    EXPECT_EQ(formatreader::ProcessGCodeCommand(points, counts, words, text, position, 0, 13, incremental,
                                                inRun, unused, current, 0, 0, zSign, inches, 0.01),
              1);
    EXPECT_EQ(position, 13);
    ASSERT_EQ(points.GetSize(), 2);
    readertest::ExpectPoint(points[1], 12.5, -3, 0);
    // A block cannot start at the last byte.
    position = 12;
    EXPECT_EQ(formatreader::ProcessGCodeCommand(points, counts, words, text, position, 0, 13, incremental,
                                                inRun, unused, current, 0, 0, zSign, inches, 0.01),
              0);

    const char number[] = "-12.75X+3";
    int at = 0;
    EXPECT_DOUBLE_EQ(formatreader::GetData(number, at, 0, 9), -12.75);
    EXPECT_EQ(at, 6);
    at = 7;
    EXPECT_EQ(formatreader::GetData(number, at, 0, 9), 0.0); // runs to the end
    EXPECT_EQ(at, 7);
}

TEST(GCodeReader, SendsReadProgressAfterEachRead) {
    TestDir dir;
    dir.Write("p.nc", "G0 X0 Y0 Z1\r" + std::string(20000, ' ') + "\r");
    CString name = dir.SuitePath("p.nc").c_str();
    C3DDPointArray points;
    CDWordArray counts;
    int zSign = 0;
    readertest::ProgressLog log;
    formatreader::Get3DGCode(points, counts, name, 0, 0, zSign);
    // 16384 of 20013 bytes; the open block keeps 16372 of them, the next read gets 12 and fills
    // the buffer, which doubles for the rest.
    EXPECT_EQ(log.percents, (std::vector<WPARAM>{81, 81, 100}));
}

} // namespace

// An arc of a radius no machine travels gives a bounded number of samples, all finite, and ends
// at the block's end point; a half circle of 1,000 mm keeps the reader's tolerance; I and J that
// put the end off the circle give a straight move to the end.
TEST(GCodeReader, HugeArcsGiveABoundedNumberOfSamples) {
    TestDir dir;
    const std::string huge = "1000000000000000000000000000000000";
    const std::string twice = "2" + huge.substr(1);
    const GCodeResult big = ReadGCode(dir, "G1 X0 Y0 Z0\rG2 X" + twice + " Y0 I" + huge + " J0\r");
    size_t total = 0;
    for (const Path& path : big.paths) {
        total += path.size();
        for (const C3DDPoint& p : path) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    EXPECT_GT(total, 1000u);
    EXPECT_LT(total, 200000u);
    ASSERT_FALSE(big.paths.empty());
    EXPECT_DOUBLE_EQ(big.paths.back().back().x, 2e33);

    // A half circle of radius 1,000 mm: every chord's middle within the tolerance of the circle.
    const GCodeResult small = ReadGCode(dir, "G1 X0 Y0 Z0\rG2 X2000 Y0 I1000 J0\r");
    ASSERT_FALSE(small.paths.empty());
    const Path& arc = small.paths.back();
    ASSERT_GT(arc.size(), 100u);
    for (size_t k = 1; k < arc.size(); ++k) {
        const double mx = (arc[k - 1].x + arc[k].x) / 2, my = (arc[k - 1].y + arc[k].y) / 2;
        EXPECT_LT(1000 - std::hypot(mx - 1000, my), 0.0101);
    }

    const GCodeResult off = ReadGCode(dir, "G1 X0 Y0 Z0\rG2 X2100 Y0 I1000 J0\r");
    ASSERT_FALSE(off.paths.empty());
    ASSERT_LE(off.paths.back().size(), 3u);
    for (const C3DDPoint& p : off.paths.back())
        EXPECT_EQ(p.y, 0);
    EXPECT_DOUBLE_EQ(off.paths.back().back().x, 2100);
}
