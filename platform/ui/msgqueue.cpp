/*
 * Gives each thread a message queue behind the Win32-style send, post, peek, timer and key-state
 * calls. A queue is made on a thread's first use, found by other threads through a registry of
 * weak pointers, and retired when the thread ends. Cross-thread sends wait in the receiver's
 * `sent` list while the sender sleeps on its own queue. Posts and input go into separate lists,
 * and `Retrieve` serves sends, posts, input, quit, paint and timers in that order. Waiting code
 * compares `seq` with a value it noted earlier, so a change to a queue is followed by `Wake`.
 * Window procedures run with no queue mutex held.
 */
#include "platform/ui/msgqueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui::detail;

namespace platform::ui::detail {
namespace {

struct Registry {
    std::mutex mutex;
    // Weak pointers, so the registry does not keep the queue of an ended thread alive; `lock()`
    // then yields null.
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

Registry& Threads() {
    // Allocated once and not freed, so `RetireQueue` can still lock it from a thread that ends
    // while statics are being destroyed.
    static Registry* r = new Registry;
    return *r;
}

// Takes the sender's mutex, not the receiver's, because `AwaitSentMessage` reads `done` under that
// mutex and sleeps on that queue. Callers must hold no queue mutex: two threads answering each
// other's sends could otherwise deadlock.
void CompleteSend(const std::shared_ptr<SentMessage>& s, LRESULT result) {
    std::shared_ptr<ThreadQueue> sender = s->sender;
    std::lock_guard<std::mutex> lock(sender->mutex);
    s->result = result;
    s->done = true;
    sender->Wake();
}

// Ends the queue of an exiting thread: later sends and posts to it fail, waiting senders get 0.
void RetireQueue(const std::shared_ptr<ThreadQueue>& q) {
    {
        Registry& r = Threads();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Leaving the registry stops new lookups by thread id. Windows still hold the queue
        // directly, which is why `alive` is cleared as well. The registry lock is released first,
        // so the two mutexes are not held together.
        r.queues.erase(q->threadId);
    }
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        q->alive = false;
        // `Send` tests `alive` and appends under this same mutex, so a send is either refused or
        // lands in `sent` before the swap and gets its 0 below. Swapping the list out lets the
        // answers go out after the mutex is released.
        pending.swap(q->sent);
        q->posted.clear();
        q->input.clear();
        q->timers.clear();
    }
    for (auto& s : pending)
        CompleteSend(s, 0);
}

struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    // Runs at thread exit, as the holder is thread-local; a thread that never used its queue has
    // nothing to retire.
    ~QueueHolder() {
        if (queue) RetireQueue(queue);
    }
};

thread_local QueueHolder t_queue;
thread_local DWORD t_threadId = 0;
// A depth, not a flag: a procedure handling one send may send in turn and handle further sends
// while it waits.
thread_local int t_inSend = 0;
// Bit 0x80 is set while a key is down, bit 0x01 flips on each new press. It changes as this thread
// takes input, so two threads can see different states.
thread_local BYTE t_keys[256];
thread_local DWORD t_lastTime = 0;
// Screen position of the last message noted by `Record`; `GetMessagePos` and `GetCursorPos` answer
// from it, not from the process-wide position below.
thread_local POINT t_lastPos{};

// Position of the latest mouse input posted by any thread, used to stamp messages that carry no
// position of their own.
std::atomic<int32_t> g_cursorX{0}, g_cursorY{0};
std::atomic<ClockFunction> g_clock{nullptr};

uint64_t SteadyNowMs() {
    using namespace std::chrono;
    // The first call fixes the zero point, so times count milliseconds from then.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

DWORD TimeNow() {
    // Keeps the low 32 bits, so message times wrap after about 49.7 days; timers compare the full
    // 64-bit value and do not.
    return static_cast<DWORD>(MessageClockNow());
}

bool RangeMatch(UINT message, UINT lo, UINT hi) {
    // A range of 0 to 0 means no filtering; otherwise both ends are included.
    if (lo == 0 && hi == 0) return true;
    return message >= lo && message <= hi;
}

// Which windows a retrieval filter admits: all, thread messages only, or a set of handles.
struct WindowFilter {
    enum Kind { Any, ThreadOnly, Windows } kind = Any;
    std::vector<HWND> windows; // the filter window and its descendants

    // Only `Any` and `ThreadOnly` admit a null handle, so thread messages stay queued while a
    // window filter is in force.
    bool Admits(HWND h) const {
        switch (kind) {
        case Any:
            return true;
        case ThreadOnly:
            return h == nullptr;
        default:
            return std::find(windows.begin(), windows.end(), h) != windows.end();
        }
    }
};

void CollectDescendants(WndData* d, std::vector<HWND>& out) {
    out.push_back(d->hwnd);
    for (WndData* c : d->children)
        CollectDescendants(c, out);
}

// False when the filter names a window that does not exist.
bool MakeFilter(HWND hWnd, WindowFilter& f) {
    if (hWnd == nullptr) return true;
    if (hWnd == reinterpret_cast<HWND>(-1)) {
        f.kind = WindowFilter::ThreadOnly;
        return true;
    }
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    if (!d) return false;
    f.kind = WindowFilter::Windows;
    // Copies the handles so the tree lock can be released. `Retrieve` does this once, before its
    // loop, so a child created during a long wait is not covered by the filter.
    CollectDescendants(d, f.windows);
    return true;
}

DWORD InputKindBits(UINT message) {
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
    // Tested before the general mouse range, which contains it; the rest of that range, the wheel
    // included, counts as button input.
    if (message == WM_MOUSEMOVE) return QS_MOUSEMOVE;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return QS_MOUSEBUTTON;
    return QS_POSTMESSAGE;
}

void KeyDown(int vk) {
    vk &= 0xFF;
    // The toggle bit flips only when the key was up, so auto-repeat leaves it alone. From 0x00 a
    // press gives 0x81, a repeat keeps 0x81, and release leaves 0x01; the next press gives 0x80
    // and its release 0x00.
    if (!(t_keys[vk] & 0x80)) t_keys[vk] ^= 0x01;
    t_keys[vk] |= 0x80;
}
void KeyUp(int vk) {
    t_keys[vk & 0xFF] &= static_cast<BYTE>(~0x80);
}

// The key state follows the input messages as the thread takes them.
void TrackInput(const MSG& m) {
    const int vk = static_cast<int>(m.wParam & 0xFF);
    // A left or right modifier also moves its generic key, so that `GetKeyState(VK_SHIFT)` reacts
    // to a message carrying `VK_LSHIFT`.
    auto sided = [](int k, bool down) {
        int generic = 0;
        if (k == VK_LSHIFT || k == VK_RSHIFT) generic = VK_SHIFT;
        if (k == VK_LCONTROL || k == VK_RCONTROL) generic = VK_CONTROL;
        if (k == VK_LMENU || k == VK_RMENU) generic = VK_MENU;
        if (generic) down ? KeyDown(generic) : KeyUp(generic);
    };
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDown(vk);
        sided(vk, true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        KeyUp(vk);
        sided(vk, false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        KeyDown(VK_LBUTTON);
        break;
    case WM_LBUTTONUP:
        KeyUp(VK_LBUTTON);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        KeyDown(VK_RBUTTON);
        break;
    case WM_RBUTTONUP:
        KeyUp(VK_RBUTTON);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        KeyDown(VK_MBUTTON);
        break;
    case WM_MBUTTONUP:
        KeyUp(VK_MBUTTON);
        break;
    default:
        break;
    }
}

// Handles the sends waiting for this thread, oldest first.
void ProcessIncomingSends(ThreadQueue& q) {
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.sent.empty()) return;
            // Takes one entry at a time and drops the mutex before the call. The procedure can
            // then use this queue itself, and a nested wait can handle the sends still listed.
            s = std::move(q.sent.front());
            q.sent.pop_front();
        }
        ++t_inSend;
        const LRESULT r = CallWindow(s->hwnd, s->message, s->wParam, s->lParam);
        --t_inSend;
        CompleteSend(s, r);
    }
}

