// Cut jobs: the tile grid, the tile job files read back by an independent reader, the messages to
// the sender window, the group transforms and fills, and bad input.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/cutgraphset.h"
#include "drawbook/output/tests/progresswindow.h"
#include "drawbook/output/tests/tilefile.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "platform/ui/tests/testwnd.h"
#include "geombase/matric.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

// The tests count the tile files of the temporary folder: each test program gets a folder of its
// own, so that programs running at the same time do not see each other's files.
class PrivateTemp : public ::testing::Environment {
public:
    void SetUp() override {
        if (mkdtemp(m_dir)) setenv("TMPDIR", m_dir, 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    char m_dir[32] = "/tmp/cutjobtest-XXXXXX";
};
::testing::Environment* const g_privateTemp = ::testing::AddGlobalTestEnvironment(new PrivateTemp);

constexpr int kDpi = 1016; // 40 steps per millimetre

// The port and device records as the caller hands them over (byte images).
struct Records {
    alignas(8) unsigned char device[274]{};
    alignas(8) unsigned char port[32]{};
    explicit Records(int closeAdd = 0) {
        auto put = [&](int at, int v) { std::memcpy(device + at, &v, 4); };
        put(100, kDpi);
        put(154, kDpi);
        put(120, closeAdd);
        put(96, 0);
        port[0] = 1;
    }
    tagCUTTERPARA& Device() { return *reinterpret_cast<tagCUTTERPARA*>(device); }
    tagCOMMPARA& Port() { return *reinterpret_cast<tagCOMMPARA*>(port); }
};

tagCUTOUTPARA Para(int noRotate = 1) {
    tagCUTOUTPARA p{};
    p.SetOutputRect(CDRect(-10000, -10000, 10000, 10000));
    p.dScale = 1.0;
    p.bNoRotate = noRotate;
    p.nColor = -1;
    p.bSortStart = 0;
    return p;
}

void AddBox(CRingArray& r, double l, double t, double rt, double b) {
    r.Add(CDRect(l, t, rt, b), nullptr);
}

// Reads every file, removing it afterwards.
std::vector<tilefile::Tile> ReadAll(CStringArray& files) {
    std::vector<tilefile::Tile> tiles;
    for (INT_PTR k = 0; k < files.GetSize(); ++k) {
        const std::string path = platform::MapPath(files[k]);
        tiles.push_back(tilefile::Read(path));
        std::remove(path.c_str());
    }
    files.RemoveAll();
    return tiles;
}

int KzFilesInTemp() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(platform::TempFolder()))
        if (e.path().filename().string().rfind("kz6", 0) == 0) ++n;
    return n;
}

// Records the tile messages sent to it.
struct Recorder {
    uitest::FnWnd wnd;
    std::vector<std::pair<UINT, int>> got;
    Recorder() {
        wnd.SetHandler([this](UINT m, WPARAM w, LPARAM, LRESULT& r) {
            if (m >= WM_CUTTILESTART && m <= WM_CUTTILEDONE) {
                got.emplace_back(m, int(w));
                r = 0;
                return true;
            }
            return false;
        });
        wnd.CreateTop("cut recorder");
    }
};

} // namespace

TEST(CutTiles, CountsRoundHalfUpForFilesAndUpForThePreview) {
    struct Case {
        double extent;
        int size, files, preview;
    } cases[] = {
        {610.4, 610, 1, 2},     {610.5, 610, 2, 2},
        {610.2, 610, 1, 2},     {610.0, 610, 1, 1},
        {609.99999, 610, 1, 1}, {1220.0, 610, 2, 2},
        {0.0, 1, 1, 1},         {std::numeric_limits<double>::quiet_NaN(), 610, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutTileCount(c.extent, c.size), c.files) << c.extent;
        EXPECT_EQ(PreviewTileCount(c.extent, c.size), c.preview) << c.extent;
    }
}

