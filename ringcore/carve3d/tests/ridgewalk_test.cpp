// The steps of the ridge walk on the surfaces of a 40 x 10 rectangle at 45 degrees: surface 0
// rises from the edge (0, 0)-(40, 0), its previous surface is 3 and its next 1; the position of
// a point along it is its x.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Engine;
using ringtest::AddPolygonRing;

using Ridges = CArray<tagC3DIntersectPt, tagC3DIntersectPt>;
using Junctions = CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>;

// The corners run in order from (0, 0), so surface i rises from edge i and surface 3 stands on the
// edge x = 0. At 45 degrees height equals distance from the edge: the corner ridges climb to (5,
// 5, 5) and (35, 5, 5), and a level ridge joins them at half the width. The default depth of 50 is
// far beyond that 5.
void BuildRect(Engine& e, double depth = 50) {
    e.SetGraveParas(nullptr, 45, depth, 0, 0.1);
    CRingArray rings;
    AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(0, 10)});
    e.Build(rings);
}

// Value initialisation leaves the remaining fields, such as m_nVisited, at zero. The ends are kept
// in the order given, which the walk tests use to store a ridge from either side.
tagC3DIntersectPt Ridge(int s, int o, C3DDPoint a, C3DDPoint b) {
    tagC3DIntersectPt r{};
    r.m_nSurfaceID = s;
    r.m_nOtherID = o;
    r.m_ptEnd0 = a;
    r.m_ptEnd1 = b;
    return r;
}

// l1 and l2 are indices into the ridge array and dist is the position along the surface, which on
// surface 0 is the x of p. A nonzero used marks a junction that was already taken.
tagC3DLineLineInterPt Junction(C3DDPoint p, int l1, int l2, double dist, int used = 0) {
    tagC3DLineLineInterPt j{};
    j.m_pt = p;
    j.m_nLine1 = l1;
    j.m_nLine2 = l2;
    j.m_dDist = dist;
    j.m_nUsed = used;
    return j;
}

TEST(RidgeWalk, SharedEndIsAJunctionBelowTheOutlineOnly) {
    Engine e;
    BuildRect(e);
    struct Case {
        double z;
        // The pairs 0.9e-5 and 1.1e-5 bracket the limit: an end shared less than 1e-5 below the
        // outline gives no junction, because every surface starts there.
        int junctions;
    } cases[] = {{0, 0}, {0.9e-5, 0}, {1.1e-5, 1}, {2, 1}};
    for (const Case& c : cases) {
        C3DDPoint p(c.z, c.z, c.z);
        // The ridges touch only in p, the second end of a and the first of b. The line numbers 4
        // and 7 are arbitrary and must come back in the same order, each with the other surface of
        // its ridge.
        tagC3DIntersectPt a = Ridge(0, 3, C3DDPoint(-1, -1, -1), p), b = Ridge(0, 2, p, C3DDPoint(30, 5, 5));
        Junctions js;
        e.GetAllLineLineInterPt(js, a, b, 4, 7);
        ASSERT_EQ(js.GetSize(), c.junctions) << c.z;
        if (c.junctions) {
            EXPECT_TRUE(js[0].m_pt == p);
            EXPECT_EQ(js[0].m_nLine1, 4);
            EXPECT_EQ(js[0].m_nLine2, 7);
            EXPECT_EQ(js[0].m_nOther1, 3);
            EXPECT_EQ(js[0].m_nOther2, 2);
            EXPECT_NEAR(js[0].m_dDist, c.z, 1e-9);
        }
    }
}

TEST(RidgeWalk, NearestJunctionAheadAndItsTies) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    C3DDPoint p(10, 2, 2);
    struct Case {
        std::vector<tagC3DLineLineInterPt> js;
        // Index of the junction expected, -1 for none. In the first case 12 and 12 + 0.5e-5 differ
        // by less than 1e-5 and count as equal, so depth 2 beats depth 3 and index 1 wins although
        // it is a hair farther.
        int want;
    } cases[] = {
        // Equal distances: the strictly shallower one.
        {{Junction({12, 3, 3}, 0, 1, 12), Junction({12, 2, 2}, 0, 2, 12 + 0.5e-5)}, 1},
        {{Junction({12, 2, 2}, 0, 1, 12), Junction({12, 3, 3}, 0, 2, 12)}, 0},
        {{Junction({12, 2, 2}, 0, 1, 12), Junction({12, 2, 2}, 0, 2, 12)}, 0},
        // Distances apart by 1e-5 or more: the nearer.
        {{Junction({12, 3, 3}, 0, 1, 12), Junction({12, 5, 5}, 0, 2, 12 - 2e-5)}, 1},
        // Behind by less than 1e-5 still counts, farther behind not.
        {{Junction({10, 3, 3}, 0, 1, 10 - 0.5e-5)}, 0},
        {{Junction({10, 3, 3}, 0, 1, 10 - 2e-5)}, -1},
        // Used junctions and those of other lines are passed over.
        {{Junction({11, 3, 3}, 0, 1, 11, 1), Junction({11, 3, 3}, 2, 1, 11), Junction({13, 3, 3}, 1, 0, 13)},
         2},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        // Each case needs its own array, since the search writes to the junction it picks.
        Junctions js;
        for (auto& j : cases[c].js)
            js.Add(j);
        int k = e.GetNearNextPt(s, p, 3, js, 0);
        EXPECT_EQ(k, cases[c].want) << c;
        // The pick is marked used, so that a later search passes over it and the walk cannot
        // return to the same junction.
        if (k >= 0) EXPECT_EQ(js[k].m_nUsed, 1);
    }
}

