// The engraving text files: point lines of every format, the output conversion, heads and tails,
// the walk of records and passes, depth passes, entries, DXF entities, and bad input.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravetext.h"
#include "drawbook/output/tests/textfixture.h"
#include "ringcore/model/ringarray.h"

using namespace outtest;

namespace {

struct PointCase {
    int format, decimals, unit, move;
    C3DDPoint point, last;
    const char* text;
};

TEST(GraveText, PointLinesOfEachFormat) {
    const C3DDPoint o;
    const PointCase cases[] = {
        {0, 2, 0, 1, {0, 0, 5}, {1, 1, 1}, "N7 G0 X0.00 Y0.00 Z5.00 \r\n"},
        {0, 3, 0, 0, {1.5, -2, -1}, o, "N7 G1 X1.500 Y-2.000 Z-1.000 \r\n"},
        {0, 1, 1, 0, {25.4, 50.8, 2.54}, o, "N7 G1 X1.0 Y2.0 Z0.1 \r\n"}, // inches
        {2, 3, 0, 0, {3, 4, -1}, {3, 4, 5}, "G1 Z-1.000 \r\n"},           // only the axis that moved
        {2, 3, 0, 1, {3, 7, 5}, {2, 4, 5}, "G0 X3.000 Y7.000 \r\n"},
        {1, 3, 0, 0, {10, -0.01, 0}, o, "PD400,0;\r\n"},    // 40 units per millimetre
        {1, 3, 0, 1, {-10, 0.0124, 0}, o, "PU-399,0;\r\n"}, // +0.5 truncated toward 0
        {3, 3, 0, 1, {1, 2, -0.5}, o, "PU40,80,-19;\r\n"},
        {3, 3, 0, 0, {1, 2, 3}, o, "PD40,80,120;\r\n"},
        {5, 3, 0, 1, {1, 2, 0}, {9, 9, 9}, "PD;\r\nPA40,80,0;\r\n"}, // a move at the surface
        {5, 3, 0, 1, {1, 2, 1}, o, "PU40,80,40;\r\n"},
        {5, 3, 0, 0, {1, 2, 1}, o, "PA40,80,40;\r\n"},
        {4,
         3,
         0,
         0,
         {1, 2, 3},
         o,
         "0\r\nVERTEX\r\n5\r\n7\r\n8\r\n0\r\n10\r\n1.000000\r\n20\r\n2.000000\r\n30\r\n3.000000\r\n"},
        {0, 3, 0, 0, {1, 1, 1}, {1, 1, 1.000001}, ""}, // the last point: nothing, counter kept
    };
    for (const PointCase& c : cases) {
        CMemFile file;
        int counter = 7;
        C3DDPoint p = c.point, last = c.last;
        WriteGravePoint(file, p, last, c.format, c.decimals, c.unit, counter, c.move);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Bytes(file), c.text);
        EXPECT_EQ(counter, *c.text ? 8 : 7);
        if (*c.text && c.unit == 1) EXPECT_NEAR(last.x, 1.0, 1e-12); // last holds the written point
    }
}

TEST(GraveText, OriginCodesAndSwap) {
    CDRect work(0, 0, 100, 50);
    struct Case {
        int origin, swap;
        double x, y;
    } cases[] = {{0, 0, 10, 20}, {1, 0, 90, 20}, {2, 0, 10, 30}, {3, 0, 90, 30},
                 {4, 0, -40, 5}, {4, 1, 5, -40}, {4, 2, 10, 20}}; // other swap values: matrix result
    for (const Case& c : cases) {
        C3DDPoint p(10, 20, 3);
        CMatric m;
        const C3DDPoint r = ChangeCor(p, c.origin, c.swap, work, m);
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.origin << " " << c.swap;
        EXPECT_DOUBLE_EQ(r.y, c.y);
        EXPECT_EQ(r.z, 3);
        EXPECT_EQ(p.x, r.x); // changed in place
    }
    C3DDPoint zero;
    CMatric m;
    ChangeCor(zero, 4, 0, work, m);
    EXPECT_EQ(zero.x, -50);
    EXPECT_EQ(zero.y, 25);
    // The matrix (row vector times matrix) comes first.
    CMatric move;
    move.SetData(2, 0, 5);
    C3DDPoint q(1, 1, 0);
    ChangeCor(q, 1, 0, work, move);
    EXPECT_EQ(q.x, 94);
}

