// Icons from a resource script, and a window's icons set and read by message.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/tests/testdir.h"
#include "platform/ui/icon.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// Reads two icon entries from a script, checks which handles and file paths they give, then sets
// those handles on a top-level window by message and reads them back. LoadIcon with a null module
// still finds the icons because the bundle was loaded first. The bundle is freed only after the
// window that holds its icons is gone.
TEST(Icons, LoadedFromTheScriptAndSetOnAWindow) {
    TestDir dir;
    dir.Write("icons.rcs", "ICON 128 \"program.xpm\"\nICON 129 \"/abs/other.xpm\"\n");
    // Only icons.rcs was written, so the .dll name here leads the loader to the script beside it.
    HINSTANCE bundle = AfxLoadResourceBundle(dir.Path("icons.dll").c_str());
    ASSERT_NE(bundle, nullptr);
    // No program.xpm is written either: a handle needs just the script entry, not a readable
    // image.
    const HICON program = ::LoadIcon(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(::LoadIcon(bundle, MAKEINTRESOURCE(128)), program); // one handle per file
    EXPECT_EQ(::LoadIcon(nullptr, MAKEINTRESOURCE(130)), nullptr);
    EXPECT_EQ(::LoadIcon(nullptr, nullptr), nullptr);
    std::string file;
    ASSERT_TRUE(platform::ui::IconFile(program, &file));
    EXPECT_EQ(file, dir.Path("program.xpm")); // beside the script
    const HICON other = ::LoadIcon(nullptr, MAKEINTRESOURCE(129));
    ASSERT_TRUE(platform::ui::IconFile(other, &file));
    EXPECT_EQ(file, "/abs/other.xpm");
    // The address of a local is non-null but was never returned by LoadIcon, so IconFile has to
    // refuse it.
    int notAnIcon = 0;
    EXPECT_FALSE(platform::ui::IconFile(reinterpret_cast<HICON>(&notAnIcon), &file));

    uitest::FnWnd top;
    ASSERT_TRUE(top.CreateTop());
    auto set = [&](WPARAM kind, HICON icon) {
        return reinterpret_cast<HICON>(
            ::SendMessage(top.m_hWnd, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
    };
    auto get = [&](WPARAM kind) {
        return reinterpret_cast<HICON>(::SendMessage(top.m_hWnd, WM_GETICON, kind, 0));
    };
    EXPECT_EQ(get(ICON_BIG), nullptr);
    EXPECT_EQ(set(ICON_BIG, program), nullptr); // the previous one
    EXPECT_EQ(set(ICON_SMALL, other), nullptr);
    EXPECT_EQ(get(ICON_BIG), program);
    EXPECT_EQ(get(ICON_SMALL), other); // the two kinds apart
    // With both kinds set, WindowIcon gives the big one.
    EXPECT_EQ(platform::ui::WindowIcon(top.m_hWnd), program);
    EXPECT_EQ(set(ICON_BIG, nullptr), program);
    EXPECT_EQ(get(ICON_BIG), nullptr);
    top.DestroyWindow();
    AfxFreeResourceBundle(bundle);
}

} // namespace
