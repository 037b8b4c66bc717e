// The arrangement entries, direction and spread codes over every shape and entry, the character
// size that fills a border, and the list's pictures against the same drawing made by hand.
#include <cstring>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/textarrange.h"
#include "drawbook/model/elerecords.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontsystem.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/wnd.h"

namespace {

// The third text is two double-byte characters and two single ones: four characters in six bytes.
// Its literal is split because C and D are hex digits and would otherwise be read as part of the
// escape before them.
const char* const kTexts[] = {"AB", "ABC",
                              "\xB0\xA1\xB0\xA2"
                              "CD",
                              "ABCDE"}; // 2, 3, 4, 5 characters

// The length of the text matters for shape 7 alone, where three or four characters give six
// entries and other lengths two. Shapes 0 and 11 offer none.
TEST(TextArrange, EntriesPerShapeAndText) {
    // Rows: shape 0 to 11; columns: the texts above.
    const int want[12][4] = {{0, 0, 0, 0}, {4, 4, 4, 4}, {4, 4, 4, 4}, {2, 2, 2, 2},
                             {2, 2, 2, 2}, {4, 4, 4, 4}, {4, 4, 4, 4}, {2, 6, 6, 2},
                             {6, 6, 6, 6}, {4, 4, 4, 4}, {4, 4, 4, 4}, {0, 0, 0, 0}};
    for (int shape = 0; shape < 12; ++shape)
        for (int t = 0; t < 4; ++t) {
            // The list never gets a window here, since the number of entries follows from the
            // shape and text alone.
            CTextArrangeListBox list;
            CString text(kTexts[t]);
            list.SetBorderType(shape);
            list.SetArrangeText(text);
            EXPECT_EQ(list.GetItemNumbers(), want[shape][t]) << "shape " << shape << " text " << t;
        }
}

TEST(TextArrange, DirectionSpreadAndRotateOverEveryShapeAndEntry) {
    // Entries 0 to 6 (6 is never offered); shape 7 with a short text (3 characters) and a long one.
    const int adv[12][7] = {{0, 0, 0, 0, 0, 0, 0},   {16, 16, 0, 3, 0, 0, 0}, {16, 16, 0, 3, 0, 0, 0},
                            {0, 3, 0, 0, 0, 0, 0},   {0, 3, 0, 0, 0, 0, 0},   {16, 16, 0, 3, 0, 0, 0},
                            {16, 16, 0, 3, 0, 0, 0}, {0, 2, 1, 3, 0, 3, 0},   {16, 16, 16, 16, 0, 3, 0},
                            {16, 16, 0, 3, 0, 0, 0}, {16, 16, 0, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};
    const int spread[12][7] = {{2, 2, 2, 2, 2, 2, 2}, {2, 3, 3, 3, 3, 3, 3}, {2, 3, 3, 3, 3, 3, 3},
                               {2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2}, {4, 5, 5, 5, 5, 5, 5},
                               {2, 3, 3, 3, 3, 3, 3}, {2, 2, 2, 2, 2, 2, 2}, {4, 2, 5, 3, 2, 2, 2},
                               {4, 5, 2, 2, 2, 2, 2}, {4, 5, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2}};
    // One value per shape, because the rotate style is the same for each entry.
    const int rotate[12] = {0, 1, 1, 3, 4, 0, 1, 7, 0, 0, 0, 11};
    CString three("ABC"), five("ABCDE");
    for (int shape = 0; shape < 12; ++shape)
        for (int e = 0; e < 7; ++e) {
            EXPECT_EQ(GetTextAdvDrct(shape, e, three), adv[shape][e]) << shape << "/" << e;
            EXPECT_EQ(GetCurveSpreadStyle(shape, e), spread[shape][e]) << shape << "/" << e;
            EXPECT_EQ(GetCurveRotateStyle(shape, e), rotate[shape]) << shape << "/" << e;
            // With five characters shape 7 falls back to 3 on entry 1 and 0 elsewhere. For the
            // other shapes the text makes no difference.
            const int longWant = shape == 7 ? (e == 1 ? 3 : 0) : adv[shape][e];
            EXPECT_EQ(GetTextAdvDrct(shape, e, five), longWant) << shape << "/" << e << " five";
        }
    CString four("\xB0\xA1"
                 "BCD");
    // The text is four characters in five bytes. Counted in bytes it would be a long text and give
    // 0, so the 1 shows that characters are counted.
    EXPECT_EQ(GetTextAdvDrct(7, 2, four), 1);
    // A shape outside the table gives 0.
    EXPECT_EQ(GetTextAdvDrct(-1, 0, three), 0);
}

// Selections need a real list box, so SetUp creates one inside a popup parent. The parent is
// declared before the list, so the list is destroyed first.
class ArrangeList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 100, 400, nullptr, nullptr));
        ASSERT_TRUE(
            list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 80, 300), &parent, 1));
    }
    // Shape and text must be set before the loop, because GetItemNumbers depends on both. Clearing
    // the list first lets a test call this again for another shape. The items are empty strings,
    // as the list draws by index.
    void Fill(int shape, const char* text) {
        CString t(text);
        list.SetBorderType(shape);
        list.SetArrangeText(t);
        list.ResetContent();
        for (int i = 0; i < list.GetItemNumbers(); ++i)
            list.AddString("");
    }
    CWnd parent;
    CTextArrangeListBox list;
};

