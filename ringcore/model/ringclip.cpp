// Clipping a ring set to an axis-parallel rectangle: as open paths (CutUnCloseRing), the road
// of every cut job to the cutter, and as the boundary of a region (CutCloseRing), cut along one
// rectangle edge at a time with each cut closed along that edge.
//
// Method: open paths clip figure by figure through the kernel's clippers and join the pieces
// that follow one another within a ring, O(figures + pieces). The region is cut one edge at a
// time (a Sutherland-Hodgman order of passes on curved rings): each pass cuts the rings open at
// the edge, pairs the loose ends (ends away from the edge with the equal end of another piece,
// found through a grid of tolerance-sized cells; ends on the edge with their neighbours in order
// along it) and walks the pairs into closed rings. A pass costs O(pieces log pieces) for the sort
// along the edge, the clipping itself O(figures).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "geombase/clip.h"
#include "geombase/constants.h"
#include "ringcore/model/cutends.h"
#include "ringcore/model/ringarray.h"

namespace ringclip_detail {

void PairEndsAwayFromEdge(std::vector<CutEnd>& ends) {
    const auto end = [&ends](int i) -> CutEnd& { return ends[size_t(i)]; };
    const int count = int(ends.size());
    const auto free = [&](int j) { return !end(j).onEdge && end(j).partner == -1; };
    const auto joinLater = [&](int i, int j) {
        end(i).partner = j;
        end(j).partner = i;
    };
    // Two points within the tolerance are less than half a cell apart, so their cells are
    // neighbours even after the rounding of the division.
    constexpr double kCell = 2 * GEOM_POINT_EPS;
    constexpr double kGridLimit = 1e6;
    bool gridded = true;
    for (const CutEnd& e : ends)
        if (!(std::fabs(e.point.x) < kGridLimit && std::fabs(e.point.y) < kGridLimit)) gridded = false;
    if (!gridded) {
        for (int i = 0; i < count; ++i) {
            if (!free(i)) continue;
            for (int j = i + 1; j < count; ++j)
                if (free(j) && end(i).point == end(j).point) joinLater(i, j);
        }
        return;
    }
    using Cell = std::pair<int64_t, int64_t>;
    const auto cellOf = [](const CDPoint& p) {
        return Cell(int64_t(std::floor(p.x / kCell)), int64_t(std::floor(p.y / kCell)));
    };
    std::map<Cell, std::vector<int>> cells; // the ends away from the edge in each cell, in order
    for (int i = 0; i < count; ++i)
        if (!end(i).onEdge) cells[cellOf(end(i).point)].push_back(i);
    std::vector<int> equal;
    for (int i = 0; i < count; ++i) {
        if (!free(i)) continue;
        const Cell c = cellOf(end(i).point);
        equal.clear();
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = cells.find(Cell(c.first + dx, c.second + dy));
                if (found == cells.end()) continue;
                for (int j : found->second)
                    if (j > i && free(j) && end(i).point == end(j).point) equal.push_back(j);
            }
        std::sort(equal.begin(), equal.end());
        for (int j : equal)
            joinLater(i, j);
    }
}

} // namespace ringclip_detail

using ringclip_detail::CutEnd;
using ringclip_detail::PairEndsAwayFromEdge;

namespace {

constexpr double kEps = 1e-5;
// A ring's figure count is 16 bits.
constexpr int kMaxRingFigures = 65535;

// Collects the taken pieces of the rings into chains of pieces that follow one another, and
// appends each finished chain to the output as one open ring.
class PieceChainer {
public:
    explicit PieceChainer(CRingArray& out) : m_out(out) {}

