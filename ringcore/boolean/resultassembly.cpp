// Assembly of kept edge pieces into result rings.
//
// Closed results chain pieces end to end through their crossings in kept order and close every
// loop that forms. The chaining looks up the pieces at a crossing and the chain entries that
// entered a crossing through small indexes instead of scanning the lists, with the same choices:
// the first unused piece in kept order that meets the current crossing, every unused whole ring
// before it output on the way.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/zeroarea.h"
#include "ringcore/model/figureparts.h"

namespace {

constexpr DWORD kForward = 1;
constexpr DWORD kBackward = 0;

// Two starts of figures of a chain at one point: within a rounding (1e-9). Starts that lie
// apart but within the point tolerance are the two sides of something narrower than the
// tolerance; a ring cut there would share the stretch between them with the rest.
bool SamePassPoint(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9;
}

// Appends the closed chain to found as its loops: where the chain comes back to a point it
// has passed, as where rings of one set touch at a vertex, the loop since then is a ring of
// its own. Loops of fewer than two figures and loops that enclose nothing are left out.
// True when two figures of the chain start at the same point.
bool RepeatsAPoint(const CFigureArray& chain) {
    const int n = chain.GetSizes();
    std::vector<CDPoint> starts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        starts[size_t(i)] = chain.ElementAt(i).P0;
    std::sort(starts.begin(), starts.end(), [](const CDPoint& a, const CDPoint& b) { return a.x < b.x; });
    for (size_t i = 0; i < starts.size(); ++i)
        for (size_t j = i + 1; j < starts.size() && starts[j].x - starts[i].x < 1e-4; ++j)
            if (SamePassPoint(starts[j], starts[i])) return true;
    return false;
}

void AddLoops(CRingArray& found, const CFigureArray& chain) {
    const int n = chain.GetSizes();
    if (!RepeatsAPoint(chain)) {
        if (n > 1 && !IsZeroAreaRing(chain)) found.AddNewRing(chain);
        return;
    }
    auto cellOf = [](double v) {
        const double c = std::floor(v * 5000.0);
        return std::isfinite(c) ? int64_t(std::clamp(c, -1e15, 1e15)) : int64_t(0);
    };
    auto key = [](int64_t x, int64_t y) { return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y); };
    std::vector<int> stack;                                // figures of the loop being walked
    std::vector<uint64_t> stackKey;                        // the cell of each one's start
    std::unordered_map<uint64_t, std::vector<int>> starts; // cell -> stack positions, ascending
    CFigureArray loop;
    auto emit = [&](int from) {
        loop.RemoveAll();
        for (size_t k = size_t(from); k < stack.size(); ++k)
            loop.Add(chain.ElementAt(stack[k]));
        for (size_t k = stack.size(); k > size_t(from); --k) {
            auto& list = starts[stackKey[k - 1]];
            if (!list.empty()) list.pop_back();
        }
        stack.resize(size_t(from));
        stackKey.resize(size_t(from));
        if (loop.GetSizes() > 1 && !IsZeroAreaRing(loop)) found.AddNewRing(loop);
    };
    for (int i = 0; i < n; ++i) {
        const CDPoint p = chain.ElementAt(i).P0;
        const int64_t cx = cellOf(p.x), cy = cellOf(p.y);
        int back = -1;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = starts.find(key(cx + dx, cy + dy));
                if (it == starts.end()) continue;
                for (const int pos : it->second)
                    if (pos > back && SamePassPoint(chain.ElementAt(stack[size_t(pos)]).P0, p)) back = pos;
            }
        if (back >= 0) emit(back);
        stack.push_back(i);
        stackKey.push_back(key(cx, cy));
        starts[stackKey.back()].push_back(int(stack.size()) - 1);
    }
    if (!stack.empty()) emit(0);
}

