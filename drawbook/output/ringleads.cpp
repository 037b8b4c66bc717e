// Start points and leads of ring paths.
//
// Method: each ring gets its start (ChooseRingStart), then its run-past or stop-short, then a
// lead at each end built from the style (GetLeadInFigure, GetLeadOutFigure). A lead is cut at
// the first figure of the set it crosses, seen from the ring (TrimLeadFigure), so it never runs
// through another path.
//
// Cost: the trim tests a lead against every figure whose box overlaps the lead's, and the arc
// side test asks whether the lead lies inside the set. The plain scans of both are linear in
// the figures of the set, so leads for a whole set cost its figures squared; CLeadIndex keeps
// the figure boxes in a uniform grid and the containment test in horizontal strips, which makes
// each lead cost about the figures near it. The index visits the same figures in the same
// order as the plain scan (the lead only shrinks, so figures outside its first box never
// matter), so the leads are the same.
#include "drawbook/output/ringleads.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/ringoverlap.h"
#include "ringcore/boolean/containindex.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/figureparts.h"
#include "platform/base/debug.h"

namespace {

constexpr double kEps = 0.00001;
constexpr double kPi = 3.14159265;
// A trim cuts at most this many times on one figure; a lead crosses a figure far fewer times.
constexpr int kMaxCutsPerFigure = 64;

bool BoxesOverlap(const CDRect& a, const CDRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

CDRect Box(const tagFIGURE& f) {
    CDRect r = GetOutRect(f);
    r.NormalizeRect();
    return r;
}

// The direction of travel at the figure's start: lines P3 - P0, Beziers P1 - P0, ellipses and
// arcs their tangent there.
CDPoint ForwardTangent(const tagFIGURE& f) {
    if (f.type == FIGURE_LINE) return CDPoint(f.P3) - CDPoint(f.P0);
    if (f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) {
        CDPoint p, dir;
        GetFigurePoint(f, p, dir, 0);
        return dir;
    }
    return CDPoint(f.P1) - CDPoint(f.P0);
}

// The direction back along the figure from its end: lines P0 - P3, Beziers P2 - P3, ellipses
// and arcs their tangent there, reversed.
CDPoint BackwardTangent(const tagFIGURE& f) {
    if (f.type == FIGURE_LINE) return CDPoint(f.P0) - CDPoint(f.P3);
    if (f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) {
        tagFIGURE r = f;
        ReverseFig(r);
        return ForwardTangent(r);
    }
    return CDPoint(f.P2) - CDPoint(f.P3);
}

tagFIGURE NoLead(const CDPoint& at) {
    return LineFigure(at, at);
}

// The no-lead figure of a ring: zero length at the start of its first figure.
tagFIGURE NoLeadOf(const CFigureArray& ring) {
    return NoLead(ring.GetSizes() > 0 ? CDPoint(ring[0].P0) : CDPoint(0, 0));
}

// Cuts the lead at crossings with one figure until none is left inside it; true when it cut.
bool TrimAt(tagFIGURE& lead, tagFIGURE fig, int end) {
    bool cut = false;
    CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> hits;
    for (int round = 0; round < kMaxCutsPerFigure; ++round) {
        hits.RemoveAll();
        GetFigureInsectPoints(lead, fig, hits);
        const CDPoint p0 = lead.P0, p3 = lead.P3;
        INT_PTR found = -1;
        for (INT_PTR k = 0; k < hits.GetSize(); ++k) {
            if ((hits[k].flags & 3) != 3) continue;
            if (hits[k].point == p0 || hits[k].point == p3) continue;
            found = k;
            break;
        }
        if (found < 0) break;
        CDPoint p = hits[found].point;
        const double t = GetFigurePara(lead, p);
        if (end == 0)
            GetPartFig(lead, t, 1);
        else
            GetPartFig(lead, 0, t);
        cut = true;
    }
    return cut;
}

enum { kLeadIn = 0, kLeadOut = 1 };

// The lead of one end of ring i before the fallback.
tagFIGURE BuildLead(CRingArray& rings, int i, int which, int type, int angle, double length,
                    CLeadIndex* index) {
    const int n = rings.GetRingFigureNumber(i);
    if (n == 0) return NoLead(CDPoint(0, 0));
    const tagFIGURE edge = rings.GetFigure(i, which == kLeadIn ? 0 : n - 1);
    const CDPoint at = which == kLeadIn ? CDPoint(edge.P0) : CDPoint(edge.P3);
    const CDPoint t = which == kLeadIn ? ForwardTangent(edge) : BackwardTangent(edge);
    const double tl = t.GetLength();
    if (!(tl >= kEps) || !std::isfinite(length)) return NoLead(at);
    tagFIGURE lead;
    if (type == 2 || type == 3) {
        const double a = angle * kPi / 180;
        const CDPoint r = t.GetRotate(which == kLeadIn ? a - kPi : kPi - a);
        const CDPoint far = at + r * (2 * length / r.GetLength());
        lead = which == kLeadIn ? LineFigure(far, at) : LineFigure(at, far);
    } else {
        const double radius = 2 * length / kPi;
        const CDPoint u = t * (radius / tl);
        if (which == kLeadIn) {
            const CDPoint m = at + u.GetRotate(-kPi / 2);
            lead = ArcFigure(m - u, m, m, at, 0);
        } else {
            const CDPoint m = at + u.GetRotate(kPi / 2);
            lead = ArcFigure(at, m, m, m - u, 0);
        }
    }
    TrimLeadFigure(rings, lead, which, index);
    return lead;
}

tagFIGURE BuildLeadWithFallback(CRingArray& rings, int i, int which, int type, int angle, double length,
                                int side, CLeadIndex* index) {
    tagFIGURE lead = BuildLead(rings, i, which, type, angle, length, index);
    if (type != 1) return lead;
    bool again = GetLineLength(lead) < 0.1;
    if (!again) {
        const int in = index ? index->IsfigInIt(lead) : rings.IsfigInIt(lead);
        again = (in == 1 && side == 0) || (in == -1 && side != 0);
    }
    if (again) lead = BuildLead(rings, i, which, 2, 90, length, index);
    return lead;
}

void ApplyOverlap(CFigureArray& ring, double overlap) {
    if (overlap > kEps)
        ExtendRingOverlap(ring, overlap);
    else if (overlap < -kEps)
        TrimRingEnd(ring, overlap);
}

} // namespace

// --- the index ---

struct CLeadIndex::Impl {
    const CRingArray* set = nullptr;
    std::vector<CDRect> boxes; // per slot
    CDRect all;
    int cols = 1, rows = 1;
    double cellW = 1, cellH = 1;
    std::vector<std::vector<int>> cells;
    CRingContainIndex contain;

