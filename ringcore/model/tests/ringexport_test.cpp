// EPS, HPGL and DXF text of ring sets: the exact text of small cases, and whole exports read back
// by programs written elsewhere (ezdxf, ghostscript, hp2xx) and compared with the rings drawn by
// the suite's own device context.
#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/bezier.h"
#include "platform/base/file.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/tests/ringexport_util.h"
#include "ringcore/testutil/canvas.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringexport_test::Bitmap;
using ringexport_test::FarDifferences;
using ringexport_test::FindProgram;
using ringexport_test::ReadWholeFile;
using ringexport_test::RunProgram;
using ringexport_test::TempDir;
using namespace ringtest;

// A circle of four Bezier quarters, counter-clockwise in the y-down frame when reversed is set.
void AddCircleRing(CRingArray& rings, CDPoint c, double r, bool reversed) {
    const double k = 0.5522847498 * r;
    std::vector<tagFIGURE> f;
    const CDPoint e(c.x + r, c.y), s(c.x, c.y + r), w(c.x - r, c.y), n(c.x, c.y - r);
    f.push_back(Bezier(e, CDPoint(e.x, e.y + k), CDPoint(s.x + k, s.y), s));
    f.push_back(Bezier(s, CDPoint(s.x - k, s.y), CDPoint(w.x, w.y + k), w));
    f.push_back(Bezier(w, CDPoint(w.x, w.y - k), CDPoint(n.x - k, n.y), n));
    f.push_back(Bezier(n, CDPoint(n.x + k, n.y), CDPoint(e.x, e.y - k), e));
    if (reversed) {
        CFigureArray ring;
        for (const tagFIGURE& x : f)
            ring.Add(x);
        ReverseFigureArray(ring);
        rings.AddNewRing(ring);
        return;
    }
    AddRing(rings, f);
}

// A circle of radius a from its rightmost point, running with growing angle.
void AddEllipseRing(CRingArray& rings, CDPoint c, double a) {
    AddRing(rings, {Ellipse(c, a, a)});
}

std::string Contents(CFile& file) {
    const ULONGLONG n = file.GetLength();
    std::string s(size_t(n), '\0');
    file.SeekToBegin();
    if (n) file.Read(s.data(), UINT(n));
    return s;
}

std::string Eps(const CRingArray& rings) {
    CMemFile f;
    EXPECT_EQ(rings.WriteEps(f), 1);
    return Contents(f);
}
std::string Plt(const CRingArray& rings) {
    CMemFile f;
    EXPECT_EQ(rings.WritePlt(f), 1);
    return Contents(f);
}
std::string Dxf(const CRingArray& rings, int& handle) {
    CMemFile f;
    EXPECT_EQ(rings.WriteDXF(f, handle), 1);
    return Contents(f);
}

std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// --- exact text ---

TEST(RingExportText, UnitSquareInAllThreeForms) {
    CRingArray rings;
    AddSquare(rings, 0, 0, 1);
    EXPECT_EQ(Eps(rings),
              Crlf({"s", "u", "0.00000 0.00000 moveto", "2.83465 0.00000 lineto", "2.83465 2.83465 lineto",
                    "0.00000 2.83465 lineto", "0.00000 0.00000 lineto", "s", "s"}));
    EXPECT_EQ(Plt(rings), Crlf({"PU0,0;", "PD40,0;", "PD40,40;", "PD0,40;", "PD0,0;"}));

    CRingArray line;
    AddRing(line, {Line(0, 0, 10, 0)});
    int handle = 63;
    EXPECT_EQ(
        Dxf(line, handle),
        Crlf({"0",  "POLYLINE", "5", "3fd",    "8", "0",   "66", "1", "10", "0",         "20", "0",
              "30", "0",        "0", "VERTEX", "5", "40d", "8",  "0", "10", "0.000000",  "20", "0.000000",
              "30", "0.000000", "0", "VERTEX", "5", "41d", "8",  "0", "10", "10.000000", "20", "0.000000",
              "30", "0.000000", "0", "SEQEND", "5", "42d", "8",  "0"}));
    EXPECT_EQ(handle, 67);
}

