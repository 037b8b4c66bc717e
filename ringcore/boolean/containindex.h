// The containment test of figures against a ring set (CRingArray::IsfigInIt), answered from
// horizontal strips of the set: the test line through a point only meets figures whose height
// range holds the point's y, so each strip keeps just those figures and the point test runs on
// the strip. The answers are those of IsfigInIt on the whole set.
#pragma once

#include <memory>
#include <vector>

#include "geombase/drect.h"

class CRingArray;
struct tagFIGURE;

class CRingContainIndex {
public:
    CRingContainIndex();
    ~CRingContainIndex();
    CRingContainIndex(const CRingContainIndex&) = delete;
    CRingContainIndex& operator=(const CRingContainIndex&) = delete;

    // Indexes the set as it is now; the set must outlive the index and stay unchanged while it
    // is used.
    void Build(const CRingArray& set);
    void Clear();
    bool IsBuilt() const { return m_set != nullptr; }
    // 1 inside, -1 outside, 0 undecided: the answer of IsfigInIt of the indexed set.
    int IsfigInIt(const tagFIGURE& figure);

private:
    struct Strips {
        CDRect box;
        double bottomY = 0, height = 1;
        const CRingArray* source = nullptr;
        std::vector<std::vector<int>> slots; // store slots of the figures of each strip
        std::vector<std::unique_ptr<CRingArray>> sets;
        void Build(const CRingArray& set);
        const CRingArray& At(double y);
    };
    int Classify(Strips& strips, tagFIGURE f);

    const CRingArray* m_set = nullptr;
    Strips m_plain;
    // The set turned a quarter turn, for figures that run along the test line.
    std::unique_ptr<CRingArray> m_turnedSet;
    Strips m_turned;
};
