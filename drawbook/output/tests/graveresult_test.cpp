// The engraving result drawn as lines (pen colours of rings, leads of one point left out) and the
// nearest-neighbour orderings of records and of a record's paths.
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/tests/memsurface.h"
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
    paths.arrPointCount.Add(3);
    EXPECT_EQ(Draw(&paths).colours, (std::set<COLORREF>{RGB(0, 255, 0)}));
}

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
    EXPECT_EQ(Draw(record(ring[0].P0).get()).pixels, ringOnly);
    EXPECT_GT(Draw(record(CDPoint(5, 5)).get()).pixels, ringOnly);
}

TEST(GraveResult, RecordsInNearestNeighbourOrder) {
    CGraveManager m;
    for (double x : {10.0, 1.0, 5.0})
        m.AddAnGraveData(1, PointRecord({{{x, 0, 1}, {x, 0, 1}}}, {1}, 1));
    m.AddAnGraveData(1, new tagGRAVEDATA); // no paths: dropped
    CWordArray list;
    for (int k = 0; k < 4; ++k)
        list.Add(WORD(k));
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
    EXPECT_EQ(tie[0], 1);
}

TEST(GraveResult, PathsOfARecordReorderedBeyond65535Points) {
    // Three paths: a long one far away, then two near the origin; the long path's offset passes
    // 16 bits once it is moved behind the others.
    std::vector<C3DDPoint> far;
    for (int k = 0; k < 70000; ++k)
        far.push_back(C3DDPoint(100 + k * 0.001, 0, 1));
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
