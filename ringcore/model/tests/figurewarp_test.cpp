#include "ringcore/model/figurewarp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringwarp.h"
#include "surfwrap/boxwarp.h"
#include "surfwrap/projection.h"
#include "figgeom_util.h"

using namespace figgeom_test;

namespace {

constexpr double kPi = 3.14159265;
constexpr int kIdentityKind = 200; // outside the box-warp table: every point stays

// A projection record as the dialog lays it out.
struct ComplexRecord {
    alignas(8) unsigned char bytes[TRANSCOMPLEXPARA_BYTES] = {};
    ComplexRecord(std::int32_t kind, double d4, double d12, double d20, double d28) {
        std::memcpy(bytes, &kind, 4);
        std::memcpy(bytes + 4, &d4, 8);
        std::memcpy(bytes + 12, &d12, 8);
        std::memcpy(bytes + 20, &d20, 8);
        std::memcpy(bytes + 28, &d28, 8);
    }
    tagTRANSCOMPLEXPARA* get() { return reinterpret_cast<tagTRANSCOMPLEXPARA*>(bytes); }
};

// The box warp of an absolute point in the rectangle.
CDPoint Warp(const CDPoint& p, const CDRect& r, int kind, float k, float b) {
    const _answer a = GetTransXY(p.x - r.left, p.y - r.top, r.Width(), r.Height(), kind, k, b);
    return CDPoint(a.x + r.left, a.y + r.top);
}

TEST(FigureWarp, ArtCutsAFigureIntoTenthsOfTheLargerSide) {
    const CDRect box(0, 0, 100, 50);
    struct Case {
        tagFIGURE fig;
        int pieces;
    } cases[] = {
        {Line(0, 10, 100, 10), 11}, // as long as the larger side
        {Line(0, 10, 5, 10), 1},    // a twentieth of it
        {Line(0, 0, 99.99, 0), 10},
        {Line(20, 0, 20, 50), 6},
        {Bezier(CDPoint(0, 0), CDPoint(0, 40), CDPoint(30, 40), CDPoint(30, 0)), 0}, // from its length
    };
    for (Case& c : cases) {
        if (c.pieces == 0) c.pieces = int(std::trunc(GetLineLength(c.fig) * 10 / 100)) + 1;
        CFigureArray out;
        out.Add(Line(-1, -1, -2, -2)); // appended to, not emptied
        if (c.fig.type == FIGURE_LINE)
            ChangeLineArt(out, c.fig, box, kIdentityKind, 0.3, 0.5);
        else
            ChangeBezierArt(out, c.fig, box, kIdentityKind, 0.3, 0.5);
        ASSERT_EQ(out.GetSizes(), 1 + c.pieces);
        for (int i = 1; i < out.GetSizes(); ++i)
            EXPECT_EQ(out[i].type, FIGURE_BEZIER);
        EXPECT_TRUE(SamePoint(CDPoint(out[1].P0), CDPoint(c.fig.P0), 1e-12));
        EXPECT_TRUE(SamePoint(CDPoint(out[c.pieces].P3), CDPoint(c.fig.P3), 1e-9));
        for (int i = 1; i < c.pieces; ++i)
            EXPECT_TRUE(SamePoint(CDPoint(out[i].P3), CDPoint(out[i + 1].P0), 1e-9));
    }
}

TEST(FigureWarp, PieceCountsStayBetweenOneAnd65535) {
    // The art warps and the ring-set projection share one count; lengths and boxes that are
    // not numbers (a figure with a NaN or infinite coordinate) give one piece, never an
    // undefined conversion.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        double len, side;
        int pieces;
    } cases[] = {{10, 10, 11}, {0.5, 10, 1}, {0, 10, 1},       {-5, 10, 1},        {nan, 10, 1},
                 {10, nan, 1}, {0, 0, 1},    {inf, 10, 65535}, {1, 1e-300, 65535}, {inf, inf, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WarpPieces(c.len, c.side), c.pieces) << c.len << " " << c.side;
}

TEST(FigureWarp, ArtPiecesPassThroughTheWarpedPointsOfTheirThirds) {
    // The surface library returns control points, which the pieces keep: each piece runs
    // through the warp of the source points at 0, 1/3, 2/3 and 1 of it.
    const CDRect box(10, 20, 110, 70);
    const float k = 0.2f, b = 0.5f;
    for (int kind : {76, 0, 62, 100}) {
        const tagFIGURE line = Line(15, 25, 105, 60);
        CFigureArray out;
        ChangeLineArt(out, line, box, kind, k, b);
        const int n = out.GetSizes();
        ASSERT_EQ(n, int(std::trunc(GetLineLength(line) * 10 / 100)) + 1);
        const CDPoint p0 = line.P0, p3 = line.P3;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j <= 3; ++j) {
                const double s = (i + j / 3.0) / n;
                const CDPoint expected = Warp(p0 + (p3 - p0) * s, box, kind, k, b);
                EXPECT_TRUE(SamePoint(BezierPoint(out[i], j / 3.0), expected, 1e-9))
                    << kind << " piece " << i << " at " << j;
            }
        }
        const tagFIGURE bez = Bezier(CDPoint(12, 68), CDPoint(30, 10), CDPoint(80, 90), CDPoint(108, 22));
        CFigureArray pieces;
        ChangeBezierArt(pieces, bez, box, kind, k, b);
        const int m = pieces.GetSizes();
        for (int i = 0; i < m; ++i) {
            tagFIGURE src = bez;
            GetPartFig(src, double(i) / m, double(i + 1) / m);
            for (int j = 0; j <= 3; ++j) {
                const CDPoint expected = Warp(BezierPoint(src, j / 3.0), box, kind, k, b);
                EXPECT_TRUE(SamePoint(BezierPoint(pieces[i], j / 3.0), expected, 1e-5))
                    << kind << " piece " << i << " at " << j;
            }
        }
    }
}

