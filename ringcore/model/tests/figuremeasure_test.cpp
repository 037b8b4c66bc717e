#include "ringcore/model/figuremeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/constants.h"
#include "ringcore/model/figurearray.h"
#include "figgeom_util.h"

using namespace figgeom_test;

namespace {

// Figures of every kind, including arcs both ways, arcs over several quadrants, tilted and
// circular conics, and Beziers with loops and control points far off the curve.
std::vector<tagFIGURE> MeasureCases() {
    const CDPoint c(3, -2);
    return {
        Line(0, 0, 3, 4),
        Line(-7.5, 2, 11, -6.25),
        Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(-5, -20), CDPoint(6, 1)), // S-shaped
        Bezier(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0)),
        Bezier(CDPoint(-3, 4), CDPoint(8, 8), CDPoint(-9, 1), CDPoint(2, -7)),  // a loop
        Bezier(CDPoint(1, 1), CDPoint(30, -4), CDPoint(-25, 9), CDPoint(2, 2)), // ends close
        Conic(FIGURE_ELLIPSE, c, 5, 3, 0.4, 0.7, 0.7, 1),
        Conic(FIGURE_ELLIPSE, c, 5, 3, 0.4, 0.7, 0.7, 0),
        Conic(FIGURE_ELLIPSE, c, 2.5, 2.5, 0, 0, 0, 1),
        Conic(FIGURE_ARC, c, 5, 3, 0.4, 0.3, 2.0, 1),
        Conic(FIGURE_ARC, c, 5, 3, 0.4, 0.3, 2.0, 0), // the other side of the ellipse
        Conic(FIGURE_ARC, c, 6, 1.5, -1.1, 2.5, -2.9, 1),
        Conic(FIGURE_ARC, c, 4, 4, 0, -0.5, 0.5, 1),
        Conic(FIGURE_ARC, c, 4, 4, 0, -0.5, 0.5, 0),
        Conic(FIGURE_ARC, CDPoint(0, 0), 1, 1, 0, 0, M_PI / 2, 0),
    };
}

TEST(FigureMeasure, LengthsAndBoxesAgreeWithDenseSampling) {
    CFigureArray all;
    LD total = 0;
    LBox union_{1e300L, -1e300L, 1e300L, -1e300L};
    for (const tagFIGURE& f : MeasureCases()) {
        const std::vector<LPoint> s = Samples(f, 50000);
        const LD len = SampledLength(s);
        EXPECT_NEAR(GetLineLength(f), double(len), 2e-6 * std::fmax(1.0, double(len)))
            << "type " << f.type << " dir " << f.direction;
        const LBox box = SampledBox(s);
        const CDRect r = GetOutRect(f);
        EXPECT_NEAR(r.left, double(box.left), 1e-5) << "type " << f.type << " dir " << f.direction;
        EXPECT_NEAR(r.right, double(box.right), 1e-5);
        EXPECT_NEAR(r.top, double(box.top), 1e-5);
        EXPECT_NEAR(r.bottom, double(box.bottom), 1e-5);
        // The quick box holds the exact one; for conics they are the same.
        const CDRect q = GetQuickOutRect(f);
        EXPECT_TRUE(r.IsInside(&q));
        if (f.type != FIGURE_BEZIER) {
            EXPECT_TRUE(q == r);
        }
        all.Add(f);
        total += len;
        union_.left = std::fmin(union_.left, box.left);
        union_.right = std::fmax(union_.right, box.right);
        union_.top = std::fmin(union_.top, box.top);
        union_.bottom = std::fmax(union_.bottom, box.bottom);
    }
    EXPECT_NEAR(GetLineLength(all), double(total), 1e-4);
    const CDRect r = all.GetOutRect();
    EXPECT_NEAR(r.left, double(union_.left), 1e-5);
    EXPECT_NEAR(r.right, double(union_.right), 1e-5);
    EXPECT_NEAR(r.top, double(union_.top), 1e-5);
    EXPECT_NEAR(r.bottom, double(union_.bottom), 1e-5);
}

