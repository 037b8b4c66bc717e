// The font maker: the batch entry without a display, or the application shown by the display.
#include <QApplication>
#include <cstring>
#include <iostream>

#include "platform/qt/display.h"
#include "platform/ui/winapp.h"
#include "tools/glyphsmith/batch.h"
#include "tools/glyphsmith/glyphsmithapp.h"

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--batch") == 0)
            return glyphsmith::RunBatch(argc, argv, std::cout, std::cerr);
    QApplication qt(argc, argv);
    platform::qt::Display display;
    CGlyphsmithApp app;
    return AfxWinMain(argc, argv);
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
