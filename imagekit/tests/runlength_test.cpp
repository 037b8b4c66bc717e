#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imagekit/runlength.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"
#include "testdib.h"

namespace {

std::string Bits(const BYTE* p, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += char('0' + ((p[i / 8] >> (7 - i % 8)) & 1));
    return s;
}

TEST(RunLengthCode, CodesSingleBytesAsDocumented) {
    const struct { BYTE data, code; } cases[] = {{0xF0, 0xB6}, {0x00, 0x5C}, {0xFF, 0xDC}};
    for (const auto& c : cases) {
        BYTE code[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(DoZip(&c.data, 1, code, 4), 1);
        EXPECT_EQ(code[0], c.code);
        EXPECT_EQ(code[1], 0) << "the code buffer is zero-filled first";
        BYTE out = 0x5A;
        EXPECT_EQ(DoUnZip(&out, 1, &c.code, 1), 2);
        EXPECT_EQ(out, c.data);
    }
}

TEST(RunLengthCode, WritesRunLengthsWithTheirPrefixCodes) {
    // A first run of L one-bits: the code starts with the bit 1 and the code of L.
    const struct {
        int length;
        const char* code;
    } table[] = {{1, "000"},      {2, "001"},        {3, "010"},         {4, "011"},
                 {5, "10100"},    {8, "10111"},      {9, "1101000"},     {17, "111010000"},
                 {16, "1101111"}, {32, "111011111"}, {33, "11110100000"}};
    for (const auto& t : table) {
        BYTE data[8] = {};
        for (int i = 0; i < t.length; ++i)
            data[i / 8] |= BYTE(0x80 >> (i % 8));
        BYTE code[32];
        ASSERT_GT(DoZip(data, 8, code, 32), 0);
        EXPECT_EQ(Bits(code, 1 + std::strlen(t.code)), std::string("1") + t.code) << t.length;
    }
}

TEST(RunLengthCode, EmptyDataGivesOneByteOfTheFirstBit) {
    BYTE code[2] = {0xFF, 0xFF};
    EXPECT_EQ(DoZip(nullptr, 0, code, 2), 1);
    EXPECT_EQ(code[0], 0);
}

TEST(RunLengthCode, RefusesACodeBufferThatIsTooSmallWithoutWritingPastIt) {
    // Alternating bits take 3 code bits per data bit: 8 data bytes need 3 * 8 + 1 code bytes.
    BYTE data[8];
    std::memset(data, 0x55, sizeof data);
    BYTE code[26];
    std::memset(code, 0xEE, sizeof code);
    EXPECT_EQ(DoZip(data, 8, code, 24), -1);
    EXPECT_EQ(code[24], 0xEE);
    EXPECT_EQ(code[25], 0xEE);
    EXPECT_EQ(DoZip(data, 8, code, 25), 25);
    EXPECT_EQ(DoZip(data, 8, code, 0), -1);
    EXPECT_EQ(DoZip(data, -1, code, 25), -1);
}

TEST(RunLengthCode, DecodingStopsAtTheEndOfTheOutputAndReusesTheLastCodeByte) {
    // One code byte for a run of 8 zeros; beyond it the bits of 0x5C are read again, so the
    // output is filled whatever its length and never overrun.
    BYTE code = 0x5C;
    BYTE out[6];
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(DoUnZip(out, 5, &code, 1), 6);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[5], 0xAA);
    // A code of one-bits only never ends a length prefix: decoding gives up, the rest stays 0.
    const BYTE ones[2] = {0x00, 0xFF};
    BYTE row[4];
    EXPECT_LT(DoUnZip(row, 4, ones, 2), 5);
    EXPECT_EQ(DoUnZip(row, 4, nullptr, 0), 1);
}

TEST(RunLengthCode, ARunOfOnesLongerThanTheOutputStopsAtItsLastBit) {
    // Runs of one-bits that end at, or run past, the end of the output; the byte after the output
    // is a zero guard, so that a single bit written past the end shows.
    struct Case {
        std::vector<BYTE> data; // the row that DoZip codes; its runs fill the output exactly or more
        int outLen;
    };
    const Case cases[] = {
        {{0xFF, 0xFF}, 1},             // 16 ones into 8 bits
        {{0xFF}, 1},                   // 8 ones, ending exactly at the end
        {{0x0F, 0xFF, 0xFF}, 1},       // 4 zeros, then ones past the end
        {{0x00, 0x7F, 0xFF, 0xFF}, 2}, // a run of ones that starts inside the output's last byte
        {{0x01, 0xFF}, 1},             // the last bit of the output starts the run
    };
    for (const Case& c : cases) {
        BYTE code[32];
        const int n = DoZip(c.data.data(), int(c.data.size()), code, sizeof code);
        ASSERT_GT(n, 0);
        BYTE out[8];
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(DoUnZip(out, c.outLen, code, n), c.outLen + 1);
        for (int i = 0; i < c.outLen; ++i)
            EXPECT_EQ(out[i], c.data[size_t(i)]) << i;
        EXPECT_EQ(out[c.outLen], 0x00) << "a bit past the output was written";
    }
}

// Rows of every kind round-trip through DoZip and DoUnZip at every width.
TEST(RunLengthCode, RoundTripsRowsOfEveryWidth) {
    std::vector<int> widths;
    for (int w = 1; w <= 64; ++w)
        widths.push_back(w);
    for (int base : {96, 128, 256, 512, 1024, 4096, 8192, 21840, 65536})
        for (int d = -1; d <= 1; ++d)
            widths.push_back(base + d);
    for (int w : {99999, 100000})
        widths.push_back(w);
    std::mt19937 rng(5);
    for (int width : widths) {
        const int bytes = int((width + 7) / 8);
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<BYTE> data(static_cast<size_t>(bytes));
            for (BYTE& b : data)
                b = pattern == 0 ? BYTE(rng()) : pattern == 1 ? 0x00 : pattern == 2 ? 0xFF : 0xAA;
            const int bound = 3 * bytes + 1;
            std::vector<BYTE> code(size_t(bound) + 16, 0xEE);
            const int n = DoZip(data.data(), bytes, code.data(), bound);
            ASSERT_GT(n, 0) << width << " " << pattern;
            ASSERT_LE(n, bound);
            EXPECT_EQ(code[size_t(bound)], 0xEE);
            if (pattern == 3) {
                EXPECT_EQ(n, (8 * bytes * 3 + 1 + 7) / 8) << "alternating bits take 3 bits each";
            }
            std::vector<BYTE> back(size_t(bytes) + 1, 0x77);
            ASSERT_EQ(DoUnZip(back.data(), bytes, code.data(), n), bytes + 1);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin())) << width << " " << pattern;
            EXPECT_EQ(back[size_t(bytes)], 0x77);
        }
    }
}

