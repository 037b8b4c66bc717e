// The carved-surface view on a real X server: X3DScreen.* starts Xvfb and runs X3D.* of this
// program on it, where OpenGL runs on Mesa's software renderer. The frames read from the view's
// surface are compared with pictures made another way: the test projects the scene's vertices
// in doubles (scale, y flip, depth sign, translation, the three rotations, a 45 degree
// perspective with near 0.5 and far 200) and fills the projected triangles with plain GDI calls.
#ifdef COMMONUI_DISPLAY_TESTS

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include "commonui/view/tests/show3dhost.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/qt/tests/xvfb.h"

namespace {

const char* const kChildFlag = "COMMONUI_X3D_CHILD";

TEST(X3DScreen, TheCarvedSurfaceViewOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb)";
    qttest::RunOnXvfb({kChildFlag, "X3D.*", 5});
}

using Vec = std::array<double, 4>;
using Mat = std::array<double, 16>; // column-major, as OpenGL

Mat Mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
    return r;
}

Vec Apply(const Mat& m, const Vec& v) {
    Vec r{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            r[row] += m[k * 4 + row] * v[k];
    return r;
}

Mat Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat Rotation(double degrees, int axis) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    Mat m = Identity();
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m[i * 4 + i] = c, m[j * 4 + i] = -s, m[i * 4 + j] = s, m[j * 4 + j] = c;
    return m;
}

// The camera of a frame: eye matrix and projection of the view's client.
struct Camera {
    Mat modelView, projection;
    int width, height;
    QPointF Pixel(const Vec& eye) const {
        const Vec c = Apply(projection, eye);
        return {(c[0] / c[3] + 1) / 2 * width, (1 - c[1] / c[3]) / 2 * height};
    }
    QPointF Project(const Vec& scene) const { return Pixel(Apply(modelView, scene)); }
};

Camera CameraOf(const CShow3DView& v, int width, int height) {
    Mat t = Identity();
    t[14] = -v.m_Distance;
    Mat m = Mul(t, Rotation(v.m_RotateAngles[0], 0));
    m = Mul(m, Rotation(v.m_RotateAngles[1], 1));
    m = Mul(m, Rotation(v.m_RotateAngles[2], 2));
    const double n = 0.5, f = 200, fy = 1 / std::tan(v.m_ViewAngle * M_PI / 360),
                 aspect = double(width) / height;
    Mat p{};
    p[0] = fy / aspect, p[5] = fy, p[10] = (f + n) / (n - f), p[11] = -1, p[14] = 2 * f * n / (n - f);
    return {m, p, width, height};
}

