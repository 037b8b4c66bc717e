// The speed plan page: its checks in order, the record it gives out, and the preview against a
// pulse table recomputed here in long double and against drawings made with plain calls.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/pageusbdevspeedpara.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using SpeedPage = PanelFolder;

// A device whose X pulse travels 8 / (200 x 8) = 0.005 mm and Y 4 / 1600 = 0.0025 mm.
tagDEVICEPARA Device() {
    tagDEVICEPARA d{};
    d.axisX = {200, 1.5f, 8.0, 8, {}};
    d.axisY = {200, 2.5f, 4.0, 8, {}};
    return d;
}

// Switches on as many rows as there are speeds and the rest off; rows that are off keep the values
// they had. The second list must be at least as long as the first. Entries beyond the fifth are
// ignored.
void Rows(CPageUSBDevSpeedPara& p, std::vector<double> speeds, std::vector<double> accels) {
    for (int k = 0; k < 5; ++k) {
        p.m_bRowOn[k] = k < int(speeds.size());
        if (k < int(speeds.size())) {
            p.m_dRowSpeed[k] = speeds[k];
            p.m_dRowAccel[k] = accels[k];
        }
    }
}

// A memory DC of a white picture.
struct Picture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int w, h;
    Picture(int width, int height) : w(width), h(height) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.PatBlt(0, 0, w, h, WHITENESS);
    }
    // The first bitmap is put back before the members are destroyed, because GDI does not delete a
    // bitmap that is still selected into a device context.
    ~Picture() { dc.SelectObject(old); }
    // Counts the pixels that differ. It walks this picture's width and height, so both pictures
    // must have the same size.
    int Differences(const Picture& o) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += dc.GetPixel(x, y) != o.dc.GetPixel(x, y);
        return n;
    }
};

// The order of the two points matters. LineTo leaves out its end pixel, so a line drawn the other
// way round differs by a pixel from the expected one.
void Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// The frame and axes of a preview in (0, 0, 220, 170): L 5, T 5, R 215, B 165.
void HandAxes(CDC& dc, const char* across, const char* up) {
    // The brush colours only the frame. The axes and arrowheads use whatever pen the caller has
    // selected, and the labels the caller's background mode, so both must be set before the call.
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    const CRect item(0, 0, 220, 170);
    dc.FrameRect(&item, &black);
    // The axes keep 3 pixels inside the four limits: 5 + 3 = 8, 215 - 3 = 212 and 165 - 3 = 162.
    // Each arrowhead reaches back 8 pixels and 2 to either side.
    Line(dc, 8, 162, 212, 162);
    Line(dc, 212, 162, 204, 164);
    Line(dc, 212, 162, 204, 160);
    Line(dc, 8, 162, 8, 8);
    Line(dc, 8, 8, 6, 16);
    Line(dc, 8, 8, 10, 16);
    // The label's size is measured in the same device context, because its right and bottom edges
    // are what is fixed, not its starting point.
    const CSize a = dc.GetTextExtent(across);
    dc.TextOut(215 - 1 - a.cx, 165 - 3 - a.cy, across);
    dc.TextOut(10, 8, up);
}

