// The host view shown on a real X server: XScreen.* starts Xvfb and runs XTyping.* of this
// program on it with the xcb platform. xdotool types Latin and Chinese text, Return, arrows and
// Shift+arrows into the view, a committed input-method string arrives as its GBK text, the caret
// stands where WM_SETCARETPOS put it, and a screenshot (ImageMagick's import) shows the view's
// bitmaps, and xclip reads a copied selection as the same text.
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include "drawbook/model/table.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/tests/caretfixture.h"
#include "drawbook/text/tests/hostview.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/xvfb.h"

namespace {

const char* const kChildFlag = "DRAWBOOK_TEXT_X_CHILD";

TEST(XScreen, TypingIntoTheHostViewOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool", "xclip"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString()
                     << " is not installed (apt-get install xvfb imagemagick xdotool xclip)";
    qttest::RunOnXvfb({kChildFlag, "XTyping.*:XTable.*", 5});
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "drawbook_text_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class XTyping : public CaretTest {
protected:
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by XScreen.*";
        CaretTest::SetUp();
        App();
        display = std::make_unique<platform::qt::Display>();
        host = std::make_unique<texthost::Host>(book.get());
        view = host->view.get();
        host->main.choice = Edit(8);
        Pump(100);
        widget = display->WidgetOf(view->m_hWnd);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 5000));
        Pump(100);
    }
    void TearDown() override {
        host.reset();
        display.reset();
        if (std::getenv(kChildFlag)) CaretTest::TearDown();
    }
    // The thread's messages handled (the display's events with them), then the idle work.
    void Pump(int ms = 30) {
        QElapsedTimer t;
        t.start();
        do {
            view ? view->Pump() : void();
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
            display->Refresh();
        } while (t.elapsed() < ms);
    }
    QByteArray Run(const QString& tool, const QStringList& args) {
        return qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }

    std::unique_ptr<platform::qt::Display> display;
    std::unique_ptr<texthost::Host> host;
    texthost::HostView* view = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(XTyping, KeysChineseTextAndAnInputMethodStringReachTheText) {
    const int block = Make("Sign", CDRect(20, 20, 200, 120), 0, 0, 8);
    view->FullRedraw();
    EDITINFO first = Before(block, 0);
    const CDRect box = words().GetWordOutRect(first.chunk, first.record, &first, nullptr);
    view->Click(CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    view->PostKey(VK_HOME);
    Pump(50);
    const QString win = QString::number(widget->winId());
    Run("xdotool", {"windowfocus", "--sync", win});
    Pump(100);
    Run("xdotool", {"type", "--delay", "30", "Hi "});
    Run("xdotool", {"key", "End"});
    Run("xdotool", {"type", "--delay", "60", "中文"});
    Pump(200);
    EXPECT_EQ(ChainGbk(words(), set->GetWordStartIndex(block)), "Hi Sign\xD6\xD0\xCE\xC4");
    Run("xdotool", {"key", "Home", "Right", "Right", "Return"});
    Pump(200);
    EXPECT_EQ(ChainGbk(words(), set->GetWordStartIndex(block)), "Hi\x0d Sign\xD6\xD0\xCE\xC4");
    // A committed input-method string arrives as its GBK bytes.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("字"));
    QCoreApplication::sendEvent(widget, &commit);
    Pump(200);
    EXPECT_EQ(ChainGbk(words(), set->GetWordStartIndex(block)), "Hi\x0d\xD7\xD6 Sign\xD6\xD0\xCE\xC4");
    // The caret stands where the last WM_SETCARETPOS put it.
    const platform::ui::CaretInfo caret = platform::ui::CurrentCaret();
    EXPECT_EQ(caret.owner, view->m_hWnd);
    const CPoint at = view->output.PPtoCP(view->caretPoint);
    EXPECT_EQ(caret.pos.x, at.x);
    EXPECT_EQ(caret.pos.y, at.y);
    // Shift+Left twice selects the two characters before the caret.
    Run("xdotool", {"key", "shift+Left", "shift+Left"});
    Pump(200);
    EXPECT_EQ(set->IsSelected(), 1);
    EXPECT_EQ(Index(block, set->GetSelEnd()) + 2, Index(block, set->GetSelStart()));
}

TEST_F(XTyping, TheScreenShowsTheViewsBitmaps) {
    const int block = Make("Sign \xD6\xD0\xCE\xC4", CDRect(20, 20, 200, 120), 0, 0, 8);
    view->FullRedraw();
    EDITINFO first = Before(block, 1);
    const CDRect box = words().GetWordOutRect(first.chunk, first.record, &first, nullptr);
    view->Click(CDPoint(box.left + (box.right - box.left) * 0.2, (box.top + box.bottom) / 2));
    Run("xdotool", {"windowfocus", "--sync", QString::number(widget->winId())});
    Run("xdotool", {"type", "--delay", "30", "ok"});
    Pump(200);
    EXPECT_EQ(ChainGbk(words(), set->GetWordStartIndex(block)), "Sokign \xD6\xD0\xCE\xC4");
    // The screen shows the view's bitmaps: the background with the text combined into it.
    const QString file = QDir::tempPath() + "/drawbook_text_screen_" +
                         QString::number(QCoreApplication::applicationPid()) + ".png";
    ::HideCaret(view->m_hWnd);
    Pump(100);
    Run("import", {"-window", "root", file});
    QImage screen(file);
    QFile::remove(file);
    ASSERT_FALSE(screen.isNull());
    POINT o{0, 0};
    ::ClientToScreen(view->m_hWnd, &o);
    texthost::Bitmap shown(texthost::HostView::kWidth, texthost::HostView::kHeight);
    view->OnDraw(&shown.dc);
    int differing = 0;
    const std::vector<COLORREF> expected = shown.Pixels();
    for (int y = 0; y < texthost::HostView::kHeight; ++y)
        for (int x = 0; x < texthost::HostView::kWidth; ++x) {
            const QRgb p = screen.pixel(o.x + x, o.y + y);
            const COLORREF e = expected[size_t(y) * texthost::HostView::kWidth + size_t(x)];
            differing += RGB(qRed(p), qGreen(p), qBlue(p)) != e;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(XTyping, XclipReadsTheCopiedSelectionAsTheSameText) {
    const int block = Make("Sign \xD6\xD0\xCE\xC4\x0dok", CDRect(20, 20, 200, 120), 0, 0, 8);
    view->FullRedraw();
    set->SetActive(1);
    set->SetSelected(1);
    set->SetBlockAllSelect(block);
    CTextSet clip(nullptr);
    set->CopySelWordTo(&clip);
    Pump(100);
    EXPECT_EQ(Run("xclip", {"-o", "-selection", "clipboard"}), QByteArray("Sign 中文\r\nok"));
}

// A table of 3 rows and 4 columns of 30 x 15 at (20, 20) on page 0, in the host view at scale 2
// (a drawing unit is two pixels), the view handing mouse events to the table set.
class XTable : public XTyping {
protected:
    void SetUp() override {
        XTyping::SetUp();
        if (!view) return;
        table = AddTable(*book);
        view->tableMode = true;
        view->FullRedraw();
        Pump(50);
        ::ClientToScreen(view->m_hWnd, &origin);
    }
    static int AddTable(CDrawBook& drawing) {
        CTableSet* tables = drawing.GetTableSet();
        CDPoint at(20, 20);
        CDSize cell(30, 15);
        const int index = tables->AddAnTable(at, cell, 3, 4, 0.0, 0);
        drawing.AddAnEle(drawing.GetTableSetIndex(), index, 0);
        tables->SetActiveTypeID(index);
        return index;
    }
    CTable* Table(CDrawBook& drawing) { return drawing.GetTableSet()->GetTable(table); }
    // The columns' widths and the rows' heights.
    static std::vector<double> Grid(CTable* t) {
        std::vector<double> g;
        for (int c = 0; c < t->GetTableCols(); ++c)
            g.push_back(t->GetColWidth(c));
        for (int r = 0; r < t->GetTableRows(); ++r)
            g.push_back(t->GetRowHeight(r));
        return g;
    }
    QString X(int px) { return QString::number(origin.x + px); }
    QString Y(int px) { return QString::number(origin.y + px); }
    // Pixels of the screen that differ from the view's bitmaps, in the view's column x.
    int OffInColumn(int x) {
        const QString file = QDir::tempPath() + "/drawbook_table_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        Run("import", {"-window", "root", file});
        QImage screen(file);
        QFile::remove(file);
        if (screen.isNull()) return -1;
        texthost::Bitmap shown(texthost::HostView::kWidth, texthost::HostView::kHeight);
        view->OnDraw(&shown.dc);
        const std::vector<COLORREF> expected = shown.Pixels();
        int n = 0;
        for (int y = 0; y < texthost::HostView::kHeight; ++y) {
            const QRgb p = screen.pixel(origin.x + x, origin.y + y);
            n += RGB(qRed(p), qGreen(p), qBlue(p)) !=
                 expected[size_t(y) * texthost::HostView::kWidth + size_t(x)];
        }
        return n;
    }

    int table = -1;
    POINT origin{0, 0};
};

// The second vertical line (x = 50, pixel 100) dragged in row 1 (y = 42.5, pixel 85) by 10 to
// pixel 120, with no key,
// Shift, Ctrl and F2 held on the X server: the grid becomes what the same drag gives when the
// table set is called directly with those keys; the dashed line shows during the drag only, and
// the release asks the view for a full redraw.
TEST_F(XTable, LineDragsWithAndWithoutShiftCtrlAndF2) {
    struct Case {
        const char* key; // held on the X server, or null
        UINT flags;      // the same for the direct call
        bool f2;
    };
    const Case cases[] = {
        {nullptr, 0, false}, {"shift", MK_SHIFT, false}, {"ctrl", MK_CONTROL, false}, {"F2", 0, true}};
    const QString win = QString::number(widget->winId());
    Run("xdotool", {"windowfocus", "--sync", win});
    std::vector<std::vector<double>> grids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "no key");
        // The expected grid: a fresh drawing, the table set called directly.
        CDrawBook ref;
        AddTable(ref);
        CTableSet* refTables = ref.GetTableSet();
        {
            CDPoint from(50, 42.5), to(60, 42.5);
            if (c.f2) platform::ui::PostInputMessage(view->m_hWnd, WM_KEYDOWN, VK_F2, 0);
            MSG m;
            while (::PeekMessage(&m, view->m_hWnd, 0, 0, PM_REMOVE)) {
            }
            refTables->OnLButtonDown(nullptr, &view->output, MK_LBUTTON | c.flags, from, 0);
            refTables->OnMouseMove(nullptr, &view->output, MK_LBUTTON | c.flags, to, 0);
            refTables->OnLButtonUp(nullptr, &view->output, c.flags, to, 0);
            if (c.f2) platform::ui::PostInputMessage(view->m_hWnd, WM_KEYUP, VK_F2, 0);
            while (::PeekMessage(&m, view->m_hWnd, 0, 0, PM_REMOVE)) {
            }
        }
        const std::vector<double> expected = Grid(refTables->GetTable(table));
        EXPECT_NE(expected, (std::vector<double>{30, 30, 30, 30, 15, 15, 15})); // the drag changes it
        // The same drag on the X server, on a fresh table.
        book->GetTableSet()->RemoveEle(table);
        CWordArray ids;
        book->GetAllEleID(ids, 0);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            book->RemoveOnlyEle(ids[k]);
        table = AddTable(*book);
        view->FullRedraw();
        Pump(50);
        const int redraws = view->CountOf(WM_ALLREDRAW);
        if (c.key) Run("xdotool", {"keydown", c.key});
        Run("xdotool", {"mousemove", X(100), Y(85)});
        Run("xdotool", {"mousedown", "1"});
        Run("xdotool", {"mousemove", X(110), Y(85)});
        Run("xdotool", {"mousemove", X(120), Y(85)});
        Pump(150);
        EXPECT_GT(OffInColumn(120), 20) << "the dashed line shows at the pointer";
        Run("xdotool", {"mouseup", "1"});
        if (c.key) Run("xdotool", {"keyup", c.key});
        Pump(150);
        EXPECT_EQ(view->CountOf(WM_ALLREDRAW), redraws + 1);
        EXPECT_EQ(Grid(Table(*book)), expected);
        grids.push_back(Grid(Table(*book)));
        EXPECT_EQ(OffInColumn(120), 0) << "no line is left after the release";
        EXPECT_EQ(OffInColumn(100), 0);
    }
    // Each key gives its own kind of move.
    ASSERT_EQ(grids.size(), 4u);
    EXPECT_NE(grids[0], grids[1]);
    EXPECT_NE(grids[0], grids[2]);
    EXPECT_NE(grids[1], grids[2]);
}

// A press at 30 % of cell (1, 0) and a drag to cell (3, 2) select the cells between; a click in
// cell (2, 1) in text mode and GBK typing make the cell's text.
TEST_F(XTable, ADragSelectsAcrossCellsAndTypingGoesIntoAClickedCell) {
    Run("xdotool", {"windowfocus", "--sync", QString::number(widget->winId())});
    Run("xdotool", {"mousemove", X(118), Y(55)});
    Run("xdotool", {"mousedown", "1"});
    Run("xdotool", {"mousemove", X(180), Y(85)});
    Run("xdotool", {"mousemove", X(250), Y(115)});
    Run("xdotool", {"mouseup", "1"});
    Pump(150);
    const tagRECT sel = Table(*book)->m_rcSelect;
    EXPECT_EQ(sel.left, 1);
    EXPECT_EQ(sel.top, 0);
    EXPECT_EQ(sel.right, 3);
    EXPECT_EQ(sel.bottom, 2);

    view->tableMode = false;
    Run("xdotool", {"mousemove", X(190), Y(85)});
    Run("xdotool", {"click", "1"});
    Pump(100);
    Run("xdotool", {"type", "--delay", "60", "中文"});
    Pump(200);
    const int block = book->GetTableSet()->GetRelTextID(table, 1, 2);
    ASSERT_TRUE(set->IsBlock(block));
    EXPECT_EQ(ChainGbk(words(), set->GetWordStartIndex(block)), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(book->GetTableSet()->GetRelTextID(table, 1, 1), -1);
}

} // namespace
