// Pocket paths: nested borders of a region, then the nested rings joined into paths over
// bridges between their nearest vertices, each ring walked once in its own direction.

#include "ringcore/boolean/regionpath.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/ui/progress.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

constexpr double kSmallest = 0.1;
constexpr int kMaxRingFigures = 0xFFFF;

bool UsableStep(double step) {
    return step > 0 && std::isfinite(step);
}

double Dist(const CDPoint& a, const CDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The pair (figure i of a, figure j of b) whose start points are nearest, as the plain double
// loop finds it (i outside, j inside, only a strictly smaller distance replacing the best): for
// each i the nearest j, the smallest such j on a tie, found through a grid of b's points.
double NearestPair(const std::vector<tagFIGURE>& a, const std::vector<tagFIGURE>& b, int& bi, int& bj) {
    std::vector<CDPoint> q(b.size());
    for (size_t j = 0; j < b.size(); ++j)
        q[j] = b[j].P0;
    double best = Dist(a[0].P0, q[0]);
    bi = bj = 0;
    if (a.size() * b.size() <= 4096) {
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < q.size(); ++j) {
                const double d = Dist(a[i].P0, q[j]);
                if (d < best) {
                    best = d;
                    bi = int(i);
                    bj = int(j);
                }
            }
        return best;
    }
    double x0 = q[0].x, y0 = q[0].y, x1 = x0, y1 = y0;
    for (const CDPoint& p : q) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const long cells = long(std::sqrt(double(q.size()))) + 1;
    const double h = std::max({(x1 - x0) / double(cells), (y1 - y0) / double(cells), 1e-9});
    const long nx = long((x1 - x0) / h) + 1, ny = long((y1 - y0) / h) + 1;
    std::vector<std::vector<int>> grid(size_t(nx * ny));
    for (size_t j = 0; j < q.size(); ++j) {
        const long cx = std::min(nx - 1, long((q[j].x - x0) / h)),
                   cy = std::min(ny - 1, long((q[j].y - y0) / h));
        grid[size_t(cy * nx + cx)].push_back(int(j)); // ascending j within a cell
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const CDPoint p = a[i].P0;
        // A point whose distance to b's box is no smaller than the best cannot replace it.
        const double bx = std::max({x0 - p.x, 0.0, p.x - x1}), by = std::max({y0 - p.y, 0.0, p.y - y1});
        if (i > 0 && std::hypot(bx, by) >= best) continue;
        // The cell of p, outside the grid when p is: a point r + 1 cells away is farther than r h.
        const long cx = long(std::clamp(std::floor((p.x - x0) / h), -1e9, 1e9));
        const long cy = long(std::clamp(std::floor((p.y - y0) / h), -1e9, 1e9));
        const long first = std::max({0L, -cx, cx - (nx - 1), -cy, cy - (ny - 1)});
        const long last =
            std::max({std::labs(cx), std::labs(nx - 1 - cx), std::labs(cy), std::labs(ny - 1 - cy)});
        double near = -1;
        int nearJ = -1;
        auto visit = [&](long x, long y) {
            for (const int j : grid[size_t(y * nx + x)]) {
                const double d = Dist(p, q[size_t(j)]);
                if (near < 0 || d < near || (d == near && j < nearJ)) {
                    near = d;
                    nearJ = j;
                }
            }
        };
        for (long r = first; r <= last; ++r) {
            // Cells from r on hold points farther than (r - 1) h; one more ring guards rounding.
            const double beyond = double(r - 2) * h;
            if (r >= 2 && ((near >= 0 && near < beyond) || (i > 0 && best <= beyond))) break;
            for (long y = std::max(0L, cy - r); y <= std::min(ny - 1, cy + r); ++y) {
                if (y == cy - r || y == cy + r) {
                    for (long x = std::max(0L, cx - r); x <= std::min(nx - 1, cx + r); ++x)
                        visit(x, y);
                } else {
                    if (cx - r >= 0 && cx - r < nx) visit(cx - r, y);
                    if (r > 0 && cx + r >= 0 && cx + r < nx) visit(cx + r, y);
                }
            }
        }
        if (nearJ >= 0 && (i == 0 || near < best)) {
            best = near;
            bi = int(i);
            bj = nearJ;
        }
    }
    return best;
}

// The joining state: the rings' figures, the nodes and their look-up by (ring, figure).
class Linker {
public:
    explicit Linker(CRingArray& in) : m_rings(static_cast<size_t>(in.GetRingNumbers())) {
        for (int r = 0; r < in.GetRingNumbers(); ++r) {
            CFigureArray figs;
            in.GetRing(figs, r);
            for (int k = 0; k < figs.GetSizes(); ++k)
                m_rings[size_t(r)].push_back(figs.ElementAt(k));
        }
    }

