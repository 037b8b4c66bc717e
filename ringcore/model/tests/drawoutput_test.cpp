// The output object's state, its model-to-device conversions and its point buffer. Expected
// values are worked out by hand from the conversion rules: screen px = trunc(v s W_px / W_mm
// + 0.5), machine steps = trunc(v dpi / 25.4 + 0.5).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ringcore/model/drawoutput.h"
#include "ringcore/model/tests/drawscreen_util.h"

using namespace drawscreen_test;

namespace {

// The platform screen: 320 mm, 1280 pixels, so a millimetre is 4 pixels at scale 1.
TEST(DrawOutputState, DefaultsOfANewObject) {
    OutputProbe out;
    EXPECT_EQ(out.GetDrawStatus(), 0);
    EXPECT_EQ(out.IsFillOut(), 0);
    EXPECT_EQ(out.IsDrawBaseLine(), 1);
    EXPECT_DOUBLE_EQ(out.GetShowScale(), 0.2);
    EXPECT_EQ(out.GetClientOrg(), CDPoint(0, 0));
    int mm = 0, px = 0;
    out.GetDeviceRes(mm, px);
    EXPECT_EQ(mm, 320);
    EXPECT_EQ(px, 1280);
    EXPECT_TRUE(out.IsBuffEmpty());
    EXPECT_EQ(out.Paths(), 0);
    EXPECT_EQ(out.PointCapacity(), 8192);
    EXPECT_EQ(out.PathCapacity(), 1024);
    EXPECT_EQ(out.GetDrawColorIndex(), 0);
    EXPECT_EQ(out.m_nCloseAddDist, 0);
    EXPECT_EQ(out.m_nAngleAddDist, 0);
    EXPECT_DOUBLE_EQ(out.m_dAngleAddLength, 0.2);
    // The resolution the constructor leaves: the device default of 1016 steps per inch.
    EXPECT_EQ(out.ResolutionX(), 1016);
    EXPECT_EQ(out.ResolutionY(), 1016);
    JobRecord job;
    std::memset(job.bytes, 0xAB, sizeof job.bytes);
    out.GetCutOutPara(job.Get());
    for (BYTE b : job.bytes)
        ASSERT_EQ(b, 0);
}

TEST(DrawOutputState, SettersReturnThePreviousOrTheNewValue) {
    CDrawOutput out;
    EXPECT_EQ(out.SetDrawStatus(2), 0);
    EXPECT_EQ(out.SetDrawStatus(5), 2);
    EXPECT_DOUBLE_EQ(out.SetShowScale(0.5), 0.5); // the value set, not the previous
    EXPECT_DOUBLE_EQ(out.GetShowScale(), 0.5);
    EXPECT_EQ(out.SetClientOrg(CDPoint(3, 4)), CDPoint(0, 0)); // the previous origin
    EXPECT_EQ(out.SetClientOrg(CDPoint(5, 6)), CDPoint(3, 4));
    EXPECT_EQ(out.GetClientOrg(), CDPoint(5, 6));
    EXPECT_EQ(out.SetFillOut(1), 0);
    EXPECT_EQ(out.SetFillOut(0), 1);
    EXPECT_EQ(out.SetDrawBaseLine(0), 1);
    EXPECT_EQ(out.IsDrawBaseLine(), 0);
    EXPECT_EQ(out.SetCutterResolutionDPI(1000, 500), 1000);
    EXPECT_EQ(out.SetCutterCloseAddDist(30), 30);
    EXPECT_EQ(out.m_nCloseAddDist, 30);
    EXPECT_EQ(out.SetCutterAngleAddDist(7), 7);
    EXPECT_EQ(out.m_nAngleAddDist, 7);
    out.SetDrawColorIndex(9);
    EXPECT_EQ(out.GetDrawColorIndex(), 9);
    out.SetDeviceRes(210, 4960);
    int mm = 0, px = 0;
    out.GetDeviceRes(mm, px);
    EXPECT_EQ(mm, 210);
    EXPECT_EQ(px, 4960);

    CWordArray pens;
    pens.Add(4);
    pens.Add(2);
    pens.Add(7);
    EXPECT_EQ(out.SetPenIDArray(pens), 3);
    CWordArray one;
    one.Add(5);
    EXPECT_EQ(out.SetPenIDArray(one), 1); // replaces, not appends
}

TEST(DrawOutputState, JobRecordIsCopiedWhole) {
    CDrawOutput out;
    JobRecord in;
    for (int i = 0; i < CDrawOutput::CUTOUTPARA_SIZE; ++i)
        in.bytes[i] = BYTE(i * 7 + 1);
    out.SetCutOutPara(in.Get());
    JobRecord back;
    out.GetCutOutPara(back.Get());
    EXPECT_EQ(std::memcmp(in.bytes, back.bytes, sizeof in.bytes), 0);
    out.SetCutOutPara(nullptr); // ignored
    out.GetCutOutPara(nullptr);
    out.GetCutOutPara(back.Get());
    EXPECT_EQ(std::memcmp(in.bytes, back.bytes, sizeof in.bytes), 0);
}

// The constructor and the free conversions read the screen's caps; the free functions read them
// afresh on every call.
TEST(DrawOutputState, ScreenCapsAreReadFromAMemoryDC) {
    const gdi::DeviceCaps saved = gdi::GetScreenCaps();
    EXPECT_DOUBLE_EQ(DPtoLP(4), 1.0);
    EXPECT_EQ(LPtoDP(1.0), 4);
    EXPECT_EQ(LPtoDP(0.3), 1); // 1.2 + 0.5 truncated
    gdi::DeviceCaps caps = saved;
    caps.horzSizeMm = 200;
    caps.horzRes = 1000;
    gdi::SetScreenCaps(caps);
    EXPECT_DOUBLE_EQ(DPtoLP(5), 1.0);
    EXPECT_EQ(LPtoDP(0.7), 4); // 3.5 + 0.5
    CDrawOutput out;
    int mm = 0, px = 0;
    out.GetDeviceRes(mm, px);
    EXPECT_EQ(mm, 200);
    EXPECT_EQ(px, 1000);
    gdi::SetScreenCaps(saved);
}

struct ScreenCase {
    double x, y, ox, oy, scale;
    int ex, ey;
};

TEST(DrawOutputConvert, ScreenPointsFollowTheFormula) {
    const ScreenCase cases[] = {
        {10, 5, 0, 0, 0.2, 8, 4},          // 10 x 0.2 x 4 = 8; 5 x 0.8 = 4
        {3.375, -3.375, 0, 0, 0.2, 3, -2}, // 2.7 -> 3, -2.7 -> -2 (toward zero after the half)
        {12, 7, 2, 3, 1, 40, 16},          // (x - o) x 4
        {0.124, 0.126, 0, 0, 1, 0, 1},     // 0.496 + 0.5 -> 0; 0.504 + 0.5 -> 1
        {-0.2, -0.1, 0, 0, 1, 0, 0},       // -0.8 + 0.5 = -0.3 -> 0; -0.4 + 0.5 -> 0
        {100, 50, 0, 0, 2.5, 1000, 500},
    };
    for (const ScreenCase& c : cases) {
        for (int status : {0, 1, 3}) {
            CDrawOutput out;
            out.SetDrawStatus(status);
            out.SetShowScale(c.scale);
            out.SetClientOrg(CDPoint(c.ox, c.oy));
            const CPoint p = out.PPtoCP(CDPoint(c.x, c.y));
            EXPECT_EQ(p.x, c.ex) << c.x << " status " << status;
            EXPECT_EQ(p.y, c.ey) << c.y << " status " << status;
        }
    }
}

struct MachineCase {
    int status;
    double x, y;
    int ex, ey;
};

TEST(DrawOutputConvert, MachineStepsRoundAndClampBelowTheOrigin) {
    const MachineCase cases[] = {
        {2, -0.01, 25.4, 0, 1016},   // -0.4 + 0.5 -> 0
        {2, -1, 0, 0, 0},            // -40 + 0.5 = -39.5 -> -39, clamped to 0
        {5, -1, 0, -39, 0},          // kept in engraver output
        {5, -0.01, -25.4, 0, -1015}, // -1016 + 0.5 -> -1015.5 -> -1015
        {2, 12.7, -12.7, 508, 0},
        {2, 0.013, 0.0124, 1, 0}, // 0.52 + 0.5 -> 1; 0.496 + 0.5 -> 0
    };
    for (const MachineCase& c : cases) {
        CDrawOutput out;
        out.SetDrawStatus(c.status);
        out.SetCutterResolutionDPI(1016, 1016);
        const CPoint p = out.PPtoCP(CDPoint(c.x, c.y));
        EXPECT_EQ(p.x, c.ex) << c.status << " " << c.x;
        EXPECT_EQ(p.y, c.ey) << c.status << " " << c.y;
    }
    // Each axis has its own resolution; the origin is subtracted first; the scale plays no part.
    CDrawOutput out;
    out.SetDrawStatus(2);
    out.SetShowScale(7);
    out.SetCutterResolutionDPI(1000, 500);
    out.SetClientOrg(CDPoint(10, -5));
    const CPoint p = out.PPtoCP(CDPoint(35.4, 20.4));
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 500);
    // The default resolution is 1016 per inch.
    CDrawOutput fresh;
    fresh.SetDrawStatus(5);
    EXPECT_EQ(fresh.PPtoCP(CDPoint(25.4, 2.54)).x, 1016);
    EXPECT_EQ(fresh.PPtoCP(CDPoint(25.4, 2.54)).y, 102); // 101.6 + 0.5
}

