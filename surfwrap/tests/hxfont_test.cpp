// HX font readers: slot numbering, files written by the test writer and by the independent
// fixture script, and damaged, truncated and foreign files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "hxfontwriter.h"
#include "surfwrap/hxfont.h"
#include "surfwrap/hxscramble.h"

namespace {

using hxtest::HxFontSpec;
using hxtest::HxKind;

// Packs the bytes in the order the readers expect, first byte low: Code(0xB0, 0xA1) is 0xA1B0.
WORD Code(unsigned first, unsigned second) {
    return WORD(first | (second << 8));
}

// The plain record that make_hx_fixtures.py stores for a slot.
std::vector<BYTE> SampleRecord(unsigned slot) {
    // Length and content both depend on the slot, so a record read from a wrong slot shows up.
    // Slot 0 gives 5 bytes starting 1, 14, 27; slot 6366 gives 5 + 18 = 23 bytes. The formula must
    // stay in step with the fixture script.
    std::vector<BYTE> r(5 + slot % 23);
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = BYTE(slot * 7 + i * 13 + 1);
    return r;
}

std::string Fixture(const char* name) {
    return std::string(SUITE_TEST_DATA) + "/" + name;
}

// Gives each test its own temporary folder, removed with its content afterwards, and one record
// buffer of the size the readers require.
class HxFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hxfontXXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // storage, and tmpl holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        const std::string path = m_dir + "/" + name;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(hxtest::WriteBytes(path, bytes));
        return path;
    }

    std::string m_dir;
    // Shared by the calls of a test and not cleared between them, so old bytes may remain; Call
    // copies the record out for this reason.
    std::vector<char> m_buffer = std::vector<char>(HX_MAX_RECORD);
};

// The record and header values as read, or the reader's result.
struct Read {
    int result;
    WORD v1, v2;
    // Empty whenever result is 0 or negative.
    std::vector<BYTE> record;
};

enum class Reader { Word, KRWord, Seq, AscSeq };

// Runs one reader and gathers all it hands back, so that the four readers can be checked by the
// same tables of cases. The name is passed on by every branch but AscSeq, whose reader takes a
// spare pointer instead.
Read Call(Reader r, const std::string& path, WORD code, const char* name, std::vector<char>& buffer) {
    // The 0xBEEF marks show whether the reader wrote the header values: they must survive a result
    // of -1 or -3 and be replaced in the other cases.
    Read out{0, 0xBEEF, 0xBEEF, {}};
    switch (r) {
    case Reader::Word:
        out.result = Get_HXPS_Word(path.c_str(), code, buffer.data(), &out.v1, &out.v2, name);
        break;
    case Reader::KRWord:
        out.result = Get_HXKR_Word(path.c_str(), code, buffer.data(), &out.v1, &out.v2, name);
        break;
    case Reader::Seq:
        out.result = Get_HXPS_SEQ(path.c_str(), code, buffer.data(), &out.v1, &out.v2, name);
        break;
    case Reader::AscSeq: {
        // The mark must come back unchanged, since this reader does not write through its last
        // pointer.
        WORD spare = 0x5555;
        out.result = Get_HXPS_ASCSEQ(path.c_str(), code, buffer.data(), &out.v1, &out.v2, &spare);
        EXPECT_EQ(spare, 0x5555);
        break;
    }
    }
    if (out.result > 0) out.record.assign(buffer.begin(), buffer.begin() + out.result);
    return out;
}

