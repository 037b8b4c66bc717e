// The colour palette bar in the real program on Xvfb: shown from the View menu at the right of
// the frame, its new entry runs the colour sheet, and the colour typed there shows in the
// palette and is saved with the drawing. The graph-parameter bar shown from the View menu takes
// its band above the view.
#include <gtest/gtest.h>

#include "platform/ui/msgbox.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

// The window's rectangle on the screen.
QRect WindowRect(Session& session, const QString& window) {
    QRect r;
    for (const QString& line :
         QString::fromLatin1(session.Tool("xdotool", {"getwindowgeometry", "--shell", window})).split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() != 2) continue;
        if (kv[0] == "X") r.moveLeft(kv[1].toInt());
        if (kv[0] == "Y") r.moveTop(kv[1].toInt());
        if (kv[0] == "WIDTH") r.setWidth(kv[1].toInt());
        if (kv[0] == "HEIGHT") r.setHeight(kv[1].toInt());
    }
    return r;
}

int CountColour(const QImage& s, const QRect& r, QRgb c) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(s.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(s.width() - 1, r.right()); ++x)
            n += (s.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

TEST_F(ProgramOnXvfb, ThePalettesNewEntryAddsTheTypedColourToTheDrawing) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    const QRect window = WindowRect(session, main);
    ASSERT_GT(window.width(), 200);
    const QImage before = session.Shot();
    const auto pageBefore = FindPage(before);
    ASSERT_TRUE(pageBefore);

    // View > Colour Palette: the bar takes the frame's right edge.
    EXPECT_TRUE(OpenMenu(session, main, "alt+v"));
    session.Tool("xdotool", {"key", "c"});
    QThread::msleep(800);
    QImage shown = session.Shot();
    const int x = window.right() - 32; // the middle of the bar
    // The bar's top: the first row, from the page's top down, where the bar's column changed.
    int top = -1;
    for (int y = window.top(); y < window.bottom() && top < 0; ++y)
        if (shown.pixel(x, y) != before.pixel(x, y) && shown.pixel(x - 20, y) != before.pixel(x - 20, y))
            top = y;
    if (top < 0) shown.save("/tmp/quorel6-xvfb-palette.png");
    ASSERT_GE(top, 0) << "no palette bar at the right";
    const QRect bar(window.right() - 63, top, 64, window.bottom() - top);

    // New: the sheet, a colour typed into its edits, OK. On a loaded machine the keys may reach
    // the sheet before its first edit has the focus and leave it open: it is then cancelled
    // (which adds nothing) and the entry made again.
    auto sheetGone = [&](int tries) {
        bool gone = false;
        for (int i = 0; i < tries && !gone; ++i) {
            QThread::msleep(200);
            gone = session.WaitWindow("^Palette Colour$", 100).isEmpty();
        }
        return gone;
    };
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        session.Click(QPoint(x, top + 11));
        const QString sheet = session.WaitWindow("^Palette Colour$", 30000);
        if (sheet.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-palette.png");
        ASSERT_FALSE(sheet.isEmpty()) << "no colour sheet";
        QThread::msleep(500 + 1000 * attempt);
        session.Tool("xdotool", {"windowfocus", "--sync", sheet});
        // Each key is given time to be handled: a Tab taken after the next characters would
        // put them into the wrong edit.
        for (const char* field : {"10", "200", "30"}) {
            session.Tool("xdotool", {"key", "ctrl+a"});
            session.Tool("xdotool", {"type", "--delay", "50", field});
            QThread::msleep(300);
            session.Tool("xdotool", {"key", "Tab"});
            QThread::msleep(300);
        }
        session.Tool("xdotool", {"type", "--delay", "50", "Teal"});
        QThread::msleep(300);
        session.Tool("xdotool", {"key", "Return"});
        closed = sheetGone(25);
        if (!closed) session.Shot().save(QString("/tmp/quorel6-xvfb-palette-open%1.png").arg(attempt));
        for (int k = 0; k < 3 && !closed && session.WaitWindow("^Palette Colour$", 100).size(); ++k) {
            session.Tool("xdotool", {"key", "Escape"});
            if (sheetGone(10)) break;
        }
        if (!closed) {
            ASSERT_TRUE(sheetGone(25)) << "the sheet could not be cancelled";
        }
    }
    ASSERT_TRUE(closed) << "the sheet stayed open";

    // The swatch shows in the bar.
    shown = session.Shot();
    const int teal = CountColour(shown, bar, qRgb(10, 200, 30));
    if (teal < 40) shown.save("/tmp/quorel6-xvfb-palette.png");
    EXPECT_GE(teal, 40) << "no swatch of the new colour in the palette";
    EXPECT_EQ(CountColour(before, bar, qRgb(10, 200, 30)), 0);

    // Saved with the drawing: the last colour of its table, with its name and an unused hatch.
    const std::string file = session.Dir("palette.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "F12", file));
    QThread::msleep(500);
    {
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
        const int n = doc.m_drawBook.GetRGBColorNumbers();
        ASSERT_GE(n, 1);
        EXPECT_EQ(doc.m_drawBook.GetRGBColor(n - 1), RGB(10, 200, 30));
        EXPECT_STREQ(doc.m_drawBook.GetRGBName(n - 1).GetString(), "Teal");
        const INT enabled = doc.m_drawBook.GetHatchStyle(n - 1).bEnabled; // a packed record
        EXPECT_EQ(enabled, 0);
    }

    // View > Graph Parameter Bar: a band above the view, which moves the page down.
    EXPECT_TRUE(OpenMenu(session, main, "alt+v"));
    session.Tool("xdotool", {"key", "g"});
    QThread::msleep(800);
    shown = session.Shot();
    const auto pageAfter = FindPage(shown);
    ASSERT_TRUE(pageAfter);
    EXPECT_GE(pageAfter->top() - pageBefore->top(), 15) << "no graph parameter bar above the view";
    EXPECT_TRUE(BandHasText(shown, pageBefore->top() - 40, pageBefore->top()));
    ExpectExitByKey(session, program, main);
}

} // namespace
