// Centre-line chains of the single-line course: the segment ends are linked where exactly two
// meet, the segments are walked into chains from the free end of smallest x + y, and delivered
// as 3D paths with pen words, or as 2D rings after pruning spurs and joining the straightest
// continuations. Plan distances here are taxicab distances |dx| + |dy|; two points coincide
// below 1e-5.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "platform/ui/progress.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

// Two ends count as one point below this taxicab distance. The grid cell in SetCnntStatus must
// stay wider than this value, or touching ends could fall outside the cells it searches.
constexpr double kEps = 0.00001;

double Taxi(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) + std::fabs(ay - by);
}
// The test is strict, so a gap of exactly kEps does not meet, and a NaN coordinate makes the
// comparison false. Only x and y count: ends at different heights still meet.
bool Meet(const tag3DFIGPOINT& a, const tag3DFIGPOINT& b) {
    return Taxi(a.x, a.y, b.x, b.y) < kEps;
}
bool Meet(const tagFIGPOINT& a, const tagFIGPOINT& b) {
    return Taxi(a.x, a.y, b.x, b.y) < kEps;
}

} // namespace

// Must run before GetStartFig and GetNextFig: it resets the status, links and cursor they walk by.
// A link of -2 is undecided, -1 is a free end, and 0 or more is the partner's segment index, with
// the side telling which of its ends is met (0 start, 1 end).
void CCalc3DPath::SetCnntStatus() {
    INT_PTR n = m_arrPassLine.GetSize();
    m_chainOrder.clear();
    m_nChainCursor = 0;
    if (n == 0) return;
    for (INT_PTR i = 0; i < n; ++i) {
        tagSINGLELINE& s = m_arrPassLine[i];
        s.m_nStartLink = s.m_nEndLink = -2;
        s.m_nStartLinkSide = s.m_nEndLinkSide = -2;
        s.m_nStatus = 0;
    }
    // The ends are filed in a grid of square cells wider than the meeting distance, so the
    // ends that can meet a point lie in its cell or the ones next to it. Ends with a coordinate
    // that is not finite meet nothing and are not filed.
    constexpr double kCell = 1e-4;
    // Sorting by cell and then by segment puts all ends of one cell in a single run with rising
    // segment numbers, so one binary search can enter the run at the first later segment.
    struct Filed {
        long long cx, cy;
        int32_t seg;
        bool operator<(const Filed& o) const {
            return cx != o.cx ? cx < o.cx : cy != o.cy ? cy < o.cy : seg < o.seg;
        }
    };
    // The clamp keeps the cast inside the range of long long and leaves room for the ++ in the
    // cell loops; callers rule out NaN and infinity first.
    auto cell = [](double v) {
        const double k = std::floor(v / kCell);
        return (long long)std::clamp(k, -4.0e18, 4.0e18);
    };
    // Starts and ends are filed apart, so the list being searched already tells which side of the
    // candidate is met.
    std::vector<Filed> starts, ends;
    starts.reserve(size_t(n));
    ends.reserve(size_t(n));
    for (INT_PTR i = 0; i < n; ++i) {
        const tagSINGLELINE& s = m_arrPassLine[i];
        for (int side = 0; side < 2; ++side) {
            const tag3DFIGPOINT& p = side ? s.m_ptEnd : s.m_ptStart;
            if (std::isfinite(p.x) && std::isfinite(p.y))
                (side ? ends : starts).push_back({cell(p.x), cell(p.y), int32_t(i)});
        }
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    INT_PTR step = n > 100 ? n / 100 : 0;
    std::vector<std::pair<int32_t, int>> matches;
    // Links one end of segment i (side 0 its start, 1 its end).
    auto link = [&](INT_PTR i, int side) {
        tagSINGLELINE& s = m_arrPassLine[i];
        tag3DFIGPOINT p = side ? s.m_ptEnd : s.m_ptStart;
        matches.clear();
        // Point plus and minus kEps spans at most two cells per axis, so at most four are visited.
        // For x = 0.000195 the bounds 0.000185 and 0.000205 give cells 1 and 2.
        auto look = [&](const std::vector<Filed>& index, int candSide) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            // Only the cells within the meeting distance of the point: mostly its own.
            for (long long cx = cell(p.x - kEps); cx <= cell(p.x + kEps); ++cx)
                for (long long cy = cell(p.y - kEps); cy <= cell(p.y + kEps); ++cy) {
                    // Later segments only: the earlier ones have linked this end already.
                    auto it = std::lower_bound(index.begin(), index.end(), Filed{cx, cy, int32_t(i + 1)});
                    for (; it != index.end() && it->cx == cx && it->cy == cy; ++it) {
                        const int32_t c = it->seg;
                        tagSINGLELINE& t = m_arrPassLine[c];
                        int32_t lk = candSide ? t.m_nEndLink : t.m_nStartLink;
                        // An end already linked or declared free is passed over, which stops it
                        // from getting a second partner. The exact distance is still tested,
                        // because a cell is ten times wider than kEps.
                        if (lk != -2 || !Meet(candSide ? t.m_ptEnd : t.m_ptStart, p)) continue;
                        std::pair<int32_t, int> m(c, candSide);
                        if (std::find(matches.begin(), matches.end(), m) == matches.end())
                            matches.push_back(m);
                    }
                }
        };
        look(starts, 0);
        look(ends, 1);
        int32_t& mine = side ? s.m_nEndLink : s.m_nStartLink;
        int32_t& mineSide = side ? s.m_nEndLinkSide : s.m_nStartLinkSide;
        // One other end here means a plain joint, and both sides are written so the chain can be
        // walked either way. If the end of segment 0 meets the start of segment 3, segment 0 gets
        // end link 3 with side 0, and segment 3 gets start link 0 with side 1.
        if (matches.size() == 1) {
            tagSINGLELINE& t = m_arrPassLine[matches[0].first];
            mine = matches[0].first;
            mineSide = matches[0].second;
            if (matches[0].second) {
                t.m_nEndLink = int32_t(i);
                t.m_nEndLinkSide = side;
            } else {
                t.m_nStartLink = int32_t(i);
                t.m_nStartLinkSide = side;
            }
            return;
        }
        // No partner, or a junction of three or more ends: each of them is a free end.
        mine = -1;
        // Marking every end found at the junction as free also takes it out of the -2 state, so
        // later calls neither search from it nor pair it with another end.
        for (auto& m : matches) {
            tagSINGLELINE& t = m_arrPassLine[m.first];
            (m.second ? t.m_nEndLink : t.m_nStartLink) = -1;
        }
    };
    // Rising order is required, since link looks only at later segments. Ends settled from an
    // earlier partner are no longer -2 and are skipped.
    for (INT_PTR i = 0; i < n; ++i) {
        if (step > 0 && i % step == 0) ReportProgress(m_pWnd, 2, int(i * 100 / n));
        if (m_arrPassLine[i].m_nStartLink == -2) link(i, 0);
        if (m_arrPassLine[i].m_nEndLink == -2) link(i, 1);
    }
    // The start order of the chains.
    std::vector<double> value(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        const tagSINGLELINE& s = m_arrPassLine[i];
        // The key is the smaller x + y of the two ends, the same value GetStartFig computes when
        // it has to scan.
        value[size_t(i)] = std::min(s.m_ptStart.x + s.m_ptStart.y, s.m_ptEnd.x + s.m_ptEnd.y);
        m_chainOrder.push_back(int32_t(i));
    }
    // A stable sort leaves equal keys in index order, which matches the strict < of the scan in
    // GetStartFig.
    std::stable_sort(m_chainOrder.begin(), m_chainOrder.end(),
                     [&](int32_t a, int32_t b) { return value[size_t(a)] < value[size_t(b)]; });
}

