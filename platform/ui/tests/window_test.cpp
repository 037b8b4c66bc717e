// Windows: creation, the tree, destruction, text, geometry, state, properties and handles.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gdi/dc.h"
#include "platform/base/fd.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/tests/testwnd.h"

using uitest::FnWnd;

namespace {

// Logs the messages a window gets, by name where the test cares.
std::string Name(UINT m) {
    // Messages that aren't listed give an empty name, which LogWnd skips. This keeps the exact log
    // comparisons below independent of other messages a window receives.
    switch (m) {
    case WM_NCCREATE:
        return "NCCREATE";
    case WM_CREATE:
        return "CREATE";
    case WM_SIZE:
        return "SIZE";
    case WM_MOVE:
        return "MOVE";
    case WM_SHOWWINDOW:
        return "SHOWWINDOW";
    case WM_DESTROY:
        return "DESTROY";
    case WM_NCDESTROY:
        return "NCDESTROY";
    case WM_PARENTNOTIFY:
        return "PARENTNOTIFY";
    case WM_ENABLE:
        return "ENABLE";
    default:
        return "";
    }
}

// Writes each named message to a log before default processing, so entries stand in order of
// arrival even when handling one message sends another. Several windows can share a log and are
// told apart by their tags. The log is only pointed to and is still written during destruction, so
// it must be declared before the windows.
class LogWnd : public CWnd {
public:
    LogWnd(std::string tag, std::vector<std::string>* log) : m_tag(std::move(tag)), m_log(log) {}
    bool postNcDestroyRan = false;
    HWND handleDuringCreate = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const std::string n = Name(message);
        if (!n.empty()) m_log->push_back(m_tag + ":" + n);
        // Read during the first message, to show that the object already knows its handle at that
        // point.
        if (message == WM_NCCREATE) handleDuringCreate = m_hWnd;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override {
        postNcDestroyRan = true;
        m_log->push_back(m_tag + ":PostNcDestroy");
    }

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
};

// For a child window, CreateEx takes the control id in its menu parameter; the id is widened to
// pointer size before the cast.
HMENU Id(UINT id) {
    return reinterpret_cast<HMENU>(static_cast<uintptr_t>(id));
}

} // namespace

