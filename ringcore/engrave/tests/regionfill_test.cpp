// Scan-line fills of chosen rings: lines inside the listed rings at the asked direction and
// spacing, covering their even-odd area; appended counts; the quarter turn of the drill points;
// long continuous runs cut into runs of 32000 points.

#include "ringcore/engrave/regionfill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

constexpr double kPi = 3.14159265358979;

// A 40 x 30 rectangle with a 10 x 10 hole and, apart, a 10 x 10 square.
void Rings(CRingArray& set) {
    AddPolygonRing(set, {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 30), CDPoint(0, 30)});
    AddSquare(set, 15, 10, 10);
    AddSquare(set, 60, 0, 10);
}

CWordArray Ids(std::initializer_list<int> ids) {
    CWordArray a;
    for (int i : ids)
        a.Add(WORD(i));
    return a;
}

struct Fill {
    std::vector<CDPoint> points;
    std::vector<long> counts;
};

// Checks that the runs hold all the points, that the fill strokes (the pieces along the fill
// direction) lie in the even-odd region of the listed rings, and gives the total length of
// the distinct strokes. The engine turns the rings by the angle into its scan frame, so the
// strokes run at minus the angle.
double CheckLines(const Fill& f, CRingArray& rings, const CWordArray& ids, double degrees,
                  size_t* count = nullptr) {
    CRingArray region;
    CFigureArray figs;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        rings.GetRing(figs, ids[i]);
        region.AddNewRing(figs);
    }
    const double ux = std::cos(-degrees * kPi / 180), uy = std::sin(-degrees * kPi / 180);
    std::set<std::pair<std::pair<long long, long long>, std::pair<long long, long long>>> strokes;
    auto key = [](const CDPoint& p) {
        return std::make_pair(std::llround(p.x * 1e5), std::llround(p.y * 1e5));
    };
    double length = 0;
    size_t at = 0;
    for (const long n : f.counts) {
        for (long k = 1; k < n; ++k) {
            const CDPoint a = f.points[at + size_t(k) - 1], b = f.points[at + size_t(k)];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len < 1e-6 || std::fabs(dx * uy - dy * ux) > 1e-6 * len) continue;
            const CDPoint m((a.x + b.x) / 2, (a.y + b.y) / 2);
            EXPECT_EQ(region.IsPointInIt(m), 1) << m.x << " " << m.y;
            if (strokes.insert({std::min(key(a), key(b)), std::max(key(a), key(b))}).second) length += len;
        }
        at += size_t(n);
    }
    EXPECT_EQ(at, f.points.size());
    if (count) *count = strokes.size();
    return length;
}

Fill New2D(CRingArray& rings, const CWordArray& ids, double spacing, double angle, int continuous) {
    CArray<CDPoint, CDPoint> pts;
    CDWordArray counts;
    CWordArray list;
    list.Copy(ids);
    GetNew2DResult(pts, counts, rings, list, 0.5, spacing, angle, continuous, 3);
    Fill f;
    f.points.assign(pts.GetData(), pts.GetData() + pts.GetSize());
    for (INT_PTR i = 0; i < counts.GetSize(); ++i)
        f.counts.push_back(long(counts[i]));
    return f;
}

TEST(RegionFill, LinesCoverTheListedRingsAtTheirDirection) {
    CRingArray rings;
    Rings(rings);
    struct Case {
        std::vector<int> ids;
        double area;
    } cases[] = {
        {{0, 1}, 40 * 30 - 100},          // the rectangle with its hole
        {{0}, 40 * 30},                   // the hole not listed: filled over
        {{0, 1, 2}, 40 * 30 - 100 + 100}, // with the separate square: its fill as well
        {{2, 9}, 100},                    // an index outside the set is skipped
    };
    for (const Case& c : cases) {
        CWordArray ids;
        for (int i : c.ids)
            ids.Add(WORD(i));
        for (const double angle : {0.0, 30.0, 90.0, 135.0}) {
            for (const int continuous : {0, 1}) {
                const double spacing = 0.25;
                const Fill f = New2D(rings, ids, spacing, angle, continuous);
                ASSERT_FALSE(f.counts.empty());
                CWordArray listed;
                for (int i : c.ids)
                    if (i < rings.GetRingNumbers()) listed.Add(WORD(i));
                size_t strokes = 0;
                const double covered = CheckLines(f, rings, listed, angle, &strokes) * spacing;
                EXPECT_NEAR(covered, c.area, 0.02 * c.area) << angle << " " << continuous;
                // Ordered, not separate: neighbouring lines within first of each other share runs.
                EXPECT_LT(4 * f.counts.size(), strokes) << angle << " " << continuous;
            }
        }
    }
}

TEST(RegionFill, StylesGiveTheFourFixedDirections) {
    CRingArray rings;
    Rings(rings);
    const CWordArray ids = Ids({0, 1});
    const double degrees[] = {0, 90, 45, 135};
    for (int style = 0; style < 4; ++style) {
        CArray<CDPoint, CDPoint> pts;
        CWordArray counts;
        CWordArray list;
        list.Copy(ids);
        Get2DResult(pts, counts, rings, list, 0.5, 0.25, style);
        Fill f;
        f.points.assign(pts.GetData(), pts.GetData() + pts.GetSize());
        for (INT_PTR i = 0; i < counts.GetSize(); ++i)
            f.counts.push_back(counts[i]);
        EXPECT_NEAR(CheckLines(f, rings, ids, degrees[style]) * 0.25, 1100, 22) << style;
    }
}