// Picks the untaken segment of smallest x + y, marks it taken and makes it the current one.
// Returns 0 once every segment is taken, which ends the callers' loops.
int CCalc3DPath::GetStartFig(tagFIGURE& fig, int& dir, tagRINGATTRIBUTE& attr) {
    INT_PTR n = m_arrPassLine.GetSize();
    int best = -1;
    if (m_chainOrder.size() == size_t(n)) {
        // The cursor never has to go back, because the walk only changes a status from 0 to 1. All
        // calls together therefore pass over the order once.
        while (m_nChainCursor < m_chainOrder.size() &&
               m_arrPassLine[m_chainOrder[m_nChainCursor]].m_nStatus != 0)
            ++m_nChainCursor;
        if (m_nChainCursor < m_chainOrder.size()) best = m_chainOrder[m_nChainCursor];
    } else {
        double bestValue = 0;
        for (INT_PTR i = 0; i < n; ++i) {
            const tagSINGLELINE& s = m_arrPassLine[i];
            if (s.m_nStatus != 0) continue;
            double v = std::min(s.m_ptStart.x + s.m_ptStart.y, s.m_ptEnd.x + s.m_ptEnd.y);
            if (best < 0 || v < bestValue) {
                best = int(i);
                bestValue = v;
            }
        }
    }
    if (best < 0) return 0;
    tagSINGLELINE& s = m_arrPassLine[best];
    // The end is taken when the start's x + y is at least the end's.
    dir = s.m_ptStart.x + s.m_ptStart.y >= s.m_ptEnd.x + s.m_ptEnd.y ? 1 : 0;
    C3DDPoint p = dir ? s.m_ptEnd : s.m_ptStart, q = dir ? s.m_ptStart : s.m_ptEnd;
    fig = LineFigure(CDPoint(p.x, p.y), CDPoint(q.x, q.y));
    // The figure can carry only the low 16 bits of the index; m_nChainSegment below keeps it
    // whole.
    fig.direction = WORD(best);
    attr.m_ptStart = CDPoint(p.x, p.y);
    attr.m_ptEnd = CDPoint(q.x, q.y);
    attr.m_dStartZ = p.z;
    attr.m_dEndZ = q.z;
    s.m_nStatus = 1;
    m_nChainSegment = best;
    return 1;
}

