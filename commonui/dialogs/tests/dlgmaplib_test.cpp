// The graph-library browser on a program folder of its own: types and libraries from the INI,
// the entry number and size spins with their bounds, deleting a user-library entry.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/dlgmaplib.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/ui/msgqueue.h"

namespace {

// Each test writes the INI first and then creates the modeless dialog, which fills its combos and
// list from it. The two user libraries are real files, so deleting an entry can be checked in the
// file and in the INI.
class MapLibDialog : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        std::filesystem::create_directories(folder + "/ulb");
        ulbFolder = platform::ToSuitePath(folder + "/ulb");
        CRingArray r;
        r.Add(CDRect(0, 0, 10, 10), nullptr);
        for (const char* name : {"kz60001.ulb", "kz60002.ulb"}) {
            const CString p = (ulbFolder + "\\" + name).c_str();
            ASSERT_EQ(CreateNullUserLib(p), 1);
            // Both files get three entries, while the INI gives 3 for Mine and 2 for Other. A list
            // of two entries for Other thus shows that the INI's count decides.
            for (int i = 0; i < 3; ++i)
                ASSERT_GT(AddUserLib(p, r), 0);
        }
    }
    void TearDown() override {
        // A test may fail before it creates the dialog, hence the check. The dialog goes before
        // its parent, and the base class cleans up last.
        if (dlg.m_hWnd) dlg.DestroyWindow();
        parent.DestroyWindow();
        UnitFolder::TearDown();
    }
    void WriteIni(bool types = true) {
        // The second field of a library line is its entry count, which gives the list its length.
        // Without types the library sections remain, but nothing leads to them.
        std::ofstream ini(folder + "/English/quorel6.ini", std::ios::trunc);
        if (types) ini << "[MAP LIB TYPE]\r\nSymbols=SYMBOL LIB\r\nUser=USER DEF MAPLIB\r\n";
        ini << "[SYMBOL LIB]\r\nPATH=" << platform::ToSuitePath(folder) << "\r\nArrows=arrows.hx,5,0\r\n";
        ini << "[USER DEF MAPLIB]\r\nPATH=" << ulbFolder
            << "\r\nMine=kz60001.ulb,3,2\r\nOther=kz60002.ulb,2,2\r\n";
    }
    // Sends the dialog the notification an up-down control would send. A negative delta raises the
    // value, as the dialog subtracts it.
    void Spin(int id, int delta) {
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = ::GetDlgItem(dlg.m_hWnd, id);
        nm.hdr.idFrom = UINT_PTR(id);
        nm.hdr.code = UINT(UDN_DELTAPOS);
        nm.iDelta = delta;
        dlg.SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&nm));
    }
    int Number() {
        CString t;
        dlg.GetDlgItemText(IDC_MAPLIB_NUMBER, t);
        return std::atoi(t);
    }
    // Reads from the INI file that GetINIFileName names, so it sees what the dialog wrote back
    // there.
    std::string IniValue(const char* key) {
        CString ini;
        GetINIFileName(ini);
        char buf[128] = {};
        GetPrivateProfileString("USER DEF MAPLIB", key, "", buf, sizeof buf, ini);
        return buf;
    }

    CWnd parent;
    // Declared after parent, whose address it takes, and so also destroyed before it.
    CDlgMapLib dlg{&parent};
    std::string ulbFolder;
};

TEST_F(MapLibDialog, TypesLibrariesAndUserLibraries) {
    WriteIni();
    ASSERT_TRUE(dlg.Create(IDD_MAPLIB, &parent));
    EXPECT_EQ(dlg.m_cmbType.GetCount(), 2);
    EXPECT_EQ(dlg.m_cmbType.GetCurSel(), 0);
    EXPECT_EQ(dlg.m_cmbName.GetCount(), 1);
    EXPECT_EQ(dlg.m_list.GetCount(), 5);
    EXPECT_EQ(dlg.m_list.m_nKind, MAPLIB_SYMBOL_UPRIGHT);
    EXPECT_EQ(dlg.m_list.m_strFileName, "arrows.hx");
    EXPECT_EQ(dlg.m_list.GetCurSel(), 0);
    EXPECT_EQ(Number(), 1);
    // The argument is the position within the user libraries: 1 is Other. The call has to switch
    // both combos and reload the list.
    dlg.ResetUserLib(1);
    EXPECT_EQ(dlg.m_cmbType.GetCurSel(), 1);
    EXPECT_EQ(dlg.m_cmbName.GetCurSel(), 1);
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    EXPECT_EQ(dlg.m_list.m_strFileName, "kz60002.ulb");
    EXPECT_EQ(dlg.m_list.m_strPath, CString(ulbFolder.c_str()));
    EXPECT_EQ(dlg.m_list.m_strLibName, "Other");
    EXPECT_EQ(dlg.m_list.m_strType, "User");
    EXPECT_EQ(dlg.m_list.m_nKind, MAPLIB_USER);
}

