// The tool paths of an element: refusal, frames, part fills, records by kind, regions with
// their progress and order, storage order; the recipes of the kinds; the 3D carving results;
// and input that must give the kind's result or no path, never a hang.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/output/knifegeometry.h"
#include "drawbook/output/tests/gravefixture.h"
#include "drawbook/output/tests/progresswindow.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/engrave/curveprofile.h"
#include "ringcore/model/flatten.h"

using namespace gravetest;

namespace {

// Records are stored and read back under this one element number, so a second Run on the same Prep
// meets the records of the first.
constexpr int kEle = 5;

// Holds a fresh book for one test. m refers to the manager inside book, so book must stay declared
// above it: members are initialised in the order they are declared.
struct Prep {
    CDrawBook book;
    CGraveManager& m = book.GetGraveManager();
    tagGRAVEKNIFEPARA k1 = StraightKnife(1.0), k2 = StraightKnife(1.0);
    // rings and style go in by reference and can come back changed: one test below reads an option
    // that the run has set in its style. The knives are taken from k1 and k2 at each call, so a
    // test may change them between two runs.
    int Run(CRingArray& rings, tagGRAVEKNIFESTYLE& style, CWnd* wnd = nullptr, double base = 0,
            int replace = 1, int ele = kEle) {
        return m.PrepareGraveData(wnd, rings, ele, style, k1, k2, 0, base, replace);
    }
};

// The box starts inside out, so the first point sets all four sides and top ends as the smallest
// y. A record without points gives left 1e9 and right -1e9, so callers first assert that there are
// points.
CDRect PointBox(const tagGRAVEDATA& d) {
    CDRect r(1e9, 1e9, -1e9, -1e9);
    for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k) {
        r.left = std::min(r.left, d.arrPoint[k].x);
        r.right = std::max(r.right, d.arrPoint[k].x);
        r.top = std::min(r.top, d.arrPoint[k].y);
        r.bottom = std::max(r.bottom, d.arrPoint[k].y);
    }
    return r;
}

// A single line is an open ring, which outline kind 4 cannot cut. The run must answer 0 before it
// changes anything: the record stored beforehand is still there and no knife has been entered in
// the table.
TEST(GravePrepare, OpenRingOfAnOutlineIsRefusedAndTheOldRecordsStay) {
    Prep p;
    auto* old = new tagGRAVEDATA;
    p.m.AddAnGraveData(kEle, old);
    CRingArray rings;
    rings.AddLine(CDPoint(0, 0), CDPoint(10, 5));
    tagGRAVEKNIFESTYLE s = EngraverStyle(4);
    EXPECT_EQ(p.Run(rings, s), 0);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    // Comparing the pointers shows that the very same record survived, not one rebuilt with equal
    // contents.
    EXPECT_EQ(records[0], old);
    EXPECT_EQ(p.m.GetKnifeNumber(), 0);
}

TEST(GravePrepare, BackgroundFrameLiesOneMillimetreBeyondTheShapesAndIsWhatGetsFilled) {
    Prep p;
    CRingArray rings;
    // The square runs from 10 to 20 on both axes. With a margin of 1 on each side the frame runs
    // from 10 - 1 = 9 to 20 + 1 = 21, the numbers tested below.
    Square(rings, 10, 10, 10);
    tagGRAVEKNIFESTYLE s = EngraverStyle(4);
    // Option 0 asks for the frame around the shapes, and the margin rectangle gives its distance
    // on each side.
    s.SetOption(0);
    s.SetMargin(CDRect(1.0, 1.0, 1.0, 1.0));
    ASSERT_EQ(p.Run(rings, s), 1);
    auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0]->ringPath.GetRingNumbers(), 2);
    CDRect outer = records[0]->ringPath.GetOutRect();
    // The cutting direction fix moves ring starts by at most the run-past tolerance.
    EXPECT_NEAR(outer.left, 9, 1e-4);
    EXPECT_NEAR(outer.top, 9, 1e-4);
    EXPECT_NEAR(outer.right, 21, 1e-4);
    EXPECT_NEAR(outer.bottom, 21, 1e-4);

    // Kind 0: the scan lines run in the band between frame and square, never across the square.
    s.SetGraveType(0);
    ASSERT_EQ(p.Run(rings, s), 1);
    // The list is fetched again because the second run replaced the element's records. Pointers
    // from the first list must not be used after it.
    records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    const tagGRAVEDATA& d = *records[0];
    ExpectSound(d);
    ASSERT_GT(d.arrPointCount.GetSize(), 0);
    const CDRect box = PointBox(d);
    EXPECT_GE(box.left, 9 - 1e-4);
    EXPECT_LE(box.right, 21 + 1e-4);
    EXPECT_LT(box.left, 10);
    for (INT_PTR path = 0; path < d.arrPointCount.GetSize(); ++path) {
        const auto pts = PathPoints(d, path);
        // Both ends of a segment can lie in the band while its middle crosses the square, so
        // points inside each segment are tested as well. A line from (9.5, 15) to (20.5, 15) would
        // be caught at x = 12.25, 15 and 17.75. The 0.01 leaves room for paths that run along the
        // square's edge.
        for (size_t k = 0; k + 1 < pts.size(); ++k)
            for (double t : {0.25, 0.5, 0.75}) {
                const double x = pts[k].x + t * (pts[k + 1].x - pts[k].x),
                             y = pts[k].y + t * (pts[k + 1].y - pts[k].y);
                EXPECT_FALSE(x > 10.01 && x < 19.99 && y > 10.01 && y < 19.99) << x << " " << y;
            }
    }
}

