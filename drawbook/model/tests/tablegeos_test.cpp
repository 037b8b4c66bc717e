// The line rings of tables of one line width with merged cells, filled even-odd, cover what GEOS
// gives for the union of the visible line parts, each buffered by the width with square ends:
// the same area (to 1e-9 relative) and one hole per cell.
#include <geos_c.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/tests/tablefixture.h"
#include "ringcore/model/ringarray.h"

namespace {

// Totals taken over the united geometry. The holes are summed over all its polygons, so they alone
// can't tell one connected line net from several; polygons is kept beside them for that check.
struct Union {
    double area = 0;
    int holes = 0;
    int polygons = 0;
};

// The visible parts of both orientations as segments, buffered and united by GEOS.
Union LinePartsUnion(const CTable& t, CDPoint origin, double width) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    // Running sums of the sizes give the line positions relative to the origin, one more than
    // there are columns or rows: widths 10 and 20 give x = 0, 10, 30.
    std::vector<double> x{0}, y{0};
    for (int c = 0; c < t.GetTableCols(); ++c)
        x.push_back(x.back() + t.GetColWidth(c));
    for (int r = 0; r < t.GetTableRows(); ++r)
        y.push_back(y.back() + t.GetRowHeight(r));
    std::vector<GEOSGeometry*> pieces;
    auto segment = [&](double x0, double y0, double x1, double y1) {
        // The line string takes over the coordinate sequence, so only the line is destroyed below;
        // the buffer is a new geometry that lives on in pieces.
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, s, 0, origin.x + x0, origin.y + y0);
        GEOSCoordSeq_setXY_r(ctx, s, 1, origin.x + x1, origin.y + y1);
        GEOSGeometry* line = GEOSGeom_createLineString_r(ctx, s);
        // The square cap lengthens the segment by width at both ends, and the buffer reaches width
        // to either side: a segment of length 10 with width 1 becomes 12 by 2. That fills the
        // corners where lines meet.
        pieces.push_back(
            GEOSBufferWithStyle_r(ctx, line, width, 1, GEOSBUF_CAP_SQUARE, GEOSBUF_JOIN_MITRE, 5.0));
        GEOSGeom_destroy_r(ctx, line);
    };
    for (int orientation = 0; orientation < 2; ++orientation) {
        const CTableLine& lines = orientation == 0 ? t.GetHZLines() : t.GetVTLines();
        for (int line = 0; line < lines.GetLineNumbers(); ++line) {
            int unit = 0;
            // Part index 0 ends the chain. The unit counts columns along a horizontal line and
            // rows along a vertical one.
            for (int p = lines.GetLineHead(line); p; p = lines.GetPart(p).nNext) {
                const tagLinePart& part = lines.GetPart(p);
                if (part.style.m_nType != 0) {
                    if (orientation == 0)
                        segment(x[size_t(unit)], y[size_t(line)], x[size_t(unit + part.nLength)],
                                y[size_t(line)]);
                    else
                        segment(x[size_t(line)], y[size_t(unit)], x[size_t(line)],
                                y[size_t(unit + part.nLength)]);
                }
                // Invisible parts advance the unit too; otherwise the visible parts behind them
                // would be placed too early.
                unit += part.nLength;
            }
        }
    }
    // The collection takes ownership of the pieces, so destroying it frees them all; the union is
    // a separate geometry.
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, pieces.data(), unsigned(pieces.size()));
    GEOSGeometry* u = GEOSUnaryUnion_r(ctx, all);
    Union out;
    GEOSArea_r(ctx, u, &out.area);
    const int n = GEOSGetNumGeometries_r(ctx, u);
    out.polygons = n;
    // GEOSGetGeometryN_r returns a geometry still owned by the union, which must not be destroyed
    // here.
    for (int k = 0; k < n; ++k)
        out.holes += GEOSGetNumInteriorRings_r(ctx, GEOSGetGeometryN_r(ctx, u, k));
    GEOSGeom_destroy_r(ctx, u);
    GEOSGeom_destroy_r(ctx, all);
    GEOS_finish_r(ctx);
    return out;
}

int CellCount(const CTable& t) {
    int n = 0;
    for (int c = 0; c < t.GetTableCols(); ++c)
        for (int r = 0; r < t.GetTableRows(); ++r) {
            const tagRECT cell = t.GetMinGrid(c, r);
            // A merged cell counts once, at its top left grid unit: a 2 x 2 table with its top row
            // merged gives 3.
            n += cell.left == c && cell.top == r;
        }
    return n;
}

} // namespace

TEST(TableGeos, LineRingsAreTheBufferedVisibleParts) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (int round = 0; round < 40; ++round) {
        // Lines reach at most 1.5 to either side, while columns and rows are set to 6 or more, so
        // an opening of at least 3 is left in each cell and no hole closes up.
        const double width = real(0.1, 1.5);
        CDPoint origin(real(-50, 50), real(-50, 50));
        CTable t(static_cast<CDrawBook*>(nullptr));
        t.SetNewSize(pick(1, 6), pick(1, 6), 10.0, 8.0, width);
        for (int c = 0; c < t.GetTableCols(); ++c)
            t.SetTableColWidth(c, real(6, 30));
        for (int r = 0; r < t.GetTableRows(); ++r)
            t.SetTableRowHeight(r, real(6, 20));
        for (int k = pick(0, 4); k > 0; --k) {
            const int c0 = pick(0, t.GetTableCols() - 1), r0 = pick(0, t.GetTableRows() - 1);
            // Right and bottom are inclusive and drawn from the start upwards, so the region has
            // at least one grid unit.
            const tagRECT region{c0, r0, pick(c0, t.GetTableCols() - 1), pick(r0, t.GetTableRows() - 1)};
            t.CombineRegion(t.CombineGrid(region, region), origin);
        }
        CRingArray rings;
        t.GetRealLinePureGraphRing(rings, origin, nullptr);
        const Union want = LinePartsUnion(t, origin, width);
        SCOPED_TRACE(round);
        EXPECT_EQ(want.polygons, 1);
        // One outer ring and one ring per cell: an unmerged 2 x 2 table has 5.
        EXPECT_EQ(rings.GetRingNumbers(), 1 + CellCount(t));
        EXPECT_EQ(want.holes, rings.GetRingNumbers() - 1);
        EXPECT_NEAR(rings.CalcArea(), want.area, 1e-9 * want.area);
    }
}