TEST(DrawOutputConvert, ConversionsSaturateInsteadOfOverflowing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int status : {0, 2, 5}) {
        CDrawOutput out;
        out.SetDrawStatus(status);
        const CPoint big = out.PPtoCP(CDPoint(1e300, -1e300));
        EXPECT_EQ(big.x, INT32_MAX) << status;
        EXPECT_EQ(big.y, status == 2 ? 0 : INT32_MIN) << status;
        const CPoint bad = out.PPtoCP(CDPoint(nan, 1e12));
        EXPECT_EQ(bad.x, 0) << status;
        EXPECT_EQ(bad.y, INT32_MAX) << status;
    }
    CDrawOutput out;
    EXPECT_EQ(out.PPtoCP(1e300), INT32_MAX);
    EXPECT_EQ(out.PPtoCP(nan), 0);
    const CRect r = out.PPtoCP(CDRect(1e300, 0, -1e300, 10));
    EXPECT_EQ(r.left, INT32_MAX);
    EXPECT_EQ(r.right, INT32_MAX); // left + width, saturated
}

TEST(DrawOutputConvert, BoxOfTheJobRecordInMachineModes) {
    OutputProbe out;
    out.SetDrawStatus(2);
    out.SetCutterResolutionDPI(254, 254); // 10 steps per millimetre
    JobRecord job;
    job.bytes[CDrawOutput::PARA_BOX_VALID] = 0;
    // Stale values in the box fields are overwritten by the first point.
    job.bytes[CDrawOutput::PARA_MIN_X] = 99;
    out.SetCutOutPara(job.Get());
    out.PPtoCP(CDPoint(3, 4));
    EXPECT_EQ(out.Para(CDrawOutput::PARA_BOX_VALID), 1);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MIN_X), 30);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MIN_Y), 40);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MAX_X), 30);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MAX_Y), 40);
    out.PPtoCP(CDPoint(1, 9));
    out.PPtoCP(CDPoint(-5, 2)); // clamped to x 0 before the box sees it
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MIN_X), 0);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MIN_Y), 20);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MAX_X), 30);
    EXPECT_EQ(out.Para(CDrawOutput::PARA_MAX_Y), 90);
    JobRecord back;
    out.GetCutOutPara(back.Get());
    EXPECT_EQ(back.Int(CDrawOutput::PARA_MAX_Y), 90);

    // Engraver output keeps negative steps in the box; the screen leaves the box alone.
    OutputProbe grave;
    grave.SetDrawStatus(5);
    grave.SetCutterResolutionDPI(254, 254);
    grave.PPtoCP(CDPoint(-5, -1));
    EXPECT_EQ(grave.Para(CDrawOutput::PARA_MIN_X), -49); // -49.5 toward zero
    EXPECT_EQ(grave.Para(CDrawOutput::PARA_MIN_Y), -9);
    OutputProbe screen;
    screen.PPtoCP(CDPoint(10, 10));
    screen.SetDrawStatus(1);
    screen.PPtoCP(CDPoint(10, 10));
    EXPECT_EQ(screen.Para(CDrawOutput::PARA_BOX_VALID), 0);
    EXPECT_EQ(screen.Para(CDrawOutput::PARA_MAX_X), 0);
}

