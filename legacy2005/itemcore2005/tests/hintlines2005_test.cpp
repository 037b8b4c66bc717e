// The 2005 guide lines: words that move with their lines, snapping, page tiles, XOR drawing and
// the stored form.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <vector>

#include "legacy2005/itemcore2005/hintlines2005.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"
#include "ringcore/model/drawoutput.h"

namespace itemcore2005 {
namespace {

std::vector<double> Positions(const CHintLineSet& set, int horizontal) {
    CArray<double, double> p;
    CWordArray w;
    set.GetHintLinePos(p, w, horizontal);
    return std::vector<double>(p.GetData(), p.GetData() + p.GetSize());
}

std::vector<int> Words(const CHintLineSet& set, int horizontal) {
    CArray<double, double> p;
    CWordArray w;
    set.GetHintLinePos(p, w, horizontal);
    std::vector<int> out;
    for (INT_PTR i = 0; i < w.GetSize(); ++i)
        out.push_back(w[i]);
    return out;
}

TEST(HintLines2005, WordsMoveWithTheirLinesWhenSorted) {
    CHintLineSet set;
    set.AddNewHintLine(30, 1, 7);
    set.AddNewHintLine(10, 1, 8);
    set.AddNewHintLine(20, 1, 9);
    set.AddNewHintLine(5, 0, 4);
    EXPECT_EQ(Positions(set, 1), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(Words(set, 1), (std::vector<int>{8, 9, 7}));
    EXPECT_EQ(Words(set, 0), (std::vector<int>{4}));

    // Equal positions: the exchange sort swaps only strictly smaller later entries, so the
    // first 5 is taken to the end by the 3 it swaps with.
    CArray<double, double> p;
    CWordArray w;
    for (double v : {5.0, 5.0, 3.0})
        p.Add(v);
    for (WORD v : {1, 2, 3})
        w.Add(v);
    Sort(p, w);
    EXPECT_EQ(std::vector<double>(p.GetData(), p.GetData() + 3), (std::vector<double>{3, 5, 5}));
    EXPECT_EQ((std::vector<int>{w[0], w[1], w[2]}), (std::vector<int>{3, 2, 1}));
}

TEST(HintLines2005, ListsAreReplacedWithAWordPerLine) {
    CHintLineSet set;
    CArray<double, double> p;
    CWordArray w;
    p.Add(40), p.Add(10), p.Add(25);
    w.Add(1);
    set.SetHintLinePos(p, w, 0);
    // Replaced as given (unsorted); lines without a word get 0.
    EXPECT_EQ(Positions(set, 0), (std::vector<double>{40, 10, 25}));
    EXPECT_EQ(Words(set, 0), (std::vector<int>{1, 0, 0}));
    set.SetHintLinePos(12, 1, 0);
    set.SetHintLinePos(99, 3, 0); // outside the list: ignored
    set.SetHintLinePos(99, -1, 0);
    EXPECT_EQ(Positions(set, 0), (std::vector<double>{40, 12, 25}));
    EXPECT_TRUE(Positions(set, 1).empty());
}

TEST(HintLines2005, LineUnderAPointHorizontalFirst) {
    CHintLineSet set;
    set.AddNewHintLine(10, 1, 21);
    set.AddNewHintLine(10.5, 1, 22);
    set.AddNewHintLine(50, 0, 31);
    struct Case {
        CDPoint point;
        double tolerance;
        int found, horizontal, index, word;
    };
    const Case cases[] = {
        {{50.2, 10.4}, 1, 1, 1, 0, 21}, // both lists answer: horizontal wins, first in its list
        {{50.2, 30}, 1, 1, 0, 0, 31},   // vertical only
        {{51, 30}, 1, 0, -7, -7, -7},   // exactly the tolerance away: not nearer
        {{0, 11.4}, 1, 1, 1, 1, 22},    // only the second horizontal is near
        {{0, 0}, 100, 1, 1, 0, 21},     // a large tolerance: the first horizontal
    };
    for (const Case& c : cases) {
        int horizontal = -7, index = -7, word = -7;
        EXPECT_EQ(set.GetHintLinePos(c.point, horizontal, index, word, c.tolerance), c.found)
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(horizontal, c.horizontal);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(word, c.word);
    }
}

TEST(HintLines2005, SnapsToCrossingsThenToSingleLines) {
    CHintLineSet set;
    set.AddNewHintLine(20, 0, 0);
    set.AddNewHintLine(21, 0, 0);
    set.AddNewHintLine(40, 1, 0);
    struct Case {
        CDPoint in;
        double tolerance;
        int result;
        CDPoint out;
    };
    const Case cases[] = {
        // Within tolerance + 0.00001 of the nearest crossing: the crossing.
        {{20.6, 40.8}, 1, 3, {21, 40}},
        {{20, 41.000005}, 1, 3, {20, 40}},
        // Halfway between the crossings (20, 40) and (21, 40): the first nearest wins.
        {{20.5, 40}, 1, 3, {20, 40}},
        // Too far from every crossing: x onto the last vertical nearer than the tolerance to
        // the point as given.
        {{20.6, 45}, 1, 1, {21, 45}},
        {{20.6, 41.00002}, 1, 1, {21, 41.00002}},
        // y alone.
        {{30, 40.5}, 1, 2, {30, 40}},
        {{30, 45}, 1, 0, {30, 45}},
    };
    for (const Case& c : cases) {
        CDPoint p = c.in;
        EXPECT_EQ(set.GetNearHintPoint(p, c.tolerance), c.result) << c.in.x << "," << c.in.y;
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    // Without horizontal lines there is no crossing: x and y are snapped line by line.
    CHintLineSet vertical;
    vertical.AddNewHintLine(20, 0, 0);
    CDPoint p(20.2, 5);
    EXPECT_EQ(vertical.GetNearHintPoint(p, 1), 1);
    EXPECT_EQ(p.x, 20);
}

TEST(HintLines2005, TilesOfARectangle) {
    const CDRect rect(0, 0, 100, 50);
    CHintLineSet none;
    EXPECT_EQ(none.GetSplitNumber(rect), 1);
    for (CDPoint p : {CDPoint(0, 0), CDPoint(99, 49), CDPoint(-5, 70)})
        EXPECT_EQ(none.GetPagePos(p, rect), 1);
    CArray<double, double> xs, ys;
    none.GetSplitPos(xs, ys, rect);
    ASSERT_EQ(xs.GetSize(), 2);
    ASSERT_EQ(ys.GetSize(), 2);
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1], 100);
    EXPECT_EQ(ys[0], 0);
    EXPECT_EQ(ys[1], 50);

    // Lines at the edges, exactly 0.00001 inside and beyond the rectangle do not cut it.
    CHintLineSet edges;
    for (double x : {0.0, 0.00001, 100 - 0.00001, 100.0, 150.0})
        edges.AddNewHintLine(x, 0, 0);
    for (double y : {-1.0, 50 - 0.000005})
        edges.AddNewHintLine(y, 1, 0);
    EXPECT_EQ(edges.GetSplitNumber(rect), 1);
    // 0.00002 inside cuts.
    edges.AddNewHintLine(0.00002, 0, 0);
    EXPECT_EQ(edges.GetSplitNumber(rect), 2);

    // One line of each direction through the middle, added out of order with another.
    CHintLineSet cross;
    cross.AddNewHintLine(25, 1, 0);
    cross.AddNewHintLine(50, 0, 0);
    EXPECT_EQ(cross.GetSplitNumber(rect), 4);
    struct Case {
        CDPoint p;
        int tile;
    };
    const Case cases[] = {
        {{25, 10}, 1},
        {{75, 10}, 2},
        {{25, 40}, 3},
        {{75, 40}, 4},
        // On a line (and within 0.00001 before it) the point counts as past it.
        {{50, 25}, 4},
        {{50 - 0.000005, 25 - 0.000005}, 4},
        {{50 - 0.00002, 25}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cross.GetPagePos(c.p, rect), c.tile) << c.p.x << "," << c.p.y;
    cross.AddNewHintLine(10, 0, 0);
    EXPECT_EQ(cross.GetSplitNumber(rect), 6);
    EXPECT_EQ(cross.GetPagePos(CDPoint(75, 40), rect), 6);
    cross.GetSplitPos(xs, ys, rect);
    EXPECT_EQ(std::vector<double>(xs.GetData(), xs.GetData() + xs.GetSize()),
              (std::vector<double>{0, 10, 50, 100}));
    EXPECT_EQ(std::vector<double>(ys.GetData(), ys.GetData() + ys.GetSize()),
              (std::vector<double>{0, 25, 50}));

    // A rectangle given upside down has the same tiles.
    EXPECT_EQ(cross.GetSplitNumber(CDRect(100, 50, 0, 0)), 6);
}

TEST(HintLines2005, TilesAgreeWithBruteForceCounting) {
    // Every tile number is hit once by the centres of the tiles from GetSplitPos, in row order.
    CHintLineSet set;
    for (double x : {70.0, 12.5, 33.0})
        set.AddNewHintLine(x, 0, 0);
    for (double y : {44.0, 8.0})
        set.AddNewHintLine(y, 1, 0);
    const CDRect rect(0, 0, 90, 60);
    CArray<double, double> xs, ys;
    set.GetSplitPos(xs, ys, rect);
    const int n = set.GetSplitNumber(rect);
    ASSERT_EQ(n, int((xs.GetSize() - 1) * (ys.GetSize() - 1)));
    int expected = 1;
    for (INT_PTR r = 0; r + 1 < ys.GetSize(); ++r)
        for (INT_PTR c = 0; c + 1 < xs.GetSize(); ++c)
            EXPECT_EQ(set.GetPagePos(CDPoint((xs[c] + xs[c + 1]) / 2, (ys[r] + ys[r + 1]) / 2), rect),
                      expected++);
    EXPECT_EQ(expected - 1, n);
}

std::vector<BYTE> Store(CHintLineSet& set) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        set.Serialize(ar);
    }
    std::vector<BYTE> bytes(size_t(f.GetLength()));
    f.SeekToBegin();
    f.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void Load(CHintLineSet& set, std::vector<BYTE> bytes) {
    CMemFile f(bytes.data(), UINT(bytes.size()));
    CArchive ar(&f, CArchive::load);
    set.Serialize(ar);
}

TEST(HintLines2005, StoredFormHoldsPositionsOnlyAndLoadsWithWordsZero) {
    CHintLineSet set;
    set.AddNewHintLine(7.5, 1, 11);
    set.AddNewHintLine(2.25, 0, 12);
    set.AddNewHintLine(4, 0, 13);
    const std::vector<BYTE> bytes = Store(set);
    // Horizontal count and doubles, then vertical count and doubles.
    ASSERT_EQ(bytes.size(), size_t(2 + 8 + 2 + 16));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    double v = 0;
    std::memcpy(&v, &bytes[2], 8);
    EXPECT_EQ(v, 7.5);
    EXPECT_EQ(bytes[10], 2);
    std::memcpy(&v, &bytes[20], 8);
    EXPECT_EQ(v, 4);

    CHintLineSet loaded;
    loaded.AddNewHintLine(99, 1, 5);
    Load(loaded, bytes);
    EXPECT_EQ(Positions(loaded, 1), (std::vector<double>{7.5}));
    EXPECT_EQ(Positions(loaded, 0), (std::vector<double>{2.25, 4}));
    EXPECT_EQ(Words(loaded, 1), (std::vector<int>{0}));
    EXPECT_EQ(Words(loaded, 0), (std::vector<int>{0, 0}));
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(HintLines2005, ShortOrOverCountedBodiesKeepWhatWasRead) {
    CHintLineSet set;
    set.AddNewHintLine(7.5, 1, 0);
    set.AddNewHintLine(2.25, 0, 0);
    set.AddNewHintLine(4, 0, 0);
    const std::vector<BYTE> bytes = Store(set);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CHintLineSet loaded;
        Load(loaded, std::vector<BYTE>(bytes.begin(), bytes.begin() + long(cut)));
        const size_t horizontal = cut >= 10 ? 1 : 0;
        EXPECT_EQ(Positions(loaded, 1).size(), horizontal) << cut;
        EXPECT_TRUE(Positions(loaded, 0).empty()) << cut;
        EXPECT_EQ(Words(loaded, 1).size(), horizontal) << cut;
    }
    // A count far beyond the bytes left reads as empty, without a huge allocation.
    std::vector<BYTE> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0};
    CHintLineSet loaded;
    Load(loaded, huge);
    EXPECT_TRUE(Positions(loaded, 1).empty());
    EXPECT_TRUE(Positions(loaded, 0).empty());
}

TEST(HintLines2005, DrawnDottedInXorModeAcrossTheRectangle) {
    // 4 pixels a millimetre, so the lines' pixels are worked out by hand.
    CDrawOutput output;
    output.SetDeviceRes(1, 4);
    output.SetShowScale(1);
    output.SetClientOrg(CDPoint(0, 0));
    CHintLineSet set;
    set.AddNewHintLine(10, 1, 0); // y 40 px
    set.AddNewHintLine(5, 0, 0);  // x 20 px
    CDRect rect(2, 3, 30, 20);    // x 8..120 px, y 12..80 px
    const COLORREF colour = RGB(0, 255, 255);

    gdi_test::Canvas canvas(140, 100);
    canvas.dc.SetROP2(R2_COPYPEN);
    set.Draw(&canvas.dc, &output, rect, colour);
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);

    gdi_test::Canvas plain(140, 100);
    CPen pen(PS_DOT, 0, colour);
    plain.dc.SelectObject(&pen);
    plain.dc.SetROP2(R2_XORPEN);
    plain.dc.SetBkMode(TRANSPARENT);
    plain.dc.MoveTo(8, 40);
    plain.dc.LineTo(120, 40);
    plain.dc.MoveTo(20, 12);
    plain.dc.LineTo(20, 80);
    EXPECT_TRUE(canvas.Image() == plain.Image());
    // XOR of the colour onto white is red, and the dots leave gaps.
    const int red = canvas.Count(RGB(255, 0, 0));
    EXPECT_GT(red, 40);
    EXPECT_LT(red, 112 + 68);
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255)) + red, 140 * 100);
    // Drawing again takes the lines away.
    set.Draw(&canvas.dc, &output, rect, colour);
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 140 * 100);

    // Nothing on a printing device context.
    QImage page(140, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    CDC printer;
    printer.AttachSurface(&page);
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    printer.SetDevice(caps, TRUE);
    set.Draw(&printer, &output, rect, colour);
    QImage white(140, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(page == white);
}

} // namespace
} // namespace itemcore2005
