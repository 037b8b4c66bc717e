/*
 * Checks the 70-byte figure record and the free functions that measure or reverse it. Rectangles
 * and lengths of curves are compared with references computed from dense samples of the same
 * figure, so the tolerances also have to absorb the sampling error. Lines, conics and Beziers go
 * through the same calls, and type numbers outside these kinds must give null or zero results or
 * be left untouched. The array forms are held to the single-figure ones: a chain's length is the
 * sum of its figures, and reversing it twice restores it.
 */
#include "ringcore/model/figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ringcore/model/figurearray.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

// The record has no padding: the type at 0, four points as eight doubles from 2 to 65, the
// direction at 66 and the last word at 68. Code that copies figures as raw bytes depends on this,
// so a new field or a changed packing fails here.
TEST(Figure, RecordBytesAreLittleEndianAtTheirOffsets) {
    tagFIGURE f{};
    f.type = 0x0D01;
    f.P0 = CDPoint(1.0, 2.0);
    f.P1 = CDPoint(3.0, 4.0);
    f.P2 = CDPoint(5.0, 6.0);
    f.P3 = CDPoint(7.0, 8.0);
    f.direction = 0xA1B2;
    f.lastWord = 0xC3D4;
    unsigned char b[70];
    std::memcpy(b, &f, 70);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x0D);
    // The doubles start at 2 + 8k, which is not a multiple of 8, so each is copied out instead of
    // read through a pointer. For k = 7 the offset is 58 and the value is P3's y, 8.0.
    for (int k = 0; k < 8; ++k) {
        double v;
        std::memcpy(&v, b + 2 + 8 * k, 8);
        EXPECT_EQ(v, k + 1.0);
    }
    EXPECT_EQ(b[66] | (b[67] << 8), 0xA1B2);
    EXPECT_EQ(b[68] | (b[69] << 8), 0xC3D4);
}

TEST(Figure, PointsConvertByValueAtAnyAlignment) {
    // Figures in a pool sit at odd multiples of two bytes.
    alignas(16) unsigned char buf[2 * 70];
    std::memset(buf, 0, sizeof buf);
    tagFIGURE* f = reinterpret_cast<tagFIGURE*>(buf + 70);
    f->P1 = CDPoint(1.5, -2.5);
    CDPoint p = f->P1;
    f->P2 = p + CDPoint(1, 1);
    f->P2.Offset(1, 0);
    // P2 was set to (1.5 + 1, -2.5 + 1) and then moved by (1, 0), giving (3.5, -1.5). The offset
    // must therefore change the record itself and not a converted copy.
    EXPECT_EQ(f->GetPoint(2).x, 3.5);
    EXPECT_EQ(f->GetPoint(2).y, -1.5);
    f->SetPoint(3, CDPoint(9, 9));
    EXPECT_EQ(CDPoint(f->P3).GetLength(), std::hypot(9.0, 9.0));
}

TEST(Figure, LineRectangleIsNeverEmpty) {
    CDRect r = GetOutRect(Line(0, 5, 10, 5));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 10);
    EXPECT_NEAR(r.top, 5 - 0.00002, 1e-12);
    EXPECT_NEAR(r.bottom, 5 + 0.00002, 1e-12);
    CDRect v = GetOutRect(Line(3, 9, 3, 1));
    EXPECT_NEAR(v.right - v.left, 0.00004, 1e-12);
    EXPECT_EQ(v.top, 1);
    EXPECT_EQ(v.bottom, 9);
    EXPECT_FALSE(GetOutRect(Line(2, 2, 2, 2)).IsRectEmpty());
}

TEST(Figure, ExactRectangleMatchesDenseSamplingAndLiesInTheQuickOne) {
    // The curves differ in how their extremes are found. In the second, the y derivative reduces
    // to 30(1 - 2t), so its one extreme is 7.5 at t = 0.5. In the last, the derivative is constant
    // and the ends alone set the rectangle.
    const tagFIGURE cases[] = {
        Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(-5, -20), CDPoint(6, 1)), // S-shaped
        Bezier(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0)),
        Bezier(CDPoint(-3, 4), CDPoint(8, 8), CDPoint(-9, 1), CDPoint(2, -7)),
        Bezier(CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 2), CDPoint(3, 3)),
    };
    for (const tagFIGURE& f : cases) {
        const CDRect exact = GetOutRect(f);
        const auto sampled = SampledBox(Samples(f, 200000));
        EXPECT_NEAR(exact.left, sampled.left, 1e-6);
        EXPECT_NEAR(exact.right, sampled.right, 1e-6);
        EXPECT_NEAR(exact.top, sampled.top, 1e-6);
        EXPECT_NEAR(exact.bottom, sampled.bottom, 1e-6);
        const CDRect quick = GetQuickOutRect(f);
        EXPECT_TRUE(exact.IsInside(&quick));
        EXPECT_TRUE(exact.PtInRect(CDPoint(f.P0)) && exact.PtInRect(CDPoint(f.P3)));
    }
    // The S-shaped curve's control points span 40 in y while the curve itself spans only about 11.
    // The margin of 10 proves that the quick rectangle is really the looser one here.
    const CDRect s = GetOutRect(cases[0]), q = GetQuickOutRect(cases[0]);
    EXPECT_GT(q.bottom - q.top, s.bottom - s.top + 10);
}

