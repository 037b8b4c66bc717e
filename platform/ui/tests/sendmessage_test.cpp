// Sending: re-entrant within a thread, blocking across threads, no deadlock between senders.
#include <atomic>
#include <latch>

#include "platform/ui/tests/testwnd.h"

using uitest::FnWnd;
using uitest::WithinSeconds;

namespace {

// Numbers above WM_USER are private to the application, so the handlers can tell these questions
// from the system messages a window also receives.
constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kAskBack = WM_USER + 2;

// A thread that owns a window and pumps its queue until told to stop.
class PumpThread {
public:
    // Returns once the window exists, with both hwnd() and id() valid, since m_id is stored before
    // the promise is set. The thread is started in the body because m_id is declared after
    // m_thread and must be constructed before the thread writes it.
    explicit PumpThread(FnWnd::Handler h) {
        std::promise<HWND> ready;
        auto f = ready.get_future();
        m_thread = std::thread([this, h, &ready] {
            // A window belongs to the thread that creates it, so it is made here and its messages
            // are handled on this thread.
            FnWnd w(h);
            w.CreateTop();
            m_id = GetCurrentThreadId();
            ready.set_value(w.m_hWnd);
            MSG m;
            // GetMessage gives 0 for WM_QUIT and -1 on failure; the comparison ends the loop for
            // both.
            while (GetMessage(&m, nullptr, 0, 0) > 0)
                DispatchMessage(&m);
        });
        m_hwnd = f.get();
    }
    // WM_QUIT ends the loop, and the window is then destroyed on its own thread. After the join
    // the handler can no longer run, so what it captured may go out of scope.
    ~PumpThread() {
        PostThreadMessage(m_id, WM_QUIT, 0, 0);
        PostMessage(m_hwnd, WM_NULL, 0, 0);
        m_thread.join();
    }
    HWND hwnd() const { return m_hwnd; }
    DWORD id() const { return m_id; }

private:
    std::thread m_thread;
    HWND m_hwnd = nullptr;
    std::atomic<DWORD> m_id{0};
};

} // namespace

TEST(SendMessage, CallsTheHandlerAtOnceAndReentrantlyWithinTheThread) {
    FnWnd w;
    // Set after construction because the handler uses w itself to send the next message.
    w.SetHandler([&](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
        if (msg != kAsk) return false;
        // Each level sends to itself before answering: depth 4 gives 4 + 3 + 2 + 1.
        r = static_cast<LRESULT>(wp) + (wp > 1 ? w.SendMessage(kAsk, wp - 1) : 0);
        return true;
    });
    ASSERT_TRUE(w.CreateTop());
    // No message loop runs in this test, so the answer can only come from direct nested calls.
    EXPECT_EQ(w.SendMessage(kAsk, 4), 10);
    EXPECT_EQ(::SendMessage(w.m_hWnd, kAsk, 1, 0), 1);
}

