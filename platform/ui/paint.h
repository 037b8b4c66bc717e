// Painting: device contexts on a window's client surface and the update region.
//
// A window's client area is a QImage owned by the window. CClientDC draws into it at any time
// (so XOR drawing outside WM_PAINT behaves as on Windows); CPaintDC, inside WM_PAINT, takes the
// update region (erasing it first when asked), validates it and clips drawing to it.
#pragma once

#include <memory>

#include "platform/gdi/dc.h"
#include "platform/ui/uitypes.h"

class CWnd;

// Inside WM_PAINT: sends WM_ERASEBKGND when an erase is due, validates the update region, and
// gives a DC clipped to it. rcPaint is the region's bounding rectangle.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// A DC on the client surface; ReleaseDC frees it. GetDC(NULL) gives a screen-compatible DC.
HDC GetDC(HWND hWnd);
// As GetDC, in window coordinates; the non-client part of the window has no pixels here.
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
    friend HWND WindowFromDC(HDC hDC);

protected:
    HWND m_hWnd;
    std::shared_ptr<void> m_keep; // keeps the window's surface alive while the DC exists
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
    std::shared_ptr<void> m_keep;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
    std::shared_ptr<void> m_keep;
};

// OpenGL frames copied into a window's surface (platform/devices' SwapBuffers): the window a
// CClientDC draws into (NULL for any other DC), and the display told that the surface changed.
HWND WindowFromDC(HDC hDC);
namespace platform::ui {
void SurfaceDrawn(HWND hWnd);
}
