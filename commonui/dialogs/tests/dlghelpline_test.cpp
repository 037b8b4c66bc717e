// The guide-line dialog through the modal test hook, in a length unit of inches.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/dlghelpline.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "drawbook/model/syspara.h"

namespace {

// Stores inches as the length unit before a test body builds its dialog. Rows show inches while
// the arrays hold the lengths times 25.4, so tests check both the texts and the numbers.
class HelpLine : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        CString sys;
        GetSystemParaFileName(sys);
        tagUNITPARA inch{};
        inch.nUnitCode = 2;
        // A stored length is the typed number times this factor: 2 becomes 50.8. With two
        // decimals, 25.4 shows as "1.00in".
        inch.dFactor = 25.4;
        inch.nDecimals = 2;
        inch.dStep = 0.1;
        std::strcpy(inch.szUnitName, "in");
        ASSERT_EQ(WriteSystemPara(sys, kSysParaLengthUnit, &inch), 1);
    }
    static std::vector<std::string> Rows(CDlgHelpLine& dlg) {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            out.push_back(dlg.m_list.GetItemText(i, 0).GetString());
        return out;
    }
    static std::vector<double> Values(const CArray<double, double>& a) {
        std::vector<double> out;
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            out.push_back(a[i]);
        return out;
    }
    // Sets the state of each row, so at most one stays selected; a row number outside the list
    // clears the selection.
    static void SelectRow(CDlgHelpLine& dlg, int row) {
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            dlg.m_list.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // Ends the label edit in progress with a typed text (NULL: Escape).
    static void Finish(CDlgHelpLine& dlg, const char* text) {
        CEdit* edit = dlg.m_list.GetEditControl();
        // A failed assertion here leaves only this helper; the calling lambda goes on.
        ASSERT_NE(edit, nullptr);
        // An empty text is typed into the edit and confirmed, while NULL cancels the edit; the two
        // take different ways through the dialog.
        if (text) edit->SetWindowText(text);
        dlg.m_list.EndEditLabelNow(text == nullptr);
    }
};

// Calls and presses are queued on the hook before DoModal and run in that order while the dialog
// is open. The lambdas therefore use locals by reference, and what they see is kept for checks
// after the dialog has closed.
TEST_F(HelpLine, InchesShowAndStoreThroughTheFactor) {
    CDlgHelpLine dlg;
    dlg.m_arrHorz.Add(25.4);
    dlg.m_arrHorz.Add(12.7);
    std::vector<std::string> shown;
    hook->Call([&](HWND) {
        shown = Rows(dlg);
        SelectRow(dlg, 0);
        dlg.SendMessage(WM_COMMAND, IDC_HL_CHANGE, 0);
        Finish(dlg, "2");
        SelectRow(dlg, 1);
        dlg.SendMessage(WM_COMMAND, IDC_HL_CHANGE, 0);
        Finish(dlg, ""); // empty: unchanged
        // Row 1 is still selected from the step before, so this edits the same row again.
        dlg.SendMessage(WM_COMMAND, IDC_HL_CHANGE, 0);
        Finish(dlg, nullptr); // Escape: unchanged
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"1.00in", "0.50in"}));
    // The expected value is written as the product because the doubles are compared exactly.
    EXPECT_EQ(Values(dlg.m_arrHorz), (std::vector<double>{2 * 25.4, 12.7}));
}

