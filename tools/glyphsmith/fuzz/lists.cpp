// The list and table readers of the runs on any bytes.
#include <cstdint>
#include <string>

#include "tools/glyphsmith/listfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    glyphsmith::ReadFaceList(text);
    glyphsmith::ReadFolderPairList(text);
    glyphsmith::ReadFolderNameList(text);
    for (const auto& r : glyphsmith::ReadBig5Table(text))
        if (r.gbLead < 0x81) __builtin_trap();
    return 0;
}