void Record(const MSG& m) {
    t_lastTime = m.time;
    t_lastPos = m.pt;
}

// One retrieval pass over the queue in GetMessage's order. Returns 1 with a message, 0 with none,
// -1 for an invalid filter. With wait, blocks until a message is there.
int Retrieve(MSG* out, HWND hWnd, UINT lo, UINT hi, UINT removeFlags, bool wait) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    WindowFilter filter;
    if (!MakeFilter(hWnd, filter)) return -1;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    for (;;) {
        ProcessIncomingSends(*q);
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(q->mutex);
            // A send may have arrived since the list was drained; going round again keeps sends
            // ahead of any other message.
            if (!q->sent.empty()) continue;
            // Noted under the same lock as the scan, so whatever is added after the scan makes
            // `seq` differ from `seen` and prevents a sleep on a stale result.
            seen = q->seq;
            q->newBits = 0;
            // Posted messages are searched before input. This lets the character that
            // `TranslateMessage` posts come out before the next key waiting in `input`.
            for (auto* list : {&q->posted, &q->input}) {
                for (auto it = list->begin(); it != list->end(); ++it) {
                    if (!RangeMatch(it->message, lo, hi) || !filter.Admits(it->hwnd)) continue;
                    *out = *it;
                    if (remove) {
                        // Key state changes only when real input is removed. A peek without
                        // `PM_REMOVE` leaves it as it was, and so does a key message sent through
                        // `PostMessage`.
                        if (list == &q->input) TrackInput(*it);
                        list->erase(it);
                    }
                    Record(*out);
                    return 1;
                }
            }
            // Reached only when no posted or input message matched, so quitting does not overtake
            // them. The flag belongs to the thread, so a filter on a window never sees it; without
            // removal it stays set.
            if (q->quit && filter.kind != WindowFilter::Windows && RangeMatch(WM_QUIT, lo, hi)) {
                *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, TimeNow(), t_lastPos};
                if (remove) q->quit = false;
                return 1;
            }
        }
        if (RangeMatch(WM_PAINT, lo, hi)) {
            // Paint messages are made on demand from the window state rather than stored, and
            // nothing is cleared here even with `PM_REMOVE`. The queue mutex is not held during
            // this search.
            HWND p = FindPaintWindow(*q, filter.kind == WindowFilter::Windows ? hWnd : nullptr);
            if (p && filter.Admits(p)) {
                *out = MSG{p, WM_PAINT, 0, 0, TimeNow(), t_lastPos};
                return 1;
            }
        }
        // The maximum stands for no admitted timer. It also stays when the message range excludes
        // `WM_TIMER`, so timers then do not limit the wait.
        uint64_t nextDue = UINT64_MAX;
        {
            std::lock_guard<std::mutex> lock(q->mutex);
            if (RangeMatch(WM_TIMER, lo, hi)) {
                const uint64_t now = MessageClockNow();
                TimerRec* best = nullptr;
                for (TimerRec& t : q->timers) {
                    if (!filter.Admits(t.hwnd)) continue;
                    // Picks the timer due earliest; on a tie the one nearer the front of the list
                    // wins. With due times 100 and 90 at time 120, the one due at 90 goes first.
                    if (t.due <= now && (!best || t.due < best->due)) best = &t;
                    nextDue = std::min(nextDue, t.due);
                }
                if (best) {
                    *out = MSG{best->hwnd,
                               WM_TIMER,
                               best->id,
                               reinterpret_cast<LPARAM>(best->proc),
                               static_cast<DWORD>(now),
                               t_lastPos};
                    // Rearms from now, not from the old due time, so late ticks merge into one.
                    // With period 50 and due time 100, taking it at 230 gives one message and a
                    // next due time of 280. A timer only peeked at stays due.
                    if (remove) best->due = now + best->period;
                    Record(*out);
                    return 1;
                }
            }
        }
        if (PumpDisplay()) {
            std::lock_guard<std::mutex> lock(q->mutex);
            // Pumping the display may have added messages to this queue; scan again before
            // reporting none or going to sleep.
            if (q->seq != seen || !q->sent.empty()) continue;
        }
        if (!wait) return 0;
        std::unique_lock<std::mutex> lock(q->mutex);
        // Repeated under the lock that the wait then gives up atomically, so a message arriving
        // during the paint or timer steps is not slept through.
        if (q->seq != seen || !q->sent.empty()) continue;
        const bool display = IsDisplayThread();
        // Only the built-in clock runs in real milliseconds. With a custom clock a timer's due
        // time says nothing about how long to sleep, so the wait relies on `ClockAdvanced` to wake
        // it.
        if (nextDue != UINT64_MAX && g_clock.load() == nullptr) {
            const uint64_t now = MessageClockNow();
            uint64_t delay = nextDue > now ? nextDue - now : 0;
            // The display thread sleeps at most `DisplayPollMs` at a time, since it has to come
            // back to `PumpDisplay`. With a timer due in 500 ms it still wakes after each such
            // interval.
            if (display) delay = std::min<uint64_t>(delay, DisplayPollMs);
            q->cv.wait_for(lock, std::chrono::milliseconds(delay), [&] { return q->seq != seen; });
        } else if (display) {
            q->cv.wait_for(lock, std::chrono::milliseconds(DisplayPollMs), [&] { return q->seq != seen; });
        } else {
            q->cv.wait(lock, [&] { return q->seq != seen; });
        }
    }
}

