// The centre-line tracer in its four stages: the optional majority filter, Hilditch thinning (a
// full pass over the mask per layer of ink removed), the labelling of crowded skeleton pixels,
// and the extraction of polylines, each smoothed into an open ring.
//
// The extraction's start search asks, for n = 2 ... 9, for the first pixel in row order whose
// 3 x 3 block holds exactly n non-zero pixels. A scan of the mask per polyline would make the
// extraction quadratic; instead each n has a min-heap of pixel positions. Block counts only go
// down (a pixel is entered in the heap of its new count when a neighbour is used up) and a
// position whose pixel is gone or whose count has changed is dropped when it reaches the top, so
// the top of heap n is exactly the pixel the scan would find. Apart from these heaps the mask is
// the only store.
#include "legacy2005/rastertrace/thinning.h"

#include "legacy2005/rastertrace/thinstages.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "geombase/dpoint.h"
#include "platform/base/globalmem.h"
#include "platform/ui/progress.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/linesmooth.h"
#include "ringcore/trace/outlinetrace.h"

namespace rastertrace {

namespace {

constexpr BYTE kInk = 255;
constexpr BYTE kMarked = 128;

// x1 ... x8 in cyclic order: east, north-east, north, north-west, west, south-west, south,
// south-east (rows grow downward); x1, x3, x5, x7 are the edge neighbours.
constexpr int kRingDx[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kRingDy[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};

// The walk's order: east, south, west, north, south-east, south-west, north-west, north-east.
constexpr int kWalkDx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
constexpr int kWalkDy[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kSouthWest = 5;

// Counts every 100 reports from 0 again.
class WrappingProgress {
public:
    explicit WrappingProgress(CWnd* window) : m_window(window) {}
    void Send() {
        ReportProgress(m_window, 0, m_counter);
        m_counter = m_counter == 99 ? 0 : m_counter + 1;
    }

private:
    CWnd* m_window;
    int m_counter = 0;
};

class Mask {
public:
    Mask(BYTE* bits, int width, int height) : m_bits(bits), m_w(width), m_h(height) {}
    BYTE& At(int x, int y) { return m_bits[size_t(y) * size_t(m_w) + size_t(x)]; }
    BYTE& At(int index) { return m_bits[size_t(index)]; }
    int Index(int x, int y) const { return y * m_w + x; }
    int X(int index) const { return index % m_w; }
    int Y(int index) const { return index / m_w; }
    int W() const { return m_w; }
    int H() const { return m_h; }
    bool Interior(int x, int y) const { return x >= 1 && x <= m_w - 2 && y >= 1 && y <= m_h - 2; }

private:
    BYTE* m_bits;
    int m_w, m_h;
};

// Border rows and columns become background and any other non-zero byte ink (1).
void Normalise(Mask& m) {
    for (int y = 0; y < m.H(); ++y)
        for (int x = 0; x < m.W(); ++x) {
            BYTE& b = m.At(x, y);
            b = m.Interior(x, y) && b != 0 ? 1 : 0;
        }
}

// The thinning value of a byte: ink 1, marked in this pass -1, else 0.
inline int ThinValue(BYTE b) {
    return b == kInk ? 1 : b == kMarked ? -1 : 0;
}

// Hilditch's 8-connectivity number: the sum over k = 1, 3, 5, 7 of b_k - b_k b_(k+1) b_(k+2),
// x9 = x1, with b_k = 1 - |x_k| (1 for background). Counted on the ink itself (b_k = |x_k|) it
// would be the 4-connectivity number, which keeps diagonal strokes as two-pixel staircases and
// loops without a clean start.
inline int Connectivity(const int* v) {
    int n = 0;
    for (int k = 1; k <= 7; k += 2) {
        const int b0 = v[k] == 0, b1 = v[k + 1] == 0, b2 = v[k + 2 > 8 ? 1 : k + 2] == 0;
        n += b0 - b0 * b1 * b2;
    }
    return n;
}

bool Removable(Mask& m, int x, int y) {
    int v[9];
    for (int k = 1; k <= 8; ++k)
        v[k] = ThinValue(m.At(x + kRingDx[k], y + kRingDy[k]));
    if (v[1] != 0 && v[3] != 0 && v[5] != 0 && v[7] != 0) return false; // not on the border
    int sum = 0;
    bool ink = false;
    for (int k = 1; k <= 8; ++k) {
        sum += v[k] != 0;
        ink = ink || v[k] == 1;
    }
    if (sum < 2 || !ink) return false; // an end or an isolated pixel
    if (Connectivity(v) != 1) return false;
    for (int k = 1; k <= 8; ++k) {
        if (v[k] != -1) continue;
        v[k] = 0;
        const int c = Connectivity(v);
        v[k] = -1;
        if (c != 1) return false;
    }
    return true;
}

// Hilditch passes until one marks nothing.
void Thin(Mask& m, WrappingProgress& progress) {
    for (int y = 1; y <= m.H() - 2; ++y)
        for (int x = 1; x <= m.W() - 2; ++x)
            if (m.At(x, y) == 1) m.At(x, y) = kInk;
    bool marked = true;
    while (marked) {
        marked = false;
        for (int y = 1; y <= m.H() - 2; ++y)
            for (int x = 1; x <= m.W() - 2; ++x)
                if (m.At(x, y) == kInk && Removable(m, x, y)) {
                    m.At(x, y) = kMarked;
                    marked = true;
                }
        if (marked)
            for (int y = 1; y <= m.H() - 2; ++y)
                for (int x = 1; x <= m.W() - 2; ++x)
                    if (m.At(x, y) == kMarked) m.At(x, y) = 0;
        progress.Send();
    }
}

// 1 for an ordinary skeleton pixel, 2 for one with more than two edge or more than two diagonal
// neighbours.
void Label(Mask& m) {
    for (int y = 1; y <= m.H() - 2; ++y)
        for (int x = 1; x <= m.W() - 2; ++x) {
            if (m.At(x, y) == 0) continue;
            int edge = 0, diagonal = 0;
            for (int k = 1; k <= 8; ++k) {
                if (m.At(x + kRingDx[k], y + kRingDy[k]) == 0) continue;
                if (k % 2 == 1)
                    ++edge;
                else
                    ++diagonal;
            }
            m.At(x, y) = edge <= 2 && diagonal <= 2 ? 1 : 2;
        }
}

class Extractor {
public:
    explicit Extractor(Mask& m) : m_mask(m) {
        std::vector<int> initial[10];
        for (int y = 1; y <= m.H() - 2; ++y)
            for (int x = 1; x <= m.W() - 2; ++x)
                if (m.At(x, y) != 0) {
                    const int c = BlockCount(x, y);
                    if (c >= 2) initial[c].push_back(m.Index(x, y));
                }
        // Positions in row order already form a min-heap.
        for (int n = 2; n <= 9; ++n)
            m_heaps[n] = Heap(std::greater<int>(), std::move(initial[n]));
    }

    // The first pixel in row order of the smallest block count from 2 up; -1 when none is left.
    int FindStart() {
        for (int n = 2; n <= 9; ++n) {
            Heap& heap = m_heaps[n];
            while (!heap.empty()) {
                const int p = heap.top();
                if (m_mask.At(p) != 0 && BlockCount(m_mask.X(p), m_mask.Y(p)) == n) return p;
                heap.pop();
            }
        }
        return -1;
    }

    // Lowers the pixel by one (clears it when clear is set).
    void Use(int p, bool clear) {
        BYTE& b = m_mask.At(p);
        b = clear ? 0 : BYTE(b - 1);
        if (b != 0) return;
        const int x = m_mask.X(p), y = m_mask.Y(p);
        for (int k = 1; k <= 8; ++k) {
            const int qx = x + kRingDx[k], qy = y + kRingDy[k];
            if (!m_mask.Interior(qx, qy) || m_mask.At(qx, qy) == 0) continue;
            const int c = BlockCount(qx, qy);
            if (c >= 2) m_heaps[c].push(m_mask.Index(qx, qy));
        }
    }

    // The polyline from the start pixel.
    void Walk(int start, std::vector<int>& line) {
        line.clear();
        Use(start, false);
        line.push_back(start);
        int cur = start, prev = -1, d = 0;
        for (;;) {
            const int cx = m_mask.X(cur), cy = m_mask.Y(cur);
            int found = -1;
            for (; d < 8; ++d) {
                const int nx = cx + kWalkDx[d], ny = cy + kWalkDy[d];
                const BYTE v = m_mask.At(nx, ny);
                if (v >= 1 && v <= 8 && m_mask.Interior(nx, ny)) {
                    found = m_mask.Index(cx + kWalkDx[d], cy + kWalkDy[d]);
                    break;
                }
            }
            if (found >= 0) {
                Use(found, d == kSouthWest);
                line.push_back(found);
                prev = cur;
                cur = found;
                d = m_mask.At(found) == 0 ? 0 : d + 1;
                continue;
            }
            if (m_mask.At(cur) == 0 || prev < 0) break;
            // Straight on: cur is interior and prev its neighbour, so this stays in the mask; only
            // interior pixels are points.
            const int sx = 2 * cx - m_mask.X(prev), sy = 2 * cy - m_mask.Y(prev);
            if (m_mask.At(sx, sy) == 0 || !m_mask.Interior(sx, sy)) break;
            const int s = m_mask.Index(sx, sy);
            Use(s, false);
            line.push_back(s);
            prev = cur;
            cur = s;
            d = 0;
        }
    }

private:
    using Heap = std::priority_queue<int, std::vector<int>, std::greater<int>>;

    int BlockCount(int x, int y) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                n += m_mask.At(x + dx, y + dy) != 0;
        return n;
    }

    Mask& m_mask;
    Heap m_heaps[10];
};

} // namespace

void ThinMask(CWnd* progress, BYTE* bits, int width, int height) {
    if (bits == nullptr || width < 3 || height < 3) return;
    Mask m(bits, width, height);
    Normalise(m);
    WrappingProgress counter(progress);
    Thin(m, counter);
}

void LabelSkeleton(BYTE* bits, int width, int height) {
    if (bits == nullptr || width < 3 || height < 3) return;
    Mask m(bits, width, height);
    Label(m);
}

void ExtractPolylines(BYTE* bits, int width, int height, std::vector<std::vector<CPoint>>& lines) {
    if (bits == nullptr || width < 3 || height < 3) return;
    Mask m(bits, width, height);
    Extractor extractor(m);
    std::vector<int> line;
    for (int start = extractor.FindStart(); start >= 0; start = extractor.FindStart()) {
        extractor.Walk(start, line);
        lines.emplace_back();
        for (int p : line)
            lines.back().push_back(CPoint(m.X(p), m.Y(p)));
    }
}

void BmpThinning(CWnd* progress, CRingArray& rings, HGLOBAL mask, int width, int height, float,
                 float tolerance, int filter, int minPoints, int) {
    if (mask == nullptr || width < 3 || height < 3) return;
    const int64_t bytes = int64_t(width) * int64_t(height);
    if (bytes > INT32_MAX || uint64_t(bytes) > uint64_t(GlobalSize(mask))) return;
    BYTE* bits = static_cast<BYTE*>(GlobalLock(mask));
    if (bits == nullptr) return;
    Mask m(bits, width, height);
    Normalise(m);
    if (filter != 0) {
        GlobalUnlock(mask);
        MiddleFilter(nullptr, mask, width, height);
        bits = static_cast<BYTE*>(GlobalLock(mask));
        m = Mask(bits, width, height);
    }

    WrappingProgress thinning(progress);
    Thin(m, thinning);
    Label(m);

    WrappingProgress smoothing(progress);
    Extractor extractor(m);
    std::vector<int> line;
    CFigureArray lines, smooth;
    for (int start = extractor.FindStart(); start >= 0; start = extractor.FindStart()) {
        extractor.Walk(start, line);
        if (int64_t(line.size()) < int64_t(minPoints)) continue;
        lines.RemoveAll();
        for (size_t k = 0; k + 1 < line.size(); ++k) {
            const CDPoint a(m.X(line[k]) - 1, m.Y(line[k]) - 1),
                b(m.X(line[k + 1]) - 1, m.Y(line[k + 1]) - 1);
            lines.Add(LineFigure(a, b));
        }
        smooth.RemoveAll();
        Get3DCurveFromLine(nullptr, smooth, lines, 0, tolerance);
        if (smooth.GetSizes() > 0) rings.AddNewPureRing(smooth);
        smoothing.Send();
    }
    GlobalUnlock(mask);
}

} // namespace rastertrace
