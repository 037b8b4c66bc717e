/*
 * Holds a pen and raster mode selected for a tool's band, converts clip areas from client to page
 * units and repaints the window on demand.
 */
#include "commonui/view/toolpaint.h"

#include "commonui/view/showview.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paint.h"

namespace tooldraw {

XorPen::XorPen(CDC* dc, int style, COLORREF colour) : m_dc(dc), m_pen(style, 1, colour) {
    m_old = dc->SelectObject(&m_pen);
    m_rop = dc->SetROP2(R2_NOTXORPEN);
}

XorPen::~XorPen() {
    m_dc->SetROP2(m_rop);
    // The old pen goes back here because m_pen is destroyed right after this body, and GDI
    // requires a pen to be deselected before deletion.
    m_dc->SelectObject(m_old);
}

CDRect ClientArea(CShowView* view) {
    if (!view || !view->m_hWnd) return CDRect();
    CRect rc;
    view->GetClientRect(&rc);
    CDRect r = view->m_DrawOutput.CPtoPP(rc);
    r.NormalizeRect();
    return r;
}

CDRect BandClip(CShowView* view, CDC* dc) {
    CRect box;
    if (dc->GetClipBox(&box) == NULLREGION || box.IsRectEmpty()) return ClientArea(view);
    CDRect clip = view->m_DrawOutput.CPtoPP(box);
    clip.NormalizeRect();
    return clip;
}

void Refresh(CShowView* view) {
    if (!view || !view->m_hWnd) return;
    CClientDC dc(view);
    view->Redraw(&dc);
}

} // namespace tooldraw
