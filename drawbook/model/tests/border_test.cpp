// The material border: its element, the record's normalisation, and the curves that border text
// follows, checked against points worked out independently (mpmath's elliptic integrals for
// ellipse arcs).
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The record is cleared first, so a field without an argument reads as zero and the tests control
// each input. Callers keep the result in a variable, because SetNewBorder writes its adjusted
// sizes back into the record it is given.
tagBORDERPARA Border(int type, double w, double h, double d = 0, double r = 0, double mw = 0, double mh = 0) {
    tagBORDERPARA p;
    std::memset(&p, 0, sizeof p);
    p.nType = type;
    p.dWidth = w;
    p.dHeight = h;
    p.dInnerDist = d;
    p.dRadius = r;
    p.dMaterialWidth = mw;
    p.dMaterialHeight = mh;
    return p;
}

// The opening angle, in degrees, goes in spareDouble[0] and the chord's distance from the shape's
// edge in spareDouble[1]. Zero in both leaves the arc to be chosen by the length passed to
// GetCurveBorder.
tagCURVELAYOUTPARA Layout(int kind, double angle = 0, double chord = 0) {
    tagCURVELAYOUTPARA l;
    std::memset(&l, 0, sizeof l);
    l.kind = kind;
    l.spareDouble[0] = angle;
    l.spareDouble[1] = chord;
    return l;
}

struct Curve {
    std::vector<tagFIGURE> figures;
    double result = 0;
};

// Takes the length before a and b, whereas GetCurveBorder takes it last. The array starts out
// empty, so a curve that was cleared and one that was left alone look the same here; a test that
// must tell them apart calls GetCurveBorder itself.
Curve CurveOf(CDrawBook& d, tagCURVELAYOUTPARA l, double length, double a = 0, double b = 0) {
    Curve c;
    CFigureArray figures, spare;
    c.result = d.GetCurveBorder(figures, l, spare, a, b, length);
    for (int k = 0; k < figures.GetSizes(); ++k)
        c.figures.push_back(figures.GetAt(k));
    return c;
}

TEST(Border, MaterialIsRaisedToTheShapeAndTypeZeroRemovesTheBorder) {
    CDrawBook d;
    // Only the width of the material is too small: 100 is raised to 120, while 80 already holds
    // the height of 50. The shape then sits at left (120 - 120) / 2 = 0 and top (80 - 50) / 2 =
    // 15.
    tagBORDERPARA p = Border(3, 120, 50, 0, 0, 100, 80);
    d.SetNewBorder(p);
    EXPECT_DOUBLE_EQ(p.dMaterialWidth, 120); // the caller's record too
    EXPECT_DOUBLE_EQ(d.GetBorderPara().dMaterialWidth, 120);
    const int id = d.GetBorderID();
    ASSERT_GE(id, 0);
    EXPECT_EQ(d.GetEleRecord(id).nPage, 0);
    EXPECT_TRUE(d.GetEleRecord(id).nFlags & 1);
    CRingArray rings;
    d.GetRealPureGraphRing(rings, id);
    const CDRect box = rings.GetOutRect();
    EXPECT_NEAR(box.left, 0, 1e-4); // figure boxes carry a margin of 2e-5
    EXPECT_NEAR(box.top, 15, 1e-4); // centred in the material's height
    // A new border replaces the element; type 0 removes it.
    tagBORDERPARA q = Border(1, 40, 10, 0, 0, 100, 100);
    d.SetNewBorder(q);
    EXPECT_DOUBLE_EQ(q.dHeight, 40); // circles are as high as wide
    CWordArray ids;
    // A count of one shows that the earlier element is gone and not merely joined by the new one.
    EXPECT_EQ(d.GetAllEleID(ids, 0), 1);
    // The sizes are valid, so it is the type alone that removes the border.
    tagBORDERPARA none = Border(0, 40, 40);
    d.SetNewBorder(none);
    EXPECT_EQ(d.GetBorderID(), -1);
    ids.RemoveAll();
    EXPECT_EQ(d.GetAllEleID(ids, 0), 0);
}

