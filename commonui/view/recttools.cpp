/*
 * Places plain and rounded rectangles in stages, with m_nStep telling which value the pointer
 * sets. Stage 0 drags the corners; a rounded rectangle then takes its radius, and the slant comes
 * last unless m_nRotateStyle leaves it out. EndTrack moves to the next stage after a drag,
 * JumpTrack skips a stage with its default value, and EndOperator stores the figure and returns to
 * stage 0. OnDraw shows the dashed band and OnPaint the solid placed figure, both with a pen that
 * removes a figure when it is drawn a second time.
 */
#include "commonui/view/recttools.h"

#include <algorithm>
#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/paint.h"

namespace {

// Selects a 1-pixel pen and R2_NOTXORPEN for as long as it lives.
class XorPen {
public:
    // With R2_NOTXORPEN a second identical drawing restores the pixels, so erasing needs exactly
    // the same geometry, pen style and colour as the first.
    XorPen(CDC* dc, int style, COLORREF colour) : m_dc(dc), m_pen(style, 1, colour) {
        m_old = dc->SelectObject(&m_pen);
        m_rop = dc->SetROP2(R2_NOTXORPEN);
    }
    // The old pen must be back in the context before m_pen is destroyed, which happens right after
    // this body.
    ~XorPen() {
        m_dc->SetROP2(m_rop);
        m_dc->SelectObject(m_old);
    }
    // A copy would restore the context a second time.
    XorPen(const XorPen&) = delete;
    XorPen& operator=(const XorPen&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
    int m_rop;
};

// Accepts a drag in any direction: (5, 8) and (1, 2) give left 1, top 2, right 5, bottom 8.
CDRect Spanned(CDPoint a, CDPoint b) {
    CDRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

} // namespace

// ---- Rectangle -----------------------------------------------------------------------------------

void CRectOperator::SetEndPoint(CDPoint point) {
    m_EndPoint = point;
    if (!(m_nFlags & kToolShift)) return;
    // With Shift the width sets the side and the pointer only chooses up or down: from (0, 0), a
    // pointer at (5, -2) gives the corner (5, -5).
    const double side = std::fabs(m_EndPoint.x - m_StartPoint.x);
    m_EndPoint.y = point.y > m_StartPoint.y ? m_StartPoint.y + side : m_StartPoint.y - side;
}

void CRectOperator::SetAngle(CDPoint point) {
    const double mx = (m_StartPoint.x + m_EndPoint.x) / 2, my = (m_StartPoint.y + m_EndPoint.y) / 2;
    // The angle, in radians, of the line from the rectangle's middle to the pointer. For corners
    // (0, 0) and (4, 2) the middle is (2, 1), and a pointer at (2, 5) gives a quarter turn.
    m_SlantAngle = std::atan2(point.y - my, point.x - mx);
}

CDRect CRectOperator::BandClip(CDC* dc) const {
    CRect box;
    // Without a usable clip box the client area serves as the clip instead.
    if (dc->GetClipBox(&box) == NULLREGION || box.IsRectEmpty()) return ClientClip();
    CDRect clip = m_pView->m_DrawOutput.CPtoPP(box);
    clip.NormalizeRect();
    return clip;
}

void CRectOperator::SaveDownData(CDPoint point) {
    if (m_nStep == 0)
        m_StartPoint = m_EndPoint = point;
    else if (m_nStep == 1)
        SetAngle(point);
}

void CRectOperator::SaveMoveData(CDPoint point) {
    if (m_nStep == 0)
        SetEndPoint(point);
    else if (m_nStep == 1)
        SetAngle(point);
}

void CRectOperator::SaveUpData(CDPoint point) {
    // The release counts as the last move, so its position decides the stage's value.
    SaveMoveData(point);
}

void CRectOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    const CDRect r(m_StartPoint.x, m_StartPoint.y, m_EndPoint.x, m_EndPoint.y);
    m_pView->m_DrawOutput.DrawSlantRectangle(dc, BandClip(dc), r, m_SlantAngle);
}

void CRectOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || (m_nStep != 1 && m_nStep != 2)) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    const CDRect r(m_StartPoint.x, m_StartPoint.y, m_EndPoint.x, m_EndPoint.y);
    // In stage 1 the slant is not chosen yet, so the placed figure is shown upright.
    m_pView->m_DrawOutput.DrawSlantRectangle(dc, clip, r, m_nStep == 2 ? m_SlantAngle : 0);
}

