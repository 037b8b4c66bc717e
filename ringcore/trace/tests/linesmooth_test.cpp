// Polyline smoothing: the length-10 line, the closed square, random polylines and circles
// sampled every 0.02 checked by dense sampling against the polyline, the point-array form's
// looser line test, straightening, the ring-set form's size limit, progress reports and bad
// tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/linesmooth.h"
#include "ringcore/trace/tests/outline_util.h"

namespace {

using outlinetest::ToArray;
using ringtest::LD;
using ringtest::LPoint;

constexpr double kTwoPi = 6.283185307179586;

void Polyline(CFigureArray& f, const std::vector<CDPoint>& pts, bool closed) {
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        f.Add(LineFigure(pts[i], pts[i + 1]));
    if (closed && pts.size() > 2) f.Add(LineFigure(pts.back(), pts[0]));
}

std::vector<CDPoint> CirclePoints(double r, double spacing, CDPoint c = CDPoint(0, 0)) {
    const int n = std::max(8, int(std::ceil(kTwoPi * r / spacing / 2)) * 2); // even: opposite points
    std::vector<CDPoint> p;
    for (int i = 0; i < n; ++i)
        p.push_back(c + CDPoint(r * std::cos(kTwoPi * i / n), r * std::sin(kTwoPi * i / n)));
    return p;
}

std::vector<CDPoint> RandomPolyline(std::mt19937& rng, int n, double step) {
    std::uniform_real_distribution<double> turn(-0.6, 0.6), len(0.3 * step, step);
    std::vector<CDPoint> p{CDPoint(100, -50)};
    double a = 0;
    for (int i = 1; i < n; ++i) {
        a += turn(rng);
        const double l = len(rng);
        p.push_back(p.back() + CDPoint(l * std::cos(a), l * std::sin(a)));
    }
    return p;
}

struct Deviation {
    double outToPoly = 0, polyToOut = 0;
};

// Segments in a grid of square cells, for distances up to the cell's side: a query looks at the
// 3 x 3 cells around it and answers the side when nothing is nearer.
class SegmentGrid {
public:
    explicit SegmentGrid(double cell) : m_cell(cell) {}
    void Add(LPoint a, LPoint b) {
        const size_t id = m_segments.size();
        m_segments.push_back({a, b});
        const long x0 = Cell(std::fmin(a.x, b.x)), x1 = Cell(std::fmax(a.x, b.x));
        const long y0 = Cell(std::fmin(a.y, b.y)), y1 = Cell(std::fmax(a.y, b.y));
        for (long x = x0; x <= x1; ++x)
            for (long y = y0; y <= y1; ++y)
                m_cells[Key(x, y)].push_back(id);
    }
    double Dist(LPoint p) const {
        LD best = m_cell;
        const long cx = Cell(p.x), cy = Cell(p.y);
        for (long x = cx - 1; x <= cx + 1; ++x)
            for (long y = cy - 1; y <= cy + 1; ++y) {
                const auto it = m_cells.find(Key(x, y));
                if (it == m_cells.end()) continue;
                for (size_t id : it->second)
                    best = std::fmin(best,
                                     ringtest::DistToSegment(p, m_segments[id].first, m_segments[id].second));
            }
        return double(best);
    }

private:
    long Cell(LD v) const { return long(std::floor(v / m_cell)); }
    static long long Key(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffffLL); }
    double m_cell;
    std::vector<std::pair<LPoint, LPoint>> m_segments;
    std::unordered_map<long long, std::vector<size_t>> m_cells;
};

