// Plane and line helpers, cross-section ends and clipping, and the crossings of ridge lines.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Engine;
using carvetest::Plate;

// Collects the numbers of each reference row whose first word is the given kind, in file order.
// Callers index the columns directly, so a row's meaning depends on its kind. A file that does not
// open yields an empty table.
std::vector<std::vector<double>> TableRows(const std::string& kind) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/cone_reference.txt");
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // A search pinned to position 0 is a starts-with test. Including the bar in the prefix
        // keeps a kind from also matching a longer kind that begins with the same letters.
        if (line.rfind(kind + " |", 0) != 0) continue;
        for (char& ch : line)
            if (ch == '|') ch = ' ';
        // The kind word has to be cut off first: extracting a double from it would fail at once
        // and leave the row empty.
        std::istringstream s(line.substr(kind.size()));
        std::vector<double> v;
        double x;
        // Reading ends at the first token that is not a number, or at the end of the line, so rows
        // of one kind may differ in length.
        while (s >> x)
            v.push_back(x);
        rows.push_back(v);
    }
    return rows;
}

// Tolerance that is absolute near zero and relative for large values: 1e-7 for v = 0, and 1e-5 for
// v = 99.
double Rel(double v) {
    return 1e-7 * (1 + std::fabs(v));
}

// Builds a record by hand, without an engine run. The empty braces value-initialise the fields
// that are not assigned here. The two surface numbers are indexes into the engine's list, so their
// order and the list's order must agree.
tagC3DIntersectPt Rec(C3DDPoint a, C3DDPoint b, int s, int o) {
    tagC3DIntersectPt r{};
    r.m_ptEnd0 = a;
    r.m_ptEnd1 = b;
    r.m_nSurfaceID = s;
    r.m_nOtherID = o;
    return r;
}

// The common piece runs between the inner two of the four ends. With a from 0 to 10 and b from 12
// back to 4 that is 4 to 10, given from the lower to the higher coordinate although b runs
// backwards. Sharing only the point (10, 0) counts as no common piece.
TEST(SurfacePlanes, CommonPieceOfCollinearSegments) {
    struct Case {
        CDPoint a1, a2, b1, b2;
        int result;
        CDPoint r1, r2;
    } cases[] = {
        {{0, 0}, {10, 0}, {12, 0}, {4, 0}, 1, {4, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, 0, {}, {}},
        {{0, 0}, {10, 0}, {2, 0}, {3, 0}, 1, {2, 0}, {3, 0}},
        {{0, 0}, {10, 0}, {-5, 0}, {15, 0}, 1, {0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {11, 0}, {15, 0}, 0, {}, {}},
        {{1, 0}, {1, 10}, {1, 8}, {1, -2}, 1, {1, 0}, {1, 8}}, // compared along y
    };
    for (const Case& c : cases) {
        CDPoint r1, r2;
        EXPECT_EQ(GetLineComm(r1, r2, c.a1, c.a2, c.b1, c.b2), c.result) << c.b1.x << " " << c.b2.x;
        // Rows with result 0 hold empty placeholder points, so the output points are compared only
        // when a piece exists.
        if (c.result) {
            EXPECT_TRUE(r1 == c.r1) << r1.x << " " << r1.y;
            EXPECT_TRUE(r2 == c.r2) << r2.x << " " << r2.y;
        }
    }
}

// The first three points turn counterclockwise and must give the upward normal (0, 0, 1) exactly.
// For the second set the edges (3, -2, -2) and (-3, 3, 4) have the cross product (-2, -6, 3) of
// length 7, so the result has to be divided by that length to pass the unit check.
TEST(SurfacePlanes, PlaneThroughThreePoints) {
    double p[4];
    C3DDPoint pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    GetPlateParaBy3Pass(p, pts);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 1.0);
    EXPECT_EQ(p[3], 0.0);
    C3DDPoint q[3] = {{1, 2, 3}, {4, 0, 1}, {-2, 5, 7}};
    GetPlateParaBy3Pass(p, q);
    EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0, 1e-15);
    for (const C3DDPoint& x : q)
        EXPECT_NEAR(p[0] * x.x + p[1] * x.y + p[2] * x.z + p[3], 0.0, 1e-14);
}

