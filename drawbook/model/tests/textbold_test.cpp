// Bold outlines of a text's characters and overlap removal of texts and graphs against GEOS (round
// buffers of the characters' flattened outlines, even-odd regions and unions), each command
// undone and redone to the bytes; and the engraving page drawing's choice of elements.
#include <geos_c.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

tagELEATTRIBUTE kAttr{1, 0, 0.0};

// The even-odd region of a ring set, flattened within 1e-4, as a GEOS geometry.
GEOSGeometry* Region(GEOSContextHandle_t ctx, CRingArray& rings) {
    GEOSGeometry* acc = GEOSGeom_createEmptyPolygon_r(ctx);
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        CArray<CDPoint, CDPoint> p;
        GetLinePointArray(p, figs, 1e-4, 0);
        if (p.GetSize() < 3) continue;
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, unsigned(p.GetSize() + 1), 2);
        for (INT_PTR k = 0; k <= p.GetSize(); ++k)
            GEOSCoordSeq_setXY_r(ctx, s, unsigned(k), p[k % p.GetSize()].x, p[k % p.GetSize()].y);
        GEOSGeometry* raw = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, s), nullptr, 0);
        GEOSGeometry* poly = GEOSMakeValid_r(ctx, raw);
        GEOSGeom_destroy_r(ctx, raw);
        GEOSGeometry* x = GEOSSymDifference_r(ctx, acc, poly);
        GEOSGeom_destroy_r(ctx, acc);
        GEOSGeom_destroy_r(ctx, poly);
        acc = x;
    }
    return acc;
}

double Area(GEOSContextHandle_t ctx, const GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(ctx, g, &a);
    return a;
}

// Outer rings and holes of a polygonal geometry, and of a ring set by its nesting.
std::pair<int, int> Counts(GEOSContextHandle_t ctx, const GEOSGeometry* g) {
    int outer = 0, holes = 0;
    for (int k = 0; k < GEOSGetNumGeometries_r(ctx, g); ++k) {
        const GEOSGeometry* p = GEOSGetGeometryN_r(ctx, g, k);
        if (GEOSGeomTypeId_r(ctx, p) != GEOS_POLYGON || GEOSisEmpty_r(ctx, p)) continue;
        ++outer;
        holes += GEOSGetNumInteriorRings_r(ctx, p);
    }
    return {outer, holes};
}

std::pair<int, int> Counts(CRingArray& r) {
    CWordArray depth;
    std::vector<int> parent(size_t(r.GetRingNumbers()) + 1);
    GetPropInOut(r, depth, parent.data());
    int outer = 0, holes = 0;
    for (INT_PTR k = 0; k < depth.GetSize(); ++k)
        (depth[k] & 1 ? holes : outer)++;
    return {outer, holes};
}

class TextShapes : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        u.SetRelCollect(&d);
        d.SetUndoRedo(&u);
        tagLANGUAGEINFO language;
        std::memset(&language, 0, sizeof language);
        language.charSet = 1;
        font = d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        ASSERT_GT(font, 0);
    }
    void TearDown() override {
        GEOS_finish_r(ctx);
        ProgramFolderTest::TearDown();
    }
    int Text(const std::string& text, double x, double size) {
        CTextSet* set = d.GetTextSet();
        EDITINFO& cur = set->GetCurrEditInfo();
        ClearEditInfo(cur);
        for (int32_t& f : cur.font)
            f = font;
        cur.height = cur.width = size;
        const int chunk = set->GetWordInfoCollect()->AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        const std::vector<tagWORDINFO> records = Chars(text);
        set->GetWordInfoCollect()->InsertNewWordInfo(c, r, records.data(), int(records.size()));
        cur.chunk = chunk;
        cur.record = 1;
        CDRect rect(x, 100, x + 4 * size, 100 + 2 * size);
        const int block = set->AddNewBlock(0, rect, 1, 0, 0);
        set->RecalcBlock(block);
        return d.AddAnEle(d.GetTextSetIndex(), block, 0);
    }
    // The characters' outline rings of a text block, one set per drawn character.
    std::vector<std::unique_ptr<CRingArray>> Characters(int block) {
        CGraphSet* graphs = d.GetGraphSet();
        CWordArray temporary;
        d.GetTextSet()->ChangeTextToGraph(graphs, block, temporary);
        std::vector<std::unique_ptr<CRingArray>> out;
        for (INT_PTR k = 0; k < temporary.GetSize(); ++k) {
            out.push_back(std::make_unique<CRingArray>());
            graphs->GetRealPureGraphRing(*out.back(), temporary[k]);
            graphs->RemoveEle(temporary[k]);
        }
        return out;
    }
    std::vector<int> Page(int page = 0) {
        CWordArray ids;
        d.GetAllEleID(ids, page);
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
    // The elements of the page that are not in before, in page order.
    std::vector<int> Made(const std::vector<int>& before) {
        std::vector<int> out;
        for (int id : Page())
            if (std::find(before.begin(), before.end(), id) == before.end()) out.push_back(id);
        return out;
    }
    // The graph set's own records on page 0.
    int GraphRecords() {
        CWordArray ids;
        return d.GetGraphSet()->GetAllEleIDArray(ids, 0);
    }
    int GraphElements() {
        int n = 0;
        for (int id : Page())
            n += d.GetRelGraphSet(id) != nullptr;
        return n;
    }
    void Step(const std::function<void()>& command) {
        CDPoint view;
        u.StartANewUndo(view, 1);
        command();
        u.EndANewUndo();
    }
    // Undone to before and redone to after, twice.
    void UndoRedo(const std::string& before, const std::string& after) {
        for (int round = 0; round < 2; ++round) {
            u.DoUndo();
            EXPECT_TRUE(WriteBody(d) == before) << round;
            u.DoRedo();
            EXPECT_TRUE(WriteBody(d) == after) << round;
        }
    }

    CDrawBook d;
    CUndoRedo u;
    GEOSContextHandle_t ctx = GEOS_init_r();
    int font = 0;
};

