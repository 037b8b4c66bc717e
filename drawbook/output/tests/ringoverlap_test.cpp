// Run-past and stop-short of closed rings: the cases of the walks and their boundaries, and on
// random closed rings of lines, arcs and Beziers the length added or left against the ring's own
// length measure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "drawbook/output/ringoverlap.h"
#include "ringcore/model/figuremeasure.h"

namespace {

// Drives ExtendRingOverlap and TrimRingEnd first on a 10 by 10 square with results worked out by
// hand, then on 600 seeded random rings each. Both functions change the array they are given, so
// the tests that need the old figures copy them out beforehand and compare them with what then
// stands at the front. In the random tests GetLineLength supplies the expected total, and
// GetDistToFigure tells whether a shortened figure still lies on its source. An endX other than 0
// moves the end of the last side off the start and leaves the square open by that much.
void Square(CFigureArray& f, double side, double endX = 0) {
    f.Add(LineFigure(CDPoint(0, 0), CDPoint(side, 0)));
    f.Add(LineFigure(CDPoint(side, 0), CDPoint(side, side)));
    f.Add(LineFigure(CDPoint(side, side), CDPoint(0, side)));
    f.Add(LineFigure(CDPoint(0, side), CDPoint(endX, 0)));
}

std::vector<tagFIGURE> Figures(const CFigureArray& f) {
    std::vector<tagFIGURE> v;
    for (int k = 0; k < f.GetSizes(); ++k)
        v.push_back(f.GetAt(k));
    return v;
}

// Compares raw bytes, so it holds for a figure copied whole; one computed anew may differ in the
// last bit of a coordinate and fail.
bool Same(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The figures after the ring's own: (x0, y0, x1, y1) of lines.
struct Seg {
    double x0, y0, x1, y1;
};

// Checks the tail of f from index from to its end. The count must match exactly, so an empty want
// proves that nothing was appended. A failed ASSERT leaves only this helper, before GetAt could go
// past the end.
void ExpectLines(const CFigureArray& f, int from, const std::vector<Seg>& want) {
    ASSERT_EQ(f.GetSizes(), from + int(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const tagFIGURE g = f.GetAt(from + int(i));
        EXPECT_EQ(g.type, FIGURE_LINE);
        EXPECT_NEAR(g.P0.x, want[i].x0, 1e-12);
        EXPECT_NEAR(g.P0.y, want[i].y0, 1e-12);
        EXPECT_NEAR(g.P3.x, want[i].x1, 1e-12);
        EXPECT_NEAR(g.P3.y, want[i].y1, 1e-12);
    }
}

TEST(RingOverlap, ExtendCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double endX; // end of the last side: 0 closes the square
        double length;
        std::vector<Seg> added;
    };
    // The two cases round the tolerance differ by what is left of the side: 0.000005 is below
    // 0.00001 and the end snaps to x 10, while 0.00002 is above it and the end stays at 9.99998.
    // ExpectLines compares to 1e-12 and so tells the two apart.
    const Case cases[] = {
        {"15 on a 10 mm square: the first side and half the second", 0, 15, {{0, 0, 10, 0}, {10, 0, 10, 5}}},
        {"exactly one side", 0, 10, {{0, 0, 10, 0}}},
        {"within 0.00001 of a side: the side whole", 0, 10 - 0.000005, {{0, 0, 10, 0}}},
        {"just past that: a part", 0, 10 - 0.00002, {{0, 0, 10 - 0.00002, 0}}},
        {"longer than the ring: one turn",
         0,
         100,
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}},
        {"nothing for 0", 0, 0, {}},
        {"nothing for a negative length", 0, -5, {}},
        {"nothing for no number", 0, nan, {}},
        {"open by 0.0001: unchanged", 0.0001, 15, {}},
        {"closed within 0.0001", 0.00009, 5, {{0, 0, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFigureArray f;
        Square(f, 10, c.endX);
        const std::vector<tagFIGURE> before = Figures(f);
        ExtendRingOverlap(f, c.length);
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_TRUE(Same(f.GetAt(int(k)), before[k]));
        // Square adds four figures, so whatever was appended starts at index 4.
        ExpectLines(f, 4, c.added);
    }
    // With no figures there is no start or end to compare and nothing to copy, so the array must
    // stay empty.
    CFigureArray empty;
    ExtendRingOverlap(empty, 5);
    EXPECT_EQ(empty.GetSizes(), 0);
}

TEST(RingOverlap, TrimCases) {
    struct Case {
        const char* name;
        double endX;
        double length;
        std::vector<Seg> left;
    };
    const std::vector<Seg> whole = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
    // Trimming works back from the end. For 15, the last side takes 10 and the third gives up the
    // other 5: it runs from (10, 10) towards (0, 10) and now stops at (5, 10). For 10.00002 the
    // same side loses only 0.00002 and stops at x 0.00002.
    const Case cases[] = {
        {"15: the last side and half the third", 0, 15, {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 5, 10}}},
        {"a negative length counts as its size", 0, -15, {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 5, 10}}},
        {"exactly one side", 0, 10, {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}},
        {"within 0.00001 of a side: that side goes",
         0,
         10 + 0.000005,
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}},
        {"just past that: a part of the next",
         0,
         10.00002,
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0.00002, 10}}},
        {"the whole ring", 0, 40, {}},
        {"longer than the ring", 0, 50, {}},
        {"nothing for 0", 0, 0, whole},
        {"open: unchanged",
         0.0001,
         15,
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0.0001, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFigureArray f;
        Square(f, 10, c.endX);
        TrimRingEnd(f, c.length);
        ExpectLines(f, 0, c.left);
    }
}