TEST(GraveText, HeadsAndTailsByFormat) {
    struct Case {
        int format;
        std::string head, tail;
    } cases[] = {
        {0, "", ""},
        {1,
         "IN;\r\nVS32,1;\r\nVS32,2;\r\nVS32,3;\r\nVS32,4;\r\nVS32,5;\r\nVS32,6;\r\nVS32,7;\r\nVS32,8;\r\nWU0;"
         "\r\n"
         "PW0.350,1;\r\nPW0.350,2;\r\nPW0.350,3;\r\nPW0.350,4;\r\nPW0.350,5;\r\nPW0.350,6;\r\nPW0.350,7;\r\n"
         "PW0.350,8;\r\nSP1;\r\nLT;\r\n",
         "SP0;\r\n"},
        {2, "", "G0 X0.0 Y0.0\r\n"},
        {3, "IN;ZZ1;PA;SP1;\r\n", "SP0;\r\n"},
        {4, "0\r\nSECTION\r\n2\r\nENTITIES\r\n", "0\r\nENDSEC\r\n0\r\nEOF\r\n"},
        {5, ";IN;PU;ZZ1;PA;\r\nSF10,5;VS50,50;\r\nSP1;\r\n", "SP;\r\n"},
    };
    CGraveManager m;
    for (const Case& c : cases)
        EXPECT_EQ(WriteText(m, {}, Settings(c.format)), c.head + c.tail) << c.format;
}

TEST(GraveText, OwnHeadAndTailTextsStayWithinTheirFields) {
    CGraveManager m;
    tagGRAVEFILEPARA p = Settings(0);
    p.bUseHeadText = p.bUseTailText = 1;
    std::memset(p.szHeadText, 'H', sizeof p.szHeadText); // no terminator
    std::memset(p.szTailText, 'T', sizeof p.szTailText);
    EXPECT_EQ(WriteText(m, {}, p), std::string(256, 'H') + std::string(256, 'T'));
    std::strcpy(p.szHeadText, "%\r\n");
    std::strcpy(p.szTailText, "M30\r\n");
    p.nFileFormat = 4; // an own head: the counter starts at 0, not 63
    m.AddAnGraveData(1, PointRecord({{{0, 0, 1}, {1, 0, 1}}}, {1}, 1));
    const std::vector<std::string> lines = Lines(WriteText(m, {1}, p));
    EXPECT_EQ(lines.front(), "%");
    EXPECT_EQ(lines.back(), "M30");
    EXPECT_EQ(lines[4], "0"); // the polyline's handle
}

// The G0 lines' x values of a numbered G-code file, one per path start.
std::vector<double> MoveXs(const std::string& text) {
    std::vector<double> xs;
    for (const std::string& l : Lines(text)) {
        const size_t g = l.find(" G0 X");
        if (g != std::string::npos) xs.push_back(std::atof(l.c_str() + g + 5));
    }
    return xs;
}

TEST(GraveText, PassKeysChooseThePassOfEachPath) {
    CGraveManager m;
    m.AddAnGraveData(3, PointRecord({{{2, 0, 1}, {3, 0, 1}}, {{1, 0, 1}, {0, 0, 1}}}, {2, 1}, 1));
    EXPECT_EQ(MoveXs(WriteText(m, {3}, Settings(0))), (std::vector<double>{1, 2}));
}

