// The router output pages: the tool list built from the job's tool records, the side view of the
// basic information page against a drawing with plain calls, and the enabling rules.
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/pagetoolset.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/routeroutpages.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using RouterPages = PanelFolder;

// Each record gets its own value: 0.5, 1.5, 2.5 and so on, with ten times that truncated to an
// integer (5, 15, 25) in the last field. Two records with the same tool and speed therefore still
// differ, and a test can see which record was copied where.
CArray<tagCTRLPARA, tagCTRLPARA&> Tools(std::initializer_list<std::pair<int, int>> list) {
    CArray<tagCTRLPARA, tagCTRLPARA&> a;
    double v = 0.5;
    for (auto [tool, speed] : list) {
        tagCTRLPARA t{v, tool, speed, 0, int32_t(v * 10)};
        a.Add(t);
        v += 1;
    }
    return a;
}

CString ItemText(HWND dlg, int id) {
    // The buffer starts zeroed, so an item without text gives an empty string. A text longer than
    // 255 characters would be cut.
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dlg, id), text, sizeof text);
    return text;
}

// Sends the notification an up-down control sends to its dialog before it moves, without needing a
// click on the control. In this page a delta of -1 steps to the next row and +1 to the previous
// one.
void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

} // namespace

// Only neighbours are merged: records 0 and 1 share row 0, while record 3 has the same tool and
// speed as they do but gets row 2, because record 2 stands between them.
TEST_F(RouterPages, EqualNeighbouringToolRecordsShareARowAndTakeItsEditsBack) {
    CPageToolSet page;
    auto tools = Tools({{1, 12000}, {1, 12000}, {2, 18000}, {1, 12000}});
    page.SetInitToolPara(tools);
    ASSERT_EQ(page.m_rows.GetSize(), 3);
    ASSERT_EQ(page.m_rowOfRecord.GetSize(), 4);
    EXPECT_EQ(page.m_rowOfRecord[0], 0);
    EXPECT_EQ(page.m_rowOfRecord[1], 0);
    EXPECT_EQ(page.m_rowOfRecord[2], 1);
    EXPECT_EQ(page.m_rowOfRecord[3], 2);
    page.m_rows[0].nToolNo = 3;
    // The way back goes through the record-to-row map, so an edit to row 0 reaches records 0 and 1
    // and leaves record 3 as it was.
    page.GetLastToolPara(tools);
    EXPECT_EQ(tools[0].nToolNo, 3);
    EXPECT_EQ(tools[1].nToolNo, 3);
    // Record 1 was built with 1.5. It now holds 0.5, because the row keeps the first record of its
    // group and the whole of it is written back, not just the tool and speed.
    EXPECT_EQ(tools[1].dValue, 0.5); // the row's whole record
    EXPECT_EQ(tools[2].nToolNo, 2);
    EXPECT_EQ(tools[3].nToolNo, 1);
    EXPECT_EQ(tools[3].dValue, 3.5);

    CPageToolSet other; // a new tool at the same speed, the same tool at a new speed
    auto mixed = Tools({{1, 12000}, {2, 12000}, {2, 9000}, {2, 9000}});
    other.SetInitToolPara(mixed);
    // A change in either field starts a new row; only the last two records agree in both, so four
    // records give three rows.
    EXPECT_EQ(other.m_rows.GetSize(), 3);
}