// The cases sit on both sides of each range limit. In row 0xB0 the second byte 0x7E is slot 6272 +
// 93 = 6365 and 0xA1 follows directly as 6366, while 0x7F, between the two halves, falls to slot
// 0.
TEST(GlyphSlots, WorkedCodes) {
    const struct {
        unsigned p, q, slot;
    } cases[] = {
        {0xB0, 0xA1, 6366}, {0xA1, 0x21, 2465}, {0xAF, 0xFF, 6271}, {0xB0, 0x21, 6272},
        {0xB0, 0x7E, 6365}, {0xA0, 0xA1, 0},    {0xA1, 0x20, 0},    {0xB0, 0x20, 0},
        {0xB0, 0x7F, 0},    {0xB0, 0xFF, 0},    {0x41, 0x00, 0},    {0xF7, 0xFE, 188 * 0xF7 + 0xFE - 26883},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlyphCodeToIndex(Code(c.p, c.q)), c.slot) << std::hex << c.p << " " << c.q;
    // The byte position of that slot's entry in a word file: 256 + 6 * 6366 = 38452.
    EXPECT_EQ(HX_INDEX_START + 6 * GlyphCodeToIndex(Code(0xB0, 0xA1)), 38452);
}

// Symbol rows take 256 consecutive slots each from 2,465; character rows 188 consecutive slots
// (second bytes 21-7E, then A1-FE) from 6,272.
TEST(GlyphSlots, RowsAreNumberedWithoutGaps) {
    unsigned next = 2465;
    // The first symbol row starts at second byte 0x21, so it adds 223 slots and row 0xA2 begins at
    // 2465 + 223 = 2688; the later rows use all 256 second bytes.
    for (unsigned p = 0xA1; p <= 0xAF; ++p)
        for (unsigned q = (p == 0xA1 ? 0x21 : 0); q <= 0xFF; ++q)
            ASSERT_EQ(GlyphCodeToIndex(Code(p, q)), next++);
    next = 6272;
    for (unsigned p = 0xB0; p <= 0xFF; ++p) {
        for (unsigned q = 0x21; q <= 0x7E; ++q)
            ASSERT_EQ(GlyphCodeToIndex(Code(p, q)), next++);
        for (unsigned q = 0xA1; q <= 0xFE; ++q)
            ASSERT_EQ(GlyphCodeToIndex(Code(p, q)), next++);
    }
}

TEST(GlyphSlots, KoreanCodesAreRebasedFirst) {
    EXPECT_EQ(RebaseKRCode(Code(0xDA, 0x21)), Code(0xB0, 0xA1));
    // Two KR codes can meet on one glyph: 0x21 + 0x80 and 0x80 + 0x21 are both 0xA1.
    EXPECT_EQ(RebaseKRCode(Code(0xDA, 0x80)), Code(0xB0, 0xA1));
    // Both bytes wrap at 8 bits: 0x10 - 0x2A becomes 0xE6, and 0xFF + 0x21 = 0x120 becomes 0x20.
    EXPECT_EQ(RebaseKRCode(Code(0x10, 0xFF)), Code(0xE6, 0x20));
    EXPECT_EQ(RebaseKRCode(Code(0x2A, 0x7F)), Code(0x00, 0xFF));
}

TEST(FontNameSum, UpperCasesAsciiLettersButNoTrailByte) {
    EXPECT_EQ(GetFontNameSum(""), 0u);
    EXPECT_EQ(GetFontNameSum(nullptr), 0u);
    EXPECT_EQ(GetFontNameSum("Ab1"), DWORD('A' + 'B' + '1'));
    EXPECT_EQ(GetFontNameSum("songti.hxw"), GetFontNameSum("SONGTI.HXW"));
    // Bytes are summed as unsigned values; with a signed char these two would count as negative.
    EXPECT_EQ(GetFontNameSum("\xCB\xCE"), 0xCBu + 0xCEu);
    // The trail byte of a double-byte character is never upper-cased, even when it is a letter;
    // the ASCII letter after the pair is.
    EXPECT_EQ(GetFontNameSum("\xB0\x61z"), 0xB0u + 0x61u + 'Z');
    EXPECT_EQ(GetFontNameSum("\x81\x7A.hxw"), 0x81u + 0x7Au + '.' + 'H' + 'X' + 'W');
}

