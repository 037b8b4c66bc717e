// The direction word of ellipses and arcs: 0 runs clockwise from P0 to P3, and every other value
// counter-clockwise, the same as 1 (older ring records carry words such as 5). Every figure
// function that reads the word gives for word 5 exactly what it gives for word 1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurebuild.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/tests/drawscreen_util.h"
#include "ringcore/testutil/figures.h"

namespace {

using namespace ringtest;

// Each test builds a figure with word 1 and a copy that differs only in carrying word 5, passes
// both through the same functions and requires identical results. The comparisons are exact, with
// no tolerance, because both words should lead to the same arithmetic. Functions that may write to
// their arguments get separate copies, so one run cannot influence the other. Where a result may
// still carry its source's word, both sides are normalised before their bytes are compared.
constexpr WORD kOtherWord = 5;

// Arcs and ellipses of several shapes, spans and rotations, all with word 1.
std::vector<tagFIGURE> Conics() {
    return {
        Arc(CDPoint(2, 1), 20, 8, 0.6, 0.5, 2.5, 1),         // elliptic, less than half a turn
        Arc(CDPoint(-3, 4), 9, 5, 2.0, 2.8, 0.4, 1),         // through angle 0
        Arc(CDPoint(0, 0), 6, 6, 0.0, -1.0, 3.5, 1),         // circular, more than half a turn
        Arc(CDPoint(0, 0), CDPoint(5, 0), CDPoint(0, 5), 1), // circular quarter, focus on centre
        Ellipse(CDPoint(1, 2), 7, 3, 0.3, 1),
    };
}

// The figure is taken by value, so the caller's figure keeps its own word and the two differ in
// this field alone.
tagFIGURE WithWord(tagFIGURE f, WORD word) {
    f.direction = word;
    return f;
}

// The figure with a non-zero direction word written as 1.
tagFIGURE Normalised(tagFIGURE f) {
    // Word 0 is left as it is, so a result that came out running the other way still compares as
    // different: 5 becomes 1, but 0 stays 0.
    if (f.direction != 0) f.direction = 1;
    return f;
}

// Stricter than comparing fields with ==: every byte counts, so 0.0 and -0.0 differ, and so does
// an unequal direction word.
bool SameBytes(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Name(const tagFIGURE& f) {
    return "type " + std::to_string(f.type) + " from (" + std::to_string(f.P0.x) + ", " +
           std::to_string(f.P0.y) + ")";
}

TEST(DirectionWord, MeasuresReadEveryNonZeroWordAsOne) {
    for (const tagFIGURE& one : Conics()) {
        const tagFIGURE five = WithWord(one, kOtherWord);
        SCOPED_TRACE(Name(one));
        EXPECT_EQ(GetLineLength(five), GetLineLength(one));
        const double length = GetLineLength(one);
        // Distances along the figure, from its start through inner points to its very end.
        for (double d : {0.0, 0.3 * length, 0.5 * length, length}) {
            CDPoint p1, t1, p5, t5;
            GetFigurePoint(one, p1, t1, d);
            GetFigurePoint(five, p5, t5, d);
            EXPECT_EQ(p5, p1) << d;
            EXPECT_EQ(t5, t1) << d; // the tangent points the way the figure runs
        }
        for (CDPoint q : {CDPoint(0, 0), CDPoint(30, -4), CDPoint(-8, 9)})
            EXPECT_EQ(GetDistToFigure(q, five), GetDistToFigure(q, one));
        EXPECT_EQ(GetOutRect(five), GetOutRect(one));
        EXPECT_EQ(GetQuickOutRect(five), GetQuickOutRect(one));
        // ReverseFig changes its argument, hence the copies. The bytes are compared without
        // Normalised on purpose: a reversal that turned 5 into anything but 0 would fail here.
        tagFIGURE r1 = one, r5 = five;
        ReverseFig(r1);
        ReverseFig(r5);
        EXPECT_TRUE(SameBytes(r5, r1)); // both toggle to 0
    }
}

TEST(DirectionWord, PartsMiddlesParametersAndSamenessReadEveryNonZeroWordAsOne) {
    for (const tagFIGURE& one : Conics()) {
        const tagFIGURE five = WithWord(one, kOtherWord);
        SCOPED_TRACE(Name(one));
        // The first pair is spelled out to fix the element type; the bare braces after it could
        // not be deduced alone. The values cover the whole figure, an inner part, u greater than
        // v, and u equal to v.
        for (auto [u, v] : {std::pair{0.0, 1.0}, {0.2, 0.7}, {0.9, 0.1}, {0.5, 0.5}}) {
            // Fresh copies for each pair, since the cut is made in the figure itself and would
            // otherwise carry over into the next pair.
            tagFIGURE a = one, b = five;
            EXPECT_EQ(GetPartFig(b, u, v), GetPartFig(a, u, v)) << u << " " << v;
            EXPECT_TRUE(SameBytes(Normalised(b), Normalised(a))) << u << " " << v;
        }
        tagFIGURE a = one, b = five;
        EXPECT_EQ(GetMiddlePoint(b), GetMiddlePoint(a));
        for (double d : {0.25, 0.6}) {
            CDPoint p, t;
            // The point is computed once, from the word 1 figure, so both parameter lookups start
            // from identical coordinates.
            GetFigurePoint(one, p, t, d * GetLineLength(one));
            CDPoint q = p;
            EXPECT_EQ(GetFigurePara(b, q), GetFigurePara(a, p)) << d;
        }
        // Word 5 against word 1 compares as word 1 against itself (1 for arcs), and against
        // word 0 as word 1 does.
        tagFIGURE again = one, self = one;
        EXPECT_EQ(IsSameFigure(a, b), IsSameFigure(again, self));
        if (one.type == FIGURE_ARC) {
            // Fixes the actual value for arcs; the comparison above would also pass if both calls
            // wrongly returned 0.
            EXPECT_EQ(IsSameFigure(again, self), 1);
        }
        tagFIGURE zero = WithWord(one, 0), zero2 = zero;
        EXPECT_EQ(IsSameFigure(b, zero), IsSameFigure(a, zero2));
    }
}

TEST(DirectionWord, CrossingsAndStretchReadEveryNonZeroWordAsOne) {
    // Slightly tilted, rising from 1.5 to 2.5, and reaching well past every figure on both sides.
    const tagFIGURE cut = Line(CDPoint(-40, 1.5), CDPoint(40, 2.5));
    for (const tagFIGURE& one : Conics()) {
        SCOPED_TRACE(Name(one));
        tagFIGURE a = one, b = WithWord(one, kOtherWord), l1 = cut, l5 = cut;
        CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> c1, c5;
        ASSERT_EQ(GetFigureInsectPoints(b, l5, c5), GetFigureInsectPoints(a, l1, c1));
        for (INT_PTR i = 0; i < c1.GetSize(); ++i) {
            EXPECT_EQ(c5[i].point, c1[i].point);
            EXPECT_EQ(c5[i].flags, c1[i].flags);
        }
        // One uniform and one non-uniform scaling; under the second, a circular figure becomes
        // elliptic.
        for (auto [sx, sy] : {std::pair{2.0, 2.0}, {1.5, 0.5}})
            EXPECT_TRUE(SameBytes(Normalised(Stretch(b, CDPoint(1, -2), sx, sy)),
                                  Normalised(Stretch(a, CDPoint(1, -2), sx, sy))))
                << sx << " " << sy;
    }
}

TEST(DirectionWord, FlatteningReadsEveryNonZeroWordAsOne) {
    for (const tagFIGURE& one : Conics()) {
        SCOPED_TRACE(Name(one));
        CFigureArray f1, f5;
        f1.Add(one);
        f5.Add(WithWord(one, kOtherWord));
        CArray<CDPoint, CDPoint> p1, p5;
        GetLinePointArray(p1, f1, 0.01, 0);
        GetLinePointArray(p5, f5, 0.01, 0);
        // An ASSERT, because the loop below indexes p5 by the size of p1.
        ASSERT_EQ(p5.GetSize(), p1.GetSize());
        // More than two points shows that the curve was really divided and not replaced by a
        // single chord.
        ASSERT_GT(p1.GetSize(), 2);
        for (INT_PTR i = 0; i < p1.GetSize(); ++i)
            EXPECT_EQ(p5[i], p1[i]) << i;

        CArray<CDPoint, CDPoint> d1, d5;
        // The output object's own flattening is a separate entry point, so it is compared as well.
        drawscreen_test::OutputProbe::FlattenFigure(f1.GetAt(0), 0.01, d1);
        drawscreen_test::OutputProbe::FlattenFigure(f5.GetAt(0), 0.01, d5);
        ASSERT_EQ(d5.GetSize(), d1.GetSize());
        for (INT_PTR i = 0; i < d1.GetSize(); ++i)
            EXPECT_EQ(d5[i], d1[i]) << i;
    }
}

// A ring closed by the arc's chord: containment and clipping follow the arc the same way.
TEST(DirectionWord, RingsWithArcsReadEveryNonZeroWordAsOne) {
    for (const tagFIGURE& one : Conics()) {
        // An ellipse is already closed and has no chord to complete a ring with.
        if (one.type != FIGURE_ARC) continue;
        SCOPED_TRACE(Name(one));
        CRingArray r1, r5;
        // The line runs from the arc's end P3 back to its start P0, which closes the ring.
        AddRing(r1, {one, Line(one.P3, one.P0)});
        AddRing(r5, {WithWord(one, kOtherWord), Line(one.P3, one.P0)});
        const CDRect box = r1.GetOutRect();
        EXPECT_EQ(r5.GetOutRect(), box);
        for (int i = 1; i < 10; ++i)
            for (int j = 1; j < 10; ++j) {
                // The divisors 10.3 and 9.7 keep all 81 samples inside the box and off its edges
                // and midlines: i = 5 lies at 0.485 of the width, j = 5 at 0.515 of the height.
                const CDPoint q(box.left + box.Width() * i / 10.3, box.top + box.Height() * j / 9.7);
                EXPECT_EQ(r5.IsPointInIt(q), r1.IsPointInIt(q)) << q.x << " " << q.y;
            }
        // The left half of the box, so the clip has to cut through the ring.
        CDRect half(box.left, box.top, (box.left + box.right) / 2, box.bottom);
        CDRect half5 = half;
        CRingArray c1, c5;
        r1.CutCloseRing(c1, half);
        r5.CutCloseRing(c5, half5);
        ASSERT_EQ(c5.GetRingNumbers(), c1.GetRingNumbers());
        for (int i = 0; i < c1.GetRingNumbers(); ++i) {
            // Ring and figure counts must agree before GetFigure is called on both results with
            // the same indices.
            ASSERT_EQ(c5.GetRingFigureNumber(i), c1.GetRingFigureNumber(i));
            for (int k = 0; k < c1.GetRingFigureNumber(i); ++k)
                EXPECT_TRUE(SameBytes(Normalised(c5.GetFigure(i, k)), Normalised(c1.GetFigure(i, k))))
                    << i << " " << k;
        }
    }
}

} // namespace
