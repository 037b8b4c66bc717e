// The private messages between the drawing view, its rulers, its frame and the main window, all
// sent with SendMessage. Those the text set also uses are in drawbook/text/textmessages.h.
#pragma once

#include "drawbook/text/textmessages.h"

enum : UINT {
    WM_VIEWHSCROLL = 0x402,     // view: wParam position, lParam range of the frame's scroll bar
    WM_VIEWVSCROLL = 0x403,     // the same vertically
    WM_SETGRAPHPARABAR = 0x40D, // main window: lParam tagGRAPHPARA* or 0
    WM_ERASEBACKGROUND = 0x42D, // view: answers 1
    WM_SETARRANGEBAR = 0x437,   // main window: lParam tagSTRINGINPUT*
    WM_HINTLINEDRAW = 0x441,    // view: wParam ruler style, lParam client point (x low, y high)
    WM_HINTLINEDOWN = 0x442,    // view: the same; adds the guide line
    WM_RULERRANGE = 0x446,      // frame: wParam CDSize*, lParam CDRect* client area (page)
    WM_RULERRESET = 0x447,      // frame: wParam RULERRESETINFO*
    WM_CURSORMOVED = 0x448,     // main window and frame: wParam CDPoint* (user coordinates)
    WM_PAGECHANGED = 0x449,     // frame: wParam the new page
    WM_GETCURCOLOR = 0x44A,     // main window: the current colour
    WM_GETCURATTRA = 0x44B,     // main window: the current colour index
    WM_GETCURATTRB = 0x44C,     // main window: wParam double* receives the line width
    WM_SHOWRECTSIZE = 0x44D,    // main window: wParam CDRect* the frame a handle drag shapes
    WM_RECTEDITDONE = 0x44F,    // view: wParam the element whose centre mark was clicked
};

// Tools acting on the drawing.
enum : UINT {
    WM_SELECTIONTRANSFORMED = 0x414, // view: wParam copy flag, lParam CMatric*; answers 1 when applied
    // The point drilling command asks the main frame for the placing tool.
    WM_DRILLPOINTTOOL = 0x451, // main frame: wParam tagGRAVEKNIFESTYLE*, lParam tagGRAVEKNIFEPARA*
    WM_PLACEIMAGE = 0x52C,     // main frame: wParam the picture's HDIB, owned by the receiver
};

// What WM_RULERRESET points to.
struct RULERRESETINFO {
    double scale;
    double userX, userY; // user coordinates of the window's top-left corner
    int axisType;
};