// Random records and entries are scrambled and restored under random slots and keys. The generator
// has a fixed seed, so each run checks the same data.
TEST(Scrambling, RoundTripsAndDependsOnItsKeys) {
    std::mt19937 rng(3);
    for (int n = 0; n < 50; ++n) {
        std::vector<BYTE> plain(1 + rng() % 300);
        for (BYTE& b : plain)
            b = BYTE(rng());
        const WORD slot = WORD(rng());
        const DWORD key = rng();
        std::vector<BYTE> s = plain;
        ScrambleGlyphRecord(s.data(), int(s.size()), slot, key);
        // A very short record may scramble to itself by chance, about once in 256 for a single
        // byte, so a difference is only demanded from 8 bytes up.
        if (s.size() >= 8) {
            EXPECT_NE(s, plain);
        }
        // The same bytes and key under the next slot must scramble differently, which shows that
        // the slot takes part in the key stream.
        std::vector<BYTE> other = plain;
        ScrambleGlyphRecord(other.data(), int(other.size()), WORD(slot + 1), key);
        if (s.size() >= 8) {
            EXPECT_NE(s, other);
        }
        UnscrambleGlyphRecord(s.data(), int(s.size()), slot, key);
        EXPECT_EQ(s, plain);

        BYTE entry[6], copy[6];
        for (BYTE& b : entry)
            b = BYTE(rng());
        std::memcpy(copy, entry, 6);
        // Index entries take only the low byte of the key, unlike records, which take all of it.
        ScrambleGlyphIndexEntry(entry, slot, BYTE(key));
        UnscrambleGlyphIndexEntry(entry, slot, BYTE(key));
        EXPECT_EQ(std::memcmp(entry, copy, 6), 0);
    }
}

// Files made by the fixture script, which scrambles with its own implementation of the steps.
TEST_F(HxFiles, ReadsTheFixtureFiles) {
    for (unsigned slot : {0u, 2465u, 2466u}) {
        // The code (0x41, 0) belongs to no row and so reaches slot 0, which holds a real glyph in
        // this file.
        const WORD code = slot == 0 ? Code(0x41, 0) : slot == 2465 ? Code(0xA1, 0x21) : Code(0xA1, 0x22);
        const Read r = Call(Reader::Word, Fixture("songti.hxw"), code, "SONGTI.HXW", m_buffer);
        EXPECT_EQ(r.result, int(SampleRecord(slot).size())) << slot;
        EXPECT_EQ(r.record, SampleRecord(slot)) << slot;
        EXPECT_EQ(r.v1, 24);
        EXPECT_EQ(r.v2, 26);
    }
    for (unsigned n = 1; n <= 40; ++n) {
        const Read r = Call(Reader::Seq, Fixture("symbols.hxs"), WORD(n), nullptr, m_buffer);
        EXPECT_EQ(r.record, SampleRecord(n)) << n;
        EXPECT_EQ(r.v1, 16);
        EXPECT_EQ(r.v2, 18);
    }
    // Slot 0 has no glyph here, and unlike a word file's codes a sequence number is used as it is,
    // so the result is 0.
    EXPECT_EQ(Call(Reader::Seq, Fixture("symbols.hxs"), 0, nullptr, m_buffer).result, 0);
    for (unsigned s = 33; s <= 126; ++s) {
        const Read r = Call(Reader::AscSeq, Fixture("latin.hxa"), WORD(s), nullptr, m_buffer);
        EXPECT_EQ(r.record, SampleRecord(s)) << s;
        EXPECT_EQ(r.v1, 8);
        EXPECT_EQ(r.v2, 16);
    }
    // An absent glyph still delivers the header values, so the result 0 differs from a file that
    // was refused.
    const Read empty = Call(Reader::AscSeq, Fixture("latin.hxa"), 32, nullptr, m_buffer);
    EXPECT_EQ(empty.result, 0);
    EXPECT_EQ(empty.v1, 8);
}

