// Posting, peeking and GetMessage's order; timers; key translation.
#include <atomic>
#include <set>
#include <vector>

#include "platform/ui/tests/testwnd.h"

using uitest::FnWnd;
using uitest::WithinSeconds;

namespace {

// Global because the clock is a plain function without an argument. It is not set back between
// tests, so time never runs backwards; the timers depend on differences alone.
std::atomic<uint64_t> g_now{1000};
uint64_t VirtualNow() {
    return g_now.load();
}

// The virtual clock for one test.
struct VirtualClock {
    VirtualClock() { platform::ui::SetMessageClock(&VirtualNow); }
    // Runs even when an ASSERT leaves the test early, so no later test is left on the virtual
    // clock.
    ~VirtualClock() { platform::ui::SetMessageClock(nullptr); }
    // Moves the time first and then tells the queue, so that the queue sees the new time when it
    // looks.
    void Advance(uint64_t ms) {
        g_now += ms;
        platform::ui::ClockAdvanced();
    }
};

} // namespace

TEST(PeekMessage, FindsAWaitingCharByWindowAndRangeWithoutRemovingIt) {
    FnWnd view, other, child;
    ASSERT_TRUE(view.CreateTop());
    ASSERT_TRUE(other.CreateTop());
    ASSERT_TRUE(child.CreateChild(&view, 5));
    // Creation may leave messages behind; the checks below count on an empty queue.
    uitest::DrainQueue();
    PostMessage(other.m_hWnd, WM_CHAR, 'x', 0);
    PostMessage(view.m_hWnd, WM_USER, 0, 0);
    PostMessage(child.m_hWnd, WM_CHAR, 'a', 1);

    MSG m{};
    // Another window's character and a message outside the range do not match.
    EXPECT_FALSE(PeekMessage(&m, view.m_hWnd, WM_KEYFIRST, WM_KEYFIRST + 1, PM_NOREMOVE));
    // Peeking twice with the same result shows that PM_NOREMOVE left the message in place.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&m, view.m_hWnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
        EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
        EXPECT_EQ(m.hwnd, child.m_hWnd); // the filter window's descendants count
        EXPECT_EQ(m.wParam, static_cast<WPARAM>('a'));
    }
    ASSERT_TRUE(PeekMessage(&m, view.m_hWnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, view.m_hWnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    // The others are still there, in posting order.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other.m_hWnd);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    // Thread messages only.
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 0, 0);
    PostMessage(view.m_hWnd, WM_USER + 8, 0, 0);
    // The window value -1 matches just the messages posted to the thread, which have no window.
    // The WM_USER + 8 for the view is passed over.
    ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 9));
    EXPECT_EQ(m.hwnd, nullptr);
    uitest::DrainQueue();
    // A handle that is no window gives -1, neither 0 for WM_QUIT nor a wait for a message.
    EXPECT_EQ(GetMessage(&m, reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFFFFF0)), 0, 0), -1);
}

TEST(GetMessage, DeliversSentPostedInputQuitPaintTimerInThatOrder) {
    VirtualClock clock;
    WithinSeconds(10, [&] {
        std::vector<UINT> handled;
        FnWnd w([&](UINT msg, WPARAM, LPARAM, LRESULT&) {
            if (msg == WM_USER + 5) handled.push_back(msg);
            return false;
        });
        ASSERT_TRUE(w.CreateTop("order", WS_POPUP | WS_VISIBLE));
        uitest::DrainQueue();
        const HWND h = w.m_hWnd;

        // Put everything in backwards.
        w.SetTimer(1, 10, nullptr);
        // The timer's period is 10, so at 20 it is due before anything else is queued.
        clock.Advance(20);
        w.Invalidate(FALSE);
        // Quit waits behind posted messages and input, so it does not cut off the two posted after
        // it.
        PostQuitMessage(3);
        platform::ui::PostInputMessage(h, WM_KEYDOWN, 'A', 1);
        PostMessage(h, WM_USER, 0, 0);
        // SendMessage blocks the other thread until this one handles the message inside
        // GetMessage, so the join has to wait until after the loop.
        std::thread sender([h] { ::SendMessage(h, WM_USER + 5, 0, 0); });
        // Waits until the send has really arrived. Otherwise the first GetMessage could return the
        // posted message before the send was there to be handled.
        while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE))
            std::this_thread::yield();

        std::vector<UINT> got;
        MSG m;
        for (int i = 0; i < 5; ++i) {
            const BOOL r = GetMessage(&m, nullptr, 0, 0);
            // GetMessage returns 0 for WM_QUIT and for no other message.
            EXPECT_EQ(r == 0, m.message == WM_QUIT);
            got.push_back(m.message);
            if (m.message == WM_QUIT) {
                EXPECT_EQ(m.wParam, 3u);
            }
            if (i == 0) {
                EXPECT_EQ(handled.size(), 1u); // the send was handled, never returned
            }
            // An undispatched WM_PAINT would leave the window invalid and come again in place of
            // the timer.
            DispatchMessage(&m); // WM_PAINT validates, the timer re-arms
        }
        sender.join();
        EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
        // The virtual clock stands still, so the timer does not fall due a second time.
        EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    });
}