// Keys other than letters and digits that type a character: without and with Shift.
struct KeyChars {
    UINT vk;
    char plain;
    char shifted;
};
// Letters, digits and keypad digits are computed in `TypedChar` before this table is searched.
constexpr KeyChars kKeyChars[] = {
    {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},     {VK_TAB, '\t', '\t'},
    {VK_ESCAPE, 27, 27},      {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
    {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},
};

// Returns 0 when the key types nothing, which `TranslateMessage` takes as no character to post.
char TypedChar(UINT vk, bool shift, bool ctrl, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3. Shift and
        // Caps Lock play no part.
        if (ctrl) return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel out: either one alone gives 'A', both together give 'a'.
        const bool upper = shift != caps;
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (ctrl) return 0;
    // The string is indexed by the digit, so Shift+0 gives ')' and Shift+1 gives '!'.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
    for (const KeyChars& k : kKeyChars)
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    return 0;
}

} // namespace

// Registers the queue on the thread's first call. Until then `QueueOfThread` finds nothing for it,
// and `PostThreadMessage` from another thread fails.
std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_queue.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->threadId = GetCurrentThreadId();
        Registry& r = Threads();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.queues[q->threadId] = q;
        t_queue.queue = q;
    }
    return t_queue.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
    if (threadId == GetCurrentThreadId()) return CurrentQueue();
    Registry& r = Threads();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second.lock();
}

