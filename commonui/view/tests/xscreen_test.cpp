// The view host shown on a real X server: XScreen.* starts Xvfb and runs XView.* of this
// program on it with the xcb platform. A screenshot (ImageMagick's import) of the view shows the
// page with grid, guide lines, origin mark, and selected and unselected elements as the mapping
// puts them; after a wheel notch and a scroll it equals a fresh repaint; a guide line dragged by
// xdotool out of a ruler lands at the release point, and released over the ruler adds nothing;
// the print preview shows its pages pixel for pixel, turns them by its buttons and closes; xdotool
// drags draw a rectangle and a turned rounded rectangle with the tools, whose events arrive at
// the page points of the mapping, and the screen then equals a repaint.
#ifdef COMMONUI_DISPLAY_TESTS

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "commonui/view/recttools.h"
#include "commonui/view/tests/viewhost.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/resources.h"

using namespace viewhost;

namespace {

const char* const kChildFlag = "COMMONUI_X_CHILD";

TEST(XScreen, TheViewHostOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "XView.*", 6});
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "commonui_view_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192);

class XView : public ViewHostTest {
protected:
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by XScreen.*";
        ViewHostTest::SetUp();
        App();
        display = std::make_unique<platform::qt::Display>();
        SetPage(80, 60);
        doc->m_bShowGrid = 1;
        doc->m_BackGrid.rgb = RGB(0, 128, 0);
        doc->m_BackGrid.vSpacing = doc->m_BackGrid.hSpacing = 10;
        doc->m_BackGrid.originX = 3;
        doc->m_BackGrid.originY = 3;
        doc->m_bShowOrg = 1;
        doc->m_UserOrg = CDPoint(40, 30);
        doc->m_HintLineSet.AddNewHintLine(25, 1);
        unselected = AddRect(5, 5, 25, 15);
        selected = AddRect(50, 35, 70, 50);
        ASSERT_EQ(doc->m_drawBook.AppendNewSelEleID(selected), 1);
        view->OnInitialUpdate();
        view->OnCmdMsg(ID_VIEW_RATIO100, CN_COMMAND, nullptr, nullptr);
        Pump(100);
        widget = display->WidgetOf(view->m_hWnd);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 5000));
        Pump(100);
    }
    void TearDown() override {
        if (!std::getenv(kChildFlag)) return;
        display.reset();
        ViewHostTest::TearDown();
    }
    void Pump(int ms = 30) {
        QElapsedTimer t;
        t.start();
        do {
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
            display->Refresh();
            QCoreApplication::processEvents();
        } while (t.elapsed() < ms);
    }
    QByteArray Run(const QString& tool, const QStringList& args) {
        return qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }
    // The view's client area on the screen.
    std::vector<COLORREF> Screenshot() {
        Pump(100);
        const QString file = QDir::tempPath() + "/commonui_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        Run("import", {"-window", "root", file});
        QImage screen(file);
        QFile::remove(file);
        std::vector<COLORREF> p;
        if (screen.isNull()) return p;
        POINT o{0, 0};
        ::ClientToScreen(view->m_hWnd, &o);
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kViewW; ++x) {
                const QRgb q = screen.pixel(o.x + x, o.y + y);
                p.push_back(RGB(qRed(q), qGreen(q), qBlue(q)));
            }
        return p;
    }
    // The mapping formula: (page - client origin) x scale x HORZRES / HORZSIZE + 0.5, truncated,
    // with the screen resolution the view took when it was made.
    CPoint Px(double x, double y) {
        int mm = 0, px = 0;
        view->m_DrawOutput.GetDeviceRes(mm, px);
        const double perMm = double(px) / mm;
        const CDPoint o = view->GetClientOrg();
        const double s = view->GetScale();
        return CPoint(int((x - o.x) * s * perMm + 0.5), int((y - o.y) * s * perMm + 0.5));
    }
    static COLORREF At(const std::vector<COLORREF>& p, CPoint q) {
        return p[size_t(q.y) * kViewW + size_t(q.x)];
    }

    std::unique_ptr<platform::qt::Display> display;
    QWidget* widget = nullptr;
    int unselected = -1, selected = -1;
};

