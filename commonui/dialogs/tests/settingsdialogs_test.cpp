// The system settings dialog against sysPara records built by hand, and the user coordinate
// dialog.
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "commonui/dialogs/settingsdialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "drawbook/model/syspara.h"

using namespace editdlgtest;

namespace {

// SetUp writes an ini file with the units and languages the dialog offers and stores the system
// parameter file's path in sys. The tests queue steps on hook before DoModal, because the steps
// run while the dialog is open, and then check its members or the records on disk.
class SettingsDialogs : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        // An entry's place in its section is the index PickItem takes, so inch is item 1. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(folder + "/English/quorel6.ini")
            << "[DIST UNIT]\r\nmm=1\r\ninch=25.4\r\nAVeryLongUnitName20c=3\r\n"
            << "[SPEED UNIT]\r\nmm/s=1\r\nm/min=16.6667\r\n"
            << "[LANGUAGE SET]\r\nEnglish=0\r\nDeutsch=7\r\n";
        GetSystemParaFileName(sys);
    }
    // Opened in binary so that the comparison is byte for byte. A file that can't be opened gives
    // an empty string, so two such reads compare equal.
    std::string Bytes() {
        std::ifstream in(std::string(sys.GetString()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CString sys;
};

// The fallback is written back too: after OK the member holds 1, not the 7 it came in with.
TEST_F(SettingsDialogs, AnIntervalNotInTheListShowsOneMinute) {
    CDlgAutoSave dlg;
    dlg.m_nMinutes = 7;
    std::string shown;
    hook->Call([&](HWND d) { shown = TextOf(d, IDC_AS_INTERVAL); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "1 min");
    EXPECT_EQ(dlg.m_nMinutes, 1);

    CDlgAutoSave again;
    again.m_nMinutes = 45;
    // Item 10 of the interval list stands for 120 minutes.
    hook->PickItem(IDC_AS_INTERVAL, 10);
    hook->SetCheck(IDC_AS_ON, 1);
    hook->Press(IDOK);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.m_nMinutes, 120);
    EXPECT_EQ(again.m_bAutoSave, 1);
}

TEST_F(SettingsDialogs, OkWritesTheRecordsBuiltByHand) {
    BYTE lang[16];
    // The bytes run from A0 to AF, each different, so that one moved or overwritten shows up in
    // the comparison.
    for (int i = 0; i < 16; ++i)
        lang[i] = BYTE(0xA0 + i);
    ASSERT_EQ(WriteSystemPara(sys, kSysParaLanguage, lang), 1);
    CDlgAutoSave dlg;
    std::string langShown;
    hook->Call([&](HWND d) { langShown = TextOf(d, IDC_AS_LANGUAGE); }); // id 0xA7A6A5A4 matches none
    hook->PickItem(IDC_AS_LENGTHUNIT, 1);
    hook->SetText(IDC_AS_LENGTHDEC, "3");
    hook->SetText(IDC_AS_LENGTHSTEP, "0.5");
    hook->PickItem(IDC_AS_SPEEDUNIT, 1);
    hook->PickItem(IDC_AS_LANGUAGE, 1);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(langShown, "");

    tagUNITPARA want{};
    // The code is the list index plus one: inch is item 1 and gets 2, and the third unit gets 3.
    want.nUnitCode = 2;
    // The factor passes through a float, so the record holds 25.4f widened to double, a little
    // under 25.4. A plain 25.4 here would fail the byte comparison.
    want.dFactor = double(25.4f);
    want.nDecimals = 3;
    want.dStep = double(0.5f);
    std::strcpy(want.szUnitName, "inch");
    tagUNITPARA got{};
    ASSERT_EQ(ReadSystemPara(sys, kSysParaLengthUnit, &got), 40);
    EXPECT_EQ(std::memcmp(&got, &want, 40), 0);
    // Confirms that 25.4 changes on its way through float. Otherwise the comparison above couldn't
    // tell a float factor from a double one.
    const double widened = want.dFactor;
    EXPECT_NE(widened, 25.4);

    tagUNITPARA speedWant{};
    speedWant.nUnitCode = 2;
    speedWant.dFactor = double(16.6667f);
    speedWant.nDecimals = 2;
    speedWant.dStep = 1.0;
    std::strcpy(speedWant.szUnitName, "m/min");
    ASSERT_EQ(ReadSystemPara(sys, kSysParaSpeedUnit, &got), 40);
    EXPECT_EQ(std::memcmp(&got, &speedWant, 40), 0);

    BYTE langGot[16];
    ASSERT_EQ(ReadSystemPara(sys, kSysParaLanguage, langGot), 16);
    // Deutsch has the number 7, stored low byte first in bytes 8 to 11. The other twelve bytes
    // must come through from the record built by hand.
    lang[8] = 7, lang[9] = lang[10] = lang[11] = 0;
    EXPECT_EQ(std::memcmp(langGot, lang, 16), 0);
}

TEST_F(SettingsDialogs, ALongUnitNameIsCutToFifteenAndCancelWritesNothing) {
    {
        CDlgAutoSave dlg;
        hook->PickItem(IDC_AS_LENGTHUNIT, 2);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        tagUNITPARA got{};
        ASSERT_EQ(ReadSystemPara(sys, kSysParaLengthUnit, &got), 40);
        // The name has 20 characters. The first 15 are kept and the sixteenth byte holds the
        // terminating zero.
        EXPECT_EQ(std::string(got.szUnitName), "AVeryLongUnitNa");
        EXPECT_EQ(got.szUnitName[15], 0);
        EXPECT_EQ(got.nUnitCode, 3);
    }
    // Taken after the first dialog has written its record, so a cancelled dialog that still wrote
    // the inch unit would change these bytes.
    const std::string before = Bytes();
    CDlgAutoSave dlg;
    hook->PickItem(IDC_AS_LENGTHUNIT, 1);
    hook->PickItem(IDC_AS_LANGUAGE, 1);
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SettingsDialogs, NoUnitsAndNoLanguagesLeaveTheRecords) {
    // Opening the stream truncates the file, which removes the sections SetUp wrote.
    std::ofstream(folder + "/English/quorel6.ini") << "";
    const std::string before = Bytes();
    CDlgAutoSave dlg;
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SettingsDialogs, BaseAngleShowsFourOrientations) {
    CDlgBaseAngle dlg;
    dlg.m_dAngle = 28.65;
    dlg.m_nKind = 2;
    // The starting values differ from the expected ones, so the test fails if the Call below never
    // runs.
    int count = 0, sel = -1, height = 0;
    std::string angle;
    hook->Call([&](HWND d) {
        HWND list = ::GetDlgItem(d, IDC_BA_KIND);
        count = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        sel = int(::SendMessage(list, LB_GETCURSEL, 0, 0));
        height = int(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        angle = TextOf(d, IDC_BA_ANGLE);
    });
    // Queued after the Call, so sel still sees the kind 2 set before the dialog opened.
    hook->PickItem(IDC_BA_KIND, 3);
    hook->SetCheck(IDC_BA_SHOW, 1);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sel, 2);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(angle, "28.65");
    EXPECT_EQ(dlg.m_nKind, 3);
    EXPECT_EQ(dlg.m_bShow, 1);
}

} // namespace
