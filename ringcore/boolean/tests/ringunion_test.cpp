// Unions of ring sets and overlap removal against GEOS's union of the flattened rings, the
// merge order and the line simplifier.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/boolean/tests/boolean_util.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/testutil/dejavu.h"

// fontconfig keeps part of its configuration reachable only from its memory-mapped caches, which
// LeakSanitizer does not scan; its report of that memory is not a leak of ours. Weak, so that
// another test file of this program may say the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using ringtest::AddPolygonRing;
using ringtest::Line;

// The outlines of text in DejaVu Sans, em pixels high, glyph by glyph each moved by shift
// times its index so that neighbours overlap.
void Glyphs(CRingArray& out, const char* text, int em, double shift) {
    ringtest::DejaVuDC dc(em);
    for (size_t i = 0; i < std::strlen(text); ++i) {
        CRingArray one;
        GetEnglishTTFTextBorder(one, &dc, tagPOINT{0, 0}, text + i, 1);
        one.MoveGraph(shift * double(i), 0, 0);
        out.Add(one);
    }
}

double Perimeter(CRingArray& set) {
    double p = 0;
    CFigureArray ring;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        set.GetRing(ring, i);
        p += GetLineLength(ring);
    }
    return p;
}

// Our result against GEOS's union of the input rings, each flattened as its own polygon.
void ExpectSameAsGeosUnion(booltest::Geos& geos, CRingArray& result, std::vector<CRingArray*> inputs,
                           const char* what) {
    GEOSGeometry* u = nullptr;
    double perimeter = 0;
    for (CRingArray* in : inputs) {
        perimeter += Perimeter(*in);
        for (int r = 0; r < in->GetRingNumbers(); ++r) {
            CRingArray one;
            CFigureArray ring;
            in->GetRing(ring, r);
            one.AddNewRing(ring);
            GEOSGeometry* g = geos.FromRings(one);
            GEOSGeometry* fixed = GEOSMakeValid_r(geos.ctx(), g);
            geos.Free(g);
            if (u == nullptr) {
                u = fixed;
            } else {
                GEOSGeometry* v = GEOSUnion_r(geos.ctx(), u, fixed);
                geos.Free(u);
                geos.Free(fixed);
                u = v;
            }
        }
    }
    ASSERT_NE(u, nullptr);
    int outer = 0, holes = 0, wantOuter = 0, wantHoles = 0;
    booltest::CountNesting(result, outer, holes);
    geos.Count(u, wantOuter, wantHoles);
    EXPECT_EQ(outer, wantOuter) << what;
    EXPECT_EQ(holes, wantHoles) << what;
    GEOSGeometry* ours = geos.FromRings(result);
    EXPECT_TRUE(geos.Valid(ours)) << what;
    EXPECT_NEAR(geos.Area(ours), geos.Area(u), 0.01 * perimeter) << what;
    geos.Free(ours);
    geos.Free(u);
}

TEST(RingCombine, RandomOverlappingPolygonsMatchGeosUnion) {
    booltest::Geos geos;
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(0, 30);
    for (int trial = 0; trial < 6; ++trial) {
        const int count = 2 + trial * 3; // odd and even counts
        std::vector<CRingArray> sets(static_cast<size_t>(count));
        std::vector<CRingArray> copies(static_cast<size_t>(count));
        std::vector<CRingArray*> inputs;
        for (int i = 0; i < count; ++i) {
            AddPolygonRing(sets[size_t(i)], booltest::Star(rng, CDPoint(u(rng), u(rng)), 12, 3, 8, false));
            copies[size_t(i)].Add(sets[size_t(i)]);
            inputs.push_back(&copies[size_t(i)]);
        }
        CRingArray out;
        GetRingArrayCombine(out, sets.data(), count);
        ExpectSameAsGeosUnion(geos, out, inputs, "combine");
    }
}