// The line comes back as a point p and an offset d to its far end, not as a unit direction.
// Parallel planes return 0 and must leave both outputs alone, which the sentinel value 7 makes
// visible.
TEST(SurfacePlanes, LineOfTwoPlanes) {
    // These are y + z = 2 and z = y, which meet where y = z = 1. Across a range with left -3 and
    // right 4 that gives the point (-3, 1, 1) and the offset (7, 0, 0).
    double horizontalA[4] = {0, 1, 1, -2}, horizontalB[4] = {0, -1, 1, 0};
    C3DDPoint p(7, 7, 7), d(7, 7, 7);
    double parallelA[4] = {0, 0, 1, -1}, parallelB[4] = {0, 0, 2, -5};
    EXPECT_EQ(GetPlateIntersectLine(p, d, parallelA, parallelB, 0, 1, CDRect(0, 0, 5, 5)), 0);
    EXPECT_PT3(p, 7, 7, 7, 0);
    EXPECT_PT3(d, 7, 7, 7, 0);
    // A level line (along x) is taken across the range's left and right.
    EXPECT_EQ(GetPlateIntersectLine(p, d, horizontalA, horizontalB, 0, 1, CDRect(-3, 2, 4, 9)), 1);
    EXPECT_PT3(p, -3, 1, 1, 1e-12);
    EXPECT_PT3(d, 7, 0, 0, 1e-12);
    // A level line along y: across the top and bottom.
    double alongY1[4] = {1, 0, 1, -2}, alongY2[4] = {-1, 0, 1, 0};
    // Here x + z = 2 and z = x give x = z = 1, and y runs from the top 2 to the bottom 9, hence
    // the offset 7.
    EXPECT_EQ(GetPlateIntersectLine(p, d, alongY1, alongY2, 0, 1, CDRect(-3, 2, 4, 9)), 1);
    EXPECT_PT3(p, 1, 2, 1, 1e-12);
    EXPECT_PT3(d, 0, 7, 0, 1e-12);
    for (auto& r : TableRows("twoplanes")) {
        // Columns 0 to 7 hold the two planes, 8 to 10 the first end and 11 to 13 the second end.
        // The second end is compared with p + d, since d is only the offset.
        double a[4] = {r[0], r[1], r[2], r[3]}, b[4] = {r[4], r[5], r[6], r[7]};
        ASSERT_EQ(GetPlateIntersectLine(p, d, a, b, 1.0, 3.5, CDRect()), 1);
        C3DDPoint q = p + d;
        for (int i = 0; i < 3; ++i) {
            // Indexing from the address of x needs x, y and z to be stored one after another in
            // the point type.
            EXPECT_NEAR((&p.x)[i], r[8 + i], Rel(r[8 + i]));
            EXPECT_NEAR((&q.x)[i], r[11 + i], Rel(r[11 + i]));
        }
    }
}

// Subtracting the equations of two cones with the same opening cancels the squared terms and
// leaves a plane. With apexes at equal depth it is vertical and halfway between them. With
// different depths it is checked against points computed independently from the cones' level
// circles.
TEST(SurfacePlanes, PlaneOfTwoConesAndOfAPair) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    double t = e.Tan();
    C3DSurface c1 = carvetest::Cone(C3DDPoint(0, 0, -2), CDPoint(2, 0), CDPoint(0, 2), t, 4, 1);
    C3DSurface c2 = carvetest::Cone(C3DDPoint(6, 2, -2), CDPoint(8, 2), CDPoint(6, 4), t, 4, 1);
    C3DSurface p;
    e.GetPlateofConeCone(p, c1, c2);
    EXPECT_EQ(p.m_nType, 1);
    EXPECT_EQ(p.m_dPlane[2], 0.0);
    // The perpendicular bisector of the two apexes.
    C3DDPoint mid(3, 1, 0);
    EXPECT_NEAR(carvetest::PlaneValue(p, mid), 0.0, 1e-12);
    // The apexes differ by (6, 2), so (1, -3) runs along the bisector and must be perpendicular to
    // the plane's normal.
    EXPECT_NEAR(p.m_dPlane[0] * 1 + p.m_dPlane[1] * -3, 0.0, 1e-12);
    // Apexes at other depths: every common point of the cones satisfies the plane.
    c2 = carvetest::Cone(C3DDPoint(3, 1, -4), CDPoint(8, 1), CDPoint(3, 6), t, 4, 1);
    e.GetPlateofConeCone(p, c1, c2);
    for (double z : {0.5, 1.0, 3.0}) {
        // At height z the cones, with apexes at depths -2 and -4, have circles of radius (z + 2)t
        // and (z + 4)t whose centres lie d = sqrt(10) apart.
        double r1 = (z + 2) * t, r2 = (z + 4) * t, d = std::hypot(3.0, 1.0);
        // Distance from the first centre to the circles' common chord, measured along the line of
        // centres, and half the chord's length. Both circles must really cut each other, or the
        // square root has no real value.
        double along = (d * d + r1 * r1 - r2 * r2) / (2 * d), off = std::sqrt(r1 * r1 - along * along);
        double ux = 3 / d, uy = 1 / d;
        C3DDPoint x(along * ux - off * uy, along * uy + off * ux, z);
        // Dividing by the length of the plane's horizontal part turns the residual into a distance
        // in plan, so the tolerance does not depend on how the plane is scaled.
        EXPECT_NEAR(carvetest::PlaneValue(p, x) / std::hypot(p.m_dPlane[0], p.m_dPlane[1]), 0.0, 1e-9);
    }
    double plane[4];
    C3DSurface plate = Plate(CDPoint(0, 0), CDPoint(1, 0), t, 4);
    // With a plate in the pair the result is the plate's own plane; with two cones it is the plane
    // from GetPlateofConeCone. The last comparison needs p as recomputed for the moved c2.
    e.GetPlatePara(plane, c1, plate);
    EXPECT_EQ(plane[1], plate.m_dPlane[1]);
    e.GetPlatePara(plane, c1, c2);
    EXPECT_EQ(plane[0], p.m_dPlane[0]);
}

