// Test fixtures of the display: one QApplication for the test program (offscreen unless
// QT_QPA_PLATFORM says otherwise), a Display per test, and a driver that acts from Qt's side
// while a ui loop runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cstring>

#include <QApplication>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/base/globalmem.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/qt/display.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/testwnd.h"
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

// Handles the thread's messages (the display's events with them) for about ms.
inline void Pump(platform::qt::Display& display, int ms) {
    QElapsedTimer t;
    t.start();
    do {
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
        display.Refresh();
    } while (t.elapsed() < ms);
}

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
    void Pump(int ms = 30) { qttest::Pump(*display, ms); }
};

// The visible message box, or NULL.
inline QMessageBox* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
    return nullptr;
}

// Runs a dialog or a property sheet while the driver acts; a stuck driver closes the open
// message box and cancels the dialog, so DoModal returns.
template <class Modal> INT_PTR RunModal(Modal& d, Driver& drive) {
    drive.onStuck = [&d] {
        if (QMessageBox* b = OpenBox()) b->reject();
        if (d.m_hWnd) ::PostMessage(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    drive.Start();
    const INT_PTR r = d.DoModal();
    EXPECT_TRUE(drive.Finished());
    return r;
}

// Puts GBK text on the ui clipboard as the suite does: 2n + 4 zero-filled bytes.
inline void CopyToClipboard(const char* gbk) {
    const size_t n = std::strlen(gbk);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * n + 4);
    std::memcpy(GlobalLock(block), gbk, n);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
    CloseClipboard();
}

// The caret of DrawTestPicture.
inline const QRect kTestCaret(150, 120, 2, 14);

// Stripes painted in WM_PAINT, then a line with R2_NOTXORPEN and a SRCINVERT blit drawn over
// them through a client DC outside WM_PAINT, and the caret shown at kTestCaret.
inline void DrawTestPicture(uitest::FnWnd& wnd, const std::function<void()>& pump) {
    wnd.SetHandler([&wnd](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT) return false;
        CPaintDC dc(&wnd);
        for (int i = 0; i < 10; ++i)
            dc.FillSolidRect(i * 32, 0, 32, 200, RGB(i * 25, 250 - i * 20, (i * 91) & 0xFF));
        return true;
    });
    wnd.Invalidate();
    pump();
    {
        CClientDC dc(&wnd);
        CPen pen(PS_SOLID, 5, RGB(10, 200, 90));
        CPen* old = dc.SelectObject(&pen);
        dc.SetROP2(R2_NOTXORPEN);
        dc.MoveTo(3, 190);
        dc.LineTo(300, 10);
        dc.SelectObject(old);
        dc.BitBlt(100, 50, 80, 60, &dc, 0, 0, SRCINVERT);
    }
    ASSERT_TRUE(::CreateCaret(wnd.m_hWnd, nullptr, kTestCaret.width(), kTestCaret.height()));
    ::SetCaretPos(kTestCaret.x(), kTestCaret.y());
    ::ShowCaret(wnd.m_hWnd);
    pump();
}

// Pixels that differ between what is shown and the surface (RGB), the caret's cell aside.
inline int DifferingPixels(const QImage& shown, const QImage& surface, const QRect& caret) {
    int n = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (!caret.contains(x, y) && (shown.pixel(x, y) & 0xFFFFFF) != (surface.pixel(x, y) & 0xFFFFFF))
                ++n;
    return n;
}

} // namespace qttest
