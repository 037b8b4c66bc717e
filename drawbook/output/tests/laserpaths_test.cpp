// Laser paths: the part colour fill over the selection (or every element), merged or per
// element; sweep records; cut records offset to their side, corners rounded, and their kinds.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A graph element of squares, each ring with its part colour word.
int AddSquares(CDrawBook& d, const std::vector<std::pair<CDRect, int>>& squares) {
    CRingArray rings;
    for (const auto& [r, colour] : squares) {
        rings.Add(r, nullptr);
        rings.SetInitRingAttr(0);
    }
    for (size_t k = 0; k < squares.size(); ++k)
        rings.SetRingAttr(int(k), squares[k].second);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{0, 0, 0};
    CGraphSet* s = d.GetGraphSet();
    return d.AddAnEle(d.GetGraphSetIndex(), s->AddRingArray(0, rings, box, &attr, 1), 0);
}

tagGRAVEKNIFESTYLE Laser(int kind, int colour, double space = 0.5) {
    tagGRAVEKNIFESTYLE s{};
    s.SetOutputKind(2);
    s.SetGraveType(kind);
    s.SetColorIndex(colour);
    s.SetLineSpace(space);
    s.SetFeedSpeed(30.0f);
    s.SetSideMode(2);
    return s;
}

std::vector<tagGRAVEDATA*> Records(CDrawBook& d, int id) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> got;
    d.GetGraveManager().GetGraveData(id, got);
    std::vector<tagGRAVEDATA*> out;
    for (INT_PTR k = 0; k < got.GetSize(); ++k)
        out.push_back(got[k]);
    return out;
}

void Fill(CDrawBook& d, std::vector<tagGRAVEKNIFESTYLE> styles, int merge) {
    CArray<tagGRAVEKNIFESTYLE, tagGRAVEKNIFESTYLE> list;
    for (const auto& s : styles)
        list.Add(s);
    d.LaserPartColorFill(list, merge);
}

// An old record, which the fill replaces.
void AddOldRecord(CDrawBook& d, int id) {
    auto* r = new tagGRAVEDATA;
    tagGRAVEKNIFEPARA k{};
    k.nKnifeID = 77;
    r->nKnifeIndex = d.GetGraveManager().AddKnife(k);
    ASSERT_GE(d.GetGraveManager().AddAnGraveData(id, r), 0);
}

TEST(LaserPartFill, WithoutSelectionEveryElementIsTakenAndLeftSelected) {
    CDrawBook d;
    const int a = AddSquares(d, {{CDRect(0, 0, 10, 10), 2}});
    const int b = AddSquares(d, {{CDRect(20, 0, 30, 10), 1}});
    const int c = AddSquares(d, {{CDRect(40, 0, 50, 10), 2}, {CDRect(42, 2, 48, 8), 0}});
    for (int id : {a, b, c})
        AddOldRecord(d, id);
    Fill(d, {Laser(0, 2)}, 0);
    EXPECT_EQ(d.GetSelEleNumbers(), 3);
    // b has no ring of colour 2: its old record is gone all the same.
    EXPECT_TRUE(Records(d, b).empty());
    for (int id : {a, c}) {
        const auto recs = Records(d, id);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0]->nOutputKind, 2);
        EXPECT_EQ(recs[0]->nGraveType, 0);
        EXPECT_FLOAT_EQ(float(recs[0]->dFeedSpeed), 30.0f);
        ASSERT_GT(recs[0]->arrPoint.GetSize(), 0);
        EXPECT_EQ(recs[0]->arrPassKey.GetSize(), recs[0]->arrPointCount.GetSize());
    }
    // c's colour-2 square holds a hole of colour 0, which its part keeps: no sweep line enters it.
    const tagGRAVEDATA& r = *Records(d, c)[0];
    for (INT_PTR k = 0; k + 1 < r.arrPoint.GetSize(); ++k) {
        const C3DDPoint p = r.arrPoint[k];
        EXPECT_FALSE(p.x > 42 + 1e-6 && p.x < 48 - 1e-6 && p.y > 2 + 1e-6 && p.y < 8 - 1e-6);
    }
    // The old knife went with its records; the laser records share the all-zero one.
    EXPECT_EQ(d.GetGraveManager().GetKnifeNumber(), 1);
}

