// Pointer input of the drawing: handle status, hit-testing, the selection list and its order,
// the outline rings of elements and the multi-page flag.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/textset.h"
#include "platform/base/debug.h"
#include "ringcore/model/ringarray.h"

// --- input handed to the text set in text-editing mode ---

void CDrawBook::OnLButtonDown(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page,
                              int mode) {
    // In any other mode the input is dropped here, and the same holds for the handlers below;
    // selecting by pointer goes through ChangeSlctStatus.
    if (mode == 1) GetTextSet()->OnLButtonDown(view, output, flags, point, page);
}

void CDrawBook::OnLButtonUp(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page,
                            int mode) {
    if (mode == 1) GetTextSet()->OnLButtonUp(view, output, flags, point, page);
}

void CDrawBook::OnMouseMove(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page,
                            int mode) {
    if (mode == 1) GetTextSet()->OnMouseMove(view, output, flags, point, page);
}

void CDrawBook::OnKeyDown(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page,
                          int mode) {
    if (mode == 1) GetTextSet()->OnKeyDown(view, output, key, repeat, flags, page);
}

void CDrawBook::OnChar(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page,
                       int mode) {
    if (mode == 1) GetTextSet()->OnChar(view, output, key, repeat, flags, page);
}

void CDrawBook::OnChar(CView* view, CDrawOutput* output, char* text, int a, int b, int mode) {
    if (mode == 1) GetTextSet()->OnChar(view, output, text, a, b);
}

// --- handle status ---

int CDrawBook::GetCursorStatus(CDPoint& point, double t, int page, int& id) {
    // Looks only at selected elements on the given page, in selection order, and the first nonzero
    // status wins. id is written before each test, so after a return of 0 it may name an element
    // that was not hit; use it only with a nonzero status.
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        id = ids[k];
        if (!IsEleRecord(id) || m_arrCombineEle.ElementAt(id).nPage != page) continue;
        CBaseSet* set = GetRelBaseSet(id);
        if (!set) continue;
        int status = set->GetCursorStatus(point, t, page, GetEleTypeID(id));
        if (status == 14 && k > 0) status = 1; // only the first selection has the centre
        if (status) return status;
    }
    return 0;
}

// The same question put to every element of the page, selected or not. Status 14 is passed on as
// it is, whichever element gives it.
int CDrawBook::GetAllCursorStatus(CDPoint& point, double t, int page, int& id) {
    CWordArray ids;
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        id = ids[k];
        CBaseSet* set = GetRelBaseSet(id);
        if (!set) continue;
        if (const int status = set->GetCursorStatus(point, t, page, GetEleTypeID(id))) return status;
    }
    return 0;
}

int CDrawBook::GetNearPspcGraphRect(CDPoint point, double t, int page, CDPoint* corners) {
    int id = -1;
    const int status = GetCursorStatus(point, t, page, id);
    // With any other status the corners stay unwritten. Otherwise the caller's array needs room
    // for four points, filled in the order left-top, left-bottom, right-bottom, right-top.
    if (status != 2 && status != 4 && status != 6 && status != 8) return -1;
    const CDRect r = GetEleRectOut(id);
    corners[0] = CDPoint(r.left, r.top);
    corners[1] = CDPoint(r.left, r.bottom);
    corners[2] = CDPoint(r.right, r.bottom);
    corners[3] = CDPoint(r.right, r.top);
    return id;
}

// --- hit-testing and selection ---

int CDrawBook::GetNearEleGraph(CDPoint point, int page, double t) {
    CWordArray ids;
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        CBaseSet* set = GetRelBaseSet(id);
        if (!set || (m_arrCombineEle.ElementAt(id).nFlags & kEleLocked)) continue;
        CDRect r = set->GetEleRectOut(GetEleTypeID(id));
        // Widened so that a near miss still reaches the exact test: with a right edge at 100 and t
        // of 2, a point at 101 passes the box and IsPointOnIt decides.
        r.InflateRect(t, t);
        if (r.PtInRect(point) && set->IsPointOnIt(point, t, GetEleTypeID(id))) return id;
    }
    return -1;
}

