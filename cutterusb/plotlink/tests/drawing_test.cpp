// A line of glyph outlines exported as HPGL by the ring set, planned into a job file and read
// back: the replayed records follow every stroke, the ramps stay within the speed plan and no
// record passes 25000 pulses on its main axis.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "cutterusb/plotlink/tests/jobreader.h"
#include "platform/base/file.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

using jobtest::Feeder;
using jobtest::Job;

namespace {

// A native glyph outline buffer: polygons of line and quadratic spline records in 16.16 fixed.
class Outline {
public:
    Outline& Polygon(double x, double y) {
        m_start = m_b.size();
        U32(0);
        U32(TT_POLYGON_TYPE);
        Fx(x), Fx(y);
        return *this;
    }
    Outline& Record(int type, std::vector<std::pair<double, double>> pts) {
        U16(uint16_t(type));
        U16(uint16_t(pts.size()));
        for (auto [x, y] : pts)
            Fx(x), Fx(y);
        return *this;
    }
    Outline& End() {
        const uint32_t cb = uint32_t(m_b.size() - m_start);
        std::memcpy(&m_b[m_start], &cb, 4);
        return *this;
    }
    const std::vector<char>& Bytes() const { return m_b; }

private:
    void U16(uint16_t v) { m_b.push_back(char(v)), m_b.push_back(char(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void Fx(double v) {
        const int32_t raw = int32_t(std::lround(v * 65536));
        U16(uint16_t(raw & 0xFFFF)), U16(uint16_t(uint32_t(raw) >> 16));
    }
    std::vector<char> m_b;
    size_t m_start = 0;
};

// An "O" (two spline rings), an "L" (lines) and a "D" (lines and a spline), 20 units high.
std::vector<Outline> Glyphs() {
    Outline o;
    o.Polygon(10, 0)
        .Record(TT_PRIM_QSPLINE, {{20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}, {0, 10}, {0, 0}, {10, 0}})
        .End();
    o.Polygon(10, 4)
        .Record(TT_PRIM_QSPLINE, {{4, 4}, {4, 10}, {4, 16}, {10, 16}, {16, 16}, {16, 10}, {16, 4}, {10, 4}})
        .End();
    Outline l;
    l.Polygon(0, 0).Record(TT_PRIM_LINE, {{0, 20}, {4, 20}, {4, 4}, {14, 4}, {14, 0}}).End();
    Outline d;
    d.Polygon(0, 0)
        .Record(TT_PRIM_LINE, {{0, 20}, {8, 20}})
        .Record(TT_PRIM_QSPLINE, {{18, 20}, {18, 10}, {18, 0}, {8, 0}})
        .End();
    return {o, l, d};
}

struct P {
    double x, y;
};

double SegmentDistance(P p, P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PolylineDistance(P p, const std::vector<P>& line) {
    if (line.size() == 1) return std::hypot(p.x - line[0].x, p.y - line[0].y);
    double best = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, SegmentDistance(p, line[i], line[i + 1]));
    return best;
}

// The strokes of plotter text written as PU x,y; PD x,y; ... in pulses (64 per mm).
std::vector<std::vector<P>> Strokes(const std::string& hpgl) {
    std::vector<std::vector<P>> strokes;
    const std::regex cmd(R"((PU|PD)(-?\d+),(-?\d+);)");
    for (auto it = std::sregex_iterator(hpgl.begin(), hpgl.end(), cmd); it != std::sregex_iterator(); ++it) {
        const P p{std::stod((*it)[2]) * 0.025 * 64, std::stod((*it)[3]) * 0.025 * 64};
        if ((*it)[1] == "PU")
            strokes.push_back({p});
        else
            strokes.back().push_back(p);
    }
    return strokes;
}

} // namespace

TEST(Drawing, GlyphOutlinesThroughTheJobFile) {
    CRingArray rings;
    const auto glyphs = Glyphs();
    for (int k = 0; k < 12; ++k) {
        const auto& g = glyphs[k % glyphs.size()].Bytes();
        GetTrueType(rings, tagPOINT{LONG(25 * k), 0}, g.size(), g.data());
    }
    ASSERT_GE(rings.GetRingNumbers(), 12);
    CMemFile file;
    ASSERT_EQ(rings.WritePlt(file), 1);
    std::string hpgl(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(hpgl.data(), UINT(hpgl.size()));
    const auto strokes = Strokes(hpgl);
    ASSERT_EQ(strokes.size(), size_t(rings.GetRingNumbers()));

    Feeder f;
    f.Write("IN;");
    for (size_t at = 0; at < hpgl.size(); at += 333) // in pieces, cut anywhere
        f.Write(hpgl.substr(at, 333));
    f.Write("PU;SP0;");
    const Job j = f.Read();
    ASSERT_TRUE(j.ok) << j.error;

    // Runs of cutting records, each with the position it starts from.
    std::vector<std::vector<P>> runs;
    double x = 0, y = 0;
    bool inRun = false;
    for (const auto& r : j.records) {
        const P from{x, y};
        x += (r.Dirs() & 1) ? r.X() : -double(r.X());
        y += (r.Dirs() & 2) ? r.Y() : -double(r.Y());
        if (!r.Cutting()) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.push_back({from});
        inRun = true;
        runs.back().push_back({x, y});
    }
    ASSERT_EQ(runs.size(), strokes.size());
    for (size_t s = 0; s < strokes.size(); ++s) {
        for (const P& p : strokes[s])
            EXPECT_LE(PolylineDistance(p, runs[s]), 1.0) << "stroke " << s;
        for (const P& p : runs[s])
            EXPECT_LE(PolylineDistance(p, strokes[s]), 1.0) << "run " << s;
    }

    // Ramps within the speed plan, read from the file's own tables (1 MHz ticks).
    const size_t entries = std::min<size_t>(j.Word(79), 2048);
    ASSERT_GT(entries, 2u);
    for (const auto& r : j.records) {
        const uint16_t mainCount = std::max(r.X(), r.Y());
        EXPECT_LE(mainCount, 25000);
        EXPECT_EQ(r.Axis() & 1, r.X() < r.Y() ? 1 : 0);
        const uint16_t start = r.w[4], top = r.w[6];
        EXPECT_LE(start, top);
        ASSERT_LT(top, entries);
        EXPECT_LE(r.w[7], mainCount);
        // The top step is no faster than the cruise speed along the main axis (one step's grace).
        const double g = mainCount / std::hypot(double(r.X()), double(r.Y()));
        const double cruise = g * 600.0 * 64.0; // pulses per second
        const double topSpeed = 1e6 / j.Table1(top ? top - 1 : 0);
        EXPECT_LE(topSpeed, cruise * 1.0001) << top;
        // The climb from the start step to the top fits in the move's pulses.
        uint32_t climb = 0;
        for (size_t k = start; k < top; ++k)
            climb += j.Table2(k);
        EXPECT_LE(climb, mainCount) << start << ".." << top;
        // And no slower than the start frequency.
        EXPECT_GE(1e6 / j.Table1(start), 400 * 0.99);
    }
}