TEST(RingExportText, EmptySetsEllipsesAndEmptyRings) {
    CRingArray none;
    int handle = 63;
    EXPECT_EQ(Eps(none), "s\r\ns\r\n");
    EXPECT_EQ(Plt(none), "");
    EXPECT_EQ(Dxf(none, handle), "");
    EXPECT_EQ(handle, 63);

    // A whole ellipse only starts its ring.
    CRingArray ellipse;
    AddEllipseRing(ellipse, CDPoint(5, 5), 2);
    EXPECT_EQ(Eps(ellipse), Crlf({"s", "u", "19.84252 14.17323 moveto", "s", "s"}));
    EXPECT_EQ(Plt(ellipse), Crlf({"PU280,200;"}));
    const std::string dxf = Dxf(ellipse, handle);
    EXPECT_EQ(handle, 63 + 3);
    EXPECT_NE(dxf.find("VERTEX\r\n5\r\n40d\r\n8\r\n0\r\n10\r\n7.000000\r\n20\r\n5.000000\r\n"),
              std::string::npos);

    // A ring of no figures writes its frame and nothing else.
    CRingArray empty;
    AddRing(empty, {});
    EXPECT_EQ(Eps(empty), Crlf({"s", "u", "s", "s"}));
    EXPECT_EQ(Plt(empty), "");
    handle = 1;
    EXPECT_EQ(Dxf(empty, handle), Crlf({"0",  "POLYLINE", "5",  "1d", "8", "0",      "66", "1",  "10", "0",
                                        "20", "0",        "30", "0",  "0", "SEQEND", "5",  "2d", "8",  "0"}));
}

TEST(RingExportText, PlotUnitsAreTruncatedTowardZeroAndSaturate) {
    struct Case {
        double mm;
        const char* text;
    };
    const Case cases[] = {
        {0.0249, "0"}, {-0.026, "-1"},       {12.3456, "493"},       {-12.3456, "-493"},
        {0.025, "1"},  {1e12, "2147483647"}, {-1e12, "-2147483648"}, {std::nan(""), "0"},
    };
    for (const Case& c : cases) {
        CRingArray rings;
        AddRing(rings, {Line(c.mm, 1, 2, c.mm)});
        const std::string want = std::string("PU") + c.text + ",40;\r\nPD80," + c.text + ";\r\n";
        EXPECT_EQ(Plt(rings), want) << c.mm;
    }
}

TEST(RingExportText, BezierInEveryForm) {
    const CDPoint p0(1, 2), p1(3, 8), p2(9, 8), p3(11, 2);
    CRingArray rings;
    AddRing(rings, {Bezier(p0, p1, p2, p3), Line(11, 2, 1, 2)});
    const double k = 72 / 25.4;
    char curve[200];
    std::snprintf(curve, sizeof curve, "%.5f %.5f %.5f %.5f %.5f %.5f curveto", 3 * k, 8 * k, 9 * k, 8 * k,
                  11 * k, 2 * k);
    EXPECT_EQ(Eps(rings),
              Crlf({"s", "u", "2.83465 5.66929 moveto", curve, "2.83465 5.66929 lineto", "s", "s"}));

    // Plot text: from P0 along the curve to P3, every point within the flattening tolerance of
    // the curve (plus the unit truncation), then the line back.
    std::istringstream plt(Plt(rings));
    std::vector<std::pair<long, long>> pts;
    std::string cmd;
    std::vector<std::string> kinds;
    while (std::getline(plt, cmd)) {
        ASSERT_EQ(cmd.back(), '\r');
        long x = 0, y = 0;
        ASSERT_EQ(std::sscanf(cmd.c_str() + 2, "%ld,%ld;", &x, &y), 2) << cmd;
        kinds.push_back(cmd.substr(0, 2));
        pts.push_back({x, y});
    }
    ASSERT_GT(pts.size(), 20u);
    EXPECT_EQ(kinds.front(), "PU");
    for (size_t i = 1; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i], "PD");
    EXPECT_EQ(pts.front(), std::make_pair(40L, 80L));
    EXPECT_EQ(pts[pts.size() - 2], std::make_pair(440L, 80L));
    EXPECT_EQ(pts.back(), std::make_pair(40L, 80L));
    double lastT = 0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        // The curve is symmetric in x about 6; x(t) grows, so the parameter of x is unique.
        double lo = 0, hi = 1;
        const double x = pts[i].first / 40.0;
        for (int it = 0; it < 60; ++it) {
            const double t = (lo + hi) / 2, u = 1 - t;
            const double xt =
                u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            (xt < x ? lo : hi) = t;
        }
        const double t = lo, u = 1 - t;
        const double yt = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        EXPECT_NEAR(pts[i].second / 40.0, yt, 0.11) << i;
        EXPECT_GE(t, lastT - 1e-3);
        lastT = t;
    }
}

