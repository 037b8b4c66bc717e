// Fuzz target: the 2-D HP-GL point reader.
#include <cstdlib>

#include "legacy2005/formatreader/fuzz/fuzzfile.h"
#include "legacy2005/formatreader/hpglpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formatreaderfuzz::InputFile file(data, size);
    if (!file.ok()) return 0;
    CString name = file.path().c_str();
    formatreader::C3DDPointArray points;
    CDWordArray counts;
    formatreader::GetPlt(points, counts, name, -1.0);
    // The counts must add up to the points.
    ULONGLONG total = 0;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k)
        total += counts[k];
    if (total != ULONGLONG(points.GetSize())) std::abort();
    return 0;
}
