// Editing speed: a cut by a line through, and the union of, 1,000 letter-like outlines (a row
// of 24-point outlines with a hole, each overlapping its neighbours) in elements per second,
// beside GEOS doing the same on the same polygons; the same on 1,000 glyph outlines (a line of
// DejaVu Sans letters, argument 0, or WenQuanYi Micro Hei characters, argument 1, one element
// each) beside GEOS on flattened copies; and the output order of 10,000 nested rectangles
// (modes 1 and 2) in rectangles per second.
#include <geos_c.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/dejavu.h"
#include "ringcore/testutil/figures.h"

namespace {

constexpr int kOutlines = 1000;

using Ring = std::vector<CDPoint>;

// Outline k: 24 points around (8 k, 0) of radius 5 to 6, and a hole of radius 2.
void Outline(int k, Ring& outer, Ring& hole) {
    outer.clear();
    hole.clear();
    const double pi = 3.14159265358979;
    // Both rings are left open: the last point is not the first again, and AddRing and Wkt each
    // close them in their own way. The radius cycles through 5, 5.5 and 6. Outline 0 reaches x = 5
    // on the axis and outline 1 begins there at 8 - 5 = 3, so neighbours overlap while the holes
    // of radius 2 stay uncovered.
    for (int i = 0; i < 24; ++i) {
        const double t = 2 * pi * i / 24, r = 5 + (i % 3) * 0.5;
        outer.push_back(CDPoint(8 * k + r * std::cos(t), r * std::sin(t)));
    }
    for (int i = 0; i < 12; ++i) {
        // The negative angle makes the hole run against the direction of the outer ring.
        const double t = -2 * pi * i / 12;
        hole.push_back(CDPoint(8 * k + 2 * std::cos(t), 2 * std::sin(t)));
    }
}

void AddRing(CRingArray& rings, const Ring& r) {
    CArray<CDPoint, CDPoint> p;
    for (const CDPoint& q : r)
        p.Add(q);
    // Repeats the first point to close the ring, so r must not be empty.
    p.Add(r[0]);
    rings.AddNewRing(p);
}

void Fill(CDrawBook& d) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    const int set = d.GetGraphSetIndex();
    for (int k = 0; k < kOutlines; ++k) {
        Ring outer, hole;
        Outline(k, outer, hole);
        CRingArray rings;
        AddRing(rings, outer);
        AddRing(rings, hole);
        CDRect box = rings.GetOutRect();
        const int id = d.AddAnEle(set, d.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
        // The cut and the union work on the selection, so every new element is also put there by
        // its id.
        d.GetSelEleArray().Add(WORD(id));
    }
}

std::string Wkt(int k) {
    Ring outer, hole;
    Outline(k, outer, hole);
    std::ostringstream s;
    // 17 significant digits carry a double through text unchanged, so GEOS gets the same
    // coordinates as the drawing.
    s.precision(17);
    s << "POLYGON (";
    for (const Ring* r : {&outer, &hole}) {
        s << (r == &outer ? "(" : ", (");
        // Runs one step past the end, and the modulo turns that step into point 0: 24 points give
        // 25 pairs. WKT polygons need this closing pair.
        for (size_t i = 0; i <= r->size(); ++i)
            s << (i ? ", " : "") << (*r)[i % r->size()].x << " " << (*r)[i % r->size()].y;
        s << ")";
    }
    s << ")";
    return s.str();
}

// Owns the GEOS context and one polygon per outline, parsed from the text of Wkt. The functions
// that use the shapes only read them, so one instance serves all passes.
struct GeosShapes {
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> shapes;
    GeosShapes() {
        GEOSWKTReader* r = GEOSWKTReader_create_r(ctx);
        for (int k = 0; k < kOutlines; ++k)
            shapes.push_back(GEOSWKTReader_read_r(ctx, r, Wkt(k).c_str()));
        GEOSWKTReader_destroy_r(ctx, r);
    }
    ~GeosShapes() {
        // The geometries belong to the context and must be destroyed before it is finished.
        for (GEOSGeometry* g : shapes)
            GEOSGeom_destroy_r(ctx, g);
        GEOS_finish_r(ctx);
    }
};

void BM_CutByLine(benchmark::State& state) {
    for (auto _ : state) {
        // A cut changes the drawing, so each pass fills a new one while the clock is stopped.
        state.PauseTiming();
        CDrawBook d;
        Fill(d);
        // The line starts left of the first outline and ends at x = 8010, beyond the last one,
        // which reaches at most 8 x 999 + 6 = 7998. Its height runs from 0.3 to 0.9, so it passes
        // through every outline and its hole of radius 2.
        CDPoint p1(-10, 0.3), p2(8 * kOutlines + 10, 0.9);
        state.ResumeTiming();
        d.CutSelByLine(0, p1, p2);
    }
    state.SetItemsProcessed(state.iterations() * kOutlines);
}

// Each shape cut by the half-plane polygon (WKT) into its two sides.
void GeosCutEach(benchmark::State& state, GEOSContextHandle_t ctx, const std::vector<GEOSGeometry*>& shapes,
                 const std::string& halfWkt) {
    GEOSWKTReader* r = GEOSWKTReader_create_r(ctx);
    GEOSGeometry* half = GEOSWKTReader_read_r(ctx, r, halfWkt.c_str());
    GEOSWKTReader_destroy_r(ctx, r);
    for (auto _ : state)
        for (GEOSGeometry* shape : shapes) {
            // The intersection is the side of the shape within the half-plane polygon and the
            // difference is the rest. Both are computed because a cut yields both sides.
            GEOSGeometry* a = GEOSIntersection_r(ctx, shape, half);
            GEOSGeometry* b = GEOSDifference_r(ctx, shape, half);
            GEOSGeom_destroy_r(ctx, a);
            GEOSGeom_destroy_r(ctx, b);
        }
    GEOSGeom_destroy_r(ctx, half);
    state.SetItemsProcessed(state.iterations() * kOutlines);
}

// The shapes united one after the other, as the drawing unites them.
void GeosUniteAll(benchmark::State& state, GEOSContextHandle_t ctx,
                  const std::vector<GEOSGeometry*>& shapes) {
    for (auto _ : state) {
        // The running union is destroyed at every step, so it starts as a clone: shapes[0] itself
        // is needed again in the next pass and by its owner. The list must hold at least one
        // shape.
        GEOSGeometry* u = GEOSGeom_clone_r(ctx, shapes[0]);
        for (size_t k = 1; k < shapes.size(); ++k) {
            GEOSGeometry* next = GEOSUnion_r(ctx, u, shapes[k]);
            // The old union is an input of the new one and can be freed only after GEOSUnion_r has
            // returned.
            GEOSGeom_destroy_r(ctx, u);
            u = next;
        }
        GEOSGeom_destroy_r(ctx, u);
    }
    state.SetItemsProcessed(state.iterations() * kOutlines);
}

void BM_GeosCutByLine(benchmark::State& state) {
    GeosShapes g;
    std::ostringstream s;
    // The upper edge is the same line that BM_CutByLine uses. The lower edge at -20 lies well
    // under the outlines, which reach down to -6 at most, so the polygon takes in everything below
    // the line.
    s << "POLYGON ((-10 0.3, " << 8 * kOutlines + 10 << " 0.9, " << 8 * kOutlines + 10
      << " -20, -10 -20, -10 0.3))";
    GeosCutEach(state, g.ctx, g.shapes, s.str());
}

void BM_Union(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CDrawBook d;
        Fill(d);
        state.ResumeTiming();
        d.CombineSelEles(0);
    }
    state.SetItemsProcessed(state.iterations() * kOutlines);
}

