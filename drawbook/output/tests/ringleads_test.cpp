// Ring directions, start points, leads and the finished rings of engraving records.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/bodyio.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/ringleads.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "ringcore/model/figurecross.h"

namespace {

constexpr double kPi = 3.14159265;

// Point k starts figure k, and the modulo closes the ring with a last line back to point 0, so n
// points give n lines. The array is cleared first, which lets a test reuse one array for several
// rings.
void Polygon(CFigureArray& f, const std::vector<CDPoint>& p) {
    f.RemoveAll();
    for (size_t k = 0; k < p.size(); ++k)
        f.Add(LineFigure(p[k], p[(k + 1) % p.size()]));
}

// The 10 x 10 square from (x, y), counter-clockwise (ccw) or clockwise, starting at (x, y).
void Square(CFigureArray& f, double x, double y, double s = 10, bool ccw = true) {
    if (ccw)
        Polygon(f, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
    else
        Polygon(f, {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}});
}

// Builds a style from zeroed memory, so settings not listed here, such as the overlap, start out
// zeroed. Entry and exit types are 0 for no lead, 1 for an arc and 2 for a straight lead. Both
// angles are set to 90, and a test that needs another one changes it afterwards.
tagGRAVEKNIFESTYLE LeadStyle(int entry, int exit, int corner, int middle, double length = 2, int option = 1) {
    tagGRAVEKNIFESTYLE s{};
    s.SetOption(option);
    s.SetEntryType(BYTE(entry));
    s.SetExitType(BYTE(exit));
    s.SetEntryAngle(90);
    s.SetExitAngle(90);
    s.SetStartAtCorner(BYTE(corner));
    s.SetStartAtMiddle(BYTE(middle));
    s.SetLeadLength(float(length));
    return s;
}

CDPoint P(const tagFIGURE& f, int k) {
    return f.GetPoint(k);
}

void ExpectPoint(CDPoint got, CDPoint want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Compares the bytes, so the figures must come from a copy or from the same arithmetic: 0.0 and
// -0.0 already count as different.
bool SameFigure(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CornerSharpness, LeftTurnsAreCandidatesWithTheirSharpness) {
    // The expected value is the sine of half the turn: 90 degrees give sin 45 = 0.707, going
    // straight on gives 0, and 135 degrees give sin 67.5 = cos 22.5 = 0.924. The fourth case turns
    // back almost fully; it leans left by a millionth, yet it must not count as a left corner.
    struct Case {
        CDPoint a, b, c; // prev a -> b, next b -> c
        int left;
        double value;
    } cases[] = {
        {{0, 0}, {1, 0}, {1, 1}, 1, std::sqrt(0.5)},
        {{0, 0}, {1, 0}, {1, -1}, 0, std::sqrt(0.5)},
        {{0, 0}, {1, 0}, {2, 0}, 0, 0.0},
        {{0, 0}, {1, 0}, {0, 0.000001}, 0, 1.0},
        {{0, 0}, {1, 0}, {0, 1}, 1, std::cos(kPi / 8)},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(GetCornerSharpness(v, LineFigure(c.a, c.b), LineFigure(c.b, c.c)), c.left);
        EXPECT_NEAR(v, c.value, 1e-6);
    }
    // A figure of zero length has no direction, so there is no turn to measure: the result is 0
    // and the old 5 is overwritten.
    double v = 5;
    EXPECT_EQ(GetCornerSharpness(v, LineFigure({1, 1}, {1, 1}), LineFigure({1, 1}, {2, 3})), 0);
    EXPECT_EQ(v, 0);
}

TEST(ChooseRingStart, CounterClockwiseSquareKeepsItsStartOnTheTie) {
    CRingArray rings;
    CFigureArray ring;
    Square(ring, 0, 0);
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 0), 1);
    ASSERT_EQ(ring.GetSizes(), 4);
    ExpectPoint(P(ring[0], 0), {0, 0});
}

