// Clipping a ring set to an axis-parallel rectangle: as open paths (CutUnCloseRing), the road
// of every cut job to the cutter, and as the boundary of a region (CutCloseRing), cut along one
// rectangle edge at a time with each cut closed along that edge.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/clip.h"
#include "ringcore/model/ringarray.h"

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
            tagFIGURE piece = f;
            piece.type = FIGURE_ARC;
            piece.P0 = points[k];
            piece.P3 = points[k + 1];
            piece.direction = 1;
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

// One loose end of a piece cut by one edge pass.
struct tagCUTEND {
    CDPoint point;
    int piece;
    int isStart;
    int partner;
    int onEdge;
    int visited;
};

// The rectangle edge that one pass of CutCloseRing cuts along.
enum class Edge { Top, Left, Bottom, Right };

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

// Cuts work along one edge of rect and appends the closed-up result to dest.
void CutAlongEdge(const CRingArray& work, CRingArray& dest, const CDRect& box, const CDRect& rect,
                  Edge side) {
    CDRect clip = box;
    double edge = 0;
    bool acrossIsY = true;
    switch (side) {
    case Edge::Top:
        clip.top = edge = rect.top;
        break;
    case Edge::Left:
        clip.left = edge = rect.left;
        acrossIsY = false;
        break;
    case Edge::Bottom:
        clip.bottom = edge = rect.bottom;
        break;
    case Edge::Right:
        clip.right = edge = rect.right;
        acrossIsY = false;
        break;
    }

    CRingArray pieces;
    // An edge beyond the far side of the box leaves nothing on the rectangle's side.
    if (clip.left <= clip.right && clip.top <= clip.bottom) work.CutUnCloseRing(pieces, clip);

    std::vector<tagCUTEND> ends;
    ends.reserve(128);
    std::vector<int> ringOfPiece;
    CFigureArray figures;
    for (int i = 0; i < pieces.GetRingNumbers(); ++i) {
        if (pieces.GetRingFigureNumber(i) == 0) continue;
        pieces.GetRing(figures, i);
        const CDPoint start = FirstPoint(figures), end = LastPoint(figures);
        // The edge did not touch this ring.
        if (start == end) {
            dest.AddNewRing(figures);
            continue;
        }
        const int piece = int(ringOfPiece.size());
        ringOfPiece.push_back(i);
        // The start record first, then the end record: starts have even indices.
        for (int isStart = 1; isStart >= 0; --isStart) {
            const CDPoint p = isStart ? start : end;
            tagCUTEND e;
            e.point = p;
            e.piece = piece;
            e.isStart = isStart;
            e.partner = -1;
            e.onEdge = std::fabs((acrossIsY ? p.y : p.x) - edge) < kEps ? 1 : 0;
            e.visited = 0;
            ends.push_back(e);
        }
    }

    const int count = int(ends.size());
    // Ends away from the edge meet the equal end of another piece.
    for (int i = 0; i < count; ++i) {
        if (ends[size_t(i)].onEdge || ends[size_t(i)].partner != -1) continue;
        for (int j = i + 1; j < count; ++j) {
            if (ends[size_t(j)].onEdge || ends[size_t(j)].partner != -1) continue;
            if (ends[size_t(i)].point == ends[size_t(j)].point) {
                ends[size_t(i)].partner = j;
                ends[size_t(j)].partner = i;
            }
        }
    }
    // Ends on the edge pair with their neighbours along it.
    std::vector<int> onEdge;
    for (int i = 0; i < count; ++i)
        if (ends[size_t(i)].onEdge && ends[size_t(i)].partner == -1) onEdge.push_back(i);
    std::stable_sort(onEdge.begin(), onEdge.end(), [&](int a, int b) {
        const CDPoint& p = ends[size_t(a)].point;
        const CDPoint& q = ends[size_t(b)].point;
        return acrossIsY ? p.x < q.x : p.y < q.y;
    });
    for (size_t k = 0; k + 1 < onEdge.size(); k += 2) {
        ends[size_t(onEdge[k])].partner = onEdge[k + 1];
        ends[size_t(onEdge[k + 1])].partner = onEdge[k];
    }

    // Join the pieces into rings through the pairs.
    CFigureArray chain, piece;
    for (int s = 0; s < count - 1; s += 2) {
        if (ends[size_t(s)].visited) continue;
        pieces.GetRing(chain, ringOfPiece[size_t(ends[size_t(s)].piece)]);
        ends[size_t(s)].visited = ends[size_t(s + 1)].visited = 1;
        int next = ends[size_t(s + 1)].partner;
        for (;;) {
            if (next == -1) break;
            if (next == s) {
                if (ends[size_t(s)].onEdge) chain.Add(LineFigure(LastPoint(chain), FirstPoint(chain)));
                break;
            }
            const tagCUTEND& e = ends[size_t(next)];
            pieces.GetRing(piece, ringOfPiece[size_t(e.piece)]);
            if (!e.isStart) ReverseFigureArray(piece);
            if (e.onEdge) chain.Add(LineFigure(LastPoint(chain), FirstPoint(piece)));
            AppendFigures(chain, piece);
            if (e.visited) break;
            ends[size_t(next)].visited = 1;
            const int sibling = (next % 2 == 0) ? next + 1 : next - 1;
            if (ends[size_t(sibling)].visited) break;
            ends[size_t(sibling)].visited = 1;
            next = ends[size_t(sibling)].partner;
        }
        dest.AddNewRing(chain);
    }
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
