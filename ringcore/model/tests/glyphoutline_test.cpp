// TrueType glyph outlines as rings: hand-made native buffers (the conversion rules and the
// walk's limits), and glyphs of DejaVu Sans and WenQuanYi Micro Hei compared with the fonts' own
// outlines as fonttools reads them (tests/data/glyph_reference.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/tests/ringexport_util.h"

// fontconfig keeps part of its configuration reachable only from its memory-mapped caches, which
// LeakSanitizer does not scan; its report of that memory is not a leak of ours. Weak, so that
// another test file of this program may say the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using ringexport_test::CubicAreaTerm;
using ringexport_test::LineAreaTerm;
using ringexport_test::Pt;

const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

Pt P(const CDPoint& p) {
    return {p.x, p.y};
}

double RingArea(const CRingArray& rings, int r) {
    double a = 0;
    for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
        const tagFIGURE f = rings.GetFigure(r, k);
        if (f.type == FIGURE_LINE)
            a += LineAreaTerm(P(f.P0), P(f.P3));
        else if (f.type == FIGURE_BEZIER)
            a += CubicAreaTerm(P(f.P0), P(f.P1), P(f.P2), P(f.P3));
        else
            ADD_FAILURE() << "figure type " << f.type;
    }
    return a;
}

// Every figure starts exactly where the one before ends, and the ring ends where it starts.
bool Joined(const CRingArray& rings, int r) {
    const int n = rings.GetRingFigureNumber(r);
    if (n == 0) return false;
    for (int k = 0; k < n; ++k) {
        const CDPoint end = rings.GetFigure(r, k).P3, next = rings.GetFigure(r, (k + 1) % n).P0;
        if (end.x != next.x || end.y != next.y) return false;
    }
    return true;
}

// --- hand-made native buffers ---

