// Surface splitting: the ordering and pairing of the lines of one cut, the parts between two
// lines and the bands, and the soundness of whole splits of real rings' surfaces by dense
// sampling of the original patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Plate;

class Splitter : public carvetest::Engine {
public:
    using CCalc3DPath::GetInterPtPosition;
    using CCalc3DPath::GetInterPtStatus;
    using CCalc3DPath::GetPartSurface;
    using CCalc3DPath::GetSplitSurface;
    using CCalc3DPath::GetTwoLineMinIntersect;
    using CCalc3DPath::RemoveNoUseInterPt;
    using CCalc3DPath::SortInterPt;
    using CCalc3DPath::SortInterPtByHeight;
    using CCalc3DPath::SortSamePoint;
    using CCalc3DPath::SplitOneSurface;
};

using Lines = CArray<tagC3DIntersectPt, tagC3DIntersectPt>;
using Surfaces = CArray<C3DSurface, C3DSurface>;

tagC3DIntersectPt Line(C3DDPoint a, C3DDPoint b, int code = 0, int status = 1, int s = 0, int o = 1) {
    tagC3DIntersectPt l{};
    l.m_ptEnd0 = a;
    l.m_ptEnd1 = b;
    l.m_ptShallow = a.z <= b.z ? a : b;
    l.m_ptDeep = a.z <= b.z ? b : a;
    l.m_nFirstMark = code;
    l.m_nCurve = status;
    l.m_nSurfaceID = s;
    l.m_nOtherID = o;
    return l;
}

// The plate over the edge (0, 0)-(10, 0) rising at 45 degrees to depth 4: its points are
// (x, z, z), its cross-section at depth z runs from (0, z, z) to (10, z, z).
C3DSurface Slab(double h = 4.0) {
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, h);
    s.m_nPrevID = 1;
    s.m_nNextID = 2;
    return s;
}

// Surface 0 the slab, surfaces 1 and 2 the plates beside it (whose ridges with the slab run
// from its corners to (5, 5, 5)) and 3 a cone, for the lookups by id.
void Neighbours(Splitter& e, double h = 4.0) {
    C3DSurface cone = carvetest::Cone(C3DDPoint(5, -5, -5), CDPoint(4, 0), CDPoint(6, 0), 1.0, h, 1);
    e.SetSurfaces({Slab(h), Plate(CDPoint(0, 10), CDPoint(0, 0), 1.0, h),
                   Plate(CDPoint(10, 0), CDPoint(10, 10), 1.0, h), cone});
    e.m_dAngle = std::atan(1.0);
}

// A line on the slab, with a surface of its own whose plane holds it (vertical, through its
// plan), so that crossings with probe planes are those of the line.
tagC3DIntersectPt Along(Splitter& e, C3DDPoint a, C3DDPoint b, int code) {
    C3DSurface wall;
    wall.m_nType = 1;
    double nx = -(b.y - a.y), ny = b.x - a.x, len = std::hypot(nx, ny);
    wall.m_dPlane[0] = nx / len;
    wall.m_dPlane[1] = ny / len;
    wall.m_dPlane[2] = 0;
    wall.m_dPlane[3] = -(wall.m_dPlane[0] * a.x + wall.m_dPlane[1] * a.y);
    wall.m_nID = int(e.m_arrSurface.GetSize());
    e.m_arrSurface.Add(wall);
    return Line(a, b, code, 1, 0, wall.m_nID);
}

C3DDPoint On(double x, double z) {
    return C3DDPoint(x, z, z);
}

std::vector<int> Codes(const Lines& lines) {
    std::vector<int> c;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        c.push_back(lines[i].m_nFirstMark);
    return c;
}

TEST(SurfaceSplit, SortByHeightRunsFromTheShallowestFirstPoint) {
    Splitter e;
    Lines lines;
    for (double z : {3.0, 1.0, 2.0})
        lines.Add(Line(On(1, z), On(2, 4)));
    e.SortInterPtByHeight(lines);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].m_ptEnd0.z, i + 1.0);
}

