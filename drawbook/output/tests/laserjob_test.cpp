// The USB laser job: every job is read back by the layout reader, which recomputes the check,
// the largest index, the statistics and the tail and replays the motion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/laserjob.h"
#include "drawbook/output/tests/laserjobreader.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "jobwriters/beamplanner/laserframe.h"
#include "jobwriters/fakeusbdevcnnt.h"
#include "jobwriters/tests/jobfixtures.h"
#include "platform/base/paths.h"
#include "substitutes/jobxfer/jobxfer.h"

namespace {

using lasertest::LaserJob;

// Millimetres times this give the pulses in the job: 10 mm are 3200 pulses. It must match the axis
// settings of the device that the fixture writes to its setting file.
constexpr double kPPM = 320.0; // pulses per millimetre on both axes
// The job's y runs the other way from the page's, so page y becomes (kH - y) * kPPM: y 30 lands at
// 70 mm, or 22400 pulses.
const double kH = 100.0;       // page height

// The pictures beside this file; test programs live in build/<preset>/tests.
std::string DataDir() {
    // An absolute __FILE__ leads straight to the data folder. A relative one depends on where the
    // compiler ran, so the root is then found from the running program by going up four levels:
    // the program name, tests, the preset and build. canonical() is needed because /proc/self/exe
    // is a link.
    const std::string f = __FILE__;
    const std::string rel = "drawbook/output/tests/data/laser/";
    if (f.size() && f[0] == '/') return f.substr(0, f.rfind('/')) + "/data/laser/";
    const auto root =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path().parent_path();
    return (root / rel).string();
}

// The folder lives exactly as long as this object and is removed with everything in it. Keep a
// single instance: a copy would delete the folder while the other still uses it.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char b[] = "/tmp/laserjobXXXXXX";
        path = mkdtemp(b);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// The file is a 4-byte count followed by records of five floats, 20 bytes each. The count is
// written as given, not taken from recs, so a test can make it disagree with the data; cut
// shortens the finished file to that many bytes.
void WriteFloats(const std::string& path, int32_t count, const std::vector<std::array<float, 5>>& recs,
                 size_t cut = SIZE_MAX) {
    std::string b(reinterpret_cast<const char*>(&count), 4);
    for (auto& r : recs)
        b.append(reinterpret_cast<const char*>(r.data()), 20);
    if (cut < b.size()) b.resize(cut);
    std::ofstream(path, std::ios::binary) << b;
}

// Each test gets its own folder, manager and settings. The job reads device and speeds from the
// setting file, not from these members, so a change to dev, cut or scan counts only after
// WriteSet().
struct LaserJobTest : ::testing::Test {
    TempDir dir;
    CGraveManager mgr;
    tagDEVICEPARA dev = jobtest::Device320();
    tagSPEEDPARA cut = jobtest::CurveSpeed(), scan = jobtest::CurveSpeed();
    std::string setFile;
    CDRect page{0, 0, 200, kH};

    // The members are set before WriteSet() saves them. The program folder also points at the
    // temporary folder, so the sweep pre-setting file is found there when a test writes one and is
    // missing otherwise.
    void SetUp() override {
        dev.nZAxisFlag = 0;
        cut.dWorkSpeed = 40;
        scan.dWorkSpeed = 80;
        setFile = dir.path + "/active.set";
        platform::SetProgramFolder(dir.path);
        WriteSet();
        jobxfer::SetDeviceSetFile(setFile);
    }
    // The path is kept outside the fixture and would live on into the next test, while the folder
    // it points to disappears with this one.
    void TearDown() override { jobxfer::SetDeviceSetFile(""); }
    // The setting file as the device panel writes it.
    void WriteSet() {
        jobwriters::DeviceSetFile f;
        f.device = dev;
        f.cutting = cut;
        f.scanning = scan;
        ASSERT_TRUE(jobwriters::WriteDeviceSetFile(setFile, f));
    }
    tagGRAVEDATA* Record(int ele, int layer, double feed = 20, int power = 50) {
        auto* d = new tagGRAVEDATA;
        // The output kind is stored both in the record and in its style. The job picks laser
        // records by the record's own field: a test that changes only that one to 1 gets a job
        // without blocks.
        d->nOutputKind = 2;
        d->style.SetOutputKind(2);
        d->style.SetLayer(layer);
        d->style.SetFeedSpeed(float(feed));
        d->style.SetMaxPower(power);
        d->style.SetLineSpace(0.5);
        EXPECT_GE(mgr.AddAnGraveData(ele, d), 0);
        return d;
    }
    tagGRAVEDATA* Square(int ele, int layer, double x, double y, double side) {
        tagGRAVEDATA* d = Record(ele, layer);
        d->style.SetGraveType(4);
        d->ringPath.Add(CDRect(x, y, x + side, y + side), nullptr);
        return d;
    }
    // The points are taken as they come: the ring is closed only when the last point repeats the
    // first. Single or coincident points are allowed, and some tests use them to make rings with
    // nothing to burn.
    tagGRAVEDATA* Polygon(int ele, int layer, std::vector<CDPoint> pts) {
        tagGRAVEDATA* d = Record(ele, layer);
        CArray<CDPoint, CDPoint> a;
        for (auto& p : pts)
            a.Add(p);
        d->ringPath.AddNewRing(a);
        return d;
    }
    // Sweep lines as start and end points of one path.
    tagGRAVEDATA* Sweep(int ele, int layer, std::vector<std::pair<CDPoint, CDPoint>> lines,
                        double space = 0.5) {
        // All lines share one run, so the end of a line and the start of the next are neighbours
        // in the point array. The count is two points for each line; three lines give 6.
        tagGRAVEDATA* d = Record(ele, layer);
        d->style.SetLineSpace(space);
        for (auto& l : lines) {
            d->arrPoint.Add(C3DDPoint(l.first.x, l.first.y, 0));
            d->arrPoint.Add(C3DDPoint(l.second.x, l.second.y, 0));
        }
        d->arrPointCount.Add(DWORD(2 * lines.size()));
        return d;
    }
    // The rectangle's height divided by the line space gives the number of output rows, whatever
    // the picture's own height is: 6 mm at 0.5 give 12 rows. The pixels come from a bitmap in the
    // data folder.
    tagGRAVEDATA* Picture(int ele, int layer, const std::string& name, CDRect rc, double space) {
        tagGRAVEDATA* d = Record(ele, layer);
        d->style.SetLineSpace(space);
        CFile f;
        EXPECT_TRUE(f.Open((DataDir() + name).c_str(), CFile::modeRead)) << DataDir() + name;
        d->hBWImage = setBMPDIBData(&f);
        EXPECT_NE(d->hBWImage, nullptr);
        d->rcEle = rc;
        return d;
    }

