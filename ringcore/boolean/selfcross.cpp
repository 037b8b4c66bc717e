#include "ringcore/boolean/selfcross.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geombase/bezierbezier.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/boolean/partwalk.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/zeroarea.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

// A ring of a set holds at most this many figures.
constexpr int kMaxRingFigures = 0xFFFF;

// Points already recorded, found again by a grid of cells one point tolerance wide: two points
// are equal when they differ by less than 1e-4 in x and in y, so an equal point lies in one of
// the nine cells around a point's own.
class PointIndex {
public:
    bool Contains(const CDPoint& p, const CArray<tagRINGINSECT, tagRINGINSECT>& records) const {
        const long long cx = Cell(p.x), cy = Cell(p.y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(Key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (INT_PTR r : it->second)
                    if (records[r].point == p) return true;
            }
        return false;
    }
    void Add(const CDPoint& p, INT_PTR record) { cells_[Key(Cell(p.x), Cell(p.y))].push_back(record); }

private:
    static long long Cell(double v) { return (long long)std::floor(v / 1e-4); }
    static unsigned long long Key(long long x, long long y) {
        return (unsigned long long)(x * 0x9E3779B97F4A7C15ULL) ^ (unsigned long long)y;
    }
    std::unordered_map<unsigned long long, std::vector<INT_PTR>> cells_;
};

struct Box {
    double l, b, r, t;
};

// Closed boxes that share a point; a box with a NaN side meets nothing.
bool Meet(const Box& a, const Box& b) {
    return b.l <= a.r && a.l <= b.r && b.b <= a.t && a.b <= b.t;
}

// The pairs of lines whose boxes meet, each once as (f, l) with f < l, in no particular order.
// Method: the boxes of runs of consecutive lines form a binary tree over the chain's order (a
// run's box is the union of its lines' boxes, so boxes that miss each other hold no meeting
// pair); the tree is walked against itself from the root, pruning pairs of runs whose boxes
// miss. Consecutive lines lie near each other, so about O(n log n) steps for a chain whose
// lines are short beside its size.
class PairTree {
public:
    explicit PairTree(const std::vector<Box>& boxes) : m_boxes(boxes) {
        const int n = int(boxes.size());
        m_nodes.reserve(size_t(4 * (n / kLeaf + 1)));
        if (n > 0) Build(0, n);
    }
    void Collect(std::vector<std::pair<int, int>>& pairs) {
        if (!m_nodes.empty()) Self(0, pairs);
    }

private:
    static constexpr int kLeaf = 8;
    struct Node {
        Box box;
        int lo, hi; // lines lo .. hi - 1
        int left = -1, right = -1;
    };
    int Build(int lo, int hi) {
        const int id = int(m_nodes.size());
        m_nodes.push_back(Node{m_boxes[size_t(lo)], lo, hi});
        if (hi - lo > kLeaf) {
            const int mid = lo + (hi - lo) / 2;
            const int l = Build(lo, mid), r = Build(mid, hi);
            Node& node = m_nodes[size_t(id)];
            node.left = l;
            node.right = r;
            const Box& a = m_nodes[size_t(l)].box;
            const Box& b = m_nodes[size_t(r)].box;
            node.box =
                Box{std::fmin(a.l, b.l), std::fmin(a.b, b.b), std::fmax(a.r, b.r), std::fmax(a.t, b.t)};
        } else {
            Box& box = m_nodes[size_t(id)].box;
            for (int i = lo + 1; i < hi; ++i) {
                const Box& c = m_boxes[size_t(i)];
                box = Box{std::fmin(box.l, c.l), std::fmin(box.b, c.b), std::fmax(box.r, c.r),
                          std::fmax(box.t, c.t)};
            }
        }
        return id;
    }
    void Self(int id, std::vector<std::pair<int, int>>& pairs) {
        const Node& node = m_nodes[size_t(id)];
        if (node.left < 0) {
            for (int f = node.lo; f < node.hi; ++f)
                for (int l = f + 1; l < node.hi; ++l)
                    if (Meet(m_boxes[size_t(f)], m_boxes[size_t(l)])) pairs.emplace_back(f, l);
            return;
        }
        Self(node.left, pairs);
        Self(node.right, pairs);
        Cross(node.left, node.right, pairs);
    }
    // Pairs between the lines of node a and the later lines of node b.
    void Cross(int a, int b, std::vector<std::pair<int, int>>& pairs) {
        const Node& x = m_nodes[size_t(a)];
        const Node& y = m_nodes[size_t(b)];
        if (!Meet(x.box, y.box)) return;
        if (x.left < 0 && y.left < 0) {
            for (int f = x.lo; f < x.hi; ++f) {
                if (!Meet(m_boxes[size_t(f)], y.box)) continue;
                for (int l = y.lo; l < y.hi; ++l)
                    if (Meet(m_boxes[size_t(f)], m_boxes[size_t(l)])) pairs.emplace_back(f, l);
            }
            return;
        }
        if (y.left < 0 || (x.left >= 0 && x.hi - x.lo >= y.hi - y.lo)) {
            Cross(x.left, b, pairs);
            Cross(x.right, b, pairs);
        } else {
            Cross(a, y.left, pairs);
            Cross(a, y.right, pairs);
        }
    }
    const std::vector<Box>& m_boxes;
    std::vector<Node> m_nodes;
};

// The pairs (f, l), f < l, of lines whose boxes meet, in the order of a double loop over f
// and l: for each f, partner[start[f] .. start[f + 1] - 1] in ascending order. The pairs are
// placed by f with a counting pass and each f's few partners sorted.
void MeetingPairs(const std::vector<Box>& boxes, std::vector<int>& start, std::vector<int>& partner) {
    const int n = int(boxes.size());
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(size_t(n) * 2);
    PairTree(boxes).Collect(pairs);
    start.assign(size_t(n) + 1, 0);
    for (const auto& [f, l] : pairs)
        ++start[size_t(f) + 1];
    for (int f = 0; f < n; ++f)
        start[size_t(f) + 1] += start[size_t(f)];
    partner.resize(pairs.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const auto& [f, l] : pairs)
        partner[size_t(fill[size_t(f)]++)] = l;
    for (int f = 0; f < n; ++f)
        std::sort(partner.begin() + start[size_t(f)], partner.begin() + start[size_t(f) + 1]);
}

// Positions closer than the figure's parameter tolerance (0.00001, less on a figure longer
// than 10) are one: on a long line, crossings a few units apart keep their order.
int CompareInsectPos(const tagINSECTPTIO& a, const tagINSECTPTIO& b, double tolerance) {
    if (a.figure != b.figure) return a.figure < b.figure ? -1 : 1;
    if (std::fabs(a.position - b.position) < tolerance) return 0;
    return a.position < b.position ? -1 : 1;
}

void SortInsectPos(std::vector<tagINSECTPTIO>& pos, const CFigureArray& chain) {
    const size_t n = pos.size();
    auto tolerance = [&](int figure) {
        return figure >= 0 && figure < chain.GetSizes() ? partwalk::ParamTolerance(chain.ElementAt(figure))
                                                        : partwalk::kSame;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (CompareInsectPos(pos[i], pos[j], tolerance(pos[i].figure)) > 0) std::swap(pos[i], pos[j]);
}

// The flattened lines of the normalised chain, each with its source figure in its last word.
// A chain of lines is its own flattening and is read in place: line i runs from where line
// i - 1 ended (the first from the chain's start) to the end of figure i. Otherwise the lines of
// FlattenToLines.
struct FlatLines {
    const CFigureArray* chain = nullptr;
    std::unique_ptr<CFigureArray> flat;

    int Size() const { return chain ? chain->GetSizes() : flat->GetSizes(); }
    tagFIGURE At(int i) const {
        if (!chain) return flat->ElementAt(i);
        tagFIGURE line{};
        line.type = FIGURE_LINE;
        line.P0 = i == 0 ? chain->ElementAt(0).P0 : chain->ElementAt(i - 1).P3;
        line.P3 = chain->ElementAt(i).P3;
        line.lastWord = WORD(i);
        return line;
    }
};

void MapInsectToSource(tagRINGINSECT& record, const FlatLines& lines, CFigureArray& chain) {
    for (int s = 0; s < 2; ++s) {
        const int source = lines.At(record.figureIndex[s]).lastWord;
        record.figureIndex[s] = source;
        tagFIGURE f = chain.GetAt(source);
        CDPoint p = record.point;
        record.param[s] = GetFigurePara(f, p);
        record.figureCount[s] = chain.GetSizes();
    }
}

// The figures of ring with its Beziers cut between their special parameters, each written
// figure's last word its index in ring; other types dropped.
void SplitBeziers(CFigureArray& split, const CFigureArray& ring) {
    for (int i = 0; i < ring.GetSizes(); ++i) {
        tagFIGURE f = ring.GetAt(i);
        if (f.type == FIGURE_LINE) {
            f.lastWord = WORD(i);
            split.Add(f);
        } else if (f.type == FIGURE_BEZIER) {
            CDPoint seg[4];
            GetBezierParas(f, seg);
            double params[8];
            const int n = SortAndAddEnds(params, GetSplineSpecPoint(params, seg));
            for (int k = 0; k + 1 < n; ++k) {
                CDPoint piece[4];
                GetSplitSpline(piece, seg, params[k], params[k + 1]);
                tagFIGURE b = BezierFigure(piece);
                b.lastWord = WORD(i);
                split.Add(b);
            }
        }
    }
}

// The normalising passes for a chain of lines only, in place: the pure ring of lines is the
// lines themselves, and reading it back without degenerate figures drops the lines whose ends
// meet (a single line stays); a ring of more than 65535 figures is refused, leaving nothing.
// Such a chain comes back from a second pass unchanged. False, with the chain untouched, when
// it holds another type.
bool NormaliseLines(CFigureArray& chain) {
    const int n = chain.GetSizes();
    for (int i = 0; i < n; ++i)
        if (chain.ElementAt(i).type != FIGURE_LINE) return false;
    if (n > kMaxRingFigures) {
        chain.RemoveAll();
        return true;
    }
    int dropped = 0;
    for (int i = 0; i < n; ++i) {
        const tagFIGURE& f = chain.ElementAt(i);
        dropped += CDPoint(f.P0) == CDPoint(f.P3);
    }
    if (dropped == 0 || n == 1) return true;
    std::vector<tagFIGURE> kept;
    kept.reserve(size_t(n - dropped));
    for (int i = 0; i < n; ++i) {
        const tagFIGURE& f = chain.ElementAt(i);
        if (!(CDPoint(f.P0) == CDPoint(f.P3))) kept.push_back(f);
    }
    chain.RemoveAll();
    for (const tagFIGURE& f : kept)
        chain.Add(f);
    return true;
}

} // namespace

void SplitRingBeziers(CRingArray& out, CRingArray& src) {
    CFigureArray ring, split;
    for (int r = 0; r < src.GetRingNumbers(); ++r) {
        src.GetRing(ring, r);
        split.RemoveAll();
        SplitBeziers(split, ring);
        out.AddNewRing(split);
    }
}

void GetFigIntersectRingArray(CArray<tagRINGINSECT, tagRINGINSECT>& out, CFigureArray& chain) {
    if (!NormaliseLines(chain)) {
        for (int pass = 0; pass < 2; ++pass) {
            CRingArray pure;
            pure.AddNewPureRing(chain);
            chain.RemoveAll();
            if (pure.GetRingNumbers() > 0) pure.GetNoPointRing(chain, 0);
            // A chain of lines without degenerate ones comes back from a second pass unchanged.
            bool lines = true;
            for (int i = 0; i < chain.GetSizes() && lines; ++i)
                lines = chain.ElementAt(i).type == FIGURE_LINE;
            if (lines) break;
        }
    }
    // The one-ring set of the chain through SplitRingBeziers, and its GetLineRing at 0.01,
    // without the sets: a ring set refuses a ring of more than 65535 figures, and GetLineRing
    // leaves out a ring of fewer than three lines.
    if (chain.GetSizes() > kMaxRingFigures) {
        chain.RemoveAll();
        return;
    }
    bool allLines = true;
    for (int i = 0; i < chain.GetSizes() && allLines; ++i)
        allLines = chain.ElementAt(i).type == FIGURE_LINE;
    FlatLines lines;
    if (allLines) {
        // Lines stay as they are and are numbered where they stand.
        for (int i = 0; i < chain.GetSizes(); ++i)
            chain.ElementAt(i).lastWord = WORD(i);
        lines.chain = &chain;
    } else {
        CFigureArray split;
        SplitBeziers(split, chain);
        chain.RemoveAll();
        if (split.GetSizes() > kMaxRingFigures) return;
        for (int i = 0; i < split.GetSizes(); ++i)
            chain.Add(split.ElementAt(i));
        lines.flat = std::make_unique<CFigureArray>();
        FlattenToLines(*lines.flat, chain, 0.01);
    }
    const int n = lines.Size();
    if (n <= 2 || n > kMaxRingFigures) return;

    std::vector<Box> boxes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CDRect r = GetOutRect(lines.At(i));
        boxes[size_t(i)] = Box{std::fmin(r.left, r.right), std::fmin(r.top, r.bottom),
                               std::fmax(r.left, r.right), std::fmax(r.top, r.bottom)};
    }
    const INT_PTR first = out.GetSize();
    PointIndex seen;
    for (INT_PTR r = 0; r < out.GetSize(); ++r)
        seen.Add(out[r].point, r);
    CIntersectArray cross;
    std::vector<int> start, partner;
    MeetingPairs(boxes, start, partner);
    for (int f = 0; f < n; ++f)
        for (int pi = start[size_t(f)]; pi < start[size_t(f) + 1]; ++pi) {
            const int l = partner[size_t(pi)];
            if (f == 0 && l == n - 1) continue;
            tagFIGURE a = lines.At(f), b = lines.At(l);
            if (a.lastWord == b.lastWord) continue;
            if (cross.GetSize() > 0) cross.RemoveAt(0, cross.GetSize()); // keeps the buffer
            if (GetFigureInsectPoints(a, b, cross) >= 2) continue;       // a collinear overlap
            for (INT_PTR k = 0; k < cross.GetSize(); ++k) {
                const tagINTERSECTPOINT& c = cross[k];
                if (l == f + 1 && c.point == CDPoint(a.P3)) continue; // the shared vertex
                if ((c.flags & 3) != 3) continue;
                if (seen.Contains(c.point, out)) continue;
                tagRINGINSECT rec{};
                rec.point = c.point;
                rec.figureIndex[0] = f;
                rec.figureIndex[1] = l;
                rec.figureCount[0] = rec.figureCount[1] = n;
                seen.Add(c.point, out.Add(rec));
            }
        }
    for (INT_PTR r = first; r < out.GetSize(); ++r)
        MapInsectToSource(out[r], lines, chain);
}