TEST(SurfaceSplit, PositionCodes) {
    Splitter e;
    Neighbours(e);
    C3DSurface slab = Slab();
    // A triangle whose sides meet at (5, 5, 5): a cross-section of one point there.
    C3DSurface tri = Slab();
    tri.m_ptTopStart = tri.m_ptTopEnd = C3DDPoint(5, 5, 5);
    struct Case {
        C3DSurface* s;
        C3DDPoint a, b;
        int code;
    } cases[] = {
        {&slab, On(0, 1), On(3, 3), 1},
        {&slab, On(5, 1), On(3, 3), 2},
        {&slab, On(10, 1), On(3, 3), 3},
        {&slab, On(0.000009, 1), On(3, 3), 1},
        {&slab, On(0.00002, 1), On(3, 3), 2},
        // The single point: the second point decides.
        {&tri, C3DDPoint(5, 5, 5), On(2, 2), 1},
        {&tri, C3DDPoint(5, 5, 5), On(5, 2), 2},
        {&tri, C3DDPoint(5, 5, 5), On(8, 2), 3},
    };
    for (const Case& c : cases) {
        tagC3DIntersectPt l = Line(c.a, c.b);
        EXPECT_EQ(e.GetInterPtPosition(l, *c.s), c.code) << c.a.x << " " << c.b.x;
        EXPECT_EQ(l.m_ptEnd0, c.a); // not closed: never turned round
    }
    // A closed level line is turned to start at its end nearer the start side.
    tagC3DIntersectPt level = Line(On(10, 1), On(0, 1), 0, 0);
    EXPECT_EQ(e.GetInterPtPosition(level, slab), 1);
    EXPECT_EQ(level.m_ptEnd0, On(0, 1));
}

TEST(SurfaceSplit, ClosureStatus) {
    Splitter e;
    Neighbours(e);
    C3DDPoint a = On(0, 1), b = On(10, 1);
    struct Case {
        tagC3DIntersectPt line;
        int status;
    } cases[] = {
        {Line(On(0, 1), On(10, 1)), 0},              // both ends on the cross-section's ends
        {Line(On(2, 1), On(6, 1)), 0},               // both ends are ends of the other lines
        {Line(On(2, 1), On(7, 1)), 1},               // one end free
        {Line(On(0, 1), On(10, 1), 0, 1, 0, 3), 1},  // a cone takes part
        {Line(On(0, 1), On(10, 1.00002), 0, 1), 1},  // not level
        {Line(On(0, 1), On(10, 1.000009), 0, 1), 0}, // level within the tolerance
    };
    for (const Case& c : cases) {
        Lines lines;
        lines.Add(c.line);
        lines.Add(Line(On(2, 1), On(2, 3)));
        lines.Add(Line(On(6, 1), On(6, 3)));
        EXPECT_EQ(e.GetInterPtStatus(0, lines, a, b), c.status)
            << c.line.m_ptEnd0.x << " " << c.line.m_ptEnd1.x;
    }
}

TEST(SurfaceSplit, SortAlongTheCrossSectionAndEqualKeysByCode) {
    Splitter e;
    Neighbours(e);
    C3DSurface slab = Slab();
    Lines lines;
    lines.Add(Along(e, On(10, 1), On(9, 3), 0));
    lines.Add(Along(e, On(0.000015, 1), On(4, 4), 0)); // 2, within the tolerance of the start line's key
    lines.Add(Along(e, On(6, 1), On(6.5, 3), 0));
    lines.Add(Along(e, On(0.000008, 1), On(1, 3), 0)); // 1: the start moves to it
    e.SortInterPt(slab, lines);
    ASSERT_EQ(lines.GetSize(), 4);
    EXPECT_EQ(Codes(lines), (std::vector<int>{1, 5, 5, 3}));
    EXPECT_DOUBLE_EQ(lines[0].m_ptEnd0.x, 0.000008);
    EXPECT_DOUBLE_EQ(lines[1].m_ptEnd0.x, 0.000015);
    EXPECT_DOUBLE_EQ(lines[2].m_ptEnd0.x, 6);
    EXPECT_DOUBLE_EQ(lines[3].m_ptEnd0.x, 10);
    for (INT_PTR i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].m_nCurve, 1);
}