TEST(Border, ShapesWithoutSizeOrKindMakeNoElement) {
    // In turn: no width, a negative height, a type outside the known shapes, and a width that is
    // not a number. The last compares false with everything, so a check such as "width <= 0" would
    // let it through.
    for (tagBORDERPARA p : {Border(3, 0, 10), Border(2, 10, -1), Border(11, 10, 10), Border(3, NAN, 10)}) {
        CDrawBook d;
        d.SetNewBorder(p);
        EXPECT_EQ(d.GetBorderID(), -1);
        CWordArray ids;
        EXPECT_EQ(d.GetAllEleID(ids, 0), 0);
    }
}

TEST(Border, CircleArcOfAGivenLengthIsCentredOnTheTopOfTheInsetCircle) {
    CDrawBook d;
    tagBORDERPARA p = Border(1, 100, 100, 5, 0, 100, 100);
    d.SetNewBorder(p);
    const Curve c = CurveOf(d, Layout(2), 50);
    ASSERT_EQ(c.figures.size(), 1u);
    const tagFIGURE f = c.figures[0];
    EXPECT_EQ(f.type, FIGURE_ARC);
    EXPECT_NEAR(f.P1.x, 50, 1e-12);
    EXPECT_NEAR(f.P1.y, 50, 1e-12);
    // Ends on the radius-45 circle, 25 along it on each side of (50, 5).
    const double h = 25.0 / 45;
    EXPECT_NEAR(f.P0.x, 50 - 45 * std::sin(h), 1e-6);
    EXPECT_NEAR(f.P0.y, 50 - 45 * std::cos(h), 1e-6);
    EXPECT_NEAR(f.P3.x, 50 + 45 * std::sin(h), 1e-6);
    EXPECT_NEAR(f.P3.y, f.P0.y, 1e-6);
    EXPECT_EQ(f.direction, 1); // from the smaller x over the top
    EXPECT_NEAR(c.result, 50, 1e-6);
}

TEST(Border, EllipseArcEndsAgreeWithEllipticIntegrals) {
    struct Case {
        double w, h;
        int kind;
        double x0, y0, x1, y1; // expected ends (mpmath: E(phi | m) inverted for 30 from the middle)
    };
    const Case cases[] = {
        {120, 80, 2, 30.6022249892130110, 5.130268940175202, 89.397775010786989, 5.130268940175202},
        {120, 80, 3, 30.6022249892130110, 74.869731059824798, 89.397775010786989, 74.869731059824798},
        {80, 120, 2, 14.489913840110011, 13.785501363114132, 65.510086159889989, 13.785501363114132},
    };
    for (const Case& k : cases) {
        CDrawBook d;
        // The material equals the shape, so no centring offset enters the expected points.
        tagBORDERPARA p = Border(2, k.w, k.h, 0, 0, k.w, k.h);
        d.SetNewBorder(p);
        const Curve c = CurveOf(d, Layout(k.kind), 60);
        ASSERT_EQ(c.figures.size(), 1u);
        const tagFIGURE f = c.figures[0];
        EXPECT_NEAR(f.P0.x, k.x0, 1e-6) << k.w << " " << k.kind;
        EXPECT_NEAR(f.P0.y, k.y0, 1e-6) << k.w << " " << k.kind;
        EXPECT_NEAR(f.P3.x, k.x1, 1e-6) << k.w << " " << k.kind;
        EXPECT_NEAR(f.P3.y, k.y1, 1e-6) << k.w << " " << k.kind;
        // Both arcs run from the smaller x to the larger. With y growing downwards, that is
        // clockwise over the top (1) and anticlockwise along the bottom (0).
        EXPECT_EQ(f.direction, k.kind == 2 ? 1 : 0);
        EXPECT_NEAR(c.result, 60, 1e-6);
        // The focus on the major axis.
        const double s = std::max(k.w, k.h) / 2, v = std::min(k.w, k.h) / 2, e = std::sqrt(s * s - v * v);
        // P1 is the centre and P2 a focus. For 120 by 80 they lie sqrt(60² - 40²) = 44.72 apart;
        // the next check requires the offset to be along the longer axis, which is vertical when
        // the height is greater.
        EXPECT_NEAR(std::hypot(f.P2.x - f.P1.x, f.P2.y - f.P1.y), e, 1e-9);
        EXPECT_NEAR(k.w < k.h ? f.P2.x - f.P1.x : f.P2.y - f.P1.y, 0, 1e-9);
    }
}