// Selects by a click, taking at most one element that is no text and then at most one text. The
// material border and the page's whole text are never picked.
void CDrawBook::ChangeSlctStatus(CDPoint point, int page, double t, int keep) {
    if (!keep) ClearSelElements();
    const int whole = GetCurrPageWholeTextID(page);
    const int border = m_nBorderID;
    CBaseSet* texts = GetTextSet();
    CWordArray ids;
    GetAllEleID(ids, page);
    // Unlike GetNearEleGraph, the box is not widened by t, so a point outside it misses however
    // large the tolerance.
    auto hit = [&](int id, CBaseSet* set) {
        return set->GetEleRectOut(GetEleTypeID(id)).PtInRect(point) &&
               set->IsPointOnIt(point, t, GetEleTypeID(id));
    };
    // Shared by both loops: the second goes on just behind the element found, so a text listed
    // earlier is not considered. If shape 4 and a later text 7 are hit with nothing selected, the
    // selection becomes 7, 4.
    INT_PTR k = 0;
    bool found = false;
    for (; k < ids.GetSize() && !found; ++k) {
        const int id = ids[k];
        CBaseSet* set = GetRelBaseSet(id);
        if (!set || set == texts || id == border || id == whole || !hit(id, set)) continue;
        AppendNewSelEleID(id);
        found = true;
    }
    // A text is taken only with an element hit before it.
    for (; found && k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (GetRelBaseSet(id) != texts || id == border || id == whole || !hit(id, texts)) continue;
        AppendNewSelEleID(id);
        break;
    }
    GetTextSet()->SetSelected(0);
    // A click elsewhere ends the editing of a table.
    GetTableSet()->SetActive(0);
}

// Selects by a rectangle. With whole set, an element must lie entirely inside; otherwise an
// overlap is enough.
void CDrawBook::ChangeSlctStatus(CDRect rect, int page, int keep, int whole) {
    if (!keep) ClearSelElements();
    const int wholeText = GetCurrPageWholeTextID(page);
    CWordArray ids;
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (id == m_nBorderID || id == wholeText) continue;
        const CDRect r = GetEleRectOut(id);
        CDRect common;
        if (!common.IntersectRect(rect, r)) continue;
        // The overlap equals the element's own rectangle only when nothing sticks out. For a
        // selection from 0 to 100 and an element from 90 to 110 the overlap ends at 100, so the
        // element is refused.
        if (whole && !(common == r)) continue;
        AppendNewSelEleID(id);
    }
    GetTextSet()->SetSelected(0);
    GetTableSet()->SetActive(0);
}

int CDrawBook::ClearSelElements() {
    const int n = int(m_arrSelEle.GetSize());
    m_arrSelEle.RemoveAll();
    return n;
}

int CDrawBook::GetSelEleID(int position) const {
    // The range is checked by ASSERT alone, so callers have to stay below the selection size.
    ASSERT(position >= 0 && position < m_arrSelEle.GetSize());
    return m_arrSelEle[position];
}

// Puts an element, or the group it belongs to, at the front of the selection. Returns 1 only if
// the list grew; an element already selected is brought forward and gives 0.
int CDrawBook::AppendNewSelEleID(int id) {
    if (!IsEleRecord(id)) return 0;
    if (const int g = m_arrCombineEle.ElementAt(id).nGroupID; g >= 0) id = g;
    // Tested again because id may now be the group's, and it is the flags of that record which
    // count.
    if (!IsEleRecord(id) || (m_arrCombineEle.ElementAt(id).nFlags & (kEleLocked | kEleWholeText))) return 0;
    for (INT_PTR i = 0; i < m_arrSelEle.GetSize(); ++i)
        if (m_arrSelEle[i] == id) {
            // Trades places with the first entry: choosing 9 in 5, 8, 9 gives 9, 8, 5.
            m_arrSelEle[i] = m_arrSelEle[0];
            m_arrSelEle[0] = WORD(id);
            return 0;
        }
    if (m_arrSelEle.GetSize() > 0) {
        // The old first entry moves to the end: adding 3 to 5, 8 gives 3, 8, 5.
        m_arrSelEle.Add(m_arrSelEle[0]);
        m_arrSelEle[0] = WORD(id);
    } else {
        m_arrSelEle.Add(WORD(id));
    }
    return 1;
}

