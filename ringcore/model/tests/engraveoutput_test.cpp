// Engraver output: the bridge split (by number and by spacing), the engraver device data of one
// tool path in depth passes (compared with records written out by hand), entry and exit moves,
// and the 3D point list in millimetres.

#include <cmath>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ringcore/model/gravestyle.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/engraveoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/tests/cutout_util.h"

using namespace cutout_test;

namespace {

using Pts = std::vector<std::pair<int, int>>;

struct Rec {
    int x, y, z;
};

tagGRAVEKNIFESTYLE Style(BYTE mode, double amount, double width, double bridgeDepth = 0) {
    tagGRAVEKNIFESTYLE s{};
    s.byBridgeMode = mode;
    if (mode == kBridgeBySpacing)
        s.uBridgeAmount.fSpacing = float(amount);
    else
        s.uBridgeAmount.nCount = int(amount);
    s.fBridgeLength = float(width);
    s.fBridgeHeight = float(bridgeDepth);
    return s;
}

// Draw status 5 at 10 steps per millimetre.
void Engraver(CDrawOutput& out) {
    out.SetDrawStatus(5);
    out.SetCutterResolutionDPI(254, 254);
}

CRingArray* Square(CRingArray& set, double side) {
    set.Add(CDRect(0, 0, side, side), nullptr);
    return &set;
}

const CDRect kEverywhere(-1000, -1000, 1000, 1000);

std::vector<Pts> BufferPaths(const BufferView& out) {
    std::vector<Pts> paths;
    for (int i = 0; i < out.Paths(); ++i)
        paths.push_back(out.Path(i));
    return paths;
}

// The buffered paths of the set drawn with bridges by a new engraver output (the style may be
// written back).
std::vector<Pts> BridgePaths(const CRingArray& set, tagGRAVEKNIFESTYLE& style,
                             const CDRect& clip = kEverywhere) {
    BufferView out;
    Engraver(out);
    out.DrawBridgeRing(nullptr, clip, set, style);
    return BufferPaths(out);
}

// A square of 100 mm with 4 bridges of 2 mm gives four cut pieces of 98 mm;
// the first starts at the square's first point, the last bridge ends there.
TEST(BridgeSplit, FourBridgesOnASquare) {
    CRingArray set;
    tagGRAVEKNIFESTYLE style = Style(kBridgeByCount, 4, 2);
    const std::vector<Pts> expected = {
        {{0, 0}, {980, 0}}, {{1000, 0}, {1000, 980}}, {{1000, 1000}, {20, 1000}}, {{0, 1000}, {0, 20}}};
    EXPECT_EQ(BridgePaths(*Square(set, 100), style), expected);
    EXPECT_EQ(style.uBridgeAmount.nCount, 4);
}

// Runs of equal z in a 3D point list, with their lengths in the plane.
std::vector<std::pair<double, double>> Runs(const CArray<C3DDPoint, C3DDPoint>& pts) {
    std::vector<std::pair<double, double>> runs; // (z, length)
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        if (runs.empty() || pts[i].z != runs.back().first)
            runs.emplace_back(pts[i].z, 0.0);
        else
            runs.back().second += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    }
    return runs;
}

// Mode 2 with spacing 50 and width 2 on a ring of 400 mm: k = trunc(400 / 52) = 7 bridges and
// cut pieces of (400 - 14) / 7 mm.
TEST(BridgeSplit, BySpacing) {
    CRingArray set;
    Square(set, 100);
    CFigureArray figs;
    set.GetRing(figs, 0);
    CArray<C3DDPoint, C3DDPoint> pts;
    Get3DLinePointArray(pts, figs, 0.001, 0, 0, Style(kBridgeBySpacing, 50, 2, 1), 5, 100);
    const auto runs = Runs(pts);
    ASSERT_EQ(runs.size(), 14u);
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, i % 2 == 0 ? 5.0 : 1.0);
        EXPECT_NEAR(runs[i].second, i % 2 == 0 ? 386.0 / 7 : 2.0, 1e-6) << i;
    }
    EXPECT_NEAR(pts[0].x, 0, 1e-9);
    EXPECT_NEAR(pts[pts.GetSize() - 1].y, 0, 1e-9);
    EXPECT_EQ(figs.GetSizes(), 4); // the caller's figures stay
}

