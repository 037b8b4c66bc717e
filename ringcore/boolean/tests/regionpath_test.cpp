// Pocket paths: the passes at their distances inside the region, bridges no longer than the
// link distance, every border walked once, the joining rules, region numbers, the raised
// distances, unusable steps and the stop on a zero progress reply.

#include "ringcore/boolean/regionpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <map>
#include <vector>

#include "region_util.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

using namespace regiontest;

namespace {

double Length(const tagFIGURE& f) {
    return GetLineLength(f);
}

double RingLength(const CRingArray& set, int r) {
    double s = 0;
    for (int k = 0; k < set.GetRingFigureNumber(r); ++k)
        s += Length(set.GetFigure(r, k));
    return s;
}

// The passes made the plain way: the region's border at first, then borders of borders at step
// until nothing is left (the rings of more than one figure carried on).
void Passes(CRingArray& passes, CRingArray& region, double first, double step) {
    CRingArray w, tmp;
    GetBorderData(nullptr, tmp, region, std::max(first, 0.1), 0, 1);
    for (;;) {
        passes.Add(tmp);
        w.RemoveAll();
        CFigureArray figs;
        for (int i = 0; i < tmp.GetRingNumbers(); ++i) {
            if (tmp.GetRingFigureNumber(i) <= 1) continue;
            tmp.GetRing(figs, i);
            w.AddNewPureRing(figs);
        }
        if (w.GetRingNumbers() == 0) break;
        GetBorderData(nullptr, tmp, w, std::max(step, 0.1), 0, 1);
    }
}

std::pair<double, double> At(CDPoint p) {
    return {p.x, p.y};
}

std::string Bytes(const tagFIGURE& f) {
    return std::string(reinterpret_cast<const char*>(&f), sizeof f);
}

// Checks the joined paths of one region against its passes made the plain way: the paths are
// closed chains; every pass figure occurs in them exactly once, at first / 2 + k step / 2 from
// the region's outline (every k met); every other figure is a bridge: a line between vertices
// of two passes, no longer than the link distance, walked once each way.
void ExpectPocket(CRingArray& region, CRingArray& paths, double first, double step) {
    const double f1 = std::max(first, 0.1), s1 = std::max(step, 0.1);
    const std::vector<PointRing> outline = Flatten(region, 1e-4);
    CRingArray passes;
    Passes(passes, region, first, step);
    ASSERT_GT(passes.GetRingNumbers(), 0);
    std::map<std::string, int> left;
    std::map<std::pair<double, double>, int> vertex; // pass vertices with their pass
    double passLength = 0;
    for (int r = 0; r < passes.GetRingNumbers(); ++r) {
        passLength += RingLength(passes, r);
        for (int k = 0; k < passes.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = passes.GetFigure(r, k);
            ++left[Bytes(f)];
            vertex[At(f.P0)] = r;
        }
    }
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> bridges;
    double bridgeLength = 0, total = 0;
    std::vector<long> levels;
    for (int r = 0; r < paths.GetRingNumbers(); ++r) {
        const int n = paths.GetRingFigureNumber(r);
        ASSERT_GT(n, 0);
        total += RingLength(paths, r);
        EXPECT_TRUE(ringtest::SamePoint(paths.GetFigure(r, 0).P0, paths.GetFigure(r, n - 1).P3, 1e-5)) << r;
        for (int k = 0; k < n; ++k) {
            const tagFIGURE f = paths.GetFigure(r, k);
            if (k > 0) {
                EXPECT_TRUE(ringtest::SamePoint(paths.GetFigure(r, k - 1).P3, f.P0, 1e-5));
            }
            const auto it = left.find(Bytes(f));
            if (it == left.end()) {
                EXPECT_EQ(f.type, FIGURE_LINE);
                const auto a = vertex.find(At(f.P0)), b = vertex.find(At(f.P3));
                ASSERT_TRUE(a != vertex.end() && b != vertex.end()) << "ring " << r << " figure " << k;
                EXPECT_NE(a->second, b->second);
                EXPECT_LE(Length(f), 2 * f1 + 1e-9);
                // Between the nearest vertices of the two passes.
                double nearest = 1e300;
                for (int x = 0; x < passes.GetRingFigureNumber(a->second); ++x)
                    for (int y = 0; y < passes.GetRingFigureNumber(b->second); ++y) {
                        const CDPoint u = passes.GetFigure(a->second, x).P0,
                                      v = passes.GetFigure(b->second, y).P0;
                        nearest = std::min(nearest, std::hypot(u.x - v.x, u.y - v.y));
                    }
                EXPECT_NEAR(Length(f), nearest, 1e-12);
                bridgeLength += Length(f);
                const std::pair<double, double> p0 = At(f.P0), p3 = At(f.P3);
                ++bridges[{std::min(p0, p3), std::max(p0, p3)}];
                continue;
            }
            EXPECT_GT(it->second--, 0) << "a pass figure walked twice";
            // A pass figure lies at its pass's distance from the outline along its whole
            // length; each pass is offset from the one before, so each adds its own error.
            CFigureArray one;
            one.Add(f);
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, one, 1e-4, 0);
            const long lv = std::lround((DistToOutline(outline, pts[pts.GetSize() / 2]) - f1 / 2) / (s1 / 2));
            const double want = f1 / 2 + double(lv) * s1 / 2, tol = 0.005 + 0.005 * double(lv);
            EXPECT_GE(lv, 0);
            for (INT_PTR i = 0; i < pts.GetSize(); i += 3)
                EXPECT_NEAR(DistToOutline(outline, pts[i]), want, tol) << "ring " << r << " figure " << k;
            if (std::find(levels.begin(), levels.end(), lv) == levels.end()) levels.push_back(lv);
        }
    }
    for (const auto& [bytes, count] : left)
        EXPECT_EQ(count, 0) << "a pass figure left out";
    for (const auto& [ends, count] : bridges)
        EXPECT_EQ(count, 2) << "a bridge not walked there and back";
    EXPECT_NEAR(total, passLength + bridgeLength, 1e-9 * total);
    std::sort(levels.begin(), levels.end());
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels.back(), long(levels.size()) - 1); // no pass skipped
}

