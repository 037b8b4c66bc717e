// CRulerWnd: a ruler strip beside the drawing view. It shows a scale in user coordinates at the
// view's zoom, marks the pointer's position with a small XOR arrow, and lets the user drag a
// guide line out of it into a view (WM_HINTLINEDRAW previews, WM_HINTLINEDOWN adds).
// Style 1: horizontal ruler (scale along x, horizontal guide lines); 2: vertical.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/wnd.h"

class CDC;

class CRulerWnd : public CWnd {
public:
    CRulerWnd() : CRulerWnd(1) {}
    explicit CRulerWnd(int style);

    void SetStyle(int style) { m_nStyle = style; }
    // Stores origin, direction and scale, resets the step to the display length unit (1.0 when
    // the unit record cannot be read or its factor is not a positive number) and redraws.
    void SetOrgInfo(double scale, double origin, int direction);
    // Moves the marker (drawing it away at its old place first).
    void SetCurPos(double position);
    void DrawPosFlag(CDC* dc, double position);
    // The whole ruler.
    void DrawRuler(CDC* dc);

    int m_nDirection = 1; // before the first SetOrgInfo, values grow with the pixels
    int m_bShowFlag = 0;
    double m_dCurPos = 0;
    int m_nStyle;
    double m_dOrigin = -1.0;
    double m_dStep = 1.0;
    double m_dScale = 1.0;
    int m_bDragging = 0;
    int m_bPreview = 0;
    int m_nPreviewX = 0, m_nPreviewY = 0;

    // The first tick index of the origin at the step: integer part of |origin| / step, plus one
    // for an origin of 0 or more, negated otherwise.
    static long FirstTick(double origin, double step);
    // The step adapted to the scale: divided by 10 while wider than 4 pixels, then multiplied
    // by 10 while narrower than 2; unchanged when step x scale is not a positive number.
    static double AdaptStep(double step, double scale);
    // The label of a tick: the decimal text of its index without the sign.
    static CString TickLabel(long q);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnMouse(UINT message, UINT flags, CPoint point);
    HWND m_hPreviewView = nullptr; // the view the preview line is drawn in
};
