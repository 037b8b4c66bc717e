// The projection and 3D view dialogs on a real X server: ProjectionDialogsOnX.* starts Xvfb and
// runs ProjectionDialogsOnXChild.* of this program on it; each dialog opens from its template
// with one screenshot checked, and the hand-rotation bar's thumb dragged with xdotool past its
// right end gives exactly 360.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/projectiondialogs.h"
#include "commonui/dialogs/tests/xdialogchild.h"

namespace {

// Opens the projection and view dialogs in real windows and moves one scroll bar thumb with real
// mouse input. The outer test needs the external tools and hands over to the child fixture, which
// the flag below ties to it. The child tests share one pattern: a dialog runs modally while a
// driver waits for a condition and then acts. In the drag test the action starts an outside
// process, the dialog turns the mouse events into angle messages, and a recording window keeps
// these for the checks after the dialog has closed.
const char* const kProjectionChildFlag = "COMMONUI_PROJECTION_X_CHILD";

TEST(ProjectionDialogsOnX, TheDialogsOnARealXServer) {
    // A missing tool skips the test instead of failing it.
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kProjectionChildFlag, "ProjectionDialogsOnXChild.*", 2, "1280x1024x24", 180000});
}

// The flag is passed by its address, so it has to be a named object; a string literal cannot be a
// template argument.
struct ProjectionDialogsOnXChild : XDialogChild<&kProjectionChildFlag> {};

// Receives the angles the dialog sends. The message carries a pointer, so the point is copied
// while the message is being handled, and the base class still gets the message.
class AngleView : public CWnd {
public:
    std::vector<C3DDPoint> rotations;
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_CORROTATE) rotations.push_back(*reinterpret_cast<const C3DDPoint*>(wp));
        return CWnd::WindowProc(m, wp, lp);
    }
};

TEST_F(ProjectionDialogsOnXChild, TheDialogsOpenFromTheirTemplates) {
    {
        CDlgTransCyliner d;
        d.m_SrcRings.Add(CDRect(0, 0, 40, 20), nullptr);
        d.m_fRadius = 20;
        d.m_fHeight = 20;
        d.m_dAngle = 90;
        // The result rings are filled before the dialog opens, so the screenshot has a projected
        // figure to show beside the source.
        d.ComputePreview();
        ShowAndCheck(d, "transcylinder");
    }
    {
        CDlgTransYT d;
        ShowAndCheck(d, "transcone");
    }
    {
        CDlgTransBall d;
        ShowAndCheck(d, "transball");
    }
    {
        CDlgTransRing d;
        ShowAndCheck(d, "transring");
    }
    {
        CDlgViewDefine d;
        d.m_fAngle = 45;
        ShowAndCheck(d, "viewdefine");
    }
    {
        CDlgRotateHand d;
        d.m_Angles = C3DDPoint(30, 60, 90);
        ShowAndCheck(d, "rotatehand");
    }
}

TEST_F(ProjectionDialogsOnXChild, TheRotationThumbDraggedToTheRightEndGives360) {
    AngleView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CDlgRotateHand dlg;
    dlg.m_pView = &view;
    dlg.m_Angles = C3DDPoint(0, 0, 0);
    qttest::Driver drive(30000);
    drive
        .When(
            "the dialog shown", [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDC_RH_BAR_X)); },
            [&] {
                // Pending events are handled first, so the bar has its place on the screen before
                // its coordinates are taken.
                qttest::Pump(*display, 200);
                QWidget* bar = display->WidgetOf(::GetDlgItem(dlg.m_hWnd, IDC_RH_BAR_X));
                ASSERT_NE(bar, nullptr);
                // The thumb at 0 sits just right of the left arrow (16 pixels, or half a short
                // bar); the drag ends well past the right end.
                const int arrow = std::min(bar->width() / 2, 16);
                // With a bar 200 pixels wide at screen x 0, the arrow is 16, the press lands at x
                // = 19, the midway move at 139 and the release at 260.
                const QPoint from = bar->mapToGlobal(QPoint(arrow + 3, bar->height() / 2));
                const QPoint to = bar->mapToGlobal(QPoint(bar->width() + 60, bar->height() / 2));
                // The process is only started here, not waited for: the modal loop must keep
                // running to handle the mouse events it produces.
                tools.push_back(std::make_unique<QProcess>());
                tools.back()->start("xdotool", {"mousemove",
                                                QString::number(from.x()),
                                                QString::number(from.y()),
                                                "sleep",
                                                "0.3",
                                                "mousedown",
                                                "1",
                                                "sleep",
                                                "0.2",
                                                "mousemove",
                                                QString::number((from.x() + to.x()) / 2),
                                                QString::number(to.y()),
                                                "sleep",
                                                "0.2",
                                                "mousemove",
                                                QString::number(to.x()),
                                                QString::number(to.y()),
                                                "sleep",
                                                "0.2",
                                                "mouseup",
                                                "1"});
            })
        .When(
            "the drag done", [&] { return Done(); },
            [&] {
                // Events still queued from the release are handled before the dialog is told to
                // close.
                qttest::Pump(*display, 300);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
    // Calling back() on an empty vector is undefined, so an empty record has to end the test here.
    ASSERT_FALSE(view.rotations.empty());
    // A drag may send several angles on its way, so only the last one is checked.
    EXPECT_EQ(view.rotations.back().x, 360.0);
    EXPECT_EQ(view.rotations.back().y, 0.0);
    // Cancel does not put the old angle back.
    EXPECT_EQ(dlg.m_Angles.x, 360.0);
    // The dialog holds a pointer to the view, so the view goes only after the modal run has ended.
    view.DestroyWindow();
}

} // namespace

#endif