    // A new source ring always starts a new chain, even where it starts at the previous end.
    void StartRing() { Flush(); }
    void Take(const tagFIGURE& piece) {
        m_taken = true;
        const bool follows = m_chain.GetSizes() > 0 && CDPoint(m_previous.P3) == CDPoint(piece.P0);
        // A chain longer than a ring can hold goes on in the next ring, from the same point.
        if (!follows || m_chain.GetSizes() >= kMaxRingFigures) Flush();
        m_chain.Add(piece);
        m_previous = piece;
    }
    void Flush() {
        if (m_chain.GetSizes() == 0) return;
        m_out.AddNewRing(m_chain);
        m_chain.RemoveAll();
    }
    bool Taken() const { return m_taken; }

private:
    CRingArray& m_out;
    CFigureArray m_chain;
    tagFIGURE m_previous{};
    bool m_taken = false;
};

// 1 when the box lies within the rectangle, allowing slack on every side.
bool BoxWithin(const CDRect& box, const CDRect& rect, double slack) {
    return box.left >= rect.left - slack && box.right <= rect.right + slack && box.top >= rect.top - slack &&
           box.bottom <= rect.bottom + slack;
}

// The kernel's curve clippers answer 0 both for "wholly inside" and, after cutting, for "no
// piece inside" (a curve that only grazes the rectangle, or a Bezier whose control box meets
// it while the curve passes by). Only a figure whose box lies within the rectangle is taken
// whole; otherwise nothing of it is inside.
bool WhollyInside(const tagFIGURE& f, const CDRect& rect) {
    if (f.type == FIGURE_BEZIER) return BoxWithin(GetQuickOutRect(f), rect, kEps);
    return BoxWithin(GetOutRect(f), rect, 1e-4);
}

// The parts of one figure inside the rectangle, handed to take in the figure's own direction.
template <class Take> void ClipFigure(const tagFIGURE& f, CDRect rect, Take take) {
    switch (f.type) {
    case FIGURE_LINE: {
        CDPoint p0 = f.P0, p3 = f.P3;
        if (!GetLineClip(rect, p0, p3)) return;
        tagFIGURE piece = f;
        piece.P0 = p0;
        piece.P3 = p3;
        take(piece);
        return;
    }
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a = 0, b = 0, rotation = 0;
        GetEllipseParas(f, centre, a, b, rotation);
        CArray<CDPoint, CDPoint> points;
        const int n = GetClipEllipse(points, rect, centre, a, b, rotation);
        if (n == 0 && WhollyInside(f, rect)) take(f);
        if (n <= 0) return;
        const int have = int(points.GetSize()) < n ? int(points.GetSize()) : n;
        for (int k = 0; k + 1 < have; k += 2) {
            tagFIGURE piece = ArcFigure(points[k], f.P1, f.P2, points[k + 1], 1);
            piece.lastWord = f.lastWord;
            take(piece);
        }
        return;
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a = 0, b = 0, rotation = 0;
        GetEllipseParas(f, centre, a, b, rotation);
        const CDPoint from = f.direction ? f.P0 : f.P3, to = f.direction ? f.P3 : f.P0;
        CArray<CDPoint, CDPoint> points;
        const int n = GetClipEllipseArc(points, rect, centre, a, b, rotation, from, to);
        if (n == 0 && WhollyInside(f, rect)) take(f);
        if (n <= 0) return;
        const int have = int(points.GetSize()) < n ? int(points.GetSize()) : n;
        // The kernel gives the pieces in growing angle; an arc that runs the other way takes
        // them from the last one back, each reversed.
        if (f.direction) {
            for (int k = 0; k + 1 < have; k += 2) {
                tagFIGURE piece = f;
                piece.P0 = points[k];
                piece.P3 = points[k + 1];
                take(piece);
            }
        } else {
            for (int k = have - 1; k >= 1; k -= 2) {
                tagFIGURE piece = f;
                piece.P0 = points[k];
                piece.P3 = points[k - 1];
                take(piece);
            }
        }
        return;
    }
    case FIGURE_BEZIER: {
        CArray<CDPoint, CDPoint> chain, points;
        CWordArray tags;
        chain.Add(f.P0);
        chain.Add(f.P1);
        chain.Add(f.P2);
        chain.Add(f.P3);
        if (GetClipSplineCut(rect, chain, points, tags) == 0) {
            if (WhollyInside(f, rect)) take(f);
            return;
        }
        const int n = int(std::min(points.GetSize(), tags.GetSize()));
        // Consecutive points with the same tag form one part of 3m + 1 control points.
        auto emit = [&](int begin, int end) {
            for (int j = begin; j + 3 <= end - 1; j += 3) {
                tagFIGURE piece = f;
                piece.P0 = points[j];
                piece.P1 = points[j + 1];
                piece.P2 = points[j + 2];
                piece.P3 = points[j + 3];
                take(piece);
            }
        };
        int begin = 0;
        for (int k = 1; k < n; ++k) {
            if (tags[k] != tags[k - 1]) {
                emit(begin, k);
                begin = k;
            }
        }
        if (n > 0) emit(begin, n);
        return;
    }
    default:
        return;
    }
}