TEST(FigureWarp, ArtWithoutAWarpKeepsTheCurve) {
    const CDRect box(0, 0, 40, 30);
    const tagFIGURE bez = Bezier(CDPoint(0, 30), CDPoint(5, -20), CDPoint(35, 60), CDPoint(40, 0));
    CFigureArray out;
    ChangeBezierArt(out, bez, box, kIdentityKind, 0, 0);
    ASSERT_GT(out.GetSizes(), 1);
    const std::vector<LPoint> curve = Samples(bez, 20000);
    for (int i = 0; i < out.GetSizes(); ++i)
        for (double t : {0.2, 0.5, 0.8}) {
            const CDPoint p = BezierPoint(out[i], t);
            EXPECT_LT(double(SampledDistance(curve, LPoint{p.x, p.y})), 1e-5) << i << " " << t;
        }
}

TEST(FigureWarp, ArtPiecesCarryTheWordsAndAnEmptyBoxKeepsTheFigure) {
    tagFIGURE line = Line(0, 0, 10, 10);
    line.direction = 3;
    line.lastWord = 41;
    CFigureArray out;
    ChangeLineArt(out, line, CDRect(0, 0, 10, 10), 5, 0.1, 0.2);
    ASSERT_GT(out.GetSizes(), 0);
    for (int i = 0; i < out.GetSizes(); ++i) {
        EXPECT_EQ(out[i].direction, 3);
        EXPECT_EQ(out[i].lastWord, 41);
    }
    // A box without width and height has no piece count: the figure goes in as it is.
    for (const tagFIGURE& f : {line, Bezier(CDPoint(2, 2), CDPoint(2, 2), CDPoint(2, 2), CDPoint(2, 2))}) {
        CFigureArray same;
        if (f.type == FIGURE_LINE)
            ChangeLineArt(same, f, CDRect(2, 2, 2, 2), 5, 0.1, 0.2);
        else
            ChangeBezierArt(same, f, CDRect(2, 2, 2, 2), 5, 0.1, 0.2);
        ASSERT_EQ(same.GetSizes(), 1);
        EXPECT_EQ(std::memcmp(&same.ElementAt(0), &f, sizeof(tagFIGURE)), 0);
    }
}

// The surface point of an absolute point for each projection kind, with the arguments the
// projection record gives.
CDPoint Surface(int kind, const CDPoint& p, const CDRect& r, double d4, double d12, double d20, double d28) {
    const double x = p.x - r.left, y = p.y - r.top, W = r.Width(), H = r.Height();
    _answer a{};
    switch (kind) {
    case 0:
        a = FindCylXY(x, y, W, H, d4, d12, d20 * kPi / 180);
        break;
    case 1:
        a = FindYTXY(x, y, d28 * kPi / 180, d4, d12, W, H, d20 * kPi / 180);
        break;
    case 2:
        a = FindBallXY(x, y, W, H, d4, -d20 * kPi / 360, d20 * kPi / 360, 1.570796325 + d12 * kPi / 360,
                       1.570796325 - d12 * kPi / 360);
        break;
    case 3:
        a = FindRingXY(x, y, W, H, d4 * kPi / 180, d12 * kPi / 180, d20, d28);
        break;
    }
    return CDPoint(a.x + r.left, a.y + r.top);
}

