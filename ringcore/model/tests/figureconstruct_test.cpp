#include "ringcore/model/figureconstruct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geombase/measure.h"
#include "geombase/outline.h"
#include "ringcore/model/figurebuild.h"
#include "figgeom_util.h"

using namespace figgeom_test;

namespace {

// |x^2/a^2 + y^2/b^2 - 1| of a point in the ellipse's own frame.
double EllipseResidual(const CDPoint& p, const CDPoint& c, double a, double b, double angle) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double x = dx * std::cos(angle) + dy * std::sin(angle),
                 y = -dx * std::sin(angle) + dy * std::cos(angle);
    return std::fabs(x * x / (a * a) + y * y / (b * b) - 1);
}

TEST(FigureConstruct, CircleThroughThreePoints) {
    CDPoint pts[3] = {CDPoint(0, 0), CDPoint(2, 0), CDPoint(1, 1)};
    CDPoint c;
    double r;
    EXPECT_EQ(GetCircleCenterbyPassPoints(pts, c, r), 1);
    EXPECT_TRUE(SamePoint(c, CDPoint(1, 0), 1e-12));
    EXPECT_NEAR(r, 1, 1e-12);
    CDPoint line[3] = {CDPoint(0, 0), CDPoint(2, 2), CDPoint(5, 5)};
    EXPECT_EQ(GetCircleCenterbyPassPoints(line, c, r), 0);
    EXPECT_TRUE(SamePoint(c, CDPoint(1, 1), 1e-12));
    EXPECT_NEAR(r, std::sqrt(2.0), 1e-12);
}

TEST(FigureConstruct, QuickArcSpansTheRectangle) {
    CDPoint c, s, e;
    double r;
    EXPECT_EQ(GetQuickArcPara(CDRect(0, 0, 10, 2), 0, c, r, s, e), 1);
    EXPECT_TRUE(SamePoint(s, CDPoint(0, 2), 0));
    EXPECT_TRUE(SamePoint(e, CDPoint(10, 2), 0));
    // The circle through (0, 2), (5, 0), (10, 2): centre (5, 7.25), radius 7.25.
    EXPECT_TRUE(SamePoint(c, CDPoint(5, 7.25), 1e-9));
    EXPECT_NEAR(r, 7.25, 1e-9);
    // The other style bulges the other way; the result is still the direction word that makes
    // the arc pass through the middle point.
    for (int style : {0, 1}) {
        const int dir = GetQuickArcPara(CDRect(0, 0, 10, 2), style, c, r, s, e);
        const tagFIGURE arc = Arc(c, s, e, WORD(dir));
        const std::vector<LPoint> pts = Samples(arc, 20000);
        const CDPoint middle(5, style == 0 ? 0 : 2);
        EXPECT_LT(double(SampledDistance(pts, LPoint{middle.x, middle.y})), 1e-6) << style;
        EXPECT_LT(GetLineLength(arc), 12) << style; // the short arc
    }
    EXPECT_EQ(GetQuickArcPara(CDRect(0, 0, 10, 2), 1, c, r, s, e), 0);
    EXPECT_TRUE(SamePoint(s, CDPoint(0, 0), 0));
}

