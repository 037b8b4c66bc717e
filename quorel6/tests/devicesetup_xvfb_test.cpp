// The device menu as the user meets it: Quorel6 started as a process on Xvfb; each entry of the
// menu opens its dialog from commonui's templates, seen on a screenshot, and Escape closes it.
#include <gtest/gtest.h>

#include <set>

#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

TEST(DeviceMenuOnXvfb, EachEntryOpensItsDialogAndEscapeClosesIt) {
    if (Missing({"Xvfb", "xdotool", "import"}))
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    Session session;
    ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
    QProcess* program = session.Start({});
    const QString main = session.WaitWindow("^Quorel6 - Drawing1$");
    ASSERT_FALSE(main.isEmpty()) << program->readAll().toStdString();
    QThread::msleep(500);
    const struct {
        const char* keys; // after the menu is open
        const char* title;
    } entries[] = {{"Return", "^Cutters$"},
                   {"Down Return", "^Output Ports$"},
                   {"Up Return", "^Engraving Depth and Tool$"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.title);
        EXPECT_TRUE(OpenMenu(session, main, "alt+i"));
        QStringList keys = {"key", "--clearmodifiers"};
        keys << QString(e.keys).split(' ');
        session.Tool("xdotool", keys);
        const QString dialog = session.WaitWindow(e.title, 30000);
        if (dialog.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-devicemenu.png");
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog";
        QThread::msleep(300);
        const QRect r = session.Geometry(dialog);
        EXPECT_GT(r.width(), 100);
        EXPECT_GT(Colours(session.Shot(), r), 3u) << "the dialog shows nothing";
        session.Key(dialog, "Escape");
        // The cutter list tells while the own list is empty: its box goes with Return.
        QElapsedTimer t;
        t.start();
        while (!session.Tool("xdotool", {"search", "--name", e.title}).trimmed().isEmpty() &&
               t.elapsed() < 10000) {
            session.Tool("xdotool", {"key", "Return"});
            QThread::msleep(200);
        }
        EXPECT_LT(t.elapsed(), 10000) << "the dialog did not close";
    }
    session.Key(main, "alt+F4");
    if (!program->waitForFinished(8000)) program->kill(), program->waitForFinished(3000);
}

} // namespace