// Builds a native buffer: polygons of records, every value little-endian.
class Native {
public:
    struct Fx {
        int16_t value;
        uint16_t fract;
    };
    static Fx F(double v) {
        const int32_t raw = int32_t(std::lround(v * 65536));
        return {int16_t(raw >> 16), uint16_t(raw & 0xFFFF)};
    }
    Native& Polygon(double x, double y) {
        start_ = bytes_.size();
        U32(0);
        U32(TT_POLYGON_TYPE);
        Point(F(x), F(y));
        return *this;
    }
    Native& Record(int type, const std::vector<std::pair<double, double>>& pts) {
        U16(uint16_t(type));
        U16(uint16_t(pts.size()));
        for (const auto& [x, y] : pts)
            Point(F(x), F(y));
        return *this;
    }
    // Writes the open polygon's byte count (or a given one).
    Native& End(long cb = -1) {
        const uint32_t v = cb < 0 ? uint32_t(bytes_.size() - start_) : uint32_t(cb);
        std::memcpy(&bytes_[start_], &v, 4);
        return *this;
    }
    Native& Raw(const std::vector<uint8_t>& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    void Point(Fx x, Fx y) { U16(x.fract), U16(uint16_t(x.value)), U16(y.fract), U16(uint16_t(y.value)); }
    void U16(uint16_t v) { bytes_.push_back(uint8_t(v)), bytes_.push_back(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    // A copy of exactly the bytes (so a read past them is caught by the address sanitizer).
    std::vector<char> Bytes() const { return std::vector<char>(bytes_.begin(), bytes_.end()); }

private:
    std::vector<uint8_t> bytes_;
    size_t start_ = 0;
};

void Convert(CRingArray& out, const std::vector<char>& b, LONG x0 = 0, LONG y0 = 0, long size = -1) {
    GetTrueType(out, tagPOINT{x0, y0}, size < 0 ? b.size() : size_t(size), b.data());
}

void ExpectFigure(const tagFIGURE& f, int type, std::vector<CDPoint> pts) {
    EXPECT_EQ(f.type, type);
    const CDPoint got[4] = {f.P0, f.P1, f.P2, f.P3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, pts[i].x, 1e-12) << "point " << i;
        EXPECT_NEAR(got[i].y, pts[i].y, 1e-12) << "point " << i;
    }
    EXPECT_EQ(f.direction, 0);
    EXPECT_EQ(f.lastWord, 0);
}

TEST(GlyphOutlineBuffer, LineRecordBecomesAClosedRingOfTrisectedLines) {
    Native n;
    n.Polygon(0, 0).Record(TT_PRIM_LINE, {{1, 0}, {1, 1}}).End();
    CRingArray rings;
    Convert(rings, n.Bytes(), 10, 20);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ASSERT_EQ(rings.GetRingFigureNumber(0), 3);
    // (0,0) -> (1,0) -> (1,1) -> (0,0) with y negated, at the origin (10, 20).
    ExpectFigure(rings.GetFigure(0, 0), FIGURE_LINE,
                 {{10, 20}, {10 + 1 / 3.0, 20}, {10 + 2 / 3.0, 20}, {11, 20}});
    ExpectFigure(rings.GetFigure(0, 1), FIGURE_LINE,
                 {{11, 20}, {11, 20 - 1 / 3.0}, {11, 20 - 2 / 3.0}, {11, 19}});
    ExpectFigure(rings.GetFigure(0, 2), FIGURE_LINE,
                 {{11, 19}, {11 - 1 / 3.0, 19 + 1 / 3.0}, {11 - 2 / 3.0, 19 + 2 / 3.0}, {10, 20}});
    EXPECT_EQ(rings.GetRingAttr(0), 0);
}

TEST(GlyphOutlineBuffer, FixedFractionsAndOrigin) {
    Native n;
    // 2 + 0x8000 / 65536 = 2.5; -1.25 is integer part -2 with the fraction 0xC000.
    n.Polygon(2.5, -1.25).Record(TT_PRIM_LINE, {{3.75, 0.5}}).End();
    const std::vector<char> b = n.Bytes();
    EXPECT_EQ(uint8_t(b[8]), 0x00);
    EXPECT_EQ(uint8_t(b[9]), 0x80);
    EXPECT_EQ(uint8_t(b[10]), 0x02);
    CRingArray rings;
    Convert(rings, b, -100, 7);
    ASSERT_EQ(rings.GetRingFigureNumber(0), 2);
    const CDPoint a = rings.GetFigure(0, 0).P0, c = rings.GetFigure(0, 0).P3;
    EXPECT_EQ(a.x, -97.5);
    EXPECT_EQ(a.y, 8.25);
    EXPECT_EQ(c.x, -96.25);
    EXPECT_EQ(c.y, 6.5);
}

// A quadratic piece degree-elevated by hand.
std::vector<CDPoint> Cubic(CDPoint q0, CDPoint q1, CDPoint q2) {
    return {q0, CDPoint((q0.x + 2 * q1.x) / 3, (q0.y + 2 * q1.y) / 3),
            CDPoint((2 * q1.x + q2.x) / 3, (2 * q1.y + q2.y) / 3), q2};
}

TEST(GlyphOutlineBuffer, QuadraticRecordsBecomeCubicPieces) {
    // start (0,0); controls c1 (0,4), c2 (4,4); on-curve e (4,0); then the closing line.
    Native n;
    n.Polygon(0, 0).Record(TT_PRIM_QSPLINE, {{0, 4}, {4, 4}, {4, 0}}).End();
    CRingArray rings;
    Convert(rings, n.Bytes());
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ASSERT_EQ(rings.GetRingFigureNumber(0), 3);
    const CDPoint s(0, 0), c1(0, -4), c2(4, -4), e(4, 0), m(2, -4);
    ExpectFigure(rings.GetFigure(0, 0), FIGURE_BEZIER, Cubic(s, c1, m));
    ExpectFigure(rings.GetFigure(0, 1), FIGURE_BEZIER, Cubic(m, c2, e));
    ExpectFigure(rings.GetFigure(0, 2), FIGURE_LINE, {e, CDPoint(8 / 3.0, 0), CDPoint(4 / 3.0, 0), s});
    // The ring follows the font's curve through its on-curve point e: its area is that of the
    // two parabolic arcs sampled finely and closed by the line back to the start.
    double sampled = 0;
    Pt prev{0, 0};
    auto quad = [](CDPoint a, CDPoint b, CDPoint c, double t) {
        const double u = 1 - t;
        return Pt{u * u * a.x + 2 * u * t * b.x + t * t * c.x, u * u * a.y + 2 * u * t * b.y + t * t * c.y};
    };
    for (int piece = 0; piece < 2; ++piece)
        for (int i = 1; i <= 20000; ++i) {
            const Pt p = piece == 0 ? quad(s, c1, m, i / 20000.0) : quad(m, c2, e, i / 20000.0);
            sampled += LineAreaTerm(prev, p);
            prev = p;
        }
    sampled += LineAreaTerm(prev, Pt{0, 0});
    EXPECT_NEAR(RingArea(rings, 0), sampled, 1e-6);
}

TEST(GlyphOutlineBuffer, SeveralRecordsCloseOnlyWhenTheyEndAway) {
    // Ends away from the start: a closing line.
    Native open;
    open.Polygon(0, 0).Record(TT_PRIM_LINE, {{10, 0}}).Record(TT_PRIM_QSPLINE, {{10, 10}, {5, 10}}).End();
    // Ends on the start: no closing line.
    Native closed;
    closed.Polygon(0, 0)
        .Record(TT_PRIM_LINE, {{10, 0}})
        .Record(TT_PRIM_QSPLINE, {{10, 10}, {0, 10}, {0, 0}})
        .End();
    CRingArray rings;
    Convert(rings, open.Bytes());
    Convert(rings, closed.Bytes());
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    ASSERT_EQ(rings.GetRingFigureNumber(0), 3);
    EXPECT_EQ(rings.GetFigure(0, 1).type, FIGURE_BEZIER);
    ExpectFigure(rings.GetFigure(0, 2), FIGURE_LINE,
                 {{5, -10}, {10 / 3.0, -20 / 3.0}, {5 / 3.0, -10 / 3.0}, {0, 0}});
    ASSERT_EQ(rings.GetRingFigureNumber(1), 3);
    ExpectFigure(rings.GetFigure(1, 1), FIGURE_BEZIER, Cubic({10, 0}, {10, -10}, {5, -10}));
    ExpectFigure(rings.GetFigure(1, 2), FIGURE_BEZIER, Cubic({5, -10}, {0, -10}, {0, 0}));
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(Joined(rings, r)) << r;
    // Square 10 x 10 less nothing: the second ring's area lies between the triangle and the box.
    EXPECT_LT(RingArea(rings, 1), -50);
    EXPECT_GT(RingArea(rings, 1), -100);
}

TEST(GlyphOutlineBuffer, WalkStopsAtBadCountsWithoutReadingPastTheBuffer) {
    auto good = [](Native& n, double x) {
        n.Polygon(x, 0).Record(TT_PRIM_LINE, {{x + 1, 0}, {x + 1, 1}}).End();
    };
    struct Case {
        const char* what;
        std::vector<char> bytes;
        long size;
        int rings;
    };
    std::vector<Case> cases;
    {
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {}).End();
        good(n, 9);
        cases.push_back({"no points in the first record ends the walk", n.Bytes(), -1, 1});
    }
    {
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}}).End(0);
        good(n, 9);
        cases.push_back({"byte count 0", n.Bytes(), -1, 1});
    }
    {
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}}).End(12);
        cases.push_back({"byte count smaller than a header and a record", n.Bytes(), -1, 1});
    }
    {
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}}).End(4096);
        cases.push_back({"byte count past the buffer", n.Bytes(), -1, 1});
    }
    {
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}, {6, 1}}).End();
        good(n, 9);
        const std::vector<char> b = n.Bytes();
        cases.push_back({"size cuts the second polygon", b, long(b.size()) - 40, 1});
    }
    {
        // The first record claims 9 points in a polygon that holds 2.
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}, {6, 1}}).End();
        std::vector<char> b = n.Bytes();
        b[36 + 16 + 2] = 9;
        good(n, 9);
        cases.push_back({"first record's points pass the polygon", b, -1, 1});
    }
    {
        // A later record runs past its polygon: that polygon is dropped and the walk ends.
        Native n;
        good(n, 0);
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}}).Record(TT_PRIM_QSPLINE, {{7, 1}, {5, 1}}).End();
        good(n, 9);
        std::vector<char> b = n.Bytes();
        b[36 + 16 + 12 + 2] = 50;
        cases.push_back({"later record's points pass the polygon", b, -1, 1});
    }
    {
        // Two bytes after the last record: too few for a record header.
        Native n;
        n.Polygon(5, 0).Record(TT_PRIM_LINE, {{6, 0}}).Record(TT_PRIM_LINE, {{6, 1}}).Raw({0, 0}).End();
        cases.push_back({"polygon ends inside a record header", n.Bytes(), -1, 0});
    }
    {
        Native n;
        good(n, 0);
        std::vector<char> b = n.Bytes();
        b.resize(b.size() + 10, 0);
        cases.push_back({"zero padding after the last polygon", b, -1, 1});
    }
    {
        Native n;
        good(n, 0);
        cases.push_back({"size 0", n.Bytes(), 0, 0});
    }
    for (const Case& c : cases) {
        CRingArray rings;
        Convert(rings, c.bytes, 0, 0, c.size);
        EXPECT_EQ(rings.GetRingNumbers(), c.rings) << c.what;
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            EXPECT_TRUE(Joined(rings, r)) << c.what;
    }
    CRingArray none;
    GetTrueType(none, tagPOINT{0, 0}, 100, nullptr);
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