TEST(SurfaceSplit, LinesLeavingOnePoint) {
    Splitter e;
    Neighbours(e);
    C3DSurface slab = Slab();
    // From (5, 1, 1): towards the start side crossing x = 4.5 at depths 1.5 and 2, towards the end
    // side crossing x = 5.5 at depths 2 and 4/3; the nearest second point is 1 along.
    Lines lines;
    for (double x : {8.0, 4.0, 3.0, 6.0})
        lines.Add(Along(e, On(5, 1), On(x, 3), 2));
    e.SortSamePoint(lines, slab, 0, 3);
    EXPECT_EQ(Codes(lines), (std::vector<int>{4, 4, 5, 5}));
    std::vector<double> order;
    for (INT_PTR i = 0; i < 4; ++i)
        order.push_back(lines[i].m_ptEnd1.x);
    EXPECT_EQ(order, (std::vector<double>{3, 4, 6, 8}));

    // On the start side deepest crossing first; lines rising straight keep their order.
    Lines start;
    start.Add(Along(e, On(0, 1), On(2, 2), 1));
    start.Add(Along(e, On(0, 1), On(1, 3), 1));
    e.SortSamePoint(start, slab, 0, 1);
    EXPECT_EQ(start[0].m_ptEnd1.x, 1);
    Lines straight;
    straight.Add(Along(e, On(5, 1), On(5, 3), 2));
    straight.Add(Along(e, On(5, 1), On(5, 2), 2));
    e.SortSamePoint(straight, slab, 0, 1);
    EXPECT_EQ(straight[0].m_ptEnd1.z, 3);
    EXPECT_EQ(Codes(straight), (std::vector<int>{2, 2}));
}

TEST(SurfaceSplit, RemoveLinesThatBoundNoPart) {
    Splitter e;
    Neighbours(e);
    C3DSurface slab = Slab();
    struct Case {
        std::vector<double> x;
        std::vector<int> codes, kept;
    } cases[] = {
        {{1, 2, 3}, {1, 1, 3}, {1, 3}},
        {{1, 2, 3, 4}, {1, 3, 5, 4}, {1, 3}},
        {{1, 2, 3, 4}, {1, 4, 5, 3}, {1, 4, 5, 3}},
        {{1, 2, 3}, {2, 1, 3}, {1, 3}},
        {{1, 2, 3}, {1, 4, 5}, {1, 4, 5}}, // an unpaired last start stays
    };
    for (const Case& c : cases) {
        Lines lines;
        for (size_t i = 0; i < c.x.size(); ++i)
            lines.Add(Line(On(c.x[i], 1), On(c.x[i] + 0.5, 3), c.codes[i]));
        e.RemoveNoUseInterPt(slab, lines);
        EXPECT_EQ(Codes(lines), c.kept) << ::testing::PrintToString(c.codes);
    }
    // A run of four lines from one point keeps its first and its last.
    Lines run;
    for (int k = 0; k < 4; ++k)
        run.Add(Line(On(2, 1), On(1 + k, 3), k == 0 ? 1 : 4));
    e.RemoveNoUseInterPt(slab, run);
    ASSERT_EQ(run.GetSize(), 2);
    EXPECT_EQ(run[0].m_ptEnd1.x, 1);
    EXPECT_EQ(run[1].m_ptEnd1.x, 4);
}

TEST(SurfaceSplit, ClosedLevelLineTakesTheLinesAlongIt) {
    Splitter e;
    Neighbours(e);
    C3DSurface slab = Slab();
    Lines lines;
    lines.Add(Line(On(0, 1), On(10, 1), 1, 0));
    lines.Add(Line(On(2, 1), On(2, 3), 2));
    lines.Add(Line(On(6, 1), On(6, 3), 4));
    lines.Add(Line(On(10, 1), On(9, 3), 4));
    lines.Add(Line(On(10, 1), On(10, 3), 5)); // the scan stops here
    lines.Add(Line(On(3, 1), On(3, 3), 4));   // so this one, though on the level line, stays
    lines.Add(Line(On(12, 1), On(12, 3), 3));
    e.RemoveNoUseInterPt(slab, lines);
    EXPECT_EQ(Codes(lines), (std::vector<int>{5, 4}));

    // A line beyond the far end stays and the scan goes on past it.
    Lines beyond;
    beyond.Add(Line(On(0, 1), On(10, 1), 1, 0));
    beyond.Add(Line(On(11, 1), On(11, 3), 5));
    beyond.Add(Line(On(4, 1), On(4, 3), 4));
    beyond.Add(Line(On(12, 1), On(12, 3), 3));
    e.RemoveNoUseInterPt(slab, beyond);
    EXPECT_EQ(Codes(beyond), (std::vector<int>{5, 3}));
}

