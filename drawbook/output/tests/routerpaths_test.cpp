// Router path queries: depth layers of point and ring paths with their lifts, entries and counts,
// the tool list order and flags, the records of a tool, and the pass order over records.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/tests/textfixture.h"

using namespace outtest;

namespace {

// Fills a CGraveManager with a few knives and records and compares the lists its queries return
// with lists written out in full. Points come back as one flat array, and counts tells how many of
// them belong to each path in turn. Knives go in before the records that refer to them by index.
// Most tests ask for the path of one record through PathsOf; the last collects record numbers with
// GetCurrToolGraveID and hands them to the GetPathData that takes a list.
std::vector<double> Zs(const CArray<CV3DDPoint, CV3DDPoint>& pts) {
    std::vector<double> z;
    // Rounding to six decimals lets whole lists be compared with ==, which the last bits of a
    // computed depth would otherwise upset.
    for (INT_PTR k = 0; k < pts.GetSize(); ++k)
        z.push_back(std::round(pts[k].z * 1e6) / 1e6);
    return z;
}

std::vector<DWORD> Counts(const CDWordArray& c) {
    std::vector<DWORD> v;
    for (INT_PTR k = 0; k < c.GetSize(); ++k)
        v.push_back(c[k]);
    return v;
}

struct Paths {
    CArray<CV3DDPoint, CV3DDPoint> points;
    CDWordArray counts;
};

Paths PathsOf(CGraveManager& m, tagGRAVEDATA* d, double depth, double step) {
    Paths p;
    // The height of 50 matters to the results: y is turned within it, so a point at y 0 comes back
    // at y 50.
    CDRect rect(0, 0, 100, 50);
    m.GetPathData(d, 1, p.points, p.counts, depth, step, rect);
    return p;
}

TEST(RouterPaths, PointPathLayersWithLiftsAtTheEndsReached) {
    CGraveManager m;
    m.AddKnife(*std::make_unique<tagGRAVEKNIFEPARA>());
    tagGRAVEDATA* flat = PointRecord({{{0, 0, 0}, {5, 0, 0}}}, {1}, 0);
    // Comes back in w multiplied by 60: 10 gives 600.
    flat->dFeedSpeed = 10;
    m.AddAnGraveData(1, flat);
    Paths f = PathsOf(m, flat, 1, 1);
    EXPECT_EQ(Zs(f.points), (std::vector<double>{-5, 0, 0, -5}));
    EXPECT_EQ(Counts(f.counts), (std::vector<DWORD>{4}));
    EXPECT_EQ(f.points[0].w, 600); // mm/min
    EXPECT_EQ(f.points[0].y, 50);  // y turned within the rectangle

    tagGRAVEDATA* open = PointRecord({{{0, 0, 3}, {5, 0, 3}}}, {1}, 3);
    m.AddAnGraveData(1, open);
    Paths o = PathsOf(m, open, 3, 1);
    // Depth 3 in steps of 1 gives three layers. The first has a lift at both ends and counts 4
    // points; each later one starts from the lift before it and counts 3. An open path is cut to
    // and fro, so x goes 0 to 5, 5 to 0, 0 to 5.
    EXPECT_EQ(Zs(o.points), (std::vector<double>{-5, 1, 1, -5, 2, 2, -5, 3, 3, -5}));
    std::vector<double> xs;
    for (INT_PTR k = 0; k < o.points.GetSize(); ++k)
        xs.push_back(o.points[k].x);
    EXPECT_EQ(xs, (std::vector<double>{0, 0, 5, 5, 5, 0, 0, 0, 5, 5}));
    EXPECT_EQ(Counts(o.counts), (std::vector<DWORD>{4, 3, 3}));

    tagGRAVEDATA* closed = PointRecord({{{0, 0, 3}, {5, 0, 3}, {5, 5, 3}, {0, 0, 3}}}, {1}, 3);
    m.AddAnGraveData(1, closed);
    Paths c = PathsOf(m, closed, 3, 1);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(c.points[1 + 5 * layer + 1].x, 5) << layer; // forwards every time
}

TEST(RouterPaths, PeckEntryPlungesAndRetractsInTheSecondLayer) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    knife.nEntryMode = 2;
    knife.fEntryStep = 0.4f;
    knife.fEntryLift = 0.5f;
    m.AddKnife(knife);
    tagGRAVEDATA* d = PointRecord({{{0, 0, 2}, {5, 0, 2}}}, {1}, 2);
    m.AddAnGraveData(1, d);
    const Paths p = PathsOf(m, d, 2, 1);
    // Each plunge goes 0.4 deeper from the top of the layer, the last one stopping at the layer's
    // depth: 0.4, 0.8, then 1 instead of 1.2. Between plunges the tool rises to 0.5 above that
    // top, which is -0.5 in the first layer and 0.5 in the second.
    const std::vector<double> expected = {-5,  0.4, 0.5 - 1, 0.8, -0.5, 1, 1, 1, -5, // layer 1
                                          1.4, 0.5, 1.8,     0.5, 2,    2, 2, -5};
    // The entry values are floats, and 0.4f is not the double 0.4. A whole number divided by 1e5
    // gives the same double as the literal, so == works after this.
    std::vector<double> z = Zs(p.points);
    for (double& v : z)
        v = std::round(v * 1e5) / 1e5;
    EXPECT_EQ(z, expected);
}