void BM_GeosUnion(benchmark::State& state) {
    GeosShapes g;
    GeosUniteAll(state, g.ctx, g.shapes);
}

// 1,000 nests of ten rectangles each on a 40 x 25 grid.
void BM_SortEleRect(benchmark::State& state) {
    CDrawBook d;
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CWordArray ids;
    for (int n = 0; n < 1000; ++n)
        for (int depth = 0; depth < 10; ++depth) {
            const double x = n % 40 * 50, y = n / 40 * 50;
            // Each level shrinks by 2 on every side: in the first nest depth 0 spans 0 to 40 and
            // depth 9 spans 18 to 22. Nests are 50 apart, which leaves a gap of 10 between them.
            CDPoint a(x + depth * 2, y + depth * 2), b(x + 40 - depth * 2, y + 40 - depth * 2);
            ids.Add(
                WORD(d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0)));
        }
    const int mode = int(state.range(0));
    for (auto _ : state) {
        CWordArray in, out;
        // Each pass sorts a fresh copy, so whatever happens to the input array cannot reach the
        // next pass.
        in.Copy(ids);
        d.SortEleRect(out, in, mode);
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * ids.GetSize());
}

// A line of 1,000 glyphs at 24 pixels to the em, 13 (letters) or 22 (characters) apart so that
// wide ones touch their neighbours: the outlines of each as one ring set.
constexpr double kLineEnd = 22.0 * kOutlines + 10;

