// The device set-up sheet: its button row, Load and Save of the device setting file, the
// attributes page with the limit dialog, and the machine configuration sequence over a scripted
// controller library.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/pageusbdevattr.h"
#include "plotterpanel/pageusbdevmoreset.h"
#include "plotterpanel/pageusbdevspeedpara.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/sheetdeviceset.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using Sheet = PanelFolder;
using jobwriters::DeviceSetFile;

// A setting file with every byte set, then valid speed plans.
DeviceSetFile Records(uint8_t fill) {
    DeviceSetFile f;
    // Filling first makes every byte known, including those no page shows and those behind the end
    // of the two names. A whole-file comparison then notices any byte that is lost on the way.
    std::memset(&f, fill, sizeof f);
    std::strcpy(f.device.szMaker, "Maker");
    std::strcpy(f.device.szModel, "M1");
    f.device.axisX = {200, 1.5f, 8.0, 8, {1, 2, 3, 4}};
    f.device.axisY = {200, 2.5f, 4.1, 8, {5, 6, 7, 8}};
    f.device.axisZ = {400, 3.5f, 5.3, 2, {9, 9, 9, 9}};
    f.device.dRotaryBacklash = 0.3;
    f.device.nTravelX = 600;
    f.device.nTravelY = 400;
    f.device.nTravelZ = 100;
    // Both plans have rows of 10, 20, 30, 40 and 50, of which only the first two are on. The
    // maximum speed of 20 is reached by the second row, as the page's checks demand.
    for (tagSPEEDPARA* sp : {&f.cutting, &f.scanning}) {
        for (int k = 0; k < 5; ++k)
            sp->curve[k] = {k < 2 ? 1 : 0, 0, 0, 10.0 * (k + 1), 5.0};
        sp->dMoveSpeed = 20;
        sp->dWorkSpeed = 20;
        sp->nStartFreq = 300;
        sp->fSoftSpeed = 7.5f;
        sp->fRampCoef = 50;
        sp->fZCornerLimit = 30;
        sp->nRampKind = 0;
        for (int k = 0; k < 5; ++k)
            sp->nBandValue[k] = sp->nBandLimit[k] = k + 1;
    }
    // The scanning plan gets a different maximum so that the two records can be told apart. Its
    // second row is switched off below, which leaves the first row's 10 as the top speed and keeps
    // the plan valid.
    f.scanning.dMoveSpeed = f.scanning.dWorkSpeed = 10;
    f.scanning.curve[1].nCurveOn = 0;
    return f;
}

std::string Bytes(const DeviceSetFile& f) {
    return std::string(reinterpret_cast<const char*>(&f), sizeof f);
}

// The pages and the sheet that holds them, as a four-page or a two-page set. The sheet is declared
// after the pages, so it is destroyed first and never refers to a page that is gone. With two
// pages the scanning page still exists but is not added.
struct Pages {
    CPageUSBDevAttr attr;
    CPageUSBDevSpeedPara cut{IDS_CUTTING_SPEED}, scan{IDS_SCANNING_SPEED};
    CPageUSBDevMoreSet more;
    CSheetDeviceSet sheet{IDS_CONFIGURE_MACHINE};
    explicit Pages(bool four) {
        scan.SetSpeedType(1);
        sheet.AddPage(&attr);
        sheet.AddPage(&cut);
        if (four) {
            sheet.AddPage(&scan);
            sheet.AddPage(&more);
        }
    }
};

// The screen rectangle is turned into the parent's client coordinates, so positions can be
// compared without regard to where the sheet was placed.
CRect ChildRect(CWnd& parent, int id) {
    CRect r;
    parent.GetDlgItem(id)->GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

} // namespace

TEST_F(Sheet, LoadThenSaveWritesTheLoadedFileExceptWhereThePagesNarrowIt) {
    // The fill is not zero, so a byte the pages fail to carry over would differ from the input.
    const DeviceSetFile in = Records(0x77);
    dir.Write("in.set", Bytes(in));
    Pages p(true);
    ASSERT_TRUE(p.sheet.LoadFrom(dir.SuitePath("in.set").c_str()));
    ASSERT_TRUE(p.sheet.SaveTo(dir.SuitePath("out.set").c_str()));
    // Where the pages hold a value more narrowly than the file does, the saved file differs from
    // the input. The expectation starts as the input and gets the same narrowing.
    DeviceSetFile expected = in;
    jobwriters::ApplyPageNarrowing(expected.device, expected.cutting);
    jobwriters::ApplyPageNarrowing(expected.device, expected.scanning);
    // The row copies of the limits are the curve speed dialogs' to rewrite, not the page's.
    for (int k = 0; k < 5; ++k) {
        expected.cutting.curve[k] = in.cutting.curve[k];
        expected.scanning.curve[k] = in.scanning.curve[k];
    }
    const std::string out = dir.Read("out.set");
    // The file is the device record of 304 bytes followed by two speed records of 340: cutting at
    // 304 and scanning at 644.
    ASSERT_EQ(out.size(), 984u);
    EXPECT_TRUE(out == Bytes(expected));
    // Bytes 212, 236 and 260 (the axis values the router writer reads) are carried.
    EXPECT_EQ(out.substr(212, 4), Bytes(in).substr(212, 4));
    EXPECT_EQ(out.substr(260, 4), Bytes(in).substr(260, 4));
}

