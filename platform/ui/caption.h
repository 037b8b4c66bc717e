// The caption bar of a window with WS_CAPTION: where its band and buttons lie, which of them a
// point hits, whether it shows as active, and the mouse on it (a press and release on one button
// gives that button's system command; a press on the band drags the window).
#pragma once

#include "platform/ui/uitypes.h"

namespace platform::ui {

// Rectangles in window coordinates (the window's top-left corner is 0, 0); a button the style
// does not ask for is empty.
struct CaptionLayout {
    RECT band{};
    RECT close{};
    RECT maximize{};
    RECT minimize{};
};

// False (and nothing filled) for a window without a caption.
bool CaptionLayoutOf(HWND hWnd, CaptionLayout* layout);

// The WM_NCHITTEST code of a screen point: HTCLOSE, HTMAXBUTTON, HTMINBUTTON on a button,
// HTCAPTION on the rest of the band, HTBORDER on the rest of the frame, HTCLIENT inside the
// client area, HTNOWHERE outside the window.
int CaptionHitTest(HWND hWnd, POINT screen);

// The system command a click on a button gives: SC_CLOSE; SC_MAXIMIZE, or SC_RESTORE when
// maximised; SC_MINIMIZE, or SC_RESTORE when minimised; 0 for other codes.
UINT CaptionCommand(HWND hWnd, int hit);

// The caption shows in the active colours: the active document frame of its MDI frame, or for
// another window the active window or one holding the focus.
bool CaptionIsActive(HWND hWnd);

// DefWindowProc's handling of WM_NCLBUTTONDOWN, WM_NCMOUSEMOVE and WM_NCLBUTTONUP (wParam: the
// hit-test code, lParam: the screen point).
void CaptionMouse(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform::ui
