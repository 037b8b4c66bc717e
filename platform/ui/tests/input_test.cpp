// Input state: key state as of the message being handled, key repeat, capture with signed client
// coordinates, focus messages, the caret, and cursors with the wait cursor.
#include <string>
#include <vector>

#include <QImage>

#include "platform/base/paths.h"
#include "platform/ui/accel.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"

using platform::ui::PostInputMessage;
using uitest::FnWnd;

namespace {

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

bool AllWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) return false;
    return true;
}

} // namespace

TEST(KeyState, IsTheStateOfTheMessageBeingHandledAndRepeatsDoNotToggle) {
    std::vector<std::string> seen;
    FnWnd w([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == WM_KEYDOWN || msg == WM_KEYUP)
            seen.push_back(std::string(msg == WM_KEYDOWN ? "down " : "up ") + std::to_string(wp) +
                           (GetKeyState(static_cast<int>(wp)) < 0 ? " held" : " free") +
                           ((GetKeyState(VK_CAPITAL) & 1) ? " caps" : ""));
        return false;
    });
    ASSERT_TRUE(w.CreateTop());
    uitest::DrainQueue();
    // The whole press is queued before the first message is handled.
    PostInputMessage(w.m_hWnd, WM_KEYDOWN, VK_SHIFT, 1);
    PostInputMessage(w.m_hWnd, WM_KEYUP, VK_SHIFT, 1);
    // Caps Lock held down long enough to repeat: it toggles once.
    PostInputMessage(w.m_hWnd, WM_KEYDOWN, VK_CAPITAL, 1);
    PostInputMessage(w.m_hWnd, WM_KEYDOWN, VK_CAPITAL, 1 | (1u << 30));
    PostInputMessage(w.m_hWnd, WM_KEYUP, VK_CAPITAL, 1);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // nothing taken yet
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 16 held", "up 16 free", "down 20 held caps",
                                              "down 20 held caps", "up 20 free caps"}));
    // Press it again to leave Caps Lock off for the other tests.
    PostInputMessage(w.m_hWnd, WM_KEYDOWN, VK_CAPITAL, 1);
    PostInputMessage(w.m_hWnd, WM_KEYUP, VK_CAPITAL, 1);
    Pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST(Capture, SendsAllMouseInputToTheCaptorInItsSignedClientCoordinates) {
    std::vector<std::string> got;
    auto logger = [&](const char* name) {
        return [&got, name](UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
            if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP || msg == WM_CAPTURECHANGED)
                got.push_back(std::string(name) + (msg == WM_CAPTURECHANGED ? " lost" : "") +
                              (msg == WM_CAPTURECHANGED
                                   ? ""
                                   : " " + std::to_string(GET_X_LPARAM(lp)) + "," +
                                         std::to_string(GET_Y_LPARAM(lp)) + " mk" + std::to_string(wp)));
            return false;
        };
    };
    FnWnd a(logger("a")), b(logger("b"));
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP | WS_VISIBLE, 300, 200, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_POPUP | WS_VISIBLE, 10, 20, 100, 100, nullptr, nullptr));
    uitest::DrainQueue();
    a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &a);
    // A move over b at its client (5, 6) is a's (-285, -174).
    PostInputMessage(b.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, platform::ui::MouseLParam(5, 6));
    PostInputMessage(b.m_hWnd, WM_LBUTTONUP, MK_SHIFT, platform::ui::MouseLParam(7, 8));
    Pump();
    b.SetCapture(); // a is told it lost the capture
    ReleaseCapture();
    PostInputMessage(b.m_hWnd, WM_MOUSEMOVE, 0, platform::ui::MouseLParam(1, 2));
    Pump();
    EXPECT_EQ(got, (std::vector<std::string>{"a -285,-174 mk5", "a -283,-172 mk4", "a lost", "b lost",
                                             "b 1,2 mk0"}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Far outside the 16-bit range the coordinates stay at its ends.
    const LPARAM far = platform::ui::MouseLParam(-70000, 40000);
    EXPECT_EQ(GET_X_LPARAM(far), -32768);
    EXPECT_EQ(GET_Y_LPARAM(far), 32767);
}

TEST(Focus, TheOldWindowLosesItBeforeTheNewOneGetsItAndEachNamesTheOther) {
    std::vector<std::string> log;
    FnWnd top;
    ASSERT_TRUE(top.CreateTop());
    FnWnd one, two;
    auto record = [&](const char* name, FnWnd* other) {
        return [&log, name, other](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
                log.push_back(std::string(name) + (msg == WM_SETFOCUS ? " gets" : " loses") +
                              (reinterpret_cast<HWND>(wp) == other->m_hWnd ? " other" : " none"));
            return false;
        };
    };
    one.SetHandler(record("one", &two));
    two.SetHandler(record("two", &one));
    ASSERT_TRUE(one.CreateChild(&top, 1));
    ASSERT_TRUE(two.CreateChild(&top, 2));
    one.SetFocus();
    two.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &two);
    EXPECT_EQ(log, (std::vector<std::string>{"one gets none", "one loses other", "two gets other"}));
}

