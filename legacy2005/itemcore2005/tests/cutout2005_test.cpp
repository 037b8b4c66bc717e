// The 2005 drawing's cut output and page export: cut data per element, output rectangles, the
// page cut file with its progress bar, the cutting order, and EPS, HP-GL and DXF text read back
// by ghostscript, hp2xx and ezdxf.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "drawbook/output/cutoutpara.h"
#include "legacy2005/formatreader/prevshim.h"
#include "legacy2005/itemcore2005/cutgraphset2005.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "platform/base/file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"
#include "ringcore/model/tests/ringexport_util.h"

namespace itemcore2005 {
namespace {

using ringexport_test::Bitmap;
using ringexport_test::FarDifferences;
using ringexport_test::FindProgram;
using ringexport_test::ReadWholeFile;
using ringexport_test::RunProgram;
using ringexport_test::TempDir;

// A drawing under test together with the two steps an element needs: the shape goes into the graph
// set, which hands back its index there, and AddAnEle then registers that index on the page. The
// number AddAnEle returns is what the tests later use as the element's id, for cutting, selecting
// or reading its colour. A shape that stopped after the first step would have no such id.
struct Drawing {
    CDrawBook book;
    int Rect(double l, double t, double r, double b, int page = 0, int colour = 0) {
        CDPoint c1(l, t), c2(r, b);
        // Zeroed first, so colorIndex is the one attribute a caller can vary.
        tagELEATTRIBUTE attr{};
        attr.colorIndex = colour;
        const int index = VecGetGraphSet(&book)->AddRectangle(page, c1, c2, 0, &attr);
        return book.AddAnEle(VecGetGraphSetIndex(&book), index, page, 0);
    }
    // Callers list each corner once and do not repeat the first one at the end; a triangle is
    // three points.
    int Polygon(std::vector<CDPoint> pts, int page = 0) {
        CArray<CDPoint, CDPoint> a;
        for (const CDPoint& p : pts)
            a.Add(p);
        tagELEATTRIBUTE attr{};
        const int index = VecGetGraphSet(&book)->AddPolygon(page, a, &attr);
        return book.AddAnEle(VecGetGraphSetIndex(&book), index, page, 0);
    }
};

// A cut job for one page and one output range. The struct starts zeroed, so the scale has to be
// set to 1 explicitly, and nColor to -1 because 0 is itself a colour index, the one Rect uses by
// default.
tagCUTOUTPARA Job(int page, CDRect range) {
    tagCUTOUTPARA job{};
    job.nPage = page;
    job.nColor = -1;
    job.dScale = 1;
    job.bNoRotate = 1;
    job.SetOutputRect(range);
    return job;
}

// Counts the ids the cut set holds on page 0, the page number is fixed here; cut data put on
// another page would not be counted.
int Groups(::CCutGraphSet& cut) {
    CWordArray ids;
    cut.GetAllEleIDArray(ids, 0);
    return int(ids.GetSize());
}

// Range membership includes the border: the element whose left edge is x = 100 shares just that
// line with the range 0 to 100 and still gets its group. Id 999 was given to no element and must
// yield nothing.
TEST(CutOut2005, OnlyElementsOfTheJobPageMeetingItsRangeArePrepared) {
    Drawing d;
    const int inside = d.Rect(10, 10, 20, 20);
    const int otherPage = d.Rect(10, 10, 20, 20, 1);
    const int outside = d.Rect(200, 200, 210, 210);
    const int touching = d.Rect(100, 50, 110, 60); // its left edge on the range's right edge
    struct Case {
        int id, groups;
    };
    for (const Case& c :
         {Case{inside, 1}, Case{otherPage, 0}, Case{outside, 0}, Case{touching, 1}, Case{999, 0}}) {
        // Job and cut set are made anew for each case, so a group prepared for one id cannot be
        // counted for the next.
        tagCUTOUTPARA job = Job(0, CDRect(0, 0, 100, 100));
        CCutGraphSet cut(&d.book);
        d.book.PrepareCutData(nullptr, c.id, &cut, job);
        EXPECT_EQ(Groups(cut), c.groups) << c.id;
    }
}

// The rectangle is the union of the elements that count: (10, 10, 30, 20) and (50, 40, 60, 45)
// give (10, 10, 60, 45). Had the empty element counted, the left top corner would be (5, 5); had
// page 1 counted, it would be (-50, -50). The second argument switches from all elements to the
// selection, the third names a colour or is -1.
TEST(CutOut2005, OutputRectanglesOfAllOrSelectedElementsAndOfOneColour) {
    Drawing d;
    // Asked before anything is added: a drawing with no elements answers with the zero rectangle.
    EXPECT_TRUE(d.book.GetOutputEleRectOut(0, 0, -1) == CDRect(0, 0, 0, 0));
    d.Rect(10, 10, 30, 20, 0, 2);
    const int b = d.Rect(50, 40, 60, 45, 0, 3);
    d.Rect(5, 5, 5, 5, 0, 2);      // no extent: left out
    d.Rect(-50, -50, 500, 500, 1); // another page
    EXPECT_TRUE(d.book.GetOutputEleRectOut(0, 0, -1) == CDRect(10, 10, 60, 45));
    d.book.GetSelEleArray().Add(WORD(b));
    EXPECT_TRUE(d.book.GetOutputEleRectOut(0, 1, -1) == CDRect(50, 40, 60, 45));
    // By colour: only the cut data of that colour counts (the cut rings' clipping keeps them
    // within a few 1e-5 of the shapes).
    auto near = [](const CDRect& a, const CDRect& b) {
        return std::fabs(a.left - b.left) < 1e-4 && std::fabs(a.top - b.top) < 1e-4 &&
               std::fabs(a.right - b.right) < 1e-4 && std::fabs(a.bottom - b.bottom) < 1e-4;
    };
    // The empty element at (5, 5) also has colour 2, so this shows that the way by colour leaves
    // it out too.
    EXPECT_TRUE(near(d.book.GetOutputEleRectOut(0, 0, 2), CDRect(10, 10, 30, 20)));
    EXPECT_TRUE(near(d.book.GetOutputEleRectOut(0, 0, 3), CDRect(50, 40, 60, 45)));
    // No match gives an exact zero rectangle, hence the plain comparison here and below: a colour
    // no element has, an element asked for a colour other than its own, and an id of -1.
    EXPECT_TRUE(d.book.GetOutputEleRectOut(0, 0, 7) == CDRect(0, 0, 0, 0));
    EXPECT_TRUE(near(d.book.GetEleSingleColorRectOut(b, 3), CDRect(50, 40, 60, 45)));
    EXPECT_TRUE(d.book.GetEleSingleColorRectOut(b, 2) == CDRect(0, 0, 0, 0));
    EXPECT_TRUE(d.book.GetEleSingleColorRectOut(-1, 2) == CDRect(0, 0, 0, 0));
}

// SortRegion reorders the ids and the rectangles together, in place. In the first case the tops
// are 20, 5, 5, so the first goes last, and the lefts 50 and 10 decide between the other two:
// order 2, 1, 0. In the second, the rectangle with top 9 and bottom -1 sorts by -1 and comes
// before the two at 0.
TEST(CutOut2005, CuttingOrderByTopThenLeftEarlierFirstOnTies) {
    struct Case {
        std::vector<CDRect> rects;
        std::vector<int> order;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{CDRect(0, 20, 5, 25), CDRect(50, 5, 55, 9), CDRect(10, 5, 15, 9)}, {2, 1, 0}},
        // Equal top and left: page order; a rectangle given upside down counts by its top.
        {{CDRect(0, 0, 1, 1), CDRect(0, 0, 3, 3), CDRect(4, 9, 6, -1)}, {2, 0, 1}},
        // A NaN edge goes last.
        {{CDRect(nan, 0, 1, 1), CDRect(9, 9, 10, 10)}, {1, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CWordArray ids;
        // A copy, because the sort overwrites it and the checks below need the rectangles in their
        // starting order.
        std::vector<CDRect> rects = c.rects;
        // Ids are 100 plus the starting position, so an id found after the sort tells where its
        // rectangle came from.
        for (size_t k = 0; k < rects.size(); ++k)
            ids.Add(WORD(100 + k));
        formatreader::SortRegion(ids, rects.data());
        ASSERT_EQ(size_t(ids.GetSize()), c.order.size());
        for (size_t k = 0; k < c.order.size(); ++k) {
            EXPECT_EQ(int(ids[INT_PTR(k)]), 100 + c.order[k]);
            // The right edges differ within each case and none is NaN, so they identify a
            // rectangle; a NaN left edge would not even equal itself.
            EXPECT_EQ(rects[k].right, c.rects[size_t(c.order[k])].right);
        }
    }
}

// A memory file that notes the progress bar's position at every write.
class ProgressFile : public CMemFile {
public:
    // The bar is borrowed and has to outlive the file. With a null bar each write is noted with
    // position -1.
    explicit ProgressFile(CProgressCtrl* bar) : m_bar(bar) {}
    void Write(const void* buffer, UINT count) override {
        // The position is taken before the bytes are passed on, so it shows how far the bar had
        // moved when the write was asked for.
        writes.emplace_back(m_bar ? m_bar->GetPos() : -1, count);
        CMemFile::Write(buffer, count);
    }
    std::vector<std::pair<int, UINT>> writes;

private:
    CProgressCtrl* m_bar;
};

// Reads the whole file from its start as POINT records, whatever the position was, and leaves the
// position at the end. Bytes that do not fill a last record are dropped by the division.
std::vector<POINT> Points(CMemFile& file) {
    std::vector<POINT> pts(size_t(file.GetLength() / sizeof(POINT)));
    file.SeekToBegin();
    file.Read(pts.data(), UINT(pts.size() * sizeof(POINT)));
    return pts;
}

// The cut set's elements as rectangles on page 0, one ring each.
void AddCutRect(CCutGraphSet& cut, CDRect r) {
    CRingArray rings;
    rings.Add(r, nullptr);
    cut.AddRingArray(0, rings, r, nullptr, 1);
}

// The bar shows the share of elements reached, in whole percent: 1 of 3 is 33, 2 of 3 is 66, 3 of
// 3 is 100. It has to move before the element's points are written, otherwise the first write
// would be noted at 0.
TEST(CutOut2005, PageOfThreeElementsMovesTheProgressBarTo33_66And100) {
    Drawing d;
    CCutGraphSet cut(&d.book);
    AddCutRect(cut, CDRect(0, 0, 10, 5));
    AddCutRect(cut, CDRect(20, 0, 30, 5));
    AddCutRect(cut, CDRect(40, 0, 50, 5));
    // The bar is created as a WS_CHILD window, which needs an existing parent.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "cut", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr));
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD, CRect(0, 0, 100, 10), &parent, 1));
    formatreader::CCutDrawOutput out;
    out.SetDrawStatus(2);
    ProgressFile file(&bar);
    CDRect tile(0, 0, 100, 50);
    cut.CutPage(&bar, file, &out, tile, 0, 1, 0);
    std::vector<int> positions;
    for (const auto& [pos, bytes] : file.writes) {
        EXPECT_GT(bytes, 0u);
        // Repeated positions are folded into one, so the test does not depend on how many writes
        // an element takes.
        if (positions.empty() || positions.back() != pos) positions.push_back(pos);
    }
    EXPECT_EQ(positions, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(bar.GetPos(), 100);
    // Five points a ring, 40 steps a millimetre, in page order.
    const std::vector<POINT> pts = Points(file);
    // Three rings of five points. Index 5 is therefore the first corner of the second rectangle, x
    // = 20 mm times 40 = 800, and index 10 that of the third, 40 times 40 = 1600.
    ASSERT_EQ(pts.size(), 15u);
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[5].x, 800);
    EXPECT_EQ(pts[10].x, 1600);

