// The program on Xvfb for the tests that start it: a session of its own (Xvfb, xdotool, screenshots
// with ImageMagick's import), finding toolbar buttons, the page and the view area on a screenshot,
// reading drawing files back, and the view's repaint into a memory DC to compare with the screen.
// Shared by the program's Xvfb test files.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/quorel6doc.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"
#include "quorel6/tests/fixture.h"
#include "quorel6/tests/viewfixture.h"
#include "ringcore/model/ringarray.h"

namespace quorel6::xvfb {

using namespace quorel6::test;

inline bool Missing(const QStringList& tools) {
    for (const QString& t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty()) return true;
    return false;
}

class Session {
public:
    Session() {
        for (const char* d : {"home", "config", "runtime"})
            ::mkdir((m_dir / d).c_str(), 0700);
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
        m_env.insert("HOME", QString::fromStdString(m_dir / "home"));
        m_env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_dir / "config"));
        m_env.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_dir / "runtime"));
    }
    ~Session() {
        for (auto& p : m_programs)
            if (p->state() != QProcess::NotRunning) p->kill(), p->waitForFinished(3000);
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) m_xvfb.kill(), m_xvfb.waitForFinished(3000);
    }
    bool Ready() const { return m_display.size() > 1; }
    const QString& Display() const { return m_display; }
    // A variable of the environment of the programs started after this.
    void SetEnv(const QString& name, const QString& value) { m_env.insert(name, value); }
    std::string Dir(const std::string& name) const { return m_dir / name; }

    QProcess* Start(const QStringList& args) { return StartProgram(QUOREL6_PROGRAM, args); }
    // Another program of the suite in the same session (the sender plotsend).
    QProcess* StartProgram(const QString& program, const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(m_env);
        p->setWorkingDirectory(QString::fromStdString(m_dir.Path()));
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(program, args);
        p->waitForStarted(5000);
        m_programs.push_back(std::move(p));
        return m_programs.back().get();
    }
    QByteArray Tool(const QString& tool, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(tool, args);
        if (!p.waitForFinished(10000)) p.kill(), p.waitForFinished(2000);
        return p.readAllStandardOutput();
    }
    // The first window whose name matches, within the bound.
    QString WaitWindow(const QString& regex, int ms = 60000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const QByteArray out = Tool("xdotool", {"search", "--name", regex}).trimmed();
            if (!out.isEmpty()) return QString::fromLatin1(out.split('\n').first());
            QThread::msleep(100);
        }
        return {};
    }
    // Whether no window's name matches any more, within the bound.
    bool WaitGone(const QString& regex, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (Tool("xdotool", {"search", "--name", regex}).trimmed().isEmpty()) return true;
            QThread::msleep(100);
        }
        return false;
    }
    // The first shown window of that name within the bound (Qt's hidden leader window bears the
    // program's name too).
    QString WaitShown(const QString& regex, int ms = 30000) {
        QElapsedTimer t;
        t.start();
        do {
            const QByteArray out = Tool("xdotool", {"search", "--onlyvisible", "--name", regex}).trimmed();
            if (!out.isEmpty()) return QString::fromLatin1(out.split('\n').first());
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return {};
    }
    // The window's rectangle on the screen.
    QRect Geometry(const QString& window) {
        const QString out = QString::fromLatin1(Tool("xdotool", {"getwindowgeometry", "--shell", window}));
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
    QString Name(const QString& window) {
        return QString::fromUtf8(Tool("xdotool", {"getwindowname", window}).trimmed());
    }
    QImage Shot() {
        const QString file = QString::fromStdString(m_dir / "shot.png");
        Tool("import", {"-window", "root", file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    void Key(const QString& window, const QString& keys) {
        Tool("xdotool", {"windowfocus", "--sync", window});
        Tool("xdotool", {"key", "--clearmodifiers", keys});
    }
    void Click(QPoint p) {
        Tool("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
        Tool("xdotool", {"click", "1"});
    }
    void Drag(QPoint a, QPoint b) {
        Tool("xdotool", {"mousemove", "--sync", QString::number(a.x()), QString::number(a.y())});
        Tool("xdotool", {"mousedown", "1"});
        for (int k = 1; k <= 5; ++k)
            Tool("xdotool", {"mousemove", "--sync", QString::number(a.x() + (b.x() - a.x()) * k / 5),
                             QString::number(a.y() + (b.y() - a.y()) * k / 5)});
        Tool("xdotool", {"mouseup", "1"});
    }
    // Types into the focused window, then Return.
    void TypeLine(const QString& text) {
        Tool("xdotool", {"type", "--delay", "10", text});
        Tool("xdotool", {"key", "Return"});
    }

private:
    TempFolder m_dir;
    QProcess m_xvfb;
    QString m_display;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

// Distinct colours inside a rectangle of the screen.
inline size_t Colours(const QImage& screen, const QRect& r) {
    std::set<QRgb> seen;
    for (int y = std::max(0, r.top()); y <= std::min(screen.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(screen.width() - 1, r.right()); ++x)
            seen.insert(screen.pixel(x, y) & 0xFFFFFF);
    return seen.size();
}

inline bool IsBlack(QRgb c) {
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

// Where the toolbar image of the button shows on the screen: its black pixels black there and
// its others not. The centre of the match.
inline std::optional<QPoint> FindButton(const QImage& screen, const QImage& strip, int index) {
    const QImage b = strip.copy(index * 16, 0, 16, 15).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + 15 <= screen.height() / 3; ++y)
        for (int x = 0; x + 16 <= screen.width(); ++x) {
            bool ok = true;
            for (int j = 0; j < 15 && ok; ++j)
                for (int i = 0; i < 16 && ok; ++i)
                    ok = IsBlack(b.pixel(i, j)) == IsBlack(screen.pixel(x + i, y + j));
            if (ok) return QPoint(x + 8, y + 7);
        }
    return std::nullopt;
}

// The page's frame: its top and left sides are the first black lines of 100 pixels or more that
// meet at a corner with a light page inside.
inline std::optional<QRect> FindPage(const QImage& s) {
    auto vertical = [&](int x, int y) {
        int n = 0;
        while (y + n < s.height() && IsBlack(s.pixel(x, y + n)))
            ++n;
        return n;
    };
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (!IsBlack(s.pixel(x, y))) continue;
            int run = 0;
            while (x + run < s.width() && IsBlack(s.pixel(x + run, y)))
                ++run;
            if (run >= 100) {
                // The top and left sides of a frame of one-pixel lines around a light page (the
                // shadow covers the other two).
                const int left = vertical(x, y);
                if (left >= 100 && !IsBlack(s.pixel(x + 1, y + 1)) && !IsBlack(s.pixel(x + run / 2, y + 1)))
                    return QRect(x, y, run, left);
            }
            x += run;
        }
    return std::nullopt;
}

// The page's frame once the view has settled (two shots 300 ms apart find it alike, within
// the bound): a bar that just showed can still move the view. screen is left at the last shot.
inline std::optional<QRect> SettledPage(Session& session, QImage& screen, int ms = 6000) {
    std::optional<QRect> last = FindPage(screen);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QThread::msleep(300);
        screen = session.Shot();
        const std::optional<QRect> now = FindPage(screen);
        if (now && now == last) return now;
        last = now;
    }
    return last;
}

// Waits until the screen's area differs from before (within the bound): the program has shown
// what the last input did, so the next input cannot overtake it. False when nothing changed.
inline bool WaitChanged(Session& session, const QImage& before, const QRect& area, int ms = 5000) {
    const QRect r = area.intersected(before.rect());
    QElapsedTimer t;
    t.start();
    do {
        QThread::msleep(100);
        const QImage now = session.Shot();
        if (now.size() != before.size()) return true;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((now.pixel(x, y) & 0xFFFFFF) != (before.pixel(x, y) & 0xFFFFFF)) return true;
    } while (t.elapsed() < ms);
    return false;
}

struct Rect {
    double l, t, r, b;
};
// The rectangles of a drawing file as the document reader reads it.
inline std::vector<Rect> ReadRectangles(const std::string& path) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    std::vector<Rect> out;
    if (!doc.OnOpenDocument(path.c_str())) {
        ADD_FAILURE() << "cannot read " << path << ": "
                      << (boxes.Count() ? boxes.Records()[0].text.GetString() : "no message");
        return out;
    }
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        doc.m_drawBook.GetRealGraphRing(rings, ids[k]);
        const CDRect r = rings.GetOutRect();
        out.push_back({r.left, r.top, r.right, r.bottom});
    }
    return out;
}

inline bool WaitFile(const std::string& path, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
        QThread::msleep(100);
    }
    return false;
}

// A loaded machine may hand the keys to a save dialog before its edit has the focus: the name is
// typed again (over what the edit holds) while the dialog stays open. True once the file is there.
inline bool AnswerSaveDialog(Session& session, const QString& dialog, const std::string& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        QThread::msleep(500);
        session.Tool("xdotool", {"windowfocus", "--sync", dialog});
        session.Tool("xdotool", {"key", "ctrl+a"});
        session.TypeLine(QString::fromStdString(path));
        if (WaitFile(path, 10000)) return true;
        if (session.WaitShown("^Save", 500).isEmpty()) break;
    }
    return WaitFile(path, 1000);
}

// Types the path into a file dialog and Return, again (over what the edit holds) while a shown
// dialog of that title stays open. True once it has gone.
inline bool TypeIntoFileDialog(Session& session, const QString& dialog, const std::string& path,
                               const QString& title) {
    auto gone = [&](int ms) {
        QElapsedTimer t;
        t.start();
        do {
            if (session.Tool("xdotool", {"search", "--onlyvisible", "--name", title}).trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return false;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        QThread::msleep(500);
        session.Tool("xdotool", {"windowfocus", "--sync", dialog});
        session.Tool("xdotool", {"key", "ctrl+a"});
        session.TypeLine(QString::fromStdString(path));
        if (gone(10000)) return true;
    }
    return false;
}

// The drawing saved under a new name: the key (Ctrl+S on a drawing without one, F12 for Save As)
// and the Save dialog answered with the path, until the file is there.
inline ::testing::AssertionResult SaveThroughDialog(Session& session, const QString& window,
                                                    const QString& key, const std::string& path) {
    session.Key(window, key);
    const QString dialog = session.WaitShown("^Save", 30000);
    if (dialog.isEmpty()) return ::testing::AssertionFailure() << "no Save As dialog";
    if (!AnswerSaveDialog(session, dialog, path))
        return ::testing::AssertionFailure() << "nothing saved at " << path;
    return ::testing::AssertionSuccess();
}

// Ctrl+S on a drawing with a name: returns once the file changed (or the bound passed) and the
// program had a moment to finish writing.
inline void SaveAgain(Session& session, const QString& window, const std::string& path, int ms = 10000,
                      int settle = 200) {
    const std::string before = ReadWhole(path);
    session.Key(window, "ctrl+s");
    QElapsedTimer t;
    t.start();
    while (ReadWhole(path) == before && t.elapsed() < ms)
        QThread::msleep(50);
    QThread::msleep(settle);
}

// Opens a menu by its key (alt+letter) and returns once its popup shows: a new shown window of
// the program's class (popups bear no name xdotool reads) taller than a tooltip, so the keys
// that walk it reach it also on a busy machine.
inline ::testing::AssertionResult OpenMenu(Session& session, const QString& window, const QString& key,
                                           const QString& windowClass = "^Quorel6$", int ms = 10000) {
    auto shown = [&] {
        return session.Tool("xdotool", {"search", "--onlyvisible", "--class", windowClass})
            .trimmed()
            .split('\n');
    };
    // The screen settles first (two shots alike, at most 3 s): the menu's entries are enabled by
    // what the earlier input did, and the key must not overtake it.
    QElapsedTimer t;
    t.start();
    for (QImage last = session.Shot(); t.elapsed() < 3000;) {
        QThread::msleep(200);
        const QImage now = session.Shot();
        if (now == last) break;
        last = now;
    }
    const QList<QByteArray> before = shown();
    session.Key(window, key);
    t.restart();
    do {
        for (const QByteArray& w : shown())
            if (!w.isEmpty() && !before.contains(w) &&
                session.Geometry(QString::fromLatin1(w)).height() >= 40) {
                QThread::msleep(100);
                return ::testing::AssertionSuccess();
            }
        QThread::msleep(50);
    } while (t.elapsed() < ms);
    return ::testing::AssertionFailure() << "no menu opened by " << key.toStdString();
}

inline bool IsWhite(QRgb c) {
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// The drawing view's client area on the screen: the white area around the page, between the
// rulers and the document window's border.
inline QRect FindViewArea(const QImage& s, const QRect& page) {
    int x0 = page.left() - 1;
    const int midY = page.top() + page.height() / 2;
    while (x0 > 0 && IsWhite(s.pixel(x0 - 1, midY)))
        --x0;
    const int col = (x0 + page.left()) / 2;
    int y0 = page.top() - 1;
    while (y0 > 0 && IsWhite(s.pixel(col, y0 - 1)))
        --y0;
    int x1 = x0;
    while (x1 < s.width() && IsWhite(s.pixel(x1, y0)))
        ++x1;
    int y1 = y0;
    while (y1 < s.height() && IsWhite(s.pixel(x0, y1)))
        ++y1;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Rows of the screen between two heights that hold light pixels with dark ones among them (a bar
// with text or images).
inline bool BandHasText(const QImage& s, int top, int bottom) {
    int dark = 0, light = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < s.width(); ++x) {
            const QRgb c = s.pixel(x, y);
            dark += IsBlack(c);
            light += qGray(c) > 200;
        }
    return dark > 20 && light > 20 * (bottom - top);
}

// The program started in this process without a display, on a screen of the given size, with
// the drawing file: where its layout puts the active view (its window rectangle on the screen),
// and that view repainted into a memory DC, the picture that rectangle must show.
struct HeadlessView {
    QRect rect;
    QImage picture;
};
inline HeadlessView RepaintIntoMemoryDC(const std::string& path, QSize screenSize) {
    ProgramFolder program;
    platform::ui::MessageBoxRecorder boxes;
    const RECT oldScreen = platform::ui::ScreenRect();
    platform::ui::SetScreenRect(RECT{0, 0, screenSize.width(), screenSize.height()});
    const std::string config = program.Dir() / "config";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::string arg0 = "Quorel6", arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    CQuorel6App::SetArguments(2, argv);
    HeadlessView out;
    {
        CQuorel6App app;
        if (app.InitInstance()) {
            auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
            CView* view = frame ? frame->GetActiveDrawView() : nullptr;
            if (view) {
                CRect r;
                view->GetWindowRect(&r);
                out.rect = QRect(r.left, r.top, r.Width(), r.Height());
                CRect c;
                view->GetClientRect(&c);
                CClientDC screen(view);
                CDC mem;
                mem.CreateCompatibleDC(&screen);
                CBitmap bitmap;
                bitmap.CreateCompatibleBitmap(&screen, c.Width(), c.Height());
                CBitmap* old = mem.SelectObject(&bitmap);
                view->OnDraw(&mem);
                mem.SelectObject(old);
                BITMAP bm{};
                bitmap.GetBitmap(&bm);
                std::vector<BYTE> bits(size_t(bm.bmWidthBytes) * size_t(bm.bmHeight));
                bitmap.GetBitmapBits(DWORD(bits.size()), bits.data());
                out.picture = QImage(c.Width(), c.Height(), QImage::Format_RGB32);
                for (int y = 0; y < c.Height(); ++y)
                    for (int x = 0; x < c.Width(); ++x) {
                        const BYTE* px = bits.data() + size_t(y) * size_t(bm.bmWidthBytes) +
                                         size_t(x) * (bm.bmBitsPixel / 8);
                        out.picture.setPixel(x, y, qRgb(px[2], px[1], px[0]));
                    }
            }
            if (frame && frame->m_hWnd) frame->DestroyWindow();
        } else {
            ADD_FAILURE() << "the program did not start in the test";
        }
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&m);
        app.ExitInstance();
    }
    CQuorel6App::SetArguments(0, nullptr);
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    platform::ui::SetScreenRect(oldScreen);
    return out;
}

class ProgramOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (Missing({"Xvfb", "xdotool", "import"}))
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
        ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
    }
    // Starts the program with a new drawing: its main window once shown and settled, or empty
    // (a failure with the program's output) when none came.
    QString StartMain(QProcess*& program) {
        program = session.Start({});
        const QString main = session.WaitWindow("^Quorel6 - Drawing1$");
        EXPECT_FALSE(main.isEmpty()) << program->readAll().toStdString();
        if (!main.isEmpty()) QThread::msleep(500);
        return main;
    }
    // The tools bar's button images, to find its buttons on a screenshot.
    static QImage ToolsBitmap() {
        return QImage(QString::fromStdString(std::string(SUITE_SOURCE_DIR) +
                                             "/resources/mainuitext/English/mainuitools.bmp"));
    }
    // A rectangle drawn with the rectangle tool over (0.25, 0.25)-(0.55, 0.45) of the page and
    // saved under path through the Save dialog.
    ::testing::AssertionResult DrawSavedRectangle(const QString& main, const std::string& path) {
        const QImage screen = session.Shot();
        const auto rectButton = FindButton(screen, ToolsBitmap(), 2);
        if (!rectButton) return ::testing::AssertionFailure() << "no rectangle button";
        const auto page = FindPage(screen);
        if (!page) return ::testing::AssertionFailure() << "no page on the screen";
        auto at = [&](double fx, double fy) {
            return QPoint(page->left() + int(page->width() * fx), page->top() + int(page->height() * fy));
        };
        session.Click(*rectButton);
        session.Drag(at(0.25, 0.25), at(0.55, 0.45));
        const ::testing::AssertionResult saved = SaveThroughDialog(session, main, "ctrl+s", path);
        QThread::msleep(300);
        return saved;
    }
    Session session;
};

inline bool Ends(QProcess* p, int ms) {
    return p->waitForFinished(ms) && p->exitStatus() == QProcess::NormalExit;
}

// Exit by its key (Alt+F4), once: the program ends with 0 within the bound.
inline void ExpectExitByKey(Session& session, QProcess* p, const QString& main) {
    session.Key(main, "alt+F4");
    EXPECT_TRUE(Ends(p, 10000)) << "Exit did not end the program";
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
}

struct Element {
    int kind;
    std::vector<tagFIGURE> figures;
};
// The elements of a drawing file as the document reader reads them.
inline std::vector<Element> ReadElements(const std::string& path) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    std::vector<Element> out;
    if (!doc.OnOpenDocument(path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return out;
    }
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        Element e;
        e.kind = doc.m_drawBook.GetRelGraphSet(ids[k])->GetGraphType(
            doc.m_drawBook.GetEleRecord(ids[k]).nIndexInSet);
        CRingArray rings;
        doc.m_drawBook.GetRealGraphRing(rings, ids[k]);
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int f = 0; f < rings.GetRingFigureNumber(r); ++f)
                e.figures.push_back(rings.GetFigure(r, f));
        out.push_back(e);
    }
    return out;
}

