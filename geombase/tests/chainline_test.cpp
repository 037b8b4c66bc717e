#include "geombase/chainline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geombase/lines.h"
#include "geombase/tests/oracle.h"

namespace {

typedef CArray<CDPoint, CDPoint> CPointArray;
using oracle::MakeArray;

TEST(ChainLineTest, SCurveGivesItsCrossingsWithTheirBytes) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(1, 2), CDPoint(2, -2), CDPoint(3, 0)};
    CIntersectArray crossings;
    CByteArray real;
    // The line y = 0 (real between x = 0.5 and x = 2) meets the S at t = 0, 0.5 and 1; a root a
    // rounding error outside [0, 1] still counts as the end.
    int n = GetSplineInterPoint(seg, 5, crossings, real, CDPoint(2, 0), CDPoint(0.5, 0));
    ASSERT_EQ(n, 3);
    ASSERT_EQ(real.GetSize(), n);
    bool middle = false;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(crossings[i].index, 5);
        EXPECT_GE(crossings[i].parameter, 0);
        EXPECT_LE(crossings[i].parameter, 1);
        oracle::Pt at = oracle::BezierAt(seg, crossings[i].parameter);
        EXPECT_NEAR(crossings[i].point.x, static_cast<double>(at.x), 1e-12);
        EXPECT_NEAR(crossings[i].point.y, 0, 1e-12);
        EXPECT_EQ(real[i], crossings[i].point.x >= 0.5 && crossings[i].point.x <= 2 ? 1 : 0);
        middle = middle || std::fabs(crossings[i].parameter - 0.5) < 1e-9;
    }
    EXPECT_TRUE(middle);
    // Both ends are among them, virtual (outside x 0.5 to 2), with their exact parameters.
    int ends = 0;
    for (int i = 0; i < n; ++i)
        if (crossings[i].parameter == 0 || crossings[i].parameter == 1) {
            ++ends;
            EXPECT_EQ(real[i], 0);
        }
    EXPECT_EQ(ends, 2);
}

TEST(ChainLineTest, RootsExactlyAtTheEndsCountAndJustOutsideDoNot) {
    // A parabolic segment (no cubic term across the line): the roots are t = 0 and 1 exactly,
    // in ascending order.
    CDPoint arch[4] = {CDPoint(0, 0), CDPoint(1, 2), CDPoint(3, 2), CDPoint(4, 0)};
    CIntersectArray crossings;
    CByteArray real;
    ASSERT_EQ(GetSplineInterPoint(arch, 0, crossings, real, CDPoint(0, 0), CDPoint(-2, 0)), 2);
    EXPECT_EQ(crossings[0].parameter, 0);
    EXPECT_EQ(crossings[1].parameter, 1);
    EXPECT_EQ(real[0], 1); // exactly at p1: real
    EXPECT_EQ(real[1], 0);
    // The line y = -1e-6 meets the arch's extension at t of about -1.7e-7: a little outside,
    // beyond any rounding of the cubic, so no crossing.
    EXPECT_EQ(GetSplineInterPoint(arch, 0, crossings, real, CDPoint(0, -1e-6), CDPoint(-2, -1e-6)), 0);
    EXPECT_EQ(crossings.GetSize(), 0);
    EXPECT_EQ(real.GetSize(), 0);
    // The line y = -1e-10 misses the start by a rounding error (t about -1.7e-11): the start
    // itself, with parameter 0.
    ASSERT_EQ(GetSplineInterPoint(arch, 0, crossings, real, CDPoint(0, -1e-10), CDPoint(-2, -1e-10)), 2);
    EXPECT_EQ(crossings[0].parameter, 0);
    EXPECT_TRUE(crossings[0].point == arch[0]);
}

