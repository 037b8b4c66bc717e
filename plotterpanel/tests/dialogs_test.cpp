// The curve speed, laser output and limit dialogs opened from the resource library, acted on
// through the modal test hook.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "plotterpanel/dlgarclntset.h"
#include "plotterpanel/dlglaseroutset.h"
#include "plotterpanel/dlglmtset.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using Dialogs = PanelFolder;

bool Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE;
}
bool Visible(HWND dlg, int id) {
    return ::IsWindowVisible(::GetDlgItem(dlg, id)) != FALSE;
}
CString ItemText(HWND dlg, int id) {
    // Texts longer than 255 characters are cut to fit the buffer.
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dlg, id), text, sizeof text);
    return text;
}

} // namespace

TEST_F(Dialogs, ACurveLimitOfZeroTurnsOffItsRowAndEveryRowAfterIt) {
    tagSPEEDPARA sp{};
    // The third value is zero while its limit is 30, which is what turns the row off. The entries
    // above 16 bits separate the full band numbers from their 16-bit curve copies: 0x10007 has to
    // stay whole in the band and become 7 in the curve.
    const int values[5] = {5, 0x10007, 0, 9, 11}, limits[5] = {50, 0x20003, 30, 90, 110};
    for (int k = 0; k < 5; ++k) {
        sp.nBandValue[k] = values[k];
        sp.nBandLimit[k] = limits[k];
    }
    CDlgArcLntSet dlg;
    dlg.SetData(sp);
    // SetData already clears the limit of the zero row, 30 to 0, but leaves the rows after it
    // alone: the fourth still holds 90.
    EXPECT_EQ(dlg.m_nValue2[2], 0);
    EXPECT_EQ(dlg.m_nValue2[3], 90);
    bool rowsOff = false, rowsOn = false;
    // The control states are read in a queued call because the windows exist only during DoModal.
    // Queued actions run in order, so this one comes before the press of OK.
    hook->Call([&](HWND h) {
        rowsOn = Enabled(h, 1353) && Enabled(h, 1360) && Enabled(h, 1361);
        rowsOff = !Enabled(h, 1363) && !Enabled(h, 1368) && !Enabled(h, 1375) && !Enabled(h, 1376) &&
                  ::SendMessage(::GetDlgItem(h, 1367), BM_GETCHECK, 0, 0) == BST_UNCHECKED;
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(rowsOn);
    EXPECT_TRUE(rowsOff);
    tagSPEEDPARA out{};
    dlg.GetData(out);
    // The first two rows come back unchanged. The fourth and fifth, 9/90 and 11/110, are lost with
    // the third.
    const int wantValues[5] = {5, 0x10007, 0, 0, 0}, wantLimits[5] = {50, 0x20003, 0, 0, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(out.nBandValue[k], wantValues[k]) << k;
        EXPECT_EQ(out.nBandLimit[k], wantLimits[k]) << k;
    }
    EXPECT_EQ(out.curve[1].nCurveLimit1, 7); // low 16 bits
    EXPECT_EQ(out.curve[1].nCurveLimit2, 3);
    EXPECT_EQ(out.curve[3].nCurveLimit1, 0);

    // Without the dialog opened, GetData itself ends the rows at the first off row.
    CDlgArcLntSet unopened;
    unopened.SetData(sp);
    // The fourth row is still marked on after SetData, so the zeros that follow are the work of
    // GetData, which also clears the row flags it passes.
    EXPECT_EQ(unopened.m_bRowOn[3], 1);
    tagSPEEDPARA direct{};
    unopened.GetData(direct);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(direct.nBandValue[k], wantValues[k]) << k;
    EXPECT_EQ(unopened.m_bRowOn[4], 0);
}

TEST_F(Dialogs, ARowAfterAnOffRowStaysOffAndSpinsKeepTheirFloors) {
    CDlgAccLntSet dlg; // the acceleration length dialog behaves the same
    // Index 1 is row 2, the row that the check box 1355 turns off and on below.
    dlg.m_bRowOn[1] = 1;
    dlg.m_nValue1[0] = 1;
    dlg.m_nValue2[0] = 40;
    dlg.m_nValue1[1] = 3;
    dlg.m_nValue2[1] = 45;
    hook->SetCheck(1355, 0); // row 2 off
    hook->SetCheck(1362, 1); // row 3 clicked on
    bool row3Off = false;
    CString first, second, rowTwo;
    hook->Call([&](HWND h) {
        // The click on row 3 must have been undone, because row 2 before it is off.
        row3Off =
            ::SendMessage(::GetDlgItem(h, 1362), BM_GETCHECK, 0, 0) == BST_UNCHECKED && !Enabled(h, 1363);
    });
    // Row 2 has to be on again before its spin buttons are tried.
    hook->SetCheck(1355, 1);
    hook->Call([&](HWND h) {
        // A positive iDelta lowers the value and a negative one raises it. For row 1's first
        // value, 1 - 5 = -4 is held at the floor of 1.
        NMUPDOWN nm{};
        nm.hdr.code = UDN_DELTAPOS;
        nm.iDelta = 5; // down five: row 1's first value stays at 1
        nm.hdr.idFrom = 1356;
        nm.hdr.hwndFrom = ::GetDlgItem(h, 1356);
        ::SendMessage(h, WM_NOTIFY, 1356, reinterpret_cast<LPARAM>(&nm));
        nm.iDelta = 10; // row 2's second value 45 - 10 = 35 stops at row 1's 40
        nm.hdr.idFrom = 1361;
        nm.hdr.hwndFrom = ::GetDlgItem(h, 1361);
        ::SendMessage(h, WM_NOTIFY, 1361, reinterpret_cast<LPARAM>(&nm));
        // Read from the controls, since the dialog ends with Cancel and the members are not what
        // is tested.
        first = ItemText(h, 1353);
        second = ItemText(h, 1360);
        nm.iDelta = -1; // up: row 2's first value 3 + 1
        nm.hdr.idFrom = 1359;
        nm.hdr.hwndFrom = ::GetDlgItem(h, 1359);
        ::SendMessage(h, WM_NOTIFY, 1359, reinterpret_cast<LPARAM>(&nm));
        rowTwo = ItemText(h, 1358);
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(row3Off);
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "40");
    EXPECT_EQ(rowTwo, "4");
}

TEST_F(Dialogs, TheLaserDialogCreatesAnEmptyFileOnCancelAndWritesFortyFourBytesOnOk) {
    {
        CDlgLaserOutSet dlg;
        dlg.m_strFileName = "job.dat";
        CString shown;
        hook->Call([&](HWND h) { shown = ItemText(h, 1071); });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, "job.dat");
        EXPECT_TRUE(std::filesystem::exists(dir.Path("laseroutset.cfg")));
        // The file now exists with no content, so the second dialog starts from an empty file and
        // has to fall back on its defaults.
        EXPECT_EQ(dir.Read("laseroutset.cfg"), "");
    }
    {
        CDlgLaserOutSet dlg;
        int startEntries = 0, endEntries = 0;
        hook->Call([&](HWND h) {
            startEntries = int(::SendMessage(::GetDlgItem(h, 1056), CB_GETCOUNT, 0, 0));
            endEntries = int(::SendMessage(::GetDlgItem(h, 1057), CB_GETCOUNT, 0, 0));
        });
        hook->SetCheck(1061, 1);
        // Index 6 is the last of the seven entries counted above, one that the five-entry list
        // 1056 does not have.
        hook->PickItem(1057, 6);
        hook->SetText(1059, "3");
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(startEntries, 5);
        EXPECT_EQ(endEntries, 7);
        std::string expected;
        // Eleven 32-bit numbers make the 44 bytes. The 1, 6 and 3 come from the check box, the
        // picked entry and the typed text; 100 was not entered here and is a default.
        for (int32_t v : {100, 1, 0, 6, 0, 0, 3, 0, 0, 0, 0})
            I32(expected, v);
        EXPECT_EQ(dir.Read("laseroutset.cfg"), expected);
    }
}

TEST_F(Dialogs, TheLimitDialogClampsTheOriginAndHidesTheEngraverFieldsOfALaserMachine) {
    CDlgLmtSet dlg;
    // Beyond the last valid index, 3. The clamped value has to show in the list and also come back
    // in the member after OK.
    dlg.m_nOriginPos = 7;
    dlg.m_nMachineType = 1;
    // Any nonzero limit shows as a checked box, but the 2 itself must survive OK and not turn into
    // 1.
    dlg.m_nXPlusLimit = 2;
    // Starts at a value the test does not expect, so a hook that did not run cannot pass
    // unnoticed.
    int shownOrigin = -1;
    bool hidden = false, shown = false;
    hook->Call([&](HWND h) {
        shownOrigin = int(::SendMessage(::GetDlgItem(h, 1368), CB_GETCURSEL, 0, 0));
        hidden = !Visible(h, 1162) && !Visible(h, 1053) && !Visible(h, 1072) && !Visible(h, 1073) &&
                 !Visible(h, 1074);
        shown = Visible(h, 1160) && ::SendMessage(::GetDlgItem(h, 1139), BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownOrigin, 3);
    EXPECT_EQ(dlg.m_nOriginPos, 3);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg.m_nXPlusLimit, 2);
    // Neither number is set in this test, so OK has to hand back the dialog's own defaults.
    EXPECT_EQ(dlg.m_nHomeSpeed, 100);
    EXPECT_EQ(dlg.m_nSpindleMax, 24000);
}