// Largest distance from the output (densely sampled) to the polyline and from the polyline's
// points to the output, measured up to `upTo`.
Deviation Measure(const CFigureArray& out, const std::vector<CDPoint>& pts, bool closed, double upTo = 0.2) {
    SegmentGrid poly(upTo), figures(upTo);
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        poly.Add(ringtest::L(pts[i]), ringtest::L(pts[i + 1]));
    if (closed && pts.size() > 2) poly.Add(ringtest::L(pts.back()), ringtest::L(pts[0]));
    Deviation d;
    for (int k = 0; k < out.GetSizes(); ++k) {
        const std::vector<LPoint> s = outlinetest::Samples(out[k], 100);
        for (size_t i = 0; i < s.size(); ++i) {
            d.outToPoly = std::fmax(d.outToPoly, poly.Dist(s[i]));
            if (i + 1 < s.size()) figures.Add(s[i], s[i + 1]);
        }
    }
    for (const CDPoint& p : pts)
        d.polyToOut = std::fmax(d.polyToOut, figures.Dist(ringtest::L(p)));
    return d;
}

TEST(LineSmooth, LineOfLengthTenIsOneLine) {
    CFigureArray in, out;
    in.Add(LineFigure(CDPoint(1, 1), CDPoint(7, 9)));
    Get3DCurveFromLine(nullptr, out, in, 0, 1.0);
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_EQ(out[0].type, FIGURE_LINE);
    EXPECT_NEAR(out[0].P0.x, 1, 1e-12);
    EXPECT_NEAR(out[0].P0.y, 1, 1e-12);
    EXPECT_NEAR(out[0].P3.x, 7, 1e-12);
    EXPECT_NEAR(out[0].P3.y, 9, 1e-12);
}

TEST(LineSmooth, ClosedSquareJoinsAndCloses) {
    const std::vector<CDPoint> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CFigureArray in, out;
    Polyline(in, sq, true);
    Get3DCurveFromLine(nullptr, out, in, 1, 0.01);
    ASSERT_GT(out.GetSizes(), 2);
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(out, true));
    const Deviation d = Measure(out, sq, true);
    std::printf("  square at 0.01: %d figures, output %.4f from the polyline, corners %.4f from the output\n",
                out.GetSizes(), d.outToPoly, d.polyToOut);
    EXPECT_LT(d.outToPoly, 0.02);
    EXPECT_LT(d.polyToOut, 0.02);
    // Without the flag the last end stays where it is.
    CFigureArray open;
    Get3DCurveFromLine(nullptr, open, in, 0, 0.01);
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(open, false));
}

// Random polylines and circles sampled every 0.02 at tolerance 0.01: the output joins end to
// end (and closes when asked) and stays near the polyline; the deviations are printed.
TEST(LineSmooth, RandomPolylinesAndCirclesStayNearThePolyline) {
    std::mt19937 rng(3);
    const double tol = 0.01;
    double worstOut[3] = {0, 0, 0}, worstPoly[3] = {0, 0, 0};
    for (int trial = 0; trial < 12; ++trial) {
        const bool circle = trial % 2 == 0;
        const std::vector<CDPoint> pts = circle
                                             ? CirclePoints(0.5 + trial * 1.7, 0.02, CDPoint(trial * 10, 3))
                                             : RandomPolyline(rng, 300, 0.05 + 0.1 * trial);
        for (int form = 0; form < 3; ++form) {
            CFigureArray out;
            if (form == 0) {
                CFigureArray in;
                Polyline(in, pts, circle);
                Get3DCurveFromLine(nullptr, out, in, circle, tol);
            } else if (form == 1) {
                std::vector<CDPoint> p = pts;
                if (circle) p.push_back(p[0]);
                CArray<CDPoint, CDPoint> a = ToArray(p);
                Get3DCurveFromLine(nullptr, out, a, circle, tol);
            } else {
                CFigureArray in;
                Polyline(in, pts, circle);
                GetSmoothLineFromLine(nullptr, out, in, circle, tol);
                for (int k = 0; k < out.GetSizes(); ++k)
                    EXPECT_EQ(out[k].type, FIGURE_LINE);
            }
            ASSERT_GT(out.GetSizes(), 0);
            EXPECT_TRUE(outlinetest::JoinsEndToEnd(out, circle)) << trial << " form " << form;
            const Deviation d = Measure(out, pts, circle);
            // Cubics are accepted on their mean residual and line ends meet at midpoints, so
            // single points may lie a few tolerances off. The point form fits the points only,
            // not the sides between them.
            const double bound = form == 2 ? 2 : 4;
            EXPECT_LT(d.polyToOut, bound * tol) << trial << " form " << form;
            if (form != 1) {
                EXPECT_LT(d.outToPoly, bound * tol) << trial << " form " << form;
            }
            worstOut[form] = std::fmax(worstOut[form], d.outToPoly);
            worstPoly[form] = std::fmax(worstPoly[form], d.polyToOut);
            // Straightened: no Bezier keeps both control points within the tolerance of its chord.
            for (int k = 0; k < out.GetSizes(); ++k) {
                if (out[k].type != FIGURE_BEZIER) continue;
                CDPoint foot;
                EXPECT_FALSE(GetDistPtToDefineLine(out[k].P1, out[k].P0, out[k].P3, foot) < tol &&
                             GetDistPtToDefineLine(out[k].P2, out[k].P0, out[k].P3, foot) < tol);
            }
        }
    }
    const char* names[3] = {"figures", "points", "lines only"};
    for (int form = 0; form < 3; ++form)
        std::printf(
            "  %-10s at 0.01: output up to %.4f from the polyline, its points up to %.4f from the output\n",
            names[form], worstOut[form], worstPoly[form]);
}

