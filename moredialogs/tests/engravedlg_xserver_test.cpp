// The engraving setup dialogs on a real X server: EngraveDialogsOnX.* starts Xvfb on a free
// display and runs EngraveDialogsXChild.* of this program on it with the xcb platform. The
// children open each dialog from its template, check the shown controls' rectangles, take a
// screenshot of each dialog with ImageMagick's import (kept in screenshots/ beside the test
// program), and drag the curve preview's handle with xdotool's real pointer events.
#ifdef MOREDIALOGS_DISPLAY_TESTS

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"

#include "moredialogs/dlgangular.h"
#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/dlgcenterline.h"
#include "moredialogs/dlgcurveengrave.h"
#include "moredialogs/dlgembed.h"
#include "moredialogs/dlgintelligent.h"
#include "moredialogs/engraveresource.h"
#include "moredialogs/tests/hand_records.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"

namespace {

// Both sides use this name: the parent hands it to RunOnXvfb and the child fixture looks it up in
// the environment. They share the constant because a mismatch would make the child tests skip.
const char* const kChildFlag = "MOREDIALOGS_X_CHILD";

// screenshots/ beside the test program.
std::string ScreenshotFile(const std::string& name) {
    // /proc/self/exe links to the running program on Linux, so the folder does not depend on the
    // working directory. read_symlink throws when the link can't be read.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

TEST(EngraveDialogsOnX, TheDialogsOnARealXServer) {
    // MissingTool's answer is empty when nothing is missing. Otherwise the test is skipped rather
    // than failed, and the message names the tool.
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "EngraveDialogsXChild.*", 2, "1024x768x24", 120000});
}

// Gives each child test its own program folder, knife list entries, resource library and display.
// The tests reach the dialogs' widgets through the display, which maps a window handle to its
// QWidget.
struct EngraveDialogsXChild : ::testing::Test {
    TestDir dir;
    HINSTANCE library = nullptr;
    std::unique_ptr<platform::qt::Display> display;

    void SetUp() override {
        // A run of the whole program also picks up these tests, so without the flag they stop
        // here. A skip in SetUp leaves out the test body but TearDown still runs, with library and
        // display null.
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by EngraveDialogsOnX";
        qttest::App();
        // The program folder is set before the style, the knives and the resources, so that
        // whatever follows works with the temporary folder and not with a real installation.
        platform::SetProgramFolder(dir.Path());
        dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
        std::filesystem::create_directories(dir.Path("English"));
        tagGRAVEKNIFESTYLE style{};
        // A value-initialised style replaces whatever an earlier test in the same process left
        // behind.
        SetGraveKnifeStyle(style);
        for (tagGRAVEKNIFEPARA k : {handrec::Knife(-1, "V45", kKnifeCone, 45, 6),
                                    handrec::Knife(-1, "Straight 3", kKnifeStraight, 3, 2)})
            AddGraveKnifePara(k);
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\moredialogsrc.dll").c_str());
        // A fatal failure here keeps the test body from running, so the tests may rely on library
        // and display being set.
        ASSERT_NE(library, nullptr);
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        // The order reverses SetUp: the display goes first, while the resources are still loaded.
        // Both steps cope with a SetUp that ended early, since reset() accepts null and the
        // library is checked.
        display.reset();
        if (library) AfxFreeResourceBundle(library);
        platform::SetProgramFolder("");
    }
    void Pump(int ms) { qttest::Pump(*display, ms); }
    void Run(const QString& tool, const QStringList& args) {
        // The tools work on windows owned by this same process, so RunTool gets a callback through
        // which the display can go on handling events while an external tool runs.
        qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }
    QImage Screen() {
        // The process id in the name keeps test programs running at the same time from overwriting
        // each other's picture.
        const QString file = QDir::tempPath() + "/moredialogs_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        Run("import", {"-window", "root", file});
        QImage screen(file);
        QFile::remove(file);
        // The picture is already in memory when the file is removed. The fixed format makes it
        // comparable with window surfaces converted the same way. If import wrote nothing, the
        // result is a null image, which callers have to check.
        return screen.convertToFormat(QImage::Format_RGB32);
    }
    // The part of the screen a widget covers.
    static QImage Part(const QImage& screen, const QWidget* w) {
        // The screenshot shows the root window, whose top-left corner is (0, 0), so global widget
        // coordinates serve directly as pixel positions in it.
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return screen.copy(at.x(), at.y(), w->width(), w->height());
    }
    bool Shown(const CDialog& d) {
        // The driver may ask before the dialog has a window, so a null handle simply counts as not
        // shown yet.
        QWidget* w = d.m_hWnd ? display->WidgetOf(d.m_hWnd) : nullptr;
        return w && w->isVisible() && QTest::qWaitForWindowExposed(w, 50);
    }
};