void GetCloseRing(CRingArray& out, CFigureArray& chain, CArray<tagRINGINSECT, tagRINGINSECT>& crossings) {
    if (crossings.GetSize() == 0) {
        if (chain.GetSizes() > 1) out.AddNewRing(chain);
        return;
    }
    std::vector<tagINSECTPTIO> pos;
    for (INT_PTR r = 0; r < crossings.GetSize(); ++r)
        for (int s = 0; s < 2; ++s)
            pos.push_back(tagINSECTPTIO{int32_t(r), crossings[r].figureIndex[s], crossings[r].param[s], 0});
    SortInsectPos(pos, chain);
    const int n = int(pos.size());

    auto emit = [&](const std::vector<int>& path, size_t from) {
        CFigureArray loop;
        for (size_t k = from; k + 1 < path.size(); k += 2) {
            const tagINSECTPTIO& d = pos[size_t(path[k])];
            const tagINSECTPTIO& a = pos[size_t(path[k + 1])];
            CDPoint p = crossings[d.ring].point, q = crossings[a.ring].point;
            chain.CopyPosPartTo(loop, p, d.figure, d.position, q, a.figure, a.position);
            pos[size_t(path[k])].flag = 1;
        }
        const int m = loop.GetSizes();
        if (m < 2) return;
        const CDRect box = loop.GetOutRect();
        if (!(std::fabs(box.right - box.left) > 0.1 && std::fabs(box.bottom - box.top) > 0.1)) return;
        loop.ElementAt(0).P0 = loop.ElementAt(m - 1).P3;
        // A loop that runs out and back along itself encloses nothing.
        if (IsZeroAreaRing(loop)) return;
        out.AddNewRing(loop);
    };

    for (;;) {
        int d = -1;
        for (int i = 0; i < n; ++i)
            if (!pos[size_t(i)].flag) {
                d = i;
                break;
            }
        if (d < 0) break;
        std::vector<int> path{d};
        int f = (d + 1) % n;
        bool closed = false;
        // Every step adds a departure; a walk longer than all positions twice cannot close.
        for (int step = 0; step <= 2 * n + 2 && !closed; ++step) {
            path.push_back(f);
            const int s = pos[size_t(f)].ring;
            for (size_t k = path.size() - 1; k-- > 0;) {
                if (k % 2 != 0) continue; // departures stand at even places
                if (pos[size_t(path[k])].ring == s) {
                    emit(path, k);
                    closed = true;
                    break;
                }
            }
            if (closed) break;
            int m = f;
            for (int j = 1; j < n; ++j) {
                const int c = (f + j) % n;
                if (!pos[size_t(c)].flag && pos[size_t(c)].ring == s) {
                    m = c;
                    break;
                }
            }
            path.push_back(m);
            f = (m + 1) % n;
        }
        if (!closed) pos[size_t(d)].flag = 1;
    }
}

