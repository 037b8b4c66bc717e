// Key points of V-bit paths along rings: figure depths, the reduced chain, the keys of squares
// and rectangles, progress and stopping, bad rings, and no gouging on glyph outlines (GEOS).
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geombase/lines.h"
#include "imagekit/tests/testdib.h"
#include "ringcore/engrave/keypath.h"
#include "ringcore/engrave/tests/geos_util.h"
#include "ringcore/engrave/tests/glyphs_util.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::Line;
using testdib::ProgressWindow;

std::vector<double> FigureDepths(CRingArray& rings, int r, double w) {
    const int n = rings.GetRingFigureNumber(r);
    std::vector<double> d;
    for (int i = 0; i < n; ++i) {
        CDPoint a = rings.GetFigure(r, (i + n - 1) % n).P0, b = rings.GetFigure(r, (i + 1) % n).P3;
        tagFIGURE f = rings.GetFigure(r, i);
        d.push_back(GetCurrFigDepth(a, f, b, w));
    }
    return d;
}

void Clockwise(CRingArray& rings, double x, double y, double side) {
    ringtest::AddPolygonRing(
        rings, {CDPoint(x, y), CDPoint(x, y + side), CDPoint(x + side, y + side), CDPoint(x + side, y)});
}

TEST(KeyPathDepth, SquareDepthsHalfTheSideInsideOnTheLeftElseTheMaximum) {
    struct Case {
        bool ccw;
        double w, expect;
    } cases[] = {{true, 8, 5}, {true, 5.0001, 5}, {true, 5, 5}, {true, 3, 3}, {false, 8, 8}, {false, 3, 3}};
    for (const Case& c : cases) {
        CRingArray rings;
        if (c.ccw)
            ringtest::AddSquare(rings, 0, 0, 10);
        else
            Clockwise(rings, 0, 0, 10);
        for (double d : FigureDepths(rings, 0, c.w))
            EXPECT_NEAR(d, c.expect, 1e-9) << c.ccw << " " << c.w;
    }
    // Neighbours on opposite sides of the figure's line (a zig-zag): the maximum.
    CDPoint a(0, 5), b(20, -5);
    tagFIGURE f = Line(5, 0, 15, 0);
    EXPECT_EQ(GetCurrFigDepth(a, f, b, 7), 7);
    // A chord without length.
    tagFIGURE dot = Line(5, 0, 5, 0);
    EXPECT_EQ(GetCurrFigDepth(a, dot, b, 7), 7);
    // Gentle corners on both ends: negative, the distance of the bisectors' meeting point.
    CDPoint ga(-6, 8), gb(16, 8);
    tagFIGURE g = Line(0, 0, 10, 0);
    EXPECT_NEAR(GetCurrFigDepth(ga, g, gb, 20), -10, 1e-12);
    EXPECT_EQ(GetCurrFigDepth(ga, g, gb, 10), 10); // not below the maximum
    // A neighbour shorter than the figure: the maximum.
    CDPoint shortA(-3, 4);
    EXPECT_EQ(GetCurrFigDepth(shortA, g, gb, 20), 20);
}

TEST(KeyPathDepth, AdjustFigDepthLiftsOnlyLocalDeepNegatives) {
    struct Case {
        std::vector<double> in, out;
    } cases[] = {
        {{-3, 1, 2}, {3, 1, 2}},
        {{-3, 4, 2}, {-3, 4, 2}},
        {{-3, -1, 2}, {-3, -1, 2}},           // a negative neighbour
        {{-2, 2, 1}, {-2, 2, 1}},             // not deeper than both
        {{-1, -3, 2}, {-1, -3, 2}},           // a negative neighbour before
        {{1, -3, 2, -5, 4}, {1, 3, 2, 5, 4}}, // the ring wraps: -5 sits between 2 and 1... and 4
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> d = c.in;
        AdjustFigDepth(d.data(), int(d.size()));
        EXPECT_EQ(d, c.out);
    }
}

