// Fuzz target: the G-code point reader. The first byte chooses the inch flag and the meaning of
// I and J; the rest is the program.
#include <cstdlib>

#include "legacy2005/formatreader/fuzz/fuzzfile.h"
#include "legacy2005/formatreader/gcodepoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    formatreaderfuzz::InputFile file(data + 1, size - 1);
    if (!file.ok()) return 0;
    CString name = file.path().c_str();
    formatreader::C3DDPointArray points;
    CDWordArray counts;
    int zSign = -1;
    formatreader::Get3DGCode(points, counts, name, data[0] & 1, (data[0] >> 1) & 1, zSign);
    if (zSign < 0 || zSign > 2) std::abort();
    ULONGLONG total = 0;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k)
        total += counts[k];
    if (total > ULONGLONG(points.GetSize())) std::abort();
    return 0;
}