// A root within 1e-8 outside [0, 1] is taken as the end only when the end lies on the line: on
// a fast segment 1e-8 of t is more than rounding. Roots come in ascending t.
TEST(ChainLineTest, AnEndTakenForARootJustOutsideLiesOnTheLine) {
    // x(t) = 9000 t (1 - t): the line x = -4.5e-5 meets the extension at t = -5e-9 and 1 + 5e-9,
    // 4.5e-5 beyond both ends; x = -1e-10 misses them by rounding.
    CDPoint fast[4] = {CDPoint(0, 0), CDPoint(3000, 0), CDPoint(3000, 3000), CDPoint(0, 3000)};
    CIntersectArray crossings;
    CByteArray real;
    EXPECT_EQ(GetSplineInterPoint(fast, 0, crossings, real, CDPoint(-4.5e-5, -1), CDPoint(-4.5e-5, 1)), 0);
    ASSERT_EQ(GetSplineInterPoint(fast, 0, crossings, real, CDPoint(-1e-10, -1), CDPoint(-1e-10, 1)), 2);
    EXPECT_EQ(crossings[0].parameter, 0);
    EXPECT_TRUE(crossings[0].point == fast[0]);
    EXPECT_EQ(crossings[1].parameter, 1);
    EXPECT_TRUE(crossings[1].point == fast[3]);
    // The S-curve's three roots in ascending order.
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(1, 2), CDPoint(2, -2), CDPoint(3, 0)};
    ASSERT_EQ(GetSplineInterPoint(seg, 0, crossings, real, CDPoint(2, 0), CDPoint(0.5, 0)), 3);
    EXPECT_EQ(crossings[0].parameter, 0);
    EXPECT_NEAR(crossings[1].parameter, 0.5, 1e-12);
    EXPECT_EQ(crossings[2].parameter, 1);
}

// A line through a joint of two segments, or through an end of the chain, must keep that
// crossing although the cubic's end root can come out a rounding error to either side of 0 or
// 1 (the clipping cuts chains at these crossings).
TEST(ChainLineTest, LineThroughAJointOrAnEndKeepsTheCrossing) {
    oracle::Lcg rnd{17};
    int lost = 0;
    for (int k = 0; k < 300; ++k) {
        CPointArray chain;
        for (int i = 0; i < 7; ++i)
            chain.Add(CDPoint(rnd(-10, 10), rnd(-10, 10)));
        for (int at : {0, 3, 6}) {
            CDPoint j = chain[at];
            // Rectangle edges are axis-parallel; also a line through j at an angle.
            double ang = rnd(0, 3.1);
            CDPoint lines[3][2] = {{CDPoint(j.x, -20), CDPoint(j.x, 20)},
                                   {CDPoint(20, j.y), CDPoint(-20, j.y)},
                                   {j, CDPoint(j.x + 5 * std::cos(ang), j.y + 5 * std::sin(ang))}};
            for (auto& line : lines) {
                CIntersectArray crossings;
                CByteArray real;
                int n = GetSplineInterAllPoint(chain, crossings, real, line[0], line[1]);
                bool found = false;
                for (int i = 0; i < n; ++i) {
                    EXPECT_GE(crossings[i].parameter, 0);
                    EXPECT_LE(crossings[i].parameter, 1);
                    if (GetDistPtToPt(crossings[i].point, j) < 1e-9) {
                        found = true;
                        int seg = crossings[i].index;
                        double t = crossings[i].parameter;
                        EXPECT_TRUE((seg == at / 3 && t < 1e-8) || (seg == at / 3 - 1 && t > 1 - 1e-8));
                    }
                }
                lost += !found;
            }
        }
    }
    EXPECT_EQ(lost, 0);
}

TEST(ChainLineTest, MatchesHighPrecisionReference) {
    for (const oracle::FixtureCase& c : oracle::LoadCrossings("linespline")) {
        SCOPED_TRACE(c.name);
        CDPoint p1(c.params[0], c.params[1]), p2(c.params[2], c.params[3]), seg[4];
        for (int i = 0; i < 4; ++i)
            seg[i] = CDPoint(c.params[4 + 2 * i], c.params[5 + 2 * i]);
        CIntersectArray crossings;
        CByteArray real;
        int n = GetSplineInterPoint(seg, 0, crossings, real, p1, p2);
        std::vector<CDPoint> got;
        for (int i = 0; i < n; ++i)
            got.push_back(crossings[i].point);
        // Far from the origin the line is not made relative: a little more rounding.
        EXPECT_TRUE(oracle::SamePointSets(c.points, got, std::fmax(c.tol, 1e-6)));
    }
}

TEST(ChainLineTest, RealOrVirtualByTheSegmentsExtent) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 3), CDPoint(3, 4)};
    CIntersectArray crossings;
    CByteArray real;
    // A vertical p1-p2 is judged by y: the crossing at about (1.5, 2) lies above both points.
    ASSERT_EQ(GetSplineInterPoint(seg, 0, crossings, real, CDPoint(1.5, 0), CDPoint(1.5, 1)), 1);
    EXPECT_EQ(real[0], 0);
    ASSERT_EQ(GetSplineInterPoint(seg, 0, crossings, real, CDPoint(1.5, 0), CDPoint(1.5, 5)), 1);
    EXPECT_EQ(real[0], 1);
    EXPECT_EQ(ptOnLine(CDPoint(3, 4), CDPoint(3, 4), CDPoint(5, 4)), 1);
    EXPECT_EQ(ptOnLine(CDPoint(2.9999999, 4), CDPoint(3, 4), CDPoint(5, 4)), 0);
    EXPECT_EQ(ptOnLine(CDPoint(7, 2), CDPoint(1, 3), CDPoint(1, 1)), 1);
}