TEST(GravePrepare, TwoHatchedAttributesGiveTwoPartFillsAndNothingElseForTheirRings) {
    Prep p;
    tagCHATCHSTYLE h{};
    h.bEnabled = 1;
    h.nKind = 2;
    h.dSpacing = 0.5;
    // Styles 1 and 2 can be set only once they exist. A new book may already have some, so the
    // loop adds just as many as are needed for indices 0 to 2.
    while (p.book.GetHatchStyleNumbers() < 3)
        p.book.AddNewHatchStyle(h);
    p.book.SetHatchStyle(1, h);
    p.book.SetHatchStyle(2, h);
    CRingArray rings;
    // The last argument is the attribute of the ring; 1 and 2 pick the hatch styles set above.
    Square(rings, 0, 0, 10, 1);
    Square(rings, 20, 0, 10, 2);
    tagGRAVEKNIFESTYLE s{};
    s.SetOutputKind(2);
    s.SetGraveType(0);
    s.SetSecondType(-1);
    s.SetOption(1);
    s.SetBWValue(1);
    s.SetLineSpace(0.5);
    s.SetOverlap(0.1);
    ASSERT_EQ(p.Run(rings, s), 1);
    int fills = 0;
    for (tagGRAVEDATA* d : Records(p.m, kEle)) {
        ExpectSound(*d);
        if (d->nPartFill == 1) {
            ++fills;
            EXPECT_GT(Paths(*d), 0);
        } else {
            // A hatched ring must not be filled a second time by the ordinary fill, so a record
            // that is not a part fill has to be without paths.
            EXPECT_EQ(Paths(*d), 0);
        }
    }
    EXPECT_EQ(fills, 2);
    // Every record holds one use of its knife: removing them all empties the knife table.
    tagGRAVEKNIFEPARA knife;
    p.m.GetKnifePara(knife, 0);
    EXPECT_EQ(knife.nRefCount, int(Records(p.m, kEle).size()));
    p.m.RemoveGraveData(kEle);
    EXPECT_EQ(p.m.GetKnifeNumber(), 0);
}

// The clearing kind is given as the second type, yet its record must come first. At depth 1 a V of
// 30 degrees to each side with a 0.2 tip opens to 0.2 + 2 * tan(30) = about 1.35, far less than
// the 20 of the square, so a flat floor is left for the clearing.
TEST(GravePrepare, VCarvingStoresTheClearingRecordFirst) {
    Prep p;
    p.k1 = VKnife(30, 0.2);
    CRingArray rings;
    Square(rings, 0, 0, 20);
    tagGRAVEKNIFESTYLE s = EngraverStyle(6, 1.0);
    s.SetSecondType(2);
    ASSERT_EQ(p.Run(rings, s), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->nGraveType, 2);
    EXPECT_EQ(records[1]->nGraveType, 6);
    EXPECT_GT(records[0]->arrPointCount.GetSize(), 0); // the square is wider than the V: flat areas
    EXPECT_GT(records[1]->arrPointCount.GetSize(), 0);
    for (tagGRAVEDATA* d : records)
        ExpectSound(*d);
}

