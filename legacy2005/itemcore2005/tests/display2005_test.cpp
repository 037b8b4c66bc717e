// The 2005 drawing on screen: selection frames, locks and borders XOR-ed into memory DCs against
// plain drawing at pixels worked out by hand, layers, the handle status over the selection,
// picking, outlines and the single lines of tables.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "drawbook/model/imageset.h"
#include "drawbook/model/table.h"
#include "drawbook/model/tests/dibs.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/tablelines2005.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

namespace itemcore2005 {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A drawing whose colour manager paints on white, selects in red and has blue as palette entry 3;
// an output of 4 pixels a millimetre at scale 1 (the handle size is then 1.25 mm).
struct Drawing {
    CDrawBook book;
    CDrawOutput output;
    CDRect view{-100, -100, 1000, 1000};

    Drawing() {
        formatreader::tagCOLORSET* colours = book.GetColorManage().GetColorSetPtr();
        colours->background = kWhite;
        colours->selection = kRed;
        book.GetColorManage().GetDesignPalette()->colors[3] = kBlue;
        output.SetDeviceRes(1, 4);
        output.SetShowScale(1);
        output.SetClientOrg(CDPoint(0, 0));
    }
    int Rect(double l, double t, double r, double b, int page = 0) {
        CDPoint c1(l, t), c2(r, b);
        tagELEATTRIBUTE attr{};
        const int index = VecGetGraphSet(&book)->AddRectangle(page, c1, c2, 0, &attr);
        return book.AddAnEle(VecGetGraphSetIndex(&book), index, page, 0);
    }
    void Select(std::vector<int> ids) {
        CWordArray& sel = book.GetSelEleArray();
        sel.RemoveAll();
        for (int id : ids)
            sel.Add(WORD(id));
    }
};

// Plain drawing in the XOR mode the frames use.
struct Plain {
    gdi_test::Canvas canvas{200, 120};
    Plain() {
        canvas.dc.SetROP2(R2_XORPEN);
        canvas.dc.SetBkMode(TRANSPARENT);
    }
    void Frame(int l, int t, int r, int b, COLORREF c, int style = PS_DOT, int width = 1) {
        CPen pen(style, width, c);
        CPen* old = canvas.dc.SelectObject(&pen);
        Line(l, t, l, b);
        Line(l, b, r, b);
        Line(r, b, r, t);
        Line(r, t, l, t);
        canvas.dc.SelectObject(old);
    }
    void Line(int x0, int y0, int x1, int y1) {
        canvas.dc.MoveTo(x0, y0);
        canvas.dc.LineTo(x1, y1);
    }
    // Handles of side 5 pixels about corner pixels (c - 2.5 rounded up).
    void Handles(int l, int t, int r, int b, COLORREF c, bool filled) {
        CPen pen(PS_SOLID, 1, c);
        CBrush brush(c);
        CPen* oldPen = canvas.dc.SelectObject(&pen);
        CGdiObject* oldBrush = filled ? static_cast<CGdiObject*>(canvas.dc.SelectObject(&brush))
                                      : canvas.dc.SelectStockObject(NULL_BRUSH);
        for (auto [x, y] : {std::pair{l, t}, {r, t}, {r, b}, {l, b}})
            canvas.dc.Rectangle(x - 2, y - 2, x + 3, y + 3);
        canvas.dc.SelectObject(oldPen);
        canvas.dc.SelectObject(oldBrush);
    }
    void Crosses(int l, int t, int r, int b, COLORREF c) {
        CPen pen(PS_SOLID, 1, c);
        CPen* old = canvas.dc.SelectObject(&pen);
        for (auto [x, y] : {std::pair{l, t}, {r, t}, {r, b}, {l, b}}) {
            Line(x - 2, y - 2, x + 3, y + 3);
            Line(x - 2, y + 3, x + 3, y - 2);
        }
        canvas.dc.SelectObject(old);
    }
};

// Every pixel is white or the colour: XOR of the manager's colours onto its background.
void OnlyColours(const gdi_test::Canvas& canvas, COLORREF colour) {
    const int ink = canvas.Count(colour);
    EXPECT_GT(ink, 20);
    EXPECT_EQ(canvas.Count(kWhite) + ink, canvas.Width() * canvas.Height());
}

TEST(Display2005, SelectionFrameOfTheFirstSelectionHasFilledHandles) {
    Drawing d;
    const int a = d.Rect(10, 10, 30, 20); // pixels 40..120 x 40..80
    const int b = d.Rect(35, 5, 45, 25);  // pixels 140..180 x 20..100
    d.Select({a, b});
    gdi_test::Canvas canvas(200, 120);
    d.book.DrawSlct(&canvas.dc, &d.output, d.view, 0, a);
    d.book.DrawSlct(&canvas.dc, &d.output, d.view, 0, b);
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);

