// The knife set and engraving attribute dialogs on a real X server: DialogsOnX.* starts Xvfb on a
// free display and runs DialogsOnXChild.* of this program on it with the xcb platform; the
// children open the dialogs from the library's templates, take a screenshot with ImageMagick's
// import, and type and click with xdotool.
#if defined(MOREDIALOGS_DISPLAY_TESTS)

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "moredialogs/dlggraveattr.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/knifestore.h"
#include "moredialogs/resource.h"
#include "moredialogs/tests/storefolder.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace {

// Environment variable that tells the two roles of this program apart. Without it the
// DialogsOnXChild tests skip themselves, so an ordinary run of all tests does not open the dialogs
// outside Xvfb.
const char* const kChildFlag = "MOREDIALOGS_X_CHILD";

TEST(DialogsOnX, TheDialogsOnARealXServer) {
    // The tools are looked for before the server is started, so a machine that lacks one reports a
    // skipped test rather than a failed one.
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "DialogsOnXChild.*", 3, "800x600x24", 90000});
}

// Prepares a store with two knives and an engraving style, then the display the dialogs appear on.
// The dialogs read their opening values from that store, so it is filled before any test body
// runs.
struct DialogsOnXChild : StoreFolder {
    HINSTANCE library = nullptr;
    std::unique_ptr<platform::qt::Display> display;
    std::string before;
    std::vector<std::unique_ptr<QProcess>> tools;

    void SetUp() override {
        // The skip returns before the base SetUp has run. TearDown therefore tests the same
        // variable before it calls the base TearDown.
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by DialogsOnX";
        qttest::App();
        StoreFolder::SetUp();
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\moredialogsrc.dll").c_str());
        ASSERT_NE(library, nullptr);
        // The attribute dialog opens with this style: the tests wait for its depth of 2, and later
        // check that the second style 4 is still there after OK.
        tagGRAVEKNIFESTYLE style{};
        style.dDepth = 2;
        style.nRecessed = 1;
        style.nGraveStyle = 0;
        style.nSecondStyle = 4;
        style.dOverlap = 0.25;
        SetGraveKnifeStyle(style);
        // The first knife gets index 0. Its shape is left at zero, which the dialog names "Cone".
        // With width 6 and angle 45 it reaches 6 / (2 tan 45) = 3 deep, the limit the depth test
        // runs into.
        tagGRAVEKNIFEPARA v{};
        v.SetName("V45");
        v.crKnifeColor = RGB(200, 30, 30);
        v.dKnifeAngle = 45;
        v.dKnifeWidth = 6;
        AddGraveKnifePara(v);
        SetActiveGraveKnifePara(v);
        // The second knife takes index 1, so the next one added gets index 2.
        tagGRAVEKNIFEPARA s{};
        s.SetName("S2x10");
        s.nKnifeShape = kKnifeStraight;
        s.dKnifeAngle = 10;
        s.dKnifeWidth = 2;
        AddGraveKnifePara(s);
        // Taken after the last write above, so a later difference in the file can come only from a
        // dialog.
        before = Read(Lang("knifeset.cfg"));
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        // Tears down in the reverse order of SetUp: the tools that act on the windows first, then
        // the display, then the library with the templates. The pointer is null when SetUp skipped
        // or the library failed to load.
        tools.clear();
        display.reset();
        if (library) AfxFreeResourceBundle(library);
        if (std::getenv(kChildFlag)) StoreFolder::TearDown();
    }

    QWidget* Item(const CDialog& d, int id) { return display->WidgetOf(::GetDlgItem(d.m_hWnd, id)); }
    // Used as a condition that is asked repeatedly, so it returns false while the dialog has no
    // window yet. The window must also be exposed, because a screenshot or a click made before
    // that would miss it.
    bool Shown(const CDialog& d) {
        QWidget* top = d.m_hWnd ? display->WidgetOf(d.m_hWnd) : nullptr;
        return top && Item(d, IDOK) && Item(d, IDOK)->isVisible() && top->windowHandle() &&
               top->windowHandle()->isExposed();
    }

