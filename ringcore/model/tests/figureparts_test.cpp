#include "ringcore/model/figureparts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ringcore/model/figurecross.h"
#include "ringcore/model/tests/ringbool_util.h"

using namespace ringbool_test;

namespace {

bool Exact(const tagFIGPOINT& a, const tagFIGPOINT& b) {
    return a.x == b.x && a.y == b.y;
}

// The Bezier's blossom B(r, s, t) in long double: the control points of the part from u to v
// are B(u,u,u), B(u,u,v), B(u,v,v), B(v,v,v).
LPoint Blossom(const tagFIGURE& f, LD r, LD s, LD t) {
    LPoint p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = L(f.GetPoint(k));
    const LD params[3] = {r, s, t};
    for (int level = 0; level < 3; ++level) {
        const LD u = params[level];
        for (int k = 0; k < 3 - level; ++k)
            p[k] = LPoint{(1 - u) * p[k].x + u * p[k + 1].x, (1 - u) * p[k].y + u * p[k + 1].y};
    }
    return p[0];
}

} // namespace

TEST(PartFig, LineParts) {
    const tagFIGURE line = Line(CDPoint(0, 0), CDPoint(10, 4));
    tagFIGURE f = line;
    EXPECT_EQ(GetPartFig(f, 0, 1), 1);
    EXPECT_TRUE(SameFigure(f, line));

    f = line;
    EXPECT_EQ(GetPartFig(f, 1, 0), 1);
    EXPECT_TRUE(Exact(f.P0, line.P3) && Exact(f.P3, line.P0));

    f = line;
    EXPECT_EQ(GetPartFig(f, 0.5, 0.5), 0);
    EXPECT_NEAR(f.P0.x, 5, 1e-15);

    f = line;
    f.lastWord = 41;
    EXPECT_EQ(GetPartFig(f, 0.25, 0.75), 1);
    EXPECT_NEAR(f.P0.x, 2.5, 1e-15);
    EXPECT_NEAR(f.P0.y, 1.0, 1e-15);
    EXPECT_NEAR(f.P3.x, 7.5, 1e-15);
    EXPECT_NEAR(f.P3.y, 3.0, 1e-15);
    EXPECT_EQ(f.type, FIGURE_LINE);
    EXPECT_EQ(f.lastWord, 41);
}

// Bezier parts against the blossom, for forward and backward parameter pairs.
TEST(PartFig, BezierPartsAreTheExactSubdivision) {
    const tagFIGURE bez = Bezier(CDPoint(-3, 1), CDPoint(4, 9), CDPoint(12, -7), CDPoint(15, 2));
    const std::vector<std::pair<double, double>> pairs = {{0.25, 0.75}, {0.75, 0.25}, {0.1, 0.9},  {0.0, 0.4},
                                                          {0.6, 1.0},   {1.0, 0.3},   {0.33, 0.34}};
    for (const auto& [t1, t2] : pairs) {
        tagFIGURE f = bez;
        f.lastWord = 9;
        EXPECT_EQ(GetPartFig(f, t1, t2), 1);
        EXPECT_EQ(f.type, FIGURE_BEZIER);
        EXPECT_EQ(f.lastWord, 9);
        const LD lo = std::fmin(t1, t2), hi = std::fmax(t1, t2);
        LPoint want[4] = {Blossom(bez, lo, lo, lo), Blossom(bez, lo, lo, hi), Blossom(bez, lo, hi, hi),
                          Blossom(bez, hi, hi, hi)};
        for (int k = 0; k < 4; ++k) {
            const LPoint w = t1 < t2 ? want[k] : want[3 - k];
            EXPECT_LT(double(Dist(L(f.GetPoint(k)), w)), 1e-12) << t1 << " " << t2 << " point " << k;
        }
    }
    // Ends at parameters 0 and 1 are the figure's own points, bit for bit.
    tagFIGURE f = bez;
    GetPartFig(f, 0, 0.6);
    EXPECT_TRUE(Exact(f.P0, bez.P0));
    f = bez;
    GetPartFig(f, 1, 0.3);
    EXPECT_TRUE(Exact(f.P0, bez.P3));
}

