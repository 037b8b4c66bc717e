/*
 * Checks the Qt display from both ends: Qt events sent to a widget must come out as window
 * messages, and window calls must show in the widget's state and pixels. The tests build on
 * qttest::WithDisplay, whose display finds the widget of an HWND. The two sides meet only when
 * events are pumped, so a test acts, pumps and then compares. InputDisplay adds a window that
 * records its key and mouse messages in arrival order. The worker tests create a window on a
 * second thread and step the two threads through atomics, with the GUI thread pumping while it
 * waits.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "platform/base/paths.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// One recorded message. The Shift state is taken in the handler, because by the time a test looks
// at the list the key is long up.
struct Msg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool shiftDown; // GetKeyState(VK_SHIFT) while handling it
};

// A top-level window that records its input, shown by the display.
struct InputDisplay : qttest::WithDisplay {
    // Declared before wnd, whose handler writes to it: members are destroyed in reverse order, so
    // the list outlives the window.
    std::vector<Msg> got;
    uitest::FnWnd wnd{[this](UINT m, WPARAM w, LPARAM l, LRESULT&) {
        // Both ranges include their ends, and the mouse range has to reach WM_MOUSEWHEEL for the
        // wheel test. GetKeyState sets the high bit for a key that is down, which makes the short
        // negative.
        if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST))
            got.push_back({m, w, l, ::GetKeyState(VK_SHIFT) < 0});
        // False means not handled, so the message still gets its default treatment; the recorder
        // only listens.
        return false;
    }};
    // Borrowed from the display, which removes the widget once the window is gone.
    QWidget* view = nullptr;
    void SetUp() override {
        qttest::WithDisplay::SetUp();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200,
                                 nullptr, nullptr));
        Pump();
        view = display->WidgetOf(wnd.m_hWnd);
        ASSERT_NE(view, nullptr);
        // Drops what creating and showing the window may have produced, so each test counts only
        // its own input.
        got.clear();
    }
    void TearDown() override {
        wnd.DestroyWindow();
        qttest::WithDisplay::TearDown();
    }
    // Keeps the order of arrival; the result is empty when no such message came.
    std::vector<Msg> Of(UINT message) const {
        std::vector<Msg> r;
        for (const Msg& m : got)
            if (m.message == message) r.push_back(m);
        return r;
    }
};

TEST_F(InputDisplay, ACommittedInputMethodStringArrivesAsGbkBytesLeadBytesFirst) {
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8("中文"));
    QCoreApplication::sendEvent(view, &e);
    Pump();
    const std::vector<Msg> chars = Of(WM_CHAR);
    // Each of the two characters takes two bytes in GBK and each byte is a WM_CHAR of its own: D6
    // D0, then CE C4.
    ASSERT_EQ(chars.size(), 4u);
    const BYTE expected[] = {0xD6, 0xD0, 0xCE, 0xC4};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(chars[i].wParam, expected[i]) << i;
}

TEST_F(InputDisplay, KeysArriveAsVirtualKeysWithTheirCharactersAndShiftState) {
    // keyClick with a modifier presses and releases Shift around the key, so this one line gives
    // two key downs and two key ups.
    QTest::keyClick(view, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_1);
    QTest::keyClick(view, Qt::Key_Left);
    Pump();
    const std::vector<Msg> downs = Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_SHIFT));
    // The virtual key of a letter is its capital whatever Shift does; only the WM_CHAR tells 'A'
    // from 'a'.
    EXPECT_EQ(downs[1].wParam, static_cast<WPARAM>('A'));
    EXPECT_TRUE(downs[1].shiftDown);
    EXPECT_EQ(downs[2].wParam, static_cast<WPARAM>('1'));
    EXPECT_FALSE(downs[2].shiftDown);
    EXPECT_EQ(downs[3].wParam, static_cast<WPARAM>(VK_LEFT));
    const std::vector<Msg> chars = Of(WM_CHAR);
    // Shift and Left produce no character, so four key downs give two WM_CHAR.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>('1'));
    std::vector<WPARAM> ups;
    for (const Msg& m : Of(WM_KEYUP))
        ups.push_back(m.wParam);
    // A is released before the Shift that encloses it.
    EXPECT_EQ(ups, (std::vector<WPARAM>{'A', VK_SHIFT, '1', VK_LEFT}));
}

TEST_F(InputDisplay, AutoRepeatRepeatsTheKeyDownOnly) {
    // One real press, then two repeats. A repeat comes as a release and a press both marked as
    // auto-repeat, and that release must not become a WM_KEYUP.
    for (bool repeat : {false, true, true}) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(view, &down);
        if (repeat) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(view, &up);
        }
    }
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &up);
    Pump();
    const std::vector<Msg> downs = Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    // Bit 30 of lParam is the key's previous state: 0 if it was up, 1 if it was down already.
    EXPECT_EQ(downs[0].lParam & (1 << 30), 0); // first press: the key was up
    EXPECT_NE(downs[1].lParam & (1 << 30), 0);
    EXPECT_NE(downs[2].lParam & (1 << 30), 0);
    EXPECT_EQ(Of(WM_KEYUP).size(), 1u);
}

TEST_F(InputDisplay, MouseMessagesCarryKeyFlagsAndClientCoordinates) {
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    // A drag to the left of and above the window with the button held, which must still arrive,
    // with negative client coordinates.
    QMouseEvent drag(QEvent::MouseMove, QPointF(-5, -7), view->mapToGlobal(QPointF(-5, -7)), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(1, 2));
    Pump();
    std::vector<Msg> mouse;
    // The recorder keeps only keys and mouse, and the key messages have lower numbers, so this one
    // bound is enough.
    for (const Msg& m : got)
        if (m.message >= WM_MOUSEFIRST) mouse.push_back(m);
    // Press, move and release on the left button, then press and release from the right click:
    // five messages.
    ASSERT_EQ(mouse.size(), 5u);
    EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    // A button-down message includes its own button in the flags; the matching up message doesn't,
    // hence the 0 further down.
    EXPECT_EQ(mouse[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(mouse[0].lParam, platform::ui::MouseLParam(12, 34));
    EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(mouse[1].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
    // The coordinates are 16-bit halves: -5 is stored as 0xFFFB, which reads as 65531 without the
    // cast to short.
    EXPECT_EQ(static_cast<short>(LOWORD(mouse[1].lParam)), -5);
    EXPECT_EQ(static_cast<short>(HIWORD(mouse[1].lParam)), -7);
    EXPECT_EQ(mouse[2].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(mouse[2].wParam, 0u);
    EXPECT_EQ(mouse[2].lParam, platform::ui::MouseLParam(40, 50));
    EXPECT_EQ(mouse[3].message, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(mouse[3].wParam, static_cast<WPARAM>(MK_RBUTTON));
    EXPECT_EQ(mouse[4].message, static_cast<UINT>(WM_RBUTTONUP));
}

TEST_F(InputDisplay, TheWheelGivesOneMessageOf120PerNotchInScreenCoordinates) {
    const QPointF local(10, 20);
    const QPointF global = view->mapToGlobal(local);
    // dy is in Qt's angle units, 120 to a notch, positive away from the user as in WM_MOUSEWHEEL.
    auto wheel = [&](int dy) {
        QWheelEvent e(local, global, QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(view, &e);
    };
    wheel(120);
    wheel(-240);
    wheel(60); // half a notch: nothing yet
    wheel(60);
    Pump();
    const std::vector<Msg> w = Of(WM_MOUSEWHEEL);
    // 120 gives one message, -240 two, the first 60 none, and the second 60 completes a notch: 1 +
    // 2 + 0 + 1 = 4.
    ASSERT_EQ(w.size(), 4u);
    const short deltas[] = {120, -120, -120, 120};
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(static_cast<short>(HIWORD(w[i].wParam)), deltas[i]) << i;
        // The wheel message carries screen coordinates, unlike the button and move messages, so it
        // is compared with the global point.
        EXPECT_EQ(w[i].lParam,
                  platform::ui::MouseLParam(static_cast<int>(global.x()), static_cast<int>(global.y())));
    }
    POINT client{10, 20};
    ::ClientToScreen(wnd.m_hWnd, &client);
    EXPECT_EQ(QPoint(client.x, client.y), global.toPoint()) << "the widget sits on the client area";
}

TEST_F(InputDisplay, TheCursorSetInUiIsTheWidgetsCursor) {
    struct Case {
        LPCSTR id;
        Qt::CursorShape shape;
    };
    const Case cases[] = {{IDC_CROSS, Qt::CrossCursor},
                          {IDC_SIZEALL, Qt::SizeAllCursor},
                          {IDC_WAIT, Qt::WaitCursor},
                          {IDC_ARROW, Qt::ArrowCursor}};
    for (const Case& c : cases) {
        ::SetCursor(::LoadCursor(nullptr, c.id));
        Pump(5);
        // The IDC_ values are small numbers cast to pointers. Streaming one as a string would read
        // from that address, so it is printed as an integer.
        EXPECT_EQ(view->cursor().shape(), c.shape) << reinterpret_cast<uintptr_t>(c.id);
    }
}

// A 16 x 16 cursor file of 32-bit pixels, red on the left half and blue on the right; its own
// hot spot (1, 1) differs from the script's.
std::string CursorFileBytes() {
    std::string b;
    // Appends the low n bytes of v, lowest first, as the file format wants: put(22, 4) writes 16
    // 00 00 00 in hex.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(0, 2), put(2, 2), put(1, 2);                                    // one cursor image
    put(16, 1), put(16, 1), put(0, 1), put(0, 1), put(1, 2), put(1, 2); // 16 x 16, hot spot
    // The size is 40 of header + 1024 of pixels + 64 of mask = 1128 bytes. The offset is 6 bytes
    // of file header + 16 of this entry = 22.
    put(40 + 16 * 16 * 4 + 16 * 4, 4), put(22, 4);                      // its size and offset
    // The height is 32, twice the 16 rows, because the format counts the colour rows and the mask
    // rows together.
    put(40, 4), put(16, 4), put(32, 4), put(1, 2), put(32, 2);          // the bitmap header
    // The other six fields of the 40-byte header stay zero: 16 bytes above and 24 here.
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    // Bitmap rows are stored bottom up, which doesn't matter here as all rows are alike. Written
    // lowest byte first, 0xFFFF0000 becomes 00 00 FF FF: blue, green, red, alpha.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            put(x < 8 ? 0xFFFF0000u : 0xFF0000FFu, 4); // BGRA: red, then blue
    // A mask row of 16 bits is 2 bytes padded to 4, so 16 rows take 64 bytes. A zero bit leaves
    // its pixel visible.
    b.append(16 * 4, '\0');                            // the mask: every pixel shown
    return b;
}

TEST_F(InputDisplay, AResourceCursorShowsItsFileWithTheScriptsHotSpot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // Each temporary stream closes its file at the end of the statement, so both files are
    // complete before the bundle is loaded.
    std::ofstream(folder + "/pen.cur", std::ios::binary) << CursorFileBytes();
    // Cursor 500 gives a hot spot of its own; 501 names a file that is never written.
    std::ofstream(folder + "/cursorsrc.rcs") << "CURSOR 500 \"pen.cur\" 3 4\nCURSOR 501 \"missing.cur\"\n";
    // The bundle is asked for under a .dll name although the folder holds only the .rcs script of
    // the same base name.
    HINSTANCE bundle = AfxLoadResourceBundle((platform::ToSuitePath(folder) + "\\cursorsrc.dll").c_str());
    ASSERT_NE(bundle, nullptr);
    ::SetCursor(::LoadCursor(bundle, MAKEINTRESOURCE(500)));
    Pump(5);
    const QCursor pen = view->cursor();
    EXPECT_EQ(pen.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pen.hotSpot(), QPoint(3, 4));
    const QImage image = pen.pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    // Columns 0 to 7 are red and 8 to 15 blue, so x = 2 and x = 12 lie well inside each half.
    EXPECT_EQ(image.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 5), qRgb(0, 0, 255));
    // A file that cannot be read shows the arrow; a standard cursor after it its shape.
    ::SetCursor(::LoadCursor(bundle, MAKEINTRESOURCE(501)));
    Pump(5);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    Pump(5);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    // Freed only after a standard cursor has taken the place of the bundle's own.
    AfxFreeResourceBundle(bundle);
}

TEST_F(InputDisplay, TheClientAreaShowsTheSurfaceWithClientDcDrawingAndTheCaretOverIt) {
    qttest::DrawTestPicture(wnd, [this] { Pump(); });
    const QImage surface = platform::ui::WindowSurface(wnd.m_hWnd)->convertToFormat(QImage::Format_RGB32);
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), surface.size());
    // The caret's rectangle is left out because the widget shows it and the surface doesn't. The
    // check after this one covers a pixel within it, which must be the inverse of the surface's.
    EXPECT_EQ(qttest::DifferingPixels(shown, surface, qttest::kTestCaret), 0);
    // The caret is drawn over the surface, never into it.
    EXPECT_EQ(shown.pixel(150, 120) & 0xFFFFFF, ~surface.pixel(150, 120) & 0xFFFFFF);
    ::DestroyCaret();
}

} // namespace

namespace {

using WorkerWindows = qttest::WithDisplay;

TEST_F(WorkerWindows, AWorkersWindowIsShownOnTheGuiThreadAndItsInputGoesToTheWorker) {
    // These are shared by two threads, hence atomic. Null and 0 mean not yet; 0 is no valid thread
    // id.
    std::atomic<HWND> made{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<DWORD> clickedOn{0};
    const DWORD gui = ::GetCurrentThreadId();
    std::thread worker([&] {
        uitest::FnWnd w([&](UINT m, WPARAM, LPARAM, LRESULT&) {
            if (m == WM_LBUTTONDOWN) clickedOn = ::GetCurrentThreadId();
            return false;
        });
        w.CreateEx(0, nullptr, "worker's", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 200, 120, nullptr,
                   nullptr);
        // Published only after CreateEx has returned, so the GUI thread never sees a window that
        // is half made.
        made = w.m_hWnd;
        // Empties the queue, then waits 5 ms at most, so that stop is noticed even when no message
        // comes.
        while (!stop) {
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessage(&m);
            platform::ui::WaitMessageFor(5);
        }
        // A window can be destroyed only by the thread that created it, so the worker does it and
        // not the test.
        w.DestroyWindow();
    });
    QWidget* view = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The GUI thread must pump here, since the display makes the widget on it. The test of made
    // comes first, so no widget is looked up for a null handle.
    while (!(made && (view = display->WidgetOf(made))) && std::chrono::steady_clock::now() < deadline)
        Pump(5);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->thread(), QThread::currentThread());
    EXPECT_EQ(view->windowTitle(), "worker's");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    while (!clickedOn && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(3))
        Pump(5);
    stop = true;
    // After the join the window is gone, while made still holds the old handle for the lookup at
    // the end.
    worker.join();
    EXPECT_NE(clickedOn.load(), 0u);
    EXPECT_NE(clickedOn.load(), gui);
    Pump();
    EXPECT_EQ(display->WidgetOf(made), nullptr) << "the widget outlived its window";
}

} // namespace

namespace {

using WindowState = qttest::WithDisplay;

TEST_F(WindowState, WidgetsFollowTheWindowsAndUserMovesComeBackAsMoveAndSize) {
    std::vector<UINT> got;
    uitest::FnWnd w([&](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_MOVE || m == WM_SIZE) got.push_back(m);
        return false;
    });
    ASSERT_TRUE(w.CreateEx(0, nullptr, "first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 240, 160, nullptr,
                           nullptr));
    Pump();
    QWidget* v = display->WidgetOf(w.m_hWnd);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "first");
    // The GBK bytes of the two characters expected as the widget's title below.
    w.SetWindowText("\xD6\xD0\xCE\xC4");
    ::EnableWindow(w.m_hWnd, FALSE);
    Pump();
    EXPECT_EQ(v->windowTitle(), QString::fromUtf8("中文"));
    EXPECT_FALSE(v->isEnabled());
    ::EnableWindow(w.m_hWnd, TRUE);
    ::ShowWindow(w.m_hWnd, SW_HIDE);
    Pump();
    EXPECT_FALSE(v->isVisible());
    ::ShowWindow(w.m_hWnd, SW_SHOW);
    Pump();
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isEnabled());

    // Showing and hiding may have caused moves and sizes too; from here only the user's move may
    // count.
    got.clear();
    v->setGeometry(v->geometry().translated(30, 20)); // as the user would move it
    Pump();
    POINT o{0, 0};
    ::ClientToScreen(w.m_hWnd, &o);
    // geometry() leaves out the window manager's frame, so its corner is the origin of the client
    // area.
    EXPECT_EQ(QPoint(o.x, o.y), v->geometry().topLeft());
    EXPECT_NE(std::find(got.begin(), got.end(), WM_MOVE), got.end());
    got.clear();
    v->resize(300, 222);
    Pump();
    RECT cr{};
    ::GetClientRect(w.m_hWnd, &cr);
    // The client rectangle starts at (0, 0), so right and bottom are its width and height.
    EXPECT_EQ(cr.right, 300);
    EXPECT_EQ(cr.bottom, 222);
    EXPECT_NE(std::find(got.begin(), got.end(), WM_SIZE), got.end());
    w.DestroyWindow();
    Pump();
    EXPECT_EQ(display->WidgetOf(w.m_hWnd), nullptr);
}

TEST_F(WindowState, ToolWindowsHintPopupsAndTopMostWindowsGetTheirQtFlags) {
    uitest::FnWnd tool, hint, top;
    ASSERT_TRUE(tool.CreateEx(WS_EX_TOOLWINDOW, nullptr, "mini", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                              100, 80, nullptr, nullptr));
    ASSERT_TRUE(hint.CreateEx(0, nullptr, "", WS_POPUP | WS_DISABLED | WS_BORDER | 0x8 | WS_VISIBLE, 0, 0,
                              160, 40, nullptr, nullptr));
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr));
    Pump();
    EXPECT_EQ(display->WidgetOf(tool.m_hWnd)->windowType(), Qt::Tool);
    QWidget* h = display->WidgetOf(hint.m_hWnd);
    EXPECT_EQ(h->windowType(), Qt::ToolTip);
    // A hint must not take the activation away from the window being worked in.
    EXPECT_TRUE(h->testAttribute(Qt::WA_ShowWithoutActivating));
    QWidget* t = display->WidgetOf(top.m_hWnd);
    EXPECT_EQ(t->windowType(), Qt::Window);
    EXPECT_FALSE(t->windowFlags() & Qt::WindowStaysOnTopHint);
    ::SetWindowPos(top.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    // The widget is looked up again, so the test doesn't depend on the old one surviving the
    // change of flags.
    EXPECT_TRUE(display->WidgetOf(top.m_hWnd)->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so this proves that it was shown again.
    EXPECT_TRUE(display->WidgetOf(top.m_hWnd)->isVisible());
    tool.DestroyWindow();
    hint.DestroyWindow();
    top.DestroyWindow();
}

TEST_F(WindowState, AChildWindowsWidgetGoesWithIt) {
    uitest::FnWnd parent, child;
    ASSERT_TRUE(parent.CreateTop("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(child.CreateChild(&parent, 7));
    Pump();
    // A QPointer turns null when its widget is deleted, which shows that the widget is really gone
    // and not merely forgotten by the display.
    QPointer<QWidget> cw = display->WidgetOf(child.m_hWnd);
    ASSERT_FALSE(cw.isNull());
    EXPECT_EQ(cw->parentWidget(), display->WidgetOf(parent.m_hWnd));
    // Saved before the window is destroyed, so the lookup below still has the old handle value.
    const HWND gone = child.m_hWnd;
    child.DestroyWindow();
    Pump();
    EXPECT_TRUE(cw.isNull());
    EXPECT_EQ(display->WidgetOf(gone), nullptr);
    EXPECT_NE(display->WidgetOf(parent.m_hWnd), nullptr);
    parent.DestroyWindow();
}

TEST_F(WindowState, AnOwnerDrawnButtonShowsWhatItsOwnerDrewIntoItsDc) {
    uitest::FnWnd parent([](UINT m, WPARAM, LPARAM l, LRESULT& r) {
        // For WM_DRAWITEM the handler returns true and its answer goes out through r; everything
        // else gets the default treatment.
        if (m != WM_DRAWITEM) return false;
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(250, 20, 30));
        r = TRUE;
        return true;
    });
    ASSERT_TRUE(parent.CreateTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    // For a child window the menu argument is its control id, here 40.
    const HWND b =
        ::CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 24, parent.m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<uintptr_t>(40)), nullptr, nullptr);
    ASSERT_NE(b, nullptr);
    Pump();
    QWidget* w = display->WidgetOf(b);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), QRect(10, 10, 60, 24));
    const QImage shown = w->grab().toImage();
    // The middle of the 60 x 24 button. 250, 20, 30 is FA 14 1E in hex, with the alpha byte masked
    // off.
    EXPECT_EQ(shown.pixel(30, 12) & 0xFFFFFF, 0xFA141Eu);
    parent.DestroyWindow();
}

} // namespace

namespace {

// These hold a full alpha byte because pixel() of an RGB32 image returns one, so they can be
// compared without a mask.
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;

// The one colour of the rectangle of an image, or 0 when it holds more than one (or lies outside).
QRgb UniformColour(const QImage& img, const QRect& r) {
    // The 0 can't be mistaken for a colour: even black is 0xFF000000 in these images.
    if (!img.rect().contains(r)) return 0;
    const QRgb c = img.pixel(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != c) return 0;
    return c;
}

// Answers the sends to this thread (the display asks a window's text) until done() holds, or
// false after 5 s. Posted messages stay queued: nothing paints meanwhile.
template <class F> bool AnswerSendsUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // PeekMessage delivers waiting sends whatever its filter says, while the WM_APP range
        // leaves a posted WM_PAINT in the queue. A paint would otherwise change the picture under
        // test.
        MSG m;
        ::PeekMessage(&m, nullptr, WM_APP, WM_APP, PM_REMOVE);
        platform::ui::WaitMessageFor(1);
    }
    return true;
}

TEST_F(WorkerWindows, AWorkersWindowShowsWhatTheWorkerLastFinishedDrawing) {
    constexpr int kW = 60, kH = 40;
    const QRect client(0, 0, kW, kH);
    std::atomic<HWND> made{nullptr};
    // The steps of both threads. The GUI raises guiAt to allow a stage, the worker raises workerAt
    // when it has finished one, and both wait with >=. grabs tells the worker how many pictures
    // have been taken.
    std::atomic<int> workerAt{0}, guiAt{0}, grabs{0};
    std::thread worker([&] {
        CWnd w;
        w.CreateEx(0, nullptr, "drawing worker", WS_POPUP | WS_VISIBLE, 30, 30, kW, kH, nullptr, nullptr);
        made = w.m_hWnd;
        // On a time-out the worker just returns, so the join at the end can't hang.
        if (!AnswerSendsUntil([&] { return guiAt >= 1; })) return;
        {
            // The inner block matters: the DC is released at its end, and that is what finishes a
            // drawing for the display.
            CClientDC dc(&w);
            dc.FillSolidRect(0, 0, kW, kH, RGB(255, 0, 0));
        }
        workerAt = 1;
        if (!AnswerSendsUntil([&] { return guiAt >= 2; })) return;
        {
            // Half drawn, the DC still held: the display shows the red of before.
            CClientDC dc(&w);
            dc.FillSolidRect(0, 0, kW / 2, kH, RGB(0, 0, 255));
            // Reported while dc is still alive, so the GUI takes its picture in the middle of the
            // drawing, with the left 30 columns blue.
            workerAt = 2;
            if (!AnswerSendsUntil([&] { return guiAt >= 3; })) return;
            dc.FillSolidRect(kW / 2, 0, kW - kW / 2, kH, RGB(0, 0, 255));
        }
        workerAt = 3;
        if (!AnswerSendsUntil([&] { return guiAt >= 4; })) return;
        // Made larger, with nothing drawn: the new parts are white.
        w.SetWindowPos(nullptr, 0, 0, kW + 20, kH + 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        workerAt = 4;
        if (!AnswerSendsUntil([&] { return guiAt >= 5; })) return;
        // Drawing and resizing on while the display shows it, at most two frames ahead of it.
        for (int k = 0; guiAt < 6; ++k) {
            // Frame k waits until k < 2 * grabs + 2: frames 0 and 1 go before the first picture, 2
            // and 3 after it. Without this the worker would race ahead of the display. The 6 lets
            // it out at the end.
            if (!AnswerSendsUntil([&] { return k < 2 * grabs + 2 || guiAt >= 6; })) return;
            // Every eighth frame sets a size: k = 7 keeps the 80 x 50 it has, k = 15 goes to 60 x
            // 40, k = 23 back to 80 x 50.
            if (k % 8 == 7) {
                const bool wide = (k / 8) % 2 == 0;
                w.SetWindowPos(nullptr, 0, 0, wide ? kW + 20 : kW, wide ? kH + 10 : kH,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            {
                CClientDC dc(&w);
                CRect r;
                w.GetClientRect(&r);
                // Fills the whole client area at its current size, yellow for odd k and green for
                // even, so a mixture of two frames would show two colours.
                dc.FillSolidRect(&r, k % 2 ? RGB(255, 255, 0) : RGB(0, 255, 0));
            }
            workerAt = 5;
        }
        w.DestroyWindow();
    });
    QWidget* view = nullptr;
    // The grab of the widget once shown with the colour, else the last grab after 3 s.
    auto shown = [&](QRgb colour) {
        QImage img;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Pumps before each grab, since a finished drawing reaches the widget only through the GUI
        // thread's events.
        do {
            Pump(5);
            img = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        } while (UniformColour(img, client) != colour && std::chrono::steady_clock::now() < end);
        return UniformColour(img, client);
    };
    // Pumps instead of sleeping, so the display keeps working while the worker draws. False after
    // 5 s.
    auto waitWorker = [&](int stage) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (workerAt < stage && std::chrono::steady_clock::now() < end)
            Pump(2);
        return workerAt >= stage;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!(made && (view = display->WidgetOf(made))) && std::chrono::steady_clock::now() < deadline)
        Pump(5);
    // Not an ASSERT: returning here would destroy a thread not yet joined, which ends the program.
    EXPECT_NE(view, nullptr);
    if (view) {
        guiAt = 1;
        EXPECT_TRUE(waitWorker(1));
        EXPECT_EQ(shown(kRed), kRed);
        guiAt = 2;
        EXPECT_TRUE(waitWorker(2));
        // Time enough for the half-drawn blue to appear, if the display took it before the DC was
        // released.
        Pump(30);
        EXPECT_EQ(UniformColour(view->grab().toImage().convertToFormat(QImage::Format_RGB32), client), kRed);
        guiAt = 3;
        EXPECT_TRUE(waitWorker(3));
        EXPECT_EQ(shown(kBlue), kBlue);
        guiAt = 4;
        EXPECT_TRUE(waitWorker(4));
        // The corner that is new in both directions, (60, 40) to (79, 49).
        const QRect added(kW, kH, 20, 10);
        QImage img;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        do {
            Pump(5);
            img = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        } while (UniformColour(img, added) != 0xFFFFFFFF && std::chrono::steady_clock::now() < end);
        EXPECT_EQ(UniformColour(img, added), 0xFFFFFFFFu);
        EXPECT_EQ(UniformColour(img, client), kBlue);
        guiAt = 5;
        EXPECT_TRUE(waitWorker(5));
        // Every frame shown is one the worker finished: one colour over the whole client area.
        for (int i = 0; i < 100; ++i) {
            // Raised before the pump, which allows the worker two more frames while this picture
            // is being taken.
            grabs = i + 1;
            Pump(1);
            // The 60 x 40 area fits both sizes the worker switches between, so a resize alone
            // can't give 0; two colours in one picture do.
            const QRgb c =
                UniformColour(view->grab().toImage().convertToFormat(QImage::Format_RGB32), client);
            // Blue is still allowed because the first grabs may come before any new frame is
            // shown.
            EXPECT_TRUE(c == kBlue || c == kGreen || c == kYellow)
                << std::hex << c << " at " << std::dec << i;
        }
    }
    // Set even when no widget was found: 6 satisfies every wait of the worker, so it runs to its
    // end and can be joined.
    guiAt = 6;
    worker.join();
}

} // namespace

namespace {

// A window destroyed while its widget has the keyboard: until the display catches up the widget
// stays, and the keys pressed on it meanwhile (the release of Ctrl+F4's Ctrl among them) reach
// the window that has the keyboard now.
TEST_F(InputDisplay, KeysOnTheWidgetOfAWindowThatIsGoneReachTheFocusWindow) {
    // Takes the keys of the doomed window, so the press of Ctrl doesn't get into got.
    std::vector<Msg> closing;
    uitest::FnWnd doomed([&](UINT m, WPARAM w, LPARAM l, LRESULT&) {
        if (m >= WM_KEYFIRST && m <= WM_KEYLAST) closing.push_back({m, w, l, false});
        return false;
    });
    ASSERT_TRUE(
        doomed.CreateEx(0, nullptr, "doomed", WS_CHILD | WS_VISIBLE, 10, 10, 100, 60, wnd.m_hWnd, nullptr));
    Pump();
    QWidget* stale = display->WidgetOf(doomed.m_hWnd);
    ASSERT_NE(stale, nullptr);
    QTest::keyPress(stale, Qt::Key_Control);
    ::SetFocus(wnd.m_hWnd);
    const HWND gone = doomed.m_hWnd;
    doomed.DestroyWindow();
    // No pump between: the display has not seen the window go.
    ASSERT_EQ(display->WidgetOf(gone), stale);
    QTest::keyRelease(stale, Qt::Key_Control);
    QTest::keyClick(stale, Qt::Key_B);
    Pump();
    EXPECT_EQ(display->WidgetOf(gone), nullptr);
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Msg& m : got)
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR)
            keys.emplace_back(m.message, m.wParam);
    // Only Ctrl's release is here, its press having gone to the other window. B gives a small 'b'
    // as its character, since Shift is up.
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{
                        {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'}}));
    // Not negative means Ctrl is up: its release counted although it came by the stale widget, so
    // Ctrl isn't left stuck down.
    EXPECT_GE(::GetKeyState(VK_CONTROL), 0);
}

} // namespace
