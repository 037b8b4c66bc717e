/*
 * Draws a ruler's scale and pointer marker, and runs the drag that pulls a guide line out of it.
 * SetOrgInfo stores the mapping from values to pixels, which DrawRuler and DrawPosFlag both use.
 * The marker is drawn so that a second drawing removes it, so m_dCurPos and m_bShowFlag must match
 * what is on the screen. During a guide line drag the ruler holds the mouse capture and sends
 * messages to whichever view lies under the pointer, remembering where it last had a preview drawn
 * so that it can be taken away.
 */
#include "commonui/view/rulerwnd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commonui/view/viewmessages.h"
#include "drawbook/model/syspara.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/docview.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "ringcore/model/drawoutput.h"

namespace {

// The display length unit's size in millimetres (the double at byte 4 of record 8), or 1.0.
double LengthUnitFactor() {
    CString file;
    GetSystemParaFileName(file);
    unsigned char record[40] = {};
    // Twelve bytes are the 4 in front of the factor plus the 8 of the double; a shorter record
    // would leave it incomplete.
    if (ReadSystemPara(file, 8, record) < 12) return 1.0;
    double factor;
    // Copied bytewise because offset 4 need not be aligned for a double.
    std::memcpy(&factor, record + 4, sizeof factor);
    return factor > 0 && std::isfinite(factor) ? factor : 1.0;
}

CView* ViewOf(CWnd* wnd) {
    return wnd ? dynamic_cast<CView*>(wnd) : nullptr;
}

} // namespace

CRulerWnd::CRulerWnd(int style) : m_nStyle(style) {}

long CRulerWnd::FirstTick(double origin, double step) {
    // Working on the absolute value gives, for step 1, tick 13 at origin 12.5 and tick -12 at
    // origin -12.5: in both cases the first tick above the origin.
    const double t = std::trunc(std::fabs(origin) / step);
    // Keeps the index within a 32-bit long; a quotient that is not a number also ends here.
    if (!std::isfinite(t) || t > 2e9) return origin >= 0 ? 2000000000L : -2000000000L;
    return origin >= 0 ? long(t) + 1 : -long(t);
}

double CRulerWnd::AdaptStep(double step, double scale) {
    // Both loops depend on this test: a zero product would never grow to 2 pixels and an infinite
    // one would never shrink to 4.
    if (!(step * scale > 0) || !std::isfinite(step * scale)) return step;
    while (step * scale > DPtoLP(4))
        step /= 10;
    // Runs last so that ticks end up at least 2 pixels apart, even if that exceeds 4. A step 25
    // pixels wide becomes 2.5 and stays; one of 5 pixels becomes 0.5 and then 5 again.
    while (DPtoLP(2) > step * scale)
        step *= 10;
    return step;
}

CString CRulerWnd::TickLabel(long q) {
    char label[24];
    std::snprintf(label, sizeof label, "%ld", q < 0 ? -q : q);
    return CString(label);
}

void CRulerWnd::SetOrgInfo(double scale, double origin, int direction) {
    m_dOrigin = origin;
    m_nDirection = direction;
    m_dScale = scale;
    // DrawRuler overwrites the step with the adapted one, so every new scale starts again from the
    // unit and not from the last zoom's step.
    m_dStep = 1.0 * LengthUnitFactor();
    if (m_hWnd) {
        CClientDC dc(this);
        DrawRuler(&dc);
    }
}

void CRulerWnd::SetCurPos(double position) {
    if (!m_hWnd) return;
    CClientDC dc(this);
    // The old marker must be drawn again before m_dCurPos changes, or it would stay on the ruler.
    // Before the first call there is none to remove.
    if (m_bShowFlag) DrawPosFlag(&dc, m_dCurPos);
    m_dCurPos = position;
    m_bShowFlag = 1;
    DrawPosFlag(&dc, position);
}

void CRulerWnd::DrawPosFlag(CDC* dc, double position) {
    if (!dc || !m_hWnd) return;
    const int hsize = dc->GetDeviceCaps(HORZSIZE);
    if (hsize <= 0) return;
    // Converts millimetres to pixels with the screen's width in both units. Position 30, origin 10
    // and scale 1 on a screen of 320 mm and 1280 pixels give 20 * 1280 / 320 = 80.
    double v = (position - m_dOrigin) * m_dScale * dc->GetDeviceCaps(HORZRES);
    if (m_nDirection == 0) v = -v;
    const int p = CDrawOutput::TruncInt(v / hsize);
    CRect rc;
    GetClientRect(&rc);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // With this mode, drawing the same arrow twice restores the pixels beneath it, which SetCurPos
    // relies on.
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    if (m_nStyle == 1) {
        const int h = std::abs(rc.Height());
        dc->MoveTo(p, 0);
        dc->LineTo(p, h / 2);
        dc->LineTo(p - h / 8, h / 4);
        dc->MoveTo(p, h / 2);
        dc->LineTo(p + h / 8, h / 4);
    } else {
        const int w = std::abs(rc.Width());
        dc->MoveTo(0, p);
        dc->LineTo(w / 2, p);
        dc->LineTo(w / 4, p - w / 8);
        dc->MoveTo(w / 2, p);
        dc->LineTo(w / 4, p + w / 8);
    }
    dc->SetROP2(rop);
    dc->SelectObject(old);
}

