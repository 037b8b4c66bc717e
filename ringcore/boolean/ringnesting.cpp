// Ring nesting by boxes and containment, and nearness orders of rings.

#include "ringcore/boolean/ringnesting.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/base/debug.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;

// Measured once per ring, so the sorts compare distances without fetching figures again.
struct RingEnds {
    CDRect box;
    CDPoint start, end;
};

// Entry i describes ring i in its stored direction, from P0 of the first figure to P3 of the last;
// n must not exceed the ring count.
std::vector<RingEnds> MeasureRings(const CRingArray& rings, int n) {
    std::vector<RingEnds> out(static_cast<size_t>(n));
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        rings.GetRing(figs, i);
        RingEnds& r = out[size_t(i)];
        r.box = figs.GetOutRect();
        // A ring without figures has no ends: it stands at the origin.
        if (figs.GetSizes() > 0) {
            r.start = figs.ElementAt(0).P0;
            r.end = figs.ElementAt(figs.GetSizes() - 1).P3;
        }
    }
    return out;
}

double Distance(const CDPoint& a, const CDPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Orders the listed rings into a chain: first the one starting nearest the corner of smallest
// x and y of their boxes, then each next the one starting nearest the previous one's end. The
// earliest entry wins a tie.
void SortRingIndexByNear(const std::vector<RingEnds>& rings, std::vector<int>& list) {
    if (list.size() < 2) return;
    CDRect all;
    for (size_t k = 0; k < list.size(); ++k) {
        CDRect b = rings[size_t(list[k])].box;
        b.NormalizeRect();
        // Starting from the first box keeps the corner dependent on the listed rings alone.
        if (k == 0)
            all = b;
        else
            all |= b;
    }
    const CDPoint corner(all.left, all.top);
    // Looks only at positions from onwards, since those before it are already placed in the chain.
    auto nearestFrom = [&](size_t from, const CDPoint& to) {
        size_t best = from;
        double bestD = Distance(rings[size_t(list[from])].start, to);
        for (size_t k = from + 1; k < list.size(); ++k) {
            const double d = Distance(rings[size_t(list[k])].start, to);
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        return best;
    };
    // Each swap fixes one position. With corner (0,0) and rings on the x axis running 5 to 6, 1 to
    // 4 and 9 to 9, the second comes first; from its end at 4 the first is nearest, then the
    // third.
    std::swap(list[0], list[nearestFrom(0, corner)]);
    for (size_t p = 1; p < list.size(); ++p)
        std::swap(list[p], list[nearestFrom(p, rings[size_t(list[p - 1])].end)]);
}

} // namespace

// Walks the parent table from the outermost rings and emits each ring after its children. A ring
// is reached only if its parent chain leads to -1 through the first n rings; others go into
// neither dest nor the reordered words.
void SortRingIntoOut(CRingArray& dest, CRingArray& src, CWordArray& marks, int mark, CWordArray& words,
                     int* parent) {
    int n = int(words.GetSize());
    ASSERT(n <= src.GetRingNumbers());
    // The clamp keeps every index valid for src where ASSERT does not stop the run.
    if (n > src.GetRingNumbers()) n = src.GetRingNumbers();
    if (n <= 0) return;
    const std::vector<RingEnds> rings = MeasureRings(src, n);
    auto childrenOf = [&](int x) {
        std::vector<int> list;
        for (int j = 0; j < n; ++j)
            if (parent[j] == x) list.push_back(j);
        SortRingIndexByNear(rings, list);
        return list;
    };
    std::vector<int> list = childrenOf(-1);
    std::vector<char> visited(static_cast<size_t>(n), 0);
    size_t pos = 0;
    // The list serves as both work stack and final order. A ring's first visit inserts its
    // children in front of it without moving pos; the second visit steps past it. With parents
    // {-1, 0, 1} the list grows from [0] to [1, 0] to [2, 1, 0].
    while (pos < list.size()) {
        const int x = list[pos];
        if (visited[size_t(x)]) {
            ++pos;
            continue;
        }
        visited[size_t(x)] = 1;
        const std::vector<int> children = childrenOf(x);
        if (children.empty())
            ++pos;
        else
            list.insert(list.begin() + std::ptrdiff_t(pos), children.begin(), children.end());
    }
    // words is still read by old ring index here, so the new order is gathered apart and copied
    // back at the end.
    CWordArray reordered;
    CFigureArray figs;
    for (const int x : list) {
        src.GetRing(figs, x);
        dest.AddNewRing(figs);
        reordered.Add(words[x]);
        marks.Add(WORD(mark & 0xFFFF));
    }
    words.Copy(reordered);
}

// Builds the new order in a separate array, by chaining starts for closed rings and by a greedy
// search over both ends for open paths.
void SortbyNearDist(CRingArray& rings) {
    const int n = rings.GetRingNumbers();
    const std::vector<RingEnds> ends = MeasureRings(rings, n);
    CRingArray sorted;
    CFigureArray figs;
    if (rings.IsClose()) {
        std::vector<int> list(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            list[size_t(i)] = i;
        SortRingIndexByNear(ends, list);
        for (const int x : list) {
            rings.GetRing(figs, x);
            sorted.CRingArray::AddNewRing(figs);
        }
    } else {
        // Open paths from the set box's (left, bottom), each run from its nearer end.
        sorted.RemoveAll();
        const CDRect box = rings.GetOutRect();
        CDPoint cursor(box.left, box.bottom);
        std::vector<char> placed(static_cast<size_t>(n), 0);
        for (int round = 0; round < n; ++round) {
            int best = -1;
            bool reversed = false;
            double bestD = 0;
            for (int i = 0; i < n; ++i) {
                if (placed[size_t(i)]) continue;
                const double ds = Distance(ends[size_t(i)].start, cursor);
                if (best < 0 || ds < bestD) {
                    best = i;
                    bestD = ds;
                    reversed = false;
                }
                const double de = Distance(ends[size_t(i)].end, cursor);
                // bestD is already set by this ring's start or an earlier candidate. The strict
                // comparison leaves a path unreversed when both ends are equally near. From cursor
                // (0,0), a path from (10,0) to (2,0) scores 10, then 2, and is reversed.
                if (de < bestD) {
                    best = i;
                    bestD = de;
                    reversed = true;
                }
            }
            if (best < 0) break;
            rings.GetRing(figs, best);
            if (reversed) ReverseFigureArray(figs);
            sorted.AddNewRing(figs);
            placed[size_t(best)] = 1;
            // ends keeps the stored direction, so a reversed path finishes at its recorded start.
            cursor = reversed ? ends[size_t(best)].start : ends[size_t(best)].end;
        }
    }
    // Emptied only now, because the loops above fetch their figures from rings.
    rings.RemoveAll();
    rings.Add(sorted);
}