TEST(RegionFill, CountsAreAppendedCallAfterCall) {
    CRingArray rings;
    Rings(rings);
    CWordArray first = Ids({2}), second = Ids({0, 1});
    CArray<CDPoint, CDPoint> pts, a, b;
    CDWordArray counts, ca, cb;
    GetNew2DResult(a, ca, rings, first, 0.5, 1, 20, 0, 3);
    GetNew2DResult(b, cb, rings, second, 0.5, 1, 20, 1, 3);
    GetNew2DResult(pts, counts, rings, first, 0.5, 1, 20, 0, 3);
    GetNew2DResult(pts, counts, rings, second, 0.5, 1, 20, 1, 3);
    ASSERT_EQ(counts.GetSize(), ca.GetSize() + cb.GetSize());
    ASSERT_EQ(pts.GetSize(), a.GetSize() + b.GetSize());
    for (INT_PTR i = 0; i < counts.GetSize(); ++i)
        EXPECT_EQ(counts[i], i < ca.GetSize() ? ca[i] : cb[i - ca.GetSize()]);
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        const CDPoint want = i < a.GetSize() ? a[i] : b[i - a.GetSize()];
        EXPECT_TRUE(SamePoint(pts[i], want, 0)) << i;
    }
}

TEST(RegionFill, HolePointsOfRingsTurnedAQuarterTurnExactly) {
    CRingArray rings;
    Rings(rings);
    CWordArray ids = Ids({0, 1});
    CArray<C3DDPoint, C3DDPoint> pts;
    CDWordArray counts;
    counts.Add(77); // appended to
    GetSetHoleResult(pts, counts, rings, ids, 2, 1.5, -3, 90, 0);
    // The same engine fill of the rings turned by (x, y) -> (-y, x), turned back by
    // (x, y) -> (y, -x).
    CGraveRingArray engine(0);
    CFigureArray figs;
    for (int r : {0, 1}) {
        rings.GetRing(figs, r);
        for (int k = 0; k < figs.GetSizes(); ++k) {
            tagFIGURE& f = figs.ElementAt(k);
            f.P0 = CDPoint(-f.P0.y, f.P0.x);
            f.P3 = CDPoint(-f.P3.y, f.P3.x);
        }
        engine.AddNewRing(figs);
    }
    CArray<C3DDPoint, C3DDPoint> want;
    CWordArray wantCounts;
    engine.GetHolePoints(want, wantCounts, 2, 1.5, -3, 0);
    ASSERT_GT(want.GetSize(), 10);
    ASSERT_EQ(pts.GetSize(), want.GetSize());
    ASSERT_EQ(counts.GetSize(), 1 + wantCounts.GetSize());
    EXPECT_EQ(counts[0], 77u);
    for (INT_PTR i = 0; i < wantCounts.GetSize(); ++i)
        EXPECT_EQ(counts[i + 1], wantCounts[i]);
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        EXPECT_EQ(pts[i].x, want[i].y) << i;
        EXPECT_EQ(pts[i].y, -want[i].x) << i;
        EXPECT_EQ(pts[i].z, want[i].z) << i;
    }
    // Drill points turned back lie in the region or on its outline, at depth 0 and w.
    CRingArray region;
    for (int r : {0, 1}) {
        rings.GetRing(figs, r);
        region.AddNewRing(figs);
    }
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        const CDPoint p(pts[i].x, pts[i].y);
        int ring = -1;
        EXPECT_TRUE(region.IsPointInIt(p) == 1 || region.GetMinGraphPtDist(p, ring) < 1e-9) << i;
        EXPECT_TRUE(pts[i].z == 0 || pts[i].z == -3);
    }
}

TEST(RegionFill, LongContinuousRunsComeInRunsOf32000Points) {
    CRingArray rings;
    AddSquare(rings, 0, 0, 100);
    CWordArray ids = Ids({0});
    CArray<CDPoint, CDPoint> pts;
    CDWordArray counts;
    GetNew2DResult(pts, counts, rings, ids, 0.5, 0.0025, 0, 1, 1);
    ASSERT_GT(counts.GetSize(), 2);
    DWORD sum = 0;
    for (INT_PTR i = 0; i < counts.GetSize(); ++i) {
        EXPECT_LE(counts[i], 65535u);
        if (i + 1 < counts.GetSize()) {
            EXPECT_EQ(counts[i], 32000u) << i;
            // The next run begins where this one ended.
            EXPECT_TRUE(SamePoint(pts[sum + counts[i] - 1], pts[sum + counts[i]], 0)) << i;
        }
        sum += counts[i];
    }
    EXPECT_EQ(sum, DWORD(pts.GetSize()));
    EXPECT_GT(sum, 65535u);
}

} // namespace