TEST(FigureWarp, ProjectionsMapTheEndsAndThirdsOntoTheSurface) {
    const CDRect box(-5, 3, 35, 23);
    struct Params {
        int kind;
        double d4, d12, d20, d28;
    } kinds[] = {{0, 20, 25, 120, 0}, {1, 30, 40, 150, 25}, {2, 20, 60, 90, 0}, {3, 30, 60, 50, 20}};
    for (const Params& k : kinds) {
        ComplexRecord rec(k.kind, k.d4, k.d12, k.d20, k.d28);
        tagFIGURE line = Line(0, 5, 30, 20);
        line.direction = 1;
        line.lastWord = 7;
        const tagFIGURE out = ChangeLineComplex(line, rec.get(), box);
        EXPECT_EQ(out.type, FIGURE_BEZIER);
        EXPECT_EQ(out.direction, 0);
        EXPECT_EQ(out.lastWord, 0);
        const CDPoint p0 = line.P0, p3 = line.P3;
        for (int j = 0; j <= 3; ++j) {
            const CDPoint expected =
                Surface(k.kind, p0 + (p3 - p0) * (j / 3.0), box, k.d4, k.d12, k.d20, k.d28);
            EXPECT_TRUE(SamePoint(BezierPoint(out, j / 3.0), expected, 1e-9)) << k.kind << " at " << j;
        }
        const tagFIGURE bez = Bezier(CDPoint(-5, 3), CDPoint(5, 23), CDPoint(20, -10), CDPoint(35, 23));
        const tagFIGURE pb = ChangeBezierComplex(bez, rec.get(), box);
        EXPECT_EQ(pb.type, FIGURE_BEZIER);
        EXPECT_TRUE(SamePoint(CDPoint(pb.P0),
                              Surface(k.kind, CDPoint(bez.P0), box, k.d4, k.d12, k.d20, k.d28), 1e-9));
        EXPECT_TRUE(SamePoint(CDPoint(pb.P3),
                              Surface(k.kind, CDPoint(bez.P3), box, k.d4, k.d12, k.d20, k.d28), 1e-9));
        EXPECT_TRUE(SamePoint(BezierPoint(pb, 1 / 3.0),
                              Surface(k.kind, BezierPoint(bez, 1 / 3.0), box, k.d4, k.d12, k.d20, k.d28),
                              1e-5));
    }
    // An unknown kind projects nothing: the line as its thirds cubic, the Bezier as it is.
    ComplexRecord unknown(9, 1, 2, 3, 4);
    const tagFIGURE l = ChangeLineComplex(Line(0, 0, 3, 6), unknown.get(), box);
    EXPECT_EQ(l.type, FIGURE_BEZIER);
    EXPECT_TRUE(SamePoint(CDPoint(l.P1), CDPoint(1, 2), 1e-12));
    EXPECT_TRUE(SamePoint(CDPoint(l.P2), CDPoint(2, 4), 1e-12));
    const tagFIGURE bz = Bezier(CDPoint(1, 1), CDPoint(2, 5), CDPoint(3, -1), CDPoint(4, 4));
    const tagFIGURE same = ChangeBezierComplex(bz, unknown.get(), box);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(SamePoint(same.GetPoint(k), bz.GetPoint(k), 1e-12));
}

TEST(FigureWarp, PerspectiveMapsTheBoxCornersOntoTheCorners) {
    const CDRect box(10, 20, 50, 40);
    // The box's own corners map every line onto itself.
    CDPoint own[4] = {CDPoint(10, 20), CDPoint(10, 40), CDPoint(50, 40), CDPoint(50, 20)};
    const tagFIGURE line = Line(12, 22, 47, 31);
    const tagFIGURE same = PerspectiveLine(&box, &line, own);
    EXPECT_EQ(same.type, FIGURE_BEZIER);
    EXPECT_TRUE(SamePoint(CDPoint(same.P0), CDPoint(12, 22), 1e-9));
    EXPECT_TRUE(SamePoint(CDPoint(same.P1), CDPoint(12 + 35 / 3.0, 22 + 3), 1e-9));
    EXPECT_TRUE(SamePoint(CDPoint(same.P2), CDPoint(12 + 70 / 3.0, 22 + 6), 1e-9));
    EXPECT_TRUE(SamePoint(CDPoint(same.P3), CDPoint(47, 31), 1e-9));
    // The corners stand for (left, top), (left, bottom), (right, bottom), (right, top).
    CDPoint quad[4] = {CDPoint(0, 0), CDPoint(5, 30), CDPoint(70, 45), CDPoint(60, 5)};
    const tagFIGURE diagonal = Line(10, 20, 50, 40);
    const tagFIGURE d = PerspectiveLine(&box, &diagonal, quad);
    EXPECT_TRUE(SamePoint(CDPoint(d.P0), quad[0], 1e-9));
    EXPECT_TRUE(SamePoint(CDPoint(d.P3), quad[2], 1e-9));
    const tagFIGURE other = Bezier(CDPoint(10, 40), CDPoint(20, 0), CDPoint(40, 60), CDPoint(50, 20));
    const tagFIGURE o = PerspectiveBezier(&box, &other, quad);
    EXPECT_EQ(o.type, FIGURE_BEZIER);
    EXPECT_EQ(o.direction, 0);
    EXPECT_TRUE(SamePoint(CDPoint(o.P0), quad[1], 1e-9));
    EXPECT_TRUE(SamePoint(CDPoint(o.P3), quad[3], 1e-9));
}