TEST_F(HxFiles, ReadsWhatTheWriterWrites) {
    HxFontSpec word;
    word.kind = HxKind::Word;
    word.value1 = 64;
    word.value2 = 72;
    word.fontName = "kaiti.hxw";
    word.glyphs[0] = {9, 8, 7};
    word.glyphs[6366] = SampleRecord(6366);
    word.glyphs[2465] = std::vector<BYTE>(HX_MAX_RECORD, 0x42);
    const std::vector<BYTE> bytes = hxtest::BuildHxFont(word);
    const std::string path = Write("kaiti.hxw", bytes);
    // The index reaches up to the highest slot used, hence 6367 entries for slots 0 to 6366,
    // followed by records of 3, 23 and 16383 bytes: 54867 bytes in all.
    EXPECT_EQ(bytes.size(), 256 + 6367 * 6 + 3 + SampleRecord(6366).size() + HX_MAX_RECORD);
    // Neither the record nor its entry is stored plain.
    const std::vector<BYTE> plain = SampleRecord(6366);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), plain.begin(), plain.end()), bytes.end());
    const BYTE* entry = &bytes[hxtest::EntryOffset(HxKind::Word, 6366)];
    // Bytes 4 and 5 of an entry are its length, low byte first; stored plain they would read 23
    // and 0.
    EXPECT_FALSE(entry[4] == plain.size() && entry[5] == 0);

    Read r = Call(Reader::Word, path, Code(0xB0, 0xA1), "KAITI.HXW", m_buffer);
    EXPECT_EQ(r.record, SampleRecord(6366));
    EXPECT_EQ(r.v1, 64);
    EXPECT_EQ(r.v2, 72);
    // First byte 0xA0 lies below the symbol rows, so the code is given the glyph of slot 0.
    r = Call(Reader::Word, path, Code(0xA0, 0x50), "kaiti.hxw", m_buffer);
    EXPECT_EQ(r.record, (std::vector<BYTE>{9, 8, 7}));
    r = Call(Reader::Word, path, Code(0xA1, 0x21), "kaiti.hxw", m_buffer);
    EXPECT_EQ(r.record, std::vector<BYTE>(HX_MAX_RECORD, 0x42));
    // An empty slot inside the index.
    r = Call(Reader::Word, path, Code(0xB0, 0x21), "kaiti.hxw", m_buffer);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.v1, 64);
    // Past the end of the index.
    EXPECT_EQ(Call(Reader::Word, path, Code(0xF7, 0xFE), "kaiti.hxw", m_buffer).result, 0);
    // The KR reader rebases the code first; the same file layout.
    r = Call(Reader::KRWord, path, Code(0xDA, 0x21), "kaiti.hxw", m_buffer);
    EXPECT_EQ(r.record, SampleRecord(6366));
    // Another font name does not unscramble the record.
    r = Call(Reader::Word, path, Code(0xB0, 0xA1), "heiti.hxw", m_buffer);
    EXPECT_NE(r.record, SampleRecord(6366));

    HxFontSpec seq;
    seq.kind = HxKind::Sequence;
    seq.value1 = 5;
    seq.value2 = 6;
    seq.glyphs[3] = SampleRecord(3);
    seq.glyphs[700] = SampleRecord(700);
    const std::string seqPath = Write("seq.hxs", hxtest::BuildHxFont(seq));
    // Neither a foreign name nor a null one matters here, as sequence files use a fixed key.
    EXPECT_EQ(Call(Reader::Seq, seqPath, 700, "ignored", m_buffer).record, SampleRecord(700));
    EXPECT_EQ(Call(Reader::Seq, seqPath, 3, nullptr, m_buffer).record, SampleRecord(3));

    HxFontSpec asc;
    asc.kind = HxKind::AsciiSequence;
    asc.glyphs[65] = SampleRecord(65);
    const std::string ascPath = Write("asc.hxa", hxtest::BuildHxFont(asc));
    EXPECT_EQ(Call(Reader::AscSeq, ascPath, 65, nullptr, m_buffer).record, SampleRecord(65));
}