TEST_F(RouterPages, TheToolPageShowsItsRowsSetsTheDelayAndModifiesTheSelectedRow) {
    CPageToolSet page;
    page.m_nDelay = 9; // as loaded from the file
    auto tools = Tools({{1, 12000}, {2, 18000}, {5, 24000}});
    page.SetInitToolPara(tools);
    CPropertySheet sheet("Router");
    sheet.AddPage(&page);
    // The -1 cannot be mistaken for a count, so the check after the dialog also fails if the step
    // that reads the list never ran.
    int rows = -1;
    CString first, delay, pause, tool, spinAtEnd, spinAtStart;
    // The steps given to the hook wait until DoModal runs and are then played in this order.
    // Values read from the controls are kept in locals, since the windows are gone when DoModal
    // returns.
    hook->Call([&](HWND) {
        CListCtrl* list = static_cast<CListCtrl*>(page.GetDlgItem(IDC_TS_LIST));
        rows = int(::SendMessage(list->m_hWnd, LVM_GETITEMCOUNT, 0, 0));
        first = ItemText(page.m_hWnd, IDC_TS_TOOLNO);
        delay = ItemText(page.m_hWnd, IDC_TS_DELAY);
    });
    hook->Call([&](HWND) {
        static_cast<CListCtrl*>(page.GetDlgItem(IDC_TS_LIST))->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    });
    hook->SetText(IDC_TS_TOOLNO, "7");
    // The fraction shows how the speed is taken: 15000.9 becomes 15000, truncated and not rounded.
    hook->SetText(IDC_TS_SPINDLE, "15000.9");
    hook->SetCheck(IDC_TS_PAUSE, 1);
    hook->Press(IDC_TS_MODIFY);
    hook->Call([&](HWND) {
        pause = static_cast<CListCtrl*>(page.GetDlgItem(IDC_TS_LIST))->GetItemText(0, 2);
        // The walk starts at the selected row 0. Two steps reach row 2, whose tool is 5, and the
        // third must change nothing.
        Spin(page.m_hWnd, IDC_TS_TOOLSPIN, -1);
        Spin(page.m_hWnd, IDC_TS_TOOLSPIN, -1);
        Spin(page.m_hWnd, IDC_TS_TOOLSPIN, -1); // past the last row: stays there
        spinAtEnd = ItemText(page.m_hWnd, IDC_TS_TOOLNO);
        // Four steps up are more than the two needed to get from row 2 to row 0, so the upper end
        // is tested as well. The text there is 7, the value Modify stored.
        for (int i = 0; i < 4; ++i)
            Spin(page.m_hWnd, IDC_TS_TOOLSPIN, 1);
        spinAtStart = ItemText(page.m_hWnd, IDC_TS_TOOLNO);
    });
    hook->Press(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(first, "1");
    // The 9 set before the sheet opened is replaced by 5 when the page is shown, and OK stores
    // that 5.
    EXPECT_EQ(delay, "5");
    EXPECT_EQ(page.m_nDelay, 5);
    EXPECT_EQ(pause, Text(IDS_YES));
    EXPECT_EQ(page.m_rows[0].nToolNo, 7);
    EXPECT_EQ(page.m_rows[0].nSpindle, 15000);
    EXPECT_EQ(page.m_rows[0].bPause, 1);
    EXPECT_EQ(spinAtEnd, "5");
    EXPECT_EQ(spinAtStart, "7");
}

TEST_F(RouterPages, AToolPageNeverOpenedKeepsItsLoadedDelay) {
    CPageToolSet page;
    page.m_nDelay = 9;
    auto tools = Tools({{1, 12000}});
    page.SetInitToolPara(tools);
    // Handing over the records does not touch the delay; the value changes only once the page is
    // opened.
    EXPECT_EQ(page.m_nDelay, 9);
}

TEST_F(RouterPages, MaterialThicknessAndSideViewOrientationFollowTheHeights) {
    struct Case {
        double high, low;
        float thickness;
    };
    // The thickness is measured with the zero level included: from the higher of the top and 0 to
    // the lower of the bottom and 0. So -1 to -3 gives 3 and not 2, and 4 to 1 gives 4 and not 3.
    for (const Case c : {Case{0, -3, 3}, Case{2, -3, 5}, Case{-1, -3, 3}, Case{4, 1, 4}, Case{0, 0, 0}})
        EXPECT_FLOAT_EQ(CPageOutBase::MaterialThickness(c.high, c.low), c.thickness)
            << c.high << " " << c.low;
    // The arguments are the level, the job's top and the job's bottom. The view points downward
    // when the level is at or below the bottom: -5 is below -3, but it is above -8 in the next
    // case.
    EXPECT_TRUE(CPageOutBase::SideViewDownward(-5, 0, -3));
    EXPECT_FALSE(CPageOutBase::SideViewDownward(-5, -6, -8)); // the job's top below the level
    EXPECT_FALSE(CPageOutBase::SideViewDownward(0, 2, -3));   // the level inside the job
    EXPECT_TRUE(CPageOutBase::SideViewDownward(-3, 0, -3));   // the level at the job's bottom
}

TEST_F(RouterPages, TheDownwardSideViewMatchesADrawingAtWorkedOutCoordinates) {
    CPageOutBase page;
    page.m_dRefLevel = -5;
    page.m_dHighZ = 0;
    page.m_dLowZ = -3;
    page.m_fThickness = 3;
    page.m_fToolTip = -1;
    // Both pictures start from the same white bitmap. It is larger than the 200 by 132 view, so
    // anything drawn past the view also shows up as a difference.
    auto picture = [](CDC& dc, CBitmap& bmp) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(220, 150, 1, 32, nullptr);
        dc.SelectObject(&bmp);
        dc.PatBlt(0, 0, 220, 150, WHITENESS);
    };
    CDC drawn, hand;
    CBitmap b1, b2;
    picture(drawn, b1);
    picture(hand, b2);
    page.DrawSideView(drawn, CRect(0, 0, 200, 132));

    // L 0, T 0, R 200, B 120; low -5, high 0: k = 24 px/mm; downward: y = (v + 5) x 24.
    hand.MoveTo(100, 0);
    hand.LineTo(100, 120);
    // Both blocks span the levels -3 to 0: (-3 + 5) x 24 = 48 and (0 + 5) x 24 = 120. They split
    // the right half of the view at x = 150.
    hand.FillSolidRect(CRect(100, 48, 150, 120), RGB(0, 0, 255));
    hand.FillSolidRect(CRect(150, 48, 200, 120), RGB(255, 0, 0));
    CPen red, black;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    hand.SelectObject(&red);
    // The order matters because two labels share y = 120: the text 0.000 is drawn over the earlier
    // 0 while the background mode is still the default opaque one.
    const std::pair<int, const char*> levels[4] = {{120, "0"}, {0, "-5.000"}, {120, "0.000"}, {48, "-3.000"}};
    for (auto [y, text] : levels) {
        hand.MoveTo(0, y);
        hand.LineTo(100, y);
        hand.TextOut(0, y + 2, text);
    }
    hand.SelectObject(&black);
    // Set only after the level labels. The tool tip label lies on the blue block and must leave
    // the colour behind its letters.
    hand.SetBkMode(TRANSPARENT);
    hand.MoveTo(100, 96); // tool tip -1: y = 4 x 24
    hand.LineTo(200, 96);
    // The outline starts and ends at the tip (175, 96), in the middle of the red block, because
    // Polyline does not close a figure by itself.
    const POINT tool[6] = {{175, 96}, {170, 91}, {170, 76}, {180, 76}, {180, 91}, {175, 96}};
    hand.Polyline(tool, 6);
    hand.TextOut(104, 98, "-1.000");
    int differences = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 220; ++x)
            differences += drawn.GetPixel(x, y) != hand.GetPixel(x, y);
    EXPECT_EQ(differences, 0);
    // Two blank pictures would also have no differences. This pixel lies inside the blue block and
    // away from the lines and labels, so it shows that something was drawn.
    EXPECT_EQ(drawn.GetPixel(120, 60), RGB(0, 0, 255));
}

