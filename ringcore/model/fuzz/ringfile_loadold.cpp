// Fuzz target of the old ring record reader (CRingArray::LoadFromOld).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Trial t(data, size);
    if (!ReadChecked(t, [](CRingArray& set, CFile& file) { return set.LoadFromOld(file); })) return 0;
    const CRingArray& set = t.set;
    // Rings from index 1 on must carry 0 in each figure's lastWord; ring 0 is exempt, so a set of
    // one ring passes this loop unchecked.
    for (int i = 1; i < set.GetRingNumbers(); ++i)
        for (int k = 0; k < set.GetRingFigureNumber(i); ++k)
            Check(set.GetFigure(i, k).lastWord == 0);
    CheckDocumentRoundTrip(set);
    return 0;
}
