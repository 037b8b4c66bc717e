/*
 * Writes router jobs to temporary files, reads them back and replays their records against the
 * job's own separation and count tables. RouterJob holds one job and the state that passes between
 * calls: tables, check bytes, position, top index and tool ends. A test calls Head first, since it
 * fills the tables, then Tools or Paths, then End, and finally Read for the parsed result.
 * Expected values are mostly worked out by hand at 320 pulses per millimetre, while whole jobs are
 * compared with a rebuilt polyline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "jobwriters/fakeusbdevcnnt.h"
#include "jobwriters/millplanner/millplanner.h"
#include "jobwriters/tests/controllerjobreader.h"
#include "jobwriters/tests/jobfixtures.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"

namespace {

// One tool's sub-paths, with the two values that the tail stores for it: second goes to toolA and
// first to toolB.
struct Tool {
    std::vector<std::vector<CV3DDPoint>> paths;
    uint16_t first = 0, second = 0;
};

// One router job as the router output writes it, with the records from a device setting file
// read through the controller seam.
struct RouterJob {
    jobtest::TempPath setFile;
    jobtest::JobFile job;
    // original stays as the library delivered it and is what End passes on; device is the copy
    // that GetRouterMainAxis changes, used for the header and the paths.
    tagDEVICEPARA original{}, device{};
    tagSPEEDPARA speed{}, scan{};
    tagSPEEDRULER ruler{};
    double ratios[3] = {1, 1, 1};
    CDWordArray seps;
    CWordArray counts;
    char check[16] = {};
    int top = 0;
    C3DDPoint position;
    // File length after each tool, from which the tail derives the index of the tool's last
    // record.
    CDWordArray ends;
    CWordArray firsts, seconds;
    unsigned long head = 0, estimate = 0;

    // Sends the parameters through a setting file and the fake library, so the tests use the
    // records as they come out of that file.
    explicit RouterJob(tagDEVICEPARA d = jobtest::Device320(), tagSPEEDPARA s = jobtest::CurveSpeed()) {
        jobwriters::DeviceSetFile f{};
        f.device = d;
        f.cutting = s;
        f.scanning = s;
        EXPECT_TRUE(jobwriters::WriteDeviceSetFile(setFile.path, f));
        jobwriters::FakeControllerLibrary lib(setFile.path);
        EXPECT_TRUE(lib.GetActiveDeviceParas(original, speed, scan));
        device = original;
        GetRouterMainAxis(device, ratios);
    }
    // Has to run before any path: it fills seps and counts, which the planning calls take.
    unsigned long Head() {
        CString text("router job");
        head = Prepare3DOutHead(job.file, text, nullptr, seps, counts, device, speed, ruler);
        return head;
    }
    // Flattens the sub-paths into one point array plus a count for each, scaling the points by the
    // ratios. An empty sub-path still gets its count of 0.
    unsigned long Paths(const std::vector<std::vector<CV3DDPoint>>& paths) {
        CRouterPoints p;
        CDWordArray n;
        for (const auto& sub : paths) {
            for (const auto& q : sub)
                p.Add(CV3DDPoint(q.x * ratios[0], q.y * ratios[1], q.z * ratios[2], q.w));
            n.Add(DWORD(sub.size()));
        }
        if (p.GetSize() && position == C3DDPoint() && ends.GetSize() == 0) position = C3DDPoint();
        // top goes in and comes back, so the value carries over from one call to the next and
        // finally reaches End.
        top = int(Prepare3DEngraveData(job.file, position, ratios, p, n, device, speed, ruler, top, check,
                                       seps, counts));
        // Takes just the last point, if there is one, as the start of the next call; it is already
        // in scaled coordinates.
        for (INT_PTR i = p.GetSize() - 1; i >= 0; --i) {
            position = p[i];
            break;
        }
        return (unsigned long)top;
    }
    void Tools(const std::vector<Tool>& tools) {
        for (const Tool& t : tools) {
            Paths(t.paths);
            ends.Add(DWORD(job.file.GetLength()));
            firsts.Add(t.first);
            seconds.Add(t.second);
        }
    }
    unsigned long End(int mask = 3, CDRect box = CDRect(-1.5, 2.5, 100.9, 80.2), double low = -2.345,
                      double high = 0.004) {
        // Adds one end position more than there are tools, 64 bytes or four records past the
        // current length, so a test can see how the tail treats it.
        ends.Add(DWORD(job.file.GetLength() + 64));
        estimate = Prepare3DOutEnd(job.file, original, top, 7, C3DDPoint(1, 2, 0), check, ends, firsts,
                                   seconds, mask, box, low, high, 1.5);
        return estimate;
    }
    jobtest::Job Read() { return jobtest::ReadJob(job.Bytes()); }
};

// Every record run by the controller: indices within the limit words, pulses spent exactly;
// the total time in microseconds.
uint64_t RunAll(const jobtest::Job& j) {
    const auto seps = j.TableEntries(0), counts = j.TableEntries(1);
    uint64_t micros = 0;
    for (size_t i = 0; i < j.records.size(); ++i) {
        const jobtest::Record& r = j.records[i];
        // The limiting index depends on the record: word 81 for cutting records, word 80 for the
        // others.
        const auto run = jobtest::RunRecord(r, seps, counts, r.Cutting() ? j.Word(81) : j.Word(80), true);
        EXPECT_TRUE(run.ok) << "record " << i << ": " << run.why;
        micros += run.micros;
    }
    return micros;
}

struct Pos {
    int64_t x = 0, y = 0, z = 0;
};
// Adds up the signed pulse counts and gives the position after each record. Direction bits 1, 2
// and 4 mean forward on X, Y and Z.
std::vector<Pos> Positions(const jobtest::Job& j, Pos from) {
    std::vector<Pos> out;
    for (const auto& r : j.records) {
        from.x += (r.Dirs() & 1) ? r.X() : -int64_t(r.X());
        from.y += (r.Dirs() & 2) ? r.Y() : -int64_t(r.Y());
        from.z += (r.Dirs() & 4) ? r.Z() : -int64_t(r.Z());
        out.push_back(from);
    }
    return out;
}

// Distance in pulses from a point to a polyline given in millimetres (320 pulses per mm).
double DistanceToPolyline(const Pos& p, const std::vector<C3DDPoint>& line) {
    const C3DDPoint q(double(p.x), double(p.y), double(p.z));
    double best = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const C3DDPoint a = line[i] * 320.0, b = line[i + 1] * 320.0, d = b - a;
        const double l2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // Projects the point onto the segment; the clamp below keeps the foot between its ends. A
        // segment of no length gives t = 0, the distance to its start. A line of fewer than two
        // points leaves 1e300, which fails any limit.
        double t = l2 > 0 ? ((q.x - a.x) * d.x + (q.y - a.y) * d.y + (q.z - a.z) * d.z) / l2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, (a + d * t - q).GetLength());
    }
    return best;
}

// Returns n + 1 points, the last one back at the first, so the outline is closed.
std::vector<CV3DDPoint> Circle(double cx, double cy, double r, double z, int n) {
    std::vector<CV3DDPoint> c;
    for (int i = 0; i <= n; ++i)
        c.push_back(CV3DDPoint(cx + r * std::cos(i * 2 * 3.14159265 / n),
                               cy + r * std::sin(i * 2 * 3.14159265 / n), z, 600));
    return c;
}

} // namespace

TEST(RouterJobFrame, MainAxisIsTheCoarsestWithTiesToTheEarlier) {
    tagDEVICEPARA d{};
    d.axisX = jobtest::AxisBlock(200, 8, 5.0);
    d.axisY = jobtest::AxisBlock(200, 8, 5.0);
    d.axisZ = jobtest::AxisBlock(200, 16, 4.0);
    double r[3];
    EXPECT_EQ(GetRouterMainAxis(d, r), 0);
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[1], 1.0);
    // X travels 5 / 1600 = 0.003125 per pulse and Z 4 / 3200 = 0.00125, which makes the ratio 2.5.
    EXPECT_DOUBLE_EQ(r[2], 2.5);
    // The finer axis takes over the main axis's block, so one pulse means the same travel on both;
    // the ratio makes up for it in the points.
    EXPECT_EQ(std::memcmp(&d.axisZ, &d.axisX, sizeof d.axisX), 0);
    tagDEVICEPARA y = d;
    y.axisY.dTravelPerRev = 8.0;
    EXPECT_EQ(GetRouterMainAxis(y, r), 1);
    // Y is now the coarsest: 8 / 5 = 1.6, and X receives Y's block.
    EXPECT_DOUBLE_EQ(r[0], 1.6);
    EXPECT_EQ(y.axisX.dTravelPerRev, 8.0);
    // An unusable block leaves the record as it is, so that the head refuses it.
    tagDEVICEPARA bad = d;
    bad.axisY.nMicroSteps = 0;
    GetRouterMainAxis(bad, r);
    EXPECT_EQ(bad.axisY.nMicroSteps, 0);
    EXPECT_EQ(r[1], 1.0);
}

TEST(RouterJobFrame, HeadWritesHeaderAndTables) {
    tagDEVICEPARA d = jobtest::Device320();
    d.axisX.fAxisValue = 10.0f;
    d.axisY.fAxisValue = 20.0f;
    d.axisZ.fAxisValue = 0.5f;
    // Only the exact value 0x55AA turns the axis values on; neither an extra high bit nor a
    // changed low bit is accepted.
    for (int32_t flag : {0x55AA, 0x155AA, 0x55AB}) {
        d.nAxisValueFlag = flag;
        RouterJob j(d);
        j.device = j.original; // the head as given, without the main axis's copies
        ASSERT_EQ(j.Head(), 0u);
        const auto b = j.job.Bytes();
        // 512 bytes of header and two tables of 2048 words each: 512 + 2 * 4096 = 8704. Records
        // start at this offset.
        ASSERT_EQ(b.size(), 8704u);
        auto word = [&](size_t n) { return uint16_t(b[2 * n] | (b[2 * n + 1] << 8)); };
        EXPECT_EQ(word(0), 200);
        EXPECT_EQ(word(1), 'P');
        EXPECT_EQ(word(8), '7');
        EXPECT_EQ(word(79), j.seps.GetSize());
        // The three index words look up separations 250, 50 and 5000, which belong to 200, 1000
        // and 10 mm/s.
        EXPECT_EQ(word(80), FindNearestPulseSep(j.seps, 16000000 / (320 * 200)));
        EXPECT_EQ(word(81), FindNearestPulseSep(j.seps, 16000000 / (320 * 1000)));
        EXPECT_EQ(word(203), FindNearestPulseSep(j.seps, 16000000 / (320 * 10)));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 180)), "router job");
        const bool on = flag == 0x55AA;
        // Values are stored in pulses: 10, 20 and 0.5 mm at 320 per mm are 3200, 6400 and 160.
        EXPECT_EQ(word(174), on ? 3200 : 0) << flag;
        EXPECT_EQ(word(175), on ? 6400 : 0) << flag;
        EXPECT_EQ(word(176), on ? 160 : 0) << flag;
        for (int i = 0; i < 2048; ++i) {
            const DWORD v = i < j.seps.GetSize() ? j.seps[i] : 0;
            // Separations are stored in sixteenths, rounded by the bit below the cut: 250 is 15
            // with a remainder of 10, so 16 is written. Words past the end of the table are 0.
            ASSERT_EQ(word(256 + size_t(i)), uint16_t((v >> 4) + ((v & 8) ? 1 : 0)));
            ASSERT_EQ(word(2304 + size_t(i)), i < j.counts.GetSize() ? j.counts[i] : 0);
        }
    }
}

TEST(RouterJobFrame, AZeroLowSpeedIndexesTheSlowestEntry) {
    tagSPEEDPARA s = jobtest::CurveSpeed();
    s.dLowSpeed = 0;
    RouterJob j(jobtest::Device320(), s);
    ASSERT_EQ(j.Head(), 0u);
    const auto b = j.job.Bytes();
    // Bytes 406 and 407 are word 203, the low speed's index; the check after it shows that word 81
    // is not pulled down to 0 with it.
    EXPECT_EQ(b[406] | (b[407] << 8), 0);
    EXPECT_NE(b[162] | (b[163] << 8), 0);
}

TEST(RouterJobFrame, CurveTableStartsNoFasterThanTheLowSpeed) {
    tagSPEEDPARA s = jobtest::CurveSpeed();
    CDWordArray a, b;
    CWordArray ca, cb;
    // The plain curve table serves as reference: the router table may differ from it in the first
    // entry only.
    LaserCreatePulseSepTable(a, ca, s, 16000000, 1.0 / 320);
    for (double low : {0.1, 1.0, 10.0, 0.0}) {
        s.dLowSpeed = low;
        BuildRouterPulseTable(b, cb, s, 1.0 / 320);
        ASSERT_EQ(b.GetSize(), a.GetSize());
        DWORD want = a[0];
        if (low > 0) {
            // At 1 mm/s this is 16,000,000 / 320 = 50,000. The cap of 960,000 is 60,000 in
            // sixteenths, which still fits a 16-bit table word.
            DWORD T = DWORD(std::trunc(16000000.0 / 320 / low));
            if ((T & ~15u) > 960000) T = 960000;
            // The larger separation wins, so a low speed can only slow the first entry. A low
            // speed of 0 leaves it alone.
            want = std::max(want, T);
        }
        EXPECT_EQ(b[0], want) << low;
        for (int i = 1; i < a.GetSize(); ++i)
            ASSERT_EQ(b[i], a[i]);
    }
}

TEST(RouterJobFrame, OneRecordJobHasItsTailAfterPadding) {
    RouterJob j;
    ASSERT_EQ(j.Head(), 0u);
    // An entry move to (1, 0) and a work path of one point at the surface: one record.
    j.Tools({{{{CV3DDPoint(1, 0, 0)}}, 11, 22}});
    EXPECT_EQ(j.End(), 0u);
    const jobtest::Job r = j.Read();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.records.size(), 1u);
    // One record of 16 bytes after the 8704 bytes of header and tables.
    EXPECT_EQ(r.endAt, 8720u);
    // The end record takes the file to 8736, and 480 more bytes reach 9216, a multiple of 512. The
    // 512-byte tail follows.
    EXPECT_EQ(r.padding, 480u);
    EXPECT_EQ(r.bytes.size(), 9216u + 512u);
    EXPECT_EQ(r.Word(210), 1);
    EXPECT_EQ(r.Word(211), 0xFFFF);
    EXPECT_EQ(r.Word(212), 0xFFFF);
    // Heights are stored in hundredths and rounded: -2.345 becomes -235 and 0.004 becomes 0.
    EXPECT_EQ(int16_t(r.Word(77)), -235);
    EXPECT_EQ(int16_t(r.Word(78)), 0);
    // The box is cut to whole millimetres towards zero: -1.5 gives -1 and 100.9 gives 100.
    EXPECT_EQ(int16_t(r.Word(73)), -1);
    EXPECT_EQ(int16_t(r.Word(74)), 100);
    EXPECT_EQ(int16_t(r.Word(75)), 2);
    EXPECT_EQ(int16_t(r.Word(76)), 80);
    EXPECT_EQ(r.Word(158), 7);
    // The point (1, 2) and the length 1.5 that End passes, in pulses: 320, 640 and 480.
    EXPECT_EQ(r.Int32(392), 320);
    EXPECT_EQ(r.Int32(396), 640);
    EXPECT_EQ(r.Int32(176), 480);
    EXPECT_TRUE(r.HeaderCheckMatches());
    // Tool 0 ends after record 0; the extra end position repeats the last tool values.
    EXPECT_EQ(r.toolA[0], 22);
    EXPECT_EQ(r.toolA[1], 22);
    EXPECT_EQ(r.toolA[2], 0);
    const uint16_t b0[4] = {11, 0, 0, 100};
    EXPECT_EQ(std::memcmp(r.toolB[0], b0, 8), 0);
    EXPECT_EQ(r.toolB[1][0], 11);
    EXPECT_EQ(r.toolB[1][2], (8720 + 64 - 8704) / 16 - 1); // the final length + 64
    EXPECT_EQ(r.toolB[2][3], 0);
}

TEST(RouterJobFrame, TailPaddingIsAWholeBlockOnABoundaryAndAfterThreeRecords) {
    // With the end record, 31 records finish at 9216, already a multiple of 512, and still get a
    // whole block. Three finish at 8768 and need 448 bytes; none finish at 8720 and need 496.
    for (int records : {31, 3, 0}) {
        RouterJob j;
        ASSERT_EQ(j.Head(), 0u);
        jobfile::MotionRecord rec;
        rec.countX = 10;
        rec.startPulses = 10;
        rec.directions = 7;
        j.job.file.SeekToEnd();
        for (int i = 0; i < records; ++i) {
            j.job.file.Write(&rec, sizeof rec);
            // These records bypass the planner, so the running check has to be kept by hand or the
            // header check would not match.
            jobfile::XorInto(j.check, &rec);
        }
        j.ends.Add(DWORD(j.job.file.GetLength()));
        j.firsts.Add(1);
        j.seconds.Add(2);
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
        const size_t want = records == 31 ? 512 : records == 3 ? 448 : 496;
        EXPECT_EQ(r.padding, want) << records;
        EXPECT_TRUE(r.HeaderCheckMatches());
        if (records == 0) {
            const uint8_t zero[16] = {};
            // The check is an XOR over the records, so a job without records leaves it at zero.
            EXPECT_EQ(std::memcmp(r.bytes.data() + 318, zero, 16), 0);
            EXPECT_EQ(j.estimate, 0u);   // nothing to run
            EXPECT_EQ(r.toolB[0][2], 0); // r below 0 is written as 0
        }
    }
}

TEST(RouterJobFrame, ManyToolsAreCountedAndSixteenDescribed) {
    RouterJob j;
    ASSERT_EQ(j.Head(), 0u);
    std::vector<Tool> tools;
    // Each tool lies 1 mm further along X than the one before, so each one adds motion and has its
    // own end position.
    for (int t = 0; t < 20; ++t)
        tools.push_back({{{CV3DDPoint(t + 1, 0, 0)}}, uint16_t(100 + t), uint16_t(200 + t)});
    j.Tools(tools);
    j.End(0xBEEF);
    const jobtest::Job r = j.Read();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Word(210), 20);
    EXPECT_EQ(r.Word(211), 0xFFFF);
    EXPECT_EQ(r.Word(212), 0xBEEF);
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(r.toolA[t], 200 + t);
        EXPECT_EQ(r.toolB[t][0], 100 + t);
        // The index of the tool's last record is split at 1024: record 1500 would be stored as 1
        // and 476.
        const uint32_t rr = (j.ends[t] - 8704) / 16 - 1;
        EXPECT_EQ(r.toolB[t][1], rr >> 10);
        EXPECT_EQ(r.toolB[t][2], rr & 1023);
        EXPECT_EQ(r.toolB[t][3], 100);
    }
}

TEST(RouterPathOutput, EntryMovesAndTheFirstWorkMove) {
    struct {
        C3DDPoint start;
        std::vector<CV3DDPoint> path;
        std::vector<std::array<int, 4>> want; // X, Y, Z pulses and direction bits of the first records
    } cases[] = {
        // From (0, 0, 0) to E = (10, 4, 0): 45 degrees over 4 mm, then X; then down to z 2.
        {C3DDPoint(0, 0, 0),
         {CV3DDPoint(10, 4, 2), CV3DDPoint(12, 4, 2)},
         {{1280, 1280, 0, 7}, {1920, 0, 0, 7}, {0, 0, 640, 7}}},
        // Equal X and Y: one diagonal record.
        {C3DDPoint(0, 0, 0),
         {CV3DDPoint(-3, 3, 0), CV3DDPoint(-4, 3, 0)},
         {{960, 960, 0, 6}, {320, 0, 0, 6}}},
        // Entry from a position equal to E: 0.01 down and back up.
        {C3DDPoint(5, 5, 0),
         {CV3DDPoint(5, 5, 0), CV3DDPoint(6, 5, 0)},
         {{0, 0, 3, 3}, {0, 0, 3, 7}, {320, 0, 0, 7}}},
        // Points above the surface (z below 0) at the start that lead nowhere are dropped; the
        // entry move ends where the rest meets z = 0, and the work starts there.
        {C3DDPoint(0, 0, 0),
         {CV3DDPoint(1, 0, -1), CV3DDPoint(2, 0, -1), CV3DDPoint(3, 0, 1), CV3DDPoint(4, 0, 1)},
         {{800, 0, 0, 7}, {160, 0, 320, 7}, {320, 0, 0, 7}}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        RouterJob j;
        ASSERT_EQ(j.Head(), 0u);
        j.position = cases[c].start;
        j.Tools({{{cases[c].path}, 1, 1}});
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
        // Only the leading records are compared; the job may go on with others.
        ASSERT_GE(r.records.size(), cases[c].want.size()) << c;
        for (size_t i = 0; i < cases[c].want.size(); ++i) {
            const auto& w = cases[c].want[i];
            EXPECT_EQ(r.records[i].X(), w[0]) << c << " " << i;
            EXPECT_EQ(r.records[i].Y(), w[1]) << c << " " << i;
            EXPECT_EQ(r.records[i].Z(), w[2]) << c << " " << i;
            EXPECT_EQ(r.records[i].Dirs(), w[3]) << c << " " << i;
        }
        RunAll(r);
    }
    // From z = -1 to z = 1 the surface is crossed halfway, at x = 2.
    EXPECT_EQ(GetSurfaceEntryPoint(C3DDPoint(1, 1, -1), C3DDPoint(3, 1, 1)), C3DDPoint(2, 1, 0));
    // A level segment has no crossing, so the point itself is used at z = 0. The same holds in the
    // next check, where the first point is already below the surface.
    EXPECT_EQ(GetSurfaceEntryPoint(C3DDPoint(1, 1, -1), C3DDPoint(3, 1, -1)), C3DDPoint(1, 1, 0));
    EXPECT_EQ(GetSurfaceEntryPoint(C3DDPoint(1, 1, 2), C3DDPoint(3, 1, -1)), C3DDPoint(1, 1, 0));
    // The line's meeting with z = 0 may lie before p.
    EXPECT_EQ(GetSurfaceEntryPoint(C3DDPoint(1, 1, -1), C3DDPoint(3, 1, -2)),
              C3DDPoint(3, 1, 0) - C3DDPoint(4, 0, 0));
}

namespace {

// Progress messages 31036 that reach the main window during the calls.
struct MainWindow {
    CWinApp app{"router test"};
    std::vector<WPARAM> progress;
    uitest::FnWnd wnd{[this](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        // 0x793C is 31036. Returning false leaves the message to the window's normal handling.
        if (msg == 0x793C) progress.push_back(wp);
        return false;
    }};
    MainWindow() {
        EXPECT_TRUE(wnd.CreateTop("main"));
        app.m_pMainWnd = &wnd;
    }
    // The window member is destroyed before app, so the pointer is cleared first.
    ~MainWindow() { app.m_pMainWnd = nullptr; }
};

} // namespace

TEST(RouterPathOutput, ChunksEndWhereTheMotionReversesAfter5001Points) {
    for (int reverseAt : {12000, 6000}) {
        MainWindow main;
        RouterJob j;
        ASSERT_EQ(j.Head(), 0u);
        std::vector<CV3DDPoint> path;
        for (int i = 0; i < 12000; ++i) {
            // With reverseAt = 12000 the path runs one way; with 6000 it climbs to k = 6000 and
            // comes back.
            const int k = i < reverseAt ? i : 2 * reverseAt - i;
            // The small zigzag in Y gives neighbouring segments different directions, so the
            // planner's merge does not fold the path into a single segment.
            path.push_back(CV3DDPoint(0.01 * k, (i % 2) * 0.003, 0, 600)); // at the surface: no lift
        }
        j.Tools({{{path}, 1, 1}});
        // 0 at the start, 0 for the one sub-path, and one more per chunk that ends early.
        const std::vector<WPARAM> want =
            reverseAt == 12000 ? std::vector<WPARAM>{0, 0} : std::vector<WPARAM>{0, 0, 50};
        EXPECT_EQ(main.progress, want) << reverseAt;
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
        RunAll(r);
    }
}

TEST(RouterPathOutput, StartSpeedsAlongTheRuler) {
    RouterJob j;
    ASSERT_EQ(j.Head(), 0u);
    j.ruler.nRulerOn = 1;
    j.ruler.fRulerLength = 5;
    j.ruler.fRulerSpeed = 2;
    // A zigzag in X at depth 1: feeds 0 (unset), 6000 (above the ruler's 120 mm/min), 60 (stays).
    std::vector<CV3DDPoint> path;
    const double feeds[] = {0, 6000, 60, 0, 6000, 0, 500, 500, 500, 500, 500, 500};
    for (int i = 0; i < 12; ++i)
        path.push_back(CV3DDPoint(i, (i % 2) * 0.1, 1, feeds[i]));
    j.position = C3DDPoint(0, 0, 0);
    j.Tools({{{path}, 1, 1}});
    j.End();
    const jobtest::Job r = j.Read();
    ASSERT_TRUE(r.ok) << r.error;
    // Records of the work segments (after the entry move and the plunge): segment i ends at
    // point i + 1 with its capped feed.
    std::vector<const jobtest::Record*> work;
    // Entry moves are not cutting and the plunge has no X travel, so what remains are the 11
    // segments between the 12 points.
    for (const auto& rec : r.records)
        if (rec.Cutting() && rec.X() > 0) work.push_back(&rec);
    ASSERT_EQ(work.size(), 11u);
    const double ux = 1 / std::sqrt(1.01);
    for (size_t s = 0; s < work.size(); ++s) {
        const size_t point = s + 1;
        const double feed =
            point <= 4 ? (feeds[point] == 60 ? 60 : 120) : (feeds[point] ? feeds[point] : 60000);
        const double v = std::min(feed / 60, 1000.0);
        // For a feed of 120, 2 mm/s gives 637 pulses per second on X and a separation of 25,118.
        const unsigned lim = unsigned(std::trunc(16000000.0 / std::round(v * ux * 320) + 0.5));
        // An upper bound, not an equality: a segment of 1 mm may be too short to reach its feed.
        EXPECT_LE(r.records.empty() ? 0 : work[s]->TopIndex(), FindNearestPulseSep(j.seps, lim)) << s;
    }
    RunAll(r);
}

TEST(RouterJob, AWholeJobRunsOnTheControllerAsPlanned) {
    MainWindow main;
    RouterJob j;
    ASSERT_EQ(j.Head(), 0u);
    // Starts above the surface at z = -2, plunges to 1 and changes depth along two sides, so
    // cutting with Z motion is covered as well.
    std::vector<CV3DDPoint> rect = {CV3DDPoint(10, 10, -2, 900), CV3DDPoint(10, 10, 1, 900),
                                    CV3DDPoint(60, 10, 1, 900),  CV3DDPoint(60, 40, 1.5, 900),
                                    CV3DDPoint(10, 40, 1, 900),  CV3DDPoint(10, 10, 1, 900)};
    std::vector<CV3DDPoint> raster;
    for (int line = 0; line < 8; ++line) {
        const double y = 50 + line * 0.4;
        // Lines alternate in direction, so each one starts on the side where the previous one
        // ended.
        raster.push_back(CV3DDPoint(line % 2 ? 40 : 5, y, 0.5, 1200));
        raster.push_back(CV3DDPoint(line % 2 ? 5 : 40, y, 0.5, 1200));
    }
    // The second tool also holds an empty sub-path and one of a single point, between them testing
    // both short cases inside a real job.
    const std::vector<Tool> tools = {{{rect, Circle(30, 25, 8, 0.8, 90)}, 5, 6},
                                     {{raster, {}, {CV3DDPoint(70, 70, 1)}}, 7, 8}};
    // At the job's first progress message the user sends a command and the window needs a
    // paint: the paint is handled while the job is written, the command only after it.
    std::vector<std::string> handled;
    bool writing = true, posted = false;
    main.wnd.SetHandler([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == 0x793C) {
            main.progress.push_back(wp);
            // Posted once only; the progress messages that follow must not queue further commands.
            if (!posted) {
                posted = true;
                PostMessage(main.wnd.m_hWnd, WM_COMMAND, 1234, 0);
                InvalidateRect(main.wnd.m_hWnd, nullptr, TRUE);
            }
        }
        if (msg == WM_COMMAND) handled.push_back(writing ? "command during" : "command after");
        if (msg == WM_PAINT) handled.push_back(writing ? "paint during" : "paint after");
        return false;
    });
    ShowWindow(main.wnd.m_hWnd, SW_SHOW);
    // Showing the window leaves messages of its own. They are handled and forgotten here, so that
    // the list holds only what happens from the job onwards.
    MSG pending;
    while (PeekMessage(&pending, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&pending);
    handled.clear();
    j.Tools(tools);
    const auto bytesBeforeEnd = j.job.file.GetLength();
    j.End();
    // Must change before the queue is emptied below, because the handler labels each message by
    // this flag.
    writing = false;
    ASSERT_GT(j.job.file.GetLength(), bytesBeforeEnd);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ASSERT_FALSE(handled.empty());
    EXPECT_EQ(handled.front(), "paint during");
    EXPECT_EQ(handled.back(), "command after");
    EXPECT_EQ(std::count(handled.begin(), handled.end(), "command during"), 0);
    const jobtest::Job r = j.Read();
    ASSERT_TRUE(r.ok) << r.error;
    // The replay's last percentage counts the end record against the whole file, tail included.
    ASSERT_FALSE(main.progress.empty());
    EXPECT_EQ(main.progress.back(), (r.records.size() + 1) * 100 / ((r.bytes.size() - 8704) / 16));
    EXPECT_TRUE(r.HeaderCheckMatches());
    const uint64_t micros = RunAll(r);
    EXPECT_GT(micros, 1000000u);
    // The estimate is in whole seconds, cut off, and must agree with the replayed time.
    EXPECT_EQ(j.estimate, micros / 1000000);
    // Word 81: the largest top index of the work records.
    int largest = 0;
    for (const auto& rec : r.records)
        if (rec.Cutting()) largest = std::max(largest, rec.TopIndex());
    EXPECT_EQ(r.Word(81), largest);
    // The tool tail names the last record of each tool.
    for (int t = 0; t < 2; ++t) {
        const uint32_t last = (j.ends[t] - 8704) / 16 - 1;
        EXPECT_EQ(uint32_t(r.toolB[t][1]) * 1024 + r.toolB[t][2], last);
    }
    // The replayed positions trace the planned path: entries at z 0 (through the 45-degree
    // point), plunges and the work points.
    std::vector<C3DDPoint> line = {C3DDPoint(0, 0, 0)};
    C3DDPoint at(0, 0, 0);
    for (const Tool& t : tools)
        for (const auto& sub : t.paths) {
            if (sub.empty()) continue;
            const C3DDPoint e(sub[0].x, sub[0].y, 0);
            // The entry move is diagonal over the smaller distance, then straight. From (10, 10)
            // to the circle's start at (38, 25) it goes 15 both ways to (25, 25), then along X.
            const double dx = e.x - at.x, dy = e.y - at.y, m = std::min(std::fabs(dx), std::fabs(dy));
            line.push_back(C3DDPoint(at.x + (dx > 0 ? m : -m), at.y + (dy > 0 ? m : -m), 0));
            line.push_back(e);
            for (const auto& q : sub)
                line.push_back(q);
            // After each sub-path the tool goes back up to z = 0 above the last point, and the
            // next entry starts there.
            at = C3DDPoint(sub.back().x, sub.back().y, 0);
            line.push_back(at);
        }
    const auto positions = Positions(r, Pos{});
    for (size_t i = 0; i < positions.size(); ++i)
        ASSERT_LE(DistanceToPolyline(positions[i], line), 1.5) << "record " << i;
    EXPECT_EQ(positions.back().x, 70 * 320);
    EXPECT_EQ(positions.back().y, 70 * 320);

    // The finished job goes to the controller through the seam.
    jobwriters::FakeUSBDevCnnt usb;
    ASSERT_TRUE(
        usb.TransDataToDisk(nullptr, CString(j.job.name.path.c_str()), CString("router.job"), 1, 0, 0, 0));
    ASSERT_EQ(usb.files.size(), 1u);
    EXPECT_EQ(usb.files[0].size, r.bytes.size());
}

TEST(RouterJob, PathLengths) {
    CRouterPoints p;
    CDWordArray n;
    for (auto q : {C3DDPoint(3, 4, 0), C3DDPoint(3, 4, -2), C3DDPoint(6, 8, -2), C3DDPoint(10, 8, 0)})
        p.Add(CV3DDPoint(q));
    // The four points are shared out as 3, 0 and 1, so nothing is left for the last count of 5.
    n.Add(3);
    n.Add(0);
    n.Add(1);
    n.Add(5); // more than the path holds
    // Starts at 9 to show that the call sets the value itself.
    long zero = 9, work = 0, travel = 0;
    CalcPathDistPara(zero, work, travel, p, n);
    EXPECT_EQ(zero, 0);
    // 2 down from (3, 4, 0) to (3, 4, -2), then 5 across to (6, 8, -2).
    EXPECT_EQ(work, 7);   // 2 + 5
    EXPECT_EQ(travel, 9); // 5 from the origin, then 4
}

TEST(RouterJob, UnusableRecordsAndBadPathsWriteNothing) {
    const double bad[] = {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()};
    using Mutator = void (*)(RouterJob&, double);
    const Mutator mutators[] = {
        [](RouterJob& j, double v) { j.speed.nStartFreq = int16_t(v == v && v <= 0 ? v : 0); },
        [](RouterJob& j, double v) { j.speed.dMoveSpeed = v; },
        [](RouterJob& j, double v) { j.speed.dWorkSpeed = v; },
        [](RouterJob& j, double v) { j.speed.fSoftSpeed = float(v); },
        [](RouterJob& j, double v) { j.speed.nRampKind = 1, j.speed.fRampCoef = float(v); },
        [](RouterJob& j, double v) { j.device.axisX.dTravelPerRev = v; },
        [](RouterJob& j, double v) { j.device.axisZ.dTravelPerRev = v; },
        [](RouterJob& j, double v) { j.device.axisY.nStepsPerRev = int32_t(v == v && v <= 0 ? v : 0); },
        [](RouterJob& j, double v) { j.device.axisZ.nMicroSteps = int32_t(v == v && v <= 0 ? v : 0); },
    };
    for (size_t k = 0; k < std::size(mutators); ++k)
        for (double v : bad) {
            RouterJob j;
            mutators[k](j, v);
            // After a refused head, the path and end calls still run and must leave the file
            // empty.
            EXPECT_EQ(j.Head(), 0xFFFFFFFFul) << k << " " << v;
            j.Tools({{{{CV3DDPoint(1, 1, -1), CV3DDPoint(2, 2, -1)}}, 1, 1}});
            EXPECT_EQ(j.End(), 0u);
            EXPECT_EQ(j.job.file.GetLength(), 0u) << k << " " << v;
        }
    // Huge speeds and lengths still give a job that ends.
    {
        RouterJob j;
        // Speeds this large overflow any integer if converted without a limit; the job must still
        // be readable.
        j.speed.dMoveSpeed = 1e300;
        j.speed.dLowSpeed = 1e300;
        ASSERT_EQ(j.Head(), 0u);
        j.Tools({{{{CV3DDPoint(1, 1, -1), CV3DDPoint(200, 2, -1)}}, 1, 1}});
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
    }
    // Coordinates beyond the pulse range and NaN are refused: that call writes nothing.
    for (double far : {1e12, -1e12, std::nan("")}) {
        RouterJob j;
        ASSERT_EQ(j.Head(), 0u);
        j.Tools({{{{CV3DDPoint(1, 1, -1), CV3DDPoint(far, 2, -1)}}, 1, 1}});
        // The header and tables from Head stay, and the bad path adds no record after them. End
        // can then still close the job.
        EXPECT_EQ(j.job.file.GetLength(), 8704u) << far;
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.records.empty());
    }
    // Sub-paths of no point and of one point.
    {
        RouterJob j;
        ASSERT_EQ(j.Head(), 0u);
        j.Tools({{{{}, {CV3DDPoint(3, 3, -1)}, {}, {CV3DDPoint(4, 4, 2)}}, 1, 1}});
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
        RunAll(r);
        const auto pos = Positions(r, Pos{});
        ASSERT_FALSE(pos.empty());
        // The last point was (4, 4, 2), so ending at z = 0 shows the final lift after a sub-path
        // of one point.
        EXPECT_EQ(pos.back().x, 4 * 320);
        EXPECT_EQ(pos.back().z, 0);
    }
    // End positions below the first record are written as record 0.
    {
        RouterJob j;
        ASSERT_EQ(j.Head(), 0u);
        // Both positions lie before 8704, where the first record begins, so the computed index
        // would be negative.
        j.ends.Add(100);
        j.ends.Add(0);
        j.firsts.Add(1);
        j.firsts.Add(2);
        j.seconds.Add(3);
        j.seconds.Add(4);
        j.End();
        const jobtest::Job r = j.Read();
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.toolB[0][1], 0);
        EXPECT_EQ(r.toolB[0][2], 0);
        EXPECT_EQ(r.toolB[1][2], 0);
    }
}
