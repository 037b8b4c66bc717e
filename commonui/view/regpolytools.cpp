/*
 * Turns mouse drags into regular polygons, stars and spirals built around a centre. The press
 * stores the centre, moves rewrite the second point, and the drawing methods use the same stored
 * points that EndOperator later hands to the graph set. EndOperator does nothing until m_bFinished
 * is set; after a figure is added, FinishFigure resets the points and the step so the next drag
 * starts afresh. The star uses m_nStep to tell its corner drag from its inner radius drag. A
 * setter that refuses a value leaves the tool as it was.
 */
#include "commonui/view/regpolytools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/ringarray.h"

using tooldraw::XorPen;

// ---- Regular polygon -----------------------------------------------------------------------------

int CRegPolygonOperator::SetEdgeNumber(int count) {
    if (count < 3 || count > kMaxToolCorners) return 0;
    m_EdgeNumber = count;
    return 1;
}

int CRegPolygonOperator::SetRadius(double radius) {
    // NaN passes this test but fails the comparison with 0 below, which is how it ends up as 1.0.
    if (std::isinf(radius)) return 0;
    m_Radius = radius > 0 ? radius : 1.0;
    m_RadiusFixed = 1;
    return 1;
}

int CRegPolygonOperator::SetStartAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    m_AngleFixed = 1;
    // The angle is kept in radians for cos and sin: 90 degrees is stored as about 1.5708.
    m_StartAngle = degrees * 3.14159265 / 180;
    return 1;
}

// Works from the centre stored by the press. With neither value fixed the corner is the pointer
// itself; otherwise the pointer supplies just the part that is still free.
void CRegPolygonOperator::PlaceCorner(CDPoint point) {
    m_EndPoint = point;
    const double d = (point - m_StartPoint).GetLength();
    if (m_RadiusFixed && m_AngleFixed) {
        // With radius and angle both fixed, nothing is left to choose but the place, so the
        // pointer becomes the centre.
        m_StartPoint = point;
        m_EndPoint = CDPoint(m_StartPoint.x + m_Radius * std::cos(m_StartAngle),
                             m_StartPoint.y + m_Radius * std::sin(m_StartAngle));
    } else if (m_RadiusFixed) {
        // A pointer on the centre gives no direction and would divide by almost zero, so the
        // corner goes along positive x. Otherwise the offset is scaled to the radius: centre
        // (0,0), radius 5 and pointer (6,8) give d = 10 and the corner (3,4).
        if (d < 0.00001)
            m_EndPoint = CDPoint(m_StartPoint.x + m_Radius, m_StartPoint.y);
        else
            m_EndPoint = CDPoint(m_StartPoint.x + m_Radius * (point.x - m_StartPoint.x) / d,
                                 m_StartPoint.y + m_Radius * (point.y - m_StartPoint.y) / d);
    } else if (m_AngleFixed) {
        // The pointer's distance is kept and its direction dropped: centre (0,0), angle 0 and
        // pointer (3,4) give the corner (5,0).
        m_EndPoint =
            CDPoint(m_StartPoint.x + d * std::cos(m_StartAngle), m_StartPoint.y + d * std::sin(m_StartAngle));
    }
}

void CRegPolygonOperator::SaveDownData(CDPoint point) {
    m_StartPoint = m_EndPoint = point;
}

void CRegPolygonOperator::SaveMoveData(CDPoint point) {
    PlaceCorner(point);
}

void CRegPolygonOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawRegPolygon(dc, tooldraw::BandClip(m_pView, dc), m_StartPoint, m_EndPoint,
                                         m_EdgeNumber);
}

void CRegPolygonOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep == 0) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawRegPolygon(dc, clip, m_StartPoint, m_EndPoint, m_EdgeNumber);
}

void CRegPolygonOperator::FinishFigure(int graph) {
    // The index is stored before the base class ends the operation, so it is already the new
    // figure's at that point.
    m_nGraphIndex = graph;
    COperator::EndOperator(1);
    // Clearing the flag makes a repeated EndOperator return at its first test, so the figure is
    // not added twice.
    m_bFinished = 0;
    m_EndPoint = m_StartPoint;
    m_nStep = 0;
}

void CRegPolygonOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    // The argument is evaluated before FinishFigure runs, so the graph set receives the points
    // before they are reset.
    FinishFigure(
        graphs->AddRegularPolygon(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, m_EdgeNumber, &attr));
}

// ---- Star ----------------------------------------------------------------------------------------

