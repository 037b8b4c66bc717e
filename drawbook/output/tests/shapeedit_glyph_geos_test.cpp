// The drawing's cuts, splits and combines on glyph outlines of DejaVu Sans and WenQuanYi Micro
// Hei against GEOS on flattened copies: the pieces have GEOS's areas, within the boolean's
// tolerance plus the area the flattening moves, and its counts of outer rings and holes.
#include <geos_c.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/tests/geosarea.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/testutil/dejavu.h"
#include "ringcore/testutil/figures.h"

namespace {

// The outlines of a text (GBK bytes) in the face at em pixels, moved by (dx, dy).
void Glyphs(CRingArray& rings, const char* face, const char* text, int em, double dx, double dy) {
    ringtest::DejaVuDC dc(em, face);
    // The length is in bytes, not characters: a two-byte GBK character counts as two, so the four
    // Chinese characters give 8.
    GetTTFTextBorder(rings, &dc, tagPOINT{0, 0}, reinterpret_cast<const unsigned char*>(text),
                     int(std::strlen(text)));
    rings.MoveGraph(dx, dy, 0);
}

// The region of the rings, Beziers cut into 64 equal parameter steps: the even-odd union of
// their polygons, as the glyphs' contours do not cross.
GEOSGeometry* Flat(Geos& g, const CRingArray& rings) {
    // Starting from empty, the first symmetric difference gives the first ring itself, and each
    // later ring toggles what it covers. An outline of area 100 with two holes of 20 goes 100, 80,
    // 60, and the order or direction of the rings makes no difference to the result.
    GEOSGeometry* region = g.Read("POLYGON EMPTY");
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        std::vector<CDPoint> poly;
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            // Only the start point is taken, as a figure's end is the start of the next one; the
            // last figure ends at the ring's first point.
            poly.push_back(f.P0);
            // The steps run from 1 to 63, so a Bezier gives 64 points with P0 and its end is not
            // entered twice.
            if (f.type == FIGURE_BEZIER)
                for (int j = 1; j < 64; ++j)
                    poly.push_back(ringtest::BezierPoint(f, j / 64.0));
        }
        // Fewer than three points enclose no area and make no valid polygon ring.
        if (poly.size() < 3) continue;
        std::ostringstream s;
        // 17 significant digits carry a double through text unchanged, so GEOS works on the same
        // coordinates.
        s.precision(17);
        s << "POLYGON ((";
        // Running to k == size with the modulo repeats the first point at the end, since WKT wants
        // polygon rings closed.
        for (size_t k = 0; k <= poly.size(); ++k)
            s << (k ? ", " : "") << poly[k % poly.size()].x << " " << poly[k % poly.size()].y;
        s << "))";
        GEOSGeometry* ring = g.Read(s.str());
        // The result is a new geometry, so both operands are destroyed before region takes it
        // over. The region finally returned belongs to the caller.
        GEOSGeometry* next = g.Apply(GEOSSymDifference_r, region, ring);
        GEOSGeom_destroy_r(g.ctx, ring);
        GEOSGeom_destroy_r(g.ctx, region);
        region = next;
    }
    return region;
}

// Adds the outline to the drawing as one element and returns the id by which the cases select it.
int AddRings(CDrawBook& d, const CRingArray& source) {
    CRingArray rings;
    rings.Add(source);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{1, 0, 0.0};
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
}

