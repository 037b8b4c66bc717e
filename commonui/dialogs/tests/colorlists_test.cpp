// The owner-drawn lists drawn into memory surfaces and compared with drawings made with plain
// calls at coordinates worked out by hand; the dash runs of the line styles; the colour list's
// tooltip.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/colorlists.h"
#include "commonui/dialogs/tests/pictures.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

using dlgpictures::Differences;
using dlgpictures::Draw;

// The runs [start, end) of pixels of that colour on row y.
std::vector<std::pair<int, int>> Runs(const QImage& img, int y, QRgb colour) {
    // Scans left to right, so runs come out sorted and never touch each other. A row without the
    // colour gives an empty list.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < img.width(); ++x) {
        if (img.pixel(x, y) != colour) continue;
        // The end of a run is exclusive, so a pixel that touches the last run has x equal to that
        // end. Pixels 3, 4 and 7 give {3, 5} and {7, 8}.
        if (!runs.empty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

// Builds by hand what a list would send for one item. The handle is only borrowed, so the CDC must
// outlive the struct, and the fields not set here stay zero.
DRAWITEMSTRUCT Item(CDC& dc, const RECT& r, UINT id, UINT state = 0, ULONG_PTR data = 0) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = r;
    dis.itemData = data;
    return dis;
}

// The null brush leaves the inside untouched, so an outline can be drawn over finished content. As
// in GDI, the right and bottom edges are exclusive: {0, 0, 48, 18} marks columns 0 and 47 and rows
// 0 and 17.
void PlainOutline(CDC& dc, const RECT& r, COLORREF c) {
    CPen pen(PS_SOLID, 1, c);
    CPen* old = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&r);
    // The pen is a local, so it has to be out of the device context before it is destroyed on
    // return.
    dc.SelectObject(old);
    dc.SelectObject(oldBrush);
}