TEST(RingExportText, HandlesRunOnAcrossShapes) {
    CRingArray a, b;
    AddSquare(a, 0, 0, 1);
    AddRing(a, {Line(5, 5, 6, 6)});
    AddSquare(b, 0, 0, 1);
    int handle = 63;
    const std::string first = Dxf(a, handle);
    EXPECT_EQ(handle, 63 + (1 + 5 + 1) + (1 + 2 + 1));
    const int middle = handle;
    Dxf(b, handle);
    EXPECT_EQ(handle, middle + 7);
    // The second shape starts where the first stopped.
    CMemFile f;
    int again = middle;
    b.WriteDXF(f, again);
    char head[32];
    std::snprintf(head, sizeof head, "POLYLINE\r\n5\r\n%xd\r\n", unsigned(middle));
    EXPECT_EQ(Contents(f).find(head), 3u);
    EXPECT_EQ(first.find(head), std::string::npos);

    // The counter runs on through the sign bit as 32-bit hexadecimal (no signed overflow).
    CRingArray line;
    AddRing(line, {Line(0, 0, 1, 0)});
    int top = INT_MAX;
    const std::string wrapped = Dxf(line, top);
    for (const char* h : {"\r\n5\r\n7fffffffd\r\n", "\r\n5\r\n80000000d\r\n", "\r\n5\r\n80000001d\r\n",
                          "\r\n5\r\n80000002d\r\n"})
        EXPECT_NE(wrapped.find(h), std::string::npos) << h;
    EXPECT_EQ(top, INT_MIN + 3);
}

// Writes a comma-decimal locale definition and compiles it with localedef into folder; returns
// its name for LOCPATH = folder, or "" when localedef is missing.
std::string MakeDecimalCommaLocale(const TempDir& dir) {
    {
        std::ofstream def(dir.File("comma.def"));
        def << "comment_char %\nescape_char /\nLC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
               "grouping 3;3\nEND LC_NUMERIC\n";
        std::ofstream map(dir.File("ascii.map"));
        map << "<code_set_name> SUITEASCII\n<comment_char> %\n<escape_char> /\n<mb_cur_min> 1\n<mb_cur_max> "
               "1\n"
               "CHARMAP\n";
        char line[32];
        for (int c = 0; c < 128; ++c) {
            std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
            map << line;
        }
        map << "END CHARMAP\n";
    }
    const std::string localedef = FindProgram("localedef");
    if (localedef.empty()) return "";
    // -c: the locale is written although its other categories are missing (exit status 1).
    const int rc = RunProgram(
        localedef, {"-c", "-i", dir.File("comma.def"), "-f", dir.File("ascii.map"), dir.File("xx_XX")});
    if (rc < 0 || rc > 1) return "";
    std::ifstream probe(dir.File("xx_XX") + "/LC_NUMERIC");
    return probe ? "xx_XX" : "";
}

TEST(RingExportText, DecimalPointWhateverTheLocale) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string name = MakeDecimalCommaLocale(dir);
    if (name.empty()) GTEST_SKIP() << "localedef (Debian package libc-bin) is not installed";
    struct Restore {
        ~Restore() {
            std::setlocale(LC_NUMERIC, "C");
            unsetenv("LOCPATH");
        }
    } restore;
    setenv("LOCPATH", dir.File("").c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, name.c_str()), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the test locale does not write a decimal comma";

    CRingArray rings;
    AddRing(rings, {Line(0.5, 0.25, 1.5, 2)});
    EXPECT_EQ(Eps(rings), Crlf({"s", "u", "1.41732 0.70866 moveto", "4.25197 5.66929 lineto", "s", "s"}));
    int handle = 10;
    const std::string dxf = Dxf(rings, handle);
    EXPECT_NE(dxf.find("10\r\n0.500000\r\n20\r\n0.250000\r\n30\r\n0.000000\r\n"), std::string::npos);
    EXPECT_EQ(dxf.find(','), std::string::npos);
}

// --- the text of random sets against a line-by-line formatting ---

template <class... Args> void AppendLine(std::string& out, const char* fmt, Args... args) {
    char line[2048];
    const int n = std::snprintf(line, sizeof line, fmt, args...);
    ASSERT_GT(n, 0);
    ASSERT_LT(size_t(n), sizeof line);
    out.append(line, size_t(n));
}