TEST(PostMessage, PostsFromTenThreadsAllArriveOnceInEachThreadsOrder) {
    WithinSeconds(20, [] {
        constexpr int kThreads = 10, kEach = 2000;
        FnWnd w;
        ASSERT_TRUE(w.CreateTop());
        uitest::DrainQueue();
        const HWND h = w.m_hWnd;
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([h, t] {
                // The message carries its own identity: the thread in wParam and its running
                // number in lParam.
                for (int i = 0; i < kEach; ++i)
                    ASSERT_TRUE(PostMessage(h, WM_USER, static_cast<WPARAM>(t), i));
            });
        // The number expected next from each thread. The threads may mix in any way, but each
        // one's own posts must arrive as 0, 1, 2 and so on.
        std::vector<int> next(kThreads, 0);
        std::set<std::pair<int, int>> seen;
        MSG m;
        int total = 0;
        // Reads while the threads still post, until all 10 times 2000 messages have come. A lost
        // one would leave GetMessage waiting, which is what the time limit is for.
        while (total < kThreads * kEach && GetMessage(&m, nullptr, 0, 0) > 0) {
            // Other messages are neither counted nor checked.
            if (m.message != WM_USER) continue;
            const int t = static_cast<int>(m.wParam), i = static_cast<int>(m.lParam);
            EXPECT_TRUE(seen.insert({t, i}).second) << "twice: " << t << "/" << i;
            EXPECT_EQ(i, next[t]++);
            ++total;
        }
        for (auto& p : posters)
            p.join();
        EXPECT_EQ(total, kThreads * kEach);
        // Having counted the full number, any message left over would be one too many.
        EXPECT_FALSE(PeekMessage(&m, h, WM_USER, WM_USER, PM_NOREMOVE));
    });
}

TEST(Timer, MakesOneMessageWhenDueAndNoneAfterKillTimer) {
    VirtualClock clock;
    int ticks = 0;
    FnWnd w([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == WM_TIMER && wp == 7) ++ticks;
        return false;
    });
    ASSERT_TRUE(w.CreateTop());
    uitest::DrainQueue();
    EXPECT_EQ(w.SetTimer(7, 50, nullptr), 7u);
    MSG m;
    // No virtual time has passed since SetTimer, so nothing is due yet.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    clock.Advance(500); // ten periods: still one message waiting
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    DispatchMessage(&m);
    // The missed periods are not made up for: after the one message the timer counts a new period.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(ticks, 1);
    clock.Advance(50);
    // Left in place on purpose, so that KillTimer is tested with a timer already due.
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(w.KillTimer(7));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    // The timer is already gone, so there is nothing to kill.
    EXPECT_FALSE(w.KillTimer(7));
}

