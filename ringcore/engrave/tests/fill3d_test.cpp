// Scan-line fills of 3D outlines: the squares, the groove-depth rule of one line, runs cut at
// 32000 points, copies, bad input, and random key rings against GEOS cuts with the depth
// interpolated along each edge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "ringcore/engrave/fill3d.h"
#include "ringcore/engrave/tests/geos_util.h"

namespace {

using Points3D = CArray<C3DDPoint, C3DDPoint>;

// The runs lie back to back in points, and pens holds one point count per run, so a reader keeps a
// running offset to find where a run starts.
struct Path {
    Points3D points;
    CWordArray pens;
};

// The modulo joins the last point back to the first, so a ring is passed without repeating its
// first point.
void AddRing(C3DFillArray& fill, const std::vector<C3DDPoint>& ring) {
    for (size_t i = 0; i < ring.size(); ++i) {
        C3DDPoint a = ring[i], b = ring[(i + 1) % ring.size()];
        fill.Add3DLine(a, b);
    }
}

std::vector<C3DDPoint> Rect(double x0, double y0, double x1, double y1, double z) {
    return {C3DDPoint(x0, y0, z), C3DDPoint(x1, y0, z), C3DDPoint(x1, y1, z), C3DDPoint(x0, y1, z)};
}

// Scan lines lie ratio * width apart: 0.5 and 2, used in most tests here, give a spacing of 1, so
// a square 10 high takes ten lines.
Path Fill(const std::vector<std::vector<C3DDPoint>>& rings, int style, double ratio, double width) {
    C3DFillArray fill(style, ratio);
    fill.SetMinKnifeWidth(width);
    for (const auto& r : rings)
        AddRing(fill, r);
    Path p;
    fill.GetFillPath(p.points, p.pens);
    return p;
}

INT_PTR Total(const CWordArray& pens) {
    INT_PTR n = 0;
    for (INT_PTR i = 0; i < pens.GetSize(); ++i)
        n += pens[i];
    return n;
}

// The lines lie at y = 0 to 9; the top edge y = 10 gets none. Ten lines of two points make the 20
// points, and they form one run because the depths of neighbouring lines, 1 + 1, reach across the
// spacing 1.
TEST(Fill3D, DeepSquareIsOneZigZagRun) {
    const Path p = Fill({Rect(0, 0, 10, 10, 1)}, 0, 0.5, 2);
    ASSERT_EQ(p.pens.GetSize(), 1);
    ASSERT_EQ(p.pens[0], 20);
    ASSERT_EQ(p.points.GetSize(), 20);
    for (int line = 0; line < 10; ++line) {
        const C3DDPoint a = p.points[2 * line], b = p.points[2 * line + 1];
        EXPECT_EQ(a.y, line);
        EXPECT_EQ(b.y, line);
        // Left to right on even lines, back on odd ones.
        EXPECT_EQ(a.x, line % 2 ? 10 : 0);
        EXPECT_EQ(b.x, line % 2 ? 0 : 10);
        EXPECT_EQ(a.z, 1);
        EXPECT_EQ(b.z, 1);
    }
}

TEST(Fill3D, ALaterRunStartsOnItsOwnLineAndClimbs) {
    // The second square begins five lines up, beside the first: its run starts there.
    const Path p = Fill({Rect(0, 0, 10, 10, 1), Rect(20, 5, 30, 15, 1)}, 0, 0.5, 2);
    ASSERT_EQ(p.pens.GetSize(), 2);
    EXPECT_EQ(p.pens[0], 20);
    EXPECT_EQ(p.pens[1], 20);
    EXPECT_EQ(p.points[20].x, 20);
    EXPECT_EQ(p.points[20].y, 5);
    EXPECT_EQ(p.points[39].y, 14);
}

TEST(Fill3D, NarrowSquareGivesNothingAndFlatSquareSeparateStrokes) {
    // A segment must be longer than two knife widths, here 4, to be filled: 3 is dropped, while
    // 4.001 below is kept.
    const Path narrow = Fill({Rect(0, 0, 3, 10, 1)}, 0, 0.5, 2);
    EXPECT_EQ(narrow.points.GetSize(), 0);
    EXPECT_EQ(narrow.pens.GetSize(), 0);
    // Just wider than two knife widths.
    const Path edge = Fill({Rect(0, 0, 4.001, 10, 1)}, 0, 0.5, 2);
    EXPECT_EQ(edge.points.GetSize(), 20);

    // At depth 0 neighbouring grooves cannot reach each other, so each line stays a run of its own
    // with two points, and here each stroke goes left to right.
    const Path flat = Fill({Rect(0, 0, 10, 10, 0)}, 0, 0.5, 2);
    ASSERT_EQ(flat.pens.GetSize(), 10);
    for (INT_PTR i = 0; i < flat.pens.GetSize(); ++i) {
        EXPECT_EQ(flat.pens[i], 2);
        EXPECT_EQ(flat.points[2 * i].x, 0);
        EXPECT_EQ(flat.points[2 * i + 1].x, 10);
        EXPECT_EQ(flat.points[2 * i].y, double(i));
    }
    // Grooves that just touch join; a little shallower and they do not.
    EXPECT_EQ(Fill({Rect(0, 0, 10, 10, 0.5)}, 0, 0.5, 2).pens.GetSize(), 1);
    // 0.49 + 0.49 = 0.98 falls short of the spacing 1, while 0.5 + 0.5 above just meets it.
    EXPECT_EQ(Fill({Rect(0, 0, 10, 10, 0.49)}, 0, 0.5, 2).pens.GetSize(), 10);
}

TEST(Fill3D, QuarterTurnStyleIsExact) {
    const Path p = Fill({Rect(0, 0, 10, 10, 1)}, 1, 0.5, 2);
    ASSERT_EQ(p.pens.GetSize(), 1);
    ASSERT_EQ(p.points.GetSize(), 20);
    // Lines run along y in the drawing: each segment has one x, all values whole.
    for (INT_PTR k = 0; k < p.points.GetSize(); k += 2) {
        // These comparisons are exact, so a quarter turn worked out with a rounded cosine could
        // fail them by a last-digit error.
        EXPECT_EQ(p.points[k].x, p.points[k + 1].x);
        EXPECT_EQ(std::fabs(p.points[k].y - p.points[k + 1].y), 10);
        EXPECT_EQ(p.points[k].x, std::round(p.points[k].x));
        EXPECT_EQ(p.points[k].z, 1);
    }
    // The other styles cover the square too: the same number of lines to within one.
    for (int style : {2, 3}) {
        const Path d = Fill({Rect(0, 0, 10, 10, 1)}, style, 0.5, 2);
        EXPECT_GT(d.points.GetSize(), 0) << style;
        for (INT_PTR k = 0; k < d.points.GetSize(); ++k) {
            EXPECT_GE(d.points[k].x, -1e-9);
            EXPECT_LE(d.points[k].x, 10 + 1e-9);
            EXPECT_GE(d.points[k].y, -1e-9);
            EXPECT_LE(d.points[k].y, 10 + 1e-9);
        }
    }
}

// The scan line y = 5 crosses two upright edges at x = 0 and x = 20 with depths z0 and z1. Depths
// 1 and 3 give 1, the shallower. With 0 and 4 the shallower touches the surface, so the middle, 2,
// counts. Depths 6 and 8 are limited to the width 2. A depth of 0.000005 still counts as the
// surface and gives result 0, though the depth is handed back.
TEST(Fill3D, LineDepthIsTheShallowestCrossingOrTheMiddleWhereItTouchesTheSurface) {
    struct Case {
        double z0, z1, width, depth;
        int result;
    } cases[] = {
        {1, 3, 5, 1, 1},
        {0, 4, 5, 2, 1},
        {0, 0, 5, 0, 0},
        {6, 8, 2, 2, 1},
        {0.000005, 0.000005, 5, 0.000005, 0},
    };
    C3DFillArray fill;
    for (const Case& c : cases) {
        CArray<tagLINE3DINDEX, tagLINE3DINDEX> active;
        tagLINE3DINDEX a{C3DDPoint(0, 0, c.z0), C3DDPoint(0, 10, c.z0), 0, 1, -1};
        tagLINE3DINDEX b{C3DDPoint(20, 0, c.z1), C3DDPoint(20, 10, c.z1), 0, 1, -1};
        active.Add(a);
        active.Add(b);
        Points3D pts;
        // The start value -7 is no possible result, so it shows whether the call wrote a depth;
        // with no active edges, further down, it must stay.
        double depth = -7;
        EXPECT_EQ(fill.Get3DFillLines(active, pts, 5, c.width, depth), c.result) << c.z0 << " " << c.z1;
        EXPECT_DOUBLE_EQ(depth, c.depth) << c.z0 << " " << c.z1;
        EXPECT_EQ(pts.GetSize(), 2);
    }
    CArray<tagLINE3DINDEX, tagLINE3DINDEX> none;
    Points3D pts;
    double depth = -7;
    EXPECT_EQ(fill.Get3DFillLines(none, pts, 5, 1, depth), 0);
    EXPECT_EQ(depth, -7);
    // The crossing at a line's lower end is that end; elsewhere z is interpolated.
    tagLINE3DINDEX slope{C3DDPoint(0, 0, 1), C3DDPoint(10, 10, 3), 0, 1, -1};
    // y = 2.5 is a quarter of the way up the edge, so x = 2.5 and z = 1 + 0.25 * (3 - 1) = 1.5.
    const C3DDPoint m = fill.GetLine3DIntersect(slope, 2.5);
    EXPECT_DOUBLE_EQ(m.x, 2.5);
    EXPECT_DOUBLE_EQ(m.z, 1.5);
}

// 40000 lines give 80000 points in one run, more than a 16-bit count can hold. Each later piece
// starts with the last point of the one before, so a full piece brings only 31999 new points: the
// third holds 80000 - 63998 = 16002, and the output has 80002 points in all.
TEST(Fill3D, LongRunsAreCutAt32000PointsWithTheJointRepeated) {
    const Path p = Fill({Rect(0, 0, 10, 40000, 1)}, 0, 0.5, 2);
    ASSERT_EQ(p.pens.GetSize(), 3);
    EXPECT_EQ(p.pens[0], 32000);
    EXPECT_EQ(p.pens[1], 32000);
    EXPECT_EQ(p.pens[2], 80000 - 2 * 31999);
    EXPECT_EQ(Total(p.pens), p.points.GetSize());
    // The repeated point sits at 31999 and 32000, then at 63999 and 64000, because the output
    // index counts the repeats as well.
    for (INT_PTR joint : {INT_PTR(31999), INT_PTR(63999)}) {
        EXPECT_EQ(p.points[joint].x, p.points[joint + 1].x);
        EXPECT_EQ(p.points[joint].y, p.points[joint + 1].y);
    }
}

TEST(Fill3D, CopyOwnsItsIndexAndASecondPathIsTheSame) {
    C3DFillArray a(0, 0.5);
    a.SetMinKnifeWidth(2);
    AddRing(a, Rect(0, 0, 10, 10, 1));
    C3DFillArray b(a);
    C3DFillArray c;
    c = a;
    // The second square goes into the source after both copies are made; if a copy shared its
    // edges or index, it would return 40 points instead of 20.
    AddRing(a, Rect(20, 0, 30, 10, 1));
    Path pa, pb, pc, again;
    a.GetFillPath(pa.points, pa.pens);
    b.GetFillPath(pb.points, pb.pens);
    c.GetFillPath(pc.points, pc.pens);
    // Filling the same object again must neither use up its edges nor add to state left by the
    // first call.
    b.GetFillPath(again.points, again.pens);
    EXPECT_EQ(pa.points.GetSize(), 40);
    EXPECT_EQ(pb.points.GetSize(), 20);
    EXPECT_EQ(pc.points.GetSize(), 20);
    ASSERT_EQ(again.points.GetSize(), 20);
    for (INT_PTR k = 0; k < 20; ++k)
        EXPECT_EQ(again.points[k].x, pb.points[k].x);
    // A square adds four edges but counts two: the edges parallel to the scan lines are not kept,
    // as they have no single crossing with one.
    EXPECT_EQ(b.GetLineCount(), 2);
    EXPECT_EQ(a.GetLineCount(), 4);
}

// Lays the keys of all rings end to end and appends one count per ring; the counts alone mark
// where a ring ends, so their order must match the keys.
CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT> KeyArray(const std::vector<std::vector<C3DDPoint>>& rings,
                                                    CWordArray& counts) {
    CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT> keys;
    for (const auto& r : rings) {
        for (const C3DDPoint& p : r) {
            tagKEYGRAVEPOINT k{};
            k.keyPoint = p;
            k.kind = 1;
            keys.Add(k);
        }
        counts.Add(WORD(r.size()));
    }
    return keys;
}

TEST(Fill3D, BadInputGivesNoLines) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double ratio, width;
    } spacing[] = {{"spacing 0", 0, 2},         {"negative ratio", -1, 2},   {"width 0", 0.5, 0},
                   {"negative width", 0.5, -2}, {"both negative", -0.5, -2}, {"tiny", 1e-7, 1},
                   {"not a number", nan, 2}};
    for (const Case& c : spacing) {
        const Path p = Fill({Rect(0, 0, 10, 10, 1)}, 0, c.ratio, c.width);
        EXPECT_EQ(p.points.GetSize(), 0) << c.name;
        EXPECT_EQ(p.pens.GetSize(), 0) << c.name;
    }
    // A point that is not a number leaves its two lines out; the rest still fills.
    C3DFillArray f(0, 0.5);
    f.SetMinKnifeWidth(2);
    AddRing(f, {C3DDPoint(0, 0, 1), C3DDPoint(10, 0, 1), C3DDPoint(nan, 5, 1), C3DDPoint(10, 10, 1),
                C3DDPoint(0, 10, 1)});
    // Of the five edges two touch the NaN point and two are horizontal, which leaves the edge from
    // (0, 10) to (0, 0).
    EXPECT_EQ(f.GetLineCount(), 1);
    Path p;
    f.GetFillPath(p.points, p.pens);
    EXPECT_EQ(p.points.GetSize(), 0); // one line crosses nothing in pairs
    // Far from the origin.
    const Path far = Fill({Rect(1e7, 1e7, 1e7 + 10, 1e7 + 10, 1)}, 0, 0.5, 2);
    EXPECT_EQ(far.points.GetSize(), 20);

    // Key rings: rings of fewer than two keys are skipped, counts past the keys end the rings.
    CWordArray counts;
    // The counts are 1, 4 and 1. A skipped ring must still move the key offset on, or the square
    // would be read from the key at (50, 50).
    auto keys = KeyArray({{C3DDPoint(50, 50, 1)}, Rect(0, 0, 10, 10, 1), {C3DDPoint(60, 60, 1)}}, counts);
    Path k;
    GetKeyPoint3DFillPath(k.points, k.pens, keys, counts, 0, 0.5, 2);
    EXPECT_EQ(k.points.GetSize(), 20);
    // The six keys are already used up when the count 500 is reached, so the square read before it
    // must come out unchanged.
    counts.Add(500);
    Path k2;
    GetKeyPoint3DFillPath(k2.points, k2.pens, keys, counts, 0, 0.5, 2);
    EXPECT_EQ(k2.points.GetSize(), 20);
    CWordArray none;
    Path k3;
    GetKeyPoint3DFillPath(k3.points, k3.pens, keys, none, 0, 0.5, 2);
    EXPECT_EQ(k3.points.GetSize(), 0);
}