// A pair counts as a straight line when both are plates, or when two cones are linked as
// neighbours. The neighbour record names the pair as 3, 2 while the link is stored on surface 2,
// so the link is found from that side too.
TEST(SurfacePlanes, StraightLinesOfPairs) {
    Engine e;
    C3DSurface p0 = Plate(CDPoint(0, 0), CDPoint(1, 0), 1, 4), p1 = Plate(CDPoint(5, 5), CDPoint(6, 5), 1, 4);
    C3DSurface c2 = carvetest::Cone(C3DDPoint(0, 0, -2), CDPoint(2, 0), CDPoint(0, 2), 1, 4, 1);
    C3DSurface c3 = c2;
    // Both links are cleared so that the single link set below is the only neighbour relation
    // among the four surfaces.
    for (C3DSurface* s : {&p0, &p1, &c2, &c3})
        s->m_nPrevID = s->m_nNextID = -1;
    e.SetSurfaces({p0, p1, c2, c3});
    // The braced list above was filled with copies, so the link has to be written to the engine's
    // own element; changing c2 now would have no effect.
    e.m_arrSurface[2].m_nPrevID = 3;
    tagC3DIntersectPt plates = Rec({}, {}, 0, 1), plateCone = Rec({}, {}, 0, 2),
                      neighbours = Rec({}, {}, 3, 2);
    EXPECT_EQ(e.IsRealLine(plates), 1);
    EXPECT_EQ(e.IsRealLine(plateCone), 0);
    EXPECT_EQ(e.IsRealLine(neighbours), 1);
}

// Without a split the end at a given depth is interpolated between the bottom and top corners:
// depth 1 of 2 is half way, so x goes from 0 to 0.5.
TEST(SectionEnds, StraightSideOfAWholeSurface) {
    Engine e;
    C3DSurface s;
    s.m_nType = 1;
    s.m_ptBottomStart = C3DDPoint(0, 0, 0);
    s.m_ptTopStart = C3DDPoint(1, 0, 2);
    s.m_ptBottomEnd = C3DDPoint(0, 5, 0);
    s.m_ptTopEnd = C3DDPoint(1, 5, 2);
    EXPECT_PT3(e.GetStartPt(s, 1), 0.5, 0, 1, 1e-15);
    EXPECT_PT3(e.GetEndPt(s, 1), 0.5, 5, 1, 1e-15);
    // A split part whose neighbours are not in the list falls back to the straight side.
    s.m_nSplit = 1;
    // The engine's list is empty, so index 7 names no surface. Depth 1.5 of 2 then gives x = 0.75
    // on the straight side.
    s.m_nPrevID = 7;
    EXPECT_PT3(e.GetStartPt(s, 1.5), 0.75, 0, 1.5, 1e-15);
}

TEST(SectionEnds, SplitPlateEndsOnItsNeighboursLevelLine) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    double t = e.Tan();
    // Two plates of a left turn; the second's start lies on the first's level line.
    C3DSurface a = Plate(CDPoint(0, 0), CDPoint(10, 0), t, 4),
               b = Plate(CDPoint(10, 0), CDPoint(10, 10), t, 4);
    // The two plates are each other's previous and next, a closed ring of two, so both links of
    // each are valid indexes.
    a.m_nNextID = 1, b.m_nPrevID = 0, a.m_nPrevID = 1, b.m_nNextID = 0;
    b.m_nSplit = 1;
    e.SetSurfaces({a, b});
    // The query gets the local b, not the list's element, so its number must match its place in
    // the list. For the same reason the flag set further down takes effect without storing the
    // surfaces again.
    b.m_nID = 1;
    C3DDPoint p = e.GetStartPt(b, 2);
    // At depth 2 the first plate's level line is y = 2t and the second's is x = 10 - 2t. Their
    // crossing is the start of the split part.
    EXPECT_PT3(p, 10 - 2 * t, 2 * t, 2, 1e-12);
    // A vertical start side moves square across the edge.
    b.m_nFlags = 1;
    p = e.GetStartPt(b, 2);
    // Only x moves, by 2t away from the edge x = 10; y stays at the corner's 0 instead of
    // following the neighbour's level line.
    EXPECT_PT3(p, 10 - 2 * t, 0, 2, 1e-12);
}

// Membership is tested at the limits in depth and along the edge. Depth 4.000005 still passes a
// plate of height 4 while 4.0001 does not, and an end side counts as part of the patch, so x = 10
// is on it and x = 11 is not.
TEST(SectionEnds, PatchMembershipAndConnections) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    double t = e.Tan();
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 0), t, 4);
    e.SetSurfaces({s});
    s.m_nID = 0;
    struct Case {
        C3DDPoint p;
        int on;
    } cases[] = {{{5, 0, -0.0001}, 0},    {{5, 0, 0}, 1},      {{5, 4 * t, 4.000005}, 1},
                 {{5, 4 * t, 4.0001}, 0}, {{-1, 2 * t, 2}, 0}, {{11, 2 * t, 2}, 0},
                 {{10, 2 * t, 2}, 1}};
    for (const Case& c : cases) {
        C3DDPoint p = c.p;
        EXPECT_EQ(e.IsInterPtOnSurface(s, p), c.on) << p.x << " " << p.z;
    }
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    EXPECT_EQ(e.IsNeedCnntStart(C3DDPoint(0, 0, 0), C3DDPoint(1.2, 0, 1)), 1);
    EXPECT_EQ(e.IsNeedCnntStart(C3DDPoint(0, 0, 0), C3DDPoint(1.05, 0, 1)), 0);
    // The last parameter is the slack of the connection test. The same step of 1.05 across over a
    // depth of 1 needs no connection with 0.1 and needs one with 0.
    e.SetGraveParas(nullptr, 45, 4, 0, 0); // no slack
    EXPECT_EQ(e.IsNeedCnntStart(C3DDPoint(0, 0, 0), C3DDPoint(1.05, 0, 1)), 1);
}

