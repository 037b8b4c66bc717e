/*
 * Provides the Windows pixel-format and context calls on top of Qt, with all rendering done
 * offscreen. The calls build on each other: SetPixelFormat records a format for the DC,
 * wglCreateContext requires that record, wglMakeCurrent binds a framebuffer of the DC's size, and
 * SwapBuffers reads that framebuffer back and draws it to the DC. Formats and depths are kept per
 * DC behind one mutex, while the current context and DC are kept per thread.
 */
#include "platform/devices/opengl.h"

#include <GL/gl.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"

// The order of the members matters: they are destroyed from last to first, so the framebuffer goes
// before the context and the context before the surface it was made current on.
struct HGLRC__ {
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    int depthBits = 0;
    bool viewportSet = false;
};

namespace {

std::atomic<int> g_failure{0};

// The mutex guards the two maps. The current context and DC are thread-local and are used without
// it.
struct State {
    std::mutex mutex;
    std::map<HDC, int> formats; // pixel format set per DC
    std::map<HDC, int> depths;  // depth bits of the last context made for the DC
    thread_local static HGLRC current;
    thread_local static HDC currentDc;
};
thread_local HGLRC State::current = nullptr;
thread_local HDC State::currentDc = nullptr;

// The state is never destroyed, so a call made while static objects are torn down at exit still
// finds it.
State& Gl() {
    static State* s = new State;
    return *s;
}

// The size must match exactly; colour and depth wishes in the descriptor are not looked at.
bool WantsOpenGl(const PIXELFORMATDESCRIPTOR* pfd) {
    return pfd && pfd->nSize == sizeof(PIXELFORMATDESCRIPTOR) && (pfd->dwFlags & PFD_SUPPORT_OPENGL) &&
           pfd->iPixelType == PFD_TYPE_RGBA;
}

// The pixel size of what the DC draws into: a window's client surface, or the DC's clip box.
QSize SizeOf(HDC hdc) {
    // A window without a surface falls through to the clip box. Both ways give at least 1 x 1, so
    // that an empty DC still gets a framebuffer.
    if (const HWND hwnd = WindowFromDC(hdc))
        if (const QImage* surface = platform::ui::WindowSurface(hwnd))
            return surface->size().expandedTo(QSize(1, 1));
    RECT box{};
    if (CDC* dc = CDC::FromHandle(hdc)) dc->GetClipBox(&box);
    return QSize(std::max(1, int(box.right - box.left)), std::max(1, int(box.bottom - box.top)));
}

// A framebuffer of the DC's size with a depth buffer, bound.
bool FitFramebuffer(HGLRC rc, HDC hdc) {
    // The context must be current here, as framebuffer objects are made and freed in the current
    // context. One of the right size is kept, with its contents; a new one starts without the old
    // picture.
    const QSize size = SizeOf(hdc);
    if (!rc->fbo || rc->fbo->size() != size) {
        // The old framebuffer goes first, so after a failure the context has none and SwapBuffers
        // returns FALSE.
        rc->fbo.reset();
        auto fbo = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
        if (!fbo->isValid()) return false;
        rc->fbo = std::move(fbo);
    }
    return rc->fbo->bind();
}

} // namespace

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!hdc || g_failure == 1 || !WantsOpenGl(pfd)) return 0;
    return 1;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!hdc || format != 1 || g_failure == 2 || !WantsOpenGl(pfd)) return FALSE;
    State& s = Gl();
    std::lock_guard lock(s.mutex);
    s.formats[hdc] = format;
    return TRUE;
}

int GetPixelFormat(HDC hdc) {
    State& s = Gl();
    std::lock_guard lock(s.mutex);
    const auto it = s.formats.find(hdc);
    return it == s.formats.end() ? 0 : it->second;
}

int DescribePixelFormat(HDC hdc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR pfd) {
    if (format != 1) return 0;
    // A buffer too small for the descriptor is left untouched, but the call still returns the
    // number of formats.
    if (pfd && bytes >= sizeof *pfd) {
        PIXELFORMATDESCRIPTOR d{};
        d.nSize = sizeof d;
        d.nVersion = 1;
        d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        d.iPixelType = PFD_TYPE_RGBA;
        d.cColorBits = 24;
        d.cRedBits = d.cGreenBits = d.cBlueBits = 8;
        // Blue keeps shift 0, which puts a pixel together as 0x00RRGGBB.
        d.cRedShift = 16;
        d.cGreenShift = 8;
        State& s = Gl();
        std::lock_guard lock(s.mutex);
        const auto it = s.depths.find(hdc);
        // Until a context has been made for the DC, 32 is reported, the depth that
        // wglCreateContext tries first.
        d.cDepthBits = BYTE(it == s.depths.end() ? 32 : it->second);
        d.iLayerType = PFD_MAIN_PLANE;
        *pfd = d;
    }
    return 1;
}

