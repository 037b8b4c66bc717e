/*
 * Builds a circle, or an arc, pie or chord on such a circle, from two drags and adds it to the
 * graph set. m_nStep counts the finished drags and decides which points the Save methods write and
 * which circle StageCircle returns. OnDraw shows the drag in progress and OnPaint the finished
 * ones. EndTrack raises the step and at 2 calls EndOperator, which adds the figure and returns the
 * step to 0. StartTrack has to run before SaveDownData, because at step 2 the Save methods store
 * nothing.
 */
#include "commonui/view/threepointtools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "geombase/ellipse.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/figurebuild.h"

using tooldraw::XorPen;

namespace {

// Nearly collinear points can give a huge or non-finite circle, so this test stands before both
// drawing and adding.
bool Usable(CDPoint c, double r) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(r) && r >= kToolMinRadius;
}

} // namespace

// ---- Circle --------------------------------------------------------------------------------------

void CEllp3PtOperator::GetEllipseParas(const CDPoint* points, CDPoint& centre, double& radius) const {
    // Zero fails Usable, so the figure is dropped if the call below leaves the radius unset.
    radius = 0;
    GetCircleCenterbyPassPoints(points, centre, radius);
}

void CEllp3PtOperator::DiameterCircle(CDPoint& centre, double& radius) const {
    // For p1 (0,0) and p2 (6,8) the centre is (3,4) and the radius 5.
    centre =
        CDPoint((m_PassPoints[0].x + m_PassPoints[1].x) / 2, (m_PassPoints[0].y + m_PassPoints[1].y) / 2);
    radius = (centre - m_PassPoints[0]).GetLength();
}

void CEllp3PtOperator::StageCircle(bool threePoint, CDPoint& centre, double& radius) const {
    if (threePoint)
        GetEllipseParas(m_PassPoints, centre, radius);
    else
        DiameterCircle(centre, radius);
}

int CEllp3PtOperator::GetDirection(CDPoint centre, double radius) const {
    // Until the second drag is finished the ends lie on a diameter, so either direction gives a
    // half circle and 1 is a fixed choice. After it, p2 is tested against the arc from p1 to p3 in
    // direction 1, and a failed test selects 0.
    if (m_nStep < 2) return 1;
    return IsRealInterPointOfCircleLine(m_PassPoints[1], centre, radius, m_PassPoints[0], m_PassPoints[2], 1)
               ? 1
               : 0;
}

void CEllp3PtOperator::SaveDownData(CDPoint point) {
    if (m_nStep == 0)
        m_PassPoints[0] = m_PassPoints[1] = m_PassPoints[2] = point;
    else if (m_nStep == 1)
        m_PassPoints[2] = point;
}

void CEllp3PtOperator::SaveMoveData(CDPoint point) {
    // p3 follows p2 through the first drag, so that GetStartEndPoint, which returns p3 from step 1
    // on, still ends the half circle at p2.
    if (m_nStep == 0)
        m_PassPoints[1] = m_PassPoints[2] = point;
    else if (m_nStep == 1)
        m_PassPoints[2] = point;
}

void CEllp3PtOperator::SaveUpData(CDPoint point) {
    SaveMoveData(point);
}

void CEllp3PtOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_nStep > 1) return;
    CDPoint c;
    double r;
    StageCircle(m_nStep == 1, c, r);
    if (!Usable(c, r)) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawEllipse(dc, tooldraw::BandClip(m_pView, dc), c, r, r, 0);
}

void CEllp3PtOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep < 1 || m_nStep > 2) return;
    CDPoint c;
    double r;
    // EndTrack has already raised the step, so the test is one higher than in OnDraw: step 1
    // repaints the diameter circle, step 2 the one through three points.
    StageCircle(m_nStep == 2, c, r);
    if (!Usable(c, r)) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawEllipse(dc, clip, c, r, r, 0);
}

void CEllp3PtOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished || m_nStep == 0) return;
    if (m_nStep < 2) m_bEraseOnEnd = 1;
    CDPoint c;
    double r;
    StageCircle(m_nStep >= 2, c, r);
    if (!Usable(c, r)) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddEllipse(m_pView->GetCurrPage(), c, r, r, 0, &attr);
    // The base call comes before the resets, so it still runs with the final step and erase flag.
    COperator::EndOperator(1);
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CEllp3PtOperator::StartOperator() {
    m_nStep = 0;
}