TEST(LineCrossings, PlaneCrossingOfAPlateLine) {
    Engine e;
    C3DSurface a = Plate(CDPoint(0, 0), CDPoint(10, 0), 1, 4),
               b = Plate(CDPoint(10, 0), CDPoint(10, 10), 1, 4);
    e.SetSurfaces({a, b});
    // The line of the two plates: from (10, 0, 0) to (6, 4, 4).
    tagC3DIntersectPt line = Rec(C3DDPoint(10, 0, 0), C3DDPoint(6, 4, 4), 0, 1);
    // The plane's values at the ends are 0 and 4, and that counts as a crossing at the first end.
    // With the sign reversed they are 0 and -4, and it does not. An end lying on the plane is thus
    // treated like one on the negative side, and a miss leaves x unchanged.
    double level[4] = {0, 0, 1, 0}; // the first end lies on it, the second on its positive side
    C3DDPoint x(9, 9, 9);
    EXPECT_EQ(e.GetLineSurfaceInter(x, line, level), 1);
    EXPECT_PT3(x, 10, 0, 0, 1e-12);
    double below[4] = {0, 0, -1, 0}; // the first end on it, the second on its negative side
    x = C3DDPoint(9, 9, 9);
    EXPECT_EQ(e.GetLineSurfaceInter(x, line, below), 0);
    EXPECT_PT3(x, 9, 9, 9, 0);
    // The values at the ends are -1 and 3, so the crossing lies a quarter of the way along: (9, 1,
    // 1).
    double mid[4] = {0, 0, 1, -1};
    EXPECT_EQ(e.GetLineSurfaceInter(x, line, mid), 1);
    EXPECT_PT3(x, 9, 1, 1, 1e-12);
    EXPECT_PT3(e.GetLineMiddlePt(line), 8, 2, 2, 1e-12);
}

// Plates of height 4 keep only the part of a line between depths 0 and 4. Pieces are appended as
// pairs of end points, and lines wholly outside that range append nothing.
TEST(LineCrossings, ClippingToOnePatch) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    C3DSurface a = Plate(CDPoint(0, 0), CDPoint(10, 0), 1, 4),
               b = Plate(CDPoint(10, 0), CDPoint(10, 10), 1, 4);
    a.m_nNextID = 1, a.m_nPrevID = 1, b.m_nPrevID = 0, b.m_nNextID = 0;
    e.SetSurfaces({a, b});
    a.m_nID = 0, b.m_nID = 1;
    CArray<C3DDPoint, C3DDPoint> pieces;
    // Wholly above the top or below the bottom.
    tagC3DIntersectPt above = Rec(C3DDPoint(20, 0, -3), C3DDPoint(16, 4, -1), 0, 1);
    EXPECT_EQ(e.GetClipSurface(pieces, a, above), 0);
    tagC3DIntersectPt below = Rec(C3DDPoint(20, 0, 5), C3DDPoint(16, 4, 9), 0, 1);
    EXPECT_EQ(e.GetClipSurface(pieces, a, below), 0);
    EXPECT_EQ(e.GetLineClipResult(pieces, below, a, b), 0);
    EXPECT_EQ(pieces.GetSize(), 0);
    // The plates' own line, reaching above the top: cut at depth 0, one piece on both.
    tagC3DIntersectPt line = Rec(C3DDPoint(11, -1, -1), C3DDPoint(6, 4, 4), 0, 1);
    EXPECT_EQ(e.GetLineClipResult(pieces, line, a, b), 1);
    ASSERT_EQ(pieces.GetSize(), 2);
    EXPECT_PT3(pieces[0], 10, 0, 0, 1e-9);
    EXPECT_PT3(pieces[1], 6, 4, 4, 1e-9);
    EXPECT_PT3(line.m_ptEnd0, 10, 0, 0, 1e-9); // the record keeps the first clipping's ends
}

