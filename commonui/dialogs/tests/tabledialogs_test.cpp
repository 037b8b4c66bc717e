// The table dialogs through the modal test hook.
#include <fstream>

#include <gtest/gtest.h>

#include "commonui/dialogs/tabledialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/ui/controls.h"

using namespace editdlgtest;

namespace {

class TableDialogs : public UnitFolder {};

// Counts stop at 1, cell sizes at 2 and the line width at 1. The line width starts at 10, so
// deltas 9, 10 and 11 lead to 1, 0 and -1, and each must show 1.
TEST_F(TableDialogs, NewTableSpinsKeepTheirFloors) {
    struct Row {
        int spin, delta, edit;
        const char* want;
    } rows[] = {
        {IDC_TB_SPIN_ROWS, 5, IDC_TB_ROWS, "1"},
        {IDC_TB_SPIN_ROWS, 6, IDC_TB_ROWS, "1"},
        {IDC_TB_SPIN_COLS, -2, IDC_TB_COLS, "8"},
        {IDC_TB_SPIN_CELLHEIGHT, 18, IDC_TB_CELLHEIGHT, "2"},
        {IDC_TB_SPIN_CELLWIDTH, 19, IDC_TB_CELLWIDTH, "2"},
        {IDC_TB_SPIN_CELLWIDTH, 17, IDC_TB_CELLWIDTH, "3"},
        {IDC_TB_SPIN_LINEWIDTH, 10, IDC_TB_LINEWIDTH, "1"},
        {IDC_TB_SPIN_LINEWIDTH, 9, IDC_TB_LINEWIDTH, "1"},
        {IDC_TB_SPIN_LINEWIDTH, 11, IDC_TB_LINEWIDTH, "1"},
    };
    for (const Row& r : rows) {
        CDlgTableCreate dlg;
        std::string got;
        hook->Call([&](HWND d) {
            // Spin returns after the dialog has handled the step, so the new text can be read on
            // the next line.
            Spin(d, r.spin, r.delta);
            got = TextOf(d, r.edit);
        });
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(got, r.want) << r.spin << " " << r.delta;
    }
}

TEST_F(TableDialogs, FixedSizeOpensTheCellEditsAndZeroRowsPass) {
    CDlgTableCreate dlg;
    bool atStart = true, after = false;
    hook->Call([&](HWND d) { atStart = Enabled(d, IDC_TB_CELLHEIGHT) || Enabled(d, IDC_TB_CELLWIDTH); });
    hook->SetCheck(IDC_TB_FIXED, 1);
    hook->Call([&](HWND d) { after = Enabled(d, IDC_TB_CELLHEIGHT) && Enabled(d, IDC_TB_CELLWIDTH); });
    // A typed 0 passes OK as it stands, although the spin won't take the rows below 1.
    hook->SetText(IDC_TB_ROWS, "0");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(atStart);
    EXPECT_TRUE(after);
    EXPECT_EQ(dlg.m_nRows, 0);
    // Columns and line width were not touched and keep their starting values of 6 and 10.
    EXPECT_EQ(dlg.m_nCols, 6);
    EXPECT_EQ(dlg.m_bFixedSize, 1);
    EXPECT_FLOAT_EQ(dlg.m_fLineWidth, 10.0f);

    CDlgTableSplit split;
    hook->Call([&](HWND d) { Spin(d, IDC_TB_SPIN_COLS, 3); });
    hook->SetText(IDC_TB_ROWS, "0");
    hook->Press(IDOK);
    ASSERT_EQ(split.DoModal(), IDOK);
    EXPECT_EQ(split.m_nRows, 0);
    EXPECT_EQ(split.m_nCols, 1);
}

TEST_F(TableDialogs, LineKindsComeFromTheDialogSettingsInKeyOrder) {
    // B is written before A on purpose: item 0 must be outer, so the list keeps the order of the
    // file instead of sorting the keys. It shows the values, not the keys.
    std::ofstream(folder + "/English/dialog.ini") << "[TABLELINEPOS]\r\nB=outer\r\nA=all\r\nC=inner\r\n";
    CDlgChangeTableLine dlg;
    dlg.m_fLineWidth = 0.456f;
    int count = 0, sel = -1;
    std::string first, shown;
    hook->Call([&](HWND d) {
        count = int(::SendMessage(::GetDlgItem(d, IDC_TB_LINEKIND), CB_GETCOUNT, 0, 0));
        sel = int(::SendMessage(::GetDlgItem(d, IDC_TB_LINEKIND), CB_GETCURSEL, 0, 0));
        // CB_GETLBTEXT is given no buffer size, so the buffer must be longer than the longest
        // entry.
        char buf[64] = {};
        ::SendMessage(::GetDlgItem(d, IDC_TB_LINEKIND), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
        first = buf;
        shown = TextOf(d, IDC_TB_LINEWIDTH);
    });
    // Picked after the Call, so sel there is the choice the dialog opened with. The kind returned
    // is the list index.
    hook->PickItem(IDC_TB_LINEKIND, 2);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(first, "outer");
    // The width 0.456 is shown rounded to two decimals.
    EXPECT_EQ(shown, "0.46");
    EXPECT_EQ(dlg.m_nKind, 2);
}

// This test writes no dialog.ini, so the list has nothing to select. OK still closes the dialog,
// and the kind is -1.
TEST_F(TableDialogs, NoSettingsFileGivesAnEmptyListAndNoKind) {
    CDlgChangeTableLine dlg;
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nKind, -1);
}

} // namespace