TEST(Timer, AdvancedFarWhileMessagesWaitGivesOneMessageAfterThemAndKillTimerDropsIt) {
    VirtualClock clock;
    std::vector<UINT> order;
    FnWnd w([&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        // WM_TIMER lies below WM_USER, so it has to be named separately.
        if (msg == WM_TIMER || msg >= WM_USER) order.push_back(msg);
        return false;
    });
    ASSERT_TRUE(w.CreateTop());
    uitest::DrainQueue();
    w.SetTimer(3, 50, nullptr);
    for (UINT i = 0; i < 3; ++i)
        w.PostMessage(WM_USER + i);
    clock.Advance(1000); // twenty periods
    MSG m;
    // Ends by itself, because the clock does not move and the timer cannot fall due again.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2, WM_TIMER}));
    clock.Advance(1000);
    w.PostMessage(WM_USER + 9);
    // Takes just the posted message, so the due timer is the one thing left for KillTimer to drop.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)); // the posted message first
    EXPECT_EQ(m.message, WM_USER + 9u);
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(w.KillTimer(3));
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(TranslateMessage, TurnsKeysThatTypeIntoCharsAfterTheKeyDown) {
    FnWnd w;
    ASSERT_TRUE(w.CreateTop());
    uitest::DrainQueue();
    struct Case {
        UINT vk;
        bool shift;
        int ch; // 0: no character
    } cases[] = {{'A', false, 'a'},         {'A', true, 'A'},
                 {'1', false, '1'},         {'1', true, '!'},
                 {VK_SPACE, false, ' '},    {VK_RETURN, false, '\r'},
                 {VK_OEM_MINUS, true, '_'}, {VK_F2, false, 0},
                 {VK_LEFT, false, 0},       {VK_OEM_7, false, '\''},
                 {VK_OEM_5, true, '|'},     {VK_OEM_3, false, '`'},
                 {VK_DIVIDE, true, '/'},    {VK_NUMPAD0 + 7, false, '7'},
                 {VK_BACK, false, '\b'},    {VK_ESCAPE, true, 27}};
    for (const Case& c : cases) {
        // Shift is held around the key, so '1' types '!' when it is translated.
        if (c.shift) platform::ui::PostInputMessage(w.m_hWnd, WM_KEYDOWN, VK_SHIFT, 1);
        platform::ui::PostInputMessage(w.m_hWnd, WM_KEYDOWN, c.vk, 1);
        platform::ui::PostInputMessage(w.m_hWnd, WM_KEYUP, c.vk, 1);
        if (c.shift) platform::ui::PostInputMessage(w.m_hWnd, WM_KEYUP, VK_SHIFT, 1);
        std::vector<UINT> seen;
        int typed = 0;
        MSG m;
        // TranslateMessage puts the character into the same queue, so this loop also picks it up.
        // Nothing is dispatched, as the window's reaction plays no part.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            seen.push_back(m.message);
            if (m.message == WM_CHAR) typed = static_cast<int>(m.wParam);
            if (m.message == WM_KEYDOWN && m.wParam == c.vk) {
                // The key state follows the messages taken out, not those posted: the key-up is
                // already queued, yet the key still counts as down.
                EXPECT_LT(GetKeyState(static_cast<int>(c.vk)), 0);
                EXPECT_EQ(GetKeyState(VK_SHIFT) < 0, c.shift);
            }
            TranslateMessage(&m);
        }
        EXPECT_EQ(typed, c.ch) << "vk " << c.vk;
        // By now the key-up has been taken out too, so the key is up again.
        EXPECT_GE(GetKeyState(static_cast<int>(c.vk)), 0);
        if (c.ch) {
            // The character comes right after its key-down, before the key-up.
            auto down = std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_KEYDOWN));
            // With Shift the list starts with two key-downs, Shift's and then the key's. The loop
            // moves to the last of the run, the one the character must follow.
            while (down != seen.end() && down + 1 != seen.end() && *(down + 1) == WM_KEYDOWN)
                ++down;
            ASSERT_NE(down, seen.end());
            EXPECT_EQ(*(down + 1), static_cast<UINT>(WM_CHAR));
        }
    }
}

TEST(GetQueueStatus, TellsWhatWaitsAndWhatIsNew) {
    FnWnd w;
    ASSERT_TRUE(w.CreateTop());
    uitest::DrainQueue();
    // The first call uses up the marks for what is new, so the next one can report 0.
    GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
    PostMessage(w.m_hWnd, WM_USER, 0, 0);
    platform::ui::PostInputMessage(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    // The low word tells what is waiting, the high word what has come since the last call. Both
    // messages are new here, so the two words agree.
    const DWORD s = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(LOWORD(s), QS_POSTMESSAGE | QS_MOUSEBUTTON);
    EXPECT_EQ(HIWORD(s), QS_POSTMESSAGE | QS_MOUSEBUTTON);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)), 0u); // no longer new
    EXPECT_TRUE(GetInputState());
    uitest::DrainQueue();
    EXPECT_EQ(LOWORD(GetQueueStatus(QS_ALLINPUT)), 0u);
}