// Only the record's bytes of the buffer are written.
TEST_F(HxFiles, WritesNothingBeyondTheRecord) {
    HxFontSpec seq;
    seq.kind = HxKind::Sequence;
    seq.glyphs[2] = SampleRecord(2);
    const std::string path = Write("seq.hxs", hxtest::BuildHxFont(seq));
    // The fill makes any stray write visible: the record of slot 2 has 7 bytes, so everything from
    // index 7 on must still be 0xEE.
    std::fill(m_buffer.begin(), m_buffer.end(), char(0xEE));
    const Read r = Call(Reader::Seq, path, 2, nullptr, m_buffer);
    ASSERT_EQ(r.result, int(SampleRecord(2).size()));
    for (size_t i = size_t(r.result); i < m_buffer.size(); ++i)
        ASSERT_EQ(m_buffer[i], char(0xEE)) << i;
}

TEST_F(HxFiles, MissingAndForeignFilesLeaveTheValuesAlone) {
    HxFontSpec word;
    word.glyphs[0] = {1, 2};
    word.value1 = 3;
    const std::string wordPath = Write("w.hxw", hxtest::BuildHxFont(word));
    HxFontSpec seq;
    seq.kind = HxKind::Sequence;
    seq.glyphs[0] = {1, 2};
    const std::string seqPath = Write("s.hxs", hxtest::BuildHxFont(seq));
    // On Linux a folder can be opened for reading with fopen and fails only when read, so a reader
    // must tell it from a file to report HX_OPEN_FAILED.
    std::filesystem::create_directory(m_dir + "/folder");
    // A FIFO nobody writes to: opening it must neither block nor count as a font file.
    ASSERT_EQ(::mkfifo((m_dir + "/pipe.hxw").c_str(), 0600), 0);

    const struct {
        Reader reader;
        std::string path;
        int result;
    } cases[] = {
        {Reader::Word, m_dir + "/none.hxw", HX_OPEN_FAILED},
        {Reader::Seq, m_dir + "/none.hxs", HX_OPEN_FAILED},
        {Reader::AscSeq, m_dir + "/folder", HX_OPEN_FAILED},
        {Reader::Word, m_dir + "/pipe.hxw", HX_OPEN_FAILED},
        {Reader::Seq, m_dir + "/pipe.hxw", HX_OPEN_FAILED},
        {Reader::Word, seqPath, HX_WRONG_KIND},
        {Reader::KRWord, seqPath, HX_WRONG_KIND},
        {Reader::Seq, wordPath, HX_WRONG_KIND},
        {Reader::AscSeq, wordPath, HX_WRONG_KIND},
    };
    for (const auto& c : cases) {
        const Read r = Call(c.reader, c.path, 0, "w.hxw", m_buffer);
        EXPECT_EQ(r.result, c.result) << c.path;
        EXPECT_EQ(r.v1, 0xBEEF);
        EXPECT_EQ(r.v2, 0xBEEF);
    }
    // A null path counts as a file that cannot be opened, and the null value pointers are not
    // touched on that way out.
    EXPECT_EQ(Get_HXPS_Word(nullptr, 0, m_buffer.data(), nullptr, nullptr, nullptr), HX_OPEN_FAILED);
}

