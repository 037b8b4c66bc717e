// The text element body and the character lists: bytes, round trips, older versions and damage.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/textset.h"
#include "geombase/matric.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

// Sets the drawing's body version by reading a body of only the version chunk.
void SetVersion(CDrawBook& d, int version) {
    // The first chunk holds 256 bytes, the version and 252 zeros, so its length and the zero fill
    // have to change together; the empty chunk numbered 0 closes the body.
    ReadBody(d, Bytes().Header(1, 12, 256).I32(version).Zeros(252).Header(0, 12, 0).b);
}

std::string WriteText(CTextSet& set, int block, DWORD* count = nullptr) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const DWORD n = set.WriteEle(ar, block);
        if (count) *count = n;
        // Closing flushes what the archive still buffers into the file; measured before that, the
        // length below could come out short.
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Reads one body; -2 when the body ended (CBodyEnd).
int ReadText(CTextSet& set, const std::string& bytes, int graph = 0) {
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Starts at -1, which is also what a continuation's body gives, so a caller can tell three
    // outcomes apart: 0 or more for a block, -1 for none, -2 for a body that ended early.
    int block = -1;
    try {
        set.ReadEle(ar, block, graph);
    } catch (CBodyEnd&) {
        return -2;
    }
    return block;
}

// The record starts as zeros, so bytes that neither the code nor the four shorts cover are the
// same on every run. RecordBytes copies records raw and would carry stray bytes into the
// comparisons.
tagWORDINFO Record(WORD code, int16_t a = 0, int16_t b = 0, int16_t c = 0, int16_t d = 0) {
    tagWORDINFO w{};
    w.code = code;
    w.SetShort(a, 0);
    w.SetShort(b, 1);
    w.SetShort(c, 2);
    w.SetShort(d, 3);
    return w;
}

std::string RecordBytes(const std::vector<tagWORDINFO>& records) {
    std::string out;
    for (const tagWORDINFO& w : records)
        out.append(reinterpret_cast<const char*>(&w), 20);
    return out;
}

// The tests start with a drawing at body version 115 and a font already in its table. Those that
// read an older layout lower the version through SetVersion, since the reader takes the fields to
// expect from it.
class TextBody : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        book = std::make_unique<CDrawBook>();
        SetVersion(*book, 115);
        set = book->GetTextSet();
        tagLANGUAGEINFO l = Language();
        font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
    }
    // Builds a block by hand: a chain seeded from the edit state, the characters put into it, then
    // the block over the chain and its layout. With an empty text nothing is inserted and the
    // chain keeps the records it was created with.
    int Block(const std::string& text, CDRect rect, int columns = 1, double gap = 0, int flags = 0) {
        EDITINFO& cur = set->GetCurrEditInfo();
        cur = FontEdit(font, 10, 10);
        const int chunk = set->GetWordInfoCollect()->AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        const auto records = Chars(text);
        if (!records.empty())
            set->GetWordInfoCollect()->InsertNewWordInfo(c, r, records.data(), int(records.size()));
        // AddNewBlock is not handed the chain; the current edit state is what names it. So it must
        // point to the chain's first chunk again before the call.
        cur.chunk = chunk;
        cur.record = 1;
        const int block = set->AddNewBlock(0, rect, columns, gap, flags);
        set->RecalcBlock(block);
        return block;
    }
    // Walks the block's chain and keeps the characters alone, whose first two doubles are their x
    // and y. Attribute records use the same bytes for other values and would give meaningless
    // points.
    std::vector<CDPoint> Positions(CTextSet& s, int block) {
        std::vector<CDPoint> out;
        for (const tagWORDINFO& w : ChainRecords(*s.GetWordInfoCollect(), s.GetWordStartIndex(block)))
            if (IsCharacterRecord(w)) out.emplace_back(w.GetDouble(0), w.GetDouble(1));
        return out;
    }

    std::unique_ptr<CDrawBook> book;
    CTextSet* set = nullptr;
    int font = 0;
};