TEST(GlyphOutlineBuffer, BuildingBlocks) {
    const tagPOINTFX pts[4] = {{{0, 1}, {0, 0}}, {{0, 2}, {0, 2}}, {{0, 4}, {0, 2}}, {{0, 5}, {0, 0}}};
    CArray<CDPoint, CDPoint> out;
    out.Add(CDPoint(99, 99));
    GetLineRing(out, tagPOINT{1, 1}, pts, 4);
    ASSERT_EQ(out.GetSize(), 4);
    EXPECT_EQ(out[1].x, 3);
    EXPECT_EQ(out[1].y, -1);
    // Four points: two controls with an implied on-curve point between them, 3 * 2 + 1 points.
    GetSplineRing(out, tagPOINT{0, 0}, pts, 4);
    ASSERT_EQ(out.GetSize(), 7);
    EXPECT_EQ(out[3].x, 3);
    EXPECT_EQ(out[3].y, -2);
    // Three points give one cubic.
    GetSplineRing(out, tagPOINT{0, 0}, pts, 3);
    EXPECT_EQ(out.GetSize(), 4);
    const CDPoint q[3] = {CDPoint(0, 0), CDPoint(3, 6), CDPoint(6, 0)};
    CDPoint c[4];
    GetSpline3Points(c, q);
    EXPECT_EQ(c[1].x, 2);
    EXPECT_EQ(c[1].y, 4);
    EXPECT_EQ(c[2].x, 4);
    EXPECT_EQ(c[2].y, 4);
    // GetTTF puts the start at both ends, GetHeadTTF only in front, GetHeadTailTTF head and tail.
    CFigureArray f;
    GetTTF(f, tagPOINT{0, 0}, pts[0], 2, pts + 1, TT_PRIM_LINE);
    EXPECT_EQ(f.GetSizes(), 3);
    f.RemoveAll();
    GetHeadTTF(f, tagPOINT{0, 0}, pts[0], 2, pts + 1, TT_PRIM_LINE);
    EXPECT_EQ(f.GetSizes(), 2);
    f.RemoveAll();
    GetHeadTailTTF(f, tagPOINT{0, 0}, pts[0], pts[3], 0, nullptr, TT_PRIM_LINE);
    ASSERT_EQ(f.GetSizes(), 1);
    EXPECT_EQ(CDPoint(f.GetAt(0).P3).x, 5);
    // The single-record form of GetTTF keeps its list: start, c1, c2, e, start.
    f.RemoveAll();
    GetTTF(f, tagPOINT{0, 0}, pts[0], 3, pts + 1, TT_PRIM_QSPLINE);
    ASSERT_EQ(f.GetSizes(), 3);
    EXPECT_EQ(CDPoint(f.GetAt(0).P3).x, 3);
    EXPECT_EQ(CDPoint(f.GetAt(1).P3).x, 4.5);
    EXPECT_EQ(CDPoint(f.GetAt(2).P3).x, 1);
    // Too few points make nothing.
    f.RemoveAll();
    GetSpline(f, tagPOINT{0, 0}, pts, 1, TT_PRIM_QSPLINE);
    GetSpline(f, tagPOINT{0, 0}, pts, 1, TT_PRIM_LINE);
    GetSpline(f, tagPOINT{0, 0}, pts, 0, TT_PRIM_LINE);
    EXPECT_EQ(f.GetSizes(), 0);
}

