// Fuzz target: EPS into a ring set (GetEps).
#include <cstdint>

#include "drawbook/output/fuzz/fuzzfile.h"
#include <string>

#include "drawbook/output/importers.h"
#include "ringcore/model/ringarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString path(FuzzFile(data, size).c_str());
    CRingArray rings;
    std::string p(path.GetString());
    GetEps(rings, p.data());
    return 0;
}
