// The crossing points of the ring checks against GEOS on random polygons: self-crossings
// against the intersections of every pair of non-neighbouring edges, crossings between two
// rings against the intersection of their boundaries.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "legacy2005/polybool/ringerrors.h"
#include "ringcore/testutil/figures.h"

namespace {

using polybool::tagERRORSTATUS;
using Faults = CArray<tagERRORSTATUS, tagERRORSTATUS>;

// Holds one GEOS context, through which geometries are made, read and freed. What Line returns
// belongs to the caller and goes back through Free while this object still lives; Meet only reads
// its arguments and frees its own result.
class Geos {
public:
    Geos() : m_ctx(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(m_ctx); }

    GEOSGeometry* Line(const std::vector<CDPoint>& pts, bool closed) {
        // A closed line repeats its first point at the end: with 4 points n is 5, and index 4
        // wraps by 4 % 4 to point 0.
        const unsigned n = unsigned(pts.size()) + (closed ? 1 : 0);
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, n, 2);
        for (unsigned k = 0; k < n; ++k)
            GEOSCoordSeq_setXY_r(m_ctx, seq, k, pts[k % pts.size()].x, pts[k % pts.size()].y);
        // The line string takes over the sequence, so only the geometry is freed later.
        return GEOSGeom_createLineString_r(m_ctx, seq);
    }

    // The points where the two geometries meet.
    std::vector<CDPoint> Meet(GEOSGeometry* a, GEOSGeometry* b) {
        GEOSGeometry* x = GEOSIntersection_r(m_ctx, a, b);
        std::vector<CDPoint> out;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_ctx, x); ++i) {
            const GEOSGeometry* g = GEOSGetGeometryN_r(m_ctx, x, i);
            // Stretches where edges run along each other come back as lines and are skipped, as is
            // an empty result.
            if (GEOSGeomTypeId_r(m_ctx, g) != GEOS_POINT || GEOSisEmpty_r(m_ctx, g)) continue;
            double px, py;
            GEOSGeomGetX_r(m_ctx, g, &px);
            GEOSGeomGetY_r(m_ctx, g, &py);
            out.push_back(CDPoint(px, py));
        }
        GEOSGeom_destroy_r(m_ctx, x);
        return out;
    }
    void Free(GEOSGeometry* g) { GEOSGeom_destroy_r(m_ctx, g); }

private:
    GEOSContextHandle_t m_ctx;
};

// Every expected point matched by one found point within 1e-9, and as many of each.
void ExpectSamePoints(std::vector<CDPoint> found, const std::vector<CDPoint>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (const CDPoint& e : expected) {
        auto it = std::find_if(found.begin(), found.end(), [&](const CDPoint& f) {
            return std::fabs(f.x - e.x) < 1e-9 && std::fabs(f.y - e.y) < 1e-9;
        });
        ASSERT_NE(it, found.end()) << e.x << " " << e.y;
        // Each found point answers for one expected point, so two crossings at the same place need
        // two found points. The assertion above has to leave the function first, since end() can't
        // be erased.
        found.erase(it);
    }
}

std::vector<CDPoint> RandomPolygon(std::mt19937& rng, int n, double size) {
    std::uniform_real_distribution<double> u(0, size);
    std::vector<CDPoint> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(CDPoint(u(rng), u(rng)));
    return pts;
}

// A simple polygon: vertices at growing angles around a centre.
std::vector<CDPoint> RandomStar(std::mt19937& rng, CDPoint centre, int n, double rMin, double rMax) {
    // The jitter keeps vertex i inside its own sector. With n = 5 a sector is 72 degrees, so
    // neighbours are 14.4 to 129.6 degrees apart; staying under 180 keeps the centre inside and
    // the outline free of crossings.
    std::uniform_real_distribution<double> r(rMin, rMax), jitter(0.1, 0.9);
    std::vector<CDPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = (i + jitter(rng)) * 2 * 3.141592653589793 / n;
        const double d = r(rng);
        pts.push_back(CDPoint(centre.x + d * std::cos(a), centre.y + d * std::sin(a)));
    }
    return pts;
}

