/*
 * Draws ellipses by two routes, from the corners of a box and from a centre with two radii, each
 * with an optional rotation. Both tools count their progress in m_nStep, which decides what a drag
 * changes and what is painted. OnDraw shows the drag in progress as a dashed exclusive-or band,
 * and OnPaint shows the stages already finished. EndOperator adds the element with the larger
 * radius first and returns the step to 0 for the next figure.
 */
#include "commonui/view/ellipsetools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/dc.h"

using tooldraw::XorPen;

// ---- By corners ----------------------------------------------------------------------------------

void CEllipseOperator::GetEllipseParas(CDPoint& centre, double& a, double& b, double& base) const {
    // The absolute values make the drag direction irrelevant. Corners (0, 0) and (4, 10) give
    // centre (2, 5), a of 5, b of 2 and a quarter turn as base. Equal sides also take the quarter
    // turn, which does not show on a circle.
    const double w = std::fabs(m_EndPoint.x - m_StartPoint.x), h = std::fabs(m_EndPoint.y - m_StartPoint.y);
    if (h < w) {
        a = w / 2;
        b = h / 2;
        base = 0;
    } else {
        a = h / 2;
        b = w / 2;
        base = kToolQuarterTurn;
    }
    centre = CDPoint((m_StartPoint.x + m_EndPoint.x) / 2, (m_StartPoint.y + m_EndPoint.y) / 2);
}

void CEllipseOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_StartPoint == m_EndPoint) return;
    CDPoint c;
    double a, b, base;
    GetEllipseParas(c, a, b, base);
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawEllipse(dc, tooldraw::BandClip(m_pView, dc), c, a, b, base + m_SlantAngle);
}

void CEllipseOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || (m_nStep != 1 && m_nStep != 2) || m_StartPoint == m_EndPoint) return;
    CDPoint c;
    double a, b, base;
    GetEllipseParas(c, a, b, base);
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    // At step 1 only the box is settled, so the ellipse is painted upright; the slant counts from
    // step 2.
    m_pView->m_DrawOutput.DrawEllipse(dc, clip, c, a, b, m_nStep == 2 ? base + m_SlantAngle : base);
}

void CEllipseOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished) return;
    if (m_StartPoint == m_EndPoint) {
        // A click: nothing to add, and the next press starts a new rectangle (not a rotation).
        m_bFinished = 0;
        m_nStep = 0;
        m_SlantAngle = 0;
        tooldraw::Refresh(m_pView);
        return;
    }
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    // Set before COperator::EndOperator and cleared after it, for a figure ended before its
    // rotation was finished.
    if (m_nStep < 2) m_bEraseOnEnd = 1;
    CDPoint c;
    double a, b, base;
    GetEllipseParas(c, a, b, base);
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddEllipse(m_pView->GetCurrPage(), c, a, b, base + m_SlantAngle, &attr);
    COperator::EndOperator(1);
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CEllipseOperator::EndTrack() {
    // A click without a drag skips the rectangle tool's handling. m_bFinished is cleared after the
    // base call, so EndOperator has nothing to add and the step stays 0.
    if (m_nStep == 0 && m_StartPoint == m_EndPoint) {
        COperator::EndTrack();
        m_bFinished = 0;
        return;
    }
    CRectOperator::EndTrack();
}

// ---- By centre -----------------------------------------------------------------------------------

void CEllpCenterOperator::GetNormalEllipse(double& a, double& b, double& angle, bool withAngle) const {
    // The longer radius becomes a, and the quarter turn makes up for the swap. With m_RadiusX 3
    // and m_RadiusY 8 and no slant, the result is a of 8, b of 3 and a quarter turn.
    const double slant = withAngle ? m_SlantAngle : 0;
    if (m_RadiusX >= m_RadiusY) {
        a = m_RadiusX;
        b = m_RadiusY;
        angle = slant;
    } else {
        a = m_RadiusY;
        b = m_RadiusX;
        angle = slant + kToolQuarterTurn;
    }
}

// The first press fixes the centre, and later ones are measured from it. A radius is the plain
// distance, whatever the direction: centre (10, 10) and point (13, 14) give 5.
void CEllpCenterOperator::SaveDownData(CDPoint point) {
    if (m_nStep == 0) {
        m_Center = point;
        m_RadiusX = m_RadiusY = 0;
        m_SlantAngle = 0;
    } else if (m_nStep == 1) {
        m_RadiusY = (point - m_Center).GetLength();
    } else if (m_nStep == 2) {
        m_SlantAngle = 0;
        m_SlantAngle += std::atan2(point.y - m_Center.y, point.x - m_Center.x);
    }
}