// The points a ring is written with in plot and DXF text, flattened independently of the
// writers: the first figure's P0, a line's P3, a Bezier's subdivision points after its first.
std::vector<CDPoint> PlotPoints(const CRingArray& rings, int i) {
    std::vector<CDPoint> pts;
    for (int k = 0; k < rings.GetRingFigureNumber(i); ++k) {
        const tagFIGURE f = rings.GetFigure(i, k);
        if (k == 0) pts.push_back(f.P0);
        if (f.type == FIGURE_LINE) pts.push_back(f.P3);
        if (f.type != FIGURE_BEZIER) continue;
        CArray<CDPoint, CDPoint> control, flat;
        for (int j = 0; j < 4; ++j)
            control.Add(f.GetPoint(j));
        if (GetSplinePoint(control, flat, 0.001))
            for (INT_PTR j = 1; j < flat.GetSize(); ++j)
                pts.push_back(flat[j]);
    }
    return pts;
}

std::string EpsByLines(const CRingArray& rings) {
    const double k = 2.834645669291339;
    std::string out = "s\r\n";
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        out += "u\r\n";
        for (int j = 0; j < rings.GetRingFigureNumber(i); ++j) {
            const tagFIGURE f = rings.GetFigure(i, j);
            if (j == 0) AppendLine(out, "%.5f %.5f moveto\r\n", f.P0.x * k, f.P0.y * k);
            if (f.type == FIGURE_LINE) AppendLine(out, "%.5f %.5f lineto\r\n", f.P3.x * k, f.P3.y * k);
            if (f.type == FIGURE_BEZIER)
                AppendLine(out, "%.5f %.5f %.5f %.5f %.5f %.5f curveto\r\n", f.P1.x * k, f.P1.y * k,
                           f.P2.x * k, f.P2.y * k, f.P3.x * k, f.P3.y * k);
        }
        out += "s\r\n";
    }
    return out + "s\r\n";
}

std::string PltByLines(const CRingArray& rings) {
    const auto units = [](double mm) {
        const double v = mm * 40;
        if (std::isnan(v)) return 0;
        if (v >= 2147483647.0) return INT_MAX;
        if (v <= -2147483648.0) return INT_MIN;
        return int(v);
    };
    std::string out;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        const std::vector<CDPoint> pts = PlotPoints(rings, i);
        for (size_t j = 0; j < pts.size(); ++j)
            AppendLine(out, j == 0 ? "PU%d,%d;\r\n" : "PD%d,%d;\r\n", units(pts[j].x), units(pts[j].y));
    }
    return out;
}

std::string DxfByLines(const CRingArray& rings, int& handle) {
    std::string out;
    const auto next = [&] {
        const unsigned h = unsigned(handle);
        handle = int(h + 1u);
        return h;
    };
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        AppendLine(out, "0\r\nPOLYLINE\r\n5\r\n%xd\r\n8\r\n0\r\n66\r\n1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n",
                   next());
        for (const CDPoint& p : PlotPoints(rings, i))
            AppendLine(out, "0\r\nVERTEX\r\n5\r\n%xd\r\n8\r\n0\r\n10\r\n%.6f\r\n20\r\n%.6f\r\n30\r\n%.6f\r\n",
                       next(), p.x, p.y, 0.0);
        AppendLine(out, "0\r\nSEQEND\r\n5\r\n%xd\r\n8\r\n0\r\n", next());
    }
    return out;
}

