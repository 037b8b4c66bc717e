// OpenGL contexts: headless, no context can be made; on a real X server (Xvfb, Mesa's software
// renderer) a frame drawn with GL arrives in the DC's surface the right way up.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "platform/devices/opengl.h"
#include "platform/gdi/dc.h"

namespace {

constexpr const char* kChildFlag = "OPENGL_XVFB_CHILD";

PIXELFORMATDESCRIPTOR ViewFormat() {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    return pfd;
}

TEST(OpenGL, PixelFormatsAndTheFailureHook) {
    QImage image(8, 8, QImage::Format_RGB32);
    const HDC dc = gdi::CreateSurfaceDC(&image);
    PIXELFORMATDESCRIPTOR pfd = ViewFormat();
    EXPECT_EQ(GetPixelFormat(dc), 0);
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 1);
    PIXELFORMATDESCRIPTOR noGl = pfd;
    noGl.dwFlags = PFD_DRAW_TO_WINDOW;
    EXPECT_EQ(ChoosePixelFormat(dc, &noGl), 0);
    PIXELFORMATDESCRIPTOR small = pfd;
    small.nSize = 20;
    EXPECT_EQ(ChoosePixelFormat(dc, &small), 0);
    EXPECT_FALSE(SetPixelFormat(dc, 2, &pfd));
    platform::devices::SetOpenGLFailure(1);
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    platform::devices::SetOpenGLFailure(2);
    EXPECT_FALSE(SetPixelFormat(dc, 1, &pfd));
    platform::devices::SetOpenGLFailure(0);
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    EXPECT_EQ(GetPixelFormat(dc), 1);
    PIXELFORMATDESCRIPTOR got{};
    EXPECT_EQ(DescribePixelFormat(dc, 1, sizeof got, &got), 1);
    EXPECT_EQ(got.cColorBits, 24);
    EXPECT_EQ(got.dwFlags, 0x25u);
    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof got, &got), 0);
    // Headless there is no application object of Qt Gui: no context.
    if (!qGuiApp) {
        EXPECT_EQ(wglCreateContext(dc), nullptr);
    }
    DeleteDC(dc);
}

// Starts Xvfb on a free display and runs OpenGLOnX.* of this program on it (xcb platform).
TEST(OpenGLScreen, ContextsDrawOnXvfb) {
    if (std::getenv(kChildFlag)) GTEST_SKIP() << "this is the child";
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "no Xvfb";
    QProcess xvfb;
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    QByteArray number;
    for (int i = 0; i < 50 && !number.contains('\n'); ++i) {
        xvfb.waitForReadyRead(200);
        number += xvfb.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(kChildFlag, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("/proc/self/exe", {"--gtest_filter=OpenGLOnX.*"});
    const bool done = child.waitForFinished(60000);
    if (!done) child.kill(), child.waitForFinished(5000);
    const QByteArray out = child.readAll();
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill(), xvfb.waitForFinished(5000);
    EXPECT_TRUE(done);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

TEST(OpenGLOnX, AFrameArrivesInTheSurfaceTheRightWayUp) {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by OpenGLScreen.*";
    // The application lives to the end of the program, as a program's does: Mesa frees its
    // per-display state only then.
    static int argc = 1;
    static char name[] = "opengl";
    static char* argv[] = {name, nullptr};
    if (!qGuiApp) new QGuiApplication(argc, argv);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    const HDC dc = gdi::CreateSurfaceDC(&image);
    PIXELFORMATDESCRIPTOR pfd = ViewFormat();
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    platform::devices::SetOpenGLFailure(3);
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    platform::devices::SetOpenGLFailure(0);
    const HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    EXPECT_EQ(wglGetCurrentContext(), rc);
    EXPECT_EQ(wglGetCurrentDC(), dc);
    PIXELFORMATDESCRIPTOR got{};
    DescribePixelFormat(dc, 1, sizeof got, &got);
    EXPECT_GE(got.cDepthBits, 24);
    // Blue everywhere, red in the top half, green where a nearer quad (eye z 0.5 against -0.5)
    // covers the right half.
    glViewport(0, 0, 40, 30);
    glClearColor(0, 0, 1, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    glVertex3f(0, -1, 0.5f), glVertex3f(1, -1, 0.5f), glVertex3f(1, 1, 0.5f), glVertex3f(0, 1, 0.5f);
    glEnd();
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-1, 0, -0.5f), glVertex3f(1, 0, -0.5f), glVertex3f(1, 1, -0.5f), glVertex3f(-1, 1, -0.5f);
    glEnd();
    ASSERT_TRUE(SwapBuffers(dc));
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFF0000u) << "top left";
    EXPECT_EQ(image.pixel(35, 5) & 0xFFFFFF, 0x00FF00u) << "top right: the nearer quad wins";
    EXPECT_EQ(image.pixel(5, 25) & 0xFFFFFF, 0x0000FFu) << "bottom left";
    EXPECT_EQ(image.pixel(35, 25) & 0xFFFFFF, 0x00FF00u) << "bottom right";
    // The projection of GLU: a 90 degree view puts (1, 1, -1) on the corner.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 2.0, 0.5, 200.0);
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[0], 0.5, 1e-6);                                 // float matrices
    EXPECT_NEAR(m[5], 1.0, 1e-6);                                 // float matrices
    EXPECT_NEAR(m[10], -(200.0 + 0.5) / (200.0 - 0.5), 1e-6);     // float matrices
    EXPECT_NEAR(m[14], -2.0 * 200.0 * 0.5 / (200.0 - 0.5), 1e-6); // float matrices
    EXPECT_NEAR(m[11], -1.0, 1e-12);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(rc));
    DeleteDC(dc);
}

} // namespace