TEST(CutTiles, LongJobIsOneQuarterTurnedTileOrTwoRowsOfNarrowMaterial) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para(1);
    CRingArray r;
    AddBox(r, 0, 0, 1000.4, 300);
    ASSERT_EQ(set.AddRingArray(nullptr, 0, r, para, 1), 0);
    Records rec;

    CStringArray files;
    Recorder sender;
    set.CutOut(&sender.wnd, files, 610, 50000, para, rec.Device(), rec.Port());
    ASSERT_EQ(files.GetSize(), 1);
    std::vector<tilefile::Tile> tiles = ReadAll(files);
    ASSERT_EQ(tiles[0].error, "");
    // Quarter-turned: the device x extent is the job's height, 300 mm.
    EXPECT_NEAR(tiles[0].maxX - tiles[0].minX, 300 * 40, 1);
    EXPECT_NEAR(tiles[0].maxY - tiles[0].minY, 1000.4 * 40, 1);
    const std::vector<std::pair<UINT, int>> one = {{1086, 1}, {1087, 100}, {1088, 1}};
    EXPECT_EQ(sender.got, one);

    sender.got.clear();
    set.CutOut(&sender.wnd, files, 250, 50000, para, rec.Device(), rec.Port());
    ASSERT_EQ(files.GetSize(), 2);
    tiles = ReadAll(files);
    const std::vector<std::pair<UINT, int>> two = {{1086, 1}, {1087, 100}, {1088, 1},
                                                   {1086, 2}, {1087, 100}, {1088, 2}};
    EXPECT_EQ(sender.got, two);
    // Tile 1 holds y 0 to 250 (device x after the turn), tile 2 the last 50 mm.
    EXPECT_NEAR(tiles[0].maxX - tiles[0].minX, 250 * 40, 1);
    EXPECT_NEAR(tiles[1].maxX - tiles[1].minX, 50 * 40, 1);
}

TEST(CutTiles, JobRecordFieldsAndStartTable) {
    CDrawBook book;
    CCutGraphSet set(&book);
    Records rec(30);
    struct Case {
        int savePaper;
        double offsetX, offsetY;
        int minX, minY, maxX, maxY; // expected box in steps
    } cases[] = {
        // The job rectangle is the boxes' union (5, 7)-(60, 70); its corner is the origin.
        {0, 0, 0, 0, 0, 55 * 40, 63 * 40},
        // Save-paper mode: the output region joins the rectangle, the box starts at 0, 0.
        {1, 0, 0, 0, 0, 60 * 40, 70 * 40},
        // The tile's left edge 10 mm (400 steps) and its top 5 mm from the device origin; any
        // mode but 1 keeps the real minima.
        {2, 10, 5, 400, 200, 65 * 40, 68 * 40},
    };
    for (const Case& c : cases) {
        set.ClearMyself();
        tagCUTOUTPARA para = Para(0);
        para.nSavePaper = c.savePaper;
        para.dOffsetX = c.offsetX;
        para.dOffsetY = c.offsetY;
        set.m_nSavePaper = c.savePaper;
        set.m_rcOutput = CDRect(0, 0, 100, 100);
        CRingArray r;
        AddBox(r, 5, 7, 20, 30);
        AddBox(r, 40, 50, 60, 70);
        set.AddRingArray(nullptr, 0, r, para, 1);
        CStringArray files;
        set.CutOut(nullptr, files, 1000, 1000, para, rec.Device(), rec.Port());
        ASSERT_EQ(files.GetSize(), 1);
        const tilefile::Tile t = ReadAll(files)[0];
        ASSERT_EQ(t.error, "");
        EXPECT_EQ(para.bBoxStarted, 0);
        EXPECT_EQ(t.boxStarted, 1);
        EXPECT_EQ(t.minX, c.minX) << c.savePaper;
        EXPECT_EQ(t.minY, c.minY) << c.savePaper;
        EXPECT_EQ(t.maxX, c.maxX) << c.savePaper;
        EXPECT_EQ(t.maxY, c.maxY) << c.savePaper;
        EXPECT_EQ(size_t(t.tableOffset), t.bytes.size() - 28 * t.starts.size());
        EXPECT_EQ(t.starts.size(), 2u);
        // The overcut goes 30 steps past the start along the first side: 5 + 1 points.
        EXPECT_EQ(t.starts[0].count, 7);
    }
}