    // The start point is preset to -1, which none of the jobs here gives, so a job that leaves it
    // unset can be told from one that sets it to 0.
    struct Out {
        long seconds = 0;
        std::vector<uint8_t> bytes;
        LaserJob job;
        CString layers;
        C3DDPoint start{-1, -1, -1};
        CDRect box;
    };
    // The defaults take all sixteen layers, one pass, an empty box and end code 5, which adds no
    // closing move. A test that only looks at the burning thus gets no extra travel at the end.
    Out Run(std::vector<int> ids, const char* layers = "0-15", int repeat = 1, int end = 5,
            CDRect box = CDRect(), float maxTravel = 1000) {
        Out o;
        jobtest::JobFile jf;
        CWordArray e;
        for (int id : ids)
            e.Add(WORD(id));
        o.layers = layers;
        CString text("laser job");
        // Layers, start point and box are passed as members of the result because the call writes
        // back to them; tests compare them with the header afterwards.
        o.box = box;
        o.seconds = mgr.OutputUSBLaser(jf.file, e, o.layers, maxTravel, text, o.start, page, o.box, repeat,
                                       end, 0.0f);
        o.bytes = jf.Bytes();
        // A refused job writes no bytes, and there is nothing to parse then. The result's job
        // stays in its initial state, so such tests check bytes and not job.
        if (!o.bytes.empty()) o.job = lasertest::ReadLaserJob(o.bytes);
        return o;
    }
    // What the reader recomputes equals what the header says.
    void ExpectConsistent(const Out& o) {
        // A failed ASSERT leaves only this helper, not the test that called it; the checks below
        // it are skipped and the caller goes on.
        ASSERT_TRUE(o.job.ok) << o.job.error;
        EXPECT_EQ(std::memcmp(o.bytes.data() + 318, o.job.xorAll, 16), 0) << "check";
        EXPECT_EQ(o.job.Word(81), o.job.largest);
        // The header takes 16896 bytes and everything after it comes in 16-byte records, so the
        // record count follows from the file size.
        EXPECT_EQ(o.job.Int32(464), int32_t((o.bytes.size() - 16896) / 16));
        EXPECT_EQ(unsigned(o.job.Int32(468)), o.job.Seconds());
        EXPECT_EQ(o.seconds, long(o.job.Seconds()));
        EXPECT_EQ(o.job.Int32(392), jobwriters::RoundMMToPulses(o.start.x, kPPM));
        EXPECT_EQ(o.job.Int32(396), jobwriters::RoundMMToPulses(o.start.y, kPPM));
        // Each layer slot names the last record of its layer, a closing block.
        for (int i = 0; i < 16 && (o.job.layerSlots[i][1] || o.job.layerSlots[i][2]); ++i) {
            // The record index is split over two words, the second holding the low 10 bits: 1 and
            // 5 mean 1024 + 5 = 1029. The record's first word is then read low byte first and must
            // be the code of a closing block.
            const size_t R = size_t(o.job.layerSlots[i][1]) << 10 | o.job.layerSlots[i][2];
            const uint16_t code = uint16_t(o.bytes[16896 + 16 * R] | o.bytes[16896 + 16 * R + 1] << 8);
            EXPECT_TRUE(code == 0x8002 || code == 0x8006 || code == 0x8008)
                << "slot " << i << " code " << code;
        }
    }
    static std::vector<uint16_t> Codes(const LaserJob& j) {
        std::vector<uint16_t> c;
        for (auto& b : j.blocks)
            c.push_back(b[0]);
        return c;
    }
};

// Distance of a pulse point from the flipped outline of a rectangle, in pulses.
double FromBox(double x, double y, double l, double t, double r, double b) {
    // Pulses are turned back into page millimetres and y is flipped back, so the caller can name
    // the rectangle as it was drawn.
    const double X = x / kPPM, Y = kH - y / kPPM;
    const double in = std::min({std::fabs(X - l), std::fabs(X - r), std::fabs(Y - t), std::fabs(Y - b)});
    const bool inside = X >= l - 0.01 && X <= r + 0.01 && Y >= t - 0.01 && Y <= b + 0.01;
    // The distance to a side's line says nothing about a point beyond the corner, so points
    // outside the box get 1e9 and fail any tolerance. The 0.01 mm of slack is 3.2 pulses, enough
    // for rounding to whole pulses.
    return inside ? in * kPPM : 1e9;
}

TEST_F(LaserJobTest, ACutSquareBurnsAlongItsRingAndTheReaderAgrees) {
    tagGRAVEDATA* d = Square(1, 0, 20, 30, 10);
    d->style.SetMaxPower(120);
    const Out o = Run({1});
    ExpectConsistent(o);
    EXPECT_EQ(Codes(o.job), (std::vector<uint16_t>{0x8007, 0x8008}));
    const auto& open = o.job.blocks[0];
    EXPECT_EQ(open[1], 255); // 120's low byte x 255 / 100 = 306, clamped
    EXPECT_EQ(open[2], 16);
    EXPECT_EQ(open[3], 2 << 8);
    EXPECT_EQ(open[6], 200);
    double burned = 0;
    for (const auto& s : o.job.Burns()) {
        EXPECT_LE(FromBox(double(s.x0), double(s.y0), 20, 30, 30, 40), 1.0);
        EXPECT_LE(FromBox(double(s.x1), double(s.y1), 20, 30, 30, 40), 1.0);
        // The lengths of the burned pieces are added up to show that the ring is burned once and
        // in full: four sides of 10 mm give 40, with no gap and no piece burned twice.
        burned += std::hypot(double(s.x1 - s.x0), double(s.y1 - s.y0));
    }
    EXPECT_NEAR(burned / kPPM, 40.0, 0.02);
    // The beam is off until it reaches the ring's first point, the job's start point.
    ASSERT_FALSE(o.job.Burns().empty());
    EXPECT_NEAR(double(o.job.Burns()[0].x0), o.start.x * kPPM, 1.0);
    EXPECT_NEAR(double(o.job.Burns()[0].y0), o.start.y * kPPM, 1.0);
    // These two header values are the whole millimetres cut and swept. A job with only a ring has
    // 40 of the first and none of the second.
    EXPECT_EQ(o.job.Int32(476), 40);
    EXPECT_EQ(o.job.Int32(480), 0);
    EXPECT_EQ(o.job.Word(171), 120); // largest power
    EXPECT_EQ(o.job.Word(172), 200); // cut kinds: speed kind 1
    EXPECT_EQ(o.job.Word(173), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(o.job.modes[0]), "CUT1");
}

TEST_F(LaserJobTest, DiagonalFactorInWordTwoOfBurningRecords) {
    Polygon(1, 0, {{10, 10}, {20, 15}, {10, 20}, {10, 10}});
    const Out o = Run({1});
    ExpectConsistent(o);
    int checked = 0;
    for (size_t i = 0; i < o.job.motion.size(); ++i) {
        const auto& r = o.job.motion[i];
        if (!(r.Axis() & 0xF0)) continue;
        // M is the part along the longer axis and L the true length, so the factor says how much
        // longer the slanted path is. For 10 by 5 mm, 11.18 / 10 - 1 = 0.118, times 256 gives
        // about 30. A piece along one axis has L equal to M and gives 0.
        const double x = r.X() / kPPM, y = r.Y() / kPPM, L = std::hypot(x, y), M = r.X() < r.Y() ? y : x;
        EXPECT_EQ(r.Z(), uint16_t(int(256 * (L / M - 1)))) << i;
        ++checked;
    }
    // The loop checks nothing if no record burns. The triangle has two slanted sides, so at least
    // two records must have been looked at.
    EXPECT_GE(checked, 2);
}

// The first side is only 1.5 mm long, shorter than the overlap of 2. The remaining 0.5 mm must
// therefore turn the corner and end at (1.5, 0.5), and the burned length is the outline of 13 plus
// 2.
TEST_F(LaserJobTest, OverlapRunsOnAlongTheSecondSegment) {
    tagGRAVEDATA* d = Polygon(1, 0, {{0, 0}, {1.5, 0}, {1.5, 5}, {0, 5}, {0, 0}});
    d->style.SetOverlap(2.0);
    const Out o = Run({1});
    ExpectConsistent(o);
    const auto burns = o.job.Burns();
    ASSERT_FALSE(burns.empty());
    EXPECT_NEAR(double(burns.back().x1), 1.5 * kPPM, 1.0);
    EXPECT_NEAR(double(burns.back().y1), (kH - 0.5) * kPPM, 1.0);
    double burned = 0;
    for (auto& s : burns)
        burned += std::hypot(double(s.x1 - s.x0), double(s.y1 - s.y0));
    EXPECT_NEAR(burned / kPPM, 13 + 2, 0.02);
    // A stop-short of 2 ends 2 mm before the ring closes.
    d->style.SetOverlap(-2.0);
    const Out s = Run({1});
    ExpectConsistent(s);
    // The last side runs from (0, 5) back to (0, 0). Stopping 2 mm early leaves the beam's end at
    // y 2, which the flip turns into kH - 2.
    EXPECT_NEAR(double(s.job.Burns().back().y1), (kH - 2) * kPPM, 1.0);
}

TEST_F(LaserJobTest, SweepLinesGroupWithinTheLineSpaceAndBurnExactlyTheLines) {
    // y 10 and 10.500005 are one group; 12 is a larger step.
    const std::vector<std::pair<CDPoint, CDPoint>> lines = {
        {{10, 10}, {30, 10}}, {{30, 10.500005}, {10, 10.500005}}, {{10, 12}, {30, 12}}};
    tagGRAVEDATA* d = Sweep(1, 0, lines);
    d->style.SetMaxPower(120);
    const Out o = Run({1});
    ExpectConsistent(o);
    // Each group opens and closes its own block, so two groups give two pairs. The power of 306
    // stays as it is in sweep blocks, while cut blocks hold it at 255.
    EXPECT_EQ(Codes(o.job), (std::vector<uint16_t>{0x8001, 0x8002, 0x8001, 0x8002}));
    EXPECT_EQ(o.job.blocks[0][1], 306); // unclamped
    EXPECT_EQ(o.job.blocks[1][1], 306);
    const auto burns = o.job.Burns();
    ASSERT_EQ(burns.size(), lines.size());
    // The second line runs from right to left and must be burned in that direction, not turned
    // round, so starts and ends are compared in the order given.
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NEAR(double(burns[k].x0), lines[k].first.x * kPPM, 1.0) << k;
        EXPECT_NEAR(double(burns[k].x1), lines[k].second.x * kPPM, 1.0) << k;
        EXPECT_NEAR(double(burns[k].y0), (kH - lines[k].first.y) * kPPM, 1.0) << k;
        EXPECT_EQ(burns[k].y0, burns[k].y1);
    }
    // The start point lies the run-up before the first line.
    EXPECT_LT(o.start.x, 10.0);
    EXPECT_NEAR(o.start.y, kH - 10, 1e-9);
    EXPECT_STREQ(reinterpret_cast<const char*>(o.job.modes[0]), "SWEEP1");
    // Three lines of 20 mm make 60, and the steps of 0.5 and 1.5 between them bring the sum to 62.
    EXPECT_EQ(o.job.Int32(480), 62); // the steps between the lines count too
    EXPECT_EQ(o.job.Word(172), 0);
    EXPECT_EQ(o.job.Word(173), 200); // speed kind 2
}