    int Col(double x) const { return std::clamp(int(std::floor((x - all.left) / cellW)), 0, cols - 1); }
    int Row(double y) const { return std::clamp(int(std::floor((y - all.top) / cellH)), 0, rows - 1); }
};

CLeadIndex::CLeadIndex(const CRingArray& rings) : m(std::make_unique<Impl>()) {
    m->set = &rings;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
            m->boxes.push_back(Box(rings.GetFigure(r, k)));
    const size_t n = m->boxes.size();
    if (n > 0) {
        m->all = m->boxes[0];
        for (const CDRect& b : m->boxes)
            m->all |= b;
        // About one figure per cell.
        const double w = std::max(m->all.Width(), 1e-6), h = std::max(m->all.Height(), 1e-6);
        const double side = std::sqrt(w * h / double(n));
        m->cols = std::clamp(int(w / side) + 1, 1, 4096);
        m->rows = std::clamp(int(h / side) + 1, 1, 4096);
        m->cellW = w / m->cols;
        m->cellH = h / m->rows;
        m->cells.resize(size_t(m->cols) * size_t(m->rows));
        for (size_t s = 0; s < n; ++s) {
            const CDRect& b = m->boxes[s];
            for (int y = m->Row(b.top); y <= m->Row(b.bottom); ++y)
                for (int x = m->Col(b.left); x <= m->Col(b.right); ++x)
                    m->cells[size_t(y) * size_t(m->cols) + size_t(x)].push_back(int(s));
        }
    }
    m->contain.Build(rings);
}

CLeadIndex::~CLeadIndex() = default;

void CLeadIndex::Overlapping(const CDRect& box, std::vector<int>& slots) const {
    slots.clear();
    if (m->boxes.empty() || !BoxesOverlap(box, m->all)) return;
    for (int y = m->Row(box.top); y <= m->Row(box.bottom); ++y)
        for (int x = m->Col(box.left); x <= m->Col(box.right); ++x)
            for (int s : m->cells[size_t(y) * size_t(m->cols) + size_t(x)])
                if (BoxesOverlap(box, m->boxes[size_t(s)])) slots.push_back(s);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
}

int CLeadIndex::IsfigInIt(const tagFIGURE& figure) {
    return m->contain.IsfigInIt(figure);
}

// --- the steps ---

int GetCornerSharpness(double& value, const tagFIGURE& prev, const tagFIGURE& next) {
    value = 0;
    CDPoint u1 = prev.type == FIGURE_LINE ? CDPoint(prev.P0) - CDPoint(prev.P3) : BackwardTangent(prev);
    CDPoint u2 = next.type == FIGURE_LINE ? CDPoint(next.P3) - CDPoint(next.P0) : ForwardTangent(next);
    const double l1 = u1.GetLength(), l2 = u2.GetLength();
    if (!(l1 >= kEps) || !(l2 >= kEps)) return 0;
    u1 = u1 / l1;
    u2 = u2 / l2;
    value = ((u1 + u2) / 2).GetLength();
    return u2.x * u1.y - u2.y * u1.x >= kEps ? 1 : 0;
}

int ChooseRingStart(CRingArray& /*rings*/, CFigureArray& ring, int startAtCorner, int startAtMiddle) {
    const int n = ring.GetSizes();
    if (n == 0) return 0;
    int best = -1;
    double bestValue = 0;
    for (int i = 0; n >= 2 && i <= n - 2; ++i) {
        double value;
        if (!GetCornerSharpness(value, ring[(i - 1 + n) % n], ring[i])) continue;
        if (best < 0 || value > bestValue) {
            best = i;
            bestValue = value;
        }
    }
    CFigureArray out;
    if (startAtCorner) {
        if (best >= 0) {
            for (int k = best; k < n; ++k)
                out.Add(ring[k]);
            for (int k = 0; k < best; ++k)
                out.Add(ring[k]);
            ring.RemoveAll();
            for (int k = 0; k < n; ++k)
                ring.Add(out[k]);
            return 1;
        }
        if (!startAtMiddle) return 0;
    }
    // A ring's figure count is 16 bits: a full ring cannot take the extra half figure.
    if (n >= 65535) return 0;
    int longest = 0;
    double longestLength = GetLineLength(ring[0]);
    for (int k = 1; k < n; ++k) {
        const double l = GetLineLength(ring[k]);
        if (l > longestLength) {
            longest = k;
            longestLength = l;
        }
    }
    tagFIGURE second = ring[longest], first = ring[longest];
    GetPartFig(second, 0.5, 1);
    GetPartFig(first, 0, 0.5);
    out.Add(second);
    for (int k = longest + 1; k < n; ++k)
        out.Add(ring[k]);
    for (int k = 0; k < longest; ++k)
        out.Add(ring[k]);
    out.Add(first);
    ring.RemoveAll();
    for (int k = 0; k < out.GetSizes(); ++k)
        ring.Add(out[k]);
    return 1;
}

void TrimLeadFigure(CRingArray& rings, tagFIGURE& lead, int end, CLeadIndex* index) {
    bool any = false;
    if (index) {
        std::vector<int> slots;
        index->Overlapping(Box(lead), slots);
        // Slots run ring by ring: map them back with a running walk.
        int ring = 0, first = 0;
        for (int s : slots) {
            while (s >= first + rings.GetRingFigureNumber(ring)) {
                first += rings.GetRingFigureNumber(ring);
                ++ring;
            }
            const tagFIGURE fig = rings.GetFigure(ring, s - first);
            if (BoxesOverlap(Box(lead), Box(fig)) && TrimAt(lead, fig, end)) any = true;
        }
    } else {
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE fig = rings.GetFigure(r, k);
                if (BoxesOverlap(Box(lead), Box(fig)) && TrimAt(lead, fig, end)) any = true;
            }
    }
    if (!any && lead.type == FIGURE_LINE) {
        if (end == 0)
            GetPartFig(lead, 0.5, 1);
        else
            GetPartFig(lead, 0, 0.5);
    }
}

