// glyphsmith as the user meets it: started as a process on Xvfb with a subset of WenQuanYi Micro
// Hei (made with fontTools' subsetter) as the only font, driven with xdotool and seen through
// screenshots (ImageMagick's import).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/tests/testdir.h"
#include "ringcore/model/ringarray.h"

namespace {

bool Missing(const QStringList& tools) {
    for (const QString& t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty()) return true;
    return false;
}

class XSession {
public:
    XSession() {
        for (const char* d : {"home", "config", "runtime", "fonts"})
            ::mkdir(dir.Path(d).c_str(), 0700);
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        m_xvfb.waitForStarted(5000);
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 10000) {
            m_xvfb.waitForReadyRead(200);
            number += m_xvfb.readAllStandardOutput();
        }
        m_display = ":" + QString::fromLatin1(number.trimmed());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.remove("SUITE_RUNTIME_DIR");
        m_env.insert("DISPLAY", m_display);
        m_env.insert("QT_QPA_PLATFORM", "xcb");
        m_env.insert("HOME", QString::fromStdString(dir.Path("home")));
        m_env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path("config")));
        m_env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.Path("runtime")));
        m_env.insert("FONTCONFIG_FILE", QString::fromStdString(dir.Path("fonts.conf")));
    }
    ~XSession() {
        if (m_program.state() != QProcess::NotRunning) m_program.kill(), m_program.waitForFinished(3000);
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) m_xvfb.kill(), m_xvfb.waitForFinished(3000);
    }
    bool Ready() const { return m_display.size() > 1; }
    QProcess& Start() {
        m_program.setProcessEnvironment(m_env);
        m_program.setWorkingDirectory(QString::fromStdString(dir.Path()));
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(GLYPHSMITH_PROGRAM, {});
        m_program.waitForStarted(5000);
        return m_program;
    }
    QByteArray Tool(const QString& tool, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(tool, args);
        if (!p.waitForFinished(15000)) p.kill(), p.waitForFinished(2000);
        return p.readAllStandardOutput();
    }
    QString WaitWindow(const QString& regex, int ms = 15000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const QByteArray out = Tool("xdotool", {"search", "--onlyvisible", "--name", regex}).trimmed();
            if (!out.isEmpty()) return QString::fromLatin1(out.split('\n').first());
            QThread::msleep(100);
        }
        return {};
    }
    QImage Shot() {
        const QString file = QString::fromStdString(dir.Path("shot.png"));
        Tool("import", {"-window", "root", file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    void Keys(const QString& window, const QStringList& keys) {
        Tool("xdotool", {"windowfocus", "--sync", window});
        for (const QString& k : keys) {
            const bool menu = k.startsWith("alt+");
            const QList<QByteArray> before = menu ? Shown() : QList<QByteArray>();
            Tool("xdotool", {"key", "--clearmodifiers", k});
            // A menu opened by its access key shows its popup (a new window taller than a
            // tooltip) before the keys that walk it, also on a busy machine.
            QElapsedTimer t;
            t.start();
            while (menu && t.elapsed() < 10000 && !NewPopup(before))
                QThread::msleep(50);
            QThread::msleep(250);
        }
    }
    QList<QByteArray> Shown() {
        return Tool("xdotool", {"search", "--onlyvisible", "--class", "."}).trimmed().split('\n');
    }
    bool NewPopup(const QList<QByteArray>& before) {
        for (const QByteArray& w : Shown())
            if (!w.isEmpty() && !before.contains(w) && Geometry(QString::fromLatin1(w)).height() >= 40)
                return true;
        return false;
    }
    void Type(const QString& text) { Tool("xdotool", {"type", "--delay", "20", text}); }
    QRect Geometry(const QString& window) {
        const QString out = QString::fromLatin1(Tool("xdotool", {"getwindowgeometry", "--shell", window}));
        int x = 0, y = 0, w = 0, h = 0;
        for (const QString& line : out.split('\n')) {
            if (line.startsWith("X=")) x = line.mid(2).toInt();
            if (line.startsWith("Y=")) y = line.mid(2).toInt();
            if (line.startsWith("WIDTH=")) w = line.mid(6).toInt();
            if (line.startsWith("HEIGHT=")) h = line.mid(7).toInt();
        }
        return QRect(x, y, w, h);
    }

    TestDir dir;

private:
    QProcess m_xvfb, m_program;
    QString m_display;
    QProcessEnvironment m_env;
};

// Red pixels of the shot in the column range [x0, x1) below the bars (y from top).
int RedIn(const QImage& s, int x0, int x1, int top) {
    int n = 0;
    for (int y = top; y < s.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width(), x1); ++x) {
            const QRgb p = s.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return n;
}

} // namespace

TEST(ProgramOnXvfb, GbkRunFromTheMenuShowsGlyphAndOutlineAndEscapeLeavesAReadableFile) {
    if (Missing({"Xvfb", "xdotool", "import"})) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    XSession x;
    ASSERT_TRUE(x.Ready());
    // The only font: three characters of row 0xB0 (no one-byte character, whose self-crossings
    // would stop the run at a message box).
    QProcess subset;
    subset.start("/usr/bin/python3",
                 {"-m", "fontTools.subset", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                  "--font-number=0", QString::fromUtf8("--text=啊阿埃"), "--name-languages=*",
                  QString::fromStdString("--output-file=" + x.dir.Path("fonts/wqysub.ttf"))});
    ASSERT_TRUE(subset.waitForFinished(60000));
    ASSERT_EQ(subset.exitCode(), 0) << subset.readAllStandardError().toStdString();
    x.dir.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + x.dir.Path("fonts") +
                                  "</dir><cachedir>" + x.dir.Path("fonts/cache") +
                                  "</cachedir></fontconfig>");

    QProcess& program = x.Start();
    const QString main = x.WaitWindow("glyphsmith");
    ASSERT_FALSE(main.isEmpty()) << program.readAll().toStdString();
    QThread::msleep(800);
    const QRect frame = x.Geometry(main);
    EXPECT_GE(frame.width(), 1000) << "the frame opens maximised";
    EXPECT_GE(frame.height(), 700);

    // A pause of three seconds after each glyph (long enough for a screenshot on a busy machine),
    // then "GBK..." (the seventh entry of the Font menu).
    x.Keys(main, {"alt+t", "Down", "Down", "Down", "Return"});
    x.Keys(main, {"alt+o", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    const QString dialog = x.WaitWindow("^Dialog$");
    ASSERT_FALSE(dialog.isEmpty()) << "the conversion dialog did not open";
    const std::string file = x.dir.Path("WQYSUB.KZ6");
    x.Keys(dialog, {"Tab"});
    x.Type(QString::fromStdString(file));
    x.Keys(dialog, {"Return"});

    // Synthetic bold makes the strokes of these characters overlap: each asks "发现错误", and
    // "继续" (its default button) goes on.
    const auto answerQuestion = [&] {
        const QString q = x.WaitWindow(QString::fromUtf8("发现错误"), 100);
        if (!q.isEmpty()) x.Keys(q, {"Return"});
    };
    // During the pause after 0xB0A1 the view shows the glyph (from x = 0) and the outline (from
    // x = 400): red on both sides of the glyph's right edge.
    // The walk to row 0xB0 passes some 9,000 codes first: under the sanitizers on a busy machine
    // that takes more than a minute.
    bool seen = false;
    QElapsedTimer t;
    t.start();
    while (!seen && t.elapsed() < 180000) {
        answerQuestion();
        const QImage shot = x.Shot();
        const int top = frame.y() + 80;
        seen = RedIn(shot, frame.x(), frame.x() + 390, top) > 200 &&
               RedIn(shot, frame.x() + 560, frame.x() + 1000, top) > 200;
    }
    if (!seen) x.Shot().save("/tmp/glyphsmith-xvfb-run.png");
    ASSERT_TRUE(seen) << "no glyph and outline shown side by side (screen in /tmp/glyphsmith-xvfb-run.png)";
    x.Keys(main, {"Escape"});

    // Escape during the pause finishes row 0xB0 and stops: 0xB0FE was visited, 0xB1A1 never.
    const auto entry = [&](WORD code) {
        const std::string b = x.dir.Read("WQYSUB.KZ6");
        const size_t at = size_t(KZ6_HEADER_SIZE + 6 * Kz6Slot(code));
        return b.size() >= at + 6 ? b.substr(at, 6) : std::string();
    };
    t.restart();
    while (entry(0xB0FE) == std::string(6, '\0') && t.elapsed() < 180000)
        answerQuestion();
    QThread::msleep(1500);
    EXPECT_NE(entry(0xB0FE), std::string(6, '\0'));
    EXPECT_EQ(entry(0xB1A1), std::string(6, '\0'));
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, CString(file.c_str()), WORD(0xB0A1)), 1);
    EXPECT_GT(rings.GetRingNumbers(), 0);
    TEXTMETRICA tm{};
    EXPECT_EQ(ReadFontHead(CString(file.c_str()), tm), 1);

    // Exit, the File menu's last entry.
    x.Keys(main, {"alt+f", "Up", "Return"});
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