// GDI's LineTo leaves out its end point, so the order of the two points matters in a comparison
// pixel by pixel: swapping them moves the missing pixel to the other end.
void PlainLine(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

using Runs_t = std::vector<std::pair<int, int>>;

TEST(DrawLineStyle, DashRunsOfEachKind) {
    const QRgb red = qRgb(255, 0, 0);
    // Each style repeats its dashes with a gap after each one: style 1 long; style 2 long, short;
    // style 3 long, short, short; style 4 long and three shorts. For style 2 with 20, 10 and 10
    // the period is 20+10+10+10 = 50, hence starts at 0, 30, 50 and 80. Lengths lose their
    // fraction before they are added: 2.5, 1.5 and 1 count as 2, 1 and 1, so the second long dash
    // starts at 5, where adding the fractions first would give 6.
    const struct Case {
        const char* what;
        int kind, width;
        double longDash, shortDash, gap;
        Runs_t runs;
    } cases[] = {
        {"style 2 on 100", 2, 100, 20, 10, 10, {{0, 20}, {30, 40}, {50, 70}, {80, 90}}},
        {"style 1 on 100", 1, 100, 18, 0, 9, {{0, 18}, {27, 45}, {54, 72}, {81, 99}}},
        {"style 3 on 70", 3, 70, 10, 5, 5, {{0, 10}, {15, 20}, {25, 30}, {35, 45}, {50, 55}, {60, 65}}},
        {"style 4 on 90",
         4,
         90,
         10,
         5,
         5,
         {{0, 10}, {15, 20}, {25, 30}, {35, 40}, {45, 55}, {60, 65}, {70, 75}, {80, 85}}},
        {"solid", 0, 100, 0, 0, 0, {{0, 100}}},
        {"fractions round down", 2, 10, 2.5, 1.5, 1, {{0, 2}, {3, 4}, {5, 7}, {8, 9}}},
        {"the last dash passes the edge", 1, 50, 30, 0, 5, {{0, 30}, {35, 65}}},
        {"next start on the edge stops", 1, 40, 10, 0, 10, {{0, 10}, {20, 30}}},
        {"no advance: first dash only", 2, 100, 3, 0, -3, {{0, 3}}},
        {"zero pattern draws nothing", 1, 5, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The surface is wider than the widest case (100), so a dash that runs past its rectangle
        // stays visible, such as {35, 65} in a width of 50.
        const QImage img = Draw(120, 9, [&](CDC& dc) {
            CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
            dc.SelectObject(&pen);
            CRect r(0, 0, c.width, 9);
            DrawLineStyle(&dc, r, c.kind, c.longDash, c.shortDash, c.gap);
            // Takes the local pen out of the device context before the lambda ends and destroys
            // it.
            dc.SelectStockObject(BLACK_PEN);
        });
        // Row 4 is the middle of the 9 rows, where the line is expected.
        EXPECT_EQ(Runs(img, 4, red), c.runs) << c.what;
        // The rows next to the line must hold no red, which shows that it is one pixel thick.
        for (int y : {3, 5})
            EXPECT_TRUE(Runs(img, y, red).empty()) << c.what;
    }
}

// Unlike DrawLineStyle, which is given its dash lengths, DrawItem derives them from the item's
// width: on 100 pixels style 2 gets 20, 10 and gaps of 10. The frame goes on after the line, so
// the line loses the pixels at the item's edges.
TEST(LineStyleList, ItemsScaleTheirDashesToTheWidthAndFrameLast) {
    CCmbLineStyle list;
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255);
    const QImage two = Draw(100, 18, [&](CDC& dc) {
        DRAWITEMSTRUCT dis = Item(dc, {0, 0, 100, 18}, 2);
        list.DrawItem(&dis);
    });
    // Dashes 20, 10, 20, 10 with gaps of 10; the white frame covers the line's first pixel.
    EXPECT_EQ(Runs(two, 9, red), (Runs_t{{1, 20}, {30, 40}, {50, 70}, {80, 90}}));
    EXPECT_EQ(two.pixel(0, 9), white);
    EXPECT_EQ(two.pixel(50, 0), white);
    // Narrower than 6 pixels, style 1 draws only the frame.
    const QImage narrow = Draw(5, 18, [&](CDC& dc) {
        // The focus state turns the frame blue, which tells it from the white frame of the other
        // items here.
        DRAWITEMSTRUCT dis = Item(dc, {0, 0, 5, 18}, 1, ODS_FOCUS);
        list.DrawItem(&dis);
    });
    // Comparing the whole picture with a bare outline also proves that no dash was drawn inside
    // it.
    const QImage frameOnly = Draw(5, 18, [&](CDC& dc) { PlainOutline(dc, {0, 0, 5, 18}, RGB(0, 0, 255)); });
    EXPECT_EQ(Differences(narrow, frameOnly), 0);
    EXPECT_EQ(narrow.pixel(0, 0), blue);
    // Item 0 is solid; an item past 4 only frames.
    const QImage solid = Draw(60, 18, [&](CDC& dc) {
        DRAWITEMSTRUCT dis = Item(dc, {0, 0, 60, 18}, 0);
        list.DrawItem(&dis);
    });
    // The line would cover columns 0 to 59; the frame takes the first and the last, which leaves 1
    // to 58.
    EXPECT_EQ(Runs(solid, 9, red), (Runs_t{{1, 59}}));
    const QImage five = Draw(60, 18, [&](CDC& dc) {
        DRAWITEMSTRUCT dis = Item(dc, {0, 0, 60, 18}, 5);
        list.DrawItem(&dis);
    });
    EXPECT_EQ(Differences(five, Draw(60, 18,
                                     [&](CDC& dc) {
                                         PlainOutline(dc, {0, 0, 60, 18}, RGB(255, 255, 255));
                                     })),
              0);
}

TEST(AxisList, TheFourOrientationsMatchHandPlacedArrowsAndLetters) {
    CUserCorTypeListBox list;
    // Item (0, 0, 64, 64): frame (2, 2, 62, 62); axes in (4, 4, 60, 60), middle 32.
    const struct {
        // Arrow barbs start at the tip and end 12 pixels back along the axis, 4 to either side of
        // it: a tip at 60 has its back at 48, a tip at 4 has it at 16. The rows are the items in
        // order: X right with Y up, X right with Y down, X left with Y up, X left with Y down.
        int xTip, xBack, yTip, yBack, xTextX, yTextY;
    } hand[4] = {
        {60, 48, 4, 16, 48, 8},
        {60, 48, 60, 48, 48, 52},
        {4, 16, 4, 16, 8, 8},
        {4, 16, 60, 48, 8, 52},
    };
    for (UINT item = 0; item < 4; ++item) {
        for (UINT state : {0u, UINT(ODS_SELECTED)}) {
            // A selected item is drawn in red throughout, frame, axes and letters; otherwise all
            // of it is blue.
            const COLORREF c = state ? RGB(255, 0, 0) : RGB(0, 0, 255);
            const QImage got = Draw(64, 64, [&](CDC& dc) {
                DRAWITEMSTRUCT dis = Item(dc, {0, 0, 64, 64}, item, state);
                list.DrawItem(&dis);
            });
            const auto& h = hand[item];
            const QImage want = Draw(64, 64, [&](CDC& dc) {
                PlainOutline(dc, {2, 2, 62, 62}, c);
                CPen pen(PS_SOLID, 1, c);
                CPen* old = dc.SelectObject(&pen);
                // Each axis stops one pixel short of 60. Where the tip is at 60, the barbs below
                // start on that pixel and fill it, so they must be drawn from the tip backwards.
                PlainLine(dc, 4, 32, 60, 32);
                PlainLine(dc, 32, 4, 32, 60);
                PlainLine(dc, h.xTip, 32, h.xBack, 28);
                PlainLine(dc, h.xTip, 32, h.xBack, 36);
                PlainLine(dc, 32, h.yTip, 28, h.yBack);
                PlainLine(dc, 32, h.yTip, 36, h.yBack);
                // With an opaque background the character cells would cut into the arrows: for
                // item 0 the X is placed at (48, 36), just where one barb ends.
                dc.SetBkMode(TRANSPARENT);
                dc.SetTextColor(c);
                dc.TextOut(h.xTextX, 36, "X", 1);
                dc.TextOut(36, h.yTextY, "Y", 1);
                dc.SelectObject(old);
            });
            EXPECT_EQ(Differences(got, want), 0) << "item " << item << " state " << state;
        }
    }
}

// Supplies a popup window as parent for the real list and combo controls. The controls are locals
// of the test bodies, so they are destroyed before TearDown destroys the parent.
class ListWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "lists", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    CWnd parent;
};

