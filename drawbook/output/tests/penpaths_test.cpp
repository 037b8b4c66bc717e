// Pen paths: which records an element gets, their knife entry and its use count, the bands of
// the outline and fill modes, the middle start of strokes, the swapped axes, and steps that
// cannot advance.
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Path {
    int pass;
    std::vector<C3DDPoint> points;
};

std::vector<Path> Paths(const tagGRAVEDATA& d) {
    std::vector<Path> out;
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < d.arrPointCount.GetSize(); ++p) {
        Path path{int(d.arrPassKey[p]), {}};
        for (INT_PTR k = 0; k < INT_PTR(d.arrPointCount[p]); ++k)
            path.points.push_back(d.arrPoint[at + k]);
        at += d.arrPointCount[p];
        out.push_back(path);
    }
    EXPECT_EQ(at, d.arrPoint.GetSize());
    EXPECT_EQ(d.arrPassKey.GetSize(), d.arrPointCount.GetSize());
    return out;
}

std::vector<tagGRAVEDATA*> Records(CDrawBook& d, int id) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> got;
    d.GetGraveManager().GetGraveData(id, got);
    std::vector<tagGRAVEDATA*> out;
    for (INT_PTR k = 0; k < got.GetSize(); ++k)
        out.push_back(got[k]);
    return out;
}

int SwapWord(const tagGRAVEDATA& d) {
    int32_t v;
    std::memcpy(&v, &d.dLayerDepth, 4);
    return v;
}

void Box(CRingArray& r, double l, double t, double rt, double b) {
    r.Add(CDRect(l, t, rt, b), nullptr);
}

TEST(PenPaths, RecordsByOutlineAndFillWithOneKnifeEntryUsedByEach) {
    struct Case {
        bool closed;
        int outline, fill;
        std::vector<int> layers; // layer words of the records in order
    } cases[] = {
        {true, 1, 0, {2}},    {true, 0, 0, {1}},  {true, 0, 1, {1}},
        {true, 1, 1, {1, 2}}, {false, 1, 1, {2}}, // open rings: no fill
        {false, 0, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.closed << c.outline << c.fill);
        CDrawBook d;
        CRingArray rings;
        if (c.closed)
            Box(rings, 0, 0, 20, 10);
        else
            rings.AddLine(CDPoint(0, 0), CDPoint(20, 10));
        CDRect region(0, 0, 20, 10);
        // An earlier record of the element is replaced.
        d.CalcDrawPath(7, region, rings, 1, 0, 0, 0, 0, 0.5f, 0.7f, 0);
        d.CalcDrawPath(7, region, rings, c.outline, c.fill, 0, 0, 0, 0.5f, 0.7f, 1);
        const std::vector<tagGRAVEDATA*> recs = Records(d, 7);
        ASSERT_EQ(recs.size(), c.layers.size());
        CGraveManager& m = d.GetGraveManager();
        ASSERT_EQ(m.GetKnifeNumber(), 1);
        tagGRAVEKNIFEPARA pen;
        m.GetKnifePara(pen, 0);
        EXPECT_EQ(pen.nKnifeShape, kKnifeStraight);
        EXPECT_DOUBLE_EQ(pen.dKnifeAngle, 0.5);
        EXPECT_NEAR(pen.dKnifeWidth, 0.7, 1e-6);
        EXPECT_EQ(pen.nRefCount, int(recs.size()));
        for (size_t k = 0; k < recs.size(); ++k) {
            const tagGRAVEDATA& r = *recs[k];
            EXPECT_EQ(r.nOutputKind, 3);
            EXPECT_EQ(r.nKnifeIndex, 0);
            EXPECT_EQ(SwapWord(r), 1);
            // The style is all zeros but the output kind and the layer word.
            tagGRAVEKNIFESTYLE want{};
            want.SetOutputKind(3);
            want.SetLayer(c.layers[k]);
            EXPECT_EQ(std::memcmp(&r.style, &want, sizeof want), 0);
            // An open line has no area to fill.
            EXPECT_EQ(r.arrPoint.GetSize() > 0, c.closed || c.layers[k] == 2);
        }
        // Removing the records releases every use: no entry is left behind or removed early.
        m.RemoveGraveData(7);
        EXPECT_EQ(m.GetKnifeNumber(), 0);
    }
}

