// The fixture of the dialog tests run on Xvfb by a parent test: the display, and one screenshot
// check of a dialog opened from its template (every visible control inside the client area,
// showing at least two colours, none overlapping another).
#pragma once

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"

// Each visible control of dlg lies inside its client area and shows at least two colours on
// `shown` (the client area's picture); with `apart`, no two of them overlap. The number of
// controls looked at.
inline int CheckControls(HWND dlg, const QImage& shown, bool apart) {
    RECT client;
    ::GetClientRect(dlg, &client);
    std::vector<std::pair<int, QRect>> controls;
    for (HWND h = ::GetWindow(dlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h)) continue;
        RECT r;
        ::GetWindowRect(h, &r);
        ::ScreenToClient(dlg, reinterpret_cast<POINT*>(&r));
        ::ScreenToClient(dlg, reinterpret_cast<POINT*>(&r) + 1);
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        const int id = ::GetDlgCtrlID(h);
        EXPECT_TRUE(QRect(0, 0, client.right, client.bottom).contains(rect)) << id;
        std::set<QRgb> colours;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                colours.insert(shown.pixel(x, y) & 0xFFFFFF);
        if (id != 0xFFFF) EXPECT_GE(colours.size(), 2u) << id << " shows nothing";
        if (apart)
            for (const auto& [other, orect] : controls)
                EXPECT_FALSE(rect.intersects(orect)) << id << " overlaps " << other;
        controls.push_back({id, rect});
    }
    return int(controls.size());
}

// ChildFlag: the environment variable the parent sets for the child run.
template <const char* const* ChildFlag> struct XDialogChild : UnitFolder {

    std::unique_ptr<platform::qt::Display> display;
    std::vector<std::unique_ptr<QProcess>> tools;

    void SetUp() override {
        if (!std::getenv(*ChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by its parent test";
        qttest::App();
        UnitFolder::SetUp();
        hook.reset(); // the display runs the dialogs here
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        tools.clear();
        display.reset();
        if (std::getenv(*ChildFlag)) UnitFolder::TearDown();
    }

    bool Exposed(HWND h) {
        QWidget* w = h ? display->WidgetOf(h) : nullptr;
        return w && w->isVisible() && w->window()->windowHandle() && w->window()->windowHandle()->isExposed();
    }
    bool Done() const {
        for (const auto& p : tools)
            if (p->state() != QProcess::NotRunning) return false;
        return true;
    }

    // The window's client area on a screenshot of the screen (kept under COMMONUI_KEEP_SHOTS);
    // a null picture when import gave none.
    QImage Screenshot(HWND dlg, const char* name = "dialog") {
        const QString file = QDir::tempPath() + "/commonui_dialog_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), display->Refresh();
        const QImage screen(file);
        if (const char* keep = std::getenv("COMMONUI_KEEP_SHOTS"))
            screen.save(QString(keep) + "/" + name + ".png");
        QFile::remove(file);
        if (screen.isNull()) return QImage();
        RECT client;
        ::GetClientRect(dlg, &client);
        const QPoint o = display->WidgetOf(dlg)->mapToGlobal(QPoint(0, 0));
        return screen.copy(o.x(), o.y(), client.right, client.bottom).convertToFormat(QImage::Format_RGB32);
    }

    // One screenshot of the window's client area: every visible child inside it, showing at
    // least two colours, none overlapping another.
    void CheckLayout(HWND dlg, const char* name = "dialog") {
        SCOPED_TRACE(name);
        const QImage shown = Screenshot(dlg, name);
        ASSERT_FALSE(shown.isNull()) << "import gave no picture";
        EXPECT_GE(CheckControls(dlg, shown, true), 3);
        lastShot = shown;
    }
    // The client area of the last CheckLayout.
    QImage lastShot;

    // Opens a dialog, checks its screenshot and cancels it.
    template <class Dialog> void ShowAndCheck(Dialog& dlg, const char* name) {
        qttest::Driver drive(10000);
        drive.When(
            "the dialog shown", [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDCANCEL)); },
            [&] {
                qttest::Pump(*display, 100);
                CheckLayout(dlg.m_hWnd, name);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL) << name;
    }
};