int CStarOperator::SetInnerRadius(double radius) {
    if (!std::isfinite(radius)) return 0;
    m_InnerRadius = radius;
    m_InnerRadiusFixed = 1;
    return 1;
}

void CStarOperator::SaveDownData(CDPoint point) {
    // The second press starts the inner radius drag and must not move the centre or the corner
    // already placed.
    if (m_nStep == 0) m_StartPoint = m_EndPoint = point;
}

void CStarOperator::SaveMoveData(CDPoint point) {
    if (m_nStep == 0) {
        PlaceCorner(point);
        // Half the outer radius gives a star to show during the first drag: a corner 10 from the
        // centre gives 5. It is measured after PlaceCorner, so a fixed outer radius counts.
        if (!m_InnerRadiusFixed) m_InnerRadius = (m_EndPoint - m_StartPoint).GetLength() / 2;
    } else if (!m_InnerRadiusFixed) {
        m_InnerRadius = (point - m_StartPoint).GetLength();
    }
}

void CStarOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawStar(dc, tooldraw::BandClip(m_pView, dc), m_StartPoint, m_EndPoint,
                                   m_EdgeNumber, m_InnerRadius);
}

void CStarOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep == 0) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawStar(dc, clip, m_StartPoint, m_EndPoint, m_EdgeNumber, m_InnerRadius);
}

void CStarOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    FinishFigure(graphs->AddStar(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, m_EdgeNumber, &attr,
                                 m_InnerRadius));
}

void CStarOperator::StartTrack() {
    COperator::StartTrack();
    // Step 1 is kept because it means the second drag is starting. A higher step is left over when
    // EndOperator returned without adding a star.
    if (m_nStep > 1) m_nStep = 0;
    m_bFinished = 0;
}

void CStarOperator::EndTrack() {
    COperator::EndTrack();
    ++m_nStep;
    // A free inner radius needs two releases: the first makes the step 1 and waits, the second
    // makes it 2 and ends. With a fixed one the first release ends the figure.
    if ((m_InnerRadiusFixed && m_nStep > 0) || m_nStep > 1) EndOperator(1);
}

// ---- Spiral --------------------------------------------------------------------------------------

int CSpiralOperator::SetSpiralParas(double turns, int kind, double rate) {
    if (!std::isfinite(turns) || !std::isfinite(rate) || !(turns > 0) || turns > kMaxSpiralTurns) return 0;
    m_Turns = turns;
    m_SpiralKind = kind;
    m_SpiralRate = rate;
    return 1;
}

void CSpiralOperator::SaveDownData(CDPoint point) {
    if (m_nStep == 0) m_StartPoint = m_EndPoint = point;
}

void CSpiralOperator::SaveMoveData(CDPoint point) {
    // The pointer is taken as it is; a fixed radius or angle has no effect on a spiral.
    m_EndPoint = point;
}

// Builds the ring with the same arguments as EndOperator, so the preview matches the added figure.
// Callers must have checked m_pView.
void CSpiralOperator::DrawSpiral(CDC* dc, const CDRect& clip) {
    CRingArray rings;
    rings.AddSpiral(m_SpiralKind, m_Turns, m_SpiralRate, m_StartPoint, m_EndPoint);
    if (rings.GetRingNumbers() == 0) return;
    m_pView->m_DrawOutput.DrawRing(dc, clip, rings);
    m_pView->m_DrawOutput.DrawOut(dc);
}

void CSpiralOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    DrawSpiral(dc, tooldraw::BandClip(m_pView, dc));
}

void CSpiralOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    DrawSpiral(dc, clip);
}

void CSpiralOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    CRingArray rings;
    rings.AddSpiral(m_SpiralKind, m_Turns, m_SpiralRate, m_StartPoint, m_EndPoint);
    if (rings.GetRingNumbers() == 0) {
        // A click has no spiral to add.
        m_bFinished = 0;
        // The same reset as in FinishFigure, but without the base EndOperator, since nothing was
        // added.
        m_EndPoint = m_StartPoint;
        m_nStep = 0;
        return;
    }
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    FinishFigure(graphs->AddRingArray(m_pView->GetCurrPage(), rings, box, &attr, 1));
}

void CSpiralOperator::StartTrack() {
    COperator::StartTrack();
    // One drag completes a spiral, so any leftover step is cleared; otherwise SaveDownData would
    // ignore the press and keep the old centre.
    if (m_nStep > 0) m_nStep = 0;
    m_bFinished = 0;
}