// Drops what the queue holds for one window: posts, input, timers, its repaint entry and
// unanswered sends. A send already being handled is no longer in `sent` and gets its real result.
void PurgeWindowMessages(WndData* d) {
    if (!d->queue) return;
    ThreadQueue& q = *d->queue;
    std::vector<std::shared_ptr<SentMessage>> unanswered;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        auto mine = [&](const MSG& m) { return m.hwnd == d->hwnd; };
        q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), mine), q.posted.end());
        // The thread's key state takes the input the window leaves unread: a key released while
        // the window went (Ctrl of the Ctrl+F4 that closed it) is not held down afterwards.
        if (d->threadId == GetCurrentThreadId())
            for (const MSG& m : q.input)
                if (mine(m)) TrackInput(m);
        q.input.erase(std::remove_if(q.input.begin(), q.input.end(), mine), q.input.end());
        q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                      [&](const TimerRec& t) { return t.hwnd == d->hwnd; }),
                       q.timers.end());
        q.dirty.erase(d->handle);
        // Threads waiting on a send to this window get their 0 now, not whenever this thread
        // next looks at its queue (it may never do so while they wait).
        for (auto it = q.sent.begin(); it != q.sent.end();) {
            if ((*it)->hwnd == d->hwnd) {
                unanswered.push_back(std::move(*it));
                it = q.sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Answered only after the mutex is released, because `CompleteSend` locks the sender's queue.
    for (auto& s : unanswered)
        CompleteSend(s, 0);
}

void CompleteSentMessage(const std::shared_ptr<SentMessage>& s, LRESULT result) {
    CompleteSend(s, result);
}

// Sleeps on the sender's own queue until the answer comes. Unless `block` is set it handles sends
// to this thread meanwhile, so two threads sending to each other do not lock up. The deadline is
// checked only while sleeping, so a slow procedure run from here can overrun it.
bool AwaitSentMessage(ThreadQueue& self, SentMessage& s, bool block,
                      const std::chrono::steady_clock::time_point* deadline) {
    for (;;) {
        if (!block) ProcessIncomingSends(self);
        std::unique_lock<std::mutex> lock(self.mutex);
        auto ready = [&] { return s.done || (!block && !self.sent.empty()); };
        if (!deadline)
            self.cv.wait(lock, ready);
        else if (!self.cv.wait_until(lock, *deadline, ready))
            return false;
        if (s.done) return true;
    }
}

} // namespace platform::ui::detail

