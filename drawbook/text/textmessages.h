// The private messages the text set sends to the view and the main window, all with
// SendMessage (answered before the call returns; pointers stay the sender's).
#pragma once

#include "platform/ui/uitypes.h"

enum : UINT {
    WM_SELECTCHANGED = 0x416,   // view: wParam 2; waiting characters go in, then a redraw
    WM_SETFONTINFO = 0x421,     // main window: lParam EDITINFO* to show
    WM_GETFONTINFO = 0x422,     // main window: lParam EDITINFO* to fill
    WM_GETPAGEINFO = 0x423,     // view: lParam CDRect* receives the page
    WM_CREATEHORZCARET = 0x424, // view: lParam double* height (drawing units)
    WM_CREATEVERTCARET = 0x425, // view: lParam double* width (drawing units)
    WM_SETCARETPOS = 0x426,     // view: lParam CDPoint* (drawing units)
    WM_SETNEWPAGE = 0x427,      // view: lParam page
    WM_SHOWCHARINFO = 0x428,    // main window: wParam code word, lParam CDRect* outline box
    WM_PPTOCPRECT = 0x429,      // view: wParam int32[4] out, lParam CDRect* in
    WM_CPTOPPRECT = 0x42A,      // view: wParam CRect* in, lParam CDRect* out
    WM_INVERTRGN = 0x42B,       // view: lParam CRgn* (client pixels)
    WM_GETCURRPAGE = 0x42C,     // view: the current page
    WM_CLEANREDRAW = 0x42E,     // view: wParam int32[4] redrawn pixels, memory bitmap complete
    WM_DIRTYREDRAW = 0x42F,     // view: as above, a full redraw still owed
    // 0x430 WM_ALLREDRAW (view: redraw everything) is the table set's (drawbook/model/tableset.h)
    WM_GETMEMDC = 0x431,      // view: wParam CDC** out, lParam CGdiObject** out
    WM_ERASEMEMDC = 0x432,    // view: wParam the CDC*, lParam the CGdiObject*
    WM_GETDRAWOUTPUT = 0x433, // view: lParam CDrawOutput** out
};
