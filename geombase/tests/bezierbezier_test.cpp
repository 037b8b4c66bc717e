/*
 * Tests the search for crossings of two cubic Beziers, along with helpers for cut lines, special
 * parameters, sub-curves and sorted parameter lists. Results are held against a file of high
 * precision crossings, a hash recorded over random pairs, small worked cases and a brute-force
 * polyline search. GetTwoSplinesInterPoints adds to the array it is given and returns how many
 * points it added, while the record form and the chain form replace what was there; tests clear or
 * prefill their arrays with that in mind.
 */
#include "geombase/bezierbezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/tests/oracle.h"

namespace {

using oracle::DistToBezier;
using oracle::PointArray;

// The fields follow the column order of the data file. The angle is in radians, as the test passes
// it straight to std::sin.
struct Crossing {
    double x, y, t, s, angle;
};

// One line of the data file: a name without spaces, eight coordinates for each curve, the number
// of crossings, then five numbers for each crossing.
struct Pair {
    std::string name;
    CDPoint a[4], b[4];
    std::vector<Crossing> crossings;
};

// bezier_crossings.txt, made by make_bezier_crossings.py (mpmath, resultants at 60 digits).
std::vector<Pair> LoadPairs() {
    std::vector<Pair> pairs;
    for (const std::string& line : oracle::DataLines("bezier_crossings.txt")) {
        std::istringstream is(line);
        Pair p;
        // Starting at 0 matters for a line that breaks off early: a stream that has already failed
        // leaves n as it is, and the resize below then makes an empty list.
        int n = 0;
        is >> p.name;
        for (CDPoint& q : p.a)
            is >> q.x >> q.y;
        for (CDPoint& q : p.b)
            is >> q.x >> q.y;
        is >> n;
        p.crossings.resize(static_cast<size_t>(n));
        for (Crossing& c : p.crossings)
            is >> c.x >> c.y >> c.t >> c.s >> c.angle;
        // A malformed or short line leaves the stream failed and is dropped without a message. The
        // caller's demand for at least 300 pairs is what notices a missing or damaged file.
        if (is) pairs.push_back(p);
    }
    return pairs;
}

// For an empty array this returns 1e300, so a crossing that was not found fails the distance check
// instead of passing it.
double Nearest(const PointArray& pts, double x, double y) {
    double best = 1e300;
    for (INT_PTR i = 0; i < pts.GetSize(); ++i)
        best = std::min(best, std::hypot(pts[i].x - x, pts[i].y - y));
    return best;
}

// Uses a fresh array for each call, because points already in the array would hold back equal ones
// and lower the count.
std::vector<CDPoint> Crossings(CDPoint* a, CDPoint* b) {
    PointArray out;
    GetTwoSplinesInterPoints(out, a, b);
    return std::vector<CDPoint>(out.GetData(), out.GetData() + out.GetSize());
}

// A reported point is a crossing when it lies within 1e-5 of both segments. Its distance from
// the exact crossing then grows as the crossing gets shallower: 1e-5 / sin(angle) for a point
// of one curve within 1e-5 of the other, plus the half-diagonal of the final 1e-5 box.
TEST(BezierBezierTest, CrossingsAgreeWithHighPrecisionReference) {
    const std::vector<Pair> pairs = LoadPairs();
    ASSERT_GE(pairs.size(), 300u);
    int crossings = 0;
    int withinOneE5 = 0;
    for (const Pair& p : pairs) {
        // The search gets the copy, and p remains the reference for the distances and for the
        // check that the control points were not changed.
        Pair q = p;
        PointArray out;
        const int n = GetTwoSplinesInterPoints(out, q.a, q.b);
        // The return value counts added points, so it equals the size here because out started
        // empty.
        EXPECT_EQ(n, out.GetSize()) << p.name;
        for (INT_PTR i = 0; i < out.GetSize(); ++i) {
            EXPECT_LT(DistToBezier(p.a, out[i]), 1e-5) << p.name << " point " << i;
            EXPECT_LT(DistToBezier(p.b, out[i]), 1e-5) << p.name << " point " << i;
        }
        bool allTransversal = true;
        for (const Crossing& c : p.crossings) {
            const double d = Nearest(out, c.x, c.y);
            // Below 0.05 rad, about 3 degrees, the position is too loosely fixed to test: the
            // allowance 1e-5 / sin(angle) has already grown to 2e-4. One such crossing also takes
            // the pair out of the exact count below, though its reported points still had to lie
            // on both curves.
            if (c.angle < 0.05) {
                allTransversal = false;
                continue;
            }
            ++crossings;
            if (d < 1e-5) ++withinOneE5;
            // The half-diagonal of a 1e-5 box is 0.71e-5, rounded up here to 0.75e-5. A
            // right-angled crossing may therefore be off by 1.75e-5 and one at 0.05 rad by about
            // 2.1e-4.
            EXPECT_LT(d, 1e-5 / std::sin(c.angle) + 0.75e-5) << p.name << " at " << c.x << ", " << c.y;
        }
        if (allTransversal) {
            EXPECT_EQ(n, int(p.crossings.size())) << p.name;
        }
        // The caller's control points are not changed.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(q.a[k].x, p.a[k].x);
            EXPECT_EQ(q.b[k].y, p.b[k].y);
        }
    }
    // Keeps the share tested next from being met by a handful of crossings.
    EXPECT_GT(crossings, 250);
    // Most crossings come out within 1e-5 of the exact point.
    EXPECT_GT(withinOneE5, crossings * 9 / 10);
}