TEST(LineCrossings, LinePlateAndInsideCone) {
    Engine e;
    C3DSurface level;
    level.m_nType = 1;
    level.m_dPlane[2] = 1, level.m_dPlane[3] = -1;
    CArray<C3DDPoint, C3DDPoint> out;
    e.GetLinePlateIntersect(out, C3DDPoint(0, 0, 0), C3DDPoint(0, 0, 2), level);
    // The segment from depth 2 to 3 does not reach the plane z = 1, yet a second point at depth 1
    // is expected: the two points define an unbounded line. The level segment after it is parallel
    // to the plane and adds nothing.
    e.GetLinePlateIntersect(out, C3DDPoint(0, 0, 2), C3DDPoint(0, 0, 3), level);
    e.GetLinePlateIntersect(out, C3DDPoint(0, 0, 0), C3DDPoint(1, 0, 0), level);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_PT3(out[0], 0, 0, 1, 0);
    EXPECT_PT3(out[1], 0, 0, 1, 0);
    // With a tangent of 1 the radius at height 1 is 1, so x = 0.5 is inside. A point exactly on
    // the surface does not count as inside.
    C3DDPoint in(0.5, 0, 1), on(1, 0, 1);
    EXPECT_EQ(IsPtInsideCone(&in, C3DDPoint(0, 0, 0), 1), 1);
    EXPECT_EQ(IsPtInsideCone(&on, C3DDPoint(0, 0, 0), 1), 0);
    C3DDPoint apex(0, 0, 0);
    C3DDPoint x = GetConeCrossPt(C3DDPoint(0, 0, 1), C3DDPoint(2, 0, 1), &apex, 1);
    EXPECT_NEAR(x.x, 1, 1e-5);
}

TEST(LineCrossings, LineAndCone) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4, 0, 0.1);
    e.m_dAngle = std::atan(1.0);
    C3DSurface cone = carvetest::Cone(C3DDPoint(0, 0, 0), CDPoint(1, 0), CDPoint(0, 1), 1, 4, 1);
    CArray<C3DDPoint, C3DDPoint> out;
    // The copies a and b must be taken before the call, because the call rescales d to unit length
    // and p + d would no longer be the far end.
    C3DDPoint p(-2, 0, 1), d(4, 0, 0), a = p, b = p + d;
    CDRect rect(-2, 0, 2, 0);
    // At height 1 the circle has radius 1, and the line from x = -2 to 2 cuts it at 1 and -1,
    // returned in that order.
    EXPECT_EQ(e.GetIntersectLineCone(out, p, d, cone, 1, 1, rect, a, b), 1);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_PT3(out[0], 1, 0, 1, 1e-12);
    EXPECT_PT3(out[1], -1, 0, 1, 1e-12);
    EXPECT_NEAR(d.GetLength(), 1.0, 1e-15); // scaled in place
    // Results are appended, so the array is emptied before the next count is checked.
    out.RemoveAll();
    // This line starts on the axis and ends outside, so it leaves the cone once, at x = 1. The one
    // after it ends at x = 0.5, still inside, and has no crossing.
    C3DDPoint p2(0, 0, 1), d2(2, 0, 0);
    EXPECT_EQ(e.GetIntersectLineCone(out, p2, d2, cone, 1, 1, rect, p2, p2), 1);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_PT3(out[0], 1, 0, 1, 1e-5);
    C3DDPoint p3(0, 0, 1), d3(0.5, 0, 0);
    EXPECT_EQ(e.GetIntersectLineCone(out, p3, d3, cone, 1, 1, rect, p3, p3), 0);
    // Segments from the exact table: crossings within the segment, in any order.
    for (auto& r : TableRows("linecone")) {
        C3DDPoint apex(r[0], r[1], r[2]);
        double t = r[3];
        // The engine's angle is set for each row to match the tangent given to the cone, since the
        // two are stored separately.
        e.m_dAngle = std::atan(t);
        C3DSurface c =
            carvetest::Cone(apex, CDPoint(apex.x + 1, apex.y), CDPoint(apex.x, apex.y + 1), t, 10, 1);
        C3DDPoint e0(r[4], r[5], r[6]), e1(r[7], r[8], r[9]);
        CArray<C3DDPoint, C3DDPoint> got;
        e.GetLineConeIntersect(got, e0, e1, c);
        // Column 10 holds the number of crossings, and their coordinates follow in threes from
        // column 11. The equal count is asserted first; then each expected point must have a match
        // at some position.
        int n = int(r[10]);
        ASSERT_EQ(got.GetSize(), n) << r[4] << " " << r[5];
        for (int i = 0; i < n; ++i) {
            C3DDPoint want(r[11 + 3 * i], r[12 + 3 * i], r[13 + 3 * i]);
            bool found = false;
            for (INT_PTR j = 0; j < got.GetSize(); ++j)
                found = found || carvetest::Dist3(got[j], want) < 1e-7 * (1 + want.GetLength());
            EXPECT_TRUE(found) << i;
        }
    }
}

TEST(LineCrossings, TwoStraightLines) {
    Engine e;
    CArray<C3DDPoint, C3DDPoint> out;
    tagC3DIntersectPt a = Rec(C3DDPoint(0, 0, 0), C3DDPoint(2, 0, 2), 0, 1);
    // This line lies at depth 5 but crosses the first in plan at x = 1. The expected depth of 1
    // shows that the result is taken from the first line.
    tagC3DIntersectPt b = Rec(C3DDPoint(1, -1, 5), C3DDPoint(1, 1, 5), 0, 2);
    e.GetRealLineIntersect(out, a, b);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_PT3(out[0], 1, 0, 1, 1e-12);
    // In plan this line runs along the first one, so there is no single crossing. The next line,
    // at x = 5, passes beyond the first line's end. Neither may add a point.
    tagC3DIntersectPt c = Rec(C3DDPoint(1, 0, 0), C3DDPoint(3, 0, 2), 0, 2);
    e.GetRealLineIntersect(out, a, c);
    tagC3DIntersectPt off = Rec(C3DDPoint(5, -1, 0), C3DDPoint(5, 1, 0), 0, 2);
    e.GetRealLineIntersect(out, a, off);
    EXPECT_EQ(out.GetSize(), 1);
}

