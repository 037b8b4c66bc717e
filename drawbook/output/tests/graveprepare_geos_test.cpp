// The engraving fills and outlines of DejaVu Sans letters against GEOS: fills lie inside the
// letters shrunk by the knife's radius (and the extra band the kind's offset leaves) and,
// widened by half the line step, cover that shrunk region; outline rings are GEOS's offsets of
// the letters within 0.01 mm (Hausdorff distance).
#include <geos_c.h>

#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/knifegeometry.h"
#include "drawbook/output/tests/gravefixture.h"
#include "ringcore/model/flatten.h"

using namespace gravetest;

namespace {

class Geo {
public:
    GEOSContextHandle_t ctx = GEOS_init_r();
    ~Geo() { GEOS_finish_r(ctx); }

    GEOSGeometry* Line(const std::vector<CDPoint>& p) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(p.size()), 2);
        for (size_t k = 0; k < p.size(); ++k)
            GEOSCoordSeq_setXY_r(ctx, seq, unsigned(k), p[k].x, p[k].y);
        if (p.size() == 1) return GEOSGeom_createPoint_r(ctx, seq);
        return GEOSGeom_createLineString_r(ctx, seq);
    }
    // The even-odd region of the rings, flattened within 0.001.
    GEOSGeometry* Region(const CRingArray& rings) {
        GEOSGeometry* region = GEOSGeom_createEmptyPolygon_r(ctx);
        for (const auto& ring : Flat(rings)) {
            std::vector<CDPoint> r = ring;
            if (r.size() < 3) continue;
            if (r.front() != r.back()) r.push_back(r.front());
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(r.size()), 2);
            for (size_t k = 0; k < r.size(); ++k)
                GEOSCoordSeq_setXY_r(ctx, seq, unsigned(k), r[k].x, r[k].y);
            GEOSGeometry* poly =
                GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
            GEOSGeometry* next = GEOSSymDifference_r(ctx, region, poly);
            GEOSGeom_destroy_r(ctx, region);
            GEOSGeom_destroy_r(ctx, poly);
            region = next;
        }
        return region;
    }
    // The paths of a record as lines: point paths, then the ring paths flattened within 0.001.
    GEOSGeometry* Paths(const tagGRAVEDATA& d, bool points, bool rings) {
        std::vector<GEOSGeometry*> lines;
        if (points)
            for (INT_PTR p = 0; p < d.arrPointCount.GetSize(); ++p) {
                std::vector<CDPoint> line;
                for (const C3DDPoint& q : PathPoints(d, p))
                    line.push_back(CDPoint(q.x, q.y));
                if (!line.empty()) lines.push_back(Line(line));
            }
        if (rings)
            for (const auto& r : Flat(d.ringPath))
                if (!r.empty()) lines.push_back(Line(r));
        return GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, lines.data(),
                                           unsigned(lines.size()));
    }
    double Area(const GEOSGeometry* g) {
        double a = 0;
        GEOSArea_r(ctx, g, &a);
        return a;
    }

private:
    static std::vector<std::vector<CDPoint>> Flat(const CRingArray& rings) {
        std::vector<std::vector<CDPoint>> out;
        CFigureArray figures;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            rings.GetRing(figures, r);
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, figures, 0.001, 0);
            out.emplace_back(pts.GetData(), pts.GetData() + pts.GetSize());
        }
        return out;
    }
};

const char* const kLetters = "aBe8gQ";

struct Made {
    CDrawBook book;
    tagGRAVEDATA* record = nullptr;
    double cut = 0, step = 0;
};

// Prepares the letters with the style through the manager and takes the (single) record.
void Prepare(Made& m, tagGRAVEKNIFESTYLE style, tagGRAVEKNIFEPARA knife) {
    CRingArray rings;
    Glyphs(rings, kLetters, 24);
    m.cut = CGraveManager::GetSuitableAddDist(knife, style);
    m.step = GetBottomWidth(knife, style.GetGraveDepth()) * (1 - style.GetLineSpace());
    CGraveManager& g = m.book.GetGraveManager();
    ASSERT_EQ(g.PrepareGraveData(nullptr, rings, 1, style, knife, knife, 0, 0.0, 1), 1);
    // The record of the style's kind (router kinds also make one for knife 2).
    for (tagGRAVEDATA* d : Records(g, 1)) {
        ExpectSound(*d);
        if (d->nGraveType == style.GetGraveType() && !m.record) m.record = d;
    }
}

