/*
 * Pins down the bytes CArchive writes and how it treats the file beneath it. Most tests store into
 * a memory file, compare the raw bytes, then rewind and load the values back. Where those bytes
 * are examined, the storing archive sits in an inner block or is closed explicitly, because its
 * buffered output must reach the file first.
 */
#include "platform/base/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/tests/testdir.h"

namespace {

std::string Contents(CMemFile& m) {
    // The position is put back afterwards, so looking at the contents does not disturb the test.
    const ULONGLONG keep = m.GetPosition();
    m.SeekToBegin();
    std::string s(size_t(m.GetLength()), '\0');
    m.Read(s.data(), UINT(s.size()));
    m.Seek(LONGLONG(keep), CFile::begin);
    return s;
}

} // namespace

TEST(CArchiveTest, WritesLittleEndianFixedWidthsWithoutTags) {
    CMemFile m;
    {
        CArchive ar(&m, CArchive::store);
        ar << BYTE(0x01) << WORD(0x0203) << short(-2) << 0x04050607 << DWORD(0x08090A0B) << UINT(1) << 1.0f
           << -2.0 << true;
    }
    // The explicit length is needed because the bytes contain NULs. Low bytes come first: short -2
    // is 0xFFFE and gives FE FF, and 1.0f is 0x3F800000 and gives 00 00 80 3F.
    const std::string expect("\x01"
                             "\x03\x02"
                             "\xFE\xFF"
                             "\x07\x06\x05\x04"
                             "\x0B\x0A\x09\x08"
                             "\x01\x00\x00\x00"
                             "\x00\x00\x80\x3F"
                             "\x00\x00\x00\x00\x00\x00\x00\xC0"
                             "\x01",
                             1 + 2 + 2 + 4 + 4 + 4 + 4 + 8 + 1);
    EXPECT_EQ(Contents(m), expect);
    m.SeekToBegin();
    CArchive ar(&m, CArchive::load);
    BYTE b;
    WORD w;
    short s;
    int i;
    DWORD d;
    UINT u;
    float f;
    double x;
    bool t;
    ar >> b >> w >> s >> i >> d >> u >> f >> x >> t;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x04050607);
    EXPECT_EQ(d, 0x08090A0Bu);
    EXPECT_EQ(u, 1u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(x, -2.0);
    EXPECT_TRUE(t);
}

TEST(CArchiveTest, StringsUseTheLengthPrefixedForms) {
    // The lengths sit on both sides of each change of form: 254 and 255, then 0xFFFD and 0xFFFE.
    const int lengths[] = {0, 1, 254, 255, 0xFFFD, 0xFFFE, 70000};
    for (int n : lengths) {
        CMemFile m;
        const CString s(std::string_view(std::string(size_t(n), 'q')));
        {
            CArchive ar(&m, CArchive::store);
            ar << s;
        }
        const std::string raw = Contents(m);
        // Up to 254 the length is one byte. From 255 it is FF and a word, and from 0xFFFE it is
        // FF, FFFF and a double word. The word 0xFFFE cannot be a length here, since after FF it
        // marks a UTF-16 string.
        const size_t prefix = n < 255 ? 1 : n < 0xFFFE ? 3 : 7;
        ASSERT_EQ(raw.size(), prefix + size_t(n)) << n;
        if (prefix == 3) {
            EXPECT_EQ(raw.substr(0, 1), "\xFF");
        }
        if (prefix == 7) {
            EXPECT_EQ(raw.substr(0, 3), "\xFF\xFF\xFF");
        }
        m.SeekToBegin();
        CArchive ar(&m, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, s) << n;
    }
}

