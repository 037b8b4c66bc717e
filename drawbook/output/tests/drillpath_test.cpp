// Drilling paths: single and milled holes, the spiral ramp, holes along outlines and hole grids.
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravemanager.h"
#include "ringcore/model/ringarray.h"

namespace {

// NaN makes every ordered comparison false, so a range check such as x <= 0 does not catch it. The
// tests of bad values pass it for that reason.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The output of the drilling calls: all paths' points in one flat array, with one entry in counts
// (its number of points) and one in keys for each path. A path's first point is found by adding up
// the counts before it.
struct Record {
    CArray<C3DDPoint, C3DDPoint> points;
    CDWordArray counts;
    CWordArray keys;
};

std::vector<C3DDPoint> Points(const Record& r) {
    std::vector<C3DDPoint> v;
    for (INT_PTR k = 0; k < r.points.GetSize(); ++k)
        v.push_back(r.points[k]);
    return v;
}

// The radii of the milled circles: each circle starts at (c.x + r, c.y).
std::vector<double> CircleRadii(const std::vector<C3DDPoint>& pts, CDPoint c) {
    std::vector<double> radii;
    // No distance is negative, so the first circle found always differs from this start value.
    double current = -1;
    for (const C3DDPoint& p : pts) {
        const double r = std::hypot(p.x - c.x, p.y - c.y);
        // Takes only points level with the centre and to its right. A circle's closing point has
        // the radius just recorded and is skipped, so a circle from (11, -3) back to (11, -3)
        // round (10, -3) gives one entry. Only the last radius is remembered: one that came back
        // later would be listed again.
        if (std::fabs(p.y - c.y) < 1e-12 && p.x > c.x && std::fabs(r - current) > 1e-9) {
            radii.push_back(r);
            current = r;
        }
    }
    return radii;
}

TEST(DrillPoint, KnifeAsWideAsTheHolePlungesOnceAtTheCentre) {
    CGraveManager m;
    // A knife 0.000005 short of the hole still counts as filling it, while one 0.0001 short has to
    // mill. A count of 0 here stands for "more than one point", not for an empty path.
    struct Case {
        double top;
        size_t points;
    } cases[] = {{3.0, 1}, {3.0 - 0.000005, 1}, {3.5, 1}, {3.0 - 0.0001, 0}};
    for (const Case& c : cases) {
        Record r;
        CDPoint centre(4, 5);
        // After the key and the centre come the hole size, the knife's top and bottom sizes and
        // the depth, then the entry mode with its step and angle.
        m.GetDrillPoint(r.points, r.counts, r.keys, 7, centre, 3.0, c.top, 1.0, 2.0, 0, 0, 0);
        ASSERT_EQ(r.counts.GetSize(), 1);
        ASSERT_EQ(r.keys.GetSize(), 1);
        EXPECT_EQ(r.keys[0], 7);
        EXPECT_EQ(r.counts[0], DWORD(r.points.GetSize()));
        if (c.points == 1) {
            ASSERT_EQ(r.points.GetSize(), 1) << c.top;
            EXPECT_EQ(r.points[0], C3DDPoint(4, 5, 2));
        } else {
            EXPECT_GT(r.points.GetSize(), 1) << c.top;
        }
    }
}

TEST(DrillPoint, MilledHoleGoesOutInCirclesToTheEdge) {
    CGraveManager m;
    Record r;
    CDPoint c(10, -3);
    // Sizes act as radii: the outermost circle runs at 3.0 - 0.5 = 2.5, so that the knife's edge
    // just meets the hole's. The circles grow by the bottom size of 1.0, giving 1 and 2, and the
    // last step is cut short at 2.5 because 3 would overshoot.
    m.GetDrillPoint(r.points, r.counts, r.keys, 1, c, 3.0, 0.5, 1.0, 1.5, 0, 0, 0);
    const auto pts = Points(r);
    ASSERT_GT(pts.size(), 4u);
    EXPECT_EQ(pts[0], C3DDPoint(10, -3, 1.5));
    const auto radii = CircleRadii(pts, c);
    ASSERT_EQ(radii.size(), 3u);
    EXPECT_NEAR(radii[0], 1.0, 1e-12);
    EXPECT_NEAR(radii[1], 2.0, 1e-12);
    EXPECT_NEAR(radii[2], 2.5, 1e-12);
    // Every point after the centre lies on one of the circles, inside the hole, at the depth.
    for (size_t k = 1; k < pts.size(); ++k) {
        const double d = std::hypot(pts[k].x - c.x, pts[k].y - c.y);
        double best = 1e9;
        for (double rr : radii)
            best = std::min(best, std::fabs(d - rr));
        EXPECT_LT(best, 0.01) << k;
        // The knife reaches 0.5 beyond its own centre and must not cut outside the hole.
        EXPECT_LE(d + 0.5, 3.0 + 1e-9);
        EXPECT_EQ(pts[k].z, 1.5);
    }
    EXPECT_EQ(r.counts[0], DWORD(pts.size()));
}

TEST(DrillPoint, SpiralEntryRampsDownToTheDepthAtAnInsertedPoint) {
    CGraveManager m;
    Record r;
    CDPoint c(0, 0);
    const double depth = 2.0;
    // Mode 3 with step 1 and an angle of 45 degrees asks for the ramped entry; the other tests
    // that expect a path pass 0 for all three.
    m.GetDrillPoint(r.points, r.counts, r.keys, 1, c, 3.0, 0.5, 1.0, depth, 3, 1.0f, 45.0f);
    const auto pts = Points(r);
    ASSERT_GT(pts.size(), 10u);
    EXPECT_EQ(pts[0].z, 0.0);
    // The shortened pi matters. Full pi would change the tangent by about 1.8e-9, and over the 2
    // units walked that is more than the 1e-9 tolerance used below.
    const double tanA = std::tan(45.0 * 3.14159265 / 180);
    double walked = 0;
    size_t reached = 0;
    for (size_t k = 1; k < pts.size(); ++k) {
        // Only the length in the plane counts. Each point's depth should be that length times the
        // tangent, so at 45 degrees a depth of 2 is reached after walking 2.
        walked += std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
        EXPECT_GE(pts[k].z, pts[k - 1].z - 1e-12);
        if (!reached) {
            // The first point at full depth must lie exactly where the ramp arrives there. Without
            // a point inserted at that place, the path would reach the depth only at its next
            // regular point, farther along than the ramp needs.
            if (pts[k].z >= depth) {
                reached = k;
                EXPECT_NEAR(walked * tanA, depth, 1e-9);
            } else {
                EXPECT_NEAR(pts[k].z, walked * tanA, 1e-9) << k;
            }
        } else {
            EXPECT_EQ(pts[k].z, depth);
        }
    }
    // Without this, a path that never got down to the depth would pass the loop.
    ASSERT_GT(reached, 0u);
    // The spiral begins at the centre and reaches the entry step before the circles start.
    EXPECT_NEAR(pts[0].x, 0, 1e-9);
    EXPECT_NEAR(pts[0].y, 0, 1e-9);
    const auto radii = CircleRadii(pts, c);
    ASSERT_FALSE(radii.empty());
    // Only the last radius is compared, since spiral points on the line to the right of the centre
    // could be listed as radii too.
    EXPECT_NEAR(radii.back(), 2.5, 1e-12);
}

TEST(DrillPoint, ValuesThatCannotMakeAHoleGiveNoPath) {
    CGraveManager m;
    // Each row spoils one thing. In the first, hole and knife are both 0, which must not pass for
    // a knife that fills its hole. The step is tested in mode 3, where it is used. The last row is
    // a valid hole in form, but with circles 1 apart it would need about 1e12 of them.
    struct Case {
        double hole, top, bottom;
        int mode;
        float step;
    } cases[] = {
        {0, 0, 1, 0, 0},       {-1, -2, 1, 0, 0},    {kNaN, 0.5, 1, 0, 0}, {3, kNaN, 1, 0, 0},
        {3, 0.5, 0, 0, 0},     {3, 0.5, -1, 0, 0},   {3, 0.5, kNaN, 0, 0}, {3, 0.5, 1, 3, float(kNaN)},
        {3, 0.5, 1, 3, -1.0f}, {1e12, 0.5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Record r;
        // A key already in the record shows that a refused call neither adds to the arrays nor
        // clears them.
        r.keys.Add(99);
        CDPoint centre(1, 1);
        m.GetDrillPoint(r.points, r.counts, r.keys, 1, centre, c.hole, c.top, c.bottom, 1.0, c.mode, c.step,
                        30);
        EXPECT_EQ(r.points.GetSize(), 0) << c.hole << " " << c.top << " " << c.bottom;
        EXPECT_EQ(r.counts.GetSize(), 0);
        EXPECT_EQ(r.keys.GetSize(), 1);
    }
}

// Holes the knife's width, so that each hole is its centre point.
std::vector<CDPoint> Centres(const Record& r) {
    std::vector<CDPoint> v;
    for (INT_PTR k = 0; k < r.points.GetSize(); ++k)
        v.push_back(CDPoint(r.points[k].x, r.points[k].y));
    return v;
}

// Replaces whatever f held with one segment per pair of neighbouring points. The outline is closed
// only if the caller repeats the first point at the end. The loop tests k + 1 because size() - 1
// would wrap round for an empty list.
void Polyline(CFigureArray& f, std::vector<CDPoint> p) {
    f.RemoveAll();
    for (size_t k = 0; k + 1 < p.size(); ++k)
        f.Add(LineFigure(p[k], p[k + 1]));
}

// The style's fields carry drilling values here: the layer chooses placement by count (0), by
// spacing (1) or at corners (2), the laser extent is the spacing, the continuous lines are the
// hole count, and path option 1 asks for a hole at the end.
tagGRAVEKNIFESTYLE ContourStyle(int layer, double spacing, int count, int pathOption) {
    tagGRAVEKNIFESTYLE s{};
    s.SetLayer(layer);
    s.SetLaserExtent(spacing);
    s.SetContinuousLines(count);
    s.SetPathOption(pathOption);
    return s;
}

void ExpectCentres(const std::vector<CDPoint>& got, const std::vector<CDPoint>& want) {
    // A wrong size leaves only this helper; the calling test goes on, so it has to check its own
    // sizes before indexing.
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, 1e-9) << k;
        EXPECT_NEAR(got[k].y, want[k].y, 1e-9) << k;
    }
}