TEST(FigureConstruct, EllipseFigureIsFourQuarterArcs) {
    const CDPoint c(2, -1);
    struct Case {
        double a, b, angle;
    } cases[] = {{5, 3, 0.4}, {4, 4, 0}, {6, 2, 1.570796325}, {3, 1, -2.2}, {3, 1, 9.0}};
    for (const Case& k : cases) {
        CFigureArray quarters;
        quarters.Add(Line(0, 0, 1, 1)); // the array is not emptied
        GetEllipseFigure(quarters, c, k.a, k.b, k.angle);
        ASSERT_EQ(quarters.GetSizes(), 5);
        const double angle = std::fmin(std::fmax(k.angle, -6.2831853), 6.2831853);
        LD total = 0;
        for (int i = 1; i <= 4; ++i) {
            const tagFIGURE f = quarters[i];
            EXPECT_EQ(f.type, FIGURE_ARC);
            EXPECT_EQ(f.direction, 1);
            EXPECT_EQ(f.lastWord, 0);
            EXPECT_LT(EllipseResidual(f.P0, c, k.a, k.b, angle), 1e-9);
            EXPECT_TRUE(SamePoint(CDPoint(f.P3), CDPoint(quarters[i % 4 + 1].P0), 0)); // chained and closed
            // Each is a quarter of the ellipse.
            total += SampledLength(Samples(f, 10000));
            EXPECT_NEAR(GetLineLength(f), GetLengthEllipse(c, k.a, k.b) / 4, 1e-5);
            if (k.a == k.b)
                EXPECT_TRUE(SamePoint(CDPoint(f.P2), c, 0));
            else
                EXPECT_NEAR((CDPoint(f.P2) - c).GetLength(), std::sqrt(k.a * k.a - k.b * k.b), 1e-12);
        }
        EXPECT_NEAR(double(total), GetLengthEllipse(c, k.a, k.b), 1e-5);
        // The first quarter starts at the end of the a axis.
        const CDPoint start(c.x + k.a * std::cos(angle), c.y + k.a * std::sin(angle));
        EXPECT_TRUE(SamePoint(CDPoint(quarters[1].P0), start, 1e-9));
    }
    // Only ellipses given with a >= b >= 1e-5.
    for (const Case& k : {Case{2, 3, 0}, Case{0.000001, 0.000001, 0}, Case{3, 0, 0}}) {
        CFigureArray none;
        GetEllipseFigure(none, c, k.a, k.b, k.angle);
        EXPECT_EQ(none.GetSizes(), 0);
    }
}

TEST(FigureConstruct, EllipticArcSplitsAtTheAxisPoints) {
    const CDPoint c(1, 2);
    const double a = 6, b = 3, angle = 0.5;
    struct Case {
        double t0, t1; // eccentric angles of start and end
        int figures;
    } cases[] = {
        {0.2, 1.0, 1},                   // inside quadrant 0
        {1.0, 0.2, 5},                   // nearly all the way round
        {0.2, 2.0, 2},                   // into quadrant 1
        {2.0, 0.2, 4},                   // from quadrant 1 round to quadrant 0
        {-0.5, 0.5, 2},                  // across the a axis
        {3.0, 4.0, 2},                   // across the -a axis
        {0.0, M_PI / 2, 1},              // from axis to axis
        {M_PI / 2, M_PI, 1},             // the second quarter
        {M_PI, 2 * M_PI, 2},             // half the ellipse from its -a end
        {-M_PI / 2, M_PI / 2, 2},        // from -b to +b through +a
        {0.3, 0.3 + 2 * M_PI - 0.01, 5}, // almost whole
    };
    for (const Case& k : cases) {
        const CDPoint start = EllipsePoint(c, a, b, angle, k.t0);
        const CDPoint end = EllipsePoint(c, a, b, angle, k.t1);
        CFigureArray figs;
        const int n = GetEArcFigure(figs, c, a, b, angle, start, end);
        EXPECT_EQ(n, k.figures) << k.t0 << " " << k.t1;
        ASSERT_EQ(figs.GetSizes(), n);
        EXPECT_TRUE(SamePoint(CDPoint(figs[0].P0), start, 1e-9));
        EXPECT_TRUE(SamePoint(CDPoint(figs[n - 1].P3), end, 1e-9));
        LD total = 0;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(figs[i].type, FIGURE_ARC);
            EXPECT_EQ(figs[i].direction, 1);
            if (i + 1 < n) {
                EXPECT_TRUE(SamePoint(CDPoint(figs[i].P3), CDPoint(figs[i + 1].P0), 1e-12));
            }
            total += SampledLength(Samples(figs[i], 5000));
        }
        // Together the figures run once from start to end with growing angle.
        tagFIGURE whole = Conic(FIGURE_ARC, c, a, b, angle, k.t0, k.t1, 1);
        EXPECT_NEAR(double(total), double(SampledLength(Samples(whole, 20000))), 1e-5) << k.t0 << " " << k.t1;
    }
    // Points off the ellipse are taken onto it along their rays.
    CFigureArray figs;
    ASSERT_EQ(GetEArcFigure(figs, CDPoint(0, 0), 4, 2, 0, CDPoint(8, 0), CDPoint(0, 0.5)), 1);
    EXPECT_TRUE(SamePoint(CDPoint(figs[0].P0), CDPoint(4, 0), 1e-12));
    EXPECT_TRUE(SamePoint(CDPoint(figs[0].P3), CDPoint(0, 2), 1e-8));
    EXPECT_EQ(GetEArcFigure(figs, c, 2, 3, 0, CDPoint(3, 2), c), 0);
    EXPECT_EQ(GetEArcFigure(figs, c, 0.000001, 0.000001, 0, CDPoint(3, 2), c), 0);
    EXPECT_EQ(figs.GetSizes(), 1);
}