void CEllp3PtOperator::StartTrack() {
    COperator::StartTrack();
    // Step 2 is left over when EndOperator returned early; going back to 0 makes this drag the
    // first of a new figure.
    if (m_nStep > 1) m_nStep = 0;
    if (m_nStep == 0) m_bEraseOnEnd = 0;
}

void CEllp3PtOperator::EndTrack() {
    COperator::EndTrack();
    ++m_nStep;
    if (m_nStep >= 2) EndOperator(1);
}

void CEllp3PtOperator::JumpTrack() {
    if (m_bTracking || m_nStep != 1) return;
    m_bEraseOnEnd = 1;
    // The midpoint puts p3 on the line p1-p2, so this relies on GetEllipseParas giving the
    // diameter circle for collinear points; (0,0) and (4,0) give p3 (2,0).
    m_PassPoints[2] =
        CDPoint((m_PassPoints[0].x + m_PassPoints[1].x) / 2, (m_PassPoints[0].y + m_PassPoints[1].y) / 2);
    ++m_nStep;
    EndOperator(1);
    // A circle too small to add leaves the tool waiting for a new first drag.
    if (m_nStep != 0) tooldraw::Refresh(m_pView);
}

// ---- Arc, pie and chord --------------------------------------------------------------------------

void CArc3PtOperator::GetStartEndPoint(CDPoint& start, CDPoint& end, int) const {
    start = m_PassPoints[0];
    end = m_nStep == 0 ? m_PassPoints[1] : m_PassPoints[2];
}

void CArc3PtOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_nStep > 1) return;
    CDPoint c, start, end;
    double r;
    StageCircle(m_nStep == 1, c, r);
    if (!Usable(c, r)) return;
    GetStartEndPoint(start, end, 1);
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawEllipseArc(dc, tooldraw::BandClip(m_pView, dc), c, r, r, 0, start, end);
}

void CArc3PtOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep < 1 || m_nStep > 2) return;
    CDPoint c, start, end;
    double r;
    StageCircle(m_nStep == 2, c, r);
    if (!Usable(c, r)) return;
    GetStartEndPoint(start, end, 1);
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawEllipseArc(dc, clip, c, r, r, 0, start, end);
    // The straight edges are drawn here and not in OnDraw, so the band of a pie or chord shows its
    // arc alone.
    DrawLine(dc, clip);
}

void CArc3PtOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished || m_nStep == 0) return;
    if (m_nStep < 2) m_bEraseOnEnd = 1;
    CDPoint c, start, end;
    double r;
    StageCircle(m_nStep >= 2, c, r);
    if (!Usable(c, r)) return;
    GetStartEndPoint(start, end, 1);
    const int direction = GetDirection(c, r);
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex =
        graphs->AddArc(m_pView->GetCurrPage(), c, r, r, 0, start, end, ArcKind(), direction, &attr);
    COperator::EndOperator(1);
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CArc3PtOperator::JumpTrack() {
    if (m_bTracking || m_nStep != 1) return;
    // The figure of the first drag as it stands, as an end from outside adds it.
    EndOperator(1);
    // EndOperator zeroes the step after adding, so any other value means that nothing was added.
    if (m_nStep != 0) {
        m_nStep = 2; // too small: the next press starts again
        tooldraw::Refresh(m_pView);
    }
}

void CFan3PtOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, start, end;
    double r;
    // At step 1 p2 and p3 coincide, so the centre depends on the diameter circle being returned
    // for coincident points. OnPaint has already checked m_pView.
    GetEllipseParas(m_PassPoints, c, r);
    GetStartEndPoint(start, end, 1);
    m_pView->m_DrawOutput.DrawLine(dc, clip, c, start);
    m_pView->m_DrawOutput.DrawLine(dc, clip, c, end);
}

void CBow3PtOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint start, end;
    GetStartEndPoint(start, end, 1);
    m_pView->m_DrawOutput.DrawLine(dc, clip, start, end);
}
