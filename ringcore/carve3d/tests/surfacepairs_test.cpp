// Surface pair intersections: seams, level lines, parallel plates, and the clipped pieces of
// real rings against the surfaces' own definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Engine;
using carvetest::Plate;
using ringtest::AddPolygonRing;

// The boxes are taken by value, so normalizing them leaves the surfaces' own boxes alone. The
// comparisons are inclusive: boxes that only touch along a border still count, as those of
// neighbouring surfaces may.
bool Overlap(CDRect a, CDRect b) {
    a.NormalizeRect();
    b.NormalizeRect();
    return b.left <= a.right && a.left <= b.right && a.top <= b.bottom && a.bottom >= b.top;
}

// The records of every overlapping pair, in the order a run visits them.
std::vector<tagC3DIntersectPt> AllPairs(Engine& e) {
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> records;
    INT_PTR n = e.m_arrSurface.GetSize();
    // Starting v at u + 1 visits each pair once, with the surface of lower index passed first.
    for (INT_PTR u = 0; u < n; ++u)
        for (INT_PTR v = u + 1; v < n; ++v) {
            // The pair is handed over as copies, so a change made to a or b during the call does
            // not reach the engine's array.
            C3DSurface a = e.m_arrSurface[u], b = e.m_arrSurface[v];
            if (Overlap(a.m_rcOut, b.m_rcOut)) e.AddIntersectPt(records, a, b);
        }
    std::vector<tagC3DIntersectPt> out;
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        out.push_back(records[i]);
    return out;
}

TEST(SurfacePairs, RectangleGivesCornerBisectorsAndTheLevelLine) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0);
    CRingArray rings;
    AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(0, 10)});
    e.Build(rings);
    ASSERT_EQ(e.m_arrSurface.GetSize(), 4);
    std::vector<tagC3DIntersectPt> recs = AllPairs(e);
    // w is how far a plate reaches inwards at the full depth of 10.
    double t = e.Tan(), w = 10 * t;
    // Surfaces are numbered by edge: bottom, right, top, left. Facing plates 0 and 2 are 10 apart
    // and meet halfway at y = 5, at depth 5 / t. Their record runs over the whole x range from 40
    // to 0, because a pair is clipped to its own two patches and not by the other sides. Plates 1
    // and 3, 40 apart, must give no record, which leaves five.
    struct Want {
        int s, o;
        C3DDPoint shallow, deep;
    } want[] = {
        {0, 1, {40, 0, 0}, {40 - w, w, 10}}, {0, 2, {40, 5, 5 / t}, {0, 5, 5 / t}},
        {0, 3, {0, 0, 0}, {w, w, 10}},       {1, 2, {40, 10, 0}, {40 - w, 10 - w, 10}},
        {2, 3, {0, 10, 0}, {w, 10 - w, 10}},
    };
    ASSERT_EQ(recs.size(), 5u);
    for (const Want& wnt : want) {
        // Records are looked up by their ids, so the test does not depend on the order in which
        // they were added.
        auto it = std::find_if(recs.begin(), recs.end(), [&](const tagC3DIntersectPt& r) {
            return r.m_nSurfaceID == wnt.s && r.m_nOtherID == wnt.o;
        });
        ASSERT_NE(it, recs.end()) << wnt.s << "-" << wnt.o;
        const tagC3DIntersectPt& r = *it;
        // Ends of equal depth: the shallow end is the second one.
        EXPECT_PT3(r.m_ptShallow, wnt.shallow.x, wnt.shallow.y, wnt.shallow.z, 1e-9);
        EXPECT_PT3(r.m_ptDeep, wnt.deep.x, wnt.deep.y, wnt.deep.z, 1e-9);
        EXPECT_EQ(r.m_nCurve, 0);
    }
}