TEST(RidgeWalk, JumpTakesTheNearestRidgeWhollyAheadAcrossTheDepth) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    // With p at x = 10 and depth 2, a ridge qualifies when both ends have x beyond 10 and their
    // depths enclose 2. From 1 to 3 does, from 3 to 4 or from 1 to 1.5 does not. Which end is
    // stored first makes no difference.
    C3DDPoint p(10, 2, 2);
    struct Case {
        std::vector<tagC3DIntersectPt> rs;
        int want;
    } cases[] = {
        {{Ridge(0, 2, {12, 1, 1}, {20, 3, 3}), Ridge(0, 2, {11, 1, 1}, {20, 3, 3})}, 1},
        // One end behind.
        {{Ridge(0, 2, {9, 1, 1}, {20, 3, 3})}, -1},
        // The ridge of the surface the walk comes from.
        {{Ridge(0, 3, {12, 1, 1}, {20, 3, 3})}, -1},
        // Both ends deeper, or both shallower.
        {{Ridge(0, 2, {12, 3, 3}, {20, 4, 4})}, -1},
        {{Ridge(0, 2, {12, 1, 1}, {20, 1.5, 1.5})}, -1},
        // An end at the depth, within 1e-5.
        {{Ridge(0, 2, {12, 2 + 0.5e-5, 2 + 0.5e-5}, {20, 4, 4})}, 0},
        // Ties of the key: the first.
        {{Ridge(0, 2, {12, 1, 1}, {20, 3, 3}), Ridge(0, 1, {20, 3, 3}, {12, 1, 1})}, 0},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        Ridges rs;
        for (auto& r : cases[c].rs)
            rs.Add(r);
        // The junction list stays empty, so the choice rests on the ridges alone.
        Junctions js;
        EXPECT_EQ(e.GetNearNextInterLine(p, 3, s, js, rs), cases[c].want) << c;
    }
}

TEST(RidgeWalk, TurnAtAJunction) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    // The point where the corner ridge meets the level ridge, so ridge 0 ends here and the walk
    // has to choose how to go on.
    C3DDPoint p(5, 5, 5);
    Ridges rs;
    rs.Add(Ridge(0, 3, {0, 0, 0}, {5, 5, 5}));        // 0 the start ridge
    rs.Add(Ridge(0, 2, {5, 5, 5}, {35, 5, 5}));       // 1 level line, ahead
    rs.Add(Ridge(0, 2, {5, 5, 5}, {5.000001, 5, 5})); // 2 ends across from the junction
    Junctions js;
    js.Add(Junction(p, 0, 1, 5));
    // The junction pairs ridge 0 with ridge 1, whose far end at x = 35 lies ahead of x = 5.
    EXPECT_EQ(e.GetNextInterLine(p, 3, s, js, rs), 1);
    // No candidate: the current ridge ends here and no other goes on.
    Junctions none;
    none.Add(Junction(p, 0, 0, 5));
    EXPECT_EQ(e.GetNextInterLine(p, 3, s, none, rs), -1);
    // Every far end across from the junction: the first candidate.
    Junctions across;
    across.Add(Junction(p, 0, 2, 5));
    // Ridge 2 now reaches 2e-5 past the junction in x instead of 1e-6. It is the only other ridge
    // in this list, so it has to be the answer.
    rs[2].m_ptEnd1 = C3DDPoint(5 + 2e-5, 5, 5);
    EXPECT_EQ(e.GetNextInterLine(p, 3, s, across, rs), 2);
    // A junction with the end ridge turns onto it whatever comes first.
    rs.Add(Ridge(0, 1, {40, 0, 0}, {5, 5, 5})); // 3
    // Ridge 1 is listed first and also leads ahead, yet ridge 3 wins because its other surface is
    // 1, the next surface of surface 0, where the walk has to finish.
    Junctions end;
    end.Add(Junction(p, 0, 1, 5));
    end.Add(Junction(p, 0, 3, 5));
    EXPECT_EQ(e.GetNextInterLine(p, 3, s, end, rs), 3);
}

