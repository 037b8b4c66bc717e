// The pen job file, read back by the independent tile-file reader: band order of the passes,
// fill before outline, swapped axes, repeated device steps, flat passes, the job record and the
// empty job.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/tests/tilefile.h"
#include "platform/base/collections.h"
#include "platform/base/paths.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kDpi = 1016; // 40 steps per millimetre

struct Records {
    alignas(8) unsigned char device[274]{};
    alignas(8) unsigned char port[32]{};
    Records() {
        auto put = [&](int at, int v) { std::memcpy(device + at, &v, 4); };
        put(100, kDpi);
        put(154, kDpi);
        put(120, 7); // overcuts the job clears
        put(124, 9);
        port[0] = 5;
    }
    tagCUTTERPARA& Device() { return *reinterpret_cast<tagCUTTERPARA*>(device); }
    tagCOMMPARA& Port() { return *reinterpret_cast<tagCOMMPARA*>(port); }
    int DeviceInt(int at) const {
        int v;
        std::memcpy(&v, device + at, 4);
        return v;
    }
};

struct PenPath {
    int pass;
    std::vector<CDPoint> points;
};

// A pen record of the layer with the paths, added to the element.
tagGRAVEDATA* AddPen(CGraveManager& m, int ele, int layer, const std::vector<PenPath>& paths, int swap = 0) {
    auto* d = new tagGRAVEDATA;
    d->style.SetOutputKind(3);
    d->style.SetLayer(layer);
    d->nOutputKind = 3;
    std::memcpy(&d->dLayerDepth, &swap, 4);
    tagGRAVEKNIFEPARA pen{};
    pen.nKnifeShape = 2;
    d->nKnifeIndex = m.AddKnife(pen);
    for (const PenPath& p : paths) {
        for (const CDPoint& q : p.points)
            d->arrPoint.Add(C3DDPoint(q.x, q.y, 0));
        d->arrPointCount.Add(DWORD(p.points.size()));
        d->arrPassKey.Add(WORD(p.pass));
    }
    EXPECT_GE(m.AddAnGraveData(ele, d), 0);
    return d;
}

// A horizontal stroke at height y from x0 to x1, as a path of the pass.
PenPath Stroke(int pass, double y, double x0 = 1, double x1 = 2) {
    return {pass, {{x0, y}, {x1, y}}};
}
// A vertical stroke from y0 to y1 at x.
PenPath Drop(int pass, double x, double y0, double y1) {
    return {pass, {{x, y0}, {x, y1}}};
}

tilefile::Tile Job(CGraveManager& m, std::vector<int> eles, CDRect page, Records& rec, int copies = 1) {
    CStringArray files;
    CWordArray ids;
    for (int e : eles)
        ids.Add(WORD(e));
    m.DrawCutOut(nullptr, files, ids, 0, page, 0, 0, copies, rec.Device(), rec.Port());
    EXPECT_EQ(files.GetSize(), 1);
    if (files.GetSize() != 1) return {};
    const std::string name = platform::MapPath(files[0]);
    EXPECT_EQ(name.substr(name.rfind('/') + 1, 3), "kz6");
    tilefile::Tile t = tilefile::Read(name);
    std::remove(name.c_str());
    EXPECT_EQ(t.error, "");
    return t;
}

// The first device y of each path written, in file order.
std::vector<int> FirstYs(const tilefile::Tile& t) {
    std::vector<int> out;
    for (const auto& p : t.paths)
        out.push_back(p.empty() ? -1 : p[0].y);
    return out;
}

TEST(PenJob, PassesAreWrittenBandByBandFillBeforeOutline) {
    CGraveManager m;
    Records rec;
    // Element 1: the outline record stored first, the fill record second; the job takes the
    // fill (layer 1) first. Fill passes lie in bands [0, 4] and [5, 9]; the outline's single
    // pass spans [0, 9] and its centre lies in neither band.
    AddPen(m, 1, 2, {Drop(1, 3.0, 0, 9)});
    AddPen(m, 1, 1, {Stroke(1, 0), Stroke(1, 4), Stroke(2, 5), Stroke(2, 9)});
    // Element 2 (after element 1 in the list): one pass with centre 2 lies in the first band.
    AddPen(m, 2, 2, {Stroke(1, 2, 5, 6)});
    // Kind 1 records are left out.
    auto* other = AddPen(m, 2, 0, {Stroke(1, 1)});
    other->style.SetOutputKind(1);

    const tilefile::Tile t = Job(m, {1, 2}, CDRect(0, 0, 100, 50), rec);
    // Band [0, 4]: fill pass 1 and element 2's pass; then the band of the topmost pass left,
    // the outline's [0, 9], takes fill pass 2 (centre 7) and the outline itself.
    EXPECT_EQ(FirstYs(t), (std::vector<int>{0, 160, 80, 200, 360, 0}));
    ASSERT_EQ(t.paths.size(), 6u);
    EXPECT_EQ(t.paths[5][1].y, 360); // the outline last
    for (const auto& s : t.starts)
        EXPECT_EQ(s.pen, 0);
}

