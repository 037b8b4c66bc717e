// Fuzz target of the document record reader (CRingArray::ReadFromFile).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputFile in(data, size);
    CRingArray set;
    Prefill(set);
    const std::string before = Snapshot(set);
    CArchive ar(&in.File(), CArchive::load);
    DWORD consumed = 0;
    try {
        consumed = set.ReadFromFile(ar);
    } catch (CArchiveException&) {
        Check(Snapshot(set) == before);
        return 0;
    }
    Check(consumed <= size);
    CheckDocumentRoundTrip(set);
    return 0;
}
