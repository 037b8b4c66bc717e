// Drawing helpers shared by the figure tools: the exclusive-or pen, the clip of a rubber band and
// a repaint of the window with the tool's own picture on top.
#pragma once

#include "geombase/drect.h"
#include "platform/gdi/gdiobj.h"

class CDC;
class CShowView;

namespace tooldraw {

// Selects a 1-pixel pen and R2_NOTXORPEN for as long as it lives.
class XorPen {
public:
    XorPen(CDC* dc, int style, COLORREF colour);
    ~XorPen();
    XorPen(const XorPen&) = delete;
    XorPen& operator=(const XorPen&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
    int m_rop;
};

// The DC's clip box in page units; the view's client area when the box is empty.
CDRect BandClip(CShowView* view, CDC* dc);
// The client area in page units (empty without a window).
CDRect ClientArea(CShowView* view);
// The window rebuilt from the view's bitmaps with the current tool's picture on top, so that
// what is on screen matches the tool's state after it changed outside a drag.
void Refresh(CShowView* view);

} // namespace tooldraw