TEST(DrillContour, PlacesHolesByCountSpacingOrCorner) {
    CGraveManager m;
    // Both outlines are 100 long. The open one has a point at 60 so that its corners differ from
    // evenly spaced holes.
    CFigureArray open, square;
    Polyline(open, {{0, 0}, {60, 0}, {100, 0}});
    Polyline(square, {{0, 0}, {25, 0}, {25, 25}, {0, 25}, {0, 0}});
    // Five holes on the open line leave four gaps of 100 / 4 = 25; four on the closed one leave
    // four gaps as well, as the last leads back to the start. Spacing 30 on the square lands at
    // lengths 0, 30, 60 and 90, and 60 is 10 along the top side, at (15, 25). The end option
    // repeats the last point on the open line, but on the square adds the start again only when
    // the spacing leaves a remainder.
    struct Case {
        const char* name;
        const CFigureArray* outline;
        tagGRAVEKNIFESTYLE style;
        std::vector<CDPoint> want;
    } cases[] = {
        {"open count 5", &open, ContourStyle(0, 0, 5, 0), {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}},
        {"open count 5, end hole",
         &open,
         ContourStyle(0, 0, 5, 1),
         {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}, {100, 0}}},
        {"closed spacing 30", &square, ContourStyle(1, 30, 0, 0), {{0, 0}, {25, 5}, {15, 25}, {0, 10}}},
        {"closed spacing 30, end hole",
         &square,
         ContourStyle(1, 30, 0, 1),
         {{0, 0}, {25, 5}, {15, 25}, {0, 10}, {0, 0}}},
        {"closed spacing 25 divides",
         &square,
         ContourStyle(1, 25, 0, 1),
         {{0, 0}, {25, 0}, {25, 25}, {0, 25}}},
        {"closed count 4", &square, ContourStyle(0, 0, 4, 1), {{0, 0}, {25, 0}, {25, 25}, {0, 25}}},
        {"count below 1", &open, ContourStyle(0, 0, 0, 0), {{0, 0}, {100, 0}}},
        {"open corners", &open, ContourStyle(2, 0, 0, 0), {{0, 0}, {60, 0}, {100, 0}}},
        {"closed corners", &square, ContourStyle(2, 0, 0, 0), {{0, 0}, {25, 0}, {25, 25}, {0, 25}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        int key = 4;
        CFigureArray outline;
        // The cases share the two outlines by pointer, so each run works on a copy of its own.
        for (int k = 0; k < c.outline->GetSizes(); ++k)
            outline.Add((*c.outline)[k]);
        // Hole and knife are both 1.0, so each hole is a single point and the points can be read
        // as centres.
        m.GetDrillContour(r.points, r.counts, r.keys, key, outline, c.style, 1.0, 1.0, 1.0, 2.0, 0, 0, 0);
        ExpectCentres(Centres(r), c.want);
        ASSERT_EQ(r.keys.GetSize(), INT_PTR(c.want.size()));
        for (INT_PTR k = 0; k < r.keys.GetSize(); ++k)
            EXPECT_EQ(r.keys[k], 5 + k);
        // The key is raised before each use: from 4 the holes get 5, 6 and so on, and the caller
        // is left with the last key used, ready for the next call.
        EXPECT_EQ(key, 4 + int(c.want.size()));
    }
}

TEST(DrillContour, SpacingThatCannotAdvanceGivesNoHole) {
    CGraveManager m;
    CFigureArray open;
    Polyline(open, {{0, 0}, {100, 0}});
    // A spacing of 1e-9 is positive but would ask for 1e11 holes on this line.
    for (double spacing : {0.0, -5.0, kNaN, 1e-9}) {
        Record r;
        int key = 0;
        tagGRAVEKNIFESTYLE s = ContourStyle(1, spacing, 0, 1);
        m.GetDrillContour(r.points, r.counts, r.keys, key, open, s, 1.0, 1.0, 1.0, 2.0, 0, 0, 0);
        EXPECT_EQ(r.points.GetSize(), 0) << spacing;
        EXPECT_EQ(key, 0);
    }
    // More holes than pass keys can number.
    Record r;
    int key = 0;
    // Keys are stored as 16-bit words, which end at 65535, far below the 2^30 holes asked for.
    tagGRAVEKNIFESTYLE s = ContourStyle(0, 0, 1 << 30, 0);
    m.GetDrillContour(r.points, r.counts, r.keys, key, open, s, 1.0, 1.0, 1.0, 2.0, 0, 0, 0);
    EXPECT_EQ(r.points.GetSize(), 0);
    // A hole size of 0 drills nothing either.
    s = ContourStyle(1, 10, 0, 0);
    // The spacing of 10 suits this line, so it is the hole size alone that stops the drilling.
    m.GetDrillContour(r.points, r.counts, r.keys, key, open, s, 0.0, 0.5, 1.0, 2.0, 0, 0, 0);
    EXPECT_EQ(r.points.GetSize(), 0);
}

// As in ContourStyle, the fields carry other values: laser extent is the step between rows, round
// radius the step between columns, continuous lines the stagger switch and line space the hole
// size. Layer 1 lines up the columns of all rows, layer 0 places each row's holes by its own
// segment.
tagGRAVEKNIFESTYLE MatrixStyle(int layer, double rowStep, double colStep, int stagger, double hole) {
    tagGRAVEKNIFESTYLE s{};
    s.SetLayer(layer);
    s.SetLaserExtent(rowStep);
    s.SetRoundRadius(colStep);
    s.SetContinuousLines(stagger);
    s.SetLineSpace(hole);
    return s;
}

// Holes per row (y) of a grid of single-point holes.
std::map<double, std::vector<double>> Rows(const Record& r) {
    // Grouping by exact y works only while all holes of a row carry the identical double.
    std::map<double, std::vector<double>> rows;
    for (INT_PTR k = 0; k < r.points.GetSize(); ++k)
        rows[r.points[k].y].push_back(r.points[k].x);
    return rows;
}

TEST(DrillMatrix, AlignedRowsStaggerByHalfAColumn) {
    CGraveManager m;
    for (int stagger : {0, 1}) {
        SCOPED_TRACE(stagger);
        CRingArray area;
        area.Add(CDRect(0, 0.5, 10.5, 9.5), nullptr);
        Record r;
        // This old hole must be gone afterwards: the checks below expect the first key to be 11
        // and every depth to be 2.5. A successful call replaces the record, whereas a refused one
        // leaves it alone.
        r.points.Add(C3DDPoint(7, 7, 7));
        r.counts.Add(1);
        r.keys.Add(3);
        int key = 10;
        tagGRAVEKNIFESTYLE s = MatrixStyle(1, 2.0, 2.0, stagger, 1.0);
        m.GetDrillMatrix(r.points, r.counts, area, r.keys, key, s, 1.0, 1.0, 2.5, 0, 0, 0);
        const auto rows = Rows(r);
        // Rows at 2.5, 4.5, 6.5 and 8.5 at least; x from the margin 0.25, shifted by 1 on odd rows.
        int seen = 0;
        for (auto& [y, xs] : rows) {
            // Rounds y to its row number counted from the lower edge at 0.5: 2.5 gives trunc(1.5)
            // = 1 and 4.5 gives trunc(2.5) = 2. With stagger on, the rows at 2.5 and 6.5 are
            // therefore the shifted ones.
            const int row = int(std::trunc((y - 0.5) / 2.0 + 0.5));
            const double shift = stagger && row % 2 ? 1.0 : 0.0;
            for (double x : xs) {
                const double j = (x - 0.25 - shift) / 2.0;
                EXPECT_NEAR(j, std::round(j), 1e-9) << x;
                EXPECT_GE(x, -1e-9);
                EXPECT_LE(x, 10.5 + 1e-9);
            }
            // Rows on the area's edges at 0.5 and 9.5 are left out of the count. In between, an
            // unshifted row has x 0.25 to 10.25 in steps of 2, six holes; a shifted one has 1.25
            // to 9.25, five, as 11.25 would lie outside.
            if (y > 1 && y < 9) {
                ++seen;
                EXPECT_EQ(xs.size(), shift ? 5u : 6u) << y;
            }
        }
        EXPECT_EQ(seen, 4);
        ASSERT_EQ(r.counts.GetSize(), r.points.GetSize());
        for (INT_PTR k = 0; k < r.keys.GetSize(); ++k) {
            EXPECT_EQ(r.keys[k], 11 + k);
            EXPECT_EQ(r.points[k].z, 2.5);
        }
        EXPECT_EQ(key, 10 + int(r.keys.GetSize()));
    }
}

TEST(DrillMatrix, FreeRowsCentreTheirHolesOnEachSegment) {
    CGraveManager m;
    CRingArray area;
    area.Add(CDRect(1, 0.5, 8, 9.5), nullptr); // segments 7 wide: holes at 1.5, 4.5, 7.5 for spacing 3
    Record r;
    int key = 0;
    // Two steps of 3 take up 6 of the 7 units, and the 1 left over is halved between the ends, so
    // the first hole is at 1 + 0.5.
    tagGRAVEKNIFESTYLE s = MatrixStyle(0, 2.0, 3.0, 0, 1.0);
    m.GetDrillMatrix(r.points, r.counts, area, r.keys, key, s, 1.0, 1.0, 1.0, 0, 0, 0);
    const auto rows = Rows(r);
    ASSERT_GE(rows.size(), 4u);
    for (auto& [y, xs] : rows) {
        ASSERT_EQ(xs.size(), 3u) << y;
        EXPECT_NEAR(xs[0], 1.5, 1e-9);
        EXPECT_NEAR(xs[1], 4.5, 1e-9);
        EXPECT_NEAR(xs[2], 7.5, 1e-9);
    }
}

TEST(DrillMatrix, MilledTemplateIsCopiedToEveryHole) {
    CGraveManager m;
    CRingArray area;
    area.Add(CDRect(0, 0.5, 6.5, 4.5), nullptr);
    Record tpl;
    CDPoint origin(0, 0);
    // Drilled at the origin with the same hole, knife and depth as the grid below, so the
    // template's points are plain offsets from a hole's centre.
    m.GetDrillPoint(tpl.points, tpl.counts, tpl.keys, 1, origin, 2.0, 0.5, 0.5, 1.0, 0, 0, 0);
    Record r;
    int key = 0;
    tagGRAVEKNIFESTYLE s = MatrixStyle(1, 2.0, 3.0, 0, 2.0);
    m.GetDrillMatrix(r.points, r.counts, area, r.keys, key, s, 0.5, 0.5, 1.0, 0, 0, 0);
    const INT_PTR mPts = tpl.points.GetSize();
    // With no holes at all, the size check on the next line would hold as 0 = 0.
    ASSERT_GT(r.counts.GetSize(), 0);
    ASSERT_EQ(r.points.GetSize(), r.counts.GetSize() * mPts);
    for (INT_PTR h = 0; h < r.counts.GetSize(); ++h) {
        EXPECT_EQ(r.counts[h], DWORD(mPts));
        // A milled path begins at its hole's centre, so taking this point away leaves offsets to
        // compare with the template.
        const C3DDPoint c = r.points[h * mPts];
        for (INT_PTR p = 0; p < mPts; ++p) {
            EXPECT_NEAR(r.points[h * mPts + p].x - c.x, tpl.points[p].x, 1e-12);
            EXPECT_NEAR(r.points[h * mPts + p].y - c.y, tpl.points[p].y, 1e-12);
        }
    }
}

TEST(DrillMatrix, BadSpacingsOrHoleLeaveTheRecordAsItWas) {
    CGraveManager m;
    CRingArray area;
    area.Add(CDRect(0, 0.5, 10, 9.5), nullptr);
    // The arguments are layer, row step, column step, stagger and hole. The last case has a
    // positive column step, yet one so small that the number of columns would be beyond counting.
    const tagGRAVEKNIFESTYLE cases[] = {
        MatrixStyle(1, 0, 2, 0, 1), MatrixStyle(1, -2, 2, 0, 1),   MatrixStyle(1, kNaN, 2, 0, 1),
        MatrixStyle(0, 2, 0, 0, 1), MatrixStyle(0, 2, -1, 0, 1),   MatrixStyle(1, 2, kNaN, 0, 1),
        MatrixStyle(1, 2, 2, 0, 0), MatrixStyle(0, 2, 2, 0, kNaN), MatrixStyle(1, 2, 1e-300, 0, 1),
    };
    for (tagGRAVEKNIFESTYLE s : cases) {
        Record r;
        r.points.Add(C3DDPoint(1, 2, 3));
        r.counts.Add(1);
        r.keys.Add(1);
        int key = 5;
        m.GetDrillMatrix(r.points, r.counts, area, r.keys, key, s, 1.0, 1.0, 1.0, 0, 0, 0);
        EXPECT_EQ(r.points.GetSize(), 1);
        EXPECT_EQ(r.counts.GetSize(), 1);
        EXPECT_EQ(key, 5);
    }
}

} // namespace
