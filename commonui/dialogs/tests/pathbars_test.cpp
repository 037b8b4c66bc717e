// The split distance bars: the value, Enter and the message the open-path bar sends, recorded
// by a test main window.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/pathbars.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/ui/winapp.h"

using namespace editdlgtest;

namespace {

// A recording window stands in as the application's main window, so a command from a bar ends up
// in its list, where the tests count and read it. The fixture creates the application and that
// window before any bar, and Make gives a bar its buttons before placing the edit in slot 4. Enter
// is handed straight to PreTranslateMessage, since no message loop runs here. SplitDistOfText,
// which turns text into a distance, is tested alone.
struct Sent {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

class RecordingMain : public CWnd {
public:
    std::vector<Sent> sent;
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_COMMAND) sent.push_back({m, wp, lp});
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Leading digits count and the rest is dropped, so "3mm" is 3. Anything below 0.00001 gives 0.01,
// the limit itself is kept.
TEST(SplitDistOfText, SmallOrNoNumberGivesOneHundredth) {
    const struct {
        const char* text;
        double want;
    } rows[] = {{"", 0.01},         {"0", 0.01},          {"-2", 0.01}, {"abc", 0.01},
                {"0.000009", 0.01}, {"0.00001", 0.00001}, {"2.5", 2.5}, {"3mm", 3}};
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(SplitDistOfText(r.text), r.want) << '"' << r.text << '"';
}

class PathBars : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        app = std::make_unique<CWinApp>("pathbars");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr));
        app->m_pMainWnd = &main;
    }
    void TearDown() override {
        // The application lets go of the window before it is destroyed, so it does not point to a
        // dead one.
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        UnitFolder::TearDown();
    }
    template <class Bar> void Make(Bar& bar) {
        ASSERT_TRUE(bar.CreateEx(&main));
        // The separator at index 4 is the place the edit takes over.
        static const UINT ids[] = {40001, 40002, 40003, 40004, ID_SEPARATOR, 40005};
        ASSERT_TRUE(bar.SetButtons(ids, 6));
        bar.SetItemRect();
    }
    void Enter(CSplitDistToolBar& bar) {
        MSG m{};
        m.hwnd = bar.m_edit.m_hWnd;
        m.message = WM_KEYDOWN;
        m.wParam = VK_RETURN;
        bar.PreTranslateMessage(&m);
    }
    std::unique_ptr<CWinApp> app;
    RecordingMain main;
};

TEST_F(PathBars, StartValuesSitInSlotFour) {
    COpenRingEditToolBar open;
    CGravePathEditToolBar grave;
    Make(open);
    Make(grave);
    EXPECT_EQ(TextOf(open.m_hWnd, IDC_OPENRING_WIDTH), "3.00");
    EXPECT_EQ(TextOf(grave.m_hWnd, IDC_GRAVEPATH_DIST), "0.10");
    EXPECT_DOUBLE_EQ(open.GetSplitDist(), 3.0);
    EXPECT_DOUBLE_EQ(grave.GetSplitDist(), 0.1);
    UINT id = 0, style = 0;
    int width = 0;
    // The slot carries the edit's id but is still a separator, 72 wide.
    open.GetButtonInfo(4, id, style, width);
    EXPECT_EQ(id, UINT(IDC_OPENRING_WIDTH));
    EXPECT_TRUE(style & TBBS_SEPARATOR);
    EXPECT_EQ(width, 72);
    CRect slot, edit;
    open.GetItemRect(4, &slot);
    open.m_edit.GetWindowRect(&edit);
    // GetWindowRect gives screen coordinates and GetItemRect the bar's own, so one must be
    // converted first.
    open.ScreenToClient(&edit);
    EXPECT_EQ(edit.left, slot.left);
    EXPECT_EQ(edit.top, slot.top + (slot.Height() - 18) / 2);
    open.DestroyWindow();
    grave.DestroyWindow();
}

TEST_F(PathBars, EnterReformatsAndTheOpenPathBarAsksForTheWidth) {
    COpenRingEditToolBar open;
    CGravePathEditToolBar grave;
    Make(open);
    Make(grave);
    open.m_edit.SetWindowText("2.456");
    Enter(open);
    EXPECT_EQ(TextOf(open.m_hWnd, IDC_OPENRING_WIDTH), "2.46");
    // Nothing pumps messages in between, so the command must have been sent directly, not posted.
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].wp, WPARAM(34023));
    EXPECT_EQ(main.sent[0].lp, 0);

    grave.m_edit.SetWindowText("-1");
    Enter(grave);
    // The text is only reformatted and stays negative, while the value read from it falls back to
    // 0.01.
    EXPECT_EQ(TextOf(grave.m_hWnd, IDC_GRAVEPATH_DIST), "-1.00");
    EXPECT_DOUBLE_EQ(grave.GetSplitDist(), 0.01);
    EXPECT_EQ(main.sent.size(), 1u); // the tool-path bar sends nothing

    // another key, or Enter elsewhere, does nothing
    MSG m{};
    m.hwnd = open.m_edit.m_hWnd;
    m.message = WM_KEYDOWN;
    m.wParam = VK_ESCAPE;
    open.PreTranslateMessage(&m);
    // The first message had the right window and the wrong key, this one the reverse: both must
    // match.
    m.hwnd = main.m_hWnd;
    m.wParam = VK_RETURN;
    open.PreTranslateMessage(&m);
    EXPECT_EQ(main.sent.size(), 1u);
    open.DestroyWindow();
    grave.DestroyWindow();
}

} // namespace