// Makes the closed ring pass through point p, which lies on figure f at parameter t: the
// figure is cut there, or the vertex at its end is moved onto p (lines and Beziers).
void PassThrough(CFigureArray& ring, int f, double t, const CDPoint& p) {
    const int n = ring.GetSizes();
    if (f < 0 || f >= n) return;
    auto movable = [](const tagFIGURE& g) { return g.type == FIGURE_LINE || g.type == FIGURE_BEZIER; };
    if (t <= 0 || t >= 1) {
        const int before = t <= 0 ? (f + n - 1) % n : f, after = (before + 1) % n;
        tagFIGURE& a = ring.ElementAt(before);
        tagFIGURE& b = ring.ElementAt(after);
        if (movable(a) && movable(b)) {
            a.P3 = p;
            b.P0 = p;
        }
        return;
    }
    tagFIGURE a = ring.GetAt(f), b = a;
    if (!GetPartFig(a, 0, t) || !GetPartFig(b, t, 1)) return;
    a.P3 = p;
    b.P0 = p;
    CFigureArray cut;
    for (int i = 0; i < n; ++i) {
        if (i != f) {
            cut.Add(ring.ElementAt(i));
            continue;
        }
        cut.Add(a);
        cut.Add(b);
    }
    ring.RemoveAll();
    for (int i = 0; i < cut.GetSizes(); ++i)
        ring.Add(cut.ElementAt(i));
}

// The way a figure leaves its start.
CDPoint StartDirection(const tagFIGURE& f) {
    const CDPoint p0 = f.P0;
    if (f.type == FIGURE_BEZIER) {
        for (const CDPoint q : {CDPoint(f.P1), CDPoint(f.P2), CDPoint(f.P3)})
            if (!(q == p0)) return q - p0;
    } else if (f.type != FIGURE_LINE) {
        tagFIGURE g = f;
        GetPartFig(g, 0, 0.001);
        return CDPoint(g.P3) - p0;
    }
    return CDPoint(f.P3) - p0;
}

