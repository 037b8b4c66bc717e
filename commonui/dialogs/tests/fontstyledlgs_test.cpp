// The character style dialogs through the modal test hook, with a main window that records
// the live style and alignment messages; the punctuation split and the angle conversion.
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/fontstyledlgs.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

// Drives the character style dialogs without a user and checks what they send and what they store.
// Steps are queued on the hook first, and DoModal then plays them in that order, ending with a
// press of OK or Cancel. Messages sent to the main window land in Recorder, which copies them into
// Sent entries for the test to compare afterwards. The last test calls the punctuation, alignment
// and angle helpers directly and needs no window.
struct Sent {
    UINT message;
    WPARAM wParam;
    std::vector<BYTE> data;
};

class Recorder : public CWnd {
public:
    std::vector<Sent> sent;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        // lParam points at wParam records of 20 bytes each. They are copied during the call
        // because the block belongs to the sender and the checks run after the dialog has closed.
        if (m == 0x408) {
            const BYTE* p = reinterpret_cast<const BYTE*>(lp);
            sent.push_back({m, wp, std::vector<BYTE>(p, p + 20 * wp)});
            return 0;
        }
        if (m == WM_ALIGNSTYLECHANGED) {
            sent.push_back({m, wp, {}});
            return 0;
        }
        // Other messages need the default handling, without which the window could not even be
        // created properly.
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Sends the dialog the notification that an up-down control gives before it moves. A negative
// delta raises the value: -1 turns 89 into 90 in the tests below.
void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

std::string TextOf(HWND dlg, int id) {
    char buf[256] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// Gives each test an application whose main window is the Recorder, so live messages from a dialog
// can be seen.
class StyleDialogs : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        // Five entries, A to E, which is the count the alignment list is later expected to show.
        std::ofstream(folder + "/English/dialog.ini")
            << "[TEXTALIGN]\r\nA=None\r\nB=Left\r\nC=Right\r\nD=Centre\r\nE=Justify\r\n";
        app = std::make_unique<CWinApp>("styles");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        app->m_pMainWnd = &main;
    }
    void TearDown() override {
        // The application lets go of the window before it is destroyed, so it does not keep a
        // pointer to a dead main window.
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        UnitFolder::TearDown();
    }
    std::unique_ptr<CWinApp> app;
    Recorder main;
};

TEST_F(StyleDialogs, ASpinNotchSendsOneRecordLiveAndTheAlignmentGoesOutAsItsBit) {
    CDlgFontDtail dlg;
    dlg.m_dRotate = 89;
    // Bit 2 is set in 0x0004, and the index is the bit's number plus one, so the list opens on
    // entry 3.
    dlg.m_nAlign = AlignIndexOfWord(0x0004);
    int shownAlign = -1, entries = 0;
    std::string rotation;
    hook->Call([&](HWND d) {
        shownAlign = int(::SendMessage(::GetDlgItem(d, IDC_FD_ALIGN), CB_GETCURSEL, 0, 0));
        entries = int(::SendMessage(::GetDlgItem(d, IDC_FD_ALIGN), CB_GETCOUNT, 0, 0));
        Spin(d, IDC_FD_SPIN_ROTATE, -1);
        rotation = TextOf(d, IDC_FD_ROTATE);
        Spin(d, IDC_FD_SPIN_SLANT, 2);
    });
    // These picks run after the spins above, so they account for the third and fourth message.
    // Entry 0 goes out as 0 and entry 4 as bit 3, 0x0008.
    hook->PickItem(IDC_FD_ALIGN, 0);
    hook->PickItem(IDC_FD_ALIGN, 4);
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(shownAlign, 3);
    EXPECT_EQ(entries, 5);
    // Two characters are compared, which leaves the number of decimals shown open.
    EXPECT_EQ(rotation.substr(0, 2), "90");
    ASSERT_EQ(main.sent.size(), 4u);
    // The expected record has its code in byte 0 and a double from byte 4 on; the other bytes must
    // be zero, since the whole block is compared.
    std::vector<BYTE> want(20, 0);
    const double rad = 90 * 3.14159265 / 180; // 1.570796325 within an ulp
    EXPECT_NEAR(rad, 1.570796325, 1e-15);
    want[0] = 9;
    std::memcpy(&want[4], &rad, 8);
    EXPECT_EQ(main.sent[0].message, 0x408u);
    EXPECT_EQ(main.sent[0].wParam, 1u);
    EXPECT_EQ(main.sent[0].data, want) << "code 9 and 90 x 3.14159265 / 180, byte for byte";
    double slant = 0;
    std::memcpy(&slant, main.sent[1].data.data() + 4, 8);
    EXPECT_EQ(main.sent[1].data[0], 8);
    // The slant starts at 0, so a delta of 2 gives -2 degrees, sent in radians under code 8.
    EXPECT_EQ(slant, -2 * 3.14159265 / 180);
    EXPECT_EQ(main.sent[2].message, UINT(WM_ALIGNSTYLECHANGED));
    EXPECT_EQ(main.sent[2].wParam, 0u);
    EXPECT_EQ(main.sent[3].wParam, 0x0008u);
}

