// Fuzz target: the print job reader, page after page through a small buffer. The first byte
// chooses the buffer size.
#include <cstdlib>
#include <vector>

#include "legacy2005/formatreader/printjob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int bufferSize = 1 + data[0];
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    int kept = 0;
    // Each page but the last consumes at least its marker, so the pages are bounded.
    for (size_t page = 0; page <= size; ++page) {
        CRingArray rings;
        const int r = formatreader::GetPrintData(rings, file, buffer.data(), bufferSize, kept, 300);
        if (kept < 0 || kept > bufferSize) std::abort();
        if (r == 1) return 0;
        if (r != 0) std::abort();
    }
    std::abort();
}
