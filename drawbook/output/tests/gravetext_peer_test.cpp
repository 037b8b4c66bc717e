// The engraving text files read back by their ecosystems' tools: DXF by ezdxf (with its auditor)
// and LibreCAD (converted to PDF, measured by ghostscript), 2-D HPGL rendered by hp2xx, and
// G-code run through LinuxCNC's rs274 interpreter. A test whose tool is missing is skipped.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravetext.h"
#include "drawbook/output/tests/hp2xxsvg.h"
#include "drawbook/output/tests/textfixture.h"

using namespace outtest;

namespace {

const char* kPython = "/usr/bin/python3";

// A sign of three open paths and one closed one, two depths, the pass keys 1 and 2.
void SignRecords(CGraveManager& m) {
    m.AddAnGraveData(1, PointRecord({{{10, 10, 1}, {30, 12, 1}, {45, 30, 0.5}},
                                     {{50, 5, 1}, {80, 5, 1}, {80, 40, 1}, {50, 5, 1}},
                                     {{12.345678, 40.5, 0.8}, {20.25, 44.75, 0.8}}},
                                    {1, 1, 2}, 1));
    tagGRAVEDATA* layered = PointRecord({{{60, 20, 1.2}, {70, 25, 1.2}}}, {1}, 1.2);
    layered->bLayered = 1;
    layered->dLayerDepth = 0.5;
    m.AddAnGraveData(2, layered);
}

// The records' points after the output conversion, in x, y.
std::vector<CDPoint> ConvertedPoints(CGraveManager& m, tagGRAVEFILEPARA& p, CMatric& matrix) {
    std::vector<CDPoint> out;
    CDRect work(&p.rcWork);
    for (int k = 0; k < m.GetGraveDataNumber(); ++k) {
        tagGRAVEDATA* d = m.GetGraveDataAt(k);
        for (INT_PTR i = 0; i < d->arrPoint.GetSize(); ++i) {
            C3DDPoint q = d->arrPoint[i];
            ChangeCor(q, p.nOriginMode, p.bSwapXY, work, matrix);
            out.push_back(CDPoint(q.x, q.y));
        }
    }
    return out;
}

CMatric Turn() {
    CMatric m;
    const double c = std::cos(0.3), s = std::sin(0.3);
    m.SetData(0, 0, c);
    m.SetData(0, 1, s);
    m.SetData(1, 0, -s);
    m.SetData(1, 1, c);
    m.SetData(2, 0, 7);
    m.SetData(2, 1, -3);
    return m;
}

TEST(GraveTextPeers, DxfLoadsInEzdxfWithTheConvertedPoints) {
    if (RunCommand(std::string(kPython) + " -c 'import ezdxf' 2>/dev/null && echo yes").empty())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    CGraveManager m;
    SignRecords(m);
    tagGRAVEFILEPARA p = Settings(kTextDxf);
    p.nOriginMode = 4;
    CMatric matrix = Turn();
    const std::string path = TempPath("sign.dxf");
    SaveFile(path, WriteText(m, {1, 2}, p, -1, matrix));
    const std::string script = TempPath("read.py");
    SaveFile(script, "import sys, ezdxf\n"
                     "doc = ezdxf.readfile(sys.argv[1])\n"
                     "auditor = doc.audit()\n"
                     "print('errors', len(auditor.errors))\n"
                     "for e in doc.modelspace():\n"
                     "    print('polyline', e.dxftype())\n"
                     "    for v in e.vertices:\n"
                     "        x, y, z = v.dxf.location\n"
                     "        print('%.9f %.9f %.9f' % (x, y, z))\n");
    std::istringstream out(RunCommand(std::string(kPython) + " " + script + " " + path + " 2>&1"));
    std::remove(path.c_str());
    std::remove(script.c_str());
    std::string word;
    int errors = -1, polylines = 0;
    std::vector<C3DDPoint> vertices;
    std::string line;
    while (std::getline(out, line)) {
        std::istringstream l(line);
        if (line.rfind("errors", 0) == 0) {
            l >> word >> errors;
        } else if (line.rfind("polyline", 0) == 0) {
            ++polylines;
            EXPECT_EQ(line, "polyline POLYLINE");
        } else {
            C3DDPoint v;
            l >> v.x >> v.y >> v.z;
            vertices.push_back(v);
        }
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(polylines, 3 + 1); // one per path
    // Every vertex lies on a converted record point, at the lift or a cutting depth; every
    // converted point is visited.
    const std::vector<CDPoint> points = ConvertedPoints(m, p, matrix);
    std::vector<int> seen(points.size(), 0);
    for (const C3DDPoint& v : vertices) {
        bool found = false;
        for (size_t k = 0; k < points.size(); ++k)
            if (std::fabs(points[k].x - v.x) < 1e-6 && std::fabs(points[k].y - v.y) < 1e-6)
                found = seen[k] = 1;
        EXPECT_TRUE(found) << v.x << " " << v.y;
        EXPECT_TRUE(v.z == 5 || (v.z < 0 && v.z >= -1.2)) << v.z;
    }
    for (int s : seen)
        EXPECT_EQ(s, 1);
}

TEST(GraveTextPeers, LibreCadConvertsTheDxfToAPdfOfThePathsBox) {
    if (!HasProgram("librecad") || !HasProgram("gs"))
        GTEST_SKIP() << "librecad or ghostscript is not installed";
    CGraveManager m;
    SignRecords(m);
    tagGRAVEFILEPARA p = Settings(kTextDxf);
    CMatric matrix;
    const std::string dxf = TempPath("lc.dxf"), pdf = TempPath("lc.pdf");
    SaveFile(dxf, WriteText(m, {1, 2}, p, -1, matrix));
    int status = 0;
    RunCommand("QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -s 1 -p 300x300 -f 0,0,0,0 -o " + pdf +
                   " " + dxf + " >/dev/null 2>&1",
               &status);
    const std::string bbox = RunCommand("gs -q -dBATCH -dNOPAUSE -sDEVICE=bbox " + pdf + " 2>&1");
    std::remove(dxf.c_str());
    std::remove(pdf.c_str());
    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        bbox, match, std::regex("%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)")))
        << bbox;
    const double w = std::stod(match[3]) - std::stod(match[1]), h = std::stod(match[4]) - std::stod(match[2]);
    // The paths span x 10 to 80 and y 5 to 44.75 millimetres; the PDF is drawn at 1:1 in points.
    const double pt = 72 / 25.4;
    EXPECT_NEAR(w, 70 * pt, 2.0);
    EXPECT_NEAR(h, 39.75 * pt, 2.0);
}