// Where result rings touch one another at a point (as rings of one set that touch there and
// meet no crossing), their figures are linked anew as the kept pieces are at a crossing: each
// ring turned to have the region on its left, every figure that arrives at the point goes on
// with the one that bounds the same wedge of the region. The rings then come out as simple
// loops that only touch, a shell and a hole that touch twice as the two shells they are.
// regionLeft tells for each ring whether the result lies on its left.
void RelinkTouchingRings(CRingArray& found, const std::vector<char>& regionLeft) {
    const int rings = found.GetRingNumbers();
    if (rings < 2 || regionLeft.size() != size_t(rings)) return;
    auto cellOf = [](double v) {
        const double c = std::floor(v * 5000.0);
        return std::isfinite(c) ? int64_t(std::clamp(c, -1e15, 1e15)) : int64_t(0);
    };
    auto key = [](int64_t x, int64_t y) { return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y); };
    std::vector<tagFIGURE> figs;
    std::vector<int> ringOf, ringFirst(static_cast<size_t>(rings) + 1, 0);
    CFigureArray ring;
    for (int r = 0; r < rings; ++r) {
        found.GetRing(ring, r);
        ringFirst[size_t(r)] = int(figs.size());
        for (int k = 0; k < ring.GetSizes(); ++k) {
            figs.push_back(ring.ElementAt(k));
            ringOf.push_back(r);
        }
    }
    ringFirst[size_t(rings)] = int(figs.size());
    const int n = int(figs.size());
    std::unordered_map<uint64_t, std::vector<int>> starts;
    auto cellKey = [&](const CDPoint& p) { return std::pair{cellOf(p.x), cellOf(p.y)}; };
    for (int i = 0; i < n; ++i) {
        const auto [cx, cy] = cellKey(CDPoint(figs[size_t(i)].P0));
        starts[key(cx, cy)].push_back(i);
    }
    auto startingAt = [&](const CDPoint& p, std::vector<int>& out) {
        out.clear();
        const auto [cx, cy] = cellKey(p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = starts.find(key(cx + dx, cy + dy));
                if (it == starts.end()) continue;
                for (const int j : it->second)
                    if (SamePassPoint(figs[size_t(j)].P0, p)) out.push_back(j);
            }
    };
    std::vector<char> touched(static_cast<size_t>(rings), 0);
    bool any = false;
    std::vector<int> at;
    for (int i = 0; i < n; ++i) {
        startingAt(CDPoint(figs[size_t(i)].P0), at);
        for (const int j : at)
            if (ringOf[size_t(j)] != ringOf[size_t(i)]) {
                touched[size_t(ringOf[size_t(i)])] = touched[size_t(ringOf[size_t(j)])] = 1;
                any = true;
            }
    }
    if (!any) return;
    // Touching rings turned to have the region on the left.
    for (int r = 0; r < rings; ++r) {
        if (!touched[size_t(r)] || regionLeft[size_t(r)]) continue;
        const int first = ringFirst[size_t(r)], last = ringFirst[size_t(r) + 1];
        std::reverse(figs.begin() + first, figs.begin() + last);
        for (int i = first; i < last; ++i)
            ReverseFig(figs[size_t(i)]);
    }
    starts.clear();
    for (int i = 0; i < n; ++i) {
        const auto [cx, cy] = cellKey(CDPoint(figs[size_t(i)].P0));
        starts[key(cx, cy)].push_back(i);
    }
    // The figures that meet at a touch point end and start at one point exactly, so that the
    // rings touch there rather than crossing by a rounding.
    for (int i = 0; i < n; ++i) {
        if (!touched[size_t(ringOf[size_t(i)])]) continue;
        startingAt(CDPoint(figs[size_t(i)].P3), at);
        if (at.size() < 2) continue;
        const int first = *std::min_element(at.begin(), at.end());
        const CDPoint p = figs[size_t(first)].P0;
        auto movable = [](const tagFIGURE& g) { return g.type == FIGURE_LINE || g.type == FIGURE_BEZIER; };
        if (!movable(figs[size_t(i)]) ||
            !std::all_of(at.begin(), at.end(), [&](int j) { return movable(figs[size_t(j)]); }))
            continue;
        figs[size_t(i)].P3 = p;
        for (const int j : at)
            figs[size_t(j)].P0 = p;
    }
    std::vector<int> next(static_cast<size_t>(n));
    for (int r = 0; r < rings; ++r)
        for (int i = ringFirst[size_t(r)]; i < ringFirst[size_t(r) + 1]; ++i)
            next[size_t(i)] = i + 1 < ringFirst[size_t(r) + 1] ? i + 1 : ringFirst[size_t(r)];
    const double kTwoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i) {
        if (!touched[size_t(ringOf[size_t(i)])]) continue;
        startingAt(CDPoint(figs[size_t(i)].P3), at);
        if (at.size() < 2) continue;
        tagFIGURE back = figs[size_t(i)];
        ReverseFig(back);
        const CDPoint bd = StartDirection(back);
        const double b = std::atan2(bd.y, bd.x);
        double bestTurn = 1e300;
        for (const int j : at) {
            if (!touched[size_t(ringOf[size_t(j)])]) continue;
            const CDPoint d = StartDirection(figs[size_t(j)]);
            // The turn from the way back to the way on, clockwise: the region is on the left.
            double turn = std::fmod(b - std::atan2(d.y, d.x), kTwoPi);
            if (turn <= 0) turn += kTwoPi;
            if (turn < bestTurn) {
                bestTurn = turn;
                next[size_t(i)] = j;
            }
        }
    }
    // Each figure must follow exactly one other; otherwise the rings stay as they were.
    std::vector<int> follows(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        if (++follows[size_t(next[size_t(i)])] > 1) return;
    CRingArray relinked;
    std::vector<char> seen(static_cast<size_t>(n), 0);
    CFigureArray loop;
    for (int r = 0; r < rings; ++r) {
        if (!touched[size_t(r)]) {
            found.GetRing(ring, r);
            relinked.AddNewRing(ring);
            continue;
        }
        for (int i = ringFirst[size_t(r)]; i < ringFirst[size_t(r) + 1]; ++i) {
            if (seen[size_t(i)]) continue;
            loop.RemoveAll();
            for (int j = i; !seen[size_t(j)]; j = next[size_t(j)]) {
                seen[size_t(j)] = 1;
                loop.Add(figs[size_t(j)]);
            }
            AddLoops(relinked, loop);
        }
    }
    found.RemoveAll();
    found.Add(relinked);
}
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
    AddChainFigures(figures, chain, directions, 0);
    (void)starts;
}

void CCalcPolyRelation::AddChainFigures(CFigureArray& figures, CDWordArray& chain, CDWordArray& directions,
                                        int from) {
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
}