TEST(PenPaths, OutlineBandsCountOnlyBandsWithPieces) {
    CDrawBook d;
    CRingArray rings;
    Box(rings, 1, 0.5, 9, 3);   // in the band [0, 5]
    Box(rings, 1, 11, 9, 14.5); // in the band [10, 15]; [5, 10] has nothing
    CDRect region(0, 0, 10, 20);
    d.CalcDrawPath(3, region, rings, 1, 0, 1, 5.0f, 0, 1, 0.5f, 0);
    const std::vector<tagGRAVEDATA*> recs = Records(d, 3);
    ASSERT_EQ(recs.size(), 1u);
    std::set<int> passes;
    for (const Path& p : Paths(*recs[0])) {
        if (p.points.empty()) continue;
        passes.insert(p.pass);
        const double top = p.pass == 1 ? 0 : 10;
        for (const C3DDPoint& q : p.points) {
            EXPECT_GE(q.y, top - 1e-6);
            EXPECT_LE(q.y, top + 5 + 1e-6);
        }
    }
    EXPECT_EQ(passes, (std::set<int>{1, 2}));

    // Without bands: one path per ring in ring order, closed, pass 1.
    d.CalcDrawPath(3, region, rings, 1, 0, 0, 5.0f, 0, 1, 0.5f, 0);
    const std::vector<Path> paths = Paths(*Records(d, 3)[0]);
    ASSERT_EQ(paths.size(), 2u);
    for (const Path& p : paths) {
        EXPECT_EQ(p.pass, 1);
        ASSERT_EQ(p.points.size(), 5u);
        EXPECT_DOUBLE_EQ(p.points.front().x, p.points.back().x);
        EXPECT_DOUBLE_EQ(p.points.front().y, p.points.back().y);
    }
    EXPECT_DOUBLE_EQ(paths[0].points[0].y, 0.5);
    EXPECT_DOUBLE_EQ(paths[1].points[0].y, 11);
}

// The band tops of the connected and separate stroke fills: each next top is the first stroke
// position past the band before; the fill ends after the band whose bottom passes the region's
// bottom (a bottom equal to it does not end it).
TEST(PenPaths, FillBandsStartAtTheFirstStrokePastTheBandBefore) {
    struct Case {
        double regionBottom;
        std::vector<double> tops;
    } cases[] = {{10, {0, 5, 10}}, {9, {0, 5, 10}}, {8.5, {0, 5}}, {3.5, {0}}};
    for (int mode : {2, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " bottom " << c.regionBottom);
            CDrawBook d;
            CRingArray rings;
            Box(rings, 0, -0.5, 20, 14.5);
            CDRect region(0, 0, 20, c.regionBottom);
            d.CalcDrawPath(1, region, rings, 0, 1, 1, 4.0f, mode, 1.0f, 1.0f, 0);
            std::map<int, std::set<long>> heights; // pass -> stroke heights
            for (const Path& p : Paths(*Records(d, 1)[0]))
                for (size_t k = 0; k < p.points.size(); ++k) {
                    const double y = p.points[k].y;
                    if (std::fabs(y - std::round(y)) < 1e-9) heights[p.pass].insert(std::lround(y));
                }
            ASSERT_EQ(heights.size(), c.tops.size());
            int pass = 1;
            for (double top : c.tops) {
                ASSERT_TRUE(heights.count(pass));
                EXPECT_EQ(*heights[pass].begin(), long(top));
                EXPECT_LE(*heights[pass].rbegin(), long(top) + 4);
                ++pass;
            }
        }
    }
}

// Mode 1 starts each stroke in its middle: M, P0, P1, M for a stroke of two points; mode 3
// starts its runs there too: M, P0, P1, ... Pn-1.
TEST(PenPaths, MiddleStartOfStrokes) {
    CRingArray rings;
    Box(rings, 0, 0.25, 20, 9.75);
    CDRect region(0, 0, 20, 10);
    CDrawBook plain, middle, split;
    plain.CalcDrawPath(1, region, rings, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0);
    middle.CalcDrawPath(1, region, rings, 0, 1, 0, 0, 1, 1.0f, 1.0f, 0);
    split.CalcDrawPath(1, region, rings, 0, 1, 0, 0, 3, 1.0f, 1.0f, 0);
    const std::vector<Path> a = Paths(*Records(plain, 1)[0]), b = Paths(*Records(middle, 1)[0]);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 5u);
    for (size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].points.size(), 2u);
        ASSERT_EQ(b[k].points.size(), 4u);
        const C3DDPoint p0 = a[k].points[0], p1 = a[k].points[1];
        const C3DDPoint m((p0.x + p1.x) / 2, p0.y, p0.z);
        const C3DDPoint want[4] = {m, p0, p1, m};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(b[k].points[size_t(i)].x, want[i].x);
            EXPECT_DOUBLE_EQ(b[k].points[size_t(i)].y, want[i].y);
        }
    }
    for (const Path& p : Paths(*Records(split, 1)[0])) {
        ASSERT_GE(p.points.size(), 3u);
        EXPECT_DOUBLE_EQ(p.points[0].x, (p.points[1].x + p.points[2].x) / 2);
        EXPECT_DOUBLE_EQ(p.points[0].y, p.points[1].y);
        EXPECT_DOUBLE_EQ(p.points[0].z, 0);
    }
}