// The lines are added in the order 50, 0, 12, so rings kept in input order would fail. The
// expected order comes from SortbyNearDist itself, run on a copy, which ties this kind to that
// function and not to a list written by hand.
TEST(GravePrepare, PathAlongTheLinesKeepsTheRingsInNearestOrderWithKeyOneAndNoProgress) {
    Prep p;
    ProgressWindow wnd;
    CRingArray rings;
    rings.AddLine(CDPoint(50, 0), CDPoint(60, 0));
    rings.AddLine(CDPoint(0, 0), CDPoint(10, 0));
    rings.AddLine(CDPoint(12, 0), CDPoint(20, 0));
    CRingArray expected;
    expected.Add(rings);
    SortbyNearDist(expected);
    tagGRAVEKNIFESTYLE s = EngraverStyle(7);
    s.SetOption(0); // no frame for this kind
    ASSERT_EQ(p.Run(rings, s, &wnd), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    const tagGRAVEDATA& d = *records[0];
    ASSERT_EQ(d.ringPath.GetRingNumbers(), 3);
    for (int r = 0; r < 3; ++r) {
        // The start point is enough to tell the three lines apart, and it also shows whether a
        // line was turned round.
        EXPECT_EQ(CDPoint(d.ringPath.GetFigure(r, 0).P0), CDPoint(expected.GetFigure(r, 0).P0));
        EXPECT_EQ(d.arrPassKey[r], 1);
    }
    EXPECT_TRUE(wnd.messages.empty());
}

// The whole set of rings is handled in one go, which shows in the progress: no message is sent,
// while kind 4 sends one for each of the three squares.
TEST(GravePrepare, DrillMatrixOfAnEngraverIsOneWholeSetPass) {
    Prep p;
    ProgressWindow wnd;
    CRingArray rings;
    for (int i = 0; i < 3; ++i)
        Square(rings, 20.0 * i, 0, 10);
    tagGRAVEKNIFESTYLE s = EngraverStyle(16);
    s.SetLineSpace(1.0);   // hole size
    s.SetLaserExtent(3.0); // rows
    s.SetRoundRadius(3.0); // columns
    s.SetLayer(1);
    ASSERT_EQ(p.Run(rings, s, &wnd), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GT(records[0]->arrPointCount.GetSize(), 0);
    EXPECT_TRUE(wnd.messages.empty()); // no region passes

    // The same rings as outlines make three region passes.
    s = EngraverStyle(4);
    ASSERT_EQ(p.Run(rings, s, &wnd), 1);
    // The window keeps collecting over both runs, so the count is 3 only because the matrix run
    // added nothing.
    EXPECT_EQ(wnd.messages.size(), 3u);
}

// The squares are added out of order, at 40, 0, 60 and 20, so that left to right differs from the
// order of input.
TEST(GravePrepare, FourLettersGiveRegionPassesLeftToRightWithProgressInQuarters) {
    Prep p;
    ProgressWindow wnd;
    CRingArray rings;
    for (double x : {40.0, 0.0, 60.0, 20.0})
        Square(rings, x, 0, 10);
    tagGRAVEKNIFESTYLE s = EngraverStyle(4);
    ASSERT_EQ(p.Run(rings, s, &wnd), 1);
    // The message is sent before a region is worked on, with the share already done: 100 * 0 / 4,
    // then 1, 2 and 3 quarters. No 100 follows the last region.
    const std::vector<ProgressWindow::Message> expected = {{0, 0}, {0, 25}, {0, 50}, {0, 75}};
    EXPECT_EQ(wnd.messages, expected);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    const tagGRAVEDATA& d = *records[0];
    ASSERT_EQ(d.ringPath.GetRingNumbers(), 4);
    CFigureArray ring;
    for (int r = 0; r < 4; ++r) {
        d.ringPath.GetRing(ring, r);
        EXPECT_EQ(d.arrPassKey[r], r + 1);
        // The key is the position of the region from the left, counted from 1: key 3 belongs to
        // the square at 20 * (3 - 1) = 40.
        EXPECT_NEAR(ring.GetOutRect().left, 20.0 * (d.arrPassKey[r] - 1), 1e-4);
    }
}

TEST(GravePrepare, LasersPassRegionByRegionOnlyForOutlinesAndEngraversForAllButCutsAndMatrices) {
    // Output 1 is the engraver and 2 the laser. With three squares a kind that works by region
    // sends 3 messages, and one that takes the whole set sends 0. Kind 8 is the one that differs
    // both ways: no region passes on the engraver, three on the laser.
    struct Case {
        int output, kind;
        size_t passes; // progress messages: one per region pass
    } cases[] = {{1, 0, 3}, {1, 4, 3}, {1, 5, 3}, {1, 8, 0}, {1, 16, 0},
                 {2, 0, 0}, {2, 4, 3}, {2, 8, 3}, {2, 5, 0}};
    CRingArray rings;
    for (int i = 0; i < 3; ++i)
        Square(rings, 20.0 * i, 0, 10);
    for (const Case& c : cases) {
        Prep p;
        ProgressWindow wnd;
        tagGRAVEKNIFESTYLE s = EngraverStyle(c.kind);
        s.SetOutputKind(c.output);
        s.SetLineSpace(c.output == 2 ? 0.5 : 0.2);
        s.SetOverlap(0.1);
        // Each case gets its own copy, because Run may change the rings it is given and the next
        // case must start from the same squares.
        CRingArray set;
        set.Add(rings);
        ASSERT_EQ(p.Run(set, s, &wnd), 1);
        // Only bar 0 reports regions. Messages for another bar are left out of the count, so finer
        // progress within a region does not disturb it.
        size_t bar0 = 0;
        for (const auto& m : wnd.messages)
            bar0 += m.bar == 0;
        EXPECT_EQ(bar0, c.passes) << c.output << " " << c.kind;
    }
}

// For these kinds the run succeeds and stores a record for each knife, but the records carry no
// paths. The kind is set as first and second type, so both knives ask for one.
TEST(GravePrepare, RouterFinishingKindsMakeEmptyRecordsForEachKnife) {
    for (int kind : {19, 20, 22, 23}) {
        Prep p;
        CRingArray rings;
        Square(rings, 0, 0, 10);
        tagGRAVEKNIFESTYLE s = EngraverStyle(kind);
        s.SetSecondType(kind);
        ASSERT_EQ(p.Run(rings, s), 1);
        const auto records = Records(p.m, kEle);
        ASSERT_EQ(records.size(), 2u) << kind;
        for (tagGRAVEDATA* d : records)
            EXPECT_EQ(Paths(*d), 0) << kind;
        // A knife number of -1 means that there is no such knife, so its record is not made at
        // all, not even an empty one.
        p.k2.nKnifeID = -1;
        ASSERT_EQ(p.Run(rings, s), 1);
        EXPECT_EQ(Records(p.m, kEle).size(), 1u) << kind;
    }
}

// --- recipes ---

TEST(GraveRecipes, LineFillCutsTheShapesAtDepthPlusBase) {
    Prep p;
    CRingArray rings;
    Square(rings, 0, 0, 10);
    tagGRAVEKNIFESTYLE s = EngraverStyle(0, 0.5);
    ASSERT_EQ(p.Run(rings, s, nullptr, 0.25), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    const tagGRAVEDATA& d = *records[0];
    ExpectSound(d);
    EXPECT_DOUBLE_EQ(d.dDepth, 0.75);
    ASSERT_GT(d.arrPoint.GetSize(), 0);
    for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k)
        EXPECT_DOUBLE_EQ(d.arrPoint[k].z, 0.75);
    const CDRect box = PointBox(d);
    EXPECT_GE(box.left, -1e-4);
    EXPECT_LE(box.right, 10 + 1e-4);
    EXPECT_LT(box.left, 1.0);
    EXPECT_GT(box.right, 9.0);
}

// The second knife first fills the band the first one could not reach and then follows its own
// offset rings. The test builds those rings again with GetBorderData and compares them with the
// last paths of the record.
TEST(GraveRecipes, BandFillOfTheSecondKnifeEndsWithOneContourPerOffsetRing) {
    Prep p;
    p.k2 = StraightKnife(0.6);
    CRingArray rings;
    Square(rings, 0, 0, 10);
    Square(rings, 3, 3, 4); // a hole: the offset has two rings
    tagGRAVEKNIFESTYLE s = EngraverStyle(0, 0.5);
    s.SetSecondType(0);
    s.SetLaserOption(1);
    ASSERT_EQ(p.Run(rings, s, nullptr, 0.25), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 2u);
    const tagGRAVEDATA& d = *records[1];
    ExpectSound(d);
    CRingArray contour;
    GetBorderData(nullptr, contour, rings, 0.6, 0, 1);
    const int n = contour.GetRingNumbers();
    ASSERT_EQ(n, 2);
    // Strictly more paths than contours: with only n paths there would be no band fill in front of
    // them.
    ASSERT_GT(d.arrPointCount.GetSize(), n); // the band fill, then the contours
    for (int r = 0; r < n; ++r) {
        // Counts from the end, because the number of band paths is not fixed. With 20 paths and n
        // = 2 the contours are paths 18 and 19.
        const INT_PTR path = d.arrPointCount.GetSize() - n + r;
        CFigureArray figs;
        contour.GetRing(figs, r);
        CArray<CDPoint, CDPoint> flat;
        // The tolerance of 0.01 has to match the one used by the run. Another value would split
        // curves into a different number of points, and the comparison point by point would fail.
        GetLinePointArray(flat, figs, 0.01, 0);
        const auto pts = PathPoints(d, path);
        // Has to stop the test on a mismatch, since flat is indexed below with positions taken
        // from pts.
        ASSERT_EQ(INT_PTR(pts.size()), flat.GetSize());
        for (size_t k = 0; k < pts.size(); ++k) {
            EXPECT_EQ(CDPoint(pts[k].x, pts[k].y), flat[INT_PTR(k)]);
            EXPECT_DOUBLE_EQ(pts[k].z, 0.75);
        }
        EXPECT_EQ(d.arrPassKey[path], 1);
    }
    // The band lies between the first knife's offset and the second's.
    for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k) {
        const double x = d.arrPoint[k].x, y = d.arrPoint[k].y;
        EXPECT_TRUE(x > -1e-9 && x < 10 + 1e-9 && y > -1e-9 && y < 10 + 1e-9);
    }
}

// Both knives are 1.0 wide, so the offset is the same for both. The second outline must therefore
// be computed from the shapes; an offset taken from the first knife's result would be shifted.
TEST(GraveRecipes, OutlinesOfTwoKnivesOfOneWidthAreTheSameRings) {
    Prep p;
    CRingArray rings;
    Glyphs(rings, "Ob", 30);
    tagGRAVEKNIFESTYLE s = EngraverStyle(4);
    s.SetSecondType(4);
    s.SetLaserOption(1);
    ASSERT_EQ(p.Run(rings, s), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 2u);
    const CRingArray &a = records[0]->ringPath, &b = records[1]->ringPath;
    // "O" and "b" each have an inner ring, so more than two rings are expected and holes are
    // covered as well.
    ASSERT_GT(a.GetRingNumbers(), 2);
    ASSERT_EQ(a.GetRingNumbers(), b.GetRingNumbers());
    for (int r = 0; r < a.GetRingNumbers(); ++r) {
        ASSERT_EQ(a.GetRingFigureNumber(r), b.GetRingFigureNumber(r));
        for (int k = 0; k < a.GetRingFigureNumber(r); ++k)
            EXPECT_EQ(CDPoint(a.GetFigure(r, k).P0), CDPoint(b.GetFigure(r, k).P0));
    }
}

// The two squares lie far apart, at 0 to 10 and 30 to 40, so the fill has to be gathered from two
// separate regions. A result that kept only the last region would lose one side.
TEST(GraveRecipes, OffsetFillOfTheSecondKnifeHoldsBothLettersWithAKeyPerRing) {
    Prep p;
    p.k1 = StraightKnife(0.5);
    p.k2 = StraightKnife(0.5);
    CRingArray rings;
    Square(rings, 0, 0, 10);
    Square(rings, 30, 0, 10);
    // A line step of twice the tip width: the band between the shapes and the second knife's
    // offset is then wide enough for its first pass.
    tagGRAVEKNIFESTYLE s = EngraverStyle(0, 0.5, -1.0);
    s.SetSecondType(5);
    ASSERT_EQ(p.Run(rings, s), 1);
    EXPECT_EQ(s.GetLaserOption(), 1); // set for the caller too
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 2u);
    const tagGRAVEDATA& d = *records[1];
    ExpectSound(d);
    bool left = false, right = false;
    CFigureArray ring;
    for (int r = 0; r < d.ringPath.GetRingNumbers(); ++r) {
        d.ringPath.GetRing(ring, r);
        (ring.GetOutRect().left < 20 ? left : right) = true;
    }
    EXPECT_TRUE(left && right);
}

