// Shared steps of the importer tests: temporary files, the elements of a drawing and their
// figures.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/base/paths.h"
#include "ringcore/model/ringarray.h"

namespace importtest {

// A private folder removed at the end of the test.
struct TempDir {
    std::string path;
    TempDir() {
        std::string t = std::filesystem::temp_directory_path().string() + "/importXXXXXX";
        path = mkdtemp(t.data()) ? t : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Element {
    int id;
    int colour;
    std::vector<tagFIGURE> figures;
};

// The elements of page 0 in the order they were added, with the figures of their rings.
inline std::vector<Element> Elements(CDrawBook& book) {
    CWordArray ids;
    book.GetAllEleID(ids, 0);
    std::vector<Element> out;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        Element e{ids[i], 0, {}};
        if (CGraphSet* g = book.GetRelGraphSet(e.id)) {
            const int index = book.GetEleRecord(e.id).nIndexInSet;
            e.colour = g->GetEleAttr(index).colorIndex;
            if (const CRingArray* rings = g->GetGraph(index).pRings)
                for (int r = 0; r < rings->GetRingNumbers(); ++r)
                    for (int k = 0; k < rings->GetRingFigureNumber(r); ++k)
                        e.figures.push_back(rings->GetFigure(r, k));
        }
        out.push_back(e);
    }
    return out;
}

// The figures of a ring set, ring after ring.
inline std::vector<std::vector<tagFIGURE>> Rings(const CRingArray& rings) {
    std::vector<std::vector<tagFIGURE>> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        out.emplace_back();
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
            out.back().push_back(rings.GetFigure(r, k));
    }
    return out;
}

} // namespace importtest