TEST_F(XView, TheScreenShowsThePageAsTheMappingPutsIt) {
    const auto shot = Screenshot();
    ASSERT_EQ(shot.size(), size_t(kViewW) * kViewH);
    // The window's own pixels are what the screen shows.
    EXPECT_EQ(shot, view->Pixels());
    // Page frame (0, 0)-(80, 60) at scale 1 and its grey shadow.
    const CPoint tl = Px(0, 0), br = Px(80, 60);
    EXPECT_EQ(At(shot, CPoint(tl.x, (tl.y + br.y) / 2 + 1)), kBlack);
    EXPECT_EQ(At(shot, CPoint(br.x + 3, tl.y + 20)), kGrey);
    EXPECT_EQ(At(shot, CPoint(tl.x + 20, br.y + 3)), kGrey);
    EXPECT_EQ(At(shot, CPoint(br.x + 3, tl.y + 2)), kWhite); // the shadow starts 5 pixels down
    // The dotted grid line at y = 13 (green in its dots, white in its gaps), away from elements.
    const int gy = Px(0, 13).y;
    int green = 0, white = 0;
    for (int x = Px(30, 0).x; x < Px(45, 0).x; ++x)
        (At(shot, CPoint(x, gy)) == RGB(0, 128, 0) ? green : white) += 1;
    EXPECT_GT(green, 20);
    EXPECT_GT(white, 20);
    // The unselected rectangle's left side, the selected one's (ANDed over the background).
    EXPECT_EQ(At(shot, CPoint(Px(5, 0).x, Px(0, 12).y)), kBlack);
    // The selected one is drawn in the selection bitmap with its frame; its left side is marked.
    int marked = 0;
    for (int y = Px(0, 36).y; y < Px(0, 49).y; ++y)
        marked += At(shot, CPoint(Px(50, 0).x, y)) != kWhite;
    EXPECT_GT(marked, (Px(0, 49).y - Px(0, 36).y) / 3);
    EXPECT_EQ(At(shot, CPoint(Px(15, 0).x, Px(0, 12).y)), kWhite); // inside it, clear of the grid
    // The guide line at y = 25: dotted blue across the window.
    int blue = 0;
    for (int x = 0; x < kViewW; ++x)
        blue += At(shot, CPoint(x, Px(0, 25).y)) == RGB(0, 0, 255);
    EXPECT_GT(blue, kViewW / 4);
    // The origin mark at (40, 30): blue axes 10 pixels each way.
    const CPoint o = Px(40, 30);
    EXPECT_EQ(At(shot, CPoint(o.x + 5, o.y)), RGB(0, 0, 255));
    EXPECT_EQ(At(shot, CPoint(o.x, o.y - 5)), RGB(0, 0, 255));
}

TEST_F(XView, TheScreenEqualsThePictureDrawnByHand) {
    doc->m_bShowOrg = 0;
    doc->m_HintLineSet.ClearAllHintLine(0);
    doc->m_HintLineSet.ClearAllHintLine(1);
    view->Repaint();
    const auto shot = Screenshot();
    ASSERT_EQ(shot.size(), size_t(kViewW) * kViewH);
    // The background drawn with plain calls at the pixels of the mapping formula.
    CDC pic;
    pic.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(kViewW, kViewH, 1, 32, nullptr);
    CBitmap* old = pic.SelectObject(&bmp);
    pic.FillSolidRect(0, 0, kViewW, kViewH, kWhite);
    const auto outline = [&](CPoint a, CPoint b) { // every boundary pixel of [a, b]
        pic.FillSolidRect(a.x, a.y, b.x - a.x + 1, 1, kBlack);
        pic.FillSolidRect(a.x, b.y, b.x - a.x + 1, 1, kBlack);
        pic.FillSolidRect(a.x, a.y, 1, b.y - a.y + 1, kBlack);
        pic.FillSolidRect(b.x, a.y, 1, b.y - a.y + 1, kBlack);
    };
    const CPoint tl = Px(0, 0), br = Px(80, 60);
    outline(tl, br);
    pic.FillSolidRect(br.x + 1, tl.y + 5, 4, br.y - tl.y, kGrey);
    pic.FillSolidRect(tl.x + 5, br.y + 2, br.x - tl.x, 3, kGrey);
    // Dotted lines: 3 pixels on, 3 off (white), from the page's edge; horizontal ones first.
    const COLORREF green = RGB(0, 128, 0);
    for (double y = 3; y <= 60; y += 10)
        for (int x = tl.x; x < br.x; ++x)
            pic.SetPixel(x, Px(0, y).y, (x - tl.x) % 6 < 3 ? green : kWhite);
    for (double x = 3; x <= 80; x += 10)
        for (int y = tl.y; y < br.y; ++y)
            pic.SetPixel(Px(x, 0).x, y, (y - tl.y) % 6 < 3 ? green : kWhite);
    outline(Px(5, 5), Px(25, 15)); // the unselected rectangle
    // The selection layer ANDed over it.
    {
        CDC sel;
        sel.CreateCompatibleDC(nullptr);
        CBitmap* was = sel.SelectObject(view->m_pSlctBmp);
        pic.BitBlt(0, 0, kViewW, kViewH, &sel, 0, 0, SRCAND);
        sel.SelectObject(was);
    }
    int differ = 0;
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x)
            if (pic.GetPixel(x, y) != shot[size_t(y) * kViewW + size_t(x)] && differ++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " drawn " << pic.GetPixel(x, y)
                              << " shown " << shot[size_t(y) * kViewW + size_t(x)];
    {
        int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kViewW; ++x)
                if (pic.GetPixel(x, y) != shot[size_t(y) * kViewW + size_t(x)])
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (differ && std::getenv("COMMONUI_DUMP")) {
            QImage a(kViewW, kViewH, QImage::Format_RGB32), b(kViewW, kViewH, QImage::Format_RGB32);
            for (int y = 0; y < kViewH; ++y)
                for (int x = 0; x < kViewW; ++x) {
                    const COLORREF p = pic.GetPixel(x, y), q = shot[size_t(y) * kViewW + size_t(x)];
                    a.setPixel(x, y, qRgb(GetRValue(p), GetGValue(p), GetBValue(p)));
                    b.setPixel(x, y, qRgb(GetRValue(q), GetGValue(q), GetBValue(q)));
                }
            a.save("/tmp/cu_drawn.png");
            b.save("/tmp/cu_shown.png");
        }
        if (differ)
            ADD_FAILURE() << "scale " << view->GetScale() << " box " << std::dec << x0 << " " << y0 << " "
                          << x1 << " " << y1;
    }
    EXPECT_EQ(differ, 0);
    pic.SelectObject(old);
}