TEST(FigureMeasure, KnownLengthsAndBoxes) {
    // The unit circle about the origin, from (1, 0).
    const tagFIGURE circle = Ellipse(CDPoint(0, 0), 1, 1);
    EXPECT_NEAR(GetLineLength(circle), 2 * M_PI, 1e-7);
    tagFIGURE odd = circle;
    odd.type = 5;
    EXPECT_EQ(GetLineLength(odd), 0.0);
    EXPECT_TRUE(GetOutRect(odd).IsRectNull());
    // A horizontal line gets a thin box centred on it.
    const CDRect h = GetOutRect(Line(0, 5, 10, 5));
    EXPECT_EQ(h.left, 0);
    EXPECT_EQ(h.right, 10);
    EXPECT_NEAR(h.bottom - h.top, 0.00004, 1e-12);
    EXPECT_NEAR((h.bottom + h.top) / 2, 5, 1e-12);
    // An S-shaped Bezier with its control points off the curve: the exact box lies inside the
    // control-point box and holds both ends.
    const tagFIGURE s = Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(-5, -20), CDPoint(6, 1));
    const CDRect e = GetOutRect(s), q = GetQuickOutRect(s);
    EXPECT_TRUE(e.IsInside(&q));
    EXPECT_LT(e.bottom - e.top, q.bottom - q.top - 10);
    EXPECT_TRUE(e.PtInRect(CDPoint(0, 0)) && e.PtInRect(CDPoint(6, 1)));
    EXPECT_TRUE(CFigureArray().GetOutRect().IsRectNull());
}

TEST(FigureMeasure, FigurePointWalksByArcLengthInTheDirectionOfTravel) {
    for (const tagFIGURE& f : MeasureCases()) {
        const std::vector<LPoint> s = Samples(f, 50000);
        const double len = double(SampledLength(s));
        for (double share : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            const double d = share * len;
            CDPoint p, dir;
            GetFigurePoint(f, p, dir, d);
            LPoint ref, refDir;
            SampledAt(s, d, ref, refDir);
            EXPECT_NEAR(p.x, double(ref.x), 1e-4)
                << "type " << f.type << " dir " << f.direction << " at " << share;
            EXPECT_NEAR(p.y, double(ref.y), 1e-4)
                << "type " << f.type << " dir " << f.direction << " at " << share;
            // The direction points the way the figure runs.
            const double n = dir.GetLength();
            ASSERT_GT(n, 0.0);
            const double cosine = (dir.x * double(refDir.x) + dir.y * double(refDir.y)) / n;
            EXPECT_GT(cosine, 0.999) << "type " << f.type << " dir " << f.direction << " at " << share;
        }
    }
}

TEST(FigureMeasure, WholeEllipseRunsLikeTheArcOfTheSameSense) {
    // A whole circle and an arc of nearly the whole circle from the same start, both ways:
    // points and directions agree along the way.
    const CDPoint c(1, 2);
    const double t0 = 0.3;
    for (WORD dir : {WORD(1), WORD(0)}) {
        const tagFIGURE whole = Conic(FIGURE_ELLIPSE, c, 4, 4, 0, t0, t0, dir);
        const double sweep = dir ? 2 * M_PI - 0.05 : -(2 * M_PI - 0.05);
        const tagFIGURE arc = Conic(FIGURE_ARC, c, 4, 4, 0, t0, t0 + sweep, dir);
        for (double d : {0.5, 3.0, 10.0, 20.0}) {
            CDPoint p1, d1, p2, d2;
            GetFigurePoint(whole, p1, d1, d);
            GetFigurePoint(arc, p2, d2, d);
            EXPECT_TRUE(SamePoint(p1, p2, 1e-4)) << dir << " " << d;
            EXPECT_GT((d1.x * d2.x + d1.y * d2.y) / (d1.GetLength() * d2.GetLength()), 0.9999)
                << dir << " " << d;
        }
        // A quarter of the way round lies a quarter turn on, with growing angle for word 1.
        CDPoint p, t;
        GetFigurePoint(whole, p, t, M_PI * 2);
        const double q = t0 + (dir ? M_PI / 2 : -M_PI / 2);
        EXPECT_TRUE(SamePoint(p, CDPoint(1 + 4 * std::cos(q), 2 + 4 * std::sin(q)), 1e-4))
            << p.x << " " << p.y;
        EXPECT_NEAR(std::remainder(std::atan2(t.y, t.x) - q - (dir ? M_PI / 2 : -M_PI / 2), 2 * M_PI), 0,
                    1e-6);
    }
}