TEST(RidgeWalk, ConnectingMoveGoesLevelAtTheShallowerDepth) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    struct Case {
        C3DDPoint a, b;
        // The deeper end is left or reached by moving along the surface at its own x, and the long
        // move runs at the smaller depth: from 4 to 2 it rises at x = 5 first, from 2 to 4 it
        // descends at x = 30 last. The inserted point has y equal to z because it must stay on the
        // 45 degree surface. Depths 0.5e-5 apart count as level and need no extra point.
        std::vector<C3DDPoint> want;
    } cases[] = {
        {{5, 3, 3}, {30, 3, 3 + 0.5e-5}, {{5, 3, 3}, {30, 3, 3}}},
        {{5, 4, 4}, {30, 2, 2}, {{5, 4, 4}, {5, 2, 2}, {30, 2, 2}}},
        {{5, 2, 2}, {30, 4, 4}, {{5, 2, 2}, {30, 2, 2}, {30, 4, 4}}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        CArray<C3DDPoint, C3DDPoint> out;
        C3DDPoint a = cases[c].a, b = cases[c].b;
        e.AddCnntLine(out, s, a, b);
        ASSERT_EQ(out.GetSize(), INT_PTR(cases[c].want.size())) << c;
        for (size_t i = 0; i < cases[c].want.size(); ++i)
            EXPECT_TRUE(out[INT_PTR(i)] == cases[c].want[i]) << c << " " << i;
    }
}

TEST(RidgeWalk, StartAndEndRidges) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    // All ends are zero, so the answers can only come from the surface numbers: the start ridge is
    // shared with the previous surface 3, the end ridge with the next surface 1.
    Ridges rs;
    rs.Add(Ridge(0, 2, {}, {}));
    rs.Add(Ridge(0, 1, {}, {}));
    rs.Add(Ridge(0, 3, {}, {}));
    rs.Add(Ridge(0, 1, {}, {}));
    EXPECT_EQ(e.GetStartLineIndex(s, rs), 2);
    // Ridges 1 and 3 both border surface 1; the first one found is returned.
    EXPECT_EQ(e.GetEndLineIndex(s, rs), 1);
    EXPECT_EQ(e.ThisLineIsEndLine(rs[3], s), 1);
    EXPECT_EQ(e.ThisLineIsEndLine(rs[2], s), 0);
    Ridges none;
    none.Add(Ridge(0, 2, {}, {}));
    // A ridge with surface 2 is neither start nor end, and -1 reports that none was found.
    EXPECT_EQ(e.GetStartLineIndex(s, none), -1);
    EXPECT_EQ(e.GetEndLineIndex(s, none), -1);
}

TEST(RidgeWalk, JunctionsOfRidgesWhollyBehindOrAhead) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    Ridges rs;
    rs.Add(Ridge(0, 2, {10, 2, 2}, {20, 2, 2})); // 0 the given line
    rs.Add(Ridge(0, 2, {1, 1, 1}, {9, 1, 1}));   // 1 behind 10
    rs.Add(Ridge(0, 2, {11, 1, 1}, {19, 1, 1})); // 2 ahead of 10
    rs.Add(Ridge(0, 2, {5, 1, 1}, {15, 1, 1}));  // 3 across 10
    // Both removals shorten the array in place, so the same five junctions are put back before the
    // second one.
    auto fill = [](Junctions& js) {
        js.RemoveAll();
        js.Add(Junction({10, 2, 2}, 0, 1, 10));
        js.Add(Junction({10, 2, 2}, 1, 0, 10));
        js.Add(Junction({10, 2, 2}, 2, 0, 10));
        js.Add(Junction({10, 2, 2}, 0, 3, 10));
        js.Add(Junction({10, 2, 2}, 1, 2, 10)); // not of the given line
    };
    Junctions js;
    fill(js);
    e.RemoveNoUseStartLineLineInterPt(js, s, 0, rs);
    ASSERT_EQ(js.GetSize(), 3);
    EXPECT_EQ(js[0].m_nLine1, 2);
    EXPECT_EQ(js[1].m_nLine2, 3);
    fill(js);
    e.RemoveNoUseEndLineLineInterPt(js, s, 0, rs);
    // For the end line the rule is turned round: ridge 2 starts at 11, wholly ahead of 10, and
    // only the pair (2, 0) goes. Ridge 3 spans 5 to 15 and survives both removals.
    ASSERT_EQ(js.GetSize(), 4);
    EXPECT_EQ(js[2].m_nLine2, 3);
}