TEST(LaserPartFill, EachStyleAddsItsOwnRecordAndOtherKindsNone) {
    CDrawBook d;
    const int a = AddSquares(d, {{CDRect(0, 0, 10, 10), 1}});
    d.AppendNewSelEleID(a);
    Fill(d, {Laser(0, 1), Laser(4, 1), Laser(5, 1), Laser(0, 3)}, 0);
    const auto recs = Records(d, a);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]->nGraveType, 0);
    EXPECT_EQ(recs[1]->nGraveType, 4); // no offset side: kind 4
    EXPECT_EQ(recs[1]->style.GetOption(), 1);
    EXPECT_EQ(recs[1]->ringPath.GetRingNumbers(), 1);
}

TEST(LaserPartFill, MergeGivesOneRecordOwnedByTheFirstElementWithTheColour) {
    for (int merge : {1, 0}) {
        SCOPED_TRACE(merge);
        CDrawBook d;
        const int e1 = AddSquares(d, {{CDRect(0, 0, 10, 10), 1}});
        const int e2 = AddSquares(d, {{CDRect(20, 0, 30, 10), 3}});
        const int e3 = AddSquares(d, {{CDRect(40, 0, 50, 10), 3}, {CDRect(60, 0, 70, 10), 1}});
        // Each new selection becomes the first: the order is e1, e2, e3.
        d.AppendNewSelEleID(e2);
        d.AppendNewSelEleID(e3);
        d.AppendNewSelEleID(e1);
        ASSERT_EQ(d.GetSelEleID(0), e1);
        ASSERT_EQ(d.GetSelEleID(1), e2);
        ASSERT_EQ(d.GetSelEleID(2), e3);
        Fill(d, {Laser(4, 3)}, merge);
        EXPECT_TRUE(Records(d, e1).empty());
        const auto r2 = Records(d, e2), r3 = Records(d, e3);
        ASSERT_EQ(r2.size(), 1u);
        ASSERT_EQ(r3.size(), merge ? 0u : 1u);
        const CDRect box = r2[0]->ringPath.GetOutRect();
        EXPECT_EQ(r2[0]->ringPath.GetRingNumbers(), merge ? 2 : 1);
        EXPECT_NEAR(box.left, 20, 1e-4);
        EXPECT_NEAR(box.right, merge ? 50 : 30, 1e-4);
    }
    // Merge with no element of the colour adds nothing.
    CDrawBook d;
    AddSquares(d, {{CDRect(0, 0, 10, 10), 1}});
    Fill(d, {Laser(4, 5)}, 1);
    EXPECT_EQ(d.GetGraveManager().GetGraveDataNumber(), 0);
}

// The ring's reach: its smallest and largest x over flattened points.
std::pair<double, double> XRange(const CRingArray& rings) {
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        CFigureArray ring;
        rings.GetRing(ring, i);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, ring, 0.001, 0);
        for (INT_PTR k = 0; k < pts.GetSize(); ++k) {
            lo = std::min(lo, pts[k].x);
            hi = std::max(hi, pts[k].x);
        }
    }
    return {lo, hi};
}

// A cut with the offset on and dLineSpace 0.1: inside (side 0) the border of width 0.2 of the
// rings within a surrounding frame, the square growing by 0.1 each side, kind 8; outside (side
// 1) the border of the rings alone, the square shrinking by 0.1, kind 4; no offset otherwise.
TEST(LaserCut, OffsetSidesAndKinds) {
    struct Case {
        int side, option;
        double lo, hi;
        int kind;
    } cases[] = {
        {0, 1, -0.1, 10.1, 8}, {1, 1, 0.1, 9.9, 4}, {2, 1, 0, 10, 4}, {0, 0, 0, 10, 8}, {1, 0, 0, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " offset " << c.option);
        CGraveManager m;
        CRingArray rings;
        rings.Add(CDRect(0, 0, 10, 10), nullptr);
        tagGRAVEKNIFESTYLE s = Laser(4, 0, 0.1);
        s.SetSideMode(c.side);
        s.SetLaserOption(c.option);
        m.PrepareLaserPathData(nullptr, 4, rings, s);
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> recs;
        ASSERT_EQ(m.GetGraveData(4, recs), 1);
        const tagGRAVEDATA& r = *recs[0];
        EXPECT_EQ(r.nGraveType, c.kind);
        EXPECT_EQ(r.style.GetOption(), 1);
        ASSERT_EQ(r.ringPath.GetRingNumbers(), 1);
        EXPECT_EQ(r.arrPassKey.GetSize(), 1);
        EXPECT_EQ(r.arrRingProp.GetSize(), 1);
        const auto [lo, hi] = XRange(r.ringPath);
        EXPECT_NEAR(lo, c.lo, 1e-3);
        EXPECT_NEAR(hi, c.hi, 1e-3);
    }
}