// The size adds up from two int32 (8), the rectangle (32), columns and gap (12) and four int32
// (16), 68 in all, plus 30 records of 20 bytes: 68 + 600 = 668. The records are there although no
// character was typed, as a new chain is not empty.
TEST_F(TextBody, NewEmptyTwoColumnBlockIs668Bytes) {
    const int block = Block("", CDRect(1, 2, 101, 52), 2, 5);
    DWORD count = 0;
    const std::string b = WriteText(*set, block, &count);
    ASSERT_EQ(b.size(), 668u);
    EXPECT_EQ(count, 668u);
    Bytes want;
    want.I32(0).I32(0).F64(1).F64(2).F64(101).F64(52).I32(2).F64(5).I32(0).I32(-1).I32(0).I32(30);
    EXPECT_EQ(b.substr(0, 68), want.b);
    EXPECT_EQ(b.substr(68),
              RecordBytes(ChainRecords(*set->GetWordInfoCollect(), set->GetWordStartIndex(block))));
}

// Written, read into another drawing and written again: the same bytes, the same rectangle and
// transform, the same character positions.
TEST_F(TextBody, BlocksRoundTripByteForByte) {
    struct Case {
        const char* name;
        int flags;
        bool transform;
        int columns;
        std::string text;
    };
    std::string longText;
    for (int k = 0; k < 900; ++k)
        longText += char('a' + k % 26);
    const Case cases[] = {
        {"horizontal", 0, false, 2, "Sign text\rsecond line"},
        {"right to left", kTextReversed, false, 1, "ABC DEF"},
        {"vertical", kTextVertical, false, 3, "VERTICAL"},
        {"vertical reversed", kTextVertical | kTextReversed, false, 1, "AB"},
        {"transformed", 0, true, 1, "turned"},
        {"several chunks", 0, false, 1, longText},
    };
    for (const Case& c : cases) {
        const int block = Block(c.text, CDRect(0, 0, 120, 80), c.columns, 4, c.flags);
        if (c.transform) {
            CMatric m = GetRotateMatric(10, 10, 0.5) * GetOffsetMatric(3, -2);
            set->Trans2DimSelected(block, &m);
        }
        const std::string first = WriteText(*set, block);
        // A drawing whose font chunk maps font number 1 to the same font.
        CDrawBook other;
        OldBody fonts;
        fonts.fonts = {OldFont{}, OldFont{0, "DejaVu Sans"}};
        ReadBody(other, fonts.Bytes_());
        // Records are written with font table indexes but read as numbers of the font chunk.
        // Without a number that leads back to the same index, the rewritten font records would
        // differ.
        ASSERT_EQ(other.GetFontTable()->MapFileIndex(1), font);
        CTextSet* copy = other.GetTextSet();
        const int read = ReadText(*copy, first);
        ASSERT_GE(read, 0) << c.name;
        EXPECT_TRUE(WriteText(*copy, read) == first) << c.name;
        EXPECT_EQ(copy->GetBlock(read).direction, c.flags);
        CMatric a, b;
        EXPECT_EQ(copy->GetTransMatric(b, read), set->GetTransMatric(a, block)) << c.name;
        EXPECT_EQ(copy->GetEleRealRectOut(read).left, set->GetEleRealRectOut(block).left) << c.name;
        const auto p = Positions(*set, block), q = Positions(*copy, read);
        ASSERT_EQ(p.size(), q.size()) << c.name;
        for (size_t k = 0; k < p.size(); ++k) {
            EXPECT_EQ(p[k].x, q[k].x) << c.name << k;
            EXPECT_EQ(p[k].y, q[k].y) << c.name << k;
        }
    }
}

