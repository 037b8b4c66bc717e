/*
 * Checks the laser planner, which turns a polyline with one pen number per point into 16-byte
 * motion records. Before each test the fixture writes a job start to build the pulse tables, and
 * the planning helper then plans against those same tables, so the set-up has to succeed first.
 * Results are compared with pulse counts worked out by hand, with a replay of the records on the
 * stored tables, and with a slow but simple speed calculation. The corner and arc speed rules and
 * the arc marking are called directly, without planning a path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "jobwriters/beamplanner/laserframe.h"
#include "jobwriters/beamplanner/laserplanner.h"
#include "jobwriters/tests/controllerjobreader.h"
#include "jobwriters/tests/jobfixtures.h"

namespace {

// 320 pulses per millimetre on X and Y, no Z axis; the job's tables from the curve ramp.
struct Planner : ::testing::Test {
    tagDEVICEPARA dev = jobtest::Device320();
    tagSPEEDPARA first = jobtest::CurveSpeed(), second = jobtest::CurveSpeed();
    CDWordArray ws, ms;
    CWordArray wc, mc;
    jobtest::JobFile job;
    void SetUp() override {
        // Both settings have to be in place before the tables are built, because Plan passes the
        // same dev and first again and its records index into those tables.
        dev.nZAxisFlag = 0;
        first.dWorkSpeed = 50.0;
        CString text;
        // The expected 16896 is the 512-byte header plus four tables of 4096 bytes. A failed
        // assertion here keeps the test body from running on missing tables.
        ASSERT_EQ(
            LaserWriteStartOutFile(job.file, dev, first, second, ws, wc, ms, mc, CDRect(), nullptr, text),
            16896u);
    }
    // Each point needs its own pen, so pts and pens must have equal length. The tables come from
    // SetUp, and a test that wants another device has to call the planner itself.
    CNewMoveLineArray Plan(std::vector<C3DDPoint> pts, std::vector<WORD> pens, int mode = 0, int keep = 0) {
        C3DPointArray p;
        CWordArray q;
        for (auto& x : pts)
            p.Add(x);
        for (WORD w : pens)
            q.Add(w);
        CNewMoveLineArray out;
        GetLaserRealNewMoveLineArray(out, p, q, ws, wc, mode, dev, first, 0, keep, 0);
        return out;
    }
    // The separations in the form the controller reads: 16 MHz ticks become 1 MHz ticks, rounded
    // on bit 3. For example 23 ticks give 1 and 24 give 2.
    std::vector<uint16_t> Seps() const {
        std::vector<uint16_t> v;
        for (INT_PTR i = 0; i < ws.GetSize(); ++i)
            v.push_back(jobfile::StoredSeparation16MHz(ws[i]));
        return v;
    }
    std::vector<uint16_t> Counts() const {
        return std::vector<uint16_t>(wc.GetData(), wc.GetData() + wc.GetSize());
    }
};

// One pulse is 0.003125 mm, so n * kPulse is a move of n pulses on X or Y.
constexpr double kPulse = 1.0 / 320.0;

TEST_F(Planner, CornerSpeedsOfARightAngleAndAThirtyDegreeTurn) {
    // The expected speeds below are worked out with this factor: 0.01 * 500 / sin(angle), which
    // for 30 degrees is 5 / 0.5 = 10. D is the distance between the two unit directions, and above
    // 1 (a turn of more than 60 degrees) the speed is 0.
    ASSERT_EQ(GetLaserJobCornerFactor(), 500);
    const double s30 = std::sin(3.14159265 / 6), c30 = std::cos(3.14159265 / 6);
    struct Case {
        C3DDPoint a, b;
        double vmax, want;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 100, 0.0}, // D = sqrt 2 > 1
        {{1, 0, 0}, {c30, s30, 0}, 100, 10.0},
        {{1, 0, 0}, {c30, s30, 0}, 7, 7.0},
        {{1, 0, 0}, {2, 0, 0}, 100, 100.0},                                                 // straight: vmax
        {{1, 0, 0}, {std::cos(1.04), std::sin(1.04), 0}, 100, 0.01 * 500 / std::sin(1.04)}, // D just below 1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetCornerSpeed(c.a, c.b, dev, c.vmax, first), c.want, 1e-6) << c.want;
}

TEST_F(Planner, CollinearPointsMergeOnlyWithEqualPens) {
    EXPECT_EQ(Plan({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {1, 1, 1}).GetSize(), 1);
    EXPECT_EQ(Plan({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {1, 2, 1}).GetSize(), 2);
    // The keep-points argument skips the merge.
    EXPECT_EQ(Plan({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {1, 1, 1}, 1, 1).GetSize(), 2);
    const CNewMoveLineArray one = Plan({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {1, 1, 1});
    // The merged record carries the whole 20 mm: 20 * 320 = 6400 pulses.
    EXPECT_EQ(one[0].nPulseX, 6400);
}

// The limit is 30,000 pulses a record, so 70,000 needs three of about 23,333.3. Rounding may move
// one by a pulse, but the sum has to stay exact or the head would drift.
TEST_F(Planner, LongSegmentsSplitIntoEqualRecords) {
    const CNewMoveLineArray r = Plan({{0, 0, 0}, {70000 * kPulse, 0, 0}}, {0, 0});
    ASSERT_EQ(r.GetSize(), 3);
    int sum = 0;
    for (INT_PTR i = 0; i < 3; ++i) {
        EXPECT_NEAR(r[i].nPulseX, 23333, 1);
        sum += r[i].nPulseX;
    }
    EXPECT_EQ(sum, 70000);
    // Exactly 30,000 pulses stays one record.
    EXPECT_EQ(Plan({{0, 0, 0}, {30000 * kPulse, 0, 0}}, {0, 0}).GetSize(), 1);
    EXPECT_EQ(Plan({{0, 0, 0}, {30001 * kPulse, 0, 0}}, {0, 0}).GetSize(), 2);
}

// The rule needs a travel (pen 0) whose axis counts differ by one: 100 and 101 become 101 and 101,
// a true diagonal.
TEST_F(Planner, NearDiagonalTravelsTakeTheYPulsesOnBothAxes) {
    CNewMoveLineArray r = Plan({{0, 0, 0}, {100 * kPulse, 101 * kPulse, 0}}, {0, 0});
    ASSERT_EQ(r.GetSize(), 1);
    EXPECT_EQ(r[0].nPulseX, 101);
    EXPECT_EQ(r[0].nPulseY, 101);
    // Burning moves and differences of 2 keep their own pulses.
    r = Plan({{0, 0, 0}, {100 * kPulse, 101 * kPulse, 0}}, {1, 1});
    EXPECT_EQ(r[0].nPulseX, 100);
    r = Plan({{0, 0, 0}, {100 * kPulse, 102 * kPulse, 0}}, {0, 0});
    EXPECT_EQ(r[0].nPulseX, 100);
}

// The line mode joins a pen nibble with the main axis. For (5, 6) with pen 4, the 1600 X pulses
// are fewer than the 1920 Y pulses, so the axis is 1 and the result 0x90 + 1 = 0x91.
TEST_F(Planner, DirectionBitsMainAxisAndPenNibble) {
    struct Case {
        C3DDPoint to;
        WORD pen;
        uint8_t dir, mode;
    } cases[] = {
        {{0, 5, 0}, 0, 1 | 2 | 4, 0x01}, // Y only: bit 0 set (no X pulses), main axis Y
        {{0, -5, 0}, 1, 1 | 4, 0x81},    // pen 1
        {{-5, 0, 0}, 2, 2 | 4, 0xA0},    // pen 2
        {{-5, -5, 0}, 3, 4, 0xC0},       // equal pulses: main axis X
        {{5, 6, 0}, 4, 1 | 2 | 4, 0x91}, // pen 4
        {{5, 0, 0}, 7, 1 | 2 | 4, 0x00}, // another pen: no nibble
    };
    for (const Case& c : cases) {
        const CNewMoveLineArray r = Plan({{0, 0, 0}, c.to}, {c.pen, c.pen});
        ASSERT_EQ(r.GetSize(), 1);
        EXPECT_EQ(r[0].byDirection, c.dir) << c.to.x << "," << c.to.y;
        EXPECT_EQ(r[0].byLineMode, c.mode) << c.to.x << "," << c.to.y;
    }
}

TEST_F(Planner, DegeneratePolylinesGiveNoRecord) {
    EXPECT_EQ(Plan({{1, 1, 0}}, {1}).GetSize(), 0);
    EXPECT_EQ(Plan({}, {}).GetSize(), 0);
    // The last point lies a quarter pulse away, which rounds to zero pulses, so this path has no
    // movement at all.
    EXPECT_EQ(Plan({{1, 1, 0}, {1, 1, 0}, {1 + kPulse / 4, 1, 0}}, {1, 1, 1}).GetSize(), 0);
    EXPECT_EQ(Plan({{1, 1, 0}, {NAN, 1, 0}}, {1, 1}).GetSize(), 0);
    tagDEVICEPARA bad = dev;
    // Pulses per millimetre divide by this travel, so a zero has to be refused. The planner is
    // called directly here because Plan always uses the fixture's device.
    bad.axisX.dTravelPerRev = 0;
    C3DPointArray p;
    p.Add(C3DDPoint(0, 0, 0));
    p.Add(C3DDPoint(5, 0, 0));
    CWordArray q;
    q.Add(0);
    q.Add(0);
    CNewMoveLineArray out;
    EXPECT_EQ(GetLaserRealNewMoveLineArray(out, p, q, ws, wc, 0, bad, first, 0, 0, 0), 0u);
}

// Every record runs on the controller's tables exactly, and the records add up to the
// polyline's end within half a pulse.
TEST_F(Planner, RandomPolylinesReplayExactlyAndTraceTheirPoints) {
    // A fixed seed repeats the same paths from run to run, so a reported round can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> step(-30, 30);
    const auto seps = Seps(), counts = Counts();
    for (int round = 0; round < 60; ++round) {
        std::vector<C3DDPoint> pts{{0, 0, 0}};
        std::vector<WORD> pens{WORD(round % 2)};
        for (int k = 0; k < 12; ++k) {
            // This reference points into pts and may dangle once push_back has grown the vector,
            // so it is used only to build the new point.
            const C3DDPoint& b = pts.back();
            // Every fourth step moves on X alone, to cover segments without Y pulses.
            pts.push_back(k % 4 == 3 ? C3DDPoint(b.x + step(rng), b.y, 0)
                                     : C3DDPoint(b.x + step(rng), b.y + step(rng), 0));
            pens.push_back(WORD(rng() % 2));
        }
        const CNewMoveLineArray r = Plan(pts, pens, round % 3 == 0 ? 1 : 0);
        int64_t x = 0, y = 0;
        for (INT_PTR i = 0; i < r.GetSize(); ++i) {
            jobtest::Record rec;
            // Copies the planned record byte for byte, so the replay sees the words the controller
            // would read.
            std::memcpy(rec.w, &r[i], 16);
            const jobtest::RunResult run = jobtest::RunRecord(rec, seps, counts, int(seps.size()) - 1, true);
            ASSERT_TRUE(run.ok) << run.why << " round " << round << " record " << i;
            // Pulse counts are magnitudes and the direction bits hold the sign. A set bit on an
            // axis without pulses adds nothing.
            x += (r[i].byDirection & 1) ? r[i].nPulseX : -int64_t(r[i].nPulseX);
            y += (r[i].byDirection & 2) ? r[i].nPulseY : -int64_t(r[i].nPulseY);
        }
        EXPECT_NEAR(double(x), pts.back().x * 320, 1.0) << round;
        EXPECT_NEAR(double(y), pts.back().y * 320, 1.0) << round;
    }
}

// The work stack of the reachability passes ends where the plain passes over all segments end.
TEST_F(Planner, ReachabilityEqualsRepeatedFullPasses) {
    std::mt19937 rng(3);
    // The shortest step, 0.01 mm, is still about 3 pulses, and X grows at every point, so the
    // division by the segment length below never meets zero.
    std::uniform_real_distribution<double> len(0.01, 3.0), sp(0, 120);
    for (int round = 0; round < 40; ++round) {
        C3DPointArray pts;
        CArray<double, double> v;
        pts.Add(C3DDPoint(0, 0, 0));
        for (int k = 0; k < 30; ++k) {
            const C3DDPoint b = pts[pts.GetSize() - 1];
            pts.Add(C3DDPoint(b.x + len(rng), b.y + (k % 3 ? len(rng) : 0), 0));
        }
        // The path starts and ends at rest, with random speeds at the joints between.
        for (INT_PTR i = 0; i < pts.GetSize(); ++i)
            v.Add(i == 0 || i + 1 == pts.GetSize() ? 0.0 : sp(rng));
        C3DPointArray scaled;
        scaled.Copy(pts);
        ScaleToMainAxis(scaled, dev); // ratios 1
        CArray<double, double> brute;
        // Taken before LimitJointSpeeds changes v, so both methods start from the same speeds.
        brute.Copy(v);
        // Lowering one joint can make its neighbours unreachable again, so the passes repeat until
        // a whole one changes nothing.
        for (bool changed = true; changed;) {
            changed = false;
            for (INT_PTR k = 0; k + 1 < pts.GetSize(); ++k) {
                const C3DDPoint d(pts[k + 1].x - pts[k].x, pts[k + 1].y - pts[k].y, 0);
                const double l = std::hypot(d.x, d.y);
                const C3DDPoint u(d.x / l, d.y / l, 0);
                const int nx = std::abs(LaserMM2PulseNumber(0, d.x, dev)),
                          ny = std::abs(LaserMM2PulseNumber(1, d.y, dev));
                const int main = nx < ny ? 1 : 0;
                // Pointers into brute let the limit act on the joint speeds in place, whichever
                // end of the segment is slower.
                double* lo = brute[k] <= brute[k + 1] ? &brute[k] : &brute[k + 1];
                double* hi = brute[k] <= brute[k + 1] ? &brute[k + 1] : &brute[k];
                if (LimitOneSegment(u, main ? ny : nx, main, lo, hi, ws, wc, dev)) changed = true;
            }
        }
        LimitJointSpeeds(pts, v, ws, wc, dev);
        for (INT_PTR i = 0; i < v.GetSize(); ++i)
            EXPECT_NEAR(v[i], brute[i], 1e-9) << round << " point " << i;
    }
}

TEST_F(Planner, ArcSpeedBands) {
    tagSPEEDPARA s{};
    // Radius 0 switches a pair off, and its speed of 99 would show up in a result if it were used.
    // Between usable pairs the speed is interpolated: radius 7.5 gives 10 + 20 * 2.5 / 5 = 20.
    // Radius 5.000005 still counts as 5, since interpolating would give 10.00002.
    const int radii[5] = {0, 5, 10, 0, 20}, speeds[5] = {99, 10, 30, 99, 50};
    for (int k = 0; k < 5; ++k)
        s.nBandValue[k] = radii[k], s.nBandLimit[k] = speeds[k];
    struct Case {
        double r, vmax, want;
    } cases[] = {
        {2, 100, 10},                        // the first usable pair decides
        {5.000005, 100, 10}, {7.5, 100, 20}, // between 5 and 10
        {7.5, 15, 15},                       // capped
        {15, 100, 40},                       // the pair at index 3 is passed over
        {25, 100, 50},                       // no pair decides: the last usable one
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetArcSpeed(s, c.r, c.vmax), c.want, 1e-9) << c.r;
    // With no usable pair the speed passed in comes back unchanged.
    tagSPEEDPARA none{};
    EXPECT_EQ(GetArcSpeed(none, 3, 77), 77);
}

TEST_F(Planner, ArcMarksOfACircleAndASquare) {
    C3DPointArray pts;
    CWordArray pens;
    // 37 points, 5 degrees apart, along half a circle of radius 10.
    for (int k = 0; k <= 36; ++k) {
        pts.Add(C3DDPoint(10 * std::cos(k * 3.14159265 / 36), 10 * std::sin(k * 3.14159265 / 36), 0));
        pens.Add(1);
    }
    CArcMarkArray marks;
    MarkLaserArcs(marks, pts, pens, 0);
    ASSERT_EQ(marks.GetSize(), 37);
    // The two end points are left out, as they lack a neighbour on one side.
    for (INT_PTR i = 1; i + 1 < marks.GetSize(); ++i) {
        EXPECT_TRUE(marks[i].nFlag & 2) << i;
        EXPECT_NEAR(marks[i].dRadius, 10, 0.05) << i;
    }
    C3DPointArray sq;
    CWordArray sp;
    for (auto p : {C3DDPoint(0, 0, 0), C3DDPoint(5, 0, 0), C3DDPoint(10, 0, 0), C3DDPoint(10, 10, 0),
                   C3DDPoint(0, 10, 0)}) {
        sq.Add(p);
        sp.Add(1);
    }
    // marks still holds the 37 entries of the arc, so the count of 4 also shows that old marks are
    // replaced.
    MarkLaserArcs(marks, sq, sp, 0);
    ASSERT_EQ(marks.GetSize(), 4); // the collinear middle point of equal pens goes
    for (INT_PTR i = 0; i < 4; ++i)
        EXPECT_FALSE(marks[i].nFlag & 2) << i;
}

TEST_F(Planner, IndicesOfAShortAndALongRecord) {
    // A long travel climbs to the limit entry of the travel speed and back.
    const CNewMoveLineArray r = Plan({{0, 0, 0}, {50, 0, 0}}, {0, 0});
    // 50 mm is 16,000 pulses, below the split limit, so the climb and the descent share one
    // record.
    ASSERT_EQ(r.GetSize(), 1);
    EXPECT_EQ(r[0].nStartIndex, 0);
    EXPECT_GT(r[0].nTopIndex, 0);
    // A move of one pulse starts and stays at the slowest entry.
    const CNewMoveLineArray s = Plan({{0, 0, 0}, {kPulse, 0, 0}}, {0, 0});
    ASSERT_EQ(s.GetSize(), 1);
    EXPECT_EQ(s[0].nTopIndex, 0);
    EXPECT_EQ(s[0].nStartPulses, 1);
}

} // namespace