// The rectangle edge that one pass of CutCloseRing cuts along.
enum class Edge { Top, Left, Bottom, Right };

// One pass: the box of the set with one side moved onto the rectangle's edge.
struct EdgeCut {
    CDRect clip;
    double edge = 0;        // the edge's coordinate
    bool horizontal = true; // the edge runs along x (top, bottom)

    double Across(const CDPoint& p) const { return horizontal ? p.y : p.x; }
    double Along(const CDPoint& p) const { return horizontal ? p.x : p.y; }
    bool OnEdge(const CDPoint& p) const { return std::fabs(Across(p) - edge) < kEps; }
};

EdgeCut MakeEdgeCut(const CDRect& box, const CDRect& rect, Edge side) {
    EdgeCut cut;
    cut.clip = box;
    switch (side) {
    case Edge::Top:
        cut.clip.top = cut.edge = rect.top;
        break;
    case Edge::Left:
        cut.clip.left = cut.edge = rect.left;
        cut.horizontal = false;
        break;
    case Edge::Bottom:
        cut.clip.bottom = cut.edge = rect.bottom;
        break;
    case Edge::Right:
        cut.clip.right = cut.edge = rect.right;
        cut.horizontal = false;
        break;
    }
    return cut;
}

CDPoint FirstPoint(const CFigureArray& figures) {
    return figures.ElementAt(0).P0;
}
CDPoint LastPoint(const CFigureArray& figures) {
    return figures.ElementAt(figures.GetSizes() - 1).P3;
}

void AppendFigures(CFigureArray& chain, const CFigureArray& piece) {
    for (int k = 0; k < piece.GetSizes(); ++k)
        chain.Add(piece.ElementAt(k));
}

// Cuts work to the pass's clip into pieces. A ring that the edge did not touch (its ends meet)
// goes whole to dest; every other piece gives its two ends.
std::vector<CutEnd> CutIntoPieces(const CRingArray& work, const EdgeCut& cut, CRingArray& pieces,
                                  CRingArray& dest) {
    // An edge beyond the far side of the box leaves nothing on the rectangle's side.
    if (cut.clip.left <= cut.clip.right && cut.clip.top <= cut.clip.bottom)
        work.CutUnCloseRing(pieces, cut.clip);
    std::vector<CutEnd> ends;
    ends.reserve(128);
    CFigureArray figures;
    for (int i = 0; i < pieces.GetRingNumbers(); ++i) {
        if (pieces.GetRingFigureNumber(i) == 0) continue;
        pieces.GetRing(figures, i);
        const CDPoint start = FirstPoint(figures), end = LastPoint(figures);
        if (start == end) {
            dest.AddNewRing(figures);
            continue;
        }
        for (const bool isStart : {true, false}) {
            CutEnd e;
            e.point = isStart ? start : end;
            e.ring = i;
            e.isStart = isStart;
            e.onEdge = cut.OnEdge(e.point);
            ends.push_back(e);
        }
    }
    return ends;
}

