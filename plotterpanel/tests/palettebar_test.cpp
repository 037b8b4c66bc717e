// The customisable palette toolbar: buttons offered in the customise session, the layout saved
// when it begins and restored by its reset, tooltip texts.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/newpalettebar.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

// Plays the toolbar's side of a customise session: a bar is created under a plain window, and
// notifications are sent to that parent, which passes them on to the bar. Buttons are built from a
// command id, with the picture index counted from 1000. Tests then compare the offered buttons,
// the notification results and the command ids left on the bar. Tooltip requests go to the bar
// directly.
TBBUTTON Button(int command) {
    TBBUTTON b{};
    b.iBitmap = command - 1000;
    b.idCommand = command;
    b.fsState = 4;
    return b;
}

class OfferingBar : public CNewPaletteBar {
public:
    void FillButtonInfo() override {
        // The count has to match the array: indices 0 to 2 are answered, and 3 is refused as past
        // the end.
        m_nButtonCount = 3;
        m_pButtons = new TBBUTTON[3]{Button(1000), Button(1001), Button(1002)};
    }
    CString GetButtonTextInfo(int i) override {
        return i == 1 ? CString("A text longer than the caller's") : "B";
    }
};

class Palette : public PanelFolder {
protected:
    void SetUp() override {
        PanelFolder::SetUp();
        // Settings kept under the user's configuration folder go to the temporary folder, so a
        // saved layout neither reaches nor depends on the real one.
        setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
        std::filesystem::create_directories(dir.Path("config"));
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "owner", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow();
        unsetenv("XDG_CONFIG_HOME");
        PanelFolder::TearDown();
    }
    // Reads the command ids from left to right, so a comparison checks both which buttons are
    // there and their order.
    static std::vector<int> Commands(CToolBarCtrl& bar) {
        std::vector<int> v;
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            TBBUTTON b{};
            bar.GetButton(i, &b);
            v.push_back(b.idCommand);
        }
        return v;
    }
    LRESULT Send(CToolBarCtrl& bar, UINT code, NMTOOLBAR& nm) {
        // Fills in the header as the control would, with its window, its id and the code, so the
        // parent can tell which bar is meant.
        nm.hdr = {bar.m_hWnd, UINT_PTR(bar.GetDlgCtrlID()), code};
        return parent.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
    CWnd parent;
};

TEST_F(Palette, ABarWithoutButtonsOffersNone) {
    CNewPaletteBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 77));
    bar.Customize();
    EXPECT_TRUE(bar.Offered().empty());
    bar.DestroyWindow();
}

TEST_F(Palette, OffersItsButtonsWithTextsCutToTheBuffer) {
    OfferingBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 77));
    bar.Customize();
    ASSERT_EQ(bar.Offered().size(), 3u);
    EXPECT_EQ(bar.Offered()[2].idCommand, 1002);
    char text[8];
    // Filled with x so that a missing terminator would show. Eight bytes hold seven characters and
    // the zero, which cuts the text to "A text ".
    std::memset(text, 'x', sizeof text);
    NMTOOLBAR nm{};
    nm.iItem = 1;
    nm.pszText = text;
    nm.cchText = int(sizeof text);
    EXPECT_EQ(Send(bar, TBN_GETBUTTONINFO, nm), 1);
    EXPECT_STREQ(text, "A text ");
    EXPECT_EQ(nm.tbButton.idCommand, 1001);
    nm.iItem = 3; // past the last
    EXPECT_EQ(Send(bar, TBN_GETBUTTONINFO, nm), 0);
    nm.iItem = -1;
    EXPECT_EQ(Send(bar, TBN_GETBUTTONINFO, nm), 0);
    // The qualified names call the base class's versions directly, whatever a derived bar
    // overrides.
    EXPECT_TRUE(bar.CToolBarCtrl::QueryInsert(0));
    EXPECT_TRUE(bar.CToolBarCtrl::QueryDelete(0));
    EXPECT_EQ(Send(bar, TBN_BEGINDRAG, nm), 0);
    bar.DestroyWindow();
}

TEST_F(Palette, ResetRestoresTheLayoutSavedWhenTheSessionBegan) {
    OfferingBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 77));
    const TBBUTTON b[3] = {Button(1000), Button(1001), Button(1002)};
    bar.AddButtons(3, b);
    bar.Customize(); // saves the layout; cancelled: nothing restored
    bar.DeleteButton(1);
    EXPECT_EQ(Commands(bar), (std::vector<int>{1000, 1002}));
    // A new session replaces the saved layout, so the reset below returns to two buttons and not
    // to the first three.
    bar.Customize(); // saves the changed layout again
    EXPECT_EQ(Commands(bar), (std::vector<int>{1000, 1002}));
    const TBBUTTON late = Button(1005);
    // The live bar is now 1005, 1000, 1002; the reset has to drop the late button and leave the
    // two saved ones.
    bar.InsertButton(0, &late);
    NMTOOLBAR nm{};
    EXPECT_EQ(Send(bar, TBN_RESET, nm), 1);
    EXPECT_EQ(Commands(bar), (std::vector<int>{1000, 1002}));
    bar.DestroyWindow();
}

TEST_F(Palette, TooltipTextsOfTheCommandIds) {
    CNewPaletteBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 200, 30), &parent, 77));
    TOOLTIPTEXTA a{};
    // The command id travels in the header's id field and selects the text.
    a.hdr = {parent.m_hWnd, 1005, TTN_NEEDTEXTA};
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&a));
    EXPECT_STREQ(a.szText, Text(1005));
    TOOLTIPTEXTW w{};
    w.hdr = {parent.m_hWnd, 1000, TTN_NEEDTEXTW};
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&w));
    WCHAR want[80] = {};
    // The stored text is in code page 936 and is converted here to get the expected wide text.
    MultiByteToWideChar(936, 0, Text(1000), -1, want, 80);
    // Compares the full buffers, tail included, which works because both start zeroed.
    EXPECT_TRUE(std::memcmp(w.szText, want, sizeof want) == 0);
    // This id yields no text, so the zeroed buffer has to stay empty.
    TOOLTIPTEXTA other{};
    other.hdr = {parent.m_hWnd, 1012, TTN_NEEDTEXTA};
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_STREQ(other.szText, "");
    bar.DestroyWindow();
}

} // namespace