// --- fonts ---

struct GlyphRef {
    UINT code;
    UINT index;
    std::vector<double> areas;
};
struct FaceRef {
    std::string name;
    int charset = 0;
    int upem = 0;
    std::vector<GlyphRef> glyphs;
};

std::vector<FaceRef> ReadReference() {
    std::vector<FaceRef> faces;
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/glyph_reference.txt");
    EXPECT_TRUE(in) << "glyph_reference.txt is missing";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("face ", 0) == 0) {
            FaceRef f;
            const size_t bar1 = line.find(" | charset "), bar2 = line.find(" | upem ");
            f.name = line.substr(5, bar1 - 5);
            f.charset = std::atoi(line.c_str() + bar1 + 11);
            f.upem = std::atoi(line.c_str() + bar2 + 8);
            faces.push_back(f);
        } else if (line.rfind("glyph ", 0) == 0 && !faces.empty()) {
            std::istringstream ss(line.substr(6));
            GlyphRef g;
            int contours = 0;
            ss >> std::hex >> g.code >> std::dec >> g.index >> contours;
            for (int i = 0; i < contours; ++i) {
                double a = 0;
                ss >> a;
                g.areas.push_back(a);
            }
            EXPECT_TRUE(ss) << line;
            faces.back().glyphs.push_back(g);
        }
    }
    EXPECT_EQ(faces.size(), 2u);
    return faces;
}

