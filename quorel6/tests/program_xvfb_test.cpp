// The program as the user meets it: Quorel6 started as a process from the laid-out program folder
// on Xvfb (xcb, with home, configuration and runtime folders of the test's own), driven with
// xdotool and seen through screenshots (ImageMagick's import).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <optional>

#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/quorel6doc.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"
#include "quorel6/tests/fixture.h"
#include "quorel6/tests/viewfixture.h"
#include "ringcore/model/ringarray.h"

#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

TEST_F(ProgramOnXvfb, ARectangleDrawnAndSavedAsComesBackAtItsPagePoints) {
    QProcess* first = nullptr;
    const QString main = StartMain(first);
    ASSERT_FALSE(main.isEmpty());
    QImage screen = session.Shot();
    const QImage tools = ToolsBitmap();
    const auto rectButton = FindButton(screen, tools, 2);
    ASSERT_TRUE(rectButton) << "no rectangle button on the screen";
    const auto page = FindPage(screen);
    if (!page) screen.save("/tmp/quorel6-xvfb-nopage.png");
    ASSERT_TRUE(page) << "no page frame on the screen";
    session.Click(*rectButton);
    // A drag inside the page.
    const QPoint a(page->left() + page->width() / 5, page->top() + page->height() / 6);
    const QPoint b(page->left() + page->width() * 3 / 5, page->top() + page->height() / 2);
    session.Drag(a, b);

    const std::string saved = session.Dir("first drawing.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", saved));
    session.Key(main, "alt+F4");
    ASSERT_TRUE(first->waitForFinished(10000)) << "Exit did not end the program";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0) << first->readAll().toStdString();

    // One rectangle at the page points of the dragged pixels, within one pixel's length.
    const auto rects = ReadRectangles(saved);
    ASSERT_EQ(rects.size(), 1u);
    CQuorel6Doc fresh; // the page of a new drawing
    const double mmPerPixel = (fresh.m_PageRect.right - fresh.m_PageRect.left) / (page->width() - 1);
    auto pageX = [&](int px) { return (px - page->left()) * mmPerPixel; };
    auto pageY = [&](int py) { return (py - page->top()) * mmPerPixel; };
    EXPECT_NEAR(rects[0].l, pageX(a.x()), mmPerPixel);
    EXPECT_NEAR(rects[0].t, pageY(a.y()), mmPerPixel);
    EXPECT_NEAR(rects[0].r, pageX(b.x()), mmPerPixel);
    EXPECT_NEAR(rects[0].b, pageY(b.y()), mmPerPixel);

    // Started again with the file: it holds the rectangle; Save As to a second name gives the
    // same bytes.
    QProcess* second = session.Start({QString::fromStdString(saved)});
    const QString again = session.WaitWindow("^Quorel6 - first drawing.kz6$");
    ASSERT_FALSE(again.isEmpty()) << second->readAll().toStdString();
    QThread::msleep(300);
    // The page shows the rectangle: black pixels at its corners.
    screen = session.Shot();
    EXPECT_TRUE(IsBlack(screen.pixel(a)) || IsBlack(screen.pixel(a + QPoint(1, 1))));
    EXPECT_TRUE(IsBlack(screen.pixel(b)) || IsBlack(screen.pixel(b - QPoint(1, 1))));
    // The window from the top: menu bar, the three toolbars, then the rulers and the view, and
    // the status bar at the bottom, none over another.
    const QImage standard(QString::fromStdString(std::string(SUITE_SOURCE_DIR) +
                                                 "/resources/mainuitext/English/mainuistandard.bmp"));
    const QImage viewBar(QString::fromStdString(std::string(SUITE_SOURCE_DIR) +
                                                "/resources/mainuitext/English/mainuiview.bmp"));
    const auto newButton = FindButton(screen, standard, 0);
    const auto rectAgain = FindButton(screen, tools, 2);
    const auto zoomButton = FindButton(screen, viewBar, 0);
    ASSERT_TRUE(newButton && rectAgain && zoomButton) << "a toolbar image is missing";
    const auto page2 = FindPage(screen);
    ASSERT_TRUE(page2);
    const QRect viewArea = FindViewArea(screen, *page2);
    EXPECT_GE(newButton->y() - 7, 15 + 1) << "no room for the menu bar";
    EXPECT_TRUE(BandHasText(screen, newButton->y() - 7 - 18, newButton->y() - 7 - 1)) << "no menu bar text";
    EXPECT_GE(rectAgain->y() - newButton->y(), 15);
    EXPECT_GE(zoomButton->y() - rectAgain->y(), 15);
    // The horizontal ruler lies between the last toolbar and the view, the vertical one left of it.
    const int rulerRow = viewArea.top() - 3, rulerCol = viewArea.left() - 3;
    EXPECT_GT(rulerRow, zoomButton->y() + 7);
    EXPECT_FALSE(IsWhite(screen.pixel(viewArea.center().x(), rulerRow)));
    EXPECT_FALSE(IsWhite(screen.pixel(rulerCol, viewArea.center().y())));
    EXPECT_TRUE(BandHasText(screen, screen.height() - 20, screen.height() - 4)) << "no status bar text";
    EXPECT_LT(viewArea.bottom(), screen.height() - 22);
    // Its view area, at the view's window rectangle as the program lays it out on this screen,
    // is pixel for pixel the saved drawing repainted into a memory DC by that view.
    const HeadlessView headless = RepaintIntoMemoryDC(saved, screen.size());
    ASSERT_FALSE(headless.picture.isNull());
    EXPECT_EQ(viewArea, headless.rect) << "the white area around the page is not the view's rectangle";
    ASSERT_EQ(headless.picture.size(), headless.rect.size());
    int differ = 0;
    for (int y = 0; y < headless.rect.height(); ++y)
        for (int x = 0; x < headless.rect.width(); ++x)
            differ += (screen.pixel(headless.rect.left() + x, headless.rect.top() + y) & 0xFFFFFF) !=
                      (headless.picture.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0) << "of " << headless.rect.width() * headless.rect.height() << " pixels";
    if (differ) {
        screen.copy(headless.rect).save("/tmp/quorel6-xvfb-view.png");
        headless.picture.save("/tmp/quorel6-xvfb-repaint.png");
    }
    const std::string copy = session.Dir("second copy.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, again, "F12", copy)); // Save As
    EXPECT_TRUE(ReadWhole(copy) == ReadWhole(saved)) << "Save As wrote other bytes";
    session.Key(again, "alt+F4");
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
}

} // namespace

