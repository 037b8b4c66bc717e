// Fuzz target: G-code into engraving records (Get3DGCode, the record list).
#include <cstdint>

#include "drawbook/output/fuzz/fuzzfile.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "platform/base/collections.h"

// Imports the bytes as a file, with the first byte also choosing the options: 22 gives 0, 1, 2 and
// 1. The list holds bare pointers, so the records are deleted here after the depth adjustment.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString path(FuzzFile(data, size).c_str());
    CPtrArray records;
    const int mode = size ? data[0] : 0;
    Get3DGCode(records, path, mode & 1, (mode >> 1) & 1, (mode >> 2) % 3, (mode >> 4) & 1);
    AdjustGCodeZAxis(records);
    for (INT_PTR k = 0; k < records.GetSize(); ++k)
        delete static_cast<tagGRAVEDATA*>(records[k]);
    return 0;
}
