// The V-bit and 3D engraving entries on small regions: what they add to the service's carving
// (bottom fill first, blank regions handed on, the first sub-path left out), progress passed on
// and stopped, the angular entry, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/regionpath.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/vbit_util.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/testutil/figures.h"

namespace {

using vbittest::Dumbbell;
using vbittest::Entry;
using vbittest::Indices;
using vbittest::Knife;
using vbittest::Ngon;
using vbittest::Out;
using vbittest::Service;

// Distance from p to the nearest line of the rings (all straight lines here).
double DistToRings(const CRingArray& rings, const CDPoint& p) {
    double best = std::numeric_limits<double>::infinity();
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, figs, 0.001, 0);
        for (INT_PTR k = 0; k + 1 < pts.GetSize(); ++k)
            best = std::min(best, carvepeer::DistToSegment(p, pts[k], pts[k + 1]));
    }
    return best;
}

// Even-odd inside test over every ring of the set.
bool InsideRings(const CRingArray& rings, const CDPoint& p) {
    std::vector<carvepeer::Poly> polys;
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, figs, 0.001, 0);
        carvepeer::Poly poly;
        for (INT_PTR k = 0; k < pts.GetSize(); ++k)
            poly.push_back(pts[k]);
        if (poly.size() >= 3) polys.push_back(poly);
    }
    return carvepeer::Inside(polys, p);
}

// The entry's arrays after `from` equal the service's whole output.
void ExpectSameCarving(const Out& entry, INT_PTR from, INT_PTR penFrom, const Out& service, INT_PTR sFrom = 0,
                       INT_PTR sPenFrom = 0) {
    ASSERT_EQ(entry.path.GetSize() - from, service.path.GetSize() - sFrom);
    for (INT_PTR i = 0; i < service.path.GetSize() - sFrom; ++i)
        ASSERT_EQ(entry.path[from + i], service.path[sFrom + i]) << i;
    ASSERT_EQ(entry.pens.GetSize() - penFrom, service.pens.GetSize() - sPenFrom);
    for (INT_PTR i = 0; i < service.pens.GetSize() - sPenFrom; ++i)
        EXPECT_EQ(entry.pens[penFrom + i], service.pens[sPenFrom + i]) << i;
}

CRingArray& Square(CRingArray& r) {
    ringtest::AddPolygonRing(r, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)});
    return r;
}

TEST(VbitEntry, WithoutBlankRegionsOnlyTheCarving) {
    // Deep enough that the square never runs flat.
    CRingArray rings;
    Square(rings);
    for (int style : {0, 5}) {
        Knife k;
        k.maxDepth = 100;
        k.style = style;
        Out entry, service;
        ringtest::AddPolygonRing(entry.blank, {CDPoint(50, 50), CDPoint(51, 50), CDPoint(51, 51)});
        entry.path.Add(C3DDPoint(7, 8, 9));
        entry.pens.Add(1);
        Entry(entry, rings, Indices(1), k);
        Service(service, rings, Indices(1), k);
        ASSERT_EQ(service.blank.GetRingNumbers(), 0);
        ASSERT_GT(service.path.GetSize(), 0);
        EXPECT_EQ(entry.path[0], C3DDPoint(7, 8, 9));
        ExpectSameCarving(entry, 1, 1, service);
        EXPECT_EQ(entry.result, service.result);
        EXPECT_EQ(entry.blank.GetRingNumbers(), 1) << "nothing added to the blank-region output";
        EXPECT_EQ(entry.surfaces.GetSize(), service.surfaces.GetSize());
        EXPECT_EQ(entry.points2.GetSize(), service.points2.GetSize());
    }
}

