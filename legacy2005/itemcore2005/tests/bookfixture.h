// Helpers of the 2005 drawing's tests: bodies stored to and loaded from bytes, graph elements
// added to a drawing, and a test-only writer of older bodies laid out field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawbook/model/tests/bodybytes.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "ringcore/model/strokeoutline.h"

namespace itemtest {

inline std::string Store(itemcore2005::CDrawBook& d) {
    return StoredBytes([&](CArchive& ar) { d.SerializeOld(ar); });
}

inline void Load(itemcore2005::CDrawBook& d, const std::string& bytes) {
    LoadBytes(bytes, [&](CArchive& ar) { d.SerializeOld(ar); });
}

// A line element of the 2005 drawing from (x, 0) to (x + 2, 3).
inline int Line(itemcore2005::CDrawBook& d, int page, double x) {
    tagELEATTRIBUTE attr{1, 0, 0};
    CDPoint a(x, 0), b(x + 2, 3);
    const int index = itemcore2005::VecGetGraphSet(&d)->AddLine(page, a, b, &attr);
    return d.AddAnEle(itemcore2005::VecGetGraphSetIndex(&d), index, page, 0);
}

inline std::vector<int> PageIds(const ::CDrawBook& d, int page) {
    CWordArray ids;
    d.GetAllEleID(ids, page);
    std::vector<int> v;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        v.push_back(ids[k]);
    return v;
}

inline int CountElements(const ::CDrawBook& d) {
    int n = 0;
    for (int page = 0; page <= d.GetPageMaxKey(); ++page)
        n += int(PageIds(d, page).size());
    return n;
}

// One element record of a body, laid out as the 2005 reader expects it at version v: the record
// words, the 44-byte block (a border block from 200, dropped from 109 to 199), the graph body,
// then the engraving block (101 to 199) or the path data (above 201).
struct Ele {
    int flags = 0, layer = 0, page = 0, group = -1;
    std::string block = std::string(44, '\0');
    std::string rings = RingBlock({{{0, 0}, {10, 0}, {10, 10}}});
    std::vector<OldGrave> graves;
    std::string path; // path data above version 201; empty: an empty outline marked dirty

    void Write(Bytes& out, int v) const {
        out.I32(1).I32(flags).I32(layer).I32(page);
        if (v >= 109) out.Raw(block);
        out.I32(group);
        out.I32(14).I32(page).I32(1).I32(1).I32(0).F64(0).Raw(rings).I32(-1);
        if (v >= 101 && v <= 199) {
            out.I32(int32_t(graves.size()));
            for (const auto& g : graves)
                g.Write(out, v);
        } else if (v > 201) {
            if (path.empty())
                out.I32(1).U16(0).U16(0);
            else
                out.Raw(path);
        }
    }
};

// A whole body of version v in the chunk order given by its parts; every table chunk holds
// the records its count names.
struct OldBody2005 {
    int version = 150;
    int colours = 2, hatches = 1, knives = 1;
    std::vector<OldFont> fonts = {OldFont{}};
    std::vector<std::vector<Ele>> pages = {{Ele{}}};

    std::string Bytes_() const {
        Bytes out;
        out.Header(1, 12, 256).I32(version).Zeros(252);
        if (version >= 200) {
            // The colour set and a palette of three colours.
            out.Header(3, 12, 256).Zeros(28).I32(0xFFFFFF).Zeros(24);
            out.I32(3).Zeros(4).I32(0x0000FF).I32(0x00FF00).I32(0xFF0000).Zeros(253 * 4);
        } else {
            out.Header(3, 12, 256).I32(colours);
            for (int k = 0; k < colours; ++k)
                out.Raw("Colour").Zeros(26).I32(k);
        }
        out.Header(10, 12, 256).I32(hatches).Zeros(size_t(hatches) * 108);
        out.Header(4, 12, 256).I32(int32_t(fonts.size()));
        for (const auto& f : fonts)
            out.Raw(f.Entry(112));
        out.Header(5, 12, 256).I32(knives).Zeros(size_t(knives) * 116);
        out.Header(7, 12, 256).Zeros(84);
        out.Header(9, 12, 256).Zeros(32);
        out.Header(8, 3, 40); // a chunk that is its header alone
        out.Header(6, 1, 4 + 74 * int(fonts.size()));
        for (size_t p = 0; p < pages.size(); ++p) {
            out.Header(2, 12, 256).I32(int32_t(p));
            for (const auto& e : pages[p])
                e.Write(out, version);
            out.I32(-1);
        }
        out.Header(0, 12, 0);
        return out.b;
    }
};

} // namespace itemtest