// The crossings of 30,000 random pairs (control points in a 100 mm square placed at random in
// fields of 100, 400 and 2,000 mm, as the benchmark makes them), hashed pair by pair with every
// coordinate rounded to 1e-8 mm, against the hash recorded from the plain halving search: a
// change of the narrowing that adds, loses or moves a crossing changes it.
TEST(BezierBezierTest, RandomFieldsKeepTheirRecordedCrossings) {
    std::uniform_real_distribution<double> unit(0, 1);
    uint64_t hash = 1469598103934665603ull;
    // Turns the value into a whole number of 1e-8 steps, so 1.5 becomes 150000000, and feeds its
    // eight bytes in from the lowest up, with an xor and then a multiplication for each. Rounding
    // first keeps differences in the last bits of a double out of the hash, unless a value sits
    // right at a rounding border.
    auto mix = [&](double v) {
        const uint64_t bits = uint64_t(std::llround(v * 1e8));
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    int crossings = 0;
    PointArray out;
    for (double field : {100.0, 400.0, 2000.0}) {
        // The generator restarts with the same seed for each field, so the three fields hold the
        // same shapes at different spacing: a field of 100 gives offsets of 0 and heavy overlap,
        // 2000 spreads the curves thinly. The order of the draws is part of the recorded result;
        // one draw more or less changes the pairs after it.
        std::mt19937_64 fieldRng(20240611);
        for (int pair = 0; pair < 10000; ++pair) {
            CDPoint a[4], b[4];
            for (CDPoint* seg : {a, b}) {
                const double ox = (field - 100) * unit(fieldRng), oy = (field - 100) * unit(fieldRng);
                for (int i = 0; i < 4; ++i)
                    seg[i] = CDPoint(ox + 100 * unit(fieldRng), oy + 100 * unit(fieldRng));
            }
            // Without clearing, out[0] to out[n - 1] below would be points of earlier pairs, and a
            // new point equal to an old one would not be added.
            out.RemoveAll();
            const int n = GetTwoSplinesInterPoints(out, a, b);
            crossings += n;
            // Hashing the count as well as the points ties them to their pair, and the points go
            // in as reported, so a changed order alters the hash too.
            mix(n);
            for (int i = 0; i < n; ++i) {
                mix(out[i].x);
                mix(out[i].y);
            }
        }
    }
    // The plain total helps to read a failure: if it holds and the hash does not, look first for
    // points that moved or changed order.
    EXPECT_EQ(crossings, 8635);
    EXPECT_EQ(hash, 0x5e3a85b4ff2a3c62ull);
}

TEST(BezierBezierTest, RecordFormHasFlagsThreeAndLeavesControlPointsAlone) {
    CDPoint a[4] = {CDPoint(1000, 2000), CDPoint(1030, 2060), CDPoint(1070, 2060), CDPoint(1100, 2000)};
    CDPoint b[4] = {CDPoint(1000, 2040), CDPoint(1030, 1980), CDPoint(1070, 1980), CDPoint(1100, 2040)};
    const CDPoint keepA = a[1], keepB = b[2];
    CIntersectArray arr;
    // An old record with other values, placed here to show that this form replaces the content:
    // the size below is 2 and not 3.
    arr.Add(tagINTERSECTPOINT{CDPoint(7, 7), 16, 4, 0.5});
    ASSERT_EQ(GetPointsofSplineSplineIntersect(arr, a, b), 2);
    ASSERT_EQ(arr.GetSize(), 2);
    // The curves mirror each other about y = 2020 and are symmetric about x = 1050, so both
    // crossings have y = 2020 and their x values add up to 2100.
    const double xs[2] = {1011.904027050003583, 1088.095972949996417};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(arr[i].flags, 3);
        EXPECT_EQ(arr[i].index, 0);
        // The parameter is a fixed 0 in these records, not the place on the curve: the first
        // crossing really lies near t = 0.127. Callers have to work from the point.
        EXPECT_EQ(arr[i].parameter, 0.0);
        EXPECT_NEAR(arr[i].point.x, xs[i], 1.5e-5);
        EXPECT_NEAR(arr[i].point.y, 2020.0, 1.5e-5);
    }
    EXPECT_EQ(a[1].x, keepA.x);
    EXPECT_EQ(b[2].y, keepB.y);
}

