// The open-path and tool-path editors in the real program on Xvfb: a band dragged across a
// rectangle and the paths opened, and a tool-path group of a document's engraving records
// picked, reversed and saved.
#include <gtest/gtest.h>

#include "drawbook/model/graphset.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/knifepara.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/tests/xvfbsession.h"
#include "ringcore/testutil/figures.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

class PathsOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (Missing({"Xvfb", "xdotool", "import"}))
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
        ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
    }
    Session session;
};

QImage Strip(const char* name) {
    return QImage(
        QString::fromStdString(std::string(SUITE_SOURCE_DIR) + "/resources/mainuitext/English/" + name));
}

// The element rings of a drawing file, one list of rings per element.
std::vector<int> RingCounts(const std::string& path, std::vector<int>* figures = nullptr) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    std::vector<int> out;
    if (!doc.OnOpenDocument(path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return out;
    }
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        doc.m_drawBook.GetRealGraphRing(rings, ids[k]);
        out.push_back(rings.GetRingNumbers());
        if (figures)
            for (int r = 0; r < rings.GetRingNumbers(); ++r)
                figures->push_back(rings.GetRingFigureNumber(r));
    }
    return out;
}

// Page points to screen pixels for a page frame found on a screenshot.
struct PageMap {
    QRect frame;
    CDRect page;
    double mm = 1;
    PageMap(QRect f, const CDRect& p) : frame(f), page(p) { mm = (p.right - p.left) / (f.width() - 1); }
    QPoint operator()(double x, double y) const {
        return QPoint(frame.left() + int(std::lround((x - page.left) / mm)),
                      frame.top() + int(std::lround((y - page.top) / mm)));
    }
};

// A drawing of one rectangle (a fraction of the page) written by the document class; with
// records, the element also holds a flat engraving record of two squares in groups 1 and 2.
CDRect WriteDrawing(const std::string& path, bool records) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    doc.OnNewDocument();
    const CDRect p = doc.m_PageRect;
    const double w = p.right - p.left, h = p.bottom - p.top;
    CDRect r(p.left + w * 0.25, p.top + h * 0.25, p.left + w * 0.6, p.top + h * 0.45);
    tagELEATTRIBUTE attr{};
    CDPoint a(r.left, r.top), b(r.right, r.bottom);
    const int id = doc.m_drawBook.AddAnEle(doc.m_drawBook.GetGraphSetIndex(),
                                           doc.m_drawBook.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
    if (records) {
        CGraveManager& manager = doc.m_drawBook.GetGraveManager();
        tagGRAVEKNIFEPARA knife{};
        manager.AddKnife(knife);
        auto* data = new tagGRAVEDATA;
        data->nGraveType = 1;
        data->nOutputKind = 1;
        const double s = (r.bottom - r.top) / 3;
        for (int k = 0; k < 2; ++k) {
            const double x = r.left + s * (0.5 + 1.5 * k), y = r.top + s;
            ringtest::AddPolygonRing(
                data->ringPath, {CDPoint(x, y), CDPoint(x + s, y), CDPoint(x + s, y + s), CDPoint(x, y + s)});
            data->arrPassKey.Add(WORD(k + 1));
        }
        data->style.SetSideMode(2);
        manager.AddAnGraveData(id, data);
    }
    EXPECT_TRUE(doc.OnSaveDocument(platform::ToSuitePath(path).c_str()));
    return r;
}

// The view area of the screen now.
QImage ViewShot(Session& session, const QRect& page) {
    QImage shot = session.Shot();
    return shot.copy(FindViewArea(shot, page));
}