TEST(SurfacePairs, CornerSeamRunsFromTheApexToThePlateCorner) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
    CRingArray rings;
    // Clockwise: every corner turns right and gets a corner cone.
    AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0)});
    e.Build(rings);
    // Four plates and four cones alternate around the ring, so the cone at (0, 10) has index 1,
    // with the plates of its two edges at 0 and 2.
    ASSERT_EQ(e.m_arrSurface.GetSize(), 8);
    C3DSurface corner = e.m_arrSurface[1], next = e.m_arrSurface[2], prev = e.m_arrSurface[0];
    // The seam has to come out the same whichever of the two surfaces is passed first.
    for (int order = 0; order < 2; ++order) {
        CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
        if (order == 0)
            e.AddIntersectPt(recs, corner, next);
        else
            e.AddIntersectPt(recs, next, corner);
        ASSERT_EQ(recs.GetSize(), 1);
        // The zero tolerance asks for the exact corner coordinates, with no rounding from a solved
        // intersection.
        EXPECT_PT3(recs[0].m_ptShallow, 0, 10, 0, 0);
        EXPECT_PT3(recs[0].m_ptDeep, next.m_ptTopStart.x, next.m_ptTopStart.y, 5, 1e-12);
        EXPECT_EQ(recs[0].m_nCurve, 0);
        EXPECT_EQ(recs[0].m_nFirstMark, 0);
    }
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    e.AddIntersectPt(recs, corner, prev);
    ASSERT_EQ(recs.GetSize(), 1);
    // On its other side the cone meets the preceding plate, so this seam ends at that plate's top
    // end instead of the next plate's top start.
    EXPECT_PT3(recs[0].m_ptDeep, prev.m_ptTopEnd.x, prev.m_ptTopEnd.y, 5, 1e-12);
}

TEST(SurfacePairs, LevelLineOutsideTheDepthWindowStillCounts) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0);
    double t = e.Tan();
    // Facing plates 10 apart meet at depth 5 / t; a window ending there rejects the record.
    C3DSurface a = Plate(CDPoint(0, 0), CDPoint(40, 0), t, 10),
               b = Plate(CDPoint(40, 10), CDPoint(0, 10), t, 10);
    e.SetSurfaces({a, b});
    // The engine was given copies, so the local surfaces need ids that match their places in its
    // array.
    a.m_nID = 0, b.m_nID = 1;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    // The return value says that the surfaces meet, not that a record was stored: here it is 1
    // while the array stays empty.
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, b, 0, 5 / t), 1);
    EXPECT_EQ(recs.GetSize(), 0);
    // This window does contain 5 / t, but starts only 5e-6 above it. A level line that close to
    // the start of the window is rejected just like one at its end.
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, b, 5 / t - 0.000005, 10), 1);
    EXPECT_EQ(recs.GetSize(), 0);
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, b, 0, 10), 1);
    EXPECT_EQ(recs.GetSize(), 1);
    // Without a common part (the second plate moved along), the result is 0.
    C3DSurface far = Plate(CDPoint(100, 10), CDPoint(60, 10), t, 10);
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, far, 0, 10), 0);
}

TEST(SurfacePairs, ParallelPlates) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0);
    double t = e.Tan();
    // Against the first plate, the second lies in a parallel plane 3 away and never meets it. The
    // third continues it in the same plane from (10, 0) and shares one side, and the last lies in
    // that plane too but starts 2 further on, so they do not touch.
    C3DSurface a = Plate(CDPoint(0, 0), CDPoint(10, 0), t, 5);
    C3DSurface shifted = Plate(CDPoint(0, 3), CDPoint(10, 3), t, 5);
    C3DSurface onward = Plate(CDPoint(10, 0), CDPoint(20, 0), t, 5);
    C3DSurface apart = Plate(CDPoint(12, 0), CDPoint(20, 0), t, 5);
    e.SetSurfaces({a, shifted, onward, apart});
    a.m_nID = 0, shifted.m_nID = 1, onward.m_nID = 2, apart.m_nID = 3;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, shifted, 0, 5), 0);
    EXPECT_EQ(recs.GetSize(), 0);
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, onward, 0, 5), 1);
    ASSERT_EQ(recs.GetSize(), 1);
    // Planes that coincide have no intersection line, so the record is the side both plates share,
    // taken exactly from the first plate's end.
    EXPECT_PT3(recs[0].m_ptEnd0, 10, 0, 0, 0);
    EXPECT_PT3(recs[0].m_ptEnd1, a.m_ptTopEnd.x, a.m_ptTopEnd.y, 5, 0);
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, apart, 0, 5), 0);
}