// The simple fill counts band changes from run to run: runs of one band share a pass.
TEST(PenPaths, SimpleFillPassesFollowTheBandOfEachRun) {
    CDrawBook d;
    CRingArray rings;
    Box(rings, 0, 0.25, 20, 9.75);
    CDRect region(0, 0, 20, 10);
    d.CalcDrawPath(1, region, rings, 0, 1, 1, 3.0f, 0, 1.0f, 1.0f, 0);
    const std::vector<Path> paths = Paths(*Records(d, 1)[0]);
    ASSERT_GT(paths.size(), 3u);
    int last = 0;
    for (const Path& p : paths) {
        ASSERT_FALSE(p.points.empty());
        const int band = int(std::floor(p.points[0].y / 3.0));
        EXPECT_EQ(p.pass, band + 1); // the runs come band by band from the top
        EXPECT_GE(p.pass, last);
        last = p.pass;
    }
    EXPECT_EQ(last, 4);
}

TEST(PenPaths, SwappedAxesAreExchangedBack) {
    CRingArray rings;
    Box(rings, 2, 1, 12, 6);
    CDRect region(0, 0, 20, 10);
    CDrawBook plain, swapped;
    plain.CalcDrawPath(1, region, rings, 1, 1, 0, 0, 2, 1.0f, 1.0f, 0);
    swapped.CalcDrawPath(1, region, rings, 1, 1, 0, 0, 2, 1.0f, 1.0f, 1);
    const std::vector<tagGRAVEDATA*> a = Records(plain, 1), b = Records(swapped, 1);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(SwapWord(*a[r]), 0);
        EXPECT_EQ(SwapWord(*b[r]), 1);
        ASSERT_EQ(a[r]->arrPoint.GetSize(), b[r]->arrPoint.GetSize());
        for (INT_PTR k = 0; k < a[r]->arrPoint.GetSize(); ++k) {
            EXPECT_DOUBLE_EQ(b[r]->arrPoint[k].x, a[r]->arrPoint[k].y);
            EXPECT_DOUBLE_EQ(b[r]->arrPoint[k].y, a[r]->arrPoint[k].x);
        }
    }
}

// A band height or a stroke spacing that cannot advance gives the record no path, at once.
TEST(PenPaths, StepsThatCannotAdvanceGiveNoPath) {
    struct Case {
        int outline, fill, bands, mode;
        float height, spacing;
    } cases[] = {
        {1, 0, 1, 0, 0.0f, 1.0f},        {1, 0, 1, 0, -2.0f, 1.0f}, {1, 0, 1, 0, float(kNaN), 1.0f},
        {0, 1, 0, 0, 4.0f, 0.0f},        {0, 1, 0, 1, 4.0f, -1.0f}, {0, 1, 0, 2, 4.0f, 0.0f},
        {0, 1, 0, 3, 4.0f, float(kNaN)}, {0, 1, 1, 2, 0.0f, 1.0f},  {0, 1, 1, 3, 0.0f, 1.0f},
        {0, 1, 1, 0, 0.0f, 1.0f},        {0, 1, 1, 2, 1e-9f, 1.0f}, {0, 1, 1, 2, 4.0f, 1e-9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.outline << c.fill << c.bands << c.mode << " " << c.height << " " << c.spacing);
        CDrawBook d;
        CRingArray rings;
        Box(rings, 0, 0, 20, 10);
        CDRect region(0, 0, 20, 10);
        d.CalcDrawPath(1, region, rings, c.outline, c.fill, c.bands, c.height, c.mode, c.spacing, 1.0f, 0);
        const std::vector<tagGRAVEDATA*> recs = Records(d, 1);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0]->arrPoint.GetSize(), 0);
        EXPECT_EQ(recs[0]->arrPointCount.GetSize(), 0);
    }
}

} // namespace