tagFIGURE GetLeadInFigure(CRingArray& rings, int i, int type, int angle, double length, int side,
                          CLeadIndex* index) {
    return BuildLeadWithFallback(rings, i, kLeadIn, type, angle, length, side, index);
}

tagFIGURE GetLeadOutFigure(CRingArray& rings, int i, int type, int angle, double length, int side,
                           CLeadIndex* index) {
    return BuildLeadWithFallback(rings, i, kLeadOut, type, angle, length, side, index);
}

void PrepareRingLeads(tagGRAVEDATA* data, CRingArray& rings, int d) {
    tagGRAVEKNIFESTYLE& style = data->style;
    const int w = style.GetOption() != 0 ? d : !d;
    const int entryType = style.GetEntryType(), exitType = style.GetExitType();
    if (entryType == 0 && exitType == 0) return;
    const int entryAngle = style.GetEntryAngle(), exitAngle = style.GetExitAngle();
    const int side = style.GetSideMode();
    const double length = style.GetLeadLength();
    const double overlap = style.GetOverlap();

    const int n = rings.GetRingNumbers();
    CRingArray chosen, worked;
    std::vector<int> flags(size_t(n), 0);
    CFigureArray ring, copy;
    for (int i = 0; i < n; ++i) {
        rings.GetRing(ring, i);
        if (!w) ReverseFigureArray(ring);
        flags[size_t(i)] = ChooseRingStart(rings, ring, style.GetStartAtCorner(), style.GetStartAtMiddle());
        chosen.AddNewRing(ring);
        copy.RemoveAll();
        for (int k = 0; k < ring.GetSizes(); ++k)
            copy.Add(ring[k]);
        ApplyOverlap(copy, overlap);
        // A run-past that would pass the ring's 16-bit figure count is left off.
        const int before = worked.GetRingNumbers();
        worked.AddNewRing(copy);
        if (worked.GetRingNumbers() == before) worked.AddNewRing(ring);
    }

    CLeadIndex index(worked);
    CFigureArray workedRing;
    for (int i = 0; i < n; ++i) {
        worked.GetRing(workedRing, i);
        if (workedRing.GetSizes() == 0) chosen.GetRing(workedRing, i);
        const tagFIGURE none = NoLeadOf(workedRing);
        const bool flag = flags[size_t(i)] != 0 && worked.GetRingFigureNumber(i) > 0;
        if ((w && entryType) || (!w && exitType)) {
            tagFIGURE lead = flag ? GetLeadInFigure(worked, i, w ? entryType : exitType,
                                                    w ? entryAngle : exitAngle, length, side, &index)
                                  : none;
            if (w) {
                data->arrLeadIn.Add(lead);
            } else {
                ReverseFig(lead);
                data->arrLeadOut.Add(lead);
            }
        }
        if ((w && exitType) || (!w && entryType)) {
            tagFIGURE lead = flag ? GetLeadOutFigure(worked, i, w ? exitType : entryType,
                                                     w ? exitAngle : entryAngle, length, side, &index)
                                  : none;
            if (w) {
                data->arrLeadOut.Add(lead);
            } else {
                ReverseFig(lead);
                data->arrLeadIn.Add(lead);
            }
        }
    }

    rings.RemoveAll();
    for (int i = 0; i < n; ++i) {
        chosen.GetRing(ring, i);
        if (!w) ReverseFigureArray(ring);
        rings.AddNewRing(ring);
    }
}