TEST(SurfacePairs, BandsThatDoNotMeetAndDeepRecords) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0);
    double t = e.Tan();
    C3DSurface a = Plate(CDPoint(0, 0), CDPoint(10, 0), t, 5),
               b = Plate(CDPoint(10, 0), CDPoint(10, 10), t, 5);
    // Only the depth range is changed. The second plate now spans depths 6 to 8 and the first 0 to
    // 5, so the pair must be turned down although their planes cross.
    b.m_dBottomZ = 6, b.m_dTopZ = 8;
    e.SetSurfaces({a, b});
    a.m_nID = 0, b.m_nID = 1;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    EXPECT_EQ(e.GetIntersectLine(recs, a, b), 0);
    EXPECT_EQ(recs.GetSize(), 0);
    // Records whose two ends lie below H + 1e-5 are removed; one with an end above it stays.
    b = Plate(CDPoint(10, 0), CDPoint(10, 10), t, 5);
    b.m_nID = 1;
    // The limit works out at 5 - 1e-5. The seam reaches depth 5, just above that, so one of its
    // ends saves it.
    e.m_dBottomZ = 5 - 2e-5;
    EXPECT_EQ(e.GetIntersectLine(recs, a, b), 1);
    EXPECT_EQ(recs.GetSize(), 1);
    e.m_dBottomZ = -1;
    EXPECT_EQ(e.GetIntersectLine(recs, a, b), 1);
    // The same seam is computed again into an array that already holds it, and the count is still
    // expected to be 1, not 2.
    EXPECT_EQ(recs.GetSize(), 1);
}

TEST(SurfacePairs, ConesAroundOneApex) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0);
    double t = e.Tan();
    // The three cones are quarter turns of one full cone: c1 covers 0 to 90 degrees, c3 goes on
    // from 90 to 180, and c2 from 180 to 270. Only c1 and c3 share a generator; c1 and c2 meet
    // nowhere but at the apex, which lies at depth -5, outside the window from 0 to 5.
    C3DDPoint apex(0, 0, -5);
    C3DSurface c1 = carvetest::Cone(apex, CDPoint(5, 0), CDPoint(0, 5), t, 5, 1);
    C3DSurface c2 = carvetest::Cone(apex, CDPoint(-5, 0), CDPoint(0, -5), t, 5, 1);
    C3DSurface c3 = carvetest::Cone(apex, CDPoint(0, 5), CDPoint(-5, 0), t, 5, 1);
    e.SetSurfaces({c1, c2, c3});
    c1.m_nID = 0, c2.m_nID = 1, c3.m_nID = 2;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    EXPECT_EQ(e.GetConeConeIntersect(recs, c1, c2, 0, 5), 0);
    EXPECT_EQ(recs.GetSize(), 0);
    EXPECT_EQ(e.GetConeConeIntersect(recs, c1, c3, 0, 5), 1);
    ASSERT_EQ(recs.GetSize(), 1);
    EXPECT_PT3(recs[0].m_ptEnd0, c1.m_ptBottomEnd.x, c1.m_ptBottomEnd.y, 0, 0);
}

TEST(SurfacePairs, CarriedRecordsOfOneSurface) {
    Engine e;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> cur, carried;
    // The records pair surfaces 1-5, 2-6 and 3-7.
    for (int s : {1, 2, 3}) {
        tagC3DIntersectPt r{};
        r.m_nSurfaceID = s;
        r.m_nOtherID = s + 4;
        carried.Add(r);
    }
    // A surface may be on either side of a record: 2 matches the first id of the second record, 7
    // matches the other id of the third. The record 1-5 fits neither call and is left behind.
    e.AddOldIntersectPt(cur, carried, 2);
    e.AddOldIntersectPt(cur, carried, 7);
    ASSERT_EQ(cur.GetSize(), 2);
    EXPECT_EQ(cur[0].m_nSurfaceID, 2);
    EXPECT_EQ(cur[1].m_nSurfaceID, 3);
}