std::vector<std::unique_ptr<CRingArray>> GlyphLine(int chinese) {
    std::vector<std::unique_ptr<CRingArray>> out;
    ringtest::DejaVuDC dc(24, chinese ? "WenQuanYi Micro Hei" : "DejaVu Sans");
    // GBK: characters of "sign making, cutting and engraving".
    const char* text = chinese ? "\xB1\xEA\xC5\xC6\xD6\xC6\xD7\xF7\xBF\xCC\xD7\xD6\xB5\xF1\xBF\xCC"
                               : "SignMakingWithVinyl0123456789&aBgQ";
    // A GBK character here takes two bytes, so the 16 bytes give n = 8 characters; the letter
    // string gives n = 34.
    const int step = chinese ? 2 : 1, n = int(std::strlen(text)) / step;
    // k walks through the text again and again while the size of out counts the glyphs kept. The
    // loop ends only when 1,000 are stored, so at least one character must have an outline.
    for (int k = 0; int(out.size()) < kOutlines; ++k) {
        auto rings = std::make_unique<CRingArray>();
        GetTTFTextBorder(*rings, &dc, tagPOINT{0, 0},
                         reinterpret_cast<const unsigned char*>(text) + k % n * step, step);
        if (rings->GetRingNumbers() == 0) continue;
        // The shift uses the number kept, not k, so a skipped character leaves no gap: the third
        // glyph stored moves by 2 x 13 = 26, or by 44 for characters.
        rings->MoveGraph((chinese ? 22 : 13) * double(out.size()), 0, 0);
        out.push_back(std::move(rings));
    }
    return out;
}

void FillGlyphs(CDrawBook& d, const std::vector<std::unique_ptr<CRingArray>>& glyphs) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    const int set = d.GetGraphSetIndex();
    for (const auto& g : glyphs) {
        CRingArray rings;
        // AddRingArray receives this local set rather than the one in the list, which is used
        // again to fill the drawing of the next pass.
        rings.Add(*g);
        CDRect box = rings.GetOutRect();
        const int id = d.AddAnEle(set, d.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
        d.GetSelEleArray().Add(WORD(id));
    }
}

