// Every byte of a ring set's storage as one string, for the ring file tests and fuzz targets:
// a set compared before and after a refused read, or after a write and read back.
#pragma once

#include <string>

#include "ringcore/model/ringarray.h"

namespace ringtest {

// The number of rings, the attribute count, each ring's figure count and figure bytes, then the
// attributes. With skipEmpty, the rings of no figures are left out (and not counted).
inline std::string Snapshot(const CRingArray& set, bool skipEmpty = false) {
    std::string rings;
    int kept = 0;
    CFigureArray ring;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        if (skipEmpty && set.GetRingFigureNumber(i) == 0) continue;
        ++kept;
        set.GetRing(ring, i);
        rings += std::to_string(ring.GetSizes()) + ",";
        for (int k = 0; k < ring.GetSizes(); ++k) {
            const tagFIGURE f = ring.GetAt(k);
            rings.append(reinterpret_cast<const char*>(&f), sizeof f);
        }
    }
    std::string s = std::to_string(kept) + "/" + std::to_string(set.m_ringAttr.GetSize()) + ":" + rings;
    for (INT_PTR i = 0; i < set.m_ringAttr.GetSize(); ++i)
        s += std::to_string(set.m_ringAttr[i]) + ";";
    return s;
}

} // namespace ringtest
