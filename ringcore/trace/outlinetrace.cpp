// Outline tracing: majority filter, edge codes, crack-edge chains and their smoothing.
#include "ringcore/trace/outlinetrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/ui/progress.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/chainsmooth.h"
#include "ringcore/trace/cornerfind.h"

namespace {

constexpr int kBar = 1;

// The mask's bytes, locked for one call; empty when the handle, the sizes or the block do not
// make a mask of width x height bytes.
class MaskLock {
public:
    MaskLock(HGLOBAL mask, int width, int height) : m_mask(mask) {
        if (!mask || width <= 0 || height <= 0) return;
        const uint64_t bytes = uint64_t(width) * uint64_t(height);
        if (GlobalSize(mask) < bytes) return;
        m_bits = static_cast<BYTE*>(GlobalLock(mask));
        if (m_bits) {
            m_w = width;
            m_h = height;
        }
    }
    ~MaskLock() {
        if (m_bits) GlobalUnlock(m_mask);
    }
    MaskLock(const MaskLock&) = delete;
    MaskLock& operator=(const MaskLock&) = delete;
    BYTE* Row(int y) const { return m_bits + int64_t(y) * m_w; }
    bool Ok() const { return m_bits != nullptr; }
    int W() const { return m_w; }
    int H() const { return m_h; }
    // Pixel value of an inner pixel, 0 for the border and outside.
    BYTE Inner(int x, int y) const {
        return x >= 1 && y >= 1 && x <= m_w - 2 && y <= m_h - 2 ? Row(y)[x] : BYTE(0);
    }

private:
    HGLOBAL m_mask;
    BYTE* m_bits = nullptr;
    int m_w = 0, m_h = 0;
};

void RowProgress(CWnd* progress, int y, int height) {
    if (progress) ReportProgress(progress, kBar, int(int64_t(y) * 100 / height));
}

// One pass over the inner pixels with copies of the previous, current and next rows as they
// were before the pass (set: 1, empty or border: 0); newValue(up, row, down, x) gives the new
// value of pixel x of the current row.
template <class NewValue> void InnerPass(CWnd* progress, const MaskLock& m, NewValue newValue) {
    const int w = m.W(), h = m.H();
    if (w < 3 || h < 3) return;
    std::vector<BYTE> up(size_t(w), 0), row(size_t(w), 0), down(size_t(w), 0);
    auto load = [&](std::vector<BYTE>& to, int y) {
        std::fill(to.begin(), to.end(), BYTE(0));
        if (y < 1 || y > h - 2) return;
        const BYTE* src = m.Row(y);
        for (int x = 1; x <= w - 2; ++x)
            to[size_t(x)] = src[x] != 0;
    };
    load(row, 1);
    for (int y = 1; y <= h - 2; ++y) {
        load(down, y + 1);
        BYTE* dst = m.Row(y);
        for (int x = 1; x <= w - 2; ++x)
            dst[x] = newValue(up.data(), row.data(), down.data(), x);
        std::swap(up, row);
        std::swap(row, down);
        RowProgress(progress, y, h);
    }
}

// Takes the side between corners (x2, y2) and (nx, ny) when one of its two pixels still holds
// it.
bool TakeNextEdge(const MaskLock& m, int x2, int y2, int nx, int ny) {
    auto take = [&](int px, int py, BYTE bit) {
        if (!(m.Inner(px, py) & bit)) return false;
        m.Row(py)[px] = BYTE(m.Row(py)[px] & ~bit);
        return true;
    };
    if (nx == x2) {
        const int row = std::min(y2, ny);
        return take(nx, row, 8) || take(nx - 1, row, 2);
    }
    const int xm = std::min(x2, nx);
    return take(xm, y2, 1) || take(xm, y2 - 1, 4);
}

// The four sides of a pixel (x, y) by edge bit, each walked with the pixel on the right: from
// corner (x + fx, y + fy) to corner (x + tx, y + ty).
struct Side {
    BYTE bit;
    int fx, fy, tx, ty;
};
constexpr Side kSides[4] = {{1, 0, 0, 1, 0}, {2, 1, 0, 1, 1}, {4, 1, 1, 0, 1}, {8, 0, 1, 0, 0}};

// The start side of pixel (x0, y0): its lowest untaken bit, cleared, as a walk from start to end.
void GetStartEdge(const MaskLock& m, int x0, int y0, CPoint& start, CPoint& end) {
    BYTE& code = m.Row(y0)[x0];
    const Side* side = &kSides[3];
    for (const Side& s : kSides)
        if (code & s.bit) {
            side = &s;
            break;
        }
    start = CPoint(x0 + side->fx, y0 + side->fy);
    end = CPoint(x0 + side->tx, y0 + side->ty);
    code = BYTE(code & ~side->bit);
}

// Line tolerance by intensity, curve tolerance by accuracy.
double LineTolerance(int intensity) {
    switch (intensity) {
    case 0:
        return 1.2;
    case 1:
        return 1.8;
    case 2:
        return 2.4;
    default:
        return 0.8;
    }
}

} // namespace

