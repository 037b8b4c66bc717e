#include "drawbook/model/hintline.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/file.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/testutil/canvas.h"

namespace {

std::vector<double> Lines(const CHintLineSet& set, int horizontal) {
    CArray<double, double> out;
    set.GetHintLinePos(out, horizontal);
    return std::vector<double>(out.GetData(), out.GetData() + out.GetSize());
}

CArray<double, double> ArrayOf(std::initializer_list<double> values) {
    CArray<double, double> a;
    for (double v : values)
        a.Add(v);
    return a;
}

std::vector<unsigned char> Store(CHintLineSet& set) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set.Serialize(ar);
        ar.Close();
    }
    const auto n = size_t(file.GetLength());
    std::vector<unsigned char> bytes(n);
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(n));
    return bytes;
}

void Load(CHintLineSet& set, const std::vector<unsigned char>& bytes) {
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    set.Serialize(ar);
}

TEST(HintLines, AddKeepsOrderSetKeepsGivenOrder) {
    CHintLineSet set;
    for (double y : {30.0, 10.0, 20.0, 20.0, -5.0})
        set.AddNewHintLine(y, 1);
    EXPECT_EQ(Lines(set, 1), (std::vector<double>{-5, 10, 20, 20, 30}));
    EXPECT_TRUE(Lines(set, 0).empty());

    set.SetHintLinePos(ArrayOf({5, 1}), 0);
    EXPECT_EQ(Lines(set, 0), (std::vector<double>{5, 1}));
    // Adding to an unsorted list sorts it whole.
    set.AddNewHintLine(3, 0);
    EXPECT_EQ(Lines(set, 0), (std::vector<double>{1, 3, 5}));

    set.RemoveHintLine(1, 0);
    set.RemoveHintLine(2, 0); // outside: nothing
    set.RemoveHintLine(-1, 0);
    EXPECT_EQ(Lines(set, 0), (std::vector<double>{1, 5}));
    EXPECT_EQ(set.GetHintLinePos(1, 0), 5.0);
    EXPECT_EQ(set.GetHintLinePos(2, 0), 0.0);
    EXPECT_EQ(set.GetHintLinePos(-1, 1), 0.0);
    set.ClearAllHintLine(1);
    EXPECT_TRUE(Lines(set, 1).empty());
    EXPECT_EQ(Lines(set, 0).size(), 2u);
}

TEST(HintLines, SortMatchesSwapSortWithNaN) {
    // The swap sort leaves a NaN where the swaps put it; other values end ascending around it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CArray<double, double> a = ArrayOf({3, nan, 1});
    Sort(a);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_TRUE(std::isnan(a[1]));
    EXPECT_EQ(a[2], 3.0);

    CArray<double, double> b = ArrayOf({9, 7, 8, 1, 7});
    Sort(b);
    EXPECT_EQ(std::vector<double>(b.GetData(), b.GetData() + 5), (std::vector<double>{1, 7, 7, 8, 9}));
}

TEST(HintLines, LineUnderPointPrefersHorizontalThenListOrder) {
    CHintLineSet set;
    set.SetHintLinePos(ArrayOf({10, 10.5}), 1);
    set.SetHintLinePos(ArrayOf({20}), 0);
    int horizontal = -1, index = -1;
    ASSERT_EQ(set.GetHintLinePos(CDPoint(20.1, 10.3), horizontal, index, 1.0), 1);
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(index, 0); // both horizontals are near: the first in the list
    ASSERT_EQ(set.GetHintLinePos(CDPoint(20.1, 50), horizontal, index, 1.0), 1);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(index, 0);
    // Exactly at the tolerance is not under the point.
    EXPECT_EQ(set.GetHintLinePos(CDPoint(21, 50), horizontal, index, 1.0), 0);
}

TEST(HintLines, Snapping) {
    struct Case {
        const char* name;
        std::vector<double> vertical, horizontal;
        CDPoint point;
        double tolerance;
        unsigned long what;
        int result;
        CDPoint snapped;
    };
    const Case cases[] = {
        {"what without bit 1", {10}, {10}, {10.1, 10.1}, 1, 2, 0, {10.1, 10.1}},
        {"one vertical line moves x only", {10}, {}, {10.4, 3}, 1, 1, 1, {10, 3}},
        {"crossing within tolerance", {10, 30}, {5}, {10.5, 5.5}, 1, 1, 3, {10, 5}},
        // d = 0.5 equals the tolerance: the crossing still wins through its 0.00001 margin
        {"crossing at the tolerance", {10}, {5}, {10.3, 5.4}, 0.5, 1, 3, {10, 5}},
        // a single line exactly at the tolerance does not snap
        {"line at the tolerance", {10}, {}, {10.5, 0}, 0.5, 1, 0, {10.5, 0}},
        // equal distances: the first vertical of the outer loop wins
        {"crossing tie", {0, 2}, {0}, {1, 0}, 2, 1, 3, {0, 0}},
        // no crossing near: x and y snap on their own lines
        {"both lines apart", {10}, {50}, {10.2, 49.9}, 0.5, 1, 3, {10, 50}},
        {"y only", {100}, {50}, {10, 49.8}, 0.5, 1, 2, {10, 50}},
        // the second vertical is compared with the moved x (1.0), not the first (1.2)
        {"moved coordinate", {1.0, 1.5}, {}, {1.2, 0}, 0.4, 1, 1, {1.0, 0}},
    };
    for (const Case& c : cases) {
        CHintLineSet set;
        CArray<double, double> v, h;
        for (double x : c.vertical)
            v.Add(x);
        for (double y : c.horizontal)
            h.Add(y);
        set.SetHintLinePos(v, 0);
        set.SetHintLinePos(h, 1);
        CDPoint p = c.point;
        EXPECT_EQ(set.GetNearHintPoint(p, c.tolerance, c.what), c.result) << c.name;
        EXPECT_EQ(p.x, c.snapped.x) << c.name;
        EXPECT_EQ(p.y, c.snapped.y) << c.name;
    }
}

