// Crossings of the two sets and the classification of their edge pieces.
//
// The crossing search hands the figure pairs whose boxes meet to the crossing store, in the
// order of the plain double loop (outer ring, outer figure, inner ring, inner figure); a grid of
// the inner figures' boxes finds the candidates. Pieces are classified by the containment test
// of one test figure against the other set, through strips of that set (containindex.h), and
// pieces along which the sets coincide are settled from their neighbours.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "geombase/lines.h"
#include "ringcore/boolean/partwalk.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/figureparts.h"

namespace {

// Box widening of the grid: figure boxes may change slightly when the crossing search rewrites
// a figure (a straight Bezier becomes a line, whose box is widened to 4e-5).
constexpr double kGridMargin = 1e-3;
// A figure covering more cells than this is tested against every query instead.
constexpr int kMaxCellsPerFigure = 256;
// The sine of the angle above which two figures that meet inside both cross there rather than
// touch.
constexpr double kCrossingSine = 1e-3;

// The overlap test of CDRect::IntersectRect (normalised boxes; touching counts).
bool BoxesMeet(CDRect a, CDRect b) {
    a.NormalizeRect();
    b.NormalizeRect();
    return !(b.left > a.right || a.left > b.right || a.top > b.bottom || a.bottom < b.top);
}

// True when two line figures can neither cross nor share an end: both ends of one lie more
// than 1e-3 from the other's line, on the same side. The crossing store would then add nothing
// and rewrite neither figure, so the pair need not be handed to it.
bool LinesApart(const tagFIGURE& f, const tagFIGURE& g) {
    if (f.type != FIGURE_LINE || g.type != FIGURE_LINE) return false;
    auto apart = [](const tagFIGURE& l, const tagFIGURE& m) {
        const double dx = l.P3.x - l.P0.x, dy = l.P3.y - l.P0.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (!(len > 1e-3)) return false;
        const double d0 = ((m.P0.x - l.P0.x) * dy - (m.P0.y - l.P0.y) * dx) / len;
        const double d3 = ((m.P3.x - l.P0.x) * dy - (m.P3.y - l.P0.y) * dx) / len;
        return (d0 > 1e-3 && d3 > 1e-3) || (d0 < -1e-3 && d3 < -1e-3);
    };
    return apart(f, g) || apart(g, f);
}

// Boxes of the inner set's figures in cells of a uniform grid, by store slot.
class CFigureGrid {
public:
    void Build(const std::vector<CDRect>& boxes) {
        const int n = int(boxes.size());
        m_stamp.assign(static_cast<size_t>(n), 0);
        m_big.clear();
        m_cells.clear();
        m_start.clear();
        bool any = false;
        for (const CDRect& b : boxes) {
            if (!std::isfinite(b.left) || !std::isfinite(b.right) || !std::isfinite(b.top) ||
                !std::isfinite(b.bottom))
                continue;
            if (!any)
                m_area = b;
            else
                m_area |= b;
            any = true;
        }
        if (!any) {
            m_nx = m_ny = 0;
            for (int i = 0; i < n; ++i)
                m_big.push_back(i);
            return;
        }
        const double w = std::max(m_area.right - m_area.left, 1e-9);
        const double h = std::max(m_area.bottom - m_area.top, 1e-9);
        const double cell = std::sqrt(w * h / std::max(n, 1)) * 1.5;
        m_nx = std::clamp(int(w / cell) + 1, 1, 2048);
        m_ny = std::clamp(int(h / cell) + 1, 1, 2048);
        m_cw = w / m_nx;
        m_ch = h / m_ny;
        std::vector<int> counts(static_cast<size_t>(m_nx) * size_t(m_ny) + 1, 0);
        std::vector<int> range(static_cast<size_t>(n) * 4, -1);
        for (int i = 0; i < n; ++i) {
            int x0, x1, y0, y1;
            if (!CellRange(boxes[size_t(i)], x0, x1, y0, y1) ||
                (long long)(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerFigure) {
                m_big.push_back(i);
                continue;
            }
            range[size_t(i) * 4] = x0;
            range[size_t(i) * 4 + 1] = x1;
            range[size_t(i) * 4 + 2] = y0;
            range[size_t(i) * 4 + 3] = y1;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    ++counts[size_t(y) * size_t(m_nx) + size_t(x)];
        }
        m_start.assign(counts.size(), 0);
        int total = 0;
        for (size_t c = 0; c + 1 < counts.size(); ++c) {
            m_start[c] = total;
            total += counts[c];
        }
        m_start.back() = total;
        m_cells.assign(static_cast<size_t>(total), 0);
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        for (int i = 0; i < n; ++i) {
            if (range[size_t(i) * 4] < 0) continue;
            for (int y = range[size_t(i) * 4 + 2]; y <= range[size_t(i) * 4 + 3]; ++y)
                for (int x = range[size_t(i) * 4]; x <= range[size_t(i) * 4 + 1]; ++x)
                    m_cells[size_t(fill[size_t(y) * size_t(m_nx) + size_t(x)]++)] = i;
        }
    }

    // The slots whose boxes may meet the box, ascending.
    void Query(const CDRect& box, std::vector<int>& out) {
        out.clear();
        ++m_query;
        auto take = [&](int i) {
            if (m_stamp[size_t(i)] == m_query) return;
            m_stamp[size_t(i)] = m_query;
            out.push_back(i);
        };
        for (const int i : m_big)
            take(i);
        int x0, x1, y0, y1;
        if (m_nx > 0 && CellRange(box, x0, x1, y0, y1)) {
            if ((long long)(x1 - x0 + 1) * (y1 - y0 + 1) > (long long)m_stamp.size()) {
                // A box over most of the grid: every figure is a candidate.
                for (int i = 0; i < int(m_stamp.size()); ++i)
                    take(i);
            } else {
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        const size_t c = size_t(y) * size_t(m_nx) + size_t(x);
                        for (int k = m_start[c]; k < m_start[c + 1]; ++k)
                            take(m_cells[size_t(k)]);
                    }
            }
        } else if (m_nx > 0 && !std::isfinite(box.left + box.right + box.top + box.bottom)) {
            for (int i = 0; i < int(m_stamp.size()); ++i)
                take(i);
        }
        std::sort(out.begin(), out.end());
    }

private:
    // The cells covered by the box widened by the margin; false when it misses the grid.
    bool CellRange(const CDRect& b, int& x0, int& x1, int& y0, int& y1) const {
        const double l = std::min(b.left, b.right) - kGridMargin, r = std::max(b.left, b.right) + kGridMargin;
        const double t = std::min(b.top, b.bottom) - kGridMargin, d = std::max(b.top, b.bottom) + kGridMargin;
        if (!(r >= m_area.left - kGridMargin && l <= m_area.right + kGridMargin &&
              d >= m_area.top - kGridMargin && t <= m_area.bottom + kGridMargin))
            return false;
        auto cellOf = [](double v, double origin, double size, int count) {
            const double c = std::floor((v - origin) / size);
            if (!(c == c)) return 0;
            return int(std::clamp(c, 0.0, double(count - 1)));
        };
        x0 = cellOf(l, m_area.left, m_cw, m_nx);
        x1 = cellOf(r, m_area.left, m_cw, m_nx);
        y0 = cellOf(t, m_area.top, m_ch, m_ny);
        y1 = cellOf(d, m_area.top, m_ch, m_ny);
        return true;
    }

