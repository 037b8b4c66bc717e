// The graph set's answers to the drawing's per-element requests: extent, drawing, moves,
// transforms, copies and outline rings.
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

CDRect CGraphSet::GetEleRectOut(int id) {
    if (!IsGraphExist(id)) return CDRect();
    CDRect rect = GetGraphRect(id);
    const int outline = GetGraphOutline(id);
    if (IsGraphExist(outline)) rect |= GetGraphRect(outline);
    return rect;
}

void CGraphSet::DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int id) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return;
    CDRect meet;
    if (!meet.IntersectRect(GetEleRectOut(id), clip)) return;
    output->DrawRing(dc, clip, *m_arrGraph.ElementAt(id).pRings);
    output->DrawOut(dc);
}

int CGraphSet::IsPointOnIt(CDPoint point, double tolerance, int id) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return 0;
    const CRingArray& rings = *m_arrGraph.ElementAt(id).pRings;
    if (rings.IsPtOnIt(point, tolerance)) return 1;
    return rings.IsClose() && rings.IsPointInIt(point) ? 1 : 0;
}

void CGraphSet::ChangeSelColorIndex(int id, int colour) {
    if (!IsGraphExist(id)) return;
    tagELEATTRIBUTE attr = GetEleAttr(id);
    if (attr.colorIndex == colour) return;
    attr.colorIndex = colour;
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    g.nAttrIndex = AddEleAttribute(&attr);
    g.bCached = 0;
    if (g.nOutline >= 0) ChangeSelColorIndex(g.nOutline, colour);
}

int CGraphSet::Trans2DimSelected(int id, CMatric* matrix) {
    if (!IsGraphExist(id) || GetGraphStatus(id) == kGraphCutLine) return id;
    CRingArray rings;
    GetGraphRing(rings, id);
    rings.Change2Dimision(matrix);
    CDRect rect = rings.GetOutRect();
    tagELEATTRIBUTE attr = GetEleAttr(id);
    const tagGRAPH g = m_arrGraph.GetAt(id);
    const int status = g.nStatus == kGraphOwner && g.nOutline >= 0 ? kGraphPlain : g.nStatus;
    ChangeRingArray(g.nPage, id, rings, rect, &attr, status);
    ChangeRelWord(id, id);
    return id;
}

int CGraphSet::CopyEleToDest(CDrawBook* dest, int id, int page, int withPage) {
    if (!IsGraphExist(id) || !dest) return -1;
    CRingArray rings;
    GetGraphRing(rings, id);
    CDRect rect = rings.GetOutRect();
    tagELEATTRIBUTE attr = GetEleAttr(id);
    const tagGRAPH g = m_arrGraph.GetAt(id);
    const int status = g.nStatus == kGraphOwner && g.nOutline >= 0 ? kGraphPlain : g.nStatus;
    CGraphSet* set = dest->GetGraphSet();
    const int made = set->AddRingArray(page, rings, rect, &attr, status);
    const int position = dest->GetGraphSetIndex();
    const int element =
        withPage ? dest->AddAnEle(position, made, page) : dest->AddAnSingleEle(position, made);
    if (element < 0) set->RemoveEle(made);
    return element;
}

void CGraphSet::DelTextIntersect(int) {}
void CGraphSet::PrepareCutData(CWnd*, int, CCutGraphSet*, tagCUTOUTPARA&) {}

void CGraphSet::MoveEle(int id, CDPoint offset) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return;
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    g.pRings->MoveGraph(offset.x, offset.y, g.nStatus == kGraphCutLine ? 1 : 0);
    m_arrRect.ElementAt(g.nRectIndex).OffsetRect(offset.x, offset.y);
    g.bCached = 0;
    if (g.nOutline >= 0) MoveEle(g.nOutline, offset);
}

void CGraphSet::StretchEle(int id, CDPoint base, double sx, double sy) {
    if (!IsGraphExist(id)) return;
    CRingArray rings;
    GetGraphRing(rings, id);
    rings.Stretch(base, sx, sy);
    CDRect rect = rings.GetOutRect();
    tagELEATTRIBUTE attr = GetEleAttr(id);
    const tagGRAPH g = m_arrGraph.GetAt(id);
    const int status = g.nStatus == kGraphOwner && g.nOutline >= 0 ? kGraphPlain : g.nStatus;
    ChangeRingArray(g.nPage, id, rings, rect, &attr, status);
}

void CGraphSet::StretchEle(int id, CDRect& from, CDRect& to, int) {
    if (!IsGraphExist(id) || from.Width() < 0.00001 || from.Height() < 0.00001) return;
    const double sx = to.Width() / from.Width(), sy = to.Height() / from.Height();
    const CDPoint base(std::fmin(from.left, from.right), std::fmin(from.top, from.bottom));
    StretchEle(id, base, sx, sy);
    MoveEle(id, CDPoint(std::fmin(to.left, to.right) - base.x, std::fmin(to.top, to.bottom) - base.y));
}

void CGraphSet::GetRealPureGraphRing(CRingArray& out, int id) {
    if (!IsGraphExist(id)) return;
    CDWordArray texts;
    m_RelText.GetRelativeKeys(id, texts);
    CBaseSet* textSet = m_pDrawBook ? m_pDrawBook->FindSet(kSetText) : nullptr;
    if (texts.GetSize() > 0 && textSet) {
        for (INT_PTR k = 0; k < texts.GetSize(); ++k)
            textSet->GetRealPureGraphRing(out, int(texts[k]));
        return;
    }
    const int outline = GetGraphOutline(id);
    if (IsGraphExist(outline)) {
        GetRealPureGraphRing(out, outline);
        return;
    }
    const CRingArray* rings = m_arrGraph.ElementAt(id).pRings;
    if (!rings) return;
    for (int r = 0; r < rings->GetRingNumbers(); ++r) {
        CFigureArray figures;
        rings->GetRing(figures, r);
        out.AddNewPureRing(figures);
    }
}