TEST(ChooseRingStart, SharpestLeftCornerWinsAndTheLastJointIsNotTested) {
    CRingArray rings;
    CFigureArray ring;
    // Left turns of 90 degrees before figures 0 and 1, a sharp left turn before figure 2, a
    // right turn before figure 3.
    Polygon(ring, {{0, 0}, {10, 0}, {10, 10}, {9, 1}, {0, 10}});
    // The turn at (10, 10) is about 174 degrees with a sharpness near 0.998, ahead of 0.924 at (0,
    // 10) and 0.707 at the square corners. The ring is only rotated to start there, so it keeps
    // its five figures.
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 0), 1);
    ExpectPoint(P(ring[0], 0), {10, 10});
    EXPECT_EQ(ring.GetSizes(), 5);
    // The same ring started so that the sharp corner is the joint before the last figure,
    // which is not tested: the next sharpest corner wins.
    Polygon(ring, {{9, 1}, {0, 10}, {0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 0), 1);
    ExpectPoint(P(ring[0], 0), {0, 10});
}

TEST(ChooseRingStart, MiddleOfTheLongestFigure) {
    // With corner off, the middle is used even when its flag is 0. With corner on, a clockwise
    // rectangle has no left corner; the middle flag then decides between falling back to the
    // middle and returning 0 with the ring unchanged.
    struct Case {
        int corner, middle;
        bool ccw;
        int result;
        bool moved;
    } cases[] = {
        {0, 0, true, 1, true},   {0, 1, true, 1, true},  {0, 0, false, 1, true},
        {1, 0, false, 0, false}, {1, 1, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner * 10 + c.middle);
        CRingArray rings;
        CFigureArray ring;
        // 20 x 10: the first side is the longest (and ties with the third).
        if (c.ccw)
            Polygon(ring, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
        else
            Polygon(ring, {{0, 0}, {0, 10}, {20, 10}, {20, 0}});
        EXPECT_EQ(ChooseRingStart(rings, ring, c.corner, c.middle), c.result);
        if (c.moved) {
            ASSERT_EQ(ring.GetSizes(), 5);
            // Clockwise, the first side of length 20 is the top one, from (0, 10) to (20, 10), so
            // the middle is (10, 10); the equal side after it does not replace it. The chosen side
            // is split, its second half opening the ring and its first half closing it, which
            // makes five figures with the perimeter still 60.
            const CDPoint mid = c.ccw ? CDPoint(10, 0) : CDPoint(10, 10);
            ExpectPoint(P(ring[0], 0), mid);
            ExpectPoint(P(ring[4], 3), mid);
            EXPECT_NEAR(GetLineLength(ring), 60, 1e-9);
        } else {
            ASSERT_EQ(ring.GetSizes(), 4);
            ExpectPoint(P(ring[0], 0), {0, 0});
        }
    }
}

TEST(ChooseRingStart, DegenerateRingsDoNotBreakIt) {
    CRingArray rings;
    CFigureArray ring;
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 1), 0);
    // One whole circle.
    ring.Add(EllipseFigure({0, 0}, {0, 0}, {5, 0}));
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 1), 1);
    EXPECT_EQ(ring.GetSizes(), 2);
    // Zero-length figures only, and a figure that runs back on itself.
    ring.RemoveAll();
    ring.Add(LineFigure({1, 1}, {1, 1}));
    ring.Add(LineFigure({1, 1}, {1, 1}));
    // Without a direction no joint is a corner, so the corner-only call gives 0, while a
    // zero-length figure still has a middle point and gives 1.
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 0), 0);
    EXPECT_EQ(ChooseRingStart(rings, ring, 0, 0), 1);
    ring.RemoveAll();
    ring.Add(LineFigure({0, 0}, {5, 0}));
    ring.Add(LineFigure({5, 0}, {0, 0}));
    EXPECT_EQ(ChooseRingStart(rings, ring, 1, 1), 1);
    for (int k = 0; k < ring.GetSizes(); ++k) {
        EXPECT_TRUE(std::isfinite(ring[k].P0.x));
        EXPECT_TRUE(std::isfinite(ring[k].P3.y));
    }
}

