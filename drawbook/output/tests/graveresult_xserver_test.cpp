// The engraving result in a window of the display on a real X server: GraveResultOnX starts Xvfb
// and runs GraveResultXChild of this program on it. The child draws an element's shaded preview
// and a record's crosses into a window, takes a screenshot with ImageMagick's import, and
// compares the window's part pixel for pixel with the height map put through its palette pixel
// by pixel and the crosses drawn with a plain pen by MoveTo and LineTo.
#ifdef DRAWBOOK_DISPLAY_TESTS

#include <cmath>
#include <memory>

#include <QImage>
#include <QTest>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/stimulate3d.h"
#include "drawbook/output/tests/screengrab.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/model/drawoutput.h"

namespace {

const char* const kChildFlag = "DRAWBOOK_GRAVE_X_CHILD";
constexpr int kW = 120, kH = 90;

TEST(GraveResultOnX, TheResultOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick)";
    // The filter has to match the fixture name GraveResultXChild; after a rename that misses one
    // of them, the drawing test would no longer be picked.
    qttest::RunOnXvfb({kChildFlag, "GraveResultXChild.*", 1, "800x600x24", 60000});
}

// In an ordinary run the variable is unset, so SetUp skips and the body never opens a display.
struct GraveResultXChild : ::testing::Test {
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by GraveResultOnX";
    }
};

