// Entry functions of the single-line course and the 3D result service: regions and pen words,
// fitted centre lines, the result service against a direct engine run, progress and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/carve3d/singlepath.h"
#include "ringcore/carve3d/tests/single_util.h"
#include "ringcore/model/flatten.h"
#include "ringcore/trace/linesmooth.h"

namespace {

using carvetest::Rect;
using carvetest::Rings;
using carvetest::SingleEngine;

// Checks the single-line entry functions against known shapes, against each other and against an
// engine driven by hand. The 3D path comes back as one flat point list plus a count for each
// chain, so a chain is read by summing the counts before it, and the pen words are held against
// the chains. Run3D collects these outputs for the tests that need only one call. Tests that
// compare with the engine must set its parameters, add the rings and run it before they read its
// arrays. The later tests feed degenerate, folded and very long rings, and check the result code,
// the bookkeeping and the size of the output.
struct Single3D {
    CArray<C3DDPoint, C3DDPoint> points;
    CDWordArray counts;
    CWordArray words;
    // Starts at -1, which is neither of the two results the tests expect, 0 for a normal run and 1
    // for a failed one.
    int result = -1;
};

// Every call fills fresh, empty arrays, so counts and points describe this run alone. Without a
// window the run reports to nobody.
Single3D Run3D(CRingArray& rings, double depth, int returnFlag = 0, CWnd* w = nullptr) {
    Single3D r;
    r.result = Get3DSinglePath(w, r.points, r.counts, r.words, rings, depth, returnFlag);
    return r;
}

// Turns the winding of a ring, so that a hole can run against its outer ring. The argument is a
// copy, and the caller's ring keeps its order.
std::vector<CDPoint> Reversed(std::vector<CDPoint> p) {
    return std::vector<CDPoint>(p.rbegin(), p.rend());
}

TEST(SingleEntry, PenWordsCountTheRegions) {
    // Two rectangles: words 1 then 2; one rectangle with two holes: every chain word 1.
    CRingArray two;
    // The gap from x = 20 to x = 30 keeps the rectangles apart. Each has a single chain, so two
    // words come back.
    Rings(two, {Rect(0, 0, 20, 10), Rect(30, 0, 50, 10)});
    Single3D a = Run3D(two, 0.2);
    EXPECT_EQ(a.result, 0);
    ASSERT_EQ(a.words.GetSize(), 2);
    EXPECT_EQ(a.words[0], 1);
    EXPECT_EQ(a.words[1], 2);
    CRingArray holes;
    Rings(holes, {Rect(0, 0, 60, 30), Reversed(Rect(5, 5, 25, 25)), Reversed(Rect(35, 5, 55, 25))});
    Single3D b = Run3D(holes, 0.2);
    EXPECT_EQ(b.result, 0);
    // Needed before the loop, which would pass without checking anything if no chain came back.
    ASSERT_GT(b.words.GetSize(), 2);
    for (INT_PTR i = 0; i < b.words.GetSize(); ++i)
        EXPECT_EQ(b.words[i], 1);
}

TEST(SingleEntry, HoleBeforeItsOuterRing) {
    CRingArray first, last;
    // Both rings have the same winding here, and the two sets differ only in ring order. The hole
    // therefore has to be recognised without help from its direction or its place in the set.
    Rings(first, {Rect(0, 0, 40, 30), Rect(10, 10, 30, 20)});
    Rings(last, {Rect(10, 10, 30, 20), Rect(0, 0, 40, 30)});
    Single3D a = Run3D(first, 0.2), b = Run3D(last, 0.2);
    ASSERT_GT(a.points.GetSize(), 0);
    ASSERT_EQ(a.points.GetSize(), b.points.GetSize());
    ASSERT_EQ(a.counts.GetSize(), b.counts.GetSize());
    for (INT_PTR i = 0; i < a.points.GetSize(); ++i)
        EXPECT_EQ(a.points[i], b.points[i]) << i;
    // A hole taken for a region of its own would bring in a second pen word.
    for (INT_PTR i = 0; i < b.words.GetSize(); ++i)
        EXPECT_EQ(b.words[i], 1);
}

TEST(SingleEntry, RectangleCentreLineAndReturnFlag) {
    CRingArray rings;
    Rings(rings, {Rect(0, 0, 20, 10)});
    Single3D a = Run3D(rings, 0.2), b = Run3D(rings, 0.2, 1);
    // The middle ridge of a 20 x 10 rectangle lies 5 from both long sides and ends 5 short of the
    // short sides, so it runs from (5, 5) to (15, 5) at height 5. It is the only chain: the
    // diagonals into the corners are not handed out.
    ASSERT_EQ(a.counts.GetSize(), 1);
    ASSERT_EQ(a.counts[0], 2u);
    EXPECT_PT3(a.points[0], 5, 5, 5, 1e-6);
    EXPECT_PT3(a.points[1], 15, 5, 5, 1e-6);
    ASSERT_EQ(b.counts.GetSize(), 1);
    ASSERT_EQ(b.counts[0], 4u);
    // With the return flag the chain is followed by its own way back: start, end, end, start. The
    // turning point therefore appears twice and the count doubles from 2 to 4.
    EXPECT_EQ(b.points[2], b.points[1]);
    EXPECT_EQ(b.points[3], b.points[0]);
    // A depth above every ridge leaves nothing.
    Single3D c = Run3D(rings, 5.5);
    // The ridge is 5 high, so nothing reaches 5.5, and neither a chain nor a loose point may
    // remain.
    EXPECT_EQ(c.counts.GetSize(), 0);
    EXPECT_EQ(c.points.GetSize(), 0);
}

TEST(SingleEntry, EmptyRingSetLeavesTheOutputs) {
    CRingArray none;
    Single3D a;
    // A point left from earlier shows that an empty ring set counts as success and does not clear
    // the caller's array.
    a.points.Add(C3DDPoint(1, 2, 3));
    EXPECT_EQ(Get3DSinglePath(nullptr, a.points, a.counts, a.words, none, 0.2, 0), 0);
    EXPECT_EQ(a.points.GetSize(), 1);
    CRingArray out;
    EXPECT_EQ(GetSinglePath(nullptr, out, none, 0.2), 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
}

TEST(SingleEntry, CentreLinesAreFittedWithCurves) {
    CRingArray rings;
    Rings(rings, {Rect(0, 0, 40, 10), Rect(0, 20, 30, 40)});
    CRingArray lines;
    // Repeats by hand what the four-argument call should do: one run for each region, all appended
    // to the same set, then one fit over everything. The rectangles lie apart, so each ring is a
    // region. In this five-argument form the depth 0.2 comes last.
    for (int i = 0; i < 2; ++i) {
        CRingArray region;
        CFigureArray f;
        rings.GetRing(f, i);
        region.AddNewRing(f);
        EXPECT_EQ(GetSinglePath(nullptr, lines, region, 0.01, 0.2), 0);
    }
    ASSERT_GT(lines.GetRingNumbers(), 1);
    CRingArray want, got;
    Get3DCurveFromLine(nullptr, want, lines, 0.01);
    EXPECT_EQ(GetSinglePath(nullptr, got, rings, 0.2), 0);
    ASSERT_EQ(got.GetRingNumbers(), want.GetRingNumbers());
    for (int r = 0; r < want.GetRingNumbers(); ++r) {
        CFigureArray a, b;
        want.GetRing(a, r);
        got.GetRing(b, r);
        ASSERT_EQ(a.GetSizes(), b.GetSizes());
        for (int k = 0; k < a.GetSizes(); ++k)
            EXPECT_TRUE(ringtest::SameFigure(a.GetAt(k), b.GetAt(k)));
    }
}

// The service lowers the engine's path by depth / tan(angle), returns the deepest point less
// that, and hands out the engine's blank rings.
TEST(SingleEntry, ResultServiceIsTheEngineRunLowered) {
    CRingArray rings;
    Rings(rings, {Rect(0, 0, 30, 12), Reversed(Rect(10, 4, 14, 8))});
    const double angle = 30, base = 1.5, depth = 0.4, tol = 0.1;
    CArray<C3DDPoint, C3DDPoint> path, second;
    CDWordArray counts;
    CWordArray indices;
    indices.Add(0);
    indices.Add(1);
    CRingArray blank;
    // The stray ring must be gone afterwards. The ring count is compared with the engine's own
    // below, so a service that appended instead of replacing would fail.
    Rings(blank, {Rect(0, 0, 1, 1)});
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    double r =
        Get3DResult(nullptr, path, counts, rings, indices, blank, records, second, angle, base, depth, tol);

    SingleEngine e;
    e.SetGraveParas(nullptr, angle, base, depth, tol);
    CRingArray lines;
    for (int i = 0; i < 2; ++i) {
        CFigureArray f;
        rings.GetRing(f, i);
        // The engine is fed directly here, so the rings must be oriented first: the outer ring has
        // to report direction 1 and the hole 0.
        if (f.GetAdvDirection() != (i == 0 ? 1 : 0)) ReverseFigureArray(f);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, f, 0.01, 1);
        lines.AddNewRing(pts);
    }
    e.AddNewRing(lines);
    CArray<tagSURFACEPARA, tagSURFACEPARA> r2;
    CArray<C3DDPoint, C3DDPoint> p2, want;
    e.PrepareData(r2, p2);
    CDWordArray wantCounts;
    e.GetLastKeyGravePt(want, wantCounts);
    // The heights below are compared without a tolerance, so this has to follow the service's
    // arithmetic, shortened pi included; more digits could change the last bits. Here s is 0.4 /
    // tan(30 degrees), about 0.693.
    double s = depth / std::tan(angle * 3.14159265 / 180);
    ASSERT_GT(want.GetSize(), 0);
    ASSERT_EQ(path.GetSize(), want.GetSize());
    for (INT_PTR i = 0; i < want.GetSize(); ++i) {
        EXPECT_EQ(path[i].x, want[i].x);
        EXPECT_EQ(path[i].y, want[i].y);
        EXPECT_EQ(path[i].z, want[i].z - s);
    }
    EXPECT_EQ(counts.GetSize(), wantCounts.GetSize());
    EXPECT_EQ(r, e.GetLastHeight() - s);
    EXPECT_EQ(records.GetSize(), r2.GetSize());
    EXPECT_EQ(second.GetSize(), p2.GetSize());
    ASSERT_EQ(blank.GetRingNumbers(), e.m_BlankRingArray.GetRingNumbers());
    ASSERT_GT(blank.GetRingNumbers(), 0);
    for (int k = 0; k < blank.GetRingNumbers(); ++k)
        EXPECT_EQ(blank.GetRingFigureNumber(k), e.m_BlankRingArray.GetRingFigureNumber(k));
}

// A ring 0.5 wide is flattened at 0.0005: the engine sees the finer polyline.
TEST(SingleEntry, ResultServiceFlattensANarrowRingFiner) {
    CRingArray rings;
    CFigureArray circle;
    circle.Add(ringtest::Ellipse(CDPoint(3, 3), 0.25, 0.25));
    rings.AddNewRing(circle);
    // Returns the number of surface records, which depends on how finely the circle was flattened.
    // The service chooses its own tolerance, so t matters only for the direct run.
    auto run = [&](CRingArray& in, bool service, double t) {
        CArray<C3DDPoint, C3DDPoint> path, second;
        CDWordArray counts;
        CRingArray blank;
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        if (service) {
            CWordArray indices;
            indices.Add(0);
            Get3DResult(nullptr, path, counts, in, indices, blank, records, second, 45, 0.1, 0, 0.1);
        } else {
            CFigureArray f;
            in.GetRing(f, 0);
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, f, t, 1);
            CRingArray lines;
            lines.AddNewRing(pts);
            Get3DRegionResult(nullptr, path, counts, lines, blank, records, second, 45, 0.1, 0, 0.1);
        }
        return records.GetSize();
    };
    INT_PTR fine = run(rings, false, 0.0005), coarse = run(rings, false, 0.01);
    // If both tolerances gave the same number of records, the comparison below could not tell
    // which one the service used.
    EXPECT_NE(fine, coarse);
    EXPECT_EQ(run(rings, true, 0), fine);
}

