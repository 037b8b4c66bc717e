#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "legacy2005/formatreader/hpglpoints.h"
#include "legacy2005/formatreader/tests/readertest.h"

extern char** environ;

namespace {

using formatreader::C3DDPointArray;
using readertest::ExpectPath;
using readertest::Path;
using readertest::Paths;

std::vector<Path> ReadPlt(const TestDir& dir, const std::string& text, double depth) {
    dir.Write("plot.plt", text);
    C3DDPointArray points;
    CDWordArray counts;
    CString name = dir.SuitePath("plot.plt").c_str();
    formatreader::GetPlt(points, counts, name, depth);
    return Paths(points, counts);
}

std::vector<Path> Read3DPlt(const TestDir& dir, const std::string& text) {
    dir.Write("plot3d.plt", text);
    C3DDPointArray points;
    CDWordArray counts;
    CString name = dir.SuitePath("plot3d.plt").c_str();
    formatreader::Get3DPlt(points, counts, name);
    return Paths(points, counts);
}

TEST(PlotProbe, KindsAndDecimals) {
    struct Case {
        const char* text;
        int kind;
        int decimals; // -5: left as it was
    };
    const Case cases[] = {
        {"IN;SP1;", 2, -5},          {"IN;PU;PD10,20,30;", 1, 0},
        {"IN;PU;PD10,20;", 0, 0},    {"IN;PU;PD10,20,30,40;", 0, 0},
        {"IN;PU;pd1.5,2,3;", 1, 1},  {".PU;PD1,2;", 0, 0}, // a '.' only in the first byte
        {"PU1,2,3;PU4,5;", 1, 0},                          // no PD: commas counted from the start
        {"PU;PD1,2,3", 1, 0},                              // no ';' after PD: up to the end of the text
        {"pu;PD1,2;PU5,6,7;", 0, 0},                       // only the first PD group counts
    };
    TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("probe.plt", c.text);
        CString name = dir.SuitePath("probe.plt").c_str();
        int decimals = -5;
        EXPECT_EQ(formatreader::TestFileType(name, decimals), c.kind);
        EXPECT_EQ(decimals, c.decimals);
    }
}

TEST(PlotProbe, IgsNameInAnyCaseIsNotOpened) {
    for (const char* n : {"/nowhere/part.igs", "/nowhere/PART.IgS", "/nowhere/a.IGS.plt"}) {
        CString name = n;
        int decimals = 7;
        EXPECT_EQ(formatreader::TestFileType(name, decimals), 3) << n;
        CString upper = n;
        upper.MakeUpper();
        EXPECT_STREQ(name, upper);
        EXPECT_EQ(decimals, 7);
    }
}

TEST(PlotProbe, MissingFileAndLateOrFirstPenUp) {
    TestDir dir;
    CString missing = dir.SuitePath("none.plt").c_str();
    int decimals = 9;
    EXPECT_EQ(formatreader::TestFileType(missing, decimals), -1);
    EXPECT_EQ(decimals, 9);
    // "PU" beyond the first 16384 bytes is not seen.
    dir.Write("late.plt", std::string(16384, ' ') + "PU;PD1,2,3;");
    CString late = dir.SuitePath("late.plt").c_str();
    EXPECT_EQ(formatreader::TestFileType(late, decimals), 2);
    // "PU" in the last two bytes read is.
    dir.Write("edge.plt", std::string(16382, ' ') + "PU;PD1,2,3;");
    CString edge = dir.SuitePath("edge.plt").c_str();
    EXPECT_EQ(formatreader::TestFileType(edge, decimals), 0);
}