TEST(RingErrorsGeos, SelfCrossingsMatchPairwiseEdgeIntersections) {
    std::mt19937 rng(2005);
    Geos geos;
    int total = 0;
    for (int round = 0; round < 60; ++round) {
        const std::vector<CDPoint> pts = RandomPolygon(rng, 4 + round % 6, 100);
        const size_t n = pts.size();
        std::vector<CDPoint> expected;
        // Edge i runs from point i to i + 1, and j starts two further on because neighbouring
        // edges share a vertex that is no crossing. Four points leave just the pairs (0, 2) and
        // (1, 3).
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1) continue; // neighbours through the closing vertex
                GEOSGeometry* a = geos.Line({pts[i], pts[(i + 1) % n]}, false);
                GEOSGeometry* b = geos.Line({pts[j], pts[(j + 1) % n]}, false);
                for (const CDPoint& p : geos.Meet(a, b))
                    expected.push_back(p);
                geos.Free(a);
                geos.Free(b);
            }
        CFigureArray ring;
        ringtest::PolygonRing(ring, pts);
        CRingArray repaired;
        Faults faults;
        EXPECT_EQ(polybool::CheckFigArrayIntersect(repaired, ring, faults), int(expected.size())) << round;
        std::vector<CDPoint> found;
        for (INT_PTR k = 0; k < faults.GetSize(); ++k) {
            EXPECT_EQ(faults[k].kind, polybool::RING_SELF_CROSS);
            found.push_back(faults[k].position);
        }
        ExpectSamePoints(found, expected);
        total += int(expected.size());
    }
    EXPECT_GT(total, 60); // the random rings do cross themselves
}

TEST(RingErrorsGeos, CrossingsOfTwoRingsMatchTheirBoundaryIntersection) {
    std::mt19937 rng(25112);
    Geos geos;
    int crossingPairs = 0;
    for (int round = 0; round < 60; ++round) {
        const std::vector<CDPoint> a = RandomStar(rng, CDPoint(0, 0), 5 + round % 7, 5, 20);
        // The centre's x steps through 10, 13, 16, 19 and 22 while the radii lie between 5 and 20,
        // which mixes crossing pairs with pairs that don't meet.
        const std::vector<CDPoint> b = RandomStar(rng, CDPoint(10 + round % 5 * 3, 4), 5 + round % 4, 5, 20);
        // Closed lines rather than polygons: the intersection of two areas would be an area, not
        // the crossing points.
        GEOSGeometry* ga = geos.Line(a, true);
        GEOSGeometry* gb = geos.Line(b, true);
        const std::vector<CDPoint> expected = geos.Meet(ga, gb);
        geos.Free(ga);
        geos.Free(gb);

        CRingArray rings, repaired;
        ringtest::AddPolygonRing(rings, a);
        ringtest::AddPolygonRing(rings, b);
        Faults faults;
        int changed = 0;
        // The result counts crossing pairs, not points, so two rings give 1 however many points
        // they share. Star rings don't cross themselves, which leaves RINGS_CROSS as the one kind
        // expected.
        EXPECT_EQ(polybool::CheckRingErrors(faults, repaired, rings, changed), expected.empty() ? 0 : 1);
        std::vector<CDPoint> found;
        for (INT_PTR k = 0; k < faults.GetSize(); ++k) {
            EXPECT_EQ(faults[k].kind, polybool::RINGS_CROSS);
            found.push_back(faults[k].position);
        }
        ExpectSamePoints(found, expected);
        crossingPairs += expected.empty() ? 0 : 1;
    }
    // At least 31 rounds must cross and at least one must not, so both expected results, 1 and 0,
    // are exercised.
    EXPECT_GT(crossingPairs, 30);
    EXPECT_LT(crossingPairs, 60);
}

} // namespace