TEST_F(ArrangeList, TitleModeAndShowByShapeAndSelection) {
    // shape, selection, shown, mode
    const int rows[][4] = {{1, 0, 1, 0}, {1, 1, 1, 0}, {1, 2, 1, 1}, {2, 3, 1, 1}, {3, 0, 1, 1},
                           {4, 1, 1, 1}, {5, 1, 1, 2}, {5, 2, 1, 1}, {6, 0, 1, 2}, {6, 3, 1, 1},
                           {7, 0, 0, 1}, {8, 3, 1, 2}, {8, 4, 1, 1}, {9, 1, 1, 2}, {10, 2, 1, 1},
                           {0, 0, 0, 0}, {11, 0, 0, 0}};
    for (const auto& r : rows) {
        // Shapes 0 and 11 have no entries, so SetCurSel would find nothing to select. The list is
        // filled as for shape 1, and the real shape is set on the next line.
        Fill(r[0] == 0 || r[0] == 11 ? 1 : r[0], "ABCD");
        list.SetBorderType(r[0]);
        list.SetCurSel(r[1]);
        CString title("unchanged");
        // Starts at -1 because the mode must be written even when no title is shown: shape 7 gives
        // mode 1 with the title hidden.
        int mode = -1;
        EXPECT_EQ(list.GetShowTitle(title, mode) != 0, r[2] != 0) << r[0] << "/" << r[1];
        EXPECT_EQ(mode, r[3]) << r[0] << "/" << r[1];
    }
}

TEST_F(ArrangeList, TheCapChoiceIsOfferedForThreeCharactersInASquareOnEntriesBelowFour) {
    // Shape 7 with three or four characters has six entries, so this loop covers each selection.
    // The four-character text shows that entry and shape alone are not enough.
    for (int sel = 0; sel < 6; ++sel) {
        Fill(7, "ABC");
        list.SetCurSel(sel);
        EXPECT_EQ(list.IsShowCapSlct() != 0, sel < 4) << sel;
        Fill(7, "ABCD");
        list.SetCurSel(sel);
        EXPECT_FALSE(list.IsShowCapSlct()) << sel;
    }
    // Three characters in another shape don't bring up the choice either.
    Fill(1, "ABC");
    list.SetCurSel(0);
    EXPECT_FALSE(list.IsShowCapSlct());
}

TEST_F(ArrangeList, ItsOwnMeasureIsSixtyFourSquare) {
    MEASUREITEMSTRUCT m{};
    list.MeasureItem(&m);
    EXPECT_EQ(m.itemWidth, 64u);
    EXPECT_EQ(m.itemHeight, 64u);
}