TEST(Border, SideArcsOfACircleRunFromTheSmallerY) {
    CDrawBook d;
    tagBORDERPARA p = Border(1, 100, 100, 0, 0, 100, 100);
    d.SetNewBorder(p);
    for (int kind : {4, 5}) {
        // The angle of 30 must have no effect: on radius 50 it would give a length of 26.18
        // instead of 40.
        const Curve c = CurveOf(d, Layout(kind, 30, 0), 40); // kinds 4, 5 take the length case
        const tagFIGURE f = c.figures[0];
        const double h = 20.0 / 50;
        EXPECT_NEAR(f.P0.x, kind == 4 ? 50 - 50 * std::cos(h) : 50 + 50 * std::cos(h), 1e-6);
        EXPECT_NEAR(f.P0.y, 50 - 50 * std::sin(h), 1e-6);
        EXPECT_NEAR(f.P3.y, 50 + 50 * std::sin(h), 1e-6);
        EXPECT_EQ(f.direction, kind == 4 ? 0 : 1);
        EXPECT_NEAR(c.result, 40, 1e-6);
    }
}

TEST(Border, OpeningAngleAndChordChooseTheArc) {
    CDrawBook d;
    tagBORDERPARA p = Border(1, 100, 100, 0, 0, 100, 100);
    d.SetNewBorder(p);
    // The angle takes precedence over the length of 10. A quarter of the circle of radius 50
    // measures 25 pi, with its ends 45 degrees either side of the top.
    const Curve byAngle = CurveOf(d, Layout(2, 90), 10);
    tagFIGURE f = byAngle.figures[0];
    EXPECT_NEAR(f.P0.x, 50 - 50 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(f.P0.y, 50 - 50 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(byAngle.result, 25 * kPi, 1e-6);
    // The chord lies 20 above the bottom, at y = 80, so 30 below the centre. Half of it is
    // sqrt(50² - 30²) = 40, giving x from 10 to 90 and a half angle of atan2(40, 30).
    const Curve byChord = CurveOf(d, Layout(3, 0, 20), 10);
    f = byChord.figures[0];
    EXPECT_NEAR(f.P0.x, 10, 1e-9);
    EXPECT_NEAR(f.P0.y, 80, 1e-9);
    EXPECT_NEAR(f.P3.x, 90, 1e-9);
    EXPECT_EQ(f.direction, 0);
    EXPECT_NEAR(byChord.result, 100 * std::atan2(40, 30), 1e-6);
    // A chord beyond the full height falls back to the length.
    EXPECT_NEAR(CurveOf(d, Layout(3, 0, 101), 30).result, 30, 1e-6);
}

TEST(Border, DistanceBeyondHalfTheEllipseIsIgnored) {
    CDrawBook d;
    // An inset of 30 would leave a half height of 20 - 30 = -10, so the ends are expected on the
    // outer ellipse itself.
    tagBORDERPARA p = Border(2, 100, 40, 30, 0, 100, 40);
    d.SetNewBorder(p);
    const tagFIGURE f = CurveOf(d, Layout(2), 40).figures[0];
    for (CDPoint q : {CDPoint(f.P0), CDPoint(f.P3)}) {
        const double u = (q.x - 50) / 50, v = (q.y - 20) / 20;
        EXPECT_NEAR(u * u + v * v, 1, 1e-9);
    }
}

TEST(Border, LinesOfDiamondsAndTrianglesAreInsetByTheDistance) {
    struct Case {
        int type, kind;
        CDPoint a, b; // the edge the line follows
        double y0, y1;
    };
    const double W = 100, H = 60, dist = 5;
    const Case cases[] = {
        {8, 2, {W / 2, 0}, {W, H / 2}, dist, H / 2}, {8, 3, {W / 2, H}, {W, H / 2}, H - dist, H / 2},
        {8, 4, {0, H / 2}, {W / 2, 0}, H / 2, dist}, {8, 5, {0, H / 2}, {W / 2, H}, H / 2, H - dist},
        {9, 4, {0, H}, {W / 2, 0}, dist, H},         {9, 5, {W, H}, {W / 2, 0}, dist, H},
        {10, 4, {0, 0}, {W / 2, H}, dist, H},        {10, 5, {W, 0}, {W / 2, H}, dist, H},
    };
    for (const Case& c : cases) {
        CDrawBook d;
        // The extra 20 of material width shifts the centred shape right by 10, which is taken off
        // again before comparing with the edges in the table.
        tagBORDERPARA p = Border(c.type, W, H, dist, 0, W + 20, H);
        d.SetNewBorder(p);
        const Curve curve = CurveOf(d, Layout(c.kind), 33);
        ASSERT_EQ(curve.figures.size(), 1u) << c.type << c.kind;
        const tagFIGURE f = curve.figures[0];
        EXPECT_EQ(f.type, FIGURE_LINE);
        // Zero tolerance: the caller's length comes back as given, not measured along the line.
        EXPECT_NEAR(curve.result, 33, 0);
        for (CDPoint q : {CDPoint(f.P0), CDPoint(f.P3)}) {
            q = CDPoint(q.x - 10, q.y); // the material offset
            const double dx = c.b.x - c.a.x, dy = c.b.y - c.a.y;
            // Signed distance from the edge by cross product. The shape's centre gets the same
            // formula, so a positive product means both lie on the same side. For the first case
            // the centre gives about -25.7 and the line's ends -5.
            const double off = ((q.x - c.a.x) * dy - (q.y - c.a.y) * dx) / std::hypot(dx, dy);
            const double centre = ((W / 2 - c.a.x) * dy - (H / 2 - c.a.y) * dx) / std::hypot(dx, dy);
            EXPECT_NEAR(std::fabs(off), dist, 1e-9) << c.type << c.kind;
            EXPECT_GT(off * centre, 0) << c.type << c.kind; // towards the inside
        }
        EXPECT_NEAR(f.P0.y, c.y0, 1e-9);
        EXPECT_NEAR(f.P3.y, c.y1, 1e-9);
    }
    // Triangles have no top or bottom line: the curve is emptied. Rectangles keep the caller's.
    CDrawBook d;
    tagBORDERPARA t = Border(9, W, H, dist, 0, W, H);
    d.SetNewBorder(t);
    CFigureArray figures, spare;
    // A figure is put in beforehand so that clearing the array and leaving it alone give different
    // counts.
    figures.Add(LineFigure(CDPoint(0, 0), CDPoint(1, 1)));
    tagCURVELAYOUTPARA l = Layout(2);
    EXPECT_EQ(d.GetCurveBorder(figures, l, spare, 0, 0, 7), 7);
    EXPECT_EQ(figures.GetSizes(), 0);
    tagBORDERPARA r = Border(3, W, H, dist, 0, W, H);
    d.SetNewBorder(r);
    // Needed again because the triangle's call emptied the array.
    figures.Add(LineFigure(CDPoint(0, 0), CDPoint(1, 1)));
    EXPECT_EQ(d.GetCurveBorder(figures, l, spare, 0, 0, 7), 7);
    EXPECT_EQ(figures.GetSizes(), 1);
}

TEST(Border, ArchesFollowTheArchCircleInsetByTheDistance) {
    // Type 5: arches of height 10 over the chord H = 60 on the left and right.
    const double W = 100, H = 60, R = 10, dist = 2;
    // Radius of a circle from arch height and chord: 10 / 2 + 60² / 80 = 50. Check: the centre is
    // 40 from the chord, and 40² + 30² = 50².
    const double r = R / 2 + H * H / (8 * R); // 50
    for (int kind : {2, 3}) {
        CDrawBook d;
        tagBORDERPARA p = Border(5, W, H, dist, R, W, H);
        d.SetNewBorder(p);
        const tagFIGURE f = CurveOf(d, Layout(kind), 24).figures[0];
        const CDPoint c(kind == 2 ? r : W - r, H / 2);
        EXPECT_NEAR(f.P1.x, c.x, 1e-9);
        // On a circle the foci coincide with the centre, so P2 equals P1.
        EXPECT_NEAR(f.P2.x, c.x, 1e-9);
        // The inset radius is 48 and half the length 12, hence a half angle of 0.25 and ends about
        // 11.88 above and below the centre. The absolute value below accepts either end first.
        const double rr = r - dist, half = 12 / rr;
        for (CDPoint q : {CDPoint(f.P0), CDPoint(f.P3)})
            EXPECT_NEAR(std::hypot(q.x - c.x, q.y - c.y), rr, 1e-9);
        EXPECT_NEAR(std::fabs(f.P0.y - c.y), rr * std::sin(half), 1e-9);
        EXPECT_EQ(f.direction, kind == 2 ? 1 : 0);
    }
}

} // namespace
