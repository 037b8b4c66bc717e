// Graph shapes: shape parameters fed back to the adders rebuild the same figures, pure figures of
// ellipses and arcs lie on the true curves (dense sampling) and run from the arc's start to its
// end in either direction, degenerate figures vanish, and elements without rings give nothing.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "geombase/outline.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

// Eight decimals leave half a turn about 3.6e-9 short, far below the 1e-6 tolerances used with it.
// The sweep checks use M_PI instead.
constexpr double kPi = 3.14159265;

// GetGraphPara reports angles in degrees while the adders take radians, so every angle passes
// through here on its way back.
double Rad(double degrees) {
    return degrees * kPi / 180;
}

// The point at eccentric angle t, which is the curve parameter and in general not the direction
// seen from the centre. It is built on the unrotated axes, then turned by rot and shifted to c;
// with a = 25, b = 10 and t = pi / 4 the direction before rotation is about 22 degrees, not 45.
CDPoint OnEllipse(const CDPoint& c, double a, double b, double rot, double t) {
    const CDPoint v = CDPoint(a * std::cos(t), b * std::sin(t)).GetRotate(rot);
    return CDPoint(c.x + v.x, c.y + v.y);
}

// The figures of ring 0 of two elements agree point by point within tol.
void ExpectSameFigures(CGraphSet& s, int a, int b, double tol) {
    CFigureArray fa, fb;
    s.GetGraphFigure(fa, a, 0);
    s.GetGraphFigure(fb, b, 0);
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from reading past
    // the shorter array. The check for more than 0 figures stops two empty elements from passing
    // as equal.
    ASSERT_EQ(fa.GetSizes(), fb.GetSizes());
    ASSERT_GT(fa.GetSizes(), 0);
    for (int k = 0; k < fa.GetSizes(); ++k) {
        const tagFIGURE x = fa.GetAt(k), y = fb.GetAt(k);
        EXPECT_EQ(x.type, y.type) << k;
        for (int p = 0; p < 4; ++p) {
            // A line is defined by its points 0 and 3. The two control points between them carry
            // no shape, so they are not compared.
            if (x.type == FIGURE_LINE && (p == 1 || p == 2)) continue;
            EXPECT_NEAR(x.GetPoint(p).x, y.GetPoint(p).x, tol) << "figure " << k << " point " << p;
            EXPECT_NEAR(x.GetPoint(p).y, y.GetPoint(p).y, tol) << "figure " << k << " point " << p;
        }
    }
}

// A shape paired with its inverse: add creates it from fixed values, and rebuild creates it again
// from nothing but the parameters reported for it.
struct ParaCase {
    const char* name;
    std::function<int(CGraphSet&, tagELEATTRIBUTE*)> add;
    // Rebuilds the shape from its parameters.
    std::function<int(CGraphSet&, tagELEATTRIBUTE*, const tagGRAPHPARA&)> rebuild;
};

