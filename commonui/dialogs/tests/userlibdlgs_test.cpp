// The user-library dialogs run modally with the test hook: choosing a library (valid, full at
// 255 entries, damaged) and writing its count only after the addition; the insignia library
// with one addition per opening, a missing library made anew, and deleting entries.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/tukufile.h"
#include "commonui/dialogs/userlibdlgs.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/ui/msgqueue.h"

namespace {

// Drives three modal dialogs over user-library files by script: the steps queued on the hook run
// inside DoModal, in order, and the results are then read from the dialog's members, the library
// files and the ini section. The fixture prepares three libraries and an ini that lists them, one
// usable, one whose stored count says it is full and one with a damaged marker. A test must queue
// every step before DoModal, including the one that closes the dialog. What matters throughout is
// when a change reaches the disk: at once, on OK, or after the caller reports success.
class UserLibDialogs : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        std::filesystem::create_directories(folder + "/ulb");
        ulbFolder = platform::ToSuitePath(folder + "/ulb");
        square.Add(CDRect(0, 0, 10, 10), nullptr);
        // Each library starts out valid with one entry; two of them are then altered on disk.
        for (const char* name : {"good.ulb", "full.ulb", "bad.ulb"}) {
            const CString p = Path(name);
            ASSERT_EQ(CreateNullUserLib(p), 1);
            ASSERT_EQ(AddUserLib(p, square), 1);
        }
        // 255 entries (the count is not mixed into the marker) and a damaged marker
        std::fstream f(folder + "/ulb/full.ulb", std::ios::in | std::ios::out | std::ios::binary);
        // The count is a 4-byte integer at offset 18. Opening for both reading and writing keeps
        // the rest of the file, which still holds a single entry; only the number says 255.
        f.seekp(18);
        const int32_t n = 255;
        f.write(reinterpret_cast<const char*>(&n), 4);
        f.close();
        std::fstream g(folder + "/ulb/bad.ulb", std::ios::in | std::ios::out | std::ios::binary);
        // One byte inside the marker is overwritten, which is enough for the library to be
        // rejected.
        g.seekp(3);
        g.put('#');
        g.close();
        // Each line maps a shown name to a file name, the entry count and a further number, so
        // "good.ulb,1,2" has one entry. PATH gives the folder the file names belong to.
        std::ofstream(folder + "/English/quorel6.ini")
            << "[USER DEF MAPLIB]\r\nPATH=" << ulbFolder
            << "\r\nGood=good.ulb,1,2\r\nFull=full.ulb,255,2\r\nBad=bad.ulb,1,2\r\n";
    }
    void TearDown() override {
        parent.DestroyWindow();
        UnitFolder::TearDown();
    }
    CString Path(const char* name) const { return (ulbFolder + "\\" + name).c_str(); }
    // Reads through the profile functions, so it sees what the dialogs wrote. A missing key gives
    // an empty string.
    std::string IniValue(const char* key) {
        CString ini;
        GetINIFileName(ini);
        char buf[128] = {};
        GetPrivateProfileString("USER DEF MAPLIB", key, "", buf, sizeof buf, ini);
        return buf;
    }

    CWnd parent;
    std::string ulbFolder;
    CRingArray square;
};