// Get3DRingPath gives each point a raw z, which the run then maps through the curve profile. The
// test repeats both steps and compares point by point, which needs the same points in the same
// order.
TEST(GraveRecipes, CurvedSurfaceHeightsFollowTheProfileFromTheFirstPointOfEachRun) {
    Prep p;
    p.k1 = StraightKnife(1.0);
    CRingArray rings;
    Square(rings, 0, 0, 12);
    tagGRAVEKNIFESTYLE s = EngraverStyle(29, 2.0, 0.3);
    s.SetAuxDistance(3.0);
    s.SetRoundRadius(20);
    // For this kind the overlap field is a size of the profile, one of the two 20s handed to
    // GetCurvePassPoint. The line step comes from the 0.3 in EngraverStyle.
    s.SetOverlap(20);
    ASSERT_EQ(p.Run(rings, s), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    const tagGRAVEDATA& d = *records[0];
    ExpectSound(d);
    // The heights as the ring path gives them, and the profile they map through.
    CRingArray again;
    Square(again, 0, 0, 12);
    CArray<C3DDPoint, C3DDPoint> raw;
    CDWordArray counts;
    CWordArray words;
    // The step is the knife width times one minus the overlap: 1.0 * (1 - 0.3) = 0.7.
    Get3DRingPath(nullptr, raw, counts, words, again, 0, 3.0, 1.0 * 0.7);
    ASSERT_EQ(raw.GetSize(), d.arrPoint.GetSize());
    ASSERT_GT(raw.GetSize(), 0);
    CArray<CDPoint, CDPoint> profile;
    CDPoint pass;
    GetCurvePassPoint(profile, pass, 2.0, 3.0, 20, 20, 0.01);
    std::set<double> levels;
    for (INT_PTR k = 0; k < raw.GetSize(); ++k) {
        EXPECT_DOUBLE_EQ(d.arrPoint[k].z, GetCurveHeightByWidth(profile, raw[k].z)) << k;
        levels.insert(raw[k].z);
    }
    // With a single raw level the loop above would check only one height, so the path must really
    // run over several.
    EXPECT_GT(levels.size(), 1u);
}

// The same letters are carved with base 0 and base 1, the loop counter serving as the base. Each
// point must differ by exactly one base. If the base were added to the whole array after each
// region, points of the first letter would be raised by 2.
TEST(GraveRecipes, VCarvingBaseRaisesEveryPointOfEveryRegionOnce) {
    CRingArray letters;
    Glyphs(letters, "lo", 30);
    std::vector<C3DDPoint> at[2];
    for (int b = 0; b < 2; ++b) {
        Prep p;
        p.k1 = VKnife(30, 0.1);
        CRingArray rings;
        rings.Add(letters);
        tagGRAVEKNIFESTYLE s = EngraverStyle(6, 3.0);
        ASSERT_EQ(p.Run(rings, s, nullptr, b), 1);
        const auto records = Records(p.m, kEle);
        ASSERT_EQ(records.size(), 1u);
        ExpectSound(*records[0]);
        std::set<int> keys(records[0]->arrPassKey.GetData(),
                           records[0]->arrPassKey.GetData() + records[0]->arrPassKey.GetSize());
        // Two keys prove that the letters were carved as two regions; with one region a base added
        // repeatedly could not show.
        EXPECT_EQ(keys.size(), 2u);
        for (INT_PTR k = 0; k < records[0]->arrPoint.GetSize(); ++k)
            at[b].push_back(records[0]->arrPoint[k]);
    }
    ASSERT_EQ(at[0].size(), at[1].size());
    ASSERT_GT(at[0].size(), 0u);
    for (size_t k = 0; k < at[0].size(); ++k)
        EXPECT_NEAR(at[1][k].z - at[0][k].z, 1.0, 1e-12);
}

TEST(GraveRecipes, CentreLineLiesAtTheDepth) {
    Prep p;
    CRingArray rings;
    Glyphs(rings, "S", 30);
    tagGRAVEKNIFESTYLE s = EngraverStyle(26, 0.4);
    s.SetAuxDistance(0.3);
    ASSERT_EQ(p.Run(rings, s), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_GT(records[0]->arrPoint.GetSize(), 0);
    for (INT_PTR k = 0; k < records[0]->arrPoint.GetSize(); ++k)
        EXPECT_DOUBLE_EQ(records[0]->arrPoint[k].z, 0.4);
}

// The V meets both walls of the strip at depth (1 - 0.05) / 2 = 0.475, long before 5, so no floor
// remains. The clearing record is stored all the same, without paths, and keeps its place before
// the V record.
TEST(GraveRecipes, NarrowVCarvingLeavesNoFlatAreaAndAnEmptyClearingRecord) {
    Prep p;
    p.k1 = VKnife(45, 0.05);
    CRingArray rings;
    rings.Add(CDRect(0, 0, 40, 1), nullptr); // 1 wide: a 90-degree V is 10 wide at depth 5
    tagGRAVEKNIFESTYLE s = EngraverStyle(6, 5.0);
    s.SetSecondType(0);
    ASSERT_EQ(p.Run(rings, s), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->nGraveType, 0);
    EXPECT_EQ(Paths(*records[0]), 0);
    EXPECT_GT(Paths(*records[1]), 0);
    EXPECT_EQ(s.GetLaserOption(), 0);
}

// Without a knife these kinds still return 1 but store nothing, not even an empty record.
TEST(GraveRecipes, RouterPassWithoutAKnifeMakesNoRecord) {
    Prep p;
    p.k1.nKnifeID = -1;
    p.k2.nKnifeID = -1;
    CRingArray rings;
    Square(rings, 0, 0, 10);
    for (int kind : {18, 21}) {
        tagGRAVEKNIFESTYLE s = EngraverStyle(kind);
        ASSERT_EQ(p.Run(rings, s), 1);
        EXPECT_TRUE(Records(p.m, kEle).empty()) << kind;
    }
    // With knife 1 present the rough pass is cut, at the surface height plus the depth.
    p.k1.nKnifeID = 0;
    tagGRAVEKNIFESTYLE s = EngraverStyle(18);
    // The expected 2.5 is this height of 2.0 plus the depth of 0.5 that EngraverStyle uses when
    // none is given.
    s.SetSurfaceHeight(2.0);
    ASSERT_EQ(p.Run(rings, s), 1);
    const auto records = Records(p.m, kEle);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GT(records[0]->arrPoint.GetSize(), 0);
    EXPECT_DOUBLE_EQ(records[0]->dDepth, 2.5);
}

// --- 3D results ---

TEST(GraveCarve, MultiPassCarvingGoesDownInStepsOfTheDepthToTheTotal) {
    // The step is 2.0. Without multi the total is ignored and the carving ends at 2. A total of 5
    // ends at 5 and not at 6, so the last step is shortened; 3 ends at 3 in the same way. A total
    // of 1 is less than one step, and the carving still goes to 2.
    struct Case {
        int multi;
        double total;
        double deepest; // no point below
    } cases[] = {{0, 5, 2}, {1, 5, 5}, {1, 3, 3}, {1, 1, 2}};
    for (const Case& c : cases) {
        CGraveManager m;
        tagGRAVEKNIFEPARA knife = VKnife(30, 0.2);
        CRingArray rings, blank;
        Square(rings, 0, 0, 30);
        tagGRAVEDATA d;
        // Key 3 is passed in so that the check on arrPassKey below can tell a key that was handed
        // through from a default or a running number.
        m.Get3DResult(nullptr, d.arrPoint, d.arrPointCount, rings, blank, d.arrPassKey, 3, d.arrSurface,
                      d.arrSurfacePoint, 0, 0.2, knife, 2.0, 0.1, 0, 0, c.multi, c.total, 0);
        ExpectSound(d);
        double deepest = 0;
        for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k)
            deepest = std::max(deepest, d.arrPoint[k].z);
        EXPECT_LE(deepest, c.deepest + 1e-6) << c.multi << " " << c.total;
        // The upper limit alone would also hold for a carving that stops too early, so the deepest
        // point must come within 0.5 of the expected depth.
        EXPECT_GT(deepest, c.deepest - 0.5) << c.multi << " " << c.total;
        EXPECT_GT(blank.GetRingNumbers(), 0);
        for (INT_PTR k = 0; k < d.arrPassKey.GetSize(); ++k)
            EXPECT_EQ(d.arrPassKey[k], 3);
    }
}

// Three nested squares make a ring-shaped region and, inside its hole, an island that is a region
// of its own. The run is made with edge 0 and 1, and the numbers of paths are compared. If the
// island lost its outline path too, the difference would be 2.
TEST(GraveCarve, IslandIsItsOwnRegionAndKeepsItsEdgePath) {
    CRingArray rings;
    Square(rings, 0, 0, 30);
    Square(rings, 5, 5, 20);
    Square(rings, 10, 10, 10); // island in the hole
    INT_PTR paths[2];
    for (int edge = 0; edge < 2; ++edge) {
        CGraveManager m;
        tagGRAVEKNIFEPARA knife = VKnife(30, 0.2);
        CRingArray set;
        set.Add(rings);
        tagGRAVEDATA d;
        m.Get3DEdgeResult(nullptr, d.arrPoint, d.arrPointCount, set, d.arrPassKey, 1, d.arrSurface,
                          d.arrSurfacePoint, knife, 1.0, 0.01, edge);
        ExpectSound(d);
        paths[edge] = d.arrPointCount.GetSize();
    }
    EXPECT_EQ(paths[0] - paths[1], 1); // only the top-level region loses its outline path
}

TEST(GraveCarve, NoRingsChangeNothing) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife = VKnife(30, 0.2);
    CRingArray rings, blank;
    tagGRAVEDATA d;
    EXPECT_EQ(m.Get3DResult(nullptr, d.arrPoint, d.arrPointCount, rings, blank, d.arrPassKey, 1, d.arrSurface,
                            d.arrSurfacePoint, 0, 0.2, knife, 2.0, 0.1, 0, 0, 1, 5, 0),
              0.0);
    EXPECT_EQ(m.Get3DEdgeResult(nullptr, d.arrPoint, d.arrPointCount, rings, d.arrPassKey, 1, d.arrSurface,
                                d.arrSurfacePoint, knife, 1.0, 0.01, 1),
              0.0);
    // No size can be negative, so a sum of 0 means that each of the three arrays is still empty.
    EXPECT_EQ(d.arrPoint.GetSize() + d.arrPassKey.GetSize() + blank.GetRingNumbers(), 0);
}

