// The drawing's cuts, splits and combines against GEOS on random polygons with holes: the
// pieces have GEOS's areas and its counts of outer rings and holes.
#include <geos_c.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/tests/geosarea.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

using Ring = std::vector<CDPoint>;

// Carries out each operation twice, once in a CDrawBook and once in GEOS, and compares the
// resulting pieces. Each seed gives two shapes with a hole; the same points reach GEOS as text
// through Wkt and the drawing as an element through AddShape. A case pairs run, which selects
// elements and calls the drawing, with expected, which builds the GEOS results in the order the
// drawing should list its pieces. ExpectPieces then compares the two lists position by position.
std::string Wkt(const Ring& outer, const Ring* hole) {
    std::ostringstream s;
    // Seventeen significant digits are enough to read back the same double, so GEOS works on
    // exactly the points the drawing has.
    s.precision(17);
    auto ring = [&](const Ring& r) {
        s << "(";
        // Runs one past the last corner, and the modulo turns that into the first again, because
        // WKT wants rings closed: four corners give five coordinates.
        for (size_t k = 0; k <= r.size(); ++k)
            s << (k ? ", " : "") << r[k % r.size()].x << " " << r[k % r.size()].y;
        s << ")";
    };
    s << "POLYGON (";
    ring(outer);
    if (hole) {
        s << ", ";
        ring(*hole);
    }
    s << ")";
    return s.str();
}

// Repeats the first point at the end to close the ring, so r must not be empty.
void AddRing(CRingArray& rings, const Ring& r) {
    CArray<CDPoint, CDPoint> p;
    for (const CDPoint& q : r)
        p.Add(q);
    p.Add(r[0]);
    rings.AddNewRing(p);
}

// A random convex-ish outline about c (a star-shaped polygon) and, inside, a square hole.
void RandomShape(std::mt19937& rng, CDPoint c, Ring& outer, Ring& hole) {
    std::uniform_real_distribution<double> u(0, 1);
    outer.clear();
    const int n = 5 + int(rng() % 6);
    for (int k = 0; k < n; ++k) {
        // Each angle moves by at most 0.3 of a step, so the corners keep their order round c and
        // the outline cannot cross itself. With n 5 the step is 72 degrees and neighbours are 50.4
        // to 93.6 degrees apart.
        const double t = 2 * 3.14159265358979 * (k + 0.3 * u(rng)) / n, r = 12 + 8 * u(rng);
        outer.push_back(CDPoint(c.x + r * std::cos(t), c.y + r * std::sin(t)));
    }
    // h is half the side of the hole, from 2 to 6, and dx shifts it sideways by up to 1.5 either
    // way. Its corners run the opposite way round to those of the outline.
    const double h = 2 + 4 * u(rng), dx = 3 * u(rng) - 1.5;
    hole = {CDPoint(c.x + dx - h, c.y - h), CDPoint(c.x + dx - h, c.y + h), CDPoint(c.x + dx + h, c.y + h),
            CDPoint(c.x + dx + h, c.y - h)};
}

int AddShape(CDrawBook& d, const Ring& outer, const Ring& hole) {
    CRingArray rings;
    AddRing(rings, outer);
    AddRing(rings, hole);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{1, 0, 0.0};
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
}

// Takes over the geometries in expected and destroys each one, whatever the comparison gives. They
// must be in the order in which GetAllEleID lists the elements.
void ExpectPieces(CDrawBook& d, Geos& g, std::vector<GEOSGeometry*> expected, const char* what,
                  unsigned seed) {
    CWordArray ids;
    d.GetAllEleID(ids, 0);
    std::vector<Piece> mine;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        mine.push_back(Ours(d, ids[k]));
    std::vector<Piece> theirs;
    for (GEOSGeometry* e : expected) {
        // A result with practically no area is left out, as it stands for no piece that the
        // drawing could hold.
        if (g.Area(e) > 1e-9) theirs.push_back({g.Area(e), g.Counts(e)});
        GEOSGeom_destroy_r(g.ctx, e);
    }
    // Has to stop here on a difference, since the loop below indexes both lists by the same k. The
    // geometries are already freed by then.
    ASSERT_EQ(mine.size(), theirs.size()) << what << " seed " << seed;
    for (size_t k = 0; k < mine.size(); ++k) {
        // Straight edges only: the areas agree to rounding, also where a corner of the result
        // lies within the flattening tolerance of the chord past it (seeds 6, 14, 16, 29, 34).
        EXPECT_NEAR(mine[k].area, theirs[k].area, 1e-6 * theirs[k].area)
            << what << " seed " << seed << " piece " << k;
        EXPECT_EQ(mine[k].counts, theirs[k].counts) << what << " seed " << seed << " piece " << k;
    }
}