TEST(Leads, StraightLeadsAreLOrCutAtTheFirstCrossing) {
    CRingArray rings;
    CFigureArray ring;
    Square(ring, 0, 0);
    rings.AddNewRing(ring);
    // Angle 0 continues the first side backwards: 4 built, 2 kept.
    tagFIGURE in = GetLeadInFigure(rings, 0, 2, 0, 2.0, 0);
    EXPECT_EQ(int(in.type), FIGURE_LINE);
    ExpectPoint(P(in, 0), {-2, 0}, 1e-6);
    ExpectPoint(P(in, 3), {0, 0});
    // Angle 90 lies square to the right of the path; the lead-out mirrors it.
    tagFIGURE in90 = GetLeadInFigure(rings, 0, 3, 90, 2.0, 0);
    ExpectPoint(P(in90, 0), {0, -2});
    // The closing side runs down into (0, 0), so its right is towards negative x and the lead-out
    // ends at (-2, 0).
    tagFIGURE out = GetLeadOutFigure(rings, 0, 2, 90, 2.0, 0);
    ExpectPoint(P(out, 0), {0, 0});
    ExpectPoint(P(out, 3), {-2, 0});
    // A figure 3 from the start cuts the lead there.
    CFigureArray post;
    Polygon(post, {{-5, -1}, {-3, -1}, {-3, 1}, {-5, 1}});
    rings.AddNewRing(post);
    in = GetLeadInFigure(rings, 0, 2, 0, 2.5, 0);
    ExpectPoint(P(in, 0), {-3, 0}, 1e-6);
    // A length of 2.5 is built 5 long, and the post's side at x = -3 cuts it at 3, which is kept
    // although it is more than 2.5. With 1.0 the 2 built do not reach the post, and half of that
    // stays.
    EXPECT_NEAR(GetLineLength(in), 3, 1e-6);
    EXPECT_NEAR(GetLineLength(GetLeadInFigure(rings, 0, 2, 0, 1.0, 0)), 1, 1e-9);
}

TEST(Leads, ArcLeadsArriveAlongTheTangentWithLengthL) {
    CRingArray rings;
    CFigureArray ring;
    Polygon(ring, {{0, 0}, {10, 3}, {4, 12}});
    rings.AddNewRing(ring);
    const double L = 1.5;
    const tagFIGURE in = GetLeadInFigure(rings, 0, 1, 0, L, 0);
    ASSERT_EQ(int(in.type), FIGURE_ARC);
    EXPECT_EQ(int(in.direction), 0);
    EXPECT_NEAR(GetLineLength(in), L, 1e-6);
    ExpectPoint(P(in, 3), {0, 0});
    // The radius at the ring's start is square to the first side, the centre on its right.
    const CDPoint t = CDPoint(10, 3) / std::hypot(10, 3);
    const CDPoint radius = CDPoint(in.P3) - CDPoint(in.P1);
    // A dot product near 0 with the side's unit direction means a right angle, so the arc meets
    // the side as a tangent. Dividing by the radius makes the limit independent of the arc's size.
    EXPECT_LT(std::fabs(radius.x * t.x + radius.y * t.y) / radius.GetLength(), 1e-9);
    EXPECT_GT(t.x * radius.y - t.y * radius.x, 0); // centre right of travel: radius points left
    const tagFIGURE out = GetLeadOutFigure(rings, 0, 1, 0, L, 0);
    ASSERT_EQ(int(out.type), FIGURE_ARC);
    EXPECT_NEAR(GetLineLength(out), L, 1e-6);
    ExpectPoint(P(out, 0), {0, 0});
    const CDPoint back = CDPoint(4, 12) / std::hypot(4, 12); // travel into (0, 0) is -back
    const CDPoint r2 = CDPoint(out.P0) - CDPoint(out.P1);
    EXPECT_LT(std::fabs(r2.x * back.x + r2.y * back.y) / r2.GetLength(), 1e-9);
}

TEST(Leads, ArcCutBelowOneTenthBecomesASquareLine) {
    CRingArray rings;
    CFigureArray ring;
    Square(ring, 0, 0);
    rings.AddNewRing(ring);
    CFigureArray fence;
    // The thin fence crosses the arc about 0.04 before the ring's start, under the limit of one
    // tenth. The line that replaces the arc comes straight up from (0, -2) and does not meet the
    // fence, so it keeps its full length of 2.
    Polygon(fence, {{-0.05, -3}, {-0.04, -3}, {-0.04, 3}, {-0.05, 3}});
    rings.AddNewRing(fence);
    const tagFIGURE in = GetLeadInFigure(rings, 0, 1, 0, 2.0, 0);
    ASSERT_EQ(int(in.type), FIGURE_LINE);
    ExpectPoint(P(in, 0), {0, -2});
    ExpectPoint(P(in, 3), {0, 0});
    // Side 1 rejects arcs outside the set: this one lies outside the square.
    CRingArray alone;
    alone.AddNewRing(ring);
    EXPECT_EQ(int(GetLeadInFigure(alone, 0, 1, 0, 2.0, 0).type), FIGURE_ARC);
    EXPECT_EQ(int(GetLeadInFigure(alone, 0, 1, 0, 2.0, 1).type), FIGURE_LINE);
}