namespace platform::ui {

// Timers already set keep their absolute due times, which are compared with the new clock from
// here on. The function may be called while a queue mutex is held, as in `PostTo`, so it must not
// call anything that locks that queue.
void SetMessageClock(ClockFunction clock) {
    g_clock.store(clock);
    ClockAdvanced();
}

uint64_t MessageClockNow() {
    ClockFunction c = g_clock.load();
    return c ? c() : SteadyNowMs();
}

// Wakes every live queue so sleeping threads check their timers again; call it whenever a custom
// clock moves. The queues are collected first so that the registry lock is not held while locking
// each one.
void ClockAdvanced() {
    std::vector<std::shared_ptr<ThreadQueue>> all;
    {
        Registry& r = Threads();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& [id, weak] : r.queues)
            if (auto q = weak.lock()) all.push_back(q);
    }
    for (auto& q : all) {
        std::lock_guard<std::mutex> lock(q->mutex);
        q->Wake();
    }
}

BOOL PostInputMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The wheel is left out because its coordinates are screen ones and it stays with the window
    // it was posted to, even during a capture.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL) {
        // Captured mouse input goes to the captor, in its client coordinates.
        const HWND captor = ::GetCapture();
        if (captor && captor != hWnd) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::MapWindowPoints(hWnd, captor, &p, 1);
            lParam = MouseLParam(p.x, p.y);
            hWnd = captor;
        }
    }
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || !d->queue) return FALSE;
    MSG m{hWnd, message, wParam, lParam, TimeNow(), {g_cursorX.load(), g_cursorY.load()}};
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Other mouse messages carry client coordinates, while `pt` is in screen coordinates; the
        // wheel's need no conversion.
        if (message != WM_MOUSEWHEEL) ::ClientToScreen(hWnd, &p);
        m.pt = p;
        g_cursorX = p.x;
        g_cursorY = p.y;
    }
    ThreadQueue& q = *d->queue;
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.alive) return FALSE;
    q.input.push_back(m);
    q.newBits |= InputKindBits(message);
    q.Wake();
    return TRUE;
}

LPARAM MouseLParam(int x, int y) {
    // Clamps instead of letting 16 bits wrap: 40000 becomes 32767 rather than -25536.
    auto clamp16 = [](int v) { return static_cast<WORD>(static_cast<SHORT>(std::clamp(v, -32768, 32767))); };
    // For (-5, 10) the result is 0x000AFFFB. Passing through `DWORD` keeps a negative y from
    // filling the upper half of a 64-bit `LPARAM`.
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(clamp16(x), clamp16(y))));
}

int ThreadWindowCount() {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    // The tree lock is taken before the queue mutex; taking the two in the opposite order
    // elsewhere could deadlock.
    std::lock_guard<std::recursive_mutex> tree(TreeLock());
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->windows;
}

} // namespace platform::ui

using namespace platform::ui;

DWORD GetCurrentThreadId() {
    // Zero marks a value not fetched yet, since a Linux thread id is never 0; later calls skip the
    // system call.
    if (t_threadId == 0) t_threadId = static_cast<DWORD>(::gettid());
    return t_threadId;
}

namespace {

// A send: at once within the thread, else through the receiver's queue. With a time limit
// (ms), false when it ran out; the message is then withdrawn if the receiver has not taken it.
bool Send(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, bool block, const UINT* limitMs, LRESULT* out) {
    *out = 0;
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return SendToOtherProgram(hWnd, Msg, wParam, lParam, block, limitMs, out);
    if (d->threadId == GetCurrentThreadId()) {
        // Lets go of the window data before its procedure runs, so this call does not keep it
        // alive if the procedure destroys the window.
        d.reset();
        *out = CallWindow(hWnd, Msg, wParam, lParam);
        return true;
    }
    std::shared_ptr<ThreadQueue> target = d->queue;
    d.reset();
    if (!target) return false;
    std::shared_ptr<ThreadQueue> self = CurrentQueue();
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hWnd;
    s->message = Msg;
    s->wParam = wParam;
    s->lParam = lParam;
    s->sender = self;
    {
        std::lock_guard<std::mutex> lock(target->mutex);
        if (!target->alive) return false;
        target->sent.push_back(s);
        target->newBits |= QS_SENDMESSAGE;
        target->Wake();
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs ? *limitMs : 0);
    if (!AwaitSentMessage(*self, *s, block, limitMs ? &deadline : nullptr)) {
        std::lock_guard<std::mutex> tlock(target->mutex);
        // Still listed means the receiver has not started, and removing the entry means it never
        // will. Otherwise the receiver finishes normally; its reference keeps the record alive and
        // the late result goes unread.
        auto it = std::find(target->sent.begin(), target->sent.end(), s);
        if (it != target->sent.end()) target->sent.erase(it);
        return false;
    }
    *out = s->result;
    return true;
}

// Appends a posted message (hWnd NULL: a thread message) and wakes the queue's thread; FALSE once
// that thread has ended.
BOOL PostTo(ThreadQueue& q, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.alive) return FALSE;
    q.posted.push_back(MSG{hWnd, Msg, wParam, lParam, TimeNow(), {g_cursorX.load(), g_cursorY.load()}});
    q.newBits |= QS_POSTMESSAGE;
    q.Wake();
    return TRUE;
}

} // namespace