TEST(SurfacePairs, DistanceAlongPlatesAndCones) {
    Engine e;
    C3DSurface p = Plate(CDPoint(0, 0), CDPoint(10, 0), 1, 5);
    C3DDPoint a(1, 1, 1), b(4, 5, 1);
    // On a plate the distance is a straight line: offsets of 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(e.GetDistPtToStart(b, p, a), 5.0);
    C3DSurface c = carvetest::Cone(C3DDPoint(0, 0, 0), CDPoint(5, 0), CDPoint(0, 5), 1, 5, 1);
    C3DDPoint s(2, 0, 2), q(0, 2, 2);
    // On a cone the distance follows the level circle in the direction of the arc. With radius 2,
    // a quarter turn is pi; after the direction is reversed below, the same two points are three
    // quarters of a turn apart, 3 pi. A point measured from itself gives 0, not a full turn.
    EXPECT_NEAR(e.GetDistPtToStart(q, c, s), M_PI, 1e-6);
    EXPECT_EQ(e.GetDistPtToStart(s, c, s), 0.0);
    c.m_nArcDir = 0;
    EXPECT_NEAR(e.GetDistPtToStart(q, c, s), 3 * M_PI, 1e-6);
}

// A point of a plate's finite patch: on the plane, within the depth range and between the side
// lines that rise square from the edge ends.
double PlateMargin(const C3DSurface& s, const C3DDPoint& p) {
    double ux = s.m_ptBottomEnd.x - s.m_ptBottomStart.x, uy = s.m_ptBottomEnd.y - s.m_ptBottomStart.y;
    double len = std::hypot(ux, uy);
    // Projection onto the edge direction gives the distance from the start side line, seen from
    // above. With an edge of length 10, a point 3 along it at depth 1 in a band from 0 to 5 yields
    // min(3, 7, 1, 4) = 1. The point is assumed to lie on the plane, since this is not checked
    // here.
    double along = ((p.x - s.m_ptBottomStart.x) * ux + (p.y - s.m_ptBottomStart.y) * uy) / len;
    return std::min({along, len - along, p.z - s.m_dBottomZ, s.m_dTopZ - p.z});
}

// A point of a corner cone's patch: within the depth range and within the angle from the far
// start ray to the far end ray, turning with decreasing polar angle.
double ConeMargin(const C3DSurface& s, const C3DDPoint& p) {
    auto angle = [&](double x, double y) { return std::atan2(y - s.m_ptApex.y, x - s.m_ptApex.x); };
    // The angles come from the top ends because a corner cone shrinks to its apex at the bottom,
    // where the ends have no direction.
    double a0 = angle(s.m_ptTopStart.x, s.m_ptTopStart.y), a1 = angle(s.m_ptTopEnd.x, s.m_ptTopEnd.y);
    double ap = angle(p.x, p.y);
    // Turns the difference between two angles into a clockwise sweep from 0 up to a full turn,
    // adding 2 pi when atan2 jumps at 180 degrees.
    auto sweep = [](double from, double to) {
        double d = from - to;
        while (d < 0)
            d += 2 * M_PI;
        return d;
    };
    double total = sweep(a0, a1), at = sweep(a0, ap);
    double r = std::hypot(p.x - s.m_ptApex.x, p.y - s.m_ptApex.y);
    // Inside the arc this is the arc length to the nearer end ray; outside it is the negated
    // length to the nearer ray, whichever way round. For a 90 degree arc, a point at 30 degrees
    // gives 30 degrees times r, and one at 350 degrees gives minus 10 degrees times r.
    double angular = at <= total ? std::min(at, total - at) * r : -std::min(at - total, 2 * M_PI - at) * r;
    return std::min({angular, p.z - s.m_dBottomZ, s.m_dTopZ - p.z});
}

// Positive when the point is inside the patch and negative when it is outside, the size telling
// how far it is from the nearest limit. The sampling test needs this size to leave out points
// close to a border.
double Margin(const C3DSurface& s, const C3DDPoint& p) {
    return s.m_nType == 1 ? PlateMargin(s, p) : ConeMargin(s, p);
}