TEST_F(LaserJobTest, PreSettingFileGivesLeadTailS6AndS7) {
    // feed 60 (a run-up of 2 mm): lead = 60 x 10 / 1000 = 0.6 mm, tail 0.3 mm; s1 10 mm/s gives
    // 3200 Y pulses, S6 312; s2 2 mm gives S7 640. The first record's speed is below the feed.
    const std::string cfg = dir.path + "/lasersweepprepara.cfg";
    // Each record holds a speed, s1, s2, the lead and the tail. A feed of 60 is above the first
    // record's 10, so the second one, for 100, is used. The tail follows like the lead: 60 x 5 /
    // 1000 = 0.3. S6 agrees with 1000000 / 3200 = 312.5 cut to a whole number, and S7 with 2 x
    // 320.
    WriteFloats(cfg, 2, {{{10, 1, 1, 1, 1}}, {{100, 10, 2, 10, 5}}});
    Sweep(1, 0, {{{10, 10}, {30, 10}}})->style.SetFeedSpeed(60);
    const Out o = Run({1});
    ExpectConsistent(o);
    EXPECT_EQ(o.job.blocks[0][6], 312);
    EXPECT_EQ(o.job.blocks[0][7], 640);
    const auto burns = o.job.Burns();
    ASSERT_EQ(burns.size(), 1u);
    EXPECT_NEAR(double(burns[0].x0), 9.4 * kPPM, 1.0);  // switched on 0.6 mm early
    EXPECT_NEAR(double(burns[0].x1), 30.3 * kPPM, 1.0); // and off 0.3 mm late
    // Damaged files leave lead, tail, S6 and S7 at 0.
    struct Bad {
        int32_t count;
        size_t cut;
    } bad[] = {{3, SIZE_MAX}, {2, 30}, {-1, SIZE_MAX}, {2, 2}};
    // The cases are a count larger than the records present, a file cut inside a record, a
    // negative count and a file shorter than the count itself. Each must act like a missing file:
    // the beam starts at 10 exactly, without the lead of 0.6.
    for (const Bad& b : bad) {
        WriteFloats(cfg, b.count, {{{10, 1, 1, 1, 1}}, {{100, 10, 2, 10, 5}}}, b.cut);
        const Out z = Run({1});
        ExpectConsistent(z);
        EXPECT_EQ(z.job.blocks[0][6], 0) << b.count;
        EXPECT_EQ(z.job.blocks[0][7], 0) << b.count;
        EXPECT_NEAR(double(z.job.Burns()[0].x0), 10 * kPPM, 1.0) << b.count;
    }
    // The job looks for the file on every run, so after its removal the same record is burned
    // without a lead again.
    std::filesystem::remove(cfg);
    const Out m = Run({1});
    EXPECT_NEAR(double(m.job.Burns()[0].x0), 10 * kPPM, 1.0);
}

