// The report control's in-place editing: clicks that select and open, read-only cells, the arrow
// keys at and inside the text, and moving down past the last row.
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/reportctrl.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

// Drives a report list and its in-place edit with mouse and key messages and reads back the
// current cell, the edit and the cell texts. Each test calls Make first, because the list and its
// edit have no windows before that. Clicks and keys empty the message queue before they return, so
// a test can check the result on the next line. The typed text lives in the edit until the cell is
// left or the focus is lost, and only then reaches the list.
class Report : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent has to be visible: IsWindowVisible is false for a child of a hidden window,
        // and EditShown would then never be true.
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "report", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow();
        Pump();
    }
    // readOnly has one flag for each column, 1 meaning read-only. Titles and flags are filled in
    // before SetColumns, which makes the columns, and the rows come last. A cell's text names its
    // place, as in r1c2.
    void Make(std::initializer_list<int> readOnly) {
        ASSERT_TRUE(list.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 280),
                                &parent, 200));
        for (const char* t : {"Name", "Kind", "Value"})
            list.m_ColTitles.Add(t);
        for (int r : readOnly)
            list.m_ReadOnlyCols.Add(static_cast<WORD>(r));
        list.SetExtStyle();
        list.SetColumns();
        for (int row = 0; row < 2; ++row) {
            CStringArray texts;
            for (int c = 0; c < 3; ++c)
                texts.Add(("r" + std::to_string(row) + "c" + std::to_string(c)).c_str());
            list.FormatInsert(row, texts);
        }
    }
    static void Pump() {
        MSG m;
        // Returns as soon as the queue is empty and does not wait for later messages.
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    }
    // A click in the middle of that cell (col 3: right of the last column).
    void Click(int row, int col) {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        // With columns of 50, 60 and 70 and the row starting at 0, column 2 is clicked at 50 + 60
        // + 35 = 145, and column 3 at 180 + 5 = 185, past the last cell.
        int x = r.left;
        for (int i = 0; i < col && i < 3; ++i)
            x += list.GetColumnWidth(i);
        x += col < 3 ? list.GetColumnWidth(col) / 2 : 5;
        const int y = (r.top + r.bottom) / 2;
        // The press and the release are both queued before either is handled, so code that looks
        // for the release while handling the press finds it.
        platform::ui::PostInputMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                                       platform::ui::MouseLParam(x, y));
        platform::ui::PostInputMessage(list.m_hWnd, WM_LBUTTONUP, 0, platform::ui::MouseLParam(x, y));
        Pump();
    }
    bool EditShown() const { return ::IsWindowVisible(list.m_Edit.m_hWnd) != FALSE; }
    std::string EditText() const {
        CString s;
        list.m_Edit.GetWindowText(s);
        return std::string(s);
    }
    // The key goes straight to the edit, whatever has the focus; the pump then handles anything
    // posted in response.
    void Key(UINT vk) {
        ::SendMessage(list.m_Edit.m_hWnd, WM_KEYDOWN, vk, 0);
        Pump();
    }
    std::string Cell(int row, int col) const { return std::string(list.GetItemText(row, col)); }

    CWnd parent;
    CReportCtrl list;
};

TEST_F(Report, ColumnsAreTheTitlesWidthPlusTwelveAndRowsHoldTheTexts) {
    Make({});
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list.GetColumnWidth(c), list.GetStringWidth(list.m_ColTitles[c]) + 12);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Cell(1, 2), "r1c2");
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
              DWORD(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    EXPECT_FALSE(EditShown());
}

TEST_F(Report, TheFirstClickSelectsTheSecondOpensTheClickedCell) {
    Make({});
    // The row was not current yet, so this click only selects it; the same click again opens the
    // edit.
    Click(1, 2);
    EXPECT_EQ(list.m_nCurRow, 1);
    EXPECT_FALSE(EditShown());
    Click(1, 2);
    ASSERT_TRUE(EditShown());
    EXPECT_EQ(list.m_nCurCol, 2);
    EXPECT_EQ(EditText(), "r1c2");
    CRect edit, row;
    list.m_Edit.GetWindowRect(&edit);
    // GetItemRect gives client coordinates of the list, so the edit's screen rectangle is
    // converted before the two are compared.
    list.ScreenToClient(&edit);
    list.GetItemRect(1, &row, LVIR_LABEL);
    EXPECT_EQ(edit.left, list.GetColumnWidth(0) + list.GetColumnWidth(1));
    EXPECT_EQ(edit.Width(), list.GetColumnWidth(2));
    EXPECT_EQ(edit.top, row.top);
    EXPECT_EQ(edit.Height(), row.Height());
    EXPECT_EQ(::GetFocus(), list.m_Edit.m_hWnd);
}