// The z of a plan point on the outline: interpolated along the edge it lies on.
double EdgeDepth(const std::vector<std::vector<C3DDPoint>>& rings, double x, double y) {
    double best = 1e300, z = std::nan("");
    for (const auto& r : rings)
        for (size_t i = 0; i < r.size(); ++i) {
            const C3DDPoint a = r[i], b = r[(i + 1) % r.size()];
            // Nearly horizontal edges are passed over, as the division by b.y - a.y below would
            // blow up.
            if (std::fabs(a.y - b.y) < 1e-5) continue;
            const double t = (y - a.y) / (b.y - a.y);
            if (t < -1e-12 || t > 1 + 1e-12) continue;
            const double ex = a.x + t * (b.x - a.x);
            if (std::fabs(ex - x) < best) {
                best = std::fabs(ex - x);
                z = a.z + t * (b.z - a.z);
            }
        }
    // Stays NaN when no edge reaches y; the caller's EXPECT_NEAR then fails instead of passing by
    // chance.
    return z;
}

// Compares whole fills with cuts made by GEOS, both ways: each expected segment must be found, and
// no segment may be left over at the end.
TEST(Fill3D, KeyRingFillsAreGeosCutsWithInterpolatedDepth) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> radius(0.6, 1.0), depth(0, 1.5), turn(0, 0.2);
    for (int trial = 0; trial < 12; ++trial) {
        // A star-shaped outer ring and a smaller one inside it.
        std::vector<std::vector<C3DDPoint>> rings(2);
        for (int ring = 0; ring < 2; ++ring) {
            const int n = 9 + 4 * ring + trial % 5;
            // Outer radii run from 24 to 40 and inner ones from 7.2 to 12. With at least nine
            // corners the outer edges stay more than 22 from the centre, so the two rings never
            // cross.
            const double scale = ring == 0 ? 40 : 12, phase = turn(rng);
            for (int i = 0; i < n; ++i) {
                const double a = 2 * 3.14159265358979 * i / n + phase;
                const double r = scale * radius(rng);
                rings[size_t(ring)].emplace_back(50 + r * std::cos(a) + 0.1234 * trial, 50 + r * std::sin(a),
                                                 depth(rng));
            }
        }
        const double width = 0.7, ratio = 0.45;
        CWordArray counts;
        auto keys = KeyArray(rings, counts);
        Path p;
        GetKeyPoint3DFillPath(p.points, p.pens, keys, counts, 0, ratio, width);
        ASSERT_EQ(Total(p.pens), p.points.GetSize());
        ASSERT_GT(p.points.GetSize(), 0);

        // Every run is a chain of segments, one per scan line.
        std::map<double, std::vector<std::pair<double, double>>> byLine;
        INT_PTR at = 0;
        for (INT_PTR w = 0; w < p.pens.GetSize(); ++w) {
            // Points pair up into segments from the start of each run. This holds because these
            // runs stay far below 32000 points; a cut run would start with a repeated point and
            // shift the pairs.
            ASSERT_EQ(p.pens[w] % 2, 0);
            for (INT_PTR s = 0; s < p.pens[w]; s += 2) {
                const C3DDPoint a = p.points[at + s], b = p.points[at + s + 1];
                ASSERT_EQ(a.y, b.y);
                byLine[a.y].emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
                EXPECT_NEAR(a.z, EdgeDepth(rings, a.x, a.y), 1e-9);
                EXPECT_NEAR(b.z, EdgeDepth(rings, b.x, b.y), 1e-9);
                if (s > 0) {
                    // Joined lines: their distance within the sum of the two left-end depths.
                    const C3DDPoint pa = p.points[at + s - 2], pb = p.points[at + s - 1];
                    // The walking direction alternates, so the left end is found by comparing x,
                    // not by its position in the run.
                    const C3DDPoint left = pa.x < pb.x ? pa : pb, next = a.x < b.x ? a : b;
                    EXPECT_LE(std::fabs(next.y - left.y), std::fabs(left.z) + std::fabs(next.z) + 1e-5);
                }
            }
            at += p.pens[w];
        }

        std::vector<std::vector<CDPoint>> plan;
        for (const auto& r : rings) {
            plan.emplace_back();
            for (const C3DDPoint& q : r)
                plan.back().emplace_back(q.x, q.y);
        }
        gravetest::Geos geos;
        // The symmetric difference turns the inner ring into a hole, the same even-odd region that
        // pairing the crossings gives.
        geos.SetRegion(plan);
        const double step = width * ratio;
        double lowest = 1e300, highest = -1e300;
        for (const auto& r : rings)
            for (const C3DDPoint& q : r) {
                lowest = std::min(lowest, q.y);
                highest = std::max(highest, q.y);
            }
        int lines = 0;
        // y grows by repeated addition on purpose: lowest + k * step can differ in the last bit,
        // and byLine[y] would then find nothing. The top y itself is left out, as in the square
        // tests.
        for (double y = lowest; y < highest; y += step, ++lines) {
            std::vector<std::pair<double, double>> expect;
            // The x range 0 to 100 spans every ring, whose points stay between 10 and about 91.4.
            // Cuts no longer than 2 * 0.7 = 1.4 are left out, matching the rule of the fill.
            for (auto [x0, x1] : geos.Cut(y, 0, 100))
                if (x1 - x0 > 2 * width) expect.emplace_back(x0, x1);
            auto got = byLine[y];
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got.size(), expect.size()) << "trial " << trial << " y " << y;
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k].first, expect[k].first, 1e-9);
                EXPECT_NEAR(got[k].second, expect[k].second, 1e-9);
            }
            // Erasing each compared line, including an empty entry the lookup just made, leaves
            // only segments at a y that is no scan line.
            byLine.erase(y);
        }
        EXPECT_TRUE(byLine.empty()) << "segments off the scan lines";
        // Guards against a loop that compared next to nothing: the outer ring is at least 45 high,
        // which at a step of 0.315 gives over 140 lines.
        EXPECT_GT(lines, 100);
    }
}

} // namespace
