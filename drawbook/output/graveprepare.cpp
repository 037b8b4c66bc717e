// Tool paths of one element: the rings are cleaned and framed, corrected for inlays, split into
// laser part fills, cut into regions (an outer ring with everything inside it) that SortRegion
// orders by their boxes, and handed region by region (or as one set) to the recipes of the
// kinds, which fill at most two records: one per knife. The records get their cutting
// direction and are stored under the element.
//
// Cost: the recipes' engines, and the nesting of the rings. GetPropInOut compares every pair of
// rings, so the nesting is found per cluster of touching boxes (ringclusters.h); the other
// tables are one entry per ring, and each region's rings come from one bucket per top-level
// ring.
#include <cmath>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/ringclusters.h"
#include "drawbook/output/sortregion.h"
#include "platform/ui/progress.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/model/ringdepth.h"

namespace {

// The rings without their zero-length figures, each keeping its attribute word; rings left
// empty are dropped.
void CleanRings(CRingArray& out, const CRingArray& rings) {
    CFigureArray figures;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        if (rings.GetNoPointRing(figures, i) <= 0) continue;
        out.AddNewRing(figures);
        out.SetRingAttr(out.GetRingNumbers() - 1, rings.GetRingAttr(i));
    }
}

void CopyRing(CRingArray& out, const CRingArray& rings, int i, CFigureArray& scratch) {
    rings.GetRing(scratch, i);
    out.AddNewRing(scratch);
    out.SetRingAttr(out.GetRingNumbers() - 1, rings.GetRingAttr(i));
}

// Which records a kind makes: record 1 with knife 1, record 2 with knife 2 for the second kind.
bool MakesFirst(int kind, const tagGRAVEKNIFEPARA& knife1) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 14:
    case 15:
    case 16:
    case 26:
    case 28:
    case 29:
        return true;
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
        return knife1.nKnifeID >= 0;
    default:
        return false;
    }
}

bool MakesSecond(int kind, int second, const tagGRAVEKNIFEPARA& knife2) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
        return second >= 0 && second <= 6;
    case 4:
        return (second >= 0 && second <= 4) || second == 25;
    case 5:
        return second == 6;
    case 6:
        return (second >= 0 && second <= 3) || second == 5;
    case 8:
        return second == 25;
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
        return knife2.nKnifeID >= 0;
    default:
        return false;
    }
}

// The cut width of knife 1 for the style: the groove at the style depth for engravers, the
// laser line width for lasers, else 0.
double CutWidth(tagGRAVEKNIFEPARA& knife, tagGRAVEKNIFESTYLE& style) {
    switch (style.GetOutputKind()) {
    case 1:
        return CGraveManager::GetSuitableAddDist(knife, style);
    case 2:
        return style.GetOverlap();
    default:
        return 0;
    }
}

} // namespace