TEST(SingleEntry, ProgressAsTheStagesGiveIt) {
    std::vector<std::pair<WPARAM, LPARAM>> values;
    uitest::FnWnd wnd{[&](UINT msg, WPARAM w, LPARAM l, LRESULT& res) {
        // Other messages are left unhandled, so that only progress calls are recorded.
        if (msg != WM_GETPROGRESS) return false;
        values.push_back({w, l});
        res = 0; // a reply of 0 does not stop these stages
        return true;
    }};
    wnd.CreateTop("single progress");
    // A ring of 400 edges: more than 100 surfaces and more than 100 segments.
    std::vector<CDPoint> star;
    // The radius swings between 17 and 23 in seven waves, which gives a ring with many different
    // ridges and no crossings.
    for (int i = 0; i < 400; ++i) {
        double a = i * 2 * 3.14159265358979 / 400, r = 20 + 3 * std::cos(7 * a);
        star.push_back(CDPoint(r * std::cos(a), r * std::sin(a)));
    }
    SingleEngine e;
    CRingArray rings;
    Rings(rings, {star});
    e.RunSingle(rings, 0.0, 0.001, &wnd);
    int n = int(e.m_arrSurface.GetSize());
    // At least one surface for each edge. This also keeps the step n / 100 used below at 4 or
    // more, never 0.
    ASSERT_GE(n, 400);
    std::vector<LPARAM> split, result;
    for (auto& v : values)
        (v.first == 1 ? split : result).push_back(v.second);
    // The split: strictly growing percentages, the last 100.
    ASSERT_FALSE(split.empty());
    for (size_t i = 1; i < split.size(); ++i)
        EXPECT_GT(split[i], split[i - 1]);
    EXPECT_EQ(split.back(), 100);
    // The results: i * 100 / n at every multiple i of n / 100.
    std::vector<LPARAM> want;
    // Integer division can repeat a percentage: with n = 450 the step is 4, and i = 0, 4, 8 give
    // 0, 0, 1. The list stops short of 100, unlike that of the split.
    for (int i = 0; i < n; i += n / 100)
        want.push_back(LPARAM(i * 100 / n));
    EXPECT_EQ(result, want);
    // The chains: only with more than 100 segments and then more than 100 free ends.
    values.clear();
    CArray<C3DDPoint, C3DDPoint> pts;
    CDWordArray counts;
    CWordArray words;
    int region = 1;
    ASSERT_GT(e.m_arrPassLine.GetSize(), 100);
    // No window is passed here. The engine still reports to the one given to RunSingle, which must
    // therefore stay alive until this call is done.
    e.GetSingle3DPath(pts, counts, words, region, 0);
    // A link of -1 marks an end without a neighbour, so a segment adds 0, 1 or 2. The links are
    // read after the call, as it left them.
    size_t free = 0;
    for (INT_PTR i = 0; i < e.m_arrPassLine.GetSize(); ++i)
        free += (e.m_arrPassLine[i].m_nStartLink == -1) + (e.m_arrPassLine[i].m_nEndLink == -1);
    INT_PTR segs = e.m_arrPassLine.GetSize();
    // One message for each multiple of segs / 100 below segs, hence the division rounded up: 250
    // segments give a step of 2 and 125 messages.
    size_t links = size_t((segs + segs / 100 - 1) / (segs / 100));
    // The same rounding over the chains, but with a step taken from the free ends: 250 free ends
    // and 7 chains give a step of 2 and 4 messages. With 100 free ends or fewer the stage is
    // silent.
    size_t chains = free > 100 ? (counts.GetSize() + free / 100 - 1) / (free / 100) : 0;
    EXPECT_EQ(values.size(), links + chains);
    for (auto& v : values)
        EXPECT_EQ(v.first, 2u);
    wnd.DestroyWindow();
    // A small run sends no chain progress at all.
    SingleEngine small;
    CRingArray r2;
    Rings(r2, {Rect(0, 0, 20, 10)});
    small.RunSingle(r2, 0.2, 0.001, &wnd);
    values.clear();
    small.GetSingle3DPath(pts, counts, words, region, 0);
    EXPECT_TRUE(values.empty());
}