TEST_F(ListWindows, ColourListItemsWithAndWithoutTooltip) {
    CColorListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 48, 90),
                            &parent, 100));
    // The item data carries the colour and the string carries the name.
    list.SetItemData(list.AddString("Red"), RGB(255, 0, 0));
    MEASUREITEMSTRUCT mis{};
    list.MeasureItem(&mis);
    // The item takes the width of the list's window, 48, while the height is 18.
    EXPECT_EQ(mis.itemWidth, 48u);
    EXPECT_EQ(mis.itemHeight, 18u);
    // The run without a tooltip has to come first: the tooltip control, once created, stays for
    // the rest of the test.
    for (bool tip : {false, true}) {
        if (tip) list.CreateTopTipCtrl();
        for (UINT state : {0u, UINT(ODS_SELECTED)}) {
            const QImage got = Draw(48, 18, [&](CDC& dc) {
                // The colour has to be passed as item data again because Item fills the struct
                // without asking the list. The name still comes from the list, through item number
                // 0.
                DRAWITEMSTRUCT dis = Item(dc, {0, 0, 48, 18}, 0, state, RGB(255, 0, 0));
                list.DrawItem(&dis);
            });
            const QImage want = Draw(48, 18, [&](CDC& dc) {
                CBrush red(RGB(255, 0, 0));
                // Without a tooltip the swatch is 20 pixels wide and leaves room for the name at
                // 28. With one, the name moves into the tooltip and the swatch grows to 2 pixels
                // from the right edge.
                const CRect swatch(2, 2, tip ? 46 : 22, 16);
                dc.FillRect(&swatch, &red);
                PlainOutline(dc, {0, 0, 48, 18}, state ? RGB(0, 0, 0) : RGB(255, 255, 255));
                if (!tip) {
                    dc.SetTextColor(state ? RGB(255, 0, 0) : RGB(0, 0, 255));
                    dc.TextOut(28, 0, "Red", 3);
                }
            });
            EXPECT_EQ(Differences(got, want), 0) << "tip " << tip << " state " << state;
        }
    }
}