std::vector<ParaCase> ParaCases() {
    // Values 0 and 1 are the first corner, 2 and 3 the width and height, and the adders want the
    // opposite corner: 10, 20, 40, 15 gives (50, 35). The rotation is passed to the adder
    // separately.
    auto corner2 = [](const tagGRAPHPARA& p) {
        return CDPoint(p.dValue[0] + p.dValue[2], p.dValue[1] + p.dValue[3]);
    };
    // Builds one case per kind and direction. Both inner lambdas capture by value because they are
    // called after this function has returned.
    auto arc = [](int kind, int direction) -> ParaCase {
        return {"arc",
                [=](CGraphSet& s, tagELEATTRIBUTE* a) {
                    CDPoint c(40, 30);
                    // Start and end lie at eccentric angles 0.3 and 2.5 radians on the rotated
                    // ellipse.
                    CDPoint p = OnEllipse(c, 25, 10, 0.4, 0.3), q = OnEllipse(c, 25, 10, 0.4, 2.5);
                    return s.AddArc(0, c, 25, 10, 0.4, p, q, kind, direction, a);
                },
                [=](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
                    CDPoint c(g.dValue[0], g.dValue[1]);
                    // Values 2 and 3 are the half axes, 4 the rotation, and 5 and 6 the eccentric
                    // angles of the ends, all three angles in degrees. The end points must be
                    // computed with the same rotation that is given to the adder.
                    const double rot = Rad(g.dValue[4]);
                    CDPoint p = OnEllipse(c, g.dValue[2], g.dValue[3], rot, Rad(g.dValue[5]));
                    CDPoint q = OnEllipse(c, g.dValue[2], g.dValue[3], rot, Rad(g.dValue[6]));
                    // The reported type is one less than the kind, so 1 is added to get back 7, 8
                    // or 9. The flag carries the direction; without it the complementary arc could
                    // be drawn.
                    return s.AddArc(0, c, g.dValue[2], g.dValue[3], rot, p, q, g.nType + 1, g.nFlag, a);
                }};
    };
    std::vector<ParaCase> cases = {
        {"line",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(3, 4), q(50, -7);
             return s.AddLine(0, p, q, a);
         },
         [](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint p(g.dValue[0], g.dValue[1]), q(g.dValue[2], g.dValue[3]);
             return s.AddLine(0, p, q, a);
         }},
        {"rectangle",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(10, 20), q(50, 35);
             return s.AddRectangle(0, p, q, 0.6, a);
         },
         [=](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint p(g.dValue[0], g.dValue[1]), q = corner2(g);
             return s.AddRectangle(0, p, q, Rad(g.dValue[4]), a);
         }},
        {"round rectangle",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(10, 20), q(50, 45);
             return s.AddRdRect(0, p, q, 4, 0.5, a, 1);
         },
         [=](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint p(g.dValue[0], g.dValue[1]), q = corner2(g);
             // Value 5 is the corner radius, and the flag tells the round form (1) from the
             // reverse form (0).
             return s.AddRdRect(0, p, q, g.dValue[5], Rad(g.dValue[4]), a, g.nFlag);
         }},
        {"reverse round rectangle",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(10, 20), q(50, 45);
             return s.AddRdRect(0, p, q, 3, -0.25, a, 0);
         },
         [=](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint p(g.dValue[0], g.dValue[1]), q = corner2(g);
             return s.AddRdRect(0, p, q, g.dValue[5], Rad(g.dValue[4]), a, g.nFlag);
         }},
        {"ellipse",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(40, 30);
             return s.AddEllipse(0, c, 25, 12, 0.7, a);
         },
         [](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint c(g.dValue[0], g.dValue[1]);
             return s.AddEllipse(0, c, g.dValue[2], g.dValue[3], Rad(g.dValue[4]), a);
         }},
        arc(7, 1),
        arc(7, 0),
        arc(8, 1),
        arc(9, 0),
        {"regular polygon",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             // The vertex is offset by (12, 5), so the radius is 13 at about 22.6 degrees. An
             // oblique vertex makes an error in the reported angle visible.
             CDPoint c(20, 20), v(32, 25);
             return s.AddRegularPolygon(0, c, v, 6, a);
         },
         [](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint c(g.dValue[0], g.dValue[1]);
             // Value 2 is the radius and value 3 the direction of the first vertex in degrees.
             // Together they restore the vertex that the adder expects instead of a radius.
             CDPoint v(c.x + g.dValue[2] * std::cos(Rad(g.dValue[3])),
                       c.y + g.dValue[2] * std::sin(Rad(g.dValue[3])));
             return s.AddRegularPolygon(0, c, v, g.nCount, a);
         }},
        {"star",
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(20, 20), v(20, 40);
             return s.AddStar(0, c, v, 5, a, 8);
         },
         [](CGraphSet& s, tagELEATTRIBUTE* a, const tagGRAPHPARA& g) {
             CDPoint c(g.dValue[0], g.dValue[1]);
             CDPoint v(c.x + g.dValue[2] * std::cos(Rad(g.dValue[3])),
                       c.y + g.dValue[2] * std::sin(Rad(g.dValue[3])));
             // The first four values are laid out as for the regular polygon; value 4 adds the
             // inner radius, 8 in this case.
             return s.AddStar(0, c, v, g.nCount, a, g.dValue[4]);
         }},
    };
    return cases;
}

// Original and rebuilt shape live in the same set, so their figures can be compared by id.
// Parameters that lost or misplaced a value would move at least one point.
TEST(GraphPara, ParametersFedBackToTheAddersRebuildTheFigures) {
    for (const ParaCase& c : ParaCases()) {
        SCOPED_TRACE(c.name);
        CDrawBook d;
        CGraphSet& s = *d.GetGraphSet();
        // Width 0 keeps outlines out of this test.
        tagELEATTRIBUTE attr{2, 0, 0};
        const int id = c.add(s, &attr);
        tagGRAPHPARA para{};
        ASSERT_EQ(s.GetGraphPara(id, para), 1);
        // The numbering of parameter types starts one below that of element types: a line is 1 as
        // an element and 0 here.
        EXPECT_EQ(para.nType, s.GetGraphType(id) - 1);
        const int again = c.rebuild(s, &attr, para);
        ExpectSameFigures(s, id, again, 1e-6);
    }
}