TEST(SurfaceSplit, ShallowestMeetingPoint) {
    Splitter e;
    Neighbours(e, 6);
    C3DSurface slab = e.m_arrSurface[0];
    // The ridges of the slab with its two neighbours meet at (5, 5, 5).
    tagC3DIntersectPt a = Line(On(0, 0), On(5, 5), 0, 1, 1, 0), b = Line(On(10, 0), On(5, 5), 0, 1, 0, 2);
    C3DDPoint p(-1, -1, -1);
    ASSERT_EQ(e.GetTwoLineMinIntersect(p, a, b, slab), 1);
    EXPECT_PT3(p, 5, 5, 5, 1e-9);
    tagC3DIntersectPt c = Line(On(10, 0), On(9, 3), 0, 1, 0, 1); // the same two surfaces as a
    C3DDPoint q(-1, -1, -1);
    EXPECT_EQ(e.GetTwoLineMinIntersect(q, a, c, slab), 0);
    EXPECT_EQ(q, C3DDPoint(-1, -1, -1));
}

TEST(SurfaceSplit, BandOfAPlate) {
    Splitter e;
    Neighbours(e);
    C3DSurface s = Slab();
    tagC3DIntersectPt sl{}, el{};
    C3DSurface band = e.GetPartSurface(s, 0, 1, sl, el);
    EXPECT_EQ(band.m_ptBottomStart, On(0, 0));
    EXPECT_EQ(band.m_ptBottomEnd, On(10, 0));
    EXPECT_EQ(band.m_ptTopStart, On(0, 1));
    EXPECT_EQ(band.m_ptTopEnd, On(10, 1));
    EXPECT_EQ(s.m_ptBottomStart, On(0, 1));
    EXPECT_EQ(s.m_ptBottomEnd, On(10, 1));
    EXPECT_EQ(s.m_ptTopStart, On(0, 4));
    EXPECT_EQ(sl.m_nSurfaceID, 1);
    EXPECT_EQ(sl.m_nOtherID, 0);
    EXPECT_EQ(sl.m_ptEnd0, On(0, 1));
    EXPECT_EQ(sl.m_ptEnd1, On(0, 4));
    EXPECT_EQ(el.m_nSurfaceID, 0);
    EXPECT_EQ(el.m_nOtherID, 2);
    EXPECT_EQ(el.m_ptEnd0, On(10, 1));
    EXPECT_EQ(el.m_ptEnd1, On(10, 4));
}