TEST(BezierBezierTest, GatheringIntoOneArrayAddsNoDuplicates) {
    CDPoint a[4] = {CDPoint(0, 0), CDPoint(30, 60), CDPoint(70, 60), CDPoint(100, 0)};
    CDPoint b[4] = {CDPoint(0, 40), CDPoint(30, -20), CDPoint(70, -20), CDPoint(100, 40)};
    PointArray out;
    EXPECT_EQ(GetTwoSplinesInterPoints(out, a, b), 2);
    // The same two crossings are found again, but the return value counts additions, so it is 0.
    // Swapping the curves makes no difference.
    EXPECT_EQ(GetTwoSplinesInterPoints(out, a, b), 0);
    EXPECT_EQ(GetTwoSplinesInterPoints(out, b, a), 0);
    EXPECT_EQ(out.GetSize(), 2);
}

// Cases whose answer the search itself defines (contacts, straight parts, overlaps).
TEST(BezierBezierTest, ContactsStraightPartsAndTouchingBoxes) {
    // The points in want are compared by position, so they must be listed in the order in which
    // the search reports them. A tangent contact is expected as a point for the two bowls, where
    // both curves have their extreme at (0, 0), but not for the arch whose top at y = 30 touches a
    // straight piece.
    struct Case {
        const char* what;
        CDPoint a[4], b[4];
        std::vector<CDPoint> want;
    } cases[] = {
        {"boxes touching along an edge meet at the shared corner",
         {CDPoint(0, 0), CDPoint(3, 8), CDPoint(7, 9), CDPoint(10, 5)},
         {CDPoint(10, 5), CDPoint(13, 1), CDPoint(17, 0), CDPoint(20, 4)},
         {CDPoint(10, 5)}},
        {"boxes a hair apart",
         {CDPoint(0, 0), CDPoint(3, 8), CDPoint(7, 9), CDPoint(10, 5)},
         {CDPoint(10.000000001, 5), CDPoint(13, 1), CDPoint(17, 0), CDPoint(20, 4)},
         {}},
        {"a shared end point and a crossing further on (mpmath)",
         {CDPoint(0, 0), CDPoint(60, 0), CDPoint(100, 40), CDPoint(100, 100)},
         {CDPoint(0, 0), CDPoint(10, 50), CDPoint(40, 60), CDPoint(110, 70)},
         {CDPoint(0, 0), CDPoint(95.737751746804848, 67.863598144128398)}},
        {"horizontal and vertical straight pieces",
         {CDPoint(0, 50), CDPoint(30, 50), CDPoint(70, 50), CDPoint(100, 50)},
         {CDPoint(50, 0), CDPoint(50, 30), CDPoint(50, 70), CDPoint(50, 100)},
         {CDPoint(50, 50)}},
        {"a curve crossing a slanted straight piece",
         {CDPoint(0, 0), CDPoint(30, 30), CDPoint(60, 60), CDPoint(90, 90)},
         {CDPoint(0, 60), CDPoint(30, 0), CDPoint(60, 0), CDPoint(90, 60)},
         {CDPoint(24.41578015096478, 24.41578015096478)}},
        {"a crossing at the top of an arch, where both are cut into pieces, comes once",
         {CDPoint(0, 0), CDPoint(30, 60), CDPoint(70, 60), CDPoint(100, 0)},
         {CDPoint(50, 0), CDPoint(40, 30), CDPoint(60, 60), CDPoint(50, 90)},
         {CDPoint(50, 45)}},
        {"a small straight piece written as a Bezier crossing a small curve at a right angle "
         "(the direction test holds for any rates this small)",
         {CDPoint(0, 0), CDPoint(0, 0), CDPoint(1e-3, 1e-3), CDPoint(1e-3, 1e-3)},
         {CDPoint(0, 1e-3), CDPoint(1e-4, 3e-4), CDPoint(3e-4, 1e-4), CDPoint(1e-3, 0)},
         {CDPoint(2.75e-4, 2.75e-4)}},
        {"a straight piece touching a bump is no crossing",
         {CDPoint(0, 0), CDPoint(20, 40), CDPoint(80, 40), CDPoint(100, 0)},
         {CDPoint(0, 30), CDPoint(30, 30), CDPoint(70, 30), CDPoint(100, 30)},
         {}},
        {"the same turned by 0.5 rad: the touching point inside a monotone piece is no crossing either",
         {CDPoint(0.0, 0.0), CDPoint(-1.625370306360665, 44.691813247698974),
          CDPoint(51.0295834070617, 73.45734556395115), CDPoint(87.75825618903727, 47.942553860420304)},
         {CDPoint(-14.38276615812609, 26.327476856711183), CDPoint(11.944710698585093, 40.710243014837275),
          CDPoint(47.04801317420001, 59.88726455900539), CDPoint(73.37549003091118, 74.27003071713149)},
         {}},
        {"two bowls touching at their common lowest point",
         {CDPoint(-3, 3), CDPoint(-1, -1), CDPoint(1, -1), CDPoint(3, 3)},
         {CDPoint(-3, -3), CDPoint(-1, 1), CDPoint(1, 1), CDPoint(3, -3)},
         {CDPoint(0, 0)}},
    };
    for (Case& c : cases) {
        std::vector<CDPoint> got = Crossings(c.a, c.b);
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-5) << c.what;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-5) << c.what;
        }
    }
}

