#include "plotsend/senderprogram.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/qt/display.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/winapp.h"
#include "plotsend/senderapp.h"

namespace {

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

} // namespace

int RunSenderProgram(int argc, char** argv) {
    // A cutter that goes away while the text is written fails the write (EPIPE), which the
    // sender tells; it must not end the program and lose the job.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<QApplication> qt;
    std::unique_ptr<platform::qt::Display> display;
    if (HaveDisplay()) {
        qt = std::make_unique<QApplication>(argc, argv);
        display = std::make_unique<platform::qt::Display>();
    } else {
        platform::ui::SetMessageBoxHandler([](const platform::ui::MessageBoxRecord& box) {
            std::printf("message: %s\n", static_cast<LPCSTR>(box.text));
            std::fflush(stdout);
            return platform::ui::DefaultMessageBoxButton(box.type);
        });
    }
    CSenderApp app;
    return AfxWinMain(argc, argv);
}
