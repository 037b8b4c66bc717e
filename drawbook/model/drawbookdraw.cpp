// Drawing the pages, the elements and the selection frames of a drawing.
#include "drawbook/model/drawbook.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"

void CDrawBook::DrawPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page, int withSelection) {
    CWordArray ids;
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        DrawSingleEle(dc, output, clip, ids[k]);
    // The frames come after the last element so that no element paints over them.
    if (withSelection) DrawSlct(dc, output, clip, page);
}

void CDrawBook::DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int id) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    if (!set) return;
    // Engraved elements are drawn unfilled, with their tool paths drawn by the engraving side.
    const int engraved = m_GraveManager.IsGraveHasData(id);
    // The fill setting belongs to the output shared by the whole page, so it is remembered here
    // and put back after the outline; otherwise the elements that follow an engraved one would
    // lose their fill too.
    const int fill = output->IsFillOut();
    if (engraved && fill) output->SetFillOut(0);
    set->DrawSingleEle(dc, output, clip, GetEleTypeID(id));
    if (engraved && fill) output->SetFillOut(fill);
    if (engraved) m_GraveManager.DrawSingleEle(dc, output, clip, id, nullptr);
}

void CDrawBook::DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page) {
    DrawSlct(dc, output, clip, page, m_arrSelEle);
}

void CDrawBook::DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page, CWordArray& ids) {
    CPen pen(PS_DOT, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // The last argument is 1 for the first id of the list and 0 for the others. It goes by place
    // in the list, not by page: if ids[0] lies on another page, every frame drawn here gets 0.
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (IsEleRecord(ids[k]) && m_arrCombineEle.ElementAt(ids[k]).nPage == page)
            output->DrawSlctRect(dc, clip, GetEleRectOut(ids[k]), k == 0 ? 1 : 0);
    // The old pen goes back first, since a GDI pen must not be deleted while it is selected into a
    // device context.
    dc->SelectObject(old);
    pen.DeleteObject();
}

// This form selects no pen of its own, unlike the list form above.
void CDrawBook::DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page, int id) {
    if (IsEleRecord(id) && m_arrCombineEle.ElementAt(id).nPage == page)
        output->DrawSlctRect(dc, clip, GetEleRectOut(id), 1);
}

void CDrawBook::DrawKnot(CDC*, CDrawOutput*, CDRect&, int, int) {}
void CDrawBook::FinishOperator() {}

// The page's whole-page text element, -1 when it has none.
static int WholeTextOf(const CCorrespondingCollect& pages, const CCombineEleCollect& records, int page) {
    // Node 0 ends the page's list, and the first element carrying the flag wins.
    for (int node = pages.GetFirstKeyPos(page); node; node = pages.GetNextKeyPos(node)) {
        const int id = pages.GetNextKey(node);
        if (records.ElementAt(id).nFlags & kEleWholeText) return id;
    }
    return -1;
}

void CDrawBook::DrawSlctPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page) {
    CPen red(PS_DOT, 1, RGB(255, 0, 0)), blue(PS_DOT, 1, RGB(0, 0, 255));
    CPen* old = dc->SelectObject(&red);
    CWordArray list;
    GetRealSelEleArray(list);
    const int whole = WholeTextOf(m_PageIndex, m_arrCombineEle, page);
    // The whole-page text joins the list even when it is not selected, so it is drawn in this
    // pass; DrawUnSlctPage leaves it out in turn.
    if (whole >= 0) list.Add(WORD(whole));
    int highest = 0;
    for (INT_PTR k = 0; k < list.GetSize(); ++k) {
        const tagCombineEle& e = m_arrCombineEle.ElementAt(list[k]);
        if (e.nPage == page && e.nLayer > highest) highest = e.nLayer;
    }
    // One pass per layer puts higher layers on top, with list order kept inside a layer. Elements
    // on layers 2, 0 and 2 give highest 2: pass 0 draws the second, pass 1 nothing, pass 2 the
    // first and third.
    for (int layer = 0; layer <= highest; ++layer)
        for (INT_PTR k = 0; k < list.GetSize(); ++k) {
            const int id = list[k];
            const tagCombineEle& e = m_arrCombineEle.ElementAt(id);
            if (e.nPage != page || e.nLayer != layer) continue;
            if (id == whole) {
                // The whole-page text is framed by m_rcCenter in blue instead of by its own
                // rectangle; red must return for the frames that follow.
                dc->SelectObject(&blue);
                output->DrawRectangle(dc, clip, m_rcCenter);
                dc->SelectObject(&red);
            } else {
                output->DrawSlctRect(dc, clip, GetEleRectOut(id), k == 0 ? 1 : 0);
            }
            DrawSingleEle(dc, output, clip, id);
        }
    // Both pens are local, so neither may still be selected when they are destroyed on return.
    dc->SelectObject(old);
}

void CDrawBook::DrawUnSlctPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page) {
    CWordArray ids;
    GetAllEleID(ids, page);
    const int whole = WholeTextOf(m_PageIndex, m_arrCombineEle, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (id == whole) continue;
        const int group = m_arrCombineEle.ElementAt(id).nGroupID;
        bool selected = false;
        // m_arrSelEle is read unexpanded and may name a group, so an element counts as selected by
        // its own id or by its group's.
        for (INT_PTR s = 0; s < m_arrSelEle.GetSize() && !selected; ++s)
            selected = m_arrSelEle[s] == id || m_arrSelEle[s] == group;
        if (!selected) DrawSingleEle(dc, output, clip, id);
    }
}