TEST(SurfaceSplit, PartsBetweenTwoLines) {
    // Lines down the start side (surfaces 1 and 0) and the end side (0 and 2) of the slab, which
    // ends at depth 4; the slab names no neighbours, so that its sides stay straight once split.
    struct Case {
        double za, zb;
        std::vector<int> flags;
        int newLines;
    } cases[] = {
        {2, 3, {0, 1, 3}, 1}, {3, 2, {0, 2, 3}, 1}, {2, 2.000005, {0, 3}, 0}, {2, 4, {0, 1}, 1},
        {4, 4, {0}, 0},       {0, 3, {1, 3}, 1}, // the first part has no depth and is not emitted
    };
    for (const Case& c : cases) {
        Splitter e;
        Neighbours(e);
        C3DSurface s = e.m_arrSurface[0];
        s.m_nPrevID = s.m_nNextID = -1;
        tagC3DIntersectPt a = Line(On(0, 0), On(0, c.za), 0, 1, 1, 0),
                          b = Line(On(10, 0), On(10, c.zb), 0, 1, 0, 2);
        Surfaces parts;
        Lines remaining;
        e.GetSplitSurface(parts, s, a, b, remaining, 7, 4.0);
        std::vector<int> flags;
        for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
            flags.push_back(parts[i].m_nFlags);
            EXPECT_EQ(parts[i].m_nPartGroup, 7);
            EXPECT_EQ(parts[i].m_nSplit, 1);
            EXPECT_EQ(parts[i].m_nFirstPart, parts[i].m_nFlags == 0 ? 1 : 0);
        }
        EXPECT_EQ(flags, c.flags) << c.za << " " << c.zb;
        EXPECT_EQ(s.m_nFlags, 0);
        EXPECT_EQ(s.m_nSplit, 1);
        ASSERT_EQ(remaining.GetSize(), c.newLines) << c.za << " " << c.zb;
        double shallow = std::min(c.za, c.zb), deep = std::max(c.za, c.zb);
        ASSERT_GE(parts.GetSize(), 1);
        if (c.flags[0] == 0) {
            EXPECT_NEAR(parts[0].m_ptTopStart.z, shallow, 1e-5);
            EXPECT_NEAR(parts[0].m_ptTopEnd.z, shallow, 1e-5);
        }
        if (c.newLines) {
            const C3DSurface& middle = parts[c.flags[0] == 0 ? 1 : 0];
            const tagC3DIntersectPt& l = remaining[0];
            double x = c.zb > c.za ? 10 : 0;
            EXPECT_EQ(l.m_ptEnd0, On(x, shallow));
            EXPECT_EQ(l.m_ptEnd1, On(x, deep));
            EXPECT_EQ(l.m_nSecondMark, 7);
            EXPECT_EQ(l.m_nCurve, 1);
            EXPECT_EQ(l.m_nOtherID, c.zb > c.za ? 2 : 1);
            EXPECT_EQ(middle.m_ptBottomStart.z, shallow);
            EXPECT_NEAR(middle.m_ptTopStart.z, deep, 1e-9);
        }
        if (c.flags.back() == 3) {
            const C3DSurface& bottom = parts[parts.GetSize() - 1];
            EXPECT_EQ(bottom.m_ptTopStart, On(0, 4));
            EXPECT_EQ(bottom.m_ptTopEnd, On(10, 4));
        }
    }

    // Lines that meet: one part closed at the meeting point, nothing below.
    Splitter e;
    Neighbours(e, 6);
    C3DSurface s = e.m_arrSurface[0];
    tagC3DIntersectPt a = Line(On(0, 0), On(5, 5), 0, 1, 1, 0), b = Line(On(10, 0), On(5, 5), 0, 1, 0, 2);
    Surfaces parts;
    Lines remaining;
    e.GetSplitSurface(parts, s, a, b, remaining, 0, 6.0);
    ASSERT_EQ(parts.GetSize(), 1);
    EXPECT_EQ(parts[0].m_ptTopStart, On(5, 5));
    EXPECT_EQ(parts[0].m_ptTopEnd, On(5, 5));
    EXPECT_EQ(parts[0].m_nPrevID, 1);
    EXPECT_EQ(parts[0].m_nNextID, 2);
    EXPECT_EQ(remaining.GetSize(), 0);
}

TEST(SurfaceSplit, OneCutMakesABandOnlyBelowTheTop) {
    Splitter e;
    Neighbours(e);
    for (double z : {0.000005, 1.0}) {
        C3DSurface s = e.m_arrSurface[0];
        Lines lines, remaining;
        lines.Add(Line(On(5, z), On(5, 3)));
        Surfaces parts;
        int group = 0;
        e.SplitOneSurface(parts, s, lines, remaining, group, 4.0);
        // Lines just below the top make no band, and a single line alone makes nothing.
        EXPECT_EQ(parts.GetSize() > 0, z > 0.5) << z;
        if (z > 0.5) {
            EXPECT_EQ(parts[0].m_nFirstPart, 1);
            EXPECT_NEAR(parts[0].m_ptTopStart.z, 1.0, 1e-12);
        }
    }
}

// The surfaces of the rings with, for each, the intersection lines on it as the run makes them.
struct Patches {
    Splitter e;
    std::vector<Lines> lines;
    Patches(const CRingArray& rings, double depth) {
        e.SetGraveParas(nullptr, 45, depth, 0, 0.1);
        CRingArray copy;
        copy.Add(rings);
        e.Build(copy);
        INT_PTR n = e.m_arrSurface.GetSize();
        lines.resize(size_t(n));
        for (INT_PTR u = 0; u < n; ++u)
            for (INT_PTR v = u + 1; v < n; ++v) {
                CDRect ru = e.m_arrSurface[u].GetOutRect(), rv = e.m_arrSurface[v].GetOutRect();
                ru.NormalizeRect();
                rv.NormalizeRect();
                if (rv.left > ru.right || ru.left > rv.right || ru.top > rv.bottom || ru.bottom < rv.top)
                    continue;
                Lines made;
                C3DSurface a = e.m_arrSurface[u], b = e.m_arrSurface[v];
                e.AddIntersectPt(made, a, b);
                for (INT_PTR i = 0; i < made.GetSize(); ++i) {
                    lines[size_t(u)].Add(made[i]);
                    lines[size_t(v)].Add(made[i]);
                }
            }
    }
};