    CDRect m_area;
    int m_nx = 0, m_ny = 0;
    double m_cw = 1, m_ch = 1;
    std::vector<int> m_start, m_cells, m_big, m_stamp;
    int m_query = 0;
};

// The codes of a piece from the containment answer: a piece of A inside B lies between the
// regions 2 and 3, outside B between 0 and 1; a piece of B inside A between 1 and 3, outside
// between 0 and 2.
void SetCodes(tagEDGEINFO& e, int answer) {
    const int inside = e.setIndex == 0 ? 2 : 1;
    if (answer == 1) {
        e.sideCode1 = inside;
        e.sideCode2 = 3;
        e.undetermined = 0;
    } else if (answer == -1) {
        e.sideCode1 = 0;
        e.sideCode2 = inside ^ 3;
        e.undetermined = 0;
    } else {
        e.sideCode1 = e.sideCode2 = -1;
        e.undetermined = 1;
    }
}

uint64_t PairKey(int c1, int c2) {
    const uint32_t lo = uint32_t(std::min(c1, c2)), hi = uint32_t(std::max(c1, c2));
    return (uint64_t(lo) << 32) | hi;
}

} // namespace

int CCalcPolyRelation::CalcIntersection() {
    for (int s = 0; s < 2; ++s)
        m_crossCounter[s].assign(static_cast<size_t>(Set(s).GetRingNumbers()), 0);
    const int total = SearchCrossings();
    if (m_closeStatus == 0) {
        const int rings = m_setA.GetRingNumbers();
        for (int i = 0; i < rings; ++i) {
            const int n = m_setA.GetRingFigureNumber(i);
            if (n == 0) continue;
            CDPoint start = m_setA.GetFigure(i, 0).P0;
            CDPoint end = m_setA.GetFigure(i, n - 1).P3;
            if (start != end) m_crossings.AddStartEndPoint(start, end, 0, i, n);
        }
    }
    // The search may have rewritten figures of the working sets.
    for (auto& cache : m_ringCache)
        cache.clear();
    m_contain[0].Clear();
    m_contain[1].Clear();
    return total;
}

int CCalcPolyRelation::SearchCrossings() {
    // The set with fewer rings is the outer one.
    const int outer = m_setA.GetRingNumbers() < m_setB.GetRingNumbers() ? 0 : 1;
    const int inner = 1 - outer;
    CRingArray& os = Set(outer);
    CRingArray& is = Set(inner);
    const int innerRings = is.GetRingNumbers();
    // Boxes of the inner figures by store slot, and of the inner rings (their figures without
    // the zero-length ones). A ring of lines that are all longer than the point tolerance keeps
    // every figure, so its box is the union of the figure boxes.
    const int slots = is.m_figures.GetSizes();
    std::vector<CDRect> boxes(static_cast<size_t>(slots));
    std::vector<int> slotRing(static_cast<size_t>(slots), -1);
    std::vector<CDRect> ringBox(static_cast<size_t>(innerRings));
    CFigureArray figs;
    for (int r = 0; r < innerRings; ++r) {
        const int first = int(is.m_ringStart[r]);
        const int n = is.GetRingFigureNumber(r);
        bool allKept = true;
        for (int k = 0; k < n; ++k) {
            const tagFIGURE& f = is.m_figures.ElementAt(first + k);
            boxes[size_t(first + k)] = ::GetOutRect(f);
            slotRing[size_t(first + k)] = r;
            if (f.type != FIGURE_LINE || CDPoint(f.P0) == CDPoint(f.P3)) allKept = false;
        }
        if (allKept && n > 0) {
            CDRect box = boxes[size_t(first)];
            for (int k = 1; k < n; ++k)
                box |= boxes[size_t(first + k)];
            ringBox[size_t(r)] = box;
        } else {
            is.GetNoPointRing(figs, r);
            ringBox[size_t(r)] = figs.GetOutRect();
        }
    }
    CFigureGrid grid;
    grid.Build(boxes);

    tagRINGINSECT t{};
    int total = 0;
    std::vector<int> candidates;
    const int outerRings = os.GetRingNumbers();
    for (int ro = 0; ro < outerRings; ++ro) {
        const int no = os.GetRingFigureNumber(ro);
        for (int fo = 0; fo < no; ++fo) {
            tagFIGURE of = os.GetFigure(ro, fo);
            const CDRect obox = ::GetOutRect(of);
            if (m_indexed) {
                grid.Query(obox, candidates);
            } else {
                candidates.clear();
                for (int slot = 0; slot < slots; ++slot)
                    candidates.push_back(slot);
            }
            for (const int slot : candidates) {
                const int ri = slotRing[size_t(slot)];
                if (ri < 0 || !BoxesMeet(ringBox[size_t(ri)], obox)) continue;
                const int fi = slot - int(is.m_ringStart[ri]);
                if (!BoxesMeet(boxes[size_t(slot)], obox)) continue;
                const tagFIGURE& stored = is.m_figures.ElementAt(slot);
                if (m_indexed && LinesApart(of, stored)) continue;
                tagFIGURE inf = stored;
                tagFIGURE& fa = outer == 0 ? of : inf;
                tagFIGURE& fb = outer == 0 ? inf : of;
                const int ra = outer == 0 ? ro : ri, rb = outer == 0 ? ri : ro;
                t.ringIndex[0] = ra;
                t.ringIndex[1] = rb;
                t.figureIndex[0] = outer == 0 ? fo : fi;
                t.figureIndex[1] = outer == 0 ? fi : fo;
                t.figureCount[0] = m_setA.GetRingFigureNumber(ra);
                t.figureCount[1] = m_setB.GetRingFigureNumber(rb);
                const int n = m_crossings.AddInsectPoints(fa, fb, t);
                if (n > 0) {
                    m_setA.SetFigure(ra, t.figureIndex[0], fa);
                    m_setB.SetFigure(rb, t.figureIndex[1], fb);
                    // The inner figure may have been rewritten: its box as it is now.
                    boxes[size_t(slot)] = ::GetOutRect(inf);
                    m_crossCounter[0][size_t(ra)] += n;
                    m_crossCounter[1][size_t(rb)] += n;
                    total += n;
                }
            }
        }
    }
    return total;
}