TEST(PartFig, WholeEllipseBecomesAnArc) {
    const Ellipse e{2, 1, 20, 8, 0.6};
    const tagFIGURE ellipse = MakeEllipse(e);
    tagFIGURE f = ellipse;
    EXPECT_EQ(GetPartFig(f, 0, 0.25), 1);
    EXPECT_EQ(f.type, FIGURE_ARC);
    EXPECT_EQ(f.direction, 1);
    EXPECT_TRUE(Exact(f.P0, ellipse.P0));
    EXPECT_TRUE(Exact(f.P1, ellipse.P1) && Exact(f.P2, ellipse.P2));
    // A quarter turn of the kernel's pi.
    EXPECT_LT(double(Dist(L(f.P3), e.At(1.570796325L))), 1e-12);

    f = ellipse;
    EXPECT_EQ(GetPartFig(f, 0.25, 0), 1);
    EXPECT_EQ(f.type, FIGURE_ARC);
    EXPECT_EQ(f.direction, 0);
    EXPECT_TRUE(Exact(f.P3, ellipse.P0));
    EXPECT_LT(double(Dist(L(f.P0), e.At(1.570796325L))), 1e-12);

    // The whole turn: its ends meet, so the part is empty.
    f = ellipse;
    EXPECT_EQ(GetPartFig(f, 0, 1), 0);
}

namespace {

struct ArcCase {
    const char* name;
    Ellipse e;
    LD from, to;
    WORD direction;
};

} // namespace

// Arc parts: the new ends are the arc's points at t1 and t2, the direction word follows the way
// the part runs, and the part's own parameters are the arc's, rescaled.
TEST(PartFig, ArcPartsFollowTheArc) {
    const Ellipse tilted{1, 2, 30, 12, 0.7};
    const Ellipse circle{4, 4, 15, 15, 0};
    const std::vector<ArcCase> arcs = {
        {"forward", tilted, 0.4, 2.9, 1},        {"backward", tilted, 2.9, 0.4, 0},
        {"forward over 0", tilted, 5.1, 1.3, 1}, {"backward over 0", tilted, 1.3, 5.1, 0},
        {"circle", circle, 1.0, 5.5, 1},         {"circle backward", circle, 5.5, 1.0, 0},
        {"word 5", tilted, 0.4, 2.9, 5},
    };
    const std::vector<std::pair<double, double>> pairs = {
        {0.2, 0.7}, {0.7, 0.2}, {0.0, 0.5}, {1.0, 0.1}, {0.05, 0.95}};
    for (const ArcCase& c : arcs) {
        const tagFIGURE arc = MakeArc(c.e, c.from, c.to, c.direction);
        const RefCurve ref = RefArc(c.e, c.from, c.to, c.direction);
        for (const auto& [t1, t2] : pairs) {
            const std::string what =
                std::string(c.name) + " " + std::to_string(t1) + "-" + std::to_string(t2);
            tagFIGURE f = arc;
            f.lastWord = 3;
            ASSERT_EQ(GetPartFig(f, t1, t2), 1) << what;
            EXPECT_EQ(f.type, FIGURE_ARC) << what;
            EXPECT_EQ(f.lastWord, 3) << what;
            EXPECT_TRUE(Exact(f.P1, arc.P1) && Exact(f.P2, arc.P2)) << what;
            const WORD expectDir = t1 < t2 ? c.direction : (c.direction == 0 ? 1 : 0);
            EXPECT_EQ(f.direction, expectDir) << what;
            // The kernel's short full turn moves points of an arc over angle 0 by a few 1e-7.
            EXPECT_LT(double(Dist(L(f.P0), ref.At(t1))), 1e-6) << what;
            EXPECT_LT(double(Dist(L(f.P3), ref.At(t2))), 1e-6) << what;
            for (LD s : {0.25L, 0.5L, 0.8L}) {
                CDPoint p = D(ref.At(t1 + (t2 - t1) * s));
                EXPECT_NEAR(GetFigurePara(f, p), double(s), 1e-6) << what << " at " << double(s);
            }
        }
    }
}

TEST(PartFig, ShortArcPartBecomesALine) {
    const Ellipse circle{0, 0, 10, 10, 0};
    tagFIGURE f = MakeArc(circle, 0, kPi / 2, 1);
    EXPECT_EQ(GetPartFig(f, 0.5, 0.5005), 1);
    EXPECT_EQ(f.type, FIGURE_LINE);
    EXPECT_LT(double(Dist(L(f.P0), circle.At(kPi / 4))), 1e-7);
    // Just above a tenth of a millimetre it stays an arc.
    f = MakeArc(circle, 0, kPi / 2, 1);
    EXPECT_EQ(GetPartFig(f, 0.5, 0.5065), 1);
    EXPECT_EQ(f.type, FIGURE_ARC);
}

