// The program on Xvfb for the tests that start the real Quorel6: a new X server with home,
// configuration and runtime folders of the test's own, the program started as a process, driven
// with xdotool and seen through screenshots (ImageMagick's import).
#pragma once

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "quorel6/tests/fixture.h"

namespace quorel6::test {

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
    std::string Dir(const std::string& name) const { return m_dir / name; }

    QProcess* Start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(m_env);
        p->setWorkingDirectory(QString::fromStdString(m_dir.Path()));
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QUOREL6_PROGRAM, args);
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
    QString WaitWindow(const QString& regex, int ms = 15000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const QByteArray out = Tool("xdotool", {"search", "--name", regex}).trimmed();
            if (!out.isEmpty()) return QString::fromLatin1(out.split('\n').first());
            QThread::msleep(100);
        }
        return {};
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

} // namespace quorel6::test
