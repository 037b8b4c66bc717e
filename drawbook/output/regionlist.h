// The regions of a ring set as the result builders hand them to the engines: each outer ring
// (depth bit 0 clear) in ring order, followed by the rings whose parent it is.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/collections.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/model/ringdepth.h"

namespace graveregions {

struct RegionList {
    int outer;         // index of the region's outer ring
    bool topLevel;     // the outer ring lies inside no other ring
    CWordArray* index; // outer ring, then the rings it holds directly
};

inline std::vector<RegionList> Regions(const CRingArray& rings,
                                       std::vector<std::unique_ptr<CWordArray>>& store) {
    const int n = rings.GetRingNumbers();
    CWordArray depth;
    depth.SetSize(0, 8);
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(rings, depth, parent.data());
    std::vector<RegionList> out;
    for (int i = 0; i < n && i < depth.GetSize(); ++i) {
        if (depth[i] & 1) continue;
        auto list = std::make_unique<CWordArray>();
        list->SetSize(0, 8);
        list->Add(WORD(i));
        for (int j = 0; j < n; ++j)
            if (parent[size_t(j)] == i) list->Add(WORD(j));
        out.push_back({i, parent[size_t(i)] < 0, list.get()});
        store.push_back(std::move(list));
    }
    return out;
}

// Puts the rings in inside-out order in place (SortRingIntoOut with the key as mark).
inline void SortInsideOut(CRingArray& rings, int key) {
    const int n = rings.GetRingNumbers();
    CWordArray depth;
    depth.SetSize(0, 8);
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(rings, depth, parent.data());
    CRingArray sorted;
    CWordArray scratch;
    scratch.SetSize(0, 8);
    SortRingIntoOut(sorted, rings, scratch, key, depth, parent.data());
    rings.RemoveAll();
    rings.Add(sorted);
}

inline void AppendKeys(CWordArray& keys, INT_PTR from, INT_PTR to, int key) {
    for (INT_PTR k = from; k < to; ++k)
        keys.Add(WORD(key));
}

} // namespace graveregions
