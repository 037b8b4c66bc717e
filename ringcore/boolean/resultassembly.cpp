// Assembly of kept edge pieces into result rings.
//
// Closed results chain pieces end to end through their crossings in kept order and close every
// loop that forms. The chaining looks up the pieces at a crossing and the chain entries that
// entered a crossing through small indexes instead of scanning the lists, with the same choices:
// the first unused piece in kept order that meets the current crossing, every unused whole ring
// before it output on the way.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "ringcore/boolean/polyrelation.h"

namespace {

constexpr DWORD kForward = 1;
constexpr DWORD kBackward = 0;

} // namespace

int CCalcPolyRelation::AddPartFigure(CFigureArray& figures, int set, int ring, CDPoint from, int fromFigure,
                                     double fromParameter, CDPoint to, int toFigure, double toParameter,
                                     int direction) {
    const int s = set == 0 ? 0 : 1;
    if (ring < 0 || ring >= Set(s).GetRingNumbers()) return 1;
    RingFigures(s, ring).CopyPartTo(figures, from, fromFigure, fromParameter, to, toFigure, toParameter,
                                    direction);
    return 1;
}

void CCalcPolyRelation::GetUnCloseFigArray(CFigureArray& figures, CDWordArray& chain, CDWordArray& starts,
                                           CDWordArray& directions) {
    const INT_PTR n = std::min(chain.GetSize(), directions.GetSize());
    (void)starts;
    for (INT_PTR i = 0; i < n; ++i) {
        if (chain[i] >= DWORD(m_edges.GetSize())) continue;
        const tagEDGEINFO e = m_edges[INT_PTR(chain[i])];
        const bool forward = directions[i] == kForward;
        const tagRINGINSECT r1 = m_crossings.GetAt(forward ? e.startCross : e.endCross);
        const tagRINGINSECT r2 = m_crossings.GetAt(forward ? e.endCross : e.startCross);
        const int s = e.setIndex ? 1 : 0;
        AddPartFigure(figures, s, e.ringIndex, r1.point, r1.figureIndex[s], r1.param[s], r2.point,
                      r2.figureIndex[s], r2.param[s], forward ? 1 : -1);
    }
}

void CCalcPolyRelation::GetCloseFigArray(CFigureArray& figures, CDWordArray& chain, CDWordArray& starts,
                                         CDWordArray& directions, int from) {
    const INT_PTR n = std::min(chain.GetSize(), directions.GetSize());
    for (INT_PTR i = from < 0 ? 0 : from; i < n; ++i) {
        if (chain[i] >= DWORD(m_edges.GetSize())) continue;
        const tagEDGEINFO e = m_edges[INT_PTR(chain[i])];
        const bool forward = directions[i] == kForward;
        const tagRINGINSECT r1 = m_crossings.GetAt(forward ? e.startCross : e.endCross);
        const tagRINGINSECT r2 = m_crossings.GetAt(forward ? e.endCross : e.startCross);
        const int s = e.setIndex ? 1 : 0;
        AddPartFigure(figures, s, e.ringIndex, r1.point, r1.figureIndex[s], r1.param[s], r2.point,
                      r2.figureIndex[s], r2.param[s], forward ? 1 : -1);
    }
    (void)starts;
    const int count = figures.GetSizes();
    for (int i = 0; i < count; ++i) {
        tagFIGURE& a = figures.ElementAt(i);
        tagFIGURE& b = figures.ElementAt((i + 1) % count);
        const CDPoint end = a.P3, start = b.P0;
        if (end != start) {
            const CDPoint mid((end.x + start.x) / 2, (end.y + start.y) / 2);
            a.P3 = mid;
            b.P0 = mid;
        }
    }
}