// Contours of DejaVu Sans with at most two on-curve points, as a polygon of a single B-spline
// record (tests/data/glyph_reference.txt, "single" lines, font units).
struct SingleRef {
    std::string what;
    double sx = 0, sy = 0;
    std::vector<std::pair<double, double>> points;
    double area = 0;
};

std::vector<SingleRef> ReadSingleRecords() {
    std::vector<SingleRef> out;
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/glyph_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("single ", 0) != 0) continue;
        std::istringstream ss(line.substr(7));
        SingleRef s;
        std::string code;
        int contour = 0, n = 0;
        ss >> code >> contour >> s.sx >> s.sy >> n;
        for (int i = 0; i < n; ++i) {
            double x = 0, y = 0;
            ss >> x >> y;
            s.points.push_back({x, y});
        }
        ss >> s.area;
        EXPECT_TRUE(ss) << line;
        s.what = "U+" + code + " contour " + std::to_string(contour);
        out.push_back(s);
    }
    return out;
}

TEST(GlyphOutlineBuffer, SingleCurveRecordFollowsTheFontsContour) {
    // A polygon whose only record is a B-spline: its last point lies on the curve like that of
    // every record, so the ring runs through it and closes with a line only when it ends away
    // from the start. Feeding the record through start ... e, start would turn e into a control
    // point: for these contours of a real font the area would then be wrong.
    const std::vector<SingleRef> refs = ReadSingleRecords();
    ASSERT_EQ(refs.size(), 3u);
    for (const SingleRef& s : refs) {
        SCOPED_TRACE(s.what);
        Native n;
        n.Polygon(s.sx, s.sy).Record(TT_PRIM_QSPLINE, s.points).End();
        CRingArray rings;
        Convert(rings, n.Bytes());
        ASSERT_EQ(rings.GetRingNumbers(), 1);
        EXPECT_TRUE(Joined(rings, 0));
        EXPECT_NEAR(RingArea(rings, 0), -s.area, 1e-9 * std::fabs(s.area));
        const auto [ex, ey] = s.points.back();
        bool throughEnd = false;
        for (int k = 0; k < rings.GetRingFigureNumber(0); ++k) {
            const CDPoint p = rings.GetFigure(0, k).P3;
            throughEnd = throughEnd || (p.x == ex && p.y == -ey);
        }
        EXPECT_TRUE(throughEnd);
    }
}

// A memory DC with the face at 512 pixels to the em.
struct FontDc {
    CDC dc;
    CFont font;
    CFont* old = nullptr;
    FontDc(const std::string& face, int charset, int height = -512) {
        dc.CreateCompatibleDC(nullptr);
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = BYTE(charset);
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        font.CreateFontIndirect(&lf);
        old = dc.SelectObject(&font);
    }
    ~FontDc() { dc.SelectObject(old); }
};

// The native outline through the text request (double-byte aware), or for single bytes
// through the single-byte request, with the size learnt first.
std::vector<char> FetchNative(CDC& dc, const unsigned char* text, int length, bool singleByte = false) {
    const char* bytes = reinterpret_cast<const char*>(text);
    const int need = singleByte ? GetEnglishTTFTextBorder(nullptr, 0, &dc, bytes, length)
                                : GetTTFTextBorder(nullptr, 0, &dc, text, length);
    if (need >= 0) return {};
    std::vector<char> buf(size_t(-need), 'x');
    EXPECT_EQ(singleByte ? GetEnglishTTFTextBorder(buf.data(), buf.size(), &dc, bytes, length)
                         : GetTTFTextBorder(buf.data(), buf.size(), &dc, text, length),
              -need);
    return buf;
}

std::vector<unsigned char> Bytes(UINT code) {
    if (code < 0x100) return {static_cast<unsigned char>(code)};
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)};
}

