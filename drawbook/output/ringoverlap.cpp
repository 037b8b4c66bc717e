// Run-past and stop-short of closed rings.
//
// The part of a figure up to a length is found by halving on the figure's own parameter (the
// share of a line, the eccentric angle of an arc, the curve parameter of a Bezier) until the
// part's length, measured as every ring length is measured, meets the target; so the appended
// or remaining path has exactly the length asked for, to rounding.
#include "drawbook/output/ringoverlap.h"

#include <cmath>
#include <vector>

#include "geombase/bezier.h"

namespace {

constexpr double kPi2 = 2 * 3.14159265358979323846;
// Lengths within this are the same (a figure this close to the length left is taken whole).
constexpr double kSameLength = 0.00001;
// A part shorter than this is not appended: it is no path.
constexpr double kNoLength = 1e-9;

bool IsClosedChain(const CFigureArray& ring) {
    const int n = ring.GetSizes();
    if (n < 1) return false;
    const CDPoint start = ring.ElementAt(0).P0;
    const CDPoint end = ring.ElementAt(n - 1).P3;
    return !(std::fabs(end.x - start.x) >= 0.0001 || std::fabs(end.y - start.y) >= 0.0001);
}

// The conic's point at eccentric angle t.
CDPoint ConicPoint(const CDPoint& centre, double a, double b, double rotation, double t) {
    return centre + CDPoint(a * std::cos(t), b * std::sin(t)).GetRotate(rotation);
}

double EccentricAngle(const CDPoint& p, const CDPoint& centre, double a, double b, double rotation) {
    const CDPoint q = (p - centre).GetRotate(-rotation);
    return std::atan2(a * q.y, b * q.x);
}

// The part of the figure from its start to share u (0..1) of its parameter range.
class FigurePart {
public:
    explicit FigurePart(const tagFIGURE& f) : m_fig(f) {
        if (f.type == FIGURE_BEZIER) {
            GetBezierParas(f, m_ctrl);
        } else if (f.type == FIGURE_ARC || f.type == FIGURE_ELLIPSE) {
            GetEllipseParas(f, m_centre, m_a, m_b, m_rotation);
            m_start = EccentricAngle(f.P0, m_centre, m_a, m_b, m_rotation);
            const bool growing = f.direction != 0;
            double end =
                f.type == FIGURE_ELLIPSE ? m_start : EccentricAngle(f.P3, m_centre, m_a, m_b, m_rotation);
            if (growing && end <= m_start) end += kPi2;
            if (!growing && end >= m_start) end -= kPi2;
            m_sweep = end - m_start;
        }
    }

    tagFIGURE At(double u) const {
        tagFIGURE part = m_fig;
        switch (m_fig.type) {
        case FIGURE_LINE: {
            const CDPoint p0 = m_fig.P0, p3 = m_fig.P3;
            part.P3 = p0 + (p3 - p0) * u;
            break;
        }
        case FIGURE_BEZIER: {
            CDPoint ctrl[4] = {m_ctrl[0], m_ctrl[1], m_ctrl[2], m_ctrl[3]}, piece[4];
            GetFirstPartSpline(ctrl, u, piece);
            for (int k = 0; k < 4; ++k)
                part.SetPoint(k, piece[k]);
            part.P0 = CDPoint(m_fig.P0);
            break;
        }
        case FIGURE_ARC:
        case FIGURE_ELLIPSE:
            part.type = FIGURE_ARC;
            part.P3 = ConicPoint(m_centre, m_a, m_b, m_rotation, m_start + u * m_sweep);
            break;
        default:
            break;
        }
        return part;
    }

private:
    tagFIGURE m_fig;
    CDPoint m_ctrl[4];
    CDPoint m_centre;
    double m_a = 0, m_b = 0, m_rotation = 0, m_start = 0, m_sweep = 0;
};

// The part of f from its start with length d (0 < d < the figure's length).
tagFIGURE PartByLength(const tagFIGURE& f, double d) {
    const double whole = GetLineLength(f);
    if (!(d < whole)) return f;
    const FigurePart parts(f);
    if (f.type == FIGURE_LINE) return parts.At(d / whole);
    double lo = 0, hi = 1;
    tagFIGURE best = parts.At(d / whole);
    double bestMiss = std::fabs(GetLineLength(best) - d);
    // Halving ends when the interval no longer shrinks (at most about 60 steps on doubles).
    for (int step = 0; step < 200 && bestMiss > 0; ++step) {
        const double mid = (lo + hi) / 2;
        if (!(mid > lo && mid < hi)) break;
        const tagFIGURE part = parts.At(mid);
        const double len = GetLineLength(part);
        if (!std::isfinite(len)) break;
        const double miss = std::fabs(len - d);
        if (miss < bestMiss) {
            best = part;
            bestMiss = miss;
        }
        if (len < d)
            lo = mid;
        else
            hi = mid;
    }
    return best;
}

} // namespace

void ExtendRingOverlap(CFigureArray& ring, double length) {
    if (!IsClosedChain(ring) || !(length > 0)) return;
    const int n = ring.GetSizes();
    double remaining = length;
    for (int k = 0; k < n; ++k) {
        const tagFIGURE f = ring.GetAt(k);
        const double len = GetLineLength(f);
        if (len < remaining + kSameLength) {
            ring.Add(f);
            remaining -= len;
            continue;
        }
        if (remaining > kNoLength) ring.Add(PartByLength(f, remaining));
        break;
    }
}

void TrimRingEnd(CFigureArray& ring, double length) {
    double remaining = std::fabs(length);
    if (!IsClosedChain(ring) || std::isnan(remaining)) return;
    const int n = ring.GetSizes();
    int keep = n;
    bool cut = false;
    tagFIGURE part{};
    for (int k = n - 1; k >= 0; --k) {
        const tagFIGURE f = ring.GetAt(k);
        const double len = GetLineLength(f);
        keep = k;
        if (std::fabs(len - remaining) < kSameLength) break;
        if (len < remaining) {
            remaining -= len;
            continue;
        }
        part = PartByLength(f, len - remaining);
        cut = true;
        break;
    }
    std::vector<tagFIGURE> kept;
    kept.reserve(size_t(keep) + 1);
    for (int k = 0; k < keep; ++k)
        kept.push_back(ring.GetAt(k));
    if (cut) kept.push_back(part);
    ring.RemoveAll();
    for (const tagFIGURE& f : kept)
        ring.Add(f);
}
