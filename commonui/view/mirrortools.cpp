/*
 * Turns a mirror or rotate drag into a 3x3 matrix and applies such a matrix to the selection. The
 * tools do not change the drawing themselves: their EndOperator sends the matrix and the copy flag
 * to the view's window. ApplySelectionTransform makes the change to the drawing book, inside one
 * undo step, and redraws. Both ends refuse a matrix with an infinite or NaN entry.
 */
#include "commonui/view/mirrortools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "commonui/view/viewmessages.h"
#include "geombase/matric.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"

namespace {

constexpr double kFullTurn = 6.2831853;

bool Finite(const CMatric& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m.GetData(r, c))) return false;
    return true;
}

// The message carries a pointer to the caller's local matrix. That works because SendMessage
// returns only after the handler has finished; a posted message would outlive the matrix.
void SendTransform(CShowView* view, int copy, CMatric& matrix) {
    if (!view || !view->m_hWnd || !Finite(matrix)) return;
    ::SendMessage(view->m_hWnd, WM_SELECTIONTRANSFORMED, WPARAM(copy), reinterpret_cast<LPARAM>(&matrix));
}

} // namespace

void CMirrorOperator::SaveMoveData(CDPoint point) {
    // Status 0 gives a horizontal axis and 1 a vertical one, each as long as m_RectOut; otherwise
    // the axis runs from the press to the pointer. With m_RectOut from x = 10 to 60, status 0 and
    // the pointer at (30, 25), it is (10, 25) to (60, 25).
    switch (m_MirrorStatus) {
    case 0:
        m_StartPoint = CDPoint(m_RectOut.left, point.y);
        m_EndPoint = CDPoint(m_RectOut.right, point.y);
        break;
    case 1:
        m_StartPoint = CDPoint(point.x, m_RectOut.top);
        m_EndPoint = CDPoint(point.x, m_RectOut.bottom);
        break;
    default:
        m_EndPoint = point;
        break;
    }
}

void CMirrorOperator::EndOperator(int) {
    if (!m_bFinished) return;
    m_bFinished = 0;
    m_nStep = 0;
    CMatric m = GetMirrorMatric(m_StartPoint, m_EndPoint);
    SendTransform(m_pView, m_CopyStatus, m);
}

void CRotateOperator::SetInitRing(const CRingArray& rings) {
    m_InitRing.RemoveAll();
    m_InitRing.Add(rings);
}

void CRotateOperator::SaveMoveData(CDPoint point) {
    m_EndPoint = point;
    // Shift wins when both keys are held, so the end does not collapse onto the start as it does
    // in the line tool.
    if (m_nFlags & kToolShift)
        m_EndPoint.y = m_StartPoint.y;
    else if (m_nFlags & kToolControl)
        m_EndPoint.x = m_StartPoint.x;
}

CMatric CRotateOperator::GetMatric() const {
    const double theta = (m_EndPoint - m_StartPoint).GetAngle();
    // Turning by a full turn less theta equals turning by minus theta: a drag angle of 1.5707963
    // gives 4.712389.
    return GetRotateMatric(m_StartPoint, kFullTurn - theta);
}

void AddTransformedBox(CRingArray& rings, const CDRect& box, const CMatric& matrix) {
    // Only the new box is transformed, not the rings already collected. As a ring it can tilt,
    // which a CDRect could not.
    CRingArray one;
    one.Add(box, nullptr);
    one.Change2Dimision(&matrix);
    rings.Add(one);
}

void CRotateOperator::OnDraw(CDC* dc) {
    // Equal points give no direction to turn to, so no box is drawn.
    if (!dc || !m_pView || m_nStep == 0 || m_StartPoint == m_EndPoint) return;
    if (m_InitRing.GetRingNumbers() <= 0) return;
    CRingArray box;
    AddTransformedBox(box, m_InitRing.GetOutRect(), GetMatric());
    tooldraw::XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    CDrawOutput& out = m_pView->m_DrawOutput;
    out.DrawRing(dc, tooldraw::BandClip(m_pView, dc), box);
    out.DrawOut(dc);
}

void CRotateOperator::EndOperator(int) {
    if (!m_bFinished) return;
    m_bFinished = 0;
    // Cleared before sending, so an OnDraw during the handler returns at once.
    m_nStep = 0;
    CMatric m = GetMatric();
    SendTransform(m_pView, m_CopyStatus, m);
    // The kept outline follows the rotation, so the next drag starts from the turned shape.
    m_InitRing.Change2Dimision(&m);
}

int ApplySelectionTransform(CShowView& view, CSingleEleDoc& doc, const CMatric& matrix, int copy) {
    CDrawBook& book = doc.m_drawBook;
    if (book.GetSelEleNumbers() == 0 || !Finite(matrix)) return 0;
    // Taken before the transform, since afterwards the selection's old extent could no longer be
    // asked for.
    CDRect old = book.GetAllSlctRectOut();
    doc.SetModifiedFlag(1);
    CDPoint origin = view.GetClientOrg();
    doc.m_undoRedo.StartANewUndo(origin, view.GetScale());
    // Trans2DimSelected takes a non-const pointer, so it gets a copy.
    CMatric m = matrix;
    book.Trans2DimSelected(&m, copy, view.GetCurrPage());
    doc.m_undoRedo.EndANewUndo();
    if (copy) view.PrepareUnSlctBmp(&old);
    view.PrepareSlctBmp();
    if (view.m_hWnd) {
        CClientDC dc(&view);
        view.Redraw(&dc);
    }
    return 1;
}