TEST(GravePrepareGeos, FillsLieInsideTheShrunkLettersAndCoverThem) {
    struct Case {
        int kind;
        bool offset;    // the recipe offsets the letters by step / 2 + cut first
        bool ringPaths; // the fill comes as offset rings
    } cases[] = {{0, true, false}, {1, true, false},  {2, true, false}, {3, true, false},
                 {5, false, true}, {18, true, false}, {21, false, true}};
    Geo geo;
    CRingArray letters;
    Glyphs(letters, kLetters, 24);
    GEOSGeometry* region = geo.Region(letters);
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Made m;
        tagGRAVEKNIFESTYLE s = EngraverStyle(c.kind, 0.3, 0.25);
        s.SetLaserOption(1);
        s.SetContinuousLines(1);
        Prepare(m, s, StraightKnife(0.4));
        ASSERT_NE(m.record, nullptr);
        ASSERT_GT(Paths(*m.record), 0);
        // The tool's centre keeps half the cut width from the outline. The offset of the line
        // fills adds a quarter step (offsets move by half the distance given) and the scan
        // lines a half step along edges that run with them. Offset rings lie on the shrunk
        // outline itself, so they are compared within the two flattenings (0.001 each, and GEOS's arcs).
        const double radius = m.cut / 2;
        const double band = c.offset ? m.step / 4 + m.step / 2 : 0;
        const double tolerance = c.ringPaths ? 0.0025 : 1e-6;
        GEOSGeometry* paths = geo.Paths(*m.record, !c.ringPaths, c.ringPaths);
        GEOSGeometry* inside = GEOSBuffer_r(geo.ctx, region, -(radius - tolerance), 32);
        EXPECT_EQ(GEOSCovers_r(geo.ctx, inside, paths), 1);
        GEOSGeometry* shrunk = GEOSBuffer_r(geo.ctx, region, -(radius + band), 16);
        GEOSGeometry* covered = GEOSBuffer_r(geo.ctx, paths, m.step / 2 + 1e-6, 16);
        GEOSGeometry* missed = GEOSDifference_r(geo.ctx, shrunk, covered);
        EXPECT_LT(geo.Area(missed), 1e-3 * geo.Area(shrunk)) << geo.Area(shrunk);
        for (GEOSGeometry* g : {paths, inside, shrunk, covered, missed})
            GEOSGeom_destroy_r(geo.ctx, g);
    }
    GEOSGeom_destroy_r(geo.ctx, region);
}

TEST(GravePrepareGeos, OutlineRingsAreTheOffsetsOfTheLetters) {
    struct Case {
        int kind;
        double sign; // outlines move into the letters, outline cuts out of them
    } cases[] = {{4, -1}, {8, +1}};
    Geo geo;
    CRingArray letters;
    Glyphs(letters, kLetters, 24);
    GEOSGeometry* region = geo.Region(letters);
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Made m;
        tagGRAVEKNIFESTYLE s = EngraverStyle(c.kind, 0.3, 0.25);
        s.SetLaserOption(1);
        Prepare(m, s, StraightKnife(0.6));
        ASSERT_NE(m.record, nullptr);
        ASSERT_EQ(m.record->arrRingProp.GetSize(), m.record->ringPath.GetRingNumbers());
        GEOSGeometry* ours = geo.Paths(*m.record, false, true);
        GEOSGeometry* offset = GEOSBuffer_r(geo.ctx, region, c.sign * m.cut / 2, 32);
        GEOSGeometry* theirs = GEOSBoundary_r(geo.ctx, offset);
        double d = 1;
        ASSERT_EQ(GEOSHausdorffDistanceDensify_r(geo.ctx, ours, theirs, 0.05, &d), 1);
        EXPECT_LT(d, 0.01);
        EXPECT_EQ(GEOSGetNumGeometries_r(geo.ctx, ours), GEOSGetNumGeometries_r(geo.ctx, theirs));
        for (GEOSGeometry* g : {ours, offset, theirs})
            GEOSGeom_destroy_r(geo.ctx, g);
    }
    GEOSGeom_destroy_r(geo.ctx, region);
}

} // namespace