TEST(FigureMeasure, FigurePointEnds) {
    const tagFIGURE b = Bezier(CDPoint(0, 0), CDPoint(1, 5), CDPoint(4, 5), CDPoint(6, 0));
    CDPoint p, dir;
    GetFigurePoint(b, p, dir, 0.0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_NEAR(dir.y / dir.x, 5.0, 1e-9); // the start tangent points at P1
    GetFigurePoint(b, p, dir, GetLineLength(b));
    EXPECT_EQ(p.x, 6.0);
    EXPECT_EQ(p.y, 0.0);
    GetFigurePoint(b, p, dir, GetLineLength(b) + 3.0); // clamped to the end
    EXPECT_EQ(p.x, 6.0);
    // A line is not clamped: beyond its end the point lies on its extension.
    GetFigurePoint(Line(0, 0, 3, 4), p, dir, 10.0);
    EXPECT_NEAR(p.x, 6.0, 1e-12);
    EXPECT_NEAR(p.y, 8.0, 1e-12);
    EXPECT_EQ(dir.x, 3.0);
    EXPECT_EQ(dir.y, 4.0);
    // Other types give their start and the chord.
    tagFIGURE odd = Line(1, 2, 4, 6);
    odd.type = 9;
    GetFigurePoint(odd, p, dir, 2.0);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(dir.x, 3.0);
    EXPECT_EQ(dir.y, 4.0);
}

TEST(FigureMeasure, DistanceAgreesWithDenseSampling) {
    const LPoint probes[] = {{0.5L, 0.25L}, {7, -3}, {-4, 9}, {3.01L, -2.02L}, {12, 1}, {2.5L, 0.5L}};
    for (const tagFIGURE& f : MeasureCases()) {
        const std::vector<LPoint> s = Samples(f, 20000);
        for (const LPoint& q : probes) {
            LD expected = SampledDistance(s, q);
            if (f.type == FIGURE_ARC) {
                // The kernel takes the ellipse's nearest point when it lies on the arc, else the
                // nearer end of the arc.
                tagFIGURE whole = f;
                whole.type = FIGURE_ELLIPSE;
                whole.P3 = whole.P0;
                whole.direction = 1;
                const std::vector<LPoint> e = Samples(whole, 20000);
                size_t best = 0;
                for (size_t i = 1; i < e.size(); ++i)
                    if (Dist(e[i], q) < Dist(e[best], q)) best = i;
                if (SampledDistance(s, e[best]) > 1e-6L)
                    expected = std::fmin(Dist(q, L(f.P0)), Dist(q, L(f.P3)));
            }
            const double d = GetDistToFigure(CDPoint(double(q.x), double(q.y)), f);
            EXPECT_NEAR(d, double(expected), 1e-3) << "type " << f.type << " dir " << f.direction << " probe "
                                                   << double(q.x) << "," << double(q.y);
        }
    }
    tagFIGURE odd = Line(0, 0, 1, 1);
    odd.type = 2;
    EXPECT_EQ(GetDistToFigure(CDPoint(0, 0), odd), GEOM_FAR);
}

CWordArray Words(std::initializer_list<WORD> w) {
    CWordArray a;
    for (WORD x : w)
        a.Add(x);
    return a;
}

std::vector<WORD> Items(const CWordArray& a) {
    return std::vector<WORD>(a.GetData(), a.GetData() + a.GetSize());
}

TEST(FigureMeasure, WordArrayDifferenceAndXor) {
    CWordArray out = Words({9, 9});
    EXPECT_EQ(GetWordArrayDiff(out, Words({3, 1, 3, 2}), Words({2})), 3);
    EXPECT_EQ(Items(out), (std::vector<WORD>{3, 1, 3}));
    CWordArray x;
    EXPECT_EQ(GetWordArrayXOR(x, Words({1, 2}), Words({2, 5})), 2);
    EXPECT_EQ(Items(x), (std::vector<WORD>{1, 5}));
    // The XOR appends to what out holds.
    EXPECT_EQ(GetWordArrayXOR(x, Words({7}), Words({})), 3);
    EXPECT_EQ(Items(x), (std::vector<WORD>{1, 5, 7}));
    // out may be one of the operands.
    CWordArray a = Words({4, 5, 6, 5});
    EXPECT_EQ(GetWordArrayDiff(a, a, Words({5})), 2);
    EXPECT_EQ(Items(a), (std::vector<WORD>{4, 6}));
    CWordArray b = Words({1, 2, 3});
    EXPECT_EQ(GetWordArrayXOR(b, b, Words({3, 4})), 6);
    EXPECT_EQ(Items(b), (std::vector<WORD>{1, 2, 3, 1, 2, 4}));
    EXPECT_EQ(GetWordArrayDiff(out, Words({}), Words({1})), 0);
}

} // namespace