TEST(LineCrossings, TwoPlanesAndACone) {
    Engine e;
    e.m_dAngle = std::atan(1.0);
    C3DSurface cone = carvetest::Cone(C3DDPoint(0, 0, 0), CDPoint(1, 0), CDPoint(0, 1), 1, 4, 1);
    // The planes x = 1 and z = 2 meet in a line along y, and the cone has radius 2 there, so the
    // candidates are y = -sqrt(3) and sqrt(3). The piece ends lie on the section y * y = z * z -
    // 1, rounded to three decimals, except in the last row, whose depths of 2.1 to 2.3 leave out z
    // = 2.
    double p1[4] = {1, 0, 0, -1}, p2[4] = {0, 0, 1, -2};
    const double r3 = std::sqrt(3.0);
    // Piece ends on the v < 0 side of the section accept only the first candidate; on the
    // v > 0 side only the second.
    struct Case {
        C3DDPoint q0, q1;
        std::vector<double> ys;
    } cases[] = {
        {{1, -0.5, 1.118}, {1, -2.5, 2.693}, {-r3}},
        {{1, 0.5, 1.118}, {1, 2.5, 2.693}, {r3}},
        {{1, 2.5, 2.693}, {1, 0.5, 1.118}, {r3}}, // ends in either order
        {{1, 0.5, 2.1}, {1, 0.6, 2.3}, {}},
    };
    for (const Case& c : cases) {
        CArray<C3DDPoint, C3DDPoint> out;
        e.GetInterPtPlatePlateCone(out, p1, p2, cone, c.q0, c.q1);
        ASSERT_EQ(out.GetSize(), INT_PTR(c.ys.size()));
        for (size_t i = 0; i < c.ys.size(); ++i)
            EXPECT_PT3(out[i], 1, c.ys[i], 2, 1e-7);
    }
    // Two level planes meet in no line: nothing, and nothing that is not a number.
    double l1[4] = {0, 0, 1, -1}, l2[4] = {0, 0, 2, -3};
    CArray<C3DDPoint, C3DDPoint> out;
    e.GetInterPtPlatePlateCone(out, l1, l2, cone, C3DDPoint(-5, -5, 0), C3DDPoint(5, 5, 5));
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(LineCrossings, PointOnASectionPiece) {
    Engine e;
    tagC2DCurvePara para{};
    CArray<C3DDPoint, C3DDPoint> keys;
    C3DDPoint apex(0, 0, 0);
    GetPlateConeCurvePara(keys, para, 1, 0, 0.5, 0, 1, apex); // through the apex
    // The point is passed as a separate copy of q1, so that an exchange of the ends could not
    // alter the point being tested.
    C3DDPoint q0(0, 0, 3), q1(1, 1, 1), p(0.5, 0.5, 2), q1copy = q1;
    EXPECT_EQ(e.IsPtInIt(q1copy, para, q0, q1), 1);
    EXPECT_PT3(q0, 0, 0, 3, 0); // not exchanged on an end match
    EXPECT_EQ(e.IsPtInIt(p, para, q0, q1), 1);
    EXPECT_PT3(q0, 1, 1, 1, 0); // the deeper end moved behind
    // With y = 1.01 the point is just outside the range 0 to 1 spanned by the piece's ends.
    C3DDPoint outside(0.5, 1.01, 2);
    EXPECT_EQ(e.IsPtInIt(outside, para, q0, q1), 0);
}

TEST(LineCrossings, ThreeSurfacesCommonPoint) {
    Engine e;
    // The wide depth range of -100 to 100 keeps a surface's own extent from deciding the result,
    // leaving the choice to the depths of q0 and q1.
    auto plate = [](double a, double b, double c, double d) {
        C3DSurface s;
        s.m_nType = 1;
        s.m_dPlane[0] = a, s.m_dPlane[1] = b, s.m_dPlane[2] = c, s.m_dPlane[3] = d;
        s.m_ptBottomStart.z = -100, s.m_ptTopStart.z = 100;
        return s;
    };
    for (auto& r : TableRows("threeplanes")) {
        // Columns 0 to 11 are the three planes and 12 to 14 their common point.
        C3DSurface s1 = plate(r[0], r[1], r[2], r[3]), s2 = plate(r[4], r[5], r[6], r[7]),
                   s3 = plate(r[8], r[9], r[10], r[11]);
        C3DDPoint q0(0, 0, -1000), q1(0, 0, 1000);
        CArray<C3DDPoint, C3DDPoint> out;
        EXPECT_EQ(e.GetAllThreeSurfaceInterPt(out, s1, s2, s3, CDRect(), q0, q1), 1);
        ASSERT_EQ(out.GetSize(), 1);
        EXPECT_NEAR(out[0].x, r[12], Rel(r[12]));
        EXPECT_NEAR(out[0].y, r[13], Rel(r[13]));
        EXPECT_NEAR(out[0].z, r[14], Rel(r[14]));
        // The point's depth equal to q0's, and not q1: nothing.
        C3DDPoint at(0, 0, out[0].z);
        CArray<C3DDPoint, C3DDPoint> none;
        EXPECT_EQ(e.GetAllThreeSurfaceInterPt(none, s1, s2, s3, CDRect(), at, q1), 0);
    }
    C3DSurface s1 = plate(1, 0, 0, 0), s2 = plate(0, 1, 0, 0), s3 = plate(0, 0, 1, 0);
    // The three planes meet at the origin, within the depths of q0 and q1. Raising one surface's
    // bottom to 200 puts that point outside its extent, and this alone must reject it.
    s3.m_ptBottomStart.z = 200;
    CArray<C3DDPoint, C3DDPoint> out;
    C3DDPoint q0(0, 0, -1), q1(0, 0, 1);
    EXPECT_EQ(e.GetAllThreeSurfaceInterPt(out, s1, s2, s3, CDRect(), q0, q1), 0);
}

TEST(LineCrossings, LinesOverTheSameTwoSurfacesDoNotCross) {
    Engine e;
    e.SetSurfaces({Plate(CDPoint(0, 0), CDPoint(10, 0), 1, 4), Plate(CDPoint(10, 0), CDPoint(10, 10), 1, 4)});
    CArray<C3DDPoint, C3DDPoint> out;
    // The second record names the same pair in reverse and has empty ends, so the answer has to
    // come from the surface numbers, whatever their order.
    tagC3DIntersectPt a = Rec(C3DDPoint(10, 0, 0), C3DDPoint(6, 4, 4), 0, 1), b = Rec({}, {}, 1, 0);
    C3DSurface unused;
    EXPECT_EQ(e.GetTwoLineAllIntersect(out, a, a, unused), 0);
    EXPECT_EQ(e.GetTwoLineAllIntersect(out, a, b, unused), 0);
    EXPECT_EQ(out.GetSize(), 0);
}

} // namespace