void CCalcPolyRelation::GetCloseFigArray(CFigureArray& figures, CDWordArray& chain, CDWordArray& starts,
                                         CDWordArray& directions, int from) {
    AddChainFigures(figures, chain, directions, from);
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
    // A loop closes where the chain comes back to a point it entered a piece at: the same
    // crossing, or another crossing at the same point (rings that touch there).
    const std::vector<int>& rep = PointReps();
    auto place = [&](int crossing) {
        return crossing >= 0 && size_t(crossing) < rep.size() ? rep[size_t(crossing)] : crossing;
    };
    std::unordered_map<int, std::vector<int>> byPlace; // kept positions by the places they join
    std::vector<int> candidates;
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
            byPlace[place(e.startCross)].push_back(p);
            if (place(e.endCross) != place(e.startCross)) byPlace[place(e.endCross)].push_back(p);
        }
    }

    CRingArray found;
    // Whether the result lies on the left of each found ring: the kept code names the region
    // on the pieces' other side for code 0 (outside both sets).
    std::vector<char> regionLeft;
    auto noteSide = [&](bool codeLeft) {
        regionLeft.resize(size_t(found.GetRingNumbers()), char(codeLeft != (m_keptCode == 0)));
    };
    CFigureArray figures;
    size_t wholeCursor = 0;
    auto outputWhole = [&](int p) {
        used[size_t(p)] = 1;
        const tagEDGEINFO& e = at[size_t(p)];
        CFigureArray& ring = RingFigures(e.setIndex, e.ringIndex);
        if (ring.GetSizes() > 1 && m_crossings.IsValidIndex(e.startCross) && e.startCross > 0) {
            // A ring that meets the other set at one place passes through the crossing point
            // itself, as the pieces that meet it there do, so that the rings touch exactly.
            const tagRINGINSECT r = m_crossings.GetAt(e.startCross);
            const int s = e.setIndex ? 1 : 0;
            CFigureArray cut;
            for (int i = 0; i < ring.GetSizes(); ++i)
                cut.Add(ring.ElementAt(i));
            PassThrough(cut, r.figureIndex[s], r.param[s], r.point);
            AddLoops(found, cut);
        } else if (ring.GetSizes() > 1) {
            AddLoops(found, ring);
        }
        noteSide(m_keptCode >= 0 && RegionOnLeft(e, true));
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
    std::unordered_map<int, std::vector<int>> entered; // place -> chain entries entering it
    auto push = [&](int p, int crossing, DWORD direction) {
        chain.Add(kept[p]);
        starts.Add(DWORD(crossing));
        directions.Add(direction);
        entered[place(crossing)].push_back(int(chain.GetSize()) - 1);
        used[size_t(p)] = 1;
    };
    auto truncate = [&](int from) {
        for (INT_PTR i = chain.GetSize() - 1; i >= from; --i) {
            auto& list = entered[place(int(starts[i]))];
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
            const int here = place(current);
            auto meets = [&](const tagEDGEINFO& f) {
                return place(f.startCross) == here || place(f.endCross) == here;
            };
            if (current == chainFirst || !m_indexed) {
                // The scan in kept order; a closed chain stops at the first piece that is used
                // or does not continue it.
                int p = 0;
                for (; p < n; ++p) {
                    if (whole[size_t(p)] && !used[size_t(p)]) {
                        outputWhole(p);
                        continue;
                    }
                    if (!used[size_t(p)] && meets(at[size_t(p)])) {
                        match = p;
                        break;
                    }
                    if (current == chainFirst) break;
                }
                if (p == n) abandoned = true;
            } else {
                const auto it = byPlace.find(here);
                if (it != byPlace.end()) {
                    for (const int p : it->second) {
                        if (used[size_t(p)]) continue;
                        if (match < 0 || p < match) match = p;
                    }
                }
                outputWholesBefore(match < 0 ? n : match);
                if (match < 0) abandoned = true;
            }
            // Nothing goes on, but the chain is back at a place it entered a piece at (a narrow
            // spike through the other set, its two crossings within the point tolerance): the
            // loop closes there.
            if (abandoned && m_indexed) {
                const auto it = entered.find(here);
                if (it != entered.end() && !it->second.empty()) abandoned = false;
            } else if (abandoned) {
                for (INT_PTR i = starts.GetSize() - 1; i >= 0 && abandoned; --i)
                    if (place(int(starts[i])) == here) abandoned = false;
            }
            if (abandoned) {
                truncate(0);
                break;
            }
            if (match >= 0) {
                // Where rings touch, more than one piece goes on from the point: take the one
                // that bounds the same wedge of the result as the piece the chain came in on,
                // so that the rings come out as simple loops that only touch.
                if (m_keptCode >= 0) {
                    candidates.clear();
                    if (m_indexed) {
                        for (const int p : byPlace[here])
                            if (!used[size_t(p)] && p != match) candidates.push_back(p);
                    } else {
                        for (int p = match + 1; p < n; ++p)
                            if (!used[size_t(p)] && !whole[size_t(p)] && meets(at[size_t(p)]))
                                candidates.push_back(p);
                    }
                    if (!candidates.empty()) {
                        candidates.push_back(match);
                        std::sort(candidates.begin(), candidates.end());
                        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
                        match = WedgeMate(at, candidates, m_edges[INT_PTR(chain[chain.GetSize() - 1])],
                                          directions[directions.GetSize() - 1] == kForward, here);
                    }
                }
                const tagEDGEINFO& f = at[size_t(match)];
                direction = place(f.startCross) == here ? kForward : kBackward;
                push(match, direction == kForward ? f.startCross : f.endCross, direction);
                current = direction == kForward ? f.endCross : f.startCross;
            }
            // Close the loop that ends where an entry of the chain began. Crossings of one place
            // may lie apart (both sides of a spike narrower than the point tolerance): a loop
            // back at the place but not at the point waits while a kept piece goes on from
            // there, so that the loop through the spike is not cut off along its width.
            int k = -1;
            const CDPoint reached = m_crossings.GetAt(current).point;
            auto atPoint = [&](int entry) {
                return SamePassPoint(m_crossings.GetAt(int(starts[entry])).point, reached);
            };
            // Of the entries at the place, the latest one at the point itself closes a loop
            // without a gap; else the latest one.
            if (m_indexed) {
                const auto it = entered.find(place(current));
                if (it != entered.end() && !it->second.empty()) {
                    k = it->second.back();
                    for (auto e = it->second.rbegin(); e != it->second.rend(); ++e)
                        if (atPoint(*e)) {
                            k = *e;
                            break;
                        }
                }
            } else {
                for (INT_PTR i = starts.GetSize() - 1; i >= 0; --i)
                    if (place(int(starts[i])) == place(current)) {
                        if (k < 0) k = int(i);
                        if (atPoint(int(i))) {
                            k = int(i);
                            break;
                        }
                    }
            }
            if (k >= 0 && !atPoint(k)) {
                const int there = place(current);
                bool goesOn = false;
                if (m_indexed) {
                    const auto it = byPlace.find(there);
                    if (it != byPlace.end())
                        for (const int p : it->second)
                            goesOn = goesOn || !used[size_t(p)];
                } else {
                    for (int p = 0; p < n && !goesOn; ++p)
                        goesOn = !used[size_t(p)] && !whole[size_t(p)] &&
                                 (place(at[size_t(p)].startCross) == there ||
                                  place(at[size_t(p)].endCross) == there);
                }
                if (goesOn) k = -1;
            }
            if (k >= 0) {
                figures.RemoveAll();
                GetCloseFigArray(figures, chain, starts, directions, k);
                if (figures.GetSizes() > 1) AddLoops(found, figures);
                noteSide(m_keptCode >= 0 &&
                         RegionOnLeft(m_edges[INT_PTR(chain[k])], directions[k] == kForward));
                truncate(k);
            }
        }
    }
    if (m_keptCode >= 0) RelinkTouchingRings(found, regionLeft);
    MoveResult(result, found);
    return result.GetRingNumbers();
}