TEST(DrawOutputConvert, LengthsRectanglesAndSizesUseTheScreenFormula) {
    for (int status : {0, 2, 5}) {
        CDrawOutput out;
        out.SetDrawStatus(status);
        out.SetShowScale(0.25); // one pixel per millimetre
        out.SetClientOrg(CDPoint(2, 1));
        EXPECT_EQ(out.PPtoCP(10.0), 10) << status;
        EXPECT_EQ(out.PPtoCP(2.4), 2);
        EXPECT_EQ(out.PPtoCP(2.5), 3);
        // Not normalised: left and top from the stored values, extents added.
        const CRect r = out.PPtoCP(CDRect(30, 20, 10, 5));
        EXPECT_EQ(r.left, 28);
        EXPECT_EQ(r.top, 19);
        EXPECT_EQ(r.right, 48);
        EXPECT_EQ(r.bottom, 34);
        const CRect s = out.PPtoCP(CDRect(2.4, 1.4, 4.8, 2.6)); // left 0.4 -> 0, width 2.4 -> 2
        EXPECT_EQ(s.left, 0);
        EXPECT_EQ(s.right, 2);
        EXPECT_EQ(s.top, 0);
        EXPECT_EQ(s.bottom, 1);
        const CSize z = out.PPtoCP(CDSize(7.6, -3.4));
        EXPECT_EQ(z.cx, 8);
        EXPECT_EQ(z.cy, -2); // -3.4 + 0.5 -> -2.9 -> -2
    }
}