    // Bridges child k from parent p between their nearest vertices; false when they are too
    // far apart or a vertex of that pair already bridges onward.
    bool Link(int p, int k, double linkDistance) {
        const std::vector<tagFIGURE>& a = m_rings[size_t(p)];
        const std::vector<tagFIGURE>& b = m_rings[size_t(k)];
        if (a.empty() || b.empty()) return false;
        int bi = 0, bj = 0;
        const double best = NearestPair(a, b, bi, bj);
        if (best > linkDistance) return false;
        bool made = false;
        const int u = FindOrAdd(p, bi, made);
        if (m_nodes[size_t(u)].to != -1) return false;
        bool madeChild = false;
        const int v = FindOrAdd(k, bj, madeChild);
        if (m_nodes[size_t(v)].to != -1) {
            // v was found, so u is the last node added.
            if (made) {
                m_index.erase(Key(p, bi));
                m_nodes.pop_back();
            }
            return false;
        }
        m_nodes[size_t(u)].to = v;
        m_nodes[size_t(v)].from = u;
        return true;
    }

    // Gives every ring's nodes their cyclic order by figure index; remembers each ring's first.
    void Chain() {
        std::vector<std::vector<int>> byRing(m_rings.size());
        for (size_t i = 0; i < m_nodes.size(); ++i)
            byRing[size_t(m_nodes[i].ring)].push_back(int(i));
        m_first.assign(m_rings.size(), -1);
        for (size_t r = 0; r < byRing.size(); ++r) {
            std::vector<int>& list = byRing[r];
            if (list.empty()) continue;
            std::sort(list.begin(), list.end(),
                      [&](int x, int y) { return m_nodes[size_t(x)].figure < m_nodes[size_t(y)].figure; });
            for (size_t i = 0; i < list.size(); ++i)
                m_nodes[size_t(list[i])].next = list[(i + 1) % list.size()];
            m_first[r] = list[0];
        }
    }

    // The path of an outermost ring: a copy of it without nodes, else the walk from its first
    // node.
    void Path(std::vector<tagFIGURE>& path, int ring) {
        path.clear();
        const int start = m_first[size_t(ring)];
        if (start < 0) {
            path = m_rings[size_t(ring)];
            return;
        }
        Walk(path, start);
    }

private:
    static long long Key(int ring, int figure) { return (long long)ring << 32 | (unsigned)figure; }

    int FindOrAdd(int ring, int figure, bool& made) {
        const auto it = m_index.find(Key(ring, figure));
        made = it == m_index.end();
        if (!made) return it->second;
        m_nodes.push_back(tagRINGLINK{ring, figure, -1, -1, -1, 0, 0, 0});
        const int id = int(m_nodes.size()) - 1;
        m_index.emplace(Key(ring, figure), id);
        return id;
    }

    CDPoint NodePoint(int n) const {
        const tagRINGLINK& x = m_nodes[size_t(n)];
        return m_rings[size_t(x.ring)][size_t(x.figure)].P0;
    }

    // Figures a, a + 1, ... of the ring (cyclic) up to before b; the whole ring when a = b.
    void AppendPart(std::vector<tagFIGURE>& path, int ring, int a, int b) const {
        const std::vector<tagFIGURE>& figs = m_rings[size_t(ring)];
        const int n = int(figs.size());
        int k = a;
        do {
            path.push_back(figs[size_t(k)]);
            k = (k + 1) % n;
        } while (k != b);
    }

    void AppendBridge(std::vector<tagFIGURE>& path, int from, int to) const {
        path.push_back(LineFigure(NodePoint(from), NodePoint(to)));
    }

    // Along each ring from the node where the path enters it; at every node reached, down its
    // bridge and back up before going on; back over the entry bridge after the full lap.
    void Walk(std::vector<tagFIGURE>& path, int start) {
        enum { kArrive, kLeave } mode = kArrive;
        int x = start;
        // Every node is arrived at, descended from and returned over at most once or twice.
        const size_t rounds = 8 * m_nodes.size() + 16;
        for (size_t round = 0; round < rounds; ++round) {
            tagRINGLINK& node = m_nodes[size_t(x)];
            if (mode == kArrive) {
                if (!node.walked) {
                    node.walked = 1;
                    AppendPart(path, node.ring, node.figure, m_nodes[size_t(node.next)].figure);
                    x = node.next;
                }
                mode = kLeave;
            } else if (!node.descended) {
                node.descended = 1;
                mode = kArrive;
                if (node.to != -1) {
                    AppendBridge(path, x, node.to);
                    x = node.to;
                }
            } else {
                if (node.returned) return;
                if (!node.walked) {
                    mode = kArrive;
                    continue;
                }
                node.returned = 1;
                if (node.from == -1) return;
                AppendBridge(path, x, node.from);
                x = node.from;
            }
        }
    }