TEST_F(MapLibDialog, NoTypesLeavesItEmpty) {
    WriteIni(false);
    ASSERT_TRUE(dlg.Create(IDD_MAPLIB, &parent));
    EXPECT_EQ(dlg.m_cmbType.GetCount(), 0);
    EXPECT_EQ(dlg.m_list.GetCount(), 0);
}

TEST_F(MapLibDialog, NumberAndSizeSpinsKeepTheirBounds) {
    WriteIni();
    ASSERT_TRUE(dlg.Create(IDD_MAPLIB, &parent));
    // the number: the spin subtracts its delta, within 1 and the count (5)
    struct Step {
        // From 1: delta 1 would give 0 and stays at 1; -1 gives 2; -3 gives 5; -1 would give 6 and
        // stays at 5; 4 gives 1 again.
        int delta, number;
    } steps[] = {{1, 1}, {-1, 2}, {-3, 5}, {-1, 5}, {4, 1}, {1, 1}};
    for (const Step& s : steps) {
        Spin(IDC_MAPLIB_NUMBERSPIN, s.delta);
        EXPECT_EQ(Number(), s.number) << s.delta;
        // The number counts from 1 and the list from 0, and the spin has to move both.
        EXPECT_EQ(dlg.m_list.GetCurSel(), s.number - 1);
    }
    // a typed number past the count: Enter in the edit keeps the count, and the browser stays
    dlg.SetDlgItemText(IDC_MAPLIB_NUMBER, "9");
    ::SetFocus(::GetDlgItem(dlg.m_hWnd, IDC_MAPLIB_NUMBER));
    // Enter arrives as IDOK. With the focus in the number edit it must limit the number and move
    // the focus away, not close the browser.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Number(), 5);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_NE(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_MAPLIB_NUMBER));
    // the size: 1 mm at least; with equal width and height the other follows, and a drag takes it
    int w = 0, h = 0;
    dlg.GetItemWH(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // The width would become 64 - 70 = -6 and is held at 1; the height becomes 64 + 6 = 70 and the
    // width does not follow yet.
    Spin(IDC_MAPLIB_WIDTHSPIN, 70);
    Spin(IDC_MAPLIB_HEIGHTSPIN, -6);
    dlg.GetItemWH(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 70);
    ::SendMessage(::GetDlgItem(dlg.m_hWnd, IDC_MAPLIB_EQUAL), BM_SETCHECK, BST_CHECKED, 0);
    // The height goes from 70 to 72, and the width jumps from 1 to the same value.
    Spin(IDC_MAPLIB_HEIGHTSPIN, -2);
    dlg.GetItemWH(w, h);
    EXPECT_EQ(w, 72);
    EXPECT_EQ(h, 72);
}

TEST_F(MapLibDialog, DeleteInUserLibraryLowersTheCountOnly) {
    WriteIni();
    ASSERT_TRUE(dlg.Create(IDD_MAPLIB, &parent));
    // a symbol library: the Delete key does nothing
    dlg.m_list.SetCurSel(1);
    dlg.SendMessage(WM_DELETELEGEND, 0, 0);
    EXPECT_EQ(dlg.m_list.GetCount(), 5);
    dlg.ResetUserLib(0);
    ASSERT_EQ(dlg.m_list.GetCount(), 3);
    dlg.m_list.SetCurSel(1);
    dlg.SendMessage(WM_DELETELEGEND, 0, 0);
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    // The selection moves from the deleted entry 1 to the one before it.
    EXPECT_EQ(dlg.m_list.GetCurSel(), 0);
    // Only the count field drops from 3 to 2; the file name and the last field stay as they were.
    EXPECT_EQ(IniValue("Mine"), "kz60001.ulb,2,2");
    EXPECT_EQ(GetUserLibNumbers((ulbFolder + "\\kz60001.ulb").c_str()), 2);
    // a library file that cannot be changed: the INI keeps its count
    std::filesystem::remove(folder + "/ulb/kz60001.ulb");
    dlg.m_list.SetCurSel(0);
    dlg.SendMessage(WM_DELETELEGEND, 0, 0);
    // The count must follow the file: with the file gone nothing could be deleted from it, so the
    // 2 stays.
    EXPECT_EQ(IniValue("Mine"), "kz60001.ulb,2,2");
}

} // namespace
