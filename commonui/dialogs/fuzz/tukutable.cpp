// Fuzz target: the graph-library head and entry table. What the reader accepts must hold to its
// rules: own indices are positions, parents are -1 or earlier entries, the table lies in the file.
#include <cstdlib>

#include "commonui/dialogs/fuzz/fuzzpath.h"
#include "commonui/dialogs/tukufile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = FuzzFile("lib.tk", data, size).c_str();
    tagTUKUFILEHEAD fh;
    ReadTukuFileHead(fh, path);
    CTukuManageArray table;
    tagTUKUHEAD head{};
    if (!ReadTukuManage(table, head, path)) return 0;
    if (table.GetSize() != head.nNumber) std::abort();
    if (uint64_t(head.nTableOffset) + uint64_t(head.nNumber) * 58 > size || head.nTableOffset < 44)
        std::abort();
    for (INT_PTR i = 0; i < table.GetSize(); ++i) {
        if (table[i].nIndex != i || table[i].nParent < -1 || table[i].nParent >= i) std::abort();
        if (TukuEntryName(table[i]).GetLength() > 18) std::abort();
    }
    return 0;
}
