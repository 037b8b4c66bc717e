// Combining the selected elements into one ring-array element: their rings joined at meeting
// ends, the union of the closed ones, or their intersection, exclusive or or difference.
#include "drawbook/model/drawbook.h"
#include "drawbook/output/joinrings.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/model/ringarray.h"

namespace {

// A set can hold rings without figures, so the ring count alone does not show whether there is an
// outline to work with.
bool HasFigures(const CRingArray& rings) {
    for (int k = 0; k < rings.GetRingNumbers(); ++k)
        if (rings.GetRingFigureNumber(k) > 0) return true;
    return false;
}

// A with B by one boolean: 0 intersection, 1 exclusive or, 2 A minus B, 3 union.
void Combine(CRingArray& out, CRingArray& a, CRingArray& b, int operation) {
    CCalcPolyRelation calc;
    calc.SetInitPolygon(a, b);
    calc.PrepareData();
    switch (operation) {
    case 0:
        calc.GetIntersectRing(out);
        break;
    case 1:
        // Exclusive or is put together from the two one-sided differences, A minus B and then B
        // minus A, both gathered in out.
        calc.GetDiffRingAB(out);
        calc.GetDiffRingBA(out);
        break;
    case 2:
        calc.GetDiffRingAB(out);
        break;
    default:
        calc.GetCombineRing(out);
        break;
    }
}

} // namespace

// Open outlines take part here, unlike in CombineSelEles and CombEles, which pass over whatever is
// not closed.
void CDrawBook::CombineAutoCloseSelEles(int /*page*/) {
    CWordArray ids;
    GetRealSelEleArray(ids);
    CRingArray collected;
    int lastPage = -1;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        if (!HasFigures(rings)) continue;
        collected.Add(rings);
        lastPage = m_arrCombineEle.ElementAt(id).nPage;
        // The outline is already held in collected by now; it has to be read before the element is
        // removed, because the id no longer leads to it afterwards.
        JournalAndRemove(id);
    }
    // lastPage stays -1 until an element has given figures, so it also tells whether there is
    // anything to join. The new element goes on the page of the last one used.
    if (lastPage >= 0) {
        CRingArray joined;
        JoinRingsAtEndPoints(joined, collected);
        JournalAdded(AddRingEle(lastPage, joined, 0));
    }
    ClearSelElements();
}

void CDrawBook::CombineSelEles(int /*page*/) {
    CWordArray ids;
    GetRealSelEleArray(ids);
    CRingArray result;
    int used = 0, lastPage = -1;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        lastPage = m_arrCombineEle.ElementAt(id).nPage;
        if (!HasFigures(rings) || !rings.IsClose()) continue;
        // The first closed outline starts the result and each later one is united with it: A, B
        // and C give (A with B) with C.
        if (used++ == 0)
            result.Add(rings);
        else {
            CRingArray united;
            Combine(united, result, rings, 3);
            // The union is built in a separate set because result is itself an operand of Combine.
            result.RemoveAll();
            result.Add(united);
        }
        JournalAndRemove(id);
    }
    if (used > 0) JournalAdded(AddRingEle(lastPage, result, 0));
    ClearSelElements();
}

// The first selected element is operand A and must be closed, otherwise the call only clears the
// selection. Order matters for operation 2, which takes the later shape away from the first.
void CDrawBook::CombEles(int /*page*/, int operation) {
    if (operation < 0 || operation > 2) return;
    CWordArray ids;
    GetRealSelEleArray(ids);
    if (ids.GetSize() == 0 || !IsEleRecord(ids[0])) {
        ClearSelElements();
        return;
    }
    CRingArray result;
    GetRealPureGraphRing(result, ids[0]);
    if (!HasFigures(result) || !result.IsClose()) {
        ClearSelElements();
        return;
    }
    int lastPage = m_arrCombineEle.ElementAt(ids[0]).nPage;
    JournalAndRemove(ids[0]);
    for (INT_PTR k = 1; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        CRingArray rings;
        GetRealPureGraphRing(rings, id);
        if (!HasFigures(rings) || !rings.IsClose()) continue;
        CRingArray combined;
        Combine(combined, result, rings, operation);
        result.RemoveAll();
        result.Add(combined);
        lastPage = m_arrCombineEle.ElementAt(id).nPage;
        JournalAndRemove(id);
        if (k == 1) break;
    }
    // An empty result, such as the intersection of two shapes that lie apart, makes AddRingEle
    // return -1, which JournalAdded ignores. The operands have been removed by then, so nothing
    // takes their place.
    JournalAdded(AddRingEle(lastPage, result, 0));
    ClearSelElements();
}
