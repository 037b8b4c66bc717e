// Fuzz target: DXF into a ring set (GetDXF).
#include <cstdint>

#include "drawbook/output/fuzz/fuzzfile.h"
#include "drawbook/output/importers.h"
#include "ringcore/model/ringarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString path(FuzzFile(data, size).c_str());
    CRingArray rings;
    SetDxfFigureCap(20000); // nested inserts double; keep a run short
    GetDXF(rings, path);
    return 0;
}