TEST(PartFig, EmptyParts) {
    // Parameters within 1e-5.
    const Ellipse circle{0, 0, 10, 10, 0};
    tagFIGURE f = MakeArc(circle, 0, 2, 1);
    EXPECT_EQ(GetPartFig(f, 0.3, 0.300005), 0);
    // A closed Bezier loop cut from 0 to 1: its ends coincide.
    f = Bezier(CDPoint(0, 0), CDPoint(10, 10), CDPoint(-10, 10), CDPoint(0, 0));
    EXPECT_EQ(GetPartFig(f, 0, 1), 0);
    // Ends closer than 2e-5 with parameters well apart: a loop whose ends nearly meet.
    f = Bezier(CDPoint(0, 0), CDPoint(10, 10), CDPoint(-10, 10), CDPoint(0.00001, 0));
    EXPECT_EQ(GetPartFig(f, 0, 1), 0);
    // A figure of another type is left alone.
    tagFIGURE other = Line(CDPoint(1, 2), CDPoint(3, 4));
    other.type = 4;
    f = other;
    EXPECT_EQ(GetPartFig(f, 0.2, 0.8), 0);
    EXPECT_TRUE(SameFigure(f, other));
    // A parameter that is not a number leaves the figure alone too.
    const tagFIGURE bez = Bezier(CDPoint(0, 0), CDPoint(1, 2), CDPoint(3, 2), CDPoint(4, 0));
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        f = bez;
        EXPECT_EQ(GetPartFig(f, 0.2, bad), 0);
        EXPECT_EQ(GetPartFig(f, bad, 0.2), 0);
        EXPECT_TRUE(SameFigure(f, bez));
    }
}

TEST(MiddlePoint, OfEachKind) {
    tagFIGURE line = Line(CDPoint(2, 4), CDPoint(8, -2));
    CDPoint m = GetMiddlePoint(line);
    EXPECT_TRUE(m.x == 5 && m.y == 1);

    tagFIGURE bez = Bezier(CDPoint(0, 0), CDPoint(0, 1), CDPoint(1, 1), CDPoint(1, 0));
    m = GetMiddlePoint(bez);
    EXPECT_NEAR(m.x, 0.5, 1e-15);
    EXPECT_NEAR(m.y, 0.75, 1e-15);

    const Ellipse e{2, 1, 20, 8, 0.6};
    tagFIGURE ellipse = MakeEllipse(e);
    m = GetMiddlePoint(ellipse);
    EXPECT_LT(double(Dist(L(m), e.At(kPi))), 1e-12);

    for (WORD direction : {WORD(1), WORD(0)}) {
        const LD from = direction ? 5.1L : 1.3L, to = direction ? 1.3L : 5.1L;
        tagFIGURE arc = MakeArc(e, from, to, direction);
        m = GetMiddlePoint(arc);
        EXPECT_LT(double(Dist(L(m), RefArc(e, from, to, direction).At(0.5))), 1e-6) << direction;
    }
    // Equal end angles count as a whole turn: the middle lies opposite the ends.
    tagFIGURE loop = MakeArc(e, 1.0, 1.0, 1);
    m = GetMiddlePoint(loop);
    EXPECT_LT(double(Dist(L(m), e.At(1.0L + kPi))), 1e-6);

    tagFIGURE other = line;
    other.type = 9;
    m = GetMiddlePoint(other);
    EXPECT_TRUE(m.x == 0 && m.y == 0);
}

namespace {

tagFIGURE Reversed(tagFIGURE f) {
    ReverseFig(f);
    return f;
}

} // namespace

TEST(SameFigure, LinesAndBeziers) {
    tagFIGURE a = Line(CDPoint(0, 0), CDPoint(10, 5));
    tagFIGURE b = a;
    EXPECT_EQ(IsSameFigure(a, b), 1);
    b = Reversed(a);
    EXPECT_EQ(IsSameFigure(a, b), 1);
    EXPECT_TRUE(Exact(b.P0, a.P0) && Exact(b.P3, a.P3)) << "second turned to run the first's way";
    b = Line(CDPoint(0, 0), CDPoint(10, 5.001));
    EXPECT_EQ(IsSameFigure(a, b), 0);

    tagFIGURE s = Bezier(CDPoint(0, 0), CDPoint(3, 8), CDPoint(7, -8), CDPoint(10, 0));
    tagFIGURE t = Reversed(s);
    EXPECT_EQ(IsSameFigure(s, t), 1);
    EXPECT_TRUE(SameFigure(s, t));
    t = Bezier(CDPoint(0, 0), CDPoint(3, 8), CDPoint(7, -7), CDPoint(10, 0));
    EXPECT_EQ(IsSameFigure(s, t), 0);

    // A Bezier with a straight control polygon is a line.
    tagFIGURE straight = Bezier(CDPoint(0, 0), CDPoint(2, 1), CDPoint(6, 3), CDPoint(10, 5));
    tagFIGURE line = Reversed(a);
    EXPECT_EQ(IsSameFigure(straight, line), 1);
    EXPECT_EQ(straight.type, FIGURE_LINE);

    // Different types.
    const Ellipse circle{5, 0, 5, 5, 0};
    tagFIGURE arc = MakeArc(circle, kPi, 0, 0);
    tagFIGURE l = Line(arc.P0, arc.P3);
    EXPECT_EQ(IsSameFigure(arc, l), 0);
}