TEST(Window, IsAttachedBeforeItsFirstMessageAndGetsCreationMessagesInOrder) {
    std::vector<std::string> log;
    LogWnd w("w", &log);
    ASSERT_TRUE(w.CreateEx(0, nullptr, "title", WS_POPUP | WS_VISIBLE, 10, 20, 100, 50, nullptr, nullptr));
    EXPECT_EQ(w.handleDuringCreate, w.m_hWnd);
    EXPECT_EQ(log, (std::vector<std::string>{"w:NCCREATE", "w:CREATE", "w:SIZE", "w:MOVE", "w:SHOWWINDOW"}));
    EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
    EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
    char cls[64];
    EXPECT_GT(GetClassName(w.m_hWnd, cls, sizeof cls), 0);
    // Handles are 32-bit values.
    EXPECT_LE(reinterpret_cast<uintptr_t>(w.m_hWnd), 0xFFFFFFFFu);
    // An unknown class or a child without a parent is refused.
    CWnd bad;
    EXPECT_FALSE(bad.CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_FALSE(bad.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_EQ(bad.m_hWnd, nullptr);
    // The window is still visible and may have a paint pending. WM_PAINT keeps coming back until
    // the area is validated, which DrainQueue does.
    uitest::DrainQueue();
}

TEST(Window, CreationRefusedByWmCreateLeavesNoWindow) {
    FnWnd w([](UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_CREATE) return false;
        // -1 as the answer to WM_CREATE cancels the creation. The handler must also return true,
        // or default processing would supply the result instead.
        r = -1;
        return true;
    });
    // Comparing the counts shows that the half-made window is gone altogether, not merely detached
    // from its object.
    const int before = platform::ui::ThreadWindowCount();
    EXPECT_FALSE(w.CreateTop());
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(platform::ui::ThreadWindowCount(), before);
}

TEST(Window, TreeQueriesFollowIdsZOrderParentsAndOwners) {
    FnWnd top, popup, overlapped, a, b, c;
    ASSERT_TRUE(top.CreateTop("top", WS_POPUP));
    ASSERT_TRUE(a.CreateChild(&top, 1));
    ASSERT_TRUE(b.CreateChild(&top, 2));
    ASSERT_TRUE(c.CreateChild(&b, 3));
    // The window passed as owner is the child `a`; the popup check below expects its top-level
    // window instead.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 10, 10, a.m_hWnd, nullptr));
    ASSERT_TRUE(overlapped.CreateEx(0, nullptr, "o", WS_OVERLAPPED, 0, 0, 10, 10, top.m_hWnd, nullptr));

    EXPECT_EQ(top.GetDlgItem(2), &b);
    EXPECT_EQ(top.GetDlgItem(3), nullptr); // only direct children
    EXPECT_EQ(b.GetDlgItem(3), &c);
    EXPECT_EQ(c.GetDlgCtrlID(), 3);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a); // children in creation order
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    EXPECT_EQ(b.GetWindow(GW_HWNDNEXT), nullptr);
    EXPECT_EQ(b.GetWindow(GW_HWNDPREV), &a);
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_EQ(top.GetParent(), nullptr);
    // The owner of a popup is the top-level window of the window given.
    EXPECT_EQ(popup.GetParent(), &top);
    // GetParent answers with the parent of a child or the owner of a popup. An overlapped window
    // counts as neither, so its owner shows only through GetOwner.
    EXPECT_EQ(overlapped.GetParent(), nullptr);
    EXPECT_EQ(overlapped.GetOwner(), &top);
    EXPECT_TRUE(top.IsChild(&c));
    EXPECT_FALSE(c.IsChild(&top));
    EXPECT_EQ(c.GetTopLevelParent(), &top);
    // New top-level windows go on top of the desktop's children.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), overlapped.m_hWnd);

    // A window made without a CWnd gets a wrapper that stays the same.
    HWND raw = CreateWindowEx(0, nullptr, "raw", WS_CHILD, 0, 0, 5, 5, top.m_hWnd, Id(9), nullptr, nullptr);
    ASSERT_NE(raw, nullptr);
    CWnd* wrapper = CWnd::FromHandle(raw);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CWnd::FromHandle(raw), wrapper);
    // The permanent lookup finds only objects that are attached to their window, not a wrapper
    // made on demand by FromHandle.
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_EQ(wrapper->m_hWnd, raw);
    EXPECT_EQ(wrapper->GetDlgCtrlID(), 9);
}

TEST(Window, DestroySendsDestroyDownwardsAndNcDestroyUpwards) {
    std::vector<std::string> log;
    LogWnd parent("p", &log), child("c", &log), grandchild("g", &log);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, Id(1)));
    ASSERT_TRUE(
        grandchild.CreateEx(WS_EX_NOPARENTNOTIFY, nullptr, "", WS_CHILD, 0, 0, 5, 5, child.m_hWnd, Id(2)));
    // Destruction sets the objects' m_hWnd to null, so the handles are copied for the checks on
    // the dead windows.
    const HWND ph = parent.m_hWnd, ch = child.m_hWnd;
    parent.SetTimer(1, 100, nullptr);
    parent.PostMessage(WM_USER, 0, 0);
    child.PostMessage(WM_USER, 0, 0);
    // Creation has already filled the log; only the messages of the destruction are compared.
    log.clear();
    EXPECT_TRUE(parent.DestroyWindow());
    // WM_DESTROY goes from the parent down, so each window hears of it while its children still
    // exist. WM_NCDESTROY then starts at the deepest window, each followed at once by its
    // PostNcDestroy. No PARENTNOTIFY appears, although `c` was made without WS_EX_NOPARENTNOTIFY:
    // a child that goes down with its parent doesn't report it.
    const std::vector<std::string> expected{"p:DESTROY",       "c:DESTROY",       "g:DESTROY",
                                            "g:NCDESTROY",     "g:PostNcDestroy", "c:NCDESTROY",
                                            "c:PostNcDestroy", "p:NCDESTROY",     "p:PostNcDestroy"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(ph));
    EXPECT_FALSE(IsWindow(ch));
    // Sending to a dead handle gives 0 and reaches no object.
    EXPECT_EQ(::SendMessage(ch, WM_USER, 0, 0), 0);
    // Its posted messages and timers went with it.
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    EXPECT_FALSE(KillTimer(ph, 1));
    EXPECT_FALSE(parent.DestroyWindow());
}

