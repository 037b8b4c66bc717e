// Fuzz target: HPGL into rings (GetPlt).
#include <cstdint>

#include "drawbook/output/fuzz/fuzzfile.h"
#include "drawbook/output/importers.h"
#include "ringcore/model/ringarray.h"

// Writes the bytes to a file of this process and reads it into an empty ring set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString path(FuzzFile(data, size).c_str());
    CRingArray rings;
    GetPlt(rings, path);
    return 0;
}