TEST(PenJob, SwappedPointsTurnBackOntoThePage) {
    CGraveManager m;
    Records rec;
    AddPen(m, 1, 2, {{1, {{10, 0}, {10, 5}}}}, 1);
    const tilefile::Tile t = Job(m, {1}, CDRect(0, 0, 210, 297), rec);
    ASSERT_EQ(t.paths.size(), 1u);
    ASSERT_EQ(t.paths[0].size(), 2u);
    EXPECT_EQ(t.paths[0][0].x, 11880);
    EXPECT_EQ(t.paths[0][0].y, 400);
    EXPECT_EQ(t.paths[0][1].x, int(std::trunc((297.0 - 5) * kDpi / 25.4)));
    // First-point fields hold the last point, batch fields the first.
    EXPECT_EQ(t.starts[0].first.x, t.paths[0][1].x);
    EXPECT_EQ(t.starts[0].batch.x, 11880);
    EXPECT_EQ(t.starts[0].batch.y, 400);
    // The material size is exchanged with the last record's swap flag; the box is that of the
    // swapped axes, its minimum reset to 0.
    EXPECT_EQ(t.JobInt(4), 297);
    EXPECT_EQ(t.JobInt(8), 210);
    EXPECT_EQ(t.minX, 0);
    EXPECT_EQ(t.minY, 0);
    EXPECT_EQ(t.maxX, int(std::trunc(5.0 * kDpi / 25.4)));
    EXPECT_EQ(t.maxY, int(std::trunc(10.0 * kDpi / 25.4)));
}

TEST(PenJob, RepeatedDeviceStepsKeepOnlyTheFirst) {
    CGraveManager m;
    Records rec;
    // 1.0 and 1.01 mm are both step 40 in x; 2.0 and 2.02 both 80 in y (40.4, 80.8 truncated).
    AddPen(m, 1, 2,
           {{1, {{1.0, 2.0}, {1.01, 2.02}, {1.01, 3.0}, {1.0, 3.0}}}, {1, {{4, 4}, {4.001, 4.001}}}});
    const tilefile::Tile t = Job(m, {1}, CDRect(0, 0, 100, 50), rec);
    ASSERT_EQ(t.paths.size(), 2u);
    ASSERT_EQ(t.paths[0].size(), 2u);
    EXPECT_EQ(t.paths[0][0].x, 40);
    EXPECT_EQ(t.paths[0][0].y, 80);
    EXPECT_EQ(t.paths[0][1].x, 40);
    EXPECT_EQ(t.paths[0][1].y, 120);
    // A path of one device step is still written, as one point.
    ASSERT_EQ(t.paths[1].size(), 1u);
    EXPECT_EQ(t.starts[1].count, 1);
}

TEST(PenJob, FlatPassesAreWrittenOnceAndTheLoopEnds) {
    CGraveManager m;
    Records rec;
    // Passes whose points all lie on one horizontal line, two of them at the same height in two
    // records, and one pass of no points (not a pass).
    AddPen(m, 1, 1, {Stroke(1, 5), Stroke(2, 7), {3, {}}});
    AddPen(m, 2, 1, {Stroke(1, 5, 3, 4)});
    const tilefile::Tile t = Job(m, {1, 2}, CDRect(0, 0, 100, 50), rec);
    EXPECT_EQ(FirstYs(t), (std::vector<int>{200, 200, 280}));
    ASSERT_EQ(t.paths.size(), 3u);
    EXPECT_EQ(t.paths[0][0].x, 40);
    EXPECT_EQ(t.paths[1][0].x, 120);
}

TEST(PenJob, JobRecordAndDeviceRecord) {
    CGraveManager m;
    Records rec;
    AddPen(m, 1, 2, {{1, {{3, 4}, {12.5, 8.25}}}});
    const tilefile::Tile t = Job(m, {1}, CDRect(0, 0, 120.7, 80.2), rec, 3);
    EXPECT_EQ(t.JobInt(4), 120);
    EXPECT_EQ(t.JobInt(8), 80);
    int16_t copies;
    std::memcpy(&copies, t.bytes.data() + 306 + 110, 2);
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(t.JobInt(128), 1);
    EXPECT_EQ(t.JobInt(132), 1);
    EXPECT_EQ(t.boxStarted, 1);
    EXPECT_EQ(t.JobInt(160), 1);
    EXPECT_EQ(t.minX, 0);
    EXPECT_EQ(t.minY, 0);
    EXPECT_EQ(t.maxX, 500);
    EXPECT_EQ(t.maxY, 330);
    EXPECT_EQ(size_t(t.tableOffset), 470 + 2 * 8u);
    // The overcuts are cleared in the caller's record and in the file.
    EXPECT_EQ(rec.DeviceInt(120), 0);
    EXPECT_EQ(rec.DeviceInt(124), 0);
    EXPECT_EQ(t.Int(32 + 120), 0);
    EXPECT_EQ(t.bytes[0], 5);
    EXPECT_EQ(t.starts.back().next, -1);
}