TEST(Window, ADestroyedObjectTakesItsWindowAlong) {
    HWND h;
    {
        FnWnd w;
        ASSERT_TRUE(w.CreateTop());
        h = w.m_hWnd;
        EXPECT_TRUE(IsWindow(h));
    }
    EXPECT_FALSE(IsWindow(h));
    // An entry left in the handle map would lead to an object that no longer exists.
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

TEST(Window, TextRoundTripsAndIsCutWithoutSplittingACharacter) {
    FnWnd w;
    ASSERT_TRUE(w.CreateTop("\xD6\xD0\xCE\xC4 ok")); // "中文 ok" in GBK
    CString s;
    w.GetWindowText(s);
    EXPECT_EQ(s, "\xD6\xD0\xCE\xC4 ok");
    // The length is in bytes: two characters of two bytes each, plus the blank, 'o' and 'k'.
    EXPECT_EQ(w.GetWindowTextLength(), 7);
    struct Case {
        int size;
        // The size includes the terminating zero. Size 4 leaves 3 bytes, and the third would be
        // the first half of the second character, so only one character is copied. Size 2 leaves
        // half a character, so the result is empty.
        const char* expected;
    } cases[] = {{1, ""},
                 {2, ""},
                 {3, "\xD6\xD0"},
                 {4, "\xD6\xD0"},
                 {5, "\xD6\xD0\xCE\xC4"},
                 {100, "\xD6\xD0\xCE\xC4 ok"}};
    for (const Case& c : cases) {
        char buf[100];
        // Filled with 'x' so that a missing terminating zero shows up in the comparison.
        std::fill(std::begin(buf), std::end(buf), 'x');
        const int n = w.GetWindowText(buf, c.size);
        EXPECT_STREQ(buf, c.expected) << "size " << c.size;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
    w.SetWindowText("");
    EXPECT_EQ(w.GetWindowTextLength(), 0);
    EXPECT_EQ(GetWindowTextLength(nullptr), 0);
}

TEST(Window, ClientRectFollowsTheStyleAndAdjustWindowRectExIsItsInverse) {
    struct Case {
        DWORD style, exStyle;
    } cases[] = {{WS_POPUP, 0},
                 {WS_POPUP | WS_BORDER, 0},
                 {WS_OVERLAPPEDWINDOW, 0},
                 {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW},
                 {WS_POPUP | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE}};
    for (const Case& c : cases) {
        RECT want{0, 0, 300, 200};
        // Starts as the wanted client area and is grown outwards by the frame, so left and top
        // become zero or negative.
        RECT outer = want;
        ASSERT_TRUE(AdjustWindowRectEx(&outer, c.style, FALSE, c.exStyle));
        FnWnd w;
        ASSERT_TRUE(w.CreateEx(c.exStyle, nullptr, "", c.style, 40, 30, outer.right - outer.left,
                               outer.bottom - outer.top, nullptr, nullptr));
        RECT client;
        w.GetClientRect(&client);
        EXPECT_EQ(client.right, 300) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 200) << std::hex << c.style;
        // The client origin on the screen is the window's corner plus the frame.
        POINT p{0, 0};
        w.ClientToScreen(&p);
        // Subtracting a negative left edge moves the point inwards: with a border of one pixel,
        // outer.left is -1 and the client starts at 41.
        EXPECT_EQ(p.x, 40 - outer.left);
        EXPECT_EQ(p.y, 30 - outer.top);
        // The y offset is negative, a point above the client area, to show that the conversion
        // doesn't clip.
        POINT back{p.x + 7, p.y - 3};
        w.ScreenToClient(&back);
        EXPECT_EQ(back.x, 7);
        EXPECT_EQ(back.y, -3);
        QImage* surface = w.GetSurface();
        ASSERT_NE(surface, nullptr);
        // The surface covers the client area only; the frame isn't part of it.
        EXPECT_EQ(surface->size(), QSize(300, 200));
    }
}

TEST(Window, PointsFindTheDeepestVisibleWindowRightAndBottomEdgesExcluded) {
    FnWnd top, child;
    // Placed far out because one check below expects no window at all just past the right edge, so
    // nothing else may lie there.
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "far", WS_POPUP | WS_VISIBLE, 3000, 3000, 100, 100, nullptr, nullptr));
    // On the screen the child covers x from 3010 to 3039 and y from 3020 to 3059; 3010 + 30 = 3040
    // is the first column outside it.
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, top.m_hWnd, Id(1)));
    EXPECT_EQ(WindowFromPoint(POINT{3010, 3020}), child.m_hWnd);
    EXPECT_EQ(WindowFromPoint(POINT{3039, 3059}), child.m_hWnd);
    EXPECT_EQ(WindowFromPoint(POINT{3040, 3020}), top.m_hWnd);
    EXPECT_EQ(WindowFromPoint(POINT{3099, 3099}), top.m_hWnd);
    EXPECT_EQ(WindowFromPoint(POINT{3100, 3050}), nullptr);
    // This call takes client coordinates of the parent. A point inside the parent but on no child
    // gives the parent itself, and one outside the parent gives null.
    EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{10, 20}), child.m_hWnd);
    EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{9, 20}), top.m_hWnd);
    EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{39, 59}), child.m_hWnd);
    EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{40, 59}), top.m_hWnd);
    EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{39, 60}), top.m_hWnd);
    EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{100, 5}), nullptr);
    uitest::DrainQueue();
}

