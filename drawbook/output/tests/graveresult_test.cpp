// The engraving result drawn as lines (pen colours of rings, leads of one point left out) and the
// nearest-neighbour orderings of records and of a record's paths.
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/stimulate3d.h"
#include "drawbook/output/tests/memsurface.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"
#include "drawbook/output/tests/textfixture.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

using namespace outtest;

namespace {

// The colours a record's drawing leaves on a white surface (1 pixel a millimetre) and the number
// of pixels drawn.
struct Drawn {
    std::set<COLORREF> colours;
    int pixels = 0;
};

// One millimetre is one pixel, so only what lies between 0 and 64 can be seen and counted. The
// record is handed straight to DrawGraveResult and is not added to the manager, so it stays with
// the caller.
Drawn Draw(tagGRAVEDATA* d) {
    MemorySurface<64, 64> s;
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    CGraveManager m;
    CDRect visible(0, 0, 64, 64);
    m.DrawGraveResult(&s.dc, &out, visible, d, nullptr);
    Drawn r;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF c = s.dc.GetPixel(x, y);
            // White is the background, so white pixels count as not drawn.
            if (c == RGB(255, 255, 255)) continue;
            r.colours.insert(c);
            ++r.pixels;
        }
    return r;
}

TEST(GraveResult, ClosedRingsBlueOpenOrTurnedRingsRedPathsGreen) {
    tagGRAVEDATA closed;
    closed.ringPath.Add(CDRect(10, 10, 40, 40), nullptr);
    CFigureArray ring;
    closed.ringPath.GetRing(ring, 0);
    // The pen depends on which way the ring runs, and the test does not assume how Add(CDRect)
    // orders its corners. It reads the direction and expects red for 1 and blue otherwise.
    const int direction = ring.GetAdvDirection();
    const Drawn c = Draw(&closed);
    EXPECT_EQ(c.colours, (std::set<COLORREF>{direction == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255)}));

    tagGRAVEDATA open;
    CFigureArray line;
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = CDPoint(5, 5);
    f.P3 = CDPoint(50, 20);
    line.Add(f);
    open.ringPath.AddNewRing(line);
    EXPECT_EQ(Draw(&open).colours, (std::set<COLORREF>{RGB(255, 0, 0)}));

    tagGRAVEDATA paths;
    for (const C3DDPoint& p : {C3DDPoint(5, 5, 1), C3DDPoint(30, 5, 1), C3DDPoint(30, 30, 1)})
        paths.arrPoint.Add(p);
    // One path of three points; without this entry the points would belong to no path.
    paths.arrPointCount.Add(3);
    EXPECT_EQ(Draw(&paths).colours, (std::set<COLORREF>{RGB(0, 255, 0)}));
}

// A lead whose start and end coincide must leave the picture as it is without a lead, so the pixel
// counts are compared with those of a bare ring.
TEST(GraveResult, LeadsOfOnePointAreNotDrawn) {
    auto record = [](CDPoint leadEnd) {
        auto* d = new tagGRAVEDATA;
        d->ringPath.Add(CDRect(20, 20, 40, 40), nullptr);
        CFigureArray ring;
        d->ringPath.GetRing(ring, 0);
        tagFIGURE lead{};
        lead.type = FIGURE_LINE;
        lead.P0 = ring[0].P0;
        lead.P3 = leadEnd;
        d->arrLeadIn.Add(lead);
        return std::unique_ptr<tagGRAVEDATA>(d);
    };
    tagGRAVEDATA bare;
    bare.ringPath.Add(CDRect(20, 20, 40, 40), nullptr);
    const int ringOnly = Draw(&bare).pixels;
    CFigureArray ring;
    bare.ringPath.GetRing(ring, 0);
    // The temporary unique_ptr lives until the end of the full expression, so the record is still
    // there while Draw uses it.
    EXPECT_EQ(Draw(record(ring[0].P0).get()).pixels, ringOnly);
    // (5, 5) lies outside the ring, which starts at 20, so this lead crosses empty ground and must
    // add pixels.
    EXPECT_GT(Draw(record(CDPoint(5, 5)).get()).pixels, ringOnly);
}

TEST(GraveResult, RecordsInNearestNeighbourOrder) {
    CGraveManager m;
    // Starting from the origin the nearest is x = 1, then 5, then 10, which are records 1, 2 and
    // 0.
    for (double x : {10.0, 1.0, 5.0})
        m.AddAnGraveData(1, PointRecord({{{x, 0, 1}, {x, 0, 1}}}, {1}, 1));
    m.AddAnGraveData(1, new tagGRAVEDATA); // no paths: dropped
    CWordArray list;
    for (int k = 0; k < 4; ++k)
        list.Add(WORD(k));
    // The list is rewritten in place, and it shrinks from 4 entries to 3 because the record
    // without paths is removed.
    m.SortGravePath(list);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(list[2], 0);
    // A tie goes to the first listed.
    CGraveManager t;
    t.AddAnGraveData(1, PointRecord({{{0, 3, 1}}}, {1}, 1));
    t.AddAnGraveData(1, PointRecord({{{3, 0, 1}}}, {1}, 1));
    CWordArray tie;
    tie.Add(1);
    tie.Add(0);
    t.SortGravePath(tie);
    // Both points are 3 from the origin. Record 1 wins because it stands first in the list,
    // although its index is higher.
    EXPECT_EQ(tie[0], 1);
}