namespace {

// Both records share surface 0. On the bisector y equals depth times t and x is 40 minus the same
// amount, so the level line y = 5 meets it at x = 35 and depth 5 / t. A level line ending at x =
// 30 does not reach that point.
TEST(LineCrossings, JunctionOfTwoRidgesOfOneSurface) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0);
    CRingArray rings;
    ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(0, 10)});
    e.Build(rings);
    double t = e.Tan();
    // The bisector of the bottom and right plates meets the level line of the long sides.
    tagC3DIntersectPt bisector = Rec(C3DDPoint(40, 0, 0), C3DDPoint(40 - 10 * t, 10 * t, 10), 0, 1);
    tagC3DIntersectPt level = Rec(C3DDPoint(0, 5, 5 / t), C3DDPoint(40, 5, 5 / t), 0, 2);
    CArray<C3DDPoint, C3DDPoint> out;
    C3DSurface unused;
    EXPECT_EQ(e.GetTwoLineAllIntersect(out, bisector, level, unused), 1);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_PT3(out[0], 35, 5, 5 / t, 1e-9);
    // A level line that stops short of the bisector: its range rejects the candidate.
    tagC3DIntersectPt shortLevel = Rec(C3DDPoint(0, 5, 5 / t), C3DDPoint(30, 5, 5 / t), 0, 2);
    EXPECT_EQ(e.GetTwoLineAllIntersect(out, bisector, shortLevel, unused), 0);
}

TEST(LineCrossings, CurvedRidgeCrossesALevelPlane) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0);
    CRingArray rings;
    // A notch whose tip's corner cone meets the bottom plate along a curve.
    ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(30, 0), CDPoint(30, 12), CDPoint(16, 12),
                                     CDPoint(15, 2), CDPoint(14, 12), CDPoint(0, 12)});
    e.Build(rings);
    // The four edges before the inward tip (15, 2) give surfaces 0 to 3, so the tip's cone is
    // expected at index 4. The check stops the test if the numbering differs.
    ASSERT_EQ(e.m_arrSurface[4].m_nType, 2);
    C3DSurface plate = e.m_arrSurface[0], cone = e.m_arrSurface[4];
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    e.AddIntersectPt(recs, plate, cone);
    // Without this check an empty result would skip the loop and pass.
    ASSERT_GT(recs.GetSize(), 0);
    for (INT_PTR i = 0; i < recs.GetSize(); ++i) {
        tagC3DIntersectPt r = recs[i];
        EXPECT_EQ(r.m_nCurve, 1);
        double z = (r.m_ptEnd0.z + r.m_ptEnd1.z) / 2;
        // A level plane at the mean depth of the two ends separates them, so the curve between
        // them must cross it.
        double level[4] = {0, 0, 1, -z};
        C3DDPoint x;
        EXPECT_EQ(e.GetLineSurfaceInter(x, r, level), 1);
        EXPECT_NEAR(x.z, z, 1e-9);
        EXPECT_NEAR(carvetest::PlaneValue(plate, x), 0.0, 1e-9);
        EXPECT_NEAR(carvetest::ConeValue(cone, x), 0.0, 1e-9);
        // The middle point of a curved piece lies on the curve.
        C3DDPoint m = e.GetLineMiddlePt(r);
        EXPECT_NEAR(carvetest::PlaneValue(plate, m), 0.0, 1e-9);
        EXPECT_NEAR(carvetest::ConeValue(cone, m), 0.0, 1e-9);
    }
}