    // Without a progress bar the same points are written.
    ProgressFile quiet(nullptr);
    formatreader::CCutDrawOutput out2;
    out2.SetDrawStatus(2);
    cut.CutPage(nullptr, quiet, &out2, tile, 0, 1, 0);
    const std::vector<POINT> again = Points(quiet);
    // Has to stop the test on a mismatch, since the comparison below reads as many bytes as the
    // first run produced.
    ASSERT_EQ(again.size(), pts.size());
    EXPECT_EQ(std::memcmp(again.data(), pts.data(), pts.size() * sizeof(POINT)), 0);
}

// Turning comes before sorting. Corner (10, 20) turns to (50 - 20, 10) = (30, 10), in steps (1200,
// 400). After the turn the tops are 10, 30 and 0 for the three rectangles, so the sorted order is
// third, first, second, while without the turn it is third, second, first.
TEST(CutOut2005, QuarterTurnWithinTheTileAndSortedOrder) {
    Drawing d;
    CCutGraphSet cut(&d.book);
    AddCutRect(cut, CDRect(10, 20, 12, 22)); // lower
    AddCutRect(cut, CDRect(30, 5, 32, 7));   // upper right
    AddCutRect(cut, CDRect(0, 5, 2, 7));     // upper left
    CDRect tile(0, 0, 100, 50);
    // Output and file are new on every run, but the cut set and tile are shared by all four. A
    // sort or turn that changed the stored rings would therefore show up in the later runs.
    auto firstPoints = [&](int keep, int sort) {
        formatreader::CCutDrawOutput out;
        out.SetDrawStatus(2);
        CMemFile file;
        cut.CutPage(nullptr, file, &out, tile, 0, keep, sort);
        std::vector<POINT> firsts;
        const std::vector<POINT> pts = Points(file);
        // Each ring takes five points, so every fifth one is a ring's first corner.
        for (size_t k = 0; k < pts.size(); k += 5)
            firsts.push_back(pts[k]);
        return firsts;
    };
    auto xy = [](const std::vector<POINT>& v) {
        std::vector<std::pair<long, long>> out;
        for (const POINT& p : v)
            out.emplace_back(p.x, p.y);
        return out;
    };
    using P = std::vector<std::pair<long, long>>;
    // Page order, axes kept: the rings' first corners in steps.
    EXPECT_EQ(xy(firstPoints(1, 0)), (P{{400, 800}, {1200, 200}, {0, 200}}));
    // Sorted: top edge first, then left edge.
    EXPECT_EQ(xy(firstPoints(1, 1)), (P{{0, 200}, {1200, 200}, {400, 800}}));
    // Turned: (x, y) becomes (50 - y, x) in this tile.
    EXPECT_EQ(xy(firstPoints(0, 0)), (P{{1200, 400}, {1800, 1200}, {1800, 0}}));
    // Turned and sorted: by the turned rectangles' top, then left edges.
    EXPECT_EQ(xy(firstPoints(0, 1)), (P{{1800, 0}, {1200, 400}, {1800, 1200}}));
}

// --- page export ---

std::string Contents(CFile& file) {
    // The position ends up at the end of the file. An empty file gives an empty string without a
    // read.
    std::string s(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!s.empty()) file.Read(s.data(), UINT(s.size()));
    return s;
}

// ASSERT_TRUE returns from this function alone: if the file cannot be opened the failure is
// recorded, but the calling test goes on.
void WriteText(const std::string& name, const std::string& text) {
    CFile f;
    ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.Write(text.data(), UINT(text.size()));
    f.Close();
}

std::string Python() {
    // The Debian package goes with the system's interpreter.
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : FindProgram("python3");
}

// WriteDXF produces the entities alone, so the test wraps them in an ENTITIES section and an end
// mark to get a file ezdxf can open. A script then audits it and prints one word-led line per
// entity, vertex and sequence end, which is read back in step below.
TEST(Export2005, DxfReadByEzdxfWithHandlesRunningOnAndYTurnedUp) {
    const std::string python = Python();
    if (python.empty() || RunProgram(python, {"-c", "import ezdxf"}) != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    Drawing d;
    d.Rect(10, 20, 30, 25);
    d.Rect(40, 50, 45, 60);
    d.Rect(0, 0, 1, 1, 1); // another page
    CMemFile body;
    CDRect page(0, 0, 200, 100);
    d.book.WriteDXF(body, 0, page);
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteText(dir.File("page.dxf"),
              "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + Contents(body) + "0\r\nENDSEC\r\n0\r\nEOF\r\n");
    ASSERT_EQ(RunProgram(python,
                         {std::string(SUITE_SOURCE_DIR) + "/ringcore/model/tests/data/export_dxf_dump.py",
                          dir.File("page.dxf")},
                         dir.File("dump.txt")),
              0);
    std::istringstream dump(ReadWholeFile(dir.File("dump.txt")));
    std::string word;
    // Starts at -1 so that a dump ending right after its first word does not pass for zero errors.
    int errors = -1;
    dump >> word >> errors;
    EXPECT_EQ(word, "audit");
    EXPECT_EQ(errors, 0);
    struct Vertex {
        double x, y;
    };
    // Each rectangle from its left top corner, y measured up from the page's bottom.
    const std::vector<std::vector<Vertex>> expected = {
        {{10, 80}, {30, 80}, {30, 75}, {10, 75}, {10, 80}},
        {{40, 50}, {45, 50}, {45, 40}, {40, 40}, {40, 50}},
    };
    // Handles run on through every record. A rectangle takes seven: the polyline, five vertices
    // and the sequence end. The first therefore uses 63 to 69 and the second starts at 70.
    int handle = 63;
    // The d after %x is a literal letter that follows the hex digits: 63 becomes 3fd and 70
    // becomes 46d.
    auto hex = [](int h) {
        char b[16];
        std::snprintf(b, sizeof b, "%xd", unsigned(h));
        return std::string(b);
    };
    for (const auto& ring : expected) {
        std::string type, h, layer, closed;
        dump >> word >> type >> h >> layer >> closed;
        ASSERT_EQ(word, "entity");
        EXPECT_EQ(type, "POLYLINE");
        EXPECT_EQ(h, hex(handle++));
        for (const Vertex& v : ring) {
            std::string vh;
            double x = 0, y = 0, z = 0;
            dump >> word >> vh >> x >> y >> z;
            ASSERT_EQ(word, "vertex");
            EXPECT_EQ(vh, hex(handle++));
            EXPECT_NEAR(x, v.x, 1e-6);
            EXPECT_NEAR(y, v.y, 1e-6);
        }
        dump >> word >> h;
        EXPECT_EQ(word, "seqend");
        EXPECT_EQ(h, hex(handle++));
    }
    // Nothing may follow the second rectangle, so the one on page 1 would be caught here. At the
    // end of the text the read fails and word keeps its former value, which is why the stream's
    // state is asked first.
    dump >> word;
    EXPECT_TRUE(dump.fail() || word.empty()) << word;
}

// The page: 400 x 300 pixels at 100 dots per inch (101.6 x 76.2 mm).
constexpr int kW = 400, kH = 300;
constexpr double kPixelsPerMm = 1 / 0.254;
const CDRect kPage(0, 0, 101.6, 76.2);

// Shapes shared by both picture tests: a rectangle inside another, a triangle with slanted sides
// and a separate rectangle. They keep clear of the page's edges, so no outline is clipped.
void PageElements(Drawing& d) {
    d.Rect(8, 8, 40, 40);
    d.Rect(16, 16, 32, 32);
    d.Polygon({CDPoint(50, 10), CDPoint(95, 20), CDPoint(60, 70)});
    d.Rect(5, 50, 45, 72);
}

// The page's outlines as the drawing has them (y down), drawn by the device context.
Bitmap DrawnByDc(Drawing& d) {
    gdi_test::Canvas canvas(kW, kH);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    canvas.dc.SelectObject(&pen);
    // Pixel k covers k to k + 1, with its centre at k + 0.5; taking off the half before rounding
    // picks the pixel a point lies in. 10 mm is 39.37 pixels, less 0.5 is 38.87, rounded 39.
    auto dev = [](CDPoint p) {
        return POINT{LONG(std::lround(p.x * kPixelsPerMm - 0.5)),
                     LONG(std::lround(p.y * kPixelsPerMm - 0.5))};
    };
    CWordArray ids;
    d.book.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        d.book.GetRealPureGraphRing(rings, ids[k]);
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int f = 0; f < rings.GetRingFigureNumber(r); ++f) {
                const tagFIGURE fig = rings.GetFigure(r, f);
                // Just the end points P0 and P3 are drawn, which is right for straight figures
                // alone; a curve would be flattened to its chord.
                EXPECT_EQ(fig.type, FIGURE_LINE);
                // One move per ring: each later figure is drawn on from where the one before it
                // ended.
                if (f == 0) canvas.dc.MoveTo(dev(fig.P0));
                canvas.dc.LineTo(dev(fig.P3));
            }
    }
    const QImage img = canvas.Image();
    Bitmap out(kW, kH);
    // The mask drops the alpha byte; a pixel of any colour but white counts as drawn.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            out.Set(x, y, (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF);
    return out;
}

TEST(Export2005, EpsRenderedByGhostscriptShowsThePageAsDrawn) {
    const std::string gs = FindProgram("gs");
    if (gs.empty()) GTEST_SKIP() << "ghostscript is not installed";
    Drawing d;
    PageElements(d);
    CMemFile body;
    CDRect page = kPage;
    d.book.WriteEps(body, 0, page);
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // PostScript's y runs up, as the export's does: no turn in the header.
    WriteText(dir.File("page.eps"), "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 288 216\r\n"
                                    "/s {stroke} def /u {newpath} def 0 setlinewidth\r\n" +
                                        Contents(body) + "showpage\r\n%%EOF\r\n");
    ASSERT_EQ(RunProgram(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r100",
                              "-g" + std::to_string(kW) + "x" + std::to_string(kH),
                              "-sOutputFile=" + dir.File("page.pbm"), dir.File("page.eps")}),
              0);
    const Bitmap picture = ringexport_test::ReadPbm(dir.File("page.pbm"));
    ASSERT_EQ(picture.w, kW);
    ASSERT_EQ(picture.h, kH);
    const Bitmap expected = DrawnByDc(d);
    // Keeps two blank pictures from passing as equal. The counts may then differ by a tenth, as
    // two renderers do not set the same pixels along a line.
    ASSERT_GT(expected.Count(), 1000);
    EXPECT_NEAR(picture.Count(), expected.Count(), expected.Count() / 10);
    std::string where;
    EXPECT_EQ(FarDifferences(picture, expected, &where), 0) << where;
}