TEST(FigureConstruct, SlantRectIsFourLinesRoundTheTurnedCorners) {
    CFigureArray figs;
    figs.Add(Line(9, 9, 8, 8));
    const double angle = 0.6;
    GetSlantRect(figs, CDPoint(1, 1), CDPoint(7, 5), angle);
    ASSERT_EQ(figs.GetSizes(), 4); // emptied first
    EXPECT_TRUE(ChainsClosed(figs, 0));
    const CDPoint m(4, 3);
    const LD area = ShoelaceArea(ChainSamples(figs, 10));
    EXPECT_NEAR(double(std::fabs(area)), 24, 1e-9);
    for (int i = 0; i < 4; ++i) {
        const tagFIGURE f = figs[i];
        EXPECT_EQ(f.type, FIGURE_LINE);
        EXPECT_TRUE(SamePoint(CDPoint(f.P1), CDPoint(0, 0), 0));
        EXPECT_TRUE(SamePoint(CDPoint(f.P2), CDPoint(0, 0), 0));
        // The corners are those of the rectangle turned about its centre.
        EXPECT_NEAR((CDPoint(f.P0) - m).GetLength(), std::sqrt(13.0), 1e-12);
    }
    const CDPoint first = CDPoint(figs[0].P0) - m;
    EXPECT_NEAR(std::atan2(first.y, first.x), std::atan2(-2.0, -3.0) + angle, 1e-12);
}