// The scan-line fill's points lie on the fill regions' outline: with a tip offset of 0.05 that
// is 0.05 inside the blank regions' outline, with 0 on it.
TEST(VbitEntry, FillRegionsAreTheBlankRegionsMovedInByTheTip) {
    CRingArray rings;
    Square(rings);
    for (double tip : {0.05, 0.0}) {
        Knife k;
        k.tip = tip;
        k.step = 0.5;
        Out entry, service;
        Entry(entry, rings, Indices(1), k);
        Service(service, rings, Indices(1), k);
        ASSERT_EQ(entry.blank.GetRingNumbers(), 1);
        const INT_PTR fill = entry.path.GetSize() - service.path.GetSize();
        ASSERT_GT(fill, 10) << tip;
        double lo = 1e9, hi = -1e9;
        for (INT_PTR i = 0; i < fill; ++i) {
            CDPoint p(entry.path[i].x, entry.path[i].y);
            EXPECT_EQ(entry.path[i].z, entry.result);
            EXPECT_TRUE(InsideRings(entry.blank, p) || DistToRings(entry.blank, p) < 1e-9) << i;
            double d = DistToRings(entry.blank, p);
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        EXPECT_NEAR(lo, tip, 1e-6) << tip;
        EXPECT_NEAR(hi, tip, 1e-6) << tip;
        ExpectSameCarving(entry, fill, entry.pens.GetSize() - service.pens.GetSize(), service);
        EXPECT_EQ(entry.PenTotal(), entry.path.GetSize());
    }
}

// An extra border adds the blank regions moved in by the tip width plus that border: a second
// nested outline, so more scan-line points, all still inside.
TEST(VbitEntry, ExtraBorderAddsTheFurtherBorderRings) {
    CRingArray rings;
    Square(rings);
    Knife k;
    k.step = 0.5;
    Out plain, extra;
    Entry(plain, rings, Indices(1), k);
    k.extra = 1;
    Entry(extra, rings, Indices(1), k);
    CRingArray want;
    GetBorderData(nullptr, want, extra.blank, 2 * k.tip + k.extra, 0, 1);
    ASSERT_EQ(want.GetRingNumbers(), 1);
    EXPECT_GT(extra.path.GetSize(), plain.path.GetSize());
    INT_PTR onInner = 0;
    Out service;
    Service(service, rings, Indices(1), k);
    const INT_PTR fill = extra.path.GetSize() - service.path.GetSize();
    for (INT_PTR i = 0; i < fill; ++i) {
        CDPoint p(extra.path[i].x, extra.path[i].y);
        double d = DistToRings(extra.blank, p);
        EXPECT_GT(d, k.tip - 1e-6) << i;
        if (std::fabs(d - (k.tip + k.extra / 2)) < 1e-6) ++onInner;
    }
    EXPECT_GT(onInner, 0) << "no fill point on the extra border";
}

TEST(VbitEntry, NoFillStyleStillHandsOnTheBlankRegions) {
    CRingArray rings;
    ringtest::AddPolygonRing(rings, Dumbbell());
    for (int style : {-1, 4, 6, 100}) {
        Knife k;
        k.style = style;
        Out entry, service;
        ringtest::AddPolygonRing(entry.blank, {CDPoint(50, 50), CDPoint(51, 50), CDPoint(51, 51)});
        Entry(entry, rings, Indices(1), k);
        Service(service, rings, Indices(1), k);
        ASSERT_EQ(service.blank.GetRingNumbers(), 2) << style;
        ASSERT_EQ(entry.blank.GetRingNumbers(), 3) << style;
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(entry.blank.GetRingFigureNumber(r + 1), service.blank.GetRingFigureNumber(r));
        ExpectSameCarving(entry, 0, 0, service);
        EXPECT_EQ(entry.result, service.result);
    }
}

// A 24-gon with a 21-gon hole at depth 1: the contour fill gives one ring round the hole of 40
// points and one inside the outer ring of 25; they come first, each with its own pen word.
TEST(VbitEntry, ContourFillRingsComeFirstWithTheirCounts) {
    CRingArray rings;
    ringtest::AddPolygonRing(rings, Ngon(CDPoint(0, 0), 10, 24));
    ringtest::AddPolygonRing(rings, Ngon(CDPoint(0, 0), 2, 21, 0.1, true));
    Knife k;
    k.tip = 0;
    k.style = 5;
    k.step = 50;
    k.offset = 0.2;
    Out entry, service;
    Entry(entry, rings, Indices(2), k);
    Service(service, rings, Indices(2), k);
    ASSERT_EQ(entry.pens.GetSize(), service.pens.GetSize() + 2);
    EXPECT_EQ(entry.pens[0], 40u);
    EXPECT_EQ(entry.pens[1], 25u);
    ASSERT_EQ(entry.path.GetSize(), service.path.GetSize() + 65);
    for (INT_PTR i = 0; i < 65; ++i)
        EXPECT_EQ(entry.path[i].z, entry.result) << i;
    // Each contour ring closes on itself.
    EXPECT_EQ(entry.path[0], entry.path[39]);
    EXPECT_EQ(entry.path[40], entry.path[64]);
    ExpectSameCarving(entry, 65, 2, service);
}

TEST(VbitEntry, EdgeResultWithAndWithoutItsFirstSubPath) {
    // A 28-gon with a triangular hole: the service's sub-paths count 30 and 16 points.
    CRingArray rings;
    ringtest::AddPolygonRing(rings, Ngon(CDPoint(0, 0), 10, 28));
    ringtest::AddPolygonRing(rings, Ngon(CDPoint(0, 0), 2, 3, 0.1, true));
    Knife k;
    k.maxDepth = 0.1;
    Out service, whole, dropped;
    Service(service, rings, Indices(2), k);
    ASSERT_EQ(service.pens.GetSize(), 2);
    ASSERT_EQ(service.pens[0], 30u);
    ASSERT_EQ(service.pens[1], 16u);
    whole.path.Add(C3DDPoint(1, 1, 1));
    vbittest::Edge(whole, rings, Indices(2), k, 0);
    vbittest::Edge(dropped, rings, Indices(2), k, 1);
    ExpectSameCarving(whole, 1, 0, service);
    ASSERT_EQ(dropped.path.GetSize(), 16);
    ASSERT_EQ(dropped.pens.GetSize(), 1);
    EXPECT_EQ(dropped.pens[0], 16u);
    ExpectSameCarving(dropped, 0, 0, service, 30, 1);
    EXPECT_EQ(whole.result, service.result);
    EXPECT_EQ(dropped.result, service.result);
    // No sub-paths: nothing to drop, nothing appended.
    Out none;
    CWordArray empty;
    vbittest::Edge(none, rings, empty, k, 1);
    EXPECT_EQ(none.path.GetSize(), 0);
    EXPECT_EQ(none.pens.GetSize(), 0);
}

TEST(VbitEntry, AngularPathLeavesEverythingAsItWas) {
    alignas(16) unsigned char storage[1024] = {};
    tagGRAVEKNIFEPARA& knife = *reinterpret_cast<tagGRAVEKNIFEPARA*>(storage);
    std::vector<std::vector<std::vector<CDPoint>>> sets = {
        {},
        {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)}},
        {Ngon(CDPoint(0, 0), 10, 28), Ngon(CDPoint(0, 0), 2, 3, 0.1, true), Ngon(CDPoint(30, 0), 5, 6)},
        {Dumbbell()},
    };
    for (auto& set : sets) {
        CRingArray rings;
        for (auto& p : set)
            ringtest::AddPolygonRing(rings, p);
        CArray<C3DDPoint, C3DDPoint> path;
        CDWordArray pens;
        CWordArray words;
        path.Add(C3DDPoint(1, 2, 3));
        pens.Add(1);
        words.Add(7);
        GetAngularPath(nullptr, path, pens, words, rings, knife, 1, 2, 3, 4, 5);
        ASSERT_EQ(path.GetSize(), 1);
        EXPECT_EQ(path[0], C3DDPoint(1, 2, 3));
        ASSERT_EQ(pens.GetSize(), 1);
        ASSERT_EQ(words.GetSize(), 1);
        EXPECT_EQ(words[0], 7);
        int region = 3;
        EXPECT_EQ(GetAngularPath(nullptr, path, pens, words, region, rings, knife, 1, 2, 3, 4, 5), 1);
        EXPECT_EQ(region, 3);
        EXPECT_EQ(path.GetSize(), 1);
        EXPECT_EQ(rings.GetRingNumbers(), int(set.size()));
    }
}