using hp2xxsvg::Segment;

// The pen-down segments of a 2-D HPGL text, zero-length ones left out.
std::vector<Segment> WrittenSegments(const std::string& hpgl) {
    std::vector<Segment> out;
    double x = 0, y = 0;
    for (const std::string& l : Lines(hpgl)) {
        int a, b;
        if (std::sscanf(l.c_str(), "PU%d,%d;", &a, &b) == 2) {
            x = a;
            y = b;
        } else if (std::sscanf(l.c_str(), "PD%d,%d;", &a, &b) == 2) {
            if (a != x || b != y) out.push_back({x, y, double(a), double(b)});
            x = a;
            y = b;
        }
    }
    return out;
}

TEST(GraveTextPeers, Hp2xxDrawsTheWrittenPenDownSegments) {
    if (!HasProgram("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    CGraveManager m;
    SignRecords(m);
    tagGRAVEFILEPARA p = Settings(kTextHpgl2D);
    p.nOriginMode = 3;
    const std::string hpgl = WriteText(m, {1, 2}, p);
    const std::string in = TempPath("sign.hpgl"), svg = TempPath("sign.svg");
    SaveFile(in, hpgl);
    RunCommand("hp2xx -q -t -m svg -f " + svg + " " + in + " >/dev/null 2>&1");
    const std::string picture = RunCommand("cat " + svg + " 2>/dev/null");
    std::remove(in.c_str());
    std::remove(svg.c_str());
    // hp2xx draws in points, x from the drawing's left edge, y downwards from the drawing's height
    // (not moved by its lowest y).
    const std::vector<Segment> written = WrittenSegments(hpgl);
    double minX = 1e300;
    for (const Segment& s : written)
        minX = std::min({minX, s.x0, s.x1});
    const std::optional<std::vector<Segment>> pictured = hp2xxsvg::PenDownSegments(picture, minX);
    ASSERT_TRUE(pictured) << picture;
    const std::vector<Segment>& drawn = *pictured;
    ASSERT_EQ(drawn.size(), written.size());
    for (size_t k = 0; k < written.size(); ++k) {
        EXPECT_NEAR(drawn[k].x0, written[k].x0, 1.0) << k;
        EXPECT_NEAR(drawn[k].y0, written[k].y0, 1.0) << k;
        EXPECT_NEAR(drawn[k].x1, written[k].x1, 1.0) << k;
        EXPECT_NEAR(drawn[k].y1, written[k].y1, 1.0) << k;
    }
}

struct Move {
    bool feed;
    double x, y, z;
};

// The moves of a G-code text as written: G0 or G1 with the axes carried from line to line.
std::vector<Move> WrittenMoves(const std::string& gcode) {
    std::vector<Move> out;
    Move at{false, 0, 0, 0};
    for (const std::string& l : Lines(gcode)) {
        const size_t g = l.find('G');
        if (g == std::string::npos || l.find("F") != std::string::npos) continue;
        std::istringstream words(l.substr(g));
        std::string w;
        while (words >> w) {
            const double v = std::atof(w.c_str() + 1);
            if (w[0] == 'G') at.feed = v == 1;
            if (w[0] == 'X') at.x = v;
            if (w[0] == 'Y') at.y = v;
            if (w[0] == 'Z') at.z = v;
        }
        out.push_back(at);
    }
    return out;
}

TEST(GraveTextPeers, Rs274VisitsTheWrittenPointsInOrder) {
    if (!HasProgram("rs274")) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
    for (int format : {kTextGCodeNumbered, kTextGCodeModal}) {
        for (int decimals : {2, 4}) {
            CGraveManager m;
            SignRecords(m);
            tagGRAVEFILEPARA p = Settings(format, decimals);
            p.nOriginMode = 4;
            // The controller needs a feed; the settings' own head gives it.
            p.bUseHeadText = 1;
            std::strcpy(p.szHeadText, "G21 F600\r\n");
            const std::string gcode = WriteText(m, {1, 2}, p);
            const std::string in = TempPath("sign.ngc");
            SaveFile(in, gcode);
            const std::string canon = RunCommand("rs274 -g " + in + " 2>&1");
            std::remove(in.c_str());
            std::vector<Move> ran;
            const std::regex move("STRAIGHT_(TRAVERSE|FEED)\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)");
            for (auto it = std::sregex_iterator(canon.begin(), canon.end(), move);
                 it != std::sregex_iterator(); ++it)
                ran.push_back(
                    {(*it)[1] == "FEED", std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
            const std::vector<Move> written = WrittenMoves(gcode);
            SCOPED_TRACE(format * 10 + decimals);
            ASSERT_EQ(ran.size(), written.size()) << canon;
            const double tolerance = std::pow(10.0, -decimals);
            for (size_t k = 0; k < ran.size(); ++k) {
                EXPECT_EQ(ran[k].feed, written[k].feed) << k;
                EXPECT_NEAR(ran[k].x, written[k].x, tolerance) << k;
                EXPECT_NEAR(ran[k].y, written[k].y, tolerance) << k;
                EXPECT_NEAR(ran[k].z, written[k].z, tolerance) << k;
            }
        }
    }
}

struct HpglPoint {
    int x, y, z;
    bool operator==(const HpglPoint&) const = default;
};

// A reader of 3-D HPGL as the formats lay it out: PU and PD (format 3) or PU, PD; and PA
// (format 5) with three numbers; head and tail commands are checked and skipped.
std::vector<HpglPoint> ReadHpgl3D(const std::string& text, int format, int* penDowns = nullptr) {
    std::vector<HpglPoint> out;
    for (const std::string& l : Lines(text)) {
        HpglPoint p;
        if (std::sscanf(l.c_str(), "PU%d,%d,%d;", &p.x, &p.y, &p.z) == 3 ||
            std::sscanf(l.c_str(), format == 3 ? "PD%d,%d,%d;" : "PA%d,%d,%d;", &p.x, &p.y, &p.z) == 3) {
            out.push_back(p);
        } else if (l == "PD;" && format == 5) {
            if (penDowns) ++*penDowns;
        } else {
            const bool known =
                format == 3 ? (l == "IN;ZZ1;PA;SP1;" || l == "SP0;")
                            : (l == ";IN;PU;ZZ1;PA;" || l == "SF10,5;VS50,50;" || l == "SP1;" || l == "SP;");
            EXPECT_TRUE(known) << l;
        }
    }
    return out;
}

// The numbered G-code's points in HPGL units.
std::vector<HpglPoint> GCodeInUnits(const std::string& gcode) {
    std::vector<HpglPoint> out;
    for (const Move& m : WrittenMoves(gcode))
        out.push_back({HpglUnits(m.x), HpglUnits(m.y), HpglUnits(m.z)});
    return out;
}

TEST(GraveTextPeers, ThreeDimensionalHpglVisitsTheGCodePoints) {
    CGraveManager m;
    SignRecords(m);
    tagGRAVEFILEPARA g = Settings(kTextGCodeNumbered, 9);
    g.nOriginMode = 1;
    const std::vector<HpglPoint> points = GCodeInUnits(WriteText(m, {1, 2}, g));
    tagGRAVEFILEPARA h = g;
    h.nFileFormat = kTextHpgl3D;
    EXPECT_EQ(ReadHpgl3D(WriteText(m, {1, 2}, h), 3), points);
    // Format 5: each path's lift move is followed by a move down to the surface, written with a
    // pen-down first; lifts at path ends are moves.
    h.nFileFormat = kTextHpgl3DAbsolute;
    int penDowns = 0;
    std::vector<HpglPoint> absolute = ReadHpgl3D(WriteText(m, {1, 2}, h), 5, &penDowns);
    EXPECT_EQ(penDowns, 4); // one per path
    std::vector<HpglPoint> without;
    for (size_t k = 0; k < absolute.size(); ++k) {
        const bool surface = k > 0 && absolute[k].z == 0 && absolute[k - 1].z == 200 &&
                             absolute[k].x == absolute[k - 1].x && absolute[k].y == absolute[k - 1].y;
        if (!surface) without.push_back(absolute[k]);
    }
    EXPECT_EQ(without, points);
}

} // namespace
