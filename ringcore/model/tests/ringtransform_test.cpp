/*
 * Checks the in-place transforms of a ring set (move, rotate, shear, stretch, axis exchange,
 * matrix) and the three ring-level warps that cut, copy or replace figures through callbacks. The
 * transform tests build a small CRingArray, apply a call and read the figures back, often
 * flattened by All so that a copy from before can be compared with one from after. The warp tests
 * pass small lambdas that count calls or hand back Beziers, so piece counts, ring words and
 * closure can be checked without real warp geometry. Exact comparisons mark results that must
 * carry no rounding error; tolerances mark those that pass through trigonometry or ellipse
 * parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/matric.h"
#include "ringcore/model/figurebuild.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringwarp.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

// Flattens the set ring by ring into copies that outlive later changes to it. For the Mixed set
// the indices are 0 line, 1 arc, 2 Bezier and 3 ellipse, and the tests below rely on that order.
std::vector<tagFIGURE> All(const CRingArray& s) {
    std::vector<tagFIGURE> v;
    for (int i = 0; i < s.GetRingNumbers(); ++i)
        for (int k = 0; k < s.GetRingFigureNumber(i); ++k)
            v.push_back(s.GetFigure(i, k));
    return v;
}

// The sizes are compared first so that the loop cannot index past the shorter list. Ring borders
// and ring words are not part of the comparison, so a test that cares about them checks them
// separately.
bool Unchanged(const CRingArray& s, const std::vector<tagFIGURE>& v) {
    const std::vector<tagFIGURE> now = All(s);
    if (now.size() != v.size()) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!SameFigure(now[i], v[i])) return false;
    return true;
}

// A set with one figure of each kind and non-zero words everywhere.
void Mixed(CRingArray& s) {
    CFigureArray a;
    tagFIGURE line = Line(1, 2, 3, 5);
    // A line is drawn from P0 and P3 alone. Giving P1 and P2 values shows which transforms move
    // them: MoveGraph and ExchangeXY do, the matrix transform does not.
    line.P1 = CDPoint(-1, -2);
    line.P2 = CDPoint(-3, -4);
    line.lastWord = 11;
    a.Add(line);
    tagFIGURE arc = Conic(FIGURE_ARC, CDPoint(3, 5), 4, 2, 0.3, 0.1, 1.4, 1);
    arc.lastWord = 12;
    a.Add(arc);
    a.Add(Bezier(CDPoint(0, 0), CDPoint(1, 4), CDPoint(3, 4), CDPoint(4, 0)));
    s.AddNewRing(a);
    a.RemoveAll();
    a.Add(Conic(FIGURE_ELLIPSE, CDPoint(-5, 5), 3, 1, 1.0, 0, 0, 0));
    s.AddNewRing(a);
    s.SetRingAttr(0, 3);
    s.SetRingAttr(1, 4);
}

TEST(RingTransform, SmallMovesAndFactorsChangeNothing) {
    CRingArray s;
    Mixed(s);
    const std::vector<tagFIGURE> before = All(s);
    // Each argument below is one millionth away from doing nothing and must be taken as no change
    // at all. Applying it would alter the coordinates slightly and fail the byte comparison at the
    // end.
    s.MoveGraph(0.000001, 0, 0);
    s.MoveGraph(0.000001, -0.000001, 1);
    EXPECT_EQ(s.Stretch(CDPoint(0, 0), 1, 1.000001), 0);
    s.Slop(0.000001);
    s.Rotate(-0.000001);
    // A null matrix must be accepted and leave the set as it is.
    s.Change2Dimision(nullptr);
    EXPECT_TRUE(Unchanged(s, before));
}

TEST(RingTransform, MoveGraphMovesEveryPointOfEveryType) {
    CRingArray s;
    Mixed(s);
    const std::vector<tagFIGURE> before = All(s);
    // With 0 as the last argument the shift applies to all four points of every figure, a line's
    // P1 and P2 included.
    s.MoveGraph(2, -3, 0);
    const std::vector<tagFIGURE> after = All(s);
    for (size_t i = 0; i < before.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(after[i].GetPoint(k), before[i].GetPoint(k) + CDPoint(2, -3));
        EXPECT_EQ(after[i].lastWord, before[i].lastWord);
        EXPECT_EQ(after[i].direction, before[i].direction);
    }
    // The shift concerns coordinates only, so the word of the second ring must still be the one
    // Mixed gave it.
    EXPECT_EQ(s.GetRingAttr(1), 4);
}

TEST(RingTransform, GuideMoveShiftsOnlyVerticalAndHorizontalSegmentsAcross) {
    CRingArray s;
    s.AddLine(CDPoint(1, 0), CDPoint(1, 10));
    s.AddLine(CDPoint(0, 2), CDPoint(10, 2));
    CArray<CDPoint, CDPoint> bz;
    for (CDPoint p : {CDPoint(0, 0), CDPoint(1, 3), CDPoint(2, 3), CDPoint(3, 1)})
        bz.Add(p);
    s.AddBezier(bz);
    // With 1 as the last argument a vertical line takes only the x part, 1 + 5 = 6, and a
    // horizontal line only the y part, 2 + 7 = 9. The Bezier stays where it is.
    s.MoveGraph(5, 7, 1);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0), CDPoint(6, 0));
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P3), CDPoint(6, 10));
    EXPECT_EQ(CDPoint(s.GetFigure(1, 0).P0), CDPoint(0, 9));
    EXPECT_EQ(CDPoint(s.GetFigure(1, 0).P3), CDPoint(10, 9));
    EXPECT_EQ(CDPoint(s.GetFigure(2, 0).P0), CDPoint(0, 0));
    EXPECT_EQ(CDPoint(s.GetFigure(2, 0).P1), CDPoint(1, 3));
}

TEST(RingTransform, RotateTurnsAboutTheOriginExactlyAtQuarterTurns) {
    CRingArray s;
    s.AddLine(CDPoint(1, 0), CDPoint(2, 0));
    // This angle is about 2.7e-8 short of a quarter turn. Its plain cosine would leave x near
    // 2.7e-8, so the exact 0.0 below holds only if the angle is snapped to the quarter turn.
    s.Rotate(1.5707963);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0).x, 0.0);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0).y, 1.0);
    CRingArray c;
    c.AddEllipse(CDPoint(10, 0), 3, 2, 0);
    // Snapping matters here too: the angle is about 3.6e-9 short of a half turn, which at distance
    // 10 would put the centre 3.6e-8 off the axis, beyond the tolerance of 1e-9.
    c.Rotate(3.14159265);
    const CDRect box = c.GetOutRect();
    EXPECT_NEAR((box.left + box.right) / 2, -10, 1e-9);
    EXPECT_NEAR((box.top + box.bottom) / 2, 0, 1e-9);
    // A general angle agrees with the rotation matrix, and ellipses keep their shape.
    CRingArray s1, s2;
    Mixed(s1);
    Mixed(s2);
    s1.Rotate(0.8);
    CMatric m = GetBaseRotateMatric(-0.8); // turns by +0.8
    s2.Change2Dimision(&m);
    const std::vector<tagFIGURE> a = All(s1), b = All(s2);
    // For lines only the two ends are compared, because the matrix transform leaves P1 and P2 of a
    // line alone. For the other types all four points shape the curve and must agree.
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (a[i].type != FIGURE_LINE || k == 0 || k == 3) {
                EXPECT_TRUE(SamePoint(a[i].GetPoint(k), b[i].GetPoint(k), 1e-9)) << i << " " << k;
            }
    // The arc keeps its semi-axes: its focus turned with it.
    CDPoint c0;
    double a0, b0, t0, a1, b1, t1;
    CRingArray plain;
    Mixed(plain);
    // Figure 1 of ring 0 is the same arc as a[1] in the flattened list. The centre is overwritten
    // by the second call and not compared; only the semi-axes and the angle are, the latter going
    // from 0.3 to 1.1.
    GetEllipseParas(plain.GetFigure(0, 1), c0, a0, b0, t0);
    GetEllipseParas(a[1], c0, a1, b1, t1);
    EXPECT_NEAR(a1, a0, 1e-9);
    EXPECT_NEAR(b1, b0, 1e-9);
    EXPECT_NEAR(t1, t0 + 0.8, 1e-9);
}

TEST(RingTransform, SlopShearsAlongX) {
    CRingArray s;
    s.AddLine(CDPoint(0, 1), CDPoint(2, -1));
    // The angle is an eighth of a turn with tangent 1, so x grows by y: (0, 1) goes to (1, 1) and
    // (2, -1) to (1, -1). The y values are not touched, hence the exact comparison for y.
    s.Slop(0.7853981634);
    EXPECT_NEAR(CDPoint(s.GetFigure(0, 0).P0).x, 1, 1e-9);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0).y, 1);
    EXPECT_NEAR(CDPoint(s.GetFigure(0, 0).P3).x, 1, 1e-9);
}

TEST(RingTransform, ChangeCorScalesTurnsAndMoves) {
    CRingArray s;
    s.AddLine(CDPoint(1, 2), CDPoint(3, 4));
    // With 0 as the second argument the point also makes a quarter turn, (x, y) to (-y, x), before
    // the origin is added: (1, 2) becomes (-2, 1) and then (8, 1).
    s.ChangeCor(CDPoint(10, 0), 0, 1, 1);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0), CDPoint(8, 1));
    // With 1 there is no turn, only the factors and the new origin, applied to the result of the
    // first call: (8, 1) gives 1 + 2 * 8 = 17 and 1 - 1 * 1 = 0.
    s.ChangeCor(CDPoint(1, 1), 1, 2, -1);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0), CDPoint(17, 0));
}

TEST(RingTransform, ExchangeXYAndMatrixTransform) {
    CRingArray s;
    Mixed(s);
    const std::vector<tagFIGURE> before = All(s);
    s.ExchangeXY();
    std::vector<tagFIGURE> after = All(s);
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(after[i].GetPoint(k), CDPoint(before[i].GetPoint(k).y, before[i].GetPoint(k).x));
    // Exchanging twice restores the coordinates, so the offset that follows can be checked against
    // the points saved at the start.
    s.ExchangeXY();
    CMatric m = GetOffsetMatric(1, 1);
    s.Change2Dimision(&m);
    after = All(s);
    EXPECT_EQ(CDPoint(after[0].P0), CDPoint(before[0].P0) + CDPoint(1, 1));
    EXPECT_EQ(CDPoint(after[0].P1), CDPoint(before[0].P1)); // a line's unused points stay
    EXPECT_EQ(CDPoint(after[1].P2), CDPoint(before[1].P2) + CDPoint(1, 1));
}

TEST(RingTransform, RegularPageStretchesGuideLinesOverThePage) {
    CRingArray s;
    s.AddLine(CDPoint(5, 10), CDPoint(5, 20));
    s.AddLine(CDPoint(30, 7), CDPoint(40, 7));
    s.AddLine(CDPoint(0, 0), CDPoint(3, 3));
    // The vertical line keeps x = 5 and now runs from the page's top 0 to its bottom 50; the
    // horizontal one keeps y = 7 and runs from 0 to 100. The slanted line is no guide line and
    // keeps its ends.
    EXPECT_EQ(s.RegularPage(CDRect(0, 0, 100, 50)), 1);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0), CDPoint(5, 0));
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P3), CDPoint(5, 50));
    EXPECT_EQ(CDPoint(s.GetFigure(1, 0).P0), CDPoint(0, 7));
    EXPECT_EQ(CDPoint(s.GetFigure(1, 0).P3), CDPoint(100, 7));
    EXPECT_EQ(CDPoint(s.GetFigure(2, 0).P3), CDPoint(3, 3));
}

TEST(RingTransform, StretchScalesLinesBeziersAndEllipses) {
    CRingArray s;
    s.AddLine(CDPoint(1, 1), CDPoint(2, 2));
    s.AddEllipse(CDPoint(0, 0), 1, 1, 0);
    // The first argument is the fixed point, so the end on (1, 1) does not move, while (2, 2) lies
    // 1 away on both axes and goes to (1 + 2, 1 + 3).
    EXPECT_EQ(s.Stretch(CDPoint(1, 1), 2, 3), 1);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0), CDPoint(1, 1));
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P3), CDPoint(3, 4));
    // The unit circle about (1, 1) by (2, 3): centre (-1, -2), semi-axes 3 (along y) and 2.
    CDPoint c;
    double a, b, angle;
    GetEllipseParas(s.GetFigure(1, 0), c, a, b, angle);
    EXPECT_TRUE(SamePoint(c, CDPoint(-1, -2), 1e-12));
    EXPECT_NEAR(a, 3, 1e-9);
    EXPECT_NEAR(b, 2, 1e-9);
    // An axis direction is the same after a half turn, so -90, 90 and 270 degrees are equally
    // right. Adding 4 pi first keeps the value positive, since fmod takes the sign of its first
    // argument.
    EXPECT_NEAR(std::fmod(angle + 4 * M_PI, M_PI), M_PI / 2, 1e-6);
}

TEST(RingTransform, StretchOfArcsFollowsTheScaledCurve) {
    // A circular arc scaled uniformly stays on the scaled circle; a mirror toggles arcs only.
    tagFIGURE arc = Conic(FIGURE_ARC, CDPoint(1, 1), 2, 2, 0, 0.2, 1.3, 1);
    tagFIGURE big = Stretch(arc, CDPoint(0, 0), 2, 2);
    EXPECT_TRUE(SamePoint(big.P1, CDPoint(2, 2), 1e-9));
    EXPECT_TRUE(SamePoint(big.P0, CDPoint(arc.P0) * 2.0, 1e-9));
    EXPECT_TRUE(SamePoint(big.P3, CDPoint(arc.P3) * 2.0, 1e-9));
    EXPECT_EQ(big.direction, 1);
    EXPECT_NEAR(GetLineLength(big), 2 * GetLineLength(arc), 1e-6);
    tagFIGURE earc = Conic(FIGURE_ARC, CDPoint(0, 0), 4, 2, 0, 0.2, 1.3, 1);
    // Mirroring one axis reverses the sense of travel. If the word stayed 1, the mirrored ends
    // would select the remaining part of the ellipse instead of the mirrored arc.
    EXPECT_EQ(Stretch(earc, CDPoint(0, 0), -1, 1).direction, 0);
    tagFIGURE circle = Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 2, 2, 0, 0, 0, 1);
    // A whole ellipse covers the same curve in either sense, so its word is kept.
    EXPECT_EQ(Stretch(circle, CDPoint(0, 0), -1, 1).direction, 1);
    // A circle stretched into an ellipse: 2 by 1.
    double a = 2, b = 2, angle = 0.3;
    CDPoint c(0, 0);
    // The angle 0.3 means nothing for a circle. The new long axis follows the larger factor along
    // x, so the angle comes back as exactly 0 and the semi-axes as 2 * 2 and 2 * 1.
    EXPECT_EQ(StretchEllipse(c, a, b, angle, CDPoint(0, 0), 2, 1), 1);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(angle, 0);
    tagFIGURE odd = Line(0, 0, 1, 1);
    // A figure with this type word must come back byte for byte, although its ends would move
    // under a factor of 3 about (5, 5).
    odd.type = 2;
    EXPECT_TRUE(SameFigure(Stretch(odd, CDPoint(5, 5), 3, 3), odd));
}

TEST(RingTransform, CircleThroughThreePoints) {
    const CDPoint p[3] = {CDPoint(0, 0), CDPoint(2, 0), CDPoint(1, 1)};
    CDPoint c;
    double r;
    EXPECT_EQ(GetCircleCenterbyPassPoints(p, c, r), 1);
    EXPECT_TRUE(SamePoint(c, CDPoint(1, 0), 1e-12));
    EXPECT_NEAR(r, 1, 1e-12);
    // Three points on one line have no circle, so 0 is returned, yet centre and radius are still
    // set: the midpoint of the first two points and half their distance. A caller has to look at
    // the return value to tell the cases apart.
    const CDPoint q[3] = {CDPoint(0, 0), CDPoint(2, 2), CDPoint(5, 5)};
    EXPECT_EQ(GetCircleCenterbyPassPoints(q, c, r), 0);
    EXPECT_TRUE(SamePoint(c, CDPoint(1, 1), 1e-12));
    EXPECT_NEAR(r, std::sqrt(2.0), 1e-12);
}

// Stand-in figure warps for the ring-level steps: a warp that returns its piece as a Bezier
// with the same ends, so that pieces can be counted.
tagFIGURE AsBezier(const tagFIGURE& piece) {
    tagFIGURE f = piece;
    f.type = FIGURE_BEZIER;
    const CDPoint p0 = piece.P0, p3 = piece.P3;
    // For a line the inner control points are put at one and two thirds of the way, so that the
    // Bezier runs along the same straight piece. Other pieces keep the control points they came
    // with.
    if (piece.type == FIGURE_LINE) {
        f.P1 = p0 + (p3 - p0) * (1.0 / 3);
        f.P2 = p0 + (p3 - p0) * (2.0 / 3);
    }
    return f;
}

void ExpectClosed(const CRingArray& s) {
    for (int i = 0; i < s.GetRingNumbers(); ++i) {
        const int n = s.GetRingFigureNumber(i);
        // The modulo joins the last figure to the first; a ring of one figure is checked against
        // itself.
        for (int k = 0; k < n; ++k)
            EXPECT_TRUE(SamePoint(s.GetFigure(i, k).P3, s.GetFigure(i, (k + 1) % n).P0, 1e-9)) << k;
    }
}

TEST(RingWarp, ProjectionCutsAFigureAsLongAsTheBoxSideInto11Pieces) {
    // A line 10 long under a bump 5 high: the box is 10 wide, so the line comes out in 11
    // pieces; the Bezier (length about 13.6) in trunc(13.6) + 1 = 14.
    CRingArray s;
    CFigureArray ring;
    ring.Add(Line(0, 0, 10, 0));
    // Inner control points 6.6667 high lift the curve to three quarters of that, about 5. The
    // width of 10 therefore remains the longer side of the box.
    ring.Add(Bezier(CDPoint(10, 0), CDPoint(10, 6.6667), CDPoint(0, 6.6667), CDPoint(0, 0)));
    s.AddNewRing(ring);
    s.SetRingAttr(0, 6);
    s.AddEllipse(CDPoint(5, 2), 1, 1, 0); // dropped, and its ring vanishes
    const double bezierLength = GetLineLength(ring[1]);
    ASSERT_NEAR(s.GetOutRect().Width(), 10, 1e-12);
    int lineCalls = 0, bezierCalls = 0;
    ProjectRings(
        s,
        [&](tagFIGURE& piece, const CDRect&) {
            ++lineCalls;
            return AsBezier(piece);
        },
        [&](tagFIGURE& piece, const CDRect&) {
            ++bezierCalls;
            return AsBezier(piece);
        });
    EXPECT_EQ(lineCalls, 11);
    EXPECT_EQ(bezierCalls, int(std::trunc(bezierLength)) + 1);
    // The ring word is checked after the ellipse's ring has gone, so it must have stayed with the
    // ring it belongs to.
    ASSERT_EQ(s.GetRingNumbers(), 1);
    ASSERT_EQ(s.GetRingFigureNumber(0), lineCalls + bezierCalls);
    EXPECT_EQ(s.GetRingAttr(0), 6);
    for (int k = 0; k < s.GetRingFigureNumber(0); ++k)
        EXPECT_EQ(s.GetFigure(0, k).type, FIGURE_BEZIER);
    // The line is cut into equal pieces, the first ending at 10/11. Piece 10 is the last of the
    // line and must end on the corner, where the Bezier pieces begin.
    EXPECT_NEAR(CDPoint(s.GetFigure(0, 0).P3).x, 10.0 / 11, 1e-12);
    EXPECT_TRUE(SamePoint(s.GetFigure(0, 10).P3, CDPoint(10, 0), 1e-12));
    ExpectClosed(s);
}

TEST(RingWarp, ProjectionOfASquareFollowsItsWidenedBox) {
    // The exact box of a square of lines is 4e-5 larger than its side (lines' boxes are never
    // empty), so a side of 10 gives trunc(100 / 10.00004) + 1 = 10 pieces.
    CRingArray s;
    s.AddRectangle(CDPoint(0, 0), CDPoint(10, 10), 0);
    ProjectRings(
        s, [](tagFIGURE& p, const CDRect&) { return AsBezier(p); },
        [](tagFIGURE& p, const CDRect&) { return AsBezier(p); });
    // Four sides of 10 pieces each. A box of exactly 10 would give 11 pieces a side and 44 in all.
    EXPECT_EQ(s.GetRingFigureNumber(0), 40);
    ExpectClosed(s);
}

TEST(RingWarp, ProjectionCutsBeziersIntoEqualParameterSpans) {
    CRingArray s;
    CArray<CDPoint, CDPoint> bz;
    for (CDPoint p : {CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0)})
        bz.Add(p);
    s.AddBezier(bz);
    const tagFIGURE whole = s.GetFigure(0, 0);
    // The count is taken from GetLineLength because the true length of this curve is exactly 20,
    // where the smallest rounding error decides between 20 and 21 pieces.
    const int want = int(std::trunc(GetLineLength(whole) * 10 / 10)) + 1;
    ProjectRings(
        s, [](tagFIGURE& p, const CDRect&) { return p; }, [](tagFIGURE& p, const CDRect&) { return p; });
    ASSERT_EQ(s.GetRingFigureNumber(0), want);
    // Piece e starts at parameter e / want of the whole curve, so the spans are equal in parameter
    // and not in length.
    for (int e = 0; e < want; ++e)
        EXPECT_TRUE(SamePoint(s.GetFigure(0, e).P0, BezierPoint(whole, double(e) / want), 1e-9));
}

TEST(RingWarp, ProjectionLeavesASetWithoutExtentUnchanged) {
    CRingArray s;
    // Both semi-axes are zero, so the box has no side to divide by when pieces are counted. The
    // set must be left alone entirely, and even the ellipse, dropped in other cases, stays.
    s.AddEllipse(CDPoint(3, 3), 0, 0, 0);
    const std::vector<tagFIGURE> before = All(s);
    int calls = 0;
    ProjectRings(
        s,
        [&](tagFIGURE& p, const CDRect&) {
            ++calls;
            return p;
        },
        [&](tagFIGURE& p, const CDRect&) {
            ++calls;
            return p;
        });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Unchanged(s, before));
    EXPECT_EQ(s.GetRingNumbers(), 1);
}

TEST(RingWarp, ArtRebuildsEveryRingIntoOutWithItsWord) {
    CRingArray s;
    s.AddRectangle(CDPoint(0, 0), CDPoint(4, 2), 0);
    s.AddEllipse(CDPoint(0, 0), 2, 1, 0);
    s.SetRingAttr(0, 5);
    s.SetRingAttr(1, 9);
    CRingArray out;
    out.AddLine(CDPoint(0, 0), CDPoint(1, 0)); // out already holds a ring
    CDRect seen;
    // The line callback adds two figures for each one it gets, so the four sides give 8. The
    // ellipse goes to neither callback, which is why its ring ends up empty.
    ArtRings(
        s, out,
        [&](CFigureArray& list, const tagFIGURE& f, const CDRect& box) {
            seen = box;
            list.Add(AsBezier(f));
            list.Add(AsBezier(f));
        },
        [](CFigureArray& list, const tagFIGURE& f, const CDRect&) { list.Add(f); });
    ASSERT_EQ(out.GetRingNumbers(), 3);
    EXPECT_EQ(out.GetRingFigureNumber(1), 8);
    EXPECT_EQ(out.GetRingFigureNumber(2), 0); // appended although empty
    EXPECT_EQ(out.GetRingAttr(1), 5);
    EXPECT_EQ(out.GetRingAttr(2), 9);
    EXPECT_EQ(out.GetRingAttr(0), 0);
    EXPECT_NEAR(seen.right, 4, 1e-4); // the exact box of this set
    // The source set is only read: its rectangle still has four sides.
    EXPECT_EQ(s.GetRingFigureNumber(0), 4);
}

TEST(RingWarp, PerspectiveReplacesLinesAndBeziersInPlace) {
    CRingArray s;
    Mixed(s);
    const std::vector<tagFIGURE> before = All(s);
    // These callbacks take the box before the figure, the other way round from ProjectRings. Each
    // leaves its own mark, a changed type for lines and P1 at the origin for Beziers, so the
    // result shows which one ran.
    PerspectiveRings(
        s, [](const CDRect&, tagFIGURE& f) { return AsBezier(f); },
        [](const CDRect&, tagFIGURE& f) {
            tagFIGURE g = f;
            g.P1 = CDPoint(0, 0);
            return g;
        });
    const std::vector<tagFIGURE> after = All(s);
    EXPECT_EQ(after[0].type, FIGURE_BEZIER);
    EXPECT_TRUE(SameFigure(after[1], before[1])); // arcs and ellipses stay
    EXPECT_EQ(CDPoint(after[2].P1), CDPoint(0, 0));
    EXPECT_TRUE(SameFigure(after[3], before[3]));
}

} // namespace