TEST_F(RouterPages, OffsetsAreEnabledOnlyForTheOperatorsOffsetAndKeepTheirValues) {
    CPageEndPos end;
    // Set while the offset fields start disabled, so the last checks can tell whether a disabled
    // field loses its value on OK.
    end.m_fOffsetX = 4;
    CPageUseRoateAxis rotary;
    CPropertySheet sheet("Router");
    sheet.AddPage(&end);
    sheet.AddPage(&rotary);
    bool offAtStart = false, onAfter7 = false, offAfter3 = false, rotaryOff = false, rotaryOn = false;
    hook->Call([&](HWND) { offAtStart = !end.GetDlgItem(IDC_EP_X)->IsWindowEnabled(); });
    hook->SetCheck(1179, 1);
    // The member is already 7 while the sheet is still open, so the click itself moves the choice
    // into the page; OK is not needed for that.
    hook->Call([&](HWND) { onAfter7 = end.GetDlgItem(IDC_EP_X)->IsWindowEnabled() && end.m_nEndPos == 7; });
    hook->SetCheck(20220, 1);
    hook->Call([&](HWND) {
        offAfter3 = !end.GetDlgItem(IDC_EP_Y)->IsWindowEnabled() && end.m_nEndPos == 3;
        // A property page gets its window when it is first shown, so the rotary page must be made
        // active before its controls can be looked up.
        sheet.SetActivePage(1);
        rotaryOff = !rotary.GetDlgItem(IDC_RA_AXIS)->IsWindowEnabled();
    });
    hook->SetCheck(IDC_RA_ON, 1);
    hook->Call([&](HWND) { rotaryOn = rotary.GetDlgItem(IDC_RA_DIAMETER)->IsWindowEnabled(); });
    hook->Press(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(offAtStart);
    EXPECT_TRUE(onAfter7);
    EXPECT_TRUE(offAfter3);
    EXPECT_TRUE(rotaryOff);
    EXPECT_TRUE(rotaryOn);
    EXPECT_EQ(end.m_nEndPos, 3);
    // The end position finished at 3 with the offsets disabled, yet the 4 survived OK.
    EXPECT_FLOAT_EQ(end.m_fOffsetX, 4);
    EXPECT_EQ(rotary.m_bRotaryOn, 1);
}