TEST(Window, ModifyStyleChangesOnlyWhatDiffersAndReportsIt) {
    FnWnd w;
    ASSERT_TRUE(w.CreateTop("style", WS_POPUP));
    RECT client;
    EXPECT_TRUE(w.ModifyStyle(0, WS_BORDER));
    EXPECT_EQ(w.GetStyle() & WS_BORDER, static_cast<DWORD>(WS_BORDER));
    // The result tells whether a bit really changed; setting one that is already set counts as no
    // change.
    EXPECT_FALSE(w.ModifyStyle(0, WS_BORDER)); // nothing to change
    w.GetClientRect(&client);
    EXPECT_EQ(client.right, 198); // the border takes a pixel on each side
    EXPECT_TRUE(w.ModifyStyleEx(0, WS_EX_CLIENTEDGE));
    EXPECT_EQ(w.GetExStyle(), static_cast<DWORD>(WS_EX_CLIENTEDGE));
    // The same holds for removal: the tool window bit was never set.
    EXPECT_FALSE(w.ModifyStyleEx(WS_EX_TOOLWINDOW, 0));
    w.GetClientRect(&client);
    // The client edge takes two more pixels on each side: 198 - 4 = 194.
    EXPECT_EQ(client.right, 194);
    // The earlier calls pass no SWP_FRAMECHANGED, and the client area followed them all the same;
    // this one passes it, and the width must come back to 200 once both styles are gone.
    EXPECT_TRUE(w.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED));
    EXPECT_EQ(w.GetStyle() & WS_BORDER, 0u);
    EXPECT_TRUE(w.ModifyStyleEx(WS_EX_CLIENTEDGE, 0));
    w.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    uitest::DrainQueue();
}

TEST(Window, TheSurfaceFollowsTheClientSizeAndKeepsItsPixels) {
    FnWnd w;
    ASSERT_TRUE(w.CreateTop());
    QImage* s = w.GetSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format(), QImage::Format_RGB32);
    EXPECT_EQ(s->size(), QSize(200, 100));
    EXPECT_EQ(s->pixel(0, 0), 0xFFFFFFFFu);
    s->setPixel(5, 5, 0xFF102030u);
    // Wider but lower, from 200x100 to 300x50. The pixel at (5, 5) lies in both sizes and must
    // survive, while (250, 10) exists only in the new one.
    w.MoveWindow(0, 0, 300, 50);
    EXPECT_EQ(w.GetSurface(), s); // the same image object: DCs hold on to it
    EXPECT_EQ(s->size(), QSize(300, 50));
    EXPECT_EQ(s->pixel(5, 5), 0xFF102030u);
    EXPECT_EQ(s->pixel(250, 10), 0xFFFFFFFFu); // new parts are white with alpha 0xFF
    w.MoveWindow(0, 0, 0, 0);
    // An empty client area leaves a null image, yet the object itself stays, so the pointer may
    // still be used.
    EXPECT_TRUE(s->isNull());
    uitest::DrainQueue();
}