TEST(KeyPathChain, PositiveDepthsKeepEveryFigure) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    std::vector<double> d = {5, 5, 5, 5};
    CFigureArray chain;
    CWordArray src;
    ASSERT_EQ(GetStartCalcFigArray(chain, rings, 0, d.data(), 4, src), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(src[i], i);
        EXPECT_TRUE(ringtest::SameFigure(chain[i], rings.GetFigure(0, i)));
    }
}

TEST(KeyPathChain, NonPositiveRunsAreBridgedByExtendingTheirNeighbours) {
    // A square whose bottom side has a small notch: the three notch figures are bridged by
    // the two halves of the bottom side, which meet again on its line.
    CRingArray rings;
    ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(4, 0), CDPoint(5, 1), CDPoint(6, 0),
                                     CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)});
    std::vector<double> d = {3, -1, 3, 3, 3, 3, 3};
    CFigureArray chain;
    CWordArray src;
    const int m = GetStartCalcFigArray(chain, rings, 0, d.data(), 7, src);
    ASSERT_EQ(m, 6);
    const int expect[] = {0, 2, 3, 4, 5, 6};
    for (int i = 0; i < m; ++i)
        EXPECT_EQ(src[i], expect[i]);
    // Figure 0's line y = 0 and figure 2's line x + y = 6 meet at (6, 0).
    EXPECT_NEAR(double(chain[0].P3.x), 6, 1e-9);
    EXPECT_NEAR(double(chain[1].P0.x), 6, 1e-9);
    EXPECT_NEAR(double(chain[1].P0.y), 0, 1e-9);

    // The notch bridged by the two halves of the bottom side: their lines are parallel, so
    // both stay as they are.
    std::vector<double> d2 = {3, -1, -1, 3, 3, 3, 3};
    CFigureArray chain2;
    CWordArray src2;
    ASSERT_EQ(GetStartCalcFigArray(chain2, rings, 0, d2.data(), 7, src2), 5);
    EXPECT_EQ(src2[1], 3);
    EXPECT_EQ(double(chain2[0].P3.x), 4);
    EXPECT_EQ(double(chain2[1].P0.x), 6);

    // Nothing positive and no turn to stop at: the look-ahead comes back to where it began, and
    // the chain stays empty.
    CRingArray straight;
    ringtest::AddRing(straight, {Line(0, 0, 5, 0), Line(5, 0, 10, 0), Line(10, 0, 15, 0)});
    std::vector<double> neg(3, -1);
    CFigureArray c3;
    CWordArray s3;
    EXPECT_EQ(GetStartCalcFigArray(c3, straight, 0, neg.data(), 3, s3), 0);
}

std::vector<tagKEYGRAVEPOINT> Keys(CRingArray& rings, int ring, double w, CWnd* wnd = nullptr,
                                   int* result = nullptr) {
    CKeyGravePointArray keys;
    const int r = Get3DPoint(wnd, keys, rings, ring, w);
    if (result) *result = r;
    std::vector<tagKEYGRAVEPOINT> out;
    for (INT_PTR k = 0; k < keys.GetSize(); ++k)
        out.push_back(keys[k]);
    return out;
}

TEST(KeyPath, SquareJointKeysAtTheCentre) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    int result = 0;
    const auto keys = Keys(rings, 0, 8, nullptr, &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(keys.size(), 5u); // the start joint twice
    const int figures[] = {0, 1, 2, 3, 0};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].kind, 1);
        EXPECT_NEAR(keys[i].keyPoint.x, 5, 1e-9);
        EXPECT_NEAR(keys[i].keyPoint.y, 5, 1e-9);
        EXPECT_NEAR(keys[i].keyPoint.z, 5, 1e-9);
        EXPECT_EQ(keys[i].connect, 1);
        EXPECT_EQ(keys[i].ring, 0);
        EXPECT_EQ(keys[i].figure, figures[i]);
        const tagFIGURE f = rings.GetFigure(0, figures[i]);
        EXPECT_EQ(keys[i].edgePoint.x, double(f.P0.x));
        EXPECT_EQ(keys[i].edgePoint.y, double(f.P0.y));
    }
}