// Rings of every figure type with coordinates of every kind: ordinary, exact halves of the
// last decimal (ties), huge, tiny, negative zero, infinities and NaN.
void RandomExportRings(CRingArray& set, unsigned seed, int rings) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    const auto coordinate = [&]() -> double {
        switch (rng() % 16) {
        case 0:
            return std::ldexp(double(int(rng() % 2000000) - 1000000), -int(rng() % 24)); // ties
        case 1:
            return unit(rng) * 1e300;
        case 2:
            return unit(rng) * 1e-7;
        case 3:
            return -0.0;
        case 4:
            return rng() % 2 ? HUGE_VAL : -HUGE_VAL;
        case 5:
            return rng() % 2 ? std::nan("") : -std::nan("");
        case 6:
            return unit(rng) * 6e7; // beyond the plot units' 32 bits
        default:
            return unit(rng) * 500;
        }
    };
    const auto point = [&] { return CDPoint(coordinate(), coordinate()); };
    // Beziers get small finite controls, so their flattening stays short.
    const auto near = [&](CDPoint c) { return CDPoint(c.x + unit(rng) * 3, c.y + unit(rng) * 3); };
    for (int r = 0; r < rings; ++r) {
        std::vector<tagFIGURE> figs;
        const int n = int(rng() % 12);
        for (int k = 0; k < n; ++k) {
            switch (rng() % 6) {
            case 0:
            case 1:
                figs.push_back(Line(point(), point()));
                break;
            case 2: {
                const CDPoint c(unit(rng) * 400, unit(rng) * 400);
                figs.push_back(Bezier(c, near(c), near(c), near(c)));
                break;
            }
            case 3:
                figs.push_back(Arc(point(), point(), point(), WORD(rng() % 3)));
                break;
            case 4:
                figs.push_back(Ellipse(CDPoint(unit(rng) * 100, unit(rng) * 100), 5, 3));
                break;
            default: {
                tagFIGURE other = Line(point(), point());
                other.type = 5;
                figs.push_back(other);
            }
            }
        }
        AddRing(set, figs);
    }
}

TEST(RingExportText, RandomSetsMatchTheLineByLineFormats) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Seeds 1 and 2 give sets whose text runs over several of the writers' buffers.
        CRingArray rings;
        RandomExportRings(rings, seed, seed <= 2 ? 3000 : 40);
        EXPECT_EQ(Eps(rings), EpsByLines(rings)) << seed;
        EXPECT_EQ(Plt(rings), PltByLines(rings)) << seed;
        int handle = int(0xFFFFFF00u + seed * 7), expectedHandle = handle; // runs over the wrap
        EXPECT_EQ(Dxf(rings, handle), DxfByLines(rings, expectedHandle)) << seed;
        EXPECT_EQ(handle, expectedHandle) << seed;
    }
}

TEST(RingExportText, FailingWriteThrowsAndKeepsTheWholeLinesWritten) {
    CRingArray rings;
    RandomExportRings(rings, 1, 3000);
    int handle = 63, expectedHandle = 63;
    struct Form {
        const char* name;
        std::function<void(CFile&)> write;
        std::string text;
    };
    const std::vector<Form> forms = {
        {"eps", [&](CFile& f) { rings.WriteEps(f); }, EpsByLines(rings)},
        {"plt", [&](CFile& f) { rings.WritePlt(f); }, PltByLines(rings)},
        {"dxf", [&](CFile& f) { rings.WriteDXF(f, handle); }, DxfByLines(rings, expectedHandle)},
    };
    for (const Form& form : forms) {
        // Room for a little more than half of the text.
        ASSERT_GT(form.text.size(), size_t(200000)) << form.name;
        std::vector<BYTE> buffer(form.text.size() / 2 + 1000);
        CMemFile f(buffer.data(), UINT(buffer.size()), 0);
        EXPECT_THROW(form.write(f), CFileException) << form.name;
        // What was written stays: a start of the text, ending at a line end.
        const std::string kept(reinterpret_cast<char*>(buffer.data()), size_t(f.GetPosition()));
        ASSERT_GT(kept.size(), size_t(2)) << form.name;
        EXPECT_TRUE(kept == form.text.substr(0, kept.size())) << form.name;
        EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n") << form.name;
    }

    CRingArray square;
    AddSquare(square, 0, 0, 1);
    CFile full;
    if (full.Open("/dev/full", CFile::modeWrite)) {
        EXPECT_THROW(square.WriteEps(full), CFileException);
        EXPECT_THROW(square.WriteDXF(full, handle), CFileException);
        EXPECT_THROW(square.WritePlt(full), CFileException);
    }
}

// --- read back by other programs ---

// The picture frame shared by the device context and the outside renderers: 100 dots per inch,
// so one pixel is 0.254 mm, on a page of 400 x 300 pixels.
constexpr int kW = 400, kH = 300;
constexpr double kPixelsPerMm = 1 / 0.254;

