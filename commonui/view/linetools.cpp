/*
 * Turns one drag into a line or a page-wide cut line in the graph set. The press stores the start
 * and raises m_nStep to 1, which lets the drawing methods show the band; moves update the end
 * points; the release raises the stage again and calls EndOperator. That adds the element with the
 * view's current attributes, and AddAndFinish puts the tool back to stage 0 for the next drag. The
 * cut line tools replace the point calculation, drawing and adding, but share the stages.
 */
#include "commonui/view/linetools.h"

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/dc.h"

using tooldraw::XorPen;

void CLineOperator::SaveDownData(CDPoint point) {
    m_EndPoint = point;
    m_StartPoint = m_EndPoint;
}

// With the start at (10, 20) and the pointer at (50, 35), Shift gives the end (50, 20) and Control
// (10, 35). With both keys held the end falls back on the start, a line of zero length.
void CLineOperator::SaveMoveData(CDPoint point) {
    m_EndPoint = point;
    if (m_nFlags & kToolShift) m_EndPoint.y = m_StartPoint.y;
    if (m_nFlags & kToolControl) m_EndPoint.x = m_StartPoint.x;
}

void CLineOperator::SaveUpData(CDPoint point) {
    // This call is virtual, so a derived tool's own SaveMoveData also decides the points at
    // release.
    SaveMoveData(point);
}

void CLineOperator::DrawBand(CDC* dc, COLORREF colour) {
    if (!dc || !m_pView || m_nStep == 0) return;
    XorPen pen(dc, PS_DASH, colour);
    m_pView->m_DrawOutput.DrawLine(dc, tooldraw::BandClip(m_pView, dc), m_StartPoint, m_EndPoint);
}

void CLineOperator::OnDraw(CDC* dc) {
    DrawBand(dc, RGB(0, 0, 0));
}

void CLineOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep == 0) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawLine(dc, clip, m_StartPoint, m_EndPoint);
}

// The index is stored before the base EndOperator runs. Clearing m_bFinished afterwards keeps a
// second EndOperator call from adding the same element again.
void CLineOperator::AddAndFinish(int graph) {
    m_nGraphIndex = graph;
    COperator::EndOperator(1);
    m_bFinished = 0;
    m_EndPoint = m_StartPoint;
    m_nStep = 0;
}

void CLineOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    AddAndFinish(graphs->AddLine(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, &attr));
}

void CLineOperator::StartOperator() {
    m_nStep = 0;
}

void CLineOperator::StartTrack() {
    COperator::StartTrack();
    ++m_nStep;
    // A normal drag goes 0, 1 at the press, 2 at the release, and back to 0 in AddAndFinish.
    if (m_nStep >= 2) m_nStep = 0;
    m_bFinished = 0;
}

void CLineOperator::EndTrack() {
    COperator::EndTrack();
    ++m_nStep;
    if (m_nStep >= 1) EndOperator(1);
}

// ---- Cut lines -----------------------------------------------------------------------------------

void CHCutLineOperator::SaveMoveData(CDPoint point) {
    // Both points are replaced, so the place of the press does not matter and the line follows the
    // pointer. On a page from x = 0 to 210, a pointer at (50, 80) gives (0, 80) to (210, 80). The
    // release comes through here too, so a click without a move still spans the page.
    CDRect page;
    if (m_pDoc) m_pDoc->GetPageRect(&page);
    m_StartPoint = CDPoint(page.left, point.y);
    m_EndPoint = CDPoint(page.right, point.y);
}

void CHCutLineOperator::OnDraw(CDC* dc) {
    DrawBand(dc, RGB(255, 0, 0));
}

void CHCutLineOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep == 0) return;
    XorPen pen(dc, PS_DASH, RGB(255, 0, 0));
    m_pView->m_DrawOutput.DrawLine(dc, clip, m_StartPoint, m_EndPoint);
}

void CHCutLineOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    // AddCutLine gets no direction: the vertical tool makes the same call, and the end points
    // alone tell the two apart.
    AddAndFinish(graphs->AddCutLine(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, &attr));
}

void CVCutLineOperator::SaveMoveData(CDPoint point) {
    CDRect page;
    if (m_pDoc) m_pDoc->GetPageRect(&page);
    // Shift and Control have no effect here, since the flags are not consulted.
    m_StartPoint = CDPoint(point.x, page.top);
    m_EndPoint = CDPoint(point.x, page.bottom);
}

void CVCutLineOperator::OnDraw(CDC* dc) {
    DrawBand(dc, RGB(0, 0, 0));
}

void CVCutLineOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep == 0) return;
    XorPen pen(dc, PS_DASH, RGB(255, 0, 0));
    m_pView->m_DrawOutput.DrawLine(dc, clip, m_StartPoint, m_EndPoint);
}

void CVCutLineOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    AddAndFinish(graphs->AddCutLine(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, &attr));
}