// A piece whose least-squares line deviates by 1.5 tolerances: one line from the point-array
// form (accepted below 2 tolerances), fitted pieces from the figure-array form (below 1).
TEST(LineSmooth, PointArrayFormAcceptsALineUpToTwiceTheTolerance) {
    const std::vector<CDPoint> pts{{0, 0}, {5, 2.25}, {10, 0}}; // deviation 2 x 2.25 / 3 = 1.5
    CArray<CDPoint, CDPoint> a = ToArray(pts);
    CFigureArray byPoints, byFigures;
    Get3DCurveFromLine(nullptr, byPoints, a, 0, 1.0);
    ASSERT_EQ(byPoints.GetSizes(), 1);
    EXPECT_EQ(byPoints[0].type, FIGURE_LINE);
    CFigureArray in;
    Polyline(in, pts, false);
    Get3DCurveFromLine(nullptr, byFigures, in, 0, 1.0);
    EXPECT_GT(Measure(byFigures, pts, false, 5).polyToOut, 0);
    EXPECT_LT(Measure(byFigures, pts, false, 5).polyToOut, 1.0);
    EXPECT_GT(Measure(byPoints, pts, false, 5).polyToOut, 1.0);
    // A piece whose farthest point is nearer than 2 tolerances is one line however it bends.
    const std::vector<CDPoint> hook{{0, 0}, {1, 1}, {1.8, 0.2}};
    CArray<CDPoint, CDPoint> h = ToArray(hook);
    CFigureArray one;
    Get3DCurveFromLine(nullptr, one, h, 0, 1.0);
    ASSERT_EQ(one.GetSizes(), 1);
    EXPECT_TRUE(one[0].P0.x == 0 && one[0].P3.x == 1.8 && one[0].P3.y == 0.2);
}

TEST(LineSmooth, RingSetFormSkipsRingsBelowTheTolerance) {
    CRingArray in, out;
    in.Add(CDRect(0, 0, 0.005, 0.005), nullptr); // 0.005 x 0.005: skipped
    in.Add(CDRect(0, 0, 0.005, 1), nullptr);     // 0.005 x 1: smoothed
    in.Add(CDRect(5, 5, 6, 6), nullptr);
    Get3DCurveFromLine(nullptr, out, in, 0.01);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    // Just below and just above the limit (the figures' box, which GetOutRect widens by 2e-5 on
    // every side, against tolerance + 1e-5).
    CRingArray edge, edgeOut;
    edge.Add(CDRect(0, 0, 0.0099, 0.0099), nullptr);
    edge.Add(CDRect(0, 0, 0.0101, 0.005), nullptr);
    Get3DCurveFromLine(nullptr, edgeOut, edge, 0.01);
    EXPECT_EQ(edgeOut.GetRingNumbers(), 1);
    CFigureArray ring;
    out.GetRing(ring, 0);
    EXPECT_NEAR(ring.GetOutRect().Height(), 1, 0.02);
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(ring, true)); // closed: the first P0 was the last P3
}