// Overlapping curves have endless common points, so there is no exact answer to compare with. The
// test asks for a short list of points on both curves that includes the ends of the shared
// stretch.
TEST(BezierBezierTest, OverlappingPiecesReportPointsOnBothAndEndQuickly) {
    CDPoint arch[4] = {CDPoint(0, 0), CDPoint(30, 60), CDPoint(70, 60), CDPoint(100, 0)};
    CDPoint same[4] = {arch[0], arch[1], arch[2], arch[3]};
    CDPoint reversed[4] = {arch[3], arch[2], arch[1], arch[0]};
    CDPoint middle[4];
    // The piece from 0.2 to 0.7 has both ends inside the arch, whereas the other two curves share
    // the arch's own ends.
    GetSplitSpline(middle, arch, 0.2, 0.7);
    CDPoint* others[3] = {same, reversed, middle};
    for (CDPoint* other : others) {
        std::vector<CDPoint> got = Crossings(arch, other);
        ASSERT_FALSE(got.empty());
        EXPECT_LE(got.size(), 4u);
        for (const CDPoint& p : got) {
            EXPECT_LT(DistToBezier(arch, p), 1e-5);
            EXPECT_LT(DistToBezier(other, p), 1e-5);
        }
        // The ends of the shorter curve are among the contacts.
        for (const CDPoint& end : {other[0], other[3]}) {
            bool found = false;
            for (const CDPoint& p : got)
                found = found || p == end;
            EXPECT_TRUE(found) << end.x << ", " << end.y;
        }
    }
}

