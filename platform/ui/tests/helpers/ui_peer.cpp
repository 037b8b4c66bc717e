// A small suite program for the tests of windows of other programs. Its first argument names
// what it does:
//   window <title> [sleep ms]   a window answering 1085 with wParam * 3 + 1 (after sleeping) and
//                               WM_COPYDATA with the hash of dwData and the bytes; prints its
//                               handle ("%x") and runs until the window is closed; with a sleep,
//                               prints "handling <wParam>" as each 1085 begins
//   find <title>                prints the handle of the window with that title, or "none"
//   cross <own> <other> <n>     a window of its own; sends 1085 n times to the window titled
//                               <other> while that program sends to it; prints "ok"
//   instance <name> <others> <command line>
//                               the single instance: the first holds the mutex <name> and
//                               prints the command lines of the <others> that follow it
// Every run ends by itself after 30 s at the latest.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/tests/copyhash.h"
#include "platform/ui/wnd.h"

namespace {

constexpr UINT kJobReady = 1085;

class PeerWnd : public CWnd {
public:
    int sleepMs = 0;
    bool announce = false;
    int jobs = 0;
    std::vector<std::string> copies;

    bool Make(const char* title) {
        return CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr) !=
               FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kJobReady) {
            ++jobs;
            if (announce) {
                std::printf("handling %u\n", static_cast<unsigned>(wParam));
                std::fflush(stdout);
            }
            if (sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            return static_cast<LRESULT>(wParam * 3 + 1);
        }
        if (message == WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (cds->dwData == 2024) copies.emplace_back(static_cast<const char*>(cds->lpData), cds->cbData);
            return static_cast<LRESULT>(uitest::CopyHash(cds->dwData, cds->lpData, cds->cbData));
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

using Clock = std::chrono::steady_clock;

// Pumps messages until done() holds or the time is up.
template <class F> bool PumpUntil(F done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= end) return false;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return done();
            DispatchMessage(&m);
        }
        platform::ui::WaitMessageFor(10);
    }
    return true;
}

void PrintHandle(HWND h) {
    std::printf("%x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    std::fflush(stdout);
}

int RunWindow(const char* title, int sleepMs) {
    PeerWnd w;
    w.sleepMs = sleepMs;
    w.announce = sleepMs > 0;
    if (!w.Make(title)) return 2;
    platform::ui::FlushWindowRegistry();
    PrintHandle(w.m_hWnd);
    PumpUntil([&] { return !::IsWindow(w.m_hWnd); }, 30000);
    return 0;
}

HWND FindWithin(const char* title, int ms) {
    HWND h = nullptr;
    PumpUntil([&] { return (h = ::FindWindow(nullptr, title)) != nullptr; }, ms);
    return h;
}

int RunCross(const char* own, const char* other, int n) {
    PeerWnd w;
    w.sleepMs = 20;
    if (!w.Make(own)) return 2;
    platform::ui::FlushWindowRegistry();
    const HWND peer = FindWithin(other, 10000);
    if (!peer) return 3;
    for (int i = 0; i < n; ++i)
        if (::SendMessage(peer, kJobReady, static_cast<WPARAM>(i), 0) != i * 3 + 1) return 4;
    // Stay until the other program's sends have been answered too.
    if (!PumpUntil([&] { return w.jobs >= n; }, 10000)) return 5;
    std::printf("ok\n");
    std::fflush(stdout);
    return 0;
}

HWND FindByProp(const char* name) {
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetProp(h, name)) return h;
    return nullptr;
}

int RunInstance(const char* name, int others, const char* commandLine) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, name);
    if (!mutex) return 2;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        HWND first = nullptr;
        PumpUntil([&] { return (first = FindByProp(name)) != nullptr; }, 15000);
        if (!first) return 3;
        ::ShowWindow(first, SW_RESTORE);
        COPYDATASTRUCT cds{2024, static_cast<DWORD>(std::strlen(commandLine)),
                           const_cast<char*>(commandLine)};
        const LRESULT r = ::SendMessage(first, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
        std::printf("sent %d\n", r != 0 ? 1 : 0);
        std::fflush(stdout);
        return r != 0 ? 0 : 4;
    }
    PeerWnd w;
    if (!w.Make("instance")) return 2;
    ::SetProp(w.m_hWnd, name, reinterpret_cast<HANDLE>(1));
    platform::ui::FlushWindowRegistry();
    if (!PumpUntil([&] { return static_cast<int>(w.copies.size()) >= others; }, 25000)) return 5;
    std::printf("holder\n");
    for (const std::string& c : w.copies)
        std::printf("%s\n", c.c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Never outlive a test that lost track of us.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        std::_Exit(9);
    }).detach();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && argc >= 3) return RunWindow(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
    if (mode == "find" && argc == 3) {
        const HWND h = FindWithin(argv[2], 5000);
        if (h)
            PrintHandle(h);
        else
            std::printf("none\n");
        return 0;
    }
    if (mode == "cross" && argc == 5) return RunCross(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "instance" && argc == 5) return RunInstance(argv[2], std::atoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: ui_peer window|find|cross|instance ...\n");
    return 1;
}
