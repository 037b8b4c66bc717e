// Offsets of figures, chains and ring bands: side rules, joins, caps, and the mitred band of
// polygons against Clipper's mitre offsets.
#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "ringcore/boolean/figoffset.h"
#include "ringcore/boolean/tests/boolean_util.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::Line;

using ringtest::Fill;
using ringtest::PolygonRing;

void ExpectPoint(const CDPoint& p, double x, double y, const char* what) {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// Only the figures' end points count, so the area is exact for rings of lines alone.
// Counter-clockwise rings come out positive: the square from (0, 0) to (10, 10) gives the terms 0,
// 100, 100 and 0, half of which is 100.
double ShoelaceArea(const CFigureArray& ring) {
    double a = 0;
    for (int i = 0; i < ring.GetSizes(); ++i) {
        const CDPoint p = ring.ElementAt(i).P0, q = ring.ElementAt(i).P3;
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

TEST(FigArrayOffset, SquareShrinksThenGrowsWithSharpCorners) {
    CFigureArray sq;
    // The square runs counter-clockwise, so its inside lies left of travel: the +1 side shrinks it
    // and comes out as ring 0, the -1 side grows it as ring 1.
    PolygonRing(sq, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CRingArray out;
    ASSERT_EQ(GetFigArrayOffset(out, sq, 1), 1);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    const double want[2][4][2] = {{{1, 1}, {9, 1}, {9, 9}, {1, 9}}, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}};
    for (int r = 0; r < 2; ++r) {
        CFigureArray ring;
        out.GetRing(ring, r);
        ASSERT_EQ(ring.GetSizes(), 4);
        for (int i = 0; i < 4; ++i) {
            ExpectPoint(ring.ElementAt(i).P0, want[r][i][0], want[r][i][1], "start");
            // (i + 3) % 4 is the figure before corner i. Its end must be the same corner, which
            // shows that the ring closes.
            ExpectPoint(ring.ElementAt((i + 3) % 4).P3, want[r][i][0], want[r][i][1], "end");
        }
    }
}

TEST(FigArrayOffset, OpenLPathBecomesCappedRing) {
    CFigureArray path;
    // The path does not return to its start, so it gives one ring instead of two. The right side
    // runs along y = -1 and x = 11 and meets at (11, -1), the left side along y = 1 and x = 9 and
    // meets at (9, 1).
    Fill(path, {Line(0, 0, 10, 0), Line(10, 0, 10, 10)});
    CRingArray out;
    ASSERT_EQ(GetFigArrayOffset(out, path, 1), 1);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray ring;
    out.GetRing(ring, 0);
    ASSERT_EQ(ring.GetSizes(), 6);
    // -d side (right of travel) first, then the end cap, the +d side backwards, the start cap.
    const double pts[6][2] = {{0, -1}, {11, -1}, {11, 10}, {9, 10}, {9, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        ExpectPoint(ring.ElementAt(i).P0, pts[i][0], pts[i][1], "start");
        ExpectPoint(ring.ElementAt(i).P3, pts[(i + 1) % 6][0], pts[(i + 1) % 6][1], "end");
        EXPECT_EQ(ring.ElementAt(i).type, FIGURE_LINE);
    }
    // Figures 2 and 5 are the caps. They have the line type but also carry direction 1 and the
    // path's own end point in P1 and P2.
    for (int cap : {2, 5}) {
        const tagFIGURE c = ring.GetAt(cap);
        EXPECT_EQ(c.direction, 1);
        const CDPoint at = cap == 2 ? CDPoint(10, 10) : CDPoint(0, 0);
        EXPECT_EQ(CDPoint(c.P1), at);
        EXPECT_EQ(CDPoint(c.P2), at);
    }
}

TEST(FigArrayOffset, CircleBandsAndRefusedRings) {
    // The radii are in output order, r + d and then r - d. For r = 2 and d = 3 the second would be
    // -1, so that ring is dropped and the call still returns 1.
    struct Case {
        double r, d;
        std::vector<double> radii;
    } cases[] = {{2, 3, {5}}, {5, 2, {7, 3}}, {5, -2, {3, 7}}};
    for (const Case& c : cases) {
        CFigureArray one;
        Fill(one, {ringtest::Ellipse(CDPoint(1, 2), c.r, c.r)});
        CRingArray out;
        EXPECT_EQ(GetFigArrayOffset(out, one, c.d), 1);
        ASSERT_EQ(out.GetRingNumbers(), int(c.radii.size())) << c.r << " " << c.d;
        for (size_t k = 0; k < c.radii.size(); ++k) {
            CFigureArray ring;
            out.GetRing(ring, int(k));
            CDPoint centre;
            double a, b, angle;
            GetEllipseParas(ring.ElementAt(0), centre, a, b, angle);
            EXPECT_NEAR(a, c.radii[k], 1e-9);
            EXPECT_NEAR(b, c.radii[k], 1e-9);
            ExpectPoint(ring.ElementAt(0).P0, 1 + c.radii[k], 2, "start on first axis");
        }
    }
    // One Bezier is enough for the whole ring to be refused, and the output set then stays without
    // rings.
    CFigureArray withBezier;
    Fill(withBezier,
         {Line(0, 0, 10, 0), ringtest::Bezier({10, 0}, {12, 4}, {8, 8}, {0, 10}), Line(0, 10, 0, 0)});
    CRingArray out;
    EXPECT_EQ(GetFigArrayOffset(out, withBezier, 1), 0);
    CFigureArray empty;
    EXPECT_EQ(GetFigArrayOffset(out, empty, 1), 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
}

TEST(FigOffset, ArcSideFollowsDirectionWord) {
    for (WORD dir : {WORD(0), WORD(1)}) {
        tagFIGURE arc = ringtest::Arc(CDPoint(0, 0), 4, 4, 0, 0.3, 1.2, dir), out;
        ASSERT_EQ(GetFigOffset(out, arc, 1), 1);
        CDPoint c;
        double a, b, angle;
        GetEllipseParas(out, c, a, b, angle);
        // With direction 1 a positive distance moves the arc of radius 4 towards its centre, to 3;
        // with 0 it moves away, to 5.
        EXPECT_NEAR(a, dir ? 3 : 5, 1e-9);
        EXPECT_NEAR(CDPoint(out.P0).GetLength(), dir ? 3 : 5, 1e-9);
        EXPECT_NEAR(std::atan2(out.P3.y, out.P3.x), 1.2, 1e-9); // ends keep their angle
    }
    // An elliptic arc keeps the eccentric angle of its ends.
    tagFIGURE ea = ringtest::Arc(CDPoint(1, 1), 6, 3, 0.4, 0.5, 2.0, 0), out;
    ASSERT_EQ(GetFigOffset(out, ea, 1), 1);
    const ringtest::LPoint c{1, 1};
    EXPECT_NEAR(double(ringtest::EccentricOf(c, 7, 4, 0.4L, ringtest::L(out.P0))), 0.5, 1e-9);
    EXPECT_NEAR(double(ringtest::EccentricOf(c, 7, 4, 0.4L, ringtest::L(out.P3))), 2.0, 1e-9);
    // An eccentric angle alone does not put the point on the curve, so the start is also compared
    // with the conic's own point at 0.5.
    EXPECT_NEAR(double(ringtest::Dist(ringtest::L(out.P0), ringtest::ConicAt(c, 7, 4, 0.4L, 0.5L))), 0, 1e-9);
}

TEST(FigOffset, SingleFigureRules) {
    // A line only 5e-6 long comes back as it is, with result 1, although the distance is 3.
    tagFIGURE tiny = Line(1, 1, 1 + 5e-6, 1), out;
    EXPECT_EQ(GetFigOffset(out, tiny, 3), 1);
    EXPECT_TRUE(ringtest::SameFigure(out, tiny));
    tagFIGURE other{};
    other.type = 5;
    EXPECT_EQ(GetFigOffset(out, other, 1), 0);

    // Both half axes must stay above zero: -1 brings the shorter one to 0 and is refused, -0.5
    // leaves 4.5 and 0.5. A distance of 5e-6 is refused too, although both would stay positive.
    struct E {
        double a, b, d;
        int ok;
        double na, nb;
    } ell[] = {{5, 1, -1, 0, 0, 0}, {5, 1, -2, 0, 0, 0}, {5, 1, -0.5, 1, 4.5, 0.5}, {5, 1, 5e-6, 0, 0, 0}};
    for (const E& e : ell) {
        double na = -1, nb = -1;
        EXPECT_EQ(GetEllipseOffset(CDPoint(), na, nb, e.a, e.b, e.d), e.ok) << e.d;
        if (e.ok) {
            EXPECT_DOUBLE_EQ(na, e.na);
            EXPECT_DOUBLE_EQ(nb, e.nb);
        }
    }
    struct C {
        double d;
        int ok;
        double r;
    } circ[] = {{5e-6, 0, 0}, {-5e-6, 0, 0}, {7, 1, 8}, {-1, 0, 0}, {-0.5, 1, 0.5}};
    for (const C& c : circ) {
        double r = -1;
        EXPECT_EQ(GetCircleOffset(CDPoint(), r, 1, c.d), c.ok) << c.d;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r, c.r);
        }
    }
    CDPoint s, e;
    double r = 0;
    ASSERT_EQ(GetArcOffset(CDPoint(0, 0), s, e, r, CDPoint(2, 0), CDPoint(0, 2), 2, 1, 1), 1);
    EXPECT_DOUBLE_EQ(r, 1);
    ExpectPoint(s, 1, 0, "arc start");
    ExpectPoint(e, 0, 1, "arc end");
}

TEST(FigOffset, ChainWithBezierKeepsGapsOrJoinsLines) {
    const tagFIGURE bez = ringtest::Bezier({10, 0}, {13, 0}, {15, 2}, {15, 5});
    CFigureArray chain;
    Fill(chain, {Line(0, 0, 10, 0), bez, Line(15, 5, 15, 15)});
    CFigureArray out;
    ASSERT_EQ(GetFigOffset(out, chain, 0, 1), 1);
    ASSERT_EQ(out.GetSizes(), 3);
    EXPECT_EQ(out.ElementAt(1).type, FIGURE_BEZIER);
    // The Bezier moves along its own end normals, so the pieces meet only where those agree.
    ExpectPoint(out.ElementAt(0).P3, 10, 1, "line end not moved");
    ExpectPoint(out.ElementAt(2).P0, 14, 5, "line start not moved");

    // A Bezier that folds at this distance becomes a line, joined by mitres on both sides.
    const tagFIGURE sharp = ringtest::Bezier({10, 0}, {11, 0}, {11, 1}, {11, 1.5});
    CFigureArray chain2;
    Fill(chain2, {Line(0, 0, 10, 0), sharp, Line(11, 1.5, 11, 15)});
    CFigureArray out2;
    ASSERT_EQ(GetFigOffset(out2, chain2, 0, 4), 1);
    ASSERT_EQ(out2.GetSizes(), 3);
    EXPECT_EQ(out2.ElementAt(1).type, FIGURE_LINE);
    EXPECT_EQ(CDPoint(out2.ElementAt(0).P3), CDPoint(out2.ElementAt(1).P0));
    EXPECT_EQ(CDPoint(out2.ElementAt(1).P3), CDPoint(out2.ElementAt(2).P0));
}

TEST(FigOffset, JoinRules) {
    // Collinear lines already meet and are left alone.
    CFigureArray straight;
    // Parallel lines have no single crossing to serve as a mitre, but the moved ends already agree
    // at (5, 2).
    Fill(straight, {Line(0, 0, 5, 0), Line(5, 0, 9, 0)});
    CFigureArray out;
    ASSERT_EQ(GetFigOffset(out, straight, 0, 2), 1);
    ExpectPoint(out.ElementAt(0).P3, 5, 2, "shared");
    ExpectPoint(out.ElementAt(1).P0, 5, 2, "shared");

    // The mitre of a very sharp corner is taken however far it lies.
    CFigureArray spike;
    // The first line moves to y = -1 and the second up by about 1. The gap of about 3 at x = 0
    // closes by 0.01 per unit, so the mitre lies near x = 300.
    Fill(spike, {Line(0, 0, 100, 0), Line(100, 0, 0, 1)});
    CFigureArray o2;
    ASSERT_EQ(GetFigOffset(o2, spike, 0, -1), 1);
    EXPECT_GT(double(o2.ElementAt(0).P3.x), 250);
    EXPECT_EQ(CDPoint(o2.ElementAt(0).P3), CDPoint(o2.ElementAt(1).P0));

    // A join that collapses a piece fails the chain.
    CFigureArray collapse;
    // The outer lines both land on y = 0.5 and the middle one on x = 9.5, so its two mitres
    // coincide at (9.5, 0.5) and it has no length left.
    Fill(collapse, {Line(0, 0, 10, 0), Line(10, 0, 10, 1), Line(10, 1, 0, 1)});
    CFigureArray o3;
    EXPECT_EQ(GetFigOffset(o3, collapse, 0, 0.5), 0);

    // A line that misses the offset arc's circle fails the join.
    tagFIGURE first = Line(0, 5, 1, 5),
              second = ringtest::Arc(CDPoint(10, 0), CDPoint(12, 0), CDPoint(10, 2), 1);
    tagFIGURE join{};
    // Preset to 7 so that the check below shows the call writing 0 on failure too. The line at
    // height 5 cannot reach a circle of radius 2 round (10, 0).
    int inserted = 7;
    EXPECT_EQ(ProcessJoinPoint(first, second, join, inserted, CDPoint(1, 5), 0), 0);
    EXPECT_EQ(inserted, 0);
    // The arc crossing nearest the corner wins.
    tagFIGURE l = Line(-10, 1, 5, 1), arc = ringtest::Arc(CDPoint(0, 0), CDPoint(2, 0), CDPoint(0, 2), 1);
    // The line y = 1 crosses the circle at x = -1.732 and 1.732. The corner (2, 1) is 0.268 from
    // the second, which is written into both figures in place.
    EXPECT_EQ(ProcessJoinPoint(l, arc, join, inserted, CDPoint(2, 1), 0), 1);
    ExpectPoint(l.P3, std::sqrt(3.0), 1, "nearest crossing");
    ExpectPoint(arc.P0, std::sqrt(3.0), 1, "nearest crossing");
}

TEST(FigOffset, ArcDirectionQueries) {
    const tagFIGURE arc = ringtest::Arc(CDPoint(0, 0), CDPoint(1, 0), CDPoint(0, 1), 1);
    // The arc starts on the +x axis. A target above that axis gives 1 and one below it gives 0,
    // even if only by 0.01.
    EXPECT_EQ(GetArcEleClcokWiseByLine(arc, CDPoint(0, 0), CDPoint(0.1, 1)), 1);
    EXPECT_EQ(GetArcEleClcokWiseByLine(arc, CDPoint(0, 0), CDPoint(0.1, -1)), 0);
    EXPECT_EQ(GetArcEleClcokWiseByLine(arc, CDPoint(0, 0), CDPoint(-1, -0.01)), 0);
    EXPECT_EQ(GetArcEleClcokWiseByArc(arc, CDPoint(0, 0), CDPoint(), CDPoint(1, 0), 0, 1), 1);
    EXPECT_EQ(GetArcEleClcokWiseByArc(arc, CDPoint(0, 0), CDPoint(), CDPoint(1, 0), 0, 0), 0);
}

// The mitred band of random convex and star polygons against Clipper's mitre offsets.
TEST(FigArrayOffset, MitredBandAgreesWithClipper) {
    booltest::Geos geos;
    std::mt19937 rng(5);
    // Clipper works on integers, so coordinates are scaled up and rounded to steps of 1e-7.
    const double scale = 1e7;
    int compared = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool convex = trial % 2 == 0;
        std::vector<CDPoint> pts =
            booltest::Star(rng, CDPoint(3, -2), convex ? 12 : 14, convex ? 9.9 : 5, 10, false);
        if (convex) {
            // The hull of points near a circle: keep only left turns.
            std::vector<CDPoint> hull;
            for (const CDPoint& p : pts) {
                // With a = (0, 0), b = (5, 1) and p = (10, 0) the cross product is -10, so b is
                // dropped. The loop repeats because dropping b can spoil the turn before it.
                while (hull.size() >= 2) {
                    const CDPoint a = hull[hull.size() - 2], b = hull.back();
                    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 1e-9) break;
                    hull.pop_back();
                }
                hull.push_back(p);
            }
            pts = hull;
        }
        CFigureArray ring;
        PolygonRing(ring, pts);
        ClipperLib::Path path;
        for (const CDPoint& p : pts)
            path.emplace_back(ClipperLib::cInt(std::llround(p.x * scale)),
                              ClipperLib::cInt(std::llround(p.y * scale)));
        // The distance is halved from 0.4 down to 0.0125 until both band rings are simple. The
        // signed area of a ring that crosses itself need not match Clipper's cleaned outline.
        for (double d = 0.4; d > 0.01; d /= 2) {
            CRingArray out;
            ASSERT_EQ(GetFigArrayOffset(out, ring, d), 1);
            ASSERT_EQ(out.GetRingNumbers(), 2);
            bool simple = true;
            double ours[2];
            for (int r = 0; r < 2; ++r) {
                CFigureArray band;
                out.GetRing(band, r);
                CRingArray one;
                one.AddNewRing(band);
                GEOSGeometry* g = geos.FromRings(one);
                simple = simple && geos.Valid(g);
                geos.Free(g);
                ours[r] = ShoelaceArea(band);
            }
            if (!simple) continue;
            double theirs[2];
            for (int r = 0; r < 2; ++r) {
                // The mitre limit of 1e9 keeps Clipper from cutting sharp corners short, since the
                // offsets under test keep theirs at full length.
                ClipperLib::ClipperOffset co(1e9, 0.25);
                co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
                ClipperLib::Paths sol;
                co.Execute(sol, (r == 0 ? -d : d) * scale); // +d moves left: inward on a CCW ring
                ASSERT_EQ(sol.size(), 1u);
                theirs[r] = ClipperLib::Area(sol[0]) / (scale * scale);
            }
            for (int r = 0; r < 2; ++r)
                EXPECT_NEAR(ours[r], theirs[r], 1e-6 * std::fabs(theirs[r]))
                    << trial << " d " << d << " ring " << r;
            ++compared;
            break;
        }
    }
    // Polygons with no simple band at any distance are skipped silently, so this floor keeps the
    // test from passing with hardly anything compared.
    EXPECT_GE(compared, 30);
}

} // namespace
