// The progress dialog, the rapid input dialog and a page of three unit edits on a real X server:
// DialogsOnX.* starts Xvfb on a free display and runs DialogsOnXChild.* of this program on it with
// the xcb platform; the children open each from its template, check a screenshot (every control
// inside the client area, showing something, none overlapping another), and click with xdotool.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "commonui/dialogs/dlgquickinput.h"
#include "commonui/dialogs/pageunitset.h"
#include "commonui/dialogs/tests/sizespage.h"
#include "commonui/dialogs/tests/xdialogchild.h"
#include "commonui/output/dlgprogress.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

namespace {

// Runs the dialogs against a real X server by starting this program again with the environment
// variable named here. The parent test checks the tools and launches the child tests; the child
// fixture skips its tests unless the variable is set, so an ordinary run does not touch a display.
// Clicks come from xdotool as a separate process, so each test has to keep the display going until
// they arrive. The variable is passed to the fixture by address, as a template argument.
const char* const kChildFlag = "COMMONUI_DIALOGS_X_CHILD";

TEST(DialogsOnX, TheDialogsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "DialogsOnXChild.*", 3, "800x600x24", 90000});
}

struct DialogsOnXChild : XDialogChild<&kChildFlag> {
    // Starts the click and returns at once: the caller's thread also runs the display, so waiting
    // here would keep the click from being handled. The process is kept in tools so that it
    // outlives this call. The short sleep lets the pointer settle before the button goes down.
    void Click(QWidget* w) {
        const QPoint g = w->mapToGlobal(w->rect().center());
        tools.push_back(std::make_unique<QProcess>());
        tools.back()->start("xdotool", {"mousemove", QString::number(g.x()), QString::number(g.y()), "sleep",
                                        "0.3", "click", "1"});
    }
};

TEST_F(DialogsOnXChild, TheProgressDialogShowsItsBarsAndCancelStopsARunningLoop) {
    CDlgProgress dlg;
    ASSERT_NE(dlg.m_hWnd, nullptr);
    dlg.CenterWindow(CWnd::GetDesktopWindow());
    dlg.ShowWindow(SW_SHOW);
    QElapsedTimer t;
    t.start();
    // No modal loop runs for this dialog, so reports and refreshes drive it until Cancel is on
    // screen, for 10 seconds at most.
    for (int i = 0; !Exposed(::GetDlgItem(dlg.m_hWnd, IDCANCEL)) && t.elapsed() < 10000; ++i)
        ::SendMessage(dlg.m_hWnd, WM_GETPROGRESS, 0, i % 101), display->Refresh();
    ASSERT_TRUE(Exposed(::GetDlgItem(dlg.m_hWnd, IDCANCEL)));
    ::SendMessage(dlg.m_hWnd, WM_GETPROGRESS, 0, 25);
    ::SendMessage(dlg.m_hWnd, WM_GETPROGRESS, 1, 50);
    ::SendMessage(dlg.m_hWnd, WM_GETPROGRESS, 2, 75);
    qttest::Pump(*display, 300);
    CheckLayout(dlg.m_hWnd);
    // Bar 1 shows its green on screen.
    RECT bar;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, 1307), &bar);
    ::ScreenToClient(dlg.m_hWnd, reinterpret_cast<POINT*>(&bar));
    // Only the first corner was converted to client coordinates, which is enough for left and top.
    // The lowest value sent was 25, so the left end of the bar is filled. The mask drops the alpha
    // byte.
    EXPECT_EQ(lastShot.pixel(bar.left + 3, bar.top + 3 + 8) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);

    // The computation reports in a loop, as a tool-path computation does; the click must reach
    // Cancel through the reports alone.
    Click(display->WidgetOf(::GetDlgItem(dlg.m_hWnd, IDCANCEL)));
    QElapsedTimer loop;
    loop.start();
    long reports = 0;
    // The report's result is the stop signal: zero ends the loop. Nothing else here pumps
    // messages. The bar number cycles through 0 to 2 and the value through 0 to 100. The 20 second
    // limit ends a run in which the click never arrives, and the check below then fails.
    while (::SendMessage(dlg.m_hWnd, WM_GETPROGRESS, reports % 3, reports % 101) && loop.elapsed() < 20000)
        ++reports;
    EXPECT_LT(loop.elapsed(), 15000) << "Cancel did not stop the loop";
    EXPECT_EQ(dlg.m_nCancel, 1);
    EXPECT_GT(reports, 0);
    // Cancel sets the flag but leaves the window in place; the computation decides when to stop.
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
}

TEST_F(DialogsOnXChild, TheQuickInputDialogOpensFromItsTemplate) {
    CDlgQuickInput dlg;
    dlg.m_strText = "Sign";
    dlg.m_strCaption = "Rapid Input";
    qttest::Driver drive(8000);
    // The condition is polled while the dialog runs modally; the action then makes a real click on
    // OK, which ends RunModal.
    drive.When(
        "the dialog shown", [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDOK)); },
        [&] {
            CheckLayout(dlg.m_hWnd);
            EXPECT_EQ(display->WidgetOf(dlg.m_hWnd)->window()->windowTitle().toStdString(), "Rapid Input");
            Click(display->WidgetOf(::GetDlgItem(dlg.m_hWnd, IDOK)));
        });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    EXPECT_EQ(std::string(dlg.m_strText), "Sign");
}

TEST_F(DialogsOnXChild, APageOfThreeUnitEditsOpensAndItsSpinsStepTheirOwnEdits) {
    CPropertySheet sheet("Sizes");
    SizesPage page;
    sheet.AddPage(&page);
    // Gives an empty string while the edit has no window, so it can be called at any moment.
    auto text = [&](int i) {
        CString s;
        if (page.edits[i].m_hWnd) page.edits[i].GetWindowText(s);
        return std::string(s);
    };
    // The spins share the control id 10000, so the right one is recognised by its buddy, the edit
    // it steps.
    auto spinOf = [&](int i) {
        for (HWND c = ::GetWindow(page.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::GetDlgCtrlID(c) == 10000 &&
                reinterpret_cast<HWND>(::SendMessage(c, UDM_GETBUDDY, 0, 0)) == page.edits[i].m_hWnd)
                return c;
        return HWND(nullptr);
    };
    qttest::Driver drive(10000);
    drive
        .When(
            "the page shown", [&] { return page.m_hWnd && Exposed(page.edits[2].m_hWnd) && spinOf(2); },
            [&] {
                for (int i = 0; i < 3; ++i)
                    page.edits[i].SetWindowText("1.00");
                qttest::Pump(*display, 200);
                CheckLayout(page.m_hWnd);
                QWidget* spin = display->WidgetOf(spinOf(2));
                // Two pixels below the top edge lies the upper arrow, the one that increases the
                // value.
                const QPoint g = spin->mapToGlobal(QPoint(spin->width() / 2, 2));
                tools.push_back(std::make_unique<QProcess>());
                tools.back()->start("xdotool", {"mousemove", QString::number(g.x()), QString::number(g.y()),
                                                "sleep", "0.3", "click", "1"});
            })
        .When(
            "the third edit stepped", [&] { return Done() && text(2) == "1.10"; },
            [&] {
                // The third edit went from 1.00 to 1.10, one step of 0.1 in the fixture's unit; a
                // spin tied to the wrong buddy would have changed one of these instead.
                EXPECT_EQ(text(0), "1.00");
                EXPECT_EQ(text(1), "1.00");
                ::PostMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
    qttest::RunModal(sheet, drive);
}

} // namespace

#endif