TEST(CutTiles, EmptyJobGivesOneFileOfTheThreeRecords) {
    CDrawBook book;
    CCutGraphSet set(&book);
    Records rec;
    tagCUTOUTPARA para = Para();
    EXPECT_EQ(set.GetAllEleRect(0), CDRect(0, 0, 0, 0));
    CStringArray files;
    set.CutOut(nullptr, files, 610, 1000, para, rec.Device(), rec.Port());
    ASSERT_EQ(files.GetSize(), 1);
    const tilefile::Tile t = ReadAll(files)[0];
    ASSERT_EQ(t.error, "");
    EXPECT_EQ(t.bytes.size(), 470u);
    EXPECT_EQ(t.tableOffset, 470);
    EXPECT_EQ(std::memcmp(t.bytes.data(), rec.port, 32), 0);
    EXPECT_EQ(std::memcmp(t.bytes.data() + 32, rec.device, 274), 0);
}

TEST(CutTiles, SizesBelowOneWriteNothing) {
    CDrawBook book;
    CCutGraphSet set(&book);
    Records rec;
    tagCUTOUTPARA para = Para();
    CRingArray r;
    AddBox(r, 0, 0, 10, 10);
    set.AddRingArray(nullptr, 0, r, para, 1);
    const int before = KzFilesInTemp();
    for (auto [a, b] : {std::pair{0, 100}, {100, 0}, {-5, 100}}) {
        CStringArray files;
        files.Add("kept");
        Recorder sender;
        set.CutOut(&sender.wnd, files, a, b, para, rec.Device(), rec.Port());
        EXPECT_EQ(files.GetSize(), 1);
        EXPECT_TRUE(sender.got.empty());
    }
    EXPECT_EQ(KzFilesInTemp(), before);
}