// For each face the GEOS operands are built once; every case then runs on a drawing of its own and
// its elements are compared with GEOS's pieces by position.
TEST(ShapeEditGlyphGeos, CutsSplitsAndCombinesOfGlyphOutlinesHaveGeosAreasAndCounts) {
    Geos g;
    struct Text {
        const char* face;
        const char* text;
    };
    // GBK: the characters of "Chinese text" and "sign".
    const Text texts[] = {{"DejaVu Sans", "aB8eg&"},
                          {"WenQuanYi Micro Hei", "\xD6\xD0\xCE\xC4\xD7\xD6\xB1\xEA"}};
    for (const Text& t : texts) {
        SCOPED_TRACE(t.face);
        CRingArray a, b;
        Glyphs(a, t.face, t.text, 40, 0, 0);
        // The same text shifted by less than the em size, so the two outlines overlap in part and
        // every operation has contours to cross.
        Glyphs(b, t.face, t.text, 40, 9, 6);
        // Guards against a face that yields few or no outlines, where the comparisons would prove
        // little.
        ASSERT_GT(a.GetRingNumbers(), 5);
        GEOSGeometry *fa = Flat(g, a), *fb = Flat(g, b);
        // What the flattening moves: the outlines' areas against their flattened copies'.
        const double flat = std::fabs(a.CalcArea() - g.Area(fa)) + std::fabs(b.CalcArea() - g.Area(fb));
        // flat is added to every area tolerance below, so it has to stay small or wrong areas
        // would pass. For an area of 1000 it must be under 0.5.
        ASSERT_LT(flat, 5e-4 * g.Area(fa));
        const CDRect box = a.GetOutRect();
        const double midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
        // The cutting region of the line: its side of smaller x, through the middle, slanted.
        std::ostringstream half, rect;
        half.precision(17);
        rect.precision(17);
        // The slanted edge uses the same two end points as the line case's p1 and p2. It reaches
        // 50 past the box above and below, and the region 100 past it on the left, so no other
        // edge touches the glyphs.
        half << "POLYGON ((" << midX - 6 << " " << box.top - 50 << ", " << midX + 6 << " " << box.bottom + 50
             << ", " << box.left - 100 << " " << box.bottom + 50 << ", " << box.left - 100 << " "
             << box.top - 50 << ", " << midX - 6 << " " << box.top - 50 << "))";
        // The corners lie inside the box, so the rectangle's sides can run through the glyphs. The
        // rect case passes these same values.
        const double rx0 = box.left + 11, ry0 = box.top + 7, rx1 = midX + 17, ry1 = midY + 5;
        rect << "POLYGON ((" << rx0 << " " << ry0 << ", " << rx0 << " " << ry1 << ", " << rx1 << " " << ry1
             << ", " << rx1 << " " << ry0 << ", " << rx0 << " " << ry0 << "))";
        GEOSGeometry *gh = g.Read(half.str()), *gr = g.Read(rect.str());
        // run gets the ids of a's element and, if two is set, of b's; otherwise the second is -1.
        // The order of expected matters, as entry k is compared with the k-th element left in the
        // drawing.
        struct Case {
            const char* name;
            std::function<void(CDrawBook&, int, int)> run;
            std::vector<std::pair<Geos::Op, const GEOSGeometry*>> expected; // applied to a
            bool two;
            double tolerance = 1e-6; // relative, beside what the flattening moves
        };
        const Case cases[] = {
            {"line",
             [&](CDrawBook& d, int s, int) {
                 // The operations work on the selection, so each case fills it first. A cut keeps
                 // both sides: the part outside the region is expected first, then the part
                 // inside.
                 d.GetSelEleArray().Add(WORD(s));
                 CDPoint p1(midX - 6, box.top - 50), p2(midX + 6, box.bottom + 50);
                 d.CutSelByLine(0, p1, p2);
             },
             {{GEOSDifference_r, gh}, {GEOSIntersection_r, gh}},
             false},
            {"rect",
             [&](CDrawBook& d, int s, int) {
                 d.GetSelEleArray().Add(WORD(s));
                 CDPoint c1(rx0, ry0), c2(rx1, ry1);
                 d.CutSelByRect(0, c1, c2, 0);
             },
             {{GEOSDifference_r, gr}, {GEOSIntersection_r, gr}},
             false},
            {"ring",
             [&](CDrawBook& d, int s, int) {
                 d.GetSelEleArray().Add(WORD(s));
                 // The call gets a copy, so b still matches fb in the later cases.
                 CRingArray cutter;
                 cutter.Add(b);
                 d.CutSelByRing(0, cutter);
             },
             {{GEOSDifference_r, fb}, {GEOSIntersection_r, fb}},
             false},
            {"split",
             [&](CDrawBook& d, int s, int) {
                 // Unlike the ring cut with the same cutter, only the part inside it is expected
                 // to remain.
                 d.GetSelEleArray().Add(WORD(s));
                 CRingArray cutter;
                 cutter.Add(b);
                 d.SplitSlctEle(0, cutter);
             },
             {{GEOSIntersection_r, fb}},
             false},
            {"union",
             [](CDrawBook& d, int s, int o) {
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(o)), d.CombineSelEles(0);
             },
             {{GEOSUnion_r, fb}},
             true},
            {"intersection",
             [](CDrawBook& d, int s, int o) {
                 // The last argument of CombEles picks the operation: 0 intersection, 1 exclusive
                 // or, 2 difference.
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(o)), d.CombEles(0, 0);
             },
             {{GEOSIntersection_r, fb}},
             true},
            {"exclusive or",
             [](CDrawBook& d, int s, int o) {
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(o)), d.CombEles(0, 1);
             },
             {{GEOSSymDifference_r, fb}},
             true},
            {"difference",
             [](CDrawBook& d, int s, int o) {
                 // The order of selection counts here: s comes first, so the result is a less b,
                 // as in GEOSDifference_r with fa first.
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(o)), d.CombEles(0, 2);
             },
             {{GEOSDifference_r, fb}},
             true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A new drawing per case, so the ids listed after the run are only this case's
            // results.
            CDrawBook d;
            const int s = AddRings(d, a);
            const int o = c.two ? AddRings(d, b) : -1;
            c.run(d, s, o);
            CWordArray ids;
            d.GetAllEleID(ids, 0);
            std::vector<Piece> theirs;
            for (const auto& [op, other] : c.expected) {
                GEOSGeometry* e = g.Apply(op, fa, other);
                // An empty or vanishing piece is left out, as no element is expected for it.
                if (g.Area(e) > 1e-9) theirs.push_back({g.Area(e), g.Counts(e)});
                GEOSGeom_destroy_r(g.ctx, e);
            }
            // Has to stop the test on a mismatch, because the loop below indexes ids by the size
            // of theirs.
            ASSERT_EQ(size_t(ids.GetSize()), theirs.size());
            for (size_t k = 0; k < theirs.size(); ++k) {
                // With an expected area of 1000 and flat at 0.2 the areas may differ by 0.001 +
                // 0.2 = 0.201, while the counts of rings must agree exactly.
                const Piece mine = Ours(d, ids[INT_PTR(k)]);
                // Plus what the flattening moves.
                EXPECT_NEAR(mine.area, theirs[k].area, c.tolerance * theirs[k].area + flat) << k;
                EXPECT_EQ(mine.counts, theirs[k].counts) << k;
            }
        }
        // Freed only after the last case, since the cases hold plain pointers to fb, gh and gr,
        // and fa is the first operand of each.
        for (GEOSGeometry* x : {fa, fb, gh, gr})
            GEOSGeom_destroy_r(g.ctx, x);
    }
}

} // namespace
