// Copies pasted along a path: each matrix takes the box's centre to its place, its x axis along
// the path (when following) and its size by the ratio's powers; bad requests give no copies.
#include "commonui/view/pastealong.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ringcore/model/figurepaste.h"
#include "ringcore/model/ringarray.h"

namespace {

void Polyline(CFigureArray& path, std::vector<CDPoint> points) {
    CArray<CDPoint, CDPoint> p;
    for (CDPoint q : points)
        p.Add(q);
    CRingArray rings;
    rings.AddPolyline(p);
    rings.GetRing(path, 0);
}

const CDRect kBox(0, 0, 2, 2); // centre (1, 1)

CDPoint Centre(const CMatric& m) {
    return CDPoint(1, 1) * m;
}
// Where the box's unit x axis goes.
CDPoint Axis(const CMatric& m) {
    const CDPoint a = CDPoint(2, 1) * m, c = Centre(m);
    return CDPoint(a.x - c.x, a.y - c.y);
}

TEST(PasteAlong, EvenCopiesSitAtTheirPlacesUnturned) {
    CFigureArray line;
    Polyline(line, {{0, 0}, {10, 0}});
    const auto m = PasteAlongPlacements(line, kBox, 3, 0, 0, 0, 1, 0);
    ASSERT_EQ(m.size(), 3u);
    const double at[3] = {0, 5, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Centre(m[i]).x, at[i], 1e-9);
        EXPECT_NEAR(Centre(m[i]).y, 0, 1e-9);
        EXPECT_NEAR(Axis(m[i]).x, 1, 1e-9);
        EXPECT_NEAR(Axis(m[i]).y, 0, 1e-9);
    }
    // One copy on an open path sits at its start.
    const auto one = PasteAlongPlacements(line, kBox, 1, 0, 0, 0, 1, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(Centre(one[0]).x, 0, 1e-9);
}

// Following, the box's x axis runs along the path's direction (turned by the angle), as the
// placement routine gives it, and keeps its length.
TEST(PasteAlong, FollowingTurnsTheAxisOntoThePath) {
    struct Case {
        std::vector<CDPoint> path;
        int angle;
        CDPoint want; // unit direction
    } cases[] = {
        {{{0, 0}, {0, 10}}, 0, {0, 1}},
        {{{0, 0}, {10, 10}}, 0, {std::sqrt(0.5), std::sqrt(0.5)}},
        {{{10, 0}, {0, 0}}, 0, {-1, 0}},
    };
    for (const Case& c : cases) {
        CFigureArray path;
        Polyline(path, c.path);
        const auto m = PasteAlongPlacements(path, kBox, 2, 1, c.angle, 0, 1, 0);
        ASSERT_EQ(m.size(), 2u);
        for (const CMatric& k : m) {
            EXPECT_NEAR(Axis(k).x, c.want.x, 1e-9);
            EXPECT_NEAR(Axis(k).y, c.want.y, 1e-9);
        }
    }
    // With an angle of 90 on a horizontal line the axis is the placement's turned direction.
    CFigureArray line;
    Polyline(line, {{0, 0}, {10, 0}});
    CArray<CDPoint, CDPoint> places, dirs;
    GetPastebyLineParas(line, places, dirs, 2, 1, 90);
    const auto m = PasteAlongPlacements(line, kBox, 2, 1, 90, 0, 1, 0);
    ASSERT_EQ(m.size(), 2u);
    const double len = std::hypot(dirs[0].x, dirs[0].y);
    EXPECT_NEAR(Axis(m[0]).x, dirs[0].x / len, 1e-9);
    EXPECT_NEAR(Axis(m[0]).y, dirs[0].y / len, 1e-9);
    EXPECT_NEAR(std::fabs(Axis(m[0]).y), 1, 1e-9);
}

// Ratio 2, equal gaps, three copies of a 2-wide box on a line of 20: widths 2, 4, 8, occupied
// 1 + 4 + 8 = 13, gaps 3.5: centres at 0, 6.5 and 16, the last one's far edge at 20 (the box's
// outline carries a margin of 2e-5).
TEST(PasteAlong, GradualCopiesGrowByTheRatio) {
    CFigureArray line;
    Polyline(line, {{0, 0}, {20, 0}});
    const auto m = PasteAlongPlacements(line, kBox, 3, 0, 0, 1, 2, 1);
    ASSERT_EQ(m.size(), 3u);
    const double at[3] = {0, 6.5, 16}, size[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Centre(m[i]).x, at[i], 1e-4) << i;
        EXPECT_NEAR(Axis(m[i]).x, size[i], 1e-9) << i;
    }
    EXPECT_NEAR((CDPoint(2, 1) * m[2]).x, 20, 1e-4);
}

TEST(PasteAlong, BadRequestsGiveNoCopies) {
    CFigureArray line, empty;
    Polyline(line, {{0, 0}, {20, 0}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CFigureArray* path;
        int count, gradual;
        double ratio;
        size_t copies;
    } cases[] = {
        {"count 0", &line, 0, 0, 1, 0},
        {"largest count", &line, kPasteAlongMaxCount, 0, 1, size_t(kPasteAlongMaxCount)},
        {"count past the largest", &line, kPasteAlongMaxCount + 1, 0, 1, 0},
        {"empty path", &empty, 3, 0, 1, 0},
        {"ratio 0", &line, 3, 1, 0, 0},
        {"negative ratio", &line, 3, 1, -1, 0},
        {"ratio not a number", &line, 3, 1, nan, 0},
        {"sizes past the finite", &line, 400, 1, 10, 0},
        {"ratio unused without gradual change", &line, 3, 0, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasteAlongPlacements(*c.path, kBox, c.count, 0, 0, c.gradual, c.ratio, 0).size(), c.copies)
            << c.name;
}

} // namespace