// Position of a point of the surface along its cross-section.
double Position(Splitter& e, C3DSurface& s, C3DDPoint p) {
    C3DDPoint start = e.GetStartPt(s, p.z);
    return e.GetDistPtToStart(p, s, start);
}

// Plan distance from p to the nearest edge of the polygon, by brute force.
double OutlineDistance(const std::vector<CDPoint>& poly, const C3DDPoint& p) {
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i) {
        CDPoint a = poly[i], b = poly[(i + 1) % poly.size()], d = b - a;
        double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y);
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - d.x * t, p.y - a.y - d.y * t));
    }
    return best;
}

struct Soundness {
    int overlaps = 0, outside = 0, uncovered = 0, overreach = 0, thin = 0, samples = 0, parts = 0;
};

// 1 when the surface's own edge is clearly the nearest edge of the outline to the sample at
// depth z (45 degrees), -1 when another edge is clearly nearer, 0 near the ridge between.
int Territory(const std::vector<CDPoint>& poly, const C3DDPoint& at, double z) {
    double other = 1e300;
    for (size_t i = 0; i < poly.size(); ++i) {
        std::vector<CDPoint> edge = {poly[i], poly[(i + 1) % poly.size()]};
        double d = OutlineDistance(edge, at);
        if (std::fabs(d - z) > 1e-6) other = std::min(other, d);
    }
    return other > z + 1e-3 ? 1 : (other < z - 1e-3 ? -1 : 0);
}

// Samples the patch of surface u at depth levels and along each cross-section; each part's
// cross-section at the level is an interval of the original's. With an outline (45 degrees), a
// sample whose own edge is clearly the nearest, so that the carving reaches it on this surface,
// must lie in a part.
Soundness Check(Patches& p, INT_PTR u, const std::vector<CDPoint>* outline, bool cover) {
    Splitter& e = p.e;
    C3DSurface s = e.m_arrSurface[u];
    Lines lines = p.lines[size_t(u)];
    Surfaces parts;
    e.GetSplitSurface(parts, s, lines);
    Soundness r;
    r.parts = int(parts.GetSize());
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        if (!(parts[i].m_ptTopStart.z > parts[i].m_ptBottomStart.z + 1e-5)) ++r.thin;
    double top = s.m_ptBottomStart.z, bottom = s.m_ptTopStart.z;
    const int levels = 23, steps = 97;
    for (int k = 1; k < levels; ++k) {
        double z = top + (bottom - top) * k / levels;
        C3DDPoint a = e.GetStartPt(s, z), b = e.GetEndPt(s, z);
        double len = Position(e, s, b);
        std::vector<std::pair<double, double>> spans;
        for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
            C3DSurface& q = parts[i];
            double lo = std::min(q.m_ptBottomStart.z, q.m_ptBottomEnd.z),
                   hi = std::max(q.m_ptTopStart.z, q.m_ptTopEnd.z);
            if (!(z > lo + 1e-4 && z < hi - 1e-4)) continue;
            C3DDPoint qa = e.GetStartPt(q, z), qb = e.GetEndPt(q, z);
            if (!e.IsInterPtOnSurface(s, qa) || !e.IsInterPtOnSurface(s, qb)) ++r.outside;
            double x0 = Position(e, s, qa), x1 = Position(e, s, qb);
            spans.push_back({std::min(x0, x1), std::max(x0, x1)});
        }
        for (int t = 1; t < steps; ++t) {
            double x = len * t / steps;
            int inside = 0, near = 0;
            for (auto [x0, x1] : spans) {
                if (x > x0 + 1e-4 && x < x1 - 1e-4) ++inside;
                if (x > x0 - 1e-4 && x < x1 + 1e-4) ++near;
            }
            ++r.samples;
            if (inside > 1) ++r.overlaps;
            if (!outline) continue;
            int own = Territory(*outline, a + (b - a) * (double(t) / steps), z);
            if (cover && near == 0 && own == 1) ++r.uncovered;
            if (inside > 0 && own == -1) ++r.overreach;
        }
    }
    return r;
}

