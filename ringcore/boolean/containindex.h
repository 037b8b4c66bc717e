// The containment test of figures against a ring set (CRingArray::IsfigInIt), answered from
// horizontal strips of the set: the test line through a point only meets figures whose height
// range holds the point's y, so each strip keeps just those figures and the point test runs on
// the strip. The answers are those of IsfigInIt on the whole set.
#pragma once

#include <memory>
#include <vector>

#include "geombase/dpoint.h"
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
    // CRingArray::PointSide of the indexed set; with vertical set, along a vertical test line
    // (the side test of the set turned exactly a quarter turn, (x, y) to (-y, x)).
    int PointSide(const CDPoint& point, double& margin, bool vertical = false);
    // The set turned exactly a quarter turn: every control point (x, y) becomes (-y, x).
    static void QuarterTurn(const CRingArray& set, CRingArray& out);

private:
    struct Strips {
        CDRect box;
        double bottomY = 0, height = 1;
        struct StripRange {
            int slot, first, last; // a figure's store slot and the strips it reaches
        };
        // A line of a strip made only of lines, as the point test of the ring set reads it:
        // lower end (ax, ay), upper y, and the differences of the ends.
        struct LineChord {
            double ax, ay, by, dx, dy;
        };
        struct Strip {
            bool built = false;
            bool linesOnly = true;
            std::vector<LineChord> lines;
            std::vector<LineChord> flat;     // chords along the test line
            std::unique_ptr<CRingArray> set; // strips with curves
        };
        const CRingArray* source = nullptr;
        std::vector<StripRange> ranges;
        std::vector<std::vector<int>> buckets; // store slots per strip, once many are asked for
        int scanned = 0;
        std::vector<Strip> sets;
        void Build(const CRingArray& set);
        // The ring set's point test (1 inside, -1 outside, 0 on a ring; ambiguous as there)
        // on the strip that holds the point's height.
        int PointTest(const CDPoint& point, int& ambiguous);
        int PointSide(const CDPoint& point, double& margin);
        Strip& At(double y);
    };
    int Classify(Strips& strips, tagFIGURE f);

    const CRingArray* m_set = nullptr;
    Strips m_plain;
    // The set turned a quarter turn, for figures that run along the test line.
    std::unique_ptr<CRingArray> m_turnedSet;
    Strips m_turned;
    // The set turned exactly, for the vertical side test.
    std::unique_ptr<CRingArray> m_quarterSet;
    Strips m_quarter;
};
