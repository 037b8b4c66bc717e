// The editor's drawing-file reader (header, body, guide lines) on any bytes: no crash, no hang,
// and a file that does not read whole changes nothing.
#include <cstdint>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "tools/clipbench/clipbenchdoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Drawing files of the suite stay far below this; a larger input says nothing new.
    if (size > (1u << 20)) return 0;
    std::vector<BYTE> bytes(data, data + size);
    CClipbenchDoc doc;
    const CDRect page = doc.m_PageRect;
    CMemFile mem(bytes.data(), UINT(bytes.size()));
    int ok = 0;
    try {
        CArchive ar(&mem, CArchive::load, 40960);
        ok = doc.ReadDrawing(ar);
    } catch (...) {
    }
    if (!ok && !(doc.m_PageRect == page)) __builtin_trap();
    return 0;
}

// fontconfig (the drawing's default font) keeps memory reachable only from places LeakSanitizer
// does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