// A line inside a piece's extent that the cubic solver misses through rounding (here a
// kilometre-long piece, 1.2e-5 from its end) leaves no crossing record: the pair is finished
// with the centre of the overlap instead of reading an empty list.
// A cut line between the x of a monotone piece's ends always meets it: the crossing is
// bracketed by the ends, so rounding in the cubic's coefficients cannot lose it (a closed form
// did, 1.2e-5 before the end of this long piece).
TEST(BezierBezierTest, CutLineBetweenThePieceEndsAlwaysFindsItsCrossing) {
    // The line lies 1.2e-5 before the end of the piece. That is just outside the 1e-5 within which
    // a line counts as passing through an end, so a real crossing has to be computed and the
    // result is 1 rather than -1.
    const double X = 3633518.8559827693;
    CDPoint a[4] = {CDPoint(0, 0), CDPoint(1211172.9519942524, 0), CDPoint(2422345.9039885048, 1e6 / 3),
                    CDPoint(3633518.8559950399, 1e6)};
    CIntersectArray crossings;
    CDPoint line(X, 0);
    ASSERT_EQ(GetSplineVLineInterPoints(crossings, line, line, a), 1);
    // The record carries the line's own x unchanged instead of one evaluated from the parameter,
    // hence the exact comparison.
    EXPECT_EQ(crossings[0].point.x, X);
    // The control points' x values are almost evenly spaced, so x is nearly proportional to t and
    // the expected parameter is about 1 - 3e-12.
    EXPECT_GT(crossings[0].parameter, 0.99999);
    EXPECT_LE(crossings[0].parameter, 1.0);
    const oracle::Pt at = oracle::BezierAt(a, crossings[0].parameter);
    EXPECT_NEAR(static_cast<double>(at.x), X, 1e-6);
    EXPECT_NEAR(static_cast<double>(at.y), crossings[0].point.y, 1e-6);
}