// A transformed curve body keeps its stored centre, start and end points as read: taking them
// through the inverse and back need not give the same doubles, and the rewrite must not drift.
TEST_F(TextBody, TransformedCurvePointsAreKeptAsStored) {
    const CMatric m = GetRotateMatric(10, 10, 0.5) * GetOffsetMatric(3, -2);
    const tagDPOINT points[3] = {{0.1, 0.7}, {12.345, -6.789}, {1e-3, 98.76}};
    // The points do not survive the inverse and the forward transform bit for bit.
    CMatric inverse = m;
    ASSERT_TRUE(inverse.Reverse());
    bool drifts = false;
    for (const tagDPOINT& p : points) {
        const tagDPOINT q = Transformed(Transformed(p, inverse), m);
        drifts = drifts || q.x != p.x || q.y != p.y;
    }
    // A precondition of the test: if the points came back exactly, a reader that recomputed them
    // would pass too. One drifting coordinate is enough.
    ASSERT_TRUE(drifts);
    Bytes body;
    body.I32(kTextAlongCurve).I32(0).U16(0).U16(0).U16(0).U16(0).I32(2).F64(1).F64(2);
    body.I32(0).F64(0).F64(0).I32(1).F64(points[0].x).F64(points[0].y).I32(1);
    body.F64(points[1].x).F64(points[1].y).F64(points[2].x).F64(points[2].y).F64(0).I32(0).I32(0);
    body.I32(0).I32(0);
    // The int32 just before is 0 where an untransformed body has -1, so nine doubles follow, row
    // by row, ahead of the record count.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            body.F64(m.GetData(row, col));
    body.I32(0).I32(0);
    const int block = ReadText(*set, body.b);
    ASSERT_GE(block, 0);
    // In a text along a curve, next is the index of its curve layout and not of a continuation
    // block.
    const tagCURVELAYOUTPARA c = set->GetCurveAttr(set->GetBlock(block).next);
    // The layout record is packed, so each member is copied into a double first; the macro would
    // otherwise bind a reference to a member that may be misaligned.
    EXPECT_EQ(double(c.centre.x), points[0].x);
    EXPECT_EQ(double(c.centre.y), points[0].y);
    EXPECT_EQ(double(c.start.x), points[1].x);
    EXPECT_EQ(double(c.start.y), points[1].y);
    EXPECT_EQ(double(c.end.x), points[2].x);
    EXPECT_EQ(double(c.end.y), points[2].y);
    EXPECT_TRUE(WriteText(*set, block) == body.b);
}

// A transformed block too narrow for a character is widened in its own frame, and the text that
// runs on into a continuation lays out alike when the written body is read again.
TEST_F(TextBody, WidenedTransformedBlockRewritesTheSame) {
    book->ChangeSupportMorePage(1);
    const int source = Block("ABCDEFGHIJKLMNOPQRSTUVWXYZ", CDRect(0, 0, 120, 80));
    const auto records = ChainRecords(*set->GetWordInfoCollect(), set->GetWordStartIndex(source));
    // A turn that squeezes the block's width to almost nothing.
    const double cells[3][3] = {{0, 1, 0}, {-3.2e-5, 0, 0}, {5, 5, 1}};
    Bytes body;
    body.I32(0).I32(0).F64(0).F64(0).F64(1e-9).F64(2.5).I32(1).F64(0).I32(0).I32(0);
    for (const auto& row : cells)
        for (double v : row)
            body.F64(v);
    body.I32(0).I32(int(records.size())).Raw(RecordBytes(records));
    const int block = ReadText(*set, body.b);
    ASSERT_GE(block, 0);
    const std::string first = WriteText(*set, block);
    Bytes whole;
    // Bytes 8 to 23 are the frame's left and top, after two int32. Both still 0 means the frame
    // grew without moving its corner.
    whole.F64(0).F64(0);
    EXPECT_EQ(first.substr(8, 16), whole.b);
    CDrawBook other;
    // Neither drawing has read a font chunk, so font numbers became 0 on the first reading and
    // stay 0 on this one.
    SetVersion(other, 115);
    other.ChangeSupportMorePage(1);
    CTextSet* copy = other.GetTextSet();
    const int again = ReadText(*copy, first);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(WriteText(*copy, again) == first);
}

TEST_F(TextBody, OlderVersionsReadWhatTheyHold) {
    // Version 106: no forbid style, no block alignment.
    SetVersion(*book, 106);
    Bytes v106;
    v106.I32(0).F64(0).F64(0).F64(50).F64(20).I32(1).F64(0).I32(-1).I32(0).I32(0);
    int block = ReadText(*set, v106.b);
    ASSERT_GE(block, 0);
    EXPECT_EQ(set->GetBlock(block).forbidStyle, 0);
    EXPECT_EQ(set->GetBlock(block).blockAlign, 0);
    // Version 104 along a curve: four int16, then reverse and arc direction only.
    SetVersion(*book, 104);
    CArray<CDPoint, CDPoint> line;
    tagELEATTRIBUTE attr{};
    CDPoint a(0, 0), b(100, 0);
    const int graph = book->GetGraphSet()->AddLine(0, a, b, &attr);
    Bytes v104;
    v104.I32(kTextAlongCurve).U16(1).U16(1).U16(0).U16(2).I32(1).I32(1).I32(-1).I32(0).I32(0);
    block = ReadText(*set, v104.b, graph);
    ASSERT_GE(block, 0);
    const tagCURVELAYOUTPARA c = set->GetCurveAttr(set->GetBlock(block).next);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(double(c.pitch), 0);
    EXPECT_EQ(double(c.borderDistance), 0);
    EXPECT_EQ(c.orientation, 1);
    EXPECT_EQ(c.startAnchor, 2);
    EXPECT_EQ(c.reverse, 1);
    // The graph is not in the text's body: the caller hands it in and the block keeps it as prev.
    EXPECT_EQ(set->GetBlock(block).prev, graph);
    const CDRect r = set->GetRect(set->GetBlock(block).rect);
    EXPECT_NEAR(r.left, -40, 1e-9);
    EXPECT_NEAR(r.right, 140, 1e-9);
}

