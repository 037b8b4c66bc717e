// A document of texts of every kind written and read back: the bytes, rows and character places
// are the same; the Arabic row in Amiri stands in the visual order HarfBuzz gives
// (tests/data/arabic_row.txt, made by make_arabic_row.py) with its advances.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kArabicCharset = 178;
// Five single-byte letters. The Arabic test expects five character records and five glyph lines in
// its data file, so a change here needs that file made again.
const char kArabicWord[] = "\xDA\xD1\xC8\xED\xC9"; // code page 1256

// A double-byte character record, shown by its own code. The other fields start at zero, and the
// layout fills in the places.
tagWORDINFO Wide(WORD code) {
    tagWORDINFO r{};
    r.code = code;
    r.showCode = code;
    return r;
}

// Indexes into the font table. Index 0 is the default font and -1 reports a failure, so the tests
// require each index to be above 0.
struct Fonts {
    int latin = 0, chinese = 0, arabic = 0;
};

// The document: horizontal text in two columns, vertical GBK text in both column orders,
// right-to-left Arabic, text along an arc and along a Bezier graph.
struct Document {
    // book must stay declared before set, whose initialiser calls into it.
    CDrawBook book;
    CTextSet* set = book.GetTextSet();
    Fonts fonts;
    int arabicBlock = -1;

    Document() {
        tagLANGUAGEINFO l = Language();
        fonts.latin = book.GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        fonts.chinese = book.GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
        // The nonzero language id matters: with id 0 the table would replace the character set by
        // 1, and the set is part of a font's identity.
        tagLANGUAGEINFO arabic = Language(kArabicCharset, 1);
        fonts.arabic = book.GetFontTable()->GetFontIndex("Amiri", 0, arabic);
        CWordInfoCollect& w = *set->GetWordInfoCollect();
        // Builds a text chain through the set's own current edit info, held by reference.
        // AddNewBlock gets no chunk argument, so a chain is made just before its block.
        auto chain = [&](int font, double size, const std::vector<tagWORDINFO>& records, const char* bytes) {
            EDITINFO& cur = set->GetCurrEditInfo();
            cur = FontEdit(font, size, size);
            const int chunk = w.AddNewTextBlock(&cur);
            int c = cur.chunk, r = cur.record;
            if (!records.empty()) w.InsertNewWordInfo(c, r, records.data(), int(records.size()));
            if (bytes) w.InsertString(c, r, &cur, bytes, 1);
            // The shared edit position goes back to the chain's first chunk, wherever the
            // insertions ended.
            cur.chunk = chunk;
            cur.record = 1;
        };
        // Lays the block out at once and enters it as an element of the book, since PlacesOf finds
        // texts only by way of the element list.
        auto block = [&](CDRect rect, int columns, int flags) {
            const int b = set->AddNewBlock(0, rect, columns, 4, flags);
            set->RecalcBlock(b);
            book.AddAnEle(book.GetTextSetIndex(), b, 0);
            return b;
        };
        std::vector<tagWORDINFO> text = {Attribute(WA_CHARSPACE, 0.5)};
        for (tagWORDINFO r : Chars("Sign making with vinyl\rand a second paragraph"))
            text.push_back(r);
        chain(fonts.latin, 8, text, nullptr);
        block(CDRect(0, 0, 180, 60), 2, 0);
        std::vector<tagWORDINFO> wide;
        for (WORD code : {0xB0A1, 0xD6D0, 0xCEC4, 0xD7D6, 0xA3AC, 0xBAC3, 0xC4BF, 0xB1EA, 0xCCE2, 0xA1A3})
            wide.push_back(Wide(code));
        chain(fonts.chinese, 9, wide, nullptr);
        block(CDRect(200, 0, 260, 50), 1, kTextVertical);
        chain(fonts.chinese, 9, wide, nullptr);
        // Same text and frame size as the block before. Only kTextReversed differs, which turns
        // the column order round.
        block(CDRect(280, 0, 340, 50), 1, kTextVertical | kTextReversed);
        // Passed as bytes and not as ready records, so that InsertString makes the records whose
        // showCode is later compared with HarfBuzz glyph numbers.
        chain(fonts.arabic, 12, {}, kArabicWord);
        // Without kTextVertical the same kTextReversed flag means right-to-left text.
        arabicBlock = block(CDRect(0, 80, 150, 110), 1, kTextReversed);

        CGraphSet* graphs = book.GetGraphSet();
        // Puts a text along a graph. The graph, not the text block, becomes the book's element, so
        // the text is reached later through its relation to the graph.
        auto along = [&](int graph, int font, const std::vector<tagWORDINFO>& records, int orientation) {
            chain(font, 7, records, nullptr);
            CDRect frame(0, 0, 10, 10);
            const int b = set->AddNewBlock(0, frame, 1, 0, kTextAlongCurve);
            tagCURVELAYOUTPARA p{};
            p.kind = 1;
            p.orientation = int16_t(orientation);
            p.startAnchor = 1;
            // Letters of a word stay together and each blank is a unit of its own: "TEXT ON AN
            // ARC" has 7 units and so 6 gaps.
            p.wordGrouping = 1;
            p.pitch = 0.5;
            // For a text along a graph, prev holds the graph and next the index of its layout
            // attributes. Both must be set before RecalcBlock, which needs the path and its
            // settings.
            set->GetTextBlock(b)->prev = graph;
            set->GetTextBlock(b)->next = set->AddNewCurveAttr(p);
            graphs->AddAnGraphWordRel(graph, b);
            set->RecalcBlock(b);
            book.AddAnEle(book.GetGraphSetIndex(), graph, 0);
        };
        CFigureArray arc;
        // Centre and focus coincide, so this is a circular arc of radius 50. It runs from
        // (200,150) to (100,150), a half circle about 157 long.
        arc.Add(ArcFigure(CDPoint(200, 150), CDPoint(150, 150), CDPoint(150, 150), CDPoint(100, 150), 0));
        CRingArray rings;
        rings.AddNewRing(arc);
        CDRect box = rings.GetOutRect();
        along(graphs->AddRingArray(0, rings, box, nullptr, 1), fonts.latin, Chars("TEXT ON AN ARC"), 1);
        CArray<CDPoint, CDPoint> control;
        for (CDPoint p : {CDPoint(220, 200), CDPoint(260, 120), CDPoint(320, 260), CDPoint(360, 180)})
            control.Add(p);
        tagELEATTRIBUTE attr{0, 0, 0};
        along(graphs->AddBezier(0, control, &attr), fonts.chinese, wide, 2);
    }
};

// Every text's rows and character places, element by element (texts along graphs with their
// graph).
struct Places {
    std::vector<tagROWINFO> rows;
    std::vector<tagWORDINFO> characters;
};

// Appends rows column by column and characters in chain order, leaving out attribute records. The
// order is fixed, so two books can be compared index by index.
void AddText(CTextSet& set, int block, Places& out) {
    CDWordArray columns, rows;
    set.GetColumns(block, columns);
    for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
        set.GetRows(int(columns[c]), rows);
        for (INT_PTR k = 0; k < rows.GetSize(); ++k)
            out.rows.push_back(set.GetRow(int(rows[k])));
    }
    for (const tagWORDINFO& r : ChainRecords(*set.GetWordInfoCollect(), set.GetWordStartIndex(block)))
        if (IsCharacterRecord(r)) out.characters.push_back(r);
}

// Walks the elements in the book's order. A text block is read directly; for a graph, the texts
// related to it are read.
Places PlacesOf(CDrawBook& book) {
    Places out;
    CTextSet& set = *book.GetTextSet();
    CWordArray ids;
    book.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int type = book.GetEleTypeID(ids[k]);
        if (book.GetRelBaseSet(ids[k]) == &set) {
            AddText(set, type, out);
        } else {
            CWordArray texts;
            book.GetGraphSet()->AddSelTextIDArray(type, texts);
            for (INT_PTR t = 0; t < texts.GetSize(); ++t)
                AddText(set, texts[t], out);
        }
    }
    return out;
}

class TextDocument : public ProgramFolderTest {};

TEST_F(TextDocument, TextsOfEveryKindRoundTripByteForByteWithTheirPlaces) {
    Document doc;
    ASSERT_GT(doc.fonts.latin, 0);
    ASSERT_GT(doc.fonts.chinese, 0);
    ASSERT_GT(doc.fonts.arabic, 0);
    const Places before = PlacesOf(doc.book);
    // The document has six texts, so this bound also demands that some of them break into several
    // rows, and empty results cannot pass as equal.
    ASSERT_GE(before.rows.size(), 8u);
    const std::string bytes = WriteBody(doc.book);
    CDrawBook read;
    ReadBody(read, bytes);
    const std::string again = WriteBody(read);
    // Finds the first differing byte, so that a failure names its position instead of printing
    // both bodies.
    size_t at = 0;
    while (at < bytes.size() && at < again.size() && bytes[at] == again[at])
        ++at;
    EXPECT_EQ(at, bytes.size()) << "first difference; lengths " << bytes.size() << " and " << again.size();
    // Needed beside the check above, which would pass if the second body merely had extra bytes at
    // its end.
    EXPECT_EQ(again.size(), bytes.size());
    const Places after = PlacesOf(read);
    ASSERT_EQ(after.characters.size(), before.characters.size());
    for (size_t k = 0; k < before.characters.size(); ++k) {
        EXPECT_EQ(after.characters[k].code, before.characters[k].code) << k;
        EXPECT_EQ(after.characters[k].showCode, before.characters[k].showCode) << k;
        // Places are compared exactly, with no tolerance.
        EXPECT_EQ(after.characters[k].GetDouble(0), before.characters[k].GetDouble(0)) << k;
        EXPECT_EQ(after.characters[k].GetDouble(1), before.characters[k].GetDouble(1)) << k;
    }
    ASSERT_EQ(after.rows.size(), before.rows.size());
    for (size_t k = 0; k < before.rows.size(); ++k) {
        const tagROWINFO &a = before.rows[k], &b = after.rows[k];
        EXPECT_EQ(double(b.baseline), double(a.baseline)) << k;
        EXPECT_EQ(double(b.left), double(a.left)) << k;
        EXPECT_EQ(double(b.top), double(a.top)) << k;
        EXPECT_EQ(double(b.right), double(a.right)) << k;
        EXPECT_EQ(double(b.bottom), double(a.bottom)) << k;
    }
}

TEST_F(TextDocument, ArabicRowStandsInHarfBuzzVisualOrder) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/arabic_row.txt");
    std::vector<std::pair<int, double>> expected;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string part; std::getline(s, part, '|');)
            f.push_back(part);
        // The glyph, hb-shape's advance and x offset, the glyph's own advance (at the cell of 512).
        if (f.size() == 5 && f[0] == "glyph") {
            expected.emplace_back(std::stoi(f[1]), std::stod(f[4]));
            // The two advances are compared as text, so the data file must write them in the same
            // format. Glyphs with an x offset are left out.
            if (std::stod(f[3]) == 0) {
                EXPECT_EQ(f[2], f[4]);
            }
        }
    }
    // Also stops the test when the data file cannot be opened, as the list is then empty.
    ASSERT_EQ(expected.size(), 5u);
    Document doc;
    CWordInfoCollect& w = *doc.set->GetWordInfoCollect();
    std::vector<tagWORDINFO> letters;
    for (const tagWORDINFO& r : ChainRecords(w, doc.set->GetWordStartIndex(doc.arabicBlock)))
        if (IsCharacterRecord(r)) letters.push_back(r);
    ASSERT_EQ(letters.size(), 5u);
    // The chain keeps reading order while the data file lists glyphs from left to right, so the
    // letters are sorted by x.
    std::sort(letters.begin(), letters.end(),
              [](const tagWORDINFO& a, const tagWORDINFO& b) { return a.GetDouble(0) < b.GetDouble(0); });
    const tagFontMetric f = doc.book.GetFontTable()->GetAt(doc.fonts.arabic);
    // Must equal the size given to the Arabic chain in Document.
    const double size = 12;
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(letters[k].showCode, expected[k].first) << k;
        if (k + 1 < 5) {
            // Turns a distance in the drawing into font units: at height 512, a step of 6 gives 6
            // * 512 / 12 = 256. The last letter has no right neighbour, so four advances are
            // checked.
            const double advance = (letters[k + 1].GetDouble(0) - letters[k].GetDouble(0)) * f.height / size;
            // The glyph's own advance (shaping moves a glyph, as with the x offset of one here,
            // without widening it), within one font unit.
            EXPECT_NEAR(advance, expected[k].second, 1.0) << k;
        }
    }
    // Right to left: the first letter stands at the right.
    const auto first = CharPos(w, doc.set->GetWordStartIndex(doc.arabicBlock), 0);
    // After the sort, back() is the rightmost letter, while position 0 is the first in reading
    // order.
    EXPECT_EQ(w.GetTextBlockInfo(first.first)[first.second].GetDouble(0), letters.back().GetDouble(0));
}

} // namespace