// A scan-line step below 0.00001 is 0.1; the contour fill takes its step as given, and at 0
// (an overlap of 100 %) the carving comes without a bottom fill.
TEST(VbitEntry, FillSteps) {
    // A 2.5 mm square, so that a step of 0.00001 stays quick.
    CRingArray rings;
    ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(2.5, 0), CDPoint(2.5, 2.5), CDPoint(0, 2.5)});
    auto fillOf = [&](int style, double step) {
        Knife k;
        k.style = style;
        k.step = step;
        Out o, s;
        Entry(o, rings, Indices(1), k);
        Service(s, rings, Indices(1), k);
        std::vector<C3DDPoint> fill;
        for (INT_PTR i = 0; i < o.path.GetSize() - s.path.GetSize(); ++i)
            fill.push_back(o.path[i]);
        ExpectSameCarving(o, INT_PTR(fill.size()), o.pens.GetSize() - s.pens.GetSize(), s);
        return fill;
    };
    const auto tenth = fillOf(0, 0.1);
    ASSERT_GT(tenth.size(), 0u);
    struct Row {
        int style;
        double step;
        bool likeTenth, empty;
    } rows[] = {
        {0, 0, true, false},    {0, 0.0000099, true, false}, {0, -3, true, false}, {0, 0.00001, false, false},
        {0, 0.2, false, false}, {5, 0, false, true},         {5, -1, false, true}, {5, 0.1, false, false},
    };
    for (const Row& r : rows) {
        const auto fill = fillOf(r.style, r.step);
        EXPECT_EQ(fill.empty(), r.empty) << r.style << " " << r.step;
        if (r.likeTenth) {
            ASSERT_EQ(fill.size(), tenth.size()) << r.step;
            for (size_t i = 0; i < fill.size(); ++i)
                EXPECT_EQ(fill[i], tenth[i]);
        } else if (r.style == 0) {
            EXPECT_NE(fill.size(), tenth.size()) << r.step;
        }
    }
}

