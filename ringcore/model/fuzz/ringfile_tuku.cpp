// Fuzz target of the graph-library record reader (CRingArray::LoadTuKu). The first input byte
// chooses the key (bit 0: the two code characters that follow, else the built-in key).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int flag = data[0] & 1;
    const char code[2] = {char(data[1]), char(data[2])};
    Trial t(data + 3, size - 3);
    CRingArray& set = t.set;
    CArchive ar(&t.in.File(), CArchive::load);
    try {
        set.LoadTuKu(ar, 40, 60, flag, code);
    } catch (CArchiveException&) {
        Check(t.Unchanged());
        return 0;
    }
    // What was read is written again, and that record reads back whole: no ring ends it early.
    CMemFile out;
    {
        CArchive store(&out, CArchive::store);
        set.SaveTuKu(store, flag, code);
        store.Close();
    }
    Check(out.GetLength() >= 4);
    out.SeekToBegin();
    CArchive load(&out, CArchive::load);
    CRingArray back;
    back.LoadTuKu(load, 40, 60, flag, code);
    Check(load.GetRemaining() == 0);
    Check(back.GetRingNumbers() <= set.GetRingNumbers());
    return 0;
}
