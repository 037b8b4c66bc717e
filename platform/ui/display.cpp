#include "platform/ui/display.h"

#include <atomic>
#include <thread>

#include "platform/ui/msgqueue.h"

namespace platform::ui {
namespace {

std::atomic<DisplayObserver*> g_observer{nullptr};
std::atomic<std::thread::id> g_pumpThread{};
std::atomic<DWORD> g_pumpThreadId{0};
thread_local bool t_pumping = false;

} // namespace

void SetDisplayObserver(DisplayObserver* observer) {
    g_pumpThread.store(observer ? std::this_thread::get_id() : std::thread::id{});
    g_pumpThreadId.store(observer ? ::GetCurrentThreadId() : 0);
    g_observer.store(observer);
}

} // namespace platform::ui

namespace platform::ui::detail {

void NotifyDisplay(HWND hWnd, DisplayChange change) {
    if (DisplayObserver* o = g_observer.load()) o->WindowChanged(hWnd, change);
}

bool IsDisplayThread() {
    return g_observer.load() && g_pumpThread.load() == std::this_thread::get_id();
}

bool DisplayedFromAnotherThread(DWORD threadId) {
    return g_observer.load() && g_pumpThreadId.load() != threadId;
}

bool PumpDisplay() {
    DisplayObserver* o = g_observer.load();
    if (!o || t_pumping || g_pumpThread.load() != std::this_thread::get_id()) return false;
    t_pumping = true;
    o->ProcessEvents();
    t_pumping = false;
    return true;
}

} // namespace platform::ui::detail