// The pixels of the view's window rectangle that differ from the drawing file repainted by the
// program laid out on a screen of the screenshot's size (-1 when the view area is not that
// rectangle).
inline int ViewDiffersFromRepaint(const QImage& screen, const std::string& path) {
    const HeadlessView headless = RepaintIntoMemoryDC(path, screen.size());
    if (headless.picture.isNull() || headless.picture.size() != headless.rect.size()) return -1;
    const auto page = FindPage(screen);
    if (!page || FindViewArea(screen, *page) != headless.rect) return -1;
    int differ = 0;
    for (int y = 0; y < headless.rect.height(); ++y)
        for (int x = 0; x < headless.rect.width(); ++x)
            differ += (screen.pixel(headless.rect.left() + x, headless.rect.top() + y) & 0xFFFFFF) !=
                      (headless.picture.pixel(x, y) & 0xFFFFFF);
    if (differ)
        screen.copy(headless.rect).save("/tmp/quorel6-xvfb-figures.png"),
            headless.picture.save("/tmp/quorel6-xvfb-figures-repaint.png");
    return differ;
}

// The view compared with the repaint of the file until they agree or `ms` passed: a loaded
// machine may still be painting when the first screenshot is taken. The last difference.
inline int ViewSettlesIntoRepaint(Session& session, const std::string& path, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    int differ = ViewDiffersFromRepaint(session.Shot(), path);
    while (differ != 0 && clock.elapsed() < ms) {
        QThread::msleep(250);
        differ = ViewDiffersFromRepaint(session.Shot(), path);
    }
    return differ;
}

} // namespace quorel6::xvfb