TEST_F(Report, AReadOnlyCellOpensTheNextEditableOneOrNothing) {
    Make({0, 1, 0});
    Click(0, 1);
    Click(0, 1);
    ASSERT_TRUE(EditShown());
    EXPECT_EQ(list.m_nCurCol, 2);
    EXPECT_EQ(EditText(), "r0c2");
    // Hidden by hand, so that an edit seen after the next click could only have been opened by
    // that click.
    list.m_Edit.ShowWindow(SW_HIDE);
    Click(0, 3); // right of the last column
    EXPECT_FALSE(EditShown());
}

TEST_F(Report, AReadOnlyCellWithNoEditableOneToItsRightOpensNothing) {
    // Only columns to the right are searched: column 0 is editable, but a click on column 1 does
    // not go back to it.
    Make({0, 1, 1});
    Click(0, 1);
    Click(0, 1);
    EXPECT_FALSE(EditShown());
    // One click is enough here, since row 0 is already the current row.
    Click(0, 0);
    EXPECT_TRUE(EditShown());
}

TEST_F(Report, RightArrowMovesTheCaretInsideTheTextAndTheCellAtItsEnd) {
    Make({});
    Click(0, 0);
    Click(0, 0);
    ASSERT_TRUE(EditShown());
    list.m_Edit.SetWindowText("typed");
    // "typed" has 5 characters: at 2 the caret still has room to move, while at 5 it is at the end
    // and the key leaves the cell.
    list.m_Edit.SetSel(2, 2);
    Key(VK_RIGHT);
    EXPECT_EQ(list.m_nCurCol, 0); // the caret moved instead
    list.m_Edit.SetSel(5, 5);
    Key(VK_RIGHT);
    EXPECT_EQ(list.m_nCurCol, 1);
    // Moving on stores the text in the cell being left before the next cell's text is loaded.
    EXPECT_EQ(Cell(0, 0), "typed");
    EXPECT_EQ(EditText(), "r0c1");
    EXPECT_TRUE(EditShown());
    // Left at the start goes back; left at column 0 and up at row 0 stay, the edit open.
    list.m_Edit.SetSel(0, 0);
    Key(VK_LEFT);
    EXPECT_EQ(list.m_nCurCol, 0);
    // The caret is set again because the edit now holds another cell's text.
    list.m_Edit.SetSel(0, 0);
    Key(VK_LEFT);
    Key(VK_UP);
    EXPECT_EQ(list.m_nCurRow, 0);
    EXPECT_EQ(list.m_nCurCol, 0);
    EXPECT_TRUE(EditShown());
    EXPECT_EQ(EditText(), "typed");
}

TEST_F(Report, DownInTheLastRowAppendsACopyOrWithTheFlagHidesTheEdit) {
    Make({});
    Click(1, 1);
    Click(1, 1);
    list.m_Edit.SetWindowText("new");
    // Row 1 is the last one, so Down adds row 2 as a copy of it and goes on in the same column.
    Key(VK_DOWN);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(Cell(2, 0), "r1c0");
    EXPECT_EQ(Cell(2, 1), "new"); // the copy is made after the text is stored
    EXPECT_EQ(list.m_nCurRow, 2);
    EXPECT_EQ(list.m_nCurCol, 1);
    EXPECT_TRUE(EditShown());

    // With the flag set, Down in the last row adds nothing and closes the edit.
    list.m_nNoAppend = 1;
    Key(VK_DOWN);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(EditShown());
}

TEST_F(Report, LosingTheFocusStoresTheTextAndHidesTheEdit) {
    Make({});
    Click(0, 2);
    Click(0, 2);
    list.m_Edit.SetWindowText("kept");
    // Taking the focus away is the only trigger here; no key is pressed.
    parent.SetFocus();
    Pump();
    EXPECT_EQ(Cell(0, 2), "kept");
    EXPECT_FALSE(EditShown());
}

} // namespace
