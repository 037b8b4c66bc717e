// Fuzz target: the ring records of a graph library, read through its table.
#include "commonui/dialogs/fuzz/fuzzpath.h"
#include "commonui/dialogs/tukufile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = FuzzFile("lib.tk", data, size).c_str();
    CTukuManageArray table;
    tagTUKUHEAD head{};
    if (!ReadTukuManage(table, head, path)) return 0;
    for (INT_PTR i = 0; i < table.GetSize() && i < 64; ++i) {
        CRingArray rings;
        GetTukuData(rings, table[i], path, 1, CRingArray::TUKU_CODE);
        CRingArray other;
        GetTukuData(other, table[i], path, 0, "");
    }
    return 0;
}
