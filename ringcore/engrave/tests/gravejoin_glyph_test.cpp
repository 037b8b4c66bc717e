// The continuous and connected fills on DejaVu Sans glyph outlines, a ring with several holes and
// random polygons, at several angles and steps, against the separate strokes of the same scan
// and against GEOS: every stroke is drawn, every point lies on a scan line or on the outline,
// and the polylines, buffered by half a step, cover the region but for a band one step wide
// along the outline.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/geos_util.h"
#include "ringcore/engrave/tests/glyphs_util.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/engrave/tests/join_util.h"
#include "ringcore/testutil/figures.h"

// fontconfig keeps part of its configuration reachable only from its memory-mapped caches, which
// LeakSanitizer does not scan; GEOS 3.11 leaks the subgraphs of a buffer that it retries at a
// reduced precision. Neither is a leak of ours. (This definition replaces the weak ones of the
// other test files.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libgeos.so\n";
}

namespace {

using Polygon = std::vector<CDPoint>;
using gravetest::Runs;

using gravetest::Flatten;

std::shared_ptr<const CRingArray> PolygonRings(const std::vector<Polygon>& polys) {
    auto rings = std::make_shared<CRingArray>();
    for (const Polygon& p : polys) {
        CArray<CDPoint, CDPoint> pts;
        for (const CDPoint& q : p)
            pts.Add(q);
        rings->AddPolygon(pts);
    }
    return rings;
}

Polygon Circle(double cx, double cy, double r, int n) {
    Polygon p;
    for (int k = 0; k < n; ++k) {
        const double t = 6.283185307179586 * k / n + 0.1;
        p.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return p;
}

struct Shape {
    std::string name;
    std::shared_ptr<const CRingArray> rings;
    std::vector<Polygon> reference; // the outline, finely flattened
    std::vector<Polygon> coarse;    // the same, coarser (for GEOS)
    std::vector<double> steps;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> out;
        std::shared_ptr<const CRingArray> glyphs(gravetest::DejaVuText("g&B8@Qa%", 256));
        out.push_back({"glyphs", glyphs, Flatten(*glyphs, 400), Flatten(*glyphs, 24), {3.0, 7.3}});
        // A square with three round holes and a square one.
        std::vector<Polygon> holes = {jointest::Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
                                      Circle(30, 30, 12, 40), Circle(70, 35, 9, 7), Circle(45, 72, 15, 33),
                                      jointest::Poly({{75, 65}, {90, 65}, {90, 90}, {75, 90}})};
        out.push_back({"holes", PolygonRings(holes), holes, holes, {1.7, 4.1}});
        // Star-shaped random polygons with spiky radii.
        std::mt19937 rng(20261219);
        std::uniform_real_distribution<double> radius(4, 20);
        std::vector<Polygon> stars;
        for (int s = 0; s < 3; ++s) {
            Polygon p;
            const int n = 40 + 10 * s;
            for (int k = 0; k < n; ++k) {
                const double t = 6.283185307179586 * k / n;
                const double r = radius(rng);
                p.emplace_back(50 * s + r * std::cos(t), r * std::sin(t) + 3 * s);
            }
            stars.push_back(p);
        }
        out.push_back({"stars", PolygonRings(stars), stars, stars, {0.9, 2.3}});
        return out;
    }();
    return shapes;
}

// GEOS: the region shrunk by a step, polylines buffered, areas.
class GeosCover {
public:
    GeosCover() : m_ctx(m_geos.Context()) {}
    ~GeosCover() {
        for (auto& [k, g] : m_inner)
            GEOSGeom_destroy_r(m_ctx, g);
    }
    GeosCover(const GeosCover&) = delete;
    GeosCover& operator=(const GeosCover&) = delete;

    // The region shrunk by one step (drawing frame), made once per shape and step.
    GEOSGeometry* Inner(const Shape& shape, double step) {
        GEOSGeometry*& inner = m_inner[{&shape, step}];
        if (!inner) {
            m_geos.SetRegion(shape.coarse);
            inner = GEOSBuffer_r(m_ctx, m_geos.Region(), -step, 4);
        }
        return inner;
    }