// A closed ring of n pieces round a centre: lines, circular arcs bulging either way, Beziers;
// or a whole ellipse.
void RandomRing(CFigureArray& f, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    // About one ring in eight is a single ellipse, whose only figure both starts and ends the
    // ring.
    if (rng() % 8 == 0) {
        const CDPoint c(u(rng) * 10, u(rng) * 10);
        // b is between 0.3 and 1 times a, so the root for the focus below never gets a negative
        // number. With a 10 and b 6 the focus lies 8 from the centre.
        const double a = 3 + 10 * u(rng), b = a * (0.3 + 0.7 * u(rng)), rot = 6 * u(rng);
        const CDPoint focus = c + CDPoint(std::sqrt(a * a - b * b), 0).GetRotate(rot);
        const CDPoint start = c + CDPoint(a * std::cos(1.0), b * std::sin(1.0)).GetRotate(rot);
        tagFIGURE e = EllipseFigure(c, focus, start);
        e.direction = WORD(rng() % 2);
        f.Add(e);
        return;
    }
    const int n = 2 + int(rng() % 7);
    std::vector<CDPoint> v;
    for (int k = 0; k < n; ++k) {
        // Each corner stays within the first 0.8 of its own sector, so the corners go round in
        // order and neighbours never coincide. With n 4 the first lies between 0 and 72 degrees,
        // the second between 90 and 162.
        const double t = 6.2831853 * (k + 0.8 * u(rng)) / n, r = 5 + 20 * u(rng);
        v.push_back(CDPoint(r * std::cos(t), r * std::sin(t)));
    }
    for (int k = 0; k < n; ++k) {
        // The modulo makes the last piece end on v[0] itself, so the ring closes exactly and not
        // just within the tolerance.
        const CDPoint p = v[k], q = v[(k + 1) % n];
        switch (rng() % 3) {
        case 0:
            f.Add(LineFigure(p, q));
            break;
        case 1: {
            const CDPoint mid = (p + q) * 0.5, d = q - p;
            const CDPoint normal(-d.y, d.x);
            // A centre on the perpendicular bisector is equally far from p and q, as a circular
            // arc needs; passing it as both foci makes the ellipse a circle. The normal is as long
            // as the chord, so the centre lies up to one chord length to either side.
            const CDPoint centre = mid + normal * (2 * u(rng) - 1);
            f.Add(ArcFigure(p, centre, centre, q, WORD(rng() % 2)));
            break;
        }
        default: {
            const CDPoint c[4] = {p, p + CDPoint(10 * u(rng) - 5, 10 * u(rng) - 5),
                                  q + CDPoint(10 * u(rng) - 5, 10 * u(rng) - 5), q};
            f.Add(BezierFigure(c));
            break;
        }
        }
    }
}