TEST(Leads, DegenerateFiguresGiveZeroLengthLeads) {
    CRingArray rings;
    CFigureArray ring;
    // Neither line has a direction to build a lead from, so the leads must collapse onto the point
    // (2, 2) without dividing by the zero length.
    ring.Add(LineFigure({2, 2}, {2, 2}));
    ring.Add(LineFigure({2, 2}, {2, 2}));
    rings.AddNewRing(ring);
    for (int type : {1, 2}) {
        const tagFIGURE in = GetLeadInFigure(rings, 0, type, 45, 2.0, 0);
        const tagFIGURE out = GetLeadOutFigure(rings, 0, type, 45, 2.0, 0);
        EXPECT_EQ(GetLineLength(in), 0);
        EXPECT_EQ(GetLineLength(out), 0);
        ExpectPoint(P(in, 0), {2, 2});
    }
    // A ring of one whole circle, and a ring that runs back on itself.
    CRingArray more;
    ring.RemoveAll();
    ring.Add(EllipseFigure({0, 0}, {0, 0}, {3, 0}));
    more.AddNewRing(ring);
    ring.RemoveAll();
    ring.Add(LineFigure({10, 0}, {15, 0}));
    ring.Add(LineFigure({15, 0}, {10, 0}));
    more.AddNewRing(ring);
    for (int i = 0; i < 2; ++i)
        for (int type : {1, 2}) {
            const tagFIGURE in = GetLeadInFigure(more, i, type, 30, 1.0, 0);
            const tagFIGURE out = GetLeadOutFigure(more, i, type, 30, 1.0, 1);
            for (const tagFIGURE& f : {in, out}) {
                EXPECT_TRUE(std::isfinite(GetLineLength(f)));
                // The limit is twice the length of 1.0, as a straight lead is built double and a
                // cut can leave more than the length asked for.
                EXPECT_LE(GetLineLength(f), 2.0 + 1e-9);
            }
        }
    // The circle's arc lead arrives along the circle (counter-clockwise at (3, 0): +y), its
    // centre on the right of that travel.
    const tagFIGURE arc = GetLeadInFigure(more, 0, 1, 0, 1.0, 0);
    ASSERT_EQ(int(arc.type), FIGURE_ARC);
    const CDPoint radius = CDPoint(arc.P3) - CDPoint(arc.P1);
    EXPECT_NEAR(radius.y, 0, 1e-9);
    EXPECT_LT(radius.x, 0);
}

// Returns a record on the heap, as it goes to the manager through AddAnGraveData; the test that
// uses it does not delete it.
tagGRAVEDATA* RingRecord(int kind, const tagGRAVEKNIFESTYLE& style) {
    auto* d = new tagGRAVEDATA;
    d->nGraveType = SHORT(kind);
    d->style = style;
    d->nOutputKind = 1;
    return d;
}

// Each run is turned round within itself: with counts 3 and 2, the points 0, 1, 2 and 3, 4 become
// 2, 1, 0 and 4, 3. The runs keep their order, so the counts stay valid.
TEST(ReverseGraveData, PointPathsRunBackwardsOnlyInModeOne) {
    CGraveManager m;
    for (int mode : {0, 1}) {
        tagGRAVEDATA d;
        d.nGraveType = 6;
        for (int k = 0; k < 5; ++k)
            d.arrPoint.Add(C3DDPoint(k, 0, 0));
        d.arrPointCount.Add(3);
        d.arrPointCount.Add(2);
        m.ReverseGraveData(&d, mode);
        const double want[2][5] = {{0, 1, 2, 3, 4}, {2, 1, 0, 4, 3}};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(d.arrPoint[k].x, want[mode][k]);
        EXPECT_EQ(d.arrPointCount[0], 3u);
        EXPECT_EQ(d.arrPointCount[1], 2u);
    }
}

