// The tile preview in a window shown by the display on a real X server: CutPreviewOnX starts
// Xvfb and runs CutPreviewXChild of this program on it; the child draws the preview into a
// window, takes a screenshot with ImageMagick's import and compares the window's part of it
// pixel for pixel with the same strip drawn on a memory DC by plain calls.
#ifdef DRAWBOOK_DISPLAY_TESTS

#include <cstdlib>
#include <memory>

#include <QImage>
#include <QTest>

#include "drawbook/output/tests/previewref.h"
#include "drawbook/output/tests/screengrab.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/model/drawoutput.h"

// fontconfig and D-Bus (loaded by Qt's xcb platform) keep memory reachable only from places
// LeakSanitizer does not scan; those reports are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

const char* const kChildFlag = "DRAWBOOK_CUT_X_CHILD";

TEST(CutPreviewOnX, TheStripOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick)";
    qttest::RunOnXvfb({kChildFlag, "CutPreviewXChild.*", 2, "800x600x24", 60000});
}

// The preview that draw(dc) makes in a window on the screen against want(dc) on a memory DC.
template <class Draw, class Want> void CompareOnScreen(Draw draw, Want want, int minRed) {
    using namespace previewref;
    qttest::App();
    auto display = std::make_unique<platform::qt::Display>();
    uitest::FnWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "cut preview", WS_POPUP | WS_VISIBLE, 40, 40, kW, kH, nullptr, nullptr));
    qttest::Pump(*display, 200);
    QWidget* widget = display->WidgetOf(wnd.m_hWnd);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 5000));
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, kW, kH, kWhite);
        draw(dc);
    }
    qttest::Pump(*display, 300);

    const QImage shown = ShownOnScreen(*display, widget, "cutpreview", kW, kH);
    ASSERT_FALSE(shown.isNull());

    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(kW, kH, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, kW, kH, kWhite);
    want(mem);
    int differ = 0, red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const COLORREF c = mem.GetPixel(x, y);
            const QRgb s = shown.pixel(x, y);
            differ += GetRValue(c) != qRed(s) || GetGValue(c) != qGreen(s) || GetBValue(c) != qBlue(s);
            red += qRed(s) == 255 && qGreen(s) == 0 && qBlue(s) == 0;
        }
    mem.SelectObject(old);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(red, minRed);
}

CDrawOutput* Output() {
    static CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(previewref::kScale);
    return &output;
}

struct CutPreviewXChild : ::testing::Test {
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by CutPreviewOnX";
    }
};

TEST_F(CutPreviewXChild, TwoRowsOfThreeColumns) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = previewref::MakeJob(set);
    CDRect tile;
    CompareOnScreen([&](CDC& dc) { set.DrawCut(&dc, Output(), tile, 0, 10, 10, para); },
                    [](CDC& dc) { previewref::DrawWanted(dc); }, 6 * 80); // six frames, numbers
}

TEST_F(CutPreviewXChild, EmptyJobOneFrameNumberedOne) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para{};
    CDRect tile;
    CompareOnScreen([&](CDC& dc) { set.DrawCut(&dc, Output(), tile, 0, 610, 1000, para); },
                    [](CDC& dc) {
                        CPen red;
                        red.CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
                        CPen* old = dc.SelectObject(&red);
                        dc.Rectangle(0, 0, 0, 0);
                        SIZE size{};
                        dc.GetTextExtentPoint32("1", 1, &size);
                        dc.SetTextColor(RGB(255, 0, 0));
                        dc.TextOut(-size.cx / 2, -size.cy / 2, "1", 1);
                        dc.SelectObject(old);
                    },
                    0);
}

} // namespace

#endif