TEST(PenJob, AnEmptyJobHoldsTheThreeRecordsAndNoTable) {
    for (bool kindOne : {false, true}) {
        CGraveManager m;
        Records rec;
        if (kindOne) {
            auto* d = AddPen(m, 1, 1, {Stroke(1, 5)}, 1);
            d->style.SetOutputKind(1);
        }
        const tilefile::Tile t = Job(m, {1, 4}, CDRect(0, 0, 210, 297), rec);
        EXPECT_EQ(t.bytes.size(), 470u);
        EXPECT_EQ(t.tableOffset, 470);
        EXPECT_TRUE(t.paths.empty());
        // U = (0, 0, 0, 0) and no swap.
        EXPECT_EQ(t.JobInt(4), 210);
        EXPECT_EQ(t.JobInt(8), 297);
        EXPECT_EQ(t.minX, 0);
        EXPECT_EQ(t.minY, 0);
        EXPECT_EQ(t.maxX, 0);
        EXPECT_EQ(t.maxY, 0);
    }
}

// Pen paths of shapes made by the pen path builder, written as one job: every non-empty path
// of every record is in the file within one device step, each exactly once.
TEST(PenJob, EveryPenPathIsInTheFileWithinOneDeviceStep) {
    for (int swap : {0, 1}) {
        SCOPED_TRACE(swap);
        CDrawBook d;
        CGraveManager& m = d.GetGraveManager();
        Records rec;
        const CDRect page(0, 0, 60, 40);
        for (int e = 0; e < 3; ++e) {
            CRingArray rings;
            rings.AddEllipse(CDPoint(10 + 18 * e, 12 + 5 * e), 8, 6, 0.3 * e);
            rings.Add(CDRect(6 + 18 * e, 10 + 5 * e, 12 + 18 * e, 14 + 5 * e), nullptr);
            CDRect region = page;
            d.CalcDrawPath(e, region, rings, 1, 1, 1, 7.0f, e == 0 ? 1 : e == 1 ? 2 : 3, 0.8f, 1.0f, swap);
        }
        const tilefile::Tile t = Job(m, {0, 1, 2}, const_cast<CDRect&>(page), rec);
        const double step = 25.4 / kDpi;
        std::vector<bool> used(t.paths.size(), false);
        size_t expected = 0;
        for (int k = 0; k < m.GetGraveDataNumber(); ++k) {
            const tagGRAVEDATA* r = m.GetGraveDataAt(k);
            INT_PTR at = 0;
            for (INT_PTR p = 0; p < r->arrPointCount.GetSize(); ++p) {
                const INT_PTR n = r->arrPointCount[p];
                std::vector<CDPoint> want; // in device axes, millimetres
                for (INT_PTR q = at; q < at + n; ++q) {
                    const C3DDPoint& c = r->arrPoint[q];
                    want.push_back(swap ? CDPoint(page.Height() - c.y, c.x) : CDPoint(c.x, c.y));
                }
                at += n;
                if (want.empty()) continue;
                ++expected;
                auto near = [&](const tilefile::Point& a, const CDPoint& b) {
                    return std::fabs(a.x * step - b.x) <= step && std::fabs(a.y * step - b.y) <= step;
                };
                bool found = false;
                for (size_t f = 0; f < t.paths.size() && !found; ++f) {
                    const auto& got = t.paths[f];
                    if (used[f] || got.empty() || !near(got.front(), want.front()) ||
                        !near(got.back(), want.back()))
                        continue;
                    bool all = true;
                    for (const CDPoint& w : want) {
                        bool any = false;
                        for (const auto& g : got)
                            any = any || near(g, w);
                        all = all && any;
                    }
                    for (const auto& g : got) {
                        bool any = false;
                        for (const CDPoint& w : want)
                            any = any || near(g, w);
                        all = all && any;
                    }
                    if (all) used[f] = found = true;
                }
                EXPECT_TRUE(found) << "record " << k << " path " << p;
            }
        }
        EXPECT_GT(expected, 20u);
        EXPECT_EQ(t.paths.size(), expected);
    }
}

} // namespace