TEST(RegionPath, SquareRegionGivesOneBridgedPath) {
    CRingArray in, out;
    AddRect(in, 0, 0, 20, 20);
    CWordArray marks;
    marks.Add(9); // not emptied
    GetRingResult(nullptr, out, in, marks, 1, 1, 1);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(marks.GetSize(), 2);
    EXPECT_EQ(marks[1], 1);
    // Borders at 0.5, 1, ..., 9.5: 19 squares of 4 lines, joined corner to corner over 18
    // bridges of 0.5 sqrt 2, each walked down and back up.
    EXPECT_EQ(out.GetRingFigureNumber(0), 19 * 4 + 2 * 18);
    double squares = 0;
    for (int k = 0; k < 19; ++k)
        squares += 4 * (19.0 - k);
    EXPECT_NEAR(RingLength(out, 0), squares + 2 * 18 * 0.5 * std::sqrt(2.0), 1e-6);
    // The outer border once round, then down the bridge into the next one.
    for (int k = 0; k < 4; ++k) {
        const tagFIGURE f = out.GetFigure(0, k);
        const CDPoint p = f.P0;
        EXPECT_NEAR(std::min({p.x, p.y, 20 - p.x, 20 - p.y}), 0.5, 1e-9);
    }
    EXPECT_NEAR(Length(out.GetFigure(0, 4)), 0.5 * std::sqrt(2.0), 1e-9);
    ExpectPocket(in, out, 1, 1);
}