// Progress after each piece: bar 1 (lines only: 2), the percent of the points done, ending at
// 100; a null window is allowed and gives the same figures.
TEST(LineSmooth, ProgressAndNullWindow) {
    const std::vector<CDPoint> pts = CirclePoints(3, 0.02);
    CFigureArray in;
    Polyline(in, pts, true);
    for (int bar : {1, 2}) {
        outlinetest::ProgressLog log;
        CFigureArray a, b;
        if (bar == 1) {
            Get3DCurveFromLine(&log.wnd, a, in, 1, 0.01);
            Get3DCurveFromLine(nullptr, b, in, 1, 0.01);
        } else {
            GetSmoothLineFromLine(&log.wnd, a, in, 1, 0.01);
            GetSmoothLineFromLine(nullptr, b, in, 1, 0.01);
        }
        ASSERT_EQ(a.GetSizes(), b.GetSizes());
        ASSERT_EQ(log.values.size(), 2u); // a loop is two pieces: out to the opposite point and back
        for (const auto& v : log.values)
            EXPECT_EQ(v.first, WPARAM(bar));
        EXPECT_NEAR(double(log.values[0].second), 50, 1);
        EXPECT_EQ(log.values[1].second, 100);
    }
}

TEST(LineSmooth, BadTolerancesAndEmptyInputGiveNothing) {
    const std::vector<CDPoint> pts = CirclePoints(2, 0.1);
    CFigureArray in, empty;
    Polyline(in, pts, true);
    CArray<CDPoint, CDPoint> a = ToArray(pts), none;
    CRingArray rings, outRings;
    rings.AddNewRing(in);
    for (double tol : {0.0, -0.5, 1e-9, double(NAN), double(INFINITY)}) {
        CFigureArray out;
        Get3DCurveFromLine(nullptr, out, in, 1, tol);
        Get3DCurveFromLine(nullptr, out, a, 1, tol);
        GetSmoothLineFromLine(nullptr, out, in, 1, tol);
        Get3DCurveFromLine(nullptr, outRings, rings, tol);
        EXPECT_EQ(out.GetSizes(), 0) << tol;
        EXPECT_EQ(outRings.GetRingNumbers(), 0) << tol;
    }
    CFigureArray out;
    Get3DCurveFromLine(nullptr, out, empty, 1, 0.1);
    Get3DCurveFromLine(nullptr, out, none, 1, 0.1);
    GetSmoothLineFromLine(nullptr, out, empty, 0, 0.1);
    EXPECT_EQ(out.GetSizes(), 0);
    CArray<CDPoint, CDPoint> single = ToArray({{1, 2}});
    Get3DCurveFromLine(nullptr, out, single, 1, 0.1);
    EXPECT_EQ(out.GetSizes(), 0);
    // 1e-6 is the smallest tolerance taken: a line of 1e-5 is one line at it, nothing just below.
    CFigureArray tiny;
    tiny.Add(LineFigure(CDPoint(1, 1), CDPoint(1 + 1e-5, 1)));
    CArray<CDPoint, CDPoint> tinyPoints = ToArray({{1, 1}, {1 + 1e-5, 1}});
    for (double tol : {1e-6, std::nextafter(1e-6, 0.0)}) {
        CFigureArray a, b, c;
        Get3DCurveFromLine(nullptr, a, tiny, 0, tol);
        Get3DCurveFromLine(nullptr, b, tinyPoints, 0, tol);
        GetSmoothLineFromLine(nullptr, c, tiny, 0, tol);
        const int want = tol >= 1e-6 ? 1 : 0;
        EXPECT_EQ(a.GetSizes(), want) << tol;
        EXPECT_EQ(b.GetSizes(), want) << tol;
        EXPECT_EQ(c.GetSizes(), want) << tol;
    }
}

} // namespace