TEST(ChainLineTest, ChainRealAndVirtualPartitionTheCrossings) {
    // Three segments of a wave crossing y = 0 several times, and a joint on the line.
    CPointArray chain =
        MakeArray({CDPoint(0, -1), CDPoint(1, 2), CDPoint(2, -2), CDPoint(3, 0), CDPoint(4, 2),
                   CDPoint(5, -2), CDPoint(6, 1), CDPoint(7, 1), CDPoint(8, -1), CDPoint(9, -1)});
    CIntersectArray all, real, virt;
    CByteArray kinds;
    CDPoint p1(1.5, 0), p2(6.5, 0);
    int n = GetSplineInterAllPoint(chain, all, kinds, p1, p2);
    ASSERT_EQ(n, static_cast<int>(all.GetSize()));
    ASSERT_EQ(kinds.GetSize(), all.GetSize());
    int lastIndex = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(all[i].index, lastIndex); // segment by segment
        lastIndex = all[i].index;
        oracle::Pt at = oracle::BezierAt(&chain[3 * all[i].index], all[i].parameter);
        EXPECT_NEAR(all[i].point.x, static_cast<double>(at.x), 1e-9);
        EXPECT_NEAR(all[i].point.y, 0, 1e-9);
    }
    int nr = GetSplineInterRealPoint(chain, real, p1, p2);
    int nv = GetSplineInterVirtualPoint(chain, virt, p1, p2);
    EXPECT_EQ(nr + nv, n);
    int r = 0, v = 0;
    for (int i = 0; i < n; ++i) {
        const tagINTERSECTPOINT& want = kinds[i] ? real[r++] : virt[v++];
        EXPECT_EQ(std::memcmp(&want, &all[i], sizeof want), 0) << i;
    }
    EXPECT_GT(nr, 0);
    EXPECT_GT(nv, 0);

    // Point forms append and return the same counts; the byte array is refilled.
    CPointArray pts;
    pts.Add(CDPoint(-9, -9));
    EXPECT_EQ(GetSplineInterAllPoint(chain, pts, kinds, p1, p2), n);
    ASSERT_EQ(pts.GetSize(), n + 1);
    EXPECT_EQ(pts[0].x, -9);
    EXPECT_EQ(kinds.GetSize(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(pts[i + 1] == all[i].point);
    EXPECT_EQ(GetSplineInterRealPoint(chain, pts, p1, p2), nr);
    EXPECT_EQ(GetSplineInterVirtualPoint(chain, pts, p1, p2), nv);
    EXPECT_EQ(pts.GetSize(), 2 * n + 1);
    int second = GetSplineInterPoint(&chain[3], pts, kinds, p1, p2);
    EXPECT_GE(second, 2);
    EXPECT_EQ(pts.GetSize(), 2 * n + 1 + second);

    // A joint on the line is found by both segments, with t = 1 and t = 0.
    CPointArray arches = MakeArray({CDPoint(0, 0), CDPoint(1, 2), CDPoint(3, 2), CDPoint(4, 0),
                                    CDPoint(5, -2), CDPoint(7, -2), CDPoint(8, 0)});
    ASSERT_EQ(GetSplineInterAllPoint(arches, all, kinds, CDPoint(0, 0), CDPoint(8, 0)), 4);
    EXPECT_EQ(all[1].index, 0);
    EXPECT_TRUE(all[1].point == CDPoint(4, 0));
    EXPECT_EQ(all[1].parameter, 1);
    EXPECT_EQ(all[2].index, 1);
    EXPECT_TRUE(all[2].point == CDPoint(4, 0));
    EXPECT_EQ(all[2].parameter, 0);

    // The record forms empty their arrays; fewer than four points give nothing.
    CPointArray shortChain = MakeArray({CDPoint(0, -1), CDPoint(1, 2), CDPoint(2, -2)});
    EXPECT_EQ(GetSplineInterAllPoint(shortChain, all, kinds, p1, p2), 0);
    EXPECT_EQ(all.GetSize(), 0);
    EXPECT_EQ(kinds.GetSize(), 0);
}

} // namespace