// Entries whose length is out of range or whose record lies beyond the file end give 0 with the
// header values set.
TEST_F(HxFiles, DamagedEntriesGiveNoGlyph) {
    HxFontSpec seq;
    seq.kind = HxKind::Sequence;
    seq.value1 = 11;
    seq.glyphs[1] = SampleRecord(1);
    const std::vector<BYTE> good = hxtest::BuildHxFont(seq);
    // A sequence file serves here because its entries are stored plain, so new values can be put
    // straight over the old ones; entry 1 starts at 256 + 6 = 262.
    const size_t at = hxtest::EntryOffset(HxKind::Sequence, 1);
    const struct {
        unsigned long offset;
        unsigned length;
    } cases[] = {
        {static_cast<unsigned long>(good.size() - 2), 6}, // runs past the end
        {0xFFFFFFF0ul, 100},                              // offset near 4 GiB
        {300, 0x4000},                                    // one above the largest record
        {300, 0xFFFF},
        {300, 0},
    };
    // Each case starts from the intact bytes and changes one entry only. In the second case offset
    // plus length is 84 when computed in 32 bits, which would look like a place inside the file,
    // so the sum must not wrap.
    for (const auto& c : cases) {
        std::vector<BYTE> bad = good;
        hxtest::PutU32(bad, at, c.offset);
        hxtest::PutU16(bad, at + 4, c.length);
        const Read r = Call(Reader::Seq, Write("bad.hxs", bad), 1, nullptr, m_buffer);
        EXPECT_EQ(r.result, 0) << c.offset << " " << c.length;
        EXPECT_EQ(r.v1, 11);
    }

    // ASCII sequence files hold a signed length: negative lengths are no glyph.
    HxFontSpec asc;
    asc.kind = HxKind::AsciiSequence;
    asc.glyphs[40] = SampleRecord(40);
    std::vector<BYTE> bad = hxtest::BuildHxFont(asc);
    // Read as a signed 16-bit number 0x8005 is -32763. The length stands 4 bytes into the entry,
    // after the offset.
    hxtest::PutU16(bad, hxtest::EntryOffset(HxKind::AsciiSequence, 40) + 4, 0x8005);
    EXPECT_EQ(Call(Reader::AscSeq, Write("neg.hxa", bad), 40, nullptr, m_buffer).result, 0);

    // No buffer: no glyph, the header values still read.
    WORD v1 = 0, v2 = 0;
    EXPECT_EQ(Get_HXPS_SEQ(Write("good.hxs", good).c_str(), 1, nullptr, &v1, &v2, nullptr), 0);
    EXPECT_EQ(v1, 11);

    // A damaged signature is a foreign file.
    std::vector<BYTE> sig = good;
    // Flips one bit in the last signature byte, so a check of only the first three bytes would let
    // the file pass.
    sig[HX_SIGNATURE_AT + 3] ^= 0x01;
    EXPECT_EQ(Call(Reader::Seq, Write("sig.hxs", sig), 1, nullptr, m_buffer).result, HX_WRONG_KIND);
}

// Every cut of a file: too short for the signature gives -3, cut inside the index or the
// record gives 0, with the header values read whenever the signature was there.
TEST_F(HxFiles, TruncatedFilesGiveTheFailureResult) {
    const struct {
        Reader reader;
        HxKind kind;
        WORD code;
        unsigned slot;
    } cases[] = {
        {Reader::Word, HxKind::Word, Code(0x30, 0x30), 0},
        {Reader::KRWord, HxKind::Word, Code(0x30, 0x30), 0},
        {Reader::Seq, HxKind::Sequence, 4, 4},
        {Reader::AscSeq, HxKind::AsciiSequence, 4, 4},
    };
    for (const auto& c : cases) {
        HxFontSpec spec;
        spec.kind = c.kind;
        spec.value1 = 7;
        spec.value2 = 9;
        spec.fontName = "cut.hx";
        spec.glyphs[c.slot] = SampleRecord(50);
        const std::vector<BYTE> full = hxtest::BuildHxFont(spec);
        const std::string whole = Write("whole.hx", full);
        // The uncut file must read correctly first; otherwise the zeros expected below would prove
        // nothing about the cuts.
        ASSERT_EQ(Call(c.reader, whole, c.code, "cut.hx", m_buffer).record, SampleRecord(50));
        // The file holds a single glyph, so even the cut that drops just the last byte damages its
        // record and must give 0.
        for (size_t len = 0; len < full.size(); ++len) {
            const std::string path =
                Write("cut.hx", std::vector<BYTE>(full.begin(), full.begin() + std::ptrdiff_t(len)));
            const Read r = Call(c.reader, path, c.code, "cut.hx", m_buffer);
            // The signature ends at byte 34 + 4 = 38. The header values at 18 and 20 lie before
            // it, so any file long enough to pass the signature check has them too.
            if (len < HX_SIGNATURE_AT + 4) {
                ASSERT_EQ(r.result, HX_WRONG_KIND) << len;
                ASSERT_EQ(r.v1, 0xBEEF) << len;
            } else {
                ASSERT_EQ(r.result, 0) << len;
                ASSERT_EQ(r.v1, 7) << len;
                ASSERT_EQ(r.v2, 9) << len;
            }
        }
    }
}

} // namespace