TEST(Window, ShowEnableAndMoveReportTheirChanges) {
    std::vector<std::string> log;
    LogWnd parent("p", &log);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 100, 50, 200, 200, nullptr, nullptr));
    FnWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, parent.m_hWnd, Id(4)));
    log.clear();

    // ShowWindow returns the earlier visibility, not success, so the first call gives FALSE and
    // the second TRUE.
    EXPECT_FALSE(parent.ShowWindow(SW_SHOW)); // it was hidden
    EXPECT_TRUE(parent.ShowWindow(SW_SHOW));
    EXPECT_TRUE(parent.IsWindowVisible());
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_EQ(GetActiveWindow(), parent.m_hWnd);
    parent.ShowWindow(SW_HIDE);
    EXPECT_FALSE(child.IsWindowVisible()); // a hidden parent hides its children
    // Three calls but two changes: showing a window that is already visible sends nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:SHOWWINDOW"), 2);

    EXPECT_FALSE(parent.EnableWindow(FALSE)); // returns whether it was disabled
    EXPECT_TRUE(parent.EnableWindow(FALSE));
    EXPECT_FALSE(parent.IsWindowEnabled());
    EXPECT_TRUE(parent.EnableWindow(TRUE));
    // Here too, three calls make two changes, and only a change sends WM_ENABLE.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:ENABLE"), 2);

    RECT r;
    child.GetWindowRect(&r);
    // The child's offset is added to the parent's corner: 100 + 10 and, for the top, 50 + 20. A
    // plain popup has no frame to add.
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    log.clear();
    parent.MoveWindow(0, 0, 200, 200);
    EXPECT_EQ(log, std::vector<std::string>{"p:MOVE"}); // moved, not resized
    log.clear();
    // SWP_NOMOVE makes the two zeros for the position irrelevant; only the width changes.
    parent.SetWindowPos(nullptr, 0, 0, 250, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(log, std::vector<std::string>{"p:SIZE"});

    ShowWindow(parent.m_hWnd, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(parent.IsZoomed());
    parent.GetWindowRect(&r);
    const RECT screen = platform::ui::ScreenRect();
    EXPECT_EQ(r.right - r.left, screen.right - screen.left);
    ShowWindow(parent.m_hWnd, SW_RESTORE);
    EXPECT_FALSE(parent.IsZoomed());
    parent.GetWindowRect(&r);
    // 250 is the width set before maximizing, so the restored rectangle is the last normal one.
    EXPECT_EQ(r.right - r.left, 250);
    ShowWindow(parent.m_hWnd, SW_MINIMIZE);
    EXPECT_TRUE(parent.IsIconic());
    uitest::DrainQueue();
}

TEST(Window, ScreenIsTheSizeTheDrawingLayerReports) {
    // The screen rectangle outlives this test, so it is kept here and put back at the end.
    const RECT old = platform::ui::ScreenRect();
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(old.right - old.left, dc.GetDeviceCaps(HORZRES));
    EXPECT_EQ(old.bottom - old.top, dc.GetDeviceCaps(VERTRES));

    platform::ui::SetScreenRect(RECT{0, 0, 800, 600});
    // A new DC is created after the change, so the check doesn't depend on what an existing DC
    // reports.
    CDC after;
    ASSERT_TRUE(after.CreateCompatibleDC(nullptr));
    EXPECT_EQ(after.GetDeviceCaps(HORZRES), 800);
    EXPECT_EQ(after.GetDeviceCaps(VERTRES), 600);
    platform::ui::SetScreenRect(old);
}

TEST(Window, ShowingWithoutActivationLeavesTheActiveWindowAlone) {
    FnWnd active, shown;
    ASSERT_TRUE(active.CreateTop("active"));
    ASSERT_TRUE(shown.CreateTop("shown"));
    active.ShowWindow(SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), active.m_hWnd);
    struct Case {
        const char* how;
        std::function<void()> show;
    } cases[] = {
        {"SW_SHOWNA", [&] { shown.ShowWindow(SW_SHOWNA); }},
        {"SW_SHOWNOACTIVATE", [&] { shown.ShowWindow(SW_SHOWNOACTIVATE); }},
        {"SWP_NOACTIVATE",
         [&] {
             // The size and position flags make the four zeros irrelevant. SWP_SHOWWINDOW does the
             // showing, and without SWP_NOACTIVATE this call could take the activation.
             shown.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
         }},
    };
    for (const Case& c : cases) {
        // Each round begins hidden, so the visibility checked below comes from this round's call.
        shown.ShowWindow(SW_HIDE);
        c.show();
        EXPECT_TRUE(shown.IsWindowVisible()) << c.how;
        EXPECT_EQ(GetActiveWindow(), active.m_hWnd) << c.how;
    }
    shown.ShowWindow(SW_SHOW); // the plain show does activate
    EXPECT_EQ(GetActiveWindow(), shown.m_hWnd);
    uitest::DrainQueue();
}