TEST(ReverseGraveData, KindSevenAndEmptyRecordsStayAsTheyAre) {
    CGraveManager m;
    for (int kind : {7, 0}) {
        tagGRAVEDATA d;
        d.nGraveType = SHORT(kind);
        d.style = LeadStyle(1, 1, 1, 1);
        CFigureArray ring;
        Square(ring, 0, 0, 10, false);
        // Kind 7 has a ring that must not be touched. Kind 0 has a property word but no ring, so
        // the word alone must not lead to reading ring 0.
        if (kind == 7) d.ringPath.AddNewRing(ring);
        d.arrRingProp.Add(0);
        m.ReverseGraveData(&d, 0);
        EXPECT_EQ(d.arrLeadIn.GetSizes(), 0);
        if (kind == 7) {
            CFigureArray back;
            d.ringPath.GetRing(back, 0);
            EXPECT_TRUE(SameFigure(back[0], ring[0]));
        }
    }
}

TEST(ReverseGraveData, WithoutLeadsOnlyDirectionsChange) {
    CGraveManager m;
    // Direction 1 is counter-clockwise and 0 clockwise. Mode 1 turns the result round, and for
    // kind 4 so does option 1: in mode 0 that kind gives 1 with option 0 and 0 with option 1.
    struct Case {
        int mode, kind, option;
        int outerDir;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 4, 1, 0}, {1, 4, 1, 1}, {0, 4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.kind * 10 + c.option);
        tagGRAVEDATA d;
        d.nGraveType = SHORT(c.kind);
        d.style = LeadStyle(0, 0, 1, 1, 2, c.option);
        CFigureArray outer, hole, loose;
        Square(outer, 0, 0, 30, false);
        Square(hole, 10, 10, 10, false);
        Square(loose, 50, 0, 5, false);
        d.ringPath.AddNewRing(outer);
        d.ringPath.AddNewRing(hole);
        d.ringPath.AddNewRing(loose);
        // Word 0 marks an outer ring and 1 a hole, and the hole must run against its outer ring.
        // The third ring has no word, so the word list is shorter than the ring list and must not
        // be read past its end.
        d.arrRingProp.Add(0);
        d.arrRingProp.Add(1);
        m.ReverseGraveData(&d, c.mode);
        CFigureArray r;
        d.ringPath.GetRing(r, 0);
        EXPECT_EQ(r.GetAdvDirection(), c.outerDir);
        // Turning a closed ring round keeps its start point, and with both lead types 0 the corner
        // and middle flags do not move it either.
        ExpectPoint(P(r[0], 0), {0, 0});
        d.ringPath.GetRing(r, 1);
        EXPECT_EQ(r.GetAdvDirection(), 1 - c.outerDir);
        ExpectPoint(P(r[0], 0), {10, 10});
        d.ringPath.GetRing(r, 2); // no property word: taken as it is
        EXPECT_EQ(r.GetAdvDirection(), 0);
        EXPECT_EQ(d.arrLeadIn.GetSizes(), 0);
        EXPECT_EQ(d.arrLeadOut.GetSizes(), 0);
    }
}

TEST(ReverseGraveData, EntryOnlyGivesLeadInsAndNoLeadOuts) {
    CGraveManager m;
    tagGRAVEDATA d;
    d.nGraveType = 0;
    d.style = LeadStyle(2, 0, 1, 0, 2.0, 1);
    CFigureArray a, b;
    Square(a, 0, 0);
    Square(b, 20, 0);
    d.ringPath.AddNewRing(a);
    d.ringPath.AddNewRing(b);
    d.arrRingProp.Add(0);
    d.arrRingProp.Add(0);
    m.ReverseGraveData(&d, 0);
    ASSERT_EQ(d.arrLeadIn.GetSizes(), 2);
    EXPECT_EQ(d.arrLeadOut.GetSizes(), 0);
    // The bottom side starts at (20, 0) and runs to the right, so the lead of length 2 on its
    // right comes from below. Entry 1 of the list belongs to ring 1.
    ExpectPoint(P(d.arrLeadIn[1], 0), {20, -2});
    ExpectPoint(P(d.arrLeadIn[1], 3), {20, 0});
    CRingArray out;
    m.GetGraveLastPath(&d, out);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    EXPECT_EQ(out.GetRingFigureNumber(0), 5);
    EXPECT_TRUE(SameFigure(out.GetFigure(1, 0), d.arrLeadIn[1]));
}