// Every row size of a picture up to 100,000 pixels (row bytes 4 to 12,500): a row of one long
// run up to its last bit, then a single other bit, and rows of one run throughout, coded within
// 3 bits per data bit plus one and decoded back, nothing written past either buffer; then every
// width up to 2,048 pixels with random bits.
TEST(RunLengthCode, RoundTripsEveryRowSizeUpToOneHundredThousandPixels) {
    auto roundTrip = [](const std::vector<BYTE>& data) {
        const int bytes = int(data.size());
        const int bound = 3 * bytes + 1;
        std::vector<BYTE> code(size_t(bound) + 1, 0xEE);
        const int n = DoZip(data.data(), bytes, code.data(), bound);
        if (n <= 0 || n > bound || code[size_t(bound)] != 0xEE) return false;
        std::vector<BYTE> back(size_t(bytes) + 1, 0x77);
        return DoUnZip(back.data(), bytes, code.data(), n) == bytes + 1 &&
               std::equal(data.begin(), data.end(), back.begin()) && back[size_t(bytes)] == 0x77;
    };
    for (int rowBytes = 4; rowBytes <= 12500; rowBytes += 4) {
        std::vector<BYTE> data(size_t(rowBytes), 0xFF);
        data.back() = 0xFE;
        ASSERT_TRUE(roundTrip(data)) << rowBytes;
        std::fill(data.begin(), data.end(), 0x00);
        ASSERT_TRUE(roundTrip(data)) << rowBytes;
        data.back() = 0x01;
        ASSERT_TRUE(roundTrip(data)) << rowBytes;
    }
    std::mt19937 rng(17);
    for (int width = 1; width <= 2048; ++width) {
        std::vector<BYTE> data(size_t((width + 7) / 8));
        for (BYTE& b : data)
            b = BYTE(rng());
        data.back() &= BYTE(0xFF << (7 - (width - 1) % 8));
        ASSERT_TRUE(roundTrip(data)) << width;
    }
}

// Run-coded picture files.