bool CCalcPolyRelation::RegionOnLeft(const tagEDGEINFO& e, bool forward) {
    const int s = e.setIndex ? 1 : 0;
    const bool regionInside = (m_keptCode & (s ? 2 : 1)) != 0;
    return (InsideOnLeft(s, e.ringIndex) == regionInside) == forward;
}

bool CCalcPolyRelation::InsideOnLeft(int set, int r) {
    const int s = set ? 1 : 0;
    auto& areas = m_ringArea[s];
    if (areas.empty()) {
        // Signed areas of the rings' chords: their signs give the rings' senses.
        const CRingArray& set = Set(s);
        areas.assign(static_cast<size_t>(set.GetRingNumbers()), 0.0);
        for (int r = 0; r < set.GetRingNumbers(); ++r) {
            const int first = int(set.m_ringStart[r]);
            double a = 0;
            for (int k = 0; k < set.GetRingFigureNumber(r); ++k) {
                const tagFIGURE& f = set.m_figures.ElementAt(first + k);
                a += f.P0.x * f.P3.y - f.P3.x * f.P0.y;
            }
            areas[size_t(r)] = a;
        }
    }
    const std::vector<int>& depth = Depths(s);
    if (r < 0 || size_t(r) >= areas.size() || size_t(r) >= depth.size()) return true;
    // The inside of a ring lies to the left of a ring running anticlockwise; it belongs to the
    // set when the ring lies inside an even number of others.
    return (areas[size_t(r)] > 0) == ((depth[size_t(r)] & 1) == 0);
}

