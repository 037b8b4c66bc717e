// The fills on DejaVu Sans glyph outlines at several fill angles, against GEOS: the crossings
// of every scan line, the filled area, and the orderings (runs, short-travel blocks) against the
// separate strokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/geos_util.h"
#include "ringcore/engrave/tests/glyphs_util.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/testutil/figures.h"

// fontconfig keeps part of its configuration reachable only from its memory-mapped caches, which
// LeakSanitizer does not scan; its report of that memory is not a leak of ours.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using gravetest::Geos;
using gravetest::Runs;
using Polygon = std::vector<CDPoint>;

const double kAngles[] = {0, 30, 45, 90, 135};

// DejaVu Sans outlines of a few glyphs with holes, curves and thin parts, at 256 pixels to the
// em.
const CRingArray& Glyphs() {
    static CRingArray* rings = gravetest::DejaVuText("g&B8@Qa%", 256);
    return *rings;
}

// Two glyphs of curves only, for the comparisons on a fine flattening.
const CRingArray& CurvedGlyphs() {
    static CRingArray* rings = gravetest::DejaVuText("&Q", 256);
    return *rings;
}

using gravetest::Flatten;

using gravetest::Turned;

void AddPolygons(CGraveRingArray& set, const std::vector<Polygon>& polys) {
    for (const Polygon& p : polys) {
        CArray<CDPoint, CDPoint> pts;
        for (const CDPoint& q : p)
            pts.Add(q);
        set.AddNewRing(pts);
    }
}

struct Box {
    double x0 = 1e300, x1 = -1e300;
};

Box XRange(const std::vector<Polygon>& polys) {
    Box b;
    for (const Polygon& p : polys)
        for (const CDPoint& q : p) {
            b.x0 = std::min(b.x0, q.x);
            b.x1 = std::max(b.x1, q.x);
        }
    return b;
}

// The scan lines of a four-argument scan: y -> the segments (pairs of crossings).
std::map<double, std::vector<std::pair<double, double>>> Lines(CGraveRingArray& set, double start,
                                                               double step) {
    CArray<CDPoint, CDPoint> pts;
    set.GetDrawLines(nullptr, pts, start, step);
    std::map<double, std::vector<CDPoint>> byY;
    for (INT_PTR k = 0; k < pts.GetSize(); ++k)
        byY[pts[k].y].push_back(pts[k]);
    std::map<double, std::vector<std::pair<double, double>>> out;
    for (auto& [y, c] : byY) {
        EXPECT_EQ(c.size() % 2, 0u) << y;
        for (size_t k = 0; k + 1 < c.size(); k += 2) {
            EXPECT_LE(c[k].x, c[k + 1].x);
            out[y].emplace_back(c[k].x, c[k + 1].x);
        }
    }
    return out;
}

// Distance from y to the nearest of the sorted values.
double Nearest(const std::vector<double>& sorted, double y) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), y);
    double d = 1e300;
    if (it != sorted.end()) d = *it - y;
    if (it != sorted.begin()) d = std::min(d, y - *(it - 1));
    return d;
}

TEST(GraveGlyph, PolygonFillSegmentsAreGeosCuts) {
    ASSERT_GT(Glyphs().GetRingNumbers(), 10);
    const std::vector<Polygon> polys = Flatten(Glyphs(), 12);
    const double step = 3.71;
    for (double degrees : kAngles) {
        SCOPED_TRACE(degrees);
        CGraveRingArray set;
        set.SetGraveAngle(degrees);
        AddPolygons(set, polys);
        const std::vector<Polygon> frame = Turned(polys, set.GetFillAngle());
        Geos geos;
        geos.SetRegion(frame);
        const Box box = XRange(frame);
        std::vector<double> vertexY;
        for (const Polygon& p : frame)
            for (const CDPoint& q : p)
                vertexY.push_back(q.y);
        std::sort(vertexY.begin(), vertexY.end());
        const auto lines = Lines(set, set.GetHeightAt(0) + 0.3173, step);
        int compared = 0;
        for (const auto& [y, segs] : lines) {
            if (Nearest(vertexY, y) < 1e-6) continue; // through a vertex: the set's own rule
            const auto want = geos.Cut(y, box.x0 - 10, box.x1 + 10);
            ASSERT_EQ(segs.size(), want.size()) << y;
            for (size_t k = 0; k < segs.size(); ++k) {
                EXPECT_NEAR(segs[k].first, want[k].first, 1e-9) << y;
                EXPECT_NEAR(segs[k].second, want[k].second, 1e-9) << y;
            }
            ++compared;
        }
        EXPECT_GT(compared, 40);
    }
}

TEST(GraveGlyph, BezierFillSegmentsLieOnTheCurves) {
    const double step = 2.93;
    // GEOS on a fine flattening (sagitta below 1e-5 pixel).
    const std::vector<Polygon> fine = Flatten(CurvedGlyphs(), 1500);
    for (double degrees : kAngles) {
        SCOPED_TRACE(degrees);
        CGraveRingArray set;
        set.SetGraveAngle(degrees);
        set.Add(CurvedGlyphs());
        const std::vector<Polygon> frame = Turned(fine, set.GetFillAngle());
        Geos geos;
        geos.SetRegion(frame);
        const Box box = XRange(frame);
        // Keep away from the index heights: ends of pieces and horizontal tangents, where a
        // flattening moves the crossings the most.
        std::vector<double> heights;
        for (int k = 0; k < set.GetHeightCount(); ++k)
            heights.push_back(set.GetHeightAt(k));
        const auto lines = Lines(set, set.GetHeightAt(0) + 0.5, step);
        int compared = 0;
        for (const auto& [y, segs] : lines) {
            if (Nearest(heights, y) < 0.3) continue;
            const auto want = geos.Cut(y, box.x0 - 10, box.x1 + 10);
            ASSERT_EQ(segs.size(), want.size()) << y;
            for (size_t k = 0; k < segs.size(); ++k) {
                EXPECT_NEAR(segs[k].first, want[k].first, 0.001) << y;
                EXPECT_NEAR(segs[k].second, want[k].second, 0.001) << y;
            }
            ++compared;
        }
        EXPECT_GT(compared, 40);
    }
}