TEST(GraveText, TwoRecordsOfOneElementInterleaveTheirPasses) {
    CGraveManager m;
    auto record = [](double x0, int passes) {
        std::vector<std::vector<C3DDPoint>> paths;
        std::vector<int> keys;
        for (int k = 1; k <= passes; ++k) {
            paths.push_back({{x0 + k, 0, 1}, {x0 + k, 5, 1}});
            keys.push_back(k);
        }
        return PointRecord(paths, keys, 1);
    };
    m.AddAnGraveData(4, record(10, 2));
    m.AddAnGraveData(4, record(20, 3));
    m.AddAnGraveData(5, record(30, 1)); // another element: not paired with B
    EXPECT_EQ(MoveXs(WriteText(m, {4, 5}, Settings(0))), (std::vector<double>{11, 21, 12, 22, 23, 31}));
    // A part-fill record is not paired: its passes all come first.
    CGraveManager f;
    tagGRAVEDATA* a = record(10, 2);
    a->nPartFill = 1;
    f.AddAnGraveData(4, a);
    f.AddAnGraveData(4, record(20, 2));
    EXPECT_EQ(MoveXs(WriteText(f, {4}, Settings(0))), (std::vector<double>{11, 12, 21, 22}));
    // The knife filter writes only the records of that knife.
    CGraveManager k;
    k.AddAnGraveData(4, record(10, 1));
    tagGRAVEDATA* other = record(20, 1);
    other->nKnifeIndex = 1;
    k.AddAnGraveData(4, other);
    EXPECT_EQ(MoveXs(WriteText(k, {4}, Settings(0), 1)), (std::vector<double>{21}));
}

TEST(GraveText, OpenPathRunsBackAndForthInLayersWithoutRapids) {
    CGraveManager m;
    tagGRAVEDATA* d = PointRecord({{{0, 0, 1.5}, {10, 0, 1.5}}}, {1}, 1.5);
    d->bLayered = 1;
    d->dLayerDepth = -0.5; // its size is the step
    m.AddAnGraveData(1, d);
    const std::vector<std::string> lines = Lines(WriteText(m, {1}, Settings(0, 2)));
    const std::vector<std::string> expected = {"N0 G0 X0.00 Y0.00 Z5.00 ",   "N1 G1 X0.00 Y0.00 Z-0.50 ",
                                               "N2 G1 X10.00 Y0.00 Z-0.50 ", "N3 G1 X10.00 Y0.00 Z5.00 ",
                                               "N4 G1 X10.00 Y0.00 Z-1.00 ", "N5 G1 X0.00 Y0.00 Z-1.00 ",
                                               "N6 G1 X0.00 Y0.00 Z5.00 ",   "N7 G1 X0.00 Y0.00 Z-1.50 ",
                                               "N8 G1 X10.00 Y0.00 Z-1.50 ", "N9 G1 X10.00 Y0.00 Z5.00 "};
    EXPECT_EQ(lines, expected);
    // A closed path always runs forward; positive depths turn the lift negative.
    CGraveManager c;
    tagGRAVEDATA* ring = PointRecord({{{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 0, 1}}}, {1}, 1);
    ring->bLayered = 1;
    ring->dLayerDepth = 0.5;
    c.AddAnGraveData(1, ring);
    tagGRAVEFILEPARA p = Settings(0, 1);
    p.bDepthPositive = 1;
    const std::vector<std::string> closed = Lines(WriteText(c, {1}, p));
    ASSERT_EQ(closed.size(), 11u);
    EXPECT_EQ(closed[0], "N0 G0 X0.0 Y0.0 Z-5.0 ");
    EXPECT_EQ(closed[1], "N1 G1 X0.0 Y0.0 Z0.5 ");
    EXPECT_EQ(closed[2], "N2 G1 X4.0 Y0.0 Z0.5 ");
    EXPECT_EQ(closed[5], "N5 G1 X0.0 Y0.0 Z-5.0 ");
    EXPECT_EQ(closed[6], "N6 G1 X0.0 Y0.0 Z1.0 ");
    EXPECT_EQ(closed[7], "N7 G1 X4.0 Y0.0 Z1.0 ");
}

TEST(GraveText, PeckEntryOfPointPaths) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    knife.nEntryMode = 2;
    knife.fEntryStep = 0.4f;
    knife.fEntryLift = 0.5f;
    m.AddKnife(knife);
    m.AddAnGraveData(1, PointRecord({{{0, 0, 1}, {3, 0, 1}}}, {1}, 1));
    const std::vector<std::string> lines = Lines(WriteText(m, {1}, Settings(2, 1)));
    const std::vector<std::string> expected = {"G0 Z5.0 ",  "G1 Z-0.4 ", "G1 Z0.5 ",
                                               "G1 Z-0.8 ", "G1 Z0.5 ",  "G1 Z-1.0 ",
                                               "G1 X3.0 ",  "G1 Z5.0 ",  "G0 X0.0 Y0.0"};
    // Modal: the first move leaves out the axes at the origin; the peck to 1.0 equals the first
    // point, which is written once; the lifts are fEntryLift above the previous depth 0.
    EXPECT_EQ(lines, expected);
}

