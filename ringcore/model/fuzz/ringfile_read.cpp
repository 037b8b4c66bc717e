// Fuzz target of the document record reader (CRingArray::ReadFromFile).
#include "ringcore/model/fuzz/ringfile_fuzz.h"

using namespace ringfile_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Trial t(data, size);
    CArchive ar(&t.in.File(), CArchive::load);
    DWORD consumed = 0;
    try {
        consumed = t.set.ReadFromFile(ar);
    } catch (CArchiveException&) {
        // A failed read arrives as an exception, not as a FALSE return, so ReadChecked does not
        // fit; the set must still match the snapshot Trial took beforehand.
        Check(t.Unchanged());
        return 0;
    }
    Check(consumed <= size);
    CheckDocumentRoundTrip(t.set);
    return 0;
}