// Steps over the link at the end where the current segment is left. Returns 0 at a free end and
// leaves next, dir and attr unchanged.
int CCalc3DPath::GetNextFig(tagFIGURE& next, tagFIGURE& current, int& dir, tagRINGATTRIBUTE& attr) {
    INT_PTR n = m_arrPassLine.GetSize();
    // The full index is used when its low 16 bits agree with the figure: segment 70000 is stored
    // as 4464. With any other figure, the 16-bit number itself is taken as the index.
    int seg = m_nChainSegment >= 0 && (m_nChainSegment & 0xFFFF) == current.direction
                  ? m_nChainSegment
                  : int(current.direction);
    if (seg < 0 || seg >= n) return 0;
    const tagSINGLELINE& s = m_arrPassLine[seg];
    // With dir 1 the segment runs from end to start, so it is left through its start link.
    int to = dir ? s.m_nStartLink : s.m_nEndLink;
    int side = dir ? s.m_nStartLinkSide : s.m_nEndLinkSide;
    if (to < 0 || to >= n) return 0;
    tagSINGLELINE& t = m_arrPassLine[to];
    // Entering the next segment at its end means walking it backwards, so the partner's side
    // becomes the new dir.
    dir = side == 1 ? 1 : 0;
    C3DDPoint p = dir ? t.m_ptEnd : t.m_ptStart, q = dir ? t.m_ptStart : t.m_ptEnd;
    next = LineFigure(CDPoint(p.x, p.y), CDPoint(q.x, q.y));
    next.direction = WORD(to);
    // m_ptStart is left alone, so attr keeps the point where the chain began.
    attr.m_ptEnd = CDPoint(q.x, q.y);
    attr.m_dStartZ = p.z;
    attr.m_dEndZ = q.z;
    t.m_nStatus = 1;
    m_nChainSegment = to;
    return 1;
}