// The exponential table of the panel's copy, in long double.
struct LongTable {
    std::vector<long double> periods, counts;
};
LongTable ExponentialTable(long double clock, long double mm, long double top, long double startFreq,
                           long double jumpSpeed, long double coef) {
    LongTable t;
    // Dividing this by a speed gives the ticks between two pulses at that speed. With 16000000
    // ticks a second and 0.005 mm a pulse it is 80000, so 100 mm/s means 800 ticks.
    const long double c = clock * mm;
    // The target period less one tick: 80000 / 100 - 1 = 799. The loop runs until the current
    // period has come down to it.
    const long double e = std::trunc(c / top - 1);
    // The first period, 16000000 / 1000 = 16000 ticks in the label test. If it is not above the
    // target, the loop never runs and the table stays empty.
    long double g = std::trunc(clock / startFreq);
    const long double d = std::trunc(c / jumpSpeed);
    long double l = std::trunc(g / 16), count = 1;
    while (g > e) {
        // The denominator grows towards 1 as the elapsed ticks grow, so this period falls towards
        // the target. Early on it is far above the current period, and the pulses are simply
        // counted at the old one.
        const long double o = std::trunc(e / (1 - std::exp(-(0.01L * coef) * l / clock)));
        if (o < g) {
            // An entry is written only when the period drops, with the pulses counted up to then.
            // The period in force when the loop ends is therefore not in the table.
            t.periods.push_back(g);
            t.counts.push_back(count);
            // Limits the table to 2047 entries. The entry just added is kept and the rest of the
            // ramp is dropped.
            if (t.periods.size() >= 2047) break;
            g = o;
            count = 1;
        } else {
            count += 1;
        }
        // While the period is longer than the one at the jump speed, time advances by only a
        // sixteenth of it: 16000 / 16 = 1000 ticks. From the jump speed on, it advances by the
        // whole period.
        l += (g > d && d > 0) ? std::trunc(g / 16) : g;
    }
    return t;
}

} // namespace

TEST_F(SpeedPage, ChecksRunInOrderAndStopAtTheFirstFailure) {
    struct Case {
        const char* what;
        std::vector<double> speeds, accels;
        double max;
        int startFreq;
        UINT failed;
    };
    // Most cases break a single rule; two of them break two at once, to fix which is reported.
    // Equal neighbouring speeds pass, so the order need not be strict. A maximum 0.000005 above
    // the last row is within the tolerance and 0.0001 is not. With no row switched on, only a
    // maximum of 0 passes.
    const Case cases[] = {
        {"10 20 20 reach 20", {10, 20, 20}, {1, 1, 1}, 20, 100, 0},
        {"10 30 20", {10, 30, 20}, {1, 1, 1}, 20, 100, IDS_SPEED_ASCENDING},
        {"row 4 accel 0", {10, 20, 30, 40}, {1, 1, 1, 0}, 40, 100, IDS_ACCEL_POSITIVE},
        {"accel before order", {10, 5}, {1, 0}, 5, 100, IDS_ACCEL_POSITIVE},
        {"accel just positive", {10}, {0.00001}, 10, 100, 0},
        {"no row, max 0", {}, {}, 0, 100, 0},
        {"no row, max 5", {}, {}, 5, 100, IDS_MAX_SPEED_UNREACHED},
        {"top within tolerance", {10}, {1}, 10.000005, 100, 0},
        {"top short of max", {10}, {1}, 10.0001, 100, IDS_MAX_SPEED_UNREACHED},
        {"start 1", {}, {}, 0, 1, 0},
        {"start 32767", {}, {}, 0, 32767, 0},
        {"start 0", {}, {}, 0, 0, CPageUSBDevSpeedPara::kStartFrequencyRange},
        {"start 32768", {}, {}, 0, 32768, CPageUSBDevSpeedPara::kStartFrequencyRange},
        {"order before start", {10, 5}, {1, 1}, 5, 0, IDS_SPEED_ASCENDING},
    };
    for (const Case& c : cases) {
        // Each case gets a new page, so the rows of one case cannot stay behind in the next.
        CPageUSBDevSpeedPara p;
        Rows(p, c.speeds, c.accels);
        p.m_dMaxSpeed = c.max;
        p.m_nStartFreq = c.startFreq;
        EXPECT_EQ(p.FailedCheck(), c.failed) << c.what;
    }
}

TEST_F(SpeedPage, AFailedGetDataShowsItsMessageAndLeavesTheRecord) {
    CPageUSBDevSpeedPara p;
    Rows(p, {10, 30, 20}, {1, 1, 1});
    // The last row is 20, so the maximum is reached and only the descending order is at fault.
    p.m_dMaxSpeed = 20;
    tagSPEEDPARA sp;
    // A pattern instead of zeros, so a single byte written before the checks finish would be found
    // by the comparison below.
    std::memset(&sp, 0x5A, sizeof sp);
    const tagSPEEDPARA before = sp;
    hook->AnswerBox(IDOK);
    EXPECT_EQ(p.GetData(sp), 0);
    EXPECT_EQ(std::memcmp(&sp, &before, sizeof sp), 0);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(hook->Boxes()[0].text, Text(IDS_SPEED_ASCENDING));
}