    // Starts a tool; Done() tells when every tool started has ended.
    void Start(const QString& tool, const QStringList& args) {
        tools.push_back(std::make_unique<QProcess>());
        tools.back()->start(tool, args);
    }
    // A process that failed to start also counts as ended. Callers therefore combine this with a
    // check of the text or window the tool was meant to produce.
    bool Done() const {
        for (const auto& p : tools)
            if (p->state() != QProcess::NotRunning) return false;
        return true;
    }
    QStringList At(QWidget* w, QPoint p) {
        // xdotool moves the pointer in screen coordinates, so the point inside the widget is
        // converted first.
        const QPoint g = w->mapToGlobal(p);
        // No --sync: it waits forever when the pointer is already there. The pause keeps two
        // clicks on one button from making a double click.
        return {"mousemove", QString::number(g.x()), QString::number(g.y()), "sleep", "0.5", "click", "1"};
    }
    // Clicks into an edit, selects its text with the dialog keys (Tab away and back) and types
    // the text over it.
    void Type(const CDialog& dlg, int id, const QString& text) {
        QWidget* edit = Item(dlg, id);
        // Without a window manager the X focus goes where xdotool puts it.
        QStringList args = {"windowfocus", "--sync", QString::number(edit->window()->winId())};
        // Everything goes into one xdotool call, so the click, the keys and the typing cannot
        // overtake each other. Because the old text is selected, typing 4 over 2 gives "4" and not
        // "24". The pauses give the dialog time to handle each key before the next one.
        args << At(edit, edit->rect().center()) << "sleep"
             << "0.3"
             << "key"
             << "Tab"
             << "sleep"
             << "0.3"
             << "key"
             << "shift+Tab"
             << "sleep"
             << "0.3"
             << "type"
             << "--delay"
             << "20" << text;
        Start("xdotool", args);
    }
    // Returns as soon as xdotool is started; the click itself comes later. The next step has to
    // wait for Done() and for the effect of the click.
    void Click(QWidget* w, QPoint p) { Start("xdotool", At(w, p)); }