TEST(KeyPath, RectangleJointKeysAtTheShortSidesCentres) {
    for (double w : {8.0, 20.0}) {
        CRingArray rings;
        ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(20, 0), CDPoint(20, 10), CDPoint(0, 10)});
        const auto keys = Keys(rings, 0, w);
        const double xs[] = {5, 15, 15, 5, 5};
        ASSERT_EQ(keys.size(), 5u) << w;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_NEAR(keys[i].keyPoint.x, xs[i], 1e-9);
            EXPECT_NEAR(keys[i].keyPoint.y, 5, 1e-9);
            EXPECT_NEAR(keys[i].keyPoint.z, 5, 1e-9);
        }
    }
}

TEST(KeyPath, BridgedGentleCornersGetExcursionsFromTheirKey) {
    // Twelve sides of length 5 turning gently: every figure depth is negative, the chain is
    // bridged into four lines, and each bridged key reaches the corners by excursions.
    const int steps[12][2] = {{5, 0},  {4, 3},   {3, 4},   {0, 5},  {-3, 4}, {-4, 3},
                              {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
    std::vector<CDPoint> pts;
    CDPoint at(0, 0);
    for (const auto& d : steps) {
        pts.push_back(at);
        at = at + CDPoint(d[0], d[1]);
    }
    CRingArray rings;
    ringtest::AddPolygonRing(rings, pts);
    const auto keys = Keys(rings, 0, 100);
    ASSERT_GT(keys.size(), 4u);
    EXPECT_EQ(keys[0].kind, 1);
    EXPECT_NEAR(keys[0].keyPoint.x, 2.5, 1e-9);
    EXPECT_NEAR(keys[0].keyPoint.y, 9.5, 1e-9);
    EXPECT_EQ(keys[1].kind, 3);
    // The excursions of the first key end with the key again.
    size_t back = 1;
    while (back < keys.size() && keys[back].kind == 3)
        ++back;
    ASSERT_LT(back, keys.size());
    EXPECT_EQ(keys[back].kind, 1);
    EXPECT_EQ(keys[back].keyPoint.x, keys[0].keyPoint.x);
    EXPECT_EQ(keys[back].keyPoint.z, keys[0].keyPoint.z);
    for (const auto& k : keys) {
        double wall = 1e300;
        CDPoint foot;
        for (size_t i = 0; i < pts.size(); ++i)
            wall = std::min(wall, GetDistPtToDefineLine(CDPoint(k.keyPoint.x, k.keyPoint.y), pts[i],
                                                        pts[(i + 1) % pts.size()], foot));
        if (k.kind != 3) EXPECT_GE(wall, k.keyPoint.z - 1e-3);
        EXPECT_TRUE(rings.IsPointInIt(CDPoint(k.keyPoint.x, k.keyPoint.y)) || k.keyPoint.z < 1e-9);
    }
}

TEST(KeyPath, ProgressPerJointAndStopOnAZeroReply) {
    // A large octagon with a small maximum depth: every figure keeps it, eight joints.
    CRingArray oct;
    std::vector<CDPoint> pts;
    for (int i = 0; i < 8; ++i)
        pts.emplace_back(10 * std::cos(i * 3.14159265358979 / 4), 10 * std::sin(i * 3.14159265358979 / 4));
    ringtest::AddPolygonRing(oct, pts);
    ProgressWindow wnd;
    int result = 0;
    const auto keys = Keys(oct, 0, 1, &wnd, &result);
    EXPECT_EQ(result, 1);
    ASSERT_GE(wnd.messages.size(), 8u);
    const int expect[] = {0, 12, 25, 37, 50, 62, 75, 87};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(wnd.messages[size_t(i)], (ProgressWindow::Message{2, expect[i]}));
    for (const auto& m : wnd.messages)
        EXPECT_EQ(m.bar, 2);

    ProgressWindow stop;
    stop.answer = [](const ProgressWindow::Message&, size_t index) { return index < 2; };
    const auto some = Keys(oct, 0, 1, &stop, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stop.messages.size(), 3u);
    ASSERT_EQ(some.size(), 4u); // the start joint and three more
    for (const auto& k : some)
        EXPECT_EQ(k.kind, 1);
    for (size_t i = 0; i < some.size(); ++i)
        EXPECT_EQ(some[i].keyPoint.x, keys[i].keyPoint.x);
}

TEST(KeyPath, MaxDiffWalksFromTheFigureAfterFromUpToTo) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    C3DDPoint k(1, 1, 0);
    EXPECT_NEAR(GetMaxDiff(k, rings, 0, 2, 3), std::hypot(1, 9), 1e-12); // figure 3 only
    EXPECT_NEAR(GetMaxDiff(k, rings, 0, 3, 3), std::hypot(9, 9), 1e-12); // the whole ring
    EXPECT_NEAR(GetMaxDiff(k, rings, 0, 0, 1), std::hypot(9, 9), 1e-12); // figure 1
    EXPECT_EQ(GetMaxDiff(k, rings, 4, 0, 1), 0);                         // no such ring
}

TEST(KeyPath, RealFigCutsTheFigureTheRayMeets) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    C3DDPoint k(5, 5, 1);
    CDPoint e(5, -5);
    tagFIGURE a{}, b{};
    // From figure 3: the walk looks at figure 0 first, whose chord the ray crosses at (5, 0).
    const CDPoint r = GetRealFig(k, e, 3, 2, a, b, rings, 0, 4);
    EXPECT_NEAR(r.x, 5, 1e-12);
    EXPECT_NEAR(r.y, 0, 1e-12);
    EXPECT_EQ(double(a.P0.x), 0);
    EXPECT_NEAR(double(a.P3.x), 5, 1e-12);
    EXPECT_EQ(double(b.P3.x), 10);
    // Reaching to-figure first: the middle of its chord.
    const CDPoint m = GetRealFig(k, e, 0, 1, a, b, rings, 0, 4);
    EXPECT_NEAR(m.x, 10, 1e-12);
    EXPECT_NEAR(m.y, 5, 1e-12);
}

