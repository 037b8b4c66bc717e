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
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/texteffectdlgs.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/msgqueue.h"

namespace {

const char* const kChildFlag = "COMMONUI_TEXT_X_CHILD";

TEST(TextDialogsOnX, TheDialogsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "TextDialogsOnXChild.*", 3, "1280x1024x24", 180000});
}

struct TextDialogsOnXChild : UnitFolder {
    std::unique_ptr<platform::qt::Display> display;
    std::vector<std::unique_ptr<QProcess>> tools;

    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by TextDialogsOnX";
        qttest::App();
        UnitFolder::SetUp();
        hook.reset(); // the display runs the dialogs here
        std::ofstream(folder + "/English/dialog.ini")
            << "[SYSTEM FONT]\r\nA=Chinese\r\nB=Western\r\n[TEXTALIGN]\r\nA=None\r\nB=Left\r\n";
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        tools.clear();
        display.reset();
        if (std::getenv(kChildFlag)) UnitFolder::TearDown();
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

    QImage Screen() {
        const QString file = QDir::tempPath() + "/commonui_text_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), display->Refresh();
        QImage screen(file);
        QFile::remove(file);
        return screen;
    }

    void CheckLayout(HWND dlg, const char* name) {
        SCOPED_TRACE(name);
        const QImage screen = Screen();
        if (const char* keep = std::getenv("COMMONUI_KEEP_SHOTS"))
            screen.save(QString(keep) + "/" + name + ".png");
        ASSERT_FALSE(screen.isNull()) << "import gave no picture";
        RECT client;
        ::GetClientRect(dlg, &client);
        const QPoint o = display->WidgetOf(dlg)->mapToGlobal(QPoint(0, 0));
        const QImage shown =
            screen.copy(o.x(), o.y(), client.right, client.bottom).convertToFormat(QImage::Format_RGB32);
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
            for (const auto& [other, orect] : controls)
                EXPECT_FALSE(rect.intersects(orect)) << id << " overlaps " << other;
            controls.push_back({id, rect});
        }
        EXPECT_GE(controls.size(), 3u);
    }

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

TEST_F(TextDialogsOnXChild, ThePickerAndTheCharacterStyleDialogsOpenFromTheirTemplates) {
    {
        CDlgSlctFont d;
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
        d.m_listStyle.SetBorderType(7);
        d.m_listStyle.SetArrangeText(text);
        ShowAndCheck(d, "arrborder-square");
    }
    {
        CDlgTextBold d;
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

TEST_F(TextDialogsOnXChild, TheFaceListShowsTheSamplePopupBesideItWithoutTakingTheFocus) {
    // The bar lives in a dialog for the length of the test.
    CDlgFontDist host;
    CFontToolBar bar;
    bool shownBeside = false, focusKept = false, hidden = false;
    QRect combo, popup;
    qttest::Driver drive(20000);
    drive
        .When(
            "the host shown", [&] { return host.m_hWnd && Exposed(::GetDlgItem(host.m_hWnd, IDCANCEL)); },
            [&] {
                ::SetWindowPos(host.m_hWnd, nullptr, 0, 0, 900, 300, SWP_NOMOVE | SWP_NOZORDER);
                ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP, 32780));
                std::vector<UINT> ids(13, 0);
                for (size_t i = 0; i < ids.size(); ++i)
                    ids[i] = 40000 + UINT(i);
                bar.SetButtons(ids.data(), int(ids.size()));
                bar.SetItemRect();
                bar.SetWindowPos(nullptr, 0, 0, 880, 40, SWP_NOZORDER);
                bar.m_cmbGroup.SetCurSel(1);
                bar.SetFontNameByGroup(1);
                qttest::Pump(*display, 200);
                QWidget* w = display->WidgetOf(bar.m_cmbFace.GetSafeHwnd());
                ASSERT_NE(w, nullptr);
                const QPoint g = w->mapToGlobal(QPoint(w->width() - 6, w->height() / 2));
                tools.push_back(std::make_unique<QProcess>());
                tools.back()->start("xdotool", {"mousemove", QString::number(g.x()), QString::number(g.y()),
                                                "sleep", "0.3", "click", "1"});
            })
        .When(
            "the sample shown", [&] { return Done() && bar.m_wndStyle.IsWindowVisible(); },
            [&] {
                qttest::Pump(*display, 200);
                CRect c, p;
                bar.m_cmbFace.GetWindowRect(&c);
                bar.m_wndStyle.GetWindowRect(&p);
                combo = QRect(c.left, c.top, c.Width(), c.Height());
                popup = QRect(p.left, p.top, p.Width(), p.Height());
                shownBeside = p.left == c.right + 1 && p.top == c.top && p.Width() == 160 && p.Height() == 40;
                QWidget* pw = display->WidgetOf(bar.m_wndStyle.GetSafeHwnd());
                focusKept =
                    ::GetFocus() != bar.m_wndStyle.GetSafeHwnd() && pw && !pw->window()->isActiveWindow();
                bar.m_cmbFace.SendMessage(CB_SHOWDROPDOWN, FALSE, 0);
            })
        .When(
            "the list closed", [&] { return Done() && !bar.m_wndStyle.IsWindowVisible(); },
            [&] {
                hidden = true;
                ::PostMessage(host.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
    qttest::RunModal(host, drive);
    EXPECT_TRUE(shownBeside) << "combo " << combo.x() << "," << combo.y() << " " << combo.width() << "x"
                             << combo.height() << " popup " << popup.x() << "," << popup.y() << " "
                             << popup.width() << "x" << popup.height();
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(hidden) << "the close-up hides the sample";
    if (bar.GetSafeHwnd()) bar.DestroyWindow();
}

} // namespace

#endif
