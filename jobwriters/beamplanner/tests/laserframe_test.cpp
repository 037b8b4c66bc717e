/*
 * Checks the frame of a laser job file: the conversion of millimetres to pulses, the ramp tables
 * of pulse separations with their counts, the header, and the replay that estimates the running
 * time. The ramp tables are compared entry for entry with an external Python script, run through a
 * pipe. The job tests share one fixture that holds the file, the device, two speed records and the
 * tables. Its start call has to come first, because it fills those tables and writes header and
 * tables; records are then appended, and the end call completes the header. The result is read
 * back from the bytes and compared with the values passed in and with a simulated controller run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "jobwriters/beamplanner/laserframe.h"
#include "jobwriters/controllerjobfile.h"
#include "jobwriters/tests/controllerjobreader.h"
#include "jobwriters/tests/jobfixtures.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"

namespace {

using jobtest::CurveSpeed;
using jobtest::Device320;
using jobtest::ExponentialSpeed;

std::vector<DWORD> Seps(const CDWordArray& a) {
    return std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize());
}

CDWordArray Table(std::initializer_list<DWORD> v) {
    CDWordArray t;
    for (DWORD x : v)
        t.Add(x);
    return t;
}

// Seventeen significant digits bring a double through text and back unchanged, so the script
// computes with exactly the value the tables were built from.
std::string Num(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The reference script's table for a speed record.
// m is given to the reference as the fraction travel / steps it stands for.
std::vector<std::pair<long, long>> Reference(const tagSPEEDPARA& s, const std::string& m) {
    // SUITE_SOURCE_DIR has to expand to a string literal, since it is joined to its neighbours at
    // compile time.
    std::string cmd = "python3 " SUITE_SOURCE_DIR "/jobwriters/beamplanner/tests/ramptables.py ";
    if (s.nRampKind)
        cmd += "exp 16000000 " + m + " " + Num(s.dWorkSpeed) + " " + Num(s.fSoftSpeed) + " " +
               Num(s.curve[0].dCurveSpeed) + " " + std::to_string(s.nStartFreq) + " " + Num(s.fRampCoef);
    else {
        // The arguments are positional: both speeds, the start frequency, the soft speed and the
        // coefficient, then three values for each curve point. The exponential form above passes
        // only the speed of the first point.
        cmd += "curve 16000000 " + m + " " + Num(s.dMoveSpeed) + " " + Num(s.dWorkSpeed) + " " +
               std::to_string(s.nStartFreq) + " " + Num(s.fSoftSpeed) + " " + Num(s.fRampCoef);
        for (const auto& c : s.curve)
            cmd += " " + std::to_string(c.nCurveOn) + " " + Num(c.dCurveSpeed) + " " + Num(c.dCurveAccel);
    }
    std::vector<std::pair<long, long>> out;
    // With SHOW_RAMP_COMMAND set in the environment the command goes to stderr, so a failing
    // comparison can be repeated by hand.
    if (std::getenv("SHOW_RAMP_COMMAND")) std::fprintf(stderr, "%s\n", cmd.c_str());
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    long a, b;
    // Reading ends at the first text that is not a pair of numbers. A script that prints no pairs
    // therefore gives an empty list, which the caller's size check turns into a failure.
    while (std::fscanf(p, "%ld %ld", &a, &b) == 2)
        out.push_back({a, b});
    pclose(p);
    return out;
}

} // namespace

TEST(LaserPulses, MillimetresRoundHalfAwayFromZero) {
    tagDEVICEPARA d = Device320();
    // At 320 pulses per millimetre 0.5 / 320 is half a pulse and becomes 1, while 0.49 / 320
    // becomes 0. An axis number outside 0 to 2 leaves the value unscaled, so 2.5 gives 3. Results
    // too large for the integer stop at plus or minus INT32_MAX, and NaN gives 0.
    struct {
        int axis;
        double mm;
        int pulses;
    } cases[] = {
        {0, 1.0, 320},     {1, -0.2, -64},       {2, -0.000005, 0},      {0, -0.5 / 320, -1},
        {0, 0.5 / 320, 1}, {0, 0.49 / 320, 0},   {0, -0.49 / 320, 0},    {5, 2.5, 3},
        {-1, -2.5, -3},    {0, 1e12, INT32_MAX}, {0, -1e12, -INT32_MAX}, {0, std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaserMM2PulseNumber(c.axis, c.mm, d), c.pulses) << c.axis << " " << c.mm;
    EXPECT_DOUBLE_EQ(GetLaserMMPerPulse(d, 0), 1.0 / 320);
    // 200 x 4 steps over 5 mm are 160 pulses per millimetre. X still has 320, so the expected
    // 1/160 shows that the advance distance comes from the Y block.
    d.axisY = jobtest::AxisBlock(200, 4, 5.0);
    EXPECT_DOUBLE_EQ(GetLaserAdvDist(d), 1.0 / 160);
    // Without micro steps there is no pulse size, and both conversions answer 0 instead of
    // dividing by zero.
    d.axisX.nMicroSteps = 0;
    EXPECT_EQ(LaserMM2PulseNumber(0, 3.0, d), 0);
    EXPECT_EQ(GetLaserMMPerPulse(d, 0), 0.0);
}

TEST(PulseTable, NearestSeparationTiesToTheLowerIndex) {
    // Separations fall with the index, so index 0 is the slowest entry. 900 lies midway between
    // 1000 and 800 and stays at index 0; 899 is nearer to 800 and gives 1.
    CDWordArray t = Table({1000, 800, 600, 400, 200});
    struct {
        unsigned v;
        int index;
    } cases[] = {{1001, 0}, {1000, 0}, {900, 0}, {899, 1}, {800, 1}, {700, 1},
                 {699, 2},  {500, 2},  {300, 3}, {200, 4}, {100, 4}, {0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(FindNearestPulseSep(t, c.v), c.index) << c.v;
    CDWordArray one = Table({500}), none;
    EXPECT_EQ(FindNearestPulseSep(one, 100), 0);
    EXPECT_EQ(FindNearestPulseSep(none, 100), 0);
    // Brute force over a longer table: the nearest entry, the lower index on a tie.
    CDWordArray big;
    for (DWORD s = 90000; s > 300; s = s * 15 / 16)
        big.Add(s);
    // The range runs past both ends of the table, below its last entry and above 90000, so the
    // clamping is covered as well.
    for (unsigned v = 0; v < 100000; v += 37) {
        int best = 0;
        for (int i = 1; i < big.GetSize(); ++i)
            if (std::fabs(double(v) - big[i]) < std::fabs(double(v) - big[best])) best = i;
        if (v > big[0]) best = 0;
        ASSERT_EQ(FindNearestPulseSep(big, v), best) << v;
    }
}

TEST(PulseTable, RampsEqualAHighPrecisionComputationEntryForEntry) {
    std::vector<tagSPEEDPARA> records;
    records.push_back(CurveSpeed());
    // Three curve points with accelerations changing between them. Rounding in the running
    // acceleration would flip its truncation to pulses, so the slopes are chosen to make each
    // step's change a power of two (K / clock = 2^-10), exact in both computations.
    tagSPEEDPARA three = CurveSpeed();
    // The acceleration rises from 750 to 1250 between speeds 118 and 150 and falls to 1000 at 168,
    // so slopes of both signs are exercised.
    three.curve[0] = {1, 0, 0, 118.0, 750.0};
    three.curve[1] = {1, 0, 0, 150.0, 1250.0};
    three.curve[2] = {1, 0, 0, 168.0, 1000.0};
    three.fRampCoef = 250.0f;
    three.fSoftSpeed = 2.0f;
    records.push_back(three);
    tagSPEEDPARA equal = three; // equal speeds of two points: no change of acceleration between them
    equal.curve[2].dCurveSpeed = 150.0;
    records.push_back(equal);
    records.push_back(ExponentialSpeed());
    tagSPEEDPARA softExp = ExponentialSpeed();
    softExp.curve[0].dCurveSpeed = 50.0;
    softExp.fSoftSpeed = 30.0f;
    records.push_back(softExp);
    for (size_t r = 0; r < records.size(); ++r) {
        // Each ratio is given twice, as a double for the tables and as a fraction for the script.
        // 5/1600 has no exact binary form, while 4/2048 is exactly 2^-9, so one rounded and one
        // exact ratio are tested.
        for (const auto& [m, fraction] : {std::pair{5.0 / 1600, "5/1600"}, std::pair{4.0 / 2048, "4/2048"}}) {
            CDWordArray seps;
            CWordArray counts;
            EXPECT_EQ(LaserCreatePulseSepTable(seps, counts, records[r], 16000000, m), 1);
            const auto ref = Reference(records[r], fraction);
            // A reference of two entries or fewer would make the comparison nearly empty, for
            // example when the script could not run.
            ASSERT_GT(ref.size(), 2u) << r;
            ASSERT_EQ(size_t(seps.GetSize()), ref.size()) << "record " << r << " m " << m;
            ASSERT_EQ(counts.GetSize(), seps.GetSize());
            for (size_t i = 0; i < ref.size(); ++i) {
                ASSERT_EQ(long(seps[INT_PTR(i)]), ref[i].first) << "record " << r << " entry " << i;
                ASSERT_EQ(long(counts[INT_PTR(i)]), ref[i].second) << "record " << r << " entry " << i;
            }
        }
    }
}

TEST(PulseTable, StartRateAboveTheTopRateGivesTwoEntries) {
    tagSPEEDPARA s = CurveSpeed();
    s.nStartFreq = 32000 + 1; // top rate 100 mm/s x 320 = 32,000 pulses per second
    CDWordArray seps;
    CWordArray counts;
    LaserCreatePulseSepTable(seps, counts, s, 16000000, 1.0 / 320);
    // 16,000,000 / 32,001 truncates to 499 and 16,000,000 / 32,000 is 500, so here the start entry
    // has the shorter separation of the two.
    EXPECT_EQ(Seps(seps), (std::vector<DWORD>{16000000 / 32001, 500}));
    ASSERT_EQ(counts.GetSize(), 2);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
}

TEST(PulseTable, BandLimitsKeepEachBandWithinItsBudget) {
    tagSPEEDPARA s = CurveSpeed();
    s.curve[0].dCurveAccel = 100; // a slow ramp: many pulses per entry
    const double m = 1.0 / 320;
    // The first band fits its budget; the others hold more pulses than theirs.
    const int bands[5] = {20, 40, 60, 80, 100}, limits[5] = {1, 6, 11, 18, 30};
    for (int k = 0; k < 5; ++k)
        s.nBandValue[k] = bands[k], s.nBandLimit[k] = limits[k];
    CDWordArray seps;
    CWordArray counts;
    LaserCreatePulseSepTable(seps, counts, s, 16000000, m);
    // The limiting changes the counts in place, so a copy is kept to compare each band with its
    // earlier sum.
    CWordArray before;
    before.Copy(counts);
    LimitRampBandCounts(seps, counts, s, m);
    int start = 0;
    for (int k = 0; k < 5; ++k) {
        int end = int(seps.GetSize()) - 1;
        // A band ends with the first entry faster than its speed, that entry included. For 20 mm/s
        // the boundary is 16,000,000 / 6,400 = 2500. When no entry is faster, the band runs to the
        // end of the table.
        for (int i = 0; i < seps.GetSize(); ++i)
            if (seps[i] < 16000000.0 / (bands[k] / m) - 0.00001) {
                end = i;
                break;
            }
        // The limits are cumulative distances, so a band's budget is the difference to the one
        // before. 1, 6, 11, 18 and 30 mm at 320 pulses per millimetre give 320, 1600, 1600, 2240
        // and 3840 pulses.
        const long budget = long(limits[k] / m) - (k ? long(limits[k - 1] / m) : 0);
        long sum = 0, was = 0;
        for (int i = start; i <= end; ++i) {
            sum += counts[i], was += before[i];
            EXPECT_GE(counts[i], 1);
            EXPECT_LE(counts[i], before[i]);
        }
        // Each entry keeps at least one pulse, so a band with more entries than budget cannot get
        // down to it. The bound is checked only where the budget exceeds the number of entries.
        if (budget >= end - start + 2) {
            EXPECT_LE(sum, std::max(budget, 0L)) << "band " << k;
        }
        if (was <= budget) {
            EXPECT_EQ(sum, was) << "band " << k;
        } else {
            EXPECT_LT(sum, was) << "band " << k;
        }
        // The entry that crossed the boundary was counted in this band, so the next one starts
        // behind it.
        start = end + 1;
    }
}

namespace {

// Input and output of one job start. The four arrays are empty until Start has run, so tests read
// them only afterwards. Start returns the bytes written, or 0 when a record is unusable.
struct LaserJob {
    jobtest::JobFile job;
    tagDEVICEPARA device = Device320();
    tagSPEEDPARA first = CurveSpeed(), second = ExponentialSpeed();
    CDWordArray ws, ms;
    CWordArray wc, mc;
    CString text = "laser job";
    unsigned Start(CDRect box = CDRect(10.2, 20.7, 110.4, 90.5)) {
        return LaserWriteStartOutFile(job.file, device, first, second, ws, wc, ms, mc, box, nullptr, text);
    }
};

} // namespace

TEST(LaserJobFrame, StartWritesHeaderAndFourTables) {
    LaserJob j;
    // The text is longer than its field: 135 characters are kept from byte 180 on, and a zero byte
    // ends them.
    j.text = CString(std::string(200, 'T').c_str());
    // 16896 bytes are a header of 512 and four tables of 2048 words of two bytes. The x corners
    // are passed in reverse to exercise the normalising.
    ASSERT_EQ(j.Start(CDRect(110.4, 90.5, -10.2, 20.7)), 16896u);
    const jobtest::Job r = jobtest::ReadJob([&] {
        // Start writes no end record, so the copy gets sixteen bytes beginning with 0xFFFF for the
        // reader to stop at.
        auto b = j.job.Bytes();
        b.resize(b.size() + 16, 0);
        b[b.size() - 16] = b[b.size() - 15] = 0xFF;
        return b;
    }());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes.size(), 16896u + 16);
    EXPECT_EQ(r.Word(0), 357);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.Word(1 + size_t(i)), uint16_t("PVRT0917"[i]));
    EXPECT_EQ(r.Word(79), j.ws.GetSize());
    // The box normalised, then widened by half a millimetre and truncated toward zero.
    EXPECT_EQ(int16_t(r.Word(73)), -10);
    // 110.4 + 0.5 = 110.9 truncates to 110, and on the low side -10.2 - 0.5 = -10.7 truncates to
    // -10.
    EXPECT_EQ(int16_t(r.Word(74)), 110);
    EXPECT_EQ(int16_t(r.Word(75)), 20);
    EXPECT_EQ(int16_t(r.Word(76)), 91);
    EXPECT_EQ(r.Word(80), FindNearestPulseSep(j.ws, 16000000 / 64000));  // 200 mm/s x 320
    EXPECT_EQ(r.Word(81), FindNearestPulseSep(j.ws, 16000000 / 320000)); // 1000 mm/s on Z
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes.data() + 180)), std::string(135, 'T'));
    EXPECT_EQ(r.Word(158), 0);
    for (int t = 0; t < 4; ++t) {
        const CDWordArray& s = t == 0 ? j.ws : j.ms;
        const CWordArray& c = t == 1 ? j.wc : j.mc;
        for (int i = 0; i < 2048; ++i) {
            if (t % 2 == 0) {
                // The file holds separations in units of sixteen clock ticks, rounded to nearest
                // by bit 3: 500 gives 31, and 250 gives 15 + 1 = 16. Words behind the last entry
                // are zero.
                const uint16_t want = i < s.GetSize() ? uint16_t((s[i] >> 4) + ((s[i] & 8) ? 1 : 0)) : 0;
                ASSERT_EQ(r.Table(t, size_t(i)), want) << t << " " << i;
            } else {
                ASSERT_EQ(r.Table(t, size_t(i)), i < c.GetSize() ? c[i] : 0) << t << " " << i;
            }
        }
    }
    EXPECT_EQ(GetLaserJobCornerFactor(), 500);
    EXPECT_EQ(GetLaserJobCruiseReserve(), 4);
}

TEST(LaserJobFrame, WithoutAZBlockTheWorkIndexIsTheSlowestEntry) {
    LaserJob j;
    j.device.axisZ = tagAXISPARA{};
    j.device.nZAxisFlag = 0;
    ASSERT_EQ(j.Start(), 16896u);
    const auto b = j.job.Bytes();
    // Bytes 162 and 163 are header word 81, low byte first, and the pair before is word 80, which
    // does not depend on Z.
    EXPECT_EQ(b[162] | (b[163] << 8), 0); // a pulse rate of 0
    EXPECT_NE(b[160] | (b[161] << 8), 0);
}

TEST(LaserJobFrame, UnusableRecordsWriteNothing) {
    const double bad[] = {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()};
    using Mutator = void (*)(LaserJob&, double);
    const Mutator mutators[] = {
        [](LaserJob& j, double v) {
            // Converting NaN or infinity to an integer is undefined in C++, so both are replaced
            // by 0 first. The v == v test is false only for NaN.
            j.first.nStartFreq = int16_t(v > 0 ? 0 : v == v ? v : 0);
        },
        [](LaserJob& j, double v) {
            j.second.nStartFreq = int16_t(v > 0 ? -5 : v == v ? v : 0);
        },
        [](LaserJob& j, double v) { j.first.dMoveSpeed = v; },
        [](LaserJob& j, double v) { j.first.dWorkSpeed = v; },
        [](LaserJob& j, double v) { j.second.dWorkSpeed = v; },
        [](LaserJob& j, double v) { j.first.fSoftSpeed = float(v); },
        [](LaserJob& j, double v) { j.second.fRampCoef = float(v); },
        [](LaserJob& j, double v) { j.device.axisX.dTravelPerRev = v; },
        [](LaserJob& j, double v) { j.device.axisY.dTravelPerRev = v; },
        [](LaserJob& j, double v) { j.device.axisX.nStepsPerRev = int32_t(v == v && v < 1e9 ? v : 0); },
        [](LaserJob& j, double v) { j.device.axisY.nMicroSteps = int32_t(v == v && v < 1e9 ? v : 0); },
    };
    for (size_t k = 0; k < std::size(mutators); ++k)
        for (double v : bad) {
            // A fresh job for each pair keeps one bad value from hiding the effect of another.
            LaserJob j;
            mutators[k](j, v);
            EXPECT_EQ(j.Start(), 0u) << k << " " << v;
            char check[16] = {};
            CDRect box;
            // The end call on a file whose start failed must leave it empty too, with neither a
            // header nor an end record.
            LaserWriteEndOutFile(j.job.file, check, 5, 1, 2, 3, box, 4);
            EXPECT_EQ(j.job.file.GetLength(), 0u) << k << " " << v;
        }
}

TEST(LaserJobFrame, HugeValuesStillEndTheirTables) {
    for (int k = 0; k < 5; ++k) {
        LaserJob j;
        const double huge = 1e300;
        // An acceleration too small to change the pulse rate: the ramp stops after its pulse bound.
        if (k == 4) j.first.curve[0].dCurveAccel = 1e-9;
        if (k == 0) j.first.dMoveSpeed = huge, j.first.dWorkSpeed = huge;
        if (k == 1) j.second.dWorkSpeed = huge, j.second.fRampCoef = 3e38f;
        if (k == 2) j.device.axisX.dTravelPerRev = huge;
        if (k == 3) j.first.curve[0].dCurveAccel = 1e-300, j.first.curve[0].dCurveSpeed = 1e-300;
        EXPECT_EQ(j.Start(), 16896u) << k;
        // At most 2047 entries leave at least one zero word at the end of each 2048-word table.
        EXPECT_LE(j.ws.GetSize(), 2047);
        EXPECT_LE(j.ms.GetSize(), 2047);
    }
}

TEST(LaserJobFrame, EndCompletesTheHeader) {
    LaserJob j;
    ASSERT_EQ(j.Start(), 16896u);
    char check[16];
    // Multiples of 17 run from 0x00 to 0xFF without repeating, so a misplaced check byte would be
    // noticed.
    for (int i = 0; i < 16; ++i)
        check[i] = char(i * 17);
    CDRect box(1.4, 2.6, 300.5, -4.5);
    LaserWriteEndOutFile(j.job.file, check, 77, 55, 1200, 3400, box, 9);
    const jobtest::Job r = jobtest::ReadJob(j.job.Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.endAt, 16896u);
    // The start call had stored a table index in this word; the end call replaces it with its own
    // argument.
    EXPECT_EQ(r.Word(81), 77);
    EXPECT_EQ(r.Word(158), 6);
    EXPECT_EQ(std::memcmp(r.bytes.data() + 318, check, 16), 0);
    EXPECT_EQ(r.Word(171), 55);
    EXPECT_EQ(r.Word(172), 1200);
    EXPECT_EQ(r.Word(173), 3400);
    EXPECT_EQ(int16_t(r.Word(179)), 1);
    EXPECT_EQ(int16_t(r.Word(180)), 301);
    EXPECT_EQ(int16_t(r.Word(181)), 3);
    // Here the box is rounded but neither widened nor normalised: half is added, so -4.5 becomes
    // -4 and 300.5 becomes 301, and the larger y stays in front.
    EXPECT_EQ(int16_t(r.Word(182)), -4);
    EXPECT_EQ(r.Word(194), 9);
    // Nothing but header, tables and the end record: no time.
    EXPECT_EQ(LaserStimulateOut(j.job.file), 0u);
}

TEST(LaserJobFrame, ReplayEqualsTheControllerRunAndReportsProgress) {
    LaserJob j;
    ASSERT_EQ(j.Start(), 16896u);
    // Records that climb to entry 3, run there and come back, on the work and the move table.
    auto climb = [&](const CWordArray& c, uint16_t topPulses, uint8_t mode) {
        jobfile::MotionRecord r;
        // The main axis count is the whole trip: entries 0 to 2 going up, the pulses at entry 3,
        // and the same three entries coming down. A different sum would not match the ramp the
        // record describes.
        r.countX = uint16_t(c[0] + c[1] + c[2] + topPulses + c[2] + c[1] + c[0]);
        r.countY = 7;
        r.axis = mode;
        r.startStep = 0;
        r.startPulses = c[0];
        r.topStep = 3;
        r.topPulses = topPulses;
        return r;
    };
    std::vector<jobfile::MotionRecord> recs = {climb(j.wc, 30000, 0), climb(j.wc, 20000, 0x80)};
    jobfile::MotionRecord toMove{};
    // This control record switches to the move table and carries the number of records to skip;
    // 0x8002 below switches back to the work table.
    toMove.countX = 0x8001;
    toMove.countZ = 1; // skips the next record
    recs.push_back(toMove);
    recs.push_back(climb(j.wc, 65000, 0)); // skipped
    recs.push_back(climb(j.mc, 40000, 0));
    jobfile::MotionRecord back{};
    back.countX = 0x8002;
    recs.push_back(back);
    jobfile::MotionRecord onY = climb(j.wc, 30000, 1); // Y is the main axis (byte 7)
    std::swap(onY.countX, onY.countY);
    recs.push_back(onY);
    j.job.file.SeekToEnd();
    char check[16] = {};
    for (const auto& r : recs) {
        j.job.file.Write(&r, sizeof r);
        // The check is the XOR over all records written, the control records and the skipped one
        // included; leaving one out would break the header comparison below.
        jobfile::XorInto(check, &r);
    }
    CDRect box;
    LaserWriteEndOutFile(j.job.file, check, 3, 0, 0, 0, box, 0);
    const jobtest::Job r = jobtest::ReadJob(j.job.Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.HeaderCheckMatches());
    uint64_t micros = 0;
    // First table of the pair each record runs on: 0 for work, 2 for move. Control records and the
    // skipped one have -1 and add no time.
    const int tables[] = {0, 0, -1, -1, 2, -1, 0};
    static_assert(std::size(tables) == 7);
    for (size_t i = 0; i < r.records.size(); ++i) {
        if (tables[i] < 0) continue;
        const int limit = r.records[i].Cutting() ? r.Word(81) : r.Word(80);
        const auto run = jobtest::RunRecord(r.records[i], r.TableEntries(tables[i]),
                                            r.TableEntries(tables[i] + 1), limit, true);
        ASSERT_TRUE(run.ok) << i << ": " << run.why;
        micros += run.micros;
    }
    // The replay returns whole seconds, so a run shorter than one second would compare 0 with 0
    // and prove nothing.
    ASSERT_GT(micros, 1000000u);

    CWinApp app("laser test");
    std::vector<WPARAM> progress;
    uitest::FnWnd main([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == 0x793C) progress.push_back(wp);
        return false;
    });
    ASSERT_TRUE(main.CreateTop("main"));
    app.m_pMainWnd = &main;
    EXPECT_EQ(LaserStimulateOut(j.job.file), micros / 1000000);
    // The window was created after the application object and is destroyed before it, so the
    // pointer is cleared while both still exist.
    app.m_pMainWnd = nullptr;
    // Seven records and the end record: each new percentage once, rising.
    ASSERT_FALSE(progress.empty());
    // Eight records advance the progress by 12.5 percent each, so none repeats the percentage
    // before it.
    EXPECT_EQ(progress.size(), 8u);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 100u);
}

TEST(LaserJobFrame, SweepRunUpSumsTheCountsOfSlowerEntries) {
    tagDEVICEPARA d = Device320();
    tagSPEEDPARA s = CurveSpeed();
    CDWordArray seps;
    CWordArray counts;
    LaserCreatePulseSepTable(seps, counts, s, 16000000, 1.0 / 320);
    for (double v : {0.0, 5.0, 20.0, 50.0, 100.0, 1000.0}) {
        // The separation at the speed, truncated: 5 mm/s gives 16,000,000 / 1,600 = 10000. Speed 0
        // gets a value above any table entry, so its distance is 0. An entry equal to the
        // separation still counts.
        const double T = v > 0 ? std::trunc(16000000.0 / (320 * v)) : 1e300;
        long sum = 0;
        for (int i = 0; i < seps.GetSize(); ++i)
            if (seps[i] >= T) sum += counts[i];
        EXPECT_DOUBLE_EQ(GetLaserSweepPrevDist(v, d, seps, counts), sum / 320.0) << v;
    }
}
