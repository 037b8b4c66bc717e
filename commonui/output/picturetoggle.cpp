/*
 * Paints a button face in layers: white and black edge bars first, then a picture copied over them
 * from a strip bitmap through a memory DC.
 */
#include "commonui/output/picturetoggle.h"

#include "platform/gdi/gdiobj.h"

namespace commonui {

BOOL DrawPictureToggle(CDC* dc, const CRect& rect, UINT stripId, int stripOffset) {
    if (!dc) return FALSE;
    dc->FillSolidRect(rect.left, rect.top, rect.Width(), 3, RGB(255, 255, 255));
    dc->FillSolidRect(rect.left, rect.top, 3, rect.Height(), RGB(255, 255, 255));
    dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, RGB(0, 0, 0));
    dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), RGB(0, 0, 0));
    CBitmap strip;
    if (!strip.LoadBitmap(stripId)) return FALSE;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = mem.SelectObject(&strip);
    // In a rect 30 pixels wide the picture starts (30 - 16) / 2 = 7 pixels from the left.
    const int x = rect.left + (rect.Width() - 16) / 2;
    const int y = rect.top + (rect.Height() - 16) / 2;
    dc->BitBlt(x, y, 16, 16, &mem, stripOffset, 0, SRCCOPY);
    // The strip must leave the DC before both are destroyed, since GDI does not delete a selected
    // bitmap.
    mem.SelectObject(old);
    return TRUE;
}

} // namespace commonui
