/*
 * Turns one drag into a circular arc, pie or chord and previews it on the way. GetArcParas derives
 * the circle and a direction flag from the two drag points, and GetRealStartEndPoint orders the
 * arc's ends by that flag. Preview and EndOperator both go through this pair, so the stored figure
 * matches the one drawn. The pie and chord classes differ from the plain arc only in the straight
 * lines of DrawLine and in ArcKind.
 */
#include "commonui/view/quickarctools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "geombase/ellipse.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/figurebuild.h"

using tooldraw::XorPen;

int CArcQuickRectOperator::GetArcParas(CDPoint& centre, double& radius) const {
    const CDPoint p1 = m_StartPoint, p2 = m_EndPoint;
    // Both arc ends lie at the y of the drag's start. A drag from (0, 0) to (4, 1) gives (0, 0),
    // (2, 1) and (4, 0), hence centre (2, -1.5) and radius 2.5.
    const CDPoint q[3] = {p1, CDPoint((p1.x + p2.x) / 2, p2.y), CDPoint(p2.x, p1.y)};
    radius = 0;
    GetCircleCenterbyPassPoints(q, centre, radius);
    return IsRealInterPointOfCircleLine(q[1], centre, radius, q[0], q[2], 1) ? 1 : 0;
}

void CArcQuickRectOperator::GetRealStartEndPoint(CDPoint& start, CDPoint& end, int direction) const {
    start = m_StartPoint;
    end = CDPoint(m_EndPoint.x, m_StartPoint.y);
    // Exchanging the ends selects the other of the two arcs they cut from the circle.
    if (direction == 0) std::swap(start, end);
}

bool CArcQuickRectOperator::IsValid() const {
    return std::fabs(m_StartPoint.y - m_EndPoint.y) >= kToolMinRadius &&
           std::fabs(m_StartPoint.x - m_EndPoint.x) >= kToolMinRadius;
}

void CArcQuickRectOperator::DrawArc(CDC* dc, const CDRect& clip) {
    if (m_nStep > 1) return;
    CDPoint c, start, end;
    double r;
    // The nested call runs first and fills c and r, which the drawing below needs.
    GetRealStartEndPoint(start, end, GetArcParas(c, r));
    m_pView->m_DrawOutput.DrawEllipseArc(dc, clip, c, r, r, 0, start, end);
    DrawLine(dc, clip);
}

void CArcQuickRectOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || !IsValid()) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    DrawArc(dc, tooldraw::BandClip(m_pView, dc));
}

void CArcQuickRectOperator::OnPaint(CDC* dc, CDRect) {
    if (!dc || !m_pView || !IsValid() || m_StartPoint == m_EndPoint) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    DrawArc(dc, tooldraw::BandClip(m_pView, dc));
}

void CArcQuickRectOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished || !IsValid()) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    if (m_nStep < 2) m_bEraseOnEnd = 1;
    CDPoint c, start, end;
    double r;
    GetRealStartEndPoint(start, end, GetArcParas(c, r));
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddArc(m_pView->GetCurrPage(), c, r, r, 0, start, end, ArcKind(), 1, &attr);
    COperator::EndOperator(1);
    m_bEraseOnEnd = 0;
    m_nStep = 0;
    m_bFinished = 0;
    // Equal points fail IsValid, so OnDraw and OnPaint show nothing until the next drag spans a
    // rectangle.
    m_StartPoint = m_EndPoint;
}

void CFanQuickRectOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, start, end;
    double r;
    GetRealStartEndPoint(start, end, GetArcParas(c, r));
    m_pView->m_DrawOutput.DrawLine(dc, clip, start, c);
    m_pView->m_DrawOutput.DrawLine(dc, clip, c, end);
}

void CBowQuickRectOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, start, end;
    double r;
    GetRealStartEndPoint(start, end, GetArcParas(c, r));
    m_pView->m_DrawOutput.DrawLine(dc, clip, start, end);
}