void CDrawBook::RemoveSelByID(int id) {
    if (IsEleRecord(id) && m_arrCombineEle.ElementAt(id).nGroupID >= 0)
        id = m_arrCombineEle.ElementAt(id).nGroupID;
    // Runs backwards so that RemoveAt does not shift entries still to be looked at.
    for (INT_PTR i = m_arrSelEle.GetSize() - 1; i >= 0; --i)
        if (m_arrSelEle[i] == id) m_arrSelEle.RemoveAt(i);
}

void CDrawBook::ResetFirstSel(int id) {
    if (id < 0) return;
    if (IsEleRecord(id) && m_arrCombineEle.ElementAt(id).nGroupID >= 0)
        id = m_arrCombineEle.ElementAt(id).nGroupID;
    // Removing first avoids a double entry. The others keep their order: 9 made first in 5, 8, 9
    // gives 9, 5, 8, where AppendNewSelEleID would swap.
    RemoveSelByID(id);
    m_arrSelEle.InsertAt(0, WORD(id));
}

CDRect CDrawBook::GetAllSlctRectOut() {
    CDRect all;
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        // The first rectangle is assigned rather than united, so the starting value of all does
        // not enter the result.
        if (k == 0)
            all = GetEleRectOut(ids[k]);
        else
            all |= GetEleRectOut(ids[k]);
    }
    // These are indexes into the text set, not element ids, so their rectangles are asked of the
    // set directly.
    CWordArray texts;
    GetSelTextIDArray(texts);
    CBaseSet* textSet = texts.GetSize() ? GetTextSet() : nullptr;
    for (INT_PTR k = 0; k < texts.GetSize(); ++k) {
        // A text starts the union only if no element has done so already.
        if (ids.GetSize() == 0 && k == 0)
            all = textSet->GetEleRectOut(texts[k]);
        else
            all |= textSet->GetEleRectOut(texts[k]);
    }
    return all;
}

// --- rings ---

void CDrawBook::GetRealGraphRing(CRingArray& out, int id) {
    // Elements of a graph set give their rings through GetGraphRing; all others fall through to
    // GetRealPureGraphRing.
    if (CGraphSet* graphs = IsEleRecord(id) ? GetRelGraphSet(id) : nullptr) {
        graphs->GetGraphRing(out, GetEleTypeID(id));
        return;
    }
    GetRealPureGraphRing(out, id);
}

void CDrawBook::GetAllPureGraphRing(CRingArray& out, CDRect&, int page) {
    // Drawing order is layer by layer, bottom first.
    CWordArray ids;
    // Appends to out in that order without clearing it. The rectangle argument is not used, so
    // nothing is left out by area.
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        GetRealPureGraphRing(rings, ids[k]);
        if (rings.GetRingNumbers() > 0) out.Add(rings);
    }
}

// --- multi-page flag ---

int CDrawBook::IsSupportMorePage() {
    // Asking can also set the flag: a page key above 0 turns it on, and it stays on until
    // ChangeSupportMorePage switches it.
    if (GetPageMaxKey() > 0) m_bMorePage = 1;
    return m_bMorePage;
}

void CDrawBook::ChangeSupportMorePage() {
    m_bMorePage = m_bMorePage ? 0 : 1;
    // Overrides the switch while a page key above 0 exists, so the flag cannot be turned off then.
    if (GetPageMaxKey() > 0) m_bMorePage = 1;
}