TEST(SingleEntry, BadRingsGiveEmptyOrPartialCentreLines) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Besides rings without area there are a ring passing through the origin twice, doubled
    // corners, very large or far-off coordinates, corners that are not numbers, and a strip only
    // 1e-6 high.
    const std::vector<std::vector<CDPoint>> cases[] = {
        {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(20, 0)}}, // no area
        {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 0), CDPoint(-10, 0), CDPoint(-10, -10)}},
        {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 10)}},
        {Rect(0, 0, 1e7, 1e7)},
        {Rect(1e7, 1e7, 1e7 + 10, 1e7 + 4)},
        {{CDPoint(0, 0), CDPoint(1e7, 3), CDPoint(0, 10)}},
        {{CDPoint(0, 0), CDPoint(nan, 0), CDPoint(10, 10), CDPoint(0, 10)}},
        {{CDPoint(nan, nan), CDPoint(nan, nan), CDPoint(nan, nan)}},
        {Rect(0, 0, 10, 1e-6)},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        CRingArray rings;
        Rings(rings, cases[c]);
        Single3D a = Run3D(rings, 0.2, 1);
        // Such input is no failure: the result stays 0 even where little or nothing can be drawn.
        EXPECT_EQ(a.result, 0) << c;
        INT_PTR total = 0;
        for (INT_PTR i = 0; i < a.counts.GetSize(); ++i)
            total += a.counts[i];
        // Holds for empty output too. A caller that steps through the points by the counts relies
        // on it to stay inside the array.
        EXPECT_EQ(total, a.points.GetSize()) << c;
        CRingArray out;
        EXPECT_EQ(GetSinglePath(nullptr, out, rings, 0.2), 0) << c;
    }
}