double DistToSegment(const C3DDPoint& p, const C3DDPoint& a, const C3DDPoint& b) {
    C3DDPoint d = b - a;
    double l2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // A piece whose two ends coincide is treated as a point, which avoids dividing by zero.
    double t = l2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return carvetest::Dist3(p, a + d * t);
}

// The side of a plate-cone curve's axis plane a point lies on: the sign of its offset along the
// plate's level lines from the cone's apex (0 for two plates).
int Branch(const C3DSurface& a, const C3DSurface& b, const C3DDPoint& p) {
    if (a.m_nType == b.m_nType) return 0;
    const C3DSurface& plate = a.m_nType == 1 ? a : b;
    const C3DSurface& cone = a.m_nType == 1 ? b : a;
    // The plate's level direction is its horizontal normal turned by 90 degrees. The normal's
    // horizontal part is not scaled to unit length, so only the sign of v has a meaning.
    double v = -plate.m_dPlane[1] * (p.x - cone.m_ptApex.x) + plate.m_dPlane[0] * (p.y - cone.m_ptApex.y);
    // Within 1e-9 of the axis plane, where the two branches join, a point belongs to neither side
    // and gets 0.
    return v > 1e-9 ? 1 : (v < -1e-9 ? -1 : 0);
}

// Points of the unbounded intersection of two surfaces at height z: the crossing of two plates'
// level lines, or a plate's level line with a cone's level circle.
std::vector<C3DDPoint> LevelCrossings(const C3DSurface& a, const C3DSurface& b, double z) {
    // Gives a point and the unit direction of a plate's level line at height z. The line is the
    // bottom edge shifted to its left by z times the tangent, which takes the edge to lie at
    // height 0.
    auto levelLine = [z](const C3DSurface& s, double& px, double& py, double& dx, double& dy) {
        dx = s.m_ptBottomEnd.x - s.m_ptBottomStart.x, dy = s.m_ptBottomEnd.y - s.m_ptBottomStart.y;
        double len = std::hypot(dx, dy);
        dx /= len, dy /= len;
        px = s.m_ptBottomStart.x - dy * z * s.m_dTanAngle;
        py = s.m_ptBottomStart.y + dx * z * s.m_dTanAngle;
    };
    std::vector<C3DDPoint> out;
    double px, py, dx, dy;
    if (a.m_nType == 1 && b.m_nType == 1) {
        double qx, qy, ex, ey;
        levelLine(a, px, py, dx, dy);
        levelLine(b, qx, qy, ex, ey);
        double det = dx * ey - dy * ex;
        // Both directions have unit length, so det is the sine of the angle between the edges.
        // Nearly parallel plates give no samples, as dividing by so small a value would put the
        // crossing far off.
        if (std::fabs(det) < 1e-3) return out;
        double s = ((qx - px) * ey - (qy - py) * ex) / det;
        out.push_back(C3DDPoint(px + dx * s, py + dy * s, z));
        return out;
    }
    const C3DSurface& plate = a.m_nType == 1 ? a : b;
    const C3DSurface& cone = a.m_nType == 1 ? b : a;
    levelLine(plate, px, py, dx, dy);
    // The absolute value makes the radius right on both sides of the apex, for cones that widen
    // with depth and for those that narrow.
    double r = std::fabs(z - cone.m_ptApex.z) * cone.m_dTanAngle;
    double fx = px - cone.m_ptApex.x, fy = py - cone.m_ptApex.y;
    double along = -(fx * dx + fy * dy), h2 = r * r - (fx * fx + fy * fy - along * along);
    if (h2 < 0) return out;
    for (double sgn : {-1.0, 1.0}) {
        double s = along + sgn * std::sqrt(h2);
        out.push_back(C3DDPoint(px + dx * s, py + dy * s, z));
    }
    return out;
}

