// Dialog bars: a child of the frame made from a template, whose controls tell the bar.
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/dialogbar.h"
#include "platform/ui/tests/uitestbundle.h"

namespace {

struct DialogBars : uitest::WithDialogs {};

class Bar : public CDialogBar {
public:
    std::vector<std::pair<int, int>> commands; // (id, notification)

protected:
    // Logs each command before passing it on, so the entry is there whatever the base class does
    // with it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialogBar::OnCommand(wParam, lParam);
    }
};

TEST_F(DialogBars, ABarIsAChildWithTheTemplatesControlsAndGetsTheirCommands) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 300,
                               nullptr, nullptr));
    Bar bar;
    ASSERT_TRUE(bar.Create(&frame, 300, 0, 0xE805));
    EXPECT_EQ(bar.GetParent(), &frame);
    EXPECT_EQ(bar.GetDlgCtrlID(), 0xE805);
    const DWORD style = bar.GetStyle();
    EXPECT_TRUE((style & WS_CHILD) && (style & WS_VISIBLE));
    EXPECT_FALSE(style & (WS_POPUP | WS_CAPTION));
    // Template 300 is 200 x 100 dialog units.
    const RECT units = platform::ui::DialogUnitsToPixels(0, 0, 200, 100);
    EXPECT_EQ(bar.m_sizeDefault, CSize(units.right - units.left, units.bottom - units.top));
    ASSERT_NE(bar.GetDlgItem(1001), nullptr);
    // A button answers BM_CLICK by sending WM_COMMAND to its parent, and SendMessage returns only
    // after that, so the log can be read on the next line.
    bar.GetDlgItem(1017)->SendMessage(BM_CLICK);
    EXPECT_EQ(bar.commands, (std::vector<std::pair<int, int>>{{1017, BN_CLICKED}}));
    // The bar still has its window, so a second Create is refused even though the id is a new one.
    EXPECT_FALSE(bar.Create(&frame, 300, 0, 0xE806)); // once
    Bar missing;
    EXPECT_FALSE(missing.Create(&frame, 999, 0, 0xE807));
    EXPECT_EQ(missing.m_hWnd, nullptr);
    // The child's window goes before its parent's, while both local objects still exist.
    bar.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace
