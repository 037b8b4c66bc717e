// DXF into the drawing and into ring sets: files written by ezdxf (expected figures from
// ezdxf's own reading of them), hand-written edge cases, blocks and inserts, and damaged files
// that must leave the drawing as it was.
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/tests/importhelpers.h"
#include "geombase/matric.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

using namespace importtest;

namespace {

// File names are appended straight to this, so the trailing slash has to stay; SUITE_TEST_DATA
// must expand to a string literal.
const std::string kData = std::string(SUITE_TEST_DATA) + "/import/";

// A DXF text from "code value" lines given as one string per pair.
std::string Dxf(const std::vector<std::pair<int, std::string>>& pairs) {
    std::string s;
    // The pair {10, "5"} becomes the two lines "10" and "5". Nothing is added at the end, so
    // callers can build texts that stop anywhere, which the damaged-file cases rely on.
    for (const auto& [c, v] : pairs)
        s += std::to_string(c) + "\n" + v + "\n";
    return s;
}

using Pairs = std::vector<std::pair<int, std::string>>;

// Appends a section of the given name holding content.
void AddSection(Pairs& p, const std::string& name, const Pairs& content) {
    p.push_back({0, "SECTION"});
    p.push_back({2, name});
    p.insert(p.end(), content.begin(), content.end());
    p.push_back({0, "ENDSEC"});
}

Pairs Entities(const Pairs& body, const Pairs& header = {}) {
    Pairs p;
    // An empty header leaves the HEADER section out altogether instead of writing an empty one;
    // that is how a test asks for a file without extents.
    if (!header.empty()) AddSection(p, "HEADER", header);
    AddSection(p, "ENTITIES", body);
    p.push_back({0, "EOF"});
    return p;
}

// std::to_string writes fixed notation with six decimals, so 5 becomes "5.000000" and 1e20 is
// written out in full digits, not with an exponent.
Pairs Ext(double x0, double y0, double x1, double y1) {
    return {{9, "$EXTMIN"}, {10, std::to_string(x0)}, {20, std::to_string(y0)},
            {9, "$EXTMAX"}, {10, std::to_string(x1)}, {20, std::to_string(y1)}};
}

// A header that maps (x, y) to (x, -y) without moving the result.
const Pairs kPlainHeader = Ext(0, 0, 1000, 0);

struct Imported {
    std::vector<Element> elements;
    // The -1 values are markers: a box that still reads -1 after the import was not written to,
    // which the damaged-file test checks.
    CDRect box{-1, -1, -1, -1};
    int status = -1;
};

// Writes the text to a temporary file and imports that, into the caller's drawing if one is given
// and otherwise into a fresh one. The TempDir has to live until ProcessDXFFile has returned, since
// the file lies in it.
Imported Import(const std::string& text, CDrawBook* into = nullptr) {
    TempDir dir;
    CString path(dir.Write("in.dxf", text).c_str());
    CDrawBook own;
    CDrawBook& book = into ? *into : own;
    Imported r;
    book.ProcessDXFFile(r.box, path);
    // The status is asked for without naming a drawing, so it is read straight after the import,
    // before another import can replace it.
    r.status = GetImportStatus();
    r.elements = Elements(book);
    return r;
}

// Uses EXPECT, not ASSERT, so a wrong x still lets y and the remaining points be reported.
void ExpectPoint(CDPoint got, double x, double y, const char* what, double tol = 1e-9) {
    EXPECT_NEAR(got.x, x, tol) << what;
    EXPECT_NEAR(got.y, y, tol) << what;
}

// Walks expect.txt line by line. FILE imports the named file, ELE gives the colour and figure
// count of the next element, and FIG gives the type, four points, direction and tolerance of the
// next figure. The order matters: ELE lines need a FILE before them and FIG lines need an ELE,
// because cur, ele and fig carry over from line to line.
TEST(DxfImport, EzdxfFilesGiveTheFiguresEzdxfReads) {
    std::ifstream in(kData + "expect.txt");
    ASSERT_TRUE(in) << "run make_dxf_fixtures.py";
    std::string line, file;
    std::vector<Imported> done;
    size_t ele = 0, fig = 0;
    Imported cur;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "FILE") {
            s >> file;
            cur = Import(ReadText(kData + file));
            EXPECT_EQ(cur.status, IMPORT_OK) << file;
            // Elements are counted afresh for each file; fig is set back by the ELE line that
            // follows.
            ele = 0;
            continue;
        }
        if (tag == "ELE") {
            int colour, n;
            s >> colour >> n;
            // ASSERT here, because the next checks index the element and would read past the end
            // if the import had produced too few.
            ASSERT_LT(ele, cur.elements.size()) << file;
            EXPECT_EQ(cur.elements[ele].colour, colour) << file << " element " << ele;
            EXPECT_EQ(int(cur.elements[ele].figures.size()), n) << file << " element " << ele;
            // Moved on at once, so while the FIG lines of this element are read its index is ele -
            // 1.
            ++ele;
            fig = 0;
            continue;
        }
        // A tag other than the three known ones ends the test, so a misspelt line in expect.txt is
        // not passed over.
        ASSERT_EQ(tag, "FIG");
        const Element& e = cur.elements[ele - 1];
        ASSERT_LT(fig, e.figures.size());
        const tagFIGURE& f = e.figures[fig++];
        int type, dir;
        std::string p[8];
        double tol;
        s >> type;
        for (std::string& v : p)
            s >> v;
        s >> dir >> tol;
        EXPECT_EQ(f.type, type) << file << " element " << ele - 1;
        for (int k = 0; k < 4; ++k) {
            // A "-" in the x place means that this point of the figure has no expected value; the
            // y place is then not looked at either.
            if (p[2 * k] == "-") continue;
            const std::string what = file + " element " + std::to_string(ele - 1) + " P" + std::to_string(k);
            ExpectPoint(f.GetPoint(k), std::stod(p[2 * k]), std::stod(p[2 * k + 1]), what.c_str(), tol);
        }
        // Direction is compared for curves only; for type 1, a straight line, the number in
        // expect.txt is read but not checked.
        if (type != 1) EXPECT_EQ(f.direction, dir) << file << " element " << ele - 1;
    }
}

// The import moves the extents to the origin and turns y over: x becomes x - 5 and y becomes 55 -
// y. The start (5, 5) therefore lands on (0, 50) and the end (105, 55) on (100, 0). The header's
// extents equal the line's own, so the result has to be the same with and without a header.
TEST(DxfImport, LineWithAndWithoutHeader) {
    const Pairs line = {{0, "LINE"}, {10, "5"}, {20, "5"}, {30, "0"}, {11, "105"}, {21, "55"}, {31, "0"}};
    for (bool header : {true, false}) {
        const Imported r = Import(Dxf(Entities(line, header ? Ext(5, 5, 105, 55) : Pairs{})));
        ASSERT_EQ(r.elements.size(), 1u);
        ExpectPoint(r.elements[0].figures[0].P0, 0, 50, "start");
        ExpectPoint(r.elements[0].figures[0].P3, 100, 0, "end");
        EXPECT_EQ(r.box.left, 0);
        EXPECT_EQ(r.box.top, 0);
        EXPECT_NEAR(r.box.right, 100, 1e-9);
        EXPECT_NEAR(r.box.bottom, 50, 1e-9);
        // The LINE carries no colour group, and such an element gets colour 0.
        EXPECT_EQ(r.elements[0].colour, 0);
    }
}

TEST(DxfImport, AnInvertedHeaderBoxCountsAsNone) {
    const Pairs line = {{0, "LINE"}, {10, "5"}, {20, "5"}, {30, "0"}, {11, "105"}, {21, "55"}, {31, "0"}};
    // The minimum lies above the maximum here. Used as they stand, these extents would throw the
    // line some 1e20 units away; the expected points are those of the same line in a file without
    // a header.
    const Imported r = Import(Dxf(Entities(line, Ext(1e20, 1e20, -1e20, -1e20))));
    ASSERT_EQ(r.elements.size(), 1u);
    ExpectPoint(r.elements[0].figures[0].P0, 0, 50, "start");
    ExpectPoint(r.elements[0].figures[0].P3, 100, 0, "end");
}

// Each case is one ENTITIES body read under kPlainHeader, so x is kept and y changes sign. An arc
// of radius 4 from 0 to 90 degrees starts at (4, 0) and ends at (0, 4) in the file, hence (0, -4)
// in the table.
TEST(DxfImport, EdgeCasesOfTheEntityReaders) {
    struct Case {
        const char* name;
        Pairs body;
        // The eight numbers of a row are, by index: 0 type, 1 and 2 P0, 3 and 4 P3, 5 and 6 P1, 7
        // direction. For arcs and circles P1 is the centre. Rows of type 1 are filled up with
        // zeros that are not compared.
        std::vector<std::vector<double>> figs; // type, P0, P3 (and P1 for curves), direction
    };
    // A bulge is the tangent of a quarter of the arc's angle, so 1 gives 4 * atan(1) = 180
    // degrees: from (0, 0) to (10, 0) the centre is the midpoint (5, 0), and the sign of the bulge
    // picks direction 0 or 1. Spline control points are taken four at a time, so eight give two
    // curves, points 0 to 3 and 4 to 7. With five, the lone point (9, 2) fills all four places of
    // the second curve.
    const Case cases[] = {
        {"circle",
         {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "10"}},
         {{6, 10, 0, 10, 0, 0, 0, 1}}},
        {"arc 0 to 90",
         {{0, "ARC"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "4"}, {50, "0"}, {51, "90"}},
         {{7, 4, 0, 0, -4, 0, 0, 0}}},
        {"ellipse whole",
         {{0, "ELLIPSE"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {11, "10"},
          {21, "0"},
          {31, "0"},
          {40, "0.5"},
          {41, "0"},
          {42, "6.2831853"}},
         {{6, 10, 0, 10, 0, 0, 0, 0}}},
        {"ellipse half",
         {{0, "ELLIPSE"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {11, "10"},
          {21, "0"},
          {31, "0"},
          {40, "0.5"},
          {41, "0"},
          {42, "3.14159265"}},
         {{7, 10, 0, -10, 0, 0, 0, 0}}},
        {"closed lwpolyline, bulge 1 on the first vertex",
         {{0, "LWPOLYLINE"},
          {90, "3"},
          {70, "1"},
          {10, "0"},
          {20, "0"},
          {42, "1"},
          {10, "10"},
          {20, "0"},
          {10, "10"},
          {20, "10"}},
         {{7, 0, 0, 10, 0, 5, 0, 0}, {1, 10, 0, 10, -10, 0, 0, 0}, {1, 10, -10, 0, 0, 0, 0, 0}}},
        {"spline of eight control points",
         {{0, "SPLINE"}, {73, "8"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "1"},
          {30, "0"},     {10, "2"}, {20, "1"}, {30, "0"}, {10, "3"}, {20, "0"}, {30, "0"},
          {10, "4"},     {20, "0"}, {30, "0"}, {10, "5"}, {20, "1"}, {30, "0"}, {10, "6"},
          {20, "1"},     {30, "0"}, {10, "7"}, {20, "0"}, {30, "0"}},
         {{13, 0, 0, 3, 0, 1, -1, 0}, {13, 4, 0, 7, 0, 5, -1, 0}}},
        {"spline of five: the last group repeats its point",
         {{0, "SPLINE"},
          {73, "5"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {10, "1"},
          {20, "1"},
          {30, "0"},
          {10, "2"},
          {20, "1"},
          {30, "0"},
          {10, "3"},
          {20, "0"},
          {30, "0"},
          {10, "9"},
          {20, "2"},
          {30, "0"}},
         {{13, 0, 0, 3, 0, 1, -1, 0}, {13, 9, -2, 9, -2, 9, -2, 0}}},
        {"closed polyline with a half-circle bulge",
         {{0, "POLYLINE"},
          {66, "1"},
          {70, "1"},
          {0, "VERTEX"},
          {10, "0"},
          {20, "0"},
          {42, "-1"},
          {0, "VERTEX"},
          {10, "10"},
          {20, "0"},
          {0, "VERTEX"},
          {10, "10"},
          {20, "10"},
          {0, "SEQEND"}},
         {{7, 0, 0, 10, 0, 5, 0, 1}, {1, 10, 0, 10, -10, 0, 0, 0}, {1, 10, -10, 0, 0, 0, 0, 0}}},
        // A LINE whose closing group never comes ends at the next entity.
        {"line cut short by the next entity",
         {{0, "LINE"},
          {10, "1"},
          {20, "2"},
          {11, "3"},
          {21, "4"},
          {0, "LINE"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {11, "5"},
          {21, "0"},
          {31, "0"}},
         {{1, 1, -2, 3, -4, 0, 0, 0}, {1, 0, 0, 5, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const Imported r = Import(Dxf(Entities(c.body, kPlainHeader)));
        ASSERT_EQ(r.status, IMPORT_OK) << c.name;
        // Two LINE entities make two elements, while a polyline or spline stays one element
        // however many figures it has. The bool adds 1 for the one case that holds two lines.
        ASSERT_EQ(r.elements.size(), 1u + (c.figs.size() == 2 && c.body[0].second == "LINE")) << c.name;
        // The figures of all elements are strung together in order, so a row of the table is found
        // by its position alone, whichever element holds the figure.
        std::vector<tagFIGURE> figs;
        for (const Element& e : r.elements)
            figs.insert(figs.end(), e.figures.begin(), e.figures.end());
        ASSERT_EQ(figs.size(), c.figs.size()) << c.name;
        for (size_t k = 0; k < figs.size(); ++k) {
            const auto& w = c.figs[k];
            EXPECT_EQ(figs[k].type, int(w[0])) << c.name << " figure " << k;
            // The tolerance is wider than the default because the ellipse angles in the table are
            // rounded: 6.2831853 is about 7e-9 short of a full turn, which at radius 10 still
            // moves a point by less than 1e-7.
            ExpectPoint(figs[k].P0, w[1], w[2], c.name, 1e-7);
            ExpectPoint(figs[k].P3, w[3], w[4], c.name, 1e-7);
            if (w[0] != 1) {
                ExpectPoint(figs[k].P1, w[5], w[6], c.name, 1e-7);
                EXPECT_EQ(figs[k].direction, int(w[7])) << c.name << " figure " << k;
            }
        }
    }
}

// The base point (groups 10 and 20) is (0, 0), so an insert's own point is the whole shift of the
// block's contents.
Pairs Block(const std::string& name, const Pairs& entities) {
    Pairs p = {{0, "BLOCK"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}};
    p.insert(p.end(), entities.begin(), entities.end());
    p.push_back({0, "ENDBLK"});
    return p;
}

// The blocks stand ahead of the entities, so a block is defined by the time an INSERT names it.
// kPlainHeader fixes the mapping to (x, -y), whatever the extents of the blocks and copies are.
std::string WithBlocks(const Pairs& blocks, const Pairs& body) {
    Pairs all;
    AddSection(all, "HEADER", kPlainHeader);
    AddSection(all, "BLOCKS", blocks);
    AddSection(all, "ENTITIES", body);
    all.push_back({0, "EOF"});
    return Dxf(all);
}

// With y turned over this line runs from (0, 0) to (10, -5), the figure behind the expected
// numbers of the insert tests.
const Pairs kBlockLine = {{0, "LINE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "5"}, {31, "0"}};

// Takes in end points only, so the box is exact for straight lines but misses the part of a curve
// that swings beyond its ends. It starts turned inside out so that the first point sets all four
// sides; an element without figures keeps that inverted box.
CDRect BoxOf(const Element& e) {
    CDRect b(1e300, 1e300, -1e300, -1e300);
    for (const tagFIGURE& f : e.figures)
        for (CDPoint p : {CDPoint(f.P0), CDPoint(f.P3)}) {
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y);
            b.bottom = std::max(b.bottom, p.y);
        }
    return b;
}

TEST(DxfImport, InsertPlacesCopiesInColumnsAndRemovesTheBlockElements) {
    // Group 70 asks for two columns and 44 sets them 30 apart, so the copies start at x = 100 + 0
    // * 30 and 100 + 1 * 30. No scale or angle is given, and the second copy ends at (130 + 10, 0
    // - 5) = (140, -5), neither scaled nor turned.
    const std::string text = WithBlocks(
        Block("B", kBlockLine), {{0, "INSERT"}, {2, "B"}, {10, "100"}, {20, "0"}, {70, "2"}, {44, "30"}});
    const Imported r = Import(text);
    ASSERT_EQ(r.elements.size(), 2u); // the block's own element is gone
    ExpectPoint(r.elements[0].figures[0].P0, 100, 0, "first copy");
    ExpectPoint(r.elements[1].figures[0].P0, 130, 0, "second copy 30 to the right");
    ExpectPoint(r.elements[1].figures[0].P3, 140, -5, "second copy end");
}

TEST(DxfImport, InsertRotatesFirstThenScales) {
    const Imported turned = Import(WithBlocks(Block("B", kBlockLine), {{0, "INSERT"}, {2, "B"}, {50, "90"}}));
    const Imported both = Import(
        WithBlocks(Block("B", kBlockLine), {{0, "INSERT"}, {2, "B"}, {50, "90"}, {41, "2"}, {42, "1"}}));
    ASSERT_EQ(turned.elements.size(), 1u);
    ASSERT_EQ(both.elements.size(), 1u);
    const CDRect a = BoxOf(turned.elements[0]), b = BoxOf(both.elements[0]);
    // The turned line (0,0)-(10,-5) runs (0,0)-(-5,-10): then its x extent doubles.
    // The turn uses the import's pi (3.14159265).
    EXPECT_NEAR(a.right - a.left, 5, 1e-7);
    EXPECT_NEAR(a.bottom - a.top, 10, 1e-7);
    EXPECT_NEAR(b.right - b.left, 10, 1e-7);
    EXPECT_NEAR(b.bottom - b.top, 10, 1e-7);
}

// The definitions hold different kinds of entity, a line and a circle, so the figure type alone
// tells which of the two was inserted.
TEST(DxfImport, ABlockDefinedTwiceInsertsTheFirstDefinition) {
    Pairs blocks = Block("B", kBlockLine);
    const Pairs second = Block("B", {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "3"}});
    blocks.insert(blocks.end(), second.begin(), second.end());
    const Imported r = Import(WithBlocks(blocks, {{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "0"}}));
    ASSERT_EQ(r.elements.size(), 1u);
    EXPECT_EQ(r.elements[0].figures[0].type, FIGURE_LINE);
}

TEST(DxfImport, InsertCountsAreBoundedAndBelowOneCountAsOne) {
    struct Case {
        const char* cols;
        size_t elements;
        int status;
    };
    // 2^31 columns would need more element ids than exist: refused, nothing added.
    const Case cases[] = {{"0", 1, IMPORT_OK}, {"-5", 1, IMPORT_OK}, {"2147483648", 0, IMPORT_LIMIT_REACHED}};
    for (const Case& c : cases) {
        // Only the column count varies. A count of 0 or -5 still places one copy, and the refused
        // count leaves no element at all, not even the block's own.
        const Imported r =
            Import(WithBlocks(Block("B", kBlockLine), {{0, "INSERT"}, {2, "B"}, {70, c.cols}}));
        EXPECT_EQ(r.elements.size(), c.elements) << c.cols;
        EXPECT_EQ(r.status, c.status) << c.cols;
    }
}

// Start and end are both (3, 3). The file itself is well formed, so the status is that nothing was
// found, not that the format was wrong.
TEST(DxfImport, EntitiesOfNoSizeAddNoElement) {
    const Imported r = Import(Dxf(Entities(
        {{0, "LINE"}, {10, "3"}, {20, "3"}, {30, "0"}, {11, "3"}, {21, "3"}, {31, "0"}}, kPlainHeader)));
    EXPECT_TRUE(r.elements.empty());
    EXPECT_EQ(r.status, IMPORT_NOTHING_FOUND);
}

// A drawing with one element of its own: damaged files must leave exactly that.
struct Drawing {
    CDrawBook book;
    // An element is built in three steps: the ring goes into a ring array, the ring array into the
    // drawing's graph set, and the index returned for it goes to AddAnEle together with the index
    // of that graph set.
    Drawing() {
        CRingArray rings;
        rings.AddLine(CDPoint(0, 0), CDPoint(1, 1));
        // Taken after AddLine, so that the box covers the line.
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{0, 0, 0.0};
        book.AddAnEle(book.GetGraphSetIndex(), book.GetGraphSet()->AddRingArray(0, rings, box, &attr, 1), 0);
    }
};

TEST(DxfImport, DamagedFilesLeaveTheDrawingAsItWas) {
    const std::string good = ReadText(kData + "entities_r12.dxf");
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    // Finds the ENDSEC that closes ENTITIES and stops four characters before it, so the entities
    // are there but their section never ends.
    const std::string cut = good.substr(0, good.find("ENDSEC", good.find("ENTITIES")) - 4);
    // The spline announces 2147483647 points and gives one, so its count cannot be taken at its
    // word. The junk text starts with a zero byte, which would end a plain literal at length 0;
    // its length, 14, is therefore passed to the string and must be changed along with the bytes.
    const Case cases[] = {
        {"cut inside ENTITIES", cut, IMPORT_ENDED_INSIDE},
        {"spline count beyond the file",
         Dxf({{0, "SECTION"},
              {2, "ENTITIES"},
              {0, "SPLINE"},
              {73, "2147483647"},
              {10, "0"},
              {20, "0"},
              {30, "0"}}),
         IMPORT_ENDED_INSIDE},
        {"binary junk", std::string("\x00\xff\x12\x80garbage\n\n\x01", 14), IMPORT_NOT_FORMAT},
        {"a line of 100000 characters", std::string(100000, '7') + "\n", IMPORT_NOT_FORMAT},
        {"block never ended", Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}}) + Dxf(kBlockLine),
         IMPORT_ENDED_INSIDE},
    };
    for (const Case& c : cases) {
        Drawing d;
        CDRect box(7, 7, 7, 7);
        const Imported r = Import(c.text, &d.book);
        EXPECT_EQ(r.status, c.status) << c.name;
        // The one element is the drawing's own: entities read before the damage was met must not
        // be left behind.
        EXPECT_EQ(r.elements.size(), 1u) << c.name;
        EXPECT_EQ(r.box.left, -1) << c.name << ": the box stays as it was";
    }
    // Every cut of a real file: either a whole import or the drawing unchanged.
    for (size_t n = 0; n < good.size(); n += 7) {
        Drawing d;
        const Imported r = Import(good.substr(0, n), &d.book);
        // A cut may still count as a complete import or as one that found nothing. With any other
        // status the drawing must hold its own element and no more.
        if (r.status != IMPORT_OK && r.status != IMPORT_NOTHING_FOUND) EXPECT_EQ(r.elements.size(), 1u) << n;
        EXPECT_LE(r.elements.size(), 6u) << n << ": no block element stays";
    }
}

// The box starts with four different values so that a write to it would show; the folder does not
// exist, so opening fails before there is anything to read.
TEST(DxfImport, AFileThatCannotBeOpenedChangesNothing) {
    CDrawBook book;
    CDRect box(1, 2, 3, 4);
    CString path("/nonexistent/folder/x.dxf");
    book.ProcessDXFFile(box, path);
    EXPECT_EQ(GetImportStatus(), IMPORT_NOT_OPENED);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 4);
}

// The centre turns the start into the end by the angle: checked by turning the start about it.
TEST(DxfImport, ArcCentreTurnsStartIntoEnd) {
    // The fixed seed gives the same points and angles on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-50, 50), angle(-6.2, 6.2);
    for (int k = 0; k < 2000; ++k) {
        CDPoint s(coord(rng), coord(rng)), e(coord(rng), coord(rng));
        double phi = angle(rng);
        // Left out are angles close to zero, where the radius, chord / (2 * sin(phi / 2)), grows
        // without bound, and angles close to a half turn, which gets a check of its own below.
        if (std::fabs(std::fabs(phi) - 3.14159265) < 1e-3 || std::fabs(phi) < 1e-3) continue;
        const CDPoint c = GetArcCenterPt(s, e, phi);
        // a is the direction from the centre to the start, turned by phi. Going the radius r in
        // that direction has to arrive at e, for negative angles too.
        const double a = std::atan2(s.y - c.y, s.x - c.x) + phi, r = std::hypot(s.x - c.x, s.y - c.y);
        // The tolerance grows with the radius, since small angles give huge circles: a chord of
        // 100 at 0.001 radians has a radius of about 100000, and rounding errors grow with it.
        EXPECT_NEAR(c.x + r * std::cos(a), e.x, 1e-6 * (1 + r));
        EXPECT_NEAR(c.y + r * std::sin(a), e.y, 1e-6 * (1 + r));
    }
    CDPoint s(0, 0), e(10, 0);
    double half = 3.14159265;
    ExpectPoint(GetArcCenterPt(s, e, half), 5, 0, "half turn: the midpoint");
}

// The ring reader keeps the file's coordinates and joins rings whose ends meet.
TEST(DxfRings, EdgeCases) {
    struct Case {
        const char* name;
        Pairs body;
        std::vector<std::vector<std::vector<double>>> rings; // rings of figures: type, P0, P3
    };
    // Flag 70 = 1 closes the polyline, so its four vertices yield four segments, the last running
    // from (0, 10) back to (0, 0).
    const Pairs closedPoly = {{0, "POLYLINE"}, {70, "1"},     {0, "VERTEX"}, {10, "0"},     {20, "0"},
                              {0, "VERTEX"},   {10, "10"},    {20, "0"},     {0, "VERTEX"}, {10, "10"},
                              {20, "10"},      {0, "VERTEX"}, {10, "0"},     {20, "10"},    {0, "SEQEND"}};
    // In a joined ring each figure starts where the one before ended, so the second line, given as
    // (10, 10) to (10, 0), is stored turned round. Widths in groups 40 and 41 must not be taken
    // for the bulge in group 42. The spline becomes one line: the later of its two 10/20 points,
    // (3, 4), is the start, and the 11/21 point is the end.
    const Case cases[] = {
        {"two lines end to start",
         {{0, "LINE"},
          {10, "0"},
          {20, "0"},
          {11, "10"},
          {21, "0"},
          {0, "LINE"},
          {10, "10"},
          {20, "0"},
          {11, "10"},
          {21, "10"}},
         {{{1, 0, 0, 10, 0}, {1, 10, 0, 10, 10}}}},
        {"second line reversed",
         {{0, "LINE"},
          {10, "0"},
          {20, "0"},
          {11, "10"},
          {21, "0"},
          {0, "LINE"},
          {10, "10"},
          {20, "10"},
          {11, "10"},
          {21, "0"}},
         {{{1, 0, 0, 10, 0}, {1, 10, 0, 10, 10}}}},
        {"closed polyline of four vertices",
         closedPoly,
         {{{1, 0, 0, 10, 0}, {1, 10, 0, 10, 10}, {1, 10, 10, 0, 10}, {1, 0, 10, 0, 0}}}},
        {"bulge 1: a half circle about the midpoint",
         {{0, "POLYLINE"},
          {70, "0"},
          {0, "VERTEX"},
          {10, "0"},
          {20, "0"},
          {42, "1"},
          {0, "VERTEX"},
          {10, "10"},
          {20, "0"},
          {0, "SEQEND"}},
         {{{7, 0, 0, 10, 0}}}},
        {"widths and no bulge: a straight segment",
         {{0, "POLYLINE"},
          {70, "0"},
          {0, "VERTEX"},
          {10, "0"},
          {20, "0"},
          {40, "1"},
          {41, "2"},
          {0, "VERTEX"},
          {10, "10"},
          {20, "0"},
          {0, "SEQEND"}},
         {{{1, 0, 0, 10, 0}}}},
        {"arc 0 to 90",
         {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}},
         {{{7, 5, 0, 0, 5}}}},
        {"lwpolyline yields nothing", {{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "5"}}, {}},
        {"spline read as a line",
         {{0, "SPLINE"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {11, "7"}, {21, "8"}},
         {{{1, 3, 4, 7, 8}}}},
    };
    for (const Case& c : cases) {
        Pairs body = c.body;
        body.push_back({0, "ENDSEC"});
        TempDir dir;
        CString path(dir.Write("r.dxf", Dxf(Entities(body))).c_str());
        CRingArray rings;
        GetDXF(rings, path);
        const auto got = Rings(rings);
        // The counts are asserted before the loops, which index the expected table with the
        // positions found.
        ASSERT_EQ(got.size(), c.rings.size()) << c.name;
        for (size_t r = 0; r < got.size(); ++r) {
            ASSERT_EQ(got[r].size(), c.rings[r].size()) << c.name;
            for (size_t k = 0; k < got[r].size(); ++k) {
                const auto& w = c.rings[r][k];
                EXPECT_EQ(got[r][k].type, int(w[0])) << c.name;
                ExpectPoint(got[r][k].P0, w[1], w[2], c.name, 1e-7);
                ExpectPoint(got[r][k].P3, w[3], w[4], c.name, 1e-7);
            }
        }
    }
}

// The circle lies about (0, 0) in the block, so each copy's centre P1 equals its insertion point.
// The second one, (0, 100), also shows that y keeps its sign.
TEST(DxfRings, BlocksAreInsertedByTranslation) {
    Pairs p = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "C"},      {0, "CIRCLE"},  {10, "0"},
               {20, "0"},      {40, "2"},     {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
               {0, "INSERT"},  {2, "C"},      {10, "100"},   {20, "0"},     {0, "INSERT"},  {2, "C"},
               {10, "0"},      {20, "100"},   {0, "ENDSEC"}, {0, "EOF"}};
    TempDir dir;
    CString path(dir.Write("b.dxf", Dxf(p)).c_str());
    CRingArray rings;
    GetDXF(rings, path);
    const auto got = Rings(rings);
    ASSERT_EQ(got.size(), 2u);
    ExpectPoint(got[0][0].P1, 100, 0, "first copy");
    ExpectPoint(got[1][0].P1, 0, 100, "second copy");
}

TEST(DxfRings, NestedInsertsStopAtTheFigureCap) {
    // Each block inserts the one before it twice: 2^40 figures if nothing stopped it.
    Pairs p = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B0"}, {0, "LINE"},
               {10, "0"},      {20, "0"},     {11, "1"},    {21, "0"}, {0, "ENDBLK"}};
    // Each block holds the one before it twice plus a line of its own, so the figures go 1, 3, 7
    // and so on, 2^(k+1) - 1 for block k. Block 15 has 65535 and block 16 has 131071, the first
    // above the cap of 100000. There is no ENTITIES section, so the cap has to act while the
    // blocks are being read.
    for (int k = 1; k <= 40; ++k) {
        const std::string prev = "B" + std::to_string(k - 1);
        // The LINE's group 2 names the block: the reader takes the last name it met.
        p.insert(p.end(), {{0, "BLOCK"},
                           {0, "INSERT"},
                           {2, prev},
                           {10, "0"},
                           {20, "0"},
                           {0, "INSERT"},
                           {2, prev},
                           {10, "1"},
                           {20, "0"},
                           {0, "LINE"},
                           {2, "B" + std::to_string(k)},
                           {10, "0"},
                           {20, "0"},
                           {11, "0"},
                           {21, "1"},
                           {0, "ENDBLK"}});
    }
    p.insert(p.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    TempDir dir;
    CString path(dir.Write("n.dxf", Dxf(p)).c_str());
    CRingArray rings;
    SetDxfFigureCap(100000);
    GetDXF(rings, path);
    // The cap is not an argument of GetDXF, so it is set back right after this import; otherwise
    // the 100000 could carry over into later tests.
    SetDxfFigureCap(0);
    EXPECT_EQ(GetImportStatus(), IMPORT_LIMIT_REACHED);
    EXPECT_LE(rings.GetRingNumbers(), 100000);
}

} // namespace