TEST_F(SpeedPage, AFreshPageStartsPiecewiseWithConstantSpeedAndStabilityZero) {
    CPageUSBDevSpeedPara p;
    tagSPEEDPARA empty{};
    tagDEVICEPARA d = Device();
    p.SetInitData(d, empty); // first row off: ignored
    tagSPEEDPARA sp{};
    // The initial values satisfy the page's own checks, so a page that was given no usable record
    // can still give one out.
    ASSERT_EQ(p.GetData(sp), 1);
    EXPECT_EQ(sp.nRampKind, 0);
    EXPECT_EQ(sp.nCornerFactor, 0);
    EXPECT_EQ(sp.nCruiseReserve, 0);
    EXPECT_EQ(sp.nStartFreq, 100);
    EXPECT_EQ(sp.fSoftSpeed, 10.f);
    EXPECT_EQ(sp.fRampCoef, 100.f);
    EXPECT_EQ(sp.fZCornerLimit, 100.f);
    EXPECT_EQ(sp.curve[1].dCurveSpeed, 10.0);
    EXPECT_EQ(sp.curve[3].dCurveAccel, 40.0);
}

TEST_F(SpeedPage, ARecordPassesThroughWithItsEditedFieldsInTheirTypes) {
    tagSPEEDPARA in;
    // The bytes with no field of their own on the page are filled too, and the final comparison
    // requires them to come back as they were.
    std::memset(&in, 0x33, sizeof in);
    std::strcpy(in.szSpeedName, "plan");
    for (int k = 0; k < 5; ++k)
        in.curve[k] = {
            k < 2 ? 1 : 0, 0, 0, 10.0 * (k + 1), 5.0,
        };
    in.dMoveSpeed = 20;
    // The working speed is below the maximum of 20 on purpose: it supplies the initial floor of
    // 12, and the output must replace it.
    in.dWorkSpeed = 12;
    in.nStartFreq = 300;
    in.nCornerFactor = 1235;
    in.fSoftSpeed = 7.9f;
    in.fRampCoef = 50.5f;
    in.fZCornerLimit = 33.3f;
    in.nCruiseReserve = -4;
    in.nRampKind = 1;
    // Two limits do not fit in 16 bits, so cutting them to a short would change them. The value of
    // -1 in the last row keeps that row from counting as the highest one in use.
    const int values[5] = {5, 0, 7, 9, -1}, limits[5] = {0x12345, 2, 0x10003, 4, 5};
    for (int k = 0; k < 5; ++k) {
        in.nBandValue[k] = values[k];
        in.nBandLimit[k] = limits[k];
    }
    tagDEVICEPARA d = Device();
    CPageUSBDevSpeedPara p;
    p.SetInitData(d, in);
    EXPECT_DOUBLE_EQ(p.m_dMaxSpeedFloor, 12);
    // The record holds hundredths: 1235 is shown as 12.35 and has to return as 1235.
    EXPECT_DOUBLE_EQ(p.m_dConstSpeed, 12.35);
    tagSPEEDPARA out{};
    ASSERT_EQ(p.GetData(out), 1);
    tagSPEEDPARA expected = in;
    // The page has one maximum speed, and it is written to all of these fields as well as to the
    // moving speed.
    expected.dMaxSpeedCopy = expected.dWorkSpeed = expected.dMaxSpeedCopy2 = 20;
    // The page keeps these three as whole numbers, so 7.9, 50.5 and 33.3 lose their fractions and
    // are not rounded.
    expected.fSoftSpeed = 7;
    expected.fRampCoef = 50;
    expected.fZCornerLimit = 33;
    expected.nLastCurveLimit = 4; // row 4 (index 3) is the highest with a first limit of 1 or more
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
    EXPECT_DOUBLE_EQ(p.m_dMaxSpeedFloor, 20); // raised to the maximum speed
}

