// Fuzz target: KZ6 glyph records and files. The first byte chooses: even, the rest is one glyph
// record for the command decoder; odd, the rest is a whole font file named "fuzz.kz6" whose
// header and the glyphs of a spread of codes are read (the record length through the size
// protocol, then the record as rings).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/tempfile.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/ringarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<char> rest(data + 1, data + size); // exactly the bytes given
    CRingArray rings;
    if (!(data[0] & 1)) {
        ReadPS6Word(rings, rest.data(), int(rest.size()));
        return 0;
    }
    static const std::string folder = platform::TempFolder() + "/fuzz-kz6-" + std::to_string(getpid());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/fuzz.kz6";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!rest.empty()) std::fwrite(rest.data(), 1, rest.size(), f);
        std::fclose(f);
    }
    const CString file(path.c_str());
    TEXTMETRICA tm{};
    ReadFontHead(file, tm);
    const WORD codes[] = {0x21, 0x41, 0x7E, 0xFF, 0x20, 0x8140, 0x8180, 0x81FE, 0xB0A1, 0xFEFE, 0xFFFF};
    for (WORD code : codes) {
        char small[16];
        int n = int(sizeof small);
        if (!ReadPS6Word(small, n, file, code) && n > 65535) __builtin_trap();
        ReadPS6Word(rings, file, code);
    }
    std::remove(path.c_str());
    return 0;
}