// Links the segments, then turns each walk into a run of points in points, with one entry in
// counts and one in words. All three outputs are appended to.
void CCalc3DPath::GetSingle3DPath(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                  CWordArray& words, int& region, int returnFlag) {
    SetCnntStatus();
    INT_PTR n = m_arrPassLine.GetSize(), free = 0;
    for (INT_PTR i = 0; i < n; ++i)
        free += (m_arrPassLine[i].m_nStartLink == -1) + (m_arrPassLine[i].m_nEndLink == -1);
    // Progress is reported only with more than 100 free ends, so the later division by free cannot
    // be by zero.
    INT_PTR step = free > 100 ? free / 100 : 0, chain = 0;
    tagFIGURE fig, next;
    int dir = 0;
    tagRINGATTRIBUTE attr{};
    while (GetStartFig(fig, dir, attr)) {
        // The walk must stop on coming back to this segment, since a closed chain has no free end
        // to stop it.
        int first = m_nChainSegment;
        INT_PTR m0 = points.GetSize();
        points.Add(C3DDPoint(fig.P0.x, fig.P0.y, attr.m_dStartZ));
        points.Add(C3DDPoint(fig.P3.x, fig.P3.y, attr.m_dEndZ));
        // A chain holds each segment once; a longer walk is a broken link table.
        for (INT_PTR k = 0; GetNextFig(next, fig, dir, attr) && m_nChainSegment != first; ++k) {
            if (k > n) {
                m_nFailure = 1;
                break;
            }
            // Only the far end is added, as the near end meets the previous point. A closed
            // triangle gives 2 + 1 + 1 = 4 points, the last meeting the first.
            points.Add(C3DDPoint(next.P3.x, next.P3.y, attr.m_dEndZ));
            fig = next;
        }
        // The way back repeats the turning point: A B C becomes A B C C B A, and the count below
        // is then 6.
        if (returnFlag)
            for (INT_PTR i = points.GetSize() - 1; i >= m0; --i)
                points.Add(C3DDPoint(points[i]));
        counts.Add(DWORD(points.GetSize() - m0));
        words.Add(WORD(region & 0xFFFF));
        if (step > 0 && chain % step == 0) ReportProgress(m_pWnd, 2, int(chain * 100 / free));
        ++chain;
    }
}

// Walks chains as GetSingle3DPath does, but keeps them as figures with a record each, and leaves
// the pruning and joining to PackRing, which appends to out.
void CCalc3DPath::GetSinglePath(CRingArray& out) {
    SetCnntStatus();
    INT_PTR n = m_arrPassLine.GetSize(), free = 0;
    for (INT_PTR i = 0; i < n; ++i)
        free += (m_arrPassLine[i].m_nStartLink == -1) + (m_arrPassLine[i].m_nEndLink == -1);
    INT_PTR step = free > 100 ? free / 100 : 0, chain = 0;
    // Ring i of chains and record i of attrs must describe the same chain, because PackRing uses
    // one index for both.
    CRingArray chains;
    CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE> attrs;
    tagFIGURE fig, next;
    int dir = 0;
    tagRINGATTRIBUTE attr{};
    CFigureArray figs;
    while (GetStartFig(fig, dir, attr)) {
        int first = m_nChainSegment;
        figs.RemoveAll();
        figs.Add(fig);
        double length = Taxi(fig.P0.x, fig.P0.y, fig.P3.x, fig.P3.y);
        for (INT_PTR k = 0; GetNextFig(next, fig, dir, attr) && m_nChainSegment != first; ++k) {
            if (k > n) {
                m_nFailure = 1;
                break;
            }
            figs.Add(next);
            length += Taxi(next.P0.x, next.P0.y, next.P3.x, next.P3.y);
            fig = next;
        }
        tagRINGATTRIBUTE a = attr;
        a.m_dChainLength = length;
        a.m_bUsed = 0;
        // A chain the ring set cannot hold (more than 65535 figures) is left out with its record.
        int before = chains.GetRingNumbers();
        chains.AddNewRing(figs);
        if (chains.GetRingNumbers() > before) attrs.Add(a);
        if (step > 0 && chain % step == 0) ReportProgress(m_pWnd, 2, int(chain * 100 / free));
        ++chain;
    }
    PackRing(out, chains, attrs);
}

// A chain that touches others at both ends is kept, since removing it would break a connection.
// Only ends, heights and length are read, not m_bUsed, so PackRing can store each answer while it
// is still testing the rest.
int CCalc3DPath::RingNeedRemove(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int index) {
    INT_PTR n = attrs.GetSize();
    if (index < 0 || index >= n) return 0;
    const tagRINGATTRIBUTE& c = attrs[index];
    int atStart = 0, atEnd = 0;
    for (INT_PTR k = 0; k < n; ++k) {
        // Without this skip a closed chain would count its own ends as neighbours.
        if (k == index) continue;
        const tagRINGATTRIBUTE& o = attrs[k];
        if (Meet(o.m_ptStart, c.m_ptStart) || Meet(o.m_ptEnd, c.m_ptStart)) ++atStart;
        if (Meet(o.m_ptStart, c.m_ptEnd) || Meet(o.m_ptEnd, c.m_ptEnd)) ++atEnd;
    }
    if (atStart > 0 && atEnd > 0) return 0;
    return 2.0 * std::fabs(c.m_dStartZ - c.m_dEndZ) >= c.m_dChainLength ? 1 : 0;
}

