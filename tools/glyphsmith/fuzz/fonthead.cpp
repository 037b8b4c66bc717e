// The font maker's header read and glyph read on any bytes: no crash, a header read only from a
// file long enough, a glyph only from a sound entry and record.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/base/file.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The seeds were written as SEED.KZ6: under that name their glyphs unscramble.
    char folder[] = "/tmp/glyphsmith_fuzz_XXXXXX";
    if (!mkdtemp(folder)) return 0;
    const std::string file = std::string(folder) + "/SEED.KZ6";
    const char* name = file.c_str();
    if (FILE* f = std::fopen(name, "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CGlyphsmithDoc doc;
    CString path(name);
    TEXTMETRIC tm{};
    doc.ReadFontFileHead(path, tm);
    for (int code : {0x20, 0x41, 0xB0A1, 0xFEFE, 0x8140})
        try {
            doc.ReadGlyph(path, code > 0xFF ? code >> 8 : code, code & 0xFF);
        } catch (CException&) {
        }
    unlink(name);
    rmdir(folder);
    return 0;
}