// --- the record ---

void CGraveManager::ReverseGraveData(tagGRAVEDATA* data, int mode) {
    if (!data) return;
    if (data->nGraveType == 6 && data->arrPointCount.GetSize() > 0) {
        if (mode != 1) return;
        INT_PTR at = 0;
        for (INT_PTR c = 0; c < data->arrPointCount.GetSize(); ++c) {
            const INT_PTR n = INT_PTR(data->arrPointCount[c]);
            if (n > data->arrPoint.GetSize() - at) break;
            for (INT_PTR a = at, b = at + n - 1; a < b; ++a, --b) {
                const C3DDPoint t = data->arrPoint[a];
                data->arrPoint[a] = data->arrPoint[b];
                data->arrPoint[b] = t;
            }
            at += n;
        }
        return;
    }
    const int n = data->ringPath.GetRingNumbers();
    if (n == 0 || data->nGraveType == 7) return;
    // The lead lists are appended to: a caller rebuilding a record empties them first.
    ASSERT(data->arrLeadIn.GetSizes() == 0 && data->arrLeadOut.GetSizes() == 0);
    int d = mode == 0 ? 1 : 0;
    if (data->nGraveType == 4 && data->style.GetOption() == 1) d = !d;
    CRingArray turned;
    CFigureArray ring;
    for (int i = 0; i < n; ++i) {
        data->ringPath.GetRing(ring, i);
        if (i < data->arrRingProp.GetSize()) {
            const bool hole = (data->arrRingProp[i] & 1) != 0;
            const int dir = ring.GetAdvDirection();
            if ((!hole && dir != d) || (hole && dir == d)) ReverseFigureArray(ring);
        }
        turned.AddNewRing(ring);
    }
    d = mode == 0 ? 1 : 0;
    PrepareRingLeads(data, turned, d);
    data->ringPath.RemoveAll();
    for (int i = 0; i < turned.GetRingNumbers(); ++i) {
        turned.GetRing(ring, i);
        data->ringPath.AddNewRing(ring);
    }
}

void CGraveManager::GetGraveLastPath(tagGRAVEDATA* data, CRingArray& out) {
    if (!data) return;
    const double overlap = data->style.GetOverlap();
    CFigureArray ring, chain;
    for (int i = 0; i < data->ringPath.GetRingNumbers(); ++i) {
        data->ringPath.GetRing(ring, i);
        ApplyOverlap(ring, overlap);
        chain.RemoveAll();
        if (data->arrLeadIn.GetSizes() > i) chain.Add(data->arrLeadIn[i]);
        for (int k = 0; k < ring.GetSizes(); ++k)
            chain.Add(ring[k]);
        if (data->arrLeadOut.GetSizes() > i) chain.Add(data->arrLeadOut[i]);
        out.AddNewRing(chain);
    }
}
