// The device setup pages through the dialog test hook: what each page shows of a record and what
// it stores, checked against records built by hand at the offsets of the field tables (every
// other byte must come back unchanged).
#include <cstring>
#include <string>

#include "commonui/output/cfgfilepages.h"
#include "commonui/output/cutterpages.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/enginepages.h"
#include "commonui/output/portselect.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "platform/base/recordfile.h"

namespace {

// A device record whose every byte is a pattern, so that untouched bytes show.
tagCUTTERPARA Patterned() {
    // The bytes run from 0x40 to 0x56 and start again after 23, so none is zero and neighbouring
    // four-byte numbers differ. A store that clears or shifts a field it should leave alone
    // therefore changes the image.
    tagCUTTERPARA p;
    auto* b = reinterpret_cast<unsigned char*>(&p);
    for (size_t i = 0; i < sizeof p; ++i)
        b[i] = (unsigned char)(0x40 + i % 23);
    // Texts end inside their fields, as the pages store them.
    for (int f = ctMakerName; f < ctCount; ++f)
        b[CutterTextOffset(CutterText(f)) + CutterTextWidth(CutterText(f)) - 1] = 0;
    return p;
}
// The whole record as a string. Tests take this image as the expected result, patch the offsets
// that should change and compare all the bytes at once.
std::string Image(const tagCUTTERPARA& p) {
    return BytesOf(p);
}

// Runs one page in a sheet: the actions, then OK.
template <class Page> INT_PTR RunPage(platform::ui::ModalTestHook& hook, Page& page, int press = IDOK) {
    // Actions queued on the hook before this call run first, and the press queued here ends the
    // sheet. The result is the button that closed it, so a page that refuses OK needs a later
    // press to get out.
    CDeviceSetSheet sheet(IDS_SHEET_DEVICE);
    sheet.AddPage(&page);
    hook.Press(press);
    return sheet.DoModal();
}

class SetupPages : public DeviceSetupFolder {
protected:
    void SetUp() override {
        DeviceSetupFolder::SetUp();
        WriteDialogIni();
    }
};

// Ten pairs, each tested in both directions: corner 3 with axis 0 must store 8, and a record
// holding 8 must select 3 and 0 again.
TEST_F(SetupPages, OrientationTableRoundTripsThroughTheTwoCombos) {
    // (corner, axis) -> code, the whole table.
    const int table[5][2] = {{3, 1}, {4, 2}, {7, 5}, {8, 6}, {10, 9}};
    for (int corner = 0; corner < 5; ++corner)
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(testing::Message() << corner << "," << axis);
            const int code = table[corner][axis];
            // Picking the pair stores its code, starting from another code.
            CPageCutSize pick;
            tagCUTTERPARA p = Patterned();
            // The record starts from a different valid code, otherwise a store that writes nothing
            // would pass for the pair under test.
            p.nOrientation = code == 1 ? 2 : 1;
            pick.Load(p);
            hook->PickItem(1199, corner);
            hook->PickItem(1200, axis);
            ASSERT_EQ(RunPage(*hook, pick), IDOK);
            pick.Store(p);
            EXPECT_EQ(p.nOrientation, code);
            // Loading the code selects the pair.
            CPageCutSize load;
            load.Load(p);
            // -2 is neither an index nor the -1 of an empty selection, so a callback that did not
            // run cannot look like a result.
            int shown[2] = {-2, -2};
            // The combos are read while the sheet is open, since their windows are gone once
            // DoModal returns.
            hook->Call([&](HWND) {
                shown[0] = ComboSel(load.m_hWnd, 1199);
                shown[1] = ComboSel(load.m_hWnd, 1200);
            });
            ASSERT_EQ(RunPage(*hook, load), IDOK);
            EXPECT_EQ(shown[0], corner);
            EXPECT_EQ(shown[1], axis);
        }
}