// Messages of one call, in order, and the answer given to each.
struct Recorder {
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    size_t stopFrom = SIZE_MAX; // messages from this index on get 0
    uitest::FnWnd wnd{[this](UINT msg, WPARAM w, LPARAM l, LRESULT& res) {
        if (msg != WM_GETPROGRESS) return false;
        res = seen.size() >= stopFrom ? 0 : 1;
        seen.push_back({w, l});
        return true;
    }};
    Recorder() { wnd.CreateTop("vbit progress"); }
    ~Recorder() { wnd.DestroyWindow(); }
};

// The entry passes its window to the service and the two fills: its messages are theirs, in
// that order. A reply of 0 stops each fill's region loop after its first region; the entry
// then goes on with that part and sends nothing of its own.
TEST(VbitEntry, ProgressIsTheServicesAndTheFillsAndStopsTheFills) {
    CRingArray rings;
    ringtest::AddPolygonRing(rings, Dumbbell());
    Knife k;
    k.style = 5;
    k.step = 0.4;
    k.offset = 0.2;

    Recorder alone;
    Out service;
    Service(service, rings, Indices(1), k, &alone.wnd);
    ASSERT_EQ(service.blank.GetRingNumbers(), 2);
    CRingArray fill, contours;
    Recorder border;
    GetBorderData(&border.wnd, fill, service.blank, 2 * k.tip, 0, 1);
    ASSERT_EQ(fill.GetRingNumbers(), 2);
    Recorder contour;
    CWordArray marks;
    GetRingResult(&contour.wnd, contours, fill, marks, k.offset, k.step, 1);
    ASSERT_GT(alone.seen.size(), 0u);
    ASSERT_GT(border.seen.size(), 1u);
    ASSERT_GT(contour.seen.size(), 2u);

    Recorder all;
    Out entry;
    Entry(entry, rings, Indices(1), k, &all.wnd);
    auto want = alone.seen;
    want.insert(want.end(), border.seen.begin(), border.seen.end());
    want.insert(want.end(), contour.seen.begin(), contour.seen.end());
    EXPECT_EQ(all.seen, want);
    for (auto& m : all.seen)
        EXPECT_EQ(m.first, 1u);
    // Both squares get contour rings.
    const INT_PTR fillPoints = entry.path.GetSize() - service.path.GetSize();
    int left = 0, right = 0;
    for (INT_PTR i = 0; i < fillPoints; ++i)
        (entry.path[i].x < 12.5 ? left : right)++;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // Stopped from the first message after the service's.
    Recorder stopped;
    stopped.stopFrom = alone.seen.size();
    Out part;
    Entry(part, rings, Indices(1), k, &stopped.wnd);
    // The service never stops; the border sends once and stops, the contour fill does the same.
    ASSERT_EQ(stopped.seen.size(), alone.seen.size() + 2);
    EXPECT_EQ(part.blank.GetRingNumbers(), 2);
    ExpectSameCarving(part, part.path.GetSize() - service.path.GetSize(),
                      part.pens.GetSize() - service.pens.GetSize(), service);
    const INT_PTR partPoints = part.path.GetSize() - service.path.GetSize();
    ASSERT_GT(partPoints, 0) << "the part made before the stop is kept";
    EXPECT_LT(partPoints, fillPoints);
    left = right = 0;
    for (INT_PTR i = 0; i < partPoints; ++i)
        (part.path[i].x < 12.5 ? left : right)++;
    EXPECT_TRUE(left == 0 || right == 0) << "only the first region is filled";
    EXPECT_EQ(part.PenTotal(), part.path.GetSize());

    // Stopped only from the contour fill on: both fill regions, the contours of the first.
    Recorder late;
    late.stopFrom = alone.seen.size() + border.seen.size();
    Out late3;
    Entry(late3, rings, Indices(1), k, &late.wnd);
    EXPECT_EQ(late.seen.size(), alone.seen.size() + border.seen.size() + 1);
    const INT_PTR latePoints = late3.path.GetSize() - service.path.GetSize();
    EXPECT_GT(latePoints, 0);
    EXPECT_LT(latePoints, fillPoints);
}

