// The progress dialog: which reports change a bar, the cancel state, the one message a report
// takes (never waiting, never another window's input), and the bar's picture.
#include <chrono>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/output/dlgprogress.h"
#include "commonui/output/outputresource.h"
#include "commonui/output/tests/outputfolder.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/paint.h"

namespace {

using Clock = std::chrono::steady_clock;

class Progress : public outputtest::OutputFolder {
protected:
    void SetUp() override {
        OutputFolder::SetUp();
        dlg = std::make_unique<CDlgProgress>();
        ASSERT_NE(dlg->m_hWnd, nullptr);
        Drain();
    }
    void TearDown() override {
        dlg.reset();
        Drain();
        OutputFolder::TearDown();
    }
    static void Drain() {
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&m);
    }
    LRESULT Report(WPARAM bar, LPARAM percent) {
        return ::SendMessage(dlg->m_hWnd, WM_GETPROGRESS, bar, percent);
    }
    void ClickCancel() {
        const HWND cancel = ::GetDlgItem(dlg->m_hWnd, IDCANCEL);
        platform::ui::PostInputMessage(cancel, WM_LBUTTONDOWN, MK_LBUTTON, platform::ui::MouseLParam(3, 3));
        platform::ui::PostInputMessage(cancel, WM_LBUTTONUP, 0, platform::ui::MouseLParam(3, 3));
    }
    std::unique_ptr<CDlgProgress> dlg;
};

TEST_F(Progress, ReportsOutsideTheBarsOrPercentsChangeNothingAndTakeNoMessage) {
    ASSERT_EQ(Report(1, 40), 1);
    const struct {
        WPARAM bar;
        LPARAM percent;
    } bad[] = {{3, 50}, {0, 101}, {0, -1}, {WPARAM(-1), 10}, {2, 0x100000032}};
    for (const auto& b : bad) {
        ::PostMessage(dlg->m_hWnd, WM_NULL, 0, 0);
        EXPECT_EQ(Report(b.bar, b.percent), 1);
        MSG m;
        EXPECT_TRUE(::PeekMessage(&m, dlg->m_hWnd, WM_NULL, WM_NULL, PM_REMOVE)) << "a message was taken";
        EXPECT_EQ(dlg->m_nProgress[0], 0);
        EXPECT_EQ(dlg->m_nProgress[1], 40);
        EXPECT_EQ(dlg->m_nProgress[2], 0);
    }
    // The limits themselves are values.
    EXPECT_EQ(Report(0, 100), 1);
    EXPECT_EQ(Report(2, 0), 1);
    EXPECT_EQ(dlg->m_nProgress[0], 100);
}

TEST_F(Progress, EachReportTakesOneMessageSoCancelReachesTheDialogAndLaterReportsGetZero) {
    ASSERT_EQ(Report(0, 10), 1);
    Drain();
    ClickCancel();               // two input messages
    EXPECT_EQ(Report(0, 20), 1); // button down taken
    EXPECT_EQ(dlg->m_nCancel, 0);
    EXPECT_EQ(Report(0, 30), 0); // button up taken: the click cancels, this report already says stop
    EXPECT_EQ(dlg->m_nCancel, 1);
    for (const auto& r : {std::pair<WPARAM, LPARAM>{1, 70}, {3, 5}, {0, 101}})
        EXPECT_EQ(Report(r.first, r.second), 0);
    EXPECT_EQ(dlg->m_nProgress[0], 30);
    EXPECT_EQ(dlg->m_nProgress[1], 70);
    EXPECT_TRUE(::IsWindow(dlg->m_hWnd)); // Cancel does not close it
}

TEST_F(Progress, AReportNeverWaitsAndLeavesOtherWindowsInputQueued) {
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    Drain();
    const auto t0 = Clock::now();
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(Report(i % 3, i), 1);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 2.0);

    platform::ui::PostInputMessage(other.m_hWnd, WM_KEYDOWN, 'A', 0);
    ::PostMessage(other.m_hWnd, WM_COMMAND, 33071, 0);
    for (int i = 0; i < 5; ++i)
        Report(0, i);
    MSG m;
    EXPECT_TRUE(::PeekMessage(&m, other.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(::PeekMessage(&m, other.m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    other.DestroyWindow();
}

// The bar as plain drawing calls make it: black frame on white, the inner width's share in the
// bar's colour, the percent text centred from the top line.
QImage PlainBar(int w, int h, int percent, COLORREF colour, HFONT font) {
    QImage out(w, h, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&out);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    for (int x = 0; x < w; ++x) {
        dc.SetPixel(x, 0, RGB(0, 0, 0));
        dc.SetPixel(x, h - 1, RGB(0, 0, 0));
    }
    for (int y = 0; y < h; ++y) {
        dc.SetPixel(0, y, RGB(0, 0, 0));
        dc.SetPixel(w - 1, y, RGB(0, 0, 0));
    }
    dc.FillSolidRect(1, 1, (w - 2) * percent / 100, h - 2, colour);
    ::SelectObject(dc.GetSafeHdc(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    dc.SetBkMode(TRANSPARENT);
    CRect r(0, 0, w, h);
    dc.DrawText("50%", &r, DT_CENTER);
    dc.Detach();
    return out;
}

TEST_F(Progress, BarOneAtHalfFillsHalfTheInnerWidthGreenAndShowsItsPercent) {
    dlg->ShowWindow(SW_SHOW);
    ASSERT_EQ(Report(1, 50), 1);
    const HWND bar = ::GetDlgItem(dlg->m_hWnd, IDC_PROGRESS_BAR1);
    ASSERT_NE(bar, nullptr);
    ::UpdateWindow(bar);
    const QImage got = platform::ui::WindowSurface(bar)->convertToFormat(QImage::Format_RGB32);
    // The text in the font a DC of the control starts with.
    const HDC barDC = ::GetDC(bar);
    const HFONT font = static_cast<HFONT>(::GetCurrentObject(barDC, OBJ_FONT));
    ::ReleaseDC(bar, barDC);
    const QImage want = PlainBar(got.width(), got.height(), 50, RGB(0, 255, 0), font);
    ASSERT_EQ(got.size(), want.size());
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differ += got.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differ, 0);
    // Independently: the bottom inner row is green up to half the inner width, then white.
    const int inner = got.width() - 2, y = got.height() - 2;
    for (int x = 1; x <= inner; ++x)
        ASSERT_EQ(got.pixel(x, y), x <= inner / 2 ? qRgb(0, 255, 0) : qRgb(255, 255, 255)) << x;
    // Text was written: the top part holds pixels of neither fill colour.
    int text = 0;
    for (int yy = 1; yy < got.height() - 1; ++yy)
        for (int x = 1; x <= inner; ++x)
            text += got.pixel(x, yy) != qRgb(0, 255, 0) && got.pixel(x, yy) != qRgb(255, 255, 255);
    EXPECT_GT(text, 10);
}

} // namespace
