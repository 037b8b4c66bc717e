// Fuzz target of the ring file record reader (CRingArray::LoadFrom).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Trial t(data, size);
    if (!ReadChecked(t, [](CRingArray& set, CFile& file) { return set.LoadFrom(file); })) return 0;
    const CRingArray& set = t.set;
    // What was read is written again and reads back with the same rings.
    CMemFile out;
    set.SaveTo(out);
    out.SeekToBegin();
    CRingArray back;
    Check(back.LoadFrom(out) != FALSE);
    Check(back.GetRingNumbers() == set.GetRingNumbers());
    for (int i = 0; i < set.GetRingNumbers(); ++i)
        Check(back.GetRingFigureNumber(i) == set.GetRingFigureNumber(i));
    CheckDocumentRoundTrip(set);
    return 0;
}
