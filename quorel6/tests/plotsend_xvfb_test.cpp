// The cutter sender plotsend started as a process on Xvfb beside the main program's session: its
// dialog opens from its template, seen on a screenshot; Escape asks whether to stop and the
// default answer ends the program.
#include <gtest/gtest.h>

#include <set>

#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::xvfb;

namespace {

size_t Colours(const QImage& screen, const QRect& r) {
    std::set<QRgb> seen;
    for (int y = std::max(0, r.top()); y <= std::min(screen.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(screen.width() - 1, r.right()); ++x)
            seen.insert(screen.pixel(x, y) & 0xFFFFFF);
    return seen.size();
}

QRect Geometry(Session& session, const QString& window) {
    const QString out =
        QString::fromLatin1(session.Tool("xdotool", {"getwindowgeometry", "--shell", window}));
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : out.split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() != 2) continue;
        const int v = kv[1].toInt();
        if (kv[0] == "X") x = v;
        if (kv[0] == "Y") y = v;
        if (kv[0] == "WIDTH") w = v;
        if (kv[0] == "HEIGHT") h = v;
    }
    return QRect(x, y, w, h);
}

TEST(PlotSendOnXvfb, TheDialogOpensFromItsTemplateAndEscapeAsksBeforeItEnds) {
    if (Missing({"Xvfb", "xdotool", "import"}))
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    Session session;
    ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
    QProcess* program = session.StartProgram(PLOTSEND_PROGRAM, {});
    const QString dialog = session.WaitWindow("^Quorel Plot Sender$");
    ASSERT_FALSE(dialog.isEmpty()) << program->readAll().toStdString();
    QThread::msleep(500);
    const QRect r = Geometry(session, dialog);
    // 260 x 170 dialog units: wider than tall, and larger than a bare caption.
    EXPECT_GT(r.width(), 300);
    EXPECT_GT(r.width(), r.height());
    const QImage shot = session.Shot();
    EXPECT_GT(Colours(shot, r), 3u) << "the dialog shows nothing";
    // Its lower part holds the progress bar and the buttons, its upper part the fields.
    EXPECT_GT(Colours(shot, QRect(r.left(), r.top() + r.height() * 3 / 4, r.width(), r.height() / 4)), 2u);

    session.Key(dialog, "Escape");
    const QString question = session.WaitWindow("^plotsend$", 30000);
    if (question.isEmpty()) session.Shot().save("/tmp/plotsend-xvfb-question.png");
    ASSERT_FALSE(question.isEmpty()) << "Escape asked nothing";
    // Return answers Yes, the default button, once the box takes keys.
    QElapsedTimer t;
    t.start();
    do {
        QThread::msleep(300);
        session.Key(question, "Return");
    } while (!program->waitForFinished(2000) && t.elapsed() < 20000);
    const bool ended = program->state() == QProcess::NotRunning;
    if (!ended) session.Shot().save("/tmp/plotsend-xvfb-end.png");
    EXPECT_TRUE(ended) << program->readAll().toStdString();
    EXPECT_EQ(program->exitCode(), 0);
}

} // namespace
