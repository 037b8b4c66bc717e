// The system menu: a window's own copy, added to by the program, opened by Alt+Space from any of
// its children, its choice coming back as WM_SYSCOMMAND; gone with the window.
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// Exercises the menu that a window with WS_SYSMENU owns: fetching it, extending it, choosing from
// it and losing it. The fixture pairs a top window that records each WM_SYSCOMMAND with a child
// that has no such menu. A key sent to the child leads to the top window, whose menu is handed to
// an installed chooser, and the chosen id ends up in the recorded list. The last test picks ids
// directly with ChooseSystemCommand and pumps the queue before it looks at what arrived.
constexpr UINT kAbout = 0x0010;

struct SysMenu : ::testing::Test {
    std::vector<WPARAM> commands;
    uitest::FnWnd top{[this](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        // Recording only: returning false lets default processing go on, and that is what opens
        // the menu on SC_KEYMENU and destroys the window on SC_CLOSE.
        if (m == WM_SYSCOMMAND) commands.push_back(wp);
        return false;
    }};
    uitest::FnWnd child;
    void SetUp() override {
        ASSERT_TRUE(top.CreateTop("top", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
        ASSERT_TRUE(child.CreateChild(&top, 7));
    }
    // A chooser may hold references to locals of the test body, which are gone by now, so it must
    // not stay installed for the next test.
    void TearDown() override { platform::ui::SetPopupMenuChooser({}); }
};

} // namespace

TEST_F(SysMenu, EachWindowWithTheStyleHasOneCopyThatRevertDrops) {
    HMENU sys = ::GetSystemMenu(top.m_hWnd, FALSE);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(::GetSystemMenu(top.m_hWnd, FALSE), sys);
    ASSERT_EQ(::GetMenuItemCount(sys), 1);
    EXPECT_EQ(::GetMenuItemID(sys, 0), UINT(SC_CLOSE));
    EXPECT_EQ(top.GetSystemMenu(FALSE)->m_hMenu, sys);
    // A child, or a window without the style, has none.
    EXPECT_EQ(::GetSystemMenu(child.m_hWnd, FALSE), nullptr);
    uitest::FnWnd plain;
    ASSERT_TRUE(plain.CreateTop("plain", WS_POPUP | WS_CAPTION));
    EXPECT_EQ(::GetSystemMenu(plain.m_hWnd, FALSE), nullptr);
    // TRUE discards the window's copy and returns null, so the old handle is dead; the next call
    // with FALSE builds a new menu.
    EXPECT_EQ(::GetSystemMenu(top.m_hWnd, TRUE), nullptr);
    EXPECT_FALSE(::IsMenu(sys));
    HMENU again = ::GetSystemMenu(top.m_hWnd, FALSE);
    ASSERT_NE(again, nullptr);
    top.DestroyWindow();
    EXPECT_FALSE(::IsMenu(again));
}

TEST_F(SysMenu, AltSpaceInAChildOpensTheTopMenuAndTheChoiceComesBack) {
    CMenu* sys = top.GetSystemMenu(FALSE);
    ASSERT_NE(sys, nullptr);
    sys->AppendMenu(MF_SEPARATOR);
    sys->AppendMenu(MF_STRING, kAbout, "About...");
    HMENU shown = nullptr;
    HWND owner = nullptr;
    UINT pick = kAbout;
    // Takes the user's place. It captures `pick` by reference, so a later change of `pick` alters
    // the choice without installing it again.
    platform::ui::SetPopupMenuChooser([&](HMENU m, POINT, HWND o) {
        shown = m;
        owner = o;
        return pick;
    });
    child.SendMessage(WM_SYSCHAR, ' ', 0);
    EXPECT_EQ(shown, sys->m_hMenu);
    EXPECT_EQ(owner, top.m_hWnd);
    // The first entry is the request to open the menu, the second the item chosen from it.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU, kAbout}));
    // Another key, or nothing chosen, gives no command.
    commands.clear();
    child.SendMessage(WM_SYSCHAR, 'x', 0);
    // Zero means that nothing was chosen. The request to open is still recorded, so exactly one
    // SC_KEYMENU is expected, and 'x' has added nothing.
    pick = 0;
    child.SendMessage(WM_SYSCHAR, ' ', 0);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU}));
    // The close item closes the window.
    pick = SC_CLOSE;
    top.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
    EXPECT_FALSE(::IsWindow(top.m_hWnd));
}

TEST(SystemMenu, TheWindowsOwnItemsAreChosenAsSystemCommands) {
    std::vector<WPARAM> commands;
    // Unlike the fixture's handler, this one consumes the command, so default processing never
    // acts on it.
    uitest::FnWnd top([&](UINT m, WPARAM w, LPARAM, LRESULT& r) {
        if (m != WM_SYSCOMMAND) return false;
        commands.push_back(w);
        r = 0;
        return true;
    });
    ASSERT_TRUE(top.CreateTop("test", WS_POPUP | WS_SYSMENU));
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
    // Pumped first so that commands waiting in the queue are counted too; of the five choices
    // tried, only 16 may have left one.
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