TEST(RingCombine, NoSetsOrOneSet) {
    CRingArray out;
    AddPolygonRing(out, {{0, 0}, {1, 0}, {1, 1}});
    GetRingArrayCombine(out, nullptr, 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    // One set comes back simplified: the collinear run of the square's side merges.
    CRingArray one[1];
    AddPolygonRing(one[0], {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    GetRingArrayCombine(out, one, 1);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 4);
}

TEST(DelTextInsect, OverlappingGlyphsMatchGeosUnion) {
    booltest::Geos geos;
    for (const char* text : {"lvwxz", "kMNWZ"}) {
        CRingArray glyphs, out;
        Glyphs(glyphs, text, 64, 25);
        ASSERT_GT(glyphs.GetRingNumbers(), 4);
        DelTextInsect(out, glyphs);
        ExpectSameAsGeosUnion(geos, out, {&glyphs}, text);
    }
}

TEST(DelTextInsect, EmptyAndOpenRings) {
    CRingArray empty, out;
    AddPolygonRing(out, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(DelTextInsect(out, empty), 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);

    // The first ring in merge order is kept open; a later open ring vanishes.
    CRingArray src;
    ringtest::AddRing(src, {Line(0, 0, 20, 0), Line(20, 0, 20, 20)});
    ringtest::AddRing(src, {Line(1, 1, 5, 1), Line(5, 1, 5, 5)});
    DelTextInsect(out, src);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 2);
}

TEST(PropSorts, WidthHeightAndNesting) {
    CRingArray src;
    // 0 is wider than 1 by less than 1e-5 and lower: 1 comes first.
    AddPolygonRing(src, {{0, 0}, {4 + 5e-6, 0}, {4 + 5e-6, 2}, {0, 2}});
    AddPolygonRing(src, {{10, 0}, {14, 0}, {14, 3}, {10, 3}});
    AddPolygonRing(src, {{20, 0}, {50, 0}, {50, 30}, {20, 30}});   // 2: outer
    AddPolygonRing(src, {{22, 2}, {22, 12}, {32, 12}, {32, 2}});   // 3: hole
    AddPolygonRing(src, {{35, 2}, {45, 2}, {45, 12}, {35, 12}});   // 4: same sense
    AddPolygonRing(src, {{24, 4}, {30, 4}, {30, 10}, {24, 10}});   // 5: in the hole
    AddPolygonRing(src, {{34, 20}, {48, 20}, {48, 28}, {34, 28}}); // 6: same sense
    CWordArray order;
    GetPropSorts(src, order);
    // The hole first, then the same-sense children widest first; 5 lies in the hole and comes
    // up on its own.
    const WORD want[] = {2, 3, 6, 4, 5, 1, 0};
    ASSERT_EQ(order.GetSize(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(order[i], want[i]) << i;

    // Boxes that nest but outlines that cross: 1 is no child of the L-shape 0 and comes after
    // the narrower child 2.
    CRingArray cross;
    AddPolygonRing(cross, {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
    AddPolygonRing(cross, {{6, 4}, {9, 4}, {9, 7}, {6, 7}});
    AddPolygonRing(cross, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    CWordArray o2;
    GetPropSorts(cross, o2);
    ASSERT_EQ(o2.GetSize(), 3);
    EXPECT_EQ(o2[0], 0);
    EXPECT_EQ(o2[1], 2);
    EXPECT_EQ(o2[2], 1);
}

TEST(MergeNearLines, RunsAndTolerances) {
    CFigureArray in, out;
    ringtest::Fill(in, {Line(0, 0, 1, 0), Line(1, 0, 2, 0.001), Line(2, 0.001, 3, 0), Line(3, 0, 4, 0),
                        Line(4, 0, 4, 5)});
    MergeNearLines(out, in, 0);
    ASSERT_EQ(out.GetSizes(), 2);
    EXPECT_EQ(CDPoint(out.ElementAt(0).P0), CDPoint(0, 0));
    EXPECT_EQ(CDPoint(out.ElementAt(0).P3), CDPoint(4, 0));

    CFigureArray kink, o2;
    ringtest::Fill(kink, {Line(0, 0, 5, 0.02), Line(5, 0.02, 10, 0), Line(10, 0, 10, 10)});
    MergeNearLines(o2, kink, 0);
    EXPECT_EQ(o2.GetSizes(), 3);

    // A Bezier whose chord is shorter than the tolerance becomes a line.
    CFigureArray bz, o3;
    ringtest::Fill(bz, {Line(0, 0, 10, 0), ringtest::Bezier({10, 0}, {15, 5}, {5, 5}, {10.005, 0}),
                        Line(10.005, 0, 10, 10)});
    MergeNearLines(o3, bz, 0);
    for (int i = 0; i < o3.GetSizes(); ++i)
        EXPECT_EQ(o3.ElementAt(i).type, FIGURE_LINE);

    // Small rings get a smaller tolerance: 0.5 wide -> 0.0005, then 0.04 high -> 0.00004.
    struct Case {
        double w, h, bump;
        int figures;
    } cases[] = {{0.5, 5, 0.0004, 3}, {0.5, 5, 0.0006, 4}, {0.5, 0.04, 0.00003, 3}, {0.5, 0.04, 0.00005, 4}};
    for (const Case& c : cases) {
        CFigureArray r, o;
        ringtest::Fill(r, {Line(0, 0, c.w / 2, c.bump), Line(c.w / 2, c.bump, c.w, 0), Line(c.w, 0, c.w, c.h),
                           Line(c.w, c.h, 0, 0)});
        MergeNearLines(o, r, 0);
        EXPECT_EQ(o.GetSizes(), c.figures) << c.w << " " << c.h << " " << c.bump;
    }
}

// The simplifier against its steps spelt out: degenerate figures dropped, the pure-ring round
// trip, the merge of near lines; rings of lines, of curves, and single zero-length figures.
TEST(NearQuickRingArray, SameAsItsSteps) {
    std::vector<std::vector<tagFIGURE>> rings = {
        {Line(0, 0, 4, 0), Line(4, 0, 4, 0), Line(4, 0, 4, 3), Line(4, 3, 2, 3.005), Line(2, 3.005, 0, 0)},
        {Line(1, 1, 1, 1)},
        {ringtest::Bezier({1, 1}, {1, 1}, {1, 1}, {1, 1})},
        {Line(0, 0, 6, 0), ringtest::Bezier({6, 0}, {8, 2}, {8, 4}, {6, 6}), Line(6, 6, 0, 0)},
        {ringtest::Bezier({0, 0}, {1, 0}, {2, 0}, {3, 0}), Line(3, 0, 3, 2), Line(3, 2, 0, 0)},
        {ringtest::Bezier({0, 0}, {3, 4}, {3, -4}, {6, 0}), Line(6, 0, 6, 5), Line(6, 5, 0, 0)},
        {ringtest::Bezier({0, 0}, {9, 6}, {-3, 6}, {6, 0}), Line(6, 0, 0, 0)},
        // A closed flat Bezier comes out of the first step as a line without length.
        {Line(0, 0, 4, 0), ringtest::Bezier({4, 0}, {4, 3}, {4, 3}, {4, 0}), Line(4, 0, 4, 3),
         Line(4, 3, 0, 0)},
        {ringtest::Bezier({0, 0}, {1, -2}, {3, -2}, {4, 0}), ringtest::Bezier({4, 0}, {4, 3}, {4, 3}, {4, 0}),
         Line(4, 0, 4, 3), Line(4, 3, 0, 0)},
        {ringtest::Bezier({0, 0}, {0, 3}, {0, 3}, {0, 0}), Line(0, 0, 4, 0), Line(4, 0, 4, 3),
         Line(4, 3, 0, 0)},
        // A loop with a short chord: whole it would become a line, its pieces stay curves.
        {ringtest::Bezier({0, 0}, {10, 10}, {-10, 10}, {0.005, 0}), Line(0.005, 0, 5, -5), Line(5, -5, 0, 0)},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<tagFIGURE> wavy;
    for (int k = 0; k < 200; ++k) {
        const double a0 = 6.283185307179586 * k / 200, a1 = 6.283185307179586 * (k + 1) / 200;
        const double r0 = 10 + 0.003 * u(rng), r1 = 10 + 0.003 * u(rng);
        wavy.push_back(Line(r0 * std::cos(a0), r0 * std::sin(a0), r1 * std::cos(a1), r1 * std::sin(a1)));
    }
    for (size_t k = 1; k < wavy.size(); ++k)
        wavy[k].P0 = wavy[k - 1].P3;
    wavy.front().P0 = wavy.back().P3;
    rings.push_back(wavy);

    CRingArray src, expected, got;
    for (const auto& r : rings) {
        CFigureArray f;
        for (const tagFIGURE& x : r)
            f.Add(x);
        src.AddNewRing(f);
    }
    for (int i = 0; i < src.GetRingNumbers(); ++i) {
        CFigureArray g, m;
        src.GetNoPointRing(g, i);
        CRingArray t;
        t.AddNewPureRing(g);
        t.GetNoPointRing(g, 0);
        MergeNearLines(m, g, 0.01);
        expected.AddNewPureRing(m);
    }
    GetNearQuickRingArray(got, src);
    ASSERT_EQ(got.GetRingNumbers(), expected.GetRingNumbers());
    for (int i = 0; i < got.GetRingNumbers(); ++i) {
        CFigureArray a, b;
        got.GetRing(a, i);
        expected.GetRing(b, i);
        ASSERT_EQ(a.GetSizes(), b.GetSizes()) << i;
        for (int k = 0; k < a.GetSizes(); ++k) {
            const tagFIGURE &x = a.ElementAt(k), &y = b.ElementAt(k);
            EXPECT_EQ(x.type, y.type) << i << " " << k;
            EXPECT_EQ(x.direction, y.direction) << i << " " << k;
            EXPECT_EQ(x.lastWord, y.lastWord) << i << " " << k;
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(x.GetPoint(j).x, y.GetPoint(j).x) << i << " " << k << " " << j;
                EXPECT_EQ(x.GetPoint(j).y, y.GetPoint(j).y) << i << " " << k << " " << j;
            }
        }
    }
}

TEST(FigArrayCross, CrossingNeedsBothFigures) {
    CFigureArray a, b, c;
    ringtest::PolygonRing(a, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ringtest::PolygonRing(b, {{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    ringtest::PolygonRing(c, {{2, 2}, {8, 2}, {8, 8}});
    EXPECT_EQ(IsFigArrayCross(a, b), 1);
    EXPECT_EQ(IsFigArrayCross(a, c), 0);
}

} // namespace
