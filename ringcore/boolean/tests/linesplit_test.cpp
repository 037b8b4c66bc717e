/*
 * Tests the path that strings the flattened rings of a set into one point list, and the cutting of
 * a figure chain between the places nearest two points. The path tests run a ring set through
 * GetLineSplitRingArray and expect the origin, then for each ring a corner move, its entry point
 * and its vertices, and last a level move to a side. The random chain tests get their expected
 * values from Sample and NearestSample, which lay dense points along the chain and pick the
 * closest, and compare them with SplitFigArray and GetDistPtToFigArray.
 */
#include "ringcore/boolean/linesplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

using ringtest::AddPolygonRing;
using ringtest::AddSquare;
using ringtest::Bezier;
using ringtest::Line;

namespace {

typedef CArray<CDPoint, CDPoint> PointList;

// No tolerance: the path has to carry the rings' own vertices unchanged.
bool Exact(CDPoint a, CDPoint b) {
    return a.x == b.x && a.y == b.y;
}

std::vector<CDPoint> ToVector(const PointList& path) {
    std::vector<CDPoint> v;
    for (int i = 0; i < path.GetSize(); ++i)
        v.push_back(path[i]);
    return v;
}

TEST(LineSplitPath, SquarePointByPoint) {
    CRingArray rings;
    AddSquare(rings, 10, 10, 10);
    PointList path;
    GetLineSplitRingArray(nullptr, path, rings, CDPoint(5, 5), 0.0254);
    // After the ring is traced back to (10, 10), the side 0 and the right edge 20 are both 10
    // away, and 0 is taken. The (5, 5) passed in shows up nowhere in the path.
    const std::vector<CDPoint> want = {CDPoint(0, 0),   CDPoint(10, 0),  CDPoint(10, 10), CDPoint(20, 10),
                                       CDPoint(20, 20), CDPoint(10, 20), CDPoint(10, 10), CDPoint(0, 10)};
    const std::vector<CDPoint> got = ToVector(path);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(Exact(got[i], want[i])) << i << ": " << got[i].x << ", " << got[i].y;
}

TEST(LineSplitPath, EntersAtFirstLowestVertexAndEndsAtNearerSide) {
    // The bottom edge holds two lowest vertices; the ring is entered at the first in ring order.
    CRingArray rings;
    // (30, 10) and (20, 10) tie for lowest and the first one listed wins, so the corner move goes
    // to (30, 0).
    AddPolygonRing(rings, {CDPoint(30, 10), CDPoint(30, 20), CDPoint(20, 20), CDPoint(20, 10)});
    PointList path;
    path.Add(CDPoint(-1, -1)); // the path is appended to, not replaced
    GetLineSplitRingArray(nullptr, path, rings, CDPoint(), 0.0254);
    const std::vector<CDPoint> got = ToVector(path);
    ASSERT_GE(got.size(), 4u);
    EXPECT_TRUE(Exact(got[0], CDPoint(-1, -1)));
    EXPECT_TRUE(Exact(got[1], CDPoint(0, 0)));
    EXPECT_TRUE(Exact(got[3], CDPoint(30, 10)));
    // Last point (30, 10): the right edge 30 is nearer than 0.
    EXPECT_TRUE(got.back() == CDPoint(30, 10));
}

TEST(LineSplitPath, EmptyOrFlatSetLeavesPathUnchanged) {
    CRingArray rings;
    PointList path;
    GetLineSplitRingArray(nullptr, path, rings, CDPoint(), 0.0254);
    EXPECT_EQ(path.GetSize(), 0);
    // Out and back along y = 0 gives a ring without height. Then not even the origin is added.
    ringtest::AddRing(rings, {Line(0, 0, 10, 0), Line(10, 0, 0, 0)});
    GetLineSplitRingArray(nullptr, path, rings, CDPoint(), 0.0254);
    EXPECT_EQ(path.GetSize(), 0);
}

// The order in which the rings' start points appear in the path.
std::vector<CDPoint> RingEntries(CRingArray& rings) {
    // One square makes 8 points: the origin, 6 for the ring and the final side point. So i = 2 is
    // taken, since 2 + 5 < 8, and i = 8 is not. Rings with another number of sides would break the
    // step of 6.
    PointList path;
    GetLineSplitRingArray(nullptr, path, rings, CDPoint(), 0.0254);
    std::vector<CDPoint> entries;
    // Each ring is the corner, the start, its vertices; squares have four lines.
    for (int i = 2; i + 5 < path.GetSize(); i += 6)
        entries.push_back(path[i]);
    return entries;
}

TEST(LineSplitPath, RingOrderFollowsTheSweep) {
    struct Case {
        const char* name;
        std::vector<CDPoint> squares; // lower left corners of squares of side 10, in set order
        std::vector<CDPoint> order;   // the rings' entry points in path order
    };
    // In the last case the first square ends at y = 10. The one at (20, 5) starts below that and
    // follows it, the one at (5, 50) does not.
    const Case cases[] = {
        {"side by side, left first", {CDPoint(0, 0), CDPoint(20, 0)}, {CDPoint(0, 0), CDPoint(20, 0)}},
        // The fresh sweep from the right ring jumps left, then runs right to its neighbour.
        {"side by side, right first", {CDPoint(20, 0), CDPoint(0, 0)}, {CDPoint(0, 0), CDPoint(20, 0)}},
        // A fresh sweep jumps to the farthest ring on its side, the following ones are the
        // nearest.
        {"farthest then nearest",
         {CDPoint(40, 0), CDPoint(0, 0), CDPoint(20, 0)},
         {CDPoint(0, 0), CDPoint(20, 0), CDPoint(40, 0)}},
        // A ring wholly above the current one's top does not follow it; the sweep restarts from
        // the lowest ring left.
        {"ring above the top waits",
         {CDPoint(0, 0), CDPoint(5, 50), CDPoint(20, 5)},
         {CDPoint(0, 0), CDPoint(20, 5), CDPoint(5, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRingArray rings;
        for (const CDPoint& q : c.squares)
            AddSquare(rings, q.x, q.y, 10);
        const std::vector<CDPoint> e = RingEntries(rings);
        ASSERT_EQ(e.size(), c.order.size());
        for (size_t k = 0; k < e.size(); ++k)
            EXPECT_TRUE(Exact(e[k], c.order[k])) << k;
    }
}

TEST(LineSplitPath, TracesEveryFlattenedRingOnceWithAxisMovesBetween) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    CRingArray rings;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) {
            // Cells are 30 apart and shifts under 10, so neighbouring centres keep more than 20
            // between them and the rings stay clear of each other.
            const CDPoint c(30 * i + 10 * u(rng), 30 * j + 10 * u(rng));
            if ((i + j) % 3 == 0) {
                ringtest::AddRing(rings, {ringtest::Ellipse(c, 8, 5, u(rng))});
            } else if ((i + j) % 3 == 1) {
                ringtest::AddRing(rings, {Bezier(c, CDPoint(c.x + 10, c.y - 5), CDPoint(c.x + 10, c.y + 15),
                                                 CDPoint(c.x, c.y + 10)),
                                          Line(CDPoint(c.x, c.y + 10), c)});
            } else {
                std::vector<CDPoint> pts;
                const bool ccw = u(rng) < 0.5;
                for (int k = 0; k < 7; ++k) {
                    const double a = (ccw ? 1 : -1) * 6.283185307 * k / 7;
                    pts.emplace_back(c.x + (5 + 3 * u(rng)) * std::cos(a),
                                     c.y + (5 + 3 * u(rng)) * std::sin(a));
                }
                AddPolygonRing(rings, pts);
            }
        }
    CRingArray lines;
    CWordArray source;
    // The reference is the same set flattened with the same tolerance as in the path call, so
    // vertices can be compared exactly.
    GetLineRing(lines, source, rings, 0.0254);
    const int n = lines.GetRingNumbers();
    ASSERT_EQ(n, 30);

    PointList pathList;
    GetLineSplitRingArray(nullptr, pathList, rings, CDPoint(), 0.0254);
    const std::vector<CDPoint> path = ToVector(pathList);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(Exact(path[0], CDPoint(0, 0)));
    auto axisMove = [](CDPoint a, CDPoint b) { return a.x == b.x || a.y == b.y; };

    std::vector<bool> seen(size_t(n), false);
    // Index of the corner point before a ring. A ring of m figures fills at + 1 to at + 1 + m, its
    // start point included twice. With m = 4 the first ring takes points 2 to 6 and at goes from 1
    // to 7.
    size_t at = 1;
    CFigureArray ring;
    while (at + 1 < path.size()) {
        // The corner move, then the ring's start point.
        ASSERT_TRUE(axisMove(path[at - 1], path[at])) << at;
        ASSERT_TRUE(axisMove(path[at], path[at + 1])) << at;
        const CDPoint start = path[at + 1];
        int found = -1;
        // The path does not say which ring it traces, so each ring not yet seen is tried from
        // every figure starting at this point, in both directions.
        for (int r = 0; r < n && found == -1; ++r) {
            if (seen[size_t(r)]) continue;
            lines.GetRing(ring, r);
            const int m = ring.GetSizes();
            if (at + 1 + m >= path.size()) continue;
            for (int s = 0; s < m && found == -1; ++s) {
                if (!Exact(ring[s].P0, start)) continue;
                for (int dir : {1, -1}) {
                    bool all = true;
                    // Forward: the end of every figure; backward: the start of every figure.
                    for (int k = 1; k <= m && all; ++k) {
                        // Backward from s = 0 with m = 4, k = 1 gives -1, and adding m before the
                        // last % turns it into figure 3. At k = m both directions are back at the
                        // start point.
                        const tagFIGURE f = ring[((s + (dir > 0 ? k - 1 : -k)) % m + m) % m];
                        all = Exact(path[at + 1 + size_t(k)], dir > 0 ? f.P3 : f.P0);
                    }
                    if (all) found = r;
                }
            }
        }
        ASSERT_NE(found, -1) << "no untraced ring runs from path point " << at + 1;
        seen[size_t(found)] = true;
        // Entered at its lowest vertex.
        lines.GetRing(ring, found);
        for (int k = 0; k < ring.GetSizes(); ++k)
            EXPECT_GE(double(ring[k].P0.y), start.y);
        at += 2 + size_t(ring.GetSizes());
    }
    // A single point is left after the last ring, the level move out to a side.
    ASSERT_EQ(at + 1, path.size());
    EXPECT_EQ(path[at].y, path[at - 1].y);
    for (int r = 0; r < n; ++r)
        EXPECT_TRUE(seen[size_t(r)]) << r;
}

// --- chain parts ---

// The chain sampled densely: points and the length along the chain up to each.
struct Samples {
    std::vector<CDPoint> pts;
    std::vector<double> along;
    double total = 0;
};

// Only for lines and Beziers, since each figure that is not a line is evaluated as a Bezier. Both
// ends of a figure are sampled, so a joint appears twice, which adds no length when the figures
// meet.
Samples Sample(CFigureArray& chain) {
    Samples s;
    const int per = 4000;
    for (int i = 0; i < chain.GetSizes(); ++i) {
        const tagFIGURE f = chain[i];
        const ringtest::LPoint c[4] = {ringtest::L(f.P0), ringtest::L(f.P1), ringtest::L(f.P2),
                                       ringtest::L(f.P3)};
        for (int k = 0; k <= per; ++k) {
            const double t = double(k) / per;
            CDPoint p = f.type == FIGURE_LINE
                            ? CDPoint(f.P0.x + t * (f.P3.x - f.P0.x), f.P0.y + t * (f.P3.y - f.P0.y))
                            : ringtest::D(ringtest::BezierAt(c, t));
            if (!s.pts.empty()) s.total += std::hypot(p.x - s.pts.back().x, p.y - s.pts.back().y);
            s.pts.push_back(p);
            s.along.push_back(s.total);
        }
    }
    return s;
}

// The strict < keeps the first of equally near samples. On a closed chain a point nearest the seam
// thus gets length 0 and not the total.
size_t NearestSample(const Samples& s, CDPoint p) {
    size_t best = 0;
    for (size_t k = 1; k < s.pts.size(); ++k)
        if (std::hypot(s.pts[k].x - p.x, s.pts[k].y - p.y) <
            std::hypot(s.pts[best].x - p.x, s.pts[best].y - p.y))
            best = k;
    return best;
}

void OpenChain(CFigureArray& chain) {
    ringtest::Fill(chain, {Line(0, 0, 10, 0),
                           Bezier(CDPoint(10, 0), CDPoint(15, 0), CDPoint(20, 5), CDPoint(20, 10)),
                           Line(20, 10, 5, 20), Line(5, 20, 0, 30)});
}

void ClosedChain(CFigureArray& chain) {
    ringtest::Fill(chain, {Line(0, 0, 10, 0),
                           Bezier(CDPoint(10, 0), CDPoint(15, 0), CDPoint(20, 5), CDPoint(20, 10)),
                           Line(20, 10, 0, 10), Line(0, 10, 0, 0)});
}

TEST(ChainPart, LengthIsTheDistanceAlongBetweenNearestPlaces) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(-3, 23), uy(-3, 33);
    for (bool closed : {false, true}) {
        CFigureArray chain;
        if (closed)
            ClosedChain(chain);
        else
            OpenChain(chain);
        const Samples s = Sample(chain);
        for (int trial = 0; trial < 60; ++trial) {
            CDPoint a(ux(rng), uy(rng)), b(ux(rng), uy(rng));
            SCOPED_TRACE(testing::Message()
                         << closed << " " << a.x << "," << a.y << " " << b.x << "," << b.y);
            const double sa = s.along[NearestSample(s, a)], sb = s.along[NearestSample(s, b)];
            double want = std::fabs(sb - sa);
            // A closed chain is cut forward from a to b. With a at 30 and b at 5 along it, the
            // part wraps through the start and is the total less 25. On the open chain the order
            // does not matter.
            if (closed) want = sb >= sa ? sb - sa : s.total - (sa - sb);
            CFigureArray part;
            SplitFigArray(part, chain, a, b);
            EXPECT_NEAR(GetLineLength(part), want, 0.02);
            // The part runs end to end from the nearer place of one point to the other's.
            for (int k = 1; k < part.GetSizes(); ++k)
                EXPECT_TRUE(CDPoint(part[k - 1].P3) == CDPoint(part[k].P0));
            // Only on the closed chain must the part begin at a; on the open one it begins at
            // whichever place comes first.
            if (part.GetSizes() > 0 && closed) {
                EXPECT_LT(std::hypot(part[0].P0.x - s.pts[NearestSample(s, a)].x,
                                     part[0].P0.y - s.pts[NearestSample(s, a)].y),
                          0.02);
            }
        }
    }
}

TEST(ChainPart, SameFigureEitherOrderAndWrapping) {
    CFigureArray open;
    OpenChain(open);
    for (bool swapped : {false, true}) {
        // The nearest places are (2, 0) and (7, 0), and the part runs from 2 to 7 even when b is
        // passed first.
        CDPoint a(2, 1), b(7, -1);
        CFigureArray part;
        if (swapped)
            SplitFigArray(part, open, b, a);
        else
            SplitFigArray(part, open, a, b);
        ASSERT_EQ(part.GetSizes(), 1);
        EXPECT_TRUE(CDPoint(part[0].P0) == CDPoint(2, 0));
        EXPECT_TRUE(CDPoint(part[0].P3) == CDPoint(7, 0));
    }
    // On the closed chain, second before first wraps round through the start.
    CFigureArray closed;
    ClosedChain(closed);
    // The nearest places are (0, 5) on the last line and (5, 0) on the first, so the way forward
    // passes the seam at (0, 0) and gives two pieces.
    CDPoint a(-1, 5), b(5, -1);
    CFigureArray part;
    SplitFigArray(part, closed, a, b);
    ASSERT_EQ(part.GetSizes(), 2);
    EXPECT_TRUE(CDPoint(part[0].P0) == CDPoint(0, 5));
    EXPECT_TRUE(CDPoint(part[0].P3) == CDPoint(0, 0));
    EXPECT_TRUE(CDPoint(part[1].P3) == CDPoint(5, 0));
    // Forward the other way it runs through the Bezier and the top line.
    part.RemoveAll();
    SplitFigArray(part, closed, b, a);
    ASSERT_EQ(part.GetSizes(), 4);
    EXPECT_EQ(part[1].type, FIGURE_BEZIER);
    EXPECT_TRUE(CDPoint(part[3].P3) == CDPoint(0, 5));
    // Both on one figure of the closed chain, first after second: the whole ring but a gap.
    CDPoint c(7, -1), d(2, -1);
    part.RemoveAll();
    SplitFigArray(part, closed, c, d);
    // Figure 0 appears twice, from (7, 0) to (10, 0) and from (0, 0) to (2, 0); with the three
    // others whole that makes five.
    ASSERT_EQ(part.GetSizes(), 5);
    EXPECT_TRUE(CDPoint(part[0].P0) == CDPoint(7, 0));
    EXPECT_TRUE(CDPoint(part[4].P3) == CDPoint(2, 0));
}

TEST(ChainPart, EmptyCutsAndLoneConics) {
    CFigureArray open, part, empty;
    OpenChain(open);
    CDPoint a(3, 2);
    // Equal points on an open chain give no part at all, unlike on the lone ellipse below.
    SplitFigArray(part, open, a, a);
    EXPECT_EQ(part.GetSizes(), 0);
    SplitFigArray(part, empty, a, a);
    EXPECT_EQ(part.GetSizes(), 0);
    EXPECT_TRUE(GetDistPtToFigArray(empty, a) == CDPoint(0, 0));

    // A lone arc is taken as its whole ellipse, in the caller's chain too.
    CFigureArray lone;
    lone.Add(ringtest::Arc(CDPoint(0, 0), CDPoint(5, 0), CDPoint(0, 5), 1));
    CDPoint p(-10, 0), q(0, -7);
    // The quarter arc has no point near (-5, 0), so this answer needs the whole circle.
    const CDPoint near = GetDistPtToFigArray(lone, p);
    EXPECT_TRUE(near == CDPoint(-5, 0));
    EXPECT_EQ(lone[0].type, FIGURE_ELLIPSE);
    // Set back to an arc because the call above has already changed the type, and the next check
    // must show that SplitFigArray does so itself.
    lone.ElementAt(0).type = FIGURE_ARC;
    SplitFigArray(part, lone, p, q);
    EXPECT_EQ(lone[0].type, FIGURE_ELLIPSE);
    ASSERT_EQ(part.GetSizes(), 1);
    EXPECT_EQ(part[0].type, FIGURE_ARC);
    EXPECT_TRUE(CDPoint(part[0].P0) == CDPoint(-5, 0));
    EXPECT_TRUE(CDPoint(part[0].P3) == CDPoint(0, -5));
    EXPECT_TRUE(CDPoint(part[0].P1) == CDPoint(0, 0));
    // Both points at one place of a lone ellipse: an arc with equal ends.
    part.RemoveAll();
    SplitFigArray(part, lone, p, p);
    ASSERT_EQ(part.GetSizes(), 1);
    EXPECT_TRUE(CDPoint(part[0].P0) == CDPoint(part[0].P3));
}

TEST(ChainNearest, AgreesWithBruteForceSampling) {
    CFigureArray chain;
    OpenChain(chain);
    const Samples s = Sample(chain);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(-5, 25), uy(-5, 35);
    for (int trial = 0; trial < 200; ++trial) {
        CDPoint p(ux(rng), uy(rng));
        const CDPoint got = GetDistPtToFigArray(chain, p);
        const CDPoint want = s.pts[NearestSample(s, p)];
        const double dGot = std::hypot(got.x - p.x, got.y - p.y),
                     dWant = std::hypot(want.x - p.x, want.y - p.y);
        // The samples lie on the chain, so the nearest point cannot be farther than the best of
        // them, and their spacing of about 0.005 limits how much nearer it can be. Distances are
        // compared, not points, because two places can be equally near.
        EXPECT_LE(dGot, dWant + 1e-9) << p.x << "," << p.y;
        EXPECT_GT(dGot, dWant - 0.01) << p.x << "," << p.y;
    }
}

} // namespace
