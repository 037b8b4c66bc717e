// Corner detection: cornerness from window mean directions, peak selection with flagged
// neighbourhoods, and the fallback to the extreme points.
#include "ringcore/trace/cornerfind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kEps = 1e-5;

// The unit step of the wrapping windows: w / |w| when |w| > 1e-5, else w.
CDPoint UnitStep(const CDPoint& w) {
    const double len = w.GetLength();
    return len > kEps ? CDPoint(w.x / len, w.y / len) : w;
}

// The middle of the run of points around `at` whose coordinate lies within 1e-5 of its own,
// walking cyclically both ways.
DWORD ExtremeMiddle(const CArray<CDPoint, CDPoint>& chain, int at, bool useX) {
    const int n = int(chain.GetSize());
    auto coord = [&](int i) { return useX ? chain[i].x : chain[i].y; };
    const double v = coord(at);
    int s = at, e = at;
    for (int i = (at + n - 1) % n; i != at && std::fabs(coord(i) - v) <= kEps; i = (i + n - 1) % n)
        s = i;
    for (int i = (at + 1) % n; i != at && std::fabs(coord(i) - v) <= kEps; i = (i + 1) % n)
        e = i;
    if (s <= e) return DWORD((int64_t(s) + e) / 2);
    return DWORD(((int64_t(s) + e + n) / 2) % n);
}

} // namespace

namespace {

constexpr int kSide = 2 * StepChain::kReach + 1;
constexpr int kCentre = StepChain::kReach * kSide + StepChain::kReach;

// Two doubles added lane by lane, each lane exactly as a double.
typedef double Pair __attribute__((vector_size(16)));

// The unit steps of (x, y), |x|, |y| <= kReach, at x * kSide + y from the returned address.
const Pair* UnitTable() {
    static const std::vector<Pair> table = [] {
        std::vector<Pair> t(size_t(kSide) * kSide);
        for (int x = -StepChain::kReach; x <= StepChain::kReach; ++x)
            for (int y = -StepChain::kReach; y <= StepChain::kReach; ++y) {
                const CDPoint u = UnitStep(CDPoint(x, y));
                t[size_t(x * kSide + y + kCentre)] = Pair{u.x, u.y};
            }
        return t;
    }();
    return table.data() + kCentre;
}

template <int N> void Sums(const Pair* table, const int32_t* code, int k, CDPoint* F, CDPoint* B) {
    Pair f[N], b[N];
    for (int u = 0; u < N; ++u)
        f[u] = b[u] = Pair{0, 0};
    for (int v = 1; v <= k; ++v)
        for (int u = 0; u < N; ++u) {
            f[u] += table[code[u + v] - code[u]];
            b[u] += table[code[u - v] - code[u]];
        }
    for (int u = 0; u < N; ++u) {
        F[u] = CDPoint(f[u][0], f[u][1]);
        B[u] = CDPoint(b[u][0], b[u][1]);
    }
}

} // namespace

StepChain::StepChain(const CDPoint* points, int n, bool cyclic) {
    if (n == 0) return;
    m_pad = cyclic ? kReach : 0;
    m_code.resize(size_t(n) + 2 * size_t(m_pad));
    int32_t* code = m_code.data() + m_pad;
    constexpr double kLimit = 1 << 24;
    int32_t px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        const CDPoint& p = points[i];
        if (!(std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit)) return;
        const int32_t x = int32_t(p.x), y = int32_t(p.y);
        if (double(x) != p.x || double(y) != p.y) return; // not whole numbers
        if (i > 0 && (std::abs(x - px) > 1 || std::abs(y - py) > 1)) return;
        code[i] = x * kSide + y;
        px = x;
        py = y;
    }
    if (cyclic) {
        if (std::abs(int32_t(points[0].x) - px) > 1 || std::abs(int32_t(points[0].y) - py) > 1) return;
        // The windows wrap at most once (k <= n): the codes of the last points before the first
        // and of the first points after the last.
        for (int j = 1; j <= m_pad; ++j) {
            code[-j] = code[((n - j) % n + n) % n];
            code[n - 1 + j] = code[(j - 1) % n];
        }
    }
    m_ok = true;
}

void StepChain::WindowSums(int i, int count, int k, CDPoint* F, CDPoint* B) const {
    const int32_t* code = m_code.data() + m_pad + i;
    const Pair* table = UnitTable();
    for (; count >= 4; count -= 4, code += 4, F += 4, B += 4)
        Sums<4>(table, code, k, F, B);
    for (; count > 0; --count, ++code, ++F, ++B)
        Sums<1>(table, code, k, F, B);
}

void GetCornerIndexArray(CArray<CDPoint, CDPoint>& chain, CDWordArray& corners) {
    const int n = int(chain.GetSize());
    if (n == 0) return;
    const INT_PTR startSize = corners.GetSize();
    const int k = n < 96 ? n / 4 : 24;
    if (k > 0) {
        std::vector<double> corner(static_cast<size_t>(n));
        const StepChain steps(chain.GetData(), n, true);
        if (steps.Ok() && k <= StepChain::kReach) {
            CDPoint F[4], B[4];
            for (int i = 0; i < n; i += 4) {
                const int count = std::min(4, n - i);
                steps.WindowSums(i, count, k, F, B);
                for (int u = 0; u < count; ++u)
                    corner[size_t(i + u)] = Cornerness(B[u] / double(k), F[u] / double(k));
            }
        } else {
            // The windows wrap (k <= n / 4, so one turn at most).
            for (int i = 0; i < n; ++i) {
                const CDPoint p = chain[i];
                CDPoint F(0, 0), B(0, 0);
                for (int v = 1; v <= k; ++v) {
                    F += UnitStep(chain[i + v < n ? i + v : i + v - n] - p);
                    B += UnitStep(chain[i - v >= 0 ? i - v : i - v + n] - p);
                }
                corner[size_t(i)] = Cornerness(B / double(k), F / double(k));
            }
        }
        double mean = 0;
        for (int i = 0; i < n; ++i)
            mean += corner[size_t(i)];
        mean /= n;
        std::vector<char> flag(size_t(n), 0);
        for (;;) {
            int p = -1;
            double best = 0;
            for (int i = 0; i < n; ++i)
                if (!flag[size_t(i)] && (p < 0 || corner[size_t(i)] > best)) {
                    best = corner[size_t(i)];
                    p = i;
                }
            if (p < 0 || !(best > mean) || best < 0.5) break;
            corners.Add(DWORD(p));
            int i = p;
            for (; i < n; ++i) {
                flag[size_t(i)] = 1;
                if (corner[size_t(i)] < mean - kEps) break;
            }
            if (i == n) break;
            for (i = p; i >= 0; --i) {
                flag[size_t(i)] = 1;
                if (corner[size_t(i)] <= mean - kEps) break;
            }
        }
    }
    if (corners.GetSize() == startSize) {
        int at[4] = {0, 0, 0, 0}; // smallest x, smallest y, largest x, largest y
        for (int i = 1; i < n; ++i) {
            const CDPoint p = chain[i];
            if (p.x < chain[at[0]].x) at[0] = i;
            if (p.y < chain[at[1]].y) at[1] = i;
            if (p.x > chain[at[2]].x) at[2] = i;
            if (p.y > chain[at[3]].y) at[3] = i;
        }
        for (int e = 0; e < 4; ++e)
            corners.Add(ExtremeMiddle(chain, at[e], e % 2 == 0));
    }
    std::sort(corners.GetData(), corners.GetData() + corners.GetSize());
    corners.SetSize(std::unique(corners.GetData(), corners.GetData() + corners.GetSize()) -
                    corners.GetData());
}
