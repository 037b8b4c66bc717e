// The document's glyph file access: creation, the header read, the writers' slots, the reader,
// and damaged files.
#include <gtest/gtest.h>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/file.h"
#include "tools/glyphsmith/tests/fixture.h"

using namespace glyphtest;

namespace {

uint32_t Get32(const std::string& b, size_t at) {
    return uint32_t(BYTE(b[at])) | uint32_t(BYTE(b[at + 1])) << 8 | uint32_t(BYTE(b[at + 2])) << 16 |
           uint32_t(BYTE(b[at + 3])) << 24;
}

class Document : public InFolder {
protected:
    void SetUp() override {
        InFolder::SetUp();
        tm.tmHeight = 601, tm.tmAscent = 480, tm.tmDescent = 121, tm.tmMaxCharWidth = 622,
        tm.tmAveCharWidth = 378;
        square.Add(CDRect(10, 20, 110, 220), nullptr);
    }
    // The plain entry of a slot.
    void Entry(const std::string& name, int slot, uint32_t& offset, WORD& length) {
        const std::string b = dir.Read(name);
        Kz6DecodeEntry(reinterpret_cast<const BYTE*>(b.data() + KZ6_HEADER_SIZE + 6 * slot), offset, length,
                       Kz6NameKey(name.c_str()), slot);
    }
    CGlyphsmithDoc doc;
    TEXTMETRIC tm{};
    CRingArray square;
};

} // namespace

TEST_F(Document, CreatesFilesOfBothKindsAndLeavesAnExistingOne) {
    CString one(dir.Path("one.kz6").c_str()), two(dir.Path("two.kz6").c_str());
    doc.CreateOneByteFontFile(one, tm);
    doc.CreateDoubleByteFontFile(two, tm);
    const std::string a = dir.Read("one.kz6"), b = dir.Read("two.kz6");
    EXPECT_EQ(a.size(), 2048u);
    EXPECT_EQ(b.size(), 144728u);
    EXPECT_EQ(Get32(a, 0), 2048u);
    EXPECT_EQ(Get32(b, 4), 1u);
    EXPECT_EQ(a.substr(8, 8), std::string("ONE.KZ6\0", 8));
    EXPECT_EQ(Get32(a, 52), 622u); // maximum before average
    EXPECT_EQ(Get32(a, 56), 378u);
    TEXTMETRIC other{};
    other.tmHeight = 9;
    doc.CreateDoubleByteFontFile(one, other); // another kind and metrics: nothing changes
    EXPECT_EQ(dir.Read("one.kz6"), a);
}

TEST_F(Document, HeaderReadReplacesOnlyTheFaceName) {
    CString path(dir.Path("face.kz6").c_str());
    doc.CreateOneByteFontFile(path, tm);
    doc.m_logFont.lfHeight = -512;
    doc.m_logFont.lfWeight = 700;
    std::strcpy(doc.m_logFont.lfFaceName, "WenQuanYi Micro Hei");
    TEXTMETRIC got{};
    ASSERT_EQ(doc.ReadFontFileHead(path, got), 1);
    EXPECT_STREQ(doc.m_logFont.lfFaceName, "FACE.KZ6");
    EXPECT_EQ(doc.m_logFont.lfHeight, -512);
    EXPECT_EQ(doc.m_logFont.lfWeight, 700);
    EXPECT_EQ(got.tmAscent, 480);
    EXPECT_EQ(got.tmMaxCharWidth, 622);
    EXPECT_EQ(got.tmAveCharWidth, 378);
    // Missing or shorter than its header: 0, nothing read.
    dir.Write("short.kz6", dir.Read("face.kz6").substr(0, 59));
    for (const char* name : {"none.kz6", "short.kz6"}) {
        TEXTMETRIC t{};
        t.tmAscent = 7;
        CString p(dir.Path(name).c_str());
        EXPECT_EQ(doc.ReadFontFileHead(p, t), 0) << name;
        EXPECT_EQ(t.tmAscent, 7);
    }
}

TEST_F(Document, WritersChooseSlotsAsTheFormatSays) {
    CString one(dir.Path("one.kz6").c_str()), two(dir.Path("two.kz6").c_str());
    doc.CreateOneByteFontFile(one, tm);
    doc.CreateDoubleByteFontFile(two, tm);
    doc.m_glyph.Add(square);
    uint32_t offset;
    WORD length;
    // Code 0x80 in a one-byte file: slot 95.
    ASSERT_EQ(doc.WriteOneByteGlyph(one, 0x80, 0), 1);
    Entry("one.kz6", 95, offset, length);
    EXPECT_EQ(offset, 2048u);
    // Code 32 into slot -1, the entry at 506, and read back by the font maker.
    ASSERT_EQ(doc.WriteGlyph(two, 32, 32), 1);
    Entry("two.kz6", -1, offset, length);
    EXPECT_EQ(offset, 144728u);
    doc.m_glyph.RemoveAll();
    ASSERT_EQ(doc.ReadGlyph(two, 32, 32), 1);
    EXPECT_EQ(doc.m_glyph.GetRingNumbers(), 1);
    // Lead 0x80 gives a negative slot (0x80 x 190 + 0x40 - 24478 = -94): refused, nothing written.
    const std::string before = dir.Read("two.kz6");
    EXPECT_EQ(doc.WriteGlyph(two, 0x80, 0x40), 0);
    EXPECT_EQ(dir.Read("two.kz6"), before);
    // A double-byte code in a one-byte file lies past its index: refused.
    const std::string beforeOne = dir.Read("one.kz6");
    EXPECT_EQ(doc.WriteGlyph(one, 0xB0, 0xA1), 0);
    EXPECT_EQ(dir.Read("one.kz6"), beforeOne);
    // (0xFE, 0xFE) is the last slot; trail 0x7F shares the slot of 0x80.
    EXPECT_EQ(doc.SlotOf(0xFE, 0xFE), 24035);
    EXPECT_EQ(doc.SlotOf(0x81, 0x7F), doc.SlotOf(0x81, 0x80));
    EXPECT_EQ(doc.SlotOf(0x41, 0), 32);
}

