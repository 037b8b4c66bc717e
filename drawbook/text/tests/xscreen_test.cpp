// The host view shown on a real X server: XScreen.* starts Xvfb and runs XTyping.* of this
// program on it with the xcb platform. xdotool types Latin and Chinese text, Return, arrows and
// Shift+arrows into the view, a committed input-method string arrives as its GBK text, the caret
// stands where WM_SETCARETPOS put it, and a screenshot (ImageMagick's import) shows the view's
// bitmaps, and xclip reads a copied selection as the same text.
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include "drawbook/text/tests/caretfixture.h"
#include "drawbook/text/tests/hostview.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/xvfb.h"

namespace {

const char* const kChildFlag = "DRAWBOOK_TEXT_X_CHILD";

TEST(XScreen, TypingIntoTheHostViewOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool", "xclip"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString()
                     << " is not installed (apt-get install xvfb imagemagick xdotool xclip)";
    qttest::RunOnXvfb({kChildFlag, "XTyping.*", 3});
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "drawbook_text_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

std::string Gbk(const CWordInfoCollect& w, int chunk) {
    std::string s;
    for (WORD c : ChainCodes(w, chunk)) {
        if (IsDoubleByteCode(c)) s += char(c >> 8);
        s += char(c & 0xFF);
    }
    return s;
}

class XTyping : public CaretTest {
protected:
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by XScreen.*";
        CaretTest::SetUp();
        App();
        display = std::make_unique<platform::qt::Display>();
        host = std::make_unique<texthost::Host>(book.get());
        view = host->view.get();
        host->main.choice = Edit(8);
        Pump(100);
        widget = display->WidgetOf(view->m_hWnd);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 5000));
        Pump(100);
    }
    void TearDown() override {
        host.reset();
        display.reset();
        if (std::getenv(kChildFlag)) CaretTest::TearDown();
    }
    // The thread's messages handled (the display's events with them), then the idle work.
    void Pump(int ms = 30) {
        QElapsedTimer t;
        t.start();
        do {
            view ? view->Pump() : void();
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
            display->Refresh();
        } while (t.elapsed() < ms);
    }
    QByteArray Run(const QString& tool, const QStringList& args) {
        return qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }

    std::unique_ptr<platform::qt::Display> display;
    std::unique_ptr<texthost::Host> host;
    texthost::HostView* view = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(XTyping, KeysChineseTextAndAnInputMethodStringReachTheText) {
    const int block = Make("Sign", CDRect(20, 20, 200, 120), 0, 0, 8);
    view->FullRedraw();
    EDITINFO first = Before(block, 0);
    const CDRect box = words().GetWordOutRect(first.chunk, first.record, &first, nullptr);
    view->Click(CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    view->PostKey(VK_HOME);
    Pump(50);
    const QString win = QString::number(widget->winId());
    Run("xdotool", {"windowfocus", "--sync", win});
    Pump(100);
    Run("xdotool", {"type", "--delay", "30", "Hi "});
    Run("xdotool", {"key", "End"});
    Run("xdotool", {"type", "--delay", "60", "中文"});
    Pump(200);
    EXPECT_EQ(Gbk(words(), set->GetWordStartIndex(block)), "Hi Sign\xD6\xD0\xCE\xC4");
    Run("xdotool", {"key", "Home", "Right", "Right", "Return"});
    Pump(200);
    EXPECT_EQ(Gbk(words(), set->GetWordStartIndex(block)), "Hi\x0d Sign\xD6\xD0\xCE\xC4");
    // A committed input-method string arrives as its GBK bytes.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("字"));
    QCoreApplication::sendEvent(widget, &commit);
    Pump(200);
    EXPECT_EQ(Gbk(words(), set->GetWordStartIndex(block)), "Hi\x0d\xD7\xD6 Sign\xD6\xD0\xCE\xC4");
    // The caret stands where the last WM_SETCARETPOS put it.
    const platform::ui::CaretInfo caret = platform::ui::CurrentCaret();
    EXPECT_EQ(caret.owner, view->m_hWnd);
    const CPoint at = view->output.PPtoCP(view->caretPoint);
    EXPECT_EQ(caret.pos.x, at.x);
    EXPECT_EQ(caret.pos.y, at.y);
    // Shift+Left twice selects the two characters before the caret.
    Run("xdotool", {"key", "shift+Left", "shift+Left"});
    Pump(200);
    EXPECT_EQ(set->IsSelected(), 1);
    EXPECT_EQ(Index(block, set->GetSelEnd()) + 2, Index(block, set->GetSelStart()));
}

TEST_F(XTyping, TheScreenShowsTheViewsBitmaps) {
    const int block = Make("Sign \xD6\xD0\xCE\xC4", CDRect(20, 20, 200, 120), 0, 0, 8);
    view->FullRedraw();
    EDITINFO first = Before(block, 1);
    const CDRect box = words().GetWordOutRect(first.chunk, first.record, &first, nullptr);
    view->Click(CDPoint(box.left + (box.right - box.left) * 0.2, (box.top + box.bottom) / 2));
    Run("xdotool", {"windowfocus", "--sync", QString::number(widget->winId())});
    Run("xdotool", {"type", "--delay", "30", "ok"});
    Pump(200);
    EXPECT_EQ(Gbk(words(), set->GetWordStartIndex(block)), "Sokign \xD6\xD0\xCE\xC4");
    // The screen shows the view's bitmaps: the background with the text combined into it.
    const QString file = QDir::tempPath() + "/drawbook_text_screen_" +
                         QString::number(QCoreApplication::applicationPid()) + ".png";
    ::HideCaret(view->m_hWnd);
    Pump(100);
    Run("import", {"-window", "root", file});
    QImage screen(file);
    QFile::remove(file);
    ASSERT_FALSE(screen.isNull());
    POINT o{0, 0};
    ::ClientToScreen(view->m_hWnd, &o);
    texthost::Bitmap shown(texthost::HostView::kWidth, texthost::HostView::kHeight);
    view->OnDraw(&shown.dc);
    int differing = 0;
    const std::vector<COLORREF> expected = shown.Pixels();
    for (int y = 0; y < texthost::HostView::kHeight; ++y)
        for (int x = 0; x < texthost::HostView::kWidth; ++x) {
            const QRgb p = screen.pixel(o.x + x, o.y + y);
            const COLORREF e = expected[size_t(y) * texthost::HostView::kWidth + size_t(x)];
            differing += RGB(qRed(p), qGreen(p), qBlue(p)) != e;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(XTyping, XclipReadsTheCopiedSelectionAsTheSameText) {
    const int block = Make("Sign \xD6\xD0\xCE\xC4\x0dok", CDRect(20, 20, 200, 120), 0, 0, 8);
    view->FullRedraw();
    set->SetActive(1);
    set->SetSelected(1);
    set->SetBlockAllSelect(block);
    CTextSet clip(nullptr);
    set->CopySelWordTo(&clip);
    Pump(100);
    EXPECT_EQ(Run("xclip", {"-o", "-selection", "clipboard"}), QByteArray("Sign 中文\r\nok"));
}

} // namespace