TEST(ShapeEditGeos, CutsSplitsAndCombinesHaveGeosAreasAndCounts) {
    Geos g;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // A fresh generator for each seed makes its shapes independent of the seeds before it, so
        // the seed named in a failure is enough to find them.
        std::mt19937 rng(seed);
        Ring oa, ha, ob, hb;
        RandomShape(rng, CDPoint(0, 0), oa, ha);
        // The second centre lies 9 to 15 to the right and up to 3 above or below. With radii from
        // 12 to 20 the two outlines overlap.
        RandomShape(rng, CDPoint(9 + double(rng() % 7), double(rng() % 7) - 3), ob, hb);
        const std::string a = Wkt(oa, &ha), b = Wkt(ob, &hb);
        // The cutting region of a line: the side of smaller x of the line through (1, -40), (4, 40).
        const std::string half = "POLYGON ((1 -40, 4 40, -100 40, -100 -40, 1 -40))";
        // Has the same corners, (-5, -4) and (8, 7), as the call in the rect case; the two must be
        // changed together.
        const std::string box = Wkt({{-5, -4}, {-5, 7}, {8, 7}, {8, -4}}, nullptr);
        struct Case {
            const char* name;
            std::function<void(CDrawBook&, int, int)> run;
            std::function<std::vector<GEOSGeometry*>()> expected;
            bool two; // both shapes in the drawing
        };
        auto read = [&](const std::string& w) { return g.Read(w); };
        // Reads both operands anew for each call and frees them once the result exists. The result
        // belongs to the caller and is freed in ExpectPieces.
        auto op = [&](auto f, const std::string& x, const std::string& y) {
            GEOSGeometry *p = read(x), *q = read(y);
            GEOSGeometry* r = f(g.ctx, p, q);
            GEOSGeom_destroy_r(g.ctx, p);
            GEOSGeom_destroy_r(g.ctx, q);
            return r;
        };
        const Case cases[] = {
            {"line",
             [](CDrawBook& d, int s, int) {
                 d.GetSelEleArray().Add(WORD(s));
                 CDPoint p1(1, -40), p2(4, 40);
                 d.CutSelByLine(0, p1, p2);
             },
             [&] {
                 // Two pieces stay in the drawing: first the part outside the cutting region, then
                 // the part within it.
                 return std::vector{op(GEOSDifference_r, a, half), op(GEOSIntersection_r, a, half)};
             },
             false},
            {"rect",
             [](CDrawBook& d, int s, int) {
                 d.GetSelEleArray().Add(WORD(s));
                 CDPoint c1(-5, -4), c2(8, 7);
                 d.CutSelByRect(0, c1, c2, 0);
             },
             [&] {
                 return std::vector{op(GEOSDifference_r, a, box), op(GEOSIntersection_r, a, box)};
             },
             false},
            {"split",
             [&](CDrawBook& d, int s, int) {
                 d.GetSelEleArray().Add(WORD(s));
                 // The second shape serves only as the cutter here and is never an element. Its
                 // hole goes in too, so that the hole does not count as part of the cutter.
                 CRingArray cutter;
                 AddRing(cutter, ob);
                 AddRing(cutter, hb);
                 d.SplitSlctEle(0, cutter);
             },
             [&] { return std::vector{op(GEOSIntersection_r, a, b)}; }, false},
            {"union",
             [](CDrawBook& d, int s, int t) {
                 d.GetSelEleArray().Add(WORD(s));
                 d.GetSelEleArray().Add(WORD(t));
                 d.CombineSelEles(0);
             },
             [&] { return std::vector{op(GEOSUnion_r, a, b)}; }, true},
            {"intersection",
             [](CDrawBook& d, int s, int t) {
                 // The last argument of CombEles picks the operation: 0 intersection, 1 exclusive
                 // or, 2 difference.
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(t)), d.CombEles(0, 0);
             },
             [&] { return std::vector{op(GEOSIntersection_r, a, b)}; }, true},
            {"exclusive or",
             [](CDrawBook& d, int s, int t) {
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(t)), d.CombEles(0, 1);
             },
             [&] { return std::vector{op(GEOSSymDifference_r, a, b)}; }, true},
            {"difference",
             [](CDrawBook& d, int s, int t) {
                 // The order of selection matters here, unlike in the other combines: the second
                 // shape is taken away from the first.
                 d.GetSelEleArray().Add(WORD(s)), d.GetSelEleArray().Add(WORD(t)), d.CombEles(0, 2);
             },
             [&] { return std::vector{op(GEOSDifference_r, a, b)}; }, true},
        };
        for (const Case& c : cases) {
            // Each run changes the elements, so every case starts from a new drawing.
            CDrawBook d;
            const int s = AddShape(d, oa, ha);
            // -1 stands for no second element; the cases with two false ignore this argument.
            const int t = c.two ? AddShape(d, ob, hb) : -1;
            c.run(d, s, t);
            ExpectPieces(d, g, c.expected(), c.name, seed);
        }
    }
}

} // namespace