TEST(RouterPaths, RampedRingIsCutAgainAtDepth) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    knife.nEntryMode = 1;
    // At 45 degrees a depth of 2 takes 2 / tan(45) = 2 along the path, so the ramp ends well
    // within the first side of 10.
    knife.fEntryLift = 45;
    m.AddKnife(knife);
    auto* d = new tagGRAVEDATA;
    d->nOutputKind = 1;
    d->dDepth = 2;
    d->ringPath.Add(CDRect(0, 0, 10, 10), nullptr);
    d->arrPassKey.Add(1);
    m.AddAnGraveData(1, d);
    const Paths p = PathsOf(m, d, 2, 2);
    ASSERT_EQ(p.counts.GetSize(), 1);
    // Lift, surface, full depth 2 mm along the first side, the ring, the 2 mm again, lift.
    ASSERT_GE(p.points.GetSize(), 9);
    EXPECT_EQ(p.points[1].z, 0);
    EXPECT_NEAR(p.points[2].x, 2, 1e-7); // tan of 45 degrees with pi as 3.14159265
    EXPECT_NEAR(p.points[2].z, 2, 1e-9);
    // The end is checked by counting back, so the number of points along the ring does not matter.
    const INT_PTR n = p.points.GetSize();
    EXPECT_NEAR(p.points[n - 2].x, 2, 1e-7);
    EXPECT_NEAR(p.points[n - 2].z, 2, 1e-9);
    EXPECT_NEAR(p.points[n - 3].x, 0, 1e-9);
    EXPECT_NEAR(p.points[n - 3].z, 2, 1e-9);
    EXPECT_EQ(p.points[n - 1].z, -5);
}

TEST(RouterPaths, ToolListInToolOrderWithTheLastOfEachNumberFlagged) {
    CGraveManager m;
    // Four knives but three tools: the first and third share the pair (2, 1) and differ only in
    // width. The records go by turns to elements 1 and 2.
    const int pairs[][2] = {{2, 1}, {1, 5}, {2, 1}, {2, 3}};
    for (int k = 0; k < 4; ++k) {
        tagGRAVEKNIFEPARA knife{};
        knife.nKnifePara1 = pairs[k][0];
        knife.nKnifePara2 = pairs[k][1];
        knife.dKnifeWidth = k; // kept apart in the table
        const int index = m.AddKnife(knife);
        m.AddAnGraveData(1 + k % 2, PointRecord({{{0, 0, 1}, {1, 0, 1}}}, {1}, 1, index));
    }
    CWordArray ids;
    ids.Add(1);
    ids.Add(2);
    CArray<tagCTRLPARA, tagCTRLPARA> tools;
    m.GetToolInfo(ids, tools);
    ASSERT_EQ(tools.GetSize(), 3);
    // The third column is the flag: (2, 1) has 0 because (2, 3) follows with the same tool number.
    const int expected[][3] = {{1, 5, 1}, {2, 1, 0}, {2, 3, 1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tools[k].nToolNo, expected[k][0]);
        EXPECT_EQ(tools[k].nToolPara, expected[k][1]);
        EXPECT_EQ(tools[k].bToolFlag, expected[k][2]);
        EXPECT_EQ(tools[k].dToolValue, 100.0);
        EXPECT_EQ(tools[k].nToolWord, 5);
    }
    CWordArray records;
    // A leftover entry: the next call must empty the list first, or the size would be 3.
    records.Add(99);
    m.GetCurrToolGraveID(records, 1, tools[1], 1); // element 1 holds knives 0 and 2: both (2, 1)
    EXPECT_EQ(records.GetSize(), 2);
    m.GetCurrToolGraveID(records, 2, tools[1], 1);
    EXPECT_EQ(records.GetSize(), 0);
    // With 0 as the last argument the tool is not compared, so both records of element 2 are
    // found.
    m.GetCurrToolGraveID(records, 2, tools[1], 0);
    EXPECT_EQ(records.GetSize(), 2);
    CDRect box;
    double low = 7, high = 7;
    m.GetBaseInfo(ids, box, low, high);
    EXPECT_EQ(box, CDRect(0, 0, 1, 0));
}

TEST(RouterPaths, FirstPassesOfAllRecordsComeFirst) {
    CGraveManager m;
    m.AddKnife(*std::make_unique<tagGRAVEKNIFEPARA>());
    // The first record has passes 1 and 2, starting at x 1 and x 2; the second has only pass 1, at
    // x 3. Ordering by pass before record gives 1, 3, 2.
    m.AddAnGraveData(1, PointRecord({{{1, 0, 0}, {1, 1, 0}}, {{2, 0, 0}, {2, 1, 0}}}, {1, 2}, 0));
    m.AddAnGraveData(1, PointRecord({{{3, 0, 0}, {3, 1, 0}}}, {1}, 0));
    CWordArray records;
    tagCTRLPARA any{};
    m.GetCurrToolGraveID(records, 1, any, 0);
    Paths p;
    CDRect rect(0, 0, 10, 10);
    m.GetPathData(records, p.points, p.counts, rect);
    std::vector<double> starts;
    // at must grow by the count of the path just read, so it is advanced before k.
    for (INT_PTR k = 0, at = 0; k < p.counts.GetSize(); at += p.counts[k], ++k)
        starts.push_back(p.points[at].x);
    EXPECT_EQ(starts, (std::vector<double>{1, 3, 2}));
}

} // namespace