void CRectOperator::DropClick() {
    // The next press starts a new figure, and whatever the tool drew of it goes with a repaint
    // from the bitmaps.
    m_bFinished = 0;
    m_nStep = 0;
    m_SlantAngle = 0;
    if (m_pView->m_hWnd) {
        CClientDC dc(m_pView);
        // The qualified name runs CShowView's own Redraw even if a derived view overrides it.
        m_pView->CShowView::Redraw(&dc);
    }
}

void CRectOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished) return;
    // Only a drag without any extent is refused here; one of zero width or zero height alone is
    // still added.
    if (m_StartPoint == m_EndPoint) {
        // A click: nothing to add.
        DropClick();
        return;
    }
    // The flag has to be set before the base class ends the operation, and it is cleared again
    // afterwards.
    if (m_nStep < 2) m_bEraseOnEnd = 1;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    m_nGraphIndex =
        graphs->AddRectangle(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, m_SlantAngle, &attr);
    COperator::EndOperator(1);
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CRectOperator::StartOperator() {
    m_SlantAngle = 0;
    m_nStep = 0;
}

void CRectOperator::StartTrack() {
    COperator::StartTrack();
    if (m_nStep >= 2) m_nStep = 0;
}

void CRectOperator::EndTrack() {
    COperator::EndTrack();
    // A click without movement gives no figure, whatever stages follow: the end refuses it, goes
    // back to the corner drag and repaints.
    if (m_nStep == 0 && m_StartPoint == m_EndPoint) {
        EndOperator(1);
        return;
    }
    ++m_nStep;
    // With a nonzero m_nRotateStyle the corner drag alone completes the figure; otherwise the
    // slant drag must follow.
    if ((m_nRotateStyle != 0 && m_nStep >= 1) || m_nStep >= 2) EndOperator(1);
}

void CRectOperator::JumpTrack() {
    if (m_nStep == 0) return;
    if (m_nStep == 1) {
        // Skipping the slant means an upright rectangle; the step then becomes 2 and the figure is
        // ended at once.
        m_SlantAngle = 0;
        m_bEraseOnEnd = 1;
    }
    ++m_nStep;
    if (m_nStep >= 2) EndOperator(1);
}

// ---- Rounded rectangle ---------------------------------------------------------------------------

void CRoundRectOperator::SetRadius(CDPoint point) {
    const double xmin = std::min(m_StartPoint.x, m_EndPoint.x), xmax = std::max(m_StartPoint.x, m_EndPoint.x);
    double r = 0;
    // The radius is the pointer's distance to the nearer vertical side, and 0 outside the sides;
    // its y plays no part. For corners (0, 0) and (10, 6), a pointer at x = 4 gives 4, which the
    // limit of half the height cuts to 3.
    if (point.x >= xmin && point.x <= xmax)
        r = std::min(std::fabs(point.x - m_StartPoint.x), std::fabs(point.x - m_EndPoint.x));
    r = std::min(r, std::fabs(m_StartPoint.x - m_EndPoint.x) / 2);
    r = std::min(r, std::fabs(m_StartPoint.y - m_EndPoint.y) / 2);
    m_CornerRadius = r;
}