TEST(GraphPara, CountsWidthsAndTheKindsWithoutValues) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0.5};
    CDPoint c(0, 0), v(10, 0);
    tagGRAPHPARA p{};
    ASSERT_EQ(s.GetGraphPara(s.AddStar(0, c, v, 5, &attr, 4), p), 1);
    EXPECT_EQ(p.nCount, 5);
    EXPECT_DOUBLE_EQ(p.dLineWidth, 0.5);
    // The inner radius is recovered by calculation, hence a tolerance, while the line width must
    // match the record's 0.5.
    EXPECT_NEAR(p.dValue[4], 4, 1e-9);
    ASSERT_EQ(s.GetGraphPara(s.AddRegularPolygon(0, c, v, 6, &attr), p), 1);
    EXPECT_EQ(p.nCount, 6);
    EXPECT_NEAR(p.dValue[2], 10, 1e-9);

    // A Bezier curve: 1 and eight zeros, whatever the values held before.
    CArray<CDPoint, CDPoint> chain;
    // Four points make one Bezier piece. The same list serves as a polyline further down.
    for (CDPoint q : {CDPoint(0, 0), CDPoint(5, 9), CDPoint(10, -9), CDPoint(15, 0)})
        chain.Add(q);
    tagELEATTRIBUTE thin{0, 0, 0};
    // All values are filled with 7 first, so the zeros below must have been written by the call
    // and are not left over from the initial state.
    for (double& x : p.dValue)
        x = 7;
    ASSERT_EQ(s.GetGraphPara(s.AddBezier(0, chain, &thin), p), 1);
    EXPECT_EQ(p.nType, 12);
    for (double x : p.dValue)
        EXPECT_EQ(x, 0);

    // Polylines report the width and height of their rectangle.
    ASSERT_EQ(s.GetGraphPara(s.AddPolyline(0, chain, &thin), p), 1);
    EXPECT_EQ(p.nType, 1);
    // The points run from x = 0 to 15 and from y = -9 to 9, which gives 15 by 18.
    EXPECT_DOUBLE_EQ(p.dValue[0], 15);
    EXPECT_DOUBLE_EQ(p.dValue[1], 18);

    // An ellipse whose focus lies on its centre is a circle through the start point.
    tagBASEELEMENT e{};
    e.nType = FIGURE_ELLIPSE;
    // The start point is offset from the centre by (3, 4), so the radius is 5 and both half axes
    // must equal it. The angle is preset to 1 to show that the call sets it to 0.
    SetBaseElePoint(e, 0, CDPoint(13, 4));
    SetBaseElePoint(e, 2, CDPoint(10, 0));
    SetBaseElePoint(e, 3, CDPoint(10, 0));
    CDPoint centre;
    double a = 0, b = 0, angle = 1;
    s.GetEllipseParas(e, centre, a, b, angle);
    EXPECT_DOUBLE_EQ(a, 5);
    EXPECT_DOUBLE_EQ(b, 5);
    EXPECT_EQ(angle, 0);
}

// A transformed rectangle loses its own kind: it is reported as type 13, the ring array, with
// width and height in values 0 and 1 in place of corner and rotation.
TEST(GraphPara, TransformedRectangleIsARingArrayOfWidthAndHeight) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint p(0, 0), q(10, 4);
    const int id = s.AddRectangle(0, p, q, 0, &attr);
    CMatric m;
    // Only these two matrix cells are set and the size stays 10 by 4, yet even this is enough to
    // change the kind.
    m.SetData(2, 0, 5);
    m.SetData(2, 1, 5);
    s.Trans2DimSelected(id, &m);
    tagGRAPHPARA para{};
    ASSERT_EQ(s.GetGraphPara(id, para), 1);
    EXPECT_EQ(para.nType, 13);
    // The stored rectangle of lines is widened across their thin sides.
    EXPECT_NEAR(para.dValue[0], 10, 1e-4);
    EXPECT_NEAR(para.dValue[1], 4, 1e-4);
    EXPECT_EQ(para.dValue[2], 0);
}

// Upper bound of the distance of p from the ellipse (a point of the ellipse at the same
// eccentric angle) and that angle.
double OffEllipse(const CDPoint& p, const CDPoint& c, double a, double b, double rot, double& t) {
    // Undoes the shift and the rotation, so the rest can work with an ellipse on the coordinate
    // axes.
    const CDPoint q = CDPoint(p.x - c.x, p.y - c.y).GetRotate(-rot);
    // For a point (a cos t, b sin t) both arguments share the factor a * b, so atan2 returns
    // exactly t. A plain atan2(y, x) would give the polar angle, which differs whenever a and b
    // do.
    t = std::atan2(a * q.y, b * q.x);
    return std::hypot(q.x - a * std::cos(t), q.y - b * std::sin(t));
}