// Corner rounding by the ring's turn: an L of six lines (five convex corners, one concave at
// (5, 5)). The fillet's middle lies the rounding value from the corner; a corner left sharp is on
// the path.
TEST(LaserCut, RoundedCornersByTheCutSide) {
    struct Case {
        int side;
        double convex, concave; // distance of the path from (0, 0) and from (5, 5)
    } cases[] = {{1, 1, 0}, {2, 0, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        CGraveManager m;
        CRingArray rings;
        CArray<CDPoint, CDPoint> pts;
        for (CDPoint p : {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 5), CDPoint(5, 5), CDPoint(5, 10),
                          CDPoint(0, 10), CDPoint(0, 0)})
            pts.Add(p);
        rings.AddPolyline(pts);
        tagGRAVEKNIFESTYLE s = Laser(4, 0, 0.1);
        s.SetSideMode(c.side);
        s.SetRoundCorner(1);
        s.SetRoundRadius(1.0);
        m.PrepareLaserPathData(nullptr, 1, rings, s);
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> recs;
        ASSERT_EQ(m.GetGraveData(1, recs), 1);
        const CRingArray& path = recs[0]->ringPath;
        ASSERT_EQ(path.GetRingNumbers(), 1);
        int ring = -1;
        EXPECT_NEAR(path.GetMinGraphPtDist(CDPoint(0, 0), ring), c.convex, 0.02);
        EXPECT_NEAR(path.GetMinGraphPtDist(CDPoint(5, 5), ring), c.concave, 0.02);
    }
}

// Open paths are rounded at every corner that turns one way (direction 1), ordered by nearness,
// one pass key each.
TEST(LaserCut, OpenPathsAreRoundedAndOrdered) {
    CGraveManager m;
    CRingArray open;
    CArray<CDPoint, CDPoint> pts;
    for (CDPoint p : {CDPoint(30, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(50, 10)})
        pts.Add(p);
    open.AddPolyline(pts);
    open.AddLine(CDPoint(0, 20), CDPoint(5, 20));
    tagGRAVEKNIFESTYLE s = Laser(4, 0, 0.1);
    s.SetRoundCorner(1);
    s.SetRoundRadius(1.0);
    m.PrepareLaserPathData(nullptr, 2, open, s);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> recs;
    ASSERT_EQ(m.GetGraveData(2, recs), 1);
    const tagGRAVEDATA& r = *recs[0];
    ASSERT_EQ(r.ringPath.GetRingNumbers(), 2);
    EXPECT_EQ(r.arrPassKey.GetSize(), 2);
    EXPECT_EQ(r.nGraveType, 4);
    int ring = -1;
    const double a = r.ringPath.GetMinGraphPtDist(CDPoint(40, 0), ring);
    const double b = r.ringPath.GetMinGraphPtDist(CDPoint(40, 10), ring);
    // One of the two corners turns each way: one is rounded, the other stays.
    EXPECT_NEAR(std::min(a, b), 0, 1e-6);
    EXPECT_NEAR(std::max(a, b), 1, 0.02);
}

TEST(LaserSweep, StepsThatCannotAdvanceGiveNoPathAndOtherKindsNothing) {
    for (double space : {0.0, -1.0, kNaN, 1e-9}) {
        SCOPED_TRACE(space);
        CGraveManager m;
        CRingArray rings;
        rings.Add(CDRect(0, 0, 10, 10), nullptr);
        tagGRAVEKNIFESTYLE s = Laser(0, 0, space);
        m.PrepareLaserPathData(nullptr, 1, rings, s);
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> recs;
        ASSERT_EQ(m.GetGraveData(1, recs), 1);
        EXPECT_EQ(recs[0]->arrPoint.GetSize(), 0);
        EXPECT_EQ(recs[0]->arrPassKey.GetSize(), 0);
    }
    CGraveManager m;
    CRingArray rings;
    rings.Add(CDRect(0, 0, 10, 10), nullptr);
    for (int kind : {1, 3, 5, 8, -1}) {
        tagGRAVEKNIFESTYLE s = Laser(kind, 0);
        m.PrepareLaserPathData(nullptr, 1, rings, s);
    }
    EXPECT_EQ(m.GetGraveDataNumber(), 0);
    EXPECT_EQ(m.GetKnifeNumber(), 0);
}

} // namespace