TEST(RegionPath, PassesBridgesAndLengthsOfCurvedRegions) {
    struct Case {
        const char* name;
        std::function<void(CRingArray&)> make;
        double first, step;
    };
    const Case cases[] = {
        {"square with a hole",
         [](CRingArray& s) {
             AddRect(s, 0, 0, 30, 30);
             AddRect(s, 12, 10, 18, 20);
         },
         1, 1.5},
        {"a waist splits the passes",
         [](CRingArray& s) {
             booltest::AddPolygonRing(s, {CDPoint(0, 0), CDPoint(12, 0), CDPoint(12, 5), CDPoint(18, 5),
                                          CDPoint(18, 0), CDPoint(30, 0), CDPoint(30, 12), CDPoint(18, 12),
                                          CDPoint(18, 7), CDPoint(12, 7), CDPoint(12, 12), CDPoint(0, 12)});
         },
         0.6, 0.8},
        {"a star",
         [](CRingArray& s) {
             std::mt19937 rng(3);
             booltest::AddPolygonRing(s, booltest::Star(rng, CDPoint(0, 0), 11, 6, 14, false));
         },
         0.4, 1.2},
        {"a glyph", [](CRingArray& s) { FlatGlyphs(s, "e", 64); }, 0.5, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRingArray in, out;
        c.make(in);
        CWordArray marks;
        GetRingResult(nullptr, out, in, marks, c.first, c.step, 1);
        ASSERT_GT(out.GetRingNumbers(), 0);
        EXPECT_EQ(marks.GetSize(), out.GetRingNumbers());
        ExpectPocket(in, out, c.first, c.step);
    }
}

} // namespace

