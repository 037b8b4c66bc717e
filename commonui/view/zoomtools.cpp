/*
 * Changes the view's scale or position from a dragged rectangle, a click or the wheel, through the
 * view's Resetby methods. The Save methods only record points; EndTrack leads to EndOperator,
 * which needs m_bFinished and clears it before resetting the view, so a repeated call does nothing
 * until the flag is set again. The zoom-out and pan tools inherit the point handling of
 * CZoomIn2Operator and replace EndOperator.
 */
#include "commonui/view/zoomtools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"

namespace {

constexpr COLORREF kGreen = 65280;

} // namespace

// ---- Zoom window ---------------------------------------------------------------------------------

CZoomRectOperator::~CZoomRectOperator() {
    m_bTracking = 0;
}

void CZoomRectOperator::SaveDownData(CDPoint point) {
    m_StartPoint = m_EndPoint = point;
}

void CZoomRectOperator::SaveUpData(CDPoint point) {
    m_EndPoint = point;
}

void CZoomRectOperator::SaveMoveData(CDPoint point) {
    m_EndPoint = point;
}

void CZoomRectOperator::DrawBand(CDC* dc, COLORREF colour, int penStyle) {
    if (!dc || !m_pView) return;
    CRect box;
    if (dc->GetClipBox(&box) == NULLREGION || box.IsRectEmpty()) m_pView->GetClientRect(&box);
    CDRect clip = m_pView->m_DrawOutput.CPtoPP(box);
    clip.NormalizeRect();
    CPen pen(penStyle, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    // In this mode drawing the same rectangle again restores the pixels, so the band can be erased
    // without a repaint.
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    CDRect r(m_StartPoint.x, m_StartPoint.y, m_EndPoint.x, m_EndPoint.y);
    r.NormalizeRect();
    m_pView->m_DrawOutput.DrawRectangle(dc, clip, r);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

void CZoomRectOperator::OnDraw(CDC* dc) {
    DrawBand(dc, kGreen, PS_DASH);
}

void CZoomRectOperator::EndOperator(int) {
    // A click leaves both points equal, and such a rectangle has no extent to zoom onto.
    if (!m_bFinished || m_StartPoint == m_EndPoint || !m_pView) return;
    m_bFinished = 0;
    CDRect r(m_StartPoint.x, m_StartPoint.y, m_EndPoint.x, m_EndPoint.y);
    r.NormalizeRect();
    m_pView->ResetbyMaxRect(r);
}

void CZoomRectOperator::StartTrack() {
    COperator::StartTrack();
}

void CZoomRectOperator::EndTrack() {
    COperator::EndTrack();
    if (m_bFinished) EndOperator(1);
}

// ---- Zoom about a point --------------------------------------------------------------------------

CZoomIn2Operator::~CZoomIn2Operator() {
    m_bTracking = 0;
}

void CZoomIn2Operator::SaveDownData(CDPoint point) {
    m_Point = point;
}

void CZoomIn2Operator::SaveUpData(CDPoint point) {
    m_Point = point;
}

void CZoomIn2Operator::SaveMoveData(CDPoint point) {
    m_Point = point;
}

void CZoomIn2Operator::EndOperator(int) {
    if (!m_bFinished || !m_pView) return;
    m_bFinished = 0;
    m_pView->ResetbyPointFix(m_Point, m_pView->GetScale() / 2);
}

void CZoomIn2Operator::StartTrack() {
    COperator::StartTrack();
}

void CZoomIn2Operator::EndTrack() {
    COperator::EndTrack();
    // The call is virtual, so the zoom-out and pan tools reach their own EndOperator from here.
    EndOperator(1);
}

CZoomOut2Operator::~CZoomOut2Operator() {
    m_bTracking = 0;
}

void CZoomOut2Operator::EndOperator(int) {
    if (!m_bFinished || !m_pView) return;
    m_bFinished = 0;
    m_pView->ResetbyPointFix(m_Point, m_pView->GetScale() * 2);
}

// ---- Pan ---------------------------------------------------------------------------------------

CZoomMoveOperator::~CZoomMoveOperator() {
    m_bTracking = 0;
}

void CZoomMoveOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView) return;
    m_bFinished = 0;
    m_pView->ResetbyPointToCenter(m_Point);
}

void CZoomMoveOperator::OnMButtonDown(CShowView* view, UINT, CDPoint point) {
    if (!view) return;
    // Kept in client pixels: the page moves under the window with each wheel step, while this
    // reference stays at the same spot on the screen.
    const CPoint p = view->m_DrawOutput.PPtoCP(point);
    m_nMidX = p.x;
    m_nMidY = p.y;
}

int CZoomMoveOperator::OnMouseWheel(CShowView* view, UINT, short delta, CDPoint point) {
    if (!view) return 0;
    if (view != m_pView) SetViewAndDoc(view, m_pDoc);
    CDrawOutput& out = view->m_DrawOutput;
    CRect rc(0, 0, 0, 0);
    if (view->m_hWnd) view->GetClientRect(&rc);
    CDRect r = out.CPtoPP(rc);
    r.NormalizeRect();
    CDPoint k((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const CDPoint m = out.CPtoPP(CPoint(m_nMidX, m_nMidY));
    // Up on the screen is positive.
    const double vx = point.x - m.x, vy = -(point.y - m.y);
    if (std::sqrt(vx * vx + vy * vy) < out.CPtoPP(3)) return 0;
    // One wheel notch is a delta of 120: in a window 500 page units wide it moves 50, and -120
    // moves 50 the opposite way.
    const double sx = r.Width() * delta / 1200.0, sy = r.Height() * delta / 1200.0;
    // 0.4142 is the tangent of 22.5 degrees, which cuts the circle into eight equal sectors. An
    // offset of (10, 3) moves sideways only, since 4.142 is at least 3; (10, 5) fails both tests
    // and moves along both axes.
    if (std::fabs(vx) * 0.4142 >= std::fabs(vy)) {
        k.x += vx > 0 ? sx : -sx;
    } else if (std::fabs(vy) * 0.4142 >= std::fabs(vx)) {
        // Page y grows downwards, so a step up the screen lowers k.y.
        k.y += vy > 0 ? -sy : sy;
    } else {
        if (vx > 0) k.x += sx;
        if (vx < 0) k.x -= sx;
        if (vy > 0) k.y -= sy;
        if (vy < 0) k.y += sy;
    }
    view->ResetbyPointToCenter(k);
    return 1;
}
