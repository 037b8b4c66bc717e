// Draw > Add Box in the real program on Xvfb: a rectangle drawn with the mouse gets its box at the
// typed margin (the saved drawing read back, the screen equal to a full repaint of it), Edit/Undo
// takes the box away in one step, and Concentric Contour opens nothing without a material border.
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

class FrameCommandsOnXvfb : public ProgramOnXvfb {
protected:
    std::vector<Element> SaveAndRead(const QString& main, const std::string& path) {
        SaveAgain(session, main, path);
        return ReadElements(path);
    }
    void Menu(const QString& main, const QStringList& keys) {
        EXPECT_TRUE(OpenMenu(session, main, keys.first()));
        for (const QString& k : keys.mid(1)) {
            session.Tool("xdotool", {"key", k});
            QThread::msleep(1000);
        }
    }
};

CDRect Box(const std::vector<tagFIGURE>& figures, size_t from, size_t to) {
    CDRect r(1e300, 1e300, -1e300, -1e300);
    for (size_t k = from; k < to && k < figures.size(); ++k)
        for (const tagDPOINT& p : {figures[k].P0, figures[k].P3})
            r = CDRect(std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x),
                       std::max(r.bottom, p.y));
    return r;
}

TEST_F(FrameCommandsOnXvfb, AddBoxAtATypedMarginIsOneUndoStep) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    const QImage screen = session.Shot();
    const auto rectButton = FindButton(screen, ToolsBitmap(), 2),
               selectButton = FindButton(screen, ToolsBitmap(), 0);
    const auto page = FindPage(screen);
    ASSERT_TRUE(rectButton && selectButton && page);
    auto at = [&](double fx, double fy) {
        return QPoint(page->left() + int(page->width() * fx), page->top() + int(page->height() * fy));
    };
    session.Click(*rectButton);
    session.Drag(at(0.3, 0.3), at(0.6, 0.5));
    const std::string path = session.Dir("box.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", path));
    QThread::msleep(300);
    const std::vector<Element> drawn = ReadElements(path);
    ASSERT_EQ(drawn.size(), 1u);
    const CDRect shape = Box(drawn[0].figures, 0, drawn[0].figures.size());

    // Draw > Add Box with the left margin 3 under the all-equal rule.
    session.Click(*selectButton);
    session.Key(main, "ctrl+a");
    Menu(main, {"alt+d", "b"});
    const QString dialog = session.WaitWindow("^Add Box$", 30000);
    if (dialog.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-addbox.png");
    ASSERT_FALSE(dialog.isEmpty()) << "no Add Box dialog";
    QThread::msleep(300);
    session.Tool("xdotool", {"windowfocus", "--sync", dialog});
    session.Tool("xdotool", {"key", "ctrl+a"});
    session.Tool("xdotool", {"type", "3"});
    session.Tool("xdotool", {"key", "Return"});
    ASSERT_TRUE(session.WaitGone("^Add Box$", 10000)) << "the dialog stayed";
    const std::vector<Element> boxed = SaveAndRead(main, path);
    ASSERT_EQ(boxed.size(), 1u);
    ASSERT_EQ(boxed[0].figures.size(), drawn[0].figures.size() + 4);
    const CDRect frame = Box(boxed[0].figures, drawn[0].figures.size(), boxed[0].figures.size());
    EXPECT_NEAR(frame.left, shape.left - 3, 1e-4);
    EXPECT_NEAR(frame.top, shape.top - 3, 1e-4);
    EXPECT_NEAR(frame.right, shape.right + 3, 1e-4);
    EXPECT_NEAR(frame.bottom, shape.bottom + 3, 1e-4);
    // Nothing selected: the screen is the saved drawing's repaint.
    session.Click(at(0.9, 0.9));
    QThread::msleep(300);
    EXPECT_EQ(ViewSettlesIntoRepaint(session, path), 0);

    // Without a material border the concentric contour opens nothing.
    Menu(main, {"alt+d", "c"});
    EXPECT_TRUE(session.WaitWindow("^Concentric Contour$", 2000).isEmpty());

    // One Edit/Undo step takes the box away.
    session.Key(main, "ctrl+z");
    const std::vector<Element> undone = SaveAndRead(main, path);
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0].figures.size(), drawn[0].figures.size());

    // Saved after the undo: nothing is left to ask about at the exit.
    ExpectExitByKey(session, program, main);
}

} // namespace