int CGraveManager::PrepareGraveData(CWnd* wnd, CRingArray& rings, int eleID, tagGRAVEKNIFESTYLE& style,
                                    tagGRAVEKNIFEPARA& knife1, tagGRAVEKNIFEPARA& knife2, int direction,
                                    double base, int replace) {
    const int kind = style.GetGraveType();
    const int second = style.GetSecondType();

    // 1. The working set and its box.
    CRingArray work;
    CleanRings(work, rings);
    const int real = work.GetRingNumbers();
    CDRect frame = work.GetOutRect();
    const double cut = CutWidth(knife1, style);

    // 2. Fills and outlines need closed rings.
    if (kind != 7 && kind != 15 && !work.IsClose()) return 0;

    // 3, 4. The background frame and the cut frame; an element without rings gets none, so it
    // gives no path.
    if (real > 0 && style.GetOption() == 0 && kind != 7 && kind != 8) {
        CDRect back = frame;
        back.left -= style.GetMarginLeft();
        back.right += style.GetMarginRight();
        back.top -= style.GetMarginTop();
        back.bottom += style.GetMarginBottom();
        work.Add(back, nullptr);
    }
    if (real > 0 && kind == 8 && style.GetLaserOption() != 0) {
        const double d = second == 25 ? 4 * (cut + style.GetAuxDistance()) : 4 * cut;
        CDRect outer = frame;
        outer.InflateRect(d, d);
        work.Add(outer, nullptr);
    }

    // 5. Inlay correction: the shapes moved by the cut width and back by the inlay distance,
    // inside an auxiliary frame that the inner-only mode drops again.
    if (style.GetPathOption() != 0 && work.GetRingNumbers() > 0) {
        tagGRAVEKNIFESTYLE flat{};
        const double inlay = GetSuitableAddDist(knife1, flat) + style.dInlayGap;
        CDRect aux = work.GetOutRect();
        aux.InflateRect(8 * cut, 8 * cut);
        auto border = [&](double d) {
            CRingArray copy, result;
            copy.Add(work);
            copy.Add(aux, nullptr);
            GetBorderData(wnd, result, copy, d, 1, 1);
            work.RemoveAll();
            work.Add(result);
        };
        if (style.GetBWValue() == 0) border(cut);
        if (std::fabs(inlay) > 0.00001) border(-inlay);
    }

    // 6.
    if (replace) RemoveGraveData(eleID);

    // 7. Laser part fills: one record per attribute whose hatch fill is on; the rings they
    // cover leave the working set.
    CWordArray attrs;
    work.GetAttrTypeArray(attrs);
    if (style.GetBWValue() != 0 && style.GetOutputKind() == 2 && attrs.GetSize() >= 2) {
        auto hatchOn = [&](int word) {
            return m_pDrawBook && m_pDrawBook->GetHatchStyle(word).bEnabled != 0;
        };
        const INT_PTR n = attrs.GetSize();
        for (INT_PTR i = 0; i < n; ++i) {
            const int word = attrs[i];
            tagCHATCHSTYLE hatch = m_pDrawBook ? m_pDrawBook->GetHatchStyle(word) : tagCHATCHSTYLE{};
            CRingArray part;
            work.GetAttrAllRing(part, word, 0, i == 0 ? 0 : (i == n - 1 ? 2 : 1));
            if (hatch.bEnabled == 0) continue;
            auto* data = new tagGRAVEDATA;
            InitSetGraveData(data, style, base);
            data->nGraveType = SHORT(kind);
            data->nPartFill = 1;
            // Each record holds one use of its knife entry, as RemoveGraveData releases one per
            // record.
            data->nKnifeIndex = AddKnife(knife1);
            PrepareLaserPartFill(wnd, data, part, style, hatch);
            if (AddAnGraveData(eleID, data) < 0) {
                RemoveKnife(data->nKnifeIndex);
                delete data;
            }
        }
        const int count = work.GetRingNumbers();
        CWordArray props;
        std::vector<int> parent(size_t(count) + 1, -1);
        GetPropInOut(work, props, parent.data());
        CRingArray kept;
        CFigureArray scratch;
        for (int j = 0; j < count; ++j) {
            bool keep = true;
            if (j < real && j < props.GetSize()) {
                const int p = parent[size_t(j)];
                if (!(props[j] & 1))
                    keep = !hatchOn(work.GetRingAttr(j));
                else
                    keep = p >= real || (p >= 0 && !hatchOn(work.GetRingAttr(p)));
            }
            if (keep) CopyRing(kept, work, j, scratch);
        }
        work.RemoveAll();
        work.Add(kept);
    }

    // 8. Records by kind.
    auto makeRecord = [&](int cutKind, tagGRAVEKNIFEPARA& knife, float speed) {
        auto* data = new tagGRAVEDATA;
        InitSetGraveData(data, style, base);
        data->nGraveType = SHORT(cutKind & 0xFFFF);
        data->nKnifeIndex = AddKnife(knife);
        data->dFeedSpeed = double(speed);
        return data;
    };
    auto store = [&](tagGRAVEDATA* data) {
        if (data && AddAnGraveData(eleID, data) < 0) {
            RemoveKnife(data->nKnifeIndex);
            delete data;
        }
    };
    tagGRAVEDATA* record1 =
        MakesFirst(kind, knife1) ? makeRecord(kind, knife1, style.GetFeedSpeed()) : nullptr;
    tagGRAVEDATA* record2 =
        MakesSecond(kind, second, knife2) ? makeRecord(second, knife2, style.GetFeedSpeed2()) : nullptr;
    if (record1 && (kind == 28 || kind == 29)) {
        record1->arrPoint.RemoveAll();
        record1->arrPointCount.SetSize(0, 4096);
    }
    if (kind == 7) {
        SortbyNearDist(work);
        record1->ringPath.Add(work);
        for (int i = 0; i < record1->ringPath.GetRingNumbers(); ++i)
            record1->arrPassKey.Add(1);
        store(record1);
        return 1;
    }

    // 9. Regions: the top-level rings ordered by their boxes, every ring under its top-level
    // ancestor.
    const int count = work.GetRingNumbers();
    std::vector<int> parent(size_t(count) + 1, -1);
    if (kind != 15 && kind != 16) {
        CWordArray props;
        GetClusterPropInOut(work, props, parent.data());
    }
    CWordArray listed;
    std::vector<CDRect> boxes;
    CFigureArray scratch;
    for (int i = 0; i < count; ++i)
        if (parent[size_t(i)] == -1) {
            listed.Add(WORD(i));
            work.GetRing(scratch, i);
            boxes.push_back(scratch.GetOutRect());
        }
    if (!boxes.empty()) SortRegion(listed, boxes.data());
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < count; ++i) {
            const int p = parent[size_t(i)];
            if (p != -1 && parent[size_t(p)] != -1) {
                parent[size_t(i)] = parent[size_t(p)];
                changed = true;
            }
        }
    }

    // 10. One pass over the whole set, or one per region.
    const bool laser = style.GetOutputKind() == 2;
    const bool perRegion = laser ? (kind == 4 || kind == 8) : !(kind == 8 || kind == 16);
    int region = 0;
    if (!perRegion) {
        ++region;
        PrepareLastGraveData(wnd, work, region, style, knife1, knife2, record1, record2, base);
    } else {
        std::vector<std::vector<int>> members(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (parent[size_t(i)] != -1) members[size_t(parent[size_t(i)])].push_back(i);
        const INT_PTR n = listed.GetSize();
        for (INT_PTR k = 0; k < n; ++k) {
            // The reply is not examined: the preparation cannot be cancelled.
            if (wnd) ReportProgress(wnd, 0, int(100 * k / n));
            ++region;
            const int top = listed[k];
            CRingArray set;
            CopyRing(set, work, top, scratch);
            for (int i : members[size_t(top)])
                CopyRing(set, work, i, scratch);
            PrepareLastGraveData(wnd, set, region, style, knife1, knife2, record1, record2, base);
        }
    }

    // 11. Direction, then storage: the clearing record before the V carving for kind 6.
    tagGRAVEDATA* order[2] = {record1, record2};
    if (kind == 6) std::swap(order[0], order[1]);
    for (tagGRAVEDATA* data : order)
        if (data) ReverseGraveData(data, direction);
    for (tagGRAVEDATA* data : order)
        store(data);
    return 1;
}