TEST(ReverseGraveData, RightTurningRingWithoutMiddleStartGetsNoLeadFigures) {
    CGraveManager m;
    tagGRAVEDATA d;
    d.style = LeadStyle(1, 2, 1, 0, 2.0, 1);
    CFigureArray cw;
    Square(cw, 0, 0, 10, false);
    d.ringPath.AddNewRing(cw);
    PrepareRingLeads(&d, d.ringPath, 1);
    // A clockwise square has no left corner and the middle is off, so no start is found.
    // Zero-length lines still fill both lists, which keeps lead k matched to ring k, and the ring
    // stays as it was.
    ASSERT_EQ(d.arrLeadIn.GetSizes(), 1);
    ASSERT_EQ(d.arrLeadOut.GetSizes(), 1);
    for (const tagFIGURE& f : {d.arrLeadIn[0], d.arrLeadOut[0]}) {
        EXPECT_EQ(int(f.type), FIGURE_LINE);
        EXPECT_EQ(GetLineLength(f), 0);
        ExpectPoint(P(f, 0), {0, 0});
    }
    CFigureArray back;
    d.ringPath.GetRing(back, 0);
    EXPECT_TRUE(SameFigure(back[0], cw[0]));
}

TEST(ReverseGraveData, ReversedWorkingDirectionSwapsTheLeadLists) {
    CGraveManager m;
    tagGRAVEDATA d;
    // nOption 0 and mode 0: the leads are built on the reversed ring.
    d.style = LeadStyle(2, 0, 1, 1, 2.0, 0);
    d.style.SetEntryAngle(45);
    CFigureArray ccw;
    Square(ccw, 0, 0);
    d.ringPath.AddNewRing(ccw);
    d.arrRingProp.Add(0);
    m.ReverseGraveData(&d, 0);
    // What was built as the lead-out of the reversed ring is run the other way once the ring is
    // turned back, so it becomes the lead-in; that is why the entry angle applies to it and the
    // lead-out list stays empty.
    EXPECT_EQ(d.arrLeadOut.GetSizes(), 0);
    ASSERT_EQ(d.arrLeadIn.GetSizes(), 1);
    CFigureArray r;
    d.ringPath.GetRing(r, 0);
    EXPECT_EQ(r.GetAdvDirection(), 1);
    // The lead-in ends where the stored ring starts.
    ExpectPoint(P(d.arrLeadIn[0], 3), P(r[0], 0), 1e-9);
    // Built as the lead-out of the clockwise ring, which has no left corner and so starts in
    // the middle of its first side: 45 degrees off that side, on the right of its travel.
    ExpectPoint(P(r[0], 0), {0, 5});
    // Length 2 at 45 degrees gives sqrt(2) along each axis: ahead along the upward travel and to
    // its right.
    ExpectPoint(P(d.arrLeadIn[0], 0), {std::sqrt(2.0), 5 + std::sqrt(2.0)}, 1e-6);
}

TEST(GraveLastPath, RunPastOfTheSquareIsFramedByItsLeads) {
    CGraveManager m;
    tagGRAVEDATA d;
    d.style = LeadStyle(2, 2, 1, 1, 2.0, 1);
    d.style.SetOverlap(15);
    CFigureArray sq;
    Square(sq, 0, 0);
    d.ringPath.AddNewRing(sq);
    d.arrRingProp.Add(0);
    m.ReverseGraveData(&d, 0);
    CRingArray out;
    out.AddNewRing(sq); // rings already there stay
    m.GetGraveLastPath(&d, out);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    // Lead-in, four sides, two run-past pieces and lead-out make 8. The overlap of 15 covers the
    // whole first side of 10 and 5 of the second, so the run ends at (10, 5).
    ASSERT_EQ(out.GetRingFigureNumber(1), 8);
    EXPECT_TRUE(SameFigure(out.GetFigure(1, 0), d.arrLeadIn[0]));
    EXPECT_TRUE(SameFigure(out.GetFigure(1, 7), d.arrLeadOut[0]));
    ExpectPoint(P(out.GetFigure(1, 5), 3), {10, 0});
    ExpectPoint(P(out.GetFigure(1, 6), 3), {10, 5});
    // The lead-out leaves the run-past's end square to the right.
    ExpectPoint(P(d.arrLeadOut[0], 0), {10, 5});
    ExpectPoint(P(d.arrLeadOut[0], 3), {12, 5});
}

