// Cut collection of table elements: the visible line rings under the colour filter, then the
// cells' contents through their own sets.
#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/table.h"
#include "drawbook/model/tableset.h"
#include "drawbook/output/cutgraphset.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

// Colour -1 switches the filter off; in the first test's case table it is the value that collects
// both the lines and the cell contents. Tests that filter overwrite nColor afterwards.
tagCUTOUTPARA Para(CDRect output) {
    tagCUTOUTPARA p{};
    p.SetOutputRect(output);
    p.dScale = 1.0;
    p.bNoRotate = 1;
    p.nColor = -1;
    return p;
}

// A table at (100, 50) of two rows and three columns with 20 by 10 cells, so cell (0, 2) covers x
// 140 to 160 and y 50 to 60. The bound rectangle, x 145 to 155 and y 52 to 58, lies wholly inside
// that cell and has an area of 60.
struct TableWithContent {
    CDrawBook book;
    CTableSet* tables;
    int table;
    int graph; // a rectangle bound to cell (row 0, column 2)
    TableWithContent() {
        for (int k = 0; k < 3; ++k) {
            CString name("c");
            book.AddColorRef(RGB(k, 0, 0), name);
        }
        tables = book.GetTableSet();
        CDPoint origin(100, 50);
        CDSize cell(20, 10);
        table = tables->AddAnTable(origin, cell, 2, 3, 0.5, 0);
        book.AddAnEle(book.GetTableSetIndex(), table, 0);
        // The lines take colour 1 and the rectangle below takes 2, so a filter can pick either one
        // alone, and a filter of 0 matches neither.
        tables->GetTable(table)->SetTableLineColor(1);
        tagELEATTRIBUTE attr{2, 0, 0};
        CDPoint a(145, 52), b(155, 58);
        graph =
            book.AddAnSingleEle(book.GetGraphSetIndex(), book.GetGraphSet()->AddRectangle(0, a, b, 0, &attr));
        // The rectangle is an element of the book as well as the content of a cell. The test still
        // expects it once, which gives two elements in all when nothing is filtered.
        tables->AddAnRelTableObj(table, 0, 2, graph);
    }
    // The table's own line rings clipped to region, as an even-odd area.
    double LineArea(const CDRect& region) {
        // Works out the expected area straight from the table's rings, without going through the
        // cut set, so that it can be held against what the cut set collected.
        CRingArray lines, clipped;
        tagTableEle* e = tables->GetTableRecord(table);
        e->pTable->GetRealLinePureGraphRing(lines, e->origin, nullptr);
        GetCutRing(clipped, region, lines, 1);
        return clipped.CalcArea();
    }
};

double CollectedArea(CCutGraphSet& set, int id) {
    CRingArray rings;
    set.GetGraphRing(rings, id);
    return rings.CalcArea();
}

} // namespace

TEST(CutTable, LinesUnderTheColourFilterThenTheCellContents) {
    struct Case {
        int colour;
        bool lines, content;
    } cases[] = {{-1, true, true}, {1, true, false}, {2, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        TableWithContent t;
        const CDRect all(-1000, -1000, 1000, 1000);
        CCutGraphSet set(&t.book);
        tagCUTOUTPARA para = Para(all);
        para.nColor = c.colour;
        t.book.PrepareCutData(nullptr, &set, para);
        CWordArray ids;
        ASSERT_EQ(set.GetAllEleIDArray(ids, 0), int(c.lines) + int(c.content));
        // Lines come before contents, and the index moves on only if lines were collected: the
        // rectangle is ids[1] under colour -1 but ids[0] under colour 2.
        int next = 0;
        if (c.lines) {
            const double area = t.LineArea(all);
            // The tolerance below scales with the area, so two empty results would compare as
            // equal; this check rules that out.
            EXPECT_GT(area, 0);
            EXPECT_NEAR(CollectedArea(set, ids[next++]), area, 1e-9 * area);
        }
        if (c.content) EXPECT_NEAR(CollectedArea(set, ids[next]), 60, 1e-9);
    }
}

TEST(CutTable, LinesAreClippedAndContentsOutsideTheRegionAreLeft) {
    TableWithContent t;
    // The left two columns only: the rectangle in the third column lies outside.
    const CDRect left(90, 40, 139, 80);
    CCutGraphSet set(&t.book);
    tagCUTOUTPARA para = Para(left);
    t.book.PrepareCutData(nullptr, &set, para);
    CWordArray ids;
    // Only the lines remain: the region ends at x 139 and the rectangle starts at 145.
    ASSERT_EQ(set.GetAllEleIDArray(ids, 0), 1);
    const double area = t.LineArea(left);
    // Shows that the region really cuts lines away; if it held the whole table, the next
    // comparison would say nothing about clipping.
    EXPECT_LT(area, t.LineArea(CDRect(-1000, -1000, 1000, 1000)));
    EXPECT_NEAR(CollectedArea(set, ids[0]), area, 1e-9 * area);
}
