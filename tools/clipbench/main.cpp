// The graph-library editor, shown by the display; drawing files named on the command line open.
#include <QApplication>
#include <climits>
#include <unistd.h>

#include "platform/qt/display.h"
#include "platform/ui/winapp.h"
#include "tools/clipbench/clipbenchapp.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    platform::qt::Display display;
    CClipbenchApp app;
    char cwd[PATH_MAX];
    const std::string here = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a.empty() || a[0] == '-') continue;
        app.m_files.push_back(a[0] == '/' || here.empty() ? a : here + "/" + a);
    }
    return AfxWinMain(argc, argv);
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