// Font records take the table indexes of the font chunk's numbers; unknown numbers become 0.
// Stored end, head and link records are dropped.
TEST_F(TextBody, FontNumbersAreRemappedAndControlRecordsDropped) {
    CDrawBook d;
    OldBody body;
    body.fonts = {OldFont{}, OldFont{0, "DejaVu Sans"}};
    ReadBody(d, body.Bytes_());
    const int mapped = d.GetFontTable()->MapFileIndex(1);
    // An index above 0 is needed here: unknown numbers turn into 0, and a mapped 0 could not be
    // told from them.
    ASSERT_GT(mapped, 0);
    // The font record tries four numbers at once: 1 twice, which the chunk knows, 9 past its end
    // and -3 below its start. Of the five records, this one and the character 0x141 survive.
    const std::vector<tagWORDINFO> records = {Record(WA_FONT, 1, 1, 9, -3), Record(WORD_END),
                                              Record(WORD_HEAD, 4), Record(WORD_LINK, 7), Record(0x141)};
    Bytes b;
    b.I32(0).I32(0).F64(0).F64(0).F64(50).F64(20).I32(1).F64(0).I32(0).I32(-1).I32(0);
    b.I32(int(records.size())).Raw(RecordBytes(records));
    CTextSet* texts = d.GetTextSet();
    const int block = ReadText(*texts, b.b);
    ASSERT_GE(block, 0);
    const auto got = ChainRecords(*texts->GetWordInfoCollect(), texts->GetWordStartIndex(block));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, WA_FONT);
    EXPECT_EQ(got[0].GetShort(0), mapped);
    EXPECT_EQ(got[0].GetShort(1), mapped);
    EXPECT_EQ(got[0].GetShort(2), 0);
    EXPECT_EQ(got[0].GetShort(3), 0);
    EXPECT_EQ(got[1].code, 0x141);
}

// A body cut at any byte, or with a count beyond the bytes left, ends the body and adds nothing.
TEST_F(TextBody, DamagedBodiesEndTheBodyAndAddNothing) {
    const int block = Block("cut me", CDRect(0, 0, 120, 80), 2, 4);
    CMatric m = GetRotateMatric(0, 0, 0.3);
    set->Trans2DimSelected(block, &m);
    const std::string good = WriteText(*set, block);
    std::vector<std::string> bad;
    // Every proper prefix but the empty one is tried, so a cut may fall inside a number, between
    // fields or inside a record.
    for (size_t n = 1; n < good.size(); ++n)
        bad.push_back(good.substr(0, n));
    // The chain has 36 records, 30 that an empty text has as well and the 6 characters of "cut
    // me". They take the last 720 bytes and the count the 4 before them; changing the text means
    // changing the 36.
    const size_t countAt = good.size() - 20 * 36 - 4; // the record count
    // Negative counts, the largest int32, and 37, one record more than the bytes can supply. The
    // large value would also overflow a size computed as count times 20 in 32 bits.
    for (int32_t count : {-1, -100000, 0x7FFFFFFF, 37}) {
        std::string b = good;
        std::memcpy(b.data() + countAt, &count, 4);
        bad.push_back(b);
    }
    std::string columns = good;
    const int32_t many = 1 << 30;
    // Two int32 and the four doubles of the rectangle come first, so the column count sits at byte
    // 40.
    std::memcpy(columns.data() + 8 + 32, &many, 4);
    bad.push_back(columns);
    for (const std::string& b : bad) {
        CDrawBook d;
        SetVersion(d, 115);
        CTextSet* texts = d.GetTextSet();
        ASSERT_EQ(ReadText(*texts, b), -2) << b.size();
        EXPECT_FALSE(texts->IsBlock(0));
        CDRect none = texts->GetEleRectOut(0);
        EXPECT_EQ(none.Width(), 0);
    }
}