TEST(GraveResult, PathsOfARecordReorderedBeyond65535Points) {
    // Three paths: a long one far away, then two near the origin; the long path's offset passes
    // 16 bits once it is moved behind the others.
    std::vector<C3DDPoint> far;
    for (int k = 0; k < 70000; ++k)
        far.push_back(C3DDPoint(100 + k * 0.001, 0, 1));
    // Before sorting, the short paths begin at points 70000 and 70002. An offset cut to 16 bits
    // would turn 70000 into 4464 and fetch points from the middle of the long path.
    tagGRAVEDATA* d = PointRecord({far, {{1, 0, 1}, {2, 0, 1}}, {{3, 0, 1}, {4, 0, 1}}}, {1, 1, 1}, 1);
    CGraveManager m;
    m.AddAnGraveData(1, d);
    m.SortGravePath(d);
    ASSERT_EQ(d->arrPointCount.GetSize(), 3);
    EXPECT_EQ(d->arrPointCount[0], 2u);
    EXPECT_EQ(d->arrPointCount[2], 70000u);
    EXPECT_EQ(d->arrPoint[0].x, 1);
    EXPECT_EQ(d->arrPoint[2].x, 3);
    EXPECT_EQ(d->arrPoint[4].x, 100);
    EXPECT_EQ(d->arrPoint.GetSize(), 70004);
    EXPECT_NEAR(d->arrPoint[70003].x, 100 + 69999 * 0.001, 1e-9);
}

} // namespace

namespace {

// Progress messages 31036 that reach the main window.
struct MainWindow {
    CWinApp app{"preview test"};
    std::vector<WPARAM> progress;
    // Declared after progress, which its handler fills: members are destroyed in reverse order, so
    // the vector outlives the window.
    uitest::FnWnd wnd{[this](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == 31036) progress.push_back(wp);
        return false;
    }};
    MainWindow() {
        EXPECT_TRUE(wnd.CreateTop("main"));
        app.m_pMainWnd = &wnd;
    }
    // Runs before the members are destroyed, so app no longer points to the window when that goes
    // away.
    ~MainWindow() { app.m_pMainWnd = nullptr; }
};

// An element with one V-carved record of 250 segments, drawn in fill mode: the picture equals
// the preview made directly with the same tool, rectangle and segments, and the progress is
// reported every 2 segments (the points over 100).
TEST(GraveResult, FillModeShowsTheCarvingPreviewWithProgress) {
    // Has to exist before the drawing, since the progress goes to the main window of the
    // application.
    MainWindow main;
    CDrawBook d;
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(2, 2), b(40, 30);
    const int id = d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(0, a, b, &attr), 0);
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeShape = kKnifeCone;
    knife.dKnifeAngle = 30;
    knife.dKnifeWidth = 6;
    knife.crKnifeColor = RGB(30, 120, 200);
    CGraveManager& m = d.GetGraveManager();
    m.AddKnife(knife);
    std::vector<C3DDPoint> path;
    for (int k = 0; k <= 250; ++k)
        path.push_back(C3DDPoint(2 + 38.0 * k / 250, 2 + 28 * std::sin(k * 0.05) * std::sin(k * 0.05), 0.8));
    m.AddAnGraveData(id, PointRecord({path}, {1}, 0.8));

    MemorySurface<64, 64> drawn;
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    out.SetFillOut(1);
    CDRect visible(0, 0, 64, 64);
    m.DrawSingleEle(&drawn.dc, &out, visible, id, nullptr);

    CDRect part;
    // The preview covers only the visible part of the element. The direct one must use the same
    // rectangle, or the two pictures would be shifted against each other.
    part.IntersectRect(d.GetEleRectOut(id), visible);
    part.NormalizeRect();
    CStimulate3D direct(1.0, part, knife, m.GetEleMaxHeight(id), knife.crKnifeColor);
    direct.StartDraw();
    direct.CreateTempbyTool(knife, 0.8);
    for (size_t k = 1; k < path.size(); ++k)
        direct.AddLines(path[k - 1], path[k]);
    direct.EndDraw();
    MemorySurface<64, 64> expected;
    // The corner of the part in pixels, so that the direct preview lands where the element is
    // drawn.
    const CPoint at = out.PPtoCP(CDPoint(part.left, part.top));
    direct.Draw(&expected.dc, at.x, at.y);
    int differ = 0, coloured = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            differ += drawn.dc.GetPixel(x, y) != expected.dc.GetPixel(x, y);
            coloured += drawn.dc.GetPixel(x, y) != RGB(255, 255, 255);
        }
    EXPECT_EQ(differ, 0);
    // Two blank pictures would also be equal, so a fair number of pixels must be coloured.
    EXPECT_GT(coloured, 100);
    // 251 points / 100 gives a report every 2 segments, and 250 / 2 = 125 reports, numbered from 1
    // to 125.
    ASSERT_EQ(main.progress.size(), 125u);
    EXPECT_EQ(main.progress.front(), 1u);
    EXPECT_EQ(main.progress.back(), 125u);
}

} // namespace