// A ring set with holes, curves, a self-crossing ring, an open ring and an ellipse (which the
// text forms leave undrawn), in millimetres with y down.
void PictureRings(CRingArray& rings) {
    AddPolygonRing(rings, {CDPoint(8, 8), CDPoint(40, 8), CDPoint(40, 40), CDPoint(8, 40)});
    AddPolygonRing(rings, {CDPoint(16, 16), CDPoint(32, 16), CDPoint(32, 32), CDPoint(16, 32)});
    AddCircleRing(rings, CDPoint(66, 24), 15, false);
    AddCircleRing(rings, CDPoint(66, 24), 6, true);
    std::vector<CDPoint> star;
    for (int k = 0; k < 5; ++k) {
        const double a = -1.570796325 + k * 4 * 3.14159265 / 5;
        star.push_back(CDPoint(24 + 14 * std::cos(a), 58 + 14 * std::sin(a)));
    }
    AddPolygonRing(rings, star);
    AddRing(rings,
            {Line(48, 50, 88, 50), Bezier(CDPoint(88, 50), CDPoint(99, 60), CDPoint(82, 76), CDPoint(70, 70)),
             Line(70, 70, 48, 50)});
    AddRing(rings,
            {Line(44.3, 41.2, 44.6, 46.7), Line(44.6, 46.7, 63.9, 47.1), Line(63.9, 47.1, 64.2, 41.6)});
    AddEllipseRing(rings, CDPoint(90, 12), 5);
}

// What the device context draws of the rings, in device pixels at 100 dots per inch: fill
// (even-odd, the Bezier pieces flattened) or the outlines (lines and the DC's own Beziers). A
// continuous coordinate v (in pixels) lies in pixel floor(v); fills cover the pixels whose
// centres lie inside, so their vertices are rounded, and lines pass through pixel floor(v).
Bitmap DrawWithDc(const CRingArray& rings, bool fill) {
    Canvas canvas(kW, kH);
    CDC& dc = canvas.dc;
    const double shift = fill ? 0.0 : -0.5;
    auto dev = [&](CDPoint p) {
        return POINT{LONG(std::lround(p.x * kPixelsPerMm + shift)),
                     LONG(std::lround(p.y * kPixelsPerMm + shift))};
    };
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush;
    brush.CreateSolidBrush(RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    if (fill) {
        dc.SelectStockObject(NULL_PEN);
        dc.SetPolyFillMode(ALTERNATE);
        std::vector<POINT> pts;
        std::vector<int> counts;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            const size_t before = pts.size();
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE f = rings.GetFigure(r, k);
                if (k == 0) pts.push_back(dev(f.P0));
                if (f.type == FIGURE_LINE) pts.push_back(dev(f.P3));
                if (f.type == FIGURE_BEZIER) {
                    CArray<CDPoint, CDPoint> chain, flat;
                    chain.Add(f.P0), chain.Add(f.P1), chain.Add(f.P2), chain.Add(f.P3);
                    GetSplinePoint(chain, flat, 0.01);
                    for (INT_PTR i = 1; i < flat.GetSize(); ++i)
                        pts.push_back(dev(flat[i]));
                }
            }
            if (pts.size() - before >= 3)
                counts.push_back(int(pts.size() - before));
            else
                pts.resize(before);
        }
        dc.PolyPolygon(pts.data(), counts.data(), int(counts.size()));
    } else {
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE f = rings.GetFigure(r, k);
                if (k == 0) dc.MoveTo(dev(f.P0));
                if (f.type == FIGURE_LINE) dc.LineTo(dev(f.P3));
                if (f.type == FIGURE_BEZIER) {
                    const POINT c[3] = {dev(f.P1), dev(f.P2), dev(f.P3)};
                    dc.PolyBezierTo(c, 3);
                }
            }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    const QImage img = canvas.Image();
    Bitmap out(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            out.Set(x, y, (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF);
    return out;
}

void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

// The EPS file of the drawing export: header, the rings' text and trailer. The header turns the
// page so that y runs down like the rings' y; fill paints all rings as one even-odd path, stroke
// draws each ring with the thinnest line.
std::string EpsFile(const CRingArray& rings, bool fill) {
    CMemFile body;
    rings.WriteEps(body);
    std::string s = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 288 216\r\n";
    s += fill ? "/s {} def /u {} def 0 0 .setfilladjust2\r\n"
              : "/s {stroke} def /u {newpath} def 0 setlinewidth\r\n";
    s += "0 216 translate 1 -1 scale\r\n";
    s += Contents(body);
    s += fill ? "eofill\r\nshowpage\r\n%%EOF\r\n" : "showpage\r\n%%EOF\r\n";
    return s;
}

class RingExportGhostscript : public ::testing::TestWithParam<bool> {};

TEST_P(RingExportGhostscript, PictureMatchesTheDeviceContext) {
    const bool fill = GetParam();
    const std::string gs = FindProgram("gs");
    if (gs.empty()) GTEST_SKIP() << "ghostscript (Debian package ghostscript) is not installed";
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    CRingArray rings;
    PictureRings(rings);
    WriteFile(dir.File("rings.eps"), EpsFile(rings, fill));
    ASSERT_EQ(RunProgram(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r100",
                              "-g" + std::to_string(kW) + "x" + std::to_string(kH),
                              "-sOutputFile=" + dir.File("rings.pbm"), dir.File("rings.eps")}),
              0);
    const Bitmap picture = ringexport_test::ReadPbm(dir.File("rings.pbm"));
    ASSERT_EQ(picture.w, kW);
    ASSERT_EQ(picture.h, kH);
    const Bitmap expected = DrawWithDc(rings, fill);
    ASSERT_GT(expected.Count(), fill ? 20000 : 1500);
    EXPECT_NEAR(picture.Count(), expected.Count(), expected.Count() / 10);
    std::string where;
    EXPECT_EQ(FarDifferences(picture, expected, &where), 0) << where;
}