// Each case gives the characters, then how many are double-byte and how many single. A lead byte
// with nothing after it counts as one double-byte character, so A followed by a lone lead byte is
// two characters, one of each kind.
TEST(TextArrange, CharacterCountsAndALoneTrailingLeadByte) {
    struct Case {
        const char* text;
        int n, d, s;
    } cases[] = {{"", 0, 0, 0},
                 {"AB", 2, 0, 2},
                 {"\xB0\xA1"
                  "A",
                  2, 1, 1},
                 {"A\xB0", 2, 1, 1},
                 {"\xB0\xA1\xB0", 2, 2, 0}};
    for (const auto& c : cases) {
        CString t(c.text);
        // Both counts start at 7, so the empty text must set them to 0 and can't just leave them.
        int d = 7, s = 7;
        EXPECT_EQ(GetTextNumber(t), c.n) << c.text;
        EXPECT_EQ(GetTextNumber(t, d, s), c.n) << c.text;
        EXPECT_EQ(d, c.d) << c.text;
        EXPECT_EQ(s, c.s) << c.text;
    }
}

// An inner distance of 2 on each side leaves 96 by 36 of the 100 by 40 border. A row divides the
// width by N and a column divides the height, where N counts a double-byte character as 1 and a
// single-byte one as a half.
TEST(TextArrange, CharacterSizeFillsTheBorder) {
    tagBORDERPARA b{};
    b.nType = 3;
    b.dWidth = 100;
    b.dHeight = 40;
    b.dInnerDist = 2;
    CString text("AB\xB0\xA1"); // N = 1 + 2 / 2 = 2
    // Three single-byte characters make N = 1.5 and a width of 96 / 1.5 = 64. In shape 7 the same
    // text takes half of each side instead, 48 by 18.
    struct Case {
        int shape, dir, entry, setW, setH;
        const char* text;
        double w, h;
    } cases[] = {
        {3, 0, 0, 1, 1, "AB\xB0\xA1", 48, 36},   // rows: width shared, full height
        {3, 2, 0, 1, 1, "AB\xB0\xA1", 48, 36},   // right to left is a row too
        {3, 3, 1, 1, 1, "AB\xB0\xA1", 96, 18},   // columns: full width, height shared
        {3, 1, 1, 0, 1, "AB\xB0\xA1", 5, 18},    // width not set keeps the caller's
        {3, 0, 0, 1, 0, "AB\xB0\xA1", 48, 7},    // height not set keeps the caller's
        {3, 0, 0, 1, 1, "ABC", 64, 36},          // N = 1.5
        {7, 0, 0, 1, 1, "ABC", 48, 18},          // square, 3 characters, set height 1: halves
        {7, 0, 3, 1, 2, "ABCD", 5, 5},           // set height not 1: the smaller of the two
        {7, 0, 4, 1, 1, "ABCD", 48, 36},         // entry 4 is a plain row (N = 2)
        {7, 0, 0, 1, 1, "ABCDE", 96.0 / 2.5, 36} // five characters are a plain row
    };
    for (const auto& c : cases) {
        // Each case changes the shape on its own copy, so b stays as set up above.
        tagBORDERPARA border = b;
        border.nType = c.shape;
        CString t(c.text);
        // The sizes go in as well as out. The caller's 5 and 7 differ from each other, so a side
        // that is kept can be recognised, as in 48 by 7.
        double w = 5, h = 7;
        GetTextSize(w, h, border, c.dir, c.entry, c.setW, c.setH, t);
        EXPECT_DOUBLE_EQ(w, c.w) << c.shape << " " << c.dir << " " << c.entry << " " << c.text;
        EXPECT_DOUBLE_EQ(h, c.h) << c.shape << " " << c.dir << " " << c.entry << " " << c.text;
    }
    // With no characters N would be 0 and there is nothing to divide by, so both sizes stay as the
    // caller set them.
    CString empty;
    double w = 5, h = 7;
    GetTextSize(w, h, b, 0, 0, 1, 1, empty);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 7);
}

