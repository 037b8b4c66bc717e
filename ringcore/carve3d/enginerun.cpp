// One run of the carving engine: surfaces, the pairwise intersections and ridge walks of every
// surface, and the blank rings closed from the bottom figures.
#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "platform/ui/progress.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/model/figure.h"

void CCalc3DPath::SetRingPathStatus() {
    m_nSingleStatus = 0;
    m_nRingPathStatus = 1;
}

void CCalc3DPath::PrepareData(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                              CArray<C3DDPoint, C3DDPoint>& points) {
    m_nFailure = 0;
    PrepareSurfaces(records, points);
    if (m_nSingleStatus) {
        GetAllRegionSplit();
        SetLastResult(records, points);
        return;
    }
    RecalcLastResult(records, points);
    GetLastBlankRingArray();
}

void CCalc3DPath::RecalcLastResult(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                                   CArray<C3DDPoint, C3DDPoint>& points) {
    using Records = CArray<tagC3DIntersectPt, tagC3DIntersectPt>;
    INT_PTR n = m_arrSurface.GetSize();
    INT_PTR grow = n > 0 ? n : 1;
    Records current, carried, ridges;
    current.SetSize(0, grow);
    carried.SetSize(0, grow);
    ridges.SetSize(0, grow);
    m_arrPathPoint.SetSize(m_arrPathPoint.GetSize(), 6 * grow);
    m_arrSecondSurface.SetSize(m_arrSecondSurface.GetSize(), grow);

    std::vector<CDRect> rects(static_cast<size_t>(n));
    for (INT_PTR v = 0; v < n; ++v) {
        rects[size_t(v)] = m_arrSurface[v].GetOutRect();
        rects[size_t(v)].NormalizeRect();
    }
    int lastRing = 0;
    INT_PTR secondMark = m_arrSecondSurface.GetSize(), pointMark = m_arrPathPoint.GetSize();
    CProgressReporter progress(m_pWnd, 1, 0);
    for (INT_PTR u = 0; u < n; ++u) {
        C3DSurface su = m_arrSurface[u];
        ridges.RemoveAll();
        ridges.SetSize(0, 1024);
        current.RemoveAll();
        current.SetSize(0, 1024);
        const CDRect& ru = rects[size_t(u)];

        // Drop the carried records of pairs that are both done.
        INT_PTR keep = 0;
        for (INT_PTR i = 0; i < carried.GetSize(); ++i) {
            const tagC3DIntersectPt& r = carried[i];
            if (r.m_nSurfaceID < u && r.m_nOtherID < u) continue;
            if (keep != i) carried[keep] = r;
            ++keep;
        }
        carried.SetSize(keep, grow);

        for (INT_PTR v = u + 1; v < n; ++v) {
            const CDRect& rv = rects[size_t(v)];
            if (rv.left <= ru.right && ru.left <= rv.right && ru.top <= rv.bottom && ru.bottom >= rv.top) {
                C3DSurface sv = m_arrSurface[v];
                AddIntersectPt(current, su, sv);
            }
        }
        INT_PTR k = current.GetSize();
        AddOldIntersectPt(current, carried, int(u));
        for (INT_PTR i = 0; i < k; ++i)
            carried.Add(current[i]);

        if (su.m_nRing != lastRing) {
            m_arrRingCount.Add(DWORD(m_arrSecondSurface.GetSize() - secondMark));
            m_arrPathCount.Add(DWORD(m_arrPathPoint.GetSize() - pointMark));
            secondMark = m_arrSecondSurface.GetSize();
            pointMark = m_arrPathPoint.GetSize();
            lastRing = su.m_nRing;
        }
        GetLinePath(ridges, current, int(u), su);
        AddLastPath(ridges, su, records, points);

        // The reply is not looked at: this stage is not cancelled.
        progress.Report(int(u * 100 / n));
    }
    m_arrPathCount.Add(DWORD(m_arrPathPoint.GetSize() - pointMark));
}

void CCalc3DPath::GetLastBlankRingArray() {
    int count = m_WorkFigureArray.GetSizes();
    if (count <= 0) return;
    std::vector<tagFIGURE> figs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        figs[size_t(i)] = m_WorkFigureArray.GetAt(i);
    std::vector<char> used(figs.size(), 0);
    auto start = [](const tagFIGURE& f) { return CDPoint(f.P0); };
    auto end = [](const tagFIGURE& f) { return CDPoint(f.P3); };
    auto addRing = [this](const std::vector<tagFIGURE>& chain, size_t from) {
        CFigureArray ring;
        for (size_t i = from; i < chain.size(); ++i)
            ring.Add(chain[i]);
        m_BlankRingArray.AddNewPureRing(ring);
    };

    std::vector<tagFIGURE> chain;
    bool turned = false;
    // Appends a figure; a figure whose start meets the new end closes a loop, which becomes a
    // ring. Returns false when the chain is finished.
    auto append = [&](const tagFIGURE& f) {
        chain.push_back(f);
        CDPoint e = end(f);
        for (size_t m = chain.size(); m-- > 0;) {
            if (start(chain[m]) == e) {
                addRing(chain, m);
                chain.resize(m);
                return m > 0;
            }
        }
        return true;
    };
    auto newChain = [&]() {
        chain.clear();
        turned = false;
        for (size_t i = 0; i < figs.size(); ++i)
            if (!used[i]) {
                used[i] = 1;
                if (!append(figs[i])) chain.clear();
                return true;
            }
        return false;
    };

    if (!newChain()) return;
    // Every pass appends an unused figure, turns the chain once or starts a new chain.
    for (;;) {
        if (chain.empty()) {
            if (!newChain()) return;
            continue;
        }
        CDPoint e = end(chain.back());
        size_t found = figs.size();
        bool reversed = false;
        for (size_t i = 0; i < figs.size() && found == figs.size(); ++i)
            if (!used[i] && start(figs[i]) == e) found = i;
        for (size_t i = 0; i < figs.size() && found == figs.size(); ++i)
            if (!used[i] && end(figs[i]) == e) {
                found = i;
                reversed = true;
            }
        if (found == figs.size() && !turned) {
            turned = true;
            CFigureArray whole;
            for (const tagFIGURE& f : chain)
                whole.Add(f);
            ReverseFigureArray(whole);
            for (size_t i = 0; i < chain.size(); ++i)
                chain[i] = whole.GetAt(int(i));
            continue;
        }
        bool closing = false;
        if (found == figs.size()) {
            double best = 0.0;
            for (size_t i = 0; i < figs.size(); ++i) {
                if (used[i]) continue;
                double ds = GetDistPtToPt(e, start(figs[i])), de = GetDistPtToPt(e, end(figs[i]));
                if (found == figs.size() || ds < best) {
                    found = i;
                    best = ds;
                    reversed = false;
                }
                if (de < best) {
                    found = i;
                    best = de;
                    reversed = true;
                }
            }
            if (found == figs.size()) return; // the open chain is dropped
            CDPoint first = start(chain.front());
            if (GetDistPtToPt(e, first) <= 0.0001) {
                chain.push_back(LineFigure(e, first));
                addRing(chain, 0);
                chain.clear();
                continue;
            }
            closing = true;
        }
        tagFIGURE f = figs[found];
        if (reversed) ReverseFig(f);
        used[found] = 1;
        if (closing && !append(LineFigure(e, start(f)))) {
            chain.clear();
            continue;
        }
        if (!append(f)) chain.clear();
    }
}