TEST(DrawOutputConvert, DeviceUnitsAndHandleSize) {
    CDrawOutput out;
    EXPECT_DOUBLE_EQ(out.CPtoPP(4), 5.0);        // 4 x 320 / (1280 x 0.2)
    EXPECT_DOUBLE_EQ(out.GetHandleSize(), 6.25); // 5 x 320 / (1280 x 0.2)
    out.SetDrawStatus(2);
    out.SetCutterResolutionDPI(1000, 300);
    EXPECT_NEAR(out.GetHandleSize(), 0.127, 1e-15); // 5 x 25.4 / 1000, x resolution only
    EXPECT_NEAR(out.CPtoPP(10), 0.254, 1e-15);
    out.SetDrawStatus(5);
    EXPECT_NEAR(out.CPtoPP(1), 0.0254, 1e-15);
    out.SetDrawStatus(1);
    out.SetShowScale(2);
    EXPECT_DOUBLE_EQ(out.CPtoPP(8), 1.0);
}

// Divisors that are zero or negative (a scale of 0, a device or cutter with no resolution)
// give 0 instead of infinities, so flattening tolerances and handle sizes stay finite.
TEST(DrawOutputConvert, NonPositiveDivisorsGiveZero) {
    CDrawOutput out;
    for (double scale : {0.0, -0.5}) {
        out.SetShowScale(scale);
        EXPECT_EQ(out.CPtoPP(3), 0.0) << scale;
        EXPECT_EQ(out.GetHandleSize(), 0.0) << scale;
    }
    out.SetShowScale(1);
    out.SetDeviceRes(0, 0);
    EXPECT_EQ(out.CPtoPP(3), 0.0);
    EXPECT_EQ(out.PPtoCP(CDPoint(5, 5)), CPoint(0, 0));
    EXPECT_EQ(out.PPtoCP(5.0), 0);
    EXPECT_EQ(out.DPtoLP(10), 0.0);
    EXPECT_EQ(out.LPtoDP(10.0), 0);
    out.SetDrawStatus(2);
    out.SetCutterResolutionDPI(0, 0);
    EXPECT_EQ(out.CPtoPP(3), 0.0);
    EXPECT_EQ(out.GetHandleSize(), 0.0);
    out.SetCutterResolutionDPI(-100, 5);
    EXPECT_EQ(out.CPtoPP(3), 0.0);
}