    // The frame XOR-ed in the selection colour (red XOR white), so red shows on white.
    const COLORREF xorRed = kRed ^ kWhite;
    Plain plain;
    plain.Frame(40, 40, 120, 80, xorRed);
    plain.Handles(40, 40, 120, 80, xorRed, true);
    plain.Frame(140, 20, 180, 100, xorRed);
    plain.Handles(140, 20, 180, 100, xorRed, false);
    EXPECT_TRUE(canvas.Image() == plain.canvas.Image());
    OnlyColours(canvas, kRed);
    // Inside a filled handle, inside a hollow one.
    EXPECT_EQ(canvas.At(41, 41), kRed);
    EXPECT_EQ(canvas.At(141, 21), kWhite);

    // With an empty selection every element is drawn as the first.
    d.Select({});
    gdi_test::Canvas single(200, 120);
    d.book.DrawSlct(&single.dc, &d.output, d.view, 0, b);
    Plain first;
    first.Frame(140, 20, 180, 100, xorRed);
    first.Handles(140, 20, 180, 100, xorRed, true);
    EXPECT_TRUE(single.Image() == first.canvas.Image());
}

TEST(Display2005, NothingForAnElementOfAnotherPage) {
    Drawing d;
    const int other = d.Rect(10, 10, 30, 20, 1);
    const int locked = d.Rect(10, 10, 30, 20, 1);
    d.book.AddNewSelLockObj(locked);
    gdi_test::Canvas canvas(200, 120);
    d.book.DrawSlct(&canvas.dc, &d.output, d.view, 0, other);
    d.book.DrawLock(&canvas.dc, &d.output, d.view, 0, other);
    d.book.DrawLock(&canvas.dc, &d.output, d.view, 0);
    d.book.DrawSlct(&canvas.dc, &d.output, d.view, 0, 999);
    EXPECT_EQ(canvas.Count(kWhite), 200 * 120);
}

TEST(Display2005, LockedElementsShowCrossesAtTheirCorners) {
    Drawing d;
    const int a = d.Rect(10, 10, 30, 20);
    const int b = d.Rect(35, 5, 45, 25);
    d.Rect(1, 1, 2, 2); // not locked: not drawn
    d.book.AddNewSelLockObj(a);
    d.book.AddNewSelLockObj(b);
    gdi_test::Canvas canvas(200, 120);
    d.book.DrawLock(&canvas.dc, &d.output, d.view, 0);
    const COLORREF xorRed = kRed ^ kWhite;
    Plain plain;
    plain.Frame(40, 40, 120, 80, xorRed);
    plain.Crosses(40, 40, 120, 80, xorRed);
    plain.Frame(140, 20, 180, 100, xorRed);
    plain.Crosses(140, 20, 180, 100, xorRed);
    EXPECT_TRUE(canvas.Image() == plain.canvas.Image());
    OnlyColours(canvas, kRed);

    // The single form: hollow handles, neither first nor locked; drawn twice it is gone.
    gdi_test::Canvas one(200, 120);
    d.book.DrawLock(&one.dc, &d.output, d.view, 0, a);
    Plain hollow;
    hollow.Frame(40, 40, 120, 80, xorRed);
    hollow.Handles(40, 40, 120, 80, xorRed, false);
    EXPECT_TRUE(one.Image() == hollow.canvas.Image());
    d.book.DrawLock(&one.dc, &d.output, d.view, 0, a);
    EXPECT_EQ(one.Count(kWhite), 200 * 120);
}

