// Document frames of an MDI frame with a menu bar on a real X server: MdiServer.* starts Xvfb and
// runs MdiOnX.* of this program on it. A view paints a pattern no two pixels of which repeat
// nearby; the screenshot must show it at the screen rectangle that ui gives the view.
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/afxwin.h"

namespace {

const char* const kChildFlag = "PLATFORM_QT_MDI_CHILD";

class PatternDoc : public CDocument {
    DECLARE_DYNCREATE(PatternDoc)
};
IMPLEMENT_DYNCREATE(PatternDoc, CDocument)

// A colour per pixel that differs from those of every pixel within 255 rows or columns.
COLORREF PatternAt(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, ((x >> 8) * 64 + (y >> 8) * 16 + 5) & 0xFF);
}

class PatternView : public CView {
    DECLARE_DYNCREATE(PatternView)
public:
    void OnDraw(CDC* pDC) override {
        CRect r;
        GetClientRect(&r);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                pDC->SetPixelV(x, y, PatternAt(x, y));
    }
};
IMPLEMENT_DYNCREATE(PatternView, CView)

TEST(MdiServer, DocumentFramesOfAnMdiFrameOnARealXServer) {
    if (std::getenv(kChildFlag)) GTEST_SKIP();
    if (const QString m = qttest::MissingTool({"Xvfb", "import"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick)";
    qttest::RunOnXvfb({kChildFlag, "MdiOnX.*", 1, "800x600x24"});
}

// A frame with the menu bar of the frame tests' resources and one document frame, restored or
// maximised.
struct MdiOnX : qttest::WithDisplay {
    HINSTANCE frames = nullptr;
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* docs = nullptr;
    CMDIFrameWnd* frame = nullptr;

    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by MdiServer";
        qttest::WithDisplay::SetUp();
        frames = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\framesrc.dll").c_str());
        ASSERT_NE(frames, nullptr);
        app = std::make_unique<CWinApp>("Frames");
        docs = new CMultiDocTemplate(129, RUNTIME_CLASS(PatternDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(PatternView));
        app->AddDocTemplate(docs);
        frame = new CMDIFrameWnd;
        frame->m_bAutoDelete = TRUE;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = frame;
        frame->MoveWindow(30, 20, 700, 520);
        frame->ShowWindow(SW_SHOW);
        ASSERT_NE(docs->OpenDocumentFile(nullptr), nullptr);
        app->OnIdle(0);
        Pump(50);
        QWidget* top = display->WidgetOf(frame->m_hWnd);
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top, 5000));
        Pump(200);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        if (display) Pump(10);
        app.reset();
        if (frames) AfxFreeResourceBundle(frames);
        if (display) qttest::WithDisplay::TearDown();
    }
    QImage Screenshot() {
        const QString file = QDir::tempPath() + "/platform_qt_mdi_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        qttest::RunTool("import", {"-window", "root", file}, [this](int ms) { Pump(ms); });
        QImage screen(file);
        QFile::remove(file);
        return screen.convertToFormat(QImage::Format_RGB32);
    }
    // Pixels of the view's client area, at its screen rectangle by ui, that do not show the pattern.
    int Misplaced(const QImage& screen, HWND view) {
        POINT o{0, 0};
        ::ClientToScreen(view, &o);
        RECT c{};
        ::GetClientRect(view, &c);
        int bad = 0;
        for (int y = 0; y < c.bottom; ++y)
            for (int x = 0; x < c.right; ++x) {
                const COLORREF p = PatternAt(x, y);
                const QRgb want = qRgb(GetRValue(p), GetGValue(p), GetBValue(p));
                bad += (screen.pixel(o.x + x, o.y + y) & 0xFFFFFF) != (want & 0xFFFFFF);
            }
        return bad;
    }
};

TEST_F(MdiOnX, TheViewOfADocumentFrameShowsAtItsScreenRectangle) {
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    child->MoveWindow(17, 11, 400, 300);
    Pump(200);
    const QImage restored = Screenshot();
    EXPECT_EQ(Misplaced(restored, view->m_hWnd), 0);
    child->MDIMaximize();
    Pump(200);
    EXPECT_EQ(Misplaced(Screenshot(), view->m_hWnd), 0);
}

} // namespace
