// One run of the carving engine: surfaces, the pairwise intersections and ridge walks of every
// surface, and the blank rings closed from the bottom figures.
#include <cmath>
#include <cstdint>
#include <vector>

#include "geombase/constants.h"
#include "geombase/lines.h"
#include "platform/ui/progress.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/pointcells.h"
#include "ringcore/carve3d/rectpairs.h"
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
    Records current, ridges;
    current.SetSize(0, grow);
    ridges.SetSize(0, grow);
    m_arrPathPoint.SetSize(m_arrPathPoint.GetSize(), 6 * grow);
    m_arrSecondSurface.SetSize(m_arrSecondSurface.GetSize(), grow);

    std::vector<CDRect> rects(static_cast<size_t>(n));
    for (INT_PTR v = 0; v < n; ++v) {
        rects[size_t(v)] = m_arrSurface[v].GetOutRect();
        rects[size_t(v)].NormalizeRect();
    }
    std::vector<std::vector<int32_t>> pairs = TouchingPairs(rects);
    // The records of a pair made while its first surface was processed, kept for each later
    // surface of the pair in the order they were made; a surface takes them after its own.
    std::vector<std::vector<tagC3DIntersectPt>> carried(static_cast<size_t>(n));
    int lastRing = 0;
    INT_PTR secondMark = m_arrSecondSurface.GetSize(), pointMark = m_arrPathPoint.GetSize();
    CProgressReporter progress(m_pWnd, 1, 0);
    for (INT_PTR u = 0; u < n; ++u) {
        C3DSurface su = m_arrSurface[u];
        ridges.RemoveAll();
        ridges.SetSize(0, 1024);
        current.RemoveAll();
        current.SetSize(0, 1024);

        for (int32_t v : pairs[size_t(u)]) {
            C3DSurface sv = m_arrSurface[v];
            AddIntersectPt(current, su, sv);
        }
        std::vector<int32_t>().swap(pairs[size_t(u)]);
        INT_PTR k = current.GetSize();
        for (const tagC3DIntersectPt& r : carried[size_t(u)])
            current.Add(r);
        std::vector<tagC3DIntersectPt>().swap(carried[size_t(u)]);
        for (INT_PTR i = 0; i < k; ++i) {
            const tagC3DIntersectPt& r = current[i];
            if (r.m_nSurfaceID > u && r.m_nSurfaceID < n) carried[size_t(r.m_nSurfaceID)].push_back(r);
            if (r.m_nOtherID > u && r.m_nOtherID < n && r.m_nOtherID != r.m_nSurfaceID)
                carried[size_t(r.m_nOtherID)].push_back(r);
        }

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
    // The unused figures by start and by end point; used ones are dropped when met.
    PointCells byStart(1e-3), byEnd(1e-3);
    for (size_t i = 0; i < figs.size(); ++i) {
        byStart.Add(start(figs[i]), uint32_t(i));
        byEnd.Add(end(figs[i]), uint32_t(i));
    }
    // The first unused figure (in figure order) whose start (or end) equals e.
    auto firstUnused = [&](PointCells& cells, bool atStart, const CDPoint& e) {
        size_t found = figs.size();
        cells.Near(e, 2.0 * GEOM_POINT_EPS, [&](std::vector<uint32_t>& list) {
            size_t keep = 0;
            for (uint32_t i : list) {
                if (used[i]) continue;
                list[keep++] = i;
                if (i < found && (atStart ? start(figs[i]) : end(figs[i])) == e) found = i;
            }
            list.resize(keep);
        });
        return found;
    };

    // The chain with its positions by start point; a cell's positions ascend, so a chain cut
    // back drops them from the back.
    std::vector<tagFIGURE> chain;
    PointCells chainCells(1e-3);
    auto chainPush = [&](const tagFIGURE& f) {
        chainCells.Add(start(f), uint32_t(chain.size()));
        chain.push_back(f);
    };
    auto chainCut = [&](size_t m) {
        while (chain.size() > m) {
            if (std::vector<uint32_t>* list = chainCells.Own(start(chain.back()))) list->pop_back();
            chain.pop_back();
        }
    };
    auto chainClear = [&]() { chainCut(0); };
    bool turned = false;
    // Appends a figure; the last figure of the chain whose start meets the new end closes a loop,
    // which becomes a ring. Returns false when the chain is finished.
    auto append = [&](const tagFIGURE& f) {
        chainPush(f);
        CDPoint e = end(f);
        size_t m = 0;
        bool closes = false;
        chainCells.Near(e, 2.0 * GEOM_POINT_EPS, [&](std::vector<uint32_t>& list) {
            for (size_t k = list.size(); k-- > 0;)
                if (start(chain[list[k]]) == e) {
                    if (!closes || list[k] > m) m = list[k];
                    closes = true;
                    break;
                }
        });
        if (closes) {
            addRing(chain, m);
            chainCut(m);
            return m > 0;
        }
        return true;
    };
    size_t firstFree = 0;
    auto newChain = [&]() {
        chainClear();
        turned = false;
        for (; firstFree < figs.size(); ++firstFree)
            if (!used[firstFree]) {
                used[firstFree] = 1;
                if (!append(figs[firstFree])) chainClear();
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
        bool reversed = false;
        size_t found = firstUnused(byStart, true, e);
        if (found == figs.size()) {
            found = firstUnused(byEnd, false, e);
            reversed = found != figs.size();
        }
        if (found == figs.size() && !turned) {
            turned = true;
            CFigureArray whole;
            for (const tagFIGURE& f : chain)
                whole.Add(f);
            ReverseFigureArray(whole);
            chainClear();
            for (int i = 0; i < whole.GetSizes(); ++i)
                chainPush(whole.GetAt(i));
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
                chainPush(LineFigure(e, first));
                addRing(chain, 0);
                chainClear();
                continue;
            }
            closing = true;
        }
        tagFIGURE f = figs[found];
        if (reversed) ReverseFig(f);
        used[found] = 1;
        if (closing && !append(LineFigure(e, start(f)))) {
            chainClear();
            continue;
        }
        if (!append(f)) chainClear();
    }
}
