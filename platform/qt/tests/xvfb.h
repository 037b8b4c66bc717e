// Tests on a real X server: the parent test starts Xvfb on a free display and runs the child
// tests of the same program on it with the xcb platform; the children skip unless the flag is set.
#pragma once

#include <functional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace qttest {

// The first of the tools that is not on PATH, or an empty string.
inline QString MissingTool(const QStringList& tools) {
    for (const QString& t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty()) return t;
    return {};
}

// Runs a tool for at most 10 s, handling the program's messages with pump(ms) meanwhile (the
// tool may wait on this program's X events, selection requests among them), then once more for
// 50 ms; a tool that does not end is killed and fails the test. Returns its standard output.
inline QByteArray RunTool(const QString& tool, const QStringList& args,
                          const std::function<void(int)>& pump) {
    QProcess p;
    p.start(tool, args);
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        pump(5);
        p.waitForFinished(5);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        ADD_FAILURE() << tool.toStdString() << " did not end";
    }
    pump(50);
    return p.readAllStandardOutput();
}

struct XvfbRun {
    const char* childFlag; // set in the children's environment
    QString filter;        // the children's gtest filter
    int children;          // how many must pass
    QString screen = "800x600x24";
    int timeoutMs = 60000;
};

// Runs the children on a new Xvfb and checks that every one passed. Call from a TEST after
// skipping when MissingTool finds a tool missing.
inline void RunOnXvfb(const XvfbRun& run) {
    QProcess xvfb;
    // -displayfd: Xvfb picks a free display and writes its number to stdout once it is ready.
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", run.screen, "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 10000) {
        xvfb.waitForReadyRead(200);
        number += xvfb.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(run.childFlag, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("/proc/self/exe", {"--gtest_filter=" + run.filter});
    const bool done = child.waitForFinished(run.timeoutMs);
    if (!done) child.kill(), child.waitForFinished(5000);
    const QByteArray out = child.readAll();
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill(), xvfb.waitForFinished(5000);
    EXPECT_TRUE(done) << "the tests on Xvfb did not end";
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    const QByteArray passed =
        "[  PASSED  ] " + QByteArray::number(run.children) + (run.children == 1 ? " test." : " tests.");
    EXPECT_TRUE(out.contains(passed)) << out.toStdString();
}

} // namespace qttest
