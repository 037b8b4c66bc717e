/*
 * Builds small vector font files byte by byte and checks what the readers return for whole, cut
 * and altered copies of them. FontFile writes the layout and SampleFile fills it with two fonts,
 * which the file tests write to a temporary folder and read back by name or by descriptor. Decode
 * takes a shorter path: it hands glyph bytes straight to GetFontRing and copies the rings out for
 * comparison. Several checks preset their outputs, so that a failing reader can be seen to leave
 * them alone or reset them.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "legacy2005/formatreader/tests/readertest.h"
#include "legacy2005/formatreader/vecfont.h"

namespace {

using formatreader::tagFontMetric;

// A test-side writer of the vector font file from its layout.
struct Font {
    // Goes into the directory, not into the block.
    int32_t id;
    int32_t ascent, descent, height;
    std::map<int, std::string> glyphs; // slot -> data
    // Must exceed the largest key of glyphs, since FontFile writes each entry at 6 * slot into an
    // index of exactly this many entries.
    int slots;                         // glyph index entries
};

// Overwrites four bytes that must already exist; b is not grown. Through uint32_t a negative value
// keeps its two's complement bytes: -1 becomes FF FF FF FF.
void Put32(std::string& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = char((uint32_t(v) >> (8 * k)) & 0xFF);
}

// Puts names, count and directory first, then each font's block followed by its glyph data. With
// two fonts the directory ends at 516 + 2 * 8 = 532, where the first block starts.
std::string FontFile(const std::string& group, const std::string& name, const std::vector<Font>& fonts) {
    std::string b(516 + 8 * fonts.size(), '\0');
    // A name of 256 bytes fills its field and leaves no terminating NUL.
    std::memcpy(&b[0], group.data(), std::min<size_t>(group.size(), 256));
    std::memcpy(&b[256], name.data(), std::min<size_t>(name.size(), 256));
    Put32(b, 512, int32_t(fonts.size()));
    for (size_t f = 0; f < fonts.size(); ++f) {
        const Font& font = fonts[f];
        const size_t block = b.size();
        Put32(b, 516 + 8 * f, font.id);
        Put32(b, 520 + 8 * f, int32_t(block));
        // Index entries not filled below stay zero, and offset 0 marks a missing glyph.
        b.resize(block + 612 + 6 * size_t(font.slots), '\0');
        Put32(b, block + 8, font.ascent);
        Put32(b, block + 12, font.descent);
        Put32(b, block + 16, font.height);
        for (const auto& [slot, data] : font.glyphs) {
            const size_t at = b.size();
            b += data;
            Put32(b, block + 612 + 6 * size_t(slot), int32_t(at));
            // The length has 16 bits, low byte first, so glyph data must stay below 65536 bytes.
            b[block + 612 + 6 * size_t(slot) + 4] = char(data.size() & 0xFF);
            b[block + 612 + 6 * size_t(slot) + 5] = char(data.size() >> 8);
        }
    }
    return b;
}

// A move to (10, 10), a line to (100, 10), a close and the end command: 5 + 5 + 1 + 1 = 12 bytes.
// The length is given because the data holds NUL bytes, at which a plain C string would end.
const std::string kLineGlyph("\x00\x00\x0A\x00\x0A\x01\x00\x64\x00\x0A\x0E\x0F", 12);

// Font 936 needs the long index for slot 9122. That glyph is written last, so cutting one byte off
// the 57545-byte file damages it and nothing else.
std::string SampleFile() {
    return FontFile("Group One", "Sans",
                    {{3, 800, 200, 1000, {{32, kLineGlyph}}, 94},
                     {936, 850, 150, 1024, {{32, std::string("\x0F", 1)}, {9122, kLineGlyph}}, 9200}});
}

TEST(VecFont, GlyphSlots) {
    struct Case {
        int lead, trail, slot;
    };
    // For 0xB0, 0xA1 the slot is 161 + 176 * 190 - 24478 - 1 = 9122. Trail 0x7F has no slot, so
    // 0x7E and 0x80 are neighbours at 158 and 159.
    const Case cases[] = {{0, 65, 32},         {0, 33, 0},        {0, 126, 93},      {0xB0, 0xA1, 9122},
                          {0x81, 0x40, 96},    {0x81, 0x7E, 158}, {0x81, 0x80, 159}, {0x82, 0x40, 286},
                          {0xFE, 0xFE, 24035}, {0, 32, -1},       {0, 127, -1},      {0x80, 0x40, -1},
                          {0x81, 0x7F, -1},    {0x81, 0x3F, -1},  {0xFF, 0x40, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(formatreader::GetGlyphSlot(c.lead, c.trail), c.slot) << c.lead << "," << c.trail;
}

TEST(VecFont, NamesAndFontIds) {
    TestDir dir;
    dir.Write("a.vfn", SampleFile());
    CString name = dir.SuitePath("a.vfn").c_str();
    CString group = "old", font = "old";
    formatreader::GetFontGroupAndGroup(name, group, font);
    EXPECT_STREQ(group, "Group One");
    EXPECT_STREQ(font, "Sans");
    CWordArray ids;
    // An id already present must survive, with the two fonts appended behind it.
    ids.Add(7);
    formatreader::GetFontCharSetArray(ids, name);
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 936);

    // A name filling its whole field ends at the field's end.
    dir.Write("b.vfn", FontFile(std::string(256, 'g'), "n", {}));
    CString full = dir.SuitePath("b.vfn").c_str();
    formatreader::GetFontGroupAndGroup(full, group, font);
    EXPECT_EQ(group.GetLength(), 256);
    EXPECT_STREQ(font, "n");
}

// Each case breaks the names, the count or the directory, so every font lookup has to fail
// although the blocks may be intact.
TEST(VecFont, DamagedDirectoryGivesNothing) {
    TestDir dir;
    std::string file = SampleFile();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string negative = file, pastEnd = file;
    Put32(negative, 512, -1);
    // There is room for (57545 - 516) / 8 = 7128 entries, far fewer than this count claims.
    Put32(pastEnd, 512, int32_t(file.size()));
    // 300 bytes end inside the font name, 514 inside the count, and 520 after the id of the first
    // directory entry.
    const Case cases[] = {
        {"short names", file.substr(0, 300)},   {"no count", file.substr(0, 514)},
        {"negative count", negative},           {"count past the end", pastEnd},
        {"cut directory", file.substr(0, 520)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("d.vfn", c.bytes);
        CString name = dir.SuitePath("d.vfn").c_str();
        CWordArray ids;
        formatreader::GetFontCharSetArray(ids, name);
        EXPECT_EQ(ids.GetSize(), 0);
        tagFontMetric metric{};
        // A mark that survives only if the metric is not written.
        metric.height = 77;
        EXPECT_EQ(formatreader::ReadFontHead(name, metric, 3), 0);
        EXPECT_EQ(metric.height, 77);
        CRingArray rings;
        EXPECT_EQ(formatreader::ReadNewFontWord(rings, name, 65, 3), 0);
    }
    CString group = "keep", font = "keep";
    CString shortName = dir.SuitePath("d.vfn").c_str();
    // One byte short of both name fields. The group field is complete, yet it must not be taken
    // alone.
    dir.Write("d.vfn", file.substr(0, 511));
    formatreader::GetFontGroupAndGroup(shortName, group, font);
    EXPECT_STREQ(group, "keep");
    CString missing = dir.SuitePath("none.vfn").c_str();
    formatreader::GetFontGroupAndGroup(missing, group, font);
    EXPECT_STREQ(font, "keep");
}

// The heights tell which record was read: 1000 belongs to font 3, 1024 to font 936.
TEST(VecFont, ReadFontHeadFindsTheFont) {
    TestDir dir;
    dir.Write("a.vfn", SampleFile());
    CString name = dir.SuitePath("a.vfn").c_str();
    struct Case {
        int id, result, height;
    };
    // id 0: the first font; no match: the last one's record and id.
    const Case cases[] = {{0, 3, 1000}, {3, 3, 1000}, {936, 936, 1024}, {5, 936, 1024}};
    for (const Case& c : cases) {
        tagFontMetric metric{};
        EXPECT_EQ(formatreader::ReadFontHead(name, metric, c.id), c.result) << c.id;
        EXPECT_EQ(metric.height, c.height) << c.id;
    }
    TEXTMETRIC tm{};
    EXPECT_EQ(formatreader::ReadFontHead(name, tm, 936), 936);
    EXPECT_EQ(tm.tmHeight, 1024);
    EXPECT_EQ(tm.tmAscent, 850);
    EXPECT_EQ(tm.tmDescent, 150);
    CString missing = dir.SuitePath("none.vfn").c_str();
    EXPECT_EQ(formatreader::ReadFontHead(missing, tm, 936), 0);

    // A font offset that is not positive, or a record past the end, reads nothing.
    std::string file = SampleFile();
    // The last offset lies inside the file but leaves only 100 bytes for a 612-byte record.
    for (int32_t offset : {0, -5, int32_t(file.size()) - 100}) {
        std::string bad = file;
        // Byte 520 holds the block offset of the first directory entry, font 3.
        Put32(bad, 520, offset);
        dir.Write("o.vfn", bad);
        CString o = dir.SuitePath("o.vfn").c_str();
        tagFontMetric metric{};
        metric.height = 77;
        // The id comes from the directory, so it is returned even though no metric was read.
        EXPECT_EQ(formatreader::ReadFontHead(o, metric, 3), 3) << offset;
        EXPECT_EQ(metric.height, 77) << offset;
    }
}

TEST(VecFont, ReadNewVECFontAsksForTheSizeThenCopies) {
    TestDir dir;
    const std::string file = SampleFile();
    dir.Write("a.vfn", file);
    const int fd = ::open(dir.Path("a.vfn").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    char data[64] = {};
    int size = 0;
    // 'A' is 65, so its slot is 65 - 33 = 32. With size 0 nothing is copied and size becomes the
    // 12 bytes needed.
    EXPECT_EQ(formatreader::ReadNewVECFont(data, size, fd, 3, 'A'), 0);
    EXPECT_EQ(size, 12);
    // One byte too few is refused like 0; a glyph is not copied in part.
    size = 11;
    EXPECT_EQ(formatreader::ReadNewVECFont(data, size, fd, 3, 'A'), 0);
    EXPECT_EQ(size, 12);
    size = 64;
    EXPECT_EQ(formatreader::ReadNewVECFont(data, size, fd, 3, 'A'), 1);
    // Success leaves size at 64, so the glyph's length is known only from the asking call.
    EXPECT_EQ(std::string(data, 12), kLineGlyph);
    // Double-byte, lead byte high: 0xB0A1 is slot 9122 of font 936.
    std::memset(data, 0, sizeof data);
    size = 64;
    EXPECT_EQ(formatreader::ReadNewVECFont(data, size, fd, 936, 0xB0A1), 1);
    EXPECT_EQ(std::string(data, 12), kLineGlyph);
    // Missing glyphs: offset 0, a slot past the index and the file, an invalid code.
    for (uint16_t code : {uint16_t('B'), uint16_t(0xFEFE), uint16_t(0x817F)}) {
        // 'B' is slot 33 with a zero entry. 0xFEFE is slot 24035, whose entry would lie at 532 +
        // 612 + 6 * 24035 = 145354, past the file's end. 0x817F gets slot -1.
        size = 64;
        EXPECT_EQ(formatreader::ReadNewVECFont(data, size, fd, 3, code), 0) << code;
        EXPECT_EQ(size, 0) << code;
    }
    ::close(fd);

    // Glyph data or its index entry past the end of the file counts as missing.
    std::string cut = file.substr(0, file.size() - 1);
    // The index entry of slot 9122 still reads, but its 12 bytes now pass the end by one.
    dir.Write("c.vfn", cut);
    const int cfd = ::open(dir.Path("c.vfn").c_str(), O_RDONLY | O_CLOEXEC);
    size = 64;
    EXPECT_EQ(formatreader::ReadNewVECFont(data, size, cfd, 936, 0xB0A1), 0);
    EXPECT_EQ(size, 0);
    ::close(cfd);
    size = 64;
    EXPECT_EQ(formatreader::ReadNewVECFont(data, size, -1, 3, 'A'), 0);
    EXPECT_EQ(size, 0);
}

// The return value tells an empty glyph from a missing one: the first gives 1 and empties the
// rings, the second gives 0 and keeps them.
TEST(VecFont, ReadNewFontWordDecodesTheGlyph) {
    TestDir dir;
    dir.Write("a.vfn", SampleFile());
    CString name = dir.SuitePath("a.vfn").c_str();
    CRingArray rings;
    // Lead byte low, trail byte next.
    EXPECT_EQ(formatreader::ReadNewFontWord(rings, name, 0xA1B0, 936), 1);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    EXPECT_EQ(formatreader::ReadNewFontWord(rings, name, 'A', 936), 1); // an empty glyph
    EXPECT_EQ(rings.GetRingNumbers(), 0);
    // Gives the two failing calls below a ring to preserve.
    rings.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    EXPECT_EQ(formatreader::ReadNewFontWord(rings, name, 'B', 3), 0);
    CString missing = dir.SuitePath("none.vfn").c_str();
    EXPECT_EQ(formatreader::ReadNewFontWord(rings, missing, 'A', 3), 0);
    EXPECT_EQ(rings.GetRingNumbers(), 1);
}

struct Ring {
    std::vector<tagFIGURE> figures;
};

// Runs the decoder without a file or font. The line added first would show up as an extra ring if
// GetFontRing did not empty the array.
std::vector<Ring> Decode(const std::string& bytes) {
    CRingArray rings;
    rings.AddLine(CDPoint(5, 5), CDPoint(6, 6)); // emptied first
    formatreader::GetFontRing(rings, bytes.data(), int(bytes.size()));
    std::vector<Ring> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        Ring ring;
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
            ring.figures.push_back(rings.GetFigure(r, k));
        out.push_back(ring);
    }
    return out;
}

// Points of the packed figure are copied out before they are compared.
void ExpectLine(const tagFIGURE& f, CDPoint a, CDPoint b) {
    // The conversion makes a copy, as the macro takes its arguments by reference and the field is
    // packed.
    EXPECT_EQ(WORD(f.type), FIGURE_LINE);
    const CDPoint p0 = f.P0, p3 = f.P3;
    EXPECT_DOUBLE_EQ(p0.x, a.x);
    EXPECT_DOUBLE_EQ(p0.y, a.y);
    EXPECT_DOUBLE_EQ(p3.x, b.x);
    EXPECT_DOUBLE_EQ(p3.y, b.y);
}

TEST(VecFont, GlyphDecoding) {
    // The twelve bytes: one ring of one line.
    std::vector<Ring> r = Decode(kLineGlyph);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].figures.size(), 1u);
    ExpectLine(r[0].figures[0], {10, 10}, {100, 10});

    // Two-byte points: 0x51 has x high byte 0 and y high byte 0; 0x91 x 1, y 0; 0x11 x 255
    // (a field of 0), y 0. Opcode 0 closes the ring before; no end opcode: the data's end closes.
    r = Decode(std::string("\x00\x00\x00\x00\x00"
                           "\x51\x05\x06"
                           "\x91\x07\x08"
                           "\x02\x07\x08\x09" // skipped single bytes
                           "\x50\x01\x01"
                           "\x11\x02\x03",
                           21));
    // The bytes 02, 07, 08 and 09 are passed over one by one. Then 0x50 is a move, which closes
    // the first ring and starts the second at (1, 1).
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].figures.size(), 2u);
    ExpectLine(r[0].figures[0], {0, 0}, {5, 6});
    ExpectLine(r[0].figures[1], {5, 6}, {256 + 7, 8});
    ASSERT_EQ(r[1].figures.size(), 1u);
    ExpectLine(r[1].figures[0], {1, 1}, {65280 + 2, 3});

    // Negative big-endian coordinates; a point cut by the data's end ends the glyph there.
    r = Decode(std::string("\x00\xFF\xF6\x00\x0A\x01\x00\x0A\xFF\xF6\x01\x00", 12));
    // The last command has one byte left of the four it needs; the line before it is still closed
    // into a ring.
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].figures.size(), 1u);
    ExpectLine(r[0].figures[0], {-10, 10}, {10, -10});

    // Bezier pieces: opcode 3 with unsigned points, opcodes 4, 5, 6 with a pending piece.
    r = Decode(std::string("\x00\x00\x00\x00\x00"
                           "\x03\x00\x00\x00\x0A\x00\x0A\x00\x0A\x00\x0A\x00\x00"
                           "\x04\x00\x0A\xFF\xF6"
                           "\x05\x00\x00\xFF\xF6"
                           "\x06\x00\x00\x00\x00"
                           "\x0F\x01\x00\x05\x00\x05",
                           37));
    // The first piece runs from (0, 0) by (0, 10) and (10, 10) to (10, 0), the second back by (10,
    // -10) and (0, -10). Decoding stops at 0x0F, so the bytes behind it are not read.
    ASSERT_EQ(r.size(), 1u);
    ASSERT_GE(r[0].figures.size(), 2u);
    // The pure ring may split a piece at its extremes: check the ends of the two pieces.
    bool reachedFirstEnd = false;
    for (const tagFIGURE& f : r[0].figures) {
        EXPECT_EQ(WORD(f.type), FIGURE_BEZIER);
        const CDPoint end = f.P3;
        // The first piece runs above the x axis, the second (control points at y -10) below.
        if (reachedFirstEnd)
            EXPECT_LE(end.y, 0);
        else
            EXPECT_GE(end.y, 0);
        // Updated after the checks, so the part that ends at (10, 0) is still held to the upper
        // half.
        reachedFirstEnd = reachedFirstEnd || (end.x == 10 && end.y == 0);
    }
    EXPECT_TRUE(reachedFirstEnd);
    const CDPoint start = r[0].figures.front().P0, end = r[0].figures.back().P3;
    EXPECT_DOUBLE_EQ(start.x, 0);
    EXPECT_DOUBLE_EQ(end.x, 0);
    EXPECT_DOUBLE_EQ(end.y, 0);

    // No bytes give no rings, although the array held one before.
    EXPECT_TRUE(Decode("").empty());
}

} // namespace