TEST(KeyPath, MiddleKeyPointMovesTowardsNearOutlinePoints) {
    // A reflex joint at (10, 0) (turning right by 90 degrees), with the corner of another ring
    // inside the region of its three key points.
    tagFIGURE f1 = Line(0, 0, 10, 0), f2 = Line(10, 0, 10, -10);
    C3DDPoint pts[3];
    ASSERT_EQ(GetCurrKeyPoint(pts, f1, f2, 2), 3);
    CRingArray rings;
    ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, -10), CDPoint(30, -10),
                                     CDPoint(30, 30), CDPoint(0, 30)});
    const C3DDPoint plain = AdjustMiddleKeyPoint(pts[1], pts[0], pts[2], f1, f2, rings);
    // The lines through the outer points along their figures meet at (12, 2).
    EXPECT_NEAR(plain.x, 12, 1e-9);
    EXPECT_NEAR(plain.y, 2, 1e-9);
    EXPECT_NEAR(plain.z, 2, 1e-9);
    ringtest::AddSquare(rings, 11, 1, 3);
    const C3DDPoint moved = AdjustMiddleKeyPoint(pts[1], pts[0], pts[2], f1, f2, rings);
    EXPECT_NEAR(moved.x, 10.5, 1e-9); // halfway to the corner (11, 1)
    EXPECT_NEAR(moved.y, 0.5, 1e-9);
    EXPECT_NEAR(moved.z, std::hypot(0.5, 0.5), 1e-9);
}