// Yields 0 when the send fails, because `Send` clears the result before anything else.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    Send(hWnd, Msg, wParam, lParam, false, nullptr, &r);
    return r;
}

// Returns 0 both on timeout and on other failures, and leaves `*lpdwResult` untouched in either
// case.
LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           DWORD_PTR* lpdwResult) {
    LRESULT r;
    if (!Send(hWnd, Msg, wParam, lParam, (fuFlags & SMTO_BLOCK) != 0, &uTimeout, &r)) return 0;
    if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(r);
    return 1;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr) return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d || !d->queue) return FALSE;
    return PostTo(*d->queue, hWnd, Msg, wParam, lParam);
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> q = QueueOfThread(idThread);
    if (!q) return FALSE;
    return PostTo(*q, nullptr, Msg, wParam, lParam);
}

// Sets a flag instead of queuing a message, so repeated calls before retrieval give one `WM_QUIT`
// with the latest exit code.
void PostQuitMessage(int nExitCode) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    q->quit = true;
    q->quitCode = nExitCode;
    q->newBits |= QS_POSTMESSAGE;
    q->Wake();
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    return Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false) == 1;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    // A null pointer or an unknown filter window gives -1, which is also true as a `BOOL`; loops
    // should test for a result above 0.
    if (!lpMsg) return -1;
    const int r = Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
    if (r < 0) return -1;
    return lpMsg->message == WM_QUIT ? 0 : 1;
}

// Uses the calling thread's key state, so call it on the thread that took the message, before
// taking further input. A key message gives TRUE even when it types no character.
BOOL TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg) return FALSE;
    const UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl counts only for `WM_KEYDOWN`; a system key is translated as if Ctrl were up and posts
    // `WM_SYSCHAR`.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && m == WM_KEYDOWN;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const char ch = TypedChar(static_cast<UINT>(lpMsg->wParam), shift, ctrl, caps);
    if (ch == 0) return TRUE;
    const UINT charMsg = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    PostMessage(lpMsg->hwnd, charMsg, static_cast<WPARAM>(static_cast<unsigned char>(ch)), lpMsg->lParam);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    // `Retrieve` puts the timer's callback in `lParam`. This is handled before the window checks
    // so that thread timers, which have no window, still fire.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(MessageClockNow()));
        return 0;
    }
    if (!lpMsg->hwnd) return 0;
    std::shared_ptr<WndData> d = Lookup(lpMsg->hwnd);
    // The window may have been destroyed since retrieval, and a procedure must run on the thread
    // that owns its window.
    if (!d || d->threadId != GetCurrentThreadId()) return 0;
    d.reset();
    return CallWindow(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

namespace {

// Waits until the queue holds something new, handling incoming sends meanwhile; with a deadline,
// false when it passed first.
bool WaitForNew(const std::chrono::steady_clock::time_point* deadline) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    MSG m;
    // A peek comes first, so a message, paint or due timer already available ends the wait at
    // once.
    if (Retrieve(&m, nullptr, 0, 0, PM_NOREMOVE, false) == 1) return true;
    uint64_t seen;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        seen = q->seq;
    }
    for (;;) {
        ProcessIncomingSends(*q);
        PumpDisplay();
        std::unique_lock<std::mutex> lock(q->mutex);
        if (q->seq != seen && q->sent.empty()) return true;
        auto fresh = [&] { return q->seq != seen; };
        // The display thread waits in short slices, as it must call `PumpDisplay` between them;
        // other threads sleep until woken or until the deadline.
        auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(DisplayPollMs);
        if (IsDisplayThread()) {
            if (deadline && *deadline <= std::chrono::steady_clock::now()) return false;
            q->cv.wait_until(lock, deadline ? std::min(slice, *deadline) : slice, fresh);
        } else if (!deadline)
            q->cv.wait(lock, fresh);
        else if (!q->cv.wait_until(lock, *deadline, fresh))
            return false;
    }
}

} // namespace