    std::vector<std::vector<tagFIGURE>> m_rings;
    std::vector<tagRINGLINK> m_nodes;
    std::unordered_map<long long, int> m_index;
    std::vector<int> m_first;
};

// Appends the path as one ring, or as consecutive rings of at most 65535 figures.
void AddPath(CRingArray& out, const std::vector<tagFIGURE>& path) {
    CFigureArray figs;
    for (size_t i = 0; i < path.size(); ++i) {
        figs.Add(path[i]);
        if (figs.GetSizes() == kMaxRingFigures || i + 1 == path.size()) {
            out.AddNewRing(figs);
            figs.RemoveAll();
        }
    }
}

// The rings of src with more than one figure, as pure rings.
void Working(CRingArray& w, CRingArray& src) {
    w.RemoveAll();
    CFigureArray figs;
    for (int i = 0; i < src.GetRingNumbers(); ++i) {
        if (src.GetRingFigureNumber(i) <= 1) continue;
        src.GetRing(figs, i);
        w.AddNewPureRing(figs);
    }
}

// GetOneRegionRingResult; returns 0 when a progress reply stopped the passes.
int OneRegion(CWnd* wnd, CRingArray& out, CRingArray& region, double first, double step, int join) {
    if (!UsableStep(step) || !std::isfinite(first)) {
        out.RemoveAll();
        return 1;
    }
    first = std::max(first, kSmallest);
    step = std::max(step, kSmallest);
    CRingArray tmp, w;
    int going = GetBorderDataUntilStopped(wnd, tmp, region, first, 0, join);
    out.Add(tmp);
    Working(w, out);
    // Each pass moves at least step / 2 further in, so the region is used up long before this.
    const CDRect box = region.GetOutRect();
    const double side = std::max(box.Width(), box.Height());
    const double passes = std::min(1e7, 2 * side / step) + 16;
    for (double pass = 0; going && w.GetRingNumbers() > 0 && pass < passes; ++pass) {
        going = GetBorderDataUntilStopped(wnd, tmp, w, step, 0, join);
        out.Add(tmp);
        Working(w, tmp);
    }
    CRingArray all;
    all.CRingArray::Add(out);
    out.RemoveAll();
    LinkRegionRings(out, all, 2 * first);
    return going;
}

} // namespace

void LinkRegionRings(CRingArray& out, CRingArray& in, double linkDistance) {
    const int n = in.GetRingNumbers();
    if (n == 0) return;
    CWordArray depth;
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(in, depth, parent.data());
    const std::vector<std::vector<int>> held = GetHeldRings(parent.data(), n);
    Linker linker(in);
    for (int p = 0; p < n; ++p)
        for (const int k : held[size_t(p)])
            if (!linker.Link(p, k, linkDistance)) parent[size_t(k)] = -1;
    linker.Chain();
    std::vector<tagFIGURE> path;
    for (int r = 0; r < n; ++r) {
        if (parent[size_t(r)] != -1) continue;
        linker.Path(path, r);
        AddPath(out, path);
    }
}

void GetOneRegionRingResult(CWnd* wnd, CRingArray& out, CRingArray& region, double first, double step,
                            int join) {
    OneRegion(wnd, out, region, first, step, join);
}

void GetRingResult(CWnd* wnd, CRingArray& out, CRingArray& in, CWordArray& marks, double first, double step,
                   int join) {
    out.RemoveAll();
    if (!UsableStep(step) || !std::isfinite(first)) return;
    const int n = in.GetRingNumbers();
    CWordArray depth;
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(in, depth, parent.data());
    const std::vector<std::vector<int>> held = GetHeldRings(parent.data(), n);
    long long done = 0;
    int number = 1;
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        if (depth[i] & 1) continue;
        // Region numbers are 16-bit words in marks.
        if (number > 0xFFFF) break;
        CRingArray region, result;
        in.GetRing(figs, i);
        region.AddNewPureRing(figs);
        for (const int j : held[size_t(i)]) {
            in.GetRing(figs, j);
            region.AddNewPureRing(figs);
        }
        done += 1 + (long long)held[size_t(i)].size();
        const int going = OneRegion(wnd, result, region, first, step, join);
        const int before = out.GetRingNumbers();
        out.Add(result);
        for (int k = before; k < out.GetRingNumbers(); ++k)
            marks.Add(WORD(number));
        ++number;
        if (!going) break;
        if (wnd && !ReportProgress(wnd, 1, int(done * 100 / n))) break;
    }
}