// A square ring of side 10 at depth 1 with a 45 degree ramp entry: down along the first side to
// full depth at plan distance 1 (a point inserted there), the ring at depth, then the first
// stretch again at depth.
TEST(GraveText, RampEntryOfRingsIsCutAgainAtDepth) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    knife.nEntryMode = 1;
    knife.fEntryLift = 45;
    m.AddKnife(knife);
    auto* d = new tagGRAVEDATA;
    d->nOutputKind = 1;
    d->style.SetOutputKind(1);
    d->dDepth = 1;
    d->ringPath.Add(CDRect(0, 0, 10, 10), nullptr);
    d->arrPassKey.Add(1);
    m.AddAnGraveData(1, d);
    // 3-D HPGL: -1 mm is -39.5 units, truncated toward zero.
    const std::vector<std::string> expected = {
        "IN;ZZ1;PA;SP1;", "PU0,0,200;", "PD0,0,0;",    "PD40,0,-39;", "PD400,0,-39;", "PD400,400,-39;",
        "PD0,400,-39;",   "PD0,0,-39;", "PD40,0,-39;", "PD40,0,200;", "SP0;"};
    EXPECT_EQ(Lines(WriteText(m, {1}, Settings(3))), expected);
    // A peck entry instead: down by 0.4 at the first point, lifting 0.5 above the surface.
    m.m_arrKnife[0].nEntryMode = 2;
    m.m_arrKnife[0].fEntryStep = 0.4f;
    m.m_arrKnife[0].fEntryLift = 0.5f;
    const std::vector<std::string> pecks = Lines(WriteText(m, {1}, Settings(2, 1)));
    const std::vector<std::string> head(pecks.begin(), pecks.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"G0 Z5.0 ", "G1 Z0.0 ", "G1 Z-0.4 ", "G1 Z0.5 ", "G1 Z-0.8 ",
                                              "G1 Z0.5 ", "G1 Z-1.0 ", "G1 X10.0 "}));
}

