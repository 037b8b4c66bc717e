// The main program: the application object of the shell, shown by the display.
#include <QApplication>

#include "platform/qt/display.h"
#include "quorel6/shell/quorel6app.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::qt::Display display;
    CQuorel6App app;
    CQuorel6App::SetArguments(argc, argv);
    return AfxWinMain(argc, argv);
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