TEST_F(TextBody, ContinuationBlocksWriteMinusOneAndReadAsNone) {
    EXPECT_EQ(ReadText(*set, Bytes().I32(-1).b), -1);
    book->ChangeSupportMorePage(1);
    const int block = Block(std::string(60, 'W'), CDRect(0, 0, 40, 12));
    const int next = set->GetBlock(block).next;
    ASSERT_GE(next, 0);
    EXPECT_EQ(WriteText(*set, next), Bytes().I32(-1).b);
}

// A text laid along a graph is stored in the graph's body and read back along the new graph.
TEST_F(TextBody, TextsAlongGraphsAreReadFromTheGraphBody) {
    tagELEATTRIBUTE attr{};
    CDPoint a(0, 0), b(100, 50);
    CGraphSet* graphs = book->GetGraphSet();
    const int graph = graphs->AddLine(0, a, b, &attr);
    const int graphEle = book->AddAnEle(book->GetGraphSetIndex(), graph, 0);
    const int text = Block("along", CDRect(0, 0, 50, 20));
    tagCURVELAYOUTPARA curve{};
    curve.kind = 1;
    curve.pitch = 2.5;
    // Block and graph have to name each other: the block holds the graph and its curve layout, the
    // graph holds the text. The text got no element of its own, so asking for its element answers
    // the graph's.
    set->ChangeRelTextGraph(text, graph);
    set->GetTextBlock(text)->next = set->AddNewCurveAttr(curve);
    graphs->AddAnGraphWordRel(graph, text);
    EXPECT_EQ(book->GetTextRelEleID(text), graphEle);
    EXPECT_EQ(book->GetRelTextID(graphEle), text);
    EXPECT_EQ(set->GetRelativeGraphID(text), graph);

    CDrawBook other;
    ReadBody(other, WriteBody(*book));
    CTextSet* texts = static_cast<CTextSet*>(other.FindSet(kSetText));
    ASSERT_NE(texts, nullptr);
    CWordArray ids;
    ASSERT_EQ(other.GetAllEleID(ids, 0), 1);
    const int readText = other.GetRelTextID(ids[0]);
    ASSERT_GE(readText, 0);
    EXPECT_EQ(other.GetTextRelEleID(readText), int(ids[0]));
    EXPECT_EQ(double(texts->GetCurveAttr(texts->GetBlock(readText).next).pitch), 2.5);
    EXPECT_EQ(ChainText(*texts->GetWordInfoCollect(), texts->GetWordStartIndex(readText)), "along");
}

TEST_F(TextBody, OlderCharacterListsAreReadWhenWhole) {
    const std::vector<tagWORDINFO> records = {Record(WA_FONT, 0, 0, 0, 0), Record(WORD_LINK, 3),
                                              Record(0x141), Record(0x142)};
    auto list = [&](int16_t n, size_t records_) {
        std::string b(2, '\0');
        std::memcpy(b.data(), &n, 2);
        return b + RecordBytes(records).substr(0, records_ * 20);
    };
    struct Case {
        std::string bytes;
        size_t kept; // -1 chain when 0
    };
    // Four whole records keep 3, as the link record is dropped. A count of 0 or below, one beyond
    // the records present (5 of 4, 4 of 3) and a single byte, too short even for the count, give
    // no chain.
    const Case cases[] = {
        {list(4, 4), 3}, {list(0, 4), 0}, {list(-3, 4), 0}, {list(5, 4), 0}, {list(4, 3), 0}, {"\x01", 0},
    };
    for (const Case& c : cases) {
        CMemFile file;
        file.Write(c.bytes.data(), UINT(c.bytes.size()));
        file.SeekToBegin();
        // Any value but -1, so that the -1 below must have been set by LoadFrom.
        int chunk = 7;
        set->GetWordInfoCollect()->LoadFrom(file, chunk);
        if (c.kept == 0) {
            EXPECT_EQ(chunk, -1) << c.bytes.size();
            continue;
        }
        ASSERT_GE(chunk, 0);
        EXPECT_EQ(ChainRecords(*set->GetWordInfoCollect(), chunk).size(), c.kept);
        EXPECT_EQ(ChainText(*set->GetWordInfoCollect(), chunk), "AB");
    }
}

} // namespace