    // The area of the region, shrunk by one step, that the polylines buffered by half a step do
    // not cover, and the area of the shrunk region.
    std::pair<double, double> Uncovered(const Shape& shape, const std::vector<std::vector<CDPoint>>& runs,
                                        double step) {
        GEOSGeometry* inner = Inner(shape, step);
        std::vector<GEOSGeometry*> lines;
        for (const auto& run : runs) {
            if (run.size() < 2) continue;
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, unsigned(run.size()), 2);
            for (size_t k = 0; k < run.size(); ++k)
                GEOSCoordSeq_setXY_r(m_ctx, seq, unsigned(k), run[k].x, run[k].y);
            lines.push_back(GEOSGeom_createLineString_r(m_ctx, seq));
        }
        GEOSGeometry* all =
            GEOSGeom_createCollection_r(m_ctx, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
        // Simplified first, for speed; the buffer grows by the simplification's tolerance.
        const double tolerance = step * 0.01;
        GEOSGeometry* simple = GEOSSimplify_r(m_ctx, all, tolerance);
        GEOSGeometry* cover = GEOSBuffer_r(m_ctx, simple, step / 2 * 1.0001 + tolerance, 1);
        GEOSGeometry* rest = GEOSDifference_r(m_ctx, inner, cover);
        double left = 0, area = 0;
        GEOSArea_r(m_ctx, rest, &left);
        GEOSArea_r(m_ctx, inner, &area);
        for (GEOSGeometry* g : {all, simple, cover, rest})
            GEOSGeom_destroy_r(m_ctx, g);
        return {left, area};
    }

private:
    gravetest::Geos m_geos;
    GEOSContextHandle_t m_ctx;
    std::map<std::pair<const Shape*, double>, GEOSGeometry*> m_inner;
};

// Distance from points to the edges of polygons, through a grid of cells.
class EdgeGrid {
public:
    EdgeGrid(const std::vector<Polygon>& polys, double cell) : m_cell(cell) {
        for (const Polygon& p : polys)
            for (size_t k = 0; k + 1 < p.size(); ++k) {
                const CDPoint a = p[k], b = p[k + 1];
                const int e = int(m_edges.size());
                m_edges.push_back({a, b});
                for (long long i = Key(std::min(a.x, b.x)); i <= Key(std::max(a.x, b.x)); ++i)
                    for (long long j = Key(std::min(a.y, b.y)); j <= Key(std::max(a.y, b.y)); ++j)
                        m_cells[{i, j}].push_back(e);
            }
    }
    // The distance to the nearest edge, at most about one cell (larger distances give 1e300).
    double Distance(const CDPoint& p) const {
        double best = 1e300;
        for (long long i = Key(p.x) - 1; i <= Key(p.x) + 1; ++i)
            for (long long j = Key(p.y) - 1; j <= Key(p.y) + 1; ++j) {
                auto it = m_cells.find({i, j});
                if (it == m_cells.end()) continue;
                for (int e : it->second)
                    best = std::min(best, SegDist(p, m_edges[size_t(e)].first, m_edges[size_t(e)].second));
            }
        return best;
    }

private:
    long long Key(double v) const { return (long long)std::floor(v / m_cell); }
    static double SegDist(const CDPoint& p, const CDPoint& a, const CDPoint& b) {
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    }
    double m_cell;
    std::vector<std::pair<CDPoint, CDPoint>> m_edges;
    std::map<std::pair<long long, long long>, std::vector<int>> m_cells;
};

using gravetest::Turned;

enum class Fill { Continuous, Connected };

struct Case {
    const Shape* shape;
    double degrees;
    double step;
    Fill fill;
};

void CheckFill(const Case& c) {
    const Shape& shape = *c.shape;
    SCOPED_TRACE(shape.name + " at " + std::to_string(c.degrees) + " step " + std::to_string(c.step) +
                 (c.fill == Fill::Continuous ? " continuous" : " connected"));
    CGraveRingArray set;
    set.SetGraveAngle(c.degrees);
    set.Add(*shape.rings);
    const double angle = set.GetFillAngle();
    CArray<CDPoint, CDPoint> strokes, points;
    CWordArray strokePens, pens;
    set.GetDrawLines(nullptr, strokes, strokePens, c.step, c.step, 1, 0);
    ASSERT_GT(strokePens.GetSize(), 10);
    if (c.fill == Fill::Continuous)
        set.GetContinueDrawLines(points, pens, 0.0, c.step, 1, 1, 10000.0);
    else
        set.GetDrawContinueLines(points, pens, 0.0, c.step, 0, 2, 10000.0, set.GetHeightAt(0), 1e300);
    ASSERT_GT(pens.GetSize(), 0);
    std::vector<std::vector<CDPoint>> runs = Runs(points, pens);
    // Everything in the scan frame.
    auto turn = [&](CDPoint p) { return std::fabs(angle) > 0.00001 ? p.GetRotate(angle) : p; };
    for (auto& run : runs)
        for (CDPoint& p : run)
            p = turn(p);

    // The horizontal edges of the polylines by scan line.
    std::map<long long, std::vector<std::pair<double, double>>> edges;
    auto key = [](double y) { return (long long)std::llround(y * 1e5); };
    for (const auto& run : runs)
        for (size_t k = 0; k + 1 < run.size(); ++k)
            if (std::fabs(run[k].y - run[k + 1].y) < 1e-7)
                edges[key(run[k].y)].emplace_back(std::min(run[k].x, run[k + 1].x),
                                                  std::max(run[k].x, run[k + 1].x));
    for (auto& [y, list] : edges)
        std::sort(list.begin(), list.end());
    std::vector<double> lineYs;
    int uncovered = 0;
    for (INT_PTR k = 0; k + 1 < strokes.GetSize(); k += 2) {
        const CDPoint a = turn(strokes[k]), b = turn(strokes[k + 1]);
        lineYs.push_back(a.y);
        if (std::fabs(b.x - a.x) <= 1e-5) continue;
        const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        double reach = x0;
        auto it = edges.find(key(a.y));
        if (it != edges.end())
            for (const auto& [e0, e1] : it->second)
                if (e0 <= reach + 1e-6) reach = std::max(reach, e1);
        if (reach < x1 - 1e-6 && ++uncovered <= 5)
            ADD_FAILURE() << "stroke (" << x0 << ", " << x1 << ") at y " << a.y << " drawn only to " << reach;
    }
    EXPECT_EQ(uncovered, 0);
    std::sort(lineYs.begin(), lineYs.end());

    // Points on a scan line or on the outline.
    const std::vector<Polygon> outline = Turned(shape.reference, angle);
    const EdgeGrid grid(outline, std::max(c.step, 1.0));
    int off = 0;
    for (const auto& run : runs)
        for (const CDPoint& p : run) {
            auto it = std::lower_bound(lineYs.begin(), lineYs.end(), p.y - 1e-6);
            if (it != lineYs.end() && *it <= p.y + 1e-6) continue;
            const double d = grid.Distance(p);
            if (d > 0.005 + 1e-4 && ++off <= 5)
                ADD_FAILURE() << "point (" << p.x << ", " << p.y << ") " << d << " off";
        }
    EXPECT_EQ(off, 0);

    // In the drawing frame. GEOS is slow: at each shape's first step only, and for the glyphs
    // at two angles.
    if (c.step != shape.steps.front() || (shape.name == "glyphs" && c.degrees > 30)) return;
    const std::vector<std::vector<CDPoint>> drawn = Runs(points, pens);
    static GeosCover geos;
    const auto [left, area] = geos.Uncovered(shape, drawn, c.step);
    EXPECT_GT(area, 0);
    EXPECT_LT(left, 1e-6 * area + 1e-6) << "uncovered area " << left << " of " << area;
}

class JoinFills : public ::testing::TestWithParam<Fill> {};

TEST_P(JoinFills, DrawEveryStrokeStayOnLinesOrOutlineAndCoverTheRegion) {
    for (const Shape& shape : Shapes())
        for (double degrees : {0.0, 30.0, 90.0, 135.0})
            for (double step : shape.steps)
                CheckFill({&shape, degrees, step, GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Both, JoinFills, ::testing::Values(Fill::Continuous, Fill::Connected),
                         [](const auto& info) {
                             return info.param == Fill::Continuous ? std::string("Continuous")
                                                                   : std::string("Connected");
                         });

} // namespace