TEST_F(UserLibDialogs, ChoosingALibrary) {
    struct Case {
        int pick;
        const char* message; // "" for none: OK closes
    } cases[] = {{0, ""}, {1, "The user library is full."}, {2, "The file is not a valid user library."}};
    for (const Case& c : cases) {
        CDlgAddToUserLib dlg(&parent);
        // Runs while the dialog is open: all three libraries are listed, unusable ones too, and
        // the first is selected. That is why the case with pick 0 needs no selection step.
        hook->Call([](HWND d) {
            EXPECT_EQ(::SendMessage(::GetDlgItem(d, IDC_ADDTOUSERLIB_LIST), CB_GETCOUNT, 0, 0), 3);
            EXPECT_EQ(::SendMessage(::GetDlgItem(d, IDC_ADDTOUSERLIB_LIST), CB_GETCURSEL, 0, 0), 0);
        });
        if (c.pick) {
            hook->PickItem(IDC_ADDTOUSERLIB_LIST, c.pick);
            hook->AnswerBox(IDOK); // the selection's own check
            hook->Press(IDOK);
            hook->AnswerBox(IDOK); // OK checks again and stays open
            hook->Press(IDCANCEL);
            EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.pick;
            // Two boxes, one from the selection and one from OK. The second is the one compared,
            // since it is what kept the dialog open.
            const auto boxes = hook->Boxes();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(std::string(boxes[1].text), c.message);
            // A refused library must not leave a path behind that the caller could go on to use.
            EXPECT_TRUE(dlg.m_strPath.IsEmpty());
        } else {
            hook->Press(IDOK);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_EQ(dlg.m_nIndex, 0);
            EXPECT_EQ(dlg.m_strPath, Path("good.ulb"));
            // the count follows the library only once the caller's addition succeeded
            EXPECT_EQ(IniValue("Good"), "good.ulb,1,2");
            // The caller does the addition itself and gets the new number of entries, 2, which it
            // then hands to WriteNewCount. In the ini the middle number goes from 1 to 2.
            const int n = AddUserLib(dlg.m_strPath, square);
            ASSERT_EQ(n, 2);
            EXPECT_EQ(dlg.WriteNewCount(n), 1);
            EXPECT_EQ(IniValue("Good"), "good.ulb,2,2");
        }
        hook.reset(); // the old hook goes first: it puts back the box handler it found
        hook = std::make_unique<platform::ui::ModalTestHook>();
        // The failure handler belongs to the hook object, so each new hook needs it set again.
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    EXPECT_EQ(IniValue("Full"), "full.ulb,255,2");
}

TEST_F(UserLibDialogs, InsigniaOneAdditionPerOpening) {
    // The three blocks below share this file: the first creates it, the second adds an entry and
    // the third deletes that entry, so their order matters.
    const std::string smb = folder + "/quoflag.smb";
    // missing: made anew, nothing chosen; without a graphic the add button is disabled
    {
        CDlgFlagManage dlg(&parent);
        hook->Call([](HWND d) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDC_FLAG_ADD)));
            EXPECT_EQ(::SendMessage(::GetDlgItem(d, IDC_FLAG_LIST), LB_GETCOUNT, 0, 0), 0);
        });
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nIndex, -1);
        EXPECT_EQ(GetUserLibNumbers(platform::ToSuitePath(smb).c_str()), 0);
        EXPECT_FLOAT_EQ(dlg.m_fWidth, 3.0f);
    }
    // with a graphic: one addition, then the button is disabled
    {
        CDlgFlagManage dlg(&parent);
        dlg.m_rings.Add(CDRect(0, 0, 5, 8), nullptr);
        // The graphic and the permission are both set before DoModal, since the button's state is
        // checked as soon as the dialog is open.
        dlg.m_bCanAdd = 1;
        hook->Call([](HWND d) { EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, IDC_FLAG_ADD))); });
        hook->Press(IDC_FLAG_ADD);
        // The second press is sent to the dialog as a command, past the disabled button. The count
        // of 1 checked after closing shows that the handler itself refuses another addition.
        hook->Call([](HWND d) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDC_FLAG_ADD)));
            EXPECT_EQ(::SendMessage(::GetDlgItem(d, IDC_FLAG_LIST), LB_GETCOUNT, 0, 0), 1);
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLAG_ADD, BN_CLICKED), 0); // a second press
            ::SendMessage(::GetDlgItem(d, IDC_FLAG_LIST), LB_SETCURSEL, 0, 0);
            // the spin steps the width by 0.1 mm
            NMUPDOWN nm{};
            nm.hdr.hwndFrom = ::GetDlgItem(d, IDC_FLAG_WIDTHSPIN);
            nm.hdr.idFrom = IDC_FLAG_WIDTHSPIN;
            nm.hdr.code = UINT(UDN_DELTAPOS);
            // A negative delta raises the value: five steps of 0.1 take the default width of 3.0
            // to 3.5.
            nm.iDelta = -5;
            ::SendMessage(d, WM_NOTIFY, IDC_FLAG_WIDTHSPIN, LPARAM(&nm));
        });
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(GetUserLibNumbers(platform::ToSuitePath(smb).c_str()), 1);
        EXPECT_EQ(dlg.m_nIndex, 0);
        EXPECT_NEAR(dlg.m_fWidth, 3.5f, 1e-4);
    }
    // the Delete key removes the chosen entry
    {
        CDlgFlagManage dlg(&parent);
        hook->Call([](HWND d) {
            HWND list = ::GetDlgItem(d, IDC_FLAG_LIST);
            ::SendMessage(list, LB_SETCURSEL, 0, 0);
            ::SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
            EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 0);
        });
        hook->Press(IDCANCEL);
        // Closing with Cancel does not bring the entry back, so the deletion is in the file from
        // the moment the key is handled.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(GetUserLibNumbers(platform::ToSuitePath(smb).c_str()), 0);
    }
}

TEST_F(UserLibDialogs, InsigniaWidthOutsideRangeStaysOpen) {
    CDlgFlagManage dlg(&parent);
    hook->SetText(IDC_FLAG_WIDTH, "1200");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK); // the range message
    // Cancel can still be pressed only because the refused OK left the dialog open.
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(hook->Boxes().size(), 1u);
}

} // namespace

