/*
 * Checks the router planner, its corner and jump limits and the path preparation against worked
 * numbers. Planner builds a pulse table in its constructor and passes it to PlanRouterMoves with
 * each path, so expected indices are looked up in the same table the planner was given. The
 * resulting records are judged by their fields or, once AsRecord has turned them into raw words,
 * replayed by jobtest::RunRecord over copies of that table. The RouterPathPreparation tests call
 * their functions directly and need no table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "jobwriters/millplanner/millplanner.h"
#include "jobwriters/tests/controllerjobreader.h"
#include "jobwriters/tests/jobfixtures.h"

namespace {

// The constructor builds seps and counts from speed. A test that changes speed or device
// afterwards reaches the planner through Plan but leaves the table as it was built.
struct Planner {
    tagDEVICEPARA device = jobtest::Device320();
    tagSPEEDPARA speed = jobtest::CurveSpeed();
    tagSPEEDRULER ruler{};
    double ratios[3] = {1, 1, 1};
    CDWordArray seps;
    CWordArray counts;
    Planner() { BuildRouterPulseTable(seps, counts, speed, 1.0 / 320); }
    CRouterRecords Plan(std::vector<CV3DDPoint> pts, int mode) {
        CRouterPoints p;
        for (const auto& q : pts)
            p.Add(q);
        CRouterRecords out;
        PlanRouterMoves(device, speed, ruler, ratios, out, p, seps, counts, mode);
        return out;
    }
    // Narrows each separation to 16 bits for RunRecord; one above 65535 would lose its high bits.
    std::vector<uint16_t> Seps() const {
        std::vector<uint16_t> v;
        for (INT_PTR i = 0; i < seps.GetSize(); ++i)
            v.push_back(uint16_t(seps[i]));
        return v;
    }
    std::vector<uint16_t> Counts() const {
        return std::vector<uint16_t>(counts.GetData(), counts.GetData() + counts.GetSize());
    }
    // Clock ticks between pulses, rounded to the nearest tick: 10 mm/s is 3200 pulses per second,
    // and 16000000 / 3200 = 5000. The speed must not be 0.
    unsigned SepOfSpeed(double mmPerS) const {
        return unsigned(std::trunc(16000000.0 / (320 * mmPerS) + 0.5));
    }
};

// Copies the 16 bytes as they lie in memory, so RunRecord works on the stored layout and not on
// the named fields.
jobtest::Record AsRecord(const jobfile::MotionRecord& r) {
    jobtest::Record out;
    std::memcpy(out.w, &r, 16);
    return out;
}

} // namespace

TEST(RouterPlanner, LongLinesSplitIntoRecordsOfAtMost30000Pulses) {
    Planner p;
    // 70000 pulses need three records, since two would hold 35000 each. They are shared evenly, as
    // 23334 + 23333 + 23333 and not 30000 + 30000 + 10000, hence the tolerance of 1 below.
    const double len = 70000.0 / 320;
    const auto recs = p.Plan({CV3DDPoint(0, 0, 0), CV3DDPoint(len, 0, 0)}, 0);
    ASSERT_EQ(recs.GetSize(), 3);
    int sum = 0;
    for (INT_PTR i = 0; i < recs.GetSize(); ++i) {
        EXPECT_NEAR(recs[i].countX, 23334, 1);
        EXPECT_EQ(recs[i].axis, 0);
        // All three direction bits are on although only x moves: an axis at rest keeps its bit
        // set.
        EXPECT_EQ(recs[i].directions, 7);
        sum += recs[i].countX;
    }
    EXPECT_EQ(sum, 70000);
}

TEST(RouterPlanner, CornerSpeeds) {
    Planner p;
    const double r[3] = {1, 1, 1};
    // A right angle (D = sqrt 2 > 1) stops; a straight joint keeps vmax; a shallow turn is capped
    // by the corner factor.
    EXPECT_EQ(GetRouterCornerSpeed(C3DDPoint(1, 0, 0), C3DDPoint(0, 1, 0), r, p.device, 100, p.speed, p.seps),
              0.0);
    // The second vector is twice as long, so a difference in length alone must not slow a straight
    // joint.
    EXPECT_EQ(GetRouterCornerSpeed(C3DDPoint(1, 0, 0), C3DDPoint(2, 0, 0), r, p.device, 100, p.speed, p.seps),
              100.0);
    const double a = 10 * 3.14159265 / 180;
    const double shallow = GetRouterCornerSpeed(C3DDPoint(1, 0, 0), C3DDPoint(std::cos(a), std::sin(a), 0), r,
                                                p.device, 100, p.speed, p.seps);
    // 5 / sin 10 degrees is about 28.79, well below the vmax of 100, so the corner factor decides.
    EXPECT_NEAR(shallow, 5.0 / std::sin(a), 1e-9);
    // With z in a joint the speed is also bounded by the Z corner limit.
    const double withZ = GetRouterCornerSpeed(C3DDPoint(1, 0, 0.1), C3DDPoint(std::cos(a), std::sin(a), 0.1),
                                              r, p.device, 100, p.speed, p.seps);
    EXPECT_LE(withZ, 30.0);
    EXPECT_GE(withZ, 0.0);
    EXPECT_TRUE(IsSameDirection3D(C3DDPoint(1, 1, 0), C3DDPoint(2, 2, 0)));
    // 0.01 across for 1 along is a turn of about 0.57 degrees, already too much to pass as the
    // same direction.
    EXPECT_FALSE(IsSameDirection3D(C3DDPoint(1, 0, 0), C3DDPoint(1, 0.01, 0)));
    EXPECT_TRUE(IsSameDirection3D(C3DDPoint(0, 0, 0), C3DDPoint(0, 0, 0)));
}

TEST(RouterPlanner, AxisJumpRules) {
    // a and b are the velocities on either side of the joint, c is the allowance. Some rows sit on
    // both sides of a threshold: for b = 8 and c = 5 it is 3.25, so a = 3 fails and a = 4 passes.
    struct {
        double a, b, c;
        int allowed;
    } cases[] = {
        {10, 12, 5, 1},   // same direction: 10 + 25/10 > 12
        {10, 13, 5, 0},   // 12.5 < 13
        {-10, -12, 5, 1}, // both negative are turned
        {3, 4, 5, 1},     // both within the allowance
        {3, 8, 5, 0},     // (8 - 25/8) x 2/3 = 3.25 > 3
        {4, 8, 5, 1},     // 3.25 < 4
        {-1, 1, 3, 1},    // reversal: 1 - 3 < -1
        {-1, 4, 3, 0},    // 4 - 9/4 = 1.75 > -1
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAxisJumpAllowed(c.a, c.b, c.c, 1.0 / 320, 40000), c.allowed) << c.a << " " << c.b;
    // A zero velocity takes the table's start speed: 1/320 x 16e6 / 40000 = 1.25.
    EXPECT_EQ(IsAxisJumpAllowed(0, 2.0, 1, 1.0 / 320, 40000), 1); // 1.25 + 1 / 1.25 = 2.05 > 2
    EXPECT_EQ(IsAxisJumpAllowed(0, 2.1, 1, 1.0 / 320, 40000), 0);
}

TEST(RouterPlanner, SpeedLimitsOfRecords) {
    Planner p;
    // Raised so that the lift speed does not undercut the 10 mm/s expected of the upward move.
    p.device.nZLiftSpeed = 1000;
    auto topSep = [&](const CRouterRecords& r, INT_PTR i) { return p.seps[int16_t(r[i].topStep)]; };
    auto nearest = [&](unsigned s) { return FindNearestPulseSep(p.seps, s); };
    // A long move in z only: up at dLowSpeed, down at dWorkSpeed.
    {
        const auto up = p.Plan({CV3DDPoint(0, 0, 0), CV3DDPoint(0, 0, 50)}, 1);
        ASSERT_EQ(up.GetSize(), 1);
        EXPECT_EQ(int16_t(up[0].topStep), nearest(p.SepOfSpeed(10.0)));
        EXPECT_EQ(up[0].axis, 2 | 0x80);
        const auto down = p.Plan({CV3DDPoint(0, 0, 50), CV3DDPoint(0, 0, 0)}, 0);
        ASSERT_EQ(down.GetSize(), 1);
        // 1000 mm/s is 320000 pulses per second, a separation of 50. If the table ends above that,
        // FindNearestPulseSep gives its last index.
        EXPECT_EQ(int16_t(down[0].topStep), nearest(p.SepOfSpeed(std::min(1000.0, 1e9))));
        EXPECT_EQ(down[0].axis, 2);
        // Value 4 is the z direction bit, cleared when z falls.
        EXPECT_EQ(down[0].directions & 4, 0);
    }
    // Rising at 45 degrees under a Z speed of 10: 14.14 mm/s along the segment.
    {
        p.device.nZLiftSpeed = 10;
        p.speed.dMoveSpeed = 100;
        const auto r = p.Plan({CV3DDPoint(0, 0, 0), CV3DDPoint(60, 0, 60)}, 0);
        ASSERT_EQ(r.GetSize(), 1);
        const double v = 10 / std::sin(3.14159265 / 4);
        EXPECT_NEAR(v, 14.14, 0.01);
        // x and z share the motion equally, so the main axis runs at v x sqrt(0.5) = 10 mm/s, or
        // 3200 pulses per second. The limit is thus a separation of 5000; using 14.14 mm/s
        // directly would give 3536.
        const unsigned lim = unsigned(std::trunc(16000000.0 / std::round(v * std::sqrt(0.5) * 320) + 0.5));
        EXPECT_EQ(int16_t(r[0].topStep), nearest(lim));
        EXPECT_LE(topSep(r, 0), p.seps[nearest(lim)]);
    }
    // Ties of the main axis go to the lower axis; work records carry bit 7, entry moves never.
    {
        // A fresh Planner drops the lift and move speeds set above.
        p = Planner();
        const auto w = p.Plan({CV3DDPoint(0, 0, 0), CV3DDPoint(5.0 / 320, 5.0 / 320, 0)}, 1);
        ASSERT_EQ(w.GetSize(), 1);
        EXPECT_EQ(w[0].axis, 0x80);
        const auto e = p.Plan({CV3DDPoint(0, 0, 0), CV3DDPoint(5.0 / 320, 5.0 / 320, 5.0 / 320)}, 0);
        ASSERT_EQ(e.GetSize(), 1);
        EXPECT_EQ(e[0].axis, 0);
    }
}

TEST(RouterPlanner, RightAngleStopsBetweenItsRecords) {
    Planner p;
    // Each leg is 20 mm, or 6400 pulses, and fits in one record, so two records mean one per leg.
    const auto r = p.Plan({CV3DDPoint(0, 0, 0), CV3DDPoint(20, 0, 0), CV3DDPoint(20, 20, 0)}, 0);
    ASSERT_EQ(r.GetSize(), 2);
    // The first ends and the second starts at the slowest entry: both ramps run from entry 0.
    const auto seps = p.Seps(), counts = p.Counts();
    for (INT_PTR i = 0; i < 2; ++i) {
        const auto run = jobtest::RunRecord(AsRecord(r[i]), seps, counts, 2047, true);
        EXPECT_TRUE(run.ok) << run.why;
    }
    EXPECT_EQ(r[1].startStep, 0);
    // The first record decelerates to entry 0: it starts fast and ends at the slowest entry.
    EXPECT_EQ(r[0].startStep, 0);
}

TEST(RouterPlanner, RecordIndicesSpendExactlyTheSegmentsPulses) {
    Planner p;
    const auto seps = p.Seps(), counts = p.Counts();
    // A fixed seed and raw mt19937 output repeat the same draws on each run, so the trial number
    // in a failure message is enough to find the case again.
    std::mt19937 rng(7);
    const int n = int(p.seps.GetSize());
    for (int trial = 0; trial < 3000; ++trial) {
        const int N = 1 + int(rng() % 40000);
        int idx[3] = {int(rng() % n), int(rng() % n), int(rng() % n)};
        // Separations fall as the index rises, so sorted indices give slower >= faster >= limit.
        std::sort(idx, idx + 3);
        const int is = idx[0], iff = idx[1], il = idx[2];
        const unsigned slower = p.seps[is], faster = p.seps[iff], limit = p.seps[il];
        const unsigned top = GetRouterTopSep(p.seps, p.counts, N, slower, faster, limit);
        jobfile::MotionRecord rec;
        rec.countX = uint16_t(std::min(N, 30000));
        rec.topStep = uint16_t(FindNearestPulseSep(p.seps, top));
        // The top may be neither slower than the faster end nor faster than the limit.
        ASSERT_GE(int(rec.topStep), iff);
        ASSERT_LE(int(rec.topStep), il);
        const bool acc = rng() % 2;
        FillRouterRecordIndices(rec, rec.countX, slower, faster, p.seps, p.counts, acc);
        const auto run = jobtest::RunRecord(AsRecord(rec), seps, counts, il, true);
        ASSERT_TRUE(run.ok) << "trial " << trial << ": " << run.why << " N " << rec.countX << " " << is << " "
                            << iff << " " << il;
        // An accelerating record begins at its slower end, a decelerating one at its faster end.
        // topStep is read after the fill, so the start is compared with the top the record ends up
        // with.
        EXPECT_EQ(int(rec.startStep), acc ? is : std::min<int>(iff, rec.topStep));
    }
}

TEST(RouterPathPreparation, PathClasses) {
    CRouterPoints raster, deep, circle;
    double y = 0;
    for (int line = 0; line < 10; ++line, y += 0.5) {
        const double x0 = line % 2 ? 50 : 0, x1 = line % 2 ? 0 : 50;
        const double z = line < 7 ? -1.0 - 0.1 * line : -1.0;
        raster.Add(CV3DDPoint(x0, y, -1));
        raster.Add(CV3DDPoint(x1, y, -1));
        deep.Add(CV3DDPoint(x0, y, z));
        deep.Add(CV3DDPoint(x1, y, z));
    }
    for (int i = 0; i <= 72; ++i)
        circle.Add(CV3DDPoint(10 * std::cos(i * 3.14159265 / 36), 10 * std::sin(i * 3.14159265 / 36), -1));
    EXPECT_EQ(ClassifyRouterPath(raster), 1);
    EXPECT_EQ(ClassifyRouterPath(deep), 2);
    EXPECT_EQ(ClassifyRouterPath(circle), 0);
    CRouterPoints one, none;
    one.Add(CV3DDPoint(1, 1, 1));
    EXPECT_EQ(ClassifyRouterPath(one), 0);
    EXPECT_EQ(ClassifyRouterPath(none), 0);
}

TEST(RouterPathPreparation, ArcSpeedsByRadius) {
    tagSPEEDPARA s{};
    // The last two bands stay empty and must not count: radius 12 gets 40, not 0.
    // LimitRampBandCounts reads the same two arrays as speeds and ramp lengths.
    const int radii[5] = {2, 5, 10, 0, 0}, speeds[5] = {10, 20, 40, 0, 0};
    for (int k = 0; k < 5; ++k)
        s.nBandValue[k] = radii[k], s.nBandLimit[k] = speeds[k];
    // Halfway between radii 2 and 5: 10 + (1.5 / 3) x 10 = 15.
    EXPECT_DOUBLE_EQ(GetRouterArcSpeed(s, 3.5, 100), 15);
    EXPECT_DOUBLE_EQ(GetRouterArcSpeed(s, 12, 100), 40);
    EXPECT_DOUBLE_EQ(GetRouterArcSpeed(s, 1, 100), 10);
    EXPECT_DOUBLE_EQ(GetRouterArcSpeed(s, 2, 100), 10);  // on the first radius
    EXPECT_DOUBLE_EQ(GetRouterArcSpeed(s, 7.5, 25), 25); // interpolated 30, capped at vmax
    tagSPEEDPARA none{};
    EXPECT_DOUBLE_EQ(GetRouterArcSpeed(none, 3, 77), 77);
}

TEST(RouterPathPreparation, SmoothingFitsOnlyRunsOfThreeOrMorePoints) {
    CRouterPoints two;
    two.Add(CV3DDPoint(0, 0, 0));
    two.Add(CV3DDPoint(5, 3, 2));
    SmoothPlaneRuns(two, 0.01);
    // A run of one point is output again: the planner drops the repeat as a segment of no pulse.
    ASSERT_EQ(two.GetSize(), 3);
    EXPECT_EQ(two[1], CV3DDPoint(0, 0, 0));
    EXPECT_EQ(two[2], CV3DDPoint(5, 3, 2));
    CRouterPoints line;
    for (int i = 0; i <= 4; ++i)
        line.Add(CV3DDPoint(i, 2 * i, -1));
    line.Add(CV3DDPoint(4, 8, 0)); // the lift ends the plane run, which is then fitted
    SmoothPlaneRuns(line, 0.01);
    // The number of fitted points is left open; only the ends, the slope and the depth are fixed.
    ASSERT_GE(line.GetSize(), 2);
    EXPECT_EQ(line[0], CV3DDPoint(0, 0, -1));
    EXPECT_EQ(line[line.GetSize() - 1], CV3DDPoint(4, 8, 0));
    // Stops before the last point, which is the lift at z = 0.
    for (INT_PTR i = 0; i + 1 < line.GetSize(); ++i) {
        EXPECT_NEAR(line[i].y, 2 * line[i].x, 1e-6); // still the straight chain
        EXPECT_EQ(line[i].z, -1);
    }
}

TEST(RouterPathPreparation, ArcMarksOnACircle) {
    CRouterPoints c;
    const double R = 10;
    // 37 points in steps of 5 degrees make a half circle, from 0 to 180 degrees.
    for (int i = 0; i <= 36; ++i)
        c.Add(CV3DDPoint(R * std::cos(i * 3.14159265 / 36), R * std::sin(i * 3.14159265 / 36), -1));
    c.Add(CV3DDPoint(c[36].x, c[36].y, 0)); // the lift
    CRouterMarks marks;
    MarkRouterArcs(marks, c);
    ASSERT_EQ(marks.GetSize(), c.GetSize());
    EXPECT_TRUE(marks[0].nFlags & 1);
    int inside = 0;
    for (INT_PTR i = 0; i < marks.GetSize(); ++i)
        if (marks[i].nFlags & 2) {
            ++inside;
            EXPECT_NEAR(marks[i].dRadius, R, 0.05) << i;
        }
    // Leaves a margin for points near the ends of the arc that carry no arc flag.
    EXPECT_GT(inside, 30);
    // A zigzag has no arc.
    CRouterPoints z;
    for (int i = 0; i < 10; ++i)
        z.Add(CV3DDPoint(i, i % 2 ? 3 : 0, 0));
    // marks still holds the half circle's result, so an arc flag left over from it would fail
    // below.
    MarkRouterArcs(marks, z);
    for (INT_PTR i = 0; i < marks.GetSize(); ++i)
        EXPECT_FALSE(marks[i].nFlags & 2) << i;
}