int CCalcPolyRelation::ContainOf(int set, const tagFIGURE& figure) {
    if (!m_indexed) return Set(set).IsfigInIt(figure);
    CRingContainIndex& index = m_contain[set ? 1 : 0];
    if (!index.IsBuilt()) index.Build(Set(set));
    return index.IsfigInIt(figure);
}

tagFIGURE CCalcPolyRelation::FirstFigureOf(CFigureArray& ring, const tagRINGINSECT& k, int s, bool forward) {
    const tagRINGINSECT o = m_crossings.GetAt(forward ? k.nextCross[s] : k.prevCross[s]);
    CDPoint from = k.point, to = o.point;
    if (forward)
        return ring.GetNextFirstFigure(from, k.figureIndex[s], k.param[s], to, o.figureIndex[s], o.param[s]);
    return ring.GetPrevFirstFigure(from, k.figureIndex[s], k.param[s], to, o.figureIndex[s], o.param[s]);
}

tagFIGURE CCalcPolyRelation::NextFirstFigure(const tagRINGINSECT& k, int set) {
    return FirstFigureOf(RingFigures(set, k.ringIndex[set]), k, set, true);
}

tagFIGURE CCalcPolyRelation::PrevFirstFigure(const tagRINGINSECT& k, int set) {
    return FirstFigureOf(RingFigures(set, k.ringIndex[set]), k, set, false);
}

tagFIGURE CCalcPolyRelation::FirstFigureOn(CRingArray& rings, const tagRINGINSECT& k, int set, bool forward) {
    const int s = set ? 1 : 0;
    if (&rings == &Set(s)) return FirstFigureOf(RingFigures(s, k.ringIndex[s]), k, s, forward);
    if (k.ringIndex[s] < 0 || k.ringIndex[s] >= rings.GetRingNumbers()) return tagFIGURE{};
    CFigureArray figs;
    rings.GetRing(figs, k.ringIndex[s]);
    return FirstFigureOf(figs, k, s, forward);
}

tagFIGURE CCalcPolyRelation::GetNextFirstFigure(CRingArray& rings, tagRINGINSECT& k, int set) {
    return FirstFigureOn(rings, k, set, true);
}

tagFIGURE CCalcPolyRelation::GetPrevFirstFigure(CRingArray& rings, tagRINGINSECT& k, int set) {
    return FirstFigureOn(rings, k, set, false);
}