// The pictures: the list's drawing and a drawing of the same marks at hand-worked coordinates.
class ArrangePictures : public ::testing::Test {
protected:
    QImage Blank() {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(qRgb(255, 255, 255));
        return img;
    }
    // Calls DrawItem directly with a hand-filled struct, so no window is needed. The list draws
    // through the DC into img, which is then returned.
    QImage Listed(int shape, const char* text, int item, bool selected, int cap = 0) {
        QImage img = Blank();
        CDC dc;
        dc.AttachSurface(&img);
        CTextArrangeListBox list;
        CString t(text);
        list.SetBorderType(shape);
        list.SetArrangeText(t);
        list.SetCapMode(cap);
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_LISTBOX;
        di.itemID = UINT(item);
        di.itemState = selected ? ODS_SELECTED : 0;
        di.hDC = dc.GetSafeHdc();
        // The item fills the picture from (0, 0), so the coordinates worked out in the tests are
        // also the list's own.
        di.rcItem = CRect(0, 0, 64, 64);
        list.DrawItem(&di);
        return img;
    }
};

// A white picture with a DC ready to draw on it, using the same pen as the list. The DC holds the
// address of img, so img is declared first and a Hand must stay where it was made. The hollow
// brush and transparent text background leave the area inside a shape untouched.
struct Hand {
    QImage img;
    CDC dc;
    CPen pen;
    explicit Hand(COLORREF c) : img(64, 64, QImage::Format_RGB32) {
        img.fill(qRgb(255, 255, 255));
        dc.AttachSurface(&img);
        pen.CreatePen(PS_SOLID, 3, c);
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetTextColor(c);
        dc.SetBkMode(TRANSPARENT);
    }
    void Line(int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    }
};

TEST_F(ArrangePictures, OutlinesAndMarksAtWorkedCoordinates) {
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
    { // circle, row: inset 4 gives 56 wide, centre (32, 32), W/3 = 18
        Hand h(blue);
        h.dc.Ellipse(4, 4, 60, 60);
        h.Line(14, 32, 50, 32);
        EXPECT_EQ(Listed(1, "AB", 2, false), h.img);
    }
    { // circle, upper arc, selected in red
        Hand h(red);
        h.dc.Ellipse(4, 4, 60, 60);
        // The arc lies 8 inside the outline. Its start and end points are 56 to the right and left
        // of the centre (32, 32) and only give directions. GDI draws counter-clockwise from start
        // to end, which is the upper half.
        h.dc.Arc(12, 12, 52, 52, 88, 32, -24, 32);
        EXPECT_EQ(Listed(2, "AB", 0, true), h.img);
    }
    { // rectangle: inset 4 then 56 / 6 = 9 at top and bottom; column cy +- 38/3
        Hand h(blue);
        // The top is 4 + 9 = 13 and the bottom 60 - 9 = 51, so the rectangle is 38 high. The
        // column mark reaches 38 / 3 = 12 each way, from 20 to 44.
        h.dc.Rectangle(4, 13, 60, 51);
        h.Line(32, 32 - 12, 32, 32 + 12);
        EXPECT_EQ(Listed(3, "AB", 1, false), h.img);
    }
    { // diamond and its upper-right edge on the entry inset by 8
        Hand h(blue);
        POINT d[4] = {{32, 0}, {64, 32}, {32, 64}, {0, 32}};
        h.dc.Polygon(d, 4);
        // Inset by 8, the diamond's top corner is (32, 8) and its right corner (56, 32), and the
        // mark joins the two.
        h.Line(32, 8, 56, 32);
        EXPECT_EQ(Listed(8, "AB", 1, false), h.img);
    }
    { // triangle down, its row at cy - H/3 with the entry inset by 12 (40 wide)
        Hand h(blue);
        POINT t[3] = {{0, 0}, {64, 0}, {32, 64}};
        h.dc.Polygon(t, 3);
        // 40 / 3 is 13 in whole numbers, so the row runs from x = 19 to x = 45 at y = 19.
        h.Line(32 - 13, 32 - 13, 32 + 13, 32 - 13);
        EXPECT_EQ(Listed(10, "AB", 2, false), h.img);
    }
    { // square with a long text, column down the middle
        Hand h(blue);
        h.dc.Rectangle(0, 0, 64, 64);
        // The outline fills the whole item, while the mark keeps 4 clear at the top and bottom.
        h.Line(32, 4, 32, 60);
        EXPECT_EQ(Listed(7, "ABCDE", 1, false), h.img);
    }
    // no border draws nothing
    EXPECT_EQ(Listed(0, "AB", 0, false), Blank());
    EXPECT_EQ(Listed(11, "AB", 0, false), Blank());
}

