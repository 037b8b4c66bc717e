// The mini frame.
#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/miniframe.h"

namespace {

// Creates a mini frame with no parent and checks the styles, title and rectangle it ends up with,
// then compares the system metrics for menu buttons and maximised windows.
TEST(MiniFrame, IsAFloatingToolWindowWithItsCaption) {
    CMiniFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "Controller", WS_SYSMENU | WS_CHILD, CRect(10, 20, 210, 170)));
    const DWORD style = DWORD(::GetWindowLong(frame.m_hWnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_CAPTION);
    // WS_CHILD was passed to Create, so the frame has to replace it with WS_POPUP.
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(DWORD(::GetWindowLong(frame.m_hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(::GetParent(frame.m_hWnd), nullptr);
    CString title;
    frame.GetWindowText(title);
    EXPECT_STREQ(title, "Controller");
    CRect r;
    frame.GetWindowRect(&r);
    // The corners survive unchanged, a window of 200 by 150 with its caption included.
    EXPECT_EQ(r, CRect(10, 20, 210, 170));
    EXPECT_TRUE(frame.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    frame.DestroyWindow();
}

TEST(MiniFrame, MenuButtonAndMaximisedMetrics) {
    EXPECT_GT(GetSystemMetrics(SM_CXMENUSIZE), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYMENUSIZE), 0);
    // Maximised means exactly the screen size, with no border added.
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CYMAXIMIZED), GetSystemMetrics(SM_CYSCREEN));
}

} // namespace