namespace {

double Distance(const CDPoint& a, const CDPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The figure of the piece whose start lies farthest from the two crossings together: the first
// of the largest sums of distances; a line between the crossings for an empty piece.
tagFIGURE FarthestFigure(const CFigureArray& piece, const CDPoint& p1, const CDPoint& p2) {
    const int n = piece.GetSizes();
    if (n == 0) return LineFigure(p1, p2);
    int best = 0;
    double bestD = -1;
    for (int j = 0; j < n; ++j) {
        const CDPoint s = piece.ElementAt(j).P0;
        const double d = Distance(s, p1) + Distance(s, p2);
        if (d > bestD) {
            bestD = d;
            best = j;
        }
    }
    return piece.GetAt(best);
}

// FarthestFigure of the forward part CopyPosPartTo makes from (f1, t1) to (f2, t2), without
// cutting the whole figures inside the part: a figure cut from 0 to 1 keeps its own ends, so
// it is in the part when those lie 2e-5 apart or more, and only the chosen one is cut.
tagFIGURE FarthestOfForwardPart(const CFigureArray& ring, const CDPoint& p1, int f1, double t1,
                                const CDPoint& p2, int f2, double t2) {
    const int n = ring.GetSizes();
    if (n <= 0) return LineFigure(p1, p2);
    // The figures of the part as they come, the best so far kept: its figure, its cut (for a
    // figure cut inside) and whether it is the part's last figure so far.
    struct Entry {
        int figure = -1;
        double from = 0, to = 1;
        bool whole = false;
        tagFIGURE cut{};
    };
    Entry best;
    double bestD = -1;
    int count = 0, bestAt = -1;
    auto tol = [&](int i) { return partwalk::ParamTolerance(ring.ElementAt(i)); };
    partwalk::Walk(n, f1, t1, f2, t2, true, tol, [&](int i, double t, double end) {
        const tagFIGURE& f = ring.ElementAt(i);
        const bool known = f.type == FIGURE_LINE || f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC ||
                           f.type == FIGURE_BEZIER;
        CDPoint start;
        tagFIGURE cut{};
        const bool whole = t == 0 && end == 1.0 && known;
        if (whole) {
            if (GetDistPtToPt(f.P0, f.P3) < 0.00002) return false;
            start = f.P0;
        } else {
            cut = f;
            if (!partwalk::CutPart(cut, t, end, tol(i))) return false;
            start = cut.P0;
        }
        if (count == 0) start = p1; // the part's first start is snapped to the crossing
        const double d = Distance(start, p1) + Distance(start, p2);
        if (d > bestD) {
            bestD = d;
            bestAt = count;
            best.figure = i;
            best.from = t;
            best.to = end;
            best.whole = whole;
            if (!whole) best.cut = cut;
        }
        ++count;
        return false;
    });
    if (count == 0) return LineFigure(p1, p2);
    tagFIGURE chosen = best.cut;
    if (best.whole) {
        chosen = ring.GetAt(best.figure);
        GetPartFig(chosen, best.from, best.to);
    }
    if (bestAt == 0) chosen.P0 = p1;
    if (bestAt + 1 == count) chosen.P3 = p2;
    return chosen;
}

// The side of the forward part from (f1, t1) to (f2, t2) of the ring, for a part that runs
// within the point tolerance of the other set all along, where the containment test cannot
// tell: of points spread over the part, away from its two crossings, the one whose side test
// keeps the widest gap to the other set's figures decides, when that gap is beyond rounding.
// Such a part and the other set's part beside it bound a sliver: each lies on its own side of
// the other, as the exact geometry says. 0 when no point is clear. side (point, margin,
// vertical) is the other set's exact side test.
template <class Side>
int SideOfForwardPart(const CFigureArray& ring, const CDPoint& p1, int f1, double t1, const CDPoint& p2,
                      int f2, double t2, Side side) {
    const int n = ring.GetSizes();
    if (n <= 0) return 0;
    constexpr double kClear = 1e-6;
    double best = kClear;
    int answer = 0;
    auto tol = [&](int i) { return partwalk::ParamTolerance(ring.ElementAt(i)); };
    partwalk::Walk(n, f1, t1, f2, t2, true, tol, [&](int i, double t, double end) {
        tagFIGURE cut = ring.GetAt(i);
        if (!(t == 0 && end == 1.0) && !partwalk::CutPart(cut, t, end, tol(i))) return false;
        for (const double u : {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875}) {
            tagFIGURE part = cut, near = cut;
            if (!GetPartFig(part, 0, u) || !GetPartFig(near, u - 0.01, u + 0.01)) continue;
            const CDPoint p = part.P3;
            // The test line runs across the part: horizontal where the part is steep,
            // vertical where it is flat, so that a neighbour along it meets the line cleanly.
            const bool vertical = std::fabs(near.P3.y - near.P0.y) < std::fabs(near.P3.x - near.P0.x);
            if (!(std::isfinite(p.x) && std::isfinite(p.y))) continue;
            if (Distance(p, p1) < 2e-4 || Distance(p, p2) < 2e-4) continue;
            double margin = 0;
            const int s = side(p, margin, vertical);
            if (margin > best) {
                best = margin;
                answer = s;
            }
        }
        return false;
    });
    return answer;
}

} // namespace

tagFIGURE CCalcPolyRelation::GetNextMaxFigure(tagRINGINSECT& k, int set) {
    const int s = set ? 1 : 0;
    CFigureArray& ring = RingFigures(s, k.ringIndex[s]);
    const tagRINGINSECT m = m_crossings.GetAt(k.nextCross[s]);
    const CDPoint p1 = k.point, p2 = m.point;
    // The whole ring when k is its only place of crossing; two crossings at one point with a
    // stretch between them have that stretch as their piece.
    if (p1 == p2 && (m.nextCross[s] == k.nextCross[s] || EmptyStretch(k, m, s)))
        return FarthestFigure(ring, p1, p2);
    if (!m_indexed) {
        CFigureArray piece;
        CDPoint from = p1, to = p2;
        ring.CopyPosPartTo(piece, from, k.figureIndex[s], k.param[s], to, m.figureIndex[s], m.param[s]);
        return FarthestFigure(piece, p1, p2);
    }
    return FarthestOfForwardPart(ring, p1, k.figureIndex[s], k.param[s], p2, m.figureIndex[s], m.param[s]);
}

int CCalcPolyRelation::SideOf(int set, const CDPoint& point, double& margin, bool vertical) {
    const int s = set ? 1 : 0;
    if (!m_indexed) {
        if (!vertical) return Set(s).PointSide(point, margin);
        if (!m_quarterTurned[s]) {
            m_quarterTurned[s] = std::make_unique<CRingArray>();
            CRingContainIndex::QuarterTurn(Set(s), *m_quarterTurned[s]);
        }
        return m_quarterTurned[s]->PointSide(CDPoint(-point.y, point.x), margin);
    }
    CRingContainIndex& index = m_contain[s];
    if (!index.IsBuilt()) index.Build(Set(s));
    return index.PointSide(point, margin, vertical);
}

int CCalcPolyRelation::ExactSideOfPiece(tagRINGINSECT& k, int set) {
    const int s = set ? 1 : 0;
    CFigureArray& ring = RingFigures(s, k.ringIndex[s]);
    const tagRINGINSECT m = m_crossings.GetAt(k.nextCross[s]);
    if (k.point == m.point) return 0;
    return SideOfForwardPart(
        ring, k.point, k.figureIndex[s], k.param[s], m.point, m.figureIndex[s], m.param[s],
        [&](const CDPoint& p, double& margin, bool vertical) { return SideOf(1 - s, p, margin, vertical); });
}

tagFIGURE CCalcPolyRelation::GetPrevMaxFigure(CRingArray& rings, tagRINGINSECT& k, int set) {
    const int s = set ? 1 : 0;
    if (k.ringIndex[s] < 0 || k.ringIndex[s] >= rings.GetRingNumbers()) return tagFIGURE{};
    CFigureArray ring;
    rings.GetRing(ring, k.ringIndex[s]);
    const tagRINGINSECT m = m_crossings.GetAt(k.prevCross[s]);
    CDPoint p1 = k.point, p2 = m.point;
    CFigureArray piece;
    ring.CopyNegPartTo(piece, p1, k.figureIndex[s], k.param[s], p2, m.figureIndex[s], m.param[s]);
    return FarthestFigure(piece, p1, p2);
}

bool CCalcPolyRelation::EmptyStretch(const tagRINGINSECT& k, const tagRINGINSECT& m, int set) {
    const int s = set ? 1 : 0;
    if (!(k.point == m.point)) return false;
    const CFigureArray& ring = RingFigures(s, k.ringIndex[s]);
    const int n = ring.GetSizes();
    if (n <= 0) return true;
    bool any = false;
    auto tol = [&](int i) { return partwalk::ParamTolerance(ring.ElementAt(i)); };
    partwalk::Walk(n, k.figureIndex[s], k.param[s], m.figureIndex[s], m.param[s], true, tol,
                   [&](int i, double t, double end) {
                       tagFIGURE f = ring.GetAt(i);
                       any = partwalk::CutPart(f, t, end, tol(i));
                       return any;
                   });
    return !any;
}

void CCalcPolyRelation::AppendPiece(const tagEDGEINFO& piece) {
    const int index = int(m_edges.Add(piece));
    if (piece.startCross >= 0)
        m_piecesByCrossings[piece.setIndex ? 1 : 0][PairKey(piece.startCross, piece.endCross)].push_back(
            index);
}

int CCalcPolyRelation::SetEdgeAttr() {
    m_edges.SetSize(0, m_setA.GetRingNumbers() + m_setB.GetRingNumbers() + 2 * m_crossings.GetSizes());
    m_piecesByCrossings[0].clear();
    m_piecesByCrossings[1].clear();
    const int limit = m_crossings.GetSizes();
    // Pieces of A whose containment test could not decide; crossed pieces of B likewise.
    std::unordered_set<int> undecided;
    std::vector<tagEDGEINFO> pending;
    // Pieces of A along B: the ring of B and whether it runs the other way.
    std::unordered_map<int, std::pair<int, bool>> along;
    // Crossed pieces of B dropped for an undecided twin of A on the same path, with that twin.
    std::vector<std::pair<tagEDGEINFO, int>> dropped;
    // Places of coincident-looking pairs whose pieces lie apart.
    std::unordered_set<uint64_t> apart;
    for (int s = 0; s < 2; ++s) {
        if (s == 1 && m_closeStatus == 0) return 1;
        const int o = 1 - s;
        CRingArray& rings = Set(s);
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            tagEDGEINFO e{s, r, -1, -1, -1, -1, 0, 0};
            const int head = m_crossings.GetRingIPFstIndex(s, r);
            if (head == 0) {
                if (rings.GetRingFigureNumber(r) > 0)
                    SetCodes(e, ContainOf(o, rings.GetFigure(r, 0)));
                else
                    SetCodes(e, 0);
                AppendPiece(e);
                continue;
            }
            int k = head;
            bool anyPiece = false;
            for (int step = 0; step < limit; ++step) {
                tagRINGINSECT kr = m_crossings.GetAt(k);
                const int m = kr.nextCross[s];
                e.startCross = k;
                e.endCross = m;
                // Two crossings at one place of the ring (the ring touches two rings of the
                // other set at one point): no piece between them; the pieces on either side
                // meet there through the point.
                if (m != k && EmptyStretch(kr, m_crossings.GetAt(m), s)) {
                    k = m;
                    if (k == head || !m_crossings.IsValidIndex(k) || k == 0) break;
                    continue;
                }
                anyPiece = true;
                bool coincide = false, opposite = false;
                // The other ring reaches m's place next (or before) directly, or through another
                // crossing at that place where rings of one set touch.
                const std::vector<int>& rep = PointReps();
                auto reaches = [&](int c) {
                    if (c == m) return true;
                    return c >= 0 && size_t(c) < rep.size() && size_t(m) < rep.size() &&
                           rep[size_t(c)] == rep[size_t(m)] && !(m_crossings.GetAt(c).point == kr.point);
                };
                if (reaches(kr.nextCross[o])) {
                    tagFIGURE fs = NextFirstFigure(kr, s), fo = NextFirstFigure(kr, o);
                    coincide = s == 0 ? IsSameFigure(fs, fo) != 0 : IsSameFigure(fo, fs) != 0;
                }
                if (!coincide && reaches(kr.prevCross[o])) {
                    tagFIGURE fs = NextFirstFigure(kr, s), fo = PrevFirstFigure(kr, o);
                    coincide = opposite = IsSameFigure(fs, fo) != 0;
                }
                int partnerRing = kr.ringIndex[o];
                if (!coincide && SharesPlace(k)) {
                    // The ring of the other set along this piece may pass the place of k
                    // through another crossing there: where rings of that set touch, or where
                    // it meets another ring of this set that touches this one there.
                    const std::vector<int> members = PlaceMembers(k);
                    tagFIGURE fs = NextFirstFigure(kr, s);
                    for (const int h : members) {
                        if (h == k || coincide) continue;
                        const tagRINGINSECT hr = m_crossings.GetAt(h);
                        if (hr.ringIndex[s] != r && hr.ringIndex[o] != kr.ringIndex[o]) continue;
                        for (const bool forward : {true, false}) {
                            if (coincide || !reaches(forward ? hr.nextCross[o] : hr.prevCross[o])) continue;
                            tagFIGURE fo = forward ? NextFirstFigure(hr, o) : PrevFirstFigure(hr, o);
                            if ((s == 0 || !forward ? IsSameFigure(fs, fo) : IsSameFigure(fo, fs)) != 0) {
                                coincide = true;
                                opposite = !forward;
                                partnerRing = hr.ringIndex[o];
                            }
                        }
                    }
                }
                // Rings that pass through each other at both ends only come within the point
                // tolerance of each other between them: each piece has its own side.
                if (coincide && CrossesThrough(kr) && CrossesThrough(m_crossings.GetAt(m))) coincide = false;
                // Pieces run opposite ways from a place where the rings pass through each other
                // are the two sides of a spike's tip, not one piece: each has its own side,
                // which the crossing tells.
                if (coincide && opposite && (CrossesThrough(kr) || CrossesThrough(m_crossings.GetAt(m))))
                    coincide = false;
                // Pieces whose ends meet within the tolerance are still apart when the exact
                // side of A's piece is clear: each then has its own side (a spike tip of one
                // set beside the other's). The pair is known by its places, so B's piece
                // follows the decision made for A's.
                if (coincide) {
                    const uint64_t key = PairKey(rep[size_t(k)], rep[size_t(m)]);
                    if (s == 0 && ExactSideOfPiece(kr, s) != 0) {
                        coincide = false;
                        apart.insert(key);
                    } else if (s == 1 && apart.count(key)) {
                        coincide = false;
                    }
                }
                if (coincide) {
                    // Along the other set: a piece of A waits for its neighbours, a piece of B
                    // is the same as one of A already in the table.
                    if (s == 0) {
                        SetCodes(e, 0);
                        AppendPiece(e);
                        along[int(m_edges.GetSize()) - 1] = {partnerRing, opposite};
                    }
                } else {
                    int answer = ContainOf(o, GetNextMaxFigure(kr, s));
                    if (answer == 0) answer = ExactSideOfPiece(kr, s);
                    if (s == 0) {
                        SetCodes(e, answer);
                        AppendPiece(e);
                        if (answer == 0) undecided.insert(int(m_edges.GetSize()) - 1);
                    } else {
                        // A crossed piece of B on A's border runs along A within the point
                        // tolerance: it and the one piece of A between the same crossings are
                        // one coincident piece, settled from its neighbours like any other.
                        // So B's piece is dropped rather than kept twice, and A's piece waits
                        // for its neighbours; an undecided piece of A drops its twin of B on the
                        // same path.
                        const int twin = SoleJoining(0, k, m);
                        if (answer == 0) {
                            pending.push_back(e);
                        } else if (twin < 0 || !undecided.count(twin) || !SamePath(e, m_edges[twin])) {
                            SetCodes(e, answer);
                            AppendPiece(e);
                        } else {
                            SetCodes(e, answer);
                            dropped.emplace_back(e, twin);
                        }
                    }
                }
                k = m;
                if (k == head || !m_crossings.IsValidIndex(k) || k == 0) break;
            }
            if (!anyPiece) {
                // Every crossing at one place: the whole ring is one piece, as with a single
                // crossing.
                tagRINGINSECT hr = m_crossings.GetAt(head);
                e.startCross = e.endCross = head;
                const int answer = ContainOf(o, GetNextMaxFigure(hr, s));
                if (s == 0 || answer != 0) {
                    SetCodes(e, answer);
                    AppendPiece(e);
                }
            }
        }
    }