TEST(Caret, HidesNestAndIsNeverDrawnIntoTheSurface) {
    bool visibleWhilePainting = true;
    FnWnd w([&](UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(w.m_hWnd, &ps);
        visibleWhilePainting = platform::ui::CurrentCaret().visible();
        EndPaint(w.m_hWnd, &ps);
        r = 0;
        return true;
    });
    ASSERT_TRUE(w.CreateTop("caret", WS_POPUP | WS_VISIBLE));
    uitest::DrainQueue();
    w.CreateSolidCaret(GetSystemMetrics(SM_CXBORDER), 20);
    EXPECT_FALSE(platform::ui::CurrentCaret().visible()); // made hidden
    w.ShowCaret();
    EXPECT_TRUE(platform::ui::CurrentCaret().visible());
    CWnd::SetCaretPos(CPoint(30, 40));
    w.HideCaret();
    w.HideCaret();
    w.ShowCaret();
    EXPECT_FALSE(platform::ui::CurrentCaret().visible()); // two hides need two shows
    w.ShowCaret();
    EXPECT_TRUE(platform::ui::CurrentCaret().visible());
    w.ShowCaret(); // one show too many changes nothing
    w.HideCaret();
    EXPECT_FALSE(platform::ui::CurrentCaret().visible());
    w.ShowCaret();
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_FALSE(visibleWhilePainting);
    EXPECT_TRUE(platform::ui::CurrentCaret().visible()); // shown again by EndPaint
    const platform::ui::CaretInfo c = platform::ui::CurrentCaret();
    EXPECT_EQ(c.owner, w.m_hWnd);
    EXPECT_EQ(c.pos.x, 30);
    EXPECT_EQ(c.size.cx, 1);
    EXPECT_EQ(c.size.cy, 20);
    ASSERT_NE(w.GetSurface(), nullptr);
    EXPECT_TRUE(AllWhite(*w.GetSurface()));
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(ShowCaret(w.m_hWnd));
}

TEST(Cursor, IsRecordedByIdAndTheWaitCursorEndsWithTheCommand) {
    using platform::ui::CursorId;
    const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_CROSS), cross);
    EXPECT_EQ(CursorId(cross).number, 32515u);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(30983)), nullptr); // not a standard cursor
    // A resource cursor is found in the chain and recorded by its id.
    HINSTANCE bundle =
        AfxLoadResourceBundle((platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\commonuirc.dll").c_str());
    ASSERT_NE(bundle, nullptr);
    bool fromResource = false;
    const HCURSOR drag = LoadCursor(bundle, MAKEINTRESOURCE(30983));
    EXPECT_EQ(CursorId(drag, &fromResource).number, 30983u);
    EXPECT_TRUE(fromResource);
    EXPECT_EQ(LoadCursor(bundle, MAKEINTRESOURCE(30984)), nullptr);
    std::string file;
    POINT hot{};
    ASSERT_TRUE(platform::ui::CursorFile(drag, &file, &hot));
    EXPECT_EQ(file, std::string(SUITE_TEST_DATA) + "/English/cursors/cross.cur");
    EXPECT_EQ(hot.x, 7);
    EXPECT_EQ(hot.y, 7);
    EXPECT_FALSE(platform::ui::CursorFile(cross, &file));
    CWinApp app("cursors");
    EXPECT_EQ(app.LoadCursor(30983), drag); // through the search
    EXPECT_EQ(app.LoadStandardCursor(IDC_CROSS), cross);
    AfxFreeResourceBundle(bundle);
    SetCursor(cross);
    std::vector<UINT> during;
    FnWnd frame([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg != WM_COMMAND || LOWORD(wp) != 100) return false;
        CWaitCursor wait;
        during.push_back(CursorId(GetCursor()).number);
        { CWaitCursor nested; }
        during.push_back(CursorId(GetCursor()).number); // still waiting
        SetCursor(cross);                               // a box changed it meanwhile
        wait.Restore();
        during.push_back(CursorId(GetCursor()).number);
        return true;
    });
    ASSERT_TRUE(frame.CreateTop());
    frame.SendMessage(WM_COMMAND, 100, 0);
    EXPECT_EQ(during, (std::vector<UINT>{32514, 32514, 32514}));
    EXPECT_EQ(GetCursor(), cross);
    SetCursor(nullptr);
}