TEST_F(XView, AfterAWheelNotchAndAScrollTheScreenEqualsARepaint) {
    POINT at{150, 120};
    ::ClientToScreen(view->m_hWnd, &at);
    Run("xdotool", {"mousemove", "--sync", QString::number(at.x), QString::number(at.y)});
    Run("xdotool", {"click", "4"}); // one notch away from the user
    Pump(200);
    EXPECT_NEAR(view->GetScale(), 1.1, 1e-9);
    const CDPoint o = view->GetClientOrg();
    const double total = 80 + view->m_DrawOutput.DPtoLP(2 * view->m_nHMargin);
    const int position = int((o.x + 3 + view->m_DrawOutput.DPtoLP(view->m_nHMargin)) / total * 10000);
    view->Send(WM_VIEWHSCROLL, position, 10000);
    const auto shifted = Screenshot();
    view->Repaint();
    const auto fresh = Screenshot();
    ASSERT_FALSE(fresh.empty());
    ASSERT_EQ(shifted.size(), fresh.size());
    int differ = 0;
    for (size_t i = 0; i < fresh.size(); ++i)
        if (shifted[i] != fresh[i] && differ++ < 6)
            ADD_FAILURE() << "pixel " << i % kViewW << "," << i / kViewW << std::hex << " " << shifted[i]
                          << " vs " << fresh[i];
    EXPECT_EQ(differ, 0);
}

TEST_F(XView, AGuideLineDraggedOutOfARulerLandsAtTheRelease) {
    POINT from{100, 10}, to{160, 60}, back{180, 8};
    ::ClientToScreen(frame.horz.m_hWnd, &from);
    ::ClientToScreen(frame.horz.m_hWnd, &to);
    ::ClientToScreen(frame.horz.m_hWnd, &back);
    const auto drag = [&](POINT end) {
        Run("xdotool", {"mousemove", QString::number(from.x), QString::number(from.y)});
        Pump(50);
        Run("xdotool", {"mousedown", "1"});
        Pump(50);
        for (int k = 1; k <= 4; ++k) {
            Run("xdotool", {"mousemove", QString::number(from.x + (to.x - from.x) * k / 4),
                            QString::number(from.y + (to.y - from.y) * k / 4)});
            Pump(30);
        }
        Run("xdotool", {"mousemove", QString::number(end.x), QString::number(end.y)});
        Pump(30);
        Run("xdotool", {"mouseup", "1"});
        Pump(150);
    };
    CArray<double, double> lines;
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    const INT_PTR before = lines.GetSize();
    drag(to);
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    ASSERT_EQ(lines.GetSize(), before + 1);
    POINT client = to;
    ::ScreenToClient(view->m_hWnd, &client);
    bool found = false;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        found |= std::fabs(lines[i] - view->m_DrawOutput.CPtoPP(CPoint(client.x, client.y)).y) < 1e-9;
    EXPECT_TRUE(found);
    drag(back); // released over the ruler
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    EXPECT_EQ(lines.GetSize(), before + 1);
}

