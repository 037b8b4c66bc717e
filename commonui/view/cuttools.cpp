/*
 * Turns the finished figure of a drawing tool into a cut of the selected elements. Each
 * EndOperator checks the figure, copies its points, radii and angle into locals, resets the tool
 * and hands RunCut a lambda holding the one cut call that differs between tools. The lambdas must
 * use the copies, because the members are already reset when RunCut calls them. Clearing
 * m_bFinished before the cut also makes a repeated EndOperator return at Ready.
 */
#include "commonui/view/cuttools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paint.h"

namespace {

bool Finite(CDPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The sequence every cut shares: modified mark, one undo step around the drawing's cut, the
// view's bitmaps rebuilt for the old selection's rectangle and redrawn.
template <class Cut> void RunCut(COperator& tool, Cut&& cut) {
    CShowView* view = tool.m_pView;
    CSingleEleDoc* doc = tool.m_pDoc;
    CDPoint origin = view->GetClientOrg();
    const double scale = view->GetScale();
    // Read before the cut, which can change the selection and with it this rectangle; the repaint
    // must cover the area the old selection took.
    CDRect old = doc->m_drawBook.GetAllSlctRectOut();
    doc->SetModifiedFlag(1);
    doc->m_undoRedo.StartANewUndo(origin, scale);
    cut(doc->m_drawBook, view->GetCurrPage());
    doc->m_undoRedo.EndANewUndo();
    view->PrepareUnSlctBmp(&old);
    view->PrepareSlctBmp();
    if (view->m_hWnd) {
        CClientDC dc(view);
        view->Redraw(&dc);
    }
}

bool Ready(const COperator& tool) {
    return tool.m_pView && tool.m_pDoc && tool.m_bFinished;
}

} // namespace

void CLineCutOperator::EndOperator(int) {
    if (!Ready(*this)) return;
    CDPoint a = m_StartPoint, b = m_EndPoint;
    // The tool is reset first: the view's redraw after the cut paints the tool's state.
    m_bFinished = 0;
    m_EndPoint = m_StartPoint;
    m_nStep = 0;
    RunCut(*this, [&](CDrawBook& book, int page) { book.CutSelByLine(page, a, b); });
}

void CRectCutOperator::EndOperator(int) {
    if (!Ready(*this) || m_StartPoint == m_EndPoint) return;
    if (!std::isfinite(m_SlantAngle)) return;
    CDPoint a = m_StartPoint, b = m_EndPoint;
    const double angle = m_SlantAngle;
    m_bFinished = 0;
    m_SlantAngle = 0;
    m_nStep = 0;
    RunCut(*this, [&](CDrawBook& book, int page) { book.CutSelByRect(page, a, b, angle); });
}

void CEllipseCutOperator::EndOperator(int) {
    if (!Ready(*this) || m_StartPoint == m_EndPoint) return;
    CDPoint c;
    double a, b, base;
    GetEllipseParas(c, a, b, base);
    const double angle = base + m_SlantAngle;
    // This check comes before the reset, so a figure that is not finite leaves the tool as it was.
    if (!Finite(c) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(angle)) return;
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bFinished = 0;
    RunCut(*this, [&](CDrawBook& book, int page) { book.CutSelByEllipse(page, c, a, b, angle); });
}

void CEllpCenterCutOperator::EndOperator(int) {
    if (!Ready(*this)) return;
    double a, b, angle;
    GetNormalEllipse(a, b, angle, true);
    // After the first drag only the circle is fixed, as the drawing tool adds it.
    if (m_nStep <= 1) b = a = m_RadiusX, angle = 0;
    // b is the smaller radius, so testing it covers both. The negated comparison also catches a
    // NaN, which a plain b < kToolMinRadius would let through.
    if (!(b >= kToolMinRadius) || !std::isfinite(a) || !std::isfinite(angle) || !Finite(m_Center)) {
        DropFigure();
        return;
    }
    CDPoint centre = m_Center;
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bFinished = 0;
    RunCut(*this, [&](CDrawBook& book, int page) { book.CutSelByEllipse(page, centre, a, b, angle); });
}

void CEllp3PtCutOperator::EndOperator(int) {
    if (!Ready(*this) || m_nStep == 0) return;
    CDPoint c;
    double r;
    StageCircle(m_nStep >= 2, c, r);
    if (!Finite(c) || !std::isfinite(r) || r < kToolMinRadius) return;
    m_nStep = 0;
    m_bFinished = 0;
    // A circle is cut as an ellipse with equal radii, so its angle can be 0.
    RunCut(*this, [&](CDrawBook& book, int page) { book.CutSelByEllipse(page, c, r, r, 0); });
}