// The tiles' paths mapped back to model millimetres reproduce the collected rings, and every
// tile point lies inside its tile: brute force over sampled points.
TEST(CutTiles, TilePathsReproduceTheCollectedRings) {
    for (int noRotate : {1, 0}) {
        CDrawBook book;
        CCutGraphSet set(&book);
        tagCUTOUTPARA para = Para(noRotate);
        para.dOffsetX = 3;
        para.dOffsetY = 2;
        CRingArray a;
        AddBox(a, 0, 0, 90, 70);
        set.AddRingArray(nullptr, 0, a, para, 1);
        CRingArray b;
        CArray<CDPoint, CDPoint> chain; // a circle of four Bezier pieces about (45, 35), r 20
        const double k = 20 * 0.5522847;
        for (CDPoint p :
             {CDPoint(65, 35), CDPoint(65, 35 + k), CDPoint(45 + k, 55), CDPoint(45, 55), CDPoint(45 - k, 55),
              CDPoint(25, 35 + k), CDPoint(25, 35), CDPoint(25, 35 - k), CDPoint(45 - k, 15), CDPoint(45, 15),
              CDPoint(45 + k, 15), CDPoint(65, 35 - k), CDPoint(65, 35)})
            chain.Add(p);
        b.AddBezier(chain);
        set.AddRingArray(nullptr, 0, b, para, 1);
        CRingArray c;
        CArray<CDPoint, CDPoint> poly;
        for (CDPoint p : {CDPoint(10, 10), CDPoint(80, 20), CDPoint(30, 60), CDPoint(10, 10)})
            poly.Add(p);
        c.AddPolyline(poly);
        set.AddRingArray(nullptr, 0, c, para, 1);

        Records rec;
        CStringArray files;
        const int sizeA = 40, sizeB = 50;
        set.CutOut(nullptr, files, sizeA, sizeB, para, rec.Device(), rec.Port());
        std::vector<tilefile::Tile> tiles = ReadAll(files);
        // Rows of 40 along the row axis, columns of 50: the job is 90 x 70.
        const int rows = noRotate ? 2 : 3, cols = noRotate ? 2 : 2;
        ASSERT_EQ(int(tiles.size()), rows * cols);

        // Tile rectangles and the mapping back, computed here from the grid's definition.
        struct Back {
            CDRect tile; // grown
            std::vector<std::vector<CDPoint>> paths;
        };
        std::vector<Back> back;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const double r0 = i * sizeA, r1 = i == rows - 1 ? (noRotate ? 70 : 90) : (i + 1) * sizeA;
                const double c0 = j * sizeB, c1 = j == cols - 1 ? (noRotate ? 90 : 70) : (j + 1) * sizeB;
                CDRect t = noRotate ? CDRect(c0, r0, c1, r1) : CDRect(r0, c0, r1, c1);
                const double ox = t.left - 3, oy = t.top - 2;
                t.InflateRect(0.0005, 0.0005);
                const tilefile::Tile& f = tiles[size_t(i * cols + j)];
                ASSERT_EQ(f.error, "");
                Back bk{t, {}};
                for (const auto& path : f.paths) {
                    std::vector<CDPoint> pts;
                    for (const tilefile::Point& p : path) {
                        const double xt = p.x * 25.4 / kDpi + ox, yt = p.y * 25.4 / kDpi + oy;
                        if (noRotate) // undo (x, y) -> (left + H - (y - top), top + (x - left))
                            pts.emplace_back(t.left + (yt - t.top), t.top + t.Height() - (xt - t.left));
                        else
                            pts.emplace_back(xt, yt);
                    }
                    bk.paths.push_back(pts);
                }
                back.push_back(bk);
            }
        const double step = 25.4 / kDpi;
        auto segDist = [](CDPoint p, CDPoint a, CDPoint b) {
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
        };
        auto nearest = [&](const std::vector<std::vector<CDPoint>>& paths, CDPoint p) {
            double best = 1e9;
            for (const auto& path : paths)
                for (size_t q = 0; q + 1 < path.size(); ++q)
                    best = std::min(best, segDist(p, path[q], path[q + 1]));
            return best;
        };
        // Collected rings sampled on their own figures (lines and cubic pieces).
        std::vector<CDPoint> samples;
        std::vector<std::vector<CDPoint>> pieces; // each figure sampled as a fine polyline
        CWordArray ids;
        set.GetAllEleIDArray(ids, 0);
        for (INT_PTR e = 0; e < ids.GetSize(); ++e) {
            CRingArray rings;
            set.GetGraphRing(rings, ids[e]);
            for (int ring = 0; ring < rings.GetRingNumbers(); ++ring)
                for (int fk = 0; fk < rings.GetRingFigureNumber(ring); ++fk) {
                    const tagFIGURE f = rings.GetFigure(ring, fk);
                    pieces.emplace_back();
                    for (int s = 0; s <= 200; ++s) {
                        const double t = s / 200.0, u = 1 - t;
                        const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
                        if (f.type == FIGURE_LINE)
                            samples.emplace_back(u * p0.x + t * p3.x, u * p0.y + t * p3.y);
                        else
                            samples.emplace_back(u * u * u * p0.x + 3 * u * u * t * p1.x +
                                                     3 * u * t * t * p2.x + t * t * t * p3.x,
                                                 u * u * u * p0.y + 3 * u * u * t * p1.y +
                                                     3 * u * t * t * p2.y + t * t * t * p3.y);
                        pieces.back().push_back(samples.back());
                    }
                }
        }
        ASSERT_GT(samples.size(), 100u);
        for (CDPoint p : samples) {
            double best = 1e9;
            for (const Back& bk : back)
                if (p.x >= bk.tile.left && p.x <= bk.tile.right && p.y >= bk.tile.top &&
                    p.y <= bk.tile.bottom)
                    best = std::min(best, nearest(bk.paths, p));
            EXPECT_LE(best, 2 * step) << p.x << ", " << p.y << " rotate " << noRotate;
        }
        // Every tile point lies on a collected ring and inside its tile.
        for (const Back& bk : back)
            for (const auto& path : bk.paths)
                for (CDPoint p : path) {
                    EXPECT_GE(p.x, bk.tile.left - step);
                    EXPECT_LE(p.x, bk.tile.right + step);
                    EXPECT_GE(p.y, bk.tile.top - step);
                    EXPECT_LE(p.y, bk.tile.bottom + step);
                    const double best = nearest(pieces, p);
                    const bool onTileEdge =
                        std::fabs(p.x - bk.tile.left) < step || std::fabs(p.x - bk.tile.right) < step ||
                        std::fabs(p.y - bk.tile.top) < step || std::fabs(p.y - bk.tile.bottom) < step;
                    if (!onTileEdge) EXPECT_LE(best, 2 * step) << p.x << ", " << p.y;
                }
    }
}

