// Fuzz target of the ring file record reader (CRingArray::LoadFrom).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputFile in(data, size);
    CRingArray set;
    Prefill(set);
    const std::string before = Snapshot(set);
    if (!set.LoadFrom(in.File())) {
        Check(Snapshot(set) == before);
        Check(in.File().GetPosition() == 0);
        return 0;
    }
    Check(in.File().GetPosition() <= size);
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