// 1 when p lies inside the closed polygon of the ring's points (even-odd rule).
bool Inside(const CFigureArray& ring, const CDPoint& p) {
    bool in = false;
    for (int i = 0; i < ring.GetSizes(); ++i) {
        const CDPoint a = ring.ElementAt(i).P0, b = ring.ElementAt(i).P3;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

TEST(FigureConstruct, SuitableBorderCoversOneSideOfTheLine) {
    const CDRect rect(0, 0, 20, 10);
    struct Case {
        CDPoint p1, p2;
    } cases[] = {{CDPoint(-3, 4), CDPoint(30, 4)},
                 {CDPoint(5, 0), CDPoint(12, 10)},
                 {CDPoint(15, -1), CDPoint(3, 11)},
                 {CDPoint(8, 2), CDPoint(8, 3)},
                 {CDPoint(4, 4), CDPoint(4, 4)}};
    for (const Case& k : cases) {
        CRingArray set;
        EXPECT_EQ(GetSuitableBorder(set, rect, k.p1, k.p2), 1);
        ASSERT_EQ(set.GetRingNumbers(), 1);
        CFigureArray ring;
        set.GetRing(ring, 0);
        ASSERT_EQ(ring.GetSizes(), 4);
        EXPECT_TRUE(ChainsClosed(ring, 0));
        const bool horizontal = std::fabs(k.p1.y - k.p2.y) <= 0.00001;
        // Every point of the rectangle off the line: inside the ring exactly when it lies on the
        // covered side (above a horizontal line, else on the side of smaller x).
        for (double x = 0.25; x < 20; x += 0.5)
            for (double y = 0.25; y < 10; y += 0.5) {
                const CDPoint p(x, y);
                bool covered;
                if (horizontal) {
                    covered = y < k.p1.y;
                } else {
                    const double xl = k.p1.x + (y - k.p1.y) * (k.p2.x - k.p1.x) / (k.p2.y - k.p1.y);
                    if (std::fabs(xl - x) < 1e-9) continue;
                    covered = x < xl;
                }
                EXPECT_EQ(Inside(ring, p), covered) << x << " " << y;
            }
    }
}

TEST(FigureConstruct, StretchOfLinesAndEllipses) {
    const tagFIGURE line = Stretch(Line(1, 1, 2, 2), CDPoint(1, 1), 2, 3);
    EXPECT_TRUE(SamePoint(CDPoint(line.P0), CDPoint(1, 1), 0));
    EXPECT_TRUE(SamePoint(CDPoint(line.P3), CDPoint(3, 4), 0));
    // The scaled ellipse holds the scaled points of the old one.
    const CDPoint o(-2, 5);
    struct Case {
        double a, b, angle, sx, sy;
    } cases[] = {{5, 3, 0, 2, 0.5},
                 {5, 3, 1.570796325, 0.5, 3},
                 {2, 2, 0.3, 2, 1},
                 {4, 1, 0, -1, 2},
                 {4, 1, 3.14159265, 1.5, -1}};
    for (const Case& k : cases) {
        for (WORD type : {FIGURE_ELLIPSE, FIGURE_ARC}) {
            const tagFIGURE f = Conic(type, CDPoint(3, 1), k.a, k.b, k.angle, 0.4, 2.1, 1);
            const tagFIGURE g = Stretch(f, o, k.sx, k.sy);
            EXPECT_EQ(g.type, type);
            CDPoint c;
            double a, b, angle;
            GetEllipseParas(g, c, a, b, angle);
            EXPECT_GE(a, b - 1e-9);
            // (A circular arc is rebuilt on the circle through three of its scaled points.)
            const bool circularArc = type == FIGURE_ARC && k.a == k.b;
            for (double t : {0.0, 0.7, 1.9, 3.3, 5.0}) {
                if (circularArc) break;
                const CDPoint p = EllipsePoint(CDPoint(3, 1), k.a, k.b, k.angle, t);
                const CDPoint q(o.x + (p.x - o.x) * k.sx, o.y + (p.y - o.y) * k.sy);
                EXPECT_LT(EllipseResidual(q, c, a, b, angle), 1e-7) << k.a << " " << k.sx << " " << k.sy;
            }
            if (type == FIGURE_ARC) {
                // The ends are the scaled ends; a mirror turns the arc's sense.
                const CDPoint p0 = f.P0, p3 = f.P3;
                EXPECT_TRUE(SamePoint(CDPoint(g.P0),
                                      CDPoint(o.x + (p0.x - o.x) * k.sx, o.y + (p0.y - o.y) * k.sy), 1e-6))
                    << k.a << " " << k.sx << " " << k.sy;
                EXPECT_TRUE(SamePoint(CDPoint(g.P3),
                                      CDPoint(o.x + (p3.x - o.x) * k.sx, o.y + (p3.y - o.y) * k.sy), 1e-6));
                EXPECT_EQ(g.direction, k.sx * k.sy < 0 ? 0 : 1);
            } else {
                EXPECT_EQ(g.direction, 1); // a whole ellipse keeps its word
            }
        }
    }
    // A circle scaled by a negative factor keeps its direction word; an arc mirrored in x
    // toggles it.
    const tagFIGURE circle = Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 2, 2, 0, 0, 0, 1);
    EXPECT_EQ(Stretch(circle, CDPoint(0, 0), -2, 2).direction, 1);
    const tagFIGURE arc = Conic(FIGURE_ARC, CDPoint(0, 0), 5, 3, 0, 0.2, 1.2, 1);
    EXPECT_EQ(Stretch(arc, CDPoint(0, 0), -1, 1).direction, 0);
    // A circle's parameters scaled by (2, 1): a = 4, b = 2, angle 0.
    CDPoint c(1, 1);
    double a = 2, b = 2, angle = 0.3;
    EXPECT_EQ(StretchEllipse(c, a, b, angle, CDPoint(0, 0), 2, 1), 1);
    EXPECT_DOUBLE_EQ(a, 4);
    EXPECT_DOUBLE_EQ(b, 2);
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(SamePoint(c, CDPoint(2, 1), 0));
    // Growing the minor axis past the major one turns the ellipse a quarter turn.
    a = 3, b = 2, angle = 0;
    StretchEllipse(c, a, b, angle, CDPoint(0, 0), 1, 3);
    EXPECT_DOUBLE_EQ(a, 6);
    EXPECT_DOUBLE_EQ(b, 3);
    EXPECT_NEAR(angle, 1.570796325 - 6.2831853, 1e-12);
}

TEST(FigureConstruct, StretchOfCircularArcs) {
    // General case: the circle through the scaled ends and the scaled middle.
    const tagFIGURE arc = Conic(FIGURE_ARC, CDPoint(0, 0), 4, 4, 0, 0.3, 2.0, 1);
    const tagFIGURE g = Stretch(arc, CDPoint(1, -1), 1.5, 1.2);
    CDPoint c;
    double a, b, angle;
    GetEllipseParas(g, c, a, b, angle);
    EXPECT_NEAR(a, b, 1e-9);
    const CDPoint mid = EllipsePoint(CDPoint(0, 0), 4, 4, 0, 1.15);
    const CDPoint smid(1 + (mid.x - 1) * 1.5, -1 + (mid.y + 1) * 1.2);
    EXPECT_NEAR((smid - c).GetLength(), a, 1e-9);
    EXPECT_EQ(g.direction, 1);
    // Special case: stretched about its middle point, the arc keeps its circle and is cut
    // again at the scaled chord.
    const tagFIGURE top =
        Conic(FIGURE_ARC, CDPoint(0, 0), 5, 5, 0, M_PI / 4, 3 * M_PI / 4, 1); // middle (0, 5)
    const tagFIGURE cut = Stretch(top, CDPoint(0, 5), 1, 0.5);
    EXPECT_TRUE(SamePoint(CDPoint(cut.P1), CDPoint(0, 0), 1e-12));
    const double y = 5 + (5 * std::sqrt(0.5) - 5) * 0.5; // the scaled chord
    const double x = std::sqrt(25 - y * y);
    EXPECT_TRUE(SamePoint(CDPoint(cut.P0), CDPoint(x, y), 1e-9));
    EXPECT_TRUE(SamePoint(CDPoint(cut.P3), CDPoint(-x, y), 1e-9));
    EXPECT_EQ(cut.direction, 1);
    // Past the centre the circle flips over the middle point and the arc turns.
    const tagFIGURE flat = Stretch(top, CDPoint(0, 5), 1, -2.0);
    EXPECT_TRUE(SamePoint(CDPoint(flat.P1), CDPoint(0, 10), 1e-12));
    EXPECT_EQ(flat.direction, 0);
    const double y2 = 5 + (5 * std::sqrt(0.5) - 5) * -2.0;
    EXPECT_NEAR((CDPoint(flat.P0) - CDPoint(0, 10)).GetLength(), 5, 1e-9);
    EXPECT_NEAR(flat.P0.y, y2, 1e-12);
    // Other types come back unchanged.
    tagFIGURE odd = Line(1, 2, 3, 4);
    odd.type = 4;
    const tagFIGURE same = Stretch(odd, CDPoint(0, 0), 3, 3);
    EXPECT_EQ(std::memcmp(&same, &odd, sizeof odd), 0);
}

TEST(FigureConstruct, StretchOfCircularArcsAboutTheirMiddleAndOfBeziers) {
    // A vertical chord is cut again like a horizontal one with x and y exchanged: the arc on
    // the right of the circle of radius 5, stretched in x about its middle point (5, 0).
    const tagFIGURE right = Conic(FIGURE_ARC, CDPoint(0, 0), 5, 5, 0, -M_PI / 4, M_PI / 4, 1);
    const double chord = 5 * std::sqrt(0.5);
    struct Case {
        double sx;
        double cx; // the centre after the cut
        WORD direction;
    } cases[] = {{0.5, 0, 1}, {-2, 10, 0}}; // past the centre the circle flips over the middle
    for (const Case& k : cases) {
        const tagFIGURE g = Stretch(right, CDPoint(5, 0), k.sx, 1);
        const double x = 5 + (chord - 5) * k.sx;
        const double h = std::sqrt(25 - (x - k.cx) * (x - k.cx));
        EXPECT_TRUE(SamePoint(CDPoint(g.P1), CDPoint(k.cx, 0), 1e-12)) << k.sx;
        EXPECT_TRUE(SamePoint(CDPoint(g.P2), CDPoint(k.cx, 0), 1e-12)) << k.sx;
        EXPECT_TRUE(SamePoint(CDPoint(g.P0), CDPoint(x, -h), 1e-9)) << k.sx; // P0 stays below
        EXPECT_TRUE(SamePoint(CDPoint(g.P3), CDPoint(x, h), 1e-9)) << k.sx;
        EXPECT_EQ(g.direction, k.direction) << k.sx;
    }
    // A slanted chord is left as it is.
    const tagFIGURE quarter = Conic(FIGURE_ARC, CDPoint(0, 0), 5, 5, 0, 0, M_PI / 2, 1);
    const tagFIGURE kept = Stretch(quarter, CDPoint(chord, chord), 0.5, 0.5);
    EXPECT_EQ(std::memcmp(&kept, &quarter, sizeof kept), 0);
    // Stretched about its middle so far that the scaled chord lies a diameter or more away, the
    // arc takes the general road: the circle through its scaled ends and middle.
    const tagFIGURE top = Conic(FIGURE_ARC, CDPoint(0, 0), 5, 5, 0, M_PI / 4, 3 * M_PI / 4, 1);
    const tagFIGURE tall = Stretch(top, CDPoint(0, 5), 1, 10);
    const CDPoint through[3] = {CDPoint(chord, 5 + (chord - 5) * 10), CDPoint(0, 5),
                                CDPoint(-chord, 5 + (chord - 5) * 10)};
    CDPoint c;
    double a, b, angle;
    GetEllipseParas(tall, c, a, b, angle);
    for (const CDPoint& p : through)
        EXPECT_NEAR((p - c).GetLength(), a, 1e-9);
    EXPECT_TRUE(SamePoint(CDPoint(tall.P0), through[0], 1e-9));
    EXPECT_EQ(tall.direction, 1);

    // A Bezier scales its four points and keeps its words.
    tagFIGURE bez = Bezier(CDPoint(1, 1), CDPoint(2, 5), CDPoint(4, -1), CDPoint(6, 2));
    bez.direction = 4;
    bez.lastWord = 9;
    const tagFIGURE sb = Stretch(bez, CDPoint(1, 2), 2, -3);
    const CDPoint expected[4] = {CDPoint(1, 5), CDPoint(3, -7), CDPoint(7, 11), CDPoint(11, 2)};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePoint(sb.GetPoint(i), expected[i], 0)) << i;
    EXPECT_EQ(sb.type, FIGURE_BEZIER);
    EXPECT_EQ(sb.direction, 4);
    EXPECT_EQ(sb.lastWord, 9);

    // An angle that is not a number counts as off the x axis (no undefined conversion to find
    // the nearest multiple of pi).
    CDPoint centre(0, 0);
    double sa = 3, sb2 = 2, nan = std::nan("");
    EXPECT_EQ(StretchEllipse(centre, sa, sb2, nan, CDPoint(0, 0), 2, 1), 1);
    EXPECT_EQ(sa, 4);
    EXPECT_EQ(sb2, 3);
    double huge = 1e30;
    EXPECT_EQ(StretchEllipse(centre, sa, sb2, huge, CDPoint(0, 0), 1, 1), 1);
}

} // namespace