TEST_F(SpeedPage, ConstantSpeedIsKeptInHundredthsRoundedHalfUp) {
    struct Case {
        double typed;
        uint16_t stored;
    };
    for (const Case c :
         {Case{12.345, 1235}, Case{12.344, 1234}, Case{0.004, 0}, Case{0.005, 1}, Case{655.35, 65535}}) {
        CPageUSBDevSpeedPara p;
        p.m_dConstSpeed = c.typed;
        EXPECT_EQ(p.BuildRecord().nCornerFactor, c.stored) << c.typed;
    }
}

TEST_F(SpeedPage, TimeCurveLabelsAreTheSumsOfTheTableOfTheExponentialFormula) {
    CPageUSBDevSpeedPara p;
    tagSPEEDPARA sp{};
    sp.curve[0] = {1, 0, 0, 100.0, 1000.0};
    sp.dMoveSpeed = sp.dWorkSpeed = 100;
    sp.nStartFreq = 1000;
    sp.fSoftSpeed = 10;
    sp.fRampCoef = 500;
    sp.nRampKind = 1;
    tagDEVICEPARA d = Device();
    p.SetInitData(d, sp);
    CPageUSBDevSpeedPara::TimeCurve curve;
    ASSERT_TRUE(p.BuildTimeCurve(curve));
    // The same plan as in the record above, with the X pulse length of the device and a clock of
    // 16000000 ticks a second.
    const LongTable t = ExponentialTable(16000000, 0.005L, 100, 1000, 10, 500);
    // The speed label uses the last entry but one, so a shorter table could not be indexed below.
    ASSERT_GE(t.periods.size(), 2u);
    ASSERT_EQ(size_t(curve.periods.GetSize()), t.periods.size());
    long double S = 0, Q = 0;
    for (size_t i = 0; i < t.periods.size(); ++i) {
        // The first sum is the number of pulses and gives the distance once multiplied by 0.005
        // mm. The second is the ticks they take and gives the time once divided by the clock.
        S += t.counts[i];
        Q += t.counts[i] * t.periods[i];
    }
    const long double top = t.periods[t.periods.size() - 2];
    char text[64];
    std::snprintf(text, sizeof text, "L=%.3Lf", S * 0.005L);
    EXPECT_EQ(curve.labelL, text);
    std::snprintf(text, sizeof text, "T=%.3Lf", Q / 16000000.0L);
    EXPECT_EQ(curve.labelT, text);
    // The clock divided by the period is the pulse rate, and the pulse length turns it into a
    // speed: a period of 800 ticks gives 20000 pulses a second, or 100 mm/s.
    std::snprintf(text, sizeof text, "V=%.3Lf", 16000000.0L / top * 0.005L);
    EXPECT_EQ(curve.labelV, text);
}

