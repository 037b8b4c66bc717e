// The scan-line polygon filler: exact edge crossings at integer sample points.
//
// Method: an active-edge scan conversion. Every non-horizontal edge of every polygon becomes a
// record (top end, height, run), sorted by its top row. For each pixel row from the top of the
// polygons (or of the limit box) down, finished edges leave the active list, the others step
// their crossing by an exact integer division remainder (no rounding drift: the crossing is
// ceil(x) at the row's sample line), new edges join, and the list is brought back into order by
// an insertion sort. The sorted crossings give the spans: in pairs for the alternate rule, and
// where the winding count leaves and returns to 0 for the winding rule (mode 2).
//
// Cost: O(E log E) to sort the E edges, then per row O(A) for the A active edges (the list stays
// nearly sorted from row to row, so the insertion sort is linear) plus the spans written: about
// O(E log E + rows * A) in all. Arithmetic is 64-bit, with 128-bit products where an edge starts.
#include "platform/gdi/raster.h"

#include <algorithm>

namespace gdi::raster {

namespace {

using i128 = __int128;

i128 CeilDiv(i128 a, i128 b) { // b > 0
    i128 q = a / b;
    if ((a % b) != 0 && a > 0) ++q;
    return q;
}

struct Edge {
    int64_t x0, y0, y1; // top end (x0, y0), rows y0 <= y < y1
    int64_t dx, dy;     // dy > 0
    int dir;            // +1 downwards, -1 upwards
    // Walking state: crossing ceil(x) = q, with x * dy = q * dy - r, 0 <= r < dy.
    int64_t q = 0, r = 0, stepQ = 0, stepR = 0;

    void Start(int64_t y) {
        const i128 num = i128(y - y0) * dx;
        const i128 qq = CeilDiv(num, dy);
        q = int64_t(qq) + x0;
        r = int64_t(qq * dy - num);
        // dx = stepQ * dy + stepR, 0 <= stepR < dy.
        stepQ = dx / dy;
        stepR = dx % dy;
        if (stepR < 0) {
            stepR += dy;
            --stepQ;
        }
    }
    void Step() {
        q += stepQ;
        r -= stepR;
        if (r < 0) {
            r += dy;
            ++q;
        }
    }
};

struct Crossing {
    int64_t x;
    int dir;
};

} // namespace

void ScanPolygons(const POINT* pts, const int* counts, int polys, int mode, const Box& limit, SpanList& out) {
    std::vector<Edge> edges;
    int64_t ymin = INT64_MAX, ymax = INT64_MIN;
    size_t base = 0;
    for (int p = 0; p < polys; ++p) {
        const int n = counts[p];
        for (int i = 0; i < n; ++i) {
            const POINT a = pts[base + static_cast<size_t>(i)];
            const POINT b = pts[base + static_cast<size_t>((i + 1) % n)];
            if (a.y == b.y) continue;
            Edge e;
            if (a.y < b.y) {
                e.x0 = a.x, e.y0 = a.y, e.y1 = b.y, e.dx = int64_t(b.x) - a.x, e.dir = 1;
            } else {
                e.x0 = b.x, e.y0 = b.y, e.y1 = a.y, e.dx = int64_t(a.x) - b.x, e.dir = -1;
            }
            e.dy = e.y1 - e.y0;
            ymin = std::min(ymin, e.y0);
            ymax = std::max(ymax, e.y1);
            edges.push_back(e);
        }
        base += static_cast<size_t>(n > 0 ? n : 0);
    }
    if (edges.empty()) return;
    const int64_t yStart = std::max<int64_t>(ymin, limit.y0);
    const int64_t yEnd = std::min<int64_t>(ymax, limit.y1);
    if (yStart >= yEnd) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::vector<Edge*> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    const int64_t xlo = int64_t(limit.x0) - 1, xhi = int64_t(limit.x1) + 1;
    auto clampX = [&](int64_t x) { return int(std::min(std::max(x, xlo), xhi)); };
    for (int64_t y = yStart; y < yEnd; ++y) {
        // Retire finished edges, step the others, bring in new ones.
        size_t w = 0;
        for (Edge* e : active) {
            if (e->y1 <= y) continue;
            e->Step();
            active[w++] = e;
        }
        active.resize(w);
        while (next < edges.size() && edges[next].y0 <= y) {
            Edge& e = edges[next++];
            if (e.y1 <= y) continue;
            e.Start(y);
            active.push_back(&e);
        }
        if (active.empty()) continue;
        // The active list stays nearly sorted from row to row: an insertion sort is linear.
        for (size_t i = 1; i < active.size(); ++i) {
            Edge* e = active[i];
            size_t j = i;
            while (j > 0 && active[j - 1]->q > e->q) {
                active[j] = active[j - 1];
                --j;
            }
            active[j] = e;
        }
        xs.clear();
        for (Edge* e : active)
            xs.push_back({e->q, e->dir});
        const int row = int(y);
        if (mode == 2) {
            int wind = 0;
            int64_t start = 0;
            for (const Crossing& c : xs) {
                const int before = wind;
                wind += c.dir;
                if (before == 0 && wind != 0) start = c.x;
                if (before != 0 && wind == 0) out.Add(row, clampX(start), clampX(c.x));
            }
        } else {
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                out.Add(row, clampX(xs[i].x), clampX(xs[i + 1].x));
        }
    }
}

} // namespace gdi::raster
