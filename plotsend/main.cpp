// The cutter sender.
#include "plotsend/senderprogram.h"

int main(int argc, char** argv) {
    return RunSenderProgram(argc, argv);
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
