// Fuzz target of the native glyph-outline walker (GetTrueType): any buffer gives rings or none,
// never a read outside the buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size heap copy, so that a read past the end is caught.
    std::vector<char> buffer(data, data + size);
    CRingArray rings;
    tagPOINT origin{10, 20};
    GetTrueType(rings, origin, static_cast<unsigned long>(size), buffer.empty() ? nullptr : buffer.data());
    for (int i = 0; i < rings.GetRingNumbers(); ++i)
        if (rings.GetRingFigureNumber(i) < 0) std::abort();
    return 0;
}