TEST(GlyphOutlineBuffer, DamagedBuffersGiveJoinedRingsOnly) {
    // A real outline with curves and several polygons, damaged at random: bytes changed, the
    // size cut. Every ring that comes out is still a closed chain; nothing is read past the
    // bytes (the address sanitizer build checks that).
    FontDc f("DejaVu Sans", ANSI_CHARSET, -64);
    const std::vector<char> real = FetchNative(f.dc, reinterpret_cast<const unsigned char*>("&"), 1);
    ASSERT_GT(real.size(), 100u);
    std::mt19937 rng(13);
    for (int round = 0; round < 3000; ++round) {
        std::vector<char> b = real;
        const int changes = 1 + int(rng() % 4);
        for (int k = 0; k < changes; ++k)
            b[rng() % b.size()] = char(rng() % 4 == 0 ? 0 : rng());
        if (rng() % 3 == 0) b.resize(rng() % b.size());
        CRingArray rings;
        GetTrueType(rings, tagPOINT{int(rng() % 100), -int(rng() % 100)}, b.size(), b.data());
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            ASSERT_TRUE(Joined(rings, r)) << "round " << round << " ring " << r;
    }
}

TEST(GlyphOutlineFont, RingsMatchTheFontsOwnContours) {
    for (const FaceRef& face : ReadReference()) {
        FontDc f(face.name, face.charset);
        const double s = 512.0 / face.upem;
        for (const GlyphRef& g : face.glyphs) {
            SCOPED_TRACE(face.name + " " + std::to_string(g.code));
            const std::vector<unsigned char> text = Bytes(g.code);
            const std::vector<char> buf = FetchNative(f.dc, text.data(), int(text.size()), g.code < 0x100);
            ASSERT_FALSE(buf.empty());
            CRingArray rings;
            GetTrueType(rings, tagPOINT{0, 0}, buf.size(), buf.data());
            ASSERT_EQ(rings.GetRingNumbers(), int(g.areas.size()));
            for (int r = 0; r < rings.GetRingNumbers(); ++r) {
                EXPECT_TRUE(Joined(rings, r)) << "contour " << r;
                // y is turned down, so the sense of every contour flips.
                const double want = -g.areas[size_t(r)] * s * s;
                EXPECT_NEAR(RingArea(rings, r), want, 1e-6 * std::fabs(want) + 1e-3) << "contour " << r;
            }
        }
    }
}

TEST(GlyphOutlineFont, TextAdvancesByCellIncrementOnTheBaseline) {
    const std::vector<FaceRef> faces = ReadReference();
    ASSERT_EQ(faces.size(), 2u);
    const FaceRef& wqy = faces[1];
    FontDc f(wqy.name, wqy.charset);
    TEXTMETRIC tm{};
    ASSERT_TRUE(f.dc.GetTextMetrics(&tm));
    GLYPHMETRICS gmA{};
    ASSERT_NE(f.dc.GetGlyphOutline('A', GGO_METRICS, &gmA, 0, nullptr, &kIdentity), GDI_ERROR);
    ASSERT_GT(gmA.gmCellIncX, 0);

    // The bytes 41 B0 A1: "A" and then the character B0A1, one cell increment further on.
    const unsigned char text[] = {0x41, 0xB0, 0xA1};
    CRingArray all;
    const tagPOINT origin{100, 50};
    EXPECT_EQ(GetTTFTextBorder(all, &f.dc, origin, text, 3), 1);
    CRingArray a, b;
    const std::vector<char> na = FetchNative(f.dc, text, 1), nb = FetchNative(f.dc, text + 1, 2);
    const LONG baseline = origin.y + tm.tmHeight - tm.tmDescent;
    GetTrueType(a, tagPOINT{origin.x, baseline}, na.size(), na.data());
    GetTrueType(b, tagPOINT{origin.x + gmA.gmCellIncX, baseline}, nb.size(), nb.data());
    const GlyphRef* ref = nullptr;
    for (const GlyphRef& g : wqy.glyphs)
        if (g.code == 0xB0A1) ref = &g;
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(b.GetRingNumbers(), int(ref->areas.size()));
    ASSERT_EQ(all.GetRingNumbers(), a.GetRingNumbers() + b.GetRingNumbers());
    for (int r = 0; r < all.GetRingNumbers(); ++r) {
        const CRingArray& one = r < a.GetRingNumbers() ? a : b;
        const int k = r < a.GetRingNumbers() ? r : r - a.GetRingNumbers();
        ASSERT_EQ(all.GetRingFigureNumber(r), one.GetRingFigureNumber(k));
        for (int i = 0; i < all.GetRingFigureNumber(r); ++i) {
            const tagFIGURE x = all.GetFigure(r, i), y = one.GetFigure(k, i);
            EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << r << " " << i;
        }
    }
    // The glyph sits on the baseline: its box reaches above it by about the ascent of the
    // character, and the em box starts at the cell top.
    const CDRect box = b.GetOutRect();
    EXPECT_LT(box.top, baseline);
    EXPECT_GT(box.top, origin.y);
    EXPECT_GT(box.left, origin.x + gmA.gmCellIncX - 1);

    // The CString form and the single-byte form agree on plain ASCII.
    CRingArray viaString, viaEnglish;
    EXPECT_EQ(GetTTFStringBorder(viaString, &f.dc, origin, CString("\x41\xB0\xA1")), 1);
    EXPECT_EQ(viaString.GetRingNumbers(), all.GetRingNumbers());
    EXPECT_EQ(GetEnglishTTFTextBorder(viaEnglish, &f.dc, origin, "AA", 2), 1);
    EXPECT_EQ(viaEnglish.GetRingNumbers(), 2 * a.GetRingNumbers());
    EXPECT_EQ(CDPoint(viaEnglish.GetFigure(a.GetRingNumbers(), 0).P0).x,
              CDPoint(a.GetFigure(0, 0).P0).x + gmA.gmCellIncX);
}