// The z values of a scan line are 0, 0.5, 1, 0, 0.5, and each scan line is a run of its own. Five
// points make four burned pieces, so two lines give eight.
TEST_F(LaserJobTest, SlopeSweepClampsPowerAndFollowsItsPoints) {
    tagGRAVEDATA* d = Record(1, 0);
    d->style.SetLaserOption(1);
    d->style.SetLaserExtent(2.0);
    d->style.SetMaxPower(120);
    for (double y : {10.0, 10.5}) {
        for (int k = 0; k <= 4; ++k)
            d->arrPoint.Add(C3DDPoint(10 + 5 * k, y, 0.5 * (k % 3)));
        d->arrPointCount.Add(5);
    }
    const Out o = Run({1});
    ExpectConsistent(o);
    EXPECT_EQ(Codes(o.job), (std::vector<uint16_t>{0x8005, 0x8006}));
    EXPECT_EQ(o.job.blocks[0][1], 255);
    // The beam burns from each point of a scan line to the next, with the power difference of
    // the two (z x 255 / 2) in word 2, and is off on the run-outs and run-ups between lines.
    const auto burns = o.job.Burns();
    ASSERT_EQ(burns.size(), 8u);
    std::vector<uint16_t> levels;
    for (const auto& r : o.job.motion)
        if (r.Axis() & 0xF0) levels.push_back(r.Z());
    // The word takes the size of the change and not its sign. A step of 0.5 gives 0.5 x 255 / 2 =
    // 63.75, cut to 63; the drop from 1 to 0 gives 127.5, cut to 127.
    const std::vector<uint16_t> once = {63, 63, 127, 63};
    std::vector<uint16_t> want = once;
    want.insert(want.end(), once.begin(), once.end());
    EXPECT_EQ(levels, want);
    for (size_t k = 0; k < burns.size(); ++k) {
        const double y = k < 4 ? 10.0 : 10.5;
        EXPECT_NEAR(double(burns[k].x0), (10 + 5 * double(k % 4)) * kPPM, 1.0) << k;
        EXPECT_NEAR(double(burns[k].x1), (15 + 5 * double(k % 4)) * kPPM, 1.0) << k;
        EXPECT_NEAR(double(burns[k].y0), (kH - y) * kPPM, 1.0) << k;
        EXPECT_EQ(burns[k].y1, burns[k].y0) << k;
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(o.job.modes[0]), "SLOPE1");
}

