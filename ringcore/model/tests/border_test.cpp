/*
 * Checks the outlines that GetBorderRing and GetMaterialRing append to a ring array for each
 * border style. Each test packs a style number and sizes into a raw BorderRecord, passes it in as
 * tagBORDERPARA and examines the resulting rings. Info reduces a ring to its figure count, signed
 * area, box and closedness, which are compared with values worked out from plain geometry. The
 * sizes are always given in the order width, height, distance to the second ring and corner size,
 * followed by the material's width and height where they matter.
 */
#include "ringcore/model/border.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "figgeom_util.h"

using namespace figgeom_test;

namespace {

// A border record as the document stores it; the bytes this code does not read are filled so
// that reading them by mistake shows.
struct BorderRecord {
    // The buffer is read through a tagBORDERPARA reference, so it must be aligned for one; a plain
    // byte array has no such guarantee.
    alignas(8) unsigned char bytes[BORDERPARA_BYTES];
    BorderRecord(std::int32_t style, double w, double h, double d, double k, double mw = 0, double mh = 0) {
        // A double read from filler bytes is about 1e306 and an int32 about 2.1e9, so a stray read
        // throws the box or area far off.
        std::memset(bytes, 0x7F, sizeof bytes);
        std::memcpy(bytes, &style, 4);
        const double v[] = {w, h, d, k, mw, mh};
        // The six doubles follow the 4-byte style directly, at offsets 4, 12, 20, 28, 36 and 44,
        // so the record must have at least 52 bytes. None of these offsets is a multiple of 8,
        // hence memcpy and not an assignment through a double pointer.
        for (int i = 0; i < 6; ++i)
            std::memcpy(bytes + 4 + 8 * i, &v[i], 8);
    }
    // The reference points into this object. Used on a temporary, as in most calls here, it is
    // valid until the end of the full expression, which covers the call it is passed to.
    const tagBORDERPARA& get() const { return *reinterpret_cast<const tagBORDERPARA*>(bytes); }
};

struct RingInfo {
    int figures;
    LD area; // signed, positive when the ring runs with growing angle
    CDRect box;
    bool closed;
};

RingInfo Info(const CRingArray& set, int i) {
    CFigureArray ring;
    set.GetRing(ring, i);
    RingInfo r;
    r.figures = ring.GetSizes();
    // The area is that of a polygon through sample points, so curved outlines come out slightly
    // off; the tests allow 1e-3 for them.
    r.area = ShoelaceArea(ChainSamples(ring, 20000));
    r.box = ring.GetOutRect();
    r.closed = ChainsClosed(ring, 1e-9);
    return r;
}

void ExpectBox(const CDRect& r, double l, double t, double rt, double b, const char* what) {
    EXPECT_NEAR(r.left, l, 1e-4) << what;
    EXPECT_NEAR(r.top, t, 1e-4) << what;
    EXPECT_NEAR(r.right, rt, 1e-4) << what;
    EXPECT_NEAR(r.bottom, b, 1e-4) << what;
}

TEST(Border, EveryStyleBuildsAClosedOutlineFillingItsBox) {
    const double w = 40, h = 24, k = 5;
    // Styles 1 and 7 take both extents from the width, so their box is 40 by 40 although the
    // height is 24. Style 4 loses (4 - pi) k^2 at its corners: 960 - 21.46 = 938.54.
    struct Case {
        int style;
        int figures;
        double boxW, boxH;
        LD area; // |area| of the outline
    } cases[] = {
        {1, 1, w, w, kPi * 20 * 20},
        {2, 1, w, h, kPi * 20 * 12},
        {3, 4, w, h, LD(w * h)},
        {4, 8, w, h, LD(w * h) - (4 - kPi) * k * k},
        {5, 4, w, h, 0}, // barrels: checked below
        {6, 4, w, h, 0},
        {7, 4, w, w, LD(w * w)},
        {8, 4, w, h, LD(w * h / 2)},
        {9, 3, w, h, LD(w * h / 2)},
        {10, 3, w, h, LD(w * h / 2)},
    };
    for (const Case& c : cases) {
        CRingArray set;
        // Distance 0 asks for no second ring, so the outline stands alone in the set.
        GetBorderRing(set, BorderRecord(c.style, w, h, 0, k).get());
        ASSERT_EQ(set.GetRingNumbers(), 1) << c.style;
        const RingInfo r = Info(set, 0);
        EXPECT_EQ(r.figures, c.figures) << c.style;
        EXPECT_TRUE(r.closed) << c.style;
        ExpectBox(r.box, 0, 0, c.boxW, c.boxH, "outline box");
        if (c.area > 0) {
            EXPECT_NEAR(double(std::fabs(r.area)), double(c.area), 1e-3) << c.style;
        }
    }
}

TEST(Border, BarrelSidesBulgeOutwardsByTheCornerSize) {
    // A side of length L bulging by k is a circular segment of radius R = k/2 + L^2/(8k).
    auto segment = [](LD k, LD len) {
        // This follows from (R - k)^2 + (L/2)^2 = R^2. For k = 3 and L = 24 it gives 1.5 + 24 =
        // 25.5, and indeed 22.5^2 + 12^2 = 25.5^2.
        const LD r = k / 2 + len * len / (8 * k);
        const LD half = std::asin(len / 2 / r);
        // The circular sector less the triangle between the centre and the chord. The asin above
        // gives the right half angle only while the bulge is at most half the side.
        return r * r * half - (r - k) * len / 2;
    };
    const LD w = 40, h = 24, k = 3;
    for (int style : {5, 6}) {
        CRingArray set;
        GetBorderRing(set, BorderRecord(style, double(w), double(h), 0, double(k)).get());
        ASSERT_EQ(set.GetRingNumbers(), 1);
        CFigureArray ring;
        set.GetRing(ring, 0);
        // The box includes the bulges, so the straight-sided middle is narrower by 2k. Style 5
        // bulges to the left and right, with a middle of 34 by 24; style 6 bulges at the top and
        // bottom, with one of 40 by 18.
        const LD expected =
            style == 5 ? (w - 2 * k) * h + 2 * segment(k, h) : (h - 2 * k) * w + 2 * segment(k, w);
        const RingInfo r = Info(set, 0);
        EXPECT_NEAR(double(std::fabs(r.area)), double(expected), 1e-3) << style;
        ExpectBox(r.box, 0, 0, double(w), double(h), "barrel box");
        int arcs = 0;
        for (int i = 0; i < ring.GetSizes(); ++i)
            if (ring[i].type == FIGURE_ARC) {
                ++arcs;
                // An arc that bulges outwards turns the same way as its ring runs, so the two
                // values also say that styles 5 and 6 go round in opposite directions.
                EXPECT_EQ(ring[i].direction, style == 5 ? 1 : 0);
                EXPECT_TRUE(SamePoint(CDPoint(ring[i].P1), CDPoint(ring[i].P2), 0)); // circular
            }
        EXPECT_EQ(arcs, 2);
    }
    // Without a bulge the barrel is a rectangle of four lines.
    CRingArray flat;
    // With k = 0 the radius k/2 + L^2/(8k) would be a division by zero, so this case has to yield
    // lines instead of arcs.
    GetBorderRing(flat, BorderRecord(5, 10, 6, 0, 0).get());
    CFigureArray ring;
    flat.GetRing(ring, 0);
    ASSERT_EQ(ring.GetSizes(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ring[i].type, FIGURE_LINE);
    EXPECT_NEAR(double(std::fabs(Info(flat, 0).area)), 60, 1e-9);
}

TEST(Border, SecondRingLiesAtTheDistanceInside) {
    // Two concentric circles of radii 5 and 3 centred at (5, 5).
    CRingArray circles;
    // The height of 99 must have no effect, since the circle takes its diameter from the width
    // alone.
    GetBorderRing(circles, BorderRecord(1, 10, 99, 2, 0).get());
    ASSERT_EQ(circles.GetRingNumbers(), 2);
    for (int i = 0; i < 2; ++i) {
        const tagFIGURE f = circles.GetFigure(i, 0);
        EXPECT_EQ(f.type, FIGURE_ELLIPSE);
        EXPECT_EQ(f.direction, 1);
        EXPECT_TRUE(SamePoint(CDPoint(f.P1), CDPoint(5, 5), 0));
        EXPECT_TRUE(SamePoint(CDPoint(f.P2), CDPoint(5, 5), 0));
        EXPECT_NEAR(GetLineLength(f), 2 * M_PI * (i == 0 ? 5 : 3), 1e-6);
    }
    // Each side moves in by d: 30 by 20 with d = 4 gives the box 4, 4, 26, 16. Ellipse half-axes
    // shrink likewise, 15 and 10 to 11 and 6, and the corner radius becomes k - d, so 5 and 2
    // leave 3 and the corners cost (4 - pi) 9.
    struct Case {
        int style;
        double w, h, d, k;
        double l, t, r, b; // the second ring's box
        LD area;
    } cases[] = {
        {2, 30, 20, 4, 0, 4, 4, 26, 16, kPi * 11 * 6},
        {2, 20, 30, 4, 0, 4, 4, 16, 26, kPi * 6 * 11},
        {3, 30, 20, 4, 0, 4, 4, 26, 16, 22 * 12},
        {7, 30, 20, 4, 0, 4, 4, 26, 26, 22 * 22},
        {4, 30, 20, 2, 5, 2, 2, 28, 18, 26 * 16 - (4 - kPi) * 9},
        {4, 30, 20, 6, 3, 6, 6, 24, 14, 18 * 8},  // k <= d: square corners
        {4, 30, 20, 4, 0, 4, 4, 26, 16, 22 * 12}, // k = 0: as the rectangle
    };
    for (const Case& c : cases) {
        CRingArray set;
        GetBorderRing(set, BorderRecord(c.style, c.w, c.h, c.d, c.k).get());
        ASSERT_EQ(set.GetRingNumbers(), 2) << c.style;
        const RingInfo r = Info(set, 1);
        EXPECT_TRUE(r.closed) << c.style;
        ExpectBox(r.box, c.l, c.t, c.r, c.b, "second ring");
        EXPECT_NEAR(double(std::fabs(r.area)), double(c.area), 1e-3) << c.style;
    }
    // An ellipse of equal sides is a circle with its focus on the centre.
    CRingArray round;
    GetBorderRing(round, BorderRecord(2, 8, 8, 1, 0).get());
    for (int i = 0; i < 2; ++i) {
        const tagFIGURE f = round.GetFigure(i, 0);
        EXPECT_TRUE(SamePoint(CDPoint(f.P1), CDPoint(f.P2), 1e-12));
    }
}

TEST(Border, SecondRingNeedsRoom) {
    // No second ring where it would turn inside out, nor for no distance; the rounded rectangle
    // keeps its own condition (room for twice the corner inside).
    struct Case {
        int style;
        double w, h, d, k;
        int rings;
    } cases[] = {
        {1, 10, 0, 5, 0, 1},   {1, 10, 0, 4.9, 0, 2},     {2, 30, 10, 5, 0, 1}, {2, 30, 10, 4.9, 0, 2},
        {3, 30, 10, 5, 0, 1},  {3, 30, 10, 7, 0, 1},      {7, 10, 40, 5, 0, 1}, {7, 10, 4, 4.9, 0, 2},
        {3, 30, 10, 0, 0, 1},  {4, 30, 20, 0, 5, 1},      {4, 30, 20, 5, 5, 1}, {4, 30, 20, 4.9, 5, 2},
        {4, 30, 20, 10, 0, 1}, {1, 10, 0, 0.00001, 0, 1},
    };
    // A ring needs 2d below the shorter side: a width of 10 allows 4.9 but not 5, and style 7
    // ignores the height, so 10 by 4 still has room. Style 4 needs more than 2k left: 20 - 10 = 10
    // is not enough for k = 5, while 20 - 9.8 = 10.2 is. A distance of 0.00001 counts as none.
    for (const Case& c : cases) {
        CRingArray set;
        GetBorderRing(set, BorderRecord(c.style, c.w, c.h, c.d, c.k).get());
        EXPECT_EQ(set.GetRingNumbers(), c.rings) << c.style << " d " << c.d;
    }
}

TEST(Border, RoundedRectangleWithoutCornersIsTheRectangle) {
    for (double d : {0.0, 3.0}) {
        CRingArray rect, rounded;
        GetBorderRing(rect, BorderRecord(3, 30, 20, d, 0).get());
        GetBorderRing(rounded, BorderRecord(4, 30, 20, d, 0).get());
        ASSERT_EQ(rounded.GetRingNumbers(), d > 0 ? 2 : 1);
        ASSERT_EQ(rounded.GetRingNumbers(), rect.GetRingNumbers());
        for (int i = 0; i < rect.GetRingNumbers(); ++i) {
            ASSERT_EQ(rounded.GetRingFigureNumber(i), rect.GetRingFigureNumber(i));
            for (int k = 0; k < rect.GetRingFigureNumber(i); ++k) {
                const tagFIGURE a = rect.GetFigure(i, k), b = rounded.GetFigure(i, k);
                // A comparison of bytes is stricter than one of values: 0.0 and -0.0 would already
                // differ, and so would padding if the record has any.
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << d << " " << i << " " << k;
            }
        }
    }
}

TEST(Border, OffsetStylesGiveTheirOutlineOnly) {
    // The barrels, the diamond and the triangles offset their outline for the second ring,
    // which the library cannot do yet: they append the outline alone.
    for (int style : {5, 6, 8, 9, 10}) {
        CRingArray set;
        // The same sizes and distance give style 3 two rings in the next test, so the single ring
        // here is due to the style and not to a lack of room.
        GetBorderRing(set, BorderRecord(style, 30, 20, 2, 3).get());
        EXPECT_EQ(set.GetRingNumbers(), 1) << style;
    }
}

TEST(Border, UnknownStylesAppendNothingAndRingsAreAppended) {
    CRingArray set;
    // A ring already present tells appending apart from replacing: it must survive the unknown
    // styles, and style 3 then adds its outline and second ring to make 3.
    set.Add(CDRect(0, 0, 1, 1), nullptr);
    for (int style : {0, 11, -3})
        GetBorderRing(set, BorderRecord(style, 30, 20, 2, 3).get());
    EXPECT_EQ(set.GetRingNumbers(), 1);
    GetBorderRing(set, BorderRecord(3, 30, 20, 2, 3).get());
    EXPECT_EQ(set.GetRingNumbers(), 3);
}

TEST(Border, MaterialRingIsThePlainShapeAtTheMaterialSize) {
    // Styles 3 to 6 lose their rounding and bulges and become plain rectangles, and style 0 gives
    // one too, although GetBorderRing appends nothing for it. Style 1 becomes an ellipse filling
    // 50 by 30, while style 7 stays a square on the width.
    struct Case {
        int style;
        int figures; // 4 lines for a rectangle, one ellipse, or the style's own outline
        WORD firstType;
        double boxW, boxH;
    } cases[] = {
        {0, 4, FIGURE_LINE, 50, 30},    {3, 4, FIGURE_LINE, 50, 30},  {4, 4, FIGURE_LINE, 50, 30},
        {5, 4, FIGURE_LINE, 50, 30},    {6, 4, FIGURE_LINE, 50, 30},  {1, 1, FIGURE_ELLIPSE, 50, 30},
        {2, 1, FIGURE_ELLIPSE, 50, 30}, {7, 4, FIGURE_LINE, 50, 50},  {8, 4, FIGURE_LINE, 50, 30},
        {9, 3, FIGURE_LINE, 50, 30},    {10, 3, FIGURE_LINE, 50, 30},
    };
    for (const Case& c : cases) {
        // The border size of 10 by 8 differs from the material size of 50 by 30, so taking the
        // wrong pair shows in the box. The distance of 2 would give several of these styles a
        // second ring if it were not ignored.
        const BorderRecord rec(c.style, 10, 8, 2, 3, 50, 30);
        unsigned char before[BORDERPARA_BYTES];
        std::memcpy(before, rec.bytes, sizeof before);
        CRingArray set;
        GetMaterialRing(set, rec.get());
        ASSERT_EQ(set.GetRingNumbers(), 1) << c.style; // never a second ring
        EXPECT_EQ(set.GetRingFigureNumber(0), c.figures) << c.style;
        EXPECT_EQ(set.GetFigure(0, 0).type, c.firstType) << c.style;
        ExpectBox(Info(set, 0).box, 0, 0, c.boxW, c.boxH, "material box");
        EXPECT_EQ(std::memcmp(before, rec.bytes, sizeof before), 0); // the record is not changed
    }
    CRingArray none;
    GetMaterialRing(none, BorderRecord(12, 10, 8, 2, 3, 50, 30).get());
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

} // namespace