TEST(GlyphOutlineFont, LeadByteWithoutTrailIsDropped) {
    FontDc f("WenQuanYi Micro Hei", GB2312_CHARSET);
    const unsigned char lone[] = {0x41, 0xB0};
    CRingArray both, onlyA;
    EXPECT_EQ(GetTTFTextBorder(both, &f.dc, tagPOINT{0, 0}, lone, 2), 1);
    EXPECT_EQ(GetTTFTextBorder(onlyA, &f.dc, tagPOINT{0, 0}, lone, 1), 1);
    EXPECT_GT(onlyA.GetRingNumbers(), 0);
    EXPECT_EQ(both.GetRingNumbers(), onlyA.GetRingNumbers());
    char buf[64];
    EXPECT_EQ(GetTTFTextBorder(buf, sizeof buf, &f.dc, lone + 1, 1), 0);
    EXPECT_EQ(GetTTFTextBmpLength(&f.dc, reinterpret_cast<const char*>(lone + 1), 1), 0);
}

TEST(GlyphOutlineFont, RequestProtocol) {
    FontDc f("DejaVu Sans", ANSI_CHARSET);
    const unsigned char a[] = {'A'};
    GLYPHMETRICS gm{};
    const DWORD size = f.dc.GetGlyphOutline('A', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 0u);
    std::vector<char> direct(size);
    f.dc.GetGlyphOutline('A', GGO_NATIVE, &gm, size, direct.data(), &kIdentity);

    EXPECT_EQ(GetTTFTextBorder(nullptr, 0, &f.dc, a, 1), -int(size));
    EXPECT_EQ(GetTTFTextBorder(nullptr, size, &f.dc, a, 1), int(size));
    std::vector<char> buf(size + 16, 'x');
    EXPECT_EQ(GetTTFTextBorder(buf.data(), buf.size(), &f.dc, a, 1), int(size));
    EXPECT_EQ(std::memcmp(buf.data(), direct.data(), size), 0);
    EXPECT_EQ(buf[size], 0) << "the buffer is zero-filled first";
    // Too small: nothing copied, the buffer only zero-filled.
    std::vector<char> small(size - 1, 'x');
    EXPECT_EQ(GetTTFTextBorder(small.data(), small.size(), &f.dc, a, 1), -int(size));
    EXPECT_EQ(std::count(small.begin(), small.end(), 0), long(small.size()));
    EXPECT_EQ(GetTTFTextBorder(buf.data(), buf.size(), &f.dc, a, 0), 0);
    EXPECT_EQ(GetTTFTextBorder(buf.data(), buf.size(), nullptr, a, 1), 0);
    // A blank glyph has no outline.
    const unsigned char space[] = {' '};
    EXPECT_EQ(GetTTFTextBorder(buf.data(), buf.size(), &f.dc, space, 1), 0);
    CRingArray blank;
    EXPECT_EQ(GetTTFTextBorder(blank, &f.dc, tagPOINT{0, 0}, space, 1), 1);
    EXPECT_EQ(blank.GetRingNumbers(), 0);

    // The single-byte form reads 0xE9 as a character of its own (the text form takes it for a
    // lead byte without its trail).
    const DWORD eSize = f.dc.GetGlyphOutline(0xE9, GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(eSize, GDI_ERROR);
    std::vector<char> e1(eSize), e2(eSize);
    f.dc.GetGlyphOutline(0xE9, GGO_NATIVE, &gm, eSize, e1.data(), &kIdentity);
    EXPECT_EQ(GetEnglishTTFTextBorder(e2.data(), e2.size(), &f.dc, "\xe9", 1), int(eSize));
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(
        GetTTFTextBorder(e2.data(), e2.size(), &f.dc, reinterpret_cast<const unsigned char*>("\xe9"), 1), 0);

    // The glyph-index form with the index fonttools gives for "A".
    const std::vector<FaceRef> faces = ReadReference();
    ASSERT_FALSE(faces.empty());
    ASSERT_EQ(faces[0].glyphs[0].code, UINT('A'));
    std::vector<char> byIndex(size);
    EXPECT_EQ(GetArabTTFTextBorder(nullptr, 0, &f.dc, faces[0].glyphs[0].index, 1), -int(size));
    EXPECT_EQ(GetArabTTFTextBorder(byIndex.data(), size, &f.dc, faces[0].glyphs[0].index, 1), int(size));
    EXPECT_EQ(byIndex, direct);
    EXPECT_EQ(GetArabTTFTextBorder(byIndex.data(), size, &f.dc, faces[0].glyphs[0].index, 0), 0);
    EXPECT_EQ(GetArabTTFTextBorder(byIndex.data(), size, &f.dc, 0xFFFFFF, 1), 0);

    // Without a usable context every form fails.
    CDC none;
    CRingArray rings;
    EXPECT_EQ(GetTTFTextBorder(rings, &none, tagPOINT{0, 0}, a, 1), 0);
    EXPECT_EQ(GetTTFTextBorder(rings, nullptr, tagPOINT{0, 0}, a, 1), 0);
    EXPECT_EQ(GetEnglishTTFTextBorder(rings, &none, tagPOINT{0, 0}, "A", 1), 0);
    EXPECT_EQ(rings.GetRingNumbers(), 0);
}

TEST(GlyphOutlineFont, BitmapOfTheFirstCharacter) {
    FontDc f("DejaVu Sans", ANSI_CHARSET, -64);
    const int size = GetTTFTextBmpLength(&f.dc, "O", 1);
    ASSERT_GT(size, 0);
    std::vector<char> bits(size_t(size) + 8, 'x');
    int rows = -1, cols = -1;
    EXPECT_EQ(GetTTFTextBmp(bits.data(), size, rows, cols, &f.dc, "O", 1), size);
    // Rows of bits padded to 4 bytes.
    EXPECT_EQ(size, (cols + 31) / 32 * 4 * rows);
    EXPECT_EQ(bits[size_t(size)], 'x') << "written past the size";
    // The black box is the outline's box, to the pixel.
    CRingArray ring;
    GetTTFTextBorder(ring, &f.dc, tagPOINT{0, 0}, reinterpret_cast<const unsigned char*>("O"), 1);
    const CDRect box = ring.GetOutRect();
    EXPECT_NEAR(cols, box.Width(), 2.0);
    EXPECT_NEAR(rows, box.Height(), 2.0);
    // The middle of the "O" is empty, its left stroke inked.
    const int pitch = (cols + 31) / 32 * 4;
    auto ink = [&](int x, int y) {
        return (static_cast<unsigned char>(bits[size_t(y) * pitch + x / 8]) >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(ink(cols / 2, rows / 2), 0);
    EXPECT_EQ(ink(1, rows / 2), 1);

    // A buffer too small is refused without writing past it.
    std::vector<char> small(size_t(size) / 2, 'x');
    EXPECT_EQ(GetTTFTextBmp(small.data(), int(small.size()), rows, cols, &f.dc, "O", 1), -1);
    EXPECT_EQ(GetTTFTextBmp(small.data(), -5, rows, cols, &f.dc, "O", 1), size);
    EXPECT_EQ(GetTTFTextBmp(bits.data(), size, rows, cols, &f.dc, "O", 0), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(cols, 0);
    EXPECT_EQ(GetTTFTextBmpLength(&f.dc, "O", 0), 0);
}

} // namespace
