// Fuzz target: HPGL into an engraving record (Get3DPlt).
#include <cstdint>

#include "drawbook/output/fuzz/fuzzfile.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString path(FuzzFile(data, size).c_str());
    tagGRAVEDATA record;
    Get3DPlt(&record, path);
    return 0;
}