TEST(CArchiveTest, ReadsUtf16StringsAsGbk) {
    // FF FE FF is the marker, 02 the count of units, and 2D 4E the unit 0x4E2D with its low byte
    // first. The array also has a closing NUL, so exactly 8 bytes are copied.
    const char raw[] = "\xFF\xFE\xFF\x02\x2D\x4E\x87\x65"; // marker, 2 units: U+4E2D U+6587
    BYTE buf[8];
    std::memcpy(buf, raw, 8);
    CMemFile m(buf, 8);
    CArchive ar(&m, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_EQ(s, "\xD6\xD0\xCE\xC4");
}

TEST(CArchiveTest, WriteCountUsesWordOrEscapeAndDword) {
    // Unlike a string length, a count of 0xFFFE still fits the plain word; only 0xFFFF and above
    // need the escape. 70000 is 0x11170, hence 70 11 01 00. size is given separately because the
    // bytes contain NULs.
    struct Case {
        DWORD_PTR n;
        const char* bytes;
        size_t size;
    } cases[] = {
        {0, "\x00\x00", 2},
        {0xFFFE, "\xFE\xFF", 2},
        {0xFFFF, "\xFF\xFF\xFF\xFF\x00\x00", 6},
        {70000, "\xFF\xFF\x70\x11\x01\x00", 6},
    };
    for (const Case& c : cases) {
        CMemFile m;
        {
            CArchive ar(&m, CArchive::store);
            ar.WriteCount(c.n);
        }
        EXPECT_EQ(Contents(m), std::string(c.bytes, c.size)) << c.n;
        m.SeekToBegin();
        CArchive ar(&m, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.n);
    }
}

TEST(CArchiveTest, ShortReadReturnsCountAndExtractionPastEndThrows) {
    BYTE data[5] = {1, 2, 3, 4, 5};
    CMemFile m(data, sizeof data);
    CArchive ar(&m, CArchive::load);
    EXPECT_EQ(ar.GetRemaining(), 5u);
    BYTE buf[12];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(ar.Read(buf, 3), 3u);
    EXPECT_EQ(ar.GetRemaining(), 2u);
    BYTE rest[12];
    std::memset(rest, 0xEE, sizeof rest);
    // Asking for 12 bytes with 2 left returns 2 without throwing, and a further Read returns 0.
    // The extraction operator has no count to return, so it throws instead.
    EXPECT_EQ(ar.Read(rest, 12), 2u);
    EXPECT_EQ(rest[0], 4);
    EXPECT_EQ(rest[1], 5);
    EXPECT_EQ(rest[2], 0xEE); // the rest of the buffer is left alone
    EXPECT_EQ(ar.Read(buf, 12), 0u);
    int v;
    try {
        ar >> v;
        FAIL();
    } catch (CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(CArchiveTest, StringLongerThanTheStreamThrowsAndLeavesTarget) {
    // FF announces a word length, and 10 27 is 0x2710, or 10000, with only two characters behind
    // it.
    const BYTE data[] = {0xFF, 0x10, 0x27, 'a', 'b'}; // claims 10000 bytes
    BYTE copy[sizeof data];
    std::memcpy(copy, data, sizeof data);
    CMemFile m(copy, sizeof copy);
    CArchive ar(&m, CArchive::load);
    CString s("keep");
    EXPECT_THROW(ar >> s, CArchiveException);
    // The target must keep its old text when loading fails.
    EXPECT_EQ(s, "keep");
}

TEST(CArchiveTest, WrongDirectionThrows) {
    CMemFile m;
    CArchive st(&m, CArchive::store);
    int v = 0;
    // The direction belongs to each archive, not to the file: both archives here share one
    // CMemFile.
    EXPECT_THROW(st >> v, CArchiveException);
    CArchive ld(&m, CArchive::load);
    EXPECT_THROW(ld << 1, CArchiveException);
    EXPECT_TRUE(st.IsStoring());
    EXPECT_TRUE(ld.IsLoading());
    EXPECT_EQ(ld.GetFile(), &m);
}

TEST(CArchiveTest, StartsAtTheFilePositionAndCloseLeavesTheLogicalPosition) {
    TestDir dir;
    const std::string name = dir.SuitePath("lib.dat");
    {
        CFile f(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("HEAD", 4);
        // The archive begins at offset 4, behind the header, so two ints bring the length to 4 + 8
        // = 12.
        CArchive ar(&f, CArchive::store, 40960);
        ar << 7 << 8;
        ar.Close();
        EXPECT_EQ(f.GetLength(), 12u); // pending bytes are written by Close
    }
    CFile f(name.c_str(), CFile::modeRead);
    f.Seek(4, CFile::begin);
    {
        CArchive ar(&f, CArchive::load);
        int a;
        ar >> a;
        EXPECT_EQ(a, 7);
        ar.Close();
    }
    // The archive may have buffered the whole file, but only one int was extracted from offset 4,
    // so Close must leave the file at 8.
    EXPECT_EQ(f.GetPosition(), 8u); // read-ahead given back
}

TEST(CArchiveTest, LargeBlocksPassThroughWhole) {
    CMemFile m;
    // 31990 bytes, far more than the 4096-byte buffer. The words stored before and after show that
    // order is kept when a block exceeds the buffer.
    std::string block(457 * 70, '\0');
    // The pattern repeats every 251 bytes, which does not divide 4096, so a lost or repeated
    // buffer-sized piece would show in the comparison.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i % 251);
    {
        CArchive ar(&m, CArchive::store, 4096);
        ar << WORD(457);
        ar.Write(block.data(), UINT(block.size()));
        ar << WORD(1);
    }
    EXPECT_EQ(m.GetLength(), 2 + block.size() + 2);
    m.SeekToBegin();
    CArchive ar(&m, CArchive::load, 4096);
    WORD n, tail;
    ar >> n;
    std::string back(block.size(), '\0');
    EXPECT_EQ(ar.Read(back.data(), UINT(back.size())), back.size());
    ar >> tail;
    EXPECT_EQ(back, block);
    EXPECT_EQ(tail, 1);
}