namespace {

// Returns the ini text from the section's heading to the end of the file. Binary mode keeps the
// \r\n pairs for exact comparison. If the heading is missing, substr throws and the test fails.
std::string Section(const std::string& folder) {
    std::ifstream in(folder + "/English/quorel6.ini", std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    return s.substr(s.find("[USER DEF MAPLIB]"));
}

TEST_F(UserLibDialogs, ManagerNewImportRenameAndOk) {
    const std::string other = folder + "/elsewhere";
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(folder + "/ulb/good.ulb", other + "/good.ulb");
    std::ofstream(other + "/notalib.ulb") << "not a library";
    // The steps pass through one dialog session, so row numbers build on each other: rows 0 to 2
    // come from the ini, 3 is the new library and 4 the import.
    CDlgMaplibManager dlg(&parent);
    std::string created;
    hook->Press(IDC_MAPLIBMAN_NEW);
    // created is captured by reference and filled while the dialog runs; the checks after DoModal
    // need the generated file name. A failed ASSERT in here leaves this step alone, not the whole
    // test.
    hook->Call([&](HWND d) {
        CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(d, IDC_MAPLIBMAN_LIST)));
        ASSERT_EQ(list->GetItemCount(), 4);
        created = std::string(list->GetItemText(3, 0));
        // listed under its file name, with its label being edited
        EXPECT_EQ(created.size(), 11u);
        EXPECT_EQ(created.substr(0, 3), "kz6");
        CEdit* edit = list->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("Fresh");
        list->EndEditLabelNow(FALSE);
        EXPECT_EQ(std::string(list->GetItemText(3, 0)), "Fresh");
        // renaming to nothing keeps the name
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    });
    // Works on row 0, which the step before selected.
    hook->Press(IDC_MAPLIBMAN_RENAME);
    hook->Call([&](HWND d) {
        CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(d, IDC_MAPLIBMAN_LIST)));
        CEdit* edit = list->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("");
        list->EndEditLabelNow(FALSE);
        EXPECT_EQ(std::string(list->GetItemText(0, 0)), "Good");
        // Enter in the list edits instead of closing
        list->SetFocus();
    });
    // With the focus in the list, OK must open a label edit and leave the dialog running. The next
    // step cancels that edit.
    hook->Press(IDOK);
    hook->Call([&](HWND d) {
        CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(d, IDC_MAPLIBMAN_LIST)));
        ASSERT_NE(list->GetEditControl(), nullptr);
        list->EndEditLabelNow(TRUE);
    });
    // an import that is not a user library is ignored; one that is lands in the folder
    hook->Press(IDC_MAPLIBMAN_IMPORT);
    hook->AnswerFile((other + "/notalib.ulb").c_str());
    hook->Press(IDC_MAPLIBMAN_IMPORT);
    hook->AnswerFile((other + "/good.ulb").c_str());
    hook->Call([&](HWND d) {
        CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(d, IDC_MAPLIBMAN_LIST)));
        // Two imports but one new row: 4 + 1 = 5, as the text file was skipped without a message
        // box. The item data of the new row is its entry count, 1.
        ASSERT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(std::string(list->GetItemText(4, 0)), "good.ulb");
        EXPECT_EQ(int(list->GetItemData(4)), 1);
        // The import also leaves a label edit behind. It is ended and the focus moved off the
        // list, so that the next OK closes the dialog instead of editing.
        list->EndEditLabelNow(TRUE);
        ::SetFocus(::GetDlgItem(d, IDC_MAPLIBMAN_NEW));
    });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(folder + "/ulb/" + created));
    // The whole section is compared, so order counts too: old lines unchanged, then the new rows
    // in list order. Fresh has count 0 because nothing was added to it, and the import keeps its
    // file name as its title.
    EXPECT_EQ(Section(folder),
              "[USER DEF MAPLIB]\r\nPATH=" + ulbFolder +
                  "\r\nGood=good.ulb,1,2\r\nFull=full.ulb,255,2\r\nBad=bad.ulb,1,2\r\nFresh=" + created +
                  ",0,2\r\ngood.ulb=good.ulb,1,2\r\n");
}

TEST_F(UserLibDialogs, ManagerCancelKeepsTheIni) {
    const std::string before = Section(folder);
    CDlgMaplibManager dlg(&parent);
    hook->Press(IDC_MAPLIBMAN_NEW);
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // New had already added a row when Cancel came. Just the ini is compared here; the folder's
    // files are not looked at.
    EXPECT_EQ(Section(folder), before);
}

} // namespace