void CRulerWnd::DrawRuler(CDC* dc) {
    if (!dc || !m_hWnd) return;
    m_dStep = AdaptStep(m_dStep, m_dScale);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();

    CBrush brush(RGB(192, 192, 192));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    // Without a pen, Rectangle fills one pixel less at the right and bottom, hence the added 1.
    dc->Rectangle(0, 0, w + 1, h + 1);
    CFont font;
    font.CreateFont(-8, 0, 0, 0, FW_LIGHT, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS, 0, 0, 0, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&pen);
    const int oldMode = dc->SetBkMode(TRANSPARENT);

    const double stepScale = m_dStep * m_dScale;
    if (stepScale > 0 && std::isfinite(stepScale) && std::isfinite(m_dOrigin)) {
        const int length = m_nStyle == 1 ? w : h;
        long q = FirstTick(m_dOrigin, m_dStep);
        // Each tick is at least two pixels on from the last, so the length bounds the count.
        for (int n = 0; n <= length + 2; ++n) {
            // Positions come from the index and not from a running sum, so rounding errors do not
            // build up. At origin 12.5 and step 1, direction 1 starts with tick 13 at 0.5;
            // direction 0 starts with 13 at -0.5, then counts down to 12 at 0.5.
            const double f = m_nDirection == 1 ? q * m_dStep - m_dOrigin : m_dOrigin - q * m_dStep;
            const int p = LPtoDP(f * m_dScale);
            const int side = m_nStyle == 1 ? h : w;
            // Ticks come in three lengths. On a ruler 24 pixels deep, ordinary ones start at 16,
            // every fifth at 8 and every tenth at 0 with a label.
            int from = 2 * side / 3;
            if (q % 10 == 0) {
                from = 0;
                if (m_nStyle == 1)
                    dc->TextOut(p + 1, -2, TickLabel(q));
                else
                    dc->TextOut(0, p - 1, TickLabel(q));
            } else if (q % 5 == 0) {
                from = side / 3;
            }
            if (m_nStyle == 1) {
                dc->MoveTo(p, from);
                dc->LineTo(p, h - 2);
            } else {
                dc->MoveTo(from, p);
                dc->LineTo(w - 2, p);
            }
            if (p > length) break;
            q += m_nDirection == 1 ? 1 : -1;
        }
    }
    // The fill wiped the marker out. It has to be back before the next SetCurPos, whose erasing
    // pass would otherwise draw it.
    if (m_bShowFlag) DrawPosFlag(dc, m_dCurPos);
    dc->SetBkMode(oldMode);
    // The old objects go back before the local brush, font and pen are destroyed at the end of the
    // method.
    dc->SelectObject(oldBrush);
    if (oldPen) dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CRulerWnd::OnMouse(UINT message, UINT flags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    // The capture brings moves here even when the pointer has left the ruler, so the target is
    // looked up by screen position.
    CWnd* under = CWnd::WindowFromPoint(screen);
    CView* view = ViewOf(under);
    if (message == WM_LBUTTONDOWN) {
        SetCapture();
        m_bDragging = 1;
        return;
    }
    if (!m_bDragging) return;
    // The preview is taken away from the view it was drawn in.
    const auto erasePreview = [&]() {
        // The view removes the preview when it gets the same message at the same place again. If
        // it returns 0, m_bPreview stays set and no second preview is drawn until the first is
        // gone.
        if (m_bPreview && m_hPreviewView &&
            ::SendMessage(m_hPreviewView, WM_HINTLINEDRAW, WPARAM(m_nStyle),
                          LPARAM(MAKELONG(WORD(m_nPreviewX), WORD(m_nPreviewY)))))
            m_bPreview = 0;
        if (!m_bPreview) m_hPreviewView = nullptr;
    };
    if (message == WM_MOUSEMOVE) {
        erasePreview();
        if (view && !m_bPreview) {
            CPoint client = screen;
            view->ScreenToClient(&client);
            const LPARAM at = LPARAM(MAKELONG(WORD(client.x), WORD(client.y)));
            if (::SendMessage(view->m_hWnd, WM_HINTLINEDRAW, WPARAM(m_nStyle), at)) {
                m_nPreviewX = client.x;
                m_nPreviewY = client.y;
                m_bPreview = 1;
                m_hPreviewView = view->m_hWnd;
            }
        }
        return;
    }
    // The release.
    erasePreview();
    // The drag state is cleared before the capture is released and the view is called, so messages
    // arriving meanwhile find no drag in progress.
    m_bDragging = 0;
    m_bPreview = 0;
    m_hPreviewView = nullptr;
    ReleaseCapture();
    // Released over anything but a view, the drag adds no guide line.
    if (!view) return;
    CPoint client = screen;
    view->ScreenToClient(&client);
    const LPARAM at = LPARAM(MAKELONG(WORD(client.x), WORD(client.y)));
    ::SendMessage(view->m_hWnd, WM_LBUTTONUP, WPARAM(flags), at);
    ::SendMessage(view->m_hWnd, WM_HINTLINEDOWN, WPARAM(m_nStyle), at);
}

LRESULT CRulerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawRuler(&dc);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // The casts to short keep the sign: while captured, the pointer can be left of or above
        // the ruler, and a low word of 65531 means -5.
        OnMouse(message, UINT(wParam), CPoint(short(LOWORD(lParam)), short(HIWORD(lParam))));
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