TEST(PlotReader2D, WorkedExamples) {
    struct Case {
        const char* text;
        double depth;
        std::vector<Path> want;
    };
    const Case cases[] = {
        {"IN;PU0,0;PD400,0,400,400;PU;", -1, {{{0, 0, 0}, {10, 0, -1}, {10, 10, -1}}}},
        {"PR;PU40,40;PD40,0;", 0.5, {{{1, 1, 0}, {2, 1, 0.5}}}},
        {"PU;PD400,0,400,400;", -2, {{{10, 0, 0}, {10, 0, -2}, {10, 10, -2}}}},
        {"PU0,0;PD;PU;", -1, {}},
        // Lower case, other commands with their numbers skipped, number forms.
        {"in;sp1;pu-40,40.5;pd40,40.5;lt2;pa;pu;", -1, {{{-1, 1.0125, 0}, {1, 1.0125, -1}}}},
        // A pen-up ends the path; the next starts where the pen goes down.
        {"PU0,0;PD40,0;PU80,0;PD80,40;", 3, {{{0, 0, 0}, {1, 0, 3}}, {{2, 0, 0}, {2, 1, 3}}}},
        // PA with the pen down draws; PR offsets go pair by pair.
        {"PU0,0;PD;PA40,0;PR;PA;PR40,0,0,40;", 1, {{{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 1, 1}}}},
    };
    TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Path> got = ReadPlt(dir, c.text, c.depth);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t k = 0; k < got.size(); ++k)
            ExpectPath(got[k], c.want[k]);
    }
}

TEST(PlotReader2D, AppendsAndLeavesArraysOnMissingFile) {
    TestDir dir;
    dir.Write("a.plt", "PU0,0;PD40,0;");
    C3DDPointArray points;
    CDWordArray counts;
    points.Add(C3DDPoint(7, 8, 9));
    counts.Add(1);
    CString missing = dir.SuitePath("missing.plt").c_str();
    CString folder = dir.SuitePath().c_str();
    for (CString* name : {&missing, &folder}) {
        formatreader::GetPlt(points, counts, *name, -1);
        formatreader::Get3DPlt(points, counts, *name);
    }
    ASSERT_EQ(points.GetSize(), 1);
    ASSERT_EQ(counts.GetSize(), 1);
    CString name = dir.SuitePath("a.plt").c_str();
    formatreader::GetPlt(points, counts, name, -1);
    EXPECT_EQ(points.GetSize(), 3);
    EXPECT_EQ(counts.GetSize(), 2);
}

// Every position of the command text across the end of the first 16384-byte block, numbers and
// command letters split between two reads, gives the result of the short file.
TEST(PlotReader2D, CommandSplitBetweenReads) {
    const std::string body = "PU0,0;PD12345,678.25,-910,1112;PU;PR;pd40,-40;PU;";
    TestDir dir;
    const std::vector<Path> want = ReadPlt(dir, body, -1);
    ASSERT_EQ(want.size(), 2u);
    for (size_t pad = 16384 - body.size() - 1; pad <= 16384; ++pad) {
        SCOPED_TRACE(pad);
        const std::vector<Path> got = ReadPlt(dir, std::string(pad, ' ') + body, -1);
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k)
            ExpectPath(got[k], want[k]);
    }
}

TEST(PlotReader2D, MegabyteCommandGrowsTheBuffer) {
    std::string text = "PU0,0;PD";
    const int pairs = 200000;
    for (int k = 1; k <= pairs; ++k)
        text += std::to_string(k % 400) + "," + std::to_string(k % 7) + ",";
    ASSERT_GT(text.size(), 1000000u);
    text += ";PU;";
    TestDir dir;
    const std::vector<Path> got = ReadPlt(dir, text, -1);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), size_t(pairs) + 1);
    readertest::ExpectPoint(got[0].back(), (pairs % 400) * 0.025, (pairs % 7) * 0.025, -1);
}