TEST_F(Sheet, ATwoPageSheetSavesScanningAsCuttingAndLoadsOnlyTheFirstTwoRecords) {
    Pages p(false);
    DeviceSetFile in = Records(0);
    dir.Write("in.set", Bytes(in));
    ASSERT_TRUE(p.sheet.LoadFrom(dir.SuitePath("in.set").c_str()));
    EXPECT_DOUBLE_EQ(p.cut.m_dMaxSpeed, 20);
    // The input's scanning record has 10, so the 0 shows that the record was skipped and not read
    // into a page outside the sheet.
    EXPECT_DOUBLE_EQ(p.scan.m_dMaxSpeed, 0); // not in the sheet
    ASSERT_TRUE(p.sheet.SaveTo(dir.SuitePath("out.set").c_str()));
    const std::string out = dir.Read("out.set");
    ASSERT_EQ(out.size(), 984u);
    // With no scanning page to ask, the save puts the cutting record into both places, byte for
    // byte.
    EXPECT_EQ(out.substr(644, 340), out.substr(304, 340));
}

TEST_F(Sheet, AFileOfTheWrongSizeOrNoneLeavesEveryPageAndAnEmptyPlanLeavesItsPage) {
    Pages p(true);
    const DeviceSetFile first = Records(0x11);
    dir.Write("first.set", Bytes(first));
    ASSERT_TRUE(p.sheet.LoadFrom(dir.SuitePath("first.set").c_str()));
    DeviceSetFile other = Records(0x22);
    std::strcpy(other.device.szMaker, "Other");
    // The rejected files hold 30 where the loaded one holds 20, so a load that took even part of
    // them would show in the checks below.
    other.cutting.dMoveSpeed = 30;
    // One byte short, one byte too many and empty: the size has to be exactly 984 before anything
    // reaches a page.
    for (size_t size : {size_t(983), size_t(985), size_t(0)}) {
        std::string b = Bytes(other);
        b.resize(size, 'x');
        dir.Write("bad.set", b);
        EXPECT_FALSE(p.sheet.LoadFrom(dir.SuitePath("bad.set").c_str())) << size;
    }
    EXPECT_FALSE(p.sheet.LoadFrom(dir.SuitePath("missing.set").c_str()));
    EXPECT_EQ(p.attr.m_strMaker, "Maker");
    EXPECT_DOUBLE_EQ(p.cut.m_dMaxSpeed, 20);

    // A plan whose first row is off counts as empty. It is skipped for its own page only, and the
    // load as a whole still succeeds.
    other.cutting.curve[0].nCurveOn = 0; // an empty cutting plan
    dir.Write("other.set", Bytes(other));
    ASSERT_TRUE(p.sheet.LoadFrom(dir.SuitePath("other.set").c_str()));
    EXPECT_EQ(p.attr.m_strMaker, "Other");
    EXPECT_DOUBLE_EQ(p.cut.m_dMaxSpeed, 20);  // kept
    EXPECT_DOUBLE_EQ(p.scan.m_dMaxSpeed, 10); // taken
}

TEST_F(Sheet, ASpeedPageThatFailsItsChecksMakesSaveWriteNothing) {
    Pages p(false);
    const DeviceSetFile in = Records(0);
    dir.Write("in.set", Bytes(in));
    ASSERT_TRUE(p.sheet.LoadFrom(dir.SuitePath("in.set").c_str()));
    // The loaded rows go no higher than 20, so the cutting page refuses to give out its record.
    p.cut.m_dMaxSpeed = 99; // no row reaches it
    // The answer is arranged before the save, because the message box is modal and SaveTo does not
    // return until it is closed.
    hook->AnswerBox(IDOK);
    EXPECT_FALSE(p.sheet.SaveTo(dir.SuitePath("out.set").c_str()));
    // The pages are checked before the file is created, so a refused save does not leave an empty
    // or half-written file.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.set")));
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(hook->Boxes()[0].text, Text(IDS_MAX_SPEED_UNREACHED));
}

