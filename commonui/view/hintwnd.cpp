/*
 * Shows one line of text in a popup whose size follows the text. Setting the text measures it and
 * stores a width and height; the window takes that size only when it is next moved, and the move
 * also shows it. Painting reads the stored string again, so text set after the last move is drawn
 * in the old size.
 */
#include "commonui/view/hintwnd.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"

CHintWnd::CHintWnd() : m_strHint("\xCC\xE1\xCA\xBE\xD0\xC5\xCF\xA2") {} // "提示信息" in GBK

int CHintWnd::OwnCreate(CWnd* owner) {
    LPCSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_OWNDC, 0, 0, 0);
    return CreateEx(0, cls, "", WS_POPUP | WS_DISABLED | WS_BORDER | 8, 0, 0, 10, 20,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

void CHintWnd::SetNewHintString(CString& text) {
    m_strHint = text;
    // Without a window there is no DC to measure with, so the text is kept and the size stays as
    // it was.
    if (!m_hWnd) return;
    CSize size(0, 0);
    {
        CClientDC dc(this);
        dc.GetTextExtentPoint32(m_strHint, m_strHint.GetLength(), &size);
    }
    // The extra 2 pixels leave a margin of one on each side, matching the text position (1, 1) in
    // WM_PAINT. Text of 50 x 16 gives 52 x 18, or 54 x 20 with a one-pixel border.
    CRect r(0, 0, size.cx + 2, size.cy + 2);
    // The border of the frame around the text.
    if (GetStyle() & WS_BORDER) r.InflateRect(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    m_nWidth = r.Width();
    m_nHeight = r.Height();
    Invalidate(TRUE);
}

void CHintWnd::MoveWindow(int x, int y) {
    if (!m_hWnd) return;
    CWnd::MoveWindow(x, y, m_nWidth, m_nHeight, TRUE);
    ShowWindow(SW_SHOWNA);
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->SetActiveWindow();
}

LRESULT CHintWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CBrush brush(RGB(255, 255, 0));
        CBrush* oldBrush = dc.SelectObject(&brush);
        CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
        // With a null pen GDI fills one pixel less at the right and bottom, hence the + 1.
        dc.Rectangle(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
        const int mode = dc.SetBkMode(TRANSPARENT);
        dc.TextOut(1, 1, m_strHint);
        dc.SetBkMode(mode);
        dc.SelectObject(oldBrush);
        if (oldPen) dc.SelectObject(oldPen);
        return 0;
    }
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == m_hWnd) {
            ShowWindow(SW_HIDE);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