// Values at most 1e-5 from 0 or 1, or outside that range, give way to the ends, and near
// duplicates keep the smaller one. In the third case 1e-5, 1.0, 1.2 and -0.1 disappear and
// 0.3000099 merges into 0.3, which leaves 0, 0.3 and 1.
TEST(BezierBezierTest, SortAndAddEndsKeepsDistinctInnerValues) {
    struct Case {
        std::vector<double> in, want;
    } cases[] = {
        {{}, {0, 1}},
        {{0.5, 0.2, 0.200001}, {0, 0.2, 0.5, 1}},
        {{1e-5, 0.3, 0.3000099, 1.0, 1.2, -0.1}, {0, 0.3, 1}},
        {{0.9, 0.1, 0.5, 0.7, 0.3, 0.6, 0.2, 0.8, 0.4, 0.05},
         {0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
    };
    for (Case& c : cases) {
        // The result is written over the input with two ends added, so the buffer needs two places
        // more than there are values. The last case uses all of it: ten values become twelve.
        double buf[12] = {};
        std::copy(c.in.begin(), c.in.end(), buf);
        const int n = SortAndAddEnds(buf, int(c.in.size()));
        ASSERT_EQ(n, int(c.want.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(buf[i], c.want[size_t(i)]);
    }
}

TEST(BezierBezierTest, SpecialPointsAreWhereADerivativeVanishes) {
    CDPoint straight[4] = {CDPoint(0, 0), CDPoint(10, 5), CDPoint(20, 10), CDPoint(30, 15)};
    // Six is the most there can be: x' and y' are quadratic with up to two roots each, and x'' and
    // y'' are linear with one each.
    double t[6];
    // Here the second derivatives are zero everywhere and the first ones nowhere, and a derivative
    // that vanishes along the whole curve adds no point.
    EXPECT_EQ(GetSplineSpecPoint(t, straight), 0);

    CDPoint segs[][4] = {
        {CDPoint(0, 0), CDPoint(40, 120), CDPoint(60, -120), CDPoint(100, 0)}, // y turns twice
        {CDPoint(0, 0), CDPoint(120, 10), CDPoint(-20, 20), CDPoint(100, 30)}, // x turns back
        {CDPoint(0, 0), CDPoint(30, 60), CDPoint(70, 60), CDPoint(100, 0)},    // y' and x'' at 0.5
    };
    // In the first curve y' has two roots while x'' and y'' both vanish at 0.5, making 4. In the
    // second x' gives two and x'' one, while y is linear and gives none. In the third y' and x''
    // meet at 0.5 and are listed twice.
    const int want[] = {4, 3, 2}; // duplicates stay
    for (int s = 0; s < 3; ++s) {
        const int n = GetSplineSpecPoint(t, segs[s]);
        EXPECT_EQ(n, want[s]) << s;
        const CDPoint* p = segs[s];
        for (int i = 0; i < n; ++i) {
            // Parameters near 0 and 1 are left out, as those ends are added later by
            // SortAndAddEnds.
            EXPECT_GT(t[i], 1e-5);
            EXPECT_LT(t[i], 0.99999);
            // The first and second derivatives of the Bernstein form at t.
            const double u = t[i];
            const oracle::Pt d1 = oracle::BezierRateAt(p, u);
            auto d2 = [&](double p0, double p1, double p2, double p3) {
                return 6 * ((1 - u) * (p2 - 2 * p1 + p0) + u * (p3 - 2 * p2 + p1));
            };
            // The function does not say which derivative vanished, so it is enough that the
            // smallest of the four is zero at t.
            const double m = std::min({std::fabs(double(d1.x)), std::fabs(double(d1.y)),
                                       std::fabs(d2(p[0].x, p[1].x, p[2].x, p[3].x)),
                                       std::fabs(d2(p[0].y, p[1].y, p[2].y, p[3].y))});
            EXPECT_LT(m, 1e-9) << s << " t " << t[i];
        }
    }
}

TEST(BezierBezierTest, SplitSplineTracesThePartBetweenTheParameters) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(40, 120), CDPoint(60, -120), CDPoint(100, 0)};
    // The span 0.7 to 0.2 must give the same part as 0.2 to 0.7: the result runs from the smaller
    // parameter to the larger whichever comes first.
    const double spans[][2] = {{0.2, 0.7}, {0.7, 0.2}, {0, 0.4}, {0.35, 1}, {0, 1}};
    for (const auto& span : spans) {
        CDPoint part[4];
        GetSplitSpline(part, seg, span[0], span[1]);
        const double lo = std::min(span[0], span[1]), hi = std::max(span[0], span[1]);
        // Steps of 0.125 are exact in binary, so u reaches 1 exactly; the small excess in the
        // limit is just a margin.
        for (double u = 0; u <= 1.0001; u += 0.125) {
            const auto want = oracle::BezierAt(seg, lo + (hi - lo) * u);
            const auto got = oracle::BezierAt(part, u);
            EXPECT_NEAR(double(got.x), double(want.x), 1e-9);
            EXPECT_NEAR(double(got.y), double(want.y), 1e-9);
        }
    }
    CDPoint whole[4];
    // For the full span the control points must come back unchanged, with no rounding from the
    // splitting.
    GetSplitSpline(whole, seg, 0, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(whole[i].x == seg[i].x && whole[i].y == seg[i].y);
}

TEST(BezierBezierTest, CutLinesAndThePointInTheOverlap) {
    CDPoint seg[4] = {CDPoint(0, 0), CDPoint(40, 120), CDPoint(60, -120), CDPoint(100, 0)};
    CIntersectArray cr;
    // The line x = 0.000005 is within 1e-5 of the segment's start. The result is then -1, which is
    // not a count, and one record with parameter 0 is added all the same.
    CDPoint p(0.000005, 7), unused;
    EXPECT_EQ(GetSplineVLineInterPoints(cr, p, unused, seg), -1);
    ASSERT_EQ(cr.GetSize(), 1);
    EXPECT_EQ(cr[0].parameter, 0.0);
    p = CDPoint(3, 0.000009);
    EXPECT_EQ(GetSplineHLineInterPoints(cr, p, unused, seg), -1); // appends
    ASSERT_EQ(cr.GetSize(), 2);
    EXPECT_EQ(cr[1].parameter, 0.0);

    cr.RemoveAll();
    // Here y(t) = 360 t (1 - t)(1 - 2t), which climbs to about 34.6, returns to 0 at t = 0.5 and
    // stays below it until the end. So y = 10 is met twice, both times in the first half.
    p = CDPoint(30, 10);
    EXPECT_EQ(GetSplineHLineInterPoints(cr, p, unused, seg), 2); // y = 10 crosses twice
    for (INT_PTR i = 0; i < cr.GetSize(); ++i) {
        EXPECT_EQ(cr[i].flags, 3);
        EXPECT_EQ(cr[i].point.y, 10.0);
        const auto on = oracle::BezierAt(seg, cr[i].parameter);
        EXPECT_NEAR(double(on.x), cr[i].point.x, 1e-9);
        EXPECT_NEAR(double(on.y), 10.0, 1e-9);
    }

    // The centre of this rectangle is (30, 10), the answer when no record can be used.
    CDRect rect(20, 0, 40, 20);
    CIntersectArray one;
    one.Add(tagINTERSECTPOINT{CDPoint(90, 90), 3, 0, 0.1});
    EXPECT_EQ(GetInterPointInRect(one, rect).x, 90.0); // the only record, even outside
    CIntersectArray several;
    several.Add(tagINTERSECTPOINT{CDPoint(90, 90), 3, 0, 0.1});
    // This point is 0.000009 beyond the right edge, still inside the slack, and it comes before a
    // point that lies properly inside, so the order of the records decides.
    several.Add(tagINTERSECTPOINT{CDPoint(40.000009, 5), 3, 0, 0.2});
    several.Add(tagINTERSECTPOINT{CDPoint(30, 5), 3, 0, 0.3});
    EXPECT_EQ(GetInterPointInRect(several, rect).x, 40.000009); // the first inside, with slack
    // Leaves the record at (90, 90), and the next line adds a second one outside. Two are needed,
    // because a single record would be returned without looking at the rectangle.
    several.RemoveAt(1, 2);
    several.Add(tagINTERSECTPOINT{CDPoint(0, 0), 3, 0, 0.3});
    EXPECT_EQ(GetInterPointInRect(several, rect).x, 30.0); // none inside: the centre
    CIntersectArray none;
    EXPECT_EQ(GetInterPointInRect(none, rect).y, 10.0);
}

TEST(BezierBezierTest, ChainsCrossingAtAJointGiveOnePoint) {
    PointArray first, second, out;
    // Two straight-ish segments meeting at (50, 50), and a curve through that joint.
    const CDPoint c1[] = {CDPoint(0, 0),   CDPoint(20, 18), CDPoint(35, 36),  CDPoint(50, 50),
                          CDPoint(65, 64), CDPoint(80, 82), CDPoint(100, 100)};
    const CDPoint c2[] = {CDPoint(0, 100), CDPoint(30, 80), CDPoint(40, 60), CDPoint(50, 50),
                          CDPoint(60, 40), CDPoint(70, 20), CDPoint(100, 0)};
    for (const CDPoint& p : c1)
        first.Add(p);
    for (const CDPoint& p : c2)
        second.Add(p);
    // A point from before, which the chain form is expected to remove.
    out.Add(CDPoint(-1, -1));
    EXPECT_EQ(GetSplineSplineIntPoints(out, first, second), 1);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_NEAR(out[0].x, 50, 1e-5);
    EXPECT_NEAR(out[0].y, 50, 1e-5);
}

} // namespace

namespace {

// Segments that share an end point: the shared point is reported once and every other crossing
// is found, as a dense polyline of both segments finds it away from that point.
TEST(BezierBezierTest, SegmentsSharingAnEndReportItOnceAndTheirOtherCrossings) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 100);
    // With 600 steps on both curves the search below compares 360,000 pairs of chords for each
    // pair of curves.
    constexpr int kSteps = 600;
    int checked = 0;
    for (int k = 0; k < 150; ++k) {
        CDPoint a[4], b[4];
        for (CDPoint& p : a)
            p = CDPoint(u(rng), u(rng));
        // The second curve starts exactly where the first one ends, which creates the shared
        // point.
        b[0] = a[3];
        for (int i = 1; i < 4; ++i)
            b[i] = CDPoint(u(rng), u(rng));
        const CDPoint shared = a[3];
        const std::vector<CDPoint> got = Crossings(a, b);
        int atShared = 0;
        std::vector<CDPoint> others;
        for (const CDPoint& p : got) {
            // Points within 1e-4 of the shared end are counted as that end and the rest as
            // crossings of their own. Exactly one may fall in the first group.
            if (std::hypot(p.x - shared.x, p.y - shared.y) < 1e-4)
                ++atShared;
            else
                others.push_back(p);
            EXPECT_LT(DistToBezier(a, p), 1e-5) << k;
            EXPECT_LT(DistToBezier(b, p), 1e-5) << k;
        }
        EXPECT_EQ(atShared, 1) << k;

        // Polyline crossings more than 0.01 from the shared point, at angles above 2 degrees.
        std::vector<oracle::Pt> pa(kSteps + 1), pb(kSteps + 1);
        for (int i = 0; i <= kSteps; ++i) {
            pa[size_t(i)] = oracle::BezierAt(a, oracle::real(i) / kSteps);
            pb[size_t(i)] = oracle::BezierAt(b, oracle::real(i) / kSteps);
        }
        std::vector<oracle::Pt> reference;
        bool shallow = false;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                // Solves p + t r = q + v s for two chords by cross products; den is the cross
                // product of their directions and is zero when they are parallel.
                const oracle::Pt p = pa[size_t(i)], r{pa[size_t(i) + 1].x - p.x, pa[size_t(i) + 1].y - p.y};
                const oracle::Pt q = pb[size_t(j)], s{pb[size_t(j) + 1].x - q.x, pb[size_t(j) + 1].y - q.y};
                const oracle::real den = r.x * s.y - r.y * s.x;
                if (den == 0) continue;
                const oracle::real t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / den;
                const oracle::real v = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / den;
                // The ranges include 0 but not 1, so a crossing that falls on a vertex belongs to
                // the chord that starts there and is not counted twice.
                if (t < 0 || t >= 1 || v < 0 || v >= 1) continue;
                const oracle::Pt x{p.x + t * r.x, p.y + t * r.y};
                if (oracle::Dist(x, shared) < 0.01) continue;
                const oracle::real sine =
                    std::fabs(den) / (oracle::Hypot(r.x, r.y) * oracle::Hypot(s.x, s.y));
                // Chords crossing at less than 2 degrees may cross more or less often than the
                // curves do, so the pair is left out of the comparison. Its points have still been
                // checked against both curves above.
                if (sine < std::sin(2 * 3.14159265358979 / 180)) shallow = true;
                reference.push_back(x);
            }
        if (shallow) continue;
        ++checked;
        // The counts are compared first; with equal counts, a point near each reference crossing
        // then shows that none was missed.
        ASSERT_EQ(others.size(), reference.size()) << k;
        for (const oracle::Pt& x : reference) {
            double best = 1e300;
            for (const CDPoint& p : others)
                best = std::min(best, double(oracle::Dist(x, p)));
            // The reference is itself approximate. Chords over 1/600 of the parameter can stray
            // about 6e-4 from curves of this size, and a slanted crossing enlarges that, so the
            // bound is far wider than the 1e-5 used elsewhere.
            EXPECT_LT(best, 5e-3) << k;
        }
    }
    // Limits how many of the 150 pairs may be skipped as shallow, so the comparison cannot quietly
    // run on just a few.
    EXPECT_GT(checked, 120);
}

} // namespace