// A rectangle tool that keeps the page points it is handed.
class RecordingRect : public CRectOperator {
public:
    using CRectOperator::CRectOperator;
    std::vector<CDPoint> downs, moves, ups;
    void OnLButtonDown(CShowView* v, UINT flags, CDPoint p) override {
        downs.push_back(p);
        CRectOperator::OnLButtonDown(v, flags, p);
    }
    void OnMouseMove(CShowView* v, UINT flags, CDPoint p) override {
        if (flags & MK_LBUTTON) moves.push_back(p);
        CRectOperator::OnMouseMove(v, flags, p);
    }
    void OnLButtonUp(CShowView* v, UINT flags, CDPoint p) override {
        ups.push_back(p);
        CRectOperator::OnLButtonUp(v, flags, p);
    }
};

TEST_F(XView, XdotoolDragsDrawARectangleAndATurnedRoundRectangleAndTheScreenEqualsARepaint) {
    const auto drag = [&](POINT a, POINT b) {
        ::ClientToScreen(view->m_hWnd, &a);
        ::ClientToScreen(view->m_hWnd, &b);
        Run("xdotool", {"mousemove", "--sync", QString::number(a.x), QString::number(a.y)});
        Pump(50);
        Run("xdotool", {"mousedown", "1"});
        Pump(50);
        for (int k = 1; k <= 4; ++k) {
            Run("xdotool", {"mousemove", "--sync", QString::number(a.x + (b.x - a.x) * k / 4),
                            QString::number(a.y + (b.y - a.y) * k / 4)});
            Pump(30);
        }
        Run("xdotool", {"mouseup", "1"});
        Pump(150);
    };
    const auto matchesRepaint = [&](const char* what) {
        const auto shown = Screenshot();
        EXPECT_EQ(shown, view->Pixels()) << what;
        view->Repaint();
        const auto fresh = Screenshot();
        int differ = 0;
        for (size_t i = 0; i < fresh.size() && i < shown.size(); ++i)
            if (shown[i] != fresh[i] && differ++ < 4)
                ADD_FAILURE() << what << ": pixel " << i % kViewW << "," << i / kViewW;
        EXPECT_FALSE(fresh.empty());
        return differ;
    };
    const auto page = [&](POINT c) { return view->m_DrawOutput.CPtoPP(CPoint(c.x, c.y)); };
    const auto elements = [&] {
        CWordArray ids;
        doc->m_drawBook.GetAllEleID(ids, 0);
        return int(ids.GetSize());
    };
    const int before = elements();

    RecordingRect rect(nullptr, nullptr, ID_DRAW_RECT);
    view->SetCurrOperator(&rect);
    const POINT a{40, 190}, b{150, 270};
    drag(a, b);
    ASSERT_EQ(elements(), before + 1);
    ASSERT_EQ(rect.downs.size(), 1u);
    ASSERT_EQ(rect.ups.size(), 1u);
    EXPECT_GE(rect.moves.size(), 3u);
    EXPECT_TRUE(rect.downs[0] == page(a));
    EXPECT_TRUE(rect.ups[0] == page(b));
    for (const CDPoint& m : rect.moves) { // on the line of the drag, in pixels
        const CPoint c = view->m_DrawOutput.PPtoCP(m);
        EXPECT_NEAR((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x), 0, 2.0 * (b.x - a.x));
    }
    CDRect box = doc->m_drawBook.GetSelEleNumbers() ? doc->m_drawBook.GetAllSlctRectOut() : CDRect();
    EXPECT_NEAR(box.left, page(a).x, 0.5);
    EXPECT_NEAR(box.bottom, page(b).y, 0.5);
    EXPECT_EQ(matchesRepaint("rectangle"), 0);
    view->SetCurrOperator(nullptr);

    CRoundRectOperator round(nullptr, nullptr, ID_DRAW_ROUNDRECT, 1);
    round.SetRotateStyle(0);
    view->SetCurrOperator(&round);
    const POINT c1{220, 180}, c2{340, 240};
    drag(c1, c2);
    drag(POINT{240, 100}, POINT{250, 100}); // radius from x alone
    EXPECT_EQ(round.m_nStep, 2);
    EXPECT_EQ(matchesRepaint("waiting for the turn"), 0);
    const POINT centre{(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
    drag(POINT{300, 60}, POINT{centre.x, centre.y + 50}); // straight below: a quarter turn
    ASSERT_EQ(elements(), before + 2);
    EXPECT_EQ(matchesRepaint("turned round rectangle"), 0);
    const CDRect turned = doc->m_drawBook.GetAllSlctRectOut();
    const CDPoint p1 = page(c1), p2 = page(c2);
    EXPECT_NEAR(turned.Width(), p2.y - p1.y, 0.5);
    EXPECT_NEAR(turned.Height(), p2.x - p1.x, 0.5);
    view->SetCurrOperator(nullptr);
}

TEST_F(XView, ThePreviewShowsItsPagesAndTurnsThemByItsButtons) {
    using namespace platform::ui;
    // Two tiles of the 80 x 60 page on sheets of 100 x 50 mm at 2 pixels a millimetre.
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.horzSizeMm = 100;
    caps.vertSizeMm = 50;
    caps.horzRes = caps.physicalWidth = 200;
    caps.vertRes = caps.physicalHeight = 100;
    QImage attrib(8, 8, QImage::Format_RGB32);
    CDC printer;
    printer.AttachSurface(&attrib);
    printer.SetDevice(caps, TRUE);
    view->SetPrinterDC(&printer);
    CShowView::PrintOptions o;
    o.oneSheet = 0;
    o.tiles = 2;
    view->SetPrintOptions(o);
    const std::string script = std::string(COMMONUI_SOURCE_DIR) + "/suite/English/commonuirc.dll";
    HINSTANCE bundle = AfxLoadResourceBundle(script.c_str());
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(view->DoPrintPreview());
    CPrintPreviewWnd* p = PrintPreviewOf(view.get());
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetPageCount(), 2);
    ASSERT_NE(p->GetPage(0), p->GetPage(1));
    Pump(100);
    QWidget* shown = display->WidgetOf(p->m_hWnd);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, 5000));
    // The page area of the screen against a page image, pixel for pixel.
    const auto differences = [&](int index) {
        Pump(100);
        const QString file = QDir::tempPath() + "/commonui_preview_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        Run("import", {"-window", "root", file});
        const QImage screen(file);
        QFile::remove(file);
        if (screen.isNull()) return -1;
        const CRect r = p->GetPageRect(0);
        if (r.Width() != p->GetPage(index).width() || r.Height() != p->GetPage(index).height()) return -2;
        POINT o{r.left, r.top};
        ::ClientToScreen(p->m_hWnd, &o);
        int differ = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                differ +=
                    (screen.pixel(o.x + x, o.y + y) & 0xFFFFFF) != (p->GetPage(index).pixel(x, y) & 0xFFFFFF);
        return differ;
    };
    const auto click = [&](UINT button) {
        POINT c{p->GetButtonRect(button).CenterPoint().x, p->GetButtonRect(button).CenterPoint().y};
        ::ClientToScreen(p->m_hWnd, &c);
        Run("xdotool", {"mousemove", "--sync", QString::number(c.x), QString::number(c.y)});
        Pump(50);
        Run("xdotool", {"click", "1"});
        Pump(150);
    };
    EXPECT_EQ(p->GetShownScale(), 1.0);
    EXPECT_EQ(differences(0), 0);
    click(kPreviewNext);
    EXPECT_EQ(p->GetCurrentPage(), 1);
    EXPECT_EQ(differences(1), 0);
    click(kPreviewPrev);
    EXPECT_EQ(p->GetCurrentPage(), 0);
    EXPECT_EQ(differences(0), 0);
    click(kPreviewClose);
    EXPECT_EQ(PrintPreviewOf(view.get()), nullptr);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), view.get());
    // Escape closes it too.
    ASSERT_TRUE(view->DoPrintPreview());
    p = PrintPreviewOf(view.get());
    ASSERT_NE(p, nullptr);
    Pump(200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display->WidgetOf(p->m_hWnd), 5000));
    Run("xdotool", {"key", "Escape"});
    Pump(150);
    EXPECT_EQ(PrintPreviewOf(view.get()), nullptr);
    AfxFreeResourceBundle(bundle);
}

} // namespace

#endif