TEST_F(SetupPages, CutSizeStoresItsFieldsAndNothingElse) {
    tagCUTTERPARA p = Patterned();
    // Taken before the page stores, so the patches below are the complete list of permitted
    // changes.
    std::string want = Image(p);
    CPageCutSize page;
    page.Load(p);
    hook->SetText(1196, "610.9");
    hook->SetText(1197, "50000");
    hook->SetText(1203, "12.5");
    hook->SetText(1046, "1016");
    hook->SetText(1047, "508");
    hook->PickItem(1202, 1);
    hook->PickItem(1199, 3);
    hook->PickItem(1200, 0);
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    page.Store(p);
    // The fields are whole numbers and the fraction is dropped, not rounded: "610.9" gives 610 and
    // "12.5" gives 12.
    PutI32(want, 104, 610);
    PutI32(want, 108, 50000);
    PutI32(want, 116, 12);
    PutI32(want, 100, 1016);
    PutI32(want, 154, 508);
    // Corner 3 with axis 0 is code 8 in the orientation table.
    PutI32(want, 112, 8);
    PutI32(want, 194, 1);
    EXPECT_EQ(Image(p), want);
}

// A cleared check keeps the typed distance but stores it negative. At 1016 the factor is 1016 /
// 25.4 = 40, so 0.25 gives 10 steps with the check on and -10 with it off.
TEST_F(SetupPages, CompensationStepsFollowTheChecksAndTheResolution) {
    const struct Case {
        int offsetOn;
        const char* offset;
        int bandOn;
        const char* band;
        int offsetSteps, band270;
    } cases[] = {
        {1, "0.25", 1, "3000", 10, 3000},
        {0, "0.25", 0, "12000", -10, -12000},
        {1, "0", 0, "0", 0, 0}, // a zero distance stays 0 either way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        tagCUTTERPARA p = Patterned();
        // The page does not load this record, so the resolution reaches the calculation through
        // the record handed to Store.
        p.nResolutionX = 1016;
        std::string want = Image(p);
        CPageCommpenSet page;
        hook->SetCheck(1281, c.offsetOn);
        hook->SetText(1282, c.offset);
        hook->SetCheck(1363, c.bandOn);
        hook->SetText(1364, c.band);
        // 300 is accepted and stored as it is; the next test shows 301 refused.
        hook->SetText(1503, "300");
        hook->Press(4407); // the second mode choice
        ASSERT_EQ(RunPage(*hook, page), IDOK);
        page.Store(p);
        PutI32(want, 124, c.offsetSteps);
        PutI32(want, 120, 0); // second distance 0, check off
        PutI32(want, 270, c.band270);
        PutI32(want, 260, 300);
        PutI32(want, 96, 1);  // 2 - index 1
        PutI32(want, 144, 0); // caller flag off, length 0: trunc(0.5)
        EXPECT_EQ(Image(p), want);
    }
}

TEST_F(SetupPages, AWriteDelayOutsideItsRangeKeepsThePageOpen) {
    CPageCommpenSet page;
    hook->SetText(1503, "301");
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // The window must still exist after OK, which proves that the message did not close the page.
    // RunPage then leaves with Cancel.
    hook->Call([&](HWND) { EXPECT_TRUE(::IsWindow(page.m_hWnd)); });
    ASSERT_EQ(RunPage(*hook, page, IDCANCEL), IDCANCEL);
    EXPECT_EQ(hook->Boxes().size(), 1u);
}