// Each character's bold outline (mode 0 with round joins: the outline moved out by half the
// width) is a new element with the area of GEOS's round buffer of the character; the text stays.
TEST_F(TextShapes, BoldCharactersHaveTheAreasOfGeosRoundBuffers) {
    const int t = Text("Ra", 0, 40);
    const int block = d.GetEleTypeID(t);
    const auto chars = Characters(block);
    ASSERT_EQ(chars.size(), 2u);
    const std::string before = WriteBody(d);
    const std::vector<int> was = Page();
    const double width = 2;
    Step([&] { d.ChangeTextBold(block, width, 3, 0, 1, 0); });
    const std::vector<int> made = Made(was);
    ASSERT_EQ(made.size(), chars.size());
    EXPECT_EQ(d.GetEleTypeID(t), block); // the text stays
    for (size_t k = 0; k < made.size(); ++k) {
        GEOSGeometry* g = Region(ctx, *chars[k]);
        GEOSGeometry* grown = GEOSBuffer_r(ctx, g, width / 2, 64);
        CRingArray ours;
        d.GetRealPureGraphRing(ours, made[k]);
        GEOSGeometry* mine = Region(ctx, ours);
        EXPECT_NEAR(Area(ctx, mine), Area(ctx, grown), 1e-3 * Area(ctx, grown)) << k;
        EXPECT_GT(Area(ctx, grown), Area(ctx, g) * 1.05) << k; // the width shows
        EXPECT_EQ(Counts(ours), Counts(ctx, grown)) << k;
        for (GEOSGeometry* x : {g, grown, mine})
            GEOSGeom_destroy_r(ctx, x);
    }
    // The characters' temporary graphs are gone: every graph record is an element.
    EXPECT_EQ(GraphRecords(), GraphElements());
    UndoRedo(before, WriteBody(d));
}

TEST_F(TextShapes, BoldOfNoWidthChangesNothingAndRecordsNoStep) {
    const int t = Text("Ra", 0, 40);
    const std::string before = WriteBody(d);
    Step([&] { d.ChangeTextBold(d.GetEleTypeID(t), 0, 3, 0, 0, 1); });
    EXPECT_TRUE(WriteBody(d) == before);
    EXPECT_EQ(u.CanBeUndo(), 0);
}

