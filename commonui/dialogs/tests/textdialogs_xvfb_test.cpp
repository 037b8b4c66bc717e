// The font and text dialogs on a real X server: TextDialogsOnX.* starts Xvfb and runs
// TextDialogsOnXChild.* of this program on it; each child opens the dialogs from their templates
// and checks one screenshot of each (every visible control inside the client area, showing
// something, none overlapping another); one opens the font bar's face list with xdotool and sees
// the sample popup beside it without the popup taking the focus.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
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

#include "commonui/dialogs/arrangebar.h"
#include "commonui/dialogs/dlgslctfont.h"
#include "commonui/dialogs/fontstyledlgs.h"
#include "commonui/dialogs/fonttoolbar.h"
#include "commonui/dialogs/tests/xdialogchild.h"
#include "commonui/dialogs/texteffectdlgs.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/msgqueue.h"

namespace {

// The parent test passes this to RunOnXvfb and the child fixture takes it by address as a template
// argument, so both sides share one name and cannot drift apart.
const char* const kChildFlag = "COMMONUI_TEXT_X_CHILD";

TEST(TextDialogsOnX, TheDialogsOnARealXServer) {
    // The tools are looked for before any server is started, so a machine that lacks one reports a
    // skip, not a failure.
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    // The filter selects the child tests by the name of their fixture. Renaming
    // TextDialogsOnXChild without changing this string would leave nothing to run on the server.
    qttest::RunOnXvfb({kChildFlag, "TextDialogsOnXChild.*", 3, "1280x1024x24", 180000});
}

// Adds the dialog.ini text the dialogs can read to what the base fixture prepares, before a test
// body opens its first dialog.
struct TextDialogsOnXChild : XDialogChild<&kChildFlag> {
    void SetUp() override {
        XDialogChild::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here; otherwise this method would go on to write its file in a run that was skipped.
        if (IsSkipped()) return;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a dialog opens. An ofstream creates no folders: English must already
        // exist under folder.
        std::ofstream(folder + "/English/dialog.ini")
            << "[SYSTEM FONT]\r\nA=Chinese\r\nB=Western\r\n[TEXTALIGN]\r\nA=None\r\nB=Left\r\n";
    }
};

// Each dialog has its own block, so it is destroyed before the next one is built. The string given
// to ShowAndCheck differs for each dialog in this program, which tells their results apart.
TEST_F(TextDialogsOnXChild, ThePickerAndTheCharacterStyleDialogsOpenFromTheirTemplates) {
    {
        CDlgSlctFont d;
        // Fields like this one are set before ShowAndCheck, because that call opens the dialog and
        // is done with it when it returns.
        d.m_nTypeIndex = 1;
        ShowAndCheck(d, "slctfont");
    }
    {
        CDlgFontDtail d;
        ShowAndCheck(d, "fontdtail");
    }
    {
        CDlgFontRotate d;
        ShowAndCheck(d, "fontrotate");
    }
    {
        CDLgSetSlop d;
        ShowAndCheck(d, "setslop");
    }
    {
        CDlgSetBasePos d;
        ShowAndCheck(d, "basepos");
    }
    {
        CDlgFontDist d;
        ShowAndCheck(d, "fontdist");
    }
    {
        CDlgSetFontSize d;
        ShowAndCheck(d, "fontsize");
    }
    {
        CDlgFontAddBorder d;
        ShowAndCheck(d, "fontborder");
    }
    {
        CDlgFlagSet d;
        ShowAndCheck(d, "flagset");
    }
}

TEST_F(TextDialogsOnXChild, TheTextEffectAndArcDialogsOpenFromTheirTemplates) {
    {
        CDlgTextAddBttmLine d;
        ShowAndCheck(d, "bttmline");
    }
    // The same shape and text are opened twice: style 0 is checked as "arrborder-arc" and style 2
    // as "arrborder-row".
    for (int style : {0, 2}) {
        CDlgTextArrBorder d;
        CString text("ABCD");
        d.m_listStyle.SetBorderType(1);
        d.m_listStyle.SetArrangeText(text);
        d.m_nStyle = style;
        ShowAndCheck(d, style ? "arrborder-row" : "arrborder-arc");
    }
    {
        CDlgTextArrBorder d;
        CString text("ABC");
        // Shape 7 with three letters is the square; m_nStyle is left as the constructor set it.
        d.m_listStyle.SetBorderType(7);
        d.m_listStyle.SetArrangeText(text);
        ShowAndCheck(d, "arrborder-square");
    }
    {
        CDlgTextBold d;
        // The two arrays run in parallel: entry 0 is pure red in one and "Red" in the other, so
        // both must get the same number of entries in the same order.
        CArray<COLORREF, COLORREF> colours;
        CStringArray names;
        colours.Add(RGB(255, 0, 0));
        names.Add("Red");
        d.SetRGBValues(colours, names);
        d.m_strCaption = "Bold";
        ShowAndCheck(d, "bold");
    }
    {
        CDlgGraphBolder d;
        ShowAndCheck(d, "graphbolder");
    }
    {
        CDlgSpltTextBlock d;
        ShowAndCheck(d, "splittext");
    }
    {
        CDlgTextGradual d;
        ShowAndCheck(d, "gradual");
    }
    {
        CDlgTextToGraphStyle d;
        ShowAndCheck(d, "tograph");
    }
    {
        CDlgArcLayoutPara d;
        d.m_fWidth = 100;
        d.m_fHeight = 40;
        ShowAndCheck(d, "arclayout");
    }
}

// The steps queued on the driver run while RunModal holds the host dialog open. They only record
// what they see in the locals below, and the expectations are checked once the dialog has closed.
TEST_F(TextDialogsOnXChild, TheFaceListShowsTheSamplePopupBesideItWithoutTakingTheFocus) {
    // The bar lives in a dialog for the length of the test.
    CDlgFontDist host;
    // Declared after the host, so the bar object is destroyed first.
    CFontToolBar bar;
    // All three start false, so a step that is never reached fails its expectation.
    bool shownBeside = false, focusKept = false, hidden = false;
    QRect combo, popup;
    qttest::Driver drive(20000);
    drive
        .When(
            "the host shown", [&] { return host.m_hWnd && Exposed(::GetDlgItem(host.m_hWnd, IDCANCEL)); },
            [&] {
                ::SetWindowPos(host.m_hWnd, nullptr, 0, 0, 900, 300, SWP_NOMOVE | SWP_NOZORDER);
                // A failed ASSERT returns from this lambda only, not from the test, and it
                // compiles only because the lambda returns void.
                ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP, 32780));
                // Thirteen buttons get the consecutive ids 40000 to 40012.
                std::vector<UINT> ids(13, 0);
                for (size_t i = 0; i < ids.size(); ++i)
                    ids[i] = 40000 + UINT(i);
                bar.SetButtons(ids.data(), int(ids.size()));
                bar.SetItemRect();
                bar.SetWindowPos(nullptr, 0, 0, 880, 40, SWP_NOZORDER);
                bar.m_cmbGroup.SetCurSel(1);
                // The faces are loaded by a direct call, since selecting an entry with SetCurSel
                // sends no CBN_SELCHANGE under the Win32 rules. The group number must match the
                // selection above.
                bar.SetFontNameByGroup(1);
                // Lets pending events run, so that the combo is laid out before its position on
                // the screen is taken.
                qttest::Pump(*display, 200);
                QWidget* w = display->WidgetOf(bar.m_cmbFace.GetSafeHwnd());
                ASSERT_NE(w, nullptr);
                // Aims 6 pixels in from the right edge at half height, where a combo box has its
                // arrow: in a combo of 100 x 20 that is (94, 10).
                const QPoint g = w->mapToGlobal(QPoint(w->width() - 6, w->height() / 2));
                // The process is kept in tools because destroying a running QProcess kills it. It
                // is not waited for here: the click can only be handled once this step returns to
                // the event loop.
                tools.push_back(std::make_unique<QProcess>());
                tools.back()->start("xdotool", {"mousemove", QString::number(g.x()), QString::number(g.y()),
                                                "sleep", "0.3", "click", "1"});
            })
        .When(
            "the sample shown", [&] { return Done() && bar.m_wndStyle.IsWindowVisible(); },
            [&] {
                // The popup may still be moving into place when it first counts as visible, so
                // events run before both rectangles are read.
                qttest::Pump(*display, 200);
                CRect c, p;
                bar.m_cmbFace.GetWindowRect(&c);
                bar.m_wndStyle.GetWindowRect(&p);
                combo = QRect(c.left, c.top, c.Width(), c.Height());
                popup = QRect(p.left, p.top, p.Width(), p.Height());
                // The popup starts one pixel past the combo's right edge with the tops level: a
                // combo whose right is 300 needs a popup whose left is 301.
                shownBeside = p.left == c.right + 1 && p.top == c.top && p.Width() == 160 && p.Height() == 40;
                QWidget* pw = display->WidgetOf(bar.m_wndStyle.GetSafeHwnd());
                // Focus is checked twice, as the platform layer reports it and as Qt's active
                // window. A popup without a widget counts as a failure.
                focusKept =
                    ::GetFocus() != bar.m_wndStyle.GetSafeHwnd() && pw && !pw->window()->isActiveWindow();
                // Closes the list by message, not with a second click; the next step then waits
                // for the sample to disappear.
                bar.m_cmbFace.SendMessage(CB_SHOWDROPDOWN, FALSE, 0);
            })
        .When(
            "the list closed", [&] { return Done() && !bar.m_wndStyle.IsWindowVisible(); },
            [&] {
                // Reaching this step is itself the proof that the sample was hidden. The cancel is
                // posted, not sent, so the dialog ends after this lambda has returned.
                hidden = true;
                ::PostMessage(host.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
    qttest::RunModal(host, drive);
    EXPECT_TRUE(shownBeside) << "combo " << combo.x() << "," << combo.y() << " " << combo.width() << "x"
                             << combo.height() << " popup " << popup.x() << "," << popup.y() << " "
                             << popup.width() << "x" << popup.height();
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(hidden) << "the close-up hides the sample";
    // The bar has no window if the first step never ran, hence the check.
    if (bar.GetSafeHwnd()) bar.DestroyWindow();
}

} // namespace

#endif
