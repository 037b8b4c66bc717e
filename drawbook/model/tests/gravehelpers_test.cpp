// Helpers on engraving records: sweep kinds and angles, extents, moves, height ranges and copies.
#include <gtest/gtest.h>

#include "drawbook/model/gravehelpers.h"
#include "drawbook/model/tests/dibs.h"

namespace {

// Appends one path. The points of all paths lie one after another in a single array and
// arrPointCount tells where each ends, so both must grow together: paths of 3 and 2 points give
// five points and the counts 3, 2.
void AddPath(tagGRAVEDATA& d, std::initializer_list<C3DDPoint> points) {
    for (const C3DDPoint& p : points)
        d.arrPoint.Add(p);
    d.arrPointCount.Add(DWORD(points.size()));
}

TEST(GraveHelpers, SweepKindsAndAngles) {
    // The range runs past the known kinds on both sides, so negative and unknown numbers must also
    // give 0.
    for (int kind = -1; kind < 30; ++kind) {
        const bool sweep = kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 21;
        EXPECT_EQ(IsSweepPath(kind), sweep ? 1 : 0) << kind;
        // Only kinds 1 to 3 have an angle other than 0. Kinds 0, 5 and 21 are sweeps with angle 0,
        // so the angle alone does not tell whether a kind is a sweep.
        EXPECT_EQ(GetSweepAngle(kind), kind == 1 ? 90 : kind == 2 ? 45 : kind == 3 ? 135 : 0) << kind;
    }
}

TEST(GraveHelpers, ExtentMoveAndHeights) {
    EXPECT_TRUE(GetOutRect(nullptr).IsRectNull());
    // Both start at 5 to show that a null record sets them to 0 and does not leave them alone.
    double low = 5, high = 5;
    GetMinMaxHeight(nullptr, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    MoveGraveData(nullptr, 1, 1);

    tagGRAVEDATA d;
    // The first points carry the most extreme heights, -9 and 7. If they were counted, the range
    // would be -9 to 7 and not -0.75 to 0.5.
    AddPath(d, {C3DDPoint(1, 2, -9), C3DDPoint(4, -1, 0.5), C3DDPoint(2, 6, 0.25)});
    AddPath(d, {C3DDPoint(-3, 3, 7), C3DDPoint(0, 0, -0.75)});
    const CDRect r = GetOutRect(&d);
    EXPECT_TRUE(r == CDRect(-3, -1, 4, 6));
    // The first point of each path is passed over.
    GetMinMaxHeight(&d, low, high);
    EXPECT_EQ(low, -0.75);
    EXPECT_EQ(high, 0.5);
    d.rcEle = CDRect(0, 0, 1, 1);
    MoveGraveData(&d, 10, -2);
    EXPECT_TRUE(GetOutRect(&d) == CDRect(7, -3, 14, 4));
    EXPECT_TRUE(d.rcEle == CDRect(10, -2, 11, -1));
    // Moving shifts x and y only; heights stay.
    EXPECT_EQ(d.arrPoint[0].z, -9);
    // With a picture the record's rectangle, moved with it.
    d.hBWImage = MakeDIB(1, 1, 24, {}, [](int, int) { return DWORD(0); });
    EXPECT_TRUE(GetOutRect(&d) == CDRect(10, -2, 11, -1));

    tagGRAVEDATA above;
    AddPath(above, {C3DDPoint(0, 0, 1), C3DDPoint(1, 0, 2), C3DDPoint(2, 0, 3)});
    GetMinMaxHeight(&above, low, high);
    // The range always includes 0: the counted heights are 2 and 3, yet the low end is 0.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 3);
    tagGRAVEDATA single;
    AddPath(single, {C3DDPoint(0, 0, 4)});
    GetMinMaxHeight(&single, low, high);
    // The only point is the first of its path, so no height is left to count and the range
    // collapses to 0.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);

    // Without points: the rings move and the stored depth is the height.
    tagGRAVEDATA flat;
    flat.ringPath.Add(CDRect(0, 0, 2, 3), nullptr);
    flat.dDepth = 0.4;
    GetMinMaxHeight(&flat, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0.4);
    MoveGraveData(&flat, 1, 1);
    const CDRect f = GetOutRect(&flat);
    // The ring's rectangle is compared with a tolerance, unlike the point extents above, which
    // match exactly.
    EXPECT_NEAR(f.left, 1, 1e-4);
    EXPECT_NEAR(f.bottom, 4, 1e-4);
}

TEST(GraveHelpers, CopyTakesEverythingButTheLeadFiguresAndOwnsItsPicture) {
    tagGRAVEDATA from;
    from.nPartFill = 1;
    from.nGraveType = 6;
    from.bEdited = 1;
    from.style.dDepth = 0.8;
    from.rcEle = CDRect(1, 2, 3, 4);
    AddPath(from, {C3DDPoint(0, 0, 0), C3DDPoint(1, 1, -1)});
    from.ringPath.Add(CDRect(0, 0, 1, 1), nullptr);
    from.arrRingProp.Add(3);
    from.arrPassKey.Add(2);
    from.arrLeadIn.Add(LineFigure(CDPoint(0, 0), CDPoint(1, 0)));
    from.arrSurface.Add(tagSURFACEPARA{});
    from.arrSurfacePoint.Add(C3DDPoint(5, 5, 5));
    from.dDepth = 0.3;
    from.nOutputKind = 1;
    from.bLayered = 1;
    from.dLayerDepth = 0.1;
    from.dFeedSpeed = 12;
    from.hBWImage = MakeDIB(2, 2, 24, {}, [](int x, int) { return DWORD(x * 100); });
    tagGRAVEDATA to;
    // These two fields are set before the copy because CopyGraveData leaves them alone: the target
    // keeps its own knife and element.
    to.nKnifeIndex = 4;
    to.nEleID = 9;
    CopyGraveData(&to, &from);
    EXPECT_EQ(to.nKnifeIndex, 4);
    EXPECT_EQ(to.nEleID, 9);
    EXPECT_EQ(to.nPartFill, 1);
    EXPECT_EQ(to.nGraveType, 6);
    EXPECT_EQ(to.bEdited, 1);
    const double depth = to.style.dDepth;
    EXPECT_EQ(depth, 0.8);
    EXPECT_TRUE(to.rcEle == from.rcEle);
    ASSERT_EQ(to.arrPoint.GetSize(), 2);
    EXPECT_EQ(to.arrPoint[1].z, -1);
    EXPECT_EQ(to.arrPointCount.GetSize(), 1);
    EXPECT_EQ(to.ringPath.GetRingNumbers(), 1);
    EXPECT_EQ(to.arrRingProp[0], 3);
    EXPECT_EQ(to.arrPassKey[0], 2);
    // The source has a lead-in line, so an empty array here shows that it was deliberately left
    // out.
    EXPECT_EQ(to.arrLeadIn.GetSizes(), 0);
    EXPECT_EQ(to.arrLeadOut.GetSizes(), 0);
    EXPECT_EQ(to.arrSurface.GetSize(), 1);
    EXPECT_EQ(to.arrSurfacePoint.GetSize(), 1);
    EXPECT_EQ(to.dDepth, 0.3);
    EXPECT_EQ(to.dFeedSpeed, 12);
    EXPECT_EQ(to.dLayerDepth, 0.1);
    ASSERT_NE(to.hBWImage, nullptr);
    // A different handle with the same bytes means the picture was duplicated. Sharing the handle
    // would tie both records to one block of memory.
    EXPECT_NE(to.hBWImage, from.hBWImage);
    EXPECT_EQ(BlockBytes(to.hBWImage), BlockBytes(from.hBWImage));
}

} // namespace