TEST(RingOverlap, ExtendAppendsTheLengthAskedForAndEndsOnTheRing) {
    std::mt19937 rng(117);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 600; ++round) {
        CFigureArray f;
        RandomRing(f, rng);
        const int n = f.GetSizes();
        const double ring = GetLineLength(f);
        // Lengths run up to 1.2 times the ring, so about one round in six asks for more than a
        // full turn and must get exactly one.
        const double length = ring * 1.2 * u(rng);
        ExtendRingOverlap(f, length);
        CFigureArray added;
        for (int k = n; k < f.GetSizes(); ++k)
            added.Add(f.GetAt(k));
        ASSERT_NEAR(GetLineLength(added), std::min(length, ring), 1e-9) << "round " << round;
        // Whole figures are copies; the last one ends on the ring at the length left.
        double done = 0;
        // The last added figure is left out because it may be only a part. The sum in done is
        // where that part begins.
        for (int k = 0; k + 1 < added.GetSizes(); ++k) {
            ASSERT_TRUE(Same(added.GetAt(k), f.GetAt(k)));
            done += GetLineLength(f.GetAt(k));
        }
        // From a full turn on the last figure is whole too, and a tiny length may add nothing;
        // neither has a cut end to check.
        if (length < ring && added.GetSizes() > 0) {
            const int k = added.GetSizes() - 1;
            const tagFIGURE part = added.GetAt(k), own = f.GetAt(k);
            const CDPoint end = part.P3, start = part.P0;
            EXPECT_EQ(start, CDPoint(own.P0));
            EXPECT_LT(GetDistToFigure(end, own), 1e-7) << "round " << round;
            CDPoint at, tangent;
            // The k-th added figure comes from the k-th of the ring, so the cut must lie length -
            // done along it. For 15 on sides of 10, done is 10 and the end lies 5 along the second
            // side.
            GetFigurePoint(own, at, tangent, length - done);
            EXPECT_NEAR(end.x, at.x, 1e-4) << "round " << round;
            EXPECT_NEAR(end.y, at.y, 1e-4);
        }
    }
}

TEST(RingOverlap, TrimLeavesTheRingLengthLessTheLength) {
    std::mt19937 rng(108);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 600; ++round) {
        CFigureArray f;
        RandomRing(f, rng);
        const std::vector<tagFIGURE> before = Figures(f);
        const double ring = GetLineLength(f);
        // Runs from -1.2 to 1.2 times the ring, so both signs and lengths beyond the ring occur.
        const double length = ring * (2.4 * u(rng) - 1.2);
        TrimRingEnd(f, length);
        const double left = std::fabs(length) < ring ? ring - std::fabs(length) : 0;
        ASSERT_NEAR(GetLineLength(f), left, 1e-9) << "round " << round;
        // A ring used up must leave an empty array, not a figure of no length.
        if (left == 0) EXPECT_EQ(f.GetSizes(), 0);
        for (int k = 0; k + 1 < f.GetSizes(); ++k)
            ASSERT_TRUE(Same(f.GetAt(k), before[k]));
        if (f.GetSizes() > 0) {
            // The last figure left may have been shortened, so only its start and the nearness of
            // its end to the old figure are checked.
            const tagFIGURE part = f.GetAt(f.GetSizes() - 1);
            EXPECT_EQ(CDPoint(part.P0), CDPoint(before[f.GetSizes() - 1].P0));
            EXPECT_LT(GetDistToFigure(part.P3, before[f.GetSizes() - 1]), 1e-7);
        }
    }
}

} // namespace