// Rows rebuilt from the raster records equal the picture's rows that the output rows select,
// reversed rows and inverted pixels included.
void ExpectRows(const LaserJob& j, const std::string& pix, int w, int h, int rows, bool invert, int depth) {
    // The .pix file holds the picture as one byte per pixel, top row first, and serves as an
    // independent reference for the rows decoded from the job.
    std::ifstream in(pix, std::ios::binary);
    std::vector<uint8_t> src((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(src.size(), size_t(w * h));
    // Output rows that carry a pixel to burn (1-bit), or all (8-bit).
    std::vector<int> want;
    for (int r = 0; r < rows; ++r) {
        // Integer division picks the picture row for an output row: with 9 rows on 18, output rows
        // 4 and 5 both show row 2. The stored rows count from the bottom and the reference from
        // the top, hence the h - 1 - stored below.
        const int stored = r * h / rows; // stored rows run bottom-up
        const uint8_t* row = &src[size_t((h - 1 - stored) * w)];
        // A 1-bit row is sent only if it holds a 0 pixel, while rows of other depths count as
        // filled from the start. The choice uses the pixels before inversion, so inverting a
        // picture does not change which rows are sent.
        bool any = depth != 1;
        for (int x = 0; x < w && !any; ++x)
            any = row[x] == 0;
        if (any) want.push_back(r);
    }
    ASSERT_EQ(j.rows.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        const auto& row = j.rows[k];
        // The direction alternates over the rows that are sent, not over all output rows. After
        // skipped empty rows the next one still runs opposite to the last row burned.
        EXPECT_EQ(row.leftToRight, k % 2 == 0) << k;
        EXPECT_EQ(row.depth, depth);
        std::vector<uint8_t> got = row.pixels;
        if (!row.leftToRight) std::reverse(got.begin(), got.end());
        const int stored = want[k] * h / rows;
        std::vector<uint8_t> exp(&src[size_t((h - 1 - stored) * w)], &src[size_t((h - stored) * w)]);
        // A 1-bit pixel is stored here as a byte of 0 or 1, so only its lowest bit may flip; 8-bit
        // pixels flip all their bits.
        if (invert)
            for (auto& v : exp)
                v = depth == 1 ? uint8_t(v ^ 1) : uint8_t(v ^ 0xFF);
        EXPECT_EQ(got, exp) << "output row " << want[k];
    }
}

TEST_F(LaserJobTest, OneBitPictureRowsComeBackPixelForPixel) {
    for (int invert : {0, 1}) {
        // Both rounds use element 1. Without the clearing, the second job would hold the first
        // picture as well.
        mgr.ClearAll();
        // The box is 26 mm wide and 6 high; at a line space of 0.5 it takes 12 rows, one for each
        // row of the picture.
        tagGRAVEDATA* d = Picture(1, 0, "mono130.bmp", CDRect(10, 20, 36, 26), 0.5); // 12 rows
        d->style.SetLaserOption(invert);
        d->style.SetMaxPower(120);
        const Out o = Run({1});
        ExpectConsistent(o);
        ExpectRows(o.job, DataDir() + "mono130.pix", 130, 12, 12, invert, 1);
        EXPECT_EQ(o.job.blocks[0][1], 255);
        EXPECT_EQ(o.job.blocks[0][2], 16);
        // 130 pixels: two pixel records; 26 mm at 320 per mm.
        for (auto& b : o.job.blocks)
            if (b[0] == 0x8003) {
                EXPECT_EQ(b[1], 130);
                EXPECT_EQ(b[2], 8320 / 130);
                EXPECT_EQ(b[7], 8320 % 130);
            }
        // The five empty rows are skipped with a travel between two blocks.
        bool reopened = false;
        // Skipping the empty rows closes the block and opens a new one. The new block is known by
        // its 0 in word 2, where the first block has 16.
        for (auto& b : o.job.blocks)
            reopened = reopened || (b[0] == 0x8001 && b[2] == 0);
        EXPECT_TRUE(reopened);
        // Rows lie at their output row's y.
        for (auto& row : o.job.rows)
            EXPECT_NEAR(std::fmod(double(row.y) / kPPM - (kH - 26), 0.5), 0.0, 1.5 / kPPM);
    }
}

TEST_F(LaserJobTest, EightBitPictureRowsComeBackPixelForPixel) {
    // 9 picture rows on 18 output rows: each row twice.
    Picture(1, 0, "grey20.bmp", CDRect(10, 20, 20, 29), 0.5);
    const Out o = Run({1});
    ExpectConsistent(o);
    ExpectRows(o.job, DataDir() + "grey20.pix", 20, 9, 18, false, 8);
}

TEST_F(LaserJobTest, FourBitPicturesAreSentAsEightBits) {
    tagGRAVEDATA* d = Record(1, 0);
    // A 3 x 2 picture of 4 bits per pixel with 16 palette entries.
    d->hBWImage = GlobalAlloc(GHND, 40 + 64 + 8);
    ASSERT_NE(d->hBWImage, nullptr);
    auto* dib = static_cast<char*>(GlobalLock(d->hBWImage));
    // The block is laid out by hand: a 40-byte header, 16 palette entries of 4 bytes, then two
    // rows. Three pixels of 4 bits need 12 bits, and rows are padded to 4 bytes, so row 1 starts
    // at byte 4.
    BITMAPINFOHEADER bh{};
    bh.biSize = 40, bh.biWidth = 3, bh.biHeight = 2, bh.biPlanes = 1, bh.biBitCount = 4, bh.biClrUsed = 16;
    std::memcpy(dib, &bh, 40);
    for (int i = 0; i < 16; ++i)
        std::memset(dib + 40 + 4 * i, i * 16, 3);
    uint8_t* bits = reinterpret_cast<uint8_t*>(dib) + 40 + 64;
    // The high half of a byte is the left pixel, so 0x12 gives 1 and then 2, and the third pixel
    // is the high half of 0x30. The low half left over there is padding and must not show up in
    // the result.
    bits[0] = 0x12, bits[1] = 0x30; // row 0: 1, 2, 3
    bits[4] = 0xF0, bits[5] = 0x50; // row 1: 15, 0, 5
    GlobalUnlock(d->hBWImage);
    d->rcEle = CDRect(10, 20, 13, 21);
    d->style.SetLineSpace(0.5);
    const Out o = Run({1});
    ExpectConsistent(o);
    ASSERT_EQ(o.job.rows.size(), 2u);
    EXPECT_EQ(o.job.rows[0].depth, 8);
    EXPECT_EQ(o.job.rows[0].pixels, (std::vector<uint8_t>{1, 2, 3}));
    // Row 1 holds 15, 0, 5 and is the second row sent, so it travels from right to left and its
    // pixels arrive reversed.
    EXPECT_EQ(o.job.rows[1].pixels, (std::vector<uint8_t>{5, 0, 15})); // right to left
}

TEST(LaserLayers, LayerTexts) {
    // The result is sorted and free of duplicates, and a range may be given backwards. A missing
    // lower end counts as 0, while a missing upper end gives nothing. Blanks and letters are
    // skipped, and a number too large for a word is held at 65535.
    struct Case {
        const char* text;
        std::vector<int> want;
    } cases[] = {{"3,1-2,3", {1, 2, 3}},
                 {"5-3", {3, 4, 5}},
                 {"2,2", {2}},
                 {"-4", {0, 1, 2, 3, 4}},
                 {"7-", {}},
                 {"", {}},
                 {"1 ,x9", {1, 9}},
                 {"99999999999", {65535}}};
    for (const Case& c : cases) {
        CWordArray out;
        // The 77 put in first must be gone afterwards: the list is replaced, not extended.
        out.Add(77);
        GetLayerID(out, CString(c.text));
        std::vector<int> got(out.GetData(), out.GetData() + out.GetSize());
        EXPECT_EQ(got, c.want) << c.text;
    }
}

// The range names twenty layers, but the header has room for sixteen. The records on layers 16 to
// 19 must drop out entirely, and the text returned lists the sixteen new positions.
TEST_F(LaserJobTest, LayersAreRenumberedAndCutToSixteen) {
    for (int k = 0; k < 20; ++k)
        Square(k + 1, k, 5 + k * 8, 5, 4);
    std::vector<int> ids;
    for (int k = 0; k < 20; ++k)
        ids.push_back(k + 1);
    const Out o = Run(ids, "19-0");
    ExpectConsistent(o);
    EXPECT_STREQ(static_cast<const char*>(o.layers), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
    // One bit for each of the sixteen layer positions, all of them in use here.
    EXPECT_EQ(o.job.Word(213), 0xFFFF);
    EXPECT_STREQ(reinterpret_cast<const char*>(o.job.modes[15]), "CUT16");
    int vector = 0;
    for (auto& b : o.job.blocks)
        vector += b[0] == 0x8007;
    EXPECT_EQ(vector, 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(o.job.layerSlots[k][0], k);
    EXPECT_EQ(mgr.GetGraveDataAt(3)->style.GetLayer(), 3);
}

// Layer 1 takes position 0, the number the unlisted record has as its own layer. Choosing records
// by number after the renumbering would let that one slip into the job.
TEST_F(LaserJobTest, UnlistedRecordsStayOutAfterTheRenumbering) {
    Square(1, 0, 10, 10, 5); // layer 0 is not listed
    Square(2, 1, 30, 10, 5); // layer 1 becomes position 0
    const Out o = Run({1, 2}, "1");
    ExpectConsistent(o);
    int vector = 0;
    for (auto& b : o.job.blocks)
        vector += b[0] == 0x8007;
    EXPECT_EQ(vector, 1);
    // The unlisted square ends at x 15 and the listed one begins at 30, so any burn left of 29.9
    // comes from the wrong record.
    for (auto& s : o.job.Burns())
        EXPECT_GT(double(s.x0) / kPPM, 29.9);
    EXPECT_STREQ(static_cast<const char*>(o.layers), "0");
}

TEST_F(LaserJobTest, ModeRecordOfARingRecordIsCutEvenWithTheSlopeOption) {
    tagGRAVEDATA* d = Square(1, 0, 10, 10, 5);
    d->style.SetLaserOption(1);
    d->style.SetBWLevel(2);
    // Only the low 16 bits of the value reach the power word: 0x12345 becomes 0x2345. Level 2 also
    // sets the top bit, which makes 0xA345; level 1 leaves it clear.
    d->style.SetBWValue(0x12345);
    d->style.SetSecondPower(0x1FF);
    tagLASERMODEINFO m;
    GetLaserModeRecord(&m, d);
    EXPECT_STREQ(m.szModeName, "CUT");
    EXPECT_EQ(m.byModeKind, 0);
    EXPECT_EQ(m.wPowerWord, 0xA345);
    // The second power is cut to its low byte, so 0x1FF gives 0xFF.
    EXPECT_EQ(m.bySecondPower, 0xFF);
    EXPECT_EQ(m.wCurveX[15], 20);
    EXPECT_EQ(m.wCurveY[1], 6);
    d->style.SetBWLevel(1);
    GetLaserModeRecord(&m, d);
    EXPECT_EQ(m.wPowerWord, 0x2345);
}

TEST_F(LaserJobTest, JobBoxIsReplacedWhenDegenerateAndExtendedOtherwise) {
    Square(1, 0, 20, 30, 10);
    // A box without width or height is replaced by the outline of the job itself. The square's y
    // from 30 to 40 becomes 60 to 70 after the flip; top and bottom may change places, so the
    // check takes the smaller of the two.
    Out o = Run({1}, "0", 1, 5, CDRect(5, 5, 5, 5));
    ExpectConsistent(o);
    EXPECT_NEAR(o.box.left, 20, 1e-4);
    EXPECT_NEAR(o.box.right, 30, 1e-4);
    EXPECT_NEAR(std::min(o.box.top, o.box.bottom), kH - 40, 1e-4);
    // A real box is kept and widened to take in the job: its left side stays at 5, the right side
    // moves out to the square's 30, and its upper page edge at y 5 becomes 95.
    o = Run({1}, "0", 1, 5, CDRect(5, 5, 6, 6));
    EXPECT_DOUBLE_EQ(o.box.left, 5);
    EXPECT_NEAR(o.box.right, 30, 1e-4);
    EXPECT_DOUBLE_EQ(std::max(o.box.top, o.box.bottom), kH - 5);
}

TEST_F(LaserJobTest, EndMoveAndEndCodes) {
    Square(1, 0, 20, 30, 10);
    struct Case {
        int repeat, end, code;
        bool move;
        double x, y; // end point, page millimetres (y flipped)
    } cases[] = {
        {1, 0, 0, true, 20, kH - 40}, {1, 1, 1, true, 20, kH - 30}, {1, 2, 1, true, 30, kH - 30},
        {1, 3, 4, true, 30, kH - 40}, {1, 4, 4, true, 25, kH - 35}, {1, 5, 2, false, 0, 0},
        {1, 6, 3, false, 0, 0},       {2, 0, 0, false, 0, 0},       {0, 2, 1, true, 30, kH - 30},
    };
    // With a repeat of 2 no closing move is written, so this job gives the number of moves that
    // belong to the square alone; extra counts what an end code adds to it.
    const Out plain = Run({1}, "0", 2, 0);
    // Ends 0 to 3 go to the corners of the job's box and 4 to its centre, each with its own code
    // in the header; 5 and 6 stay where the job ended. A repeat of 0 or 1 allows the move and a
    // repeat of 2 suppresses it.
    for (const Case& c : cases) {
        const Out o = Run({1}, "0", c.repeat, c.end);
        ExpectConsistent(o);
        EXPECT_EQ(o.job.Word(194), c.code) << c.end;
        const size_t extra = o.job.moves.size() - plain.job.moves.size();
        if (c.move) {
            // (the ring starts and ends at the box's corner 1: no pulses to go there)
            EXPECT_GE(extra, c.end == 1 ? 0u : 1u) << c.end;
            EXPECT_NEAR(double(o.job.moves.back().x1), c.x * kPPM, 1.0) << c.end;
            EXPECT_NEAR(double(o.job.moves.back().y1), c.y * kPPM, 1.0) << c.end;
        } else {
            EXPECT_EQ(extra, 0u) << c.repeat << "/" << c.end;
        }
    }
}

TEST_F(LaserJobTest, AJobWithoutLaserRecordsIsComplete) {
    tagGRAVEDATA* d = Square(1, 0, 10, 10, 5);
    // Only the record's own kind changes; the style still says 2. The job must leave the record
    // out and yet have a complete header that passes the reader's checks.
    d->nOutputKind = 1;
    const Out o = Run({1}, "0-3", 1, 5);
    ExpectConsistent(o);
    EXPECT_TRUE(o.job.blocks.empty());
    // The start point went in as -1 on all axes, so the zeros show that the job sets it even when
    // there is nothing to burn.
    EXPECT_EQ(o.start.x, 0);
    EXPECT_EQ(o.start.y, 0);
    EXPECT_EQ(o.start.z, 0);
    EXPECT_STREQ(static_cast<const char*>(o.layers), "");
    EXPECT_EQ(o.seconds, 0);
}

TEST_F(LaserJobTest, NoDeviceRecordsWriteNothing) {
    Square(1, 0, 10, 10, 5);
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove(setFile); }},
        {"short", [&] { std::filesystem::resize_file(setFile, 983); }},
        {"long", [&] { std::ofstream(setFile, std::ios::app) << "x"; }},
        {"zero steps", [&] { dev.axisX.nStepsPerRev = 0, WriteSet(); }},
        {"nan travel", [&] { dev.axisY.dTravelPerRev = NAN, WriteSet(); }},
        {"start rate 0", [&] { scan.nStartFreq = 0, WriteSet(); }},
        {"work speed nan", [&] { cut.dWorkSpeed = NAN, WriteSet(); }},
    };
    for (const Case& c : cases) {
        // Each case spoils the setting file or the values in it, so a good file is written again
        // first. The members are put back at the end of the loop body for the same reason.
        SetUp();
        c.make();
        jobtest::JobFile jf;
        // The three bytes and the layer text must come through unchanged. So the settings have to
        // be checked before the first write to the file and before the layers are renumbered.
        const uint8_t old[3] = {1, 2, 3};
        jf.file.Write(old, 3);
        CWordArray e;
        e.Add(1);
        CString layers("0"), text;
        C3DDPoint start(7, 7, 7);
        CDRect box;
        EXPECT_EQ(mgr.OutputUSBLaser(jf.file, e, layers, 1000, text, start, page, box, 1, 0, 0), 0) << c.what;
        EXPECT_EQ(jf.Bytes(), (std::vector<uint8_t>{1, 2, 3})) << c.what;
        EXPECT_STREQ(static_cast<const char*>(layers), "0") << c.what;
        dev = jobtest::Device320(), dev.nZAxisFlag = 0;
        cut = scan = jobtest::CurveSpeed();
    }
}

// Values the writers cannot step with or divide by, and degenerate geometry: the record writes no
// block (or no burning), and the job stays whole.
TEST_F(LaserJobTest, BadRecordsWriteNoBlockAndTheJobStaysWhole) {
    struct Case {
        const char* what;
        std::function<void(LaserJobTest&)> make;
        // Zero means the record is refused before its block is opened. Two allows an opening and a
        // closing block, as long as nothing is burned between them.
        int blocks; // block records the job may hold
    } cases[] = {
        {"sweep space 0",
         [](LaserJobTest& t) {
             t.Sweep(1, 0, {{{10, 10}, {20, 10}}}, 0.0);
         },
         0},
        {"sweep space nan",
         [](LaserJobTest& t) {
             t.Sweep(1, 0, {{{10, 10}, {20, 10}}}, NAN);
         },
         0},
        {"sweep feed 0",
         [](LaserJobTest& t) {
             t.Sweep(1, 0, {{{10, 10}, {20, 10}}})->style.SetFeedSpeed(0);
         },
         0},
        {"cut feed nan", [](LaserJobTest& t) { t.Square(1, 0, 10, 10, 5)->style.SetFeedSpeed(NAN); }, 0},
        {"cut extent nan", [](LaserJobTest& t) { t.Square(1, 0, 10, 10, 5)->style.SetLaserExtent(NAN); }, 0},
        {"slope extent 0",
         [](LaserJobTest& t) {
             auto* d = t.Sweep(1, 0, {{{10, 10}, {20, 10}}});
             d->style.SetLaserOption(1);
         },
         0},
        {"slope extent nan",
         [](LaserJobTest& t) {
             auto* d = t.Sweep(1, 0, {{{10, 10}, {20, 10}}});
             d->style.SetLaserOption(1), d->style.SetLaserExtent(NAN);
         },
         0},
        {"picture space 0",
         [](LaserJobTest& t) { t.Picture(1, 0, "grey20.bmp", CDRect(10, 20, 20, 29), 0.0); }, 0},
        {"picture space nan",
         [](LaserJobTest& t) { t.Picture(1, 0, "grey20.bmp", CDRect(10, 20, 20, 29), NAN); }, 0},
        {"picture width 65536",
         [](LaserJobTest& t) {
             auto* d = t.Record(1, 0);
             // The pixel count of a raster row is stored in a 16-bit word, where 65536 would
             // become 0.
             d->hBWImage = CreateNullDIB(65536, 2, 2, RGB(0, 0, 0));
             d->rcEle = CDRect(10, 20, 30, 21);
         },
         0},
        {"one point",
         [](LaserJobTest& t) {
             t.Polygon(1, 0, {{10, 10}});
         },
         2},
        {"coincident points",
         [](LaserJobTest& t) {
             t.Polygon(1, 0, {{10, 10}, {10, 10}, {10, 10}});
         },
         2},
        {"coincident sweep line",
         [](LaserJobTest& t) {
             t.Sweep(1, 0, {{{10, 10}, {10, 10}}});
         },
         2},
        {"sweep of one point",
         [](LaserJobTest& t) {
             auto* d = t.Record(1, 0);
             d->arrPoint.Add(C3DDPoint(10, 10, 0));
             // The count claims five points while the array holds one. The writer has to go by the
             // points that are there, or it would read past the end of the array.
             d->arrPointCount.Add(5); // more than the points
         },
         2},
    };
    for (const Case& c : cases) {
        mgr.ClearAll();
        c.make(*this);
        // End code 0 asks for a closing move, so these jobs also show that the end position can be
        // worked out when nothing was burned.
        const Out o = Run({1}, "0", 1, 0);
        ExpectConsistent(o);
        EXPECT_LE(o.job.blocks.size(), size_t(c.blocks)) << c.what;
        EXPECT_TRUE(o.job.Burns().empty()) << c.what;
    }
}

TEST_F(LaserJobTest, TheFinishedJobGoesToTheControllerSeam) {
    Square(1, 0, 10, 10, 5);
    jobtest::JobFile jf;
    CWordArray e;
    e.Add(1);
    CString layers("0"), text;
    C3DDPoint start;
    CDRect box;
    EXPECT_GT(mgr.OutputUSBLaser(jf.file, e, layers, 1000, text, start, page, box, 1, 0, 0), 0);
    // The controller is given the file by name and reads it through a handle of its own, so bytes
    // still held in this file's buffer would be missing from the transfer.
    jf.file.Flush();
    jobwriters::FakeUSBDevCnnt usb;
    EXPECT_EQ(usb.TransDataToDisk(nullptr, CString(jf.name.path.c_str()), CString("JOB1"), 0, 0, 0, 0), 1);
    ASSERT_EQ(usb.files.size(), 1u);
    EXPECT_EQ(usb.files[0].size, DWORD(jf.Bytes().size()));
}

TEST_F(LaserJobTest, AnInstalledControllerLibraryServesTheRecords) {
    Square(1, 0, 10, 10, 5);
    jobwriters::FakeControllerLibrary lib(setFile);
    jobxfer::InstallControllerLibrary(&lib);
    // The scripted 0 is used up by the first call, so the first run gets no settings and writes
    // nothing. The second run reads them normally.
    lib.Script("GetActiveDeviceParas", {0});
    Out o = Run({1});
    EXPECT_TRUE(o.bytes.empty());
    o = Run({1});
    ExpectConsistent(o);
    // The library object is local to this test, so the pointer must be taken back before it goes
    // out of scope; later calls would otherwise go through a dead object.
    jobxfer::InstallControllerLibrary(nullptr);
    // The stand-in's own write then read round trip.
    tagDEVICEPARA d = dev;
    d.nHomeSpeed = 77;
    ASSERT_EQ(WriteActiveDeviceParas(d, cut, scan), 1);
    tagDEVICEPARA back{};
    tagSPEEDPARA a{}, b{};
    ASSERT_EQ(GetActiveDeviceParas(back, a, b), 1);
    EXPECT_EQ(back.nHomeSpeed, 77);
    // A file cut short must be refused without touching the caller's records. The 5 set just
    // before the call shows that no part of the stored 77 was copied.
    std::filesystem::resize_file(setFile, 500);
    back.nHomeSpeed = 5;
    EXPECT_EQ(GetActiveDeviceParas(back, a, b), 0);
    EXPECT_EQ(back.nHomeSpeed, 5);
}

TEST_F(LaserJobTest, TheLaserFileEntryWritesTheJob) {
    Square(1, 2, 10, 10, 5);
    Sweep(2, 4, {{{10, 30}, {20, 30}}});
    jobtest::JobFile jf;
    CWordArray e;
    e.Add(1);
    e.Add(2);
    // The laser road reads nothing of the cutter record (a 274-byte record of another library).
    alignas(8) unsigned char cutter[274] = {};
    mgr.WriteGraveToLaserFile(jf.file, nullptr, *reinterpret_cast<tagCUTTERPARA*>(cutter), e, 1);
    const LaserJob j = lasertest::ReadLaserJob(jf.Bytes());
    ASSERT_TRUE(j.ok) << j.error;
    // The ring on layer 2 comes first with its cut blocks, followed by the line on layer 4 with
    // its sweep blocks. Layers that start above 0 are no hindrance to this entry.
    EXPECT_EQ(Codes(j), (std::vector<uint16_t>{0x8007, 0x8008, 0x8001, 0x8002}));
}

TEST_F(LaserJobTest, StartPointsOfRingsSweepsAndEmptyRecords) {
    CDWordArray ws, ms;
    CWordArray wc, mc;
    jobtest::JobFile jf;
    CString text;
    scan.dWorkSpeed = 60;
    // This call comes first because it fills the speed tables that the run-up distance and the
    // start points below are worked out from. Its result is the size of the header it writes.
    ASSERT_EQ(LaserWriteStartOutFile(jf.file, dev, cut, scan, ws, wc, ms, mc, CDRect(), nullptr, text),
              16896u);
    const double d = GetLaserSweepPrevDist(60, dev, ms, mc);
    ASSERT_GT(d, 0.5);
    // A ring starts at its first point, while a sweep starts the run-up d before it, on the side
    // away from its direction. A line counts as running to smaller x only if it ends more than
    // 0.00001 lower: 30 to 29.999995 does not, 30 to 29.99998 does. A record with neither ring nor
    // points gives 0, 0.
    struct Case {
        tagGRAVEDATA* data;
        double x, y;
    } cases[] = {
        {Square(1, 0, 20, 30, 10), 20, kH - 30},
        {Sweep(2, 0, {{{10, 10}, {30, 10}}}), 10 - d, kH - 10},        // runs to larger x
        {Sweep(3, 0, {{{30, 10}, {10, 10}}}), 30 + d, kH - 10},        // runs to smaller x
        {Sweep(4, 0, {{{30, 10}, {29.999995, 10}}}), 30 - d, kH - 10}, // less than 0.00001 smaller
        {Sweep(6, 0, {{{30, 10}, {29.99998, 10}}}), 30 + d, kH - 10},
        {Record(5, 0), 0, 0}, // neither
    };
    for (const Case& c : cases) {
        // The run-up depends on the feed, so each record gets the same 60 that d was worked out
        // with.
        c.data->style.SetFeedSpeed(60);
        const C3DDPoint p = GetLaserStartPoint(c.data, page, dev, ms, mc);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
        EXPECT_EQ(p.z, 0);
    }
}

TEST(LaserRows, NextRowWithPixels) {
    // Rows of 10 pixels, 1 bit: rows 0 and 1 white, row 2 has a black pixel at x 9.
    uint8_t bits[3 * 4] = {0xFF, 0xC0, 0, 0, 0xFF, 0xC0, 0, 0, 0xFF, 0x80, 0, 0};
    // A clear bit is a pixel to burn. In row 2 the byte 0x80 leaves x 9 clear, so the search from
    // row 0 ends at 2. With no such row left, the number of rows comes back, as the next check
    // shows.
    EXPECT_EQ(GetNextImageRow(bits, 4, 10, 1, 0, 3, 3), 2);
    EXPECT_EQ(GetNextImageRow(bits, 4, 9, 1, 0, 3, 3), 3);  // the pixel lies past the width
    // Six output rows show three picture rows, two each, so picture row 2 first appears at output
    // row 4.
    EXPECT_EQ(GetNextImageRow(bits, 4, 10, 1, 0, 3, 6), 4); // output row 4 shows image row 2
    // With 8 bits per pixel no row counts as empty, and the starting row itself is returned.
    EXPECT_EQ(GetNextImageRow(bits, 4, 10, 8, 1, 3, 3), 1);
}

TEST(LaserSpurs, CornerSpursRunPastEveryTurn) {
    C3DPointArray p;
    CWordArray q;
    // The point (10, 0) is given twice and must count as one corner, because a side of no length
    // has no direction to run a spur along.
    for (auto pt : {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 0), C3DDPoint(10, 0, 0), C3DDPoint(10, 10, 0),
                    C3DDPoint(12, 20, 0)}) {
        p.Add(pt);
        q.Add(1);
    }
    // At (10, 0) the path runs on to (11, 0), comes in again from (10, -1) and so meets the new
    // side already straight. At (10, 10) it bends by only about 11 degrees and gets no spur.
    AddLaserCornerSpurs(p, q, 1.0);
    // start spur (3), corner at (10, 0) (4), the slight turn at (10, 10) kept (1), end spur (3).
    ASSERT_EQ(p.GetSize(), 11);
    EXPECT_DOUBLE_EQ(p[1].x, -1.0);
    EXPECT_DOUBLE_EQ(p[4].x, 11.0);
    EXPECT_DOUBLE_EQ(p[5].y, -1.0);
    // The corner takes indices 3 to 6, so 3 and 10 are points of spurs and carry 4, while the
    // slight bend at 7 keeps the 1 it came with.
    EXPECT_EQ(q[3], 4);
    EXPECT_EQ(q[7], 1);
    EXPECT_EQ(q[10], 4);
}

} // namespace