    // Crossed pieces of B that the containment test could not place, being too close to A
    // all along (a stretch shorter than the point tolerance between two crossings): where A
    // passes through B at one end, B passes through A there too, so the piece lies on the
    // other side of A from its neighbour beyond that end. Otherwise it runs along A within the
    // tolerance: it and the one piece of A between the same crossings are one coincident
    // piece, settled from its neighbours like any other; B's piece is dropped rather than kept
    // twice, and A's piece waits for its neighbours.
    // Pieces of A left undecided by being shorter than the point tolerance across a narrow
    // part of B: where B passes through A at one end, the piece lies on the other side of B
    // from A's piece beyond that end.
    std::vector<int> shortPieces(undecided.begin(), undecided.end());
    std::sort(shortPieces.begin(), shortPieces.end());
    // A twin of A settled across a crossing has its own side of B: it is no coincident piece,
    // and the piece of B beside it (apart by more than the point tolerance somewhere between
    // the crossings, else the test would not have placed it) bounds the sliver between them.
    // Each piece placed can tell its neighbours' side in turn (a run of short pieces along the
    // other set), so the three steps repeat until none places anything more.
    std::vector<char> droppedBack(dropped.size(), 0), pendingPlaced(pending.size(), 0);
    for (bool progress = true; progress;) {
        progress = false;
        for (const int i : shortPieces) {
            tagEDGEINFO& e = m_edges[i];
            if (e.undetermined != 1) continue;
            const int side = SideAcrossCrossing(e);
            if (side != 0) {
                SetCodes(e, side);
                progress = true;
            }
        }
        for (size_t j = 0; j < dropped.size(); ++j)
            if (!droppedBack[j] && m_edges[dropped[j].second].undetermined == 0) {
                AppendPiece(dropped[j].first);
                droppedBack[j] = 1;
                progress = true;
            }
        for (size_t j = 0; j < pending.size(); ++j) {
            if (pendingPlaced[j]) continue;
            const int side = SideAcrossCrossing(pending[j]);
            if (side != 0) {
                SetCodes(pending[j], side);
                AppendPiece(pending[j]);
                pendingPlaced[j] = 1;
                progress = true;
            }
        }
    }
    for (size_t j = 0; j < pending.size(); ++j) {
        if (pendingPlaced[j]) continue;
        const tagEDGEINFO& e = pending[j];
        const int twin = SoleJoining(0, e.startCross, e.endCross);
        if (twin >= 0 && m_edges[twin].undetermined == 0) SetCodes(m_edges[twin], 0);
    }