    // Checks the shown dialog against a screenshot: every visible control lies inside the
    // client area, shows something there, and overlaps no other control but a group box around it.
    void CheckLayout(const CDialog& dlg, const std::set<int>& uniform, int surfaceId = 0) {
        // The process id in the name keeps programs running at the same time from using one
        // another's picture.
        const QString file = QDir::tempPath() + "/moredialogs_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        // The display is refreshed while waiting, so the dialog keeps painting as the picture is
        // taken. After 10 seconds the wait ends, and a missing picture is reported by the null
        // check below.
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), display->Refresh();
        QImage screen(file);
        if (std::getenv("MOREDIALOGS_KEEP_SHOT")) screen.save(std::getenv("MOREDIALOGS_KEEP_SHOT"));
        QFile::remove(file);
        ASSERT_FALSE(screen.isNull()) << "import gave no picture";
        RECT client;
        ::GetClientRect(dlg.m_hWnd, &client);
        // The picture covers the whole screen. It is cut to the dialog's client area, so a
        // control's client coordinates can serve directly as pixel positions.
        const QPoint o = display->WidgetOf(dlg.m_hWnd)->mapToGlobal(QPoint(0, 0));
        const QImage shown =
            screen.copy(o.x(), o.y(), client.right, client.bottom).convertToFormat(QImage::Format_RGB32);
        struct Control {
            int id;
            QRect r;
            bool group;
        };
        std::vector<Control> controls;
        // Hidden controls are passed over: they have no place in the picture, and may share their
        // area with visible ones.
        for (HWND h = ::GetWindow(dlg.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(h)) continue;
            QWidget* w = display->WidgetOf(h);
            ASSERT_NE(w, nullptr) << ::GetDlgCtrlID(h);
            EXPECT_TRUE(w->isVisible()) << ::GetDlgCtrlID(h);
            RECT r;
            ::GetWindowRect(h, &r);
            ::ScreenToClient(dlg.m_hWnd, reinterpret_cast<POINT*>(&r));
            ::ScreenToClient(dlg.m_hWnd, reinterpret_cast<POINT*>(&r) + 1);
            // Both corners were converted to client coordinates above. The Qt widget must have
            // exactly this rectangle, otherwise the window and what the user sees and clicks would
            // lie apart.
            const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            EXPECT_EQ(w->geometry(), rect) << ::GetDlgCtrlID(h);
            // The button type is a number in the masked bits, not a separate flag, so the style is
            // masked before it is compared.
            const bool group = platform::ui::IsWindowOfClass(h, "BUTTON") &&
                               (::GetWindowLongPtr(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
            controls.push_back({::GetDlgCtrlID(h), rect, group});
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            const Control& c = controls[i];
            EXPECT_TRUE(QRect(0, 0, client.right, client.bottom).contains(c.r)) << c.id;
            // Two different colours are enough to show that something was drawn; an area of one
            // colour counts as empty. The loops include bottom() and right() because QRect counts
            // them as its last pixels.
            std::set<QRgb> colours;
            for (int y = c.r.top(); y <= c.r.bottom(); ++y)
                for (int x = c.r.left(); x <= c.r.right(); ++x)
                    colours.insert(shown.pixel(x, y) & 0xFFFFFF);
            // Spins and owner-drawn controls show their surfaces, the others are Qt's controls.
            const HWND h = ::GetDlgItem(dlg.m_hWnd, c.id);
            // Static controls share the id 0xFFFF, for which GetDlgItem would give the first of
            // them and not the one in hand. They are therefore checked by their colours.
            const bool surface = c.id != 0xFFFF && (platform::ui::IsWindowOfClass(h, "msctls_updown32") ||
                                                    uniform.count(c.id) || c.id == surfaceId);
            if (surface) {
                // Controls with a surface are held to a stricter test: each pixel on the screen
                // must match it. Both pictures are in the same format, so no difference comes from
                // the pixel layout.
                const QImage own = platform::ui::WindowSurface(h)->convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(qttest::DifferingPixels(shown.copy(c.r), own, QRect()), 0)
                    << c.id << " shown " << std::hex << shown.pixel(c.r.topLeft() + QPoint(2, 2))
                    << " surface " << own.pixel(2, 2) << " size " << std::dec << own.width() << "x"
                    << own.height() << " rect " << c.r.width() << "x" << c.r.height();
            } else {
                EXPECT_GE(colours.size(), 2u) << c.id << " shows nothing";
            }
            // Starting at i + 1 looks at each pair once. An overlap is accepted only when one of
            // the two is a group box that wholly contains the other, whichever of them comes
            // first.
            for (size_t k = i + 1; k < controls.size(); ++k) {
                const Control& d = controls[k];
                if (!c.r.intersects(d.r)) continue;
                const bool inGroup = (c.group && c.r.contains(d.r)) || (d.group && d.r.contains(c.r));
                EXPECT_TRUE(inGroup) << c.id << " overlaps " << d.id;
            }
        }
        // Kept so that a test can look at single pixels afterwards. An ASSERT that fails above
        // returns first and leaves the earlier picture in place.
        lastShot = shown;
    }
    QImage lastShot;

    // The save-knife question while it is shown.
    HWND Question() const {
        // The question is a window of its own that the dialog opens on OK, so it is found among
        // the top-level widgets by its title. Null means it is not shown yet, which lets a step
        // wait for it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Save Knife") return display->WindowOf(w);
        return nullptr;
    }
};

std::string Text(const CDialog& d, int id) {
    // The buffer starts as zeros, so the result is an empty string if nothing is written to it.
    char buf[64] = {};
    ::GetDlgItemText(d.m_hWnd, id, buf, sizeof buf);
    return buf;
}

TEST_F(DialogsOnXChild, TheKnifeSetDialogTakesTypingAndSpinClicksAndAddsTheChangedKnife) {
    CDlgKnifeSet dlg;
    tagGRAVEKNIFEPARA v{};
    // Knife 0 is the V45 stored by SetUp. Its height opens as 6 / (2 tan 45) = 3.00, the text the
    // first step waits for.
    GetGraveKnifePara(0, v);
    dlg.SetKnifePara(v);
    // The steps are set up before the dialog opens, since RunModal does not return until it
    // closes. Each has a name, a condition to wait for and an action; the conditions ask for the
    // result of the previous action, which keeps typing and clicks in order.
    qttest::Driver drive(8000);
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg) && Text(dlg, IDC_KNIFE_H1) == "3.00"; },
            [&] {
                CheckLayout(dlg, {IDC_KNIFE_COLOR}, IDC_KNIFE_SHAPE);
                // The swatch shows the knife's colour; the drawing is the control's surface.
                QWidget* swatch = Item(dlg, IDC_KNIFE_COLOR);
                // The mask removes the alpha byte, so only red, green and blue are compared.
                EXPECT_EQ(lastShot.pixel(swatch->geometry().center()) & 0xFFFFFF,
                          qRgb(200, 30, 30) & 0xFFFFFF);
                Type(dlg, IDC_KNIFE_W1, "7");
            })
        .When(
            "the typed width", [&] { return Done() && Text(dlg, IDC_KNIFE_W1) == "7"; },
            [&] { Click(Item(dlg, IDC_SPIN_W1), QPoint(3, 2)); })
        .When(
            "the spun width", [&] { return Done() && Text(dlg, IDC_KNIFE_W1) == "7.10"; },
            [&] {
                EXPECT_EQ(Text(dlg, IDC_KNIFE_H1), "3.55"); // 7.1 / (2 tan 45)
                QWidget* ok = Item(dlg, IDOK);
                // The width no longer matches the stored knife, so OK leads to the save question
                // instead of closing the dialog at once.
                Click(ok, ok->rect().center());
            })
        .When(
            "the save question", [&] { return Done() && Question() != nullptr; },
            [&] {
                const HWND q = Question();
                char name[64] = {};
                ::GetDlgItemText(q, IDC_SAVE_NAME, name, sizeof name);
                // The suggested name is made from the shape and the changed values, with two
                // decimals each: width 7.10 and angle 45.00.
                EXPECT_STREQ(name, "Cone W7.10 A45.00");
                QWidget* ok = display->WidgetOf(::GetDlgItem(q, IDOK));
                ASSERT_NE(ok, nullptr);
                Click(ok, ok->rect().center());
            });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK) << "W1 " << Text(dlg, IDC_KNIFE_W1);
    // The changed knife is added as a new one behind the indices 0 and 1, and the dialog reports
    // the new index. Its colour is carried over from the knife it was made from.
    EXPECT_EQ(dlg.m_nKnifeID, 2);
    tagGRAVEKNIFEPARA added{};
    GetGraveKnifePara(2, added);
    EXPECT_EQ(Str(added.GetName()), "Cone W7.10 A45.00");
    EXPECT_DOUBLE_EQ(double(added.dKnifeWidth), 7.1);
    EXPECT_EQ(DWORD(added.crKnifeColor), RGB(200, 30, 30));
}

