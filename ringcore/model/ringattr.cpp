// Fill attributes of rings: the values in use, the rings of one value with the holes that
// belong to them, the value of the region under a point, and renaming values.

#include <algorithm>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

int CRingArray::GetAttrTypeArray(CWordArray& values) const {
    const INT_PTR n = m_ringAttr.GetSize();
    if (n == 0) return 0;
    values.SetSize(0, 8);
    for (INT_PTR i = 0; i < n; ++i) {
        const WORD w = m_ringAttr[i];
        bool seen = false;
        for (INT_PTR k = 0; k < values.GetSize() && !seen; ++k)
            seen = values[k] == w;
        if (!seen) values.Add(w);
    }
    // One part-fill colour still means a part-filled element: [colour, 0].
    if (values.GetSize() == 1 && values[0] != 0) {
        values.Add(0);
        return 1;
    }
    return int(values.GetSize());
}

void CRingArray::GetAttrSmplRing(CRingArray& out, int value) const {
    const WORD w = WORD(value & 0xFFFF);
    CFigureArray figs;
    for (int i = 0; i < GetRingNumbers(); ++i) {
        if (GetRingAttr(i) != w) continue;
        GetRing(figs, i);
        const int before = out.GetRingNumbers();
        out.AddNewRing(figs);
        if (out.GetRingNumbers() > before) out.SetRingAttr(out.GetRingNumbers() - 1, w);
    }
}

void CRingArray::BuildParentTable() {
    const int n = GetRingNumbers();
    delete[] m_parentTable;
    m_parentTable = new int[size_t(n) + 1];
    m_parentCount = n;
    CWordArray depth;
    GetPropInOut(*this, depth, m_parentTable);
}

void CRingArray::GetAttrAllRing(CRingArray& out, int value, int, int mode) {
    if (!IsClose()) return;
    const int n = GetRingNumbers();
    // Modes 0 and 3 start a pass over the values; the others reuse the table of that pass, which
    // must describe these rings.
    if (mode == 0 || mode == 3 || !m_parentTable || m_parentCount != n) BuildParentTable();
    const int* parent = m_parentTable;
    const int w = value & 0xFFFF;

    std::vector<int> selected;
    for (int i = 0; i < n; ++i)
        if (GetRingAttr(i) == w) selected.push_back(i);
    const std::vector<std::vector<int>> held = GetHeldRings(parent, n);
    const size_t own = selected.size();
    for (size_t s = 0; s < own; ++s) {
        const int ring = selected[s];
        const int holder = parent[ring];
        // The rings directly inside a ring of this value come with it, unless that ring itself
        // lies directly inside a ring of the same value.
        if (holder >= 0 && GetRingAttr(holder) == w) continue;
        selected.insert(selected.end(), held[size_t(ring)].begin(), held[size_t(ring)].end());
    }
    std::vector<char> taken(size_t(n), 0);
    CFigureArray figs;
    for (const int ring : selected) {
        if (taken[size_t(ring)]) continue;
        taken[size_t(ring)] = 1;
        GetRing(figs, ring);
        out.AddNewRing(figs);
    }
    if (mode == 2 || mode == 3) {
        delete[] m_parentTable;
        m_parentTable = nullptr;
        m_parentCount = 0;
    }
}

int CRingArray::SetRingAttr(int value, const CDPoint& point) {
    std::vector<int> hits;
    CFigureArray figs;
    for (int i = 0; i < GetRingNumbers(); ++i) {
        GetRing(figs, i);
        if (figs.GetSizes() == 0 || !figs.GetOutRect().PtInRect(point)) continue;
        CRingArray alone;
        alone.CRingArray::AddNewRing(figs);
        if (alone.IsPointInIt(point)) hits.push_back(i);
    }
    if (hits.empty()) return 0;
    if (hits.size() == 1) {
        SetRingAttr(hits[0], value);
        return 1;
    }
    // Several rings hold the point: the innermost ones are those that hold no other hit ring.
    CRingArray work;
    for (const int i : hits) {
        GetRing(figs, i);
        work.CRingArray::AddNewRing(figs);
    }
    const int m = work.GetRingNumbers();
    std::vector<int> parent(size_t(m) + 1, -1);
    CWordArray depth;
    GetPropInOut(work, depth, parent.data());
    const std::vector<std::vector<int>> held = GetHeldRings(parent.data(), m);
    for (int k = 0; k < m; ++k)
        if (held[size_t(k)].empty()) SetRingAttr(hits[size_t(k)], value);
    return 1;
}

void CRingArray::ChangeBaseAttrType(int value) {
    for (INT_PTR i = 0; i < m_ringAttr.GetSize(); ++i)
        if (m_ringAttr[i] == 0) m_ringAttr[i] = WORD(value & 0xFFFF);
}

void CRingArray::ChangeAttrType(const CWordArray& newValues, const CWordArray& oldValues) {
    const INT_PTR pairs = std::min(newValues.GetSize(), oldValues.GetSize());
    for (INT_PTR i = 0; i < m_ringAttr.GetSize(); ++i) {
        for (INT_PTR k = 0; k < pairs; ++k) {
            if (m_ringAttr[i] == oldValues[k]) {
                m_ringAttr[i] = newValues[k];
                break;
            }
        }
    }
}