TEST(CutGroups, EmptySetGivesMinusOneAndMirrorThenScaleAboutTheCorner) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para();
    CRingArray empty;
    EXPECT_EQ(set.AddRingArray(nullptr, 0, empty, para, 1), -1);
    CWordArray ids;
    EXPECT_EQ(set.GetAllEleIDArray(ids, 0), 0);

    para.SetOutputRect(CDRect(100, 20, 300, 220));
    para.bMirror = 1;
    para.dScale = 0.5;
    CRingArray r;
    r.AddLine(CDPoint(100, 60), CDPoint(150, 120));
    const int id = set.AddRingArray(nullptr, 0, r, para, 1);
    ASSERT_EQ(id, 0);
    // The caller's rings are transformed in place, as the stored copy.
    const tagFIGURE f = r.GetFigure(0, 0);
    EXPECT_NEAR(f.P0.x, 200, 1e-9); // left edge -> right edge -> Z.x
    EXPECT_NEAR(f.P0.y, 20 + 40 * 0.5, 1e-9);
    EXPECT_NEAR(f.P3.x, 100 + (250 - 100) * 0.5, 1e-9);
    EXPECT_NEAR(f.P3.y, 20 + 100 * 0.5, 1e-9);
    CRingArray stored;
    set.GetGraphRing(stored, id);
    EXPECT_NEAR(stored.GetFigure(0, 0).P0.x, 200, 1e-9);
}

namespace {
// A drawing whose colour 0 has the given hatch style.
void Hatch(CDrawBook& book, int kind, double spacing, double angle) {
    if (book.GetRGBColorNumbers() == 0) {
        CString name("c");
        book.AddColorRef(RGB(0, 0, 0), name);
    }
    tagCHATCHSTYLE h{};
    h.bEnabled = 1;
    h.nKind = kind;
    h.dSpacing = spacing;
    h.dAngle = angle;
    while (book.GetHatchStyleNumbers() < 1)
        book.AddNewHatchStyle(h);
    book.SetHatchStyle(0, h);
}
} // namespace

TEST(CutGroups, ContourFillIsItsOwnElementBeforeTheSquare) {
    CDrawBook book;
    Hatch(book, 1, 2, 0);
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para();
    para.nHatchFill = 1;
    para.nColor = 0;
    CRingArray r;
    AddBox(r, 0, 0, 10, 10);
    EXPECT_EQ(set.AddRingArray(nullptr, 0, r, para, 1), 1);
    CRingArray contour;
    set.GetGraphRing(contour, 0);
    // A first step of 0 becomes 0.1, then one contour every 2 mm while the square has room (the
    // border offset lands 2e-5 short of the distance).
    std::vector<double> insets;
    for (int k = 0; k < contour.GetRingNumbers(); ++k) {
        CRingArray one;
        CFigureArray ring;
        contour.GetRing(ring, k);
        one.AddNewRing(ring);
        const CDRect box = one.GetOutRect();
        insets.push_back(box.left);
        EXPECT_NEAR(box.top, box.left, 1e-6);
        EXPECT_NEAR(10 - box.right, box.left, 1e-6);
        EXPECT_NEAR(10 - box.bottom, box.left, 1e-6);
    }
    ASSERT_EQ(insets.size(), 3u);
    EXPECT_NEAR(insets[0], 0.1, 1e-4);
    EXPECT_NEAR(insets[1], 2.1, 1e-4);
    EXPECT_NEAR(insets[2], 4.1, 1e-4);
    CRingArray square;
    set.GetGraphRing(square, 1);
    EXPECT_EQ(square.GetRingNumbers(), 1);
}

TEST(CutGroups, HatchLinesTurnBackExactlyAtAQuarterTurnAndNotAtAllForSpacingZero) {
    struct Case {
        int kind;
        double spacing, angle;
        int minLines;
    } cases[] = {{2, 1, 90, 9}, {3, 1, 90, 18}, {2, 0, 90, 0}, {2, -1, 0, 0}};
    for (const Case& c : cases) {
        CDrawBook book;
        Hatch(book, c.kind, c.spacing, c.angle);
        CCutGraphSet set(&book);
        tagCUTOUTPARA para = Para();
        para.nHatchFill = 1;
        para.nColor = 0;
        CRingArray r;
        AddBox(r, 0.3, 0.7, 10.3, 10.7);
        ASSERT_EQ(set.AddRingArray(nullptr, 0, r, para, 1), 0);
        EXPECT_GE(r.GetRingNumbers() - 1, c.minLines) << c.kind << " " << c.spacing;
        if (c.minLines == 0) EXPECT_EQ(r.GetRingNumbers(), 1);
        int vertical = 0;
        for (int k = 1; k < r.GetRingNumbers(); ++k)
            for (int f = 0; f < r.GetRingFigureNumber(k); ++f) {
                const tagFIGURE fig = r.GetFigure(k, f);
                if (fig.P0.x == fig.P3.x) ++vertical; // bit-exact: no rounding noise
            }
        if (c.kind == 2 && c.minLines) EXPECT_EQ(vertical, r.GetRingNumbers() - 1);
        if (c.kind == 3) EXPECT_GE(vertical, c.minLines / 2);
    }
}