TEST_F(DialogsOnXChild, TheAttributeDialogTakesTheDepthCutsItToTheKnifeAndOkStoresIt) {
    CDlgGraveAttr dlg;
    qttest::Driver drive(8000);
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg) && Text(dlg, IDC_ATTR_DEPTH) == "2"; },
            [&] {
                CheckLayout(dlg, {IDC_ATTR_SKETCH, IDC_ATTR_SAMPLE});
                // The typed 4 is already deeper than the active knife's limit of 3. Neither typing
                // nor the spin, which takes it to 4.1, applies that limit; this happens on OK.
                Type(dlg, IDC_ATTR_DEPTH, "4");
            })
        .When(
            "the typed depth", [&] { return Done() && Text(dlg, IDC_ATTR_DEPTH) == "4"; },
            [&] { Click(Item(dlg, IDC_ATTR_SPIN_DEPTH), QPoint(3, 2)); })
        .When(
            "the spun depth", [&] { return Done() && Text(dlg, IDC_ATTR_DEPTH) == "4.1"; },
            [&] {
                QWidget* ok = Item(dlg, IDOK);
                Click(ok, ok->rect().center());
            })
        // V45 of width 6 cuts 3 deep: the first OK cuts the depth and the dialog stays.
        .When(
            "the depth cut to the knife", [&] { return Done() && Text(dlg, IDC_ATTR_DEPTH) == "3"; },
            [&] {
                // The first OK has changed the shown depth but written nothing, so the file still
                // equals the copy from SetUp. The second OK finds a depth within the limit and
                // stores it.
                EXPECT_EQ(Read(Lang("knifeset.cfg")), before);
                QWidget* ok = Item(dlg, IDOK);
                Click(ok, ok->rect().center());
            });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    tagGRAVEKNIFESTYLE style{};
    ASSERT_EQ(GetGraveKnifeStyle(style), 1);
    EXPECT_DOUBLE_EQ(double(style.dDepth), 3.0);
    // The two style numbers were not touched in the dialog and must come through the saving with
    // the values from SetUp.
    EXPECT_EQ(int(style.nGraveStyle), 0);
    EXPECT_EQ(int(style.nSecondStyle), 4);
}

TEST_F(DialogsOnXChild, CancelEndsTheAttributeDialogAndWritesNothing) {
    CDlgGraveAttr dlg;
    qttest::Driver drive(8000);
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg); }, [&] { Type(dlg, IDC_ATTR_DEPTH, "1"); })
        .When(
            "the typed depth", [&] { return Done() && Text(dlg, IDC_ATTR_DEPTH) == "1"; },
            [&] {
                // Cancel is clicked only after the typed depth has arrived, so there is a change
                // to discard. Comparing the file's bytes shows that nothing was stored along the
                // way either.
                QWidget* cancel = Item(dlg, IDCANCEL);
                Click(cancel, cancel->rect().center());
            });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
    EXPECT_EQ(Read(Lang("knifeset.cfg")), before);
}

} // namespace

#endif