// The mode 0 strokes in the scan frame: one per segment, keyed by its ends.
using Stroke = std::pair<std::pair<double, double>, std::pair<double, double>>;

Stroke Key(CDPoint a, CDPoint b) {
    if (std::make_pair(a.x, a.y) > std::make_pair(b.x, b.y)) std::swap(a, b);
    return {{a.x, a.y}, {b.x, b.y}};
}

TEST(GraveGlyph, StrokesCoverTheAreaAndRunsCoverEveryStroke) {
    const double step = 1.7, gap = 2.5;
    for (double degrees : kAngles) {
        SCOPED_TRACE(degrees);
        auto fill = [&](int mode, CArray<CDPoint, CDPoint>& points, CWordArray& pens, bool shortTravel) {
            CGraveRingArray set;
            set.SetGraveAngle(degrees);
            set.Add(Glyphs());
            if (shortTravel)
                set.GetShortPathDrawLines(nullptr, points, pens, 1, step, 1, mode);
            else
                set.GetDrawLines(nullptr, points, pens, gap, step, 1, mode);
            return set.GetFillAngle();
        };
        CArray<CDPoint, CDPoint> strokes, runs, blocks;
        CWordArray strokePens, runPens, blockPens;
        const double angle = fill(0, strokes, strokePens, false);
        fill(2, runs, runPens, false);
        fill(2, blocks, blockPens, true);

        // Summed lengths times the step are the area, within step times the perimeter.
        double length = 0;
        std::multiset<Stroke> want;
        for (INT_PTR k = 0; k < strokes.GetSize(); k += 2) {
            length += std::hypot(strokes[k + 1].x - strokes[k].x, strokes[k + 1].y - strokes[k].y);
            want.insert(Key(strokes[k], strokes[k + 1]));
        }
        Geos geos;
        geos.SetRegion(Flatten(Glyphs(), 200));
        EXPECT_NEAR(length * step, geos.Area(), step * geos.Perimeter());
        EXPECT_NEAR(length * step, geos.Area(), 0.02 * geos.Area());

        // Mode 2: every stroke appears as two consecutive points of a run; a move between two
        // scan lines rises at most the join gap and runs sideways at most twice that.
        std::multiset<Stroke> joined;
        for (const auto& run : Runs(runs, runPens))
            for (size_t k = 0; k + 1 < run.size(); ++k) {
                const CDPoint a = std::fabs(angle) > 1e-5 ? run[k].GetRotate(angle) : run[k];
                const CDPoint b = std::fabs(angle) > 1e-5 ? run[k + 1].GetRotate(angle) : run[k + 1];
                if (std::fabs(a.y - b.y) < 1e-6) {
                    joined.insert(Key(run[k], run[k + 1]));
                } else {
                    EXPECT_LE(std::fabs(a.y - b.y), gap + 1e-6);
                    EXPECT_LE(std::fabs(a.x - b.x), 2 * gap + 1e-6);
                }
            }
        for (const Stroke& s : want)
            EXPECT_TRUE(joined.count(s) > 0) << s.first.first << "," << s.first.second;

        // Short-travel mode 2: every segment exactly once, as a stroke of its own.
        std::multiset<Stroke> got;
        for (INT_PTR k = 0; k < blockPens.GetSize(); ++k)
            EXPECT_EQ(blockPens[k], 2);
        for (INT_PTR k = 0; k + 1 < blocks.GetSize(); k += 2)
            if (std::hypot(blocks[k + 1].x - blocks[k].x, blocks[k + 1].y - blocks[k].y) >= 0.00001)
                got.insert(Key(blocks[k], blocks[k + 1]));
        EXPECT_EQ(got, want);
    }
}

TEST(GraveGlyph, NarrowSweepsWriteOnlyFillSegmentsAndEachOnce) {
    CGraveRingArray base;
    base.SetGraveAngle(30);
    base.Add(Glyphs());
    CArray<CDPoint, CDPoint> strokes;
    CWordArray strokePens;
    base.GetDrawLines(nullptr, strokes, strokePens, 1, 1.3, 1, 0);
    std::multiset<Stroke> all;
    for (INT_PTR k = 0; k < strokes.GetSize(); k += 2)
        all.insert(Key(strokes[k], strokes[k + 1]));
    for (double sweep : {5.0, 20.0, 60.0, 400.0}) {
        CGraveRingArray set;
        set.SetGraveAngle(30);
        set.Add(Glyphs());
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        set.GetShortPathDrawLines(nullptr, points, pens, sweep, 1.3, 1, 3);
        std::multiset<Stroke> got;
        for (INT_PTR k = 0; k + 1 < points.GetSize(); k += 2)
            if (std::hypot(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y) >= 0.00001)
                got.insert(Key(points[k], points[k + 1]));
        for (const Stroke& s : got) {
            EXPECT_EQ(got.count(s), 1u);
            EXPECT_EQ(all.count(s), 1u);
        }
        EXPECT_GT(got.size(), 0u) << sweep;
        // A sweep wider than every segment writes them all.
        if (sweep == 400.0) {
            EXPECT_EQ(got, all);
        }
    }
}

} // namespace