void MiddleFilter(CWnd* progress, HGLOBAL mask, int width, int height) {
    const MaskLock m(mask, width, height);
    if (!m.Ok()) return;
    InnerPass(progress, m, [](const BYTE* up, const BYTE* row, const BYTE* down, int x) {
        const int sum = up[x - 1] + up[x] + up[x + 1] + row[x - 1] + row[x] + row[x + 1] + down[x - 1] +
                        down[x] + down[x + 1];
        return BYTE(sum >= 5);
    });
}

void SetEdgeInfo(CWnd* progress, HGLOBAL mask, int width, int height) {
    const MaskLock m(mask, width, height);
    if (!m.Ok()) return;
    // The copies hold 0 and 1 only, so the code is worked out without branches, many pixels at a
    // time.
    InnerPass(progress, m, [](const BYTE* up, const BYTE* row, const BYTE* down, int x) {
        return BYTE(row[x] *
                    ((up[x] ^ 1) | (row[x + 1] ^ 1) << 1 | (down[x] ^ 1) << 2 | (row[x - 1] ^ 1) << 3));
    });
}

int GetEdgePath(CWnd* progress, HGLOBAL mask, CArray<CDPoint, CDPoint>& chain, int width, int height,
                int& row, int& column) {
    const MaskLock m(mask, width, height);
    if (!m.Ok()) return 0;
    const int w = m.W(), h = m.H();
    int x0 = -1, y0 = -1;
    for (int y = std::max(row, 0); y < h && x0 < 0; ++y) {
        if (y >= 1 && y <= h - 2) {
            const BYTE* bits = m.Row(y);
            int x = std::max(y == row ? column : 0, 1);
            // Eight bytes at a time over the empty stretches.
            for (; x + 8 <= w - 1; x += 8) {
                uint64_t v;
                std::memcpy(&v, bits + x, 8);
                if (v & 0x0F0F0F0F0F0F0F0Full) break;
            }
            for (; x <= w - 2; ++x)
                if (bits[x] & 15) {
                    x0 = x;
                    y0 = y;
                    break;
                }
        }
        if (x0 < 0) RowProgress(progress, y, h);
    }
    if (x0 < 0) return 0;
    row = y0;
    column = x0;
    if (chain.GetSize() == 0) chain.SetSize(0, 1024);
    CPoint from, to;
    GetStartEdge(m, x0, y0, from, to);
    chain.Add(CDPoint(from.x, from.y));
    for (;;) {
        chain.Add(CDPoint(to.x, to.y));
        if (to.x == x0 && to.y == y0) return 1;
        const int dx = to.x - from.x, dy = to.y - from.y;
        const CPoint candidates[3] = {CPoint(to.x + dy, to.y - dx), CPoint(to.x + dx, to.y + dy),
                                      CPoint(to.x - dy, to.y + dx)};
        bool moved = false;
        for (const CPoint& c : candidates)
            if (TakeNextEdge(m, to.x, to.y, c.x, c.y)) {
                from = to;
                to = c;
                moved = true;
                break;
            }
        if (!moved) return 1;
    }
}

void SmoothPathArray(CWnd* progress, CFigureArray& figures, CArray<CDPoint, CDPoint>& chain, int accuracy,
                     int intensity, int) {
    const INT_PTR n = chain.GetSize();
    if (n == 0) return;
    CDPoint lo = chain[0] - CDPoint(1, 1), hi = lo;
    for (INT_PTR i = 0; i < n; ++i) {
        CDPoint p = chain[i] - CDPoint(1, 1);
        chain[i] = p;
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    const double tL = LineTolerance(intensity);
    if (std::fabs((hi.x - lo.x) * (hi.y - lo.y)) < 4 * tL * tL) return;
    CDWordArray corners;
    corners.SetSize(0, 256);
    GetCornerIndexArray(chain, corners);
    CFigureArray lines;
    GetImitateLineFigArray(lines, chain, corners, tL);
    const double tC = accuracy == 0 ? 1.2 : accuracy == 1 ? 2.4 : accuracy == 2 ? 3.6 : tL;
    SmoothFigArray(progress, figures, lines, chain, corners, tC, intensity);
}

void NewBmpTrace(CWnd* progress, CRingArray& rings, HGLOBAL mask, int width, int height, int accuracy,
                 int intensity, int smooth, int spare) {
    if (smooth == 0) MiddleFilter(progress, mask, width, height);
    SetEdgeInfo(progress, mask, width, height);
    int row = 0, column = 0;
    CArray<CDPoint, CDPoint> chain;
    CFigureArray figures;
    for (;;) {
        chain.SetSize(0, 1024);
        GetEdgePath(progress, mask, chain, width, height, row, column);
        if (chain.GetSize() == 0) break;
        if (chain.GetSize() < 3) continue;
        figures.RemoveAll();
        SmoothPathArray(progress, figures, chain, accuracy, intensity, spare);
        if (figures.GetSizes() > 0) rings.AddNewRing(figures);
    }
}