TEST(Export2005, PltRenderedByHp2xxShowsThePageAsDrawn) {
    const std::string hp2xx = FindProgram("hp2xx");
    if (hp2xx.empty()) GTEST_SKIP() << "hp2xx is not installed";
    Drawing d;
    PageElements(d);
    CMemFile body;
    CDRect page = kPage;
    d.book.WritePlt(body, 0, page);
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_EQ(ringexport_test::PlotByHp2xx(hp2xx, dir, "page", Contents(body), kW, kH), 0);
    const Bitmap plot = ringexport_test::ReadPbm(dir.File("page.pbm"));
    // The plot has to be larger than the page in both directions, because the copy below reads up
    // to column kW and from row plot.h - 301 on.
    ASSERT_GT(plot.w, kW);
    ASSERT_GT(plot.h, kH);
    // hp2xx puts continuous x (pixels) into column floor(x) + 1 and y, counted up from the
    // bottom row, likewise; the export's y already runs up, so the rows come out as drawn.
    Bitmap picture(kW, kH);
    // Page row 299, the lowest, comes from plot row plot.h - 2, and row 0 from plot.h - 301.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture.Set(x, y, plot.At(x + 1, plot.h - 2 - (kH - 1 - y)));
    const Bitmap expected = DrawnByDc(d);
    ASSERT_GT(expected.Count(), 1000);
    EXPECT_NEAR(picture.Count(), expected.Count(), expected.Count() / 10);
    std::string where;
    EXPECT_EQ(FarDifferences(picture, expected, &where), 0) << where;
}

// Both exports measure y from the page's bottom: the point (10, 20) on a page 100 mm high lies at
// 80. In plotter units that is 400, 3200, and in points 10 / 25.4 * 72 = 28.34646 and 226.77165.
// The 17 characters compared end inside the next x, 15 mm = 600.
TEST(Export2005, PointOfAPageHundredHighComesOutAtEighty) {
    Drawing d;
    d.Polygon({CDPoint(10, 20), CDPoint(15, 20), CDPoint(10, 30)});
    CDRect page(0, 0, 50, 100);
    CMemFile plt;
    d.book.WritePlt(plt, 0, page);
    // 40 plotter units a millimetre.
    EXPECT_EQ(Contents(plt).substr(0, 17), "PU400,3200;\r\nPD60");
    CMemFile eps;
    d.book.WriteEps(eps, 0, page);
    EXPECT_NE(Contents(eps).find("28.34646 226.77165 moveto"), std::string::npos) << Contents(eps);
}

} // namespace
} // namespace itemcore2005