// Point buffer.

TEST(DrawOutputBuffer, AddOnlyPointDropsRepeatsOfAContinuedPath) {
    OutputProbe out;
    out.SetShowScale(0.25);
    // The first point on an empty buffer opens a path even without newPath.
    EXPECT_EQ(out.AddOnlyPoint(CDPoint(1, 1), 0), 1);
    EXPECT_EQ(out.AddOnlyPoint(CDPoint(1.2, 0.9), 0), 1); // same device point: dropped
    EXPECT_EQ(out.AddOnlyPoint(CDPoint(5, 1), 0), 1);
    EXPECT_EQ(out.AddOnlyPoint(CDPoint(5, 1), 1), 2); // stored again as a new path's first point
    EXPECT_EQ(out.AddOnlyPoint(CDPoint(5, 1), 0), 2);
    const auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], (std::vector<POINT>{{1, 1}, {5, 1}}));
    EXPECT_EQ(paths[1], (std::vector<POINT>{{5, 1}}));
    EXPECT_EQ(out.Points(), 3);
    EXPECT_EQ(out.m_nPointNumber, 3);
    EXPECT_FALSE(out.IsBuffEmpty());
    // AddOnlyPoint leaves a new path's pen as the table holds it (0 after construction).
    EXPECT_EQ(out.PenAt(0), 0);
    EXPECT_EQ(out.PenAt(1), 0);
    EXPECT_EQ(out.CountAt(2), 0);
}

TEST(DrawOutputBuffer, AddPointsPensAndFirstPoints) {
    OutputProbe out;
    out.SetShowScale(0.25);
    CWordArray pens;
    pens.Add(3);
    pens.Add(8);
    out.SetPenIDArray(pens);
    CArray<CDPoint, CDPoint> a;
    a.Add(CDPoint(0, 0));
    a.Add(CDPoint(0.2, 0.1)); // same device point
    a.Add(CDPoint(10, 0));
    EXPECT_EQ(out.AddPoints(a, 1, 1), 1);
    CArray<CDPoint, CDPoint> b;
    b.Add(CDPoint(10, 0)); // continues: equal to the last point, dropped
    b.Add(CDPoint(10, 10));
    EXPECT_EQ(out.AddPoints(b, 0, 0), 1);
    CArray<CDPoint, CDPoint> c;
    c.Add(CDPoint(10, 10)); // first point of a new path: kept although equal to the last
    c.Add(CDPoint(20, 10));
    EXPECT_EQ(out.AddPoints(c, 1, -1), 2);
    EXPECT_EQ(out.AddPoints(c, 1, 2), 3);
    CArray<CDPoint, CDPoint> empty;
    EXPECT_EQ(out.AddPoints(empty, 1, 0), 4); // a path without points
    const auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], (std::vector<POINT>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(paths[1], (std::vector<POINT>{{10, 10}, {20, 10}}));
    EXPECT_EQ(paths[2], (std::vector<POINT>{{10, 10}, {20, 10}}));
    EXPECT_TRUE(paths[3].empty());
    EXPECT_EQ(out.PenAt(0), 8);
    EXPECT_EQ(out.PenAt(1), 1); // index -1
    EXPECT_EQ(out.PenAt(2), 1); // index beyond the table
    EXPECT_EQ(out.PenAt(3), 3);
    EXPECT_EQ(out.Points(), 7);
}

