// Strips of a ring set for the figure containment test.

#include "ringcore/boolean/containindex.h"

#include <algorithm>
#include <cmath>

#include "ringcore/model/figure.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"

namespace {

// Beyond the test's own tolerances (1e-5), so that every figure that can report a crossing at
// a height is in the strip of that height.
constexpr double kMargin = 1e-3;
// The halvings of the containment test end long before this.
constexpr int kMaxHalvings = 64;

// The height range in which the figure can meet a horizontal line: the control points of a
// Bezier, the whole ellipse of an arc. false for a type that meets no line.
bool HeightRange(const tagFIGURE& f, double& lo, double& hi) {
    switch (f.type) {
    case FIGURE_LINE:
        lo = std::min(f.P0.y, f.P3.y);
        hi = std::max(f.P0.y, f.P3.y);
        return true;
    case FIGURE_BEZIER:
        lo = std::min(std::min(f.P0.y, f.P1.y), std::min(f.P2.y, f.P3.y));
        hi = std::max(std::max(f.P0.y, f.P1.y), std::max(f.P2.y, f.P3.y));
        return true;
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
    m_turnedSet.reset();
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
    std::vector<std::vector<int>> parts(static_cast<size_t>(n));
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
            const int a = int(std::clamp(s0, 0.0, double(n - 1)));
            const int b = int(std::clamp(s1, 0.0, double(n - 1)));
            for (int s = a; s <= b; ++s)
                parts[size_t(s)].push_back(first + k);
        }
    }
    source = &set;
    slots = std::move(parts);
    sets.clear();
    sets.resize(static_cast<size_t>(n));
}

const CRingArray& CRingContainIndex::Strips::At(double y) {
    const double s = std::floor((y - bottomY) / height);
    const int n = int(sets.size());
    const size_t i = size_t((s == s) ? int(std::clamp(s, 0.0, double(n - 1))) : 0);
    if (!sets[i]) {
        // Built when first asked for. The strip's figures as rings of at most 65535 figures;
        // the point test only counts crossings, so neither the rings nor their order matter.
        sets[i] = std::make_unique<CRingArray>();
        const std::vector<int>& part = slots[i];
        CFigureArray ring;
        for (size_t from = 0; from < part.size(); from += 65535) {
            ring.RemoveAll();
            const size_t to = std::min(part.size(), from + 65535);
            for (size_t k = from; k < to; ++k)
                ring.Add(source->m_figures.ElementAt(part[k]));
            sets[i]->CRingArray::AddNewRing(ring);
        }
    }
    return *sets[i];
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
        r = strips.At(m.y).IsPointInIt(m, ambiguous);
        if (ambiguous == 0) return r;
        if (!GetPartFig(f, 0, 0.5)) return r;
    }
    return r;
}