TEST(CutCollect, AllColoursWithHatchFillsAskEachColourOnceAndRestoreMinusOne) {
    CDrawBook book;
    for (int k = 0; k < 3; ++k) {
        CString name("c");
        book.AddColorRef(RGB(k, 0, 0), name);
    }
    CGraphSet* graphs = book.GetGraphSet();
    const int position = book.GetGraphSetIndex();
    for (int colour : {2, 0}) {
        tagELEATTRIBUTE attr{colour, 0, 0};
        CDPoint a(colour * 20, 0), b(colour * 20 + 10, 10);
        book.AddAnEle(position, graphs->AddRectangle(0, a, b, 0, &attr), 0);
    }
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para();
    para.nHatchFill = 1;
    set.PrepareCutData(nullptr, para);
    EXPECT_EQ(para.nColor, -1);
    CWordArray ids;
    // One element per graph, each found under its own colour only.
    EXPECT_EQ(set.GetAllEleIDArray(ids, 0), 2);
    // A single colour asks once: the graph of colour 2 alone.
    CCutGraphSet only(&book);
    para.nColor = 2;
    only.PrepareCutData(nullptr, para);
    ASSERT_EQ(only.GetAllEleIDArray(ids, 0), 1);
    EXPECT_NEAR(only.GetGraphRect(ids[0]).left, 40, 1e-4);
    // Outside the output region nothing is collected.
    CCutGraphSet none(&book);
    para.nColor = -1;
    para.SetOutputRect(CDRect(500, 500, 600, 600));
    none.PrepareCutData(nullptr, para);
    EXPECT_EQ(none.GetAllEleIDArray(ids, 0), 0);
    EXPECT_EQ(none.GetAllEleRect(0), CDRect(0, 0, 0, 0));
}

TEST(CutBadInput, NaNCoordinatesWriteATileWithoutCrashing) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CRingArray r;
    AddBox(r, 0, 0, 10, 10);
    r.AddLine(CDPoint(nan, 1), CDPoint(5, nan));
    set.AddRingArray(nullptr, 0, r, para, 1);
    Records rec;
    CStringArray files;
    set.CutOut(nullptr, files, 610, 1000, para, rec.Device(), rec.Port());
    for (const tilefile::Tile& t : ReadAll(files))
        EXPECT_EQ(t.error, "");
}

namespace {
// A file that takes the three records and refuses every later write, as a full disk does.
class FullFile : public CMemFile {
public:
    void Write(const void* p, UINT n) override {
        if (GetLength() + n > 470) CFileException::ThrowErrno(ENOSPC);
        CMemFile::Write(p, n);
    }
};
} // namespace

TEST(CutBadInput, FailingWritesReachTheCallerAndLeaveNoHalfTile) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para(0);
    CRingArray r;
    // 100 boxes in the first 200 mm, 300 in the next: the second tile is the larger file.
    for (int k = 0; k < 100; ++k)
        AddBox(r, k * 2.0 + 0.5, 0, k * 2.0 + 1.5, 300);
    for (int k = 0; k < 300; ++k)
        AddBox(r, 202 + k * 0.6, 0, 202.3 + k * 0.6, 300);
    set.AddRingArray(nullptr, 0, r, para, 1);
    CDrawOutput output;
    output.SetDrawStatus(2);
    output.SetCutOutPara(&para);
    FullFile full;
    full.Write(std::string(470, '\0').data(), 470);
    CDRect tile(0, 0, 1000, 1000);
    EXPECT_THROW(set.CutPage(nullptr, full, &output, tile, 0, 1, 0), CFileException);

    // Through CutOut on a disk that fills up during the second tile: the first tile stays
    // complete, the second is removed, and the error reaches the caller.
    Records rec;
    const int before = KzFilesInTemp();
    CStringArray files;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 10000; // 100 boxes take about 7300 bytes, 300 about 20900
    setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        set.CutOut(nullptr, files, 200, 1000, para, rec.Device(), rec.Port());
    } catch (CFileException&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(KzFilesInTemp(), before + 1);
    const tilefile::Tile t = ReadAll(files)[0];
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.starts.size(), 100u);
}