TEST(Window, PropertiesAreKeptPerWindowIgnoringTheNamesCase) {
    FnWnd a, b;
    ASSERT_TRUE(a.CreateTop());
    ASSERT_TRUE(b.CreateTop());
    int tag = 0;
    EXPECT_TRUE(a.SetProp("Quorel6.Instance", &tag));
    EXPECT_EQ(a.GetProp("QUOREL6.INSTANCE"), &tag);
    EXPECT_EQ(b.GetProp("Quorel6.Instance"), nullptr);
    // Removal returns the stored pointer, and the next lookup finds nothing.
    EXPECT_EQ(a.RemoveProp("quorel6.instance"), &tag);
    EXPECT_EQ(a.GetProp("Quorel6.Instance"), nullptr);
    EXPECT_FALSE(SetProp(nullptr, "x", &tag));
}

TEST(Window, HandlesAreUniqueAcrossProcesses) {
    constexpr int kCount = 300;
    std::set<uint32_t> mine;
    // A block of values is partly used when the program forks.
    mine.insert(platform::ui::AllocateHandleValue());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    platform::UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    // The child starts with a copy of the parent's allocation state. If it went on using the
    // inherited block, both processes would hand out the same values.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        readEnd.reset();
        for (int i = 0; i < kCount; ++i) {
            const uint32_t v = platform::ui::AllocateHandleValue();
            // The child leaves through _exit, so it doesn't run the exit handlers and destructors
            // inherited from the test program. Status 2 tells the parent that a write failed.
            if (write(writeEnd.get(), &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(2);
        }
        _exit(0);
    }
    // The parent must close its own write end, or read would never report the end of the data if
    // the child stopped early.
    writeEnd.reset();
    // Starts at 1 because one value was taken before the fork, which makes 300 in all.
    for (int i = 1; i < kCount; ++i)
        mine.insert(platform::ui::AllocateHandleValue());
    std::vector<uint32_t> theirs(kCount);
    size_t got = 0;
    // A read from a pipe may return fewer bytes than asked for, so the loop goes on until all 1200
    // (300 values of 4 bytes) have arrived or the pipe ends.
    while (got < theirs.size() * sizeof(uint32_t)) {
        const ssize_t n = read(readEnd.get(), reinterpret_cast<char*>(theirs.data()) + got,
                               theirs.size() * sizeof(uint32_t) - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    readEnd.reset();
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, theirs.size() * sizeof(uint32_t));
    // A set drops duplicates, so the full count proves that the parent's own values are distinct.
    EXPECT_EQ(mine.size(), static_cast<size_t>(kCount));
    for (uint32_t v : theirs) {
        EXPECT_EQ(mine.count(v), 0u) << std::hex << v;
        EXPECT_GE(v, platform::ui::kFirstHandleValue);
    }
    if (!platform::ui::RuntimeFolder().empty()) {
        struct stat st {};
        ASSERT_EQ(stat(platform::ui::RuntimeFolder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(RuntimeFolder, IsRefusedWhenOthersCanReachIt) {
    // mkdtemp writes the generated name into this array, so it can't be a string literal.
    char tmpl[] = "/tmp/uirtXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string base = tmpl;
    std::string why;
    // The folder doesn't exist yet; the call has to create it, with mode 0700.
    EXPECT_TRUE(platform::ui::PrepareRuntimeFolder(base + "/fresh", &why)) << why;
    struct stat st {};
    ASSERT_EQ(stat((base + "/fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Any mode but 0700 is refused, also one that merely lacks some of the owner's rights.
    for (mode_t mode : {0755, 0750, 0711, 0701, 0770, 0500, 0600, 0300}) {
        // to_string prints the mode in decimal (0755 gives "mode493"), which serves only to keep
        // the names apart.
        const std::string folder = base + "/mode" + std::to_string(mode);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        // The mode is set in a second step because mkdir applies the umask: with 022, a wanted
        // 0770 would become 0750.
        ASSERT_EQ(chmod(folder.c_str(), mode), 0);
        EXPECT_FALSE(platform::ui::PrepareRuntimeFolder(folder, &why)) << std::oct << mode;
        EXPECT_EQ(why, "mode is not 0700") << std::oct << mode;
        rmdir(folder.c_str());
    }
    // The target of the link is a folder that was accepted above, so the refusal is due to the
    // link itself.
    ASSERT_EQ(symlink((base + "/fresh").c_str(), (base + "/link").c_str()), 0);
    EXPECT_FALSE(platform::ui::PrepareRuntimeFolder(base + "/link", &why));
    EXPECT_FALSE(platform::ui::PrepareRuntimeFolder("relative/folder", &why));
    // The entries go first, since rmdir removes only an empty folder.
    unlink((base + "/link").c_str());
    rmdir((base + "/fresh").c_str());
    rmdir(base.c_str());
}

TEST(RuntimeFolder, IsRefusedWhenAnotherUserOwnsIt) {
    std::string folder = "/"; // another user's, unless the tests run as root
    char tmpl[] = "/tmp/uiownXXXXXX";
    // Root owns "/", so it needs a folder of its own that it gives away to another user id.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        // The folder has the accepted mode, so that only its owner is left as a ground for
        // refusal.
        ASSERT_EQ(chmod(tmpl, 0700), 0);
        ASSERT_EQ(chown(tmpl, 65534, 65534), 0);
    }
    std::string why;
    EXPECT_FALSE(platform::ui::PrepareRuntimeFolder(folder, &why));
    // "/" normally has a mode other than 0700 as well, so this text also requires the owner to be
    // checked before the mode.
    EXPECT_EQ(why, "owned by another user");
    if (root) rmdir(tmpl);
}

TEST(RuntimeFolder, HandlesAreNotReusedWhenTheCounterFileGoesAway) {
    char tmpl[] = "/tmp/uicntXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_EQ(chmod(tmpl, 0700), 0);
    const std::string counter = std::string(tmpl) + "/handles";
    // Makes the allocator use this folder, so that its counter file can be taken away between
    // rounds.
    platform::ui::SetRuntimeFolder(tmpl);
    std::set<uint32_t> given;
    uint32_t last = 0;
    // Round 0 begins with the folder in place, round 1 after the file was removed, and round 2
    // after the folder was removed too. All 450 values must differ.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 150; ++i) {
            const uint32_t v = platform::ui::AllocateHandleValue();
            EXPECT_TRUE(given.insert(v).second) << "reused " << std::hex << v;
            // Stronger than uniqueness: values keep rising, so starting again from a lower number
            // fails at once.
            EXPECT_GT(v, last);
            last = v;
        }
        // The file is removed (a cleaned temporary folder), then the folder itself.
        if (round == 0) unlink(counter.c_str());
        if (round == 1) {
            unlink(counter.c_str());
            rmdir(tmpl);
        }
    }
    platform::ui::SetRuntimeFolder("");
    rmdir(tmpl);
}

TEST(Window, AWindowResizedByAnotherThreadWhileItPaintsKeepsAWholeSurface) {
    // The window's thread keeps erasing its whole client area while this thread resizes the
    // window: the pixels must not be reallocated under the painting thread's feet.
    uitest::WithinSeconds(20, [] {
        // Carries the handle out of the painting thread; the get() below waits until the window
        // exists.
        std::promise<HWND> made;
        std::atomic<bool> stop{false};
        std::atomic<bool> consistent{false};
        // The window is created in this thread because its messages are handled by the thread that
        // made it. The loop must keep peeking, since the resizing thread's calls can need an
        // answer from here.
        std::thread painter([&] {
            FnWnd w;
            ASSERT_TRUE(
                w.CreateEx(0, nullptr, "painter", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
            made.set_value(w.m_hWnd);
            MSG m;
            while (!stop) {
                w.InvalidateRect(nullptr, TRUE);
                w.UpdateWindow(); // WM_PAINT now: the default erases with the class brush
                while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessage(&m);
            }
            // Read by the painting thread after its loop, when the resizing is over, and handed
            // out through an atomic because the main thread does the check.
            RECT rc;
            w.GetClientRect(&rc);
            const QImage* s = w.GetSurface();
            consistent = s && s->width() == rc.right && s->height() == rc.bottom;
        });
        const HWND h = made.get_future().get();
        // Odd rounds set 800x600, even ones a small size whose width varies: 120x60 for i = 0,
        // 122x60 for i = 2. Each call therefore changes the surface size while painting goes on.
        for (int i = 0; i < 600; ++i)
            SetWindowPos(h, nullptr, 0, 0, i % 2 ? 800 : 120 + i % 7, i % 2 ? 600 : 60,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        // The flag must be set before join, or the painter would never leave its loop. The join
        // must come before the end of this block, because the painter uses its locals by
        // reference.
        stop = true;
        painter.join();
        EXPECT_TRUE(consistent.load());
    });
}