TEST(Figure, ConicRectanglesMatchDenseSampling) {
    const CDPoint c(3, -2);
    // Direction 1 runs with growing angle and 0 the other way round. The last two arcs share their
    // ends but differ in passing angle 0: the first reaches x = 3 + 4 = 7, the second only 3 +
    // 4cos(0.5), about 6.51.
    const tagFIGURE cases[] = {
        Conic(FIGURE_ELLIPSE, c, 5, 3, 0.4, 0, 0, 1),
        Conic(FIGURE_ELLIPSE, c, 2, 2, 0, 0, 0, 1),
        Conic(FIGURE_ARC, c, 5, 3, 0.4, 0.3, 2.0, 1),
        Conic(FIGURE_ARC, c, 5, 3, 0.4, 0.3, 2.0, 0), // the complementary arc
        Conic(FIGURE_ARC, c, 4, 4, 0, -0.5, 0.5, 1),
        Conic(FIGURE_ARC, c, 4, 4, 0, -0.5, 0.5, 0),
    };
    for (const tagFIGURE& f : cases) {
        const CDRect r = GetOutRect(f);
        const auto s = SampledBox(Samples(f, 100000));
        EXPECT_NEAR(r.left, s.left, 1e-4) << f.type << " " << f.direction;
        EXPECT_NEAR(r.right, s.right, 1e-4);
        EXPECT_NEAR(r.top, s.top, 1e-4);
        EXPECT_NEAR(r.bottom, s.bottom, 1e-4);
        // For conics the quick rectangle must equal the exact one, not just contain it.
        const CDRect q = GetQuickOutRect(f);
        EXPECT_TRUE(q == r);
    }
}

TEST(Figure, UnknownTypesHaveNoRectangleAndNoLength) {
    tagFIGURE f = Line(1, 2, 3, 4);
    // Only the type changes and the points stay usable, so the null results can come only from the
    // type.
    f.type = 5;
    EXPECT_TRUE(GetOutRect(f).IsRectNull());
    EXPECT_TRUE(GetQuickOutRect(f).IsRectNull());
    EXPECT_EQ(GetLineLength(f), 0.0);
}

TEST(Figure, EllipseParametersComeFromTheFociAndTheStartPoint) {
    // Half axes of 5 and 3 put the foci 4 from the centre. The distances from the start point to
    // both foci add up to 2a = 10, and b follows as sqrt(25 - 16) = 3.
    const tagFIGURE f = Conic(FIGURE_ARC, CDPoint(1, 2), 5, 3, 0.7, 1.1, 2.0, 1);
    CDPoint c;
    double a, b, angle;
    GetEllipseParas(f, c, a, b, angle);
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 2);
    EXPECT_NEAR(a, 5, 1e-12);
    EXPECT_NEAR(b, 3, 1e-12);
    EXPECT_NEAR(angle, 0.7, 1e-12);
    // A focus on the centre is a circle of radius |P0 - P1| with angle 0.
    tagFIGURE circle = Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 2, 2, 0, 1.0, 1.0, 1);
    GetEllipseParas(circle, c, a, b, angle);
    EXPECT_NEAR(a, 2, 1e-12);
    EXPECT_NEAR(b, 2, 1e-12);
    EXPECT_EQ(angle, 0);
}

TEST(Figure, LengthsMatchDenseSampling) {
    // The unit circle about the origin, from (1, 0).
    const tagFIGURE circle = Ellipse(CDPoint(0, 0), 1, 1);
    EXPECT_NEAR(GetLineLength(circle), 2 * M_PI, 1e-6);
    const tagFIGURE cases[] = {
        Line(0, 0, 3, 4),
        Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(-5, -20), CDPoint(6, 1)),
        Conic(FIGURE_ELLIPSE, CDPoint(2, 2), 5, 3, 0.4, 0, 0, 1),
        Conic(FIGURE_ARC, CDPoint(2, 2), 5, 3, 0.4, 0.3, 2.0, 1),
        Conic(FIGURE_ARC, CDPoint(2, 2), 5, 3, 0.4, 0.3, 2.0, 0),
        Conic(FIGURE_ARC, CDPoint(0, 0), 1, 1, 0, 0, M_PI / 2, 1),
        Conic(FIGURE_ARC, CDPoint(0, 0), 1, 1, 0, 0, M_PI / 2, 0),
    };
    for (const tagFIGURE& f : cases)
        EXPECT_NEAR(GetLineLength(f), SampledLength(Samples(f, 200000)), 1e-5)
            << f.type << " " << f.direction;
    EXPECT_NEAR(GetLineLength(cases[5]), M_PI / 2, 1e-6);
    EXPECT_NEAR(GetLineLength(cases[6]), 3 * M_PI / 2, 1e-6);
    CFigureArray a;
    for (const tagFIGURE& f : cases)
        a.Add(f);
    double sum = 0;
    for (const tagFIGURE& f : cases)
        sum += GetLineLength(f);
    // The sum is built in the order of the array, so only rounding in the last places may differ.
    EXPECT_DOUBLE_EQ(GetLineLength(a), sum);
}