HDIB OneBitPicture(int width, int height, int pattern, std::mt19937& rng) {
    HDIB h = testdib::Make({.width = width, .height = height, .bits = 1},
                           {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    testdib::Pixels px(h);
    for (int y = 0; y < height; ++y) {
        BYTE* row = px.Row(y);
        for (int64_t i = 0; i < px.RowBytesOf(); ++i)
            row[i] = pattern == 0   ? BYTE(rng())
                     : pattern == 1 ? 0x00
                     : pattern == 2 ? 0xFF
                                    : BYTE(y % 2 ? 0x55 : 0xAA);
    }
    return h;
}

std::vector<BYTE> WriteToMemory(HDIB h, int* written) {
    CMemFile file;
    *written = WriteRLCCode(&file, static_cast<LPCSTR>(GlobalLock(h)));
    GlobalUnlock(h);
    const ULONGLONG n = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(n));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(n));
    return bytes;
}

HDIB ReadFromMemory(std::vector<BYTE> bytes, ULONGLONG* position = nullptr) {
    CMemFile file;
    if (!bytes.empty()) file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    HDIB h = ReadRLCCode(&file);
    if (position) *position = file.GetPosition();
    return h;
}

TEST(RunCodedFile, RoundTripsPicturesWithTheSameHeaderPaletteAndRows) {
    std::mt19937 rng(9);
    const int widths[] = {1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 1000, 21900, 65535, 65536, 100000};
    for (int width : widths) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            SCOPED_TRACE(testing::Message() << width << " pattern " << pattern);
            HDIB h = OneBitPicture(width, 3, pattern, rng);
            int written = 0;
            const std::vector<BYTE> file = WriteToMemory(h, &written);
            EXPECT_EQ(written, int(file.size()));
            ULONGLONG position = 0;
            HDIB back = ReadFromMemory(file, &position);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(position, file.size());
            EXPECT_EQ(testdib::Bytes(back), testdib::Bytes(h));
            GlobalFree(back);
            GlobalFree(h);
        }
    }
}

TEST(RunCodedFile, CoreHeaderPicturesAreWrittenWithAnInformationHeader) {
    // 3-byte palette entries and 16-bit sizes: the file gets the 40-byte header and 4-byte
    // entries that its format holds, and the rows come back unchanged.
    std::mt19937 rng(6);
    HDIB h = testdib::Make({.width = 45, .height = 7, .bits = 1, .core = true},
                           {RGBQUAD{10, 20, 30, 0}, RGBQUAD{200, 210, 220, 0}});
    testdib::Randomise(h, rng, 2);
    int written = 0;
    const std::vector<BYTE> file = WriteToMemory(h, &written);
    EXPECT_EQ(written, int(file.size()));
    HDIB back = ReadFromMemory(file);
    ASSERT_NE(back, nullptr);
    testdib::Pixels in(h), out(back);
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(out.Dib());
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 45);
    EXPECT_EQ(header->biHeight, 7);
    EXPECT_EQ(header->biBitCount, 1);
    const BYTE* palette = reinterpret_cast<const BYTE*>(out.Dib()) + 40;
    EXPECT_EQ(std::vector<BYTE>(palette, palette + 8), (std::vector<BYTE>{10, 20, 30, 0, 200, 210, 220, 0}));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 45; ++x)
            EXPECT_EQ(out.Get(x, y), in.Get(x, y)) << x << "," << y;
    GlobalFree(back);
    GlobalFree(h);
}

TEST(RunCodedFile, EveryHeaderAndColourCountRoundTrips) {
    // Information and core headers with no colour count, one entry and two: the file always holds
    // a 40-byte header and two entries (the missing one black), which the reader takes back, and
    // the rows come back unchanged. A one-entry palette must not take the first row's bytes.
    std::mt19937 rng(21);
    const RGBQUAD first{10, 20, 30, 0}, second{200, 210, 220, 0};
    struct Case {
        bool core;
        DWORD clrUsed;
        std::vector<BYTE> palette; // the two entries expected in the file
    };
    const Case cases[] = {
        {false, 0, {10, 20, 30, 0, 200, 210, 220, 0}},
        {false, 1, {10, 20, 30, 0, 0, 0, 0, 0}},
        {false, 2, {10, 20, 30, 0, 200, 210, 220, 0}},
        {true, 0, {10, 20, 30, 0, 200, 210, 220, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.core ? "core" : "info") << " colours " << c.clrUsed);
        HDIB h = testdib::Make({.width = 21, .height = 5, .bits = 1, .core = c.core, .clrUsed = c.clrUsed},
                               {first, second});
        testdib::Pixels px(h);
        for (int y = 0; y < 5; ++y)
            for (int64_t i = 0; i < px.RowBytesOf(); ++i)
                px.Row(y)[i] = BYTE(rng() | 0x81);
        int written = 0;
        const std::vector<BYTE> file = WriteToMemory(h, &written);
        ASSERT_EQ(written, int(file.size()));
        ASSERT_GE(file.size(), 48u);
        EXPECT_EQ(std::vector<BYTE>(file.begin() + 40, file.begin() + 48), c.palette);
        HDIB back = ReadFromMemory(file);
        ASSERT_NE(back, nullptr);
        testdib::Pixels in(h), out(back);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 21; ++x)
                EXPECT_EQ(out.Get(x, y), in.Get(x, y)) << x << "," << y;
        GlobalFree(back);
        GlobalFree(h);
    }
}