namespace {

// A drawing file with one rectangle, written by the document class.
void WriteDrawing(const std::string& path, double x) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    doc.OnNewDocument();
    tagELEATTRIBUTE attr{};
    CDPoint a(x, 100), b(x + 300, 400);
    doc.m_drawBook.AddAnEle(doc.m_drawBook.GetGraphSetIndex(),
                            doc.m_drawBook.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
    ASSERT_TRUE(doc.OnSaveDocument(platform::ToSuitePath(path).c_str()));
}

// The names of the running instance's documents: the caption shows the active one; closing it
// (Ctrl+F4) shows the next. The last of the expected count is left open (the program ends with a
// document window open).
QStringList OpenDocuments(Session& session, const QString& main, int expected) {
    QStringList names;
    for (int guard = 0; guard < 20; ++guard) {
        const QString title = session.Name(main);
        if (!title.startsWith("Quorel6 - ")) break;
        names << title.mid(10);
        if (names.size() == expected) break;
        session.Key(main, "ctrl+F4");
        QElapsedTimer t;
        t.start();
        // An empty answer is a failed read of the name, not a change.
        for (QString now = session.Name(main); (now == title || now.isEmpty()) && t.elapsed() < 5000;
             now = session.Name(main))
            QThread::msleep(50);
    }
    return names;
}

TEST_F(ProgramOnXvfb, ALaterStartHandsItsDocumentToTheRunningOneAndEndsWithZero) {
    const std::string odd = session.Dir("name with blanks 中文.kz6");
    WriteDrawing(odd, 50);
    QProcess* first = session.Start({});
    const QString main = session.WaitWindow("^Quorel6 - Drawing1$");
    ASSERT_FALSE(main.isEmpty());
    // A relative name: the running instance gets it as an absolute one.
    QElapsedTimer t;
    t.start();
    QProcess* later = session.Start({"name with blanks 中文.kz6"});
    if (!Ends(later, 10000)) session.Shot().save("/tmp/quorel6-xvfb-handoff.png");
    ASSERT_EQ(later->state(), QProcess::NotRunning) << "the later start did not end";
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(later->exitCode(), 0) << later->readAll().toStdString();
    QElapsedTimer w;
    w.start();
    while (session.Name(main) != "Quorel6 - name with blanks 中文.kz6" && w.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_EQ(session.Name(main).toStdString(), "Quorel6 - name with blanks 中文.kz6");
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(OpenDocuments(session, main, 2), QStringList({"name with blanks 中文.kz6", "Drawing1"}));
    ExpectExitByKey(session, first, main);
}

TEST_F(ProgramOnXvfb, OfTenStartsAtOnceOneInstanceRemainsWithAllTheDocuments) {
    QStringList names;
    for (int k = 0; k < 10; ++k) {
        names << QString("drawing %1.kz6").arg(k);
        WriteDrawing(session.Dir(names.back().toStdString()), 10 + 30 * k);
    }
    std::vector<QProcess*> starts;
    for (const QString& n : names)
        starts.push_back(session.Start({QString::fromStdString(session.Dir(n.toStdString()))}));
    // Nine end with 0; one runs on.
    QElapsedTimer t;
    t.start();
    QProcess* running = nullptr;
    int ended = 0;
    while (t.elapsed() < 30000 && ended < 9) {
        ended = 0;
        for (QProcess* p : starts) {
            p->waitForFinished(20);
            if (p->state() == QProcess::NotRunning) {
                ++ended;
                EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
            }
        }
    }
    ASSERT_EQ(ended, 9);
    for (QProcess* p : starts)
        if (p->state() == QProcess::Running) running = p;
    ASSERT_NE(running, nullptr);
    // The documents open after their hand-offs are answered, in the order they came: one more
    // start's document, shown last, tells that the ten before it are open.
    const std::string last = session.Dir("zz last.kz6");
    WriteDrawing(last, 40);
    ASSERT_TRUE(Ends(session.Start({QString::fromStdString(last)}), 10000));
    const QString main = session.WaitWindow("^Quorel6 - zz last.kz6$");
    ASSERT_FALSE(main.isEmpty());
    QStringList open = OpenDocuments(session, main, 11);
    open.sort();
    names << "zz last.kz6";
    names.sort();
    EXPECT_EQ(open, names);
    ExpectExitByKey(session, running, main);
}

} // namespace

// ---- Figure tools ---------------------------------------------------------------------------------

namespace {

TEST_F(ProgramOnXvfb, FiguresDrawnFromTheMenuAndTheToolbarAreSavedAndUndone) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    const QImage screen = session.Shot();
    const QImage tools = ToolsBitmap();
    const auto lineButton = FindButton(screen, tools, 5), pathButton = FindButton(screen, tools, 8);
    ASSERT_TRUE(lineButton && pathButton) << "no figure buttons on the screen";
    const auto page = FindPage(screen);
    ASSERT_TRUE(page);
    auto at = [&](double fx, double fy) {
        return QPoint(page->left() + int(page->width() * fx), page->top() + int(page->height() * fy));
    };
    auto menu = [&](const QStringList& keys) {
        EXPECT_TRUE(OpenMenu(session, main, keys.first()));
        for (const QString& k : keys.mid(1)) {
            session.Tool("xdotool", {"key", k});
            QThread::msleep(150);
        }
    };
    auto right = [&](QPoint p) {
        session.Tool("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
        session.Tool("xdotool", {"click", "3"});
        QThread::msleep(200);
    };
    // A line with Shift held: horizontal.
    session.Click(*lineButton);
    session.Tool("xdotool", {"keydown", "shift"});
    session.Drag(at(0.1, 0.1), at(0.4, 0.2));
    session.Tool("xdotool", {"keyup", "shift"});
    // Draw > Figures > Ellipse Mode > By Centre, then Draw > Figures > Ellipse; the right button
    // after the first drag adds the circle.
    menu({"alt+d", "f", "d", "n"});
    menu({"alt+d", "f", "e"});
    session.Drag(at(0.6, 0.3), at(0.7, 0.3));
    right(at(0.9, 0.9));
    // Draw > Figures > Polyline, three clicks, the right button.
    menu({"alt+d", "f", "p"});
    for (QPoint p : {at(0.1, 0.5), at(0.3, 0.6), at(0.2, 0.8)})
        session.Click(p);
    right(at(0.9, 0.9));
    // The line-arc path from its button, closed from its context menu.
    session.Click(*pathButton);
    session.Drag(at(0.5, 0.6), at(0.8, 0.62));
    session.Click(at(0.85, 0.85));
    right(at(0.6, 0.9));
    session.Tool("xdotool", {"key", "c"});
    QThread::msleep(300);

    const std::string saved = session.Dir("figures.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", saved));
    const auto four = ReadElements(saved);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0].kind, 1);
    ASSERT_EQ(four[0].figures.size(), 1u);
    EXPECT_EQ(four[0].figures[0].GetPoint(0).y, four[0].figures[0].GetPoint(3).y);
    EXPECT_GT(four[0].figures[0].GetPoint(3).x - four[0].figures[0].GetPoint(0).x, 10);
    EXPECT_EQ(four[1].kind, 6);
    ASSERT_EQ(four[1].figures.size(), 1u);
    CDPoint centre;
    double a, b, angle;
    GetEllipseParas(four[1].figures[0], centre, a, b, angle);
    EXPECT_GT(a, 5);
    EXPECT_NEAR(a, b, 1e-9); // a circle
    EXPECT_EQ(four[2].kind, 2);
    EXPECT_EQ(four[2].figures.size(), 2u);
    EXPECT_EQ(four[3].kind, 14);
    ASSERT_EQ(four[3].figures.size(), 3u); // horizontal, vertical, the closing line
    EXPECT_TRUE(four[3].figures[2].GetPoint(3) == four[3].figures[0].GetPoint(0));

    // One Undo takes the path away, and only it.
    session.Key(main, "ctrl+z");
    QThread::msleep(300);
    const std::string undone = session.Dir("undone.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "F12", undone));
    const auto three = ReadElements(undone);
    ASSERT_EQ(three.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(three[k].kind, four[k].kind);
        ASSERT_EQ(three[k].figures.size(), four[k].figures.size());
        for (size_t f = 0; f < three[k].figures.size(); ++f)
            EXPECT_EQ(std::memcmp(&three[k].figures[f], &four[k].figures[f], sizeof(tagFIGURE)), 0);
    }
    // The window shows exactly what a full repaint of that drawing shows (selection mode,
    // nothing selected after the undo).
    session.Key(main, "Escape");
    QThread::msleep(300);
    EXPECT_EQ(ViewSettlesIntoRepaint(session, undone), 0);
    session.Key(main, "alt+F4");
    if (!Ends(program, 8000)) program->kill(), program->waitForFinished(3000);
}

} // namespace