// Every shown child of the dialog lies inside it and overlaps no other, as the screen shows them;
// the dialog's screenshot is kept, and owner-drawn previews show their surface pixel for pixel.
void CheckLayout(EngraveDialogsXChild& t, CDialog& dlg, int id) {
    QWidget* top = t.display->WidgetOf(dlg.m_hWnd);
    // A failed ASSERT returns from this function only. The caller's later steps still run, so the
    // dialog is still cancelled and the modal run can end.
    ASSERT_NE(top, nullptr);
    struct Shown {
        int id;
        QRect r;
    };
    std::vector<Shown> shown;
    for (HWND c = ::GetWindow(dlg.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // Hidden controls are left out because they cover nothing on the screen, wherever the
        // template puts them.
        if (!::IsWindowVisible(c)) continue;
        QWidget* w = t.display->WidgetOf(c);
        ASSERT_NE(w, nullptr) << id << ": control " << ::GetDlgCtrlID(c) << " is not shown";
        // The position is mapped into the dialog's own coordinates, since a widget's parent need
        // not be the dialog itself.
        shown.push_back({::GetDlgCtrlID(c), QRect(w->mapTo(top, QPoint(0, 0)), w->size())});
    }
    // With no controls found, the loops below would pass without checking anything.
    EXPECT_GT(shown.size(), 3u) << id;
    const QRect inside(QPoint(0, 0), top->size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(inside.contains(shown[i].r)) << id << ": control " << shown[i].id << " leaves the dialog";
        // Starting at i + 1 compares each pair once. Neighbours that only touch pass: ten-pixel
        // controls at x = 0 and x = 10 share no pixel.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].r.intersects(shown[j].r))
                << id << ": controls " << shown[i].id << " and " << shown[j].id << " overlap";
    }
    const QImage screen = t.Screen();
    ASSERT_FALSE(screen.isNull()) << "import gave no picture";
    const QImage picture = t.Part(screen, top);
    picture.save(QString::fromStdString(ScreenshotFile("engrave_dialog_" + std::to_string(id) + ".png")));
    for (int preview : {IDC_ANG_PREVIEW, IDC_CV_PREVIEW}) {
        if (id != IDD_ANGULAR && id != IDD_CURVE_ENGRAVE) break;
        HWND p = ::GetDlgItem(dlg.m_hWnd, preview);
        // Keeps the preview id that belongs to this dialog: for IDD_ANGULAR only IDC_ANG_PREVIEW
        // passes, for IDD_CURVE_ENGRAVE only IDC_CV_PREVIEW. A preview that is not found is passed
        // over without a failure.
        if (!p || (id == IDD_ANGULAR) != (preview == IDC_ANG_PREVIEW)) continue;
        const QImage surface = platform::ui::WindowSurface(p)->convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(qttest::DifferingPixels(t.Part(screen, t.display->WidgetOf(p)), surface, QRect()), 0) << id;
    }
}

TEST_F(EngraveDialogsXChild, EachDialogOpensFromItsTemplateWithItsControlsInsideAndApart) {
    struct Case {
        int id;
        // A factory instead of a ready dialog, so that each one is built, run and destroyed within
        // its own turn of the loop.
        std::function<std::unique_ptr<CDialog>()> make;
    };
    const Case cases[] = {
        {IDD_BRIDGE_SET, [] { return std::make_unique<CDlgBridgeset>(); }},
        {IDD_ENTRY_EXIT_SET, [] { return std::make_unique<CDlgEntryExitSet>(); }},
        {IDD_SLANT_LINE, [] { return std::make_unique<CDlgSlantLine>(); }},
        {IDD_DRAW_SPIRAL, [] { return std::make_unique<CDlgDrawSpiral>(); }},
        {IDD_CENTER_LINE, [] { return std::make_unique<CDlgCenterLine>(); }},
        {IDD_EMBED_MALE, [] { return std::make_unique<CDlgEmbedMale>(); }},
        {IDD_EMBED_FEMALE, [] { return std::make_unique<CDlgEmbedFemale>(); }},
        {IDD_ANGULAR,
         [] {
             auto d = std::make_unique<CDlgAngular>();
             d->m_dMaxDepth = 2;
             d->m_values.depth = 3;
             d->m_values.passDepth = 1;
             return d;
         }},
        {IDD_INTELLIGENT, [] { return std::make_unique<CDlgIntelligent>(); }},
        {IDD_CURVE_ENGRAVE,
         [] {
             auto d = std::make_unique<CDlgCurveEngrave>();
             d->m_values.depth = 3;
             d->m_values.width = 4;
             d->m_values.topAngle = 20;
             d->m_values.bottomAngle = 30;
             return d;
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialog> dlg = c.make();
        // The steps are set up before RunModal because that call returns only once the dialog has
        // closed.
        qttest::Driver drive(8000);
        drive
            .When(
                "the dialog shown", [&] { return Shown(*dlg); }, [&] { Pump(300); })
            .Do("its layout and screenshot", [&] { CheckLayout(*this, *dlg, c.id); })
            .Do("Cancel", [&] { ::PostMessage(dlg->m_hWnd, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(qttest::RunModal(*dlg, drive), IDCANCEL) << c.id;
    }
}

TEST_F(EngraveDialogsXChild, TheCurvePreviewRedrawsAsItsHandleIsDraggedByThePointer) {
    CDlgCurveEngrave dlg;
    dlg.m_values.depth = 3;
    dlg.m_values.width = 4;
    dlg.m_values.topAngle = 20;
    dlg.m_values.bottomAngle = 30;
    QImage before, during, after;
    CString top, bottom;
    // Looked up on every call, because the window exists only while the modal run lasts.
    auto preview = [&] { return display->WidgetOf(::GetDlgItem(dlg.m_hWnd, IDC_CV_PREVIEW)); };
    // Turns a point in the preview into the screen coordinates xdotool expects, as text.
    auto at = [&](int x, int y) {
        const QPoint g = preview()->mapToGlobal(QPoint(x, y));
        return QStringList{QString::number(g.x()), QString::number(g.y())};
    };
    qttest::Driver drive(15000);
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg); }, [&] { Pump(300); })
        .Do("press on the handle and drag half way",
            [&] {
                before = Part(Screen(), preview());
                const CPoint h = dlg.m_ptHandle;
                Run("xdotool", QStringList{"mousemove", "--sync"} + at(h.x, h.y));
                Run("xdotool", {"mousedown", "1"});
                // The midpoint between the handle and the box's origin changes both angles, so the
                // redraw can be seen in the picture.
                const int mx = (h.x + dlg.m_box.originX) / 2, my = (h.y + dlg.m_box.originY) / 2;
                Run("xdotool", QStringList{"mousemove", "--sync"} + at(mx, my));
                Pump(200);
                during = Part(Screen(), preview());
            })
        .Do("drag on to the box's top-left corner and release",
            [&] {
                // Ends 4 pixels beyond the corner on both axes. The angle expected below is that
                // of the corner itself, so the handle has to stop at the box's edge.
                for (int i = 1; i <= 4; ++i)
                    Run("xdotool", QStringList{"mousemove", "--sync"} +
                                       at(dlg.m_box.originX - i, dlg.m_box.originY - i));
                Run("xdotool", {"mouseup", "1"});
                Pump(200);
                after = Part(Screen(), preview());
                // The texts are read while the dialog is still open, since its controls are gone
                // after RunModal.
                dlg.GetDlgItemText(IDC_CV_TOP, top);
                dlg.GetDlgItemText(IDC_CV_BOTTOM, bottom);
                const QImage surface = platform::ui::WindowSurface(::GetDlgItem(dlg.m_hWnd, IDC_CV_PREVIEW))
                                           ->convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(qttest::DifferingPixels(after, surface, QRect()), 0);
            })
        .Do("Cancel", [&] { ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
    ASSERT_FALSE(before.isNull());
    EXPECT_GT(qttest::DifferingPixels(during, before, QRect()), 0) << "the preview did not follow the drag";
    EXPECT_GT(qttest::DifferingPixels(after, during, QRect()), 0);
    EXPECT_FALSE(dlg.m_bDragging);
    // Depth 3 and width 4 give a diagonal of 5, so the angle is asin(0.6), about 36.87 degrees.
    const double want = std::asin(3.0 / 5.0) * 57.29577957855229; // asin(D / sqrt(W^2 + D^2))
    EXPECT_NEAR(std::atof(bottom), want, 1e-4);
    EXPECT_NE(std::atof(top), 20.0); // the half-way move turned the top angle before the corner
    after.save(QString::fromStdString(ScreenshotFile("engrave_curve_dragged.png")));
}

} // namespace

#endif // MOREDIALOGS_DISPLAY_TESTS
