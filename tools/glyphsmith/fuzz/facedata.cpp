// The dot display's face file check on any bytes.
#include <cstdint>
#include <string>

#include "tools/glyphsmith/listfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BYTE picture[glyphsmith::kFacePictureBytes], glyph[32];
    const bool ok =
        glyphsmith::ReadFaceData(std::string(reinterpret_cast<const char*>(data), size), picture, glyph);
    if (ok != (size >= glyphsmith::kFaceGlyphOffset + 32)) __builtin_trap();
    return 0;
}