// Ends on the edge, still free, pair with their neighbours along it (in order along the edge,
// ties in end order).
void PairEndsAlongEdge(std::vector<CutEnd>& ends, const EdgeCut& cut) {
    const auto end = [&ends](int i) -> CutEnd& { return ends[size_t(i)]; };
    std::vector<int> onEdge;
    for (int i = 0; i < int(ends.size()); ++i)
        if (end(i).onEdge && end(i).partner == -1) onEdge.push_back(i);
    std::stable_sort(onEdge.begin(), onEdge.end(),
                     [&](int a, int b) { return cut.Along(end(a).point) < cut.Along(end(b).point); });
    for (size_t k = 0; k + 1 < onEdge.size(); k += 2) {
        ends[size_t(onEdge[k])].partner = onEdge[k + 1];
        ends[size_t(onEdge[k + 1])].partner = onEdge[k];
    }
}

// Joins the pieces into rings through the pairs: from each piece not yet used, on through the
// partner of its end, each following piece turned to run from the end met, with a line along
// the edge where two pieces meet there; appended to dest.
void JoinPieces(const CRingArray& pieces, std::vector<CutEnd>& ends, CRingArray& dest) {
    const auto end = [&ends](int i) -> CutEnd& { return ends[size_t(i)]; };
    const int count = int(ends.size());
    CFigureArray chain, piece;
    for (int s = 0; s + 1 < count; s += 2) {
        if (end(s).visited) continue;
        pieces.GetRing(chain, end(s).ring);
        end(s).visited = end(s + 1).visited = true;
        int next = end(s + 1).partner;
        while (next != -1) {
            if (next == s) {
                if (end(s).onEdge) chain.Add(LineFigure(LastPoint(chain), FirstPoint(chain)));
                break;
            }
            CutEnd& e = end(next);
            pieces.GetRing(piece, e.ring);
            if (!e.isStart) ReverseFigureArray(piece);
            if (e.onEdge) chain.Add(LineFigure(LastPoint(chain), FirstPoint(piece)));
            AppendFigures(chain, piece);
            if (e.visited) break;
            e.visited = true;
            CutEnd& sibling = end(next ^ 1);
            if (sibling.visited) break;
            sibling.visited = true;
            next = sibling.partner;
        }
        dest.AddNewRing(chain);
    }
}

// Cuts work along one edge of rect and appends the closed-up result to dest.
void CutAlongEdge(const CRingArray& work, CRingArray& dest, const CDRect& box, const CDRect& rect,
                  Edge side) {
    const EdgeCut cut = MakeEdgeCut(box, rect, side);
    CRingArray pieces;
    std::vector<CutEnd> ends = CutIntoPieces(work, cut, pieces, dest);
    PairEndsAwayFromEdge(ends);
    PairEndsAlongEdge(ends, cut);
    JoinPieces(pieces, ends, dest);
}

} // namespace

int CRingArray::CutUnCloseRing(CRingArray& out, const CDRect& rect) const {
    PieceChainer chainer(out);
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        chainer.StartRing();
        const int first = int(m_ringStart[i]);
        const int n = GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k)
            ClipFigure(m_figures.ElementAt(first + k), rect,
                       [&](const tagFIGURE& piece) { chainer.Take(piece); });
    }
    chainer.Flush();
    return chainer.Taken() ? 1 : 0;
}

int CRingArray::CutCloseRing(CRingArray& out, CDRect& rect) const {
    rect.NormalizeRect();
    CDRect box = GetOutRect();
    box.InflateRect(2, 2);
    CRingArray work;
    work.Add(*this);
    const Edge passes[3] = {Edge::Top, Edge::Left, Edge::Bottom};
    for (Edge side : passes) {
        CRingArray next;
        CutAlongEdge(work, next, box, rect, side);
        work.RemoveAll();
        work.Add(next);
    }
    CutAlongEdge(work, out, box, rect, Edge::Right);
    return 1;
}