TEST(RidgeWalk, PassLinesOnlyInSingleStatusFromTheLowerSurface) {
    for (int single : {0, 1}) {
        Engine e;
        BuildRect(e);
        // The status is switched after the build, so both rounds recalculate from the same
        // geometry and differ in the flag alone.
        e.m_nSingleStatus = single;
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        e.RecalcLastResult(records, points);
        // Surfaces 0 and 2 share the level ridge, yet it is collected once, not once from each
        // side. With the status off nothing is collected, so the expected count equals the flag.
        ASSERT_EQ(e.m_arrPassLine.GetSize(), single) << single;
        if (single) {
            const tagSINGLELINE& l = e.m_arrPassLine[0];
            EXPECT_TRUE(C3DDPoint(l.m_ptStart) == C3DDPoint(5, 5, 5));
            EXPECT_TRUE(C3DDPoint(l.m_ptEnd) == C3DDPoint(35, 5, 5));
            EXPECT_EQ(l.m_nStatus, 0);
        }
    }
}

TEST(RidgeWalk, PlatePiecesAreTheirEnds) {
    Engine e;
    BuildRect(e);
    tagC3DIntersectPt g = Ridge(0, 2, {5, 5, 5}, {35, 5, 5});
    CArray<C3DDPoint, C3DDPoint> out;
    e.AddPassLine(out, g);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_TRUE(out[0] == g.m_ptEnd0);
    EXPECT_TRUE(out[1] == g.m_ptEnd1);
}

TEST(RidgeWalk, CornerPointsCloseTheResultOnlyWhenMissing) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    struct Case {
        C3DDPoint first, last;
        // Two ridges with two ends each make 4 points, and each corner of the surface that the
        // path does not reach adds one. Starting at 0.5 and ending at 39.5 misses both, which
        // gives 6.
        INT_PTR count;
    } cases[] = {
        {{0, 0, 0}, {40, 0, 0}, 4},
        {{0.5, 0.5, 0.5}, {40, 0, 0}, 5},
        {{0, 0, 0}, {39.5, 0.5, 0.5}, 5},
        {{0.5, 0.5, 0.5}, {39.5, 0.5, 0.5}, 6},
    };
    for (const Case& c : cases) {
        Ridges path;
        path.Add(Ridge(0, 3, c.first, {5, 5, 5}));
        path.Add(Ridge(0, 1, {5, 5, 5}, c.last));
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        e.AddLastPath(path, s, records, points);
        ASSERT_EQ(records.GetSize(), 1);
        EXPECT_EQ(points.GetSize(), c.count);
        EXPECT_EQ(records[0].m_nPointCount, c.count);
        // Whatever the path covers, the stored points run from one bottom corner of the surface to
        // the other.
        EXPECT_TRUE(points[0] == C3DDPoint(0, 0, 0));
        EXPECT_TRUE(points[points.GetSize() - 1] == C3DDPoint(40, 0, 0));
    }
    // An empty ridge path adds nothing.
    Ridges empty;
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.AddLastPath(empty, s, records, points);
    EXPECT_EQ(records.GetSize(), 0);
    EXPECT_EQ(points.GetSize(), 0);
}

TEST(RidgeWalk, WalkWithoutStartRidgeOrEndingInACircle) {
    Engine e;
    BuildRect(e);
    C3DSurface s = e.m_arrSurface[0];
    Ridges path, rs;
    rs.Add(Ridge(0, 2, {5, 5, 5}, {35, 5, 5}));
    e.GetLinePath(path, rs, 0, s);
    // Without a ridge towards surface 3 there is nowhere to start. That is an empty result and not
    // a failure, so the flag stays 0.
    EXPECT_EQ(path.GetSize(), 0);
    EXPECT_EQ(e.m_nFailure, 0);
    // A ridge whose ends are not numbers is taken again and again: the cap ends the walk with
    // what it has.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Ridges bad;
    bad.Add(Ridge(3, 0, {0, 0, 0}, {2, 2, 2})); // stored from the other side
    // Comparisons with a NaN are false, so tests on position cannot rule this ridge out or show
    // that the walk got anywhere.
    bad.Add(Ridge(0, 2, {nan, nan, nan}, {nan, nan, nan}));
    e.GetLinePath(path, bad, 0, s);
    EXPECT_EQ(e.m_nFailure, 1);
    // Only a lower bound is checked, since how many copies of the bad ridge follow depends on the
    // cap. The first entry must still be the start ridge.
    ASSERT_GE(path.GetSize(), 1);
    EXPECT_TRUE(path[0].m_ptEnd0 == C3DDPoint(0, 0, 0));
    EXPECT_TRUE(path[0].m_ptEnd1 == C3DDPoint(2, 2, 2));
    // The walk changes the ridge array it is given: the surface numbers are swapped so that the
    // walked surface comes first, and the visited mark is set.
    EXPECT_EQ(bad[0].m_nSurfaceID, 0); // normalised
    EXPECT_EQ(bad[0].m_nOtherID, 3);
    EXPECT_EQ(bad[0].m_nVisited, 1);
}

} // namespace