TEST_F(Document, AnEmptyGlyphEmptiesTheSlotAndTheOldRecordStays) {
    CString path(dir.Path("f.kz6").c_str());
    doc.CreateDoubleByteFontFile(path, tm);
    doc.m_glyph.Add(square);
    ASSERT_EQ(doc.WriteGlyph(path, 0xB0, 0xA1), 1);
    const std::string written = dir.Read("f.kz6");
    doc.m_glyph.RemoveAll();
    ASSERT_EQ(doc.WriteGlyph(path, 0xB0, 0xA1), 1);
    const std::string emptied = dir.Read("f.kz6");
    EXPECT_EQ(emptied.size(), written.size()); // the old record stays
    EXPECT_EQ(emptied.substr(144728), written.substr(144728));
    EXPECT_EQ(Get32(emptied, 0), Get32(written, 0));
    // Reading an empty slot leaves m_glyph as it was.
    doc.m_glyph.Add(square);
    doc.m_glyph.Add(square);
    EXPECT_EQ(doc.ReadGlyph(path, 0xB0, 0xA1), 0);
    EXPECT_EQ(doc.m_glyph.GetRingNumbers(), 2);
    CRingArray back;
    EXPECT_EQ(ReadPS6Word(back, path, WORD(0xB0A1)), 0);
}

TEST_F(Document, PointFormsAdvanceThePosition) {
    struct Case {
        double x, y;
        std::vector<BYTE> bytes;
    } cases[] = {{767, 0, {0xD1, 0xFF, 0x00}},
                 {768, 0, {0x01, 0x03, 0x00, 0x00, 0x00}},
                 {-2, 5, {0x01, 0xFF, 0xFF, 0x00, 0x05}}, // -2 + 0.5 truncates to -1
                 {-1, 5, {0x51, 0x00, 0x05}},             // -1 + 0.5 truncates to 0
                 {10.5, -0.6, {0x51, 11, 0}}};
    for (const auto& c : cases) {
        std::vector<BYTE> buffer = {0xAA};
        int position = 1;
        CGlyphsmithDoc::EncodeGlyphPoint(buffer, c.x, c.y, position, 1);
        EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 1, buffer.end()), c.bytes) << c.x;
        EXPECT_EQ(position, int(1 + c.bytes.size()));
        int at = 2;
        const CDPoint p = CGlyphsmithDoc::DecodeGlyphPoint(buffer.data(), int(buffer.size()), at, buffer[1]);
        EXPECT_EQ(at, position);
        EXPECT_EQ(p.x, std::trunc(c.x + 0.5) + 0.0);
    }
}

TEST_F(Document, MissingOrDamagedFilesGiveTheFileErrorOrNoGlyph) {
    CString missing(dir.Path("nofolder/none.kz6").c_str());
    doc.m_glyph.Add(square);
    EXPECT_THROW(doc.WriteGlyph(missing, 0xB0, 0xA1), CFileException);
    EXPECT_THROW(doc.ReadGlyph(missing, 0xB0, 0xA1), CFileException);
    EXPECT_THROW(doc.CreateDoubleByteFontFile(missing, tm), CFileException);
    // A header naming no kind, or an end of data inside the index: the file error, file unchanged.
    CString path(dir.Path("bad.kz6").c_str());
    doc.CreateDoubleByteFontFile(path, tm);
    std::string bytes = dir.Read("bad.kz6");
    for (auto [at, value] : {std::pair<size_t, char>{4, 3}, {1, 0}}) {
        std::string b = bytes;
        b[at] = value;
        dir.Write("bad.kz6", b);
        EXPECT_THROW(doc.WriteGlyph(path, 0xB0, 0xA1), CFileException) << at;
        EXPECT_EQ(dir.Read("bad.kz6"), b);
    }
    // A record cut off by the file's end, or a short file: no glyph.
    dir.Write("bad.kz6", bytes);
    ASSERT_EQ(doc.WriteGlyph(path, 0xB0, 0xA1), 1);
    const std::string good = dir.Read("bad.kz6");
    for (size_t n : {good.size() - 1, size_t(144728), size_t(600), size_t(3)}) {
        dir.Write("bad.kz6", good.substr(0, n));
        EXPECT_EQ(doc.ReadGlyph(path, 0xB0, 0xA1), 0) << n;
        EXPECT_EQ(doc.m_glyph.GetRingNumbers(), 1);
    }
}
