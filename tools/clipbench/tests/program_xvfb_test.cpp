// clipbench as the user meets it: started from the laid-out program folder as a process on
// Xvfb with a drawing file, driven with xdotool and seen through screenshots (kept in
// build/<preset>/tests/clipbench-shots). Only the session helpers of the main program's tests are
// used here (this file includes none of clipbench's own classes).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "drawbook/model/docbody.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "quorel6/shell/docheader.h"
#include "tools/clipbench/tests/drawingfile.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::xvfb;

namespace {

// A file put back as it was (or removed, when there was none) at the end of the scope.
struct KeptFile {
    explicit KeptFile(std::string p) : path(std::move(p)) {
        std::ifstream in(path, std::ios::binary);
        had = bool(in);
        if (had) bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~KeptFile() {
        if (had)
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        else
            std::filesystem::remove(path);
    }
    std::string path, bytes;
    bool had = false;
};

// A drawing file as the main program writes it, with one rectangle.
std::string DrawingWithARectangle() {
    CSingleEleDoc src;
    src.m_PageRect = CDRect(0, 0, 100, 140);
    CRingArray rings;
    rings.AddRectangle(CDPoint(10, 10), CDPoint(40, 30), 0);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{};
    src.m_drawBook.AddAnEle(src.m_drawBook.GetGraphSetIndex(),
                            src.m_drawBook.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
    return cliptest::DrawingFileBytes(src);
}

QImage Strip(const char* path) {
    return QImage(QString::fromStdString(std::string(SUITE_SOURCE_DIR) + "/" + path));
}

// Dark pixels inside the rectangle.
int Ink(const QImage& s, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(s.pixel(x, y)) < 100;
    return n;
}

class ClipbenchOnXvfb : public ProgramOnXvfb {
protected:
    QImage Shot(const char* name) {
        QThread::msleep(700);
        const QImage s = session.Shot();
        QDir().mkpath(CLIPBENCH_SHOTS);
        s.save(QString(CLIPBENCH_SHOTS) + "/" + name + ".png");
        return s;
    }
    void Keys(const QString& keys) {
        session.Tool("xdotool", {"key", "--clearmodifiers", keys});
        QThread::msleep(300);
    }
    // The windows whose name matches (dialogs the program should not open).
    bool AnyWindow(const QString& regex) {
        return !session.Tool("xdotool", {"search", "--onlyvisible", "--name", regex}).trimmed().isEmpty();
    }
};

} // namespace

TEST_F(ClipbenchOnXvfb, EditsAnOpenedDrawingWithToolsAndKeysAndLeavesItsFileUnchanged) {
    // clipbench keeps the page of its last drawing in the program folder's settings, which the
    // main program reads too: they are put back, so that the other programs' runs meet their own.
    const KeptFile settings(QFileInfo(CLIPBENCH_PROGRAM).absolutePath().toStdString() +
                            "/English/quorel6.ini");
    const std::string file = session.Dir("a.kz6");
    const std::string bytes = DrawingWithARectangle();
    WriteWhole(file, bytes);
    QProcess* p = session.StartProgram(CLIPBENCH_PROGRAM, {QString::fromStdString(file)});
    const QString main = session.WaitWindow("^图库编辑");
    ASSERT_FALSE(main.isEmpty()) << p->readAll().toStdString();
    EXPECT_TRUE(session.Name(main).contains("a.kz6")) << session.Name(main).toStdString();
    const QImage start = Shot("start");
    const QImage zoom = Strip("suite/English/commonuizoombar.bmp");
    const QImage node = Strip("suite/English/commonuinodebar.bmp");
    const QImage tools = Strip("tools/clipbench/res/clipbench_tb143.bmp");
    EXPECT_TRUE(FindButton(start, zoom, 0)) << "the zoom bar is shown";
    EXPECT_FALSE(FindButton(start, node, 0)) << "the node bar is hidden";
    const std::optional<QRect> found = FindPage(start);
    ASSERT_TRUE(found) << "no page on the screen";
    const QRect page = *found;
    // The rulers: tick marks in the strip above the page's view.
    EXPECT_GT(Ink(start, QRect(page.left(), page.top() - 40, page.width(), 25)), 10);
    const std::optional<QPoint> select = FindButton(start, tools, 0);
    const std::optional<QPoint> nodeEdit = FindButton(start, tools, 1);
    ASSERT_TRUE(select && nodeEdit);

    // A rectangle drawn with the Graph menu's rectangle tool.
    const int before = Ink(start, page);
    // The Graph menu opens with its first item marked; the rectangle is the fourth.
    session.Key(main, "alt+g");
    QThread::msleep(1000);
    for (const char* k : {"Down", "Down", "Down", "Return"})
        Keys(k);
    const QPoint a(page.left() + page.width() / 5, page.top() + page.height() * 3 / 5);
    const QPoint b(page.left() + page.width() * 3 / 5, page.top() + page.height() * 4 / 5);
    session.Drag(a, b);
    const QImage drawn = Shot("drawn");
    EXPECT_GT(Ink(drawn, page), before + 50) << "no rectangle was drawn";

    // Selected, moved by the arrow keys, and the move undone.
    session.Click(*select);
    session.Click(QPoint(a.x(), (a.y() + b.y()) / 2));
    const QImage selected = Shot("selected");
    Keys("Right");
    Keys("Right");
    Keys("Right");
    Keys("Down");
    const QImage moved = Shot("moved");
    EXPECT_NE(moved.copy(page), selected.copy(page)) << "the arrows moved nothing";
    Keys("ctrl+z");
    const QImage undone = Shot("undone");
    EXPECT_NE(undone.copy(page), moved.copy(page)) << "undo changed nothing";

    // Both rectangles selected by a band, combined, then split.
    session.Drag(QPoint(page.left() - 10, page.top() - 10), QPoint(page.right() + 5, page.bottom() + 5));
    Keys("ctrl+e");
    Shot("combined");
    Keys("ctrl+b");
    const QImage split = Shot("split");
    EXPECT_GT(Ink(split, page), before + 50);

    // Node editing on a selected element shows the node bar.
    session.Click(*select);
    session.Click(QPoint(a.x(), (a.y() + b.y()) / 2));
    session.Click(*nodeEdit);
    const QImage nodes = Shot("nodes");
    // The bar takes the frame's left side (its buttons show disabled until nodes are picked).
    const std::optional<QRect> shifted = FindPage(nodes);
    ASSERT_TRUE(shifted);
    EXPECT_GE(shifted->left(), page.left() + 20) << "the node bar did not show";
    if (const std::optional<QPoint> back = FindButton(nodes, tools, 0)) session.Click(*back);

    // Ctrl+S and closing ask nothing and leave the file as it was.
    session.Key(main, "ctrl+s");
    QThread::msleep(1000);
    EXPECT_FALSE(AnyWindow("另存为|Save|保存")) << "a save dialog opened";
    EXPECT_EQ(ReadWhole(file), bytes);
    Shot("end");
    session.Key(main, "alt+F4");
    EXPECT_TRUE(Ends(p, 15000)) << "closing asked something or hung";
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    EXPECT_EQ(ReadWhole(file), bytes);
}