TEST(Display2005, BorderInThePaletteColourOfTheElement) {
    Drawing d;
    const int a = d.Rect(10, 10, 30, 20);
    tagELEBORDERPARA border{};
    border.bBorder = 1;
    border.nColorIndex = 3;
    d.book.SetEleBorderPara(border, a);
    for (int rop : {R2_COPYPEN, R2_XORPEN}) {
        gdi_test::Canvas canvas(200, 120);
        canvas.dc.SetROP2(rop);
        d.book.DrawEleBorder(&canvas.dc, &d.output, d.view, a);
        gdi_test::Canvas plain(200, 120);
        plain.dc.SetROP2(rop);
        // In XOR mode the palette colour comes XOR the background, so blue shows on white.
        CPen pen(PS_SOLID, 0, rop == R2_XORPEN ? kBlue ^ kWhite : kBlue);
        plain.dc.SelectObject(&pen);
        plain.dc.MoveTo(40, 40);
        plain.dc.LineTo(40, 80);
        plain.dc.LineTo(120, 80);
        plain.dc.LineTo(120, 40);
        plain.dc.LineTo(40, 40);
        EXPECT_TRUE(canvas.Image() == plain.Image()) << rop;
        EXPECT_EQ(canvas.Count(kBlue), 2 * 80 + 2 * 40) << rop;
    }
}

TEST(Display2005, LayersOfAPage) {
    Drawing d;
    CCorrespondingCollect layers;
    layers.Initialize(8);
    EXPECT_EQ(d.book.GetMaxLayer(layers, 0), 0);
    const int a = d.Rect(0, 0, 1, 1), b = d.Rect(2, 2, 3, 3), c = d.Rect(4, 4, 5, 5);
    d.Rect(0, 0, 1, 1, 1);
    d.book.SetEleLayer(a, 2);
    d.book.SetEleLayer(c, 2);
    EXPECT_EQ(d.book.GetMaxLayer(layers, 0), 2);
    CDWordArray onTwo, onZero;
    layers.GetRelativeKeys(2, onTwo);
    layers.GetRelativeKeys(0, onZero);
    ASSERT_EQ(onTwo.GetSize(), 2);
    EXPECT_EQ(int(onTwo[0]), a);
    EXPECT_EQ(int(onTwo[1]), c);
    ASSERT_EQ(onZero.GetSize(), 1);
    EXPECT_EQ(int(onZero[0]), b);
}

TEST(Display2005, CursorStatusOverOneOrSeveralSelectedElements) {
    Drawing d;
    const int a = d.Rect(10, 10, 30, 20);
    const int b = d.Rect(50, 10, 70, 20);
    const int elsewhere = d.Rect(10, 10, 30, 20, 1);
    struct Case {
        std::vector<int> selected;
        CDPoint point;
        int status, id;
    };
    const Case cases[] = {
        {{a}, {20, 15}, 14, a},
        {{a}, {10, 10}, 2, a},
        {{a}, {40, 15}, 0, -1},
        // Two elements: the common rectangle first; a handle of it answers at once.
        {{a, b}, {10, 10}, 2, -1},
        {{a, b}, {70, 20}, 8, -1},
        {{a, b}, {40, 10}, 10, -1},
        // Inside the common rectangle the elements answer; the centre only for the first.
        {{a, b}, {20, 15}, 14, a},
        {{a, b}, {60, 15}, 1, b},
        {{b, a}, {60, 15}, 14, b},
        {{a, b}, {30, 15}, 7, a},
        {{a, b}, {40, 15}, 0, -1},
        // An element of another page is not counted: the one left answers alone.
        {{elsewhere, b}, {50, 10}, 2, b},
    };
    for (const Case& c : cases) {
        d.Select(c.selected);
        CDPoint p = c.point;
        int id = 12345;
        EXPECT_EQ(d.book.GetCursorStatus(p, 2, 0, id), c.status) << c.point.x << "," << c.point.y;
        EXPECT_EQ(id, c.id) << c.point.x << "," << c.point.y;
    }
}