TEST_F(StyleDialogs, TheSameNotchInTheRotateAndSlantDialogsSendsNothing) {
    CDlgFontRotate rotate;
    rotate.m_dRotate = 89;
    hook->Call([&](HWND d) { Spin(d, IDC_FD_SPIN_ROTATE, -1); });
    hook->Press(IDOK);
    ASSERT_EQ(rotate.DoModal(), IDOK);
    EXPECT_EQ(rotate.m_dRotate, 90);
    CDLgSetSlop slop;
    // 10.004 is rounded to 10.00 and the notch takes off 1, giving 9.0; without the rounding it
    // would be 9.004.
    slop.m_dSlant = 10.004;
    hook->Call([&](HWND d) { Spin(d, IDC_FD_SPIN_SLANT, 1); });
    hook->Press(IDOK);
    ASSERT_EQ(slop.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(slop.m_dSlant, 9.0) << "rounded to hundredths, then one notch";
    EXPECT_TRUE(main.sent.empty());
}

TEST_F(StyleDialogs, TheBoxSizeIsValidatedAndBoxOffGivesNoBorder) {
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"1000", true}, {"-1000", true}, {"1000.5", false}, {"-1000.5", false}};
    for (const Case& c : cases) {
        CDlgFontAddBorder dlg;
        hook->SetText(IDC_FB_SIZE, c.text);
        hook->Press(IDOK);
        // A refused size brings up a message box and leaves the dialog open, so the box has to be
        // answered and the dialog cancelled, or DoModal would not return.
        if (!c.accepted) {
            hook->AnswerBox(IDOK);
            hook->Press(IDCANCEL);
        }
        const INT_PTR r = dlg.DoModal();
        EXPECT_EQ(r == IDOK, c.accepted) << c.text;
        if (c.accepted) EXPECT_EQ(dlg.GetBoxValue(), std::atof(c.text)) << c.text;
    }
    CDlgFontAddBorder off;
    bool enabled = true;
    hook->SetText(IDC_FB_SIZE, "12");
    hook->SetCheck(IDC_FB_ON, 0);
    // Queued after the uncheck, so it sees the size field in the state that the uncheck left.
    hook->Call([&](HWND d) { enabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_FB_SIZE)); });
    hook->Press(IDOK);
    ASSERT_EQ(off.DoModal(), IDOK);
    EXPECT_FALSE(enabled);
    // The typed 12 is ignored once the box is off; -10000 is the value that stands for no border.
    EXPECT_EQ(off.GetBoxValue(), -10000.0);
}