BOOL WaitMessage() {
    return WaitForNew(nullptr) ? TRUE : FALSE;
}

namespace platform::ui {

BOOL WaitMessageFor(UINT milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return WaitForNew(&deadline) ? TRUE : FALSE;
}

} // namespace platform::ui

DWORD GetQueueStatus(UINT flags) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    DWORD now = 0;
    if (!q->posted.empty() || q->quit) now |= QS_POSTMESSAGE;
    for (const MSG& m : q->input)
        now |= InputKindBits(m.message);
    if (!q->sent.empty()) now |= QS_SENDMESSAGE;
    if (!q->dirty.empty()) now |= QS_PAINT;
    const uint64_t clock = MessageClockNow();
    for (const TimerRec& t : q->timers)
        if (t.due <= clock) now |= QS_TIMER;
    const DWORD fresh = q->newBits & flags;
    // Clears only the kinds asked about, so the others are still reported as new to a later call.
    // Each scan in `Retrieve` clears them all.
    q->newBits &= ~flags;
    return MAKELONG(now & flags, fresh);
}

BOOL GetInputState() {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->input.empty() ? FALSE : TRUE;
}

BOOL InSendMessage() {
    return t_inSend > 0 ? TRUE : FALSE;
}
DWORD GetMessageTime() {
    return t_lastTime;
}
LONG GetMessagePos() {
    return MAKELONG(t_lastPos.x, t_lastPos.y);
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    lpPoint->x = t_lastPos.x;
    lpPoint->y = t_lastPos.y;
    return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    std::shared_ptr<ThreadQueue> q;
    if (hWnd) {
        std::shared_ptr<WndData> d = Lookup(hWnd);
        // Timers can be set only for windows of the calling thread; 0 reports failure.
        if (!d || d->threadId != GetCurrentThreadId()) return 0;
        q = d->queue;
    } else {
        q = CurrentQueue();
    }
    // The period is at least 10 ms, so a request for 0 becomes 10.
    const UINT period = std::clamp<UINT>(uElapse, 10u, 0x7FFFFFFFu);
    std::lock_guard<std::mutex> lock(q->mutex);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const TimerRec& t) { return t.hwnd == hWnd && t.id == nIDEvent; });
    UINT_PTR id = nIDEvent;
    // An unknown thread timer gets a fresh id and the caller's number is ignored; callers must
    // keep the returned id for `KillTimer`. A known pair of window and id is restarted in place,
    // so it never appears twice.
    if (!hWnd && it == q->timers.end()) id = ++q->nextThreadTimerId;
    const uint64_t due = MessageClockNow() + period;
    if (it != q->timers.end()) {
        it->period = period;
        it->due = due;
        it->proc = lpTimerFunc;
    } else {
        q->timers.push_back(TimerRec{hWnd, id, period, due, lpTimerFunc});
    }
    q->Wake();
    // A window timer may have id 0, but returning 0 would read as failure, so 1 is returned;
    // `KillTimer` still needs the 0.
    return id != 0 ? id : 1;
}

// Timer messages are built at retrieval and not stored, so once the entry is gone no leftover tick
// can be retrieved.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    std::shared_ptr<ThreadQueue> q;
    if (hWnd) {
        std::shared_ptr<WndData> d = Lookup(hWnd);
        if (!d) return FALSE;
        q = d->queue;
    } else {
        q = CurrentQueue();
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const TimerRec& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    if (it == q->timers.end()) return FALSE;
    q->timers.erase(it);
    return TRUE;
}

SHORT GetKeyState(int nVirtKey) {
    const BYTE k = t_keys[nVirtKey & 0xFF];
    // Setting 0xFF80 makes the result negative while the key is down, so callers can test for
    // below 0; bit 0 carries the toggle, as for Caps Lock.
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vKey) {
    // Reads the same per-thread table as `GetKeyState`, so a key whose message this thread has not
    // taken yet does not show.
    return static_cast<SHORT>((t_keys[vKey & 0xFF] & 0x80) ? 0x8000 : 0);
}
