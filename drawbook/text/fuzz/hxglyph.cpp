// Fuzz target: HX glyph records and files. The first byte chooses: even, the rest is one glyph
// record for the command decoder; odd, the rest is a whole font file "fuzz.hxw" read as a word
// file, an HXKR word file and a sequence file, and its symbols turned for a y-down display.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawbook/text/suitefont.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/ringarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<char> rest(data + 1, data + size);
    CRingArray rings;
    if (!(data[0] & 1)) {
        const int r = GetHXPSWord(rings, rest.data(), int(rest.size()));
        if (r != 0 && r != int(rest.size())) __builtin_trap();
        return 0;
    }
    static const std::string folder = platform::TempFolder() + "/fuzz-hx-" + std::to_string(getpid());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/fuzz.hxw";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!rest.empty()) std::fwrite(rest.data(), 1, rest.size(), f);
        std::fclose(f);
    }
    const CString file(path.c_str());
    WORD w1 = 0, w2 = 0;
    const WORD codes[] = {0xB0A1, 0xB7B1, 0xA1A1, 0xFEFE, 0x41, 0x21, 0x00};
    for (WORD code : codes) {
        GetHXPSWord(rings, file, code, w1, w2);
        GetHXKRWord(rings, file, code, w1, w2);
        GetHXPSWordSize(file, code, w1, w2);
    }
    for (unsigned symbol : {0u, 1u, 60u})
        GetHXPSSymbol(rings, file, symbol, 0, w1, w2);
    std::remove(path.c_str());
    return 0;
}