// Progress: bar 2 while hatch rings are indexed (replies not examined), bar 1 after each region
// of a contour fill, where a reply of 0 stops and keeps what was made.
TEST(CutGroups, ProgressOfFillsAndAStoppedContourFill) {
    CRingArray squares;
    for (int k = 0; k < 4; ++k)
        AddBox(squares, k * 20.0, 0, k * 20.0 + 10, 10);
    ProgressWindow wnd;
    CRingArray all, stopped;
    GetContourFillRings(&wnd, all, squares, 0, 2, 0);
    std::vector<int> bar1;
    for (const auto& m : wnd.messages)
        if (m.bar == 1 && m.percent % 25 == 0 && m.percent > 0) bar1.push_back(m.percent);
    EXPECT_EQ(bar1.back(), 100);
    // Stopped after the first region: only its contours are kept.
    wnd.messages.clear();
    wnd.answer = [](const ProgressWindow::Message& m, size_t) { return !(m.bar == 1 && m.percent == 25); };
    GetContourFillRings(&wnd, stopped, squares, 0, 2, 0);
    EXPECT_EQ(stopped.GetRingNumbers() * 4, all.GetRingNumbers());

    CDrawBook book;
    Hatch(book, 2, 1, 0);
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = Para();
    para.nHatchFill = 1;
    para.nColor = 0;
    CRingArray rings;
    for (int k = 0; k < 4; ++k)
        AddBox(rings, k * 20.0, 0, k * 20.0 + 10, 10);
    wnd.messages.clear();
    wnd.answer = [](const ProgressWindow::Message&, size_t) { return false; };
    ASSERT_EQ(set.AddRingArray(&wnd, 0, rings, para, 1), 0);
    std::vector<ProgressWindow::Message> bar2;
    for (const auto& m : wnd.messages)
        if (m.bar == 2) bar2.push_back(m);
    const std::vector<ProgressWindow::Message> want = {{2, 25}, {2, 50}, {2, 75}, {2, 0}};
    ASSERT_GE(bar2.size(), want.size());
    EXPECT_EQ(std::vector<ProgressWindow::Message>(bar2.begin(), bar2.begin() + 4), want);
    EXPECT_GT(rings.GetRingNumbers(), 4 + 30); // the fill went on whatever the replies
}

// Engraving rings of a region: clipped, moved by the matrix, closed sets apart from open ones;
// with a selection only the selected elements count.
TEST(CutCollect, EngravingRingsOfARegion) {
    CDrawBook book;
    CGraphSet* graphs = book.GetGraphSet();
    const int position = book.GetGraphSetIndex();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint a(0, 0), b(10, 10), c(20, 5), d(60, 5), e(100, 100), f(110, 110);
    book.AddAnEle(position, graphs->AddRectangle(0, a, b, 0, &attr), 0);
    const int line = book.AddAnEle(position, graphs->AddLine(0, c, d, &attr), 0);
    book.AddAnEle(position, graphs->AddRectangle(0, e, f, 0, &attr), 0); // outside the region
    CDRect region(-1, -1, 40, 40);
    CMatric move = GetOffsetMatric(5, 0);
    CRingArray closed, open;
    book.PrepareGraveData(&closed, &open, region, 0, &move);
    ASSERT_EQ(closed.GetRingNumbers(), 1);
    ASSERT_GE(open.GetRingNumbers(), 1);
    EXPECT_NEAR(closed.GetOutRect().left, 5, 1e-4);
    EXPECT_NEAR(open.GetOutRect().right, 45, 1e-4); // clipped at 40, then moved
    book.AppendNewSelEleID(line);
    CRingArray closed2, open2;
    book.PrepareGraveData(&closed2, &open2, region, 0, nullptr);
    EXPECT_EQ(closed2.GetRingNumbers(), 0);
    EXPECT_GE(open2.GetRingNumbers(), 1);
}
