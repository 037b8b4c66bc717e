// Fuzz target of the graph-library record reader (CRingArray::LoadTuKu). The first input byte
// chooses the key (bit 0: the two code characters that follow, else the built-in key).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int flag = data[0] & 1;
    const char code[2] = {char(data[1]), char(data[2])};
    InputFile in(data + 3, size - 3);
    CRingArray set;
    const std::string before = Snapshot(set);
    CArchive ar(&in.File(), CArchive::load);
    try {
        set.LoadTuKu(ar, 40, 60, flag, code);
    } catch (CArchiveException&) {
        Check(Snapshot(set) == before);
        return 0;
    }
    // What was read can be written again.
    CMemFile out;
    {
        CArchive store(&out, CArchive::store);
        set.SaveTuKu(store, flag, code);
        store.Close();
    }
    Check(out.GetLength() >= 4);
    return 0;
}