namespace {

// The rapid input command through the Edit menu: its dialog opens from its template, takes the
// typed text and closes with OK (Return).
TEST_F(ProgramOnXvfb, RapidInputOpensFromTheEditMenuAndClosesWithItsText) {
    QProcess* first = nullptr;
    const QString main = StartMain(first);
    ASSERT_FALSE(main.isEmpty());
    EXPECT_TRUE(OpenMenu(session, main, "alt+e"));
    session.Tool("xdotool", {"key", "--clearmodifiers", "Up", "Return"}); // the menu's last entry
    const QString dialog = session.WaitWindow("^Quick Input$", 30000);
    if (dialog.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-rapidinput.png");
    ASSERT_FALSE(dialog.isEmpty()) << "no rapid input dialog";
    session.Tool("xdotool", {"windowfocus", "--sync", dialog});
    session.TypeLine("Sign");
    EXPECT_TRUE(session.WaitGone("^Quick Input$", 10000)) << "the dialog did not close";
    // Nothing was selected: the text is a new block of the drawing, in the saved file.
    const std::string saved = session.Dir("typed.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", saved));
    ExpectExitByKey(session, first, main);
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    ASSERT_TRUE(doc.OnOpenDocument(saved.c_str()));
    CTextSet* texts = doc.m_drawBook.GetTextSet();
    ASSERT_NE(texts, nullptr);
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 1);
    ASSERT_EQ(doc.m_drawBook.GetRelBaseSet(ids[0]), texts);
    CString text;
    texts->GetTextPara(doc.m_drawBook.GetEleTypeID(ids[0]), text);
    EXPECT_EQ(std::string(text), "Sign");
}

} // namespace