TEST(DrawOutputBuffer, ContinuationOnAnEmptyBufferOpensAPath) {
    OutputProbe out;
    CArray<CDPoint, CDPoint> a;
    a.Add(CDPoint(0, 0));
    a.Add(CDPoint(50, 0));
    EXPECT_EQ(out.AddPoints(a, 0, 0), 1);
    EXPECT_EQ(out.PenAt(0), 1);
    EXPECT_EQ(out.CountAt(0), 2);
}

TEST(DrawOutputBuffer, EnlargementKeepsPointsAndPens) {
    OutputProbe out;
    out.SetShowScale(0.25);
    for (int i = 0; i < 8193; ++i)
        out.AddOnlyPoint(CDPoint(i, i % 7), 0);
    EXPECT_EQ(out.Points(), 8193);
    EXPECT_EQ(out.PointCapacity(), 16384);
    auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 1u);
    for (int i = 0; i < 8193; ++i)
        ASSERT_EQ(paths[0][size_t(i)], (POINT{i, i % 7})) << i;

    OutputProbe many;
    many.SetShowScale(0.25);
    CWordArray pens;
    for (int i = 0; i < 2000; ++i)
        pens.Add(WORD(i * 3 + 1));
    many.SetPenIDArray(pens);
    CArray<CDPoint, CDPoint> one;
    one.Add(CDPoint(0, 0));
    for (int i = 0; i < 1025; ++i) {
        one[0] = CDPoint(i, 1);
        many.AddPoints(one, 1, i);
    }
    EXPECT_EQ(many.Paths(), 1025);
    EXPECT_EQ(many.PathCapacity(), 2048);
    paths = many.PathList();
    for (int i = 0; i < 1025; ++i) {
        ASSERT_EQ(paths[size_t(i)], (std::vector<POINT>{{i, 1}})) << i;
        ASSERT_EQ(many.PenAt(i), short(i * 3 + 1)) << i;
    }
    EXPECT_EQ(many.CountAt(1025), 0);
}

// Past their first blocks the arrays double, so filling them costs linear time: 100,000 points
// take four enlargements (16,384, 32,768, 65,536, 131,072) instead of a copy of everything
// for every further 8192, and 20,000 paths five; nothing stored is lost on the way.
TEST(DrawOutputBuffer, LargeBuffersGrowByDoubling) {
    OutputProbe out;
    out.SetShowScale(0.25);
    CArray<CDPoint, CDPoint> one;
    one.Add(CDPoint(0, 0));
    for (int i = 0; i < 100000; ++i) {
        one[0] = CDPoint(i, i % 3);
        out.AddPoints(one, i % 5 == 0, 0);
    }
    EXPECT_EQ(out.Points(), 100000);
    EXPECT_EQ(out.Paths(), 20000);
    EXPECT_EQ(out.PointCapacity(), 131072);
    EXPECT_EQ(out.PathCapacity(), 32768);
    const auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 20000u);
    for (int p = 0; p < 20000; ++p) {
        ASSERT_EQ(paths[size_t(p)].size(), 5u) << p;
        for (int j = 0; j < 5; ++j) {
            const int i = 5 * p + j;
            ASSERT_EQ(paths[size_t(p)][size_t(j)], (POINT{i, i % 3})) << i;
        }
    }
}

} // namespace