// A text's overlap removal replaces it by one graph element per character holding the
// character's region (GEOS's even-odd region of its outline: area and rings); a graph of two
// overlapping squares becomes their union. The selection ends empty; undo and redo give back
// the bytes.
TEST_F(TextShapes, OverlapRemovalKeepsEachCharactersRegionAndUnitesAGraphsRings) {
    const int t = Text("Rab", 0, 40);
    CRingArray squares;
    squares.Add(CDRect(0, 0, 20, 20), nullptr);
    squares.Add(CDRect(10, 10, 30, 30), nullptr);
    CDRect box = squares.GetOutRect();
    const int g =
        d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRingArray(0, squares, box, &kAttr, 1), 0);
    const auto chars = Characters(d.GetEleTypeID(t));
    ASSERT_EQ(chars.size(), 3u);
    const std::string before = WriteBody(d);
    Step([&] {
        d.ClearSelElements();
        d.AppendNewSelEleID(t);
        d.AppendNewSelEleID(g);
        d.DelTextIntersect();
    });
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
    // Both sources are gone (the pieces may take their ids again): the page holds the pieces.
    std::vector<int> made = Page();
    ASSERT_EQ(made.size(), chars.size() + 1);
    EXPECT_EQ(GraphElements(), int(made.size()));
    // The squares' piece lies at the origin, the characters' pieces follow in text order.
    auto left = [&](int id) {
        CRingArray r;
        d.GetRealPureGraphRing(r, id);
        return r.GetOutRect().left + (r.GetOutRect().top < 50 ? -1e6 : 0);
    };
    std::sort(made.begin(), made.end(), [&](int p, int q) { return left(p) < left(q); });
    CRingArray united;
    d.GetRealPureGraphRing(united, made[0]);
    EXPECT_NEAR(united.CalcArea(), 700, 1e-9); // 400 + 400 - 100
    EXPECT_EQ(Counts(united), (std::pair<int, int>{1, 0}));
    for (size_t k = 0; k < chars.size(); ++k) {
        GEOSGeometry* ref = Region(ctx, *chars[k]);
        CRingArray ours;
        d.GetRealPureGraphRing(ours, made[k + 1]);
        GEOSGeometry* mine = Region(ctx, ours);
        EXPECT_NEAR(Area(ctx, mine), Area(ctx, ref), 1e-6 * Area(ctx, ref)) << k;
        EXPECT_EQ(Counts(ours), Counts(ctx, ref)) << k;
        GEOSGeom_destroy_r(ctx, ref);
        GEOSGeom_destroy_r(ctx, mine);
    }
    EXPECT_EQ(GraphRecords(), GraphElements());
    UndoRedo(before, WriteBody(d));
}

// The engraving page drawing draws the outline of every element of its page, through the matrix,
// and nothing of another page.
TEST_F(TextShapes, EngravingPageDrawsEveryElementOfItsPageThroughTheMatrix) {
    auto square = [&](double at, int page) {
        CDPoint a(at, at), b(at + 20, at + 20);
        return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(page, a, b, 0, &kAttr), page);
    };
    const int a = square(10, 0);
    square(60, 0);
    square(120, 1);
    CDrawOutput output;
    output.SetShowScale(1);
    output.SetDeviceRes(1, 1);
    CDRect clip(0, 0, 1000, 1000);
    struct Surface {
        CDC dc;
        CBitmap bmp;
        CBitmap* old = nullptr;
        Surface() {
            dc.CreateCompatibleDC(nullptr);
            bmp.CreateBitmap(200, 200, 1, 32, nullptr);
            old = dc.SelectObject(&bmp);
            dc.FillSolidRect(0, 0, 200, 200, RGB(255, 255, 255));
        }
        ~Surface() { dc.SelectObject(old); }
        std::vector<bool> Marks() const {
            std::vector<bool> m(200 * 200);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    m[size_t(y) * 200 + size_t(x)] = dc.GetPixel(x, y) != RGB(255, 255, 255);
            return m;
        }
    };
    // The same as the page drawing of the two squares of page 0, selected or not.
    Surface page;
    d.DrawPage(&page.dc, &output, clip, 0, 0);
    CMatric identity;
    for (int selectedOnly : {0, 1}) {
        d.ClearSelElements();
        d.AppendNewSelEleID(a);
        Surface grave;
        d.DrawGravePage(&grave.dc, &output, clip, 0, &identity, selectedOnly);
        EXPECT_EQ(grave.Marks(), page.Marks()) << selectedOnly;
    }
    // Moved by the matrix: the same picture 30 units on.
    CMatric shift = GetOffsetMatric(30, 30);
    Surface moved;
    d.DrawGravePage(&moved.dc, &output, clip, 0, &shift, 0);
    const std::vector<bool> p = page.Marks(), m = moved.Marks();
    int marked = 0;
    for (int y = 0; y + 30 < 200; ++y)
        for (int x = 0; x + 30 < 200; ++x) {
            EXPECT_EQ(m[size_t(y + 30) * 200 + size_t(x + 30)], p[size_t(y) * 200 + size_t(x)])
                << x << " " << y;
            marked += p[size_t(y) * 200 + size_t(x)];
        }
    EXPECT_GT(marked, 0);
}

} // namespace