// Random star-shaped and notched rings with reflex corners: every clipped piece of a plate pair or a plate
// and a corner cone covers exactly the sampled points of the unbounded intersection that lie on
// both patches.
TEST(SurfacePairs, ClippedPiecesMatchDenseSamplingOfBothPatches) {
    // The fixed seed gives the same sequence of random numbers on each run, so a failing ring
    // number can be run again.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    int checkedInside = 0, checkedOutside = 0, curvedInside = 0;
    for (int ring = 0; ring < 200; ++ring) {
        std::vector<CDPoint> pts;
        if (ring % 2) {
            // A notch reaching down towards the bottom edge: its tip's corner cone meets the
            // bottom plate.
            double x = 10 + 10 * u(rng), tip = 1 + 3 * u(rng), half = 0.5 + 2 * u(rng);
            // The notch tip lies between 1 and 4 above the bottom edge. Its mouth stays within x =
            // 7.5 to 22.5, so the ring does not cross itself. Walked counter-clockwise, the tip is
            // a right turn, which is what gives it a cone.
            pts = {CDPoint(0, 0),         CDPoint(30, 0),  CDPoint(30, 12),
                   CDPoint(x + half, 12), CDPoint(x, tip), CDPoint(x - half * u(rng), 12),
                   CDPoint(0, 12)};
        } else {
            // Only even ring numbers come here, so n is 5 or 7.
            int n = 5 + ring % 4;
            for (int i = 0; i < n; ++i) {
                // Each vertex moves by at most 0.3 of a step, so the angles keep increasing and
                // the ring cannot cross itself. Radii between 10 and 22 let some vertices fall
                // inside the line between their neighbours and become reflex.
                double ang = 2 * M_PI * (i + 0.3 * u(rng)) / n, r = 10 + 12 * u(rng);
                pts.push_back(CDPoint(r * std::cos(ang), r * std::sin(ang)));
            }
        }
        Engine e;
        e.SetGraveParas(nullptr, 30 + 30 * u(rng), 3 + 4 * u(rng), 0, 0);
        CRingArray rings;
        AddPolygonRing(rings, pts);
        e.Build(rings);
        INT_PTR count = e.m_arrSurface.GetSize();
        for (INT_PTR i = 0; i < count; ++i)
            for (INT_PTR j = i + 1; j < count; ++j) {
                C3DSurface a = e.m_arrSurface[i], b = e.m_arrSurface[j];
                // LevelCrossings handles two plates or a plate and a cone. For two cones it would
                // take one of them for a plate, so such pairs have to be left out.
                if (a.m_nType == 2 && b.m_nType == 2) continue;
                if (a.m_nNextID == b.m_nID || b.m_nNextID == a.m_nID) continue; // seams and shared sides
                if (!Overlap(a.m_rcOut, b.m_rcOut)) continue;
                CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
                e.AddIntersectPt(recs, a, b);
                // Below the shallower of the two tops at least one patch has ended, so sampling
                // stops there. The range is cut into 400 steps, both ends included.
                double h = std::min(a.m_dTopZ, b.m_dTopZ);
                for (int k = 0; k <= 400; ++k) {
                    double z = h * k / 400.0;
                    for (const C3DDPoint& p : LevelCrossings(a, b, z)) {
                        // A point is on both patches only if the smaller of its two margins is
                        // positive.
                        double m = std::min(Margin(a, p), Margin(b, p));
                        // A straight piece covers the points near it; a piece of a curve
                        // (a chord through its key points) stands for the curve's branch between
                        // its two heights.
                        bool curved = a.m_nType == 2 || b.m_nType == 2;
                        double best = 1e9;
                        bool covered = false, coveredWithin = false;
                        for (INT_PTR r = 0; r < recs.GetSize(); ++r) {
                            const C3DDPoint &e0 = recs[r].m_ptEnd0, &e1 = recs[r].m_ptEnd1;
                            best = std::min(best, DistToSegment(p, e0, e1));
                            if (!curved) continue;
                            // The chord's middle tells which branch the piece stands for, since an
                            // end may lie on the axis plane where the side is undecided.
                            C3DDPoint mid = (e0 + e1) * 0.5;
                            if (Branch(a, b, mid) != Branch(a, b, p)) continue;
                            double lo = std::min(e0.z, e1.z), hi = std::max(e0.z, e1.z);
                            // The height range is widened by 1e-6 for the check that a point is
                            // covered and narrowed by 1e-6 for the check that it is not. A sample
                            // at the very end of a piece thus cannot fail either check through
                            // rounding.
                            covered = covered || (p.z >= lo - 1e-6 && p.z <= hi + 1e-6);
                            coveredWithin = coveredWithin || (p.z > lo + 1e-6 && p.z < hi - 1e-6);
                        }
                        if (!curved) {
                            covered = best < 1e-6;
                            coveredWithin = best < 1e-6;
                        }
                        // Points clearly on both patches must be covered and points more than 0.1
                        // outside must not be. Anything between those two limits is too near a
                        // border to be judged and is not counted.
                        if (m > 1e-4) {
                            EXPECT_TRUE(covered) << ring << " " << i << "-" << j << " z " << z;
                            ++checkedInside;
                            curvedInside += curved;
                        } else if (m < -0.1) {
                            EXPECT_FALSE(coveredWithin) << ring << " " << i << "-" << j << " z " << z;
                            ++checkedOutside;
                        }
                    }
                }
            }
    }
    // Without these minimum counts the test would also pass if no sample had ever been compared,
    // for example if the rings produced no overlapping pairs. The curved count makes sure that
    // plate and cone pairs were among them.
    EXPECT_GT(checkedInside, 1000) << checkedInside;
    EXPECT_GT(checkedOutside, 1000) << checkedOutside;
    EXPECT_GT(curvedInside, 100) << curvedInside;
}

} // namespace

