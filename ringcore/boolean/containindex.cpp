// Strips of a ring set for the figure containment test.

#include "ringcore/boolean/containindex.h"

#include <algorithm>
#include <cmath>

#include "ringcore/model/figure.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringcontain.h"

namespace {

// Beyond the test's own tolerances (1e-5), so that every figure that can report a crossing at
// a height is in the strip of that height.
constexpr double kMargin = 1e-3;
// The point test's flatness and end tolerance of line crossings.
constexpr double kLineEps = 1e-5;
// The halvings of the containment test end long before this.
constexpr int kMaxHalvings = 64;

// The height range in which the figure can meet a horizontal line: the control points of a
// Bezier, the whole ellipse of an arc. false for a type that meets no line.
bool HeightRange(const tagFIGURE& f, double& lo, double& hi) {
    switch (f.type) {
    case FIGURE_LINE: {
        const double y0 = f.P0.y, y3 = f.P3.y;
        lo = std::min(y0, y3);
        hi = std::max(y0, y3);
        return true;
    }
    case FIGURE_BEZIER: {
        const double y0 = f.P0.y, y1 = f.P1.y, y2 = f.P2.y, y3 = f.P3.y;
        lo = std::min(std::min(y0, y1), std::min(y2, y3));
        hi = std::max(std::max(y0, y1), std::max(y2, y3));
        return true;
    }
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        CDPoint centre;
        double a = 0, b = 0, angle = 0;
        GetEllipseParas(f, centre, a, b, angle);
        const double r = std::max(std::fabs(a), std::fabs(b));
        lo = centre.y - r;
        hi = centre.y + r;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

CRingContainIndex::CRingContainIndex() = default;
CRingContainIndex::~CRingContainIndex() = default;

void CRingContainIndex::Clear() {
    m_set = nullptr;
    m_plain.sets.clear();
    m_turned.sets.clear();
    m_plain.buckets.clear();
    m_turned.buckets.clear();
    m_turnedSet.reset();
    m_quarter.sets.clear();
    m_quarter.buckets.clear();
    m_quarterSet.reset();
}

void CRingContainIndex::Build(const CRingArray& set) {
    Clear();
    m_set = &set;
    m_plain.Build(set);
}

void CRingContainIndex::Strips::Build(const CRingArray& set) {
    sets.clear();
    box = set.GetOutRect();
    const int figures = set.m_figures.GetSizes();
    const int n = std::clamp(int(std::sqrt(double(figures)) * 2), 1, 1024);
    bottomY = box.top - kMargin;
    height = (box.bottom - box.top + 2 * kMargin) / n;
    if (!(height > 0) || !std::isfinite(height)) height = 1;
    // Each figure's range of strips; a strip gathers its figures when first asked for.
    ranges.clear();
    const int rings = set.GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int first = int(set.m_ringStart[i]);
        const int count = set.GetRingFigureNumber(i);
        for (int k = 0; k < count; ++k) {
            const tagFIGURE& f = set.m_figures.ElementAt(first + k);
            double lo = 0, hi = 0;
            if (!HeightRange(f, lo, hi)) continue;
            const double s0 = std::floor((lo - kMargin - bottomY) / height);
            const double s1 = std::floor((hi + kMargin - bottomY) / height);
            if (!(s0 == s0) || !(s1 == s1)) continue;
            ranges.push_back(StripRange{first + k, int(std::clamp(s0, 0.0, double(n - 1))),
                                        int(std::clamp(s1, 0.0, double(n - 1)))});
        }
    }
    source = &set;
    buckets.clear();
    scanned = 0;
    sets.clear();
    sets.resize(static_cast<size_t>(n));
}

CRingContainIndex::Strips::Strip& CRingContainIndex::Strips::At(double y) {
    const double s = std::floor((y - bottomY) / height);
    const int n = int(sets.size());
    Strip& strip = sets[size_t((s == s) ? int(std::clamp(s, 0.0, double(n - 1))) : 0)];
    if (strip.built) return strip;
    strip.built = true;
    const size_t i = size_t(&strip - sets.data());
    // The first few strips scan the ranges; after that every strip's figures are sorted out in
    // one pass.
    std::vector<int> own;
    if (buckets.empty() && ++scanned > 8) {
        buckets.resize(sets.size());
        for (const StripRange& r : ranges)
            for (int k = r.first; k <= r.last; ++k)
                buckets[size_t(k)].push_back(r.slot);
    }
    if (buckets.empty()) {
        for (const StripRange& r : ranges)
            if (r.first <= int(i) && int(i) <= r.last) own.push_back(r.slot);
    }
    const std::vector<int>& slots = buckets.empty() ? own : buckets[i];
    for (const int slot : slots)
        if (source->m_figures.ElementAt(slot).type != FIGURE_LINE) strip.linesOnly = false;
    if (strip.linesOnly) {
        for (const int slot : slots) {
            const tagFIGURE& f = source->m_figures.ElementAt(slot);
            CDPoint a = f.P0, b = f.P3;
            if (a.y > b.y) std::swap(a, b);
            // A chord along the test line meets it nowhere; the side test still keeps clear of it.
            if (std::fabs(b.y - a.y) < kLineEps) {
                strip.flat.push_back(LineChord{a.x, a.y, b.y, b.x - a.x, b.y - a.y});
                continue;
            }
            strip.lines.push_back(LineChord{a.x, a.y, b.y, b.x - a.x, b.y - a.y});
        }
        return strip;
    }
    // The strip's figures as rings of at most 65535 figures; the point test only counts
    // crossings, so neither the rings nor their order matter.
    strip.set = std::make_unique<CRingArray>();
    CFigureArray ring;
    for (const int slot : slots) {
        if (ring.GetSizes() == 65535) {
            strip.set->CRingArray::AddNewRing(ring);
            ring.RemoveAll();
        }
        ring.Add(source->m_figures.ElementAt(slot));
    }
    if (ring.GetSizes() > 0) strip.set->CRingArray::AddNewRing(ring);
    return strip;
}

int CRingContainIndex::Strips::PointTest(const CDPoint& point, int& ambiguous) {
    Strip& strip = At(point.y);
    if (!strip.linesOnly) return strip.set->IsPointInIt(point, ambiguous);
    // The ring set's point test on lines: a crossing within 1e-4 of the point puts it on a
    // ring; otherwise the crossings to its right decide, and a different parity on the left
    // makes the answer ambiguous. Each line crosses where its lower end counts and its upper
    // end does not (both moved down by 1e-5).
    const double y = point.y;
    int total = 0, right = 0;
    for (const LineChord& l : strip.lines) {
        if (!(l.ay - kLineEps <= y && y <= l.by - kLineEps)) continue;
        const double x = l.ax + (y - l.ay) * l.dx / l.dy;
        ++total;
        if (std::fabs(x - point.x) < 1e-4) {
            ambiguous = 0;
            return 0;
        }
        if (x > point.x) ++right;
    }
    ambiguous = (right % 2) != ((total - right) % 2) ? 1 : 0;
    return right % 2 ? 1 : -1;
}

int CRingContainIndex::Strips::PointSide(const CDPoint& point, double& margin) {
    Strip& strip = At(point.y);
    if (!strip.linesOnly) return strip.set->PointSide(point, margin);
    const double y = point.y;
    int right = 0;
    margin = 1e300;
    for (const LineChord& l : strip.lines) {
        const CDPoint a(l.ax, l.ay), b(l.ax + l.dx, l.by);
        margin = std::min(margin, PointSideLineGap(a, b, y, point.x));
        if (!(l.ay - kLineEps <= y && y <= l.by - kLineEps)) continue;
        const double x = l.ax + (y - l.ay) * l.dx / l.dy;
        margin = std::min(margin, std::fabs(x - point.x));
        if (x > point.x) ++right;
    }
    for (const LineChord& l : strip.flat)
        margin =
            std::min(margin, PointSideLineGap(CDPoint(l.ax, l.ay), CDPoint(l.ax + l.dx, l.by), y, point.x));
    return right % 2 ? 1 : -1;
}

void CRingContainIndex::QuarterTurn(const CRingArray& set, CRingArray& out) {
    out.RemoveAll();
    CFigureArray ring;
    for (int r = 0; r < set.GetRingNumbers(); ++r) {
        set.GetRing(ring, r);
        for (int i = 0; i < ring.GetSizes(); ++i) {
            tagFIGURE& f = ring.ElementAt(i);
            for (int k = 0; k < 4; ++k) {
                const CDPoint p = f.GetPoint(k);
                f.SetPoint(k, CDPoint(-p.y, p.x));
            }
        }
        out.CRingArray::AddNewRing(ring);
    }
}

int CRingContainIndex::PointSide(const CDPoint& point, double& margin, bool vertical) {
    margin = 1e300;
    if (!m_set) return -1;
    if (vertical) {
        if (!m_quarterSet) {
            m_quarterSet = std::make_unique<CRingArray>();
            QuarterTurn(*m_set, *m_quarterSet);
            m_quarter.Build(*m_quarterSet);
        }
        const CDPoint turned(-point.y, point.x);
        if (m_quarter.sets.empty() || !m_quarter.box.PtInRect(turned)) return -1;
        return m_quarter.PointSide(turned, margin);
    }
    if (m_plain.sets.empty() || !m_plain.box.PtInRect(point)) return -1;
    return m_plain.PointSide(point, margin);
}

int CRingContainIndex::IsfigInIt(const tagFIGURE& figure) {
    if (!m_set) return 0;
    tagFIGURE f = figure;
    const CDPoint p0 = f.P0, p3 = f.P3;
    // A figure along the test line: the set and the figure a quarter turn on, as the plain test
    // does.
    if (std::fabs(p3.y - p0.y) < 4e-5 && std::fabs(p3.x - p0.x) > std::fabs(p3.y - p0.y)) {
        if (!m_turnedSet) {
            m_turnedSet = std::make_unique<CRingArray>();
            m_turnedSet->Add(*m_set);
            m_turnedSet->Rotate(1.570796325);
            m_turned.Build(*m_turnedSet);
        }
        for (int k = 0; k < 4; ++k) {
            const CDPoint p = f.GetPoint(k);
            f.SetPoint(k, CDPoint(-p.y, p.x));
        }
        return Classify(m_turned, f);
    }
    return Classify(m_plain, f);
}

int CRingContainIndex::Classify(Strips& strips, tagFIGURE f) {
    if (strips.sets.empty()) return 0;
    int r = 0;
    for (int halving = 0; halving < kMaxHalvings; ++halving) {
        const CDPoint m = GetMiddlePoint(f);
        if (m == CDPoint(f.P0) || m == CDPoint(f.P3)) return r;
        if (!strips.box.PtInRect(m)) return -1;
        int ambiguous = 0;
        r = strips.PointTest(m, ambiguous);
        if (ambiguous == 0) return r;
        if (!GetPartFig(f, 0, 0.5)) return r;
    }
    return r;
}