TEST_F(HelpLine, AddCopiesTheSelectedOrLastRow) {
    CDlgHelpLine dlg;
    for (double v : {25.4, 50.8, 76.2, 101.6})
        dlg.m_arrVert.Add(v);
    // Opens the dialog on the vertical lines, so the rows come from m_arrVert.
    dlg.m_nOrient = 1;
    std::vector<std::string> afterLast, afterRow2;
    bool editing = false;
    hook->Call([&](HWND) {
        dlg.SendMessage(WM_COMMAND, IDC_HL_ADD, 0); // no selection: the last row copied to the end
        // Adding must open the label edit by itself; the Escape that follows ends the edit but
        // keeps the copied row.
        editing = dlg.m_list.GetEditControl() != nullptr;
        Finish(dlg, nullptr);
        afterLast = Rows(dlg);
        SelectRow(dlg, 2);
        // The copy of row 2 goes in right after it, as row 3, and the typed text then replaces its
        // value: 3.00in is followed by 2.50in.
        dlg.SendMessage(WM_COMMAND, IDC_HL_ADD, 0);
        Finish(dlg, "2.5abc"); // the leading number counts
        afterRow2 = Rows(dlg);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(editing);
    EXPECT_EQ(afterLast, (std::vector<std::string>{"1.00in", "2.00in", "3.00in", "4.00in", "4.00in"}));
    EXPECT_EQ(afterRow2,
              (std::vector<std::string>{"1.00in", "2.00in", "3.00in", "2.50in", "4.00in", "4.00in"}));
    EXPECT_EQ(Values(dlg.m_arrVert), (std::vector<double>{25.4, 50.8, 76.2, 2.5 * 25.4, 101.6, 101.6}));
    EXPECT_EQ(dlg.m_arrHorz.GetSize(), 0);
}

TEST_F(HelpLine, EmptyListAddDeleteSortAndOrientations) {
    CDlgHelpLine dlg;
    dlg.m_arrVert.Add(76.2);
    dlg.m_arrVert.Add(25.4);
    std::vector<std::string> horz;
    hook->Call([&](HWND) {
        dlg.SendMessage(WM_COMMAND, IDC_HL_ADD, 0); // empty: one line at 0, edited at once
        Finish(dlg, "x");                           // no number: 0
        // There is now one row, so this copies it and the typed 3 replaces the copy's 0.
        dlg.SendMessage(WM_COMMAND, IDC_HL_ADD, 0);
        Finish(dlg, "3");
        horz = Rows(dlg);
    });
    // Changes to the other orientation with edited rows in the list; they must still be in
    // m_arrHorz at the end.
    hook->Press(IDC_HL_VERT);
    // Sorting turns 76.2, 25.4 into 25.4, 76.2, so deleting row 0 leaves 76.2. Without the sort
    // 25.4 would be left, and the last check would fail.
    hook->Press(IDC_HL_SORT);
    hook->Call([&](HWND) {
        SelectRow(dlg, 0);
        // Builds the notification a list view sends its parent for a key, since no real key press
        // takes place here.
        NMLVKEYDOWN key{};
        key.hdr.hwndFrom = dlg.m_list.m_hWnd;
        key.hdr.idFrom = IDC_HL_LIST;
        key.hdr.code = LVN_KEYDOWN;
        key.wVKey = VK_DELETE;
        dlg.SendMessage(WM_NOTIFY, IDC_HL_LIST, reinterpret_cast<LPARAM>(&key));
    });
    hook->Press(IDC_HL_HORZ);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(horz, (std::vector<std::string>{"0.00in", "3.00in"}));
    EXPECT_EQ(Values(dlg.m_arrHorz), (std::vector<double>{0, 3 * 25.4}));
    EXPECT_EQ(Values(dlg.m_arrVert), (std::vector<double>{76.2})); // sorted, then 25.4 deleted
}

TEST_F(HelpLine, EnterInTheListEditsInsteadOfClosing) {
    CDlgHelpLine dlg;
    dlg.m_arrHorz.Add(10);
    bool open = false, editing = false;
    hook->Call([&](HWND d) {
        SelectRow(dlg, 0);
        // Enter reaches a dialog as the IDOK command, so only the focus tells the dialog that it
        // was meant for the list.
        dlg.m_list.SetFocus();
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
        // Has to be read inside the call, since the dialog is gone once DoModal returns.
        open = ::IsWindowVisible(d);
        editing = dlg.m_list.GetEditControl() != nullptr;
        // Ends the edit first, so that the Cancel press that follows meets the dialog itself.
        Finish(dlg, nullptr);
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_TRUE(editing);
}

} // namespace