// ---- The node editor ----------------------------------------------------------------------------

namespace {

// The figures of the drawing's elements as the document reader reads them.
std::vector<std::vector<tagFIGURE>> ReadRings(const std::string& path) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    std::vector<std::vector<tagFIGURE>> out;
    if (!doc.OnOpenDocument(path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return out;
    }
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        doc.m_drawBook.GetRealGraphRing(rings, ids[k]);
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            out.emplace_back();
            for (int f = 0; f < rings.GetRingFigureNumber(r); ++f)
                out.back().push_back(rings.GetFigure(r, f));
        }
    }
    return out;
}

TEST_F(ProgramOnXvfb, AShapeNodeEditedFromTheToolbarIsSavedEditedAndOneUndoRestoresIt) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    QImage screen = session.Shot();
    const QImage tools = ToolsBitmap();
    const auto rectButton = FindButton(screen, tools, 2);
    const auto page = FindPage(screen);
    ASSERT_TRUE(rectButton && page);
    session.Click(*rectButton);
    const QPoint a(page->left() + page->width() / 5, page->top() + page->height() / 6);
    const QPoint b(page->left() + page->width() * 3 / 5, page->top() + page->height() / 2);
    session.Drag(a, b); // the rectangle, selected

    const auto nodeButton = FindButton(screen, tools, 20);
    ASSERT_TRUE(nodeButton) << "no node-edit button";
    session.Click(*nodeButton);
    QThread::msleep(300);
    // The node bar may have moved the view: the page's corner tells by how much.
    screen = session.Shot();
    const auto page2 = FindPage(screen);
    ASSERT_TRUE(page2);
    const QPoint shift = page2->topLeft() - page->topLeft();
    const QPoint a2 = a + shift, b2 = b + shift;
    // A knot dragged, a segment Shift-dragged, a knot nudged.
    const QPoint knotTo = a2 + QPoint(-12, -9);
    session.Tool("xdotool", {"mousemove", "--sync", QString::number(a2.x()), QString::number(a2.y())});
    session.Drag(a2, knotTo);
    const QPoint rightMid(b2.x(), (a2.y() + b2.y()) / 2);
    session.Tool("xdotool",
                 {"mousemove", "--sync", QString::number(rightMid.x()), QString::number(rightMid.y())});
    session.Tool("xdotool", {"keydown", "shift"});
    session.Drag(rightMid, rightMid + QPoint(20, 0));
    session.Tool("xdotool", {"keyup", "shift"});
    session.Click(knotTo);
    session.Key(main, "Right");
    // Add Knot and Split from the Node menu, then Edit/Undo takes the Split back.
    // The popup has the focus once open; its first item is Node Edit, then Add Knot, Delete Knot,
    // Join (disabled: skipped) and Split.
    EXPECT_TRUE(OpenMenu(session, main, "alt+n"));
    session.Tool("xdotool", {"key", "Down", "Return"});
    QThread::msleep(300);
    EXPECT_TRUE(OpenMenu(session, main, "alt+n"));
    session.Tool("xdotool", {"key", "Down", "Down", "Down", "Return"});
    QThread::msleep(300);
    const std::string split = session.Dir("split.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", split));
    QThread::msleep(300);
    const auto splitRings = ReadRings(split);
    EXPECT_EQ(splitRings.size(), 2u) << "the split outline is saved while the editor goes on";
    session.Key(main, "ctrl+z");
    QThread::msleep(200);
    {
        // With the editor current: a click on empty page clears the selection; the editor's Undo
        // and Redo of that click repaint the whole view, which must show what the window showed.
        session.Click(QPoint(page2->left() + page2->width() * 4 / 5, page2->bottom() - 20));
        QThread::msleep(300);
        QImage shot = session.Shot();
        const QImage before = shot.copy(FindViewArea(shot, *page2));
        session.Key(main, "ctrl+z");
        QThread::msleep(200);
        session.Key(main, "ctrl+y");
        QThread::msleep(300);
        shot = session.Shot();
        const QImage after = shot.copy(FindViewArea(shot, *page2));
        ASSERT_EQ(before.size(), after.size());
        int changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                changed += (before.pixel(x, y) & 0xFFFFFF) != (after.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(changed, 0) << "the editor's window against its full repaint";
        if (changed)
            before.save("/tmp/quorel6-xvfb-editor.png"), after.save("/tmp/quorel6-xvfb-editor-repaint.png");
    }
    // Another tool ends the editor: the edited shape goes back into the drawing.
    const auto selectButton = FindButton(screen, tools, 0);
    ASSERT_TRUE(selectButton);
    session.Click(*selectButton);
    QThread::msleep(300);
    SaveAgain(session, main, split);
    const auto edited = ReadRings(split);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].size(), 5u) << "four sides and the added knot";
    CQuorel6Doc fresh;
    const double mm = (fresh.m_PageRect.right - fresh.m_PageRect.left) / (page->width() - 1);
    const auto pageOf = [&](QPoint p) {
        return CDPoint((p.x() - page2->left()) * mm, (p.y() - page2->top()) * mm);
    };
    bool knotFound = false, segmentMoved = false;
    for (const tagFIGURE& f : edited[0]) {
        const CDPoint p = f.GetPoint(0), want = pageOf(knotTo);
        knotFound |= std::fabs(p.x - want.x) < 2.5 * mm && std::fabs(p.y - want.y) < 1.5 * mm;
        segmentMoved |= std::fabs(p.x - pageOf(b2 + QPoint(20, 0)).x) < 1.5 * mm;
    }
    EXPECT_TRUE(knotFound) << "the dragged and nudged knot";
    EXPECT_TRUE(segmentMoved) << "the Shift-dragged side";
    // The window equals a full repaint: the document's Undo and Redo rebuild the view.
    const auto viewShot = [&] {
        QThread::msleep(300);
        const QImage shot = session.Shot();
        return shot.copy(FindViewArea(shot, *page2));
    };
    const QImage ended = viewShot();
    session.Key(main, "ctrl+z");
    QThread::msleep(200);
    session.Key(main, "ctrl+y");
    const QImage rebuilt = viewShot();
    ASSERT_EQ(ended.size(), rebuilt.size());
    int differ = 0;
    for (int y = 0; y < ended.height(); ++y)
        for (int x = 0; x < ended.width(); ++x)
            differ += (ended.pixel(x, y) & 0xFFFFFF) != (rebuilt.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0) << "the window against a full repaint";
    if (differ)
        ended.save("/tmp/quorel6-xvfb-knotview.png"), rebuilt.save("/tmp/quorel6-xvfb-knotrepaint.png");
    // One Undo of the drawing gives the rectangle back.
    session.Key(main, "ctrl+z");
    QThread::msleep(200);
    SaveAgain(session, main, split);
    const auto rects = ReadRectangles(split);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].l, (a.x() - page->left()) * mm, mm);
    EXPECT_NEAR(rects[0].r, (b.x() - page->left()) * mm, mm);
    const auto back = ReadRings(split);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].size(), 4u);
    ExpectExitByKey(session, program, main);
}

} // namespace