// Evaluates one coordinate of the cubic from its four points, x for axis 0 and y otherwise. The
// figure must be a Bezier, since a line's middle points carry no shape.
double BezierAt(const tagFIGURE& f, double t, int axis) {
    const double u = 1 - t;
    auto c = [&](int k) { return axis ? f.GetPoint(k).y : f.GetPoint(k).x; };
    return u * u * u * c(0) + 3 * u * u * t * c(1) + 3 * u * t * t * c(2) + t * t * t * c(3);
}

// Counter-clockwise sweep from angle s to angle e, in (0, 2 pi].
double Sweep(double s, double e) {
    double d = std::fmod(e - s, 2 * M_PI);
    // fmod keeps the sign of its first argument, so a negative remainder needs a full turn added:
    // from 2.9 to 0.3 gives -2.6 and then about 3.683. Equal angles count as a full turn, not as
    // 0.
    if (d <= 0) d += 2 * M_PI;
    return d;
}

// Every piece is sampled at 401 points. Each sample must lie on the ellipse, and the angle steps
// are summed, so a gap, a reversed piece or an arc that takes the wrong way round is noticed.
TEST(PureFigures, EllipsesAndArcsLieOnTheTrueCurvesAndRunFromStartToEnd) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    const CDPoint c(40, -30);
    const double a = 60, b = 22, rot = 0.9;
    // The kernel fits its pieces until their error measure is below 1e-4; dense sampling allows
    // a little more between the measured quarter points.
    const double tol = 2e-4;
    struct Case {
        int kind, direction;
        double t0, t1;
    };
    // The arcs cover both directions between the same ends, an arc that crosses angle 0 (2.9 to
    // 0.3) and a clockwise one with a negative start. The ellipse ignores its two angles.
    for (const Case k : {Case{6, 1, 0, 0}, Case{7, 1, 0.3, 2.9}, Case{7, 0, 0.3, 2.9}, Case{7, 1, 2.9, 0.3},
                         Case{7, 0, -2.5, 1.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << k.kind << " direction " << k.direction << " from " << k.t0);
        // The adders take points by non-const reference, hence the cast. The lambda runs at once
        // and only gives the arc's end points a scope of their own.
        const int id = k.kind == 6 ? s.AddEllipse(0, const_cast<CDPoint&>(c), a, b, rot, &attr) : [&] {
            CDPoint p = OnEllipse(c, a, b, rot, k.t0), q = OnEllipse(c, a, b, rot, k.t1);
            return s.AddArc(0, const_cast<CDPoint&>(c), a, b, rot, p, q, 7, k.direction, &attr);
        }();
        CFigureArray pure;
        s.GetPureRingFigure(pure, id, 0);
        ASSERT_GT(pure.GetSizes(), 0);
        double swept = 0;
        for (int f = 0; f < pure.GetSizes(); ++f) {
            const tagFIGURE fig = pure.GetAt(f);
            // BezierAt is valid for this figure type only, so the loop must not go on with any
            // other.
            ASSERT_EQ(fig.type, FIGURE_BEZIER);
            if (f > 0) {
                // Each piece must start where the one before it ended. The angle steps are not
                // measured across a joint, so a gap would otherwise go unseen.
                EXPECT_NEAR(fig.P0.x, pure.GetAt(f - 1).P3.x, 1e-9);
                EXPECT_NEAR(fig.P0.y, pure.GetAt(f - 1).P3.y, 1e-9);
            }
            double last = 0;
            for (int i = 0; i <= 400; ++i) {
                const double t = i / 400.0;
                double angle;
                const CDPoint p(BezierAt(fig, t, 0), BezierAt(fig, t, 1));
                ASSERT_LT(OffEllipse(p, c, a, b, rot, angle), tol) << "figure " << f << " t " << t;
                if (i > 0) {
                    // Eccentric angle steps have the arc's sense and stay small.
                    const double step = std::remainder(angle - last, 2 * M_PI);
                    EXPECT_LT(std::fabs(step), 0.1);
                    // The small slack admits rounding where two samples have practically the same
                    // angle.
                    EXPECT_TRUE(k.direction ? step > -1e-12 : step < 1e-12) << step;
                    swept += step;
                }
                last = angle;
            }
        }
        if (k.kind == 7) {
            const CDPoint p = OnEllipse(c, a, b, rot, k.t0), q = OnEllipse(c, a, b, rot, k.t1);
            EXPECT_NEAR(pure.GetAt(0).P0.x, p.x, 1e-6);
            EXPECT_NEAR(pure.GetAt(0).P0.y, p.y, 1e-6);
            EXPECT_NEAR(pure.GetAt(pure.GetSizes() - 1).P3.x, q.x, 1e-6);
            EXPECT_NEAR(pure.GetAt(pure.GetSizes() - 1).P3.y, q.y, 1e-6);
            // Going clockwise from t0 to t1 covers the counter-clockwise way from t1 to t0, with a
            // minus sign. For -2.5 to 1.0 that is about -2.783, while the other way round would be
            // 3.5.
            const double want = k.direction ? Sweep(k.t0, k.t1) : -Sweep(k.t1, k.t0);
            EXPECT_NEAR(swept, want, 1e-6);
        } else {
            EXPECT_NEAR(std::fabs(swept), 2 * M_PI, 1e-6);
        }
    }
}