TEST_F(SpeedPage, TheSpeedAccelerationPolylineOfATwoRowPlanIsDrawnAtItsWorkedOutPoints) {
    CPageUSBDevSpeedPara p;
    // The largest speed and the largest acceleration are chosen so that both scales come out as
    // exactly 2 pixels per unit, which leaves no rounding in the expected points.
    Rows(p, {50, 99}, {74, 37});
    p.m_dMaxSpeed = 99;
    p.m_nJumpSpeed = 10;
    p.m_nJumpAccel = 20;
    Picture drawn(220, 170), hand(220, 170);
    p.DrawPreview(drawn.dc, CRect(0, 0, 220, 170));

    // W 198, H 148: kx = 198 / 99 = 2, ky = 148 / 74 = 2; (v, a) -> (8 + 2v, 162 - 2a).
    CDC& dc = hand.dc;
    CPen red;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // The pen and the background mode come before the axes, which are drawn with them too.
    dc.SelectObject(&red);
    dc.SetBkMode(TRANSPARENT);
    HandAxes(dc, "V", "A");
    // The path runs from the origin to the jump point (10, 20), which is 8 + 20 = 28 and 162 - 40
    // = 122. There it rises straight to the first row's acceleration, stays level until that row's
    // speed of 50, and then slopes to the second row.
    Line(dc, 8, 162, 28, 122);
    CSize s = dc.GetTextExtent("(10,20)");
    dc.TextOut(28, 122 - s.cy / 2, "(10,20)");
    Line(dc, 28, 122, 28, 14);
    Line(dc, 28, 14, 108, 14);
    s = dc.GetTextExtent("(50,74)");
    dc.TextOut(108, 14 - s.cy / 2, "(50,74)");
    Line(dc, 108, 14, 206, 88);
    s = dc.GetTextExtent("(99,37)");
    // Only this last label is centred on its point in both directions; the two before it start at
    // their point and are centred in height alone.
    dc.TextOut(206 - s.cx / 2, 88 - s.cy / 2, "(99,37)");
    EXPECT_EQ(drawn.Differences(hand), 0);
    EXPECT_EQ(drawn.dc.GetPixel(28, 60), RGB(255, 0, 0)); // the picture is not empty
}