// The document body keeps the directions, starts and leads.
TEST(GraveLastPath, SavedAndLoadedRecordGivesTheSameRings) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    m.AddKnife(knife);
    // With both start flags 0 the rings start in the middle of a side, so the saved rings hold
    // split figures that loading must bring back as they are.
    auto* d = RingRecord(0, LeadStyle(1, 2, 0, 0, 1.5, 1));
    d->style.SetOverlap(3);
    CFigureArray a, hole;
    Polygon(a, {{0, 0}, {14, 2}, {12, 11}, {1, 9}});
    Square(hole, 4, 3, 4);
    d->ringPath.AddNewRing(a);
    d->ringPath.AddNewRing(hole);
    d->arrRingProp.Add(0);
    d->arrRingProp.Add(1);
    d->arrPassKey.Add(1);
    d->arrPassKey.Add(1);
    m.ReverseGraveData(d, 0);
    m.AddAnGraveData(3, d);
    CRingArray before;
    m.GetGraveLastPath(d, before);

    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        m.WriteGraveDataToFile(ar, 3);
        // The archive buffers its writes, so it is closed before the file is rewound; otherwise
        // the reader could find the end of the data missing.
        ar.Close();
    }
    f.SeekToBegin();
    CGraveManager back;
    back.AddKnife(knife);
    {
        CArchive ar(&f, CArchive::load);
        back.ReadGraveDataFromFile(ar, 3, 115);
    }
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> got;
    ASSERT_EQ(back.GetGraveData(3, got), 1);
    tagGRAVEDATA* e = got[0];
    ASSERT_EQ(e->arrLeadIn.GetSizes(), 2);
    ASSERT_EQ(e->arrLeadOut.GetSizes(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(SameFigure(e->arrLeadIn[k], d->arrLeadIn[k]));
        EXPECT_TRUE(SameFigure(e->arrLeadOut[k], d->arrLeadOut[k]));
    }
    CRingArray after;
    back.GetGraveLastPath(e, after);
    ASSERT_EQ(after.GetRingNumbers(), before.GetRingNumbers());
    for (int r = 0; r < before.GetRingNumbers(); ++r) {
        ASSERT_EQ(after.GetRingFigureNumber(r), before.GetRingFigureNumber(r));
        for (int k = 0; k < before.GetRingFigureNumber(r); ++k)
            EXPECT_TRUE(SameFigure(after.GetFigure(r, k), before.GetFigure(r, k)));
    }
}

#ifndef NDEBUG
TEST(ReverseGraveDataDeathTest, LeadListsMustBeEmptyWhenItStarts) {
    CGraveManager m;
    tagGRAVEDATA d;
    d.style = LeadStyle(1, 1, 1, 1);
    CFigureArray sq;
    Square(sq, 0, 0);
    d.ringPath.AddNewRing(sq);
    // One stale entry would put the leads after it one ring off, since the list is matched to the
    // rings by index. The pattern looks for the list's name in the message printed when the
    // process stops.
    d.arrLeadIn.Add(LineFigure({0, 0}, {0, 0}));
    EXPECT_DEATH(m.ReverseGraveData(&d, 0), "arrLeadIn");
}
#endif