TEST(SendMessage, ToANullDeadOrOrphanedWindowGivesZero) {
    EXPECT_EQ(::SendMessage(nullptr, kAsk, 1, 2), 0);
    HWND dead;
    {
        // Answers 7 to whatever arrives, so the 0 expected after the window is gone cannot come
        // from this handler.
        FnWnd w([](UINT, WPARAM, LPARAM, LRESULT& r) {
            r = 7;
            return true;
        });
        ASSERT_TRUE(w.CreateTop());
        dead = w.m_hWnd;
        EXPECT_EQ(::SendMessage(dead, kAsk, 0, 0), 7);
    }
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_EQ(::SendMessage(dead, kAsk, 0, 0), 0);
    EXPECT_FALSE(PostMessage(dead, kAsk, 0, 0));

    // A window whose thread has ended answers nothing.
    HWND orphan = nullptr;
    // Made with the plain function, so no C++ object destroys the window when the thread ends. The
    // join makes sure that the thread is over before the send.
    std::thread([&] {
        orphan =
            CreateWindowEx(0, nullptr, "orphan", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }).join();
    ASSERT_NE(orphan, nullptr);
    // The time limit is the point: a send that waited for the ended thread would never return.
    WithinSeconds(5, [&] { EXPECT_EQ(::SendMessage(orphan, kAsk, 0, 0), 0); });
    // The window still existed, and this thread may destroy it now that its owner has ended.
    EXPECT_TRUE(DestroyWindow(orphan));
    EXPECT_FALSE(IsWindow(orphan));
}

TEST(SendMessage, ToAnotherThreadBlocksUntilThatThreadHandlesIt) {
    WithinSeconds(10, [] {
        // Holds the receiver between creating its window and pumping, so the sender's wait can be
        // observed.
        std::latch pumpAllowed(1);
        std::atomic<DWORD> handledOn{0};
        std::promise<HWND> made;
        std::thread receiver([&] {
            FnWnd w([&](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
                if (msg != kAsk) return false;
                handledOn = GetCurrentThreadId();
                r = static_cast<LRESULT>(wp) * 2;
                return true;
            });
            w.CreateTop();
            made.set_value(w.m_hWnd);
            pumpAllowed.wait(); // not pumping yet: the sender must wait
            MSG m;
            while (GetMessage(&m, nullptr, 0, 0) > 0)
                DispatchMessage(&m);
        });
        const HWND target = made.get_future().get();
        // Sent from a thread of its own, because the call blocks and this thread has to measure it
        // and then open the latch.
        auto reply = std::async(std::launch::async, [&] { return ::SendMessage(target, kAsk, 21, 0); });
        // Still waiting after 100 ms shows that the send neither returned early nor ran the
        // handler on the sender's thread.
        EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        pumpAllowed.count_down();
        ASSERT_EQ(reply.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(reply.get(), 42);
        // Read while the window exists; after the WM_CLOSE below it may no longer name a thread.
        const DWORD receiverId = GetWindowThreadProcessId(target, nullptr);
        EXPECT_EQ(handledOn.load(), receiverId);
        EXPECT_NE(handledOn.load(), GetCurrentThreadId());
        PostMessage(target, WM_CLOSE, 0, 0);
        PostThreadMessage(receiverId, WM_QUIT, 0, 0);
        receiver.join();
    });
}

TEST(SendMessage, AWaitingSenderAnswersSendsToItsOwnWindows) {
    WithinSeconds(10, [] {
        FnWnd mine([](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
            if (msg != kAskBack) return false;
            r = static_cast<LRESULT>(wp) + 1000;
            return true;
        });
        ASSERT_TRUE(mine.CreateTop());
        const HWND back = mine.m_hWnd;
        // The receiver's handler asks the waiting sender before it answers.
        PumpThread other([back](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
            if (msg != kAsk) return false;
            // Runs on the pumping thread while the main thread is still inside its own send. The
            // inner answer is 5 + 1000 = 1005, and times 10 that makes 10050.
            r = ::SendMessage(back, kAskBack, wp, 0) * 10;
            return true;
        });
        // This thread runs no message loop. The question sent back is handled inside the wait of
        // this very call, without which both threads would wait for ever.
        EXPECT_EQ(::SendMessage(other.hwnd(), kAsk, 5, 0), 10050);
        EXPECT_FALSE(InSendMessage());
    });
}

TEST(SendMessage, AnOrphanedWindowsLastHandlerMaySendToAnotherThread) {
    // The window's thread ended without destroying it; destroying it from here runs its
    // PostNcDestroy on this thread, which sends to a window of a third, pumping thread.
    class Notifier : public CWnd {
    public:
        HWND tell = nullptr;
        // Starts at -1, which is neither the 0 of a failed send nor the 21 expected.
        LRESULT answer = -1;

    protected:
        // The last call a window object gets, made on whichever thread destroys the window. The
        // send has to work even at this late point.
        void PostNcDestroy() override { answer = ::SendMessage(tell, kAsk, 3, 0); }
    };
    WithinSeconds(10, [] {
        PumpThread listener([](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
            if (msg != kAsk) return false;
            r = static_cast<LRESULT>(wp) * 7;
            return true;
        });
        Notifier n;
        n.tell = listener.hwnd();
        std::thread([&] {
            // A failed ASSERT leaves only this lambda, so the handle is checked again after the
            // join.
            ASSERT_TRUE(n.CreateEx(0, nullptr, "orphan", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        }).join();
        const HWND h = n.m_hWnd;
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(DestroyWindow(h));
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(n.m_hWnd, nullptr);
        // The listener answers 3 * 7.
        EXPECT_EQ(n.answer, 21);
    });
}

TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    WithinSeconds(20, [] {
        constexpr int kRounds = 2000;
        std::promise<HWND> aMade, bMade;
        // Shared futures, so a copy of each can be handed to the thread that needs the other's
        // window.
        std::shared_future<HWND> aWnd = aMade.get_future().share(), bWnd = bMade.get_future().share();
        std::atomic<long> sumA{0}, sumB{0};
        // Publishes its own window before waiting for the peer's. In the opposite order both
        // threads would wait for each other.
        auto body = [&](std::promise<HWND>& mineMade, std::shared_future<HWND> peer, std::atomic<long>& sum) {
            FnWnd w([](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
                if (msg != kAsk) return false;
                r = static_cast<LRESULT>(wp) + 1;
                return true;
            });
            w.CreateTop();
            mineMade.set_value(w.m_hWnd);
            const HWND p = peer.get();
            // Both threads send at the same time, so each has to answer the other while waiting
            // for its own reply. The replies are i + 1 for i from 0 to 1999, which adds up to 2000
            // * 2001 / 2 = 2001000 on each side.
            for (int i = 0; i < kRounds; ++i)
                sum += static_cast<long>(::SendMessage(p, kAsk, static_cast<WPARAM>(i), 0));
            // Keep answering until the peer is done as well.
            uitest::PumpUntil(
                [&] { return sumA.load() + sumB.load() == 2L * (kRounds * (kRounds + 1L) / 2); }, 15);
        };
        std::thread a([&] { body(aMade, bWnd, sumA); });
        std::thread b([&] { body(bMade, aWnd, sumB); });
        a.join();
        b.join();
        EXPECT_EQ(sumA.load(), kRounds * (kRounds + 1L) / 2);
        EXPECT_EQ(sumB.load(), kRounds * (kRounds + 1L) / 2);
    });
}

TEST(SendMessage, TimeoutGivesUpOnAThreadThatDoesNotPump) {
    WithinSeconds(10, [] {
        std::latch release(1);
        std::promise<HWND> made;
        std::atomic<int> handled{0};
        std::thread receiver([&] {
            FnWnd w([&](UINT msg, WPARAM, LPARAM, LRESULT& r) {
                if (msg != kAsk) return false;
                ++handled;
                r = 1;
                return true;
            });
            w.CreateTop();
            made.set_value(w.m_hWnd);
            release.wait();
            // Looks at the queue after the sender has given up: a request still waiting there
            // would be handled now and counted.
            uitest::DrainQueue();
        });
        const HWND target = made.get_future().get();
        // A value no handler gives; it has to survive, since a send that times out leaves the
        // result alone.
        DWORD_PTR result = 99;
        EXPECT_EQ(SendMessageTimeout(target, kAsk, 0, 0, SMTO_NORMAL, 50, &result), 0);
        EXPECT_EQ(result, 99u);
        release.count_down();
        receiver.join();
        EXPECT_EQ(handled.load(), 0); // withdrawn, never handled late
    });
}

TEST(SendMessage, APendingSendToAWindowDestroyedByItsThreadGetsZeroAtOnce) {
    WithinSeconds(10, [] {
        std::promise<HWND> made;
        std::atomic<int> handled{0};
        std::atomic<bool> answeredWhileOwnerWaited{false};
        // Declared outside the owner thread, which waits on it, and filled in by the main thread.
        std::future<LRESULT> reply;
        std::latch sent(1);
        std::thread owner([&] {
            FnWnd w([&](UINT msg, WPARAM, LPARAM, LRESULT& r) {
                if (msg != kAsk) return false;
                ++handled;
                r = 5;
                return true;
            });
            w.CreateTop();
            made.set_value(w.m_hWnd);
            sent.wait();
            // Waits until the send has arrived. GetQueueStatus only reports it, whereas
            // PeekMessage or GetMessage would run the handler and spoil the test.
            while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE))
                std::this_thread::yield();
            // Destroyed without looking at the queue, then waiting for the sender without
            // pumping: the sender must have its answer already.
            w.DestroyWindow();
            answeredWhileOwnerWaited = reply.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
            uitest::DrainQueue(); // lets a wrongly waiting sender go, so the test ends either way
        });
        const HWND target = made.get_future().get();
        // Assigned before the latch is opened, so the owner does not touch reply until it is
        // complete.
        reply = std::async(std::launch::async, [target] { return ::SendMessage(target, kAsk, 0, 0); });
        sent.count_down();
        owner.join();
        EXPECT_TRUE(answeredWhileOwnerWaited.load());
        // The sender gets 0 and not the handler's 5, and the handler was never entered.
        EXPECT_EQ(reply.get(), 0);
        EXPECT_EQ(handled.load(), 0);
    });
}

TEST(SendMessage, WindowStateChangedFromManyThreadsAtOnceStaysConsistent) {
    // Threads show, hide, move, enable and activate each other's windows while reading their
    // state (a data race here shows in the thread-sanitizer build).
    WithinSeconds(30, [] {
        constexpr int kThreads = 4, kSteps = 400;
        // Built with its final size, because atomics can be neither copied nor moved when a vector
        // grows.
        std::vector<std::atomic<HWND>> windows(kThreads);
        // Reaches 4 when all the windows exist and 8 when all the loops are done. The threads wait
        // for both points.
        std::atomic<int> phase{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                FnWnd w([](UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
                    if (msg != kAsk) return false;
                    r = static_cast<LRESULT>(wp);
                    return true;
                });
                w.CreateTop("busy", WS_POPUP);
                windows[t] = w.m_hWnd;
                ++phase;
                while (phase.load() < kThreads)
                    std::this_thread::yield();
                MSG m;
                for (int i = 0; i < kSteps; ++i) {
                    // Walks through all the windows in turn, the thread's own included: thread 0
                    // takes 1, 2, 3, 0 and so on.
                    const HWND peer = windows[(t + 1 + i) % kThreads].load();
                    switch (i % 6) {
                    case 0:
                        // This case sees multiples of 6, so the window is hidden at 0, 12, 24 and
                        // shown at 6, 18, 30.
                        w.ShowWindow(i % 12 ? SW_SHOW : SW_HIDE);
                        break;
                    case 1:
                        ShowWindow(peer, SW_SHOWNA);
                        break;
                    case 2:
                        SetWindowPos(peer, nullptr, i % 50, 0, 20 + i % 30, 20,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
                        break;
                    case 3:
                        EnableWindow(peer, i % 2);
                        break;
                    case 4:
                        SetForegroundWindow(peer);
                        // The peer may be sending as well. This works because a thread waiting in
                        // SendMessage still answers sends to its own windows.
                        EXPECT_EQ(::SendMessage(peer, kAsk, static_cast<WPARAM>(i), 0), i);
                        break;
                    default:
                        // There may be no foreground window at the moment. If there is one it must
                        // exist, since no window is destroyed before all the loops are done.
                        if (HWND f = GetForegroundWindow()) {
                            EXPECT_TRUE(IsWindow(f));
                        }
                        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                            // PeekMessage does not take WM_PAINT off the queue; it comes back
                            // until the area is validated. Without this the loop might never end.
                            if (m.message == WM_PAINT)
                                ValidateRect(m.hwnd, nullptr);
                            else
                                DispatchMessage(&m);
                        }
                        break;
                    }
                }
                ++phase;
                // Keeps the window alive and answering while slower threads still send to it.
                // Leaving early would turn their answers into 0.
                uitest::PumpUntil([&] { return phase.load() == 2 * kThreads; }, 20);
                EXPECT_TRUE(IsWindow(w.m_hWnd));
            });
        for (auto& th : threads)
            th.join();
        // The window objects went out of scope with their threads, so none of the stored handles
        // may still name a window.
        for (auto& h : windows)
            EXPECT_FALSE(IsWindow(h.load()));
    });
}