namespace {

// Rings with extreme, degenerate or not-a-number input: surfaces and pair records stay finite
// and every computation ends.
TEST(SurfacePairs, ExtremeRingsGiveFiniteSurfacesAndRecords) {
    const double nan = std::nan(""), huge = 1e300;
    // In the first ring squared lengths reach 2e300, which a double still holds, while 1e300
    // squared overflows to infinity. The other rings bring in a NaN coordinate, edges near 1e-7,
    // repeated points, a sliver and a path that doubles back on itself.
    std::vector<std::vector<CDPoint>> rings = {
        {{0, 0}, {1e150, 0}, {1e150, 1e150}, {0, 1e150}},
        {{0, 0}, {huge, 0}, {huge, huge}},
        {{-huge, -huge}, {huge, -huge}, {0, huge}},
        {{0, 0}, {nan, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {1e-7, 0}, {2e-7, 1e-7}},
        {{5, 5}, {5, 5}, {5, 5}},
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
        {{0, 0}, {20, 0}, {10, 0.000001}},
        {{0, 0}, {20, 0}, {0, 0}, {20, 0}},
    };
    for (size_t k = 0; k < rings.size(); ++k) {
        Engine e;
        e.SetGraveParas(nullptr, 45, 5, 0, 0);
        CRingArray set;
        ringtest::AddRing(set, [&] {
            std::vector<tagFIGURE> figs;
            // One line is made per point and the index wraps round so that the last one closes the
            // ring. Repeated points therefore become lines of zero length instead of being
            // dropped.
            for (size_t i = 0; i < rings[k].size(); ++i)
                figs.push_back(ringtest::Line(rings[k][i], rings[k][(i + 1) % rings[k].size()]));
            return figs;
        }());
        e.Build(set);
        // A ring that leaves no surfaces passes too; what is required is that whatever is produced
        // is finite.
        for (INT_PTR i = 0; i < e.m_arrSurface.GetSize(); ++i)
            for (double v : e.m_arrSurface[i].m_dPlane)
                EXPECT_TRUE(std::isfinite(v)) << k;
        for (const tagC3DIntersectPt& r : AllPairs(e))
            for (const C3DDPoint& p : {r.m_ptEnd0, r.m_ptEnd1, r.m_ptShallow, r.m_ptDeep})
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << k;
    }
}

} // namespace

namespace {

// A plate that accepts every point of its plane: wide side lines and no ring neighbours.
C3DSurface OpenPlate(double a, double b, double c, double d) {
    C3DSurface s;
    s.m_nType = 1;
    s.m_dPlane[0] = a, s.m_dPlane[1] = b, s.m_dPlane[2] = c, s.m_dPlane[3] = d;
    // The side lines stand at x = -1e6 and 1e6, far beyond the coordinates used in these tests, so
    // they never cut a piece.
    s.m_ptBottomStart = C3DDPoint(-1e6, 0, -1e6);
    s.m_ptTopStart = C3DDPoint(-1e6, 0, 1e6);
    s.m_ptBottomEnd = C3DDPoint(1e6, 0, -1e6);
    s.m_ptTopEnd = C3DDPoint(1e6, 0, 1e6);
    s.m_nPrevID = s.m_nNextID = -1;
    // The box is what limits a piece on such a plate: the axis test below expects its line to end
    // at x = -5 and x = 5.
    s.m_rcOut = CDRect(-5, -5, 5, 5);
    return s;
}

TEST(SurfacePairs, AxisTieOfEqualTermsTakesX) {
    Engine e;
    // m = n = 0.25 and k = 0: the y axis would divide by k.
    C3DSurface a = OpenPlate(0.5, 0, 0.5, 0), b = OpenPlate(0.25, 0.5, 0.25, -1);
    e.SetSurfaces({a, b});
    a.m_nID = 0, b.m_nID = 1;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> recs;
    // The planes are x + z = 0 and x + 2y + z = 4, which meet on the line (s, 2, -s). Cut at x =
    // -5 and x = 5 it has heights 5 and -5, both within the window from -10 to 10.
    EXPECT_EQ(e.GetPlatePlateIntersect(recs, a, b, -10, 10), 1);
    ASSERT_EQ(recs.GetSize(), 1);
    // The ends may come in either order, so only the size of x is checked, together with both
    // plane equations.
    for (const C3DDPoint& p : {recs[0].m_ptEnd0, recs[0].m_ptEnd1}) {
        EXPECT_NEAR(std::fabs(p.x), 5.0, 1e-9);
        EXPECT_NEAR(carvetest::PlaneValue(a, p), 0.0, 1e-9);
        EXPECT_NEAR(carvetest::PlaneValue(b, p), 0.0, 1e-9);
    }
}

TEST(SurfacePairs, PieceWithoutSideCrossingsIsKeptByItsMiddle) {
    Engine e;
    // The first plate is the level plane z = 1 and the second the upright plane y = 0, so they
    // meet on a line along x at height 1.
    C3DSurface a = OpenPlate(0, 0, 1, -1), b = OpenPlate(0, 1, 0, 0);
    e.SetSurfaces({a, b});
    a.m_nID = 0, b.m_nID = 1;
    // On the patch: the single piece A-B, shallower end first.
    tagC3DIntersectPt line{};
    line.m_ptEnd0 = C3DDPoint(3, 0, 1), line.m_ptEnd1 = C3DDPoint(-3, 0, 1);
    line.m_nOtherID = 1;
    CArray<C3DDPoint, C3DDPoint> pieces;
    EXPECT_EQ(e.GetClipSurface(pieces, a, line), 1);
    // Each piece is stored as two points in a row, so one piece makes a size of 2.
    ASSERT_EQ(pieces.GetSize(), 2);
    // Both ends are at height 1, so neither is shallower, and the tie puts the line's second end
    // first.
    EXPECT_PT3(pieces[0], -3, 0, 1, 0);
    EXPECT_PT3(pieces[1], 3, 0, 1, 0);
    // Its middle beyond the side lines: none.
    C3DSurface narrow = a;
    // The side lines now stand at x = 10 and x = 20. The segment from 3 to -3 still crosses
    // neither, so only its middle at x = 0 can show that it lies outside the patch.
    narrow.m_ptBottomStart.x = narrow.m_ptTopStart.x = 10;
    narrow.m_ptBottomEnd.x = narrow.m_ptTopEnd.x = 20;
    CArray<C3DDPoint, C3DDPoint> none;
    EXPECT_EQ(e.GetClipSurface(none, narrow, line), 0);
    EXPECT_EQ(none.GetSize(), 0);
}

} // namespace