// A triangle without horizontal or vertical sides, whose box is exactly 10 x 10 (a straight
// side along an axis would widen the box by 2e-5 on each side).
void AddTriangle(CRingArray& set) {
    CFigureArray ring;
    ring.Add(Line(0, 0, 10, 3));
    ring.Add(Line(10, 3, 4, 10));
    ring.Add(Line(4, 10, 0, 0));
    set.AddNewRing(ring);
}

TEST(FigureWarp, RingSetProjectionCutsSidesIntoTenthsOfTheBox) {
    CRingArray set;
    AddTriangle(set);
    set.SetRingAttr(0, 6);
    ComplexRecord cyl(0, 5, 10, 180, 0);
    set.ChangeComplex(cyl.get());
    // Sides of length 10.44, 9.22 and 10.77 in a box of side 10: 11, 10 and 11 pieces.
    ASSERT_EQ(set.GetRingNumbers(), 1);
    ASSERT_EQ(set.GetRingFigureNumber(0), 32);
    EXPECT_EQ(set.GetRingAttr(0), 6);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(set.GetFigure(0, k).type, FIGURE_BEZIER);
    // The corner (0, 0) of the box goes where the cylinder puts it.
    const CDPoint c0 = Surface(0, CDPoint(0, 0), CDRect(0, 0, 10, 10), 5, 10, 180, 0);
    EXPECT_TRUE(SamePoint(CDPoint(set.GetFigure(0, 0).P0), c0, 1e-9));
    // A square's sides along the axes widen its box a little: 10 pieces each.
    CRingArray square;
    AddSquare(square, 0, 0, 10);
    square.ChangeComplex(cyl.get());
    EXPECT_EQ(square.GetRingFigureNumber(0), 40);
    // A negative kind leaves the set as it was.
    CRingArray plain;
    AddSquare(plain, 0, 0, 10);
    ComplexRecord none(-1, 5, 10, 180, 0);
    plain.ChangeComplex(none.get());
    ASSERT_EQ(plain.GetRingFigureNumber(0), 4);
    EXPECT_EQ(plain.GetFigure(0, 2).type, FIGURE_LINE);
}

TEST(FigureWarp, RingSetArtWritesIntoOutAndPerspectiveWorksInPlace) {
    CRingArray set;
    AddTriangle(set);
    set.SetRingAttr(0, 3);
    CFigureArray circle;
    circle.Add(Conic(FIGURE_ELLIPSE, CDPoint(5, 5), 2, 2, 0, 0, 0, 1));
    set.AddNewRing(circle);
    CRingArray out;
    set.ChangeArt(out, -1, 0.2, 0.5);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    set.ChangeArt(out, kIdentityKind, 0.2, 0.5);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    EXPECT_EQ(out.GetRingFigureNumber(0), 32);
    EXPECT_EQ(out.GetRingAttr(0), 3);
    EXPECT_EQ(out.GetRingFigureNumber(1), 0); // the ellipse is dropped
    EXPECT_EQ(set.GetRingFigureNumber(0), 3); // the source stays
    EXPECT_EQ(set.GetFigure(0, 0).type, FIGURE_LINE);

    CDPoint quad[4] = {CDPoint(0, 0), CDPoint(-2, 12), CDPoint(14, 15), CDPoint(9, -1)};
    set.Perspective(quad);
    ASSERT_EQ(set.GetRingFigureNumber(0), 3);
    EXPECT_EQ(set.GetFigure(0, 0).type, FIGURE_BEZIER);
    EXPECT_TRUE(SamePoint(CDPoint(set.GetFigure(0, 0).P0), quad[0], 1e-9)); // (left, top) of the box
    EXPECT_EQ(set.GetFigure(1, 0).type, FIGURE_ELLIPSE);                    // ellipses stay
    // The side from (4, 10) on the box's bottom edge starts on the quadrilateral's edge from
    // corner 1 to corner 2 and runs to corner 0.
    const CDPoint p = set.GetFigure(0, 2).P0;
    const CDPoint e = quad[2] - quad[1], v = p - quad[1];
    EXPECT_NEAR((e.x * v.y - e.y * v.x) / e.GetLength(), 0, 1e-9);
    EXPECT_GT(v.x * e.x + v.y * e.y, 0);
    EXPECT_LT(v.GetLength(), e.GetLength());
    EXPECT_TRUE(SamePoint(CDPoint(set.GetFigure(0, 2).P3), quad[0], 1e-9));
}

} // namespace