TEST(KeyPath, RemoveCrossedKeyPointsDropsCrossingMiddleKeys) {
    auto key = [](double x, double y, double ex, double ey, int middle) {
        tagKEYGRAVEPOINT k{};
        k.keyPoint = C3DDPoint(x, y, 1);
        k.edgePoint = CDPoint(ex, ey);
        k.middle = middle;
        k.kind = 1;
        return k;
    };
    CKeyGravePointArray keys;
    keys.Add(key(99, 99, 99, 99, 0)); // before the first index: untouched
    keys.Add(key(4, 5, 0, 0, 0));
    keys.Add(key(2, 5, 10, 0, 1)); // its segment to (10, 0) crosses (0, 0)-(4, 5)
    keys.Add(key(6, 5, 12, 0, 1)); // uncrossed with both neighbours
    keys.Add(key(8, 5, 14, 0, 0));
    RemoveCrossedKeyPoints(keys, 1);
    ASSERT_EQ(keys.GetSize(), 4);
    EXPECT_EQ(keys[0].keyPoint.x, 99);
    EXPECT_EQ(keys[1].keyPoint.x, 4);
    EXPECT_EQ(keys[2].keyPoint.x, 6);
    RemoveCrossedKeyPoints(keys, 9);
    EXPECT_EQ(keys.GetSize(), 4);
}

TEST(KeyPath, BadRingsGiveNoKeysNeverACrash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<CDPoint> pts;
        size_t keys;
    } cases[] = {
        {"one figure", {CDPoint(0, 0)}, 0},
        {"two coincident vertices", {CDPoint(0, 0), CDPoint(0, 0)}, 0},
        {"not a number", {CDPoint(0, 0), CDPoint(10, 0), CDPoint(nan, 10), CDPoint(0, 10)}, 0},
        {"infinite", {CDPoint(0, 0), CDPoint(1e308 * 10, 0), CDPoint(0, 10)}, 0},
    };
    for (const Case& c : cases) {
        CRingArray rings;
        ringtest::AddPolygonRing(rings, c.pts);
        int result = 0;
        EXPECT_EQ(Keys(rings, 0, 5, nullptr, &result).size(), c.keys) << c.name;
        EXPECT_EQ(result, 1) << c.name;
    }
    CRingArray square;
    ringtest::AddSquare(square, 0, 0, 10);
    EXPECT_EQ(Keys(square, 3, 5).size(), 0u);
    EXPECT_EQ(Keys(square, -1, 5).size(), 0u);
    EXPECT_EQ(Keys(square, 0, nan).size(), 0u);
    EXPECT_EQ(Keys(square, 0, -2).size(), 0u);
    for (const auto& k : Keys(square, 0, 0)) // on the outline, at no depth
        EXPECT_EQ(k.keyPoint.z, 0);

    // Zero-length figures and repeated vertices are left out: the keys of the plain square,
    // with the figure numbers of the ring as given.
    CRingArray dotted;
    ringtest::AddRing(dotted, {Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 10, 10),
                               Line(10, 10, 0, 10), Line(0, 10, 0, 0)});
    const auto keys = Keys(dotted, 0, 8);
    ASSERT_EQ(keys.size(), 5u);
    const int figures[] = {0, 1, 3, 4, 0};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(keys[i].keyPoint.x, 5, 1e-9);
        EXPECT_NEAR(keys[i].keyPoint.z, 5, 1e-9);
        EXPECT_EQ(keys[i].figure, figures[i]);
    }

    // Far from the origin: the same keys, moved.
    CRingArray far;
    ringtest::AddSquare(far, 1e7, 1e7, 10);
    const auto farKeys = Keys(far, 0, 8);
    ASSERT_EQ(farKeys.size(), 5u);
    for (const auto& k : farKeys) {
        EXPECT_NEAR(k.keyPoint.x, 1e7 + 5, 1e-6);
        EXPECT_NEAR(k.keyPoint.z, 5, 1e-6);
    }
    // A huge square with a small depth: finishes, every key inside.
    CRingArray huge;
    ringtest::AddSquare(huge, 0, 0, 1e7);
    for (const auto& k : Keys(huge, 0, 5)) {
        EXPECT_TRUE(std::isfinite(k.keyPoint.x) && std::isfinite(k.keyPoint.z));
        EXPECT_TRUE(huge.IsPointInIt(CDPoint(k.keyPoint.x, k.keyPoint.y)) || k.keyPoint.z == 0);
    }
}