HGLRC wglCreateContext(HDC hdc) {
    // GetPixelFormat takes the state's mutex itself, and that mutex is not recursive, so it must
    // be called before the lock further down.
    if (!hdc || g_failure == 3 || !GetPixelFormat(hdc) || !qGuiApp) return nullptr;
    auto rc = std::make_unique<HGLRC__>();
    // 32 depth bits first, as the views ask; 24 when the renderer refuses them.
    for (int depth : {32, 24}) {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(depth);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!context->create()) continue;
        auto surface = std::make_unique<QOffscreenSurface>();
        // The surface takes the format the context really got, which may differ from the one
        // requested; the two must be compatible for makeCurrent to work.
        surface->setFormat(context->format());
        surface->create();
        if (!surface->isValid()) continue;
        rc->context = std::move(context);
        rc->surface = std::move(surface);
        rc->depthBits = depth;
        break;
    }
    if (!rc->context) return nullptr;
    State& s = Gl();
    std::lock_guard lock(s.mutex);
    s.depths[hdc] = rc->depthBits;
    // The caller owns the context from here on and frees it with wglDeleteContext.
    return rc.release();
}

BOOL wglMakeCurrent(HDC hdc, HGLRC context) {
    if (!context) {
        if (State::current) {
            // The framebuffer is released while its context is still current, as unbinding is
            // itself an OpenGL call.
            if (State::current->fbo) State::current->fbo->release();
            State::current->context->doneCurrent();
        }
        State::current = nullptr;
        State::currentDc = nullptr;
        return TRUE;
    }
    // This must come before FitFramebuffer, which needs a current context.
    if (!hdc || !context->context->makeCurrent(context->surface.get())) return FALSE;
    if (!FitFramebuffer(context, hdc)) {
        context->context->doneCurrent();
        return FALSE;
    }
    // As on Windows, the viewport starts as the whole of what the DC draws into.
    if (!context->viewportSet) {
        glViewport(0, 0, context->fbo->width(), context->fbo->height());
        // Set once per context, so a viewport the program chooses later survives further
        // wglMakeCurrent calls, even when the DC's size has changed.
        context->viewportSet = true;
    }
    State::current = context;
    State::currentDc = hdc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    if (!context) return FALSE;
    if (context->context->makeCurrent(context->surface.get())) {
        // The framebuffer's OpenGL objects can only be freed properly with the context current, so
        // this is not left to the destructor.
        context->fbo.reset();
        context->context->doneCurrent();
    }
    if (State::current == context) {
        State::current = nullptr;
        State::currentDc = nullptr;
    }
    delete context;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return State::current;
}

HDC wglGetCurrentDC() {
    return State::currentDc;
}

BOOL SwapBuffers(HDC hdc) {
    HGLRC rc = State::current;
    if (!hdc || !rc || !rc->fbo) return FALSE;
    glFinish();
    const QSize size = rc->fbo->size();
    // Rows come bottom up in BGRA: the layout of a 32-bit DIB.
    std::vector<uint32_t> pixels(size_t(size.width()) * size_t(size.height()));
    // Each pixel takes four bytes, so rows are aligned without padding and the image fills the
    // vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width();
    // A positive height marks the DIB as bottom up, which matches the row order of glReadPixels,
    // so no flip is needed.
    info.bmiHeader.biHeight = size.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(hdc, 0, 0, DWORD(size.width()), DWORD(size.height()), 0, 0, 0, UINT(size.height()),
                      pixels.data(), &info, DIB_RGB_COLORS);
    platform::ui::SurfaceDrawn(WindowFromDC(hdc));
    // The next frame is drawn at the DC's size of then.
    FitFramebuffer(rc, hdc);
    return TRUE;
}

void gluPerspective(double fovy, double aspect, double zNear, double zFar) {
    // Dividing by 360 both halves the angle and, with pi, turns degrees into radians. For 90
    // degrees and a near plane at 1, ymax is tan(45 degrees) = 1; an aspect of 2 then gives -2 to
    // 2 across.
    const double ymax = zNear * std::tan(fovy * 3.14159265358979323846 / 360.0);
    glFrustum(-ymax * aspect, ymax * aspect, -ymax, ymax, zNear, zFar);
}

namespace platform::devices {

void SetOpenGLFailure(int step) {
    g_failure = step;
}

} // namespace platform::devices
