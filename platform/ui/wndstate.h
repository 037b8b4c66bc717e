// Internal: the state the layer keeps per window and per thread. Not for use outside platform/ui.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QRegion>

#include "platform/base/wintypes.h"
#include "platform/ui/uitypes.h"

class CWnd;

namespace platform::ui::detail {

inline HWND ToHwnd(uint32_t value) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}
inline uint32_t HandleValue(HWND h) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(h);
    return v > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(v);
}

struct ThreadQueue;

// What a control or a dialog keeps beyond the window itself (check state, default button ...).
// Each kind of window derives its own; the window owns it.
struct ControlState {
    virtual ~ControlState() = default;
};

struct WndClassRec {
    std::string name;
    std::string menuName;
    WNDCLASS wc{};
};

struct WndData {
    uint32_t handle = 0;
    HWND hwnd = nullptr;
    std::shared_ptr<ThreadQueue> queue; // the owning thread's queue
    DWORD threadId = 0;
    CWnd* wnd = nullptr;           // the attached object, if any
    std::unique_ptr<CWnd> wrapper; // FromHandle's object for a window without one
    std::shared_ptr<const WndClassRec> cls;
    WNDPROC proc = nullptr; // class procedure (or the one set by SetWindowLongPtr)
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    HMENU menu = nullptr;       // top-level windows: the menu bar
    HMENU systemMenu = nullptr; // top-level windows: the system menu, once asked for
    LONG_PTR userData = 0;
    std::string text;
    RECT rect{};               // window rectangle: parent client coordinates, or screen
    RECT normalRect{};         // the restored rectangle while minimised or maximised
    WndData* parent = nullptr; // the desktop for top-level windows
    WndData* owner = nullptr;
    std::vector<WndData*> children;      // z-order, top first
    std::map<std::string, HANDLE> props; // names folded to lower case
    std::unique_ptr<QImage> surface;
    // The surface no longer has the client size: resized by another thread than the window's,
    // which may be drawing into it. The window's thread resizes it before it next uses it.
    std::atomic<bool> surfaceStale{false};
    // What other threads (the display's) show of the surface: a copy the window's thread makes
    // when it has drawn (a paint ended, a DC released) and when the surface was resized, while a
    // display of another thread is installed. Under frameLock, which is taken after the tree lock.
    std::mutex frameLock;
    QImage frame;
    QRegion update;                        // client coordinates
    bool erase = false;                    // WM_ERASEBKGND due at the next BeginPaint
    QRegion painting;                      // the region of the BeginPaint in progress
    std::unique_ptr<ControlState> control; // the state of a control or dialog, if any
    HFONT font = nullptr;                  // WM_SETFONT / WM_GETFONT
    bool caretHiddenForPaint = false;      // BeginPaint hid the thread's caret
    bool destroying = false;
    bool dead = false;
};

// A message sent from another thread, waiting for its answer.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct TimerRec {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    uint64_t due;
    TIMERPROC proc;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::mutex mutex;
    std::condition_variable cv;
    uint64_t seq = 0; // bumped by everything that may make a message available
    bool alive = true;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    std::set<uint32_t> dirty; // windows with an update region
    std::vector<TimerRec> timers;
    UINT_PTR nextThreadTimerId = 0x7FF0;
    DWORD newBits = 0; // QS_* kinds arrived since the last status look
    int windows = 0;

    // Call with mutex held.
    void Wake() {
        ++seq;
        cv.notify_all();
    }
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// Gives a waiting send its result and wakes its sender (a send answered by another program).
void CompleteSentMessage(const std::shared_ptr<SentMessage>& s, LRESULT result);
// Waits until s is done, handling the sends addressed to the calling thread meanwhile unless
// block; with a deadline, false when it passed first.
bool AwaitSentMessage(ThreadQueue& self, SentMessage& s, bool block,
                      const std::chrono::steady_clock::time_point* deadline);
// The queue of a thread id, or nullptr.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);

// The one lock over the window tree and window state. Never held while a window procedure runs.
std::recursive_mutex& TreeLock();
// The window of a handle (alive), or nullptr. Takes the tree lock.
std::shared_ptr<WndData> Lookup(HWND hWnd);
// As Lookup, with the tree lock already held.
WndData* LookupLocked(HWND hWnd);

// Calls the window's procedure on the calling thread (which must own the window), with the
// message as the thread's current one (CWnd::Default). 0 for a dead window.
LRESULT CallWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The message being handled on this thread.
struct CurrentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
const CurrentMessage& ThreadCurrentMessage();

// Painting: the first window of the thread due for WM_PAINT that matches the filter.
HWND FindPaintWindow(ThreadQueue& q, HWND filter);
// Marks the region (client coordinates; null = all) of the window and, without WS_CLIPCHILDREN,
// of its children, as needing paint. Tree lock held.
void InvalidateLocked(WndData* d, const QRegion* region, bool erase);
void ValidateLocked(WndData* d, const QRegion* region);
// Removes the window's posted and input messages and timers from its queue (destruction).
void PurgeWindowMessages(WndData* d);

// The window's surface, first resized to the client area when that changed meanwhile. Only the
// window's thread resizes (and draws into) a surface; from another thread this is the surface as
// it stands. Tree lock held.
QImage* CurrentSurfaceLocked(WndData* d);
// After the window's thread has drawn into the surface: the copy that other threads show is
// brought up to date (nothing when no display of another thread is installed, or when called
// from another thread than the window's).
void PublishSurface(WndData* d);

// Non-client insets (borders, caption, menu, scroll bars) of a style.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);
// The client rectangle of a window in its own window coordinates (left/top = insets).
RECT ClientArea(const WndData* d);

// Creates a window; attach (if any) is attached before WM_NCCREATE. NULL on failure.
HWND CreateWindowImpl(CREATESTRUCT& cs, CWnd* attach);

// The CWnd bridge: the layer calls the object's protected procedure through this.
LRESULT CallCWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

// The state of a window's control kind, made on first use; nullptr for a dead window. The state
// belongs to the window's thread, which alone reads and changes it.
template <class S> S* ControlStateOf(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    if (!d || d->dead) return nullptr;
    if (!d->control) d->control = std::make_unique<S>();
    return dynamic_cast<S*>(d->control.get());
}

// Copies at most size - 1 bytes of GBK text and a NUL, never half a double-byte character;
// returns the bytes copied (0 without a buffer). Window text and string resources.
int CopyGbkText(std::string_view text, char* out, int size);

} // namespace platform::ui::detail