TEST_F(GraveResultXChild, ShadedPreviewAndCrosses) {
    CDrawBook d;
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(5, 5), b(70, 60);
    const int id = d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(0, a, b, &attr), 0);
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeShape = kKnifeCone;
    knife.dKnifeAngle = 30;
    knife.dKnifeWidth = 8;
    knife.crKnifeColor = RGB(40, 140, 220);
    CGraveManager& m = d.GetGraveManager();
    m.AddKnife(knife);
    auto* carve = new tagGRAVEDATA;
    carve->nOutputKind = 1;
    carve->dDepth = 1.2;
    // The path runs from the line's start to its end: k = 0 gives (5, 5, 0.3), k = 30 gives (37.5,
    // 18.75, 0.75) and k = 60 gives (70, 60, 1.2), the last z being dDepth.
    for (int k = 0; k <= 60; ++k)
        carve->arrPoint.Add(C3DDPoint(5 + k * 65.0 / 60, 5 + 55 * std::pow(k / 60.0, 2), 0.3 + 0.9 * k / 60));
    // One path of 61 points with one pass key; the count must equal the number of points added by
    // the loop.
    carve->arrPointCount.Add(61);
    carve->arrPassKey.Add(1);
    m.AddAnGraveData(id, carve);
    auto* holes = new tagGRAVEDATA;
    holes->nGraveType = 14;
    // Each point is a path of its own, so it gets its own count and key. Its z serves as the half
    // length of the cross arms, 6 and 4.
    for (const C3DDPoint& p : {C3DDPoint(90, 20, 6), C3DDPoint(100, 70, 4)}) {
        holes->arrPoint.Add(p);
        holes->arrPointCount.Add(1);
        holes->arrPassKey.Add(1);
    }

    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    CDRect visible(0, 0, kW, kH);

    qttest::App();
    auto display = std::make_unique<platform::qt::Display>();
    uitest::FnWnd wnd;
    // A popup has no caption or border, so the client area is the full kW by kH that the
    // screenshot is compared over.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "engraving result", WS_POPUP | WS_VISIBLE, 40, 40, kW, kH, nullptr,
                             nullptr));
    qttest::Pump(*display, 200);
    QWidget* widget = display->WidgetOf(wnd.m_hWnd);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 5000));
    {
        // The block ends the device context's life before the events are pumped and the screenshot
        // is taken.
        CClientDC dc(&wnd);
        // The same white goes under the wanted picture, so pixels that neither drawing touches
        // agree.
        dc.FillSolidRect(0, 0, kW, kH, RGB(255, 255, 255));
        out.SetFillOut(1);
        m.DrawSingleEle(&dc, &out, visible, id, nullptr);
        out.SetFillOut(0);
        m.DrawGraveResult(&dc, &out, visible, holes, nullptr);
    }
    qttest::Pump(*display, 300);
    const QImage shown = ShownOnScreen(*display, widget, "graveresult", kW, kH);
    ASSERT_FALSE(shown.isNull());

    // The wanted picture: the map of a preview made directly, pixel by pixel through its palette.
    CDRect part;
    part.IntersectRect(d.GetEleRectOut(id), visible);
    part.NormalizeRect();
    CStimulate3D direct(1.0, part, knife, m.GetEleMaxHeight(id), knife.crKnifeColor);
    direct.StartDraw();
    direct.CreateTempbyTool(knife, 1.2);
    // Starts at 1 because each step joins a point to the one before it: 61 points give 60
    // segments.
    for (int k = 1; k < 61; ++k)
        direct.AddLines(carve->arrPoint[k - 1], carve->arrPoint[k]);
    direct.EndDraw();
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    // A new memory context holds only a one-pixel monochrome bitmap, so a 32-bit one is selected
    // before anything is drawn.
    bmp.CreateBitmap(kW, kH, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, kW, kH, RGB(255, 255, 255));
    const CPoint origin = out.PPtoCP(CDPoint(part.left, part.top));
    const BYTE* dib = static_cast<const BYTE*>(GlobalLock(direct.GetDestDIB()));
    const BYTE* bits = reinterpret_cast<const BYTE*>(FindDIBBits(reinterpret_cast<LPCSTR>(dib)));
    for (int row = 0; row < direct.m_nHeight; ++row)
        for (int col = 0; col < direct.m_nWidth; ++col) {
            // Rows are stepped by m_nRowBytes, not m_nWidth, as DIB rows are padded.
            const int v = bits[size_t(row) * size_t(direct.m_nRowBytes) + size_t(col)];
            // The palette follows the 40-byte header in 4-byte entries stored blue, green, red:
            // value 3 is at byte 52, with its red at e[2].
            const BYTE* e = dib + 40 + 4 * v;
            // Row 0 of the bits is the bottom line of the picture, so it goes to origin.y +
            // m_nHeight - 1 and the last row to origin.y.
            mem.SetPixel(origin.x + col, origin.y + direct.m_nHeight - 1 - row, RGB(e[2], e[1], e[0]));
        }
    GlobalUnlock(direct.GetDestDIB());
    // The crosses: z to either side of each point, with a plain green pen.
    CPen green(PS_SOLID, 0, RGB(0, 255, 0));
    CPen* pen = mem.SelectObject(&green);
    for (int k = 0; k < 2; ++k) {
        const C3DDPoint& p = holes->arrPoint[k];
        // The first point (90, 20, 6) gives a horizontal arm from x 84 to 96 and a vertical one
        // from y 14 to 26, before PPtoCP.
        const CPoint l = out.PPtoCP(CDPoint(p.x - p.z, p.y)), r = out.PPtoCP(CDPoint(p.x + p.z, p.y));
        const CPoint t = out.PPtoCP(CDPoint(p.x, p.y - p.z)), u = out.PPtoCP(CDPoint(p.x, p.y + p.z));
        mem.MoveTo(l);
        // LineTo leaves out the end pixel, so the arms are one pixel shorter on that side.
        mem.LineTo(r);
        mem.MoveTo(t);
        mem.LineTo(u);
    }
    // The pen must be out of the context before it is destroyed; the same holds for the bitmap
    // below.
    mem.SelectObject(pen);
    int differ = 0, shaded = 0, crosses = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const COLORREF c = mem.GetPixel(x, y);
            const QRgb s = shown.pixel(x, y);
            // A pixel counts once however many of its channels differ; alpha is not compared.
            differ += GetRValue(c) != qRed(s) || GetGValue(c) != qGreen(s) || GetBValue(c) != qBlue(s);
            shaded += c != RGB(255, 255, 255) && c != RGB(0, 255, 0);
            crosses += c == RGB(0, 255, 0);
        }
    mem.SelectObject(old);
    // The test frees this record itself, as it was only passed for drawing and not added to the
    // manager like carve.
    delete holes;
    EXPECT_EQ(differ, 0);
    // Two blank pictures would also agree, so these counts, taken from the wanted picture, prove
    // that it holds both shading and crosses.
    EXPECT_GT(shaded, 500);
    EXPECT_GT(crosses, 30);
}

} // namespace

#endif