int Differ(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

TEST_F(PathsOnXvfb, ABandAcrossARectangleOpensItIntoTwoRingsAndUndoRestoresIt) {
    const std::string file = session.Dir("band.kz6");
    const CDRect r = WriteDrawing(file, false);
    QProcess* program = session.Start({QString::fromStdString(file)});
    const QString main = session.WaitWindow("^Quorel6 - band.kz6$");
    ASSERT_FALSE(main.isEmpty()) << program->readAll().toStdString();
    QImage screen = session.Shot();
    auto frame = SettledPage(session, screen);
    ASSERT_TRUE(frame);
    CQuorel6Doc fresh;
    PageMap map(*frame, fresh.m_PageRect);
    // The rectangle selected by a band around it, then the open-path form from the Node menu
    // (its last entries: Open Paths, the band commands, disabled, and Edit Tool Paths).
    session.Drag(map(r.left - 5, r.top - 5), map(r.right + 5, r.bottom + 5));
    // The selection shows before the menu opens: its commands are enabled by it.
    WaitChanged(session, screen, frame->adjusted(-20, -20, 20, 20));
    EXPECT_TRUE(OpenMenu(session, main, "alt+n"));
    session.Tool("xdotool", {"key", "Up", "Up", "Return"});
    // The open-path bar shows once the editor has started.
    const QImage bar = Strip("mainuiopenpath.bmp");
    std::optional<QPoint> horizontal, open;
    QElapsedTimer waited;
    waited.start();
    do {
        QThread::msleep(300);
        screen = session.Shot();
        horizontal = FindButton(screen, bar, 2);
        open = FindButton(screen, bar, 6);
    } while (!(horizontal && open) && waited.elapsed() < 5000);
    frame = SettledPage(session, screen);
    horizontal = FindButton(screen, bar, 2);
    open = FindButton(screen, bar, 6);
    ASSERT_TRUE(frame);
    map = PageMap(*frame, fresh.m_PageRect);
    if (!horizontal || !open) screen.save("/tmp/quorel6-xvfb-openpath.png");
    ASSERT_TRUE(horizontal && open) << "no open-path bar";
    session.Click(*horizontal);
    const double y = (r.top + r.bottom) / 2;
    const QRect view = frame->adjusted(-20, -20, 20, 20);
    QImage before = session.Shot();
    session.Drag(map(r.left - 10, y), map(r.right + 10, y + 3)); // the band stays horizontal
    WaitChanged(session, before, view);
    before = session.Shot();
    session.Click(*open);
    WaitChanged(session, before, view);
    const auto select = FindButton(screen, Strip("mainuitools.bmp"), 0);
    ASSERT_TRUE(select);
    session.Click(*select);
    QThread::msleep(300);
    SaveAgain(session, main, file);
    const std::vector<int> opened = RingCounts(file);
    EXPECT_EQ(opened, std::vector<int>{2}) << "one element of two rings";
    if (opened != std::vector<int>{2}) session.Shot().save("/tmp/quorel6-xvfb-band-saved.png");
    // The window against a full repaint of the same drawing (Undo, then Redo).
    const QImage shown = ViewShot(session, *frame);
    session.Key(main, "ctrl+z");
    QThread::msleep(300);
    session.Key(main, "ctrl+y");
    QThread::msleep(300);
    const QImage repaint = ViewShot(session, *frame);
    const int differ = Differ(shown, repaint);
    EXPECT_EQ(differ, 0) << "the window against its full repaint";
    if (differ) shown.save("/tmp/quorel6-xvfb-band.png"), repaint.save("/tmp/quorel6-xvfb-band-repaint.png");
    // Edit/Undo brings the rectangle back.
    session.Key(main, "ctrl+z");
    QThread::msleep(300);
    const std::string undone = session.Dir("undone.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "F12", undone));
    QThread::msleep(300);
    std::vector<int> figures;
    EXPECT_EQ(RingCounts(undone, &figures), std::vector<int>{1});
    EXPECT_EQ(figures, std::vector<int>{4});
    session.Key(main, "alt+F4");
    EXPECT_TRUE(program->waitForFinished(10000));
}

TEST_F(PathsOnXvfb, AToolPathGroupPickedReversedAndSavedComesBackLast) {
    const std::string file = session.Dir("paths.kz6");
    const CDRect r = WriteDrawing(file, true);
    QProcess* program = session.Start({QString::fromStdString(file)});
    const QString main = session.WaitWindow("^Quorel6 - paths.kz6$");
    ASSERT_FALSE(main.isEmpty()) << program->readAll().toStdString();
    QImage screen = session.Shot();
    auto frame = SettledPage(session, screen);
    ASSERT_TRUE(frame);
    CQuorel6Doc fresh;
    PageMap map(*frame, fresh.m_PageRect);
    session.Drag(map(r.left - 5, r.top - 5), map(r.right + 5, r.bottom + 5));
    // The selection shows before the menu opens: its commands are enabled by it.
    WaitChanged(session, screen, frame->adjusted(-20, -20, 20, 20));
    EXPECT_TRUE(OpenMenu(session, main, "alt+n"));
    session.Tool("xdotool", {"key", "Up", "Return"}); // Edit Tool Paths
    // The node bar shows once the editor has started; the view is laid out anew beside it.
    const QImage node = Strip("mainuinode.bmp");
    QElapsedTimer started;
    started.start();
    do {
        QThread::msleep(300);
        screen = session.Shot();
    } while (!(FindButton(screen, node, 25) && FindButton(screen, node, 28)) && started.elapsed() < 5000);
    frame = SettledPage(session, screen);
    ASSERT_TRUE(frame);
    map = PageMap(*frame, fresh.m_PageRect);
    // A click on the middle of the second square's top side loads group 2; a click on its first
    // corner selects that knot; Reverse and Save from the node bar.
    const double s = (r.bottom - r.top) / 3;
    const double x = r.left + s * 2, top = r.top + s;
    const QRect view = frame->adjusted(-20, -20, 20, 20);
    QImage before = session.Shot();
    session.Click(map(x + s / 2, top));
    WaitChanged(session, before, view);
    before = session.Shot();
    session.Click(map(x, top));
    WaitChanged(session, before, view);
    screen = session.Shot();
    const auto reverse = FindButton(screen, node, 25), save = FindButton(screen, node, 28);
    if (!reverse || !save) screen.save("/tmp/quorel6-xvfb-paths.png");
    ASSERT_TRUE(reverse && save) << "no node bar";
    session.Click(*reverse);
    QThread::msleep(300);
    session.Click(*save);
    QThread::msleep(300);
    SaveAgain(session, main, file);
    // The record read back: the group 1 square as it was, then the group 2 square reversed.
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 1);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    doc.m_drawBook.GetGraveManager().GetGraveData(ids[0], records);
    ASSERT_EQ(records.GetSize(), 1);
    const tagGRAVEDATA& d = *records[0];
    ASSERT_EQ(d.ringPath.GetRingNumbers(), 2);
    ASSERT_EQ(d.arrPassKey.GetSize(), 2);
    EXPECT_EQ(d.arrPassKey[0], 1);
    EXPECT_EQ(d.arrPassKey[1], 2);
    EXPECT_NEAR(d.ringPath.GetFigure(0, 0).P0.x, r.left + s * 0.5, 1e-9);
    // Reversed: the square now leaves its first corner downwards instead of to the right.
    const tagFIGURE f = d.ringPath.GetFigure(1, 0);
    EXPECT_NEAR(f.P0.x, x, 1e-9);
    EXPECT_NEAR(f.P0.y, top, 1e-9);
    EXPECT_NEAR(f.P3.x, x, 1e-9);
    EXPECT_NEAR(f.P3.y, top + s, 1e-9);
    session.Key(main, "alt+F4");
    EXPECT_TRUE(program->waitForFinished(10000));
}

} // namespace