    // The codes of a piece of A along a ring of B from the senses of the two rings: the same
    // side inside both, or each inside on its own side. False for a piece not known to run along
    // one ring of B.
    auto alongCodes = [&](INT_PTR i, int32_t& c1, int32_t& c2) {
        const auto partner = along.find(int(i));
        if (partner == along.end()) return false;
        const bool aLeft = InsideOnLeft(0, m_edges[i].ringIndex);
        const bool bLeft = InsideOnLeft(1, partner->second.first) != partner->second.second;
        const int p1 = aLeft == bLeft ? 3 : 1, p2 = aLeft == bLeft ? 0 : 2;
        if (!((c1 == p1 && c2 == p2) || (c1 == p2 && c2 == p1))) {
            c1 = p1;
            c2 = p2;
        }
        return true;
    };

    // Coincident pieces from their neighbours, until a pass changes nothing. Where more rings
    // meet at the neighbours' crossing (rings of B touching there), the neighbours can mislead:
    // a piece known to run along one ring of B takes the codes of the two rings' senses.
    for (bool changed = true; changed;) {
        changed = false;
        for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
            tagEDGEINFO e = m_edges[i];
            if (e.undetermined != 1 || e.sideCode1 >= 0) continue;
            tagEDGEINFO a{}, b{};
            bool both = GetPrevEdgeInfo(a, e, 0) && GetPrevEdgeInfo(b, e, 1);
            if (!both) both = GetNextEdgeInfo(a, e, 0) && GetNextEdgeInfo(b, e, 1);
            if (!both) continue;
            int c1 = e.sideCode1, c2 = e.sideCode2;
            if (a.sideCode1 == b.sideCode1) {
                c1 = a.sideCode2;
                c2 = b.sideCode2;
            } else if (a.sideCode1 == b.sideCode2) {
                c1 = a.sideCode2;
                c2 = b.sideCode1;
            } else if (a.sideCode2 == b.sideCode1) {
                c1 = a.sideCode1;
                c2 = b.sideCode2;
            } else if (a.sideCode2 == b.sideCode2) {
                c1 = a.sideCode1;
                c2 = b.sideCode1;
            }
            if (c1 >= 0 && c2 >= 0) {
                alongCodes(i, c1, c2);
                m_edges[i].sideCode1 = c1;
                m_edges[i].sideCode2 = c2;
                changed = true;
            }
        }
    }

    // Chains of coincident pieces: a piece takes the codes of the nearest settled-by-neighbour
    // piece behind it, or of the senses when it runs along a known ring of B; a ring of A that
    // coincides all the way round gets the whole-ring codes.
    const INT_PTR count = m_edges.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        tagEDGEINFO e = m_edges[i];
        if (e.undetermined != 1 || e.sideCode1 != -1) continue;
        bool settled = false;
        tagEDGEINFO current = e;
        for (INT_PTR step = 0; step <= count; ++step) {
            const int found = FindAround(current, current, 0, true);
            if (found < 0) break;
            const tagEDGEINFO& f = m_edges[found];
            if (f == e) {
                GetSameRingLRCode(e);
                for (INT_PTR j = 0; j < count; ++j) {
                    tagEDGEINFO& g = m_edges[j];
                    if (g.setIndex == 0 && g.ringIndex == e.ringIndex) {
                        g.sideCode1 = e.sideCode1;
                        g.sideCode2 = e.sideCode2;
                    }
                }
                settled = true;
                break;
            }
            if (f.undetermined != 1) break;
            if (f.sideCode1 != -1) {
                if (!alongCodes(i, m_edges[i].sideCode1, m_edges[i].sideCode2)) {
                    m_edges[i].sideCode1 = f.sideCode1;
                    m_edges[i].sideCode2 = f.sideCode2;
                }
                settled = true;
                break;
            }
            current = f;
        }
        if (!settled) alongCodes(i, m_edges[i].sideCode1, m_edges[i].sideCode2);
    }
    return 1;
}

