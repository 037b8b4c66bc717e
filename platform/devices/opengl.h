// OpenGL contexts for the views: the pixel-format and context functions of the Windows names
// over QOpenGLContext (compatibility profile) on an offscreen surface. Each context renders into
// a framebuffer object the size of its DC's surface; SwapBuffers copies the frame into that
// surface (and tells the display when the DC is a window's), so tests read the pixels back.
// A context needs the application object of Qt Gui (the display layer makes one); without it, or
// when the platform has no OpenGL, wglCreateContext fails.
#pragma once

#include "platform/base/wintypes.h"

#pragma pack(push, 1)
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    BYTE cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};
#pragma pack(pop)
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
typedef PIXELFORMATDESCRIPTOR* LPPIXELFORMATDESCRIPTOR;

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

struct HGLRC__;
typedef HGLRC__* HGLRC;

// The one format offered (index 1) when the descriptor asks for RGBA OpenGL; 0 otherwise.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd);
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd);
// The format set on the DC, 0 for none.
int GetPixelFormat(HDC hdc);
// Fills the descriptor of the format (24 colour bits, the depth bits the context got); returns
// the number of formats, 0 for a bad index.
int DescribePixelFormat(HDC hdc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR pfd);

// A context for a DC whose pixel format is set; NULL when none can be made.
HGLRC wglCreateContext(HDC hdc);
// Makes the context current on this thread, drawing for the DC; NULL, NULL makes none current.
BOOL wglMakeCurrent(HDC hdc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Finishes the frame of the current context and copies it into the DC's surface.
BOOL SwapBuffers(HDC hdc);

// The projection of GLU, computed here: a perspective frustum of the vertical field of view in
// degrees, multiplied onto the current matrix.
void gluPerspective(double fovy, double aspect, double zNear, double zFar);

namespace platform::devices {

// Test hook: makes the next pixel-format calls fail (1: ChoosePixelFormat, 2: SetPixelFormat,
// 3: wglCreateContext); 0 restores them.
void SetOpenGLFailure(int step);

} // namespace platform::devices