void CEllpCenterOperator::SaveUpData(CDPoint point) {
    if (m_nStep == 0) {
        m_RadiusX = m_RadiusY = (point - m_Center).GetLength();
        m_SlantAngle = 0;
    } else if (m_nStep == 1) {
        m_RadiusY = (point - m_Center).GetLength();
    } else if (m_nStep == 2) {
        m_SlantAngle = std::atan2(point.y - m_Center.y, point.x - m_Center.x);
    }
}

void CEllpCenterOperator::SaveMoveData(CDPoint point) {
    // A move stores what a release at the same point would, so the band shows the figure that will
    // be kept.
    SaveUpData(point);
}

void CEllpCenterOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_nStep > 2) return;
    double a, b, angle;
    // Here the step names the drag in progress: 0 the circle, 1 the second radius, 2 the angle.
    // OnPaint runs one higher, because there it counts finished drags.
    GetNormalEllipse(a, b, angle, m_nStep == 2);
    if (m_nStep == 0) b = a = m_RadiusX, angle = 0;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawEllipse(dc, tooldraw::BandClip(m_pView, dc), m_Center, a, b, angle);
}

void CEllpCenterOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep < 1 || m_nStep > 3) return;
    double a, b, angle;
    GetNormalEllipse(a, b, angle, m_nStep == 3);
    if (m_nStep == 1) b = a = m_RadiusX, angle = 0;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawEllipse(dc, clip, m_Center, a, b, angle);
}

// Abandons the figure without adding an element; with the step at 0, the next press sets a new
// centre.
void CEllpCenterOperator::DropFigure() {
    m_bFinished = 0;
    m_bEraseOnEnd = 0;
    m_nStep = 0;
    m_RadiusX = m_RadiusY = m_SlantAngle = 0;
    tooldraw::Refresh(m_pView);
}

void CEllpCenterOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished) return;
    double a, b, angle;
    GetNormalEllipse(a, b, angle, true);
    // m_RadiusY is left out because a second press may already have changed it.
    if (m_nStep <= 1) b = a = m_RadiusX, angle = 0; // the circle of the first drag
    // Written as a negation so that a NaN radius is dropped too.
    if (!(b >= kToolMinRadius) || !std::isfinite(a) || !std::isfinite(angle)) {
        DropFigure();
        return;
    }
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    if (m_nStep < 3) m_bEraseOnEnd = 1;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddEllipse(m_pView->GetCurrPage(), m_Center, a, b, angle, &attr);
    COperator::EndOperator(1);
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CEllpCenterOperator::StartOperator() {
    m_RadiusX = m_RadiusY = m_SlantAngle = 0;
    m_nStep = 0;
}

void CEllpCenterOperator::StartTrack() {
    COperator::StartTrack();
    if (m_nStep >= 3) m_nStep = 0;
}

void CEllpCenterOperator::EndTrack() {
    COperator::EndTrack();
    if (m_nStep == 0 && !(m_RadiusX >= kToolMinRadius)) {
        // No circle: the next press places a new centre.
        m_bFinished = 0;
        return;
    }
    ++m_nStep;
    // With a nonzero m_nRotateStyle the second drag completes an unrotated ellipse; otherwise a
    // third drag sets the angle first.
    if ((m_nRotateStyle != 0 && m_nStep >= 2) || m_nStep >= 3) EndOperator(1);
}

// Completes the figure without the remaining drags. From step 1 with radius 5, m_RadiusY becomes
// 5, the step goes to 2 and then 3, and EndOperator adds a circle of radius 5. m_bEraseOnEnd is
// set here because EndOperator sets it only below step 3.
void CEllpCenterOperator::JumpTrack() {
    if (m_bTracking || m_nStep == 0) return;
    if (m_nStep == 1) {
        m_RadiusY = m_RadiusX;
        m_SlantAngle = 0;
        m_bEraseOnEnd = 1;
        m_nStep = 2;
    } else if (m_nStep == 2) {
        m_SlantAngle = 0;
        m_bEraseOnEnd = 1;
        m_nStep = 3;
    }
    ++m_nStep;
    if (m_nStep >= 2) EndOperator(1);
}
