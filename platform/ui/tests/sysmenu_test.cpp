// The system menu of a top-level window: made once with Close, items added by the window,
// chosen as WM_SYSCOMMAND, dropped by a revert and with its window.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/tests/testwnd.h"

namespace {

TEST(SystemMenu, TheWindowsOwnItemsAreChosenAsSystemCommands) {
    std::vector<WPARAM> commands;
    uitest::FnWnd top([&](UINT m, WPARAM w, LPARAM, LRESULT& r) {
        if (m != WM_SYSCOMMAND) return false;
        commands.push_back(w);
        r = 0;
        return true;
    });
    ASSERT_TRUE(top.CreateTop());
    const HMENU menu = ::GetSystemMenu(top.m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(::GetSystemMenu(top.m_hWnd, FALSE), menu); // one per window
    ASSERT_EQ(::GetMenuItemCount(menu), 1);
    EXPECT_EQ(::GetMenuItemID(menu, 0), UINT(SC_CLOSE));
    ASSERT_TRUE(::AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(::AppendMenu(menu, MF_STRING, 16, "&About..."));
    ASSERT_TRUE(::AppendMenu(menu, MF_STRING | MF_GRAYED, 32, "Off"));
    const struct {
        UINT id;
        bool chosen;
    } cases[] = {{16, true}, {32, false}, {48, false}, {0, false}}; // own, disabled, missing, separator
    for (const auto& c : cases)
        EXPECT_EQ(platform::ui::ChooseSystemCommand(top.m_hWnd, c.id), c.chosen) << c.id;
    uitest::FnWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 5));
    EXPECT_EQ(::GetSystemMenu(child.m_hWnd, FALSE), nullptr);
    EXPECT_FALSE(platform::ui::ChooseSystemCommand(child.m_hWnd, SC_CLOSE));
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
    EXPECT_EQ(commands, (std::vector<WPARAM>{16}));

    // A revert drops the additions: the next menu is the standard one again.
    EXPECT_EQ(::GetSystemMenu(top.m_hWnd, TRUE), nullptr);
    EXPECT_FALSE(::IsMenu(menu));
    const HMENU fresh = ::GetSystemMenu(top.m_hWnd, FALSE);
    EXPECT_EQ(::GetMenuItemCount(fresh), 1);
    top.DestroyWindow();
    EXPECT_FALSE(::IsMenu(fresh)); // it went with its window
    EXPECT_EQ(::GetSystemMenu(top.m_hWnd, FALSE), nullptr);
}

} // namespace
