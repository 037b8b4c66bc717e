#include "geombase/beziernormal.h"

#include <gtest/gtest.h>

#include <vector>

#include "geombase/tests/oracle.h"

namespace {

typedef CArray<CDPoint, CDPoint> CPointArray;

// Parameters on [0, 1] where (B(t) - p) . B'(t) (dot) or x B'(t) (cross) vanishes, normalised.
std::vector<oracle::real> FootParameters(const CDPoint* seg, CDPoint p, bool cross) {
    auto g = [&](oracle::real t) {
        oracle::Pt b = oracle::BezierAt(seg, t), d = oracle::BezierRateAt(seg, t);
        oracle::real ux = b.x - p.x, uy = b.y - p.y;
        oracle::real v = cross ? ux * d.y - uy * d.x : ux * d.x + uy * d.y;
        return v / (oracle::Hypot(ux, uy) * oracle::Hypot(d.x, d.y) + 1e-30L);
    };
    return oracle::Roots(g, 0, 1, 8000, 0);
}

TEST(SplineNormalTest, FeetOnAStraightSegment) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(1, 0), CDPoint(2, 0), CDPoint(3, 0)};
    CPointArray out;
    EXPECT_EQ(GetPointofNormalSpline(out, CDPoint(0, 1), seg), 1);
    EXPECT_NEAR(out[0].x, 0, 1e-12);
    EXPECT_NEAR(out[0].y, 0, 1e-12);
    EXPECT_EQ(GetPointofNormalSpline(out, CDPoint(1.5, 1), seg), 1);
    EXPECT_NEAR(out[0].x, 1.5, 1e-12);
    // Beyond the end on the line's extension: no foot in [0, 1].
    EXPECT_EQ(GetPointofNormalSpline(out, CDPoint(5, 0), seg), 0);
    // All four points coincide: every coefficient vanishes.
    CDPoint dot[4] = {CDPoint(1, 1), CDPoint(1, 1), CDPoint(1, 1), CDPoint(1, 1)};
    EXPECT_EQ(GetPointofNormalSpline(out, CDPoint(0, 0), dot), 0);
    EXPECT_EQ(GetPointofTangencySpline(out, CDPoint(0, 0), dot), 0);
}

TEST(SplineNormalTest, FeetAndTangencyPointsMatchDenseSampling) {
    oracle::Lcg rnd{61};
    for (int k = 0; k < 30; ++k) {
        CDPoint seg[4];
        for (CDPoint& q : seg)
            q = CDPoint(rnd(-5, 5), rnd(-5, 5));
        CDPoint p(rnd(-7, 7), rnd(-7, 7));
        for (bool tangency : {false, true}) {
            SCOPED_TRACE(tangency ? "tangency" : "normal");
            CIntersectArray recs;
            int n = tangency ? GetPointofTangencySpline(recs, p, seg) : GetPointofNormalSpline(recs, p, seg);
            std::vector<oracle::Pt> want;
            for (oracle::real t : FootParameters(seg, p, tangency))
                want.push_back(oracle::BezierAt(seg, t));
            std::vector<CDPoint> got;
            for (int i = 0; i < n; ++i) {
                got.push_back(recs[i].point);
                oracle::Pt at = oracle::BezierAt(seg, recs[i].parameter);
                EXPECT_NEAR(recs[i].point.x, static_cast<double>(at.x), 1e-9);
                EXPECT_NEAR(recs[i].point.y, static_cast<double>(at.y), 1e-9);
                EXPECT_EQ(recs[i].index, 0);
                EXPECT_EQ(recs[i].flags, 0);
            }
            // The quartic's closed form is good to about 1e-5 here; the quintic's bisection to about 1e-7.
            EXPECT_TRUE(oracle::SamePointSets(oracle::ToPoints(want), got, tangency ? 2e-5 : 1e-6)) << k;
            // The point form gives the same points.
            CPointArray pts;
            EXPECT_EQ(tangency ? GetPointofTangencySpline(pts, p, seg) : GetPointofNormalSpline(pts, p, seg),
                      n);
            for (int i = 0; i < n; ++i)
                EXPECT_TRUE(pts[i] == got[i]);
        }
    }
}