TEST(BridgeSplit, CountBelowOneBecomesOneAndShortRingsStayWhole) {
    {
        // 0 bridges: treated as 1, written back into the style; one cut of 398 mm, one bridge.
        CRingArray set;
        tagGRAVEKNIFESTYLE style = Style(kBridgeByCount, 0, 2);
        const std::vector<Pts> paths = BridgePaths(*Square(set, 100), style);
        EXPECT_EQ(style.uBridgeAmount.nCount, 1);
        const std::vector<Pts> expected = {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 20}}};
        EXPECT_EQ(paths, expected);
    }
    {
        // A ring of 3 mm with one bridge of 4 mm stays whole.
        CRingArray set;
        CFigureArray line;
        line.Add(Line(0, 0, 3, 0));
        set.AddNewRing(line);
        tagGRAVEKNIFESTYLE style = Style(kBridgeByCount, 1, 4);
        EXPECT_EQ(BridgePaths(set, style), std::vector<Pts>({{{0, 0}, {30, 0}}}));
    }
}

// Settings that cannot make bridges leave every ring whole: mode 0, modes the code does not
// know, and widths or spacings that are zero, negative or not numbers.
TEST(BridgeSplit, UnusableSettingsLeaveTheRingWhole) {
    const std::vector<Pts> whole = {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}};
    const tagGRAVEKNIFESTYLE styles[] = {
        Style(kBridgeNone, 4, 2),
        Style(7, 4, 2),
        Style(kBridgeByCount, 4, 0),
        Style(kBridgeByCount, 4, -1),
        Style(kBridgeByCount, 4, NAN),
        Style(kBridgeBySpacing, 0, 0),
        Style(kBridgeBySpacing, -50, 2),
        Style(kBridgeBySpacing, NAN, 2),
        Style(kBridgeByCount, 2147483647, 2),
    };
    for (size_t i = 0; i < std::size(styles); ++i) {
        CRingArray set;
        tagGRAVEKNIFESTYLE style = styles[i];
        EXPECT_EQ(BridgePaths(*Square(set, 100), style), whole) << i;
    }
}

// A split that the parameter tolerance cannot make (pieces shorter than 1e-5 of a very long
// figure) ends: the walk is bounded, and the figure stays whole.
TEST(BridgeSplit, TinyPiecesOfAVeryLongFigureEnd) {
    CRingArray set;
    CFigureArray line;
    line.Add(Line(0, 0, 1000000, 0));
    set.AddNewRing(line);
    tagGRAVEKNIFESTYLE style = Style(kBridgeByCount, 100000, 2);
    EXPECT_EQ(BridgePaths(set, style, CDRect(-1, -1, 2000000, 1)),
              std::vector<Pts>({{{0, 0}, {10000000, 0}}}));
}

// The records of one pass, written out from the point list: each z lowered to the limit.
std::vector<Rec> Pass(const std::vector<Rec>& pts, int limit, bool backward) {
    std::vector<Rec> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        Rec r = pts[backward ? pts.size() - 1 - i : i];
        if (r.z > limit) r.z = limit;
        out.push_back(r);
    }
    return out;
}

Bytes DeviceData(const std::vector<std::vector<Rec>>& passes) {
    Bytes b;
    int32_t count = 0;
    for (const auto& p : passes)
        count += int32_t(p.size());
    PutI32(b, count);
    for (const auto& p : passes)
        for (const Rec& r : p) {
            PutI32(b, r.x);
            PutI32(b, r.y);
            PutI32(b, r.z);
        }
    return b;
}

