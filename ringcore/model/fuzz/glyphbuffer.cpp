// Fuzz target of the native glyph-outline walker (GetTrueType): any buffer gives rings or none,
// never a read outside the buffer, and every ring it gives is a closed chain of lines and
// Beziers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

namespace {

bool Same(const CDPoint& a, const CDPoint& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size heap copy, so that a read past the end is caught.
    std::vector<char> buffer(data, data + size);
    CRingArray rings;
    tagPOINT origin{10, 20};
    GetTrueType(rings, origin, static_cast<unsigned long>(size), buffer.empty() ? nullptr : buffer.data());
    // Every polygon takes at least a header and one record of one point.
    if (size_t(rings.GetRingNumbers()) * 28 > size) std::abort();
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        const int n = rings.GetRingFigureNumber(i);
        if (n <= 0) std::abort();
        for (int k = 0; k < n; ++k) {
            const tagFIGURE f = rings.GetFigure(i, k);
            if (f.type != FIGURE_LINE && f.type != FIGURE_BEZIER) std::abort();
            if (!Same(CDPoint(f.P3), CDPoint(rings.GetFigure(i, (k + 1) % n).P0))) std::abort();
        }
    }
    return 0;
}