int CheckFigArrayIntersect(CRingArray& out, CFigureArray& chain, CFile& log, CString& format, int keepLarge) {
    CArray<tagRINGINSECT, tagRINGINSECT> records;
    GetFigIntersectRingArray(records, chain);
    if (records.GetSize() == 0) {
        out.AddNewRing(chain);
        return 0;
    }
    bool writable = true;
    for (INT_PTR r = 0; r < records.GetSize() && writable; ++r) {
        CString text;
        // Format copies a format whose conversions are not two doubles as plain text.
        text.Format(format.GetString(), records[r].point.x, records[r].point.y);
        try {
            log.Write(text.GetString(), UINT(text.GetLength()));
        } catch (CFileException&) {
            writable = false; // the log is the caller's; the loops are still made
        }
    }
    CRingArray loops;
    GetCloseRing(loops, chain, records);
    CFigureArray ring;
    double largest = 0;
    std::vector<double> area(size_t(loops.GetRingNumbers()));
    for (int i = 0; i < loops.GetRingNumbers(); ++i) {
        loops.GetRing(ring, i);
        const CDRect b = ring.GetOutRect();
        area[size_t(i)] = std::fabs((b.right - b.left) * (b.bottom - b.top));
        largest = std::fmax(largest, area[size_t(i)]);
    }
    for (int i = 0; i < loops.GetRingNumbers(); ++i) {
        if (keepLarge != 0 && 0.01 * largest > area[size_t(i)]) continue;
        loops.GetRing(ring, i);
        out.AddNewRing(ring);
    }
    return int(records.GetSize());
}

double GetDistPtToFigure(CDPoint& point, tagFIGURE& figure, CDPoint& nearest) {
    CDPoint centre;
    double a, b, angle;
    switch (figure.type) {
    case FIGURE_LINE:
        return GetDistPtToDefineLine(point, figure.P0, figure.P3, nearest);
    case FIGURE_ELLIPSE:
        GetEllipseParas(figure, centre, a, b, angle);
        return GetDistPtToEllipse(point, centre, a, b, angle, nearest);
    case FIGURE_ARC: {
        GetEllipseParas(figure, centre, a, b, angle);
        const CDPoint from = figure.direction != 0 ? CDPoint(figure.P0) : CDPoint(figure.P3);
        const CDPoint to = figure.direction != 0 ? CDPoint(figure.P3) : CDPoint(figure.P0);
        return GetDistPtToEllipseArc(point, centre, a, b, angle, from, to, nearest);
    }
    case FIGURE_BEZIER: {
        CDPoint c[4];
        GetBezierParas(figure, c);
        return GetDistPtToSpline(point, c, nearest);
    }
    default:
        nearest = figure.P0;
        return (point - nearest).GetLength();
    }
}