TEST(GraveText, DxfHandlesRunOnAndEachPolylineEnds) {
    CGraveManager m;
    m.AddAnGraveData(1, PointRecord({{{0, 0, 1}, {5, 0, 1}}, {{5, 5, 1}, {0, 5, 1}}}, {1, 1}, 1));
    const std::vector<std::string> lines = Lines(WriteText(m, {1}, Settings(4)));
    int next = 63, polylines = 0, ends = 0;
    for (size_t k = 0; k + 3 < lines.size(); ++k) {
        if (lines[k] != "0") continue;
        const std::string& kind = lines[k + 1];
        if (kind == "POLYLINE" || kind == "VERTEX" || kind == "SEQEND") {
            EXPECT_EQ(lines[k + 2], "5");
            EXPECT_EQ(lines[k + 3], std::to_string(next++));
            polylines += kind == "POLYLINE";
            ends += kind == "SEQEND";
        }
    }
    EXPECT_EQ(polylines, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(next, 63 + 2 * (1 + 4 + 1)); // head, move, two cuts, lift, end per polyline
}

TEST(GraveText, PerToolFileNames) {
    CGraveManager m;
    CString a("/out/job.v1/sign.nc"), b("/out/sign");
    m.m_nFileIndex = 5;
    WriteText(m, {}, Settings(0));
    EXPECT_EQ(m.m_nFileIndex, 0); // a written file resets the index
    EXPECT_EQ(std::string(m.GenerateNewFile(a)), "/out/job.v1/sign.G01");
    EXPECT_EQ(std::string(m.GenerateNewFile(b)), "/out/sign.G02");
}

TEST(GraveText, SplittingInsertsPointsAtTheLongestSegment) {
    CGraveManager m;
    m.AddAnGraveData(1, PointRecord({{{0, 0, 1}, {10, 0, 1}}}, {1}, 1));
    tagGRAVEFILEPARA p = Settings(1);
    p.bSplitSegment = 1;
    p.dMaxSegment = 4;
    std::vector<std::string> pd;
    for (const std::string& l : Lines(WriteText(m, {1}, p)))
        if (l.substr(0, 2) == "PD" && l.find(",0;") != std::string::npos) pd.push_back(l);
    // 2-D HPGL: the lift at the end is a pen-down line too.
    EXPECT_EQ(pd, (std::vector<std::string>{"PD0,0;", "PD160,0;", "PD320,0;", "PD400,0;", "PD400,0;"}));
}

TEST(GraveText, StepsThatCannotAdvanceGiveOnePass) {
    CGraveManager m;
    tagGRAVEDATA* d = PointRecord({{{0, 0, 1}, {3, 0, 1}}}, {1}, 0); // depth 0: a step of 0
    m.AddAnGraveData(1, d);
    const std::vector<std::string> lines = Lines(WriteText(m, {1}, Settings(0, 1)));
    EXPECT_EQ(lines.size(), 4u);
    tagGRAVEKNIFEPARA knife{};
    knife.nEntryMode = 2; // a peck step of 0 gives no peck
    m.AddKnife(knife);
    d->dDepth = 1;
    EXPECT_EQ(Lines(WriteText(m, {1}, Settings(0, 1))).size(), 4u);
}

TEST(GraveText, DamagedRecordsWriteOnlyTheirWholePaths) {
#ifdef NDEBUG
    CGraveManager m;
    tagGRAVEDATA* d = PointRecord({{{0, 0, 1}, {3, 0, 1}}}, {1}, 1);
    d->arrPointCount.Add(1000); // past the points
    d->arrPointCount.Add(2);    // no pass key
    m.AddAnGraveData(1, d);
    EXPECT_EQ(MoveXs(WriteText(m, {1}, Settings(0))), (std::vector<double>{0}));
#else
    // Debug builds assert the record invariants the document loader keeps.
    CGraveManager m;
    tagGRAVEDATA* d = PointRecord({{{0, 0, 1}, {3, 0, 1}}}, {1}, 1);
    d->arrPointCount.Add(1000);
    m.AddAnGraveData(1, d);
    EXPECT_DEATH(WriteText(m, {1}, Settings(0)), "");
#endif
}

TEST(GraveText, AFullDiskRaisesTheFileError) {
    CFile full;
    ASSERT_TRUE(full.Open("/dev/full", CFile::modeWrite));
    CGraveManager m;
    std::vector<std::vector<C3DDPoint>> paths;
    for (int k = 0; k < 3000; ++k)
        paths.push_back({{double(k), 0, 1}, {double(k), 9, 1}});
    m.AddAnGraveData(1, PointRecord(paths, std::vector<int>(paths.size(), 1), 1));
    CWordArray ids;
    ids.Add(1);
    tagGRAVEFILEPARA p = Settings(0);
    CMatric matrix;
    EXPECT_THROW(m.WriteGraveTXTFile(full, ids, p, matrix, -1), CFileException);
}

} // namespace

namespace {

// Modal G-code: the second record starts from where the first one's last line left the
// machine, so a word that returns to 0 is written.
TEST(GraveText, ModalWordsCarryOverFromRecordToRecord) {
    CGraveManager m;
    m.AddAnGraveData(1, PointRecord({{{0, 5, 1}, {35, 25, 1}}}, {1}, 1));
    m.AddAnGraveData(2, PointRecord({{{40, 0, 1}, {70, 0, 1}}}, {1}, 1));
    const std::vector<std::string> lines = Lines(WriteText(m, {1, 2}, Settings(2, 1)));
    const std::vector<std::string> expected = {"G0 Y5.0 Z5.0 ", "G1 Z-1.0 ",      "G1 X35.0 Y25.0 ",
                                               "G1 Z5.0 ",      "G0 X40.0 Y0.0 ", "G1 Z-1.0 ",
                                               "G1 X70.0 ",     "G1 Z5.0 ",       "G0 X0.0 Y0.0"};
    EXPECT_EQ(lines, expected);
}

} // namespace