TEST(Figure, ReverseFigByType) {
    const tagFIGURE line = Line(1, 2, 3, 4);
    tagFIGURE r = line;
    r.lastWord = 77;
    ReverseFig(r);
    EXPECT_EQ(CDPoint(r.P0), CDPoint(3, 4));
    EXPECT_EQ(CDPoint(r.P3), CDPoint(1, 2));
    EXPECT_EQ(r.lastWord, 77);

    // A full ellipse starts and ends at the same point, so reversing it changes only the direction
    // flag.
    tagFIGURE e = Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 3, 2, 0, 0, 0, 5);
    const tagFIGURE e0 = e;
    ReverseFig(e);
    EXPECT_EQ(e.direction, 0); // any non-zero value toggles to 0
    EXPECT_EQ(CDPoint(e.P0), CDPoint(e0.P0));
    ReverseFig(e);
    EXPECT_EQ(e.direction, 1);

    // An arc needs both changes: with its ends swapped but the direction kept, it would become the
    // complementary arc.
    tagFIGURE arc = Conic(FIGURE_ARC, CDPoint(0, 0), 3, 2, 0, 0.2, 1.0, 1);
    const tagFIGURE arc0 = arc;
    ReverseFig(arc);
    EXPECT_EQ(arc.direction, 0);
    EXPECT_EQ(CDPoint(arc.P0), CDPoint(arc0.P3));
    EXPECT_EQ(CDPoint(arc.P3), CDPoint(arc0.P0));
    // The reversed arc covers the same points.
    EXPECT_NEAR(GetLineLength(arc), GetLineLength(arc0), 1e-9);

    tagFIGURE bz = Bezier(CDPoint(0, 0), CDPoint(1, 5), CDPoint(2, 6), CDPoint(3, 0));
    ReverseFig(bz);
    EXPECT_EQ(CDPoint(bz.P0), CDPoint(3, 0));
    EXPECT_EQ(CDPoint(bz.P1), CDPoint(2, 6));
    EXPECT_EQ(CDPoint(bz.P2), CDPoint(1, 5));
    EXPECT_EQ(CDPoint(bz.P3), CDPoint(0, 0));

    // A figure of unknown type must come back unchanged, because the meaning of its points is not
    // known.
    tagFIGURE odd = Line(1, 2, 3, 4);
    odd.type = 9;
    const tagFIGURE odd0 = odd;
    ReverseFig(odd);
    EXPECT_TRUE(SameFigure(odd, odd0));
}

TEST(Figure, ReverseFigureArrayRunsTheChainBackwards) {
    CFigureArray a;
    a.Add(Line(0, 0, 1, 0));
    a.Add(Bezier(CDPoint(1, 0), CDPoint(2, 1), CDPoint(3, 1), CDPoint(4, 0)));
    a.Add(Line(4, 0, 4, 4));
    CFigureArray orig;
    for (int i = 0; i < 3; ++i)
        orig.Add(a[i]);
    // Both the order of the figures and each figure must be reversed, or the joints checked below
    // would break. The odd count matters: the middle figure has no partner to swap with and is
    // easily missed.
    ReverseFigureArray(a);
    EXPECT_EQ(CDPoint(a[0].P0), CDPoint(4, 4));
    EXPECT_EQ(CDPoint(a[1].P0), CDPoint(4, 0)); // the middle figure reversed in place
    EXPECT_EQ(CDPoint(a[1].P1), CDPoint(3, 1));
    EXPECT_EQ(CDPoint(a[2].P3), CDPoint(0, 0));
    for (int i = 0; i + 1 < 3; ++i)
        EXPECT_EQ(CDPoint(a[i].P3), CDPoint(a[i + 1].P0));
    ReverseFigureArray(a);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameFigure(a[i], orig[i]));
    CFigureArray empty;
    ReverseFigureArray(empty);
    EXPECT_EQ(empty.GetSizes(), 0);
}

TEST(Figure, BezierParasCopyTheFourPoints) {
    const tagFIGURE f = Bezier(CDPoint(0, 1), CDPoint(2, 3), CDPoint(4, 5), CDPoint(6, 7));
    CArray<CDPoint, CDPoint> pts;
    // The array form appends, so the earlier element stays at 0 and P3 lands at index 4. The
    // buffer form below writes from index 0 and needs room for four points.
    pts.Add(CDPoint(-1, -1));
    GetBezierParas(f, pts);
    ASSERT_EQ(pts.GetSize(), 5);
    EXPECT_EQ(pts[0].x, -1);
    EXPECT_EQ(pts[4].y, 7);
    CDPoint buf[4];
    GetBezierParas(f, buf);
    EXPECT_EQ(buf[2].x, 4);
}

} // namespace
