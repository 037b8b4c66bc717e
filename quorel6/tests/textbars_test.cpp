// The font bar and the arrangement bar in the program's frame: their controls in their slots,
// the caret's settings shown by the font bar and its settings handed out for new text.
#include <cstring>

#include <gtest/gtest.h>

#include "commonui/view/viewmessages.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"

using namespace quorel6::test;

namespace {

using TextBars = ProgramApp;

// The bar controls are separate windows laid over empty toolbar slots, so nothing but the layout
// code keeps the two together. Each window rectangle is brought into the bar's client coordinates
// before it is compared with the slot.
TEST_F(TextBars, TheFrameHostsBothBarsWithTheirControlsInTheirSlots) {
    CFontToolBar& font = frame->m_wndFontBar;
    CArrangeToolBar& arrange = frame->m_wndArrangeBar;
    ASSERT_TRUE(font.GetSafeHwnd());
    ASSERT_TRUE(arrange.GetSafeHwnd());
    EXPECT_EQ(font.GetDlgCtrlID(), ID_BAR_FONT);
    EXPECT_EQ(arrange.GetDlgCtrlID(), ID_BAR_ARRANGE);
    EXPECT_EQ(font.GetCount(), 13);
    const struct {
        int slot;
        CWnd* ctrl;
    } places[] = {{0, &font.m_cmbLang},   {2, &font.m_cmbGroup},  {4, &font.m_cmbFace},
                  {8, &font.m_stcHeight}, {9, &font.m_cmbHeight}, {11, &font.m_stcWidth},
                  {12, &font.m_cmbWidth}};
    for (const auto& p : places) {
        CRect slot, win, ctrl;
        font.GetItemRect(p.slot, &slot);
        p.ctrl->GetWindowRect(&win);
        font.ScreenToClient(&win);
        EXPECT_EQ(slot.left, win.left) << p.slot;
        EXPECT_EQ(slot.Width(), win.Width()) << p.slot;
        // Centred vertically with integer division: a control 21 high in a slot 24 high sits (24 -
        // 21) / 2 = 1 below the slot's top.
        EXPECT_EQ(win.top, slot.top + (slot.Height() - win.Height()) / 2) << p.slot;
    }
    CRect kind, win;
    arrange.GetItemRect(0, &kind);
    arrange.m_cmbKind.GetWindowRect(&win);
    arrange.ScreenToClient(&win);
    EXPECT_EQ(kind.left, win.left);
    EXPECT_EQ(kind.Width(), 120);
    EXPECT_EQ(arrange.GetItemID(3), UINT(ID_ARRANGE_CURVEPARA));
}

TEST_F(TextBars, TheCaretsSettingsShowInTheFontBarAndNewTextTakesItsSettings) {
    EDITINFO caret{};
    caret.height = 12.5;
    caret.width = 8;
    // Font slots are marked -1 except slot 1, so the face read back from slot 1 at the end is the
    // one sent here.
    for (FONTSTRUCT& f : caret.fonts)
        f.kind = -1;
    caret.fonts[1].kind = 0;
    std::strcpy(caret.fonts[1].name, "DejaVu Sans");
    frame->SendMessage(WM_SETFONTINFO, 0, reinterpret_cast<LPARAM>(&caret));
    CString shown;
    frame->m_wndFontBar.m_cmbHeight.GetWindowText(shown);
    EXPECT_EQ(std::string(shown.GetString()).substr(0, 5), "12.50");

    frame->m_wndFontBar.m_cmbWidth.SetWindowText("6");
    EDITINFO fresh{};
    // Set before the request, so that a handler overwriting the page would be noticed.
    fresh.page = 3;
    frame->SendMessage(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&fresh));
    EXPECT_EQ(fresh.height, 12.5);
    // The edit holds the operator's unit and the record millimetres: with a factor of 10 the typed
    // 6 comes out as 60.
    EXPECT_NEAR(fresh.width, 6 * frame->m_wndFontBar.m_unit.dFactor, 1e-9);
    EXPECT_EQ(fresh.border, -10000.0);
    EXPECT_EQ(std::string(fresh.fonts[1].name), "DejaVu Sans");
    EXPECT_EQ(fresh.page, 3) << "the position stays the text set's";
}

} // namespace