QImage Black(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

int Level(double v) {
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

class X3D : public show3dhost::Show3DHost {
protected:
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by X3DScreen.*";
        if (!qGuiApp) {
            static int argc = 1;
            static char name[] = "commonui_view_tests";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        Show3DHost::SetUp();
    }
    // The view's own frame, from the second on (the lights are set after drawing).
    QImage Frame() {
        view->DrawScene();
        view->DrawScene();
        return Surface().copy();
    }
    // Near enough for the page to fill most of the view.
    void FixPose() {
        view->m_Distance = 9;
        view->m_AutoRotate = 0;
        view->m_HandRotate = 1;
        const C3DDPoint angles(30, 20, 10);
        view->SendMessage(WM_CORROTATE, reinterpret_cast<WPARAM>(&angles), 0);
    }
    void LightsOff() {
        for (tagLIGHTPARA& l : view->m_Lights)
            l.off = 1;
        view->exchangelight();
    }
    // The scene vertex of a drawing point, in doubles.
    Vec Scene(const C3DDPoint& p) const {
        const double scale = 100.0 / 5; // page 100 x 100
        const C3DDPoint& c = view->m_ViewCenter;
        return {(p.x - c.x) / scale, -(p.y - c.y) / scale, view->m_DepthSign * (p.z - c.z) / scale, 1};
    }
    // The test's own foot of a point on the line A-B, in x and y, at A's height.
    static C3DDPoint Foot(const C3DDPoint& p, const C3DDPoint& a, const C3DDPoint& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        return C3DDPoint(a.x + t * dx, a.y + t * dy, a.z);
    }
    // The scene of every test: a plane band, a surface of another kind, a cone fan (page 0) and a
    // cone on page 1 that covers the page.
    void BuildScene() {
        plane = {{35, 60, -8}, {50, 63, -8}, {65, 60, -8}};
        fan = {{40, 85, -6}, {50, 92, -6}, {60, 85, -6}};
        std::vector<C3DDPoint> points = plane;
        points.insert(points.end(), {{0, 0, 0}, {100, 0, 0}}); // the other kind's: never drawn
        points.insert(points.end(), fan.begin(), fan.end());
        AddSurfaces(0, {{1, a, b, 3}, {5, {0, 100, 0}, {0, 100, 0}, 2}, {2, apex, apex, 3}}, points);
        AddSurfaces(1, {{2, {50, 50, 0}, {50, 50, 0}, 3}}, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
        // A count beyond the record's points: the record ends there, nothing is drawn of it.
        AddSurfaces(0, {{2, {50, 50, 0}, {50, 50, 0}, 1000}}, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
    }
    // The triangles of the scene in drawing points.
    std::vector<std::array<C3DDPoint, 3>> Triangles(bool planeOnly = false) const {
        std::vector<std::array<C3DDPoint, 3>> t;
        auto f = [&](int j) { return Foot(plane[j], a, b); };
        t.push_back({a, plane[0], f(0)});
        for (int j = 1; j < 3; ++j) {
            t.push_back({f(j - 1), plane[j - 1], plane[j]});
            t.push_back({f(j - 1), plane[j], f(j)});
        }
        t.push_back({f(2), plane[2], b});
        if (!planeOnly)
            for (int j = 1; j < 3; ++j)
                t.push_back({apex, fan[j - 1], fan[j]});
        return t;
    }
    // The triangles filled with GDI on black.
    QImage Reference(bool planeOnly = false) {
        const Camera cam = CameraOf(*view, kWidth, kHeight);
        QImage ref = Black(kWidth, kHeight);
        const HDC h = gdi::CreateSurfaceDC(&ref);
        CDC* dc = CDC::FromHandle(h);
        CBrush brush(RGB(0, 0, 255));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
        dc->SelectObject(&brush);
        dc->SelectObject(&pen);
        for (const auto& tri : Triangles(planeOnly)) {
            POINT pts[3];
            for (int k = 0; k < 3; ++k) {
                const QPointF p = cam.Project(Scene(tri[k]));
                pts[k] = {LONG(std::lround(p.x() - 0.5)), LONG(std::lround(p.y() - 0.5))};
            }
            dc->Polygon(pts, 3);
        }
        dc->SelectStockObject(NULL_BRUSH);
        dc->SelectStockObject(BLACK_PEN);
        DeleteDC(h);
        return ref;
    }
    static bool Covered(const QImage& i, int x, int y) { return (i.pixel(x, y) & 0xFFFFFF) != 0; }
    // Pixels where the frame and the reference disagree away from the reference's edges.
    static int Disagreements(const QImage& frame, const QImage& ref, int* covered) {
        int bad = 0;
        *covered = 0;
        for (int y = 1; y + 1 < ref.height(); ++y)
            for (int x = 1; x + 1 < ref.width(); ++x) {
                const bool r = Covered(ref, x, y);
                *covered += r;
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx)
                        edge = Covered(ref, x + dx, y + dy) != r;
                if (!edge && Covered(frame, x, y) != r) ++bad;
            }
        return bad;
    }
    // Whether every pixel away from the reference's edges that both cover satisfies check.
    template <class F> static int Inner(const QImage& ref, F check) {
        int n = 0;
        for (int y = 1; y + 1 < ref.height(); ++y)
            for (int x = 1; x + 1 < ref.width(); ++x) {
                bool inner = true;
                for (int dy = -1; dy <= 1 && inner; ++dy)
                    for (int dx = -1; dx <= 1 && inner; ++dx)
                        inner = Covered(ref, x + dx, y + dy);
                if (inner) n += check(x, y) ? 1 : 0;
            }
        return n;
    }

    const C3DDPoint a{30, 40, 0}, b{70, 40, 0}, apex{50, 75, 0};
    std::vector<C3DDPoint> plane, fan;
};

TEST_F(X3D, TheSilhouetteMatchesTheProjectedTrianglesInBothDepthSigns) {
    BuildScene();
    Create();
    ASSERT_NE(view->m_hRC, nullptr);
    EXPECT_TRUE(view->KillTimer(1)) << "the 20 ms timer runs";
    view->SendMessage(WM_VIEWCHANGE, 0, 0);
    EXPECT_EQ(view->m_ViewCenter.x, 50.0);
    view->m_ShowAxes = 0;
    FixPose();
    LightsOff();
    for (UINT sign : {ID_3D_VIEWPOSITIVE, ID_3D_VIEWNEGATIVE}) {
        Command(sign);
        const QImage frame = Frame();
        const QImage ref = Reference();
        int covered = 0;
        EXPECT_EQ(Disagreements(frame, ref, &covered), 0) << sign;
        EXPECT_GT(covered, 300) << sign;
        if (HasFailure()) frame.save("/tmp/x3d-frame.png"), ref.save("/tmp/x3d-ref.png");
    }
    // The two depth signs give different pictures of the same data.
    Command(ID_3D_VIEWPOSITIVE);
    const QImage positive = Frame();
    Command(ID_3D_VIEWNEGATIVE);
    EXPECT_NE(Frame(), positive);
    // A frame that starts while another runs returns at once.
    Surface().fill(Qt::white);
    CShow3DView::s_InDrawScene = 1;
    view->DrawScene();
    CShow3DView::s_InDrawScene = 0;
    EXPECT_EQ(Surface().pixel(kWidth / 2, kHeight / 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(X3D, WithEveryLightOffCoveredPixelsAreTheAmbientShareOfBlue) {
    BuildScene();
    Create();
    ASSERT_NE(view->m_hRC, nullptr);
    view->SendMessage(WM_VIEWCHANGE, 0, 0);
    view->m_ShowAxes = 0;
    FixPose();
    LightsOff();
    const QImage frame = Frame();
    const QImage ref = Reference();
    const int inner = Inner(ref, [](int, int) { return true; });
    ASSERT_GT(inner, 200);
    const int ambient = Inner(ref, [&](int x, int y) {
        const QRgb p = frame.pixel(x, y);
        return qRed(p) == 0 && qGreen(p) == 0 && std::abs(qBlue(p) - 51) <= 1;
    });
    EXPECT_EQ(ambient, inner) << "0.2 of the blue that the colour gives the ambient material";
}

TEST_F(X3D, ADirectionalLightFacingThePlaneLightsItByTheFixedFunctionFormula) {
    BuildScene();
    Create();
    ASSERT_NE(view->m_hRC, nullptr);
    view->SendMessage(WM_VIEWCHANGE, 0, 0);
    view->m_ShowAxes = 0;
    FixPose();
    LightsOff();
    view->m_Lights[0] = {0, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), 0, 0, 1, 1};
    view->exchangelight();
    const QImage frame = Frame();
    // Eye space: the normal (0, 0, 1) and the light direction turn alike, so N.L = 1; the half
    // vector is between L and the viewer (0, 0, 1).
    const Camera cam = CameraOf(*view, kWidth, kHeight);
    const Vec n = Apply(cam.modelView, {0, 0, 1, 0});
    double h[3] = {n[0], n[1], n[2] + 1};
    const double len = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    const double nh = std::max(0.0, (n[0] * h[0] + n[1] * h[1] + n[2] * h[2]) / len);
    const double l = 255.0 / 256, spec = std::pow(nh, 50.0) * l;
    const int red = Level(l * 0.8 + spec), green = Level(spec), blue = Level(0.2 + l + l * 0.8 + spec);
    const QImage ref = Reference(true);
    const int inner = Inner(ref, [](int, int) { return true; });
    ASSERT_GT(inner, 100);
    const int lit = Inner(ref, [&](int x, int y) {
        const QRgb p = frame.pixel(x, y);
        return std::abs(qRed(p) - red) <= 2 && std::abs(qGreen(p) - green) <= 2 &&
               std::abs(qBlue(p) - blue) <= 2;
    });
    EXPECT_EQ(lit, inner) << "expected " << red << " " << green << " " << blue << ", centre pixel "
                          << std::hex << frame.pixel(kWidth / 2, kHeight / 2);
}

// Distance of a pixel from the 2D line through p and q, or (segment) from the segment p-q.
double Distance(const QPointF& x, const QPointF& p, const QPointF& q, bool segment) {
    const QPointF d = q - p;
    double t = QPointF::dotProduct(x - p, d) / QPointF::dotProduct(d, d);
    if (segment) t = std::clamp(t, 0.0, 1.0);
    const QPointF f = p + t * d - x;
    return std::hypot(f.x(), f.y());
}

TEST_F(X3D, AxesAndLightLinesLieOnTheirProjectedPixels) {
    Create();
    ASSERT_NE(view->m_hRC, nullptr);
    FixPose();
    view->m_ShowLightPos = 1;
    const QImage frame = Frame();
    const Camera cam = CameraOf(*view, kWidth, kHeight);
    const QPointF o = cam.Project({0, 0, 0, 1});
    struct Line {
        QRgb colour;
        Vec to;
        bool segment;
    };
    const tagLIGHTPARA& light = view->m_Lights[0];
    for (const Line& line : {Line{0xFF0000, {1, 0, 0, 1}, false}, Line{0x00FF00, {0, 1, 0, 1}, false},
                             Line{0x0000FF, {0, 0, 1, 1}, false},
                             // A point of the light's line in front of the eye: the line's
                             // pixels lie on the 2D line through its projection and the origin's.
                             Line{0xFFFFFF, {0.2 * light.x, 0.2 * light.y, 0.2 * light.z, 1}, false}}) {
        const QPointF q = cam.Project(line.to);
        int on = 0, off = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((frame.pixel(x, y) & 0xFFFFFF) == line.colour)
                    (Distance(QPointF(x + 0.5, y + 0.5), o, q, line.segment) <= 1.5 ? on : off)++;
        EXPECT_GT(on, 10) << std::hex << line.colour;
        EXPECT_EQ(off, 0) << std::hex << line.colour;
    }
    // Nothing else: a drawing without engraving data shows the lines on black.
    int other = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb p = frame.pixel(x, y) & 0xFFFFFF;
            other += p != 0 && p != 0xFF0000 && p != 0x00FF00 && p != 0x0000FF && p != 0xFFFFFF;
        }
    EXPECT_LT(other, 40) << "only where lines cross";
}

TEST_F(X3D, TwoViewsTurnTheSameAutomaticAngles) {
    Create();
    ASSERT_NE(view->m_hRC, nullptr);
    auto* second = new CRealShowView;
    doc->AddView(second);
    second->CreateEx(0, nullptr, "3d2", WS_CHILD | WS_VISIBLE, 0, 0, 80, 60, frame.m_hWnd, nullptr);
    ASSERT_NE(second->m_hRC, nullptr);
    CShow3DView::s_AutoAngles[0] = 358.5f;
    CShow3DView::s_AutoAngles[1] = 10.0f;
    CShow3DView::s_AutoAngles[2] = 5.0f;
    view->m_AutoRotate = second->m_AutoRotate = 1;
    view->DrawScene();
    EXPECT_EQ(view->m_RotateAngles[0], 358.5f);
    second->DrawScene();
    EXPECT_EQ(second->m_RotateAngles[0], 359.5f) << "one more degree, from the shared angles";
    EXPECT_EQ(second->m_RotateAngles[1], 11.0f);
    EXPECT_EQ(CShow3DView::s_AutoAngles[0], 0.5f) << "reduced by 360 at 360 or more";
    EXPECT_EQ(CShow3DView::s_AutoAngles[2], 7.0f);
    // Hand rotation hands its angles back to the automatic ones.
    second->m_AutoRotate = 0;
    second->DrawScene();
    EXPECT_EQ(CShow3DView::s_AutoAngles[0], 359.5f);
    second->DestroyWindow();
    doc->RemoveView(second);
    delete second;
}

} // namespace

#endif
