// Pulse tables, motion records, path preparation, the job file and the HPGL parser, checked
// through a job-file reader written from the file's layout.
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "cutterusb/plotlink/tests/jobreader.h"

using namespace plotlink;
using jobtest::Feeder;
using jobtest::Job;
using jobtest::Step;

namespace {

SpeedBytes DefaultSpeed() {
    return jobtest::DefaultSettings().speed;
}

Planner DefaultPlanner() {
    Planner p;
    const auto s = jobtest::DefaultSettings();
    p.Prepare(s.device, s.speed);
    return p;
}

} // namespace

// ---- pulse tables ----

TEST(PulseTables, DefaultsAndVariants) {
    struct Case {
        const char* name;
        int rowsOn;       // rows 0 .. rowsOn-1 on
        uint32_t start;   // start frequency
        uint32_t fastest; // expected last entry
    } cases[] = {
        {"defaults", 5, 400, 104},         // 4e6 * 0.015625 / 600
        {"rows 3 and 4 off", 3, 400, 208}, // up to row 2's 300 mm/s
        {"start frequency 1000", 5, 1000, 104},
        {"start frequency 62", 5, 62, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeedBytes s = DefaultSpeed();
        for (int k = 0; k < 5; ++k)
            PutAt<int32_t>(s, 96 + 24 * k, k < c.rowsOn ? 1 : 0);
        PutAt<uint32_t>(s, 216, c.start);
        PulseTables t;
        const size_t n = BuildPulseTables(t, s, kClock, 0.015625);
        ASSERT_EQ(n, t.T.size());
        ASSERT_EQ(t.N.size(), t.T.size());
        ASSERT_GE(n, 3u);
        EXPECT_EQ(t.T[0], 4000000u / c.start);
        EXPECT_EQ(t.N[1], 1);
        EXPECT_EQ(t.T.back(), c.fastest);
        for (size_t i = 1; i < n; ++i)
            EXPECT_LT(t.T[i], t.T[i - 1]) << i; // strictly falling
        for (size_t i = 0; i < n; ++i)
            EXPECT_GE(t.N[i], 1) << i;
        // The slowest computed entry is faster than the start frequency.
        EXPECT_LT(t.T[1], t.T[0]);
    }
}

TEST(PulseTables, NearestIndexAndConversions) {
    const std::vector<uint32_t> T{100, 90, 80, 70};
    EXPECT_EQ(NearestTableIndex(T, 101), 0u); // slower than the start
    EXPECT_EQ(NearestTableIndex(T, 4000000000u), 0u);
    EXPECT_EQ(NearestTableIndex(T, 1), 3u); // faster than the top
    EXPECT_EQ(NearestTableIndex(T, 70), 3u);
    EXPECT_EQ(NearestTableIndex(T, 90), 1u); // exact
    EXPECT_EQ(NearestTableIndex(T, 85), 1u); // a tie goes to the slower entry
    EXPECT_EQ(NearestTableIndex(T, 84), 2u);
    EXPECT_EQ(NearestTableIndex(T, 96), 0u);
    EXPECT_EQ(NearestTableIndex({50}, 10), 0u);

    const AxisDrive x;                        // 200 pulses, 8 steps, 25 mm: 64 pulses per mm
    EXPECT_EQ(MmToPulses(x, -0.0078125), -1); // -0.5 pulse rounds away from zero
    EXPECT_EQ(MmToPulses(x, 0.0078125), 1);
    EXPECT_EQ(MmToPulses(x, -0.0078), 0);
    EXPECT_EQ(MmToPulses(x, 10), 640);
    EXPECT_EQ(MmToPulses(x, std::nan("")), 0);
    EXPECT_EQ(MmToPulses(x, 1e300), int64_t(1) << 40);

    EXPECT_EQ(SeparationOf(T, 0), 100u);
    EXPECT_EQ(SeparationOf(T, 3), 1333333u); // 4e6 / 3 + 0.5
    EXPECT_TRUE(IndexStepsWithin(T, 4e6 / 90, 4e6 / 80, 2));
    EXPECT_FALSE(IndexStepsWithin(T, 4e6 / 90, 4e6 / 80, 1));
    EXPECT_FALSE(IndexStepsWithin(T, 4e6 / 90, -4e6 / 90, 2)); // reversal: +1 against -1
}

TEST(PulseTables, BadSpeedRecordsEndWithoutAHang) {
    SpeedBytes s = DefaultSpeed();
    PutAt<double>(s, 96 + 24 * 4 + 16, 0.0); // no acceleration at the top row
    PulseTables t;
    EXPECT_GE(BuildPulseTables(t, s, kClock, 0.015625), 1u);
    PutAt<uint32_t>(s, 216, 0);
    PutAt<double>(s, 96 + 24 * 4 + 16, 1e-6);
    EXPECT_LE(BuildPulseTables(t, s, kClock, 0.015625), 65536u);
    EXPECT_GE(t.T[0], 1u);
}

// ---- motion records and path preparation ----

TEST(Planning, SegmentsOfAStroke) {
    const Planner p = DefaultPlanner();
    // Three collinear points: one segment.
    EXPECT_EQ(p.PlanPathRecords({{0, 0}, {5, 5}, {10, 10}}, true).size(), 1u);
    // 75000 pulses: three of 25000.
    const auto three = p.PlanPathRecords({{0, 0}, {75000 / 64.0, 0}}, false);
    ASSERT_EQ(three.size(), 3u);
    for (const auto& r : three) {
        EXPECT_EQ(r.countX, 25000);
        EXPECT_EQ(r.countY, 0);
    }
    // 30000 pulses stay one; 30001 become two.
    EXPECT_EQ(p.PlanPathRecords({{0, 0}, {30000 / 64.0, 0}}, false).size(), 1u);
    EXPECT_EQ(p.PlanPathRecords({{0, 0}, {30001 / 64.0, 0}}, false).size(), 2u);
    // Within half a pulse: nothing.
    EXPECT_TRUE(p.PlanPathRecords({{0, 0}, {0.007, 0.003}, {0.001, 0.0075}}, true).empty());
    EXPECT_TRUE(p.PlanPathRecords({{3, 4}, {3, 4}}, false).empty());
    // Towards smaller X: Y forward (no Y pulses), X main axis, cutting bit.
    const auto back = p.PlanPathRecords({{10, 0}, {0, 0}}, true);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].directions, jobfile::kDirYForward);
    EXPECT_EQ(back[0].axis, jobfile::kCutting);
    EXPECT_EQ(back[0].countZ, 0);
    EXPECT_EQ(back[0].countX, 640);
    // A travel move at rest: accelerating from the table's start.
    const auto rest = p.PlanPathRecords({{0, 0}, {0, 20}}, false);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].axis, jobfile::kAxisY);
    EXPECT_EQ(rest[0].startStep, 0);
    EXPECT_EQ(rest[0].directions, jobfile::kDirXForward | jobfile::kDirYForward);
}