namespace {

// A square ring through the corners from (x0, y0) counter-clockwise.
void AddSquareFrom(CRingArray& set, double x0, double y0, double x1, double y1) {
    AddRect(set, x0, y0, x1, y1);
}

std::vector<CDPoint> Starts(const CRingArray& set, int r) {
    std::vector<CDPoint> v;
    for (int k = 0; k < set.GetRingFigureNumber(r); ++k)
        v.push_back(set.GetFigure(r, k).P0);
    return v;
}

bool SameRing(const CRingArray& a, int ra, const CRingArray& b, int rb) {
    if (a.GetRingFigureNumber(ra) != b.GetRingFigureNumber(rb)) return false;
    for (int k = 0; k < a.GetRingFigureNumber(ra); ++k)
        if (!ringtest::SameFigure(a.GetFigure(ra, k), b.GetFigure(rb, k))) return false;
    return true;
}

TEST(RegionLink, NearestVerticesFreeBridgesAndTheLinkDistance) {
    // Two islands wanting the same vertex of the ring holding them: the second starts its own
    // path.
    {
        CRingArray in, out;
        AddSquareFrom(in, 0, 0, 100, 100);
        AddSquareFrom(in, 2, 2, 4, 4);
        AddSquareFrom(in, 2, 6, 4, 8);
        LinkRegionRings(out, in, 10);
        ASSERT_EQ(out.GetRingNumbers(), 2);
        EXPECT_EQ(out.GetRingFigureNumber(0), 4 + 4 + 2);
        EXPECT_TRUE(SameRing(out, 1, in, 2));
    }
    // Farther apart than the link distance: every ring alone.
    {
        CRingArray in, out;
        AddSquareFrom(in, 0, 0, 100, 100);
        AddSquareFrom(in, 2, 2, 4, 4);
        LinkRegionRings(out, in, 2.8);
        ASSERT_EQ(out.GetRingNumbers(), 2);
        EXPECT_TRUE(SameRing(out, 0, in, 0));
        EXPECT_TRUE(SameRing(out, 1, in, 1));
        CRingArray joined;
        LinkRegionRings(joined, in, 2.9); // 2 sqrt 2 = 2.83 is within
        EXPECT_EQ(joined.GetRingNumbers(), 1);
    }
    // The middle ring's nearest vertex already bridges on to the ring inside it: the middle
    // ring is not joined to the outer one, whose vertex made for that attempt goes again, so
    // the outer ring comes out as it is, from its own first figure.
    {
        CRingArray in, out;
        booltest::AddPolygonRing(in, {CDPoint(2, 2), CDPoint(12, 2), CDPoint(12, 12), CDPoint(2, 12)});
        booltest::AddPolygonRing(in, {CDPoint(100, 0), CDPoint(100, 100), CDPoint(0, 100), CDPoint(0, 0)});
        AddSquareFrom(in, 3, 3, 5, 5);
        LinkRegionRings(out, in, 5);
        ASSERT_EQ(out.GetRingNumbers(), 2);
        EXPECT_EQ(out.GetRingFigureNumber(0), 4 + 4 + 2); // the middle ring with its island
        EXPECT_TRUE(SameRing(out, 1, in, 1));
    }
    // Equal distances: the first vertex pair met wins (outer ring's figures outside, the inner
    // ring's inside).
    {
        CRingArray in, out;
        AddSquareFrom(in, 0, 0, 10, 10);
        AddSquareFrom(in, 4, 4, 6, 6);
        LinkRegionRings(out, in, 6);
        ASSERT_EQ(out.GetRingNumbers(), 1);
        const std::vector<CDPoint> s = Starts(out, 0);
        ASSERT_EQ(s.size(), 10u);
        EXPECT_TRUE(ringtest::SamePoint(s[0], CDPoint(0, 0), 0));
        EXPECT_TRUE(ringtest::SamePoint(s[4], CDPoint(0, 0), 0)); // the bridge down
        EXPECT_TRUE(ringtest::SamePoint(s[5], CDPoint(4, 4), 0));
        EXPECT_TRUE(ringtest::SamePoint(s[9], CDPoint(4, 4), 0)); // and back up
    }
}

// Large rings (where the search goes through a grid): the bridge joins the vertex pair the
// plain double loop picks, ties included (concentric polygons with the same vertex angles).
TEST(RegionLink, TheBridgeOfLargeRingsJoinsTheFirstNearestPair) {
    std::mt19937 rng(120);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int round = 0; round < 12; ++round) {
        const bool ties = round % 3 == 0;
        const int n = 150 + 40 * round, m = ties ? n : 100 + 30 * round;
        std::vector<CDPoint> outer, inner;
        const CDPoint c(u(rng) * 3, u(rng) * 3);
        for (int k = 0; k < n; ++k) {
            const double t = 6.283185307179586 * k / n;
            const double r = ties ? 30 : 30 + 3 * u(rng);
            outer.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        for (int k = 0; k < m; ++k) {
            const double t = 6.283185307179586 * k / m;
            const double r = ties ? 29 : 12 + 5 * u(rng);
            inner.emplace_back((ties ? 0 : c.x) + r * std::cos(t), (ties ? 0 : c.y) + r * std::sin(t));
        }
        CRingArray in, out;
        booltest::AddPolygonRing(in, outer);
        booltest::AddPolygonRing(in, inner);
        int bi = 0, bj = 0;
        double best = std::hypot(outer[0].x - inner[0].x, outer[0].y - inner[0].y);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j) {
                const double d = std::hypot(outer[size_t(i)].x - inner[size_t(j)].x,
                                            outer[size_t(i)].y - inner[size_t(j)].y);
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        LinkRegionRings(out, in, 1000);
        ASSERT_EQ(out.GetRingNumbers(), 1) << round;
        // The outer ring from its one node, at figure bi, then the bridge down.
        const tagFIGURE bridge = out.GetFigure(0, n);
        EXPECT_TRUE(ringtest::SamePoint(bridge.P0, outer[size_t(bi)], 0)) << round;
        EXPECT_TRUE(ringtest::SamePoint(bridge.P3, inner[size_t(bj)], 0)) << round;
    }
}

TEST(RegionLink, AnEqualDistanceTieGoesToTheEarlierVertexOfTheInnerRing) {
    // The outer ring's vertex (50, 0) is equally far from the inner ring's (51, 5), its first
    // vertex, and (49, 5), its last; enough vertices for the grid search.
    std::vector<CDPoint> outer = {CDPoint(0, 0), CDPoint(50, 0), CDPoint(100, 0), CDPoint(100, 100)};
    for (int x = 99; x >= 0; --x)
        outer.emplace_back(x, 100);
    std::vector<CDPoint> inner = {CDPoint(51, 5), CDPoint(60, 20)};
    for (int k = 0; k < 75; ++k)
        inner.emplace_back(59.75 - 0.25 * k, 21 + k % 3);
    inner.emplace_back(40, 20);
    inner.emplace_back(49, 5);
    ASSERT_GT(outer.size() * inner.size(), 4096u);
    CRingArray in, out;
    booltest::AddPolygonRing(in, outer);
    booltest::AddPolygonRing(in, inner);
    LinkRegionRings(out, in, 100);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    const tagFIGURE bridge = out.GetFigure(0, int(outer.size()));
    EXPECT_TRUE(ringtest::SamePoint(bridge.P0, CDPoint(50, 0), 0));
    EXPECT_TRUE(ringtest::SamePoint(bridge.P3, CDPoint(51, 5), 0));
}

// Three regions: a square, a square with a hole, a small square that no border survives, and
// a star.
void ThreeRegions(CRingArray& in) {
    AddRect(in, 0, 0, 10, 10);
    AddRect(in, 20, 0, 40, 20);
    AddRect(in, 27, 7, 33, 13);
    AddRect(in, 50, 0, 50.3, 0.3);
    std::mt19937 rng(5);
    booltest::AddPolygonRing(in, booltest::Star(rng, CDPoint(70, 10), 9, 5, 9, true));
}

TEST(RegionPath, RegionNumbersRaisedDistancesAndUnusableSteps) {
    CRingArray in;
    ThreeRegions(in);
    CRingArray out;
    CWordArray marks;
    GetRingResult(nullptr, out, in, marks, 1, 1, 1);
    ASSERT_EQ(marks.GetSize(), out.GetRingNumbers());
    // Paths of region 1 first, then 2; region 3 vanished but used its number.
    std::vector<int> numbers;
    for (INT_PTR i = 0; i < marks.GetSize(); ++i)
        if (numbers.empty() || numbers.back() != marks[i]) numbers.push_back(marks[i]);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(std::is_sorted(marks.GetData(), marks.GetData() + marks.GetSize()));

    // A first distance of 0.05 behaves as 0.1, for the borders and for the link distance.
    CRingArray a, b;
    CWordArray ma, mb;
    GetRingResult(nullptr, a, in, ma, 0.05, 0.25, 1);
    GetRingResult(nullptr, b, in, mb, 0.1, 0.25, 1);
    ASSERT_EQ(a.GetRingNumbers(), b.GetRingNumbers());
    // The square's passes are 0.125 apart: joined into one path over the 0.2 link distance.
    EXPECT_EQ(std::count(ma.GetData(), ma.GetData() + ma.GetSize(), WORD(1)), 1);
    for (int r = 0; r < a.GetRingNumbers(); ++r)
        EXPECT_TRUE(SameRing(a, r, b, r)) << r;
    // So does a step of 0.05.
    CRingArray c, d;
    CWordArray mc, md;
    GetRingResult(nullptr, c, in, mc, 1, 0.05, 1);
    GetRingResult(nullptr, d, in, md, 1, 0.1, 1);
    ASSERT_EQ(c.GetRingNumbers(), d.GetRingNumbers());
    for (int r = 0; r < c.GetRingNumbers(); ++r)
        EXPECT_TRUE(SameRing(c, r, d, r)) << r;

    // Steps of 0 or less, or not a number: an empty result and no marks; an empty set too.
    for (const double step : {0.0, -1.0, std::nan("")}) {
        CRingArray e;
        AddRect(e, 0, 0, 1, 1);
        CWordArray m;
        m.Add(7);
        GetRingResult(nullptr, e, in, m, 1, step, 1);
        EXPECT_EQ(e.GetRingNumbers(), 0) << step;
        EXPECT_EQ(m.GetSize(), 1) << step;
        CRingArray one;
        CRingArray region;
        AddRect(region, 0, 0, 10, 10);
        GetOneRegionRingResult(nullptr, one, region, 1, step, 1);
        EXPECT_EQ(one.GetRingNumbers(), 0) << step;
    }
    CRingArray empty, e;
    CWordArray m;
    GetRingResult(nullptr, e, empty, m, 1, 1, 1);
    EXPECT_EQ(e.GetRingNumbers(), 0);
    EXPECT_EQ(m.GetSize(), 0);
}

TEST(RegionPath, AZeroReplyStopsWhereItComesAndKeepsWhatWasFinished) {
    CRingArray in;
    ThreeRegions(in);
    StopWindow all;
    CRingArray full;
    CWordArray fullMarks;
    GetRingResult(&all, full, in, fullMarks, 1, 1, 1);
    const size_t total = all.messages.size();
    ASSERT_GT(total, 10u);
    EXPECT_EQ(all.messages.back(), (testdib::ProgressWindow::Message{1, 100}));
    for (const auto& m : all.messages)
        EXPECT_EQ(m.bar, 1);
    // The reports of each region: its borders' reports, then one for the region.
    CWordArray depth;
    std::vector<int> parent(size_t(in.GetRingNumbers()) + 1);
    GetPropInOut(in, depth, parent.data());
    std::vector<size_t> lastOfRegion;
    size_t count = 0;
    for (int i = 0; i < in.GetRingNumbers(); ++i) {
        if (depth[i] & 1) continue;
        CRingArray region, alone;
        CFigureArray figs;
        for (int j = 0; j < in.GetRingNumbers(); ++j) {
            if (j != i && parent[size_t(j)] != i) continue;
            in.GetRing(figs, j);
            region.AddNewPureRing(figs);
        }
        StopWindow w;
        GetOneRegionRingResult(&w, alone, region, 1, 1, 1);
        count += w.messages.size() + 1;
        lastOfRegion.push_back(count);
    }
    ASSERT_EQ(count, total);
    for (size_t k = 1; k <= total; ++k) {
        StopWindow wnd(k);
        CRingArray out;
        CWordArray marks;
        GetRingResult(&wnd, out, in, marks, 1, 1, 1);
        EXPECT_EQ(wnd.messages.size(), k) << k;
        ASSERT_EQ(marks.GetSize(), out.GetRingNumbers()) << k;
        // Regions before the one stopped are as in the full run; the stopped one keeps at most
        // its full paths; nothing comes after it.
        const size_t stopped =
            size_t(std::lower_bound(lastOfRegion.begin(), lastOfRegion.end(), k) - lastOfRegion.begin());
        const bool whole = lastOfRegion[stopped] == k;
        double fullLength = 0, length = 0;
        for (int r = 0; r < full.GetRingNumbers(); ++r)
            if (fullMarks[r] == stopped + 1) fullLength += RingLength(full, r);
        for (int r = 0; r < out.GetRingNumbers(); ++r) {
            ASSERT_LE(marks[r], stopped + 1) << k;
            if (marks[r] <= stopped || whole) {
                ASSERT_LT(r, full.GetRingNumbers());
                EXPECT_TRUE(SameRing(out, r, full, r)) << k << " ring " << r;
            } else {
                length += RingLength(out, r);
            }
        }
        if (!whole) {
            EXPECT_LE(length, fullLength + 1e-9) << k;
        }
    }
}

} // namespace