// A window closed by a key (Ctrl+F4) while the rest of the press waits in the queue: the keys
// released meanwhile are free afterwards, one pressed meanwhile is held until its release, and an
// accelerator needing other modifiers (Alt+F4) then finds its entry.
TEST(KeyState, TheKeysOfTheInputAWindowLeavesUnreadAreTakenWhenItGoes) {
    struct Case {
        const char* what;
        std::vector<std::pair<UINT, WPARAM>> after; // queued for the closing window after Ctrl+F4
        std::vector<std::pair<int, bool>> held;     // key, held once the window is gone
    };
    const std::vector<Case> cases = {
        {"both released", {{WM_KEYUP, VK_F4}, {WM_KEYUP, VK_CONTROL}}, {{VK_CONTROL, false}, {VK_F4, false}}},
        {"Ctrl released first",
         {{WM_KEYUP, VK_CONTROL}, {WM_KEYUP, VK_F4}},
         {{VK_CONTROL, false}, {VK_F4, false}}},
        {"F4 only released", {{WM_KEYUP, VK_F4}}, {{VK_CONTROL, true}, {VK_F4, false}}},
        {"Shift pressed after",
         {{WM_KEYUP, VK_F4}, {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, VK_SHIFT}},
         {{VK_CONTROL, false}, {VK_SHIFT, true}}},
    };
    ACCEL exit{FVIRTKEY | FALT, VK_F4, 57665};
    HACCEL table = CreateAcceleratorTable(&exit, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FnWnd other;
        ASSERT_TRUE(other.CreateTop("other"));
        FnWnd closing([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_KEYDOWN && wp == VK_F4 && GetKeyState(VK_CONTROL) < 0) {
                ::SetFocus(other.m_hWnd);
                closing.DestroyWindow();
                return true;
            }
            return false;
        });
        ASSERT_TRUE(closing.CreateTop("closing"));
        ::SetFocus(closing.m_hWnd);
        uitest::DrainQueue();
        PostInputMessage(closing.m_hWnd, WM_KEYDOWN, VK_CONTROL, 1);
        PostInputMessage(closing.m_hWnd, WM_KEYDOWN, VK_F4, 1);
        for (const auto& [msg, vk] : c.after)
            PostInputMessage(closing.m_hWnd, msg, vk, 1);
        Pump();
        ASSERT_EQ(closing.m_hWnd, nullptr);
        for (const auto& [vk, held] : c.held)
            EXPECT_EQ(GetKeyState(vk) < 0, held) << vk;
        // Every key comes up on the window that has the keyboard now.
        for (int vk : {VK_CONTROL, VK_F4, VK_SHIFT})
            PostInputMessage(other.m_hWnd, WM_KEYUP, WPARAM(vk), 1);
        Pump();
        // Alt+F4 on it: the exit entry, with no modifier left over from the closed window.
        PostInputMessage(other.m_hWnd, WM_KEYDOWN, VK_MENU, 1);
        PostInputMessage(other.m_hWnd, WM_SYSKEYDOWN, VK_F4, 1);
        int translated = 0;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_SYSKEYDOWN) translated += TranslateAccelerator(other.m_hWnd, table, &m);
        EXPECT_EQ(translated, 1);
        PostInputMessage(other.m_hWnd, WM_KEYUP, VK_MENU, 1);
        Pump();
        other.DestroyWindow();
    }
    DestroyAcceleratorTable(table);
}