// DejaVu Sans glyphs flattened to lines, each ring turned so that the region lies on its left.
std::vector<std::vector<CDPoint>> GlyphPolygons() {
    static CRingArray* glyphs = gravetest::DejaVuText("gB8@Qa%&", 64);
    std::vector<std::vector<CDPoint>> polys = gravetest::Flatten(*glyphs, 6);
    for (auto& p : polys)
        p.pop_back();
    auto area = [](const std::vector<CDPoint>& p) {
        double a = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const CDPoint& u = p[i];
            const CDPoint& v = p[(i + 1) % p.size()];
            a += u.x * v.y - v.x * u.y;
        }
        return a / 2;
    };
    CRingArray all;
    for (const auto& p : polys)
        ringtest::AddPolygonRing(all, p);
    for (size_t r = 0; r < polys.size(); ++r) {
        // Holes: a vertex inside an odd number of the other rings.
        int inside = 0;
        for (size_t q = 0; q < polys.size(); ++q) {
            if (q == r) continue;
            CRingArray one;
            ringtest::AddPolygonRing(one, polys[q]);
            const CDPoint probe = (polys[r][0] + polys[r][1]) * 0.5;
            inside += one.IsPointInIt(probe);
        }
        const bool hole = inside % 2 == 1;
        if ((area(polys[r]) > 0) == hole) std::reverse(polys[r].begin(), polys[r].end());
    }
    return polys;
}

TEST(KeyPathGlyph, KeysStayInsideAndTheirConesDoNotGouge) {
    const auto polys = GlyphPolygons();
    ASSERT_GT(polys.size(), 10u);
    CRingArray rings;
    std::vector<std::vector<CDPoint>> closed;
    for (const auto& p : polys) {
        ringtest::AddPolygonRing(rings, p);
        closed.push_back(p);
        closed.back().push_back(p.front());
    }
    gravetest::Geos geos;
    geos.SetRegion(closed);
    GEOSContextHandle_t ctx = geos.Context();
    GEOSGeometry* boundary = GEOSBoundary_r(ctx, geos.Region());
    ASSERT_NE(boundary, nullptr);
    auto check = [&](const C3DDPoint& p, double& dist, bool& in) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 1, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, p.x, p.y);
        GEOSGeometry* pt = GEOSGeom_createPoint_r(ctx, seq);
        GEOSDistance_r(ctx, pt, boundary, &dist);
        in = GEOSIntersects_r(ctx, geos.Region(), pt) == 1 || dist < 1e-7;
        GEOSGeom_destroy_r(ctx, pt);
    };
    for (double w : {1.5, 100.0}) {
        size_t joint = 0, inserted = 0;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            const auto keys = Keys(rings, r, w);
            for (const auto& k : keys) {
                double dist = 0;
                bool in = false;
                check(k.keyPoint, dist, in);
                EXPECT_TRUE(in) << "ring " << r << " kind " << k.kind << " at " << k.keyPoint.x << ", "
                                << k.keyPoint.y;
                EXPECT_LE(k.keyPoint.z, w + 1e-9);
                if (k.kind == 1 || k.kind == 2) {
                    (k.kind == 1 ? joint : inserted)++;
                    EXPECT_GE(dist, k.keyPoint.z - 0.001)
                        << "ring " << r << " kind " << k.kind << " at " << k.keyPoint.x << ", "
                        << k.keyPoint.y << " z " << k.keyPoint.z;
                }
            }
        }
        EXPECT_GT(joint, 1000u);
        if (w > 50) EXPECT_GT(inserted, 100u);
    }
    GEOSGeom_destroy_r(ctx, boundary);
}

} // namespace
