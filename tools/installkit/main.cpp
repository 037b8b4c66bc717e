// The setup tool: the application shown by the display.
#include <QApplication>

#include "platform/qt/display.h"
#include "platform/ui/winapp.h"
#include "tools/installkit/installkitapp.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::qt::Display display;
    CInstallkitApp app;
    return AfxWinMain(argc, argv);
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
