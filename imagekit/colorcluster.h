// The clustering behind the colour reduction: clusters of colours under the distance
// |dred| + |dgreen| + |dblue|, refined pass by pass (assign every colour to its nearest centre,
// move each centre to its members' mean), split where they are wide and merged where two lie
// close. Internal to the library.
//
// The clustering works on the distinct colours of a picture, each with its pixel count as weight,
// never on the pixels themselves: a pass over a photograph touches each colour once, whatever its
// size. Results equal those of a pass over every pixel in stored order:
// - the nearest cluster of a colour is the first one in array order with the smallest distance;
// - a cluster's farthest member is its first member in the colours' order (the order of first
//   occurrence among the pixels) at the largest distance.
// Between passes only what changed is looked at again: colours of clusters that moved or went
// away, and colours that lie close enough to a moved centre to be drawn to it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/wintypes.h"

namespace imagekit {

// One colour of a clustering. Sums are 64-bit: a large picture passes 32 bits.
struct tagCOLORCLUSTER {
    DWORD centre;      // red | blue << 8 | green << 16
    LONG maxDist;      // largest member distance in the last pass
    LONGLONG count;    // members: pixels, or pixel-weighted colours
    LONGLONG sumRed;   // sum of (member red - centre red)
    LONGLONG sumBlue;  // sum of (member blue - centre blue)
    LONGLONG sumGreen; // sum of (member green - centre green)
    LONGLONG sumDist;  // sum of member distances
    DWORD farthest;    // the farthest member's colour: red | green << 8 | blue << 16
};

// Two clusters and their distance (first < second).
struct tagCLUSTERPAIR {
    int dist;
    int first;
    int second;
};

inline int CentreRed(DWORD c) {
    return int(c & 0xFF);
}
inline int CentreBlue(DWORD c) {
    return int((c >> 8) & 0xFF);
}
inline int CentreGreen(DWORD c) {
    return int((c >> 16) & 0xFF);
}
inline DWORD MakeCentre(int red, int green, int blue) {
    return DWORD(red & 0xFF) | DWORD(blue & 0xFF) << 8 | DWORD(green & 0xFF) << 16;
}

// The distances of all cluster pairs of a merge step: their sum, the sum of their squares and
// the first pair at the smallest distance (pairs listed with the first index outermost).
struct PairSummary {
    int64_t pairs = 0;
    int64_t sum = 0;
    int64_t sumSquares = 0;
    tagCLUSTERPAIR nearest{0, -1, -1};
};

// The summary kept from one merge step to the next: between two steps only a few clusters move,
// appear or go, and only their pairs are computed again (a step costs about n times the
// clusters that changed, not n^2 / 2). Clusters are given by id; ids grow with array order.
class CPairTable {
public:
    // Brings the table to these clusters (ids ascending, with their centres) and summarises.
    PairSummary Update(const std::vector<int>& ids, const std::vector<int>& red,
                       const std::vector<int>& green, const std::vector<int>& blue);

private:
    // One cluster of the table and its nearest later cluster.
    struct Entry {
        int id;
        int red, green, blue;
        int bestDist;
        int bestId;
        bool recompute; // the nearest later cluster must be searched again
    };

    // The steps of Update, in this order: clusters gone since the last step leave the table, the
    // clusters that moved get their pairs again, new clusters (from splits) are appended, rows
    // whose nearest later cluster was lost look again, and the sums and the nearest pair are read.
    void DropGoneClusters(const std::vector<int>& ids);
    void MoveClusters(const std::vector<int>& ids, const std::vector<int>& red, const std::vector<int>& green,
                      const std::vector<int>& blue);
    void AddNewClusters(const std::vector<int>& ids, const std::vector<int>& red,
                        const std::vector<int>& green, const std::vector<int>& blue);
    void RefreshNearest();
    PairSummary Summarise() const;

    // Distances from (r, g, b) to every cluster in the table.
    void Row(int r, int g, int b, int64_t* sum, int64_t* squares) const;
    void FindBest(size_t i);
    int DistanceTo(size_t j, int r, int g, int b) const {
        const Entry& e = m_entries[j];
        return std::abs(e.red - r) + std::abs(e.green - g) + std::abs(e.blue - b);
    }

