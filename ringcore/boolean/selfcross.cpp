#include "ringcore/boolean/selfcross.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geombase/bezierbezier.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/zeroarea.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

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

// The pairs (f, l), f < l, of lines whose boxes meet, in the order of a double loop over f
// and l.
std::vector<std::pair<int, int>> MeetingPairs(const std::vector<Box>& boxes) {
    const int n = int(boxes.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return boxes[size_t(a)].l < boxes[size_t(b)].l; });
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < n; ++i) {
        const Box& a = boxes[size_t(order[size_t(i)])];
        for (int j = i + 1; j < n && boxes[size_t(order[size_t(j)])].l <= a.r; ++j) {
            const Box& b = boxes[size_t(order[size_t(j)])];
            if (b.b > a.t || a.b > b.t) continue;
            pairs.emplace_back(std::min(order[size_t(i)], order[size_t(j)]),
                               std::max(order[size_t(i)], order[size_t(j)]));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

int CompareInsectPos(const tagINSECTPTIO& a, const tagINSECTPTIO& b) {
    if (a.figure != b.figure) return a.figure < b.figure ? -1 : 1;
    if (std::fabs(a.position - b.position) < 1e-5) return 0;
    return a.position < b.position ? -1 : 1;
}

void SortInsectPos(std::vector<tagINSECTPTIO>& pos) {
    const size_t n = pos.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (CompareInsectPos(pos[i], pos[j]) > 0) std::swap(pos[i], pos[j]);
}

void MapInsectToSource(tagRINGINSECT& record, CFigureArray& lines, CFigureArray& chain) {
    for (int s = 0; s < 2; ++s) {
        const int source = lines.ElementAt(record.figureIndex[s]).lastWord;
        record.figureIndex[s] = source;
        tagFIGURE f = chain.GetAt(source);
        CDPoint p = record.point;
        record.param[s] = GetFigurePara(f, p);
        record.figureCount[s] = chain.GetSizes();
    }
}

} // namespace

void SplitRingBeziers(CRingArray& out, CRingArray& src) {
    CFigureArray ring, split;
    for (int r = 0; r < src.GetRingNumbers(); ++r) {
        src.GetRing(ring, r);
        split.RemoveAll();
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
        out.AddNewRing(split);
    }
}

void GetFigIntersectRingArray(CArray<tagRINGINSECT, tagRINGINSECT>& out, CFigureArray& chain) {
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
    CRingArray normal, split;
    normal.AddNewRing(chain);
    SplitRingBeziers(split, normal);
    chain.RemoveAll();
    if (split.GetRingNumbers() > 0) split.GetRing(chain, 0);

    CRingArray flat;
    CWordArray source;
    GetLineRing(flat, source, split, 0.01);
    if (flat.GetRingNumbers() == 0) return;
    CFigureArray lines;
    flat.GetRing(lines, 0);
    const int n = lines.GetSizes();

    std::vector<Box> boxes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CDRect r = GetOutRect(lines.ElementAt(i));
        boxes[size_t(i)] = Box{std::fmin(r.left, r.right), std::fmin(r.top, r.bottom),
                               std::fmax(r.left, r.right), std::fmax(r.top, r.bottom)};
    }
    const INT_PTR first = out.GetSize();
    PointIndex seen;
    for (INT_PTR r = 0; r < out.GetSize(); ++r)
        seen.Add(out[r].point, r);
    CIntersectArray cross;
    for (const auto& [f, l] : MeetingPairs(boxes)) {
        if (f == 0 && l == n - 1) continue;
        tagFIGURE& a = lines.ElementAt(f);
        tagFIGURE& b = lines.ElementAt(l);
        if (a.lastWord == b.lastWord) continue;
        cross.RemoveAll();
        if (GetFigureInsectPoints(a, b, cross) >= 2) continue; // a collinear overlap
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
    SortInsectPos(pos);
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