INSTANTIATE_TEST_SUITE_P(FillAndStroke, RingExportGhostscript, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Fill" : "Stroke"; });

TEST(RingExportHp2xx, PlotMatchesTheDeviceContext) {
    const std::string hp2xx = FindProgram("hp2xx");
    if (hp2xx.empty()) GTEST_SKIP() << "hp2xx (Debian package hp2xx) is not installed";
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    CRingArray rings;
    PictureRings(rings);
    CMemFile body;
    rings.WritePlt(body);
    // True size at 100 dots per inch over the page's unit range.
    ASSERT_EQ(ringexport_test::PlotByHp2xx(hp2xx, dir, "rings", Contents(body), kW, kH), 0);
    const Bitmap plot = ringexport_test::ReadPbm(dir.File("rings.pbm"));
    ASSERT_GT(plot.w, kW);
    ASSERT_GT(plot.h, kH);
    // hp2xx puts continuous x (pixels) into column floor(x) + 1 and y, counted up from the
    // bottom row, likewise; the plot's y is the rings' y, so the picture comes out mirrored.
    Bitmap picture(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture.Set(x, y, plot.At(x + 1, plot.h - 2 - y));
    EXPECT_EQ(picture.Count(), plot.Count()) << "the plot reaches outside the page";
    const Bitmap expected = DrawWithDc(rings, false);
    ASSERT_GT(expected.Count(), 1500);
    EXPECT_NEAR(picture.Count(), expected.Count(), expected.Count() / 10);
    std::string where;
    EXPECT_EQ(FarDifferences(picture, expected, &where), 0) << where;
}

// The nearest parameter of a point on a cubic Bezier and its distance.
std::pair<double, double> NearestOnBezier(const tagFIGURE& f, double x, double y) {
    auto at = [&](double t) {
        const double u = 1 - t;
        const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
        return std::make_pair(
            u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y);
    };
    auto dist = [&](double t) {
        const auto p = at(t);
        return std::hypot(p.first - x, p.second - y);
    };
    double best = 0;
    for (int i = 0; i <= 4000; ++i)
        if (dist(i / 4000.0) < dist(best)) best = i / 4000.0;
    double lo = std::max(0.0, best - 1 / 4000.0), hi = std::min(1.0, best + 1 / 4000.0);
    for (int it = 0; it < 80; ++it) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        (dist(a) < dist(b) ? hi : lo) = (dist(a) < dist(b) ? b : a);
    }
    const double t = (lo + hi) / 2;
    return {t, dist(t)};
}

TEST(RingExportEzdxf, EntitiesAndCoordinatesReadBack) {
    // The Debian package goes with the system's interpreter.
    std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : FindProgram("python3");
    if (python.empty() || RunProgram(python, {"-c", "import ezdxf"}) != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Two shapes written one after the other with one handle counter, as the drawing export does.
    CRingArray first, second;
    PictureRings(first);
    AddRing(second, {Line(-3.25, 7.125, 1e-7, 2.5e3), Line(1e-7, 2.5e3, -3.25, 7.125)});
    CMemFile body;
    int handle = 63;
    first.WriteDXF(body, handle);
    second.WriteDXF(body, handle);
    const int last = handle;
    WriteFile(dir.File("rings.dxf"),
              "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + Contents(body) + "0\r\nENDSEC\r\n0\r\nEOF\r\n");
    ASSERT_EQ(RunProgram(python,
                         {std::string(SUITE_TEST_DATA) + "/export_dxf_dump.py", dir.File("rings.dxf")},
                         dir.File("dump.txt")),
              0);
    std::istringstream dump(ReadWholeFile(dir.File("dump.txt")));

    // What the rings say: per ring its figures; the vertices are checked against them.
    std::vector<std::pair<const CRingArray*, int>> rings;
    for (int r = 0; r < first.GetRingNumbers(); ++r)
        rings.push_back({&first, r});
    for (int r = 0; r < second.GetRingNumbers(); ++r)
        rings.push_back({&second, r});

    std::string word;
    int errors = -1;
    dump >> word >> errors;
    EXPECT_EQ(word, "audit");
    EXPECT_EQ(errors, 0);
    auto hex = [](int h) {
        char b[16];
        std::snprintf(b, sizeof b, "%xd", unsigned(h));
        return std::string(b);
    };
    int expectHandle = 63;
    for (const auto& [set, r] : rings) {
        std::string type, h, layer, closed;
        dump >> word >> type >> h >> layer >> closed;
        ASSERT_EQ(word, "entity");
        EXPECT_EQ(type, "POLYLINE");
        EXPECT_EQ(h, hex(expectHandle++));
        EXPECT_EQ(layer, "0");
        EXPECT_EQ(closed, "0");
        // The expected vertices: the first figure's start, each line's end, and for a Bezier
        // points on the curve with growing parameters, ending at P3, no chord farther than the
        // tolerance from the curve.
        int figure = 0;
        double lastT = 0;
        double px = 0, py = 0;
        bool started = false;
        const int n = set->GetRingFigureNumber(r);
        for (;;) {
            const std::streampos mark = dump.tellg();
            dump >> word;
            if (word != "vertex") {
                dump.seekg(mark);
                break;
            }
            std::string vh;
            double x = 0, y = 0, z = 1;
            dump >> vh >> x >> y >> z;
            EXPECT_EQ(vh, hex(expectHandle++));
            EXPECT_EQ(z, 0.0);
            if (!started) {
                const CDPoint p0 = set->GetFigure(r, 0).P0;
                EXPECT_NEAR(x, p0.x, 5.1e-7);
                EXPECT_NEAR(y, p0.y, 5.1e-7);
                started = true;
                px = x, py = y;
                while (figure < n && set->GetFigure(r, figure).type != FIGURE_LINE &&
                       set->GetFigure(r, figure).type != FIGURE_BEZIER)
                    ++figure;
                continue;
            }
            ASSERT_LT(figure, n) << "more vertices than the ring has";
            const tagFIGURE f = set->GetFigure(r, figure);
            if (f.type == FIGURE_LINE) {
                const CDPoint p3 = f.P3;
                EXPECT_NEAR(x, p3.x, 5.1e-7);
                EXPECT_NEAR(y, p3.y, 5.1e-7);
                ++figure;
                lastT = 0;
            } else {
                const auto [t, d] = NearestOnBezier(f, x, y);
                EXPECT_LT(d, 1e-5);
                EXPECT_GT(t, lastT);
                // The curve between two vertices stays near their chord.
                const auto [tm, dm] = NearestOnBezier(f, (x + px) / 2, (y + py) / 2);
                EXPECT_LT(dm, 0.0011);
                (void)tm;
                lastT = t;
                const CDPoint p3 = f.P3;
                if (std::fabs(x - p3.x) < 5.1e-7 && std::fabs(y - p3.y) < 5.1e-7) {
                    ++figure;
                    lastT = 0;
                }
            }
            px = x, py = y;
            while (figure < n && set->GetFigure(r, figure).type != FIGURE_LINE &&
                   set->GetFigure(r, figure).type != FIGURE_BEZIER)
                ++figure;
        }
        EXPECT_EQ(figure, n) << "ring " << r << " lost vertices";
        dump >> word >> h;
        EXPECT_EQ(word, "seqend");
        EXPECT_EQ(h, hex(expectHandle++));
    }
    EXPECT_EQ(expectHandle, last);
    dump >> word;
    EXPECT_TRUE(dump.eof()) << "more entities than rings: " << word;
}

} // namespace