int CCalcPolyRelation::GetRealResult(CRingArray& result, CDWordArray& kept) {
    const int n = int(kept.GetSize());
    if (n == 0) return 0;
    const int pieces = int(m_edges.GetSize());
    std::vector<char> used(static_cast<size_t>(n), 0);
    std::vector<tagEDGEINFO> at(static_cast<size_t>(n));
    std::vector<char> whole(static_cast<size_t>(n), 0);
    std::vector<int> wholes; // kept positions of whole rings, ascending
    std::unordered_map<int, std::vector<int>> byCrossing;
    for (int p = 0; p < n; ++p) {
        if (kept[p] >= DWORD(pieces)) {
            used[size_t(p)] = 1; // not a piece of the table
            continue;
        }
        const tagEDGEINFO& e = m_edges[INT_PTR(kept[p])];
        at[size_t(p)] = e;
        if (e.startCross == e.endCross) {
            whole[size_t(p)] = 1;
            wholes.push_back(p);
        } else {
            byCrossing[e.startCross].push_back(p);
            byCrossing[e.endCross].push_back(p);
        }
    }

    CRingArray found;
    CFigureArray figures;
    size_t wholeCursor = 0;
    auto outputWhole = [&](int p) {
        used[size_t(p)] = 1;
        const tagEDGEINFO& e = at[size_t(p)];
        CFigureArray& ring = RingFigures(e.setIndex, e.ringIndex);
        if (ring.GetSizes() > 1) found.AddNewRing(ring);
    };
    // Outputs the unused whole rings before kept position limit, in order.
    auto outputWholesBefore = [&](int limit) {
        while (wholeCursor < wholes.size() && wholes[wholeCursor] < limit) {
            const int p = wholes[wholeCursor++];
            if (!used[size_t(p)]) outputWhole(p);
        }
    };

    CDWordArray chain, starts, directions;
    chain.SetSize(0, 1024);
    starts.SetSize(0, 1024);
    directions.SetSize(0, 1024);
    std::unordered_map<int, std::vector<int>> entered; // crossing -> chain entries entering it
    auto push = [&](int p, int crossing, DWORD direction) {
        chain.Add(kept[p]);
        starts.Add(DWORD(crossing));
        directions.Add(direction);
        entered[crossing].push_back(int(chain.GetSize()) - 1);
        used[size_t(p)] = 1;
    };
    auto truncate = [&](int from) {
        for (INT_PTR i = chain.GetSize() - 1; i >= from; --i) {
            auto& list = entered[int(starts[i])];
            if (!list.empty()) list.pop_back();
        }
        chain.SetSize(from);
        starts.SetSize(from);
        directions.SetSize(from);
    };

    int firstUnused = 0;
    for (;;) {
        while (firstUnused < n && used[size_t(firstUnused)])
            ++firstUnused;
        if (firstUnused == n) break;
        const int p0 = firstUnused;
        if (whole[size_t(p0)]) {
            outputWhole(p0);
            continue;
        }
        const tagEDGEINFO& e0 = at[size_t(p0)];
        truncate(0);
        push(p0, e0.startCross, kForward);
        int current = e0.endCross;
        const int chainFirst = e0.startCross;
        while (chain.GetSize() > 0) {
            // Extend the chain by one piece.
            int match = -1;
            DWORD direction = kForward;
            bool abandoned = false;
            if (current == chainFirst) {
                // A closed chain stops at the first piece that is used or does not continue it.
                int p = 0;
                for (; p < n; ++p) {
                    if (used[size_t(p)]) break;
                    if (whole[size_t(p)]) {
                        outputWhole(p);
                        continue;
                    }
                    const tagEDGEINFO& f = at[size_t(p)];
                    if (f.startCross == current || f.endCross == current) {
                        match = p;
                        direction = f.startCross == current ? kForward : kBackward;
                    }
                    break;
                }
                if (p == n) abandoned = true;
            } else {
                const auto it = byCrossing.find(current);
                if (it != byCrossing.end()) {
                    for (const int p : it->second) {
                        if (used[size_t(p)]) continue;
                        if (match < 0 || p < match) match = p;
                    }
                }
                outputWholesBefore(match < 0 ? n : match);
                if (match < 0) {
                    abandoned = true;
                } else {
                    direction = at[size_t(match)].startCross == current ? kForward : kBackward;
                }
            }
            if (abandoned) {
                truncate(0);
                break;
            }
            if (match >= 0) {
                const tagEDGEINFO& f = at[size_t(match)];
                push(match, current, direction);
                current = direction == kForward ? f.endCross : f.startCross;
            }
            // Close the loop that ends where an entry of the chain began.
            const auto it = entered.find(current);
            if (it != entered.end() && !it->second.empty()) {
                const int k = it->second.back();
                figures.RemoveAll();
                GetCloseFigArray(figures, chain, starts, directions, k);
                if (figures.GetSizes() > 1) found.AddNewRing(figures);
                truncate(k);
            }
        }
    }
    MoveResult(result, found);
    return result.GetRingNumbers();
}

int CCalcPolyRelation::GetUncloseRealResult(CRingArray& result, CDWordArray& kept) {
    CFigureArray figures;
    for (INT_PTR i = 0; i < kept.GetSize(); ++i) {
        if (kept[i] >= DWORD(m_edges.GetSize())) continue;
        const tagEDGEINFO e = m_edges[INT_PTR(kept[i])];
        figures.RemoveAll();
        if (e.startCross == e.endCross) {
            Set(e.setIndex).GetRing(figures, e.ringIndex);
        } else {
            const tagRINGINSECT r1 = m_crossings.GetAt(e.startCross);
            const tagRINGINSECT r2 = m_crossings.GetAt(e.endCross);
            const int s = e.setIndex ? 1 : 0;
            AddPartFigure(figures, s, e.ringIndex, r1.point, r1.figureIndex[s], r1.param[s], r2.point,
                          r2.figureIndex[s], r2.param[s], 1);
        }
        if (figures.GetSizes() > 0) result.AddNewRing(figures);
    }
    return result.GetRingNumbers();
}