TEST_F(StyleDialogs, SizeSpacingBaselineAndPunctuationExchangeTheirMembers) {
    CDlgSetFontSize size;
    size.m_fHeight = 40;
    size.m_fWidth = 30;
    size.m_nKind = 1;
    int absolute = 0;
    // Reads the second radio button before the next step presses the first, so it shows what
    // m_nKind = 1 selected on opening.
    hook->Call(
        [&](HWND d) { absolute = int(::SendMessage(::GetDlgItem(d, IDC_FS_KIND + 1), BM_GETCHECK, 0, 0)); });
    hook->Press(IDC_FS_KIND);
    hook->SetText(IDC_FS_HEIGHT, "12.5");
    hook->Press(IDOK);
    ASSERT_EQ(size.DoModal(), IDOK);
    EXPECT_EQ(absolute, 1);
    EXPECT_EQ(size.m_nKind, 0);
    EXPECT_FLOAT_EQ(size.m_fHeight, 12.5f);
    EXPECT_FLOAT_EQ(size.m_fWidth, 30);

    CDlgFontDist dist;
    hook->SetText(IDC_FD_ROWSPACE, "3");
    hook->SetText(IDC_FD_COLSPACE, "4");
    hook->Press(IDOK);
    ASSERT_EQ(dist.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dist.m_fRowSpace, 3);
    EXPECT_FLOAT_EQ(dist.m_fColSpace, 4);

    CDlgSetBasePos base;
    base.m_fBaseline = 1.234f;
    std::string shown;
    hook->Call([&](HWND d) { shown = TextOf(d, IDC_FD_BASELINE); });
    hook->Press(IDOK);
    ASSERT_EQ(base.DoModal(), IDOK);
    EXPECT_EQ(shown, "1.23");

    CDlgFlagSet flags;
    // The head string is left untouched in the dialog and must come back with the same double-byte
    // characters, while the tail is typed.
    flags.m_strHead = "\xA1\xA3\xA3\xAC";
    hook->SetText(IDC_FL_TAIL, "([");
    hook->Press(IDOK);
    ASSERT_EQ(flags.DoModal(), IDOK);
    EXPECT_EQ(std::string(flags.m_strHead.GetString()), "\xA1\xA3\xA3\xAC");
    EXPECT_EQ(std::string(flags.m_strTail.GetString()), "([");
    EXPECT_TRUE(main.sent.empty());
}

TEST(StyleHelpers, PunctuationSplitAndAlignmentIndex) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    } cases[] = {
        {"\xA1\xA3\xA3\xAC a",
         {"\xA1\xA3", "\xA3\xAC", "a"}}, // two double-byte characters, a blank, a letter
        {"!~\x7F\t", {"!", "~"}},        // 33 and 126 are the ends of the range
        {"a\xB0", {"a"}},                // a lead byte at the end is dropped
        {"\xB0 x", {"\xB0 ", "x"}},      // a lead byte takes the byte after it
        {"", {}},
    };
    for (const Case& c : cases) {
        CStringArray out;
        // A leftover entry shows that the split empties the array before filling it.
        out.Add("stale");
        SplitFlagString(CString(c.text), out);
        std::vector<std::string> got;
        for (int i = 0; i < out.GetSize(); ++i)
            got.push_back(out[i].GetString());
        EXPECT_EQ(got, c.want) << c.text;
    }
    // The highest set bit decides: 6 has bits 1 and 2 set and gives 3, just as 4 does, and 0x8000
    // gives 16. A word of 0 gives index 0.
    const std::pair<WORD, int> aligns[] = {{0, 0}, {1, 1}, {4, 3}, {6, 3}, {0x8000, 16}};
    for (auto [word, index] : aligns)
        EXPECT_EQ(AlignIndexOfWord(word), index) << word;
    EXPECT_EQ(FontDegToRad(90), 90 * 3.14159265 / 180);
    EXPECT_NE(FontDegToRad(90), 90 * M_PI / 180) << "the layout's pi, not the full one";
    // 1.570796325 is half of 3.14159265, so the way back uses the same shortened pi and gives 90.
    EXPECT_DOUBLE_EQ(FontRadToDeg(1.570796325), 90);
}

} // namespace
