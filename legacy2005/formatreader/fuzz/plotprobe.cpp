// Fuzz target: the plot file probe.
#include <cstdlib>

#include "legacy2005/formatreader/fuzz/fuzzfile.h"
#include "legacy2005/formatreader/hpglpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formatreaderfuzz::InputFile file(data, size);
    if (!file.ok()) return 0;
    CString name = file.path().c_str();
    // Starts at a value the last check rejects, so kind 0 or 1 returned with decimals unset
    // aborts.
    int decimals = -1;
    const int kind = formatreader::TestFileType(name, decimals);
    if (kind < 0 || kind > 2) std::abort();
    // Kind 2 may leave decimals at -1.
    if (kind != 2 && decimals != 0 && decimals != 1) std::abort();
    return 0;
}