    std::vector<Entry> m_entries; // in array order
    int64_t m_sum = 0, m_squares = 0;
};

class CColorClustering {
public:
    // colours: red | green << 8 | blue << 16, in the order that breaks ties among farthest
    // members; weights: the pixel count of each (at least 1).
    CColorClustering(const std::vector<DWORD>& colours, const std::vector<DWORD>& weights);

    // Appends a cluster with the given centre and zero statistics.
    void AddCluster(int red, int green, int blue);
    int Count() const { return int(m_live.size()); }
    const tagCOLORCLUSTER& At(int i) const { return m_slots[size_t(m_live[size_t(i)])].rec; }

    // Assigns every colour to its nearest cluster.
    void Assign();
    // The pass statistics after Assign: over all colours with their weights, or, for a pass that
    // was cut short, with `weights` in their place (0 for colours not reached).
    void CollectStats(const DWORD* weights);
    // Moves each centre with members by the whole part of its mean deviation; removes the others.
    void MoveCentres();
    // Splits every cluster whose mean distance is above twice the global mean.
    void SplitWideClusters();
    // Merges the nearest pair when it is nearer than the pairs' mean less their deviation.
    void MergeNearestClusters();

    // After Assign: the array index of the nearest cluster of colour p (-1 without clusters).
    int ClusterOf(size_t p) const;

private:
    struct Slot {
        int red = 0, green = 0, blue = 0;
        bool alive = true;
        bool moved = true; // centre changed (or new) since the last Assign
        int head = -1;     // first member
        tagCOLORCLUSTER rec{};
        // Statistics of all members against the current centre, kept up to date by Assign.
        int64_t weight = 0, sumRed = 0, sumGreen = 0, sumBlue = 0, sumDist = 0;
        int maxDist = 0;
        int64_t farthest = -1; // colour index, -1 while no member is away from the centre
    };

    int Distance(size_t p, const Slot& s) const;
    void Link(size_t p, int id);
    void Unlink(size_t p);
    void Restat(int id);
    void BuildSearchIndex();
    void Nearest(size_t p, int* id, int* dist) const;
    // Distance from (r, g, b) to entry j of the search index.
    int KeyDistance(size_t j, int r, int g, int b) const {
        return std::abs(r - m_keyRed[j]) + std::abs(g - m_keyGreen[j]) + std::abs(b - m_keyBlue[j]);
    }
    void NearestInGrid(int r, int g, int b, int* best, int* bestId) const;
    template <class Mark> void MarkNear(int id, Mark&& mark) const;
    void RefreshCellBounds(const std::vector<int32_t>& cells);

    // Colours.
    size_t m_n;
    std::vector<uint8_t> m_red, m_green, m_blue;
    std::vector<DWORD> m_weight;
    std::vector<int32_t> m_owner, m_dist, m_next, m_prev, m_cell;
    // A 32 x 32 x 32 grid of colour cells: the colours of each cell and an upper bound of their
    // distances to their clusters.
    std::vector<int32_t> m_cellStart, m_cellColours, m_cellMaxDist, m_occupiedCells;
    int m_maxDist = 0;
    // Clusters: slots by id (ids grow with array order), the live ids in array order, the ids
    // removed since the last Assign.
    std::vector<Slot> m_slots;
    std::vector<int> m_live, m_removed;
    std::vector<int> m_position; // array index by id after Assign
    bool m_assigned = false;
    // Search index: live clusters sorted by red + green + blue, or, when there are many, filed in
    // a 16 x 16 x 16 grid of colour cells.
    bool m_useGrid = false;
    std::vector<int> m_keySum, m_keyId, m_keyRed, m_keyGreen, m_keyBlue;
    std::vector<int> m_gridStart;        // first entry of each key
    std::vector<uint16_t> m_columnCells; // per column (red, green) of the grid: its occupied cells
    std::vector<int> m_fill, m_at;       // scratch of the counting sort
    CPairTable m_pairs;
    // Scratch flags of Assign, all clear between calls.
    std::vector<char> m_isDirty, m_touched, m_cellTouched;
};

} // namespace imagekit
