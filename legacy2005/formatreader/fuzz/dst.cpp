// Fuzz target: the stitch file reader.
#include <cstdlib>

#include "legacy2005/formatreader/dstreader.h"
#include "legacy2005/formatreader/fuzz/fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formatreaderfuzz::InputFile file(data, size);
    if (!file.ok()) return 0;
    CString name = file.path().c_str();
    CRingArray rings;
    formatreader::GetDst(rings, name);
    // A ring holds at least one line, and never more than the file has records.
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        if (rings.GetRingFigureNumber(r) < 1 || size_t(rings.GetRingFigureNumber(r)) > size / 3) std::abort();
    return 0;
}