bool CCalcPolyRelation::SamePath(tagEDGEINFO& p, tagEDGEINFO& q) {
    // Two pieces between the same crossings follow one path when their test figures reach
    // equally far from the crossings (within twice the point tolerance).
    CDPoint a, b;
    return std::fabs(GetFarPoint(p, a) - GetFarPoint(q, b)) <= 2e-4;
}

int CCalcPolyRelation::SoleJoining(int set, int c1, int c2) const {
    const int s = set ? 1 : 0;
    int found = -1;
    if (!m_indexed) {
        for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
            const tagEDGEINFO& f = m_edges[i];
            if (f.setIndex == s &&
                ((f.startCross == c1 && f.endCross == c2) || (f.startCross == c2 && f.endCross == c1))) {
                if (found >= 0) return -1;
                found = int(i);
            }
        }
        return found;
    }
    const auto& index = m_piecesByCrossings[s];
    const auto it = index.find(PairKey(c1, c2));
    return it != index.end() && it->second.size() == 1 ? it->second.front() : -1;
}

int CCalcPolyRelation::PieceFromTo(int set, int from, int to) const {
    const int s = set ? 1 : 0;
    if (!m_indexed) {
        for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
            const tagEDGEINFO& f = m_edges[i];
            if (f.setIndex == s && f.startCross == from && f.endCross == to) return int(i);
        }
        return -1;
    }
    const auto it = m_piecesByCrossings[s].find(PairKey(from, to));
    if (it == m_piecesByCrossings[s].end()) return -1;
    for (const int i : it->second)
        if (m_edges[i].startCross == from && m_edges[i].endCross == to) return i;
    return -1;
}

bool CCalcPolyRelation::CrossesThrough(const tagRINGINSECT& r) {
    CDPoint dir[2];
    for (int s = 0; s < 2; ++s) {
        // Inside a figure of each set only: at a vertex the neighbouring figure counts too.
        if (!(r.param[s] > 0 && r.param[s] < 1)) return false;
        CFigureArray& ring = RingFigures(s, r.ringIndex[s]);
        if (r.figureIndex[s] < 0 || r.figureIndex[s] >= ring.GetSizes()) return false;
        // The chord of a small window about the point: the figure's direction there, also
        // where the point lies within the parameter tolerance of an end.
        tagFIGURE near = ring.GetAt(r.figureIndex[s]);
        const double t = r.param[s];
        if (!GetPartFig(near, std::max(0.0, t - 0.001), std::min(1.0, t + 0.001))) return false;
        dir[s] = CDPoint(near.P3.x - near.P0.x, near.P3.y - near.P0.y);
    }
    const double la = std::hypot(dir[0].x, dir[0].y), lb = std::hypot(dir[1].x, dir[1].y);
    if (!(la > 0 && lb > 0)) return false;
    return std::fabs(dir[0].x * dir[1].y - dir[0].y * dir[1].x) > kCrossingSine * la * lb;
}