// Each glyph flattened (Beziers in 16 equal parameter steps) as the even-odd union of its rings.
struct GeosGlyphs {
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> shapes;
    explicit GeosGlyphs(const std::vector<std::unique_ptr<CRingArray>>& glyphs) {
        GEOSWKTReader* r = GEOSWKTReader_create_r(ctx);
        for (const auto& g : glyphs) {
            // The empty polygon is the neutral start: its symmetric difference with the first ring
            // is that ring. Each further ring flips what it covers, so a hole inside the outline
            // drops out and a ring inside the hole counts as filled again.
            GEOSGeometry* region = GEOSWKTReader_read_r(ctx, r, "POLYGON EMPTY");
            for (int i = 0; i < g->GetRingNumbers(); ++i) {
                std::vector<CDPoint> poly;
                for (int k = 0; k < g->GetRingFigureNumber(i); ++k) {
                    const tagFIGURE f = g->GetFigure(i, k);
                    // Only the start of each figure is added, since its end is the start of the
                    // next one. A Bezier adds 15 points between, at 1/16 to 15/16, and so becomes
                    // 16 segments.
                    poly.push_back(f.P0);
                    if (f.type == FIGURE_BEZIER)
                        for (int j = 1; j < 16; ++j)
                            poly.push_back(ringtest::BezierPoint(f, j / 16.0));
                }
                // Fewer than three points enclose no area and would not make a valid polygon ring.
                if (poly.size() < 3) continue;
                std::ostringstream s;
                s.precision(17);
                s << "POLYGON ((";
                for (size_t k = 0; k <= poly.size(); ++k)
                    s << (k ? ", " : "") << poly[k % poly.size()].x << " " << poly[k % poly.size()].y;
                s << "))";
                GEOSGeometry* ring = GEOSWKTReader_read_r(ctx, r, s.str().c_str());
                GEOSGeometry* next = GEOSSymDifference_r(ctx, region, ring);
                GEOSGeom_destroy_r(ctx, ring);
                GEOSGeom_destroy_r(ctx, region);
                region = next;
            }
            // Stored even if no ring was usable, so there is one shape for each glyph and the item
            // counts agree.
            shapes.push_back(region);
        }
        GEOSWKTReader_destroy_r(ctx, r);
    }
    ~GeosGlyphs() {
        for (GEOSGeometry* g : shapes)
            GEOSGeom_destroy_r(ctx, g);
        GEOS_finish_r(ctx);
    }
};

// The line through the glyphs' middle height, slightly slanted.
constexpr double kCutY0 = 14, kCutY1 = 16;

void BM_GlyphCutByLine(benchmark::State& state) {
    const auto glyphs = GlyphLine(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CDrawBook d;
        FillGlyphs(d, glyphs);
        // kLineEnd is set by the wider spacing of the characters. The letters end near x = 13,000,
        // so there the line has climbed only to about 15.2 of its 16.
        CDPoint p1(-10, kCutY0), p2(kLineEnd, kCutY1);
        state.ResumeTiming();
        d.CutSelByLine(0, p1, p2);
    }
    state.SetItemsProcessed(state.iterations() * kOutlines);
}

void BM_GeosGlyphCutByLine(benchmark::State& state) {
    // The glyph list is a temporary that is gone after this statement; g keeps only the geometries
    // it built from it.
    GeosGlyphs g(GlyphLine(int(state.range(0))));
    std::ostringstream s;
    const double right = kLineEnd;
    // The first edge is the line of BM_GlyphCutByLine, with the same end points, so GEOS cuts the
    // glyphs at the same place.
    s << "POLYGON ((-10 " << kCutY0 << ", " << right << " " << kCutY1 << ", " << right
      << " -100, -10 -100, -10 " << kCutY0 << "))";
    GeosCutEach(state, g.ctx, g.shapes, s.str());
}

void BM_GlyphUnion(benchmark::State& state) {
    // The outlines are fetched once, outside the loop, so reading the font is not part of the
    // measured time.
    const auto glyphs = GlyphLine(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CDrawBook d;
        FillGlyphs(d, glyphs);
        state.ResumeTiming();
        d.CombineSelEles(0);
    }
    state.SetItemsProcessed(state.iterations() * kOutlines);
}

void BM_GeosGlyphUnion(benchmark::State& state) {
    GeosGlyphs g(GlyphLine(int(state.range(0))));
    GeosUniteAll(state, g.ctx, g.shapes);
}

} // namespace

BENCHMARK(BM_GlyphCutByLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosGlyphCutByLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphUnion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosGlyphUnion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutByLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosCutByLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosUnion)->Unit(benchmark::kMillisecond);
// Here the argument is the sorting mode handed to SortEleRect.
BENCHMARK(BM_SortEleRect)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