void CRoundRectOperator::SaveDownData(CDPoint point) {
    if (m_nStep == 0) {
        m_StartPoint = m_EndPoint = point;
        m_CornerRadius = 0; // each figure starts with sharp corners
    } else if (m_nStep == 1) {
        // The placed figure shows the old radius; the first move of the drag removes it with the
        // new one, so the window is given the new one now.
        const bool shown = m_pView && m_pView->m_hWnd && m_bTracking && m_bFirstMove;
        if (shown) {
            CClientDC dc(m_pView);
            OnPaint(&dc, ClientClip());
        }
        SetRadius(point);
        if (shown) {
            CClientDC dc(m_pView);
            OnPaint(&dc, ClientClip());
        }
    } else if (m_nStep == 2) {
        SetAngle(point);
    }
}

void CRoundRectOperator::SaveMoveData(CDPoint point) {
    if (m_nStep == 0)
        SetEndPoint(point);
    else if (m_nStep == 1)
        SetRadius(point);
    else if (m_nStep == 2)
        SetAngle(point);
}

void CRoundRectOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_StartPoint == m_EndPoint) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawRoundRectangle(dc, BandClip(dc), Spanned(m_StartPoint, m_EndPoint),
                                             m_SlantAngle, m_CornerRadius, m_CornerKind);
}

void CRoundRectOperator::OnPaint(CDC* dc, CDRect clip) {
    // Stages 1 and 2 show the figure upright with its current radius; the slant appears only from
    // stage 3.
    if (!dc || !m_pView || m_nStep < 1 || m_nStep > 3 || m_StartPoint == m_EndPoint) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawRoundRectangle(dc, clip, Spanned(m_StartPoint, m_EndPoint),
                                             m_nStep == 3 ? m_SlantAngle : 0, m_CornerRadius, m_CornerKind);
}

void CRoundRectOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished) return;
    // Stricter than the plain rectangle: zero width or zero height is enough to drop the figure.
    if (m_StartPoint.x == m_EndPoint.x || m_StartPoint.y == m_EndPoint.y) {
        DropClick();
        return;
    }
    if (m_nStep < 2) m_bEraseOnEnd = 1;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    m_nGraphIndex = graphs->AddRdRect(m_pView->GetCurrPage(), m_StartPoint, m_EndPoint, m_CornerRadius,
                                      m_SlantAngle, &attr, m_CornerKind);
    COperator::EndOperator(1);
    // The radius is left as it is; the next press in stage 0 or StartOperator clears it.
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CRoundRectOperator::StartOperator() {
    CRectOperator::StartOperator();
    m_CornerRadius = 0;
}

void CRoundRectOperator::StartTrack() {
    // The base class is called directly because CRectOperator::StartTrack would reset step 2,
    // which here is the slant stage still to come.
    COperator::StartTrack();
    if (m_nStep >= 3) m_nStep = 0;
}

void CRoundRectOperator::EndTrack() {
    COperator::EndTrack();
    ++m_nStep;
    // Corner and radius drags suffice with a nonzero m_nRotateStyle; otherwise the slant drag is
    // the third and last.
    if ((m_nRotateStyle != 0 && m_nStep >= 2) || m_nStep >= 3) EndOperator(1);
}

void CRoundRectOperator::JumpTrack() {
    if (m_nStep == 0) return;
    // The placed figure changes: the old one goes before the values change.
    const bool shown = m_pView && m_pView->m_hWnd && !m_bTracking;
    if (shown) {
        CClientDC dc(m_pView);
        // This second drawing removes the figure. It has to come before the step is raised, since
        // OnPaint also chooses the slant by m_nStep.
        OnPaint(&dc, ClientClip());
    }
    // Skipping the radius gives sharp corners. With m_nRotateStyle 0 the step goes from 1 to 2, so
    // the figure is drawn again below and waits for its slant; a second skip ends it upright.
    if (m_nStep == 1) m_CornerRadius = 0;
    if (m_nStep == 2) m_SlantAngle = 0;
    m_bEraseOnEnd = 1;
    ++m_nStep;
    if ((m_nRotateStyle != 0 && m_nStep >= 2) || m_nStep >= 3) {
        EndOperator(1);
    } else if (shown) {
        CClientDC dc(m_pView);
        OnPaint(&dc, ClientClip());
    }
}