// Rings folding back over themselves with spikes 1e7 long. The first gives a ridge vertex some
// 3.5e11 away, the second a ridge whose refinement nests ever deeper, the third one whose
// refinement goes round the same points; before, each fed a million or more segments into the
// linking, which ran for minutes. Now such a vertex is refused and such a
// stretch left straight, the run ends at once with the failure flag, and every point stays
// within the region's box widened by its larger side.
TEST(SingleEntry, FoldedRingsEndAsFailedRunsNearTheRegion) {
    const struct {
        std::vector<CDPoint> ring;
        double depth;
    } cases[] = {
        {{CDPoint(7.71, 7.71), CDPoint(7.71, 7.71), CDPoint(-135.65, 7.71), CDPoint(7.71, 7.71),
          CDPoint(7.71, 161.28), CDPoint(0, 7.71), CDPoint(7.71, 1e7)},
         0.3},
        {{CDPoint(254.64, 308.17), CDPoint(251.93, 57.46), CDPoint(2.42, 1e7), CDPoint(-1e7, 20.48),
          CDPoint(25.6, 0.02), CDPoint(0.16, 0), CDPoint(0, 0), CDPoint(0, 0.53), CDPoint(1e7, -1e7)},
         0.1},
        {{CDPoint(-198.77, -124.56), CDPoint(-304.78, 0.91), CDPoint(-61.41, -61.44), CDPoint(0, 240.63),
          CDPoint(-0.01, 0.91), CDPoint(1e7, 10.23), CDPoint(-0.01, 7.71), CDPoint(7.71, 7.71),
          CDPoint(7.71, 7.71)},
         0.0},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        CRingArray rings;
        Rings(rings, {cases[c].ring});
        CDRect box = rings.GetOutRect();
        // Puts the edges in ascending order, without which the comparisons in near could reject
        // every point.
        box.NormalizeRect();
        // For the first ring the height of nearly 1e7 decides, so points may lie up to about 1e7
        // outside the box. A vertex 3.5e11 away is still far beyond that.
        double margin = std::max(box.Width(), box.Height());
        auto near = [&](double x, double y) {
            return x >= box.left - margin && x <= box.right + margin && y >= box.top - margin &&
                   y <= box.bottom + margin;
        };
        Single3D a = Run3D(rings, cases[c].depth, 1);
        EXPECT_EQ(a.result, 1) << c;
        // The limit applies with the return flag set, so it includes the way back of each chain.
        EXPECT_LT(a.points.GetSize(), 1000) << c;
        INT_PTR total = 0;
        for (INT_PTR i = 0; i < a.counts.GetSize(); ++i)
            total += a.counts[i];
        // The counts must match the points even when the run reports failure, since the partial
        // path is still handed out.
        EXPECT_EQ(total, a.points.GetSize()) << c;
        for (INT_PTR i = 0; i < a.points.GetSize(); ++i)
            EXPECT_TRUE(near(a.points[i].x, a.points[i].y)) << c << " " << i;
        CRingArray out;
        EXPECT_EQ(GetSinglePath(nullptr, out, rings, cases[c].depth), 1) << c;
        CFigureArray f;
        for (int r = 0; r < out.GetRingNumbers(); ++r) {
            out.GetRing(f, r);
            EXPECT_LT(f.GetSizes(), 1000) << c;
            for (int k = 0; k < f.GetSizes(); ++k)
                EXPECT_TRUE(near(f.GetAt(k).P3.x, f.GetAt(k).P3.y)) << c << " " << r << " " << k;
        }
    }
}

// A centre line far longer than any sign (10,000 km) is handed out as straight lines instead of
// being resampled every 0.02 mm for the fit.
TEST(SingleEntry, CentreLineTooLongToFitStaysStraight) {
    CRingArray rings;
    Rings(rings, {Rect(0, 0, 1e7, 10)});
    CRingArray out;
    // Unlike the folded rings, this is a normal result and not a failed run.
    EXPECT_EQ(GetSinglePath(nullptr, out, rings, 0.2), 0);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray f;
    out.GetRing(f, 0);
    // Sampling at 0.02 would mean some 5e8 points; a single figure shows that the line was passed
    // through untouched.
    ASSERT_EQ(f.GetSizes(), 1);
    EXPECT_EQ(f.GetAt(0).type, FIGURE_LINE);
    EXPECT_NEAR(f.GetAt(0).P0.x, 5, 1e-6);
    // As with the small rectangle, the line ends half the height, 5, before the short side.
    EXPECT_NEAR(f.GetAt(0).P3.x, 1e7 - 5, 1e-3);
}

} // namespace
