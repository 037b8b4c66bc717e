// Cutter output: temporary cut files compared byte for byte with layouts written out by hand
// (three parameter records, int32 point pairs, 28-byte start-point records, the rewritten job
// record), the closing overcut, the flattening modes, tile clipping and the corner loop.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geombase/arcpoints.h"
#include "geombase/constants.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/tests/cutout_util.h"

using namespace cutout_test;

namespace {

using Pts = std::vector<std::pair<int, int>>;

Bytes PointBytes(const Pts& pts) {
    Bytes b;
    for (const auto& [x, y] : pts) {
        PutI32(b, x);
        PutI32(b, y);
    }
    return b;
}

// One start-point record as the table holds it.
Bytes Record(int16_t next, int16_t pen, int32_t offset, int32_t count, int32_t x, int32_t y, int32_t bx,
             int32_t by) {
    Bytes b;
    PutI16(b, next);
    PutI16(b, pen);
    for (int32_t v : {offset, count, x, y, bx, by})
        PutI32(b, v);
    return b;
}

// The three records a cut-job writer puts at the start of a file: recognisable byte patterns,
// with the job record's sort flag (44) and origin mode (80) set and its box area cleared.
struct JobHeader {
    Bytes comm, cutter, job;
    JobHeader(int sort, int originMode) {
        for (int i = 0; i < 32; ++i)
            comm.push_back(uint8_t(0xC0 + i));
        for (int i = 0; i < 274; ++i)
            cutter.push_back(uint8_t(i * 7 + 3));
        for (int i = 0; i < 164; ++i)
            job.push_back(uint8_t(0x11 + i));
        SetI32(job, 44, sort);
        SetI32(job, 80, originMode);
        for (size_t at = 136; at <= 156; at += 4)
            SetI32(job, at, 0);
    }
    // The first two records, which the writer leaves as they are.
    Bytes Start() const {
        Bytes b = comm;
        Append(b, cutter);
        return b;
    }
    // The job record as the finished file holds it.
    Bytes Finished(int minX, int minY, int maxX, int maxY, int tableOffset) const {
        Bytes b = job;
        SetI32(b, 136, 1);
        SetI32(b, 140, minX);
        SetI32(b, 144, minY);
        SetI32(b, 148, maxX);
        SetI32(b, 152, maxY);
        SetI32(b, 156, tableOffset);
        return b;
    }
};

// Sets up the output as the cut-job writer does and writes the three records.
void BeginFile(CDrawOutput& out, CFile& file, const JobHeader& h, int closeAdd,
               CDPoint origin = CDPoint(0, 0)) {
    out.SetDrawStatus(2);
    out.SetCutOutPara(reinterpret_cast<const tagCUTOUTPARA*>(h.job.data()));
    CWordArray pens;
    pens.Add(7);
    pens.Add(9);
    out.SetPenIDArray(pens);
    out.SetClientOrg(origin);
    out.SetCutterResolutionDPI(1016, 1016); // 40 steps per millimetre
    out.m_nCloseAddDist = closeAdd;
    out.ClearSPIndex();
    file.Write(h.comm.data(), UINT(h.comm.size()));
    file.Write(h.cutter.data(), UINT(h.cutter.size()));
    file.Write(h.job.data(), UINT(h.job.size()));
}

// The bytes of a cut file in the temporary folder: the three records through BeginFile, then
// cut (CFile&) with the output, then CutFinish.
template <class Cut>
Bytes CutFileBytes(CDrawOutput& out, const JobHeader& h, int closeAdd, Cut cut,
                   CDPoint origin = CDPoint(0, 0)) {
    TempFile tmp("cut");
    EXPECT_TRUE(tmp.Ok());
    if (!tmp.Ok()) return {};
    {
        CFile file(tmp.Name(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        BeginFile(out, file, h, closeAdd, origin);
        cut(file);
        out.CutFinish(file);
        file.Close();
    }
    return tmp.Read();
}

struct SquareCase {
    int closeAdd;
    Pts written;
};

class CutFileSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(CutFileSquare, MatchesTheLayoutByteForByte) {
    const SquareCase& c = GetParam();
    const JobHeader h(1, 0);
    const int count = int(c.written.size());
    const int table = 470 + 8 * count;
    Bytes expected = h.Start();
    Append(expected, h.Finished(0, 0, 100, 100, table));
    Append(expected, PointBytes(c.written));
    // One record: last in the list, pen 7 (ring attribute 0), first point as buffered.
    Append(expected, Record(-1, 7, 470, count, 0, 0, 0, 0));

    // One output object writes two files in turn; the second starts a new table and box.
    // The square (0, 0)-(100, 100) in steps: 2.5 mm at 40 steps per millimetre.
    CRingArray set;
    AddSquare(set, 0, 0, 2.5, 0);
    CDrawOutput out;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(CutFileBytes(out, h, c.closeAdd, [&](CFile& file) { out.CutRing(file, set, 0); }), expected)
            << "file " << round;
}

// The square as buffered is (0,0) (100,0) (100,100) (0,100) (0,0); the closed path is written
// from M = (50, 0) round to M, then the overcut walks |dx| + |dy| along the same sequence.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CloseAdd, CutFileSquare,
    ::testing::Values(
        SquareCase{0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        SquareCase{30, {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}, {80, 0}}},
        // 250 = 50 + 100 + 100: ends at the corner (0, 100) on the third segment.
        SquareCase{250, {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}},
        // 260: 10 steps down the fourth segment.
        SquareCase{260,
                   {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 90}}},
        // 370 ends on the last segment (back to M): the overcut stops at the first point.
        SquareCase{370,
                   {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        // Longer than the path: the same.
        SquareCase{1000,
                   {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}}));
// clang-format on

struct BatchCase {
    int sort;
    int originMode;
};

class CutFileBatches : public ::testing::TestWithParam<BatchCase> {};

// Two batches of rings with pens from the pen table; the table order depends on the sort flag,
// the stored box minimum on the origin mode.
TEST_P(CutFileBatches, MatchesTheLayoutByteForByte) {
    const BatchCase& c = GetParam();
    const JobHeader h(c.sort, c.originMode);
    CDrawOutput out;
    const Bytes got = CutFileBytes(out, h, 30, [&](CFile& file) {
        CRingArray first;
        AddSquare(first, 0.25, 30, 2.5, 1); // A: (10,1200)-(110,1300), pen 9
        AddSquare(first, 5, 5, 2.5, 0);     // B: (200,200)-(300,300), pen 7
        CFigureArray line;
        line.Add(Line(12.5, 10, 17.5, 10)); // C: open (500,400)-(700,400), attribute 5: pen 1
        first.AddNewRing(line);
        first.SetRingAttr(2, 5);
        out.CutRing(file, first, 0);
        CRingArray second;
        AddSquare(second, 1, 1, 1, 0); // D: (40,40)-(80,80), pen 7
        out.CutRing(file, second, 0);
    });

    const Pts a = {{60, 1200}, {110, 1200}, {110, 1300}, {10, 1300}, {10, 1200}, {60, 1200}, {90, 1200}};
    const Pts b = {{250, 200}, {300, 200}, {300, 300}, {200, 300}, {200, 200}, {250, 200}, {280, 200}};
    const Pts cpath = {{500, 400}, {700, 400}};
    // 30 steps: 20 along the first segment, 10 down the second.
    const Pts d = {{60, 40}, {80, 40}, {80, 80}, {40, 80}, {40, 40}, {60, 40}, {80, 40}, {80, 50}};
    // Offsets: A 470, B 526, C 582, D 598, table 662.
    const Bytes recA1 = Record(3, 9, 470, 7, 10, 1200, 10, 1200);
    const Bytes recB1 = Record(2, 7, 526, 7, 200, 200, 10, 1200);
    const Bytes recC1 = Record(0, 1, 582, 2, 500, 400, 10, 1200);
    const Bytes recD = Record(-1, 7, 598, 8, 40, 40, 40, 40);

    Bytes expected = h.Start();
    // Box of all steps: x 10..700, y 40..1300; origin mode 1 stores the minimum as (0, 0).
    if (c.originMode == 1)
        Append(expected, h.Finished(0, 0, 700, 1300, 662));
    else
        Append(expected, h.Finished(10, 40, 700, 1300, 662));
    Append(expected, PointBytes(a));
    Append(expected, PointBytes(b));
    Append(expected, PointBytes(cpath));
    Append(expected, PointBytes(d));
    if (c.sort) {
        // Batch 1 in bands of 1000 steps: B and C (band 0, x 200 and 500), then A (band 1); the
        // second batch after it. Each next is the pool index (A 0, B 1, C 2, D 3) of the successor.
        Append(expected, recB1);
        Append(expected, recC1);
        Append(expected, recA1);
        Append(expected, recD);
    } else {
        Append(expected, Record(1, 9, 470, 7, 10, 1200, 10, 1200));
        Append(expected, Record(2, 7, 526, 7, 200, 200, 10, 1200));
        Append(expected, Record(3, 1, 582, 2, 500, 400, 10, 1200));
        Append(expected, recD);
    }
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(SortAndOrigin, CutFileBatches,
                         ::testing::Values(BatchCase{1, 0}, BatchCase{1, 1}, BatchCase{0, 0},
                                           BatchCase{0, 1}));

// Nothing to cut: no path data, no record, the table offset is the end of the records (470)
// and the box stays invalid.
TEST(CutFile, EmptySetsWriteOnlyTheJobRecord) {
    const JobHeader h(1, 0);
    CDrawOutput out;
    const Bytes got = CutFileBytes(out, h, 30, [&](CFile& file) {
        CRingArray empty;
        out.CutRing(file, empty, 0);
        CRingArray noFigures;
        CFigureArray none;
        noFigures.AddNewRing(none);
        out.CutRing(file, noFigures, 0);
    });
    Bytes job = h.job;
    SetI32(job, 156, 470);
    Bytes expected = h.Start();
    Append(expected, job);
    EXPECT_EQ(got, expected);
}

// A ring that flattens to one point leaves no path and no record; the rings around it are
// written as usual. Points below the client origin are clamped to 0.
TEST(CutFile, DegenerateRingsAndClampingBelowTheOrigin) {
    const JobHeader h(0, 0);
    CRingArray set;
    CFigureArray dot;
    dot.Add(Line(3, 3, 3, 3.001)); // 0.001 mm: one step at most, one point after rounding
    set.AddNewRing(dot);
    AddSquare(set, 0, 0, 2.5, 1); // (-40,-40)..(60,60) clamped to 0..60
    CDrawOutput out;
    const Bytes got = CutFileBytes(
        out, h, 0, [&](CFile& file) { out.CutRing(file, set, 0); }, CDPoint(1, 1));
    Bytes expected = h.Start();
    // The dot was converted too, so the box reaches (80, 80).
    Append(expected, h.Finished(0, 0, 80, 80, 510));
    Append(expected, PointBytes({{0, 0}, {60, 0}, {60, 60}, {0, 60}, {0, 0}}));
    Append(expected, Record(-1, 9, 470, 5, 0, 0, 0, 0));
    EXPECT_EQ(got, expected);
}

// The closing overcut on buffers stored as given: zero-length segments are passed over, lengths
// are |dx| + |dy|, quotients truncate toward zero, and the products do not overflow.
struct OvercutCase {
    const char* name;
    Pts buffered;
    int closeAdd;
    Pts written;
};

// The square (0, 0) to (100, 100) with close-add d: the closed path from (50, 0) round to
// (50, 0), on to (0, 100) and then to last.
OvercutCase SquareWalk(const char* name, int d, std::pair<int, int> last) {
    return OvercutCase{
        name,
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}},
        d,
        {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, last}};
}

class CutOutOvercut : public ::testing::TestWithParam<OvercutCase> {};

TEST_P(CutOutOvercut, WritesTheWalk) {
    const OvercutCase& c = GetParam();
    TempFile tmp("cut");
    ASSERT_TRUE(tmp.Ok());
    BufferView out;
    out.SetDrawStatus(2);
    out.m_nCloseAddDist = c.closeAdd;
    out.StorePath(c.buffered);
    CFile file(tmp.Name(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    EXPECT_EQ(out.CutOut(file), 0);
    file.Close();
    EXPECT_EQ(tmp.Read(), PointBytes(c.written)) << c.name;
    EXPECT_EQ(out.Paths(), 0);
    EXPECT_TRUE(out.IsBuffEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Walks, CutOutOvercut,
    ::testing::Values(
        OvercutCase{"zero-length first segment",
                    {{0, 0}, {0, 0}, {100, 0}, {0, 0}},
                    10,
                    {{0, 0}, {0, 0}, {100, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 0}}},
        // The diagonal (20,0)-(50,40) has length 70; 35 along it ends at (35, 20).
        OvercutCase{"diagonal",
                    {{0, 0}, {20, 0}, {50, 40}, {0, 0}},
                    45,
                    {{10, 0}, {20, 0}, {50, 40}, {0, 0}, {10, 0}, {20, 0}, {35, 20}}},
        // M = (3, 0); 5 of 10 along (7,3)-(0,0): 7 + 5*(-7)/10 = 4 and 3 + 5*(-3)/10 = 2.
        OvercutCase{"truncation toward zero",
                    {{0, 0}, {7, 0}, {7, 3}, {0, 0}},
                    12,
                    {{3, 0}, {7, 0}, {7, 3}, {0, 0}, {3, 0}, {7, 0}, {7, 3}, {4, 2}}},
        // Segments of the square from M = (50, 0): 50, 100, 100, 100 and the closing 50. With 349
        // the end falls one step before the last corner, with 350 on it (the end of the last
        // full segment), with 351 on the closing segment, which rounds to the first point too.
        SquareWalk("one step before the last corner", 349, {0, 1}),
        SquareWalk("on the last corner", 350, {0, 0}), SquareWalk("on the closing segment", 351, {0, 0}),
        OvercutCase{"three points", {{5, 5}, {9, 9}, {5, 5}}, 2, {{7, 7}, {9, 9}, {5, 5}, {7, 7}, {8, 8}}},
        OvercutCase{"two points stay", {{5, 5}, {5, 5}}, 2, {{5, 5}, {5, 5}}},
        OvercutCase{"open path stays", {{0, 0}, {100, 0}, {100, 100}}, 30, {{0, 0}, {100, 0}, {100, 100}}},
        OvercutCase{"negative distance",
                    {{0, 0}, {100, 0}, {100, 100}, {0, 0}},
                    -5,
                    {{0, 0}, {100, 0}, {100, 100}, {0, 0}}},
        // 1.1e9 x 2e9 needs 64 bits.
        OvercutCase{"large steps",
                    {{0, 0}, {2000000000, 0}, {2000000000, 2000000000}, {0, 2000000000}, {0, 0}},
                    2100000000,
                    {{1000000000, 0},
                     {2000000000, 0},
                     {2000000000, 2000000000},
                     {0, 2000000000},
                     {0, 0},
                     {1000000000, 0},
                     {2000000000, 0},
                     {2000000000, 1100000000}}}));

// Paths that the buffer may hold without points are not written and get no record.
TEST(CutOut, PathWithoutPointsIsSkipped) {
    TempFile tmp("cut");
    ASSERT_TRUE(tmp.Ok());
    BufferView out;
    out.SetDrawStatus(2);
    out.StorePath({});
    out.StorePath({{1, 2}, {3, 4}});
    out.StorePath({});
    CFile file(tmp.Name(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    out.CutOut(file);
    out.CutFinish(file); // table at 16, then the job record at 306
    file.Close();
    const Bytes got = tmp.Read();
    ASSERT_EQ(got.size(), 306u + 164u);
    Bytes expected = PointBytes({{1, 2}, {3, 4}});
    Append(expected, Record(-1, 0, 0, 2, 1, 2, 1, 2));
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 44), expected);
    EXPECT_EQ(GetI32(got, 306 + 156), 16);
}

// Distance from a device point to the circle (steps).
double CircleError(const std::pair<int, int>& p, double cx, double cy, double r) {
    return std::fabs(std::hypot(p.first - cx, p.second - cy) - r);
}

// Modes 0, 1 and 2 flatten to 1, 1/2 and 1/4 device unit, other modes as mode 0: the path of a
// circle is exactly the kernel's flattening at that tolerance in machine steps. Circles of many radii, so
// that every other divisor changes some path.
TEST(CutRing, EachModeFlattensToItsFractionOfADeviceUnit) {
    const double unit = 25.4 / 1016;
    const auto cut = [](const tagFIGURE& fig, int mode) {
        CRingArray set;
        AddRing(set, {fig});
        CDrawOutput out;
        out.SetDrawStatus(2);
        out.SetCutterResolutionDPI(1016, 1016);
        CMemFile file;
        out.CutRing(file, set, mode);
        const ULONGLONG n = file.GetLength();
        Bytes data(size_t(n), 0);
        file.SeekToBegin();
        if (n) file.Read(data.data(), UINT(n));
        Pts pts;
        for (size_t i = 0; i + 8 <= data.size(); i += 8)
            pts.emplace_back(GetI32(data, i), GetI32(data, i + 4));
        return pts;
    };
    // The kernel's points in steps, repeats of the previous point dropped.
    const auto expected = [](CDPoint c, double r, double tolerance) {
        CArray<CDPoint, CDPoint> points;
        GetEllipsePoints(points, c, r, r, 0.0, tolerance);
        Pts pts;
        for (INT_PTR i = 0; i < points.GetSize(); ++i) {
            const std::pair<int, int> q(int(points[i].x * 1016 / 25.4 + 0.5),
                                        int(points[i].y * 1016 / 25.4 + 0.5));
            if (pts.empty() || pts.back() != q) pts.push_back(q);
        }
        return pts;
    };
    const struct {
        int mode;
        double divisor;
    } modes[] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}, {7, 1}, {-1, 1}}; // unknown modes cut as mode 0
    // Per other divisor, whether some radius tells it from a quarter unit.
    const double others[] = {2, 3, 5, 8};
    bool told[4] = {};
    for (int k = 0; k < 40; ++k) {
        const double r = 0.4 * std::pow(1.15, k);
        const CDPoint c(r + 1, r + 1);
        const tagFIGURE circle = Ellipse(c, r, r);
        for (const auto& m : modes)
            EXPECT_EQ(cut(circle, m.mode), expected(c, r, unit / m.divisor))
                << "mode " << m.mode << " radius " << r;
        const Pts quarter = expected(c, r, unit / 4);
        for (int d = 0; d < 4; ++d)
            told[d] = told[d] || quarter != expected(c, r, unit / others[d]);
    }
    for (int d = 0; d < 4; ++d)
        EXPECT_TRUE(told[d]) << others[d];
}

// Arcs run from P0 to P3 whatever their direction word, Beziers from P0 to P3.
TEST(CutRing, CurvesRunFromStartToEnd) {
    auto flatten = [](const tagFIGURE& fig) {
        CRingArray set;
        CFigureArray figs;
        figs.Add(fig);
        set.AddNewRing(figs);
        BufferView out;
        out.SetDrawStatus(2);
        out.SetCutterResolutionDPI(1016, 1016);
        TempFile tmp("cut");
        CFile file(tmp.Name(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        out.CutRing(file, set, 0);
        file.Close();
        const Bytes data = tmp.Read();
        Pts pts;
        for (size_t i = 0; i + 8 <= data.size(); i += 8)
            pts.emplace_back(GetI32(data, i), GetI32(data, i + 4));
        return pts;
    };
    // Counter-clockwise: the quarter through 45 degrees.
    tagFIGURE arc = Arc(CDPoint(10, 10), CDPoint(15, 10), CDPoint(10, 15), 1);
    Pts ccw = flatten(arc);
    ASSERT_GE(ccw.size(), 3u);
    EXPECT_EQ(ccw.front(), std::make_pair(600, 400));
    EXPECT_EQ(ccw.back(), std::make_pair(400, 600));
    for (const auto& p : ccw) {
        EXPECT_GE(p.first, 399);
        EXPECT_GE(p.second, 399);
        EXPECT_LE(CircleError(p, 400, 400, 200), 1.5);
    }
    arc.direction = 0; // clockwise from P0: three quarters through (10, 5)
    Pts cw = flatten(arc);
    ASSERT_GE(cw.size(), 3u);
    EXPECT_EQ(cw.front(), std::make_pair(600, 400));
    EXPECT_EQ(cw.back(), std::make_pair(400, 600));
    int minY = 1 << 30;
    for (const auto& p : cw) {
        minY = std::min(minY, p.second);
        EXPECT_LE(CircleError(p, 400, 400, 200), 1.5);
    }
    EXPECT_LE(minY, 201);

    const tagFIGURE bez = Bezier(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0));
    Pts curve = flatten(bez);
    ASSERT_GE(curve.size(), 3u);
    EXPECT_EQ(curve.front(), std::make_pair(0, 0));
    EXPECT_EQ(curve.back(), std::make_pair(400, 0));
    int maxY = 0;
    for (const auto& p : curve)
        maxY = std::max(maxY, p.second);
    EXPECT_NEAR(maxY, 300, 1); // the curve's top is 7.5 mm at t = 0.5
}

// A ring whose first figure has an unknown type still opens its own path at its first known
// figure instead of continuing the previous ring's path.
TEST(CutRing, UnknownFirstFigureOpensAtTheFirstKnownFigure) {
    CRingArray set;
    AddSquare(set, 0, 0, 2.5, 0);
    CFigureArray figs;
    tagFIGURE odd = Line(50, 50, 60, 60);
    odd.type = 5;
    figs.Add(odd);
    figs.Add(Line(5, 0, 5, 2.5));
    figs.Add(Line(5, 2.5, 7.5, 2.5));
    set.AddNewRing(figs);
    set.SetRingAttr(1, 1);

    const JobHeader h(0, 0);
    CDrawOutput out;
    const Bytes got = CutFileBytes(out, h, 0, [&](CFile& file) { out.CutRing(file, set, 0); });
    Bytes expected = h.Start();
    Append(expected, h.Finished(0, 0, 300, 100, 470 + 8 * 8));
    Append(expected, PointBytes({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    Append(expected, PointBytes({{200, 0}, {200, 100}, {300, 100}}));
    Append(expected, Record(1, 7, 470, 5, 0, 0, 0, 0));
    Append(expected, Record(-1, 9, 510, 3, 200, 0, 0, 0));
    EXPECT_EQ(got, expected);
}

// A write that fails is the file's exception and reaches the caller.
TEST(CutRing, WriteFailureReachesTheCaller) {
    TempFile tmp("cut");
    ASSERT_TRUE(tmp.Ok());
    CDrawOutput out;
    out.SetDrawStatus(2);
    CRingArray set;
    AddSquare(set, 0, 0, 2.5, 0);
    CFile file(tmp.Name(), CFile::modeRead | CFile::typeBinary); // opened for reading only
    bool thrown = false;
    try {
        out.CutRing(file, set, 0);
    } catch (CFileException&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    file.Close();
}

// A file that reports a length beyond what the int32 offsets of the table can name.
class BeyondTwoGigabytes : public CMemFile {
public:
    ULONGLONG Seek(LONGLONG offset, UINT from) override {
        CMemFile::Seek(offset, from);
        return 3000000000ULL;
    }
    ULONGLONG GetLength() const override { return 3000000000ULL; }
};

// Offsets that do not fit the records' int32 fields are refused with the file's exception
// before anything is written, instead of being stored wrapped.
TEST(CutOut, OffsetsBeyondInt32AreRefused) {
    CDrawOutput out;
    out.SetDrawStatus(2);
    CRingArray set;
    AddSquare(set, 0, 0, 2.5, 0);
    BeyondTwoGigabytes file;
    bool thrown = false;
    try {
        out.CutRing(file, set, 0);
    } catch (CFileException&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(file.CMemFile::GetLength(), 0u);
    thrown = false;
    try {
        out.CutFinish(file);
    } catch (CFileException&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(file.CMemFile::GetLength(), 0u);
}

// A file that reports a fixed length, whatever is written to it.
class FixedLength : public CMemFile {
public:
    explicit FixedLength(ULONGLONG length) : m_length(length) {}
    ULONGLONG Seek(LONGLONG offset, UINT from) override {
        CMemFile::Seek(offset, from);
        return m_length;
    }
    ULONGLONG GetLength() const override { return m_length; }

private:
    ULONGLONG m_length;
};

// A path that starts within the int32 offsets but would end beyond them is refused before it is
// written: the next path or the table would start past what the offsets can name.
TEST(CutOut, PathEndingBeyondInt32IsRefused) {
    for (const ULONGLONG length : {ULONGLONG(INT32_MAX) - 40, ULONGLONG(INT32_MAX) - 39}) {
        CDrawOutput out;
        out.SetDrawStatus(2);
        CRingArray set;
        AddSquare(set, 0, 0, 2.5, 0); // five points, 40 bytes
        FixedLength file(length);
        bool thrown = false;
        try {
            out.CutRing(file, set, 0);
        } catch (CFileException&) {
            thrown = true;
        }
        const bool fits = length + 40 <= ULONGLONG(INT32_MAX);
        EXPECT_EQ(thrown, !fits) << length;
        EXPECT_EQ(file.CMemFile::GetLength(), fits ? 40u : 0u) << length;
    }
}

// A batch of many paths is written in chunks: 2000 small squares (10,000 points), an open path
// of 9001 points and a closed one of 9001 points with its overcut, laid out by hand from the
// rules: points one after the other, offsets counted from 470, records in insertion order.
TEST(CutFile, LargeBatchMatchesTheLayout) {
    constexpr int kSquares = 2000, kZigzag = 9000;
    const JobHeader h(0, 0);
    CRingArray set;
    std::vector<Pts> written;
    Pts firsts; // each path's first point as buffered
    const auto mm = [](int steps) { return steps / 40.0; };
    for (int i = 0; i < kSquares; ++i) {
        const int x = 40 * (i % 100), y = 40 * (i / 100);
        AddPolygonRing(set, {CDPoint(mm(x), mm(y)), CDPoint(mm(x + 10), mm(y)),
                             CDPoint(mm(x + 10), mm(y + 10)), CDPoint(mm(x), mm(y + 10))});
        // Close-add 5: from M = (x + 5, y) round to M, then 5 steps on to (x + 10, y).
        written.push_back(
            {{x + 5, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}, {x + 5, y}, {x + 10, y}});
        firsts.emplace_back(x, y);
    }
    {
        CFigureArray figs;
        Pts path;
        for (int j = 0; j <= kZigzag; ++j) {
            path.emplace_back(8000 + j, 1200 + j % 2);
            if (j > 0)
                figs.Add(Line(mm(8000 + j - 1), mm(1200 + (j - 1) % 2), mm(8000 + j), mm(1200 + j % 2)));
        }
        set.AddNewRing(figs);
        written.push_back(path); // open: as it stands
        firsts.push_back(path.front());
    }
    {
        std::vector<CDPoint> corners = {CDPoint(mm(12000), 0), CDPoint(mm(12040), 0)};
        Pts path = {{12000, 0}, {12040, 0}};
        for (int j = 0; j < kZigzag - 2; ++j) {
            corners.emplace_back(mm(12040 + j % 2), mm(40 + j));
            path.emplace_back(12040 + j % 2, 40 + j);
        }
        AddPolygonRing(set, corners);
        // Closed: M = (12020, 0) first, then P[1] .. P[n - 1] = (12000, 0), M, and 5 steps on.
        path.front() = {12020, 0};
        path.emplace_back(12000, 0);
        path.emplace_back(12020, 0);
        path.emplace_back(12025, 0);
        written.push_back(path);
        firsts.emplace_back(12000, 0);
    }

    CDrawOutput out;
    const Bytes got = CutFileBytes(out, h, 5, [&](CFile& file) { out.CutRing(file, set, 0); });

    Bytes data, table;
    int offset = 470, maxX = 0, maxY = 0;
    for (size_t i = 0; i < written.size(); ++i) {
        const Pts& p = written[i];
        const int16_t next = i + 1 < written.size() ? int16_t(i + 1) : int16_t(-1);
        Append(table, Record(next, 7, offset, int32_t(p.size()), firsts[i].first, firsts[i].second, 0, 0));
        Append(data, PointBytes(p));
        offset += 8 * int(p.size());
        for (const auto& [x, y] : p) {
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    Bytes expected = h.Start();
    Append(expected, h.Finished(0, 0, maxX, maxY, offset));
    Append(expected, data);
    Append(expected, table);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(GetCutRing, WholeInsideOutsideAndPartial) {
    CRingArray set;
    AddSquare(set, 0, 0, 10, 3);
    AddSquare(set, 2, 2, 2, 0);

    CRingArray out;
    EXPECT_EQ(GetCutRing(out, CDRect(-1, -1, 20, 20), set, 1), 1);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    EXPECT_EQ(out.GetRingAttr(0), 3);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 4; ++k) {
            const tagFIGURE a = out.GetFigure(r, k), b = set.GetFigure(r, k);
            EXPECT_EQ(CDPoint(a.P0), CDPoint(b.P0));
            EXPECT_EQ(CDPoint(a.P3), CDPoint(b.P3));
        }

    CRingArray untouched;
    AddSquare(untouched, 50, 50, 1, 0);
    EXPECT_EQ(GetCutRing(untouched, CDRect(20, 20, 30, 30), set, 1), 0);
    EXPECT_EQ(untouched.GetRingNumbers(), 1);
    CRingArray none;
    EXPECT_EQ(GetCutRing(none, CDRect(-1, -1, 1, 1), CRingArray(), 1), 0);

    // The tile cuts the big square: closed clipping gives closed rings inside the tile, open
    // clipping open pieces; both stay inside the tile.
    const CDRect tile(5, -1, 20, 20);
    CRingArray closed, open;
    EXPECT_EQ(GetCutRing(closed, tile, set, 1), 1);
    EXPECT_GE(closed.GetRingNumbers(), 1);
    EXPECT_EQ(closed.IsClose(), 1);
    EXPECT_EQ(GetCutRing(open, tile, set, 0), 1);
    EXPECT_GE(open.GetRingNumbers(), 1);
    EXPECT_EQ(open.IsClose(), 0);
    for (const CRingArray* s : {&closed, &open}) {
        const CDRect box = s->GetOutRect();
        // (a line's exact box is widened by 2e-5 across a thin side)
        EXPECT_GE(box.left, 5 - 1e-4);
        EXPECT_LE(box.right, 10 + 1e-4);
    }
}

// The corner loop, in draw status 5 at 1000 steps per millimetre.
class AngleLoop : public ::testing::Test {
protected:
    void SetUp() override {
        out.SetDrawStatus(5);
        out.SetCutterResolutionDPI(25400, 25400);
        out.m_dAngleAddLength = 1.0;
        out.StorePath({{0, 0}}); // the path the loop continues
    }
    BufferView out;
};

TEST_F(AngleLoop, RightAnglesAndSmallerTurnsChangeNothing) {
    const tagFIGURE first = Line(0, 0, 10, 0);
    for (const tagFIGURE& second :
         {Line(10, 0, 10, 5), Line(10, 0, 10, -5), Line(10, 0, 15, 3), Line(10, 0, 20, 0)}) {
        tagFIGURE a = first, b = second;
        out.AngleProcess(a, b, 0.001);
        EXPECT_EQ(CDPoint(b.P0), CDPoint(second.P0));
        EXPECT_EQ(out.Path(0).size(), 1u);
    }
    // Ellipses and arcs never get a loop.
    const tagFIGURE arc = Arc(CDPoint(10, 1), CDPoint(10, 0), CDPoint(9, 1), 0);
    tagFIGURE a = first, b = arc;
    out.AngleProcess(a, b, 0.001);
    EXPECT_EQ(CDPoint(b.P0), CDPoint(10, 0));
    EXPECT_EQ(out.Path(0).size(), 1u);
}

// A sharp left turn: the circle of radius 1 left of the first line touches it at the corner
// (centre (10, 1)); the second line (10,0)->(0,5) meets it again at s = 0.08: (9.2, 0.4).
TEST_F(AngleLoop, SharpLeftTurnLoopsCounterClockwise) {
    tagFIGURE first = Line(0, 0, 10, 0), second = Line(10, 0, 0, 5);
    out.AngleProcess(first, second, 0.001);
    EXPECT_NEAR(second.P0.x, 9.2, 1e-7);
    EXPECT_NEAR(second.P0.y, 0.4, 1e-7);
    EXPECT_EQ(CDPoint(second.P3), CDPoint(0, 5));
    const auto path = out.Path(0);
    ASSERT_GT(path.size(), 10u);
    EXPECT_EQ(path[1], std::make_pair(10000, 0)); // the corner
    EXPECT_EQ(path.back(), std::make_pair(9200, 400));
    int maxX = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_LE(CircleError(path[i], 10000, 1000, 1000), 2.0);
        maxX = std::max(maxX, path[i].first);
    }
    // Counter-clockwise from the bottom of the circle: it swings out to x = 11 first.
    EXPECT_NEAR(maxX, 11000, 2);
}

TEST_F(AngleLoop, SharpRightTurnLoopsClockwise) {
    tagFIGURE first = Line(0, 0, 10, 0), second = Line(10, 0, 0, -5);
    out.AngleProcess(first, second, 0.001);
    EXPECT_NEAR(second.P0.x, 9.2, 1e-7);
    EXPECT_NEAR(second.P0.y, -0.4, 1e-7);
    const auto path = out.Path(0);
    ASSERT_GT(path.size(), 10u);
    EXPECT_EQ(path[1], std::make_pair(10000, 0));
    // -400 steps less a rounding error, plus one half, truncated toward zero: -399.
    EXPECT_EQ(path.back(), std::make_pair(9200, -399));
    int maxX = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_LE(CircleError(path[i], 10000, -1000, 1000), 2.0);
        maxX = std::max(maxX, path[i].first);
    }
    EXPECT_NEAR(maxX, 11000, 2);
}

// A Bezier second figure is trimmed to its part from the crossing on: the new start lies on the
// circle, and the trimmed piece lies on the original curve.
TEST_F(AngleLoop, BezierIsTrimmedAtTheCrossing) {
    tagFIGURE first = Line(0, 0, 10, 0);
    tagFIGURE second = Bezier(CDPoint(10, 0), CDPoint(6, 2), CDPoint(3, 4), CDPoint(0, 6));
    const tagFIGURE original = second;
    out.AngleProcess(first, second, 0.001);
    const CDPoint e = second.P0;
    EXPECT_NEAR(std::hypot(e.x - 10, e.y - 1), 1.0, 1e-6);
    EXPECT_EQ(CDPoint(second.P3), CDPoint(0, 6));
    // Bernstein evaluation of the original and the trimmed piece.
    const auto at = [](const tagFIGURE& f, double t) { return BezierPoint(f, t); };
    for (double t : {0.25, 0.5, 0.75}) {
        const CDPoint q = at(second, t);
        double best = 1e9;
        for (int i = 0; i <= 20000; ++i) {
            const CDPoint r = at(original, i / 20000.0);
            best = std::min(best, std::hypot(q.x - r.x, q.y - r.y));
        }
        EXPECT_LT(best, 1e-3);
    }
    const auto path = out.Path(0);
    ASSERT_GT(path.size(), 2u);
    EXPECT_EQ(path[1], std::make_pair(10000, 0));
    EXPECT_NEAR(path.back().first, e.x * 1000, 1);
    EXPECT_NEAR(path.back().second, e.y * 1000, 1);
}

// A second line too short to reach the circle again gets no loop (a loop there would trim the
// line into a piece running back past its end); a zero radius gives no loop either.
TEST_F(AngleLoop, NoLoopWhenTheLineEndsInsideTheCircleOrTheRadiusIsZero) {
    tagFIGURE first = Line(0, 0, 10, 0), second = Line(10, 0, 9.9, 0.05);
    out.AngleProcess(first, second, 0.001);
    EXPECT_EQ(CDPoint(second.P0), CDPoint(10, 0));
    EXPECT_EQ(out.Path(0).size(), 1u);

    out.m_dAngleAddLength = 0;
    tagFIGURE third = Line(10, 0, 0, 5);
    out.AngleProcess(first, third, 0.001);
    EXPECT_EQ(CDPoint(third.P0), CDPoint(10, 0));
    EXPECT_EQ(out.Path(0).size(), 1u);
}

} // namespace
