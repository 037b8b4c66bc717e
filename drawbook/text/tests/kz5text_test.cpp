// The text section of the older document format: blocks, pages, transforms and texts along a
// graph read into a drawing, and sections that are cut, never end or carry counts beyond their
// bytes ending the reading with the blocks read whole kept.
#include <string>
#include <vector>

#include "drawbook/model/graphset.h"
#include "drawbook/text/tests/textfixture.h"
#include "platform/base/file.h"

namespace {

// Builds byte strings in the older text layout, feeds them to ReadKZ5Txt through a memory file and
// compares the text exported afterwards with what should have survived. Section appends fields in
// call order, so a test chains fonts, then blocks, then the end mark, and can leave out or falsify
// a part. OlderText supplies a fresh drawing holding one related rectangle that curve blocks can
// refer to. Tests that read several sections call TearDown and SetUp between them, because blocks
// read earlier would otherwise show up in the next export.
struct Section {
    std::string b;
    // The argument's type decides how many bytes are written: put(10.0) adds eight,
    // put(int16_t(-1)) two. Callers therefore cast each integer to its field's width; a bare int
    // would shift everything after it.
    template <class T> Section& put(T v) {
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // Entries carry no count in front; an int16 of -5 where the next kind would stand closes the
    // list.
    Section& fonts(std::vector<std::pair<int16_t, std::string>> list) {
        for (auto& [kind, name] : list) {
            put(kind).put(uint16_t(name.size()));
            b += name;
        }
        return put(int16_t(-5));
    }
    // count: the count written, else the text's length.
    Section& characters(const std::string& text, int count = 1 << 20) {
        std::string recs;
        for (char c : text) {
            tagWORDINFO w{};
            // The BYTE cast keeps a char above 0x7F from going negative; 'a' (0x61) becomes 0x161.
            w.code = w.showCode = WORD(0x100 + BYTE(c));
            recs.append(reinterpret_cast<const char*>(&w), sizeof w);
        }
        put(int16_t(count == 1 << 20 ? int(text.size()) : count));
        b += recs;
        return *this;
    }
    Section& plain(const std::string& text, uint16_t page = 0, uint16_t columns = 1, bool matrix = false,
                   double left = 10) {
        put(uint16_t(0)).put(left).put(10.0).put(90.0).put(50.0).put(columns).put(2.0);
        // 0 announces nine matrix doubles, -1 says the page number follows directly.
        put(int16_t(matrix ? 0 : -1));
        if (matrix)
            for (double v : {0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 5.0, 5.0, 1.0})
                put(v);
        put(page);
        return characters(text);
    }
    // The graph field holds a relation id, not a graph index: SetUp gives its rectangle id 1, so 1
    // resolves and 9 does not. The page is fixed at 0.
    Section& along(const std::string& text, int16_t graph) {
        put(uint16_t(0x10)).put(int16_t(1)).put(int16_t(2)).put(int16_t(3)).put(int16_t(4));
        put(uint8_t(7)).put(uint8_t(0)).put(graph).put(int16_t(-1)).put(uint16_t(0));
        return characters(text);
    }
    Section& end() { return put(uint16_t(0xFFFF)); }
};

class OlderText : public TextSetTest {
protected:
    void SetUp() override {
        TextSetTest::SetUp();
        CGraphSet* graphs = book->GetGraphSet();
        tagELEATTRIBUTE attr{1, 0, 0.0};
        CDPoint a(0, 0), b(50, 30);
        graph = graphs->AddRectangle(0, a, b, 0, &attr);
        book->AddAnEle(book->GetGraphSetIndex(), graph, 0);
        // This relation is what lets a block read from the file find the rectangle by id 1.
        graphs->SetIndexRelID(1, graph);
    }
    int Read(const std::string& bytes) {
        CMemFile file;
        file.Write(bytes.data(), UINT(bytes.size()));
        // Writing leaves the position at the end, so without the rewind the reader would see an
        // empty section.
        file.SeekToBegin();
        return set->ReadKZ5Txt(file);
    }
    // The texts as the export gives them.
    std::string Export() {
        CMemFile file;
        set->WriteToTxt(file);
        std::string bytes(size_t(file.GetLength()), '\0');
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    }
    int graph = -1;
};

TEST_F(OlderText, BlocksArriveOnTheirPagesWithTheirTextsAndTransforms) {
    Section s;
    s.fonts({{0, "Arial"}}).plain("one", 0).plain("two", 2, 1, true).along("arc", 1).end();
    ASSERT_EQ(Read(s.b), 1);
    // Export goes by page, not by record order: "arc" was read last but lies on page 0, so it
    // precedes "two" on page 2.
    EXPECT_EQ(Export(), "one\r\narc\r\ntwo\r\n");
    CWordArray ids;
    book->GetAllEleID(ids, 2);
    ASSERT_EQ(ids.GetSize(), 1);
    const int turned = book->GetRelTextID(ids[0]);
    CMatric m;
    EXPECT_EQ(set->GetTransMatric(m, turned), 1);
    // Along the graph: related to it, its layout from the record.
    CDWordArray along;
    book->GetGraphSet()->GetRelTextArray(graph, along);
    ASSERT_EQ(along.GetSize(), 1);
    const int curve = int(along[0]);
    EXPECT_EQ(set->GetRelativeGraphID(curve), graph);
    const tagCURVELAYOUTPARA c = set->GetCurveAttr(set->GetBlock(curve).next);
    EXPECT_EQ(int(c.kind), 1);
    EXPECT_EQ(int(c.reverse), 1);
    EXPECT_EQ(int(c.arcDirection), 0);
    EXPECT_EQ(int(c.startAnchor), 4);
}

TEST_F(OlderText, ASectionStartingWithTheEndMarkHoldsNoBlock) {
    Section s;
    s.fonts({}).end();
    EXPECT_EQ(Read(s.b), 1);
    EXPECT_EQ(Export(), "");
}

TEST_F(OlderText, ACutSectionKeepsTheBlocksReadWhole) {
    Section s;
    s.fonts({{0, "Arial"}, {1, "Song"}}).plain("first", 0).plain("second", 1).along("third", 1).end();
    const std::string whole = s.b;
    const std::vector<std::string> texts{"first\r\n", "second\r\n", "third\r\n"};
    for (size_t n = 0; n <= whole.size(); ++n) {
        // The first pass tears down what the framework set up, and the framework tears down the
        // last SetUp, so the calls stay paired.
        TearDown();
        SetUp();
        // A cut is not reported as a failure: the result is 1 even for n = 0, with no bytes at
        // all.
        ASSERT_EQ(Read(whole.substr(0, n)), 1);
        // What was read is a whole prefix of the blocks: pages 0 (first, third) and 1 (second).
        const std::string out = Export();
        // "third" shares page 0 with "first" and so comes before "second" once all three are read;
        // "first" and "third" without "second" would mean a block was skipped.
        EXPECT_TRUE(out == "" || out == "first\r\n" || out == "first\r\nsecond\r\n" ||
                    out == "first\r\nthird\r\nsecond\r\n")
            << n << ": " << out;
    }
}

TEST_F(OlderText, CountsBeyondTheBytesAndBadValuesEndTheSection) {
    struct Case {
        const char* name;
        Section bad;
    };
    std::vector<Case> cases;
    // Written field by field because plain() always stores the true count. Here 30000 characters
    // are announced and two records follow. The chain returns a reference to a temporary, which is
    // copied into the Case before the statement ends.
    cases.push_back({"character count", Section()
                                            .plain("ok")
                                            .put(uint16_t(0))
                                            .put(10.0)
                                            .put(10.0)
                                            .put(90.0)
                                            .put(50.0)
                                            .put(uint16_t(1))
                                            .put(2.0)
                                            .put(int16_t(-1))
                                            .put(uint16_t(0))
                                            .characters("ab", 30000)});
    cases.push_back({"negative count", Section()
                                           .plain("ok")
                                           .put(uint16_t(0))
                                           .put(10.0)
                                           .put(10.0)
                                           .put(90.0)
                                           .put(50.0)
                                           .put(uint16_t(1))
                                           .put(2.0)
                                           .put(int16_t(-1))
                                           .put(uint16_t(0))
                                           .characters("ab", -2)});
    cases.push_back({"columns", Section().plain("ok").plain("cols", 0, 65535)});
    // No graph has relation id 9.
    cases.push_back({"unknown graph", Section().plain("ok").along("arc", 9)});
    cases.push_back({"coordinate", Section().plain("ok").plain("far", 0, 1, false, 1e300)});
    for (Case& c : cases) {
        TearDown();
        SetUp();
        Section s;
        s.fonts({{0, "Arial"}});
        // The bad sections have no font list of their own, so their bytes can follow this one
        // directly.
        s.b += c.bad.b;
        s.plain("never").end(); // after the bad record: not reached
        ASSERT_EQ(Read(s.b), 1) << c.name;
        EXPECT_EQ(Export(), "ok\r\n") << c.name;
    }
}

TEST_F(OlderText, ASectionWithoutItsEndMarkEndsWithTheFile) {
    // Blocks repeated up to the file's end, and a font list that runs to the file's end.
    Section s;
    s.fonts({{0, "Arial"}});
    for (int k = 0; k < 50; ++k)
        s.plain("x");
    ASSERT_EQ(Read(s.b), 1);
    // Each block exports "x" plus CR LF, three bytes.
    EXPECT_EQ(Export().size(), 50u * 3u);
    TearDown();
    SetUp();
    Section f;
    // Five bytes per entry and no -5, so the list ends only where the bytes do.
    for (int k = 0; k < 1000; ++k)
        f.put(int16_t(0)).put(uint16_t(1)).b += "A";
    EXPECT_EQ(Read(f.b), 1);
    EXPECT_EQ(Export(), "");
}

} // namespace