CDPoint CCalcPolyRelation::LeaveDirection(const tagEDGEINFO& e, bool forward) {
    const int s = e.setIndex ? 1 : 0;
    const tagRINGINSECT k = m_crossings.GetAt(forward ? e.startCross : e.endCross);
    tagFIGURE f = FirstFigureOf(RingFigures(s, e.ringIndex), k, s, forward);
    const CDPoint p0 = f.P0;
    if (f.type == FIGURE_BEZIER) {
        for (const CDPoint q : {CDPoint(f.P1), CDPoint(f.P2), CDPoint(f.P3)})
            if (!(q == p0)) return q - p0;
    } else if (f.type != FIGURE_LINE) {
        GetPartFig(f, 0, 0.001);
    }
    return CDPoint(f.P3) - p0;
}

int CCalcPolyRelation::WedgeMate(const std::vector<tagEDGEINFO>& at, const std::vector<int>& candidates,
                                 const tagEDGEINFO& incoming, bool incomingForward, int here) {
    const std::vector<int>& rep = PointReps();
    auto place = [&](int c) { return c >= 0 && size_t(c) < rep.size() ? rep[size_t(c)] : c; };
    // Back along the piece the chain came in on, and the side of the result on its way in.
    const CDPoint back = LeaveDirection(incoming, !incomingForward);
    const bool left = RegionOnLeft(incoming, incomingForward);
    const double kTwoPi = 6.283185307179586;
    const double b = std::atan2(back.y, back.x);
    int best = candidates.front();
    double bestTurn = 1e300;
    for (const int p : candidates) {
        const tagEDGEINFO& f = at[size_t(p)];
        const bool forward = place(f.startCross) == here;
        const CDPoint d = LeaveDirection(f, forward);
        // The turn from the way back to the way on: clockwise with the result on the left.
        double turn = left ? b - std::atan2(d.y, d.x) : std::atan2(d.y, d.x) - b;
        turn = std::fmod(turn, kTwoPi);
        if (turn <= 0) turn += kTwoPi;
        if (turn < bestTurn) {
            bestTurn = turn;
            best = p;
        }
    }
    return best;
}

const std::vector<int>& CCalcPolyRelation::PointReps() {
    const int count = m_crossings.GetSizes();
    if (int(m_pointRep.size()) == count) return m_pointRep;
    // Each crossing names the first crossing at its point (1e-4 in x and y); cells of twice that
    // size, so that equal points lie in the same or neighbouring cells.
    m_pointRep.assign(static_cast<size_t>(count), 0);
    m_placeMembers.clear();
    std::unordered_map<uint64_t, std::vector<int>> cells;
    auto cellOf = [](double v) { return int64_t(std::floor(v * 5000.0)); };
    auto key = [](int64_t x, int64_t y) { return (uint64_t(x) << 32) ^ uint64_t(uint32_t(y)); };
    for (int c = 0; c < count; ++c) {
        m_pointRep[size_t(c)] = c;
        const CDPoint p = m_crossings.GetAt(c).point;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e14 || std::fabs(p.y) > 1e14 ||
            c == 0)
            continue;
        const int64_t cx = cellOf(p.x), cy = cellOf(p.y);
        bool found = false;
        for (int64_t dx = -1; dx <= 1 && !found; ++dx)
            for (int64_t dy = -1; dy <= 1 && !found; ++dy) {
                const auto it = cells.find(key(cx + dx, cy + dy));
                if (it == cells.end()) continue;
                for (const int o : it->second)
                    if (m_crossings.GetAt(o).point == p) {
                        m_pointRep[size_t(c)] = m_pointRep[size_t(o)];
                        found = true;
                        break;
                    }
            }
        cells[key(cx, cy)].push_back(c);
    }
    return m_pointRep;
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
