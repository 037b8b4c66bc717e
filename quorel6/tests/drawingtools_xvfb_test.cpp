// The tools acting on the drawing in the real program on Xvfb, driven with xdotool: a rectangle
// split by strips, cut with a Shift line, rotated by a drag, mirrored, distorted by a
// perspective corner and turned by its 2D handles, each one Edit/Undo step (the saved drawing
// read back after the tool and after the undo), each screenshot equal to a full repaint of the
// saved drawing; the ruler's hint window beside the pointer while the focus stays with the
// program.
#include <cmath>
#include <cstdio>
#include <functional>

#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

class DrawingToolsOnXvfb : public ProgramOnXvfb {
protected:
    static QImage Strip(const char* name) {
        return QImage(
            QString::fromStdString(std::string(SUITE_SOURCE_DIR) + "/resources/mainuitext/English/" + name));
    }
    // Ctrl+S, then the drawing as the reader reads it once the file changed.
    std::vector<Element> SaveAndRead(const QString& main, const std::string& path) {
        SaveAgain(session, main, path, 5000, 100);
        return ReadElements(path);
    }
    // The drawing file's total area of its elements' rings and the box around them.
    static double Area(const std::string& path) { return Measure(path).first; }
    static CDRect Box(const std::string& path) { return Measure(path).second; }
    static std::pair<double, CDRect> Measure(const std::string& path) {
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        if (!doc.OnOpenDocument(path.c_str())) return {0, CDRect()};
        CWordArray ids;
        doc.m_drawBook.GetAllEleID(ids, 0);
        double total = 0;
        CRingArray all;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CRingArray r;
            doc.m_drawBook.GetRealPureGraphRing(r, ids[k]);
            total += std::fabs(r.CalcArea());
            all.Add(r);
        }
        return {total, all.GetOutRect()};
    }
    void ShiftDrag(QPoint a, QPoint b) {
        session.Tool("xdotool", {"keydown", "shift"});
        session.Drag(a, b);
        session.Tool("xdotool", {"keyup", "shift"});
    }
};