TEST(SurfaceSplit, PartsOfRealSurfacesAreSound) {
    // The 40 x 10 rectangle at depth 3: every line starts on the outline, one cut covers each
    // patch; at depth 6 the middle ridge is a second cut.
    std::vector<CDPoint> box = {CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 10), CDPoint(0, 10)};
    for (double depth : {3.0, 6.0}) {
        CRingArray rect;
        ringtest::AddPolygonRing(rect, box);
        Patches p(rect, depth);
        ASSERT_EQ(p.e.m_arrSurface.GetSize(), 4);
        int singles = 0;
        for (INT_PTR u = 0; u < p.e.m_arrSurface.GetSize(); ++u) {
            bool single = true;
            for (INT_PTR i = 0; i < p.lines[size_t(u)].GetSize(); ++i) {
                const tagC3DIntersectPt& l = p.lines[size_t(u)][i];
                if (std::min(l.m_ptEnd0.z, l.m_ptEnd1.z) > 1e-5) single = false;
            }
            singles += single;
            Soundness r = Check(p, u, &box, single);
            EXPECT_GT(r.samples, 0);
            EXPECT_EQ(r.overlaps, 0) << "rectangle surface " << u << " depth " << depth;
            EXPECT_EQ(r.outside, 0) << "rectangle surface " << u << " depth " << depth;
            EXPECT_EQ(r.uncovered, 0) << "rectangle surface " << u << " depth " << depth;
            EXPECT_EQ(r.overreach, 0) << "rectangle surface " << u << " depth " << depth;
            EXPECT_EQ(r.thin, 0);
            EXPECT_GE(r.parts, 1);
        }
        // The middle ridge at depth 5 is a second cut of the long sides.
        EXPECT_EQ(singles, depth < 5 ? 4 : 2);
    }
    // The surfaces of a DejaVu Sans glyph with a bowl and corners.
    auto regions = carvepeer::GlyphRegions("b");
    ASSERT_FALSE(regions.empty());
    CRingArray glyph;
    carvetest::Rings(glyph, regions[0]);
    Patches p(glyph, 5);
    int checked = 0, parts = 0;
    int cones = 0;
    for (INT_PTR u = 0; u < p.e.m_arrSurface.GetSize(); ++u) {
        cones += p.e.m_arrSurface[u].m_nType == 2;
        Soundness r = Check(p, u, nullptr, false);
        parts += r.parts;
        EXPECT_EQ(r.overlaps, 0) << "glyph surface " << u;
        EXPECT_EQ(r.outside, 0) << "glyph surface " << u;
        EXPECT_EQ(r.thin, 0) << "glyph surface " << u;
        ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(cones, 0);
    EXPECT_GT(parts, checked);
}

TEST(SurfaceSplit, BadInputEndsWithTheSurfaceOrNoParts) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    Splitter e;
    Neighbours(e);
    // No lines: the surface itself, unchanged.
    {
        C3DSurface s = e.m_arrSurface[0];
        Lines none;
        Surfaces parts;
        e.GetSplitSurface(parts, s, none);
        ASSERT_EQ(parts.GetSize(), 1);
        EXPECT_EQ(std::memcmp(&parts[0], &s, sizeof s), 0);
    }
    struct Case {
        const char* what;
        std::vector<tagC3DIntersectPt> lines;
        bool flat;
    } cases[] = {
        {"lines off the surface",
         {Line(C3DDPoint(50, 50, 1), C3DDPoint(60, 50, 2)), Line(On(3, 9), On(4, 12))},
         false},
        {"coincident ends",
         {Line(On(5, 1), On(5, 1)), Line(On(5, 1), On(5, 1)), Line(On(5, 1), On(6, 3))},
         false},
        {"NaN", {Line(C3DDPoint(nan, 1, 1), On(5, 3)), Line(On(2, 0), C3DDPoint(4, nan, nan))}, false},
        {"no depth extent", {Line(On(0, 0), On(5, 0)), Line(On(5, 0), On(10, 0))}, true},
    };
    for (const Case& c : cases) {
        C3DSurface s = e.m_arrSurface[0];
        if (c.flat) s.m_ptTopStart = s.m_ptBottomStart, s.m_ptTopEnd = s.m_ptBottomEnd;
        Lines lines;
        for (const auto& l : c.lines)
            lines.Add(l);
        Surfaces parts;
        e.GetSplitSurface(parts, s, lines);
        EXPECT_LE(parts.GetSize(), 8) << c.what;
        for (INT_PTR i = 0; i < parts.GetSize(); ++i)
            EXPECT_EQ(parts[i].m_nID, 0) << c.what;
    }
}

} // namespace