TEST(SplineNormalTest, ChainFormsNumberTheSegments) {
    // Two straight segments meeting at (3, 0); the foot from (3, 1) is their joint.
    CPointArray chain;
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        chain.Add(CDPoint(x, 0));
    chain.Add(CDPoint(7, 7)); // a stray point past the last whole segment is ignored
    CIntersectArray recs;
    ASSERT_EQ(GetPointofNormalSpline(recs, CDPoint(3, 1), chain), 2);
    EXPECT_EQ(recs[0].index, 0);
    EXPECT_NEAR(recs[0].parameter, 1, 1e-9);
    EXPECT_EQ(recs[1].index, 1);
    EXPECT_NEAR(recs[1].parameter, 0, 1e-9);
    CPointArray pts;
    pts.Add(CDPoint(-1, -1));
    EXPECT_EQ(GetPointofNormalSpline(pts, CDPoint(4.5, -2), chain), 1); // emptied first
    EXPECT_NEAR(pts[0].x, 4.5, 1e-12);

    // Tangency on a chain: a curved chain of two segments, each one's points with its index.
    CPointArray arc;
    for (CDPoint q : {CDPoint(0, 0), CDPoint(0, 1), CDPoint(1, 2), CDPoint(2, 2), CDPoint(3, 2),
                      CDPoint(4, 1), CDPoint(4, 0)})
        arc.Add(q);
    CDPoint from(2, 5);
    ASSERT_EQ(GetPointofTangencySpline(recs, from, arc), 2);
    CIntersectArray single;
    EXPECT_EQ(GetPointofTangencySpline(single, from, &arc[0]), 1);
    EXPECT_EQ(recs[0].index, 0);
    EXPECT_EQ(recs[1].index, 1);
    EXPECT_TRUE(recs[0].point == single[0].point);
    EXPECT_EQ(GetPointofTangencySpline(pts, from, arc), 2);
    EXPECT_NEAR(pts[0].x, 4 - pts[1].x, 1e-9); // symmetric about x = 2
}

TEST(SplineTangencyTest, PointOnAStraightSegmentsLineGivesNothing) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 2), CDPoint(3, 3)};
    CPointArray out;
    out.Add(CDPoint(5, 5));
    EXPECT_EQ(GetPointofTangencySpline(out, CDPoint(5, 5), seg), 0);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(SplineParameterTest, EndsPointsOnTheCurveAndNearestCandidates) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(1, 3), CDPoint(3, -1), CDPoint(4, 2)};
    EXPECT_NEAR(GetSplinePara(seg, seg[0]), 0, 1e-9);
    EXPECT_NEAR(GetSplinePara(seg, seg[3]), 1, 1e-9);
    for (double t : {0.1, 0.37, 0.5, 0.81}) {
        EXPECT_NEAR(GetSplinePara(seg, oracle::BezierPoint(seg, t)), t, 1e-7);
    }
    // Off the curve: the parameter of the nearest candidate, here a normal foot.
    oracle::Lcg rnd{71};
    for (int k = 0; k < 30; ++k) {
        CDPoint p(rnd(-1, 5), rnd(-2, 3));
        double t = GetSplinePara(seg, p);
        ASSERT_GE(t, -1e-5);
        ASSERT_LE(t, 1.00001);
        double d = static_cast<double>(oracle::Dist(oracle::BezierAt(seg, t), p));
        double want = static_cast<double>(oracle::DistToBezier(seg, p));
        // A root whose residual in the other coordinate is below 1e-5 is taken at once.
        EXPECT_LE(d, want + 1e-5) << k;
    }
}

TEST(CurveBufferTest, ZeroBuffersGiveTheDocumentedResults) {
    double out[13];
    GetThreeOrderCoefsT(out, 2, 3, 4);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{4, 0, 0, 0}));
    GetThreeOrderCoefs(out, 2, 3, -5);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{-5, 0, 0, 0}));
    GetNineOrderCoefsT(out, 1, 2, 3);
    EXPECT_EQ(std::vector<double>(out, out + 10), std::vector<double>(10, 0.0));
    GetNineOrderCoefs(out, 1, 2, 3);
    EXPECT_EQ(std::vector<double>(out, out + 10), std::vector<double>(10, 0.0));
    GetTwelveOrderCoefs(out, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(std::vector<double>(out, out + 13), std::vector<double>(13, 0.0));
    double params[9];
    EXPECT_EQ(InParaFirstSpline(0, 0, params), 0);
    CPointArray pts;
    pts.Add(CDPoint(1, 2));
    EXPECT_EQ(SplineLineInterPoints(pts), 1);
    EXPECT_EQ(pts.GetSize(), 1);
}

} // namespace