TEST(SameFigure, Arcs) {
    const Ellipse e{2, 1, 20, 8, 0.6};
    const Ellipse circle{4, 4, 15, 15, 0};
    tagFIGURE a = MakeArc(e, 0.5, 2.5, 1);
    tagFIGURE b = a;
    EXPECT_EQ(IsSameFigure(a, b), 1);
    b = Reversed(a);
    EXPECT_EQ(IsSameFigure(a, b), 1);
    EXPECT_TRUE(SameFigure(a, b));

    // The same arc given by the other focus.
    b = a;
    const CDPoint c = a.P1, f = a.P2;
    b.P2 = CDPoint(2 * c.x - f.x, 2 * c.y - f.y);
    EXPECT_EQ(IsSameFigure(a, b), 1);

    // Direction words count by their sense.
    b = a;
    b.direction = 5;
    EXPECT_EQ(IsSameFigure(a, b), 1);

    // Same ends, the other way round the ellipse.
    b = a;
    b.direction = 0;
    EXPECT_EQ(IsSameFigure(a, b), 0);

    // Circle arcs: both must be circles about the same centre.
    tagFIGURE ca = MakeArc(circle, 1.0, 2.0, 1);
    tagFIGURE cb = ca;
    EXPECT_EQ(IsSameFigure(ca, cb), 1);
    cb.P2 = CDPoint(cb.P2.x + 1, cb.P2.y);
    EXPECT_EQ(IsSameFigure(ca, cb), 0);

    // A whole ellipse is never the same.
    tagFIGURE w = MakeEllipse(e), v = w;
    EXPECT_EQ(IsSameFigure(w, v), 0);
}

// A loop whose ends meet passes the straightness test by its chord alone. It is no line: two
// different loops from one point are not the same, and neither is rewritten; the same loop is.
// A Bezier shrunk to a point still counts as a line.
TEST(SameFigure, LoopsWhoseEndsMeetStayBeziers) {
    const tagFIGURE loop = Bezier(CDPoint(0, 0), CDPoint(10, 10), CDPoint(-10, 10), CDPoint(0, 0));
    const tagFIGURE other = Bezier(CDPoint(0, 0), CDPoint(10, -10), CDPoint(-10, -10), CDPoint(0, 0));
    tagFIGURE a = loop, b = other;
    EXPECT_EQ(IsSameFigure(a, b), 0);
    EXPECT_TRUE(SameFigure(a, loop));
    EXPECT_TRUE(SameFigure(b, other));
    a = loop;
    b = loop;
    EXPECT_EQ(IsSameFigure(a, b), 1);
    EXPECT_EQ(a.type, FIGURE_BEZIER);
    EXPECT_EQ(b.type, FIGURE_BEZIER);

    tagFIGURE dot = Bezier(CDPoint(1, 1), CDPoint(1, 1.000001), CDPoint(1.000001, 1), CDPoint(1, 1));
    tagFIGURE point = Line(CDPoint(1, 1), CDPoint(1, 1));
    EXPECT_EQ(IsSameFigure(dot, point), 1);
    EXPECT_EQ(dot.type, FIGURE_LINE);
}

// Ends that match crosswise but shapes that differ: the second figure comes back as it was
// given, not turned (its ring would otherwise hold a figure running against its neighbours).
TEST(SameFigure, DifferentShapeWithCrosswiseEndsLeavesSecondUnturned) {
    const Ellipse e{2, 1, 20, 8, 0.6};
    struct Case {
        const char* name;
        tagFIGURE first, second;
    };
    tagFIGURE arc = MakeArc(e, 0.5, 2.5, 1);
    // The complementary arc from the other end, running with growing angle too.
    tagFIGURE other = MakeArc(e, 2.5, 0.5, 1);
    tagFIGURE other5 = other;
    other5.direction = 5;
    tagFIGURE bez = Bezier(CDPoint(0, 0), CDPoint(3, 8), CDPoint(7, -8), CDPoint(10, 0));
    tagFIGURE bez2 = Bezier(CDPoint(10, 0), CDPoint(8, 4), CDPoint(2, 4), CDPoint(0, 0));
    bez2.lastWord = 12;
    const std::vector<Case> cases = {
        {"arc", arc, other},
        {"arc word 5", arc, other5},
        {"bezier", bez, bez2},
    };
    for (Case c : cases) {
        const tagFIGURE given = c.second;
        EXPECT_EQ(IsSameFigure(c.first, c.second), 0) << c.name;
        EXPECT_TRUE(SameFigure(c.second, given)) << c.name;
    }
}