// File > Import (Ctrl+I) of a DXF file that ezdxf wrote brings its entities into the drawing; a
// damaged file shows a message and adds nothing.
TEST_F(ProgramOnXvfb, ImportBringsAnEzdxfDrawingAndADamagedFileNothing) {
    const std::string good =
        std::string(SUITE_SOURCE_DIR) + "/drawbook/output/tests/data/import/entities_r12.dxf";
    std::ifstream in(good, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string damaged = session.Dir("damaged.dxf");
    std::ofstream(damaged, std::ios::binary)
        << text.substr(0, text.find("ENDSEC", text.find("ENTITIES")) - 4);
    QProcess* p = nullptr;
    const QString main = StartMain(p);
    ASSERT_FALSE(main.isEmpty());
    // A key to the main window opens a dialog of that title; pressed again after a click into the
    // view when the keyboard has not settled on the window yet (a slow machine, a box just closed).
    auto dialogByKey = [&](const QString& keys, const QString& title) {
        QString dialog;
        for (int attempt = 0; attempt < 4 && dialog.isEmpty(); ++attempt) {
            session.Key(main, keys);
            dialog = session.WaitWindow(title, 5000);
            if (dialog.isEmpty()) session.Click(QPoint(200, 300));
        }
        if (!dialog.isEmpty()) session.Tool("xdotool", {"windowfocus", "--sync", dialog});
        return dialog;
    };
    auto saveAs = [&](const std::string& file) {
        const QString dialog = dialogByKey("F12", "Save");
        ASSERT_FALSE(dialog.isEmpty()) << "no Save As dialog";
        ASSERT_TRUE(AnswerSaveDialog(session, dialog, file)) << "nothing saved";
    };
    QString import = dialogByKey("ctrl+i", "Import");
    ASSERT_FALSE(import.isEmpty()) << "no Import dialog";
    ASSERT_TRUE(TypeIntoFileDialog(session, import, damaged, "^Import"));
    // The message box: a shown window titled with the program's name alone (a hidden window of
    // that name exists as well).
    auto visibleBox = [&](int ms) {
        QElapsedTimer t;
        t.start();
        do {
            const QByteArray out =
                session.Tool("xdotool", {"search", "--onlyvisible", "--name", "^Quorel6$"}).trimmed();
            if (!out.isEmpty()) return QString::fromLatin1(out.split('\n').first());
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return QString();
    };
    const QString box = visibleBox(10000);
    ASSERT_FALSE(box.isEmpty()) << "no message for the damaged file";
    for (int attempt = 0; attempt < 6 && !visibleBox(300).isEmpty(); ++attempt) {
        session.Key(box, "Return");
        QThread::msleep(500);
    }
    ASSERT_TRUE(visibleBox(300).isEmpty()) << "the message box stays";
    const std::string empty = session.Dir("after damaged.kz6");
    saveAs(empty);
    EXPECT_EQ(ReadRectangles(empty).size(), 0u) << "the damaged file added nothing";

    import = dialogByKey("ctrl+i", "Import");
    ASSERT_FALSE(import.isEmpty()) << "no Import dialog";
    ASSERT_TRUE(TypeIntoFileDialog(session, import, good, "^Import"));
    QThread::msleep(800);
    const std::string full = session.Dir("imported.kz6");
    saveAs(full);
    EXPECT_EQ(ReadRectangles(full).size(), 5u) << "the five entities of the file";
    ExpectExitByKey(session, p, main);
}