// Letter-like rings: wobbly outlines on a grid, every other one with a hole.
void Letters(CRingArray& rings, CWordArray& props, int count, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const int perRow = int(std::ceil(std::sqrt(double(count))));
    for (int j = 0; j < count; ++j) {
        // Letters stand 12 apart and reach less than 4 + 1.3 = 5.3 from their centre, so
        // neighbours do not touch.
        const double cx = (j % perRow) * 12.0, cy = (j / perRow) * 12.0;
        const int n = 24 + int(u(rng) * 24);
        const double phase = u(rng) * 6, amp = 0.3 + u(rng);
        std::vector<CDPoint> pts;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * kPi * k / n;
            const double r = 4 + amp * std::sin(3 * a + phase);
            pts.push_back(CDPoint(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        CFigureArray ring;
        Polygon(ring, pts);
        rings.AddNewRing(ring);
        props.Add(0);
        // The hole's farthest corner is about 1.8 from the centre, well inside the smallest radius
        // of 2.7. Its word 1 is added together with its ring, as rings and words are matched by
        // index.
        if (j % 2) {
            Polygon(ring, {{cx - 1, cy - 1}, {cx - 1, cy + 1}, {cx + 1.5, cy + 1}, {cx + 1, cy - 1}});
            rings.AddNewRing(ring);
            props.Add(1);
        }
    }
}

TEST(Leads, IndexedLeadsEqualThePlainScanAndTouchTheirRingOnlyAtTheEnd) {
    std::mt19937 rng(7);
    CRingArray rings;
    CWordArray props;
    Letters(rings, props, 30, rng);
    CLeadIndex index(rings);
    for (int type : {1, 2}) {
        for (int i = 0; i < rings.GetRingNumbers(); ++i) {
            // A straight lead of 9.0 is built 18 long, past the 12 between letters, so cuts by
            // other rings are covered as well as short leads of 0.8.
            for (double L : {0.8, 3.0, 9.0}) {
                const tagFIGURE plainIn = GetLeadInFigure(rings, i, type, 60, L, 0);
                const tagFIGURE fastIn = GetLeadInFigure(rings, i, type, 60, L, 0, &index);
                EXPECT_TRUE(SameFigure(plainIn, fastIn)) << i;
                const tagFIGURE plainOut = GetLeadOutFigure(rings, i, type, 60, L, 0);
                const tagFIGURE fastOut = GetLeadOutFigure(rings, i, type, 60, L, 0, &index);
                EXPECT_TRUE(SameFigure(plainOut, fastOut)) << i;
                // No figure of the set crosses a lead inside it.
                for (tagFIGURE lead : {plainIn, plainOut}) {
                    for (int r = 0; r < rings.GetRingNumbers(); ++r)
                        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                            tagFIGURE fig = rings.GetFigure(r, k);
                            CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> hits;
                            GetFigureInsectPoints(lead, fig, hits);
                            for (INT_PTR h = 0; h < hits.GetSize(); ++h) {
                                if ((hits[h].flags & 3) != 3) continue;
                                // Only the two ends may touch the set: one sits on the lead's own
                                // ring, and the other may lie on the figure that cut the lead.
                                EXPECT_TRUE(hits[h].point == CDPoint(lead.P0) ||
                                            hits[h].point == CDPoint(lead.P3))
                                    << "ring " << i << " crossing ring " << r;
                            }
                        }
                }
            }
        }
    }
}

TEST(ReverseGraveData, LetterSetsGetOneLeadPerRingWhateverTheSettings) {
    std::mt19937 rng(11);
    CGraveManager m;
    for (int entry : {0, 1, 2}) {
        for (int exit : {0, 1, 3}) {
            for (int option : {0, 1}) {
                for (double overlap : {0.0, 2.0, -2.0}) {
                    tagGRAVEDATA d;
                    d.style = LeadStyle(entry, exit, option, 1, 1.0, option);
                    d.style.SetOverlap(overlap);
                    CWordArray props;
                    Letters(d.ringPath, props, 6, rng);
                    d.arrRingProp.Copy(props);
                    const int n = d.ringPath.GetRingNumbers();
                    m.ReverseGraveData(&d, option);
                    EXPECT_EQ(d.ringPath.GetRingNumbers(), n);
                    // Six letters, three of them with a hole, make 9 rings. Entry or exit alone
                    // then gives 9 leads, both together 18 and neither 0, whatever the overlap.
                    const int leads = entry || exit ? n : 0;
                    EXPECT_EQ(d.arrLeadIn.GetSizes() + d.arrLeadOut.GetSizes(),
                              (entry ? leads : 0) + (exit ? leads : 0));
                    CRingArray out;
                    m.GetGraveLastPath(&d, out);
                    EXPECT_EQ(out.GetRingNumbers(), n);
                }
            }
        }
    }
}

} // namespace