TEST(Display2005, PickingTakesTheNearestOutlineAmongTheRectanglesHoldingThePoint) {
    Drawing d;
    const int outer = d.Rect(10, 10, 30, 20);
    const int inner = d.Rect(15, 12, 25, 18);
    const int same = d.Rect(10, 10, 30, 20);
    d.Rect(10, 10, 30, 20, 1);
    struct Case {
        CDPoint p;
        int id;
    };
    const Case cases[] = {
        {{16, 15}, inner}, // 1 from the inner outline, 5 from the outer
        {{11, 15}, outer}, // outside the inner rectangle; the equal copy comes later
        {{10, 15}, outer}, // on the edge
        {{31, 15}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.book.GetIncludeEleGraph(c.p, 0), c.id) << c.p.x << "," << c.p.y;
    EXPECT_EQ(d.book.GetIncludeEleGraph(CDPoint(20, 15), 2), -1);
    (void)same;
}

TEST(Display2005, BorderSwitchAddsTheOuterRectangleAsOneRing) {
    Drawing d;
    const int a = d.Rect(10, 10, 30, 20);
    CRingArray plain;
    d.book.GetRealPureGraphRing(plain, a);
    tagELEBORDERPARA border{};
    border.bBorder = 1;
    d.book.SetEleBorderPara(border, a);
    CRingArray bordered;
    d.book.GetRealPureGraphRing(bordered, a);
    ASSERT_EQ(bordered.GetRingNumbers(), plain.GetRingNumbers() + 1);
    const int last = bordered.GetRingNumbers() - 1;
    ASSERT_EQ(bordered.GetRingFigureNumber(last), 4);
    const CDRect box = d.book.GetEleRectOut(a);
    // Points are taken out of the packed figures by value.
    const CDPoint start = bordered.GetFigure(last, 0).P0, corner = bordered.GetFigure(last, 1).P3,
                  end = bordered.GetFigure(last, 3).P3;
    EXPECT_EQ(start.x, box.left);
    EXPECT_EQ(start.y, box.top);
    EXPECT_EQ(end.x, box.left);
    EXPECT_EQ(end.y, box.top);
    EXPECT_EQ(corner.x, box.right);
    EXPECT_EQ(corner.y, box.bottom);

    CRingArray none;
    d.book.GetRealPureGraphRing(none, -1);
    d.book.GetRealPureGraphRing(none, 4000);
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

TEST(Display2005, AnImageGivesItsRectangleAsOneRingAndIsPickedByIt) {
    Drawing d;
    CImageSet* images = VecGetImageSet(&d.book);
    const HDIB dib = MakeDIB(4, 2, 24, {}, [](int, int) { return DWORD(0); });
    const int index = images->AddAnImage(dib, CDRect(10, 20, 50, 40), 0);
    const int id = d.book.AddAnEle(VecGetImageSetIndex(&d.book), index, 0, 0);
    CRingArray rings;
    d.book.GetRealPureGraphRing(rings, id);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    EXPECT_EQ(rings.GetRingFigureNumber(0), 4);
    // The four corners of the image's rectangle.
    const CDPoint a = rings.GetFigure(0, 0).P0, b = rings.GetFigure(0, 1).P0, c = rings.GetFigure(0, 2).P0,
                  e = rings.GetFigure(0, 3).P0;
    EXPECT_EQ(std::vector<double>({a.x, a.y, b.x, b.y, c.x, c.y, e.x, e.y}),
              std::vector<double>({10, 20, 50, 20, 50, 40, 10, 40}));
    EXPECT_NEAR(rings.CalcArea(), 800, 1e-9);
    EXPECT_EQ(d.book.GetIncludeEleGraph(CDPoint(30, 30), 0), id);
}

// --- single lines of tables ---

struct Seg {
    double x0, y0, x1, y1;
    bool operator==(const Seg&) const = default;
};

std::vector<Seg> Segments(const CRingArray& rings) {
    std::vector<Seg> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        EXPECT_EQ(rings.GetRingFigureNumber(r), 1);
        const tagFIGURE f = rings.GetFigure(r, 0);
        EXPECT_EQ(f.type, FIGURE_LINE);
        out.push_back({f.P0.x, f.P0.y, f.P3.x, f.P3.y});
    }
    return out;
}

TEST(TableLines2005, TwoByTwoGivesThreeAndThreeLinesTheMiddleOnesReversed) {
    CTable table(2, 2); // columns 20 wide, rows 10 high
    CRingArray rings;
    rings.AddLine(CDPoint(0, 0), CDPoint(1, 1)); // emptied first
    GetSingleLinePureGraphRing(table, rings, CDPoint(5, 7), nullptr);
    const std::vector<Seg> expected = {
        {5, 7, 45, 7}, {45, 17, 5, 17}, {5, 27, 45, 27}, // horizontal, top to bottom
        {5, 7, 5, 27}, {25, 27, 25, 7}, {45, 7, 45, 27}, // vertical, left to right
    };
    EXPECT_EQ(Segments(rings), expected);
}

TEST(TableLines2005, InvisiblePartsAreLeftOutAndReversedLinesRunLastPartFirst) {
    CTable table(2, 3);
    // Merging the middle column's two cells hides the middle horizontal line's part there.
    CDPoint at(0, 0);
    table.CombineRegion(tagRECT{1, 0, 1, 1}, at);
    CRingArray rings;
    GetSingleLinePureGraphRing(table, rings, CDPoint(0, 0), nullptr);
    const std::vector<Seg> segs = Segments(rings);
    ASSERT_GE(segs.size(), 4u);
    EXPECT_EQ(segs[0], (Seg{0, 0, 60, 0}));
    // Line 1: its parts [0, 20] and [40, 60], added last part first, each reversed.
    EXPECT_EQ(segs[1], (Seg{60, 10, 40, 10}));
    EXPECT_EQ(segs[2], (Seg{20, 10, 0, 10}));
    EXPECT_EQ(segs[3], (Seg{0, 20, 60, 20}));
    EXPECT_EQ(segs.size(), 3u + 1 + 4); // four vertical lines

    // The line form appends.
    const size_t before = size_t(rings.GetRingNumbers());
    CArray<double, double> widths, heights;
    widths.Add(20), widths.Add(20), widths.Add(20);
    heights.Add(10), heights.Add(10);
    GetSingleLinePureGraphRing(table.GetVTLines(), rings, CDPoint(0, 0), widths, heights, nullptr);
    EXPECT_EQ(size_t(rings.GetRingNumbers()), before + 4);
}

TEST(TableLines2005, BoundRectangleOfTheOutermostLines) {
    CTable thin(2, 2);
    const CDRect a = GetBoundRectWidth(thin);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.right, 40);
    EXPECT_EQ(a.bottom, 20);
    CTable wide(static_cast<CDrawBook*>(nullptr));
    wide.SetNewSize(3, 2, 7, 3, 0.5);
    const CDRect b = GetBoundRectWidth(wide);
    EXPECT_EQ(b.left, -0.5);
    EXPECT_EQ(b.top, -0.5);
    EXPECT_EQ(b.right, 14.5);
    EXPECT_EQ(b.bottom, 9.5);
}

} // namespace
} // namespace itemcore2005