TEST(HintLines, StoredFormWithCountEscape) {
    CHintLineSet set;
    set.SetHintLinePos(ArrayOf({1.5, -2}), 1);
    const std::vector<unsigned char> small = Store(set);
    ASSERT_EQ(small.size(), 2u + 16u + 2u);
    EXPECT_EQ(small[0], 2);
    EXPECT_EQ(small[1], 0);
    double first;
    std::memcpy(&first, &small[2], 8);
    EXPECT_EQ(first, 1.5);
    EXPECT_EQ(small[18], 0); // the empty vertical list
    EXPECT_EQ(small[19], 0);

    // 0xFFFE entries still fit the short count; 0xFFFF and 70,000 take the escape.
    for (size_t n : {size_t(0xFFFE), size_t(0xFFFF), size_t(70000)}) {
        CArray<double, double> many;
        for (size_t i = 0; i < n; ++i)
            many.Add(double(i) * 0.25);
        CHintLineSet big;
        big.SetHintLinePos(many, 0);
        const std::vector<unsigned char> bytes = Store(big);
        const bool escaped = n >= 0xFFFF;
        ASSERT_EQ(bytes.size(), 2u + (escaped ? 6u : 2u) + n * 8) << n;
        CHintLineSet back;
        back.AddNewHintLine(7, 1); // loading empties both lists first
        Load(back, bytes);
        EXPECT_TRUE(Lines(back, 1).empty());
        const std::vector<double> got = Lines(back, 0);
        ASSERT_EQ(got.size(), n);
        EXPECT_EQ(got.back(), double(n - 1) * 0.25);
    }
}

TEST(HintLines, CountBeyondBytesReadsNothingMore) {
    CHintLineSet set;
    set.SetHintLinePos(ArrayOf({4, 5}), 1);
    set.SetHintLinePos(ArrayOf({6, 7, 8}), 0);
    std::vector<unsigned char> bytes = Store(set);
    // The vertical list claims 4 entries but 3 follow.
    bytes[2 + 16] = 4;
    CHintLineSet back;
    Load(back, bytes);
    EXPECT_EQ(Lines(back, 1), (std::vector<double>{4, 5}));
    EXPECT_TRUE(Lines(back, 0).empty());

    // An escaped count of 0xFFFFFFFF and a stream cut inside the first list.
    const std::vector<unsigned char> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    Load(back, huge);
    EXPECT_TRUE(Lines(back, 1).empty());
    Load(back, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 9));
    EXPECT_TRUE(Lines(back, 1).empty());
    EXPECT_TRUE(Lines(back, 0).empty());
}

TEST(HintLines, DrawsDottedBlueAcrossClipExceptWhenPrinting) {
    CDrawOutput out;
    out.SetShowScale(0.25); // one pixel per millimetre on the platform screen
    CHintLineSet set;
    set.AddNewHintLine(20, 1);
    set.AddNewHintLine(30, 0);
    const CDRect clip(0, 0, 80, 60);

    ringtest::Canvas got(100, 80), want(100, 80);
    CPen before(PS_SOLID, 1, RGB(255, 0, 0));
    got.dc.SelectObject(&before);
    set.Draw(&got.dc, &out, clip);
    EXPECT_EQ(got.dc.GetCurrentPen(), &before);

    CPen dot(PS_DOT, 0, RGB(0, 0, 255));
    want.dc.SelectObject(&dot);
    want.dc.MoveTo(0, 20);
    want.dc.LineTo(80, 20);
    want.dc.MoveTo(30, 0);
    want.dc.LineTo(30, 60);
    EXPECT_TRUE(got.SameAs(want));
    const size_t blue = got.Marked(RGB(255, 255, 255)).size();
    EXPECT_GT(blue, 40u);
    EXPECT_LT(blue, 140u); // dotted, not solid

    ringtest::Canvas printed(100, 80);
    gdi::DeviceCaps caps = gdi::GetScreenCaps();
    printed.dc.SetDevice(caps, TRUE);
    set.Draw(&printed.dc, &out, clip);
    EXPECT_TRUE(printed.Marked(RGB(255, 255, 255)).empty());
}

} // namespace