TEST_F(SetupPages, CommandWordsAreEscapedBothWaysAndTooLongOnesRefused) {
    tagCUTTERPARA p = Patterned();
    // Six bytes cover the whole field, so no pattern bytes remain behind the carriage return.
    std::memcpy(reinterpret_cast<char*>(&p) + 254, "VS\r\0\0\0", 6); // speed word
    std::string want = Image(p);
    CPageCommSet page;
    page.Load(p);
    // The control byte is shown as two characters, a backslash and an r, so that it can be seen
    // and edited in a text field.
    EXPECT_EQ(std::string(page.m_strWords[7]), "VS\\r");
    // 26 bytes do not fit the initialise word's 26-byte field with its NUL: refused, page open.
    hook->SetText(1204, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // This replaces the refused word. Without it the OK from RunPage would be refused as well and
    // the sheet would stay open.
    hook->SetText(1204, "IN;PA;");
    // Four typed characters, which the store turns into the two bytes at offset 128.
    hook->SetText(1206, "\\r\\n");
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    EXPECT_EQ(hook->Boxes().size(), 1u);
    ASSERT_TRUE(page.Store(p));
    // Every word field is rewritten whole: its bytes, then zeros.
    const struct {
        // Words the test does not edit are expected to come back as the pattern's own text. They
        // are read from a fresh record because p has been stored into by now.
        size_t at, width;
        std::string raw;
    } fields[] = {{128, 6, "\r\n"},
                  {138, 6, GetCutterText(Patterned(), ctCutCmd).GetString()},
                  {148, 6, GetCutterText(Patterned(), ctSeparator).GetString()},
                  {158, 6, GetCutterText(Patterned(), ctTerminator).GetString()},
                  {168, 26, "IN;PA;"},
                  {198, 10, GetCutterText(Patterned(), ctSectionCmd).GetString()},
                  {208, 10, GetCutterText(Patterned(), ctAfterSectionCmd).GetString()},
                  {254, 6, "VS\r"},
                  {264, 6, GetCutterText(Patterned(), ctSet2Cmd).GetString()}};
    for (const auto& f : fields) {
        std::string field = f.raw;
        // Padding to the exact width keeps the replacement the same length as the field, so later
        // offsets in the image do not move.
        field.resize(f.width, '\0');
        want.replace(f.at, f.width, field);
    }
    EXPECT_EQ(Image(p), want);
}

TEST_F(SetupPages, SpeedCommandsShowEscapedAndStoreTheirFlag) {
    tagCUTTERPARA p = Patterned();
    std::memcpy(reinterpret_cast<char*>(&p) + 84, "AB\r\0\0\0", 6);
    // The flag is neither 0 nor 1, and the page must still show button 1149 as the checked one.
    p.nSettingsFlag = 7;
    std::string want = Image(p);
    CDlgGraveSpeedSet page;
    page.SetInitData(p);
    std::string shown;
    int choice = -1;
    hook->Call([&](HWND) {
        // Text and button are read before the second choice is pressed, so they show what
        // SetInitData put there.
        shown = ItemText(page.m_hWnd, 1032);
        choice = int(::IsDlgButtonChecked(page.m_hWnd, 1149));
    });
    hook->SetText(1139, "120");
    hook->Press(4409); // choice 1: commands off
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    EXPECT_EQ(shown, "AB\\r");
    EXPECT_EQ(choice, 1);
    ASSERT_TRUE(page.GetSpeedData(p));
    // Texts rewritten whole from their escaped forms; the three numbers; 218 = 0.
    for (size_t at : {size_t(84), size_t(90), size_t(254), size_t(264)}) {
        // FieldText stops at the first NUL, and resize fills the rest with zeros. This is what a
        // field looks like after its text has gone through the page and been written whole.
        std::string raw = platform::FieldText(want.data() + at, 6).GetString();
        raw.resize(6, '\0');
        want.replace(at, 6, raw);
    }
    PutI32(want, 242, 120);
    PutI32(want, 218, 0);
    EXPECT_EQ(Image(p), want);
    // Checks the bytes directly: the escaped form must have become a real carriage return again,
    // not a backslash and a letter.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p) + 84, 3), "AB\r");
}

// In f222 the bit worth 2 drives m_n1305 and the bit worth 1 drives m_n1303. In f234 exactly 1
// gives choice 0 and the other tested values give choice 1, which is stored back as 0, so 5 and -1
// do not survive a round trip.
TEST_F(SetupPages, CommandTypeChoicesFollowTheirBits) {
    const struct Case {
        int f222, f234;
        int c1305, c1303, c1289;
        int back234;
    } cases[] = {{2, 1, 1, 0, 0, 1}, {1, 5, 0, 1, 1, 0}, {3, 0, 1, 1, 1, 0}, {0, -1, 0, 0, 1, 0}};
    for (const Case& c : cases) {
        tagCUTTERPARA p = Patterned();
        // This page uses the nSet1 and nSet2 fields as bits and choices, while the knife page
        // below uses nSet1 as a speed range. The meaning depends on the page that owns the record
        // at the time.
        p.nSet1Min = c.f222;
        p.nSet1Step = c.f234;
        p.nSet1Max = 1; // choices the radio groups hold
        p.nSet2Min = 0;
        std::string want = Image(p);
        CPageCmdType page;
        LoadCmdType(page, p);
        EXPECT_EQ(page.m_n1305, c.c1305) << c.f222;
        EXPECT_EQ(page.m_n1303, c.c1303) << c.f222;
        EXPECT_EQ(page.m_n1289, c.c1289) << c.f234;
        ASSERT_EQ(RunPage(*hook, page), IDOK);
        StoreCmdType(page, p);
        // Only the two low bits are kept, which are the ones the page shows.
        PutI32(want, 222, c.f222 & 3);
        PutI32(want, 234, c.back234);
        EXPECT_EQ(Image(p), want) << c.f222 << " " << c.f234;
    }
}

TEST_F(SetupPages, AShorterLaserTextLeavesNoTraceOfTheLonger) {
    tagCUTTERPARA p = Patterned();
    CPageLaserCmdType page;
    // The three texts fill their fields exactly, with one byte left for the NUL: 5 of 6, 9 of 10
    // and 8 of 9.
    page.m_strCmd1 = "LONG1";
    page.m_strCmd2 = "LONGTEXT9";
    page.m_strCmd3 = "LONGTXT8";
    ASSERT_TRUE(StoreLaserCmdType(page, p));
    // Taken after the long texts are stored, so their bytes are in the image. A store that copied
    // just "BB" and its NUL would leave "TEXT9" behind and fail.
    std::string want = Image(p);
    LoadLaserCmdType(page, p);
    hook->SetText(1506, "A");
    hook->SetText(1039, "BB");
    hook->SetText(1040, "");
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    ASSERT_TRUE(StoreLaserCmdType(page, p));
    // The explicit length keeps the zeros; a string built from the literal alone would end at the
    // first one.
    want.replace(254, 6, std::string("A\0\0\0\0\0", 6));
    want.replace(203, 10, std::string("BB\0\0\0\0\0\0\0\0", 10));
    want.replace(213, 9, std::string(9, '\0'));
    EXPECT_EQ(Image(p), want);
    // Ten bytes and more do not fit the 10-byte field.
    page.m_strCmd2 = "0123456789";
    // Ten characters need eleven bytes with the NUL. The refusal must come before any field is
    // written, as the unchanged image shows.
    EXPECT_FALSE(StoreLaserCmdType(page, p));
    EXPECT_EQ(Image(p), want);
}

// The same idea as Patterned, with a period of 19. Each text ends at byte 100 of its field and the
// pattern goes on behind it, which tells a store that rewrites the field from one that only clears
// its first byte.
tagGRAVEFILEPARA PatternedConfig() {
    tagGRAVEFILEPARA p;
    auto* b = reinterpret_cast<unsigned char*>(&p);
    for (size_t i = 0; i < sizeof p; ++i)
        b[i] = (unsigned char)(0x41 + i % 19);
    // Texts end inside their fields.
    p.szProgramPath[100] = p.szHeadText[100] = p.szTailText[100] = 0;
    return p;
}

TEST_F(SetupPages, StandardPageStoresTextsByTheirFlags) {
    tagGRAVEFILEPARA p = PatternedConfig();
    p.bUseHeadText = 1;
    p.bUseTailText = 0;
    p.bRunProgram = 0;
    p.nFileFormat = 1;
    std::string want = BytesOf(p);
    CPageCfgFileStand page;
    page.Load(p);
    // The head text edited, then its check cleared; the tail's check set and a text given; the
    // program on.
    hook->Press(IDC_CFG_HEADTEXT);
    // 1243 belongs to the input dialog that the button opened, and the OK that follows closes that
    // dialog, not the page.
    hook->SetText(1243, "%HEAD");
    hook->Press(IDOK);
    // Clearing the check after the edit separates the two: the page member keeps "%HEAD", while
    // the record gets an empty text.
    hook->SetCheck(IDC_CFG_USEHEAD, 0);
    hook->SetCheck(IDC_CFG_USETAIL, 1);
    hook->Press(IDC_CFG_TAILTEXT);
    hook->SetText(1243, "M30");
    hook->Press(IDOK);
    hook->SetCheck(IDC_CFG_RUNPROG, 1);
    hook->SetText(IDC_CFG_PROGPATH, "/opt/post/run");
    hook->PickItem(IDC_CFG_FILEKIND, 2);
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    EXPECT_EQ(std::string(page.m_strHead), "%HEAD");
    ASSERT_TRUE(page.Store(p));
    // The flags and the file kind first: head off at 700, tail on at 704, program on at 184 and
    // the picked index 2 at 88.
    PutI32(want, 700, 0);
    PutI32(want, 704, 1);
    PutI32(want, 184, 1);
    PutI32(want, 88, 2);
    want[708] = 0; // only the first byte of a cleared text
    // A text in use is rewritten over all 256 bytes, unlike the cleared head text above.
    std::string tail("M30");
    tail.resize(256, '\0');
    want.replace(964, 256, tail);
    std::string prog("/opt/post/run");
    prog.resize(256, '\0');
    want.replace(188, 256, prog);
    EXPECT_EQ(BytesOf(p), want);
}

TEST_F(SetupPages, TextsBeyond255BytesAreRefusedNeverCut) {
    // The slash and 255 letters make 256 bytes, one more than a 256-byte field holds along with
    // its NUL.
    const std::string longPath = "/" + std::string(255, 'p');
    tagGRAVEFILEPARA p = PatternedConfig();
    const std::string before = BytesOf(p);
    CPageCfgFileStand page;
    // A typed program path over 255 bytes: a message, the page stays open.
    hook->SetCheck(IDC_CFG_RUNPROG, 1);
    // The limit message with 0 lifts the edit's own length limit, so it is the page's check that
    // meets the long text.
    hook->Call([&](HWND) {
        ::SendMessage(::GetDlgItem(page.m_hWnd, IDC_CFG_PROGPATH), EM_LIMITTEXT, 0, 0);
        ::SetDlgItemText(page.m_hWnd, IDC_CFG_PROGPATH, longPath.c_str());
    });
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // A head text over 255 bytes from the input dialog is refused and the old one kept.
    hook->SetText(IDC_CFG_PROGPATH, "/bin/true");
    hook->SetCheck(IDC_CFG_USEHEAD, 1);
    hook->Press(IDC_CFG_HEADTEXT);
    hook->SetText(1243, longPath.c_str());
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    // One message for the program path and one for the head text.
    EXPECT_EQ(hook->Boxes().size(), 2u);
    EXPECT_EQ(std::string(page.m_strProgram), "/bin/true");
    EXPECT_EQ(std::string(page.m_strHead), "");
    // A member set too long by a caller: the store refuses and changes nothing.
    page.m_strTail = longPath.c_str();
    // The tail has to be in use for its length to matter, as a text that is switched off is not
    // written.
    page.m_bUseTail = 1;
    EXPECT_FALSE(page.Store(p));
    EXPECT_EQ(BytesOf(p), before);
}

TEST_F(SetupPages, AdvancedPageLoadsStoresAndStepsThePointStep) {
    tagGRAVEFILEPARA p = PatternedConfig();
    p.bDepthPositive = 0;
    p.nOriginMode = 3;
    p.bSwapXY = 1;
    p.dCurveTolerance = 0.01;
    p.bOption = 1;
    p.bSplitSegment = 0;
    p.nUnit = 0;
    p.dMaxSegment = 1;
    p.nDecimals = 2;
    std::string want = BytesOf(p);
    CPageCfgFileAdv page;
    page.Load(p);
    // The choice runs opposite to the flag: 0 in the record shows as choice 1. Pressing the first
    // button later stores 1 at 104.
    EXPECT_EQ(page.m_nHeightSign, 1);
    std::vector<std::string> steps;
    for (int i = 0; i < 2; ++i)
        hook->Call([&](HWND) {
            // A delta of 1 lowers the value by 0.01. The text is read at once, so both steps are
            // recorded separately.
            SpinBy(page.m_hWnd, IDC_CFG_STEP_SPIN, 1);
            steps.push_back(ItemText(page.m_hWnd, IDC_CFG_STEP));
        });
    hook->Press(IDC_CFG_HEIGHTSIGN);
    hook->SetCheck(IDC_CFG_SPLIT, 1);
    hook->SetText(IDC_CFG_MAXSEG, "2.5");
    hook->SetText(IDC_CFG_DECIMALS, "4");
    hook->PickItem(IDC_CFG_UNIT, 1);
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    // 0.01 - 0.01 is below 0.00001: 0.001; then 0.001 - 0.01 again.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_DOUBLE_EQ(std::stod(steps[0]), 0.001);
    EXPECT_DOUBLE_EQ(std::stod(steps[1]), 0.001);
    page.Store(p);
    PutI32(want, 104, 1);
    PutI32(want, 172, 1);
    // The doubles are compared byte for byte, so the page must store exactly the double nearest to
    // 0.001, not a value left over from a subtraction.
    const double seg = 2.5, step = 0.001;
    want.replace(176, 8, std::string(reinterpret_cast<const char*>(&seg), 8));
    want.replace(156, 8, std::string(reinterpret_cast<const char*>(&step), 8));
    PutI32(want, 100, 4);
    PutI32(want, 164, 1);
    EXPECT_EQ(BytesOf(p), want);
}

TEST_F(SetupPages, KnifePressureSpinsKeepTheSpeedInItsRange) {
    tagCUTTERPARA p = Patterned();
    p.nSet1Min = 10;
    p.nSet1Max = 40;
    p.nSet1Value = 30;
    p.nSet1Step = 8;
    CPageKnifePress page;
    page.Load(p);
    std::vector<std::string> speeds;
    // A negative delta raises the speed by the step of 8 and a positive one lowers it: 30 to 38,
    // then 46 is held at 40, then 32, 24, 16, and 8 is held at 10. The copy of delta is needed
    // because the calls run later, inside DoModal.
    for (int delta : {-1, -1, 1, 1, 1, 1})
        hook->Call([&, delta](HWND) {
            SpinBy(page.m_hWnd, 1207, delta);
            speeds.push_back(ItemText(page.m_hWnd, 1208));
        });
    // This spin moves the lower limit by single units, not by the step of 8.
    hook->Call([&](HWND) { SpinBy(page.m_hWnd, 1182, 20); });
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    EXPECT_EQ(speeds, (std::vector<std::string>{"38", "40", "32", "24", "16", "10"}));
    EXPECT_EQ(page.m_nSpeedMin, 0); // 10 - 20, at least 0
}

TEST_F(SetupPages, SerialSettingsStoreOnlyTheirFieldsAndUnsetIndexesKeepThem) {
    tagCOMMPARA port;
    // The fill makes any byte that the page should leave alone visible in the final comparison.
    std::memset(&port, 0x5A, sizeof port);
    port.byPortNo = 3;
    port.wBaudRate = 14400;
    port.byDataBits = 7;
    port.byParity = 1;
    port.byStopBits = 9; // not in the list: the index stays -1 and the field stays
    std::string want = BytesOf(port);
    CPageComSetup page;
    page.Load(port);
    EXPECT_EQ(page.m_nBaud, 7);
    // List order and stored value differ: 7 data bits is index 2 and parity 1 is index 2, while
    // parity index 1 stores 2. The unknown stop bits value has no index at all.
    EXPECT_EQ(page.m_nDataBits, 2);
    EXPECT_EQ(page.m_nParity, 2);
    EXPECT_EQ(page.m_nStopBits, -1);
    std::string shownPort;
    hook->Call([&](HWND) { shownPort = ItemText(page.m_hWnd, IDC_COM_PORT); });
    hook->PickItem(IDC_COM_BAUD, 10);
    hook->PickItem(IDC_COM_PARITY, 1);
    hook->SetCheck(IDC_COM_DTRDSR, 0);
    hook->SetCheck(IDC_COM_RTSCTS, 1);
    hook->SetCheck(IDC_COM_XONXOFF, 0);
    ASSERT_EQ(RunPage(*hook, page), IDOK);
    EXPECT_EQ(shownPort, "COM3");
    page.Store(port);
    // 56000 needs all 16 bits of the field, so it is above the range of a signed short.
    PutI16(want, 6, 56000);
    want[3] = 2;                      // even
    want[2] = char(kHandshakeRtsCts); // the checks
    EXPECT_EQ(BytesOf(port), want);
}

} // namespace
