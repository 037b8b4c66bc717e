// Output order and engraving output of a page: which elements take part (page, area,
// selection), the order they are cut in, and the preview of a page with its tool paths.
#include <utility>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravefilepara.h"
#include "drawbook/output/sortregion.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

bool Holds(const CWordArray& list, int id) {
    for (INT_PTR k = 0; k < list.GetSize(); ++k)
        if (list[k] == id) return true;
    return false;
}

// Run positions [first, first + count) ordered: siblings by SortRegion, every element after the
// elements nested in it. Appends the ids to out.
void OrderRun(CWordArray& out, const CWordArray& ids, const std::vector<CDRect>& rects, int first,
              int count) {
    CRingArray rings;
    for (int k = 0; k < count; ++k)
        rings.Add(rects[size_t(first + k)], nullptr);
    CWordArray depth;
    std::vector<int> parent(size_t(count), -1);
    GetPropInOut(rings, depth, parent.data());
    std::vector<std::vector<int>> held = GetHeldRings(parent.data(), count);

    // The listed run positions ordered by their boxes.
    auto sorted = [&](const std::vector<int>& positions) {
        CWordArray list;
        std::vector<CDRect> boxes;
        for (int p : positions) {
            list.Add(WORD(p));
            boxes.push_back(rects[size_t(first + p)]);
        }
        SortRegion(list, boxes.data());
        std::vector<int> order;
        for (INT_PTR k = 0; k < list.GetSize(); ++k)
            order.push_back(list[k]);
        return order;
    };

    std::vector<int> roots;
    for (int k = 0; k < count; ++k)
        if (parent[size_t(k)] < 0) roots.push_back(k);
    std::vector<int> order = sorted(roots);
    // Children go in before their parent; the cursor stays on the first of them, so their own
    // children come before them in turn.
    for (size_t m = 0; m < order.size();) {
        std::vector<int>& children = held[size_t(order[m])];
        if (children.empty()) {
            ++m;
            continue;
        }
        const std::vector<int> inner = sorted(children);
        order.insert(order.begin() + std::ptrdiff_t(m), inner.begin(), inner.end());
        // Each position is inserted once: the parent's children list is not seen again.
        children.clear();
    }
    for (int p : order)
        out.Add(ids[first + p]);
}

} // namespace

void CDrawBook::SortEleRect(CWordArray& out, CWordArray& ids, int mode) {
    const int n = int(ids.GetSize());
    if (mode == 0) {
        for (int k = 0; k < n; ++k)
            out.Add(ids[k]);
        return;
    }
    std::vector<CDRect> rects(static_cast<size_t>(n));
    std::vector<double> heights(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        rects[size_t(k)] = GetEleRectOut(ids[k]);
        rects[size_t(k)].NormalizeRect();
        heights[size_t(k)] = m_GraveManager.GetEleMaxHeight(ids[k]);
    }
    if (mode == 2) {
        // Ascending height by exchange; what is exchanged keeps its rectangle.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (heights[size_t(j)] < heights[size_t(i)]) {
                    std::swap(heights[size_t(i)], heights[size_t(j)]);
                    std::swap(rects[size_t(i)], rects[size_t(j)]);
                    const WORD t = ids[i];
                    ids[i] = ids[j];
                    ids[j] = t;
                }
    }
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && heights[size_t(end)] - heights[size_t(first)] <= 0.00001)
            ++end;
        OrderRun(out, ids, rects, first, end - first);
        first = end;
    }
}

void CDrawBook::ChooseOutputEles(CWordArray& out, int page, const CDRect* area, int selectedOnly) {
    CWordArray all;
    GetAllEleID(all, page);
    for (INT_PTR k = 0; k < all.GetSize(); ++k) {
        const int id = all[k];
        if (area) {
            CDRect meet;
            if (!meet.IntersectRect(GetEleRectOut(id), *area)) continue;
        }
        if (selectedOnly && !Holds(m_arrSelEle, id)) continue;
        out.Add(WORD(id));
    }
}

void CDrawBook::WriteGraveFile(CFile& file, CMatric* matrix, CDRect& area, tagCUTTERPARA& device, int page,
                               int pass, int laser, int selectedOnly, int mode) {
    CWordArray chosen;
    ChooseOutputEles(chosen, page, &area, selectedOnly);
    if (chosen.GetSize() == 0) return;
    if (laser) {
        m_GraveManager.WriteGraveToLaserFile(file, matrix, device, chosen, pass);
        return;
    }
    CWordArray ordered;
    SortEleRect(ordered, chosen, mode);
    m_GraveManager.WriteGraveToMachineFile(file, matrix, device, ordered, pass);
}

void CDrawBook::WriteGraveTXTFile(CFile& file, CDRect& /*area*/, tagGRAVEFILEPARA& para, CMatric& matrix,
                                  int pass, int selectedOnly) {
    CWordArray chosen;
    ChooseOutputEles(chosen, 0, nullptr, selectedOnly);
    if (chosen.GetSize() == 0) return;
    CWordArray ordered;
    SortEleRect(ordered, chosen, para.nSortMode);
    m_GraveManager.WriteGraveTXTFile(file, ordered, para, matrix, pass);
}

int CDrawBook::GetKnifeNumbers(CWordArray& out, CDRect& area) {
    CWordArray chosen;
    ChooseOutputEles(chosen, 0, &area, 0);
    if (chosen.GetSize() == 0) return 0;
    return m_GraveManager.GetKnifeNumbers(out, chosen);
}

void CDrawBook::DrawGravePage(CDC* dc, CDrawOutput* output, CDRect& clip, int page, CMatric* matrix,
                              int selectedOnly) {
    CWordArray ids;
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        rings.Change2Dimision(matrix);
        output->DrawRing(dc, clip, rings);
        output->DrawOut(dc);
        if (!selectedOnly || Holds(m_arrSelEle, id))
            m_GraveManager.DrawSingleEle(dc, output, clip, id, matrix);
    }
}