// The cone's arc covers the quarter from +x to +y around (2, 3). At height 4 the radius is 4,
// which gives right 6 and bottom 7.
TEST(EdgeSurfaceCone, BoxesAndVerticalPlaneOfACone) {
    C3DSurface s = carvetest::Cone(C3DDPoint(2, 3, 0), CDPoint(7, 3), CDPoint(2, 8), 1.0, 5.0, 1);
    // The box of the section at height 4 holds its arc's extreme points.
    CDRect r = s.GetOutRect(0.0, 4.0);
    EXPECT_NEAR(r.right, 6, 1e-12);
    EXPECT_NEAR(r.bottom, 7, 1e-12);
    C3DDPoint a(4, 3, 2), b(2, 5, 2);
    // Both points are at height 2, radius 2 from the axis. The box reaches left to 0, beyond both
    // points, so it holds the full circle and not just the arc between them.
    CDRect ab = s.GetOutRect(a, b);
    EXPECT_NEAR(ab.left, 0, 1e-12);
    EXPECT_NEAR(ab.right, 4, 1e-12);
    double v[4];
    C3DDPoint p(5, 6, 3);
    // The plane must be vertical and pass through both p and the cone's axis at (2, 3).
    s.GetVerticalSurface(v, p);
    EXPECT_NEAR(v[2], 0.0, 1e-12);
    EXPECT_NEAR(v[0] * p.x + v[1] * p.y + v[3], 0.0, 1e-12);
    EXPECT_NEAR(v[0] * 2 + v[1] * 3 + v[3], 0.0, 1e-12);
}

} // namespace

namespace {

// Three surfaces with cones among them: every common point found near a piece of the first
// plate's curve lies on all three.
TEST(LineCrossings, ThreeSurfacePointsWithConesLieOnAllThree) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0);
    double t = e.Tan();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    auto plate = [](double a, double b, double c, double d) {
        C3DSurface s;
        s.m_nType = 1;
        // Scaling to a unit normal makes the plane's value at a point a true distance, which the
        // tolerances below rely on.
        double n = std::sqrt(a * a + b * b + c * c);
        s.m_dPlane[0] = a / n, s.m_dPlane[1] = b / n, s.m_dPlane[2] = c / n, s.m_dPlane[3] = d / n;
        s.m_ptBottomStart.z = 0, s.m_ptTopStart.z = 10;
        return s;
    };
    auto cone = [t](double x, double y, double z) {
        C3DSurface s;
        s.m_nType = 2;
        s.m_ptApex = C3DDPoint(x, y, z);
        s.m_dTanAngle = t;
        s.m_ptBottomStart.z = 0, s.m_ptTopStart.z = 10;
        return s;
    };
    int found[2] = {0, 0};
    for (int i = 0; i < 400; ++i) {
        // The order in which a call's arguments are evaluated is unspecified in C++, so one seed
        // may give different surfaces with different compilers. The counts at the end are
        // therefore only lower bounds.
        C3DSurface p1 = plate(u(rng), u(rng), 1 + u(rng), 3 * u(rng));
        C3DSurface c1 = cone(2 * u(rng), 2 * u(rng), -1 + u(rng));
        CArray<C3DDPoint, C3DDPoint> curve;
        e.GetPlateConeAllIntersect(curve, p1, c1);
        // Curve points come in pairs, the two ends of one piece, hence the step of 2.
        for (INT_PTR k = 0; k + 1 < curve.GetSize(); k += 2) {
            C3DDPoint q0 = curve[k], q1 = curve[k + 1];
            double zm = (q0.z + q1.z) / 2;
            for (int kind = 0; kind < 2; ++kind) {
                // A level plate through the piece's middle height, or a second cone.
                C3DSurface third =
                    kind == 0 ? plate(0.01 * u(rng), 0.01 * u(rng), 1, -zm)
                              : cone(c1.m_ptApex.x + 3 * u(rng), c1.m_ptApex.y + 3 * u(rng), -1 + u(rng));
                CArray<C3DDPoint, C3DDPoint> out;
                // The ends are copied because the search may exchange them, and the second kind
                // has to start from the same piece.
                C3DDPoint a = q0, b = q1;
                e.GetAllThreeSurfaceInterPt(out, p1, c1, third, CDRect(), a, b);
                for (INT_PTR j = 0; j < out.GetSize(); ++j) {
                    const C3DDPoint& x = out[j];
                    EXPECT_NEAR(carvetest::PlaneValue(p1, x), 0.0, 1e-7) << i;
                    // Near-tangent crossings cost digits: the engine's own tolerance.
                    EXPECT_NEAR(carvetest::ConeValue(c1, x), 0.0, 1e-5) << i;
                    double onThird =
                        kind == 0 ? carvetest::PlaneValue(third, x) : carvetest::ConeValue(third, x);
                    EXPECT_NEAR(onThird, 0.0, 1e-5) << i << " " << kind;
                    ++found[kind];
                }
            }
        }
    }
    // The checks above run only for points that were found, so these minimums keep the test from
    // passing on empty results.
    EXPECT_GT(found[0], 50);
    EXPECT_GT(found[1], 20);
}

} // namespace