TEST_F(ListWindows, TheTooltipNamesTheItemWhoseCentreIsNearest) {
    CColorListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 48, 120),
                            &parent, 100));
    TOOLINFO ti{};
    EXPECT_EQ(list.OnToolHitTest(CPoint(10, 10), &ti), -1); // no items
    // Longer than the 79 characters a text request may copy, so the cut shows in the last loop.
    const std::string longName(100, 'n');
    for (const char* name : {"Red", "Green", longName.c_str()})
        list.AddString(name);
    CRect r0, r1;
    list.GetItemRect(0, &r0);
    list.GetItemRect(1, &r1);
    // The cases one pixel either side of r1.top only test the border if the two rows touch.
    ASSERT_EQ(r0.bottom, r1.top);
    // With rows 18 high the centres are 9 and 27 and the border is 18: y 17 is 8 from the first
    // and 10 from the second, and y 19 is the reverse. Points far above or below the items still
    // find the first or last one.
    const int c0 = (r0.top + r0.bottom) / 2, c1 = (r1.top + r1.bottom) / 2;
    const struct {
        int y;
        INT_PTR item;
    } cases[] = {
        {c0, 0},
        {r1.top - 1, 0},
        {r1.top + 1, 1},
        {c1, 1},
        {500, 2},
        {-40, 0},
        {(c0 + c1) / 2, (c0 + c1) % 2 == 0 ? 0 : 0}, // equally near: the first
    };
    for (const auto& c : cases) {
        TOOLINFO t{};
        EXPECT_EQ(list.OnToolHitTest(CPoint(5, c.y), &t), c.item) << c.y;
        CRect want;
        list.GetItemRect(static_cast<int>(c.item), &want);
        // The tool's rectangle is the item's own, widened by 8 pixels on the left and right only.
        want.InflateRect(8, 0);
        EXPECT_EQ(CRect(t.rect), want);
        // The hit test gives no text itself; the tooltip asks for it later, which ProcessToolTips
        // answers below.
        EXPECT_EQ(t.lpszText, LPSTR_TEXTCALLBACK);
    }
    // The text request copies at most 79 characters.
    for (const auto& [item, want] :
         std::vector<std::pair<int, std::string>>{{1, "Green"}, {2, longName.substr(0, 79)}}) {
        NMTTDISPINFO info{};
        // Without TTF_IDISHWND the id is the item index that the hit test returned, and it alone
        // selects the name.
        info.hdr.code = TTN_NEEDTEXT;
        info.hdr.idFrom = static_cast<UINT_PTR>(item);
        LRESULT result = -1;
        ASSERT_TRUE(list.ProcessToolTips(&info.hdr, &result));
        // The struct's text buffer holds 80 characters, so 79 leave room for the terminating null.
        EXPECT_EQ(std::string(info.szText), want);
    }
    NMTTDISPINFO byWindow{};
    byWindow.hdr.code = TTN_NEEDTEXT;
    // With this flag the id is a window handle and not an item index, so the list must leave the
    // request unhandled.
    byWindow.uFlags = TTF_IDISHWND;
    LRESULT result = 0;
    EXPECT_FALSE(list.ProcessToolTips(&byWindow.hdr, &result));
}

TEST_F(ListWindows, ColourComboSwatchTwiceTheHeightThenTheNameOnItsBackground) {
    CColorCmbBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 0, 120, 200), &parent, 101));
    combo.SetItemData(combo.AddString("Blue"), RGB(0, 0, 255));
    for (UINT state : {0u, UINT(ODS_SELECTED)}) {
        const QImage got = Draw(120, 18, [&](CDC& dc) {
            DRAWITEMSTRUCT dis = Item(dc, {0, 0, 120, 18}, 0, state, RGB(0, 0, 255));
            combo.DrawItem(&dis);
        });
        const QImage want = Draw(120, 18, [&](CDC& dc) {
            // The swatch is 36 wide, twice the item height of 18, and keeps one row free at the
            // top and bottom. The name follows after a gap of 4.
            dc.FillSolidRect(CRect(0, 1, 36, 17), RGB(0, 0, 255));
            const CSize ext = dc.GetTextExtent(CString("Blue"));
            // The background reaches only as far as the text, so its width has to be measured with
            // the font in use; the rest of the item stays as it was.
            dc.FillSolidRect(CRect(40, 1, 40 + ext.cx, 17), state ? RGB(164, 200, 240) : RGB(255, 255, 255));
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(40, 1, "Blue", 4);
        });
        EXPECT_EQ(Differences(got, want), 0) << state;
    }
}

} // namespace
