// The cutter sender plotsend started as a process on Xvfb beside the main program's session: its
// dialog opens from its template, seen on a screenshot; Escape asks whether to stop and the
// default answer ends the program; during a serial send held back by XOFF, closing does nothing
// and Stop asks before it ends the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "platform/base/fd.h"
#include "plotsend/tests/tilejobbuilder.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::xvfb;

namespace {

TEST(PlotSendOnXvfb, TheDialogOpensFromItsTemplateAndEscapeAsksBeforeItEnds) {
    if (Missing({"Xvfb", "xdotool", "import"}))
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    Session session;
    ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
    QProcess* program = session.StartProgram(PLOTSEND_PROGRAM, {});
    const QString dialog = session.WaitWindow("^Quorel Plot Sender$");
    ASSERT_FALSE(dialog.isEmpty()) << program->readAll().toStdString();
    QThread::msleep(500);
    const QRect r = session.Geometry(dialog);
    // 260 x 170 dialog units: wider than tall, and larger than a bare caption.
    EXPECT_GT(r.width(), 300);
    EXPECT_GT(r.width(), r.height());
    const QImage shot = session.Shot();
    EXPECT_GT(Colours(shot, r), 3u) << "the dialog shows nothing";
    // Its lower part holds the progress bar and the buttons, its upper part the fields.
    EXPECT_GT(Colours(shot, QRect(r.left(), r.top() + r.height() * 3 / 4, r.width(), r.height() / 4)), 2u);

    // The program's icon, 32 x 32, on the window for the desktop (and its minimised window).
    if (!Missing({"xprop"})) {
        const QString icon = QString::fromLatin1(session.Tool("xprop", {"-id", dialog, "_NET_WM_ICON"}));
        EXPECT_TRUE(icon.contains("Icon (32 x 32)")) << icon.left(200).toStdString();
    }

    session.Key(dialog, "Escape");
    const QString question = session.WaitShown("^plotsend$", 30000);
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

// The cutter at the other end of a pseudo-terminal: everything the port sends is read as it comes.
class PtyCutter {
public:
    PtyCutter() {
        m_master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        if (!m_master || grantpt(m_master.get()) != 0 || unlockpt(m_master.get()) != 0) return;
        m_slave = ptsname(m_master.get());
        // The cutter's own end stays open, so that the port's close hangs nothing up.
        m_keep.reset(::open(m_slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        m_reader = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_master.get(), POLLIN, 0};
                char buf[4096];
                const ssize_t n = ::poll(&p, 1, 10) > 0 ? ::read(m_master.get(), buf, sizeof buf) : 0;
                if (n > 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_got.append(buf, size_t(n));
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    }
    ~PtyCutter() {
        m_stop = true;
        if (m_reader.joinable()) m_reader.join();
    }
    bool Ready() const { return m_keep.get() >= 0 && !m_slave.empty(); }
    const std::string& Slave() const { return m_slave; }
    void Send(char c) { (void)::write(m_master.get(), &c, 1); }
    std::string Got() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_got;
    }
    bool WaitBytes(size_t n, int ms) {
        QElapsedTimer t;
        t.start();
        while (Got().size() < n && t.elapsed() < ms)
            QThread::msleep(10);
        return Got().size() >= n;
    }

private:
    platform::UniqueFd m_master, m_keep;
    std::string m_slave;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_got;
};

// What a one-path job file sends.
std::string TextOf(int length) {
    const std::string n = std::to_string(length);
    return "IN;PU0,0;PD0,0;PD" + n + ",0;PU" + n + ",0;PU0,0;EW;";
}

TEST(PlotSendOnXvfb, DuringASendHeldByXoffClosingDoesNothingAndStopAsksBeforeItEndsTheFile) {
    if (Missing({"Xvfb", "xdotool", "import"}))
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    Session session;
    ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
    PtyCutter cutter;
    ASSERT_TRUE(cutter.Ready());
    // plotsend's temporary folder, where its job files must be.
    const std::string tmp = session.Dir("tmp"), temp = tmp + "/signsuite-" + std::to_string(getuid());
    ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    session.SetEnv("TMPDIR", QString::fromStdString(tmp));
    session.SetEnv("SUITE_PORT_COM1", QString::fromStdString(cutter.Slave()));
    auto write = [](const std::string& path, const TileJobBuilder& b) {
        const auto bytes = b.Bytes();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    };
    // A serial cutter with XON/XOFF; the long file writes one path every 2 ms, far more than the
    // line holds while it is held.
    TileJobBuilder big;
    big.port.byPortKind = kPortCom;
    big.port.byPortNo = 1;
    big.port.byPortID = 0xEE; // no entry of the port list
    big.port.byDataBits = 8;
    big.port.wBaudRate = 9600;
    big.port.byHandshake = kHandshakeXonXoff;
    big.device.nSenderSetting = 2;
    for (int i = 0; i < 20000; ++i)
        big.Path({{0, 0}, {i % 1000 + 1, 0}});
    TileJobBuilder small = big;
    small.device.nSenderSetting = 0;
    small.paths.clear();
    small.pens.clear();
    small.Path({{0, 0}, {10, 0}});
    const std::string first = temp + "/kz6held.tmp", second = temp + "/kz6next.tmp";
    write(first, big);
    write(second, small);

    QProcess* program = session.StartProgram(
        PLOTSEND_PROGRAM, {"2 " + QString::fromStdString(first) + " " + QString::fromStdString(second)});
    const QString dialog = session.WaitWindow("^Quorel Plot Sender$");
    ASSERT_FALSE(dialog.isEmpty()) << program->readAll().toStdString();
    QThread::msleep(500);
    session.Key(dialog, "Return"); // OK, the default button
    ASSERT_TRUE(cutter.WaitBytes(100, 20000)) << "nothing came to the cutter";
    cutter.Send(0x13); // XOFF
    QThread::msleep(500);
    const size_t held = cutter.Got().size();
    QThread::msleep(1000);
    EXPECT_EQ(cutter.Got().size(), held) << "XOFF did not hold the output back";
    ASSERT_LT(held, big.paths.size() * 10) << "the file went out before it could be held";

    // Closing while Cancel is disabled: no question, the program goes on.
    session.Key(dialog, "Escape");
    EXPECT_TRUE(session.WaitShown("^plotsend$", 2000).isEmpty()) << "closing during the send asked";
    EXPECT_EQ(program->state(), QProcess::Running);

    // Stop, at the dialog's lower left (260 x 170 dialog units, the button at 7,150 50 x 14).
    const QRect r = session.Geometry(dialog);
    const QPoint stop(r.left() + r.width() * 32 / 260, r.top() + r.height() * 157 / 170);
    QString question;
    for (int tries = 0; tries < 3 && question.isEmpty(); ++tries) {
        session.Click(stop);
        question = session.WaitShown("^plotsend$", 10000);
    }
    if (question.isEmpty()) session.Shot().save("/tmp/plotsend-xvfb-stop.png");
    ASSERT_FALSE(question.isEmpty()) << "Stop asked nothing";
    EXPECT_GT(Colours(session.Shot(), session.Geometry(question)), 2u) << "the question shows nothing";
    QElapsedTimer t;
    t.start();
    do {
        QThread::msleep(300);
        session.Key(question, "Return"); // Yes
    } while (!session.WaitShown("^plotsend$", 0).isEmpty() && t.elapsed() < 20000);
    // The stopped file counts as sent: the second becomes current and the job goes on.
    QThread::msleep(1000);
    EXPECT_EQ(program->state(), QProcess::Running);
    EXPECT_TRUE(std::filesystem::exists(first)) << "job files go only at the end";
    cutter.Send(0x11); // XON
    const size_t before = cutter.Got().size();
    session.Key(dialog, "Return"); // OK: the second file
    EXPECT_TRUE(cutter.WaitBytes(before + TextOf(10).size(), 20000));
    const std::string got = cutter.Got();
    EXPECT_EQ(got.substr(got.size() - std::min(got.size(), TextOf(10).size())), TextOf(10));
    EXPECT_TRUE(program->waitForFinished(20000)) << "the last file did not end the job";
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}

} // namespace