// Bad knife and fill values and degenerate rings: an empty or partial result whose pen words
// still add up to the points, never a crash or a hang.
TEST(VbitEntry, BadInputGivesEmptyOrPartialResults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An empty region list: no points, the tip offset's depth below 0.
    for (double angle : {30.0, 45.0}) {
        CRingArray rings;
        Square(rings);
        Knife k;
        k.angle = angle;
        Out o;
        CWordArray none;
        Entry(o, rings, none, k);
        EXPECT_EQ(o.path.GetSize(), 0);
        EXPECT_EQ(o.pens.GetSize(), 0);
        EXPECT_EQ(o.blank.GetRingNumbers(), 0);
        EXPECT_DOUBLE_EQ(o.result, 0 - 0.05 / std::tan(angle * 3.14159265 / 180));
    }
    struct Case {
        const char* what;
        std::vector<std::vector<CDPoint>> rings;
        Knife k;
        WORD extraIndex = 0;
    };
    auto knife = [](auto change) {
        Knife k;
        change(k);
        return k;
    };
    const std::vector<CDPoint> sq = {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)};
    std::vector<Case> cases = {
        {"nan angle", {sq}, knife([&](Knife& k) { k.angle = nan; })},
        {"zero angle", {sq}, knife([](Knife& k) { k.angle = 0; })},
        {"90 degrees", {sq}, knife([](Knife& k) { k.angle = 90; })},
        {"negative depth", {sq}, knife([](Knife& k) { k.maxDepth = -1; })},
        {"negative tip", {sq}, knife([](Knife& k) { k.tip = -0.05; })},
        {"nan tip", {sq}, knife([&](Knife& k) { k.tip = nan; })},
        {"nan depth", {sq}, knife([&](Knife& k) { k.maxDepth = nan; })},
        {"infinite depth", {sq}, knife([&](Knife& k) { k.maxDepth = inf; })},
        {"scan step 0", {sq}, knife([](Knife& k) { k.step = 0; })},
        {"scan step nan", {sq}, knife([&](Knife& k) { k.step = nan; })},
        {"scan step -1", {sq}, knife([](Knife& k) { k.step = -1; })},
        {"scan step inf", {sq}, knife([&](Knife& k) { k.step = inf; })},
        {"contour step 0", {sq}, knife([](Knife& k) { k.style = 5, k.step = 0; })},
        {"contour step nan", {sq}, knife([&](Knife& k) { k.style = 5, k.step = nan; })},
        {"contour offset nan", {sq}, knife([&](Knife& k) { k.style = 5, k.offset = nan; })},
        {"extra border nan", {sq}, knife([&](Knife& k) { k.extra = nan; })},
        {"extra border huge", {sq}, knife([](Knife& k) { k.extra = 1e6; })},
        {"extra border inf", {sq}, knife([&](Knife& k) { k.extra = inf; })},
        {"tip inf", {sq}, knife([&](Knife& k) { k.tip = inf; })},
        {"contour offset inf", {sq}, knife([&](Knife& k) { k.style = 5, k.offset = inf; })},
        {"join limit nan", {sq}, knife([&](Knife& k) { k.join = nan; })},
        {"no area", {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(20, 0)}}, Knife{}},
        {"bow tie", {{CDPoint(0, 0), CDPoint(10, 10), CDPoint(10, 0), CDPoint(0, 10)}}, Knife{}},
        {"repeated points",
         {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 10)}},
         Knife{}},
        {"sliver", {{CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 1e-6), CDPoint(0, 1e-6)}}, Knife{}},
        {"nan point", {{CDPoint(0, 0), CDPoint(nan, 0), CDPoint(10, 10), CDPoint(0, 10)}}, Knife{}},
        {"far away", {{CDPoint(1e7, 1e7), CDPoint(1e7 + 10, 1e7), CDPoint(1e7 + 10, 1e7 + 10)}}, Knife{}},
        {"index past the rings", {sq}, Knife{}, 9},
    };
    for (Case& c : cases) {
        for (int style : {0, 2, 5}) {
            CRingArray rings;
            for (auto& p : c.rings)
                ringtest::AddPolygonRing(rings, p);
            Knife k = c.k;
            if (k.style == 0) k.style = style;
            CWordArray region = Indices(1);
            if (c.extraIndex) region.Add(c.extraIndex);
            Out o;
            uitest::WithinSeconds(60, [&] { Entry(o, rings, region, k); });
            EXPECT_EQ(o.PenTotal(), o.path.GetSize()) << c.what << " style " << style;
            Out e;
            uitest::WithinSeconds(60, [&] { vbittest::Edge(e, rings, region, k, 1); });
            EXPECT_EQ(e.PenTotal(), e.path.GetSize()) << c.what;
        }
    }
}

} // namespace