TEST(PureFigures, DegenerateFiguresVanishAndEmptyRingsAreSkipped) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    CRingArray rings;
    CFigureArray dots, real;
    // Lengths of exactly 0.00001 and 0: both vanish; 0.0000101 stays.
    dots.Add(LineFigure(CDPoint(0, 1), CDPoint(0.00001, 1)));
    CDPoint bz[4] = {CDPoint(5, 5), CDPoint(5, 5), CDPoint(5, 5), CDPoint(5, 5)};
    dots.Add(BezierFigure(bz));
    // Ring 0 holds nothing but vanishing figures and ring 1 a single one that stays, so the
    // results below show both a ring that empties and one that is kept.
    rings.AddNewRing(dots);
    real.Add(LineFigure(CDPoint(0, 0), CDPoint(0.0000101, 0)));
    rings.AddNewRing(real);
    // Gives the rings the word 0, on which the colour check at the end depends.
    rings.SetInitRingAttr(0);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{3, 0, 0};
    const int id = s.AddRingArray(0, rings, box, &attr, 1);
    CFigureArray pure;
    s.GetPureRingFigure(pure, id, 0);
    EXPECT_EQ(pure.GetSizes(), 0);
    CRingArray out;
    s.GetPureGraphRing(out, id);
    // The emptied ring is left out and the rest move up: ring 1 of the element is ring 0 of the
    // output. Indexes of the two must not be mixed.
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 1);
    // A word of 0 on a plain element becomes the element's colour.
    EXPECT_EQ(out.GetRingAttr(0), 3);
}

TEST(PureFigures, PartFillWordsAreKept) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    CRingArray rings;
    rings.Add(CDRect(0, 0, 10, 10), nullptr);
    rings.Add(CDRect(2, 2, 4, 4), nullptr);
    rings.SetInitRingAttr(0);
    // A single ring with a word other than 0 marks the element as partly filled. It has to be set
    // after SetInitRingAttr, which would otherwise put it back to 0.
    rings.SetRingAttr(1, 5);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{3, 0, 0};
    const int id = s.AddRingArray(0, rings, box, &attr, 1);
    CRingArray out;
    s.GetPureGraphRing(out, id);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    // The 0 stays here although the element's colour is 3, since beside a filled ring it carries
    // meaning of its own. On an element whose words are all 0 it would be replaced.
    EXPECT_EQ(out.GetRingAttr(0), 0);
    EXPECT_EQ(out.GetRingAttr(1), 5);
}

TEST(PureFigures, ElementWithoutRingsGivesNothing) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    CRingArray none;
    CDRect box;
    const int id = s.AddRingArray(0, none, box, nullptr, 1);
    tagGRAPHPARA para{};
    // A marker value: when GetGraphPara returns 0 it must leave the caller's record as it was.
    para.dValue[0] = 9;
    EXPECT_EQ(s.GetGraphPara(id, para), 0);
    EXPECT_EQ(para.dValue[0], 9);
    EXPECT_EQ(s.GetGraphPara(4242, para), 0);
    CFigureArray f;
    CRingArray r;
    // The calls cover both an existing element without rings and an id that was never given out.
    // None may add anything to the output arrays, which are checked once at the end.
    s.GetGraphFigure(f, id, 0);
    s.GetPureRingFigure(f, id, 0);
    s.GetGraphRing(r, 4242);
    s.GetPureGraphRing(r, 4242);
    EXPECT_EQ(f.GetSizes(), 0);
    EXPECT_EQ(r.GetRingNumbers(), 0);
}

} // namespace