TEST_F(DrawingToolsOnXvfb, EachToolIsOneUndoStepAndTheScreenIsARepaint) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    QImage screen = session.Shot();
    const QImage tools = ToolsBitmap(), drawing = Strip("mainuidrawing.bmp");
    const auto rectButton = FindButton(screen, tools, 2), selectButton = FindButton(screen, tools, 0);
    // The drawing bar: cut line 0, ruler 3, mirror horizontally 6, rotate 9, strips 10,
    // perspective 15.
    std::optional<QPoint> b[17];
    for (int k : {0, 3, 6, 9, 10, 15})
        b[k] = FindButton(screen, drawing, k);
    ASSERT_TRUE(rectButton && selectButton && b[0] && b[3] && b[6] && b[9] && b[10] && b[15])
        << "a button is missing from the screen";
    const auto page = FindPage(screen);
    ASSERT_TRUE(page);
    CQuorel6Doc fresh;
    const double mm = (fresh.m_PageRect.right - fresh.m_PageRect.left) / (page->width() - 1);
    auto at = [&](double fx, double fy) {
        return QPoint(page->left() + int(page->width() * fx), page->top() + int(page->height() * fy));
    };
    // The rectangle, saved under a name.
    // With this far corner the 2D handle's turn leaves the rectangle's lowest corner just past a
    // whole pixel: the part rebuilt when the selection is cleared has to take that pixel.
    const QPoint r0 = at(0.25, 0.25), r1 = at(0.55, 0.5);
    session.Click(*rectButton);
    session.Drag(r0, r1);
    const std::string path = session.Dir("tools.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", path));
    QThread::msleep(300);
    const std::vector<Element> original = ReadElements(path);
    ASSERT_EQ(original.size(), 1u);
    const double area = Area(path);
    const CDRect box = Box(path);
    const double w = box.right - box.left, h = box.bottom - box.top;

    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<void(const std::vector<Element>&)> check;
    } steps[] = {
        {"strips",
         [&] {
             session.Click(*b[10]);
             // The strips ask for their values first: Return takes the dialog's defaults.
             const QString dialog = session.WaitWindow("^Split by Parallel Lines$", 30000);
             ASSERT_FALSE(dialog.isEmpty()) << "no split dialog";
             QThread::msleep(300);
             session.Key(dialog, "Return");
             session.WaitGone("^Split by Parallel Lines$", 30000);
             session.Drag(at(0.4, 0.37), at(0.4, 0.38));
         },
         [&](const std::vector<Element>& e) {
             // Bands of 10 every 12 leave part of the rectangle out.
             EXPECT_GE(e.size(), 1u);
             EXPECT_LT(Area(path), area * 0.95);
             EXPECT_GT(Area(path), area * 0.6);
         }},
        {"Shift line cut",
         [&] {
             session.Click(*b[0]);
             ShiftDrag(at(0.1, 0.4), at(0.7, 0.2));
         },
         [&](const std::vector<Element>& e) {
             EXPECT_EQ(e.size(), 2u);
             EXPECT_NEAR(Area(path), area, area * 1e-6);
         }},
        {"rotate",
         [&] {
             session.Click(*b[9]);
             const QPoint c = at(0.4, 0.375);
             session.Drag(c, QPoint(c.x(), c.y() + 80));
         },
         [&](const std::vector<Element>& e) {
             const CDRect r = Box(path);
             EXPECT_NEAR(r.right - r.left, h, 2 * mm); // a quarter turn
             EXPECT_NEAR(r.bottom - r.top, w, 2 * mm);
         }},
        {"mirror",
         [&] {
             session.Click(*b[6]);
             session.Drag(at(0.4, 0.7), at(0.45, 0.7));
         },
         [&](const std::vector<Element>& e) {
             const CDRect r = Box(path);
             EXPECT_GT(r.top, box.bottom); // below the axis now
             EXPECT_NEAR(r.right - r.left, w, 1e-6);
         }},
        {"perspective corner",
         [&] {
             session.Click(*b[15]);
             session.Drag(r0, QPoint(r0.x() - 30, r0.y() - 20));
         },
         [&](const std::vector<Element>& e) {
             ASSERT_EQ(e.size(), 1u);
             const CDRect r = Box(path);
             EXPECT_LT(r.left, box.left - 10 * mm);
             EXPECT_NEAR(r.right, box.right, 2 * mm);
         }},
        {"2D corner handle",
         [&] {
             // Selection mode: a click on the selected element's centre mark ends its rectangle
             // edit, which starts the 2D transform tool; its top-right handle turns it.
             session.Click(*selectButton);
             session.Key(main, "ctrl+a");
             session.Click(at(0.4, 0.375));
             QThread::msleep(200);
             session.Drag(QPoint(r1.x() + 6, r0.y() - 6), QPoint(r1.x() + 6, r0.y() + 60));
         },
         [&](const std::vector<Element>& e) {
             ASSERT_EQ(e.size(), 1u);
             // Turned: the same area in a larger box.
             const CDRect r = Box(path);
             EXPECT_NEAR(Area(path), area, area * 1e-6);
             EXPECT_GT((r.right - r.left) * (r.bottom - r.top), area * 1.1) << "not turned";
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        session.Click(*selectButton);
        session.Key(main, "ctrl+a");
        s.act();
        const std::vector<Element> after = SaveAndRead(main, path);
        s.check(after);
        // Nothing selected (the file keeps no selection): the screen is the file's repaint.
        session.Click(*selectButton);
        session.Click(at(0.9, 0.9));
        QThread::msleep(200);
        EXPECT_EQ(ViewSettlesIntoRepaint(session, path), 0);
        // One Edit/Undo step brings the rectangle back.
        session.Click(*selectButton);
        session.Key(main, "ctrl+z");
        const std::vector<Element> undone = SaveAndRead(main, path);
        ASSERT_EQ(undone.size(), 1u);
        const CDRect back = Box(path);
        EXPECT_NEAR(back.left, box.left, 1e-6);
        EXPECT_NEAR(back.bottom, box.bottom, 1e-6);
    }

    // The ruler: its hint shows beside the pointer while the button is held; the program keeps
    // the focus; the release hides it.
    session.Click(*b[3]);
    const QString active = QString::fromLatin1(session.Tool("xdotool", {"getactivewindow"}).trimmed());
    const QPoint a = at(0.2, 0.6), z = at(0.5, 0.7);
    session.Tool("xdotool", {"mousemove", "--sync", QString::number(a.x()), QString::number(a.y())});
    session.Tool("xdotool", {"mousedown", "1"});
    session.Tool("xdotool", {"mousemove", "--sync", QString::number(z.x() - 5), QString::number(z.y())});
    session.Tool("xdotool", {"mousemove", "--sync", QString::number(z.x()), QString::number(z.y())});
    QThread::msleep(300);
    const QString hint = QString::fromLatin1(
        session.Tool("xdotool", {"search", "--onlyvisible", "--name", "^dx: "}).trimmed());
    ASSERT_FALSE(hint.isEmpty()) << "no hint window shown";
    const QByteArray geometry = session.Tool("xdotool", {"getwindowgeometry", hint.split('\n').first()});
    int hx = 0, hy = 0;
    const int at0 = geometry.indexOf("Position: ");
    ASSERT_GE(at0, 0);
    std::sscanf(geometry.constData() + at0, "Position: %d,%d", &hx, &hy);
    // 5 pixels below and right of the pointer (the window manager's frame aside).
    EXPECT_NEAR(hx, z.x() + 5, 2) << geometry.toStdString() << " pointer " << z.x() << "," << z.y();
    EXPECT_NEAR(hy, z.y() + 5, 2) << geometry.toStdString();
    EXPECT_EQ(QString::fromLatin1(session.Tool("xdotool", {"getactivewindow"}).trimmed()), active);
    session.Tool("xdotool", {"mouseup", "1"});
    QThread::msleep(300);
    EXPECT_TRUE(session.Tool("xdotool", {"search", "--onlyvisible", "--name", "^dx: "}).trimmed().isEmpty());
    EXPECT_EQ(ReadElements(path).size(), 1u);
    ExpectExitByKey(session, program, main);
}

} // namespace
