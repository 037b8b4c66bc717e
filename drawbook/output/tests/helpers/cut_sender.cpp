// A stand-in for the cutter sender program in the cut job tests: a window titled by its first
// argument that prints its handle ("%x"), then one line "<message> <wParam>" for every tile
// message (1086 to 1088) as it handles it, and runs until the window is closed or 30 s pass.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/wnd.h"

namespace {

class SenderWnd : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 1086 && message <= 1088) {
            std::printf("%u %u\n", message, static_cast<unsigned>(wParam));
            std::fflush(stdout);
            return 0;
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    SenderWnd w;
    if (!w.CreateEx(0, nullptr, argv[1], WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr)) return 2;
    platform::ui::FlushWindowRegistry();
    std::printf("%x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(w.m_hWnd)));
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::IsWindow(w.m_hWnd) && std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return 0;
            DispatchMessage(&m);
        }
        platform::ui::WaitMessageFor(10);
    }
    return 0;
}