// Runs GraveOut on a file that already holds a 4-byte marker; returns what followed it.
Bytes WriteGrave(CDrawOutput& out, const CRingArray& path, tagGRAVEKNIFESTYLE style, int depth, int step,
                 int bridgeDepth, int leadIn = 0, int leadOut = 0, CDRect clip = kEverywhere) {
    TempFile tmp("grv");
    EXPECT_TRUE(tmp.Ok());
    {
        CFile file(tmp.Name(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        file.Write("HEAD", 4);
        out.GraveOut(file, nullptr, clip, depth, step, bridgeDepth, path, style, leadIn, leadOut);
        file.Close();
    }
    Bytes all = tmp.Read();
    EXPECT_GE(all.size(), 4u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 4), Bytes({'H', 'E', 'A', 'D'}));
    return Bytes(all.begin() + 4, all.end());
}

// The 10 mm square with 4 bridges of 2 mm, depth 10 in steps of 4, bridges at 6: passes with
// the limits 4, 8 and 10, forward, backward, forward (the path is open: it starts at depth 10
// and ends on a bridge at 6).
TEST(GraveOut, BridgedSquareInThreePasses) {
    CDrawOutput out;
    Engraver(out);
    CRingArray set;
    const std::vector<Rec> pts = {
        {0, 0, 10},     {80, 0, 10},   {80, 0, 6},   {100, 0, 6},   // cut, bridge
        {100, 0, 10},   {100, 80, 10}, {100, 80, 6}, {100, 100, 6}, //
        {100, 100, 10}, {20, 100, 10}, {20, 100, 6}, {0, 100, 6},   //
        {0, 100, 10},   {0, 20, 10},   {0, 20, 6},   {0, 0, 6},     //
    };
    const Bytes expected = DeviceData({Pass(pts, 4, false), Pass(pts, 8, true), Pass(pts, 10, false)});
    EXPECT_EQ(WriteGrave(out, *Square(set, 10), Style(kBridgeByCount, 4, 2), 10, 4, 6), expected);
    EXPECT_TRUE(out.IsBuffEmpty());
}

// A closed path (first point equal to the last, z included) runs forward in every pass.
TEST(GraveOut, ClosedPathRunsForwardInEveryPass) {
    CDrawOutput out;
    Engraver(out);
    CRingArray set;
    const std::vector<Rec> pts = {{0, 0, 10}, {100, 0, 10}, {100, 100, 10}, {0, 100, 10}, {0, 0, 10}};
    const Bytes expected = DeviceData({Pass(pts, 4, false), Pass(pts, 8, false), Pass(pts, 10, false)});
    EXPECT_EQ(WriteGrave(out, *Square(set, 10), Style(kBridgeNone, 0, 0), 10, 4, 6), expected);
}

// Depth and step: the count always equals the records that follow. A step of 0 or less cuts one
// pass at full depth; a depth of 0 or less still gets one pass.
struct PassCase {
    int depth, step;
    std::vector<int> limits;
};

class GraveOutPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(GraveOutPasses, CountMatchesTheRecords) {
    const PassCase& c = GetParam();
    CDrawOutput out;
    Engraver(out);
    CRingArray set;
    CFigureArray line;
    line.Add(Line(0, 0, 1, 0));
    set.AddNewRing(line);
    const std::vector<Rec> pts = {{0, 0, c.depth}, {10, 0, c.depth}};
    std::vector<std::vector<Rec>> passes;
    for (size_t i = 0; i < c.limits.size(); ++i)
        passes.push_back(Pass(pts, c.limits[i], i % 2 == 1));
    EXPECT_EQ(WriteGrave(out, set, Style(kBridgeNone, 0, 0), c.depth, c.step, 0), DeviceData(passes));
}

INSTANTIATE_TEST_SUITE_P(DepthAndStep, GraveOutPasses,
                         ::testing::Values(PassCase{10, 4, {4, 8, 10}}, PassCase{8, 4, {4, 8}},
                                           PassCase{3, 10, {10}}, PassCase{10, 0, {10}},
                                           PassCase{10, -3, {10}}, PassCase{0, 4, {4}},
                                           PassCase{-5, 4, {4}}));

// Entry and exit moves stay out of the split: the entry goes before the first cut piece, the
// exit after the last bridge. Entry and exit kinds above 2 put the path's ends at z 0, so the
// first record of every pass is at the surface.
TEST(GraveOut, EntryAndExitMoves) {
    CRingArray set;
    CFigureArray figs;
    figs.Add(Line(-5, 0, 0, 0)); // entry
    figs.Add(Line(0, 0, 10, 0));
    figs.Add(Line(10, 0, 10, 10));
    figs.Add(Line(10, 10, 0, 10));
    figs.Add(Line(0, 10, 0, 0));
    figs.Add(Line(0, 0, 0, -5)); // exit
    set.AddNewRing(figs);

    tagGRAVEKNIFESTYLE style = Style(kBridgeByCount, 4, 2);
    style.byEntryStyle = 3;
    style.byExitStyle = 3;
    CDrawOutput out;
    Engraver(out);
    // -5 mm is -50 steps plus one half, truncated toward zero: -49.
    const std::vector<Rec> pts = {
        {-49, 0, 0},    {0, 0, 10},    {80, 0, 10},  {80, 0, 6},    {100, 0, 6}, // entry + cut, bridge
        {100, 0, 10},   {100, 80, 10}, {100, 80, 6}, {100, 100, 6},              //
        {100, 100, 10}, {20, 100, 10}, {20, 100, 6}, {0, 100, 6},                //
        {0, 100, 10},   {0, 20, 10},   {0, 20, 6},   {0, 0, 6},     {0, -49, 0}, // bridge + exit
    };
    const Bytes expected = DeviceData({Pass(pts, 5, false), Pass(pts, 10, true)});
    EXPECT_EQ(WriteGrave(out, set, style, 10, 5, 6, 1, 1), expected);

    // Without the lead flags the first and last figures are split like the others.
    style.byEntryStyle = 0;
    style.byExitStyle = 0;
    CArray<C3DDPoint, C3DDPoint> with, without;
    Get3DLinePointArray(with, figs, 0.001, 1, 1, style, 10, 100);
    Get3DLinePointArray(without, figs, 0.001, 0, 0, style, 10, 100);
    // (the flattening thins the straight run of entry and first piece to its two ends)
    // With the lead flags: the entry, then the first piece of the 40 mm square: 8 mm.
    ASSERT_GT(with.GetSize(), 2);
    EXPECT_NEAR(with[0].x, -5, 1e-9);
    EXPECT_NEAR(with[1].x, 8, 1e-9);
    EXPECT_NEAR(with[with.GetSize() - 1].y, -5, 1e-9);
    // Without: 50 mm split in 4, cut pieces of 10.5 mm, the first running over the entry's 5 mm.
    ASSERT_GT(without.GetSize(), 2);
    EXPECT_NEAR(without[0].x, -5, 1e-9);
    EXPECT_NEAR(without[1].x, 5.5, 1e-9);
}

// A piece that the clip removes contributes no points; pieces the clip cuts keep their inside.
TEST(GraveOut, ClippedPieces) {
    CDrawOutput out;
    Engraver(out);
    CRingArray set;
    const std::vector<Rec> pts = {{0, 0, 10},  {50, 0, 10},  {50, 100, 10}, {20, 100, 10}, {20, 100, 6},
                                  {0, 100, 6}, {0, 100, 10}, {0, 20, 10},   {0, 20, 6},    {0, 0, 6}};
    EXPECT_EQ(WriteGrave(out, *Square(set, 10), Style(kBridgeByCount, 4, 2), 10, 10, 6, 0, 0,
                         CDRect(-1, -1, 5, 11)),
              DeviceData({Pass(pts, 10, false)}));
}

// A long open path (9001 points, more than one write block) in two passes: forward, then
// backward from its last point.
TEST(GraveOut, LongPathRunsBackAndForth) {
    CDrawOutput out;
    Engraver(out);
    CRingArray set;
    CFigureArray figs;
    std::vector<Rec> pts;
    for (int j = 0; j <= 9000; ++j) {
        pts.push_back({j, j % 2, 8});
        if (j > 0) figs.Add(Line((j - 1) / 10.0, ((j - 1) % 2) / 10.0, j / 10.0, (j % 2) / 10.0));
    }
    set.AddNewRing(figs);
    const Bytes expected = DeviceData({Pass(pts, 4, false), Pass(pts, 8, true)});
    EXPECT_TRUE(WriteGrave(out, set, Style(kBridgeNone, 0, 0), 8, 4, 0, 0, 0, CDRect(-1, -1, 1000, 10)) ==
                expected);
}

// A pass count whose record count cannot be announced in the int32 writes nothing.
TEST(GraveOut, RecordCountBeyondInt32WritesNothing) {
    CDrawOutput out;
    Engraver(out);
    CRingArray set;
    CFigureArray line;
    line.Add(Line(0, 0, 1, 0));
    set.AddNewRing(line);
    EXPECT_TRUE(WriteGrave(out, set, Style(kBridgeNone, 0, 0), 2147483647, 1, 0).empty());
}

TEST(GraveOut, EmptySetWritesNothing) {
    CDrawOutput out;
    Engraver(out);
    CRingArray empty;
    EXPECT_TRUE(WriteGrave(out, empty, Style(kBridgeByCount, 4, 2), 10, 4, 6).empty());
}

// The millimetre list: cut pieces at min(depth, limit), bridges at min(bridge depth, limit),
// appended to what the list holds.
TEST(Get3DLinePointArray, DepthsAndLimit) {
    CRingArray set;
    Square(set, 10);
    CFigureArray figs;
    set.GetRing(figs, 0);
    CArray<C3DDPoint, C3DDPoint> pts;
    pts.Add(C3DDPoint(7, 7, 7));
    Get3DLinePointArray(pts, figs, 0.001, 0, 0, Style(kBridgeByCount, 4, 2, 1), 3, 2);
    const std::vector<std::tuple<double, double, double>> expected = {
        {7, 7, 7},                                        //
        {0, 0, 2},   {8, 0, 2},  {8, 0, 1},  {10, 0, 1},  //
        {10, 0, 2},  {10, 8, 2}, {10, 8, 1}, {10, 10, 1}, //
        {10, 10, 2}, {2, 10, 2}, {2, 10, 1}, {0, 10, 1},  //
        {0, 10, 2},  {0, 2, 2},  {0, 2, 1},  {0, 0, 1},
    };
    ASSERT_EQ(pts.GetSize(), INT_PTR(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(pts[INT_PTR(i)].x, std::get<0>(expected[i]), 1e-9) << i;
        EXPECT_NEAR(pts[INT_PTR(i)].y, std::get<1>(expected[i]), 1e-9) << i;
        EXPECT_EQ(pts[INT_PTR(i)].z, std::get<2>(expected[i])) << i;
    }

    // With entry and exit kinds above 2 the first and last elements of the list get z 0.
    tagGRAVEKNIFESTYLE style = Style(kBridgeNone, 0, 0);
    style.byEntryStyle = 3;
    style.byExitStyle = 4;
    CArray<C3DDPoint, C3DDPoint> whole;
    Get3DLinePointArray(whole, figs, 0.001, 0, 0, style, 3, 5);
    ASSERT_EQ(whole.GetSize(), 5);
    EXPECT_EQ(whole[0].z, 0);
    EXPECT_EQ(whole[1].z, 3);
    EXPECT_EQ(whole[4].z, 0);
}

} // namespace