TEST(PlotReader3D, GroupsCarryTheirDepth) {
    struct Case {
        const char* text;
        std::vector<Path> want;
    };
    const Case cases[] = {
        {"PU0,0,0;PD40,40,-40,80,40,-40;PU;", {{{0, 0, 0}, {1, 1, -1}, {2, 1, -1}}}},
        {"PR;PU40,0,0;PD0,40,-40;PU;", {{{1, 0, 0}, {1, 1, -1}}}},
        // A path of one point is not flushed, at a pen-up nor at the end.
        {"PU0,0,0;PD;PU;", {}},
        // The pen-up groups of a flushing command are not kept.
        {"PD0,0,0,40,0,-40;PU80,0,0;PD120,0,-40;PU;", {{{0, 0, 0}, {1, 0, -1}}}},
    };
    TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Path> got = Read3DPlt(dir, c.text);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t k = 0; k < got.size(); ++k)
            ExpectPath(got[k], c.want[k]);
    }
}

TEST(PlotReader3D, EmptiesTheArraysFirst) {
    TestDir dir;
    dir.Write("b.plt", "PU0,0,0;PD40,40,-40;PU;");
    C3DDPointArray points;
    CDWordArray counts;
    points.Add(C3DDPoint(7, 8, 9));
    counts.Add(1);
    CString name = dir.SuitePath("b.plt").c_str();
    formatreader::Get3DPlt(points, counts, name);
    EXPECT_EQ(points.GetSize(), 2);
    ASSERT_EQ(counts.GetSize(), 1);
    EXPECT_EQ(counts[0], 2u);
}

TEST(PlotReader, SendsReadProgressToTheActiveWindow) {
    TestDir dir;
    const std::string text = "PU0,0;PD40,0;" + std::string(40000, ' ');
    dir.Write("p.plt", text);
    CString name = dir.SuitePath("p.plt").c_str();
    C3DDPointArray points;
    CDWordArray counts;
    {
        readertest::ProgressLog log;
        formatreader::GetPlt(points, counts, name, -1);
        // Before each read of the 40013 bytes: 0; 16384 read; the open PD command then keeps
        // 16378 bytes, the next read gets 6 (16390 read) and fills the buffer, which doubles.
        EXPECT_EQ(log.percents, (std::vector<WPARAM>{0, 40, 40, 81}));
    }
    {
        readertest::ProgressLog log;
        formatreader::Get3DPlt(points, counts, name);
        EXPECT_EQ(log.percents, (std::vector<WPARAM>{40, 40, 81, 100}));
    }
}

// hp2xx's HP-GL output at true size: its pen-down paths, each from its pen-up point, in plotter
// units, moved so that the smallest x and y are 0.
std::vector<std::vector<CDPoint>> Hp2xxPaths(const std::string& input) {
    const std::string output = input + ".out";
    const char* argv[] = {"hp2xx", "-q", "-t", "-m", "hpgl", "-f", output.c_str(), input.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "hp2xx", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(output);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<CDPoint>> paths;
    std::stringstream ss(all);
    std::string cmd;
    while (std::getline(ss, cmd, ';')) {
        double x, y;
        if (cmd.rfind("PU", 0) == 0 && std::sscanf(cmd.c_str() + 2, "%lf,%lf", &x, &y) == 2) {
            // hp2xx cuts long polylines, the next piece starting with a pen-up at the same point.
            if (!paths.empty() && paths.back().back().x == x && paths.back().back().y == y) continue;
            paths.push_back({CDPoint(x, y)});
        } else if (cmd.rfind("PD", 0) == 0 && std::sscanf(cmd.c_str() + 2, "%lf,%lf", &x, &y) == 2 &&
                   !paths.empty())
            paths.back().push_back(CDPoint(x, y));
    }
    return paths;
}

TEST(PlotReader2D, PenDownPathsMatchHp2xx) {
    TestDir dir;
    std::mt19937 rng(90);
    std::uniform_int_distribution<int> coord(0, 8000), offset(1, 600), kind(0, 5);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string text =
            "IN;SP1;PA;PU" + std::to_string(coord(rng)) + "," + std::to_string(coord(rng)) + ";";
        bool relative = false;
        for (int c = 0; c < 40; ++c) {
            const int k = kind(rng);
            if (k == 0) {
                relative = !relative;
                text += relative ? "PR;" : "PA;";
                continue;
            }
            text += k < 4 ? "PD" : "PU";
            const int n = 1 + int(rng() % 4);
            for (int p = 0; p < n; ++p) {
                const int x = relative ? offset(rng) : coord(rng);
                const int y = relative ? offset(rng) : coord(rng);
                text += (p ? "," : "") + std::to_string(x) + "," + std::to_string(y);
            }
            text += ";";
        }
        dir.Write("r.plt", text);
        std::vector<std::vector<CDPoint>> want = Hp2xxPaths(dir.Path("r.plt"));
        ASSERT_FALSE(want.empty());
        const std::vector<Path> got = ReadPlt(dir, text, -1);
        // Both moved so that the smallest x and y are 0, ours in millimetres.
        double minX = 1e300, minY = 1e300, wantX = 1e300, wantY = 1e300;
        for (const Path& p : got)
            for (const C3DDPoint& q : p)
                minX = std::min(minX, q.x), minY = std::min(minY, q.y);
        for (const auto& p : want)
            for (const CDPoint& q : p)
                wantX = std::min(wantX, q.x), wantY = std::min(wantY, q.y);
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k].size(), want[k].size()) << k;
            for (size_t j = 0; j < got[k].size(); ++j) {
                EXPECT_NEAR(got[k][j].x - minX, (want[k][j].x - wantX) * 0.025, 0.025);
                EXPECT_NEAR(got[k][j].y - minY, (want[k][j].y - wantY) * 0.025, 0.025);
                EXPECT_EQ(got[k][j].z, j == 0 ? 0.0 : -1.0);
            }
        }
    }
}

} // namespace

