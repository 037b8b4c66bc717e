// A stand-in for the sender programs, for tests of the job hand-off.
//
// Its kind comes from its file name (plotsend, sendcarve, sendbeam, sendblade), so a test copies
// it into a program folder under the name of the sender it plays. It sets the kind's title
// (commonui strings 44045, 44047, 44048, 44049) on its window, registers the port named by
// STUB_SENDER_PORT in section PORT of "plotsend.ini" (its window handle in "%x"), prints that
// handle on standard output, and answers WM_JOB_READY by reading the kind's job list file while
// the send waits (after STUB_SENDER_DELAY_MS milliseconds, when set). STUB_SENDER_START_DELAY_MS
// delays its window, as a slow start does.
//
// It records what it received in the file STUB_SENDER_LOG (default: "stubsender.log" in the
// program folder), one line per event, each written at once:
//   start <pid> <n>:<title> <n>:<command line bytes>
//   job <pid> <wParam> <n>:<job list file bytes>      (n -1 when the file could not be read)
// It withdraws its PORT entry and ends when its window is closed, or after 60 seconds.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "commonui/output/senderhandoff.h"
#include "commonui/view/startup.h"
#include "drawbook/model/settings.h"
#include "platform/base/fd.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

using commonui::SenderKind;

SenderKind KindOfProgram() {
    std::string name = platform::ModulePath();
    name = name.substr(name.rfind('/') + 1);
    if (name == "sendcarve") return SenderKind::Engraver;
    if (name == "sendbeam") return SenderKind::Laser;
    if (name == "sendblade") return SenderKind::Saw;
    return SenderKind::Cutter;
}

void Record(const std::string& line) {
    const char* log = std::getenv("STUB_SENDER_LOG");
    const std::string path = log && *log ? std::string(log) : platform::ProgramFolder() + "/stubsender.log";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string out = line + "\n";
    [[maybe_unused]] const ssize_t n = write(fd, out.data(), out.size());
    close(fd);
}

std::string Sized(const std::string& bytes) {
    return std::to_string(bytes.size()) + ":" + bytes;
}

CString HandleText(HWND h) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    return buf;
}

CString PortIni() {
    CString ini = "plotsend.ini";
    GetUserCfgFileName(ini);
    return ini;
}

class SenderWnd : public CWnd {
public:
    SenderKind kind = SenderKind::Cutter;
    std::string port;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_JOB_READY) {
            if (const char* d = std::getenv("STUB_SENDER_DELAY_MS"))
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(d)));
            std::string bytes;
            const bool read = platform::ReadRegularFile(platform::MapPath(commonui::JobListFilePath(kind)),
                                                        bytes, commonui::kMaxJobListBytes);
            Record("job " + std::to_string(getpid()) + " " + std::to_string(wParam) + " " +
                   (read ? Sized(bytes) : std::string("-1:")));
            return 1;
        }
        if (message == WM_TIMER) {
            DestroyWindow();
            return 0;
        }
        if (message == WM_DESTROY) {
            if (!port.empty()) ::WritePrivateProfileString("PORT", port.c_str(), nullptr, PortIni());
            PostQuitMessage(0);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class StubSenderApp : public CWinApp {
public:
    SenderWnd wnd;

    BOOL InitInstance() override {
        InitCommonUiDLL();
        wnd.kind = KindOfProgram();
        const CString title = commonui::SenderTitle(wnd.kind);
        Record("start " + std::to_string(getpid()) + " " + Sized(std::string(static_cast<LPCSTR>(title))) +
               " " + Sized(m_lpCmdLine ? m_lpCmdLine : ""));
        if (const char* d = std::getenv("STUB_SENDER_START_DELAY_MS"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(d)));
        if (!wnd.CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, 20, 20, 240, 120, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = &wnd;
        if (const char* port = std::getenv("STUB_SENDER_PORT"); port && *port) {
            wnd.port = port;
            ::WritePrivateProfileString("PORT", port, HandleText(wnd.m_hWnd), PortIni());
        }
        ::SetTimer(wnd.m_hWnd, 1, 60000, nullptr);
        platform::ui::FlushWindowRegistry();
        std::printf("%s\n", static_cast<LPCSTR>(HandleText(wnd.m_hWnd)));
        std::fflush(stdout);
        return TRUE;
    }
};

StubSenderApp theApp;

} // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}

// Its window fonts load fontconfig, which keeps part of its configuration reachable only from
// memory-mapped caches that LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
