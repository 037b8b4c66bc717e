// The font maker: the batch entry, which needs no display.
#include <cstring>
#include <iostream>

#include "tools/glyphsmith/batch.h"

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--batch") == 0)
            return glyphsmith::RunBatch(argc, argv, std::cout, std::cerr);
    std::cerr << "glyphsmith: only the batch entry is available: glyphsmith --batch COMMAND --face NAME "
                 "--file PATH\n";
    return 1;
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