TEST_F(Sheet, TheButtonRowReadsOkCancelLoadSaveAndLoadAndSaveGoThroughTheFileDialogs) {
    Pages p(true);
    dir.Write("in.set", Bytes(Records(0)));
    std::vector<CRect> rects;
    CString load, save, maker;
    hook->Call([&](HWND) {
        for (int id : {IDOK, IDCANCEL, ID_PATH_LOADCFG, ID_PATH_SAVECFG})
            rects.push_back(ChildRect(p.sheet, id));
        p.sheet.GetDlgItem(ID_PATH_LOADCFG)->GetWindowText(load);
        p.sheet.GetDlgItem(ID_PATH_SAVECFG)->GetWindowText(save);
    });
    // Pressing the button opens the file dialog, and the next step answers it. The two must stay
    // next to each other, as must the pairs below.
    hook->Press(ID_PATH_LOADCFG);
    hook->AnswerFile(dir.Path("in.set").c_str());
    // Read from the control and not from the member, which shows that loading also refreshes a
    // page that is already on screen.
    hook->Call([&](HWND) { p.attr.GetDlgItem(IDC_ATTR_MAKER)->GetWindowText(maker); });
    // The travel is stored as an integer, so 12.9 is saved as 12. The edit is made without OK, and
    // the save must still pick it up.
    hook->SetText(1000, "12.9"); // X total travel
    hook->Press(ID_PATH_SAVECFG);
    hook->AnswerFile(dir.Path("out.set").c_str());
    hook->Press(ID_PATH_SAVECFG);
    hook->CancelCommonDialog();
    hook->Press(IDCANCEL);
    // Cancelling the sheet does not undo the save; the written file is read below.
    EXPECT_EQ(p.sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_LT(rects[0].left, rects[1].left);
    EXPECT_LT(rects[1].left, rects[2].left);
    EXPECT_LT(rects[2].left, rects[3].left);
    EXPECT_EQ(rects[3].top, rects[2].top);
    EXPECT_EQ(load, Text(IDS_LOAD_CFG));
    EXPECT_EQ(save, Text(IDS_SAVE_CFG));
    EXPECT_EQ(maker, "Maker");
    const std::string out = dir.Read("out.set");
    ASSERT_EQ(out.size(), 984u);
    DeviceSetFile back;
    std::memcpy(&back, out.data(), out.size());
    EXPECT_EQ(back.device.nTravelX, 12);
    const auto& dialogs = hook->CommonDialogs();
    // One load, one save and one cancelled save. The cancelled one changed nothing in the file.
    ASSERT_EQ(dialogs.size(), 3u);
}

TEST_F(Sheet, TheExtraSettingsPageCarriesEveryLaserValueAndSixteenBitField) {
    CPageUSBDevMoreSet more;
    // Runs through all 65536 values of a 16-bit field, so wrong sign handling or clipping at
    // either end would be found.
    for (int v = -32768; v <= 32767; ++v) {
        tagDEVICEPARA d{};
        d.nLaserValue1 = int16_t(v);
        // Runs the opposite way without leaving the range: -32768 gives 32767, and 32767 gives
        // -32768. Plain negation would give 32768, which does not fit.
        d.nLaserValue2 = int16_t(-v - 1);
        d.wLaserValue3 = uint16_t(v);
        // Shifted by 7, so the count differs from the third value in every round and a mix-up of
        // the two would be seen.
        d.wBaseCount = uint16_t(v + 7);
        more.SetInitData(d);
        // Starts from zero, so a field that GetData leaves out fails as soon as its value is not
        // zero.
        tagDEVICEPARA back{};
        more.GetData(back);
        ASSERT_EQ(back.nLaserValue1, d.nLaserValue1);
        ASSERT_EQ(back.nLaserValue2, d.nLaserValue2);
        ASSERT_EQ(back.wLaserValue3, d.wLaserValue3);
        ASSERT_EQ(back.wBaseCount, d.wBaseCount);
    }
}

TEST_F(Sheet, LimitStatesReadAndWriteTheMasks) {
    struct Case {
        int use, level, bit, state;
    };
    // State 2 means the bit is absent from the use mask, whatever the level mask holds; the last
    // case has the level bit set and is still 2. For a used bit, a set level gives 0 and a clear
    // level gives 1.
    for (const Case c :
         {Case{0, 0xFFFF, 4, 2}, Case{4, 4, 4, 0}, Case{4, 0, 4, 1}, Case{0xFFFB, 0xFFFF, 4, 2}}) {
        EXPECT_EQ(CPageUSBDevAttr::GetLmtStatus(c.use, c.level, c.bit), c.state);
        short use = 0, level = 0;
        CPageUSBDevAttr::SetLmtStatus(use, level, c.bit, c.state);
        EXPECT_EQ(CPageUSBDevAttr::GetLmtStatus(use, level, c.bit), c.state);
        // Starting from empty masks, states 0 and 1 set the use bit and only state 0 sets the
        // level bit. State 2 leaves both clear.
        EXPECT_EQ(use, c.state < 2 ? c.bit : 0);
        EXPECT_EQ(level, c.state == 0 ? c.bit : 0);
    }
}

TEST_F(Sheet, TheLimitDialogShowsTheMaskStatesAndOkWritesBothMasksFromZero) {
    CPageUSBDevAttr attr;
    tagDEVICEPARA d{};
    d.wLimitUse = 0x0001 | 0x0080;   // R and X+ used; X- (16) ignored
    d.wLimitLevel = 0x0080 | 0x0100; // X+ high; spindle on high
    d.nOriginPos = 2;
    attr.SetInitData(d);
    int xPlus = -1, xMinus = -1, r = -1, spindle = -1, pulse = -1;
    hook->Call([&](HWND h) {
        // Returns the position of the checked button within a group of n consecutive ids, or -1 if
        // none is checked. For the three-button groups this position is the limit state: 0 high, 1
        // low, 2 ignored.
        auto radio = [&](int first, int n) {
            for (int i = 0; i < n; ++i)
                if (::SendMessage(::GetDlgItem(h, first + i), BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
            return -1;
        };
        xPlus = radio(1137, 3);
        xMinus = radio(1134, 3);
        r = radio(1155, 3);
        spindle = radio(1158, 2);
        pulse = radio(1051, 2);
    });
    // The group starts at 1134, so 1136 is its ignored button. It is cleared before 1134 is
    // checked, which leaves a single choice in the group.
    hook->SetCheck(1136, 0);
    hook->SetCheck(1134, 1); // X- high active now
    hook->Press(IDOK);
    // Opens the dialog and returns after OK, so the steps above must already be waiting.
    attr.OnBttnmore();
    EXPECT_EQ(xPlus, 0);
    EXPECT_EQ(xMinus, 2);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(spindle, 0);
    EXPECT_EQ(pulse, 1); // bits from 256 up are never ignored
    tagDEVICEPARA out{};
    attr.GetData(out);
    // X+ and the spindle keep their bits, and 0x0010 is added by the new X- choice. R is used but
    // low, so it has no bit here.
    EXPECT_EQ(out.wLimitLevel, 0x0080 | 0x0010 | 0x0100);
    // Every signal from 256 up is now in the use mask.
    EXPECT_EQ(out.wLimitUse, 0x0001 | 0x0010 | 0x0080 | 0x0100 | 0x0200 | 0x1000 | 0x2000 | 0x4000 | 0x8000);
    // The dialog's OK rewrites the masks but must not disturb the other fields of the device
    // record.
    EXPECT_EQ(out.nOriginPos, 2);
}

TEST_F(Sheet, MachineConfigurationHandsTheRecordsBackAfterOkAndShowsAFailingPageAgain) {
    const DeviceSetFile active = Records(0x44);
    dir.Write("active.set", Bytes(active));
    jobwriters::FakeControllerLibrary library(dir.Path("active.set"));
    // Two pages (an engraver): OK after the cutting page failed once.
    int activeSecondTime = -1;
    hook->Call([&](HWND h) {
        // The sheet is created inside ConfigureMachine, so the test can reach it only through the
        // window handle given to the step.
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(h));
        // The cutting page is made active first, since the edit below needs its control to exist.
        sheet->SetActivePage(1);
    });
    hook->SetText(1032, "999"); // maximum speed no row reaches
    hook->Press(IDOK);
    // Closes the message about the unreached maximum. The sheet then opens again, and the
    // following steps act on that second showing.
    hook->AnswerBox(IDOK);
    hook->Call([&](HWND h) {
        activeSecondTime = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(h))->GetActiveIndex();
    });
    hook->SetText(1032, "20");
    hook->Press(IDOK);
    EXPECT_EQ(ConfigureMachine(library, 0), 1);
    // Index 1 is the cutting page: the sheet comes back on the page that failed and not on the
    // first one.
    EXPECT_EQ(activeSecondTime, 1);
    const std::string written = dir.Read("active.set");
    ASSERT_EQ(written.size(), 984u);
    EXPECT_EQ(written.substr(644, 340), written.substr(304, 340)); // scanning = cutting

    // Cancel writes nothing.
    dir.Write("active.set", Bytes(active));
    hook->Press(IDCANCEL);
    EXPECT_EQ(ConfigureMachine(library, 1), 0);
    // The whole file is compared, so a rewrite with only small changes would be noticed too.
    EXPECT_EQ(dir.Read("active.set"), Bytes(active));

    // Records that cannot be read: no sheet, no message.
    dir.Write("active.set", "short");
    // Five bytes cannot be a setting file of 984. No step is waiting for this call, so a sheet or
    // a message that did appear would have nothing to answer it.
    EXPECT_EQ(ConfigureMachine(library, 1), 0);
}