// --- input that must not hang or crash ---

TEST(GravePrepareBadInput, EveryKindGivesItsResultOrNoPath) {
    struct Shape {
        const char* name;
        void (*make)(CRingArray&);
    } shapes[] = {
        {"open", [](CRingArray& r) { r.AddLine(CDPoint(0, 0), CDPoint(10, 3)); }},
        {"self-crossing",
         [](CRingArray& r) {
             // The corners are joined in this order, so the two diagonals cross at (5, 5) and form
             // a bow tie.
             CArray<CDPoint, CDPoint> p;
             for (CDPoint q : {CDPoint(0, 0), CDPoint(10, 10), CDPoint(10, 0), CDPoint(0, 10)})
                 p.Add(q);
             r.AddPolygon(p);
         }},
        {"zero-area",
         [](CRingArray& r) {
             CArray<CDPoint, CDPoint> p;
             // Runs out to (10, 0) and back. The ring is closed, so it is not refused as open, but
             // it encloses nothing.
             for (CDPoint q : {CDPoint(0, 0), CDPoint(10, 0), CDPoint(0, 0)})
                 p.Add(q);
             r.AddPolyline(p);
         }},
        {"empty", [](CRingArray&) {}},
        {"letter", [](CRingArray& r) { Glyphs(r, "e", 20); }},
    };
    // The line step is width * (1 - overlap): overlap 1.0 gives 0 and 1.5 gives 0.5 * -0.5 =
    // -0.25. A loop that advances by such a step would never end. Width 0 brings the step to 0 as
    // well.
    struct Setting {
        const char* name;
        double depth, overlap, width;
    } settings[] = {{"sound", 0.5, 0.2, 0.5},           {"zero step", 0.5, 1.0, 0.5},
                    {"negative step", 0.5, 1.5, 0.5},   {"zero depth", 0.0, 0.2, 0.5},
                    {"negative depth", -1.0, 0.2, 0.5}, {"knife of width 0", 0.5, 0.2, 0.0}};
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 14, 15, 16, 18, 21, 26, 28, 29};
    for (const Shape& shape : shapes)
        for (const Setting& set : settings)
            for (int kind : kinds)
                for (int output : {1, 2}) {
                    // Names the combination in the message of a failing check, which could not be
                    // found among so many runs otherwise.
                    SCOPED_TRACE(std::string(shape.name) + ", " + set.name + ", kind " +
                                 std::to_string(kind) + ", output " + std::to_string(output));
                    Prep p;
                    p.k1 = kind == 6 ? VKnife(30, set.width) : StraightKnife(set.width);
                    p.k2 = StraightKnife(set.width);
                    CRingArray rings;
                    shape.make(rings);
                    tagGRAVEKNIFESTYLE s = EngraverStyle(kind, set.depth, set.overlap);
                    s.SetOutputKind(output);
                    // Kind 6 gets a clearing pass of kind 0, the fills 0 to 3 get kind 5 for the
                    // second knife, and the other kinds run without a second type.
                    s.SetSecondType(kind == 6 ? 0 : (kind <= 3 ? 5 : -1));
                    s.SetLaserOption(1);
                    // The kinds read their sizes from different fields, so the odd values are
                    // written to several of them to reach each kind.
                    s.SetLaserExtent(set.overlap);
                    s.SetRoundRadius(output == 2 ? 0 : set.overlap);
                    s.SetAuxDistance(set.depth);
                    s.SetOverlap(set.depth);
                    s.SetFlattenCurves(1);
                    const int r = p.Run(rings, s);
                    // Kind 15 is the exception that accepts an open ring. For the others the
                    // refusal is the whole result, so the checks below are skipped. The name is
                    // wrapped in std::string because comparing two char pointers would compare
                    // addresses.
                    if (std::string(shape.name) == "open" && kind != 15) {
                        EXPECT_EQ(r, 0);
                        continue;
                    }
                    EXPECT_EQ(r, 1);
                    for (tagGRAVEDATA* d : Records(p.m, kEle))
                        ExpectSound(*d);
                    if (std::string(shape.name) == "empty")
                        for (tagGRAVEDATA* d : Records(p.m, kEle))
                            EXPECT_EQ(Paths(*d), 0);
                }
}

} // namespace