TEST_F(ArrangePictures, CharactersInASquare) {
    LOGFONTA base{};
    // The hand drawing starts from the icon title font and changes its height and width alone, so
    // the typeface agrees with the list's.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof base, &base, 0));
    // A positive height asks for the full cell height and a negative one for the character height,
    // so the sign changes the size of the glyphs. The old font is selected back before f is
    // destroyed, so the DC isn't left with a deleted font.
    auto put = [&](Hand& h, const char* s, int x, int y, int height, int width) {
        LOGFONTA lf = base;
        lf.lfHeight = height;
        lf.lfWidth = width;
        CFont f;
        f.CreateFontIndirect(&lf);
        CFont* old = h.dc.SelectObject(&f);
        h.dc.TextOut(x, y, CString(s));
        h.dc.SelectObject(old);
    };
    const COLORREF blue = RGB(0, 0, 255);
    { // three characters, last large, entry 3: W = H = 56, left = top = 4, mx = my = 32
        Hand h(blue);
        h.dc.Rectangle(0, 0, 64, 64);
        // A and B share the right half, one above the other and 56 / 2 = 28 high. C takes the full
        // 56 on the left.
        put(h, "A", 32, 4, 28, 14);
        put(h, "B", 32, 32, 28, 14);
        put(h, "C", 4, 4, 56, 14);
        EXPECT_EQ(Listed(7, "ABC", 3, false, 1), h.img);
        EXPECT_NE(Listed(7, "ABC", 3, false, 0), h.img); // the cap mode moves the large character
        // The frame without characters. If no text were drawn at all, the comparison above would
        // still pass, and this one would catch it.
        Hand frame(blue);
        frame.dc.Rectangle(0, 0, 64, 64);
        EXPECT_NE(h.img, frame.img); // the characters drew something
    }
    { // three characters, first large, entry 0
        Hand h(blue);
        h.dc.Rectangle(0, 0, 64, 64);
        // The large A is 28 wide against 14 for the others and fills the top row. B and C stand
        // side by side below it, from y = 32.
        put(h, "A", 4, 4, 28, 28);
        put(h, "B", 4, 32, 28, 14);
        put(h, "C", 32, 32, 28, 14);
        EXPECT_EQ(Listed(7, "ABC", 0, false, 0), h.img);
    }
    { // four characters, entry 3, character heights
        Hand h(blue);
        h.dc.Rectangle(0, 0, 64, 64);
        // Entry 3 reads in columns from the right: A above B on the right, then C above D on the
        // left.
        put(h, "C", 4, 4, -28, 14);
        put(h, "A", 32, 4, -28, 14);
        put(h, "D", 4, 32, -28, 14);
        put(h, "B", 32, 32, -28, 14);
        EXPECT_EQ(Listed(7, "ABCD", 3, false), h.img);
    }
    { // four in a column
        Hand h(blue);
        h.dc.Rectangle(0, 0, 64, 64);
        const char* c[4] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            put(h, c[i], 4, 4 + i * 14, -14, 28);
        EXPECT_EQ(Listed(7, "ABCD", 5, false), h.img);
    }
}

} // namespace