namespace {

// The continuation of chain index at its leading end (forward) or trailing end.
int Continue(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int& index, int& dir, bool forward) {
    INT_PTR n = attrs.GetSize();
    if (index < 0 || index >= n) return 0;
    const tagRINGATTRIBUTE& c = attrs[index];
    // dir 1 means the chain is walked backwards, so its stored start is the leading end.
    tagFIGPOINT lead = dir ? c.m_ptStart : c.m_ptEnd, trail = dir ? c.m_ptEnd : c.m_ptStart;
    tagFIGPOINT at = forward ? lead : trail;
    CDPoint l1 = trail, l2 = lead, foot;
    int best = -1, bestDir = 0;
    double bestScore = 0;
    for (INT_PTR k = 0; k < n; ++k) {
        if (k == index || attrs[k].m_bUsed) continue;
        const tagRINGATTRIBUTE& o = attrs[k];
        CDPoint far;
        int d;
        // A candidate keeps its stored direction (d = 0) when its start meets the leading end or,
        // going backward, when its end meets the trailing end.
        if (Meet(forward ? o.m_ptStart : o.m_ptEnd, at)) {
            far = forward ? o.m_ptEnd : o.m_ptStart;
            d = 0;
        } else if (Meet(forward ? o.m_ptEnd : o.m_ptStart, at)) {
            far = forward ? o.m_ptStart : o.m_ptEnd;
            d = 1;
        } else {
            continue;
        }
        // The score is how far the candidate's other end lies from the line through this chain's
        // ends. For a chain from (0, 0) to (10, 0), an end at (20, 1) scores 1 and beats one at
        // (12, 8), which scores 8.
        double score = GetDistPtToInfineLine(far, l1, l2, foot);
        if (best < 0 || score < bestScore) {
            best = int(k);
            bestDir = d;
            bestScore = score;
        }
    }
    // index and dir change only on success, so a caller can repeat the call until it returns 0.
    if (best < 0) return 0;
    index = best;
    dir = bestDir;
    return 1;
}

} // namespace

int CCalc3DPath::GetNextRing(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int& index, int& dir) {
    return Continue(attrs, index, dir, true);
}

int CCalc3DPath::GetPrevRing(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int& index, int& dir) {
    return Continue(attrs, index, dir, false);
}

void CCalc3DPath::PackRing(CRingArray& out, CRingArray& chains,
                           CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs) {
    INT_PTR n = attrs.GetSize();
    // Every chain is judged before any joining starts, so a pruned one already counts as used and
    // cannot be chosen as a continuation.
    for (INT_PTR i = 0; i < n; ++i)
        attrs[i].m_bUsed = RingNeedRemove(attrs, int(i));
    std::vector<std::pair<int, int>> list;
    CFigureArray ring, part;
    for (INT_PTR i = 0; i < n; ++i) {
        if (attrs[i].m_bUsed) continue;
        list.assign(1, {int(i), 0});
        // The seed is marked before it grows. Each join marks one more chain, so both loops end,
        // even on closed paths.
        attrs[i].m_bUsed = 1;
        int index = int(i), dir = 0;
        while (GetNextRing(attrs, index, dir)) {
            list.push_back({index, dir});
            attrs[index].m_bUsed = 1;
        }
        // Growing forward moved index away, so the backward search has to start again from the
        // seed.
        index = int(i), dir = 0;
        while (GetPrevRing(attrs, index, dir)) {
            // Inserting at the front keeps the list in walking order from first to last chain.
            list.insert(list.begin(), {index, dir});
            attrs[index].m_bUsed = 1;
        }
        ring.RemoveAll();
        for (auto& [c, d] : list) {
            if (c >= chains.GetRingNumbers()) continue;
            chains.GetRing(part, c);
            // Chains joined backwards are turned round, so each begins where the one before it
            // ends.
            if (d) ReverseFigureArray(part);
            for (int k = 0; k < part.GetSizes(); ++k)
                ring.Add(part.GetAt(k));
        }
        out.AddNewRing(ring);
    }
}
