// Test fixtures of the display: one QApplication for the test program (offscreen unless
// QT_QPA_PLATFORM says otherwise), a Display per test, and a driver that acts from Qt's side
// while a ui loop runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/qt/display.h"
#include "platform/ui/msgqueue.h"
// The dialogs are those of platform/ui's tests.
#undef SUITE_TEST_DATA
#define SUITE_TEST_DATA SUITE_SOURCE_DIR "/platform/ui/tests/data"
#include "platform/ui/tests/uitestbundle.h"

namespace qttest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Steps run in order from a Qt timer, each once its condition holds; a step still waiting after
// the bound, or a loop still running that long after the last step, fails the test and the
// driver cancels what is open (onStuck), so no loop hangs.
class Driver {
public:
    explicit Driver(int boundMs = 3000) : m_bound(boundMs) {}
    Driver& When(std::string what, std::function<bool()> ready, std::function<void()> act) {
        m_steps.push_back({std::move(what), std::move(ready), std::move(act)});
        return *this;
    }
    Driver& Do(std::string what, std::function<void()> act) {
        return When(
            std::move(what), [] { return true; }, std::move(act));
    }
    void Start() {
        m_clock.start();
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    bool Finished() const { return m_next >= m_steps.size(); }
    // Called when a step times out, to end the loop the test is in.
    std::function<void()> onStuck;

private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Tick() {
        if (m_busy) return;
        if (Finished()) {
            // The loop should end soon after the last step.
            if (m_clock.elapsed() > m_bound) {
                ADD_FAILURE() << "the loop did not end after the last step";
                m_timer.stop();
                if (onStuck) onStuck();
            }
            return;
        }
        Step& s = m_steps[m_next];
        if (s.ready()) {
            m_busy = true;
            ++m_next;
            m_clock.restart();
            s.act();
            m_busy = false;
        } else if (m_clock.elapsed() > m_bound) {
            ADD_FAILURE() << "the display never got to: " << s.what;
            m_next = m_steps.size();
            m_timer.stop();
            if (onStuck) onStuck();
        }
    }
    int m_bound;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_busy = false;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// The dialogs of platform/ui's tests, shown by a display; message boxes go to Qt.
struct WithDisplay : uitest::WithDialogs {
    std::unique_ptr<platform::qt::Display> display;
    void SetUp() override {
        App();
        uitest::WithDialogs::SetUp();
        hook.reset();
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        display.reset();
        uitest::WithDialogs::TearDown();
    }
    // Handles the thread's messages (the display's events with them) for about ms.
    void Pump(int ms = 30) {
        QElapsedTimer t;
        t.start();
        do {
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
            display->Refresh();
        } while (t.elapsed() < ms);
    }
};

} // namespace qttest
