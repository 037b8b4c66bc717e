// Fuzz target of the old ring record reader (CRingArray::LoadFromOld).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputFile in(data, size);
    CRingArray set;
    Prefill(set);
    const std::string before = Snapshot(set);
    if (!set.LoadFromOld(in.File())) {
        Check(Snapshot(set) == before);
        Check(in.File().GetPosition() == 0);
        return 0;
    }
    Check(in.File().GetPosition() <= size);
    for (int i = 1; i < set.GetRingNumbers(); ++i)
        for (int k = 0; k < set.GetRingFigureNumber(i); ++k)
            Check(set.GetFigure(i, k).lastWord == 0);
    CheckDocumentRoundTrip(set);
    return 0;
}