TEST(RunCodedFile, PicturesWhoseCodeCouldPassTheSizeLimitAreNotWritten) {
    // Only the header is read: the sizes are refused before any row is touched.
    const BITMAPINFOHEADER headers[] = {
        {40, 1 << 30, 64, 1, 1, 0, 0, 0, 0, 0, 0},
        {40, INT32_MAX, INT32_MAX, 1, 1, 0, 0, 0, 0, 0, 0},
        {40, INT32_MAX, INT32_MAX, 1, 0xFFFF, 0, 0, 0, 0, 0, 0},
        {40, -5, 3, 1, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const BITMAPINFOHEADER& header : headers) {
        BYTE block[48] = {};
        std::memcpy(block, &header, 40);
        CMemFile file;
        EXPECT_EQ(WriteRLCCode(&file, reinterpret_cast<LPCSTR>(block)), -1) << header.biWidth;
        EXPECT_EQ(file.GetLength(), 0u);
    }
}

TEST(RunCodedFile, ReadsFromTheCurrentPositionOfTheFile) {
    std::mt19937 rng(1);
    HDIB h = OneBitPicture(20, 4, 0, rng);
    int written = 0;
    std::vector<BYTE> file = WriteToMemory(h, &written);
    CMemFile mem;
    mem.Write("prefix", 6);
    mem.Write(file.data(), UINT(file.size()));
    mem.Write("suffix", 6);
    mem.Seek(6, CFile::begin);
    HDIB back = ReadRLCCode(&mem);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(mem.GetPosition(), 6 + file.size());
    EXPECT_EQ(testdib::Bytes(back), testdib::Bytes(h));
    GlobalFree(back);
    GlobalFree(h);
}

// A small valid file to damage: 17 x 3 pixels.
std::vector<BYTE> SampleFile() {
    std::mt19937 rng(4);
    HDIB h = OneBitPicture(17, 3, 0, rng);
    int written = 0;
    std::vector<BYTE> file = WriteToMemory(h, &written);
    GlobalFree(h);
    return file;
}

void PutInt32(std::vector<BYTE>& f, size_t at, int32_t v) {
    std::memcpy(f.data() + at, &v, 4);
}

TEST(RunCodedFile, EveryTruncationIsRefusedWithoutALeak) {
    const std::vector<BYTE> file = SampleFile();
    const size_t before = platform::GlobalBlockCount();
    for (size_t n = 0; n < file.size(); ++n) {
        HDIB h = ReadFromMemory(std::vector<BYTE>(file.begin(), file.begin() + long(n)));
        EXPECT_EQ(h, nullptr) << n << " of " << file.size() << " bytes";
        if (h) GlobalFree(h);
    }
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

TEST(RunCodedFile, DamagedFieldsAreRefusedWithoutALeak) {
    const std::vector<BYTE> good = SampleFile();
    const size_t firstLength = 48; // the int32 code length of the first row
    int32_t firstCode;
    std::memcpy(&firstCode, good.data() + firstLength, 4);
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
    };
    auto header = [](std::vector<BYTE>& f) { return reinterpret_cast<BITMAPINFOHEADER*>(f.data()); };
    const Case cases[] = {
        {"header size 12", [&](auto& f) { header(f)->biSize = 12; }},
        {"header size 108", [&](auto& f) { header(f)->biSize = 108; }},
        {"width 0", [&](auto& f) { header(f)->biWidth = 0; }},
        {"negative width", [&](auto& f) { header(f)->biWidth = -17; }},
        {"height 0", [&](auto& f) { header(f)->biHeight = 0; }},
        {"negative height", [&](auto& f) { header(f)->biHeight = -3; }},
        {"8 bits", [&](auto& f) { header(f)->biBitCount = 8; }},
        {"planes 2", [&](auto& f) { header(f)->biPlanes = 2; }},
        {"compressed", [&](auto& f) { header(f)->biCompression = BI_RLE8; }},
        {"one colour", [&](auto& f) { header(f)->biClrUsed = 1; }},
        {"three colours", [&](auto& f) { header(f)->biClrUsed = 3; }},
        {"size beyond 2^31", [&](auto& f) { header(f)->biWidth = 1 << 30, header(f)->biHeight = 64; }},
        {"height beyond the rows", [&](auto& f) { header(f)->biHeight = 4; }},
        {"negative code length", [&](auto& f) { PutInt32(f, firstLength, -1); }},
        {"zero code length", [&](auto& f) { PutInt32(f, firstLength, 0); }},
        {"code length beyond the file", [&](auto& f) { PutInt32(f, firstLength, int32_t(f.size())); }},
        {"code length beyond a row's need",
         [&](auto& f) {
             // 17 pixels take 4 row bytes: no code of such a row is longer than 8 * 4 bytes.
             PutInt32(f, firstLength, 33);
             f.insert(f.begin() + long(firstLength + 4 + size_t(firstCode)), size_t(33 - firstCode), 0);
         }},
        {"code of one-bits",
         [&](auto& f) { std::memset(f.data() + firstLength + 4, 0xFF, size_t(firstCode)); }},
        {"last row's code cut short",
         [&](auto& f) {
             // Its last byte dropped and its length one less: the row would be filled with the
             // bits of the byte before, read again.
             size_t at = firstLength;
             for (int row = 0; row < 2; ++row) {
                 int32_t n;
                 std::memcpy(&n, f.data() + at, 4);
                 at += 4 + size_t(n);
             }
             int32_t n;
             std::memcpy(&n, f.data() + at, 4);
             PutInt32(f, at, n - 1);
             f.erase(f.begin() + long(at + 4 + size_t(n) - 1));
         }},
        {"first row's code cut short",
         [&](auto& f) {
             PutInt32(f, firstLength, firstCode - 1);
             f.erase(f.begin() + long(firstLength + 4 + size_t(firstCode) - 1));
         }},
    };
    const size_t before = platform::GlobalBlockCount();
    for (const Case& c : cases) {
        std::vector<BYTE> f = good;
        c.damage(f);
        HDIB h = ReadFromMemory(f);
        EXPECT_EQ(h, nullptr) << c.what;
        if (h) GlobalFree(h);
    }
    EXPECT_EQ(platform::GlobalBlockCount(), before);
    HDIB h = ReadFromMemory(good);
    EXPECT_NE(h, nullptr);
    GlobalFree(h);
}

TEST(RunCodedFile, AHeightTheFileCannotHoldIsRefusedBeforeAllocating) {
    // Every row takes at least five bytes (its length and one code byte).
    for (int32_t height : {1000, 1 << 20, 1 << 24, INT32_MAX}) {
        std::vector<BYTE> f = SampleFile();
        reinterpret_cast<BITMAPINFOHEADER*>(f.data())->biHeight = height;
        CMemFile file(f.data(), UINT(f.size()));
        platform::GlobalFailAllocation(1);
        EXPECT_EQ(ReadRLCCode(&file), nullptr) << height;
        // The failure set for the next allocation is still pending: the reader made none.
        HGLOBAL probe = GlobalAlloc(GHND, 16);
        platform::GlobalFailAllocation(0);
        EXPECT_EQ(probe, nullptr) << height;
        if (probe) GlobalFree(probe);
    }
}

TEST(RunCodedFile, ACodeLongerThanTheReadersBufferIsRead) {
    // Alternating bits over 100000 pixels code to 37501 bytes per row, past 8192.
    std::mt19937 rng(2);
    HDIB h = OneBitPicture(100000, 2, 3, rng);
    int written = 0;
    const std::vector<BYTE> file = WriteToMemory(h, &written);
    int32_t length;
    std::memcpy(&length, file.data() + 48, 4);
    EXPECT_GT(length, 8192);
    HDIB back = ReadFromMemory(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(testdib::Bytes(back), testdib::Bytes(h));
    GlobalFree(back);
    GlobalFree(h);
}

TEST(RunCodedFile, AFailedAllocationGivesNull) {
    const std::vector<BYTE> file = SampleFile();
    const size_t before = platform::GlobalBlockCount();
    platform::GlobalFailAllocation(1);
    EXPECT_EQ(ReadFromMemory(file), nullptr);
    platform::GlobalFailAllocation(0);
    EXPECT_EQ(platform::GlobalBlockCount(), before);
}

} // namespace