TEST_F(SpeedPage, TimeCurvesWithoutUsableValuesDrawTheFrameOnlyAndShowNoMessage) {
    // Returns how many pixels of the preview differ from a picture holding nothing but the black
    // border. A result of 0 means that no axis, curve or label was drawn.
    auto frameOnly = [](CPageUSBDevSpeedPara& p, int curveType) {
        p.m_nCurveType = curveType;
        Picture drawn(220, 170), frame(220, 170);
        p.DrawPreview(drawn.dc, CRect(0, 0, 220, 170));
        CBrush black;
        black.CreateSolidBrush(RGB(0, 0, 0));
        const CRect item(0, 0, 220, 170);
        frame.dc.FrameRect(&item, &black);
        return drawn.Differences(frame);
    };
    tagSPEEDPARA sp{};
    sp.curve[0] = {1, 0, 0, 100.0, 1000.0};
    sp.dMoveSpeed = sp.dWorkSpeed = 100;
    sp.nStartFreq = 1000;
    sp.fSoftSpeed = 10;
    sp.fRampCoef = 500;
    sp.nRampKind = 1;
    tagDEVICEPARA d = Device();
    {
        CPageUSBDevSpeedPara p; // no device record
        EXPECT_EQ(frameOnly(p, 1), 0);
    }
    {
        CPageUSBDevSpeedPara p;
        p.SetInitData(d, sp);
        // The only row reaches 100, so the plan is refused. Giving out the record shows a message
        // in this case; the preview must stay silent.
        p.m_dMaxSpeed = 500; // fails the checks
        EXPECT_EQ(frameOnly(p, 2), 0);
    }
    {
        CPageUSBDevSpeedPara p;
        // The first period is 16000000 / 30000 = 533 ticks, already shorter than the 799 aimed at.
        sp.nStartFreq = 30000; // the start period is below the top one: no entry
        p.SetInitData(d, sp);
        EXPECT_EQ(frameOnly(p, 1), 0);
    }
    {
        CPageUSBDevSpeedPara p;
        // The record is shared by these blocks, so the frequency changed above has to be put back.
        sp.nStartFreq = 1000;
        p.SetInitData(d, sp);
        // This case guards the others: without it, a preview that never drew a curve would pass
        // them all.
        EXPECT_GT(frameOnly(p, 1), 0); // the same page with a usable plan draws its curve
    }
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(SpeedPage, TheAccelerationTypeRuleEnablesEveryRowUntilTheNextRowClick) {
    CPageUSBDevSpeedPara cut(IDS_CUTTING_SPEED), scan(IDS_SCANNING_SPEED);
    scan.SetSpeedType(1);
    // Only the first row is on, so by the row rules alone the fifth row's controls 1063 and 1067
    // would be disabled.
    Rows(cut, {10}, {5});
    cut.m_dMaxSpeed = 10;
    // A value other than 0, so that the list showing 0 proves that the stored choice is not used
    // when the page opens.
    cut.m_nCurveType = 2;
    CPropertySheet sheet("Speed");
    sheet.AddPage(&cut);
    sheet.AddPage(&scan);
    bool allOnAtStart = false, allOnAfterBack = false, row5OffAfterClick = false, exponentialOff = false;
    int curveType = -1;
    CString caption;
    bool scanHides = false, cutShows = false;
    auto enabled = [&](int id) { return cut.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    hook->Call([&](HWND) {
        allOnAtStart = enabled(1063) && enabled(1067); // the type rule comes after the row rules
        curveType = int(::SendMessage(cut.GetDlgItem(IDC_SP_CURVETYPE)->m_hWnd, CB_GETCURSEL, 0, 0));
        cut.GetDlgItem(IDC_SP_CORNERCAPTION)->GetWindowText(caption);
        // Read while the cutting page is the active one, because a control on a hidden page does
        // not count as visible.
        cutShows = cut.GetDlgItem(IDC_SP_CORNER)->IsWindowVisible() != FALSE;
    });
    hook->PickItem(IDC_SP_ACCELTYPE, 1);
    hook->Call(
        [&](HWND) { exponentialOff = !enabled(1033) && !enabled(1036) && !enabled(IDC_SP_JUMPSPEEDSPIN); });
    // Going back to the first type enables every row again, even those that are switched off.
    hook->PickItem(IDC_SP_ACCELTYPE, 0);
    hook->Call([&](HWND) { allOnAfterBack = enabled(1063) && enabled(1067) && enabled(1065); });
    hook->SetCheck(1034, 1); // a row click: the row rules again
    hook->Call([&](HWND) {
        row5OffAfterClick = !enabled(1063) && !enabled(1067) && enabled(1035) && enabled(1041);
        // The scanning page must be on screen before its controls are looked at. On an inactive
        // page they would all be invisible, and the check would prove nothing.
        sheet.SetActivePage(1);
        scanHides = !scan.GetDlgItem(IDC_SP_CORNER)->IsWindowVisible() &&
                    !scan.GetDlgItem(IDC_SP_STABILITY)->IsWindowVisible() &&
                    !scan.GetDlgItem(IDC_SP_CONSTSPEED)->IsWindowVisible();
    });
    hook->Press(IDCANCEL);
    sheet.DoModal();
    EXPECT_TRUE(allOnAtStart);
    EXPECT_EQ(curveType, 0); // shown fresh at 0, not stored
    EXPECT_EQ(caption, Text(IDS_CORNER_SPEED));
    EXPECT_TRUE(cutShows);
    EXPECT_TRUE(exponentialOff);
    EXPECT_TRUE(allOnAfterBack);
    EXPECT_TRUE(row5OffAfterClick);
    EXPECT_TRUE(scanHides);
}

TEST_F(SpeedPage, AStartFrequencyOutsideTheSixteenBitFieldIsRefusedOnOk) {
    CPageUSBDevSpeedPara page;
    CPropertySheet sheet("Speed");
    sheet.AddPage(&page);
    // The sheet stays open after the refused value, so the steps go on in the same dialog: the box
    // is closed, a valid number is typed and OK is pressed again.
    hook->SetText(IDC_SP_STARTFREQ, "40000");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_SP_STARTFREQ, "32767");
    hook->Press(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // A single box for two presses of OK shows that 32767, the upper end of the range, is
    // accepted.
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(hook->Boxes()[0].text, "Please enter an integer between 1 and 32767.");
    EXPECT_EQ(page.m_nStartFreq, 32767);
    tagSPEEDPARA sp{};
    ASSERT_EQ(page.GetData(sp), 1);
    EXPECT_EQ(sp.nStartFreq, 32767);
}