int CCalcPolyRelation::SideAcrossCrossing(const tagEDGEINFO& e) {
    const int s = e.setIndex ? 1 : 0, o = 1 - s;
    for (const bool atStart : {true, false}) {
        const int c = atStart ? e.startCross : e.endCross;
        const tagRINGINSECT r = m_crossings.GetAt(c);
        // The other set's pieces on either side of the crossing: one inside this set and one
        // outside when the other set passes through this one there.
        const int before = PieceFromTo(o, r.prevCross[o], c), after = PieceFromTo(o, c, r.nextCross[o]);
        if (before >= 0 && before == after) continue;
        if (before >= 0 && after >= 0 && !m_edges[before].undetermined && !m_edges[after].undetermined) {
            const tagEDGEINFO &p = m_edges[before], &q = m_edges[after];
            const bool pIn = p.sideCode1 == 3 || p.sideCode2 == 3, qIn = q.sideCode1 == 3 || q.sideCode2 == 3;
            if (pIn == qIn) continue;
        } else if (!CrossesThrough(r)) {
            // Those pieces are themselves too short to place (two crossings a stretch shorter
            // than the point tolerance apart on both sets): the figures' own directions tell.
            continue;
        }
        // This set's piece beyond the crossing, settled by its own test.
        const int beyond = atStart ? PieceFromTo(s, r.prevCross[s], c) : PieceFromTo(s, c, r.nextCross[s]);
        if (beyond < 0 || m_edges[beyond].undetermined) continue;
        const tagEDGEINFO& b = m_edges[beyond];
        const bool bIn = b.sideCode1 == 3 || b.sideCode2 == 3;
        return bIn ? -1 : 1;
    }
    return 0;
}

int CCalcPolyRelation::FindJoining(int set, int c1, int c2, const tagEDGEINFO& e) const {
    const int s = set ? 1 : 0;
    if (!m_indexed) {
        for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
            const tagEDGEINFO& f = m_edges[i];
            if (f.setIndex == s &&
                ((f.startCross == c1 && f.endCross == c2) || (f.startCross == c2 && f.endCross == c1)) &&
                !(f == e))
                return int(i);
        }
        return -1;
    }
    const auto& index = m_piecesByCrossings[s];
    const auto it = index.find(PairKey(c1, c2));
    if (it == index.end()) return -1;
    for (const int i : it->second) {
        if (!(m_edges[i] == e)) return i;
    }
    return -1;
}

// The piece of set s beyond e's start crossing (atStart) or end crossing; -1 when there is none.
// found receives it.
int CCalcPolyRelation::FindAround(tagEDGEINFO& found, tagEDGEINFO& e, int set, bool atStart) {
    const int s = set ? 1 : 0;
    const int here = atStart ? e.startCross : e.endCross;
    const int there = atStart ? e.endCross : e.startCross;
    if (!m_crossings.IsValidIndex(here)) return -1;
    const tagRINGINSECT r = m_crossings.GetAt(here);
    int o = -1;
    if (there == r.prevCross[s])
        o = r.nextCross[s];
    else if (there == r.nextCross[s])
        o = r.prevCross[s];
    const int i = o >= 0 ? FindJoining(s, o, here, e) : -1;
    if (i >= 0) found = m_edges[i];
    return i;
}

bool CCalcPolyRelation::SharesPlace(int c) {
    const std::vector<int>& rep = PointReps();
    if (c < 0 || size_t(c) >= rep.size()) return false;
    if (rep[size_t(c)] != c) return true;
    PlaceMembers(c);
    return size_t(c) < m_placeHead.size() && m_placeHead[size_t(c)] != 0;
}

const std::vector<int>& CCalcPolyRelation::PlaceMembers(int c) {
    const std::vector<int>& rep = PointReps();
    if (m_placeMembers.empty()) {
        m_placeHead.assign(rep.size(), 0);
        for (int k = 1; k < int(rep.size()); ++k)
            if (rep[size_t(k)] != k) {
                m_placeMembers[rep[size_t(k)]].push_back(k);
                m_placeHead[size_t(rep[size_t(k)])] = 1;
            }
        for (auto& [first, members] : m_placeMembers)
            members.insert(members.begin(), first);
        m_placeMembers[-1]; // built, also when no place is shared
    }
    const auto group = m_placeMembers.find(c >= 0 && size_t(c) < rep.size() ? rep[size_t(c)] : c);
    if (group != m_placeMembers.end() && c >= 0) return group->second;
    m_alone.assign(1, c);
    return m_alone;
}

int CCalcPolyRelation::GetPrevEdgeInfo(tagEDGEINFO& found, tagEDGEINFO& piece, int set) {
    const int i = FindAround(found, piece, set, true);
    return i >= 0 && m_edges[i].undetermined == 0 ? 1 : 0;
}

int CCalcPolyRelation::GetNextEdgeInfo(tagEDGEINFO& found, tagEDGEINFO& piece, int set) {
    const int i = FindAround(found, piece, set, false);
    return i >= 0 && m_edges[i].undetermined == 0 ? 1 : 0;
}

void CCalcPolyRelation::GetSameRingLRCode(tagEDGEINFO& piece) {
    if (m_setA.GetRingNumbers() == 1 && m_setB.GetRingNumbers() == 1) {
        piece.sideCode1 = 3;
        piece.sideCode2 = 0;
        return;
    }
    const tagRINGINSECT r = m_crossings.GetAt(piece.startCross);
    for (int s = 0; s < 2; ++s)
        Depths(s);
    auto hole = [&](int s) {
        const int ring = r.ringIndex[s];
        return ring >= 0 && size_t(ring) < m_depth[s].size() && (m_depth[s][size_t(ring)] & 1) != 0;
    };
    if (hole(0) == hole(1)) {
        piece.sideCode1 = 0;
        piece.sideCode2 = 3;
    } else {
        piece.sideCode1 = 1;
        piece.sideCode2 = 2;
    }
}

const std::vector<int>& CCalcPolyRelation::Depths(int set) {
    const int s = set ? 1 : 0;
    if (m_depth[s].empty() && Set(s).GetRingNumbers() > 0) {
        CWordArray depth;
        std::vector<int> parent(static_cast<size_t>(Set(s).GetRingNumbers()));
        GetPropInOut(Set(s), depth, parent.data());
        m_depth[s].assign(depth.GetData(), depth.GetData() + depth.GetSize());
    }
    return m_depth[s];
}
