// Tests on a real X server: XServer.* starts Xvfb on a free display and runs XChild.* of this
// program on it with the xcb platform; the children check pixels with ImageMagick's import, keys
// and the wheel sent by xdotool, and the clipboard read by xclip.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "platform/base/globalmem.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// Environment variable that marks the child process. Without it XChild's SetUp skips, so an
// ordinary run of the program does not need an X server for these tests.
const char* const kChildFlag = "PLATFORM_QT_X_CHILD";

TEST(XServer, TheDisplayOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool", "xclip"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString()
                     << " is not installed (apt-get install xvfb imagemagick xdotool xclip)";
    qttest::RunOnXvfb({kChildFlag, "XChild.*", 3});
}

// A visible popup on the X server whose handler records keyboard and wheel messages in got. It
// returns false for them, as for the rest, so it does not claim to have handled them.
struct XChild : qttest::WithDisplay {
    std::vector<MSG> got;
    uitest::FnWnd wnd{[this](UINT m, WPARAM w, LPARAM l, LRESULT&) {
        if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_MOUSEWHEEL)
            got.push_back(MSG{nullptr, m, w, l, 0, {}});
        return false;
    }};
    QWidget* view = nullptr;
    void SetUp() override {
        // The skip leaves SetUp before the display and the window are made, but gtest still calls
        // TearDown.
        if (!std::getenv(kChildFlag))
            GTEST_SKIP() << "runs on Xvfb, started by XServer.TheDisplayOnARealXServer";
        qttest::WithDisplay::SetUp();
        ASSERT_TRUE(
            wnd.CreateEx(0, nullptr, "x test", WS_POPUP | WS_VISIBLE, 60, 40, 320, 200, nullptr, nullptr));
        Pump();
        view = display->WidgetOf(wnd.m_hWnd);
        ASSERT_NE(view, nullptr);
        // The X server maps the window in its own time; a screenshot or input sent before that
        // would miss it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 5000));
        Pump(100);
    }
    void TearDown() override {
        // The window goes before the display that shows it. After a skip there is neither, hence
        // both checks.
        if (wnd.m_hWnd) wnd.DestroyWindow();
        if (display) qttest::WithDisplay::TearDown();
    }
    // Pumps while the tool runs, because xclip gets the clipboard text from this process and would
    // wait if no events were handled.
    QByteArray Run(const QString& tool, const QStringList& args) {
        return qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }
};

TEST_F(XChild, TheScreenShowsTheSurfaceWithXorDrawingPixelForPixel) {
    qttest::DrawTestPicture(wnd, [this] { Pump(200); });
    const QString file = QDir::tempPath() + "/platform_qt_screen_" +
                         QString::number(QCoreApplication::applicationPid()) + ".png";
    Run("import", {"-window", "root", file});
    QImage screen(file);
    QFile::remove(file);
    ASSERT_FALSE(screen.isNull()) << "import gave no picture";
    POINT o{0, 0};
    ::ClientToScreen(wnd.m_hWnd, &o);
    const QImage surface = platform::ui::WindowSurface(wnd.m_hWnd)->convertToFormat(QImage::Format_RGB32);
    // The picture is of the whole root window, so the client area is cut out at its screen
    // position. Both images get the same format before pixels are compared.
    const QImage shown =
        screen.copy(o.x, o.y, surface.width(), surface.height()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qttest::DifferingPixels(shown, surface, qttest::kTestCaret), 0);
    ::DestroyCaret();
}

TEST_F(XChild, KeysAndTheWheelFromXdotoolArriveAsMessages) {
    const QString win = QString::number(view->winId());
    // The wheel goes to the window under the pointer and the keys to the focused one, so both are
    // set first.
    Run("xdotool", {"mousemove", "--sync", QString::number(view->mapToGlobal(QPoint(20, 20)).x()),
                    QString::number(view->mapToGlobal(QPoint(20, 20)).y())});
    Run("xdotool", {"windowfocus", "--sync", win});
    Pump(100);
    Run("xdotool", {"type", "--delay", "20", "aB1"});
    Run("xdotool", {"key", "Return", "Left"});
    // X sends the wheel as buttons: 4 is one notch up, 5 one notch down.
    Run("xdotool", {"click", "4"});
    Run("xdotool", {"click", "5"});
    Pump(200);
    // xdotool lets Shift go before the letter.
    struct Expect {
        UINT message;
        WPARAM wParam;
    };
    // Key messages carry the virtual key and WM_CHAR the character: a typed "a" gives 'A', 'a',
    // 'A'. Left has no character, so it has no WM_CHAR.
    const Expect expected[] = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'},        {WM_KEYUP, 'A'},       {WM_KEYDOWN, VK_SHIFT},
        {WM_KEYDOWN, 'B'}, {WM_CHAR, 'B'},        {WM_KEYUP, VK_SHIFT},  {WM_KEYUP, 'B'},
        {WM_KEYDOWN, '1'}, {WM_CHAR, '1'},        {WM_KEYUP, '1'},       {WM_KEYDOWN, VK_RETURN},
        {WM_CHAR, '\r'},   {WM_KEYUP, VK_RETURN}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT},
    };
    std::vector<MSG> keys, wheel;
    for (const MSG& m : got)
        (m.message == WM_MOUSEWHEEL ? wheel : keys).push_back(m);
    // Stops the test on a different count, which keeps the loop inside expected.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].message, expected[i].message) << i;
        EXPECT_EQ(keys[i].wParam, expected[i].wParam) << i;
    }
    ASSERT_EQ(wheel.size(), 2u);
    // The distance is signed: -120 is stored as 0xFF88 and would read as 65416 without the cast.
    EXPECT_EQ(static_cast<short>(HIWORD(wheel[0].wParam)), 120);
    EXPECT_EQ(static_cast<short>(HIWORD(wheel[1].wParam)), -120);
    // Wheel messages carry screen coordinates, so with the client area at (60, 40) the point (20,
    // 20) is expected as (80, 60).
    const QPoint at = view->mapToGlobal(QPoint(20, 20));
    EXPECT_EQ(wheel[0].lParam, platform::ui::MouseLParam(at.x(), at.y()));
}

TEST_F(XChild, ClipboardTextReadsBackThroughXclipAsUtf8) {
    qttest::CopyToClipboard("\xD6\xD0\xCE\xC4 sign\r\n");
    // Lets the display pass the text on to Qt before xclip asks for it.
    Pump(50);
    EXPECT_EQ(Run("xclip", {"-o", "-selection", "clipboard"}), QByteArray("中文 sign\r\n"));
}

} // namespace