namespace {

// The one-command steps: a command cut by the end changes nothing and leaves the position.
TEST(PlotCommandStep, CutCommandsChangeNothing) {
    C3DDPointArray points, path;
    CDWordArray counts;
    struct Case {
        const char* text;
        int end;
        int result;
        int position; // after the call
    };
    const Case cases[] = {
        {"PD40,40;", 7, 0, 0},                       // no letter after the command yet
        {"PD40,40;P", 9, 1, 8}, {"PD40,4", 6, 0, 0}, // a number at the end
        {"P", 1, 0, 0},                              // a first letter within one byte of the end
        {"IN;", 3, 1, 1},                            // another first letter: one byte
        {"PX;", 3, 1, 2},                            // P and another letter: two bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int position = 0, relative = 0, penDown = 0, first = 1;
        CDPoint current(5, 5);
        EXPECT_EQ(formatreader::ProcessCommand(points, counts, path, c.text, position, 0, c.end, relative,
                                               penDown, first, current, -1),
                  c.result);
        EXPECT_EQ(position, c.position);
        if (c.result == 0) {
            EXPECT_EQ(penDown, 0);
            EXPECT_EQ(first, 1);
            EXPECT_EQ(current.x, 5);
            EXPECT_EQ(path.GetSize(), 0);
        }
        int position3 = 0, relative3 = 0, penDown3 = 0, first3 = 1;
        C3DDPoint current3(5, 5, 5);
        EXPECT_EQ(formatreader::Process3DCommand(points, counts, path, c.text, position3, 0, c.end, relative3,
                                                 penDown3, first3, current3, 16),
                  c.result);
        EXPECT_EQ(position3, c.position);
        path.RemoveAll();
    }
    EXPECT_EQ(points.GetSize(), 0);
    EXPECT_EQ(counts.GetSize(), 0);

    // base and position: the command starts at base + position.
    const char text[] = "xxPD40,40;PU";
    int position = 0, relative = 0, penDown = 0, first = 0;
    CDPoint current(0, 0);
    EXPECT_EQ(formatreader::ProcessCommand(points, counts, path, text, position, 2, 12, relative, penDown,
                                           first, current, -1),
              1);
    EXPECT_EQ(position, 8);
    ASSERT_EQ(path.GetSize(), 2);
    readertest::ExpectPoint(path[1], 1, 1, -1);
}

} // namespace