TEST(Planning, ClosedSquareSpeeds) {
    const Planner p = DefaultPlanner();
    const auto prep = p.PreparePath({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
    ASSERT_EQ(prep.points.size(), 5u);
    EXPECT_EQ(prep.limits.front(), 0);
    EXPECT_EQ(prep.limits.back(), 0);
    for (size_t j = 1; j < 4; ++j) {
        EXPECT_LE(prep.limits[j], p.cornerCap) << j;
        EXPECT_GE(prep.limits[j], 0) << j;
    }
    EXPECT_GT(p.cornerCap, 0);
    EXPECT_LE(p.cornerCap, p.topSpeed);
}

TEST(Planning, LimitsReachableFromTheirNeighbours) {
    // A long straight run of short pieces at an angle: limits fall to what one segment's pulses
    // can reach from the neighbour, and never exceed the corner search's ceiling.
    const Planner p = DefaultPlanner();
    std::vector<PointMm> zig;
    for (int k = 0; k < 40; ++k)
        zig.push_back({k * 0.5, (k % 2) * 0.2});
    const auto prep = p.PreparePath(zig);
    ASSERT_EQ(prep.points.size(), zig.size());
    std::vector<double> again = prep.limits;
    p.LimitSegmentSpeeds(prep.points, again);
    for (size_t j = 0; j < again.size(); ++j)
        EXPECT_NEAR(again[j], prep.limits[j], 0.0001) << j; // a second run changes nothing
    for (double v : prep.limits)
        EXPECT_LE(v, p.topSpeed + 1e-9);
}

// One acceleration row (100 mm/s at 400 mm/s^2, start frequency 400, no jump-start speed); X at
// 64 pulses per mm with a limit of 8 table steps at a corner, Y at 40 with 5. tests/speedlimits.py
// works the same figures out from the planning rules alone.
namespace {

Planner ShortPathPlanner() {
    auto s = jobtest::DefaultSettings();
    PutAt<int32_t>(s.device, 232 + 16, 5); // Y: 200 pulses x 5 steps per 25 mm
    for (int k = 0; k < 5; ++k)
        PutAt<int32_t>(s.speed, 96 + 24 * k, k == 0 ? 1 : 0);
    PutAt<double>(s.speed, 96 + 8, 100.0);
    PutAt<double>(s.speed, 96 + 16, 400.0);
    PutAt<uint32_t>(s.speed, 216, 400);
    PutAt<float>(s.speed, 220, 0.0f);
    Planner p;
    p.Prepare(s.device, s.speed);
    return p;
}

} // namespace

TEST(Planning, SpeedLimitsOfShortPaths) {
    const Planner p = ShortPathPlanner();
    const auto& T = p.tables.T;
    const auto& N = p.tables.N;
    // The ramp from 6400 pulses per second down to the start frequency: 657 separations, from
    // 4e6 / 400 to 4e6 / 6400; its slowest pulses are one table step each.
    ASSERT_EQ(T.size(), 657u);
    EXPECT_EQ(std::vector<uint32_t>(T.begin(), T.begin() + 9),
              (std::vector<uint32_t>{10000, 9656, 8531, 7718, 7096, 6601, 6196, 5856, 5565}));
    EXPECT_EQ(std::vector<uint16_t>(N.begin(), N.begin() + 9), std::vector<uint16_t>(9, 1));
    EXPECT_EQ(T.back(), 625u);
    EXPECT_DOUBLE_EQ(p.topSpeed, 100.0);
    // The corner cap: the first entry whose next one is at most a tick faster is T[279] = 1055
    // (T[278] = 1057, T[280] = 1054).
    ASSERT_EQ(std::vector<uint32_t>(T.begin() + 278, T.begin() + 281),
              (std::vector<uint32_t>{1057, 1055, 1054}));
    for (size_t k = 0; k < 278; ++k)
        ASSERT_GT(T[k] - T[k + 1], 1u) << k;
    EXPECT_DOUBLE_EQ(p.cornerCap, 4e6 / 1055 / 64);

    // A right angle: X's speed 64 t pulses/s against rest must stay within 7 steps, which holds
    // while 4e6 / (64 t) >= (T[7] + T[8]) / 2 = 5710.5; Y's 5 steps allow t up to 4e6 / 40 / 6848.5.
    // The search halves [0, top] until it is narrower than 0.01: 1793 x 100 / 2^14.
    const double rightAngle = 62500 / 5710.5;
    EXPECT_LT(rightAngle, 1e5 / 6848.5);
    const double found = p.CornerSpeedLimit({10, 0}, {0, 10});
    EXPECT_LE(found, rightAngle);
    EXPECT_GT(found, rightAngle - 0.01);
    EXPECT_DOUBLE_EQ(found, 1793 * 100.0 / 16384);

    const double x = 1 / 64.0, y = 1 / 40.0; // a pulse of each axis
    const struct {
        const char* name;
        std::vector<PointMm> path;
        std::vector<double> limits;
    } cases[] = {
        // The segments reach the corner's speed: it stays.
        {"right angle", {{0, 0}, {10, 0}, {10, 10}}, {0, 1793 * 100.0 / 16384, 0}},
        // A slight turn: the search gives 99.99 mm/s, the cap 4e6 / 1055 / 64.
        {"slight turn", {{0, 0}, {20, 0}, {40, 1}}, {0, 4e6 / 1055 / 64, 0}},
        // Six X pulses then 400 Y pulses then two Y pulses. The corners allow 11.32 and 36.69.
        // From rest, the 6 pulses of X (the main axis) climb one step each to index 5: the
        // separation (T[5] + T[6]) / 2 = 6398 ticks, 4e6 / 6398 / 64 mm/s along X, divided by the
        // segment's X share 6x / |(6x, y)|. The 2 pulses of Y before the end reach index 1:
        // (T[1] + T[2]) / 2 = 9093 ticks, 4e6 / 9093 / 40 mm/s along Y, over the Y share.
        {"x-major then y-major",
         {{0, 0}, {6 * x, 1 * y}, {6 * x, 401 * y}, {7 * x, 403 * y}},
         {0, 4e6 / 6398 / 64 / (6 * x / std::hypot(6 * x, y)),
          4e6 / 9093 / 40 / (2 * y / std::hypot(x, 2 * y)), 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prep = p.PreparePath(c.path);
        ASSERT_EQ(prep.points.size(), c.path.size());
        ASSERT_EQ(prep.limits.size(), c.limits.size());
        for (size_t j = 0; j < c.limits.size(); ++j)
            EXPECT_NEAR(prep.limits[j], c.limits[j], 1e-9) << j;
    }
}

// ---- the job file ----

TEST(JobFile, EmptyJob) {
    Feeder f;
    f.Write("IN;SP0;");
    const Job j = f.Read();
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(j.bytes.size(), 8704u + 16u);
    EXPECT_TRUE(j.records.empty());
    EXPECT_EQ(j.endFlag, 0);
    const char* sig = "PVRT0917";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(j.Word(1 + i), uint16_t(sig[i]));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&j.bytes[180])), sig);
    EXPECT_EQ(j.bytes[188 + 1], 0);
    EXPECT_EQ(j.Word(73), 0);
    EXPECT_EQ(j.Word(74), 210);
    EXPECT_EQ(j.Word(75), 0);
    EXPECT_EQ(j.Word(76), 297);
    EXPECT_EQ(j.Table1(0), 2500); // 10000 ticks / 4
    EXPECT_EQ(j.Table2(1), 1);
    const Planner& p = f.writer.CurrentPlanner();
    EXPECT_EQ(j.Word(79), p.tables.T.size());
    for (size_t i = 0; i < 2048; ++i) {
        if (i < p.tables.T.size()) {
            const uint32_t t = p.tables.T[i];
            EXPECT_EQ(j.Table1(i), uint16_t((t & 0xFFFF) / 4 + ((t >> 1) & 1))) << i;
            EXPECT_EQ(j.Table2(i), p.tables.N[i]) << i;
        } else {
            EXPECT_EQ(j.Table1(i), 0) << i;
        }
    }
    // Travel and cutting speeds of 600 mm/s at 64 pulses per mm: 104 ticks, the top entry.
    EXPECT_EQ(j.Word(80), p.tables.T.size() - 1);
    EXPECT_EQ(j.Word(81), p.tables.T.size() - 1);
    for (size_t w : {77u, 78u, 82u, 154u, 155u, 159u, 167u, 255u})
        EXPECT_EQ(j.Word(w), 0) << w;
    EXPECT_EQ(f.transfers, std::vector<int>{8});
    // The file is in the temporary folder as cut<hex>.tmp.
    const std::string name = f.writer.FileName();
    const std::string base = name.substr(name.rfind('/') + 1);
    EXPECT_EQ(base.substr(0, 3), "cut");
    EXPECT_EQ(base.substr(base.size() - 4), ".tmp");
}

TEST(JobFile, TheNextJobReplacesTheFileAndCloseDeletesIt) {
    std::string first;
    {
        Feeder f;
        f.Write("IN;PU0,0;PD40,0;PU;SP0;");
        first = f.writer.FileName();
        EXPECT_FALSE(jobtest::ReadBytes(first).empty());
        f.Write("IN;PD0,40;PU;SP0;");
        EXPECT_TRUE(jobtest::ReadBytes(first).empty());
        const Job j = f.Read();
        ASSERT_TRUE(j.ok) << j.error;
        EXPECT_EQ(jobtest::Replay(j), (std::vector<Step>{{true, 0, 64}}));
        first = f.writer.FileName();
    }
    EXPECT_TRUE(jobtest::ReadBytes(first).empty());
}

TEST(JobFile, TransferStartsOnceTheFilePasses12800Bytes) {
    Feeder f;
    f.Write("IN;PU0,0;");
    std::string text;
    for (int k = 1; k <= 1000 && f.transfers.empty(); ++k) {
        f.Write("PD" + std::to_string(k * 40) + "," + std::to_string((k % 2) * 40) + ";");
        f.Write("PU;");
    }
    ASSERT_EQ(f.transfers, std::vector<int>{8});
    EXPECT_GT(f.writer.FileBytes(), 12800u);
    EXPECT_LE(f.writer.FileBytes(), 12800u + 64u);
    f.Write("SP0;");
    EXPECT_EQ(f.transfers, std::vector<int>{8}); // not again at the end
}

// ---- the parser ----

TEST(Hpgl, Cases) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<Step> steps;
        uint16_t endFlag = 0;
    } cases[] = {
        {"square corner", {"IN;PU0,0;PD400,0,400,400;PU;SP0;"}, {{true, 640, 0}, {true, 640, 640}}},
        {"split inside a number",
         {"IN;PU0,0;PD400,0,4", "00,400;PU;SP0;"},
         {{true, 640, 0}, {true, 640, 640}}},
        {"split between letters",
         {"IN;PU0,0;P", "D400,0,400,400;P", "U;S", "P0;"},
         {{true, 640, 0}, {true, 640, 640}}},
        {"lower case", {"in;pu0,0;pd40,40;pu;sp0;"}, {{true, 64, 64}}},
        {"PA lifts the pen", {"IN;PD;PA400,0;PU;SP0;"}, {{false, 640, 0}}},
        {"PR", {"IN;PR;PU40,0;PU40,0;PD40,0;PU;SP0;"}, {{false, 128, 0}, {true, 192, 0}}},
        {"decimals", {"IN;PU0,0;PD40.5,-12.25;PU;SP0;"}, {{true, 65, -20}}},
        // The point after SP1 starts no new stroke: it stays alone and SP0 travels to it.
        {"SP1 ends the stroke", {"IN;PD40,0;SP1;PD80,0;PU;SP0;"}, {{true, 64, 0}, {false, 128, 0}}},
        {"SP; changes nothing", {"IN;PU40,0;SP;PD80,0;PU;SP0;"}, {{false, 64, 0}, {true, 128, 0}}},
        {"a lone number is dropped", {"IN;PU40,0,80;PD80,0;PU;SP0;"}, {{false, 64, 0}, {true, 128, 0}}},
        {"text before IN collects nothing", {"PU400,400;PD0,0;PU;IN;PD40,0;PU;SP0;"}, {{true, 64, 0}}},
        {"unknown commands skipped", {"IN;VS10;LBtext;CI5;PU0,0;PD40,0;PU;SP0;"}, {{true, 64, 0}}},
        {"a second IN ends collecting", {"IN;PD40,0;IN;PD80,0;PU;SP0;"}, {{true, 64, 0}}, 1},
        {"travel home at SP0", {"IN;PU80,40;SP0;"}, {{false, 128, 64}}},
        {"PU with a point after a stroke",
         {"IN;PU40,0;PD80,0;PU400,0;PD440,0;PA800,0;PD840,0;PU;SP0;"},
         {{false, 64, 0},
          {true, 128, 0},
          {false, 640, 0},
          {true, 704, 0},
          {false, 1280, 0},
          {true, 1344, 0}}},
        {"separators", {"IN;PU 0 0;PD 40 , 0 ; PD 40,40 PU;SP0;"}, {{true, 64, 0}, {true, 64, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feeder f;
        for (const std::string& piece : c.pieces)
            f.Write(piece);
        const Job j = f.Read();
        ASSERT_TRUE(j.ok) << j.error;
        EXPECT_EQ(jobtest::Replay(j), c.steps);
        EXPECT_EQ(j.endFlag, c.endFlag);
    }
}

TEST(Hpgl, PenStateBetweenPieces) {
    Feeder f;
    f.Write("PR;PU40,0;PU40,0;SP3;SP;");
    EXPECT_EQ(f.parser.PenPosition().x, 2.0);
    EXPECT_EQ(f.parser.PenPosition().y, 0.0);
    EXPECT_TRUE(f.parser.Relative());
    EXPECT_EQ(f.parser.PenNumber(), 3); // taken at once, while "SP;" still waits
    // The kept "SP0;" is read again ahead of the next job's IN and does nothing.
    f.Write("PA;IN;PD40,0;PU;SP0;");
    EXPECT_FALSE(f.writer.JobOpen());
    EXPECT_EQ(f.count, 4u); // "SP0;" waits in the buffer
    f.Write("IN;PD0,40;PU;");
    EXPECT_TRUE(f.writer.JobOpen());
    f.Write("SP0;");
    const Job j = f.Read();
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(jobtest::Replay(j), (std::vector<Step>{{true, 0, 64}}));
}

namespace {

// A zig-zag pen-down command of n pairs in steps of 5 units (8 pulses).
std::string ZigZag(int n, std::vector<Step>& steps) {
    std::string s = "PD";
    for (int k = 1; k <= n; ++k) {
        s += std::to_string(5 * k) + "," + std::to_string((k % 2) * 5) + (k < n ? "," : "");
        steps.push_back({true, 8 * k, (k % 2) * 8});
    }
    return s;
}

} // namespace

TEST(Hpgl, CommandsLongerThanTheBuffer) {
    for (size_t capacity : {size_t(32000), size_t(997)}) {
        SCOPED_TRACE(capacity);
        std::vector<Step> steps;
        const std::string zig = ZigZag(5000, steps); // about 40000 bytes
        ASSERT_GT(zig.size(), 32000u);
        Feeder f(jobtest::DefaultSettings(), capacity);
        f.Write("IN;PU0,0;" + zig + ";PU;SP0;");
        const Job j = f.Read();
        ASSERT_TRUE(j.ok) << j.error;
        EXPECT_EQ(jobtest::Replay(j), steps);
    }
    // Commands ending exactly at the buffer's end, and one byte either side.
    for (int shift : {-1, 0, 1}) {
        SCOPED_TRACE(shift);
        std::vector<Step> steps;
        const std::string head = "IN;PU0,0;";
        std::string zig = ZigZag(3000, steps);
        const std::string pad(32000 - head.size() - zig.size() + shift, ' ');
        Feeder f;
        f.Write(pad + head + zig);
        f.Write(";PU;SP0;");
        const Job j = f.Read();
        ASSERT_TRUE(j.ok) << j.error;
        EXPECT_EQ(jobtest::Replay(j), steps);
    }
}

TEST(Hpgl, BadInputStillGivesAReadableJob) {
    std::mt19937 rng(41);
    std::vector<std::string> texts = {
        "IN;PD99999999999999999999999999999999999999,1;PD-1e400,5;PR;PD1" + std::string(500, '9') +
            ",3;PU;SP0;",
        "IN;PD1.2.3.4,5..6;PD-,-;PD---4,-;PU;SP0;",
        "IN;LBthe text never ends",
        "IN;" + std::string(40000, '1') + "PD40,40;PU;SP0;",
        "IN;PD" + std::string(40000, '7') + ",1;PU;SP0;",
        "IN;PD" + std::string(40000, ',') + "40,40;PU;SP0;",
    };
    for (int k = 0; k < 20; ++k) {
        std::string s = "IN;";
        for (int i = 0; i < 3000; ++i)
            s += char(rng() % 256);
        texts.push_back(s);
    }
    for (const std::string& t : texts) {
        Feeder f;
        f.Write(t);
        f.Write(";PU;SP0;");
        if (f.writer.JobOpen()) f.Write(";SP0;");
        const Job j = f.Read();
        ASSERT_TRUE(j.ok) << j.error;
        for (const auto& r : j.records)
            EXPECT_LE(std::max(r.X(), r.Y()), 30001);
    }
}

TEST(JobFile, ScaleDivisorsScaleEveryMove) {
    Feeder f;
    f.settings.divisorX = 2500;  // scale 2
    f.settings.divisorY = 10000; // scale 0.5
    f.Write("IN;PU40,80;PD80,80;PU;PU0,0;PD40,0;PU;SP0;");
    const Job j = f.Read();
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(jobtest::Replay(j),
              (std::vector<Step>{{false, 128, 64}, {true, 256, 64}, {false, 0, 0}, {true, 128, 0}}));
    Feeder zero;
    zero.settings.divisorX = 0; // counts as 5000
    zero.Write("IN;PD40,40;PU;SP0;");
    EXPECT_EQ(jobtest::Replay(zero.Read()), (std::vector<Step>{{true, 64, 64}}));
}
