/*
 * Checks the functions that read a picture's header, the handle copy, and CheckDIBBlock, which
 * judges a block before its header is relied on. Pictures come from testdib::Make, or from Block
 * when a test needs header bytes that Make's spec does not describe. A test locks a handle while
 * it reads through the pointer, unlocks it before calling functions that take the handle itself,
 * and frees it at the end. CheckDIBBlock may rewrite a block it accepts, so tests compare the
 * bytes taken before and after the call. Block counts taken around CopyHandle show what it leaves
 * allocated.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imagekit/dibcheck.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "testdib.h"

using testdib::Spec;

namespace {

// One picture with the answers expected of it. A palette entry takes 4 bytes after a 40-byte
// header and 3 after a core header, so 256 colours give 1024 or 768 bytes. At 24 bits there are no
// entries unless clrUsed asks for some: 5 give 20 bytes.
struct InfoCase {
    Spec spec;
    WORD numColors;
    DWORD paletteBytes;
};

TEST(DibInformation, ReadsSizesColoursAndPixelStartOfEveryHeaderKind) {
    const InfoCase cases[] = {
        {{.width = 3, .height = 2, .bits = 1}, 2, 8},
        {{.width = 5, .height = 7, .bits = 4}, 16, 64},
        {{.width = 9, .height = 1, .bits = 8}, 256, 1024},
        {{.width = 9, .height = 1, .bits = 8, .clrUsed = 17}, 17, 68},
        {{.width = 13, .height = 3, .bits = 24}, 0, 0},
        {{.width = 13, .height = 3, .bits = 24, .clrUsed = 5}, 5, 20},
        {{.width = 300, .height = 2, .bits = 1, .core = true}, 2, 6},
        {{.width = 7, .height = 4, .bits = 4, .core = true}, 16, 48},
        {{.width = 2, .height = 3, .bits = 8, .core = true}, 256, 768},
        {{.width = 11, .height = 5, .bits = 24, .core = true}, 0, 0},
    };
    for (const InfoCase& c : cases) {
        HDIB h = testdib::Make(c.spec);
        char* lp = static_cast<char*>(GlobalLock(h));
        SCOPED_TRACE(testing::Message() << c.spec.bits << " bits, core " << c.spec.core);
        EXPECT_EQ(DIBWidth(lp), DWORD(c.spec.width));
        EXPECT_EQ(DIBHeight(lp), DWORD(c.spec.height));
        EXPECT_EQ(DIBNumColors(lp), c.numColors);
        EXPECT_EQ(PaletteSize(lp), c.paletteBytes);
        // The pixels start right after header and palette: 40 + 68 = 108 for the 17-colour
        // picture, 12 + 6 = 18 for the 1-bit core one.
        EXPECT_EQ(FindDIBBits(lp) - lp, (c.spec.core ? 12 : 40) + int(c.paletteBytes));
        // Starting from -1 makes a size that DIBSizes failed to write show up.
        int size[2] = {-1, -1};
        GlobalUnlock(h);
        EXPECT_EQ(DIBSizes(size, h), 0);
        EXPECT_EQ(size[0], c.spec.width);
        EXPECT_EQ(size[1], c.spec.height);
        GlobalFree(h);
    }
}

// The resolution functions of one picture: dots per inch, the millimetre rectangle, and the
// pixel rectangle with the pixels per metre.
void ExpectResolution(HDIB h, int dpi, const CRect& millimetres, const CRect& pixels, int xRes, int yRes) {
    // The dots per inch follow the horizontal resolution: with 11811 across and 3937 down the
    // expected value is 299, not 99.
    EXPECT_EQ(DIBResolution(static_cast<char*>(GlobalLock(h))), dpi);
    GlobalUnlock(h);
    // Each side is pixels * 1000 / pixels per metre, with the fraction dropped.
    EXPECT_EQ(GetPicRect(h), millimetres);
    int xr = 0, yr = 0;
    EXPECT_EQ(GetPicRectRes(h, &xr, &yr), pixels);
    EXPECT_EQ(xr, xRes);
    EXPECT_EQ(yr, yRes);
}

// At 300 pixels per metre, 601 rows are 2003.33 mm, cut to 2003, and 300 * 0.0254 = 7.62 dots per
// inch is cut to 7.
TEST(DibInformation, ZeroResolutionCountsAsThreeHundredPixelsPerMetre) {
    HDIB h = testdib::Make({.width = 900, .height = 601, .bits = 24});
    ExpectResolution(h, 7, CRect(0, 0, 3000, 2003), CRect(0, 0, 900, 601), 300, 300);
    GlobalFree(h);
}

TEST(DibInformation, UsesTheHeaderResolutionWhenSet) {
    // 11811 pixels per metre is 300 dots per inch (299.9994, truncated to 299).
    HDIB h = testdib::Make({.width = 2362, .height = 1181, .bits = 8, .xPels = 11811, .yPels = 3937});
    // 2362 * 1000 / 11811 = 199.98 and 1181 * 1000 / 3937 = 299.97, so truncation gives 199 and
    // 299 where rounding would give 200 and 300.
    ExpectResolution(h, 299, CRect(0, 0, 199, 299), CRect(0, 0, 2362, 1181), 11811, 3937);
    GlobalFree(h);
}

TEST(DibInformation, CoreHeadersGiveTheirSixteenBitSizesAndDefaultResolution) {
    // The bytes after a core header's size fields belong to the palette, not to a 32-bit size.
    HDIB h = testdib::Make({.width = 600, .height = 300, .bits = 1, .core = true},
                           {RGBQUAD{0xFF, 0xFF, 0xFF, 0}, RGBQUAD{0xFF, 0xFF, 0xFF, 0}});
    // Width and height are neighbouring 16-bit fields here: one 32-bit read of the width would
    // give 600 + 300 * 65536 = 19661400.
    ExpectResolution(h, 7, CRect(0, 0, 2000, 1000), CRect(0, 0, 600, 300), 300, 300);
    GlobalFree(h);
}

// The default applies to each axis by itself: 2000 across is kept while the 0 down becomes 300.
TEST(DibInformation, VersionFourHeaderGivesItsResolutionToGetPicRectRes) {
    HDIB h = GlobalAlloc(GHND, 108 + 4 * 4);
    BITMAPINFOHEADER* hdr = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
    *hdr = BITMAPINFOHEADER{108, 4, 4, 1, 8, 0, 0, 2000, 0, 0, 0};
    GlobalUnlock(h);
    int xr = 0, yr = 0;
    EXPECT_EQ(GetPicRectRes(h, &xr, &yr), CRect(0, 0, 4, 4));
    EXPECT_EQ(xr, 2000);
    EXPECT_EQ(yr, 300);
    GlobalFree(h);
}

TEST(CopyHandle, CopiesEveryByteIntoANewBlockOfTheSameSize) {
    HDIB h = testdib::Make({.width = 5, .height = 3, .bits = 24});
    std::mt19937 rng(7);
    testdib::Randomise(h, rng, 1u << 24);
    // Counted after Make, so the picture itself is included and the copy must add exactly one
    // block.
    const size_t before = platform::GlobalBlockCount();
    HGLOBAL copy = CopyHandle(h);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(platform::GlobalBlockCount(), before + 1);
    EXPECT_EQ(testdib::Bytes(copy), testdib::Bytes(h));
    GlobalFree(copy);
    GlobalFree(h);
}

TEST(CopyHandle, GivesNullForNullOrAFailedAllocation) {
    EXPECT_EQ(CopyHandle(NULL), nullptr);
    HDIB h = testdib::Make({.width = 5, .height = 3, .bits = 8});
    const size_t before = platform::GlobalBlockCount();
    // Set only after Make has allocated its picture, and put back to 0 straight after the call so
    // that the failure stays confined to CopyHandle.
    platform::GlobalFailAllocation(1);
    EXPECT_EQ(CopyHandle(h), nullptr);
    platform::GlobalFailAllocation(0);
    EXPECT_EQ(platform::GlobalBlockCount(), before);
    GlobalFree(h);
}

// Picture blocks from outside.

// A block holding `header` (its size field tells its length), then `tail`.
HDIB Block(const void* header, size_t headerBytes, const std::vector<BYTE>& tail, size_t extra = 0) {
    // GHND zeroes the block, so the `extra` bytes at the end stay 0. The caller frees the handle.
    HDIB h = GlobalAlloc(GHND, headerBytes + tail.size() + extra);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    std::memcpy(p, header, headerBytes);
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!tail.empty()) std::memcpy(p + headerBytes, tail.data(), tail.size());
    GlobalUnlock(h);
    return h;
}

TEST(CheckDIBBlock, RefusesBlocksTheInformationFunctionsCouldNotTrust) {
    struct Case {
        const char* what;
        BITMAPINFOHEADER header;
        size_t tail; // palette and rows that follow
    };
    // A valid 3 x 2 8-bit picture needs 1024 palette bytes and 2 rows of 4 bytes.
    const BITMAPINFOHEADER ok{40, 3, 2, 1, 8, 0, 0, 0, 0, 0, 0};
    // Each case starts from a fresh copy of `ok`, so changes do not add up.
    auto with = [&](auto change) {
        BITMAPINFOHEADER h = ok;
        change(h);
        return h;
    };
    // Tails are sized so that the intended fault decides. 1032 is 1024 + 8; 1044 adds room for
    // three masks and 1036 for a 257th colour, so neither is refused for being short. 200 colours
    // need 800 + 8 bytes and get 807. Three top-down rows need 12 bytes after the palette and find
    // 8. INT32_MIN has no positive counterpart in 32 bits. The widest rows take 2^33 - 4 bytes,
    // and 2^31 of them exceed a signed 64-bit number.
    const Case cases[] = {
        {"header size 20", with([](auto& h) { h.biSize = 20; }), 1032},
        {"header size 0", with([](auto& h) { h.biSize = 0; }), 1032},
        {"planes 2", with([](auto& h) { h.biPlanes = 2; }), 1032},
        {"bit count 2", with([](auto& h) { h.biBitCount = 2; }), 1032},
        {"bit count 0", with([](auto& h) { h.biBitCount = 0; }), 1032},
        {"run-length compression", with([](auto& h) { h.biCompression = BI_RLE8; }), 1032},
        {"bit fields at 8 bits", with([](auto& h) { h.biCompression = BI_BITFIELDS; }), 1044},
        {"width 0", with([](auto& h) { h.biWidth = 0; }), 1032},
        {"negative width", with([](auto& h) { h.biWidth = -3; }), 1032},
        {"257 colours at 8 bits", with([](auto& h) { h.biClrUsed = 257; }), 1032 + 4},
        {"one row short", ok, 1028},
        {"palette short", with([](auto& h) { h.biClrUsed = 200; }), 800 + 7},
        {"rows beyond 2^31", with([](auto& h) { h.biWidth = 1 << 20, h.biHeight = 1 << 12; }), 1032},
        {"top-down rows short", with([](auto& h) { h.biHeight = -3; }), 1032},
        {"minimum height", with([](auto& h) { h.biHeight = INT32_MIN; }), 1032},
        // Row bytes times rows passes 64 bits.
        {"widest rows, most rows",
         with([](auto& h) { h.biWidth = INT32_MAX, h.biHeight = INT32_MIN, h.biBitCount = 32; }), 1032},
        {"widest rows, one row",
         with([](auto& h) { h.biWidth = INT32_MAX, h.biHeight = 1, h.biBitCount = 32; }), 1032},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDIB h = Block(&c.header, 40, std::vector<BYTE>(c.tail, 0x5A));
        const std::vector<BYTE> before = testdib::Bytes(h);
        EXPECT_FALSE(CheckDIBBlock(h));
        // A refusal must leave the block exactly as it was.
        EXPECT_EQ(testdib::Bytes(h), before);
        GlobalFree(h);
    }
    EXPECT_FALSE(CheckDIBBlock(NULL));
}

TEST(CheckDIBBlock, AcceptsEveryKindOfSoundPictureUnchanged) {
    const Spec specs[] = {
        {.width = 3, .height = 2, .bits = 1},
        {.width = 7, .height = 3, .bits = 4, .clrUsed = 16},
        {.width = 5, .height = 1, .bits = 8, .clrUsed = 17},
        {.width = 9, .height = 4, .bits = 24},
        {.width = 3, .height = 0, .bits = 24},
        {.width = 31, .height = 2, .bits = 1, .core = true},
        {.width = 6, .height = 5, .bits = 24, .core = true},
    };
    for (const Spec& s : specs) {
        HDIB h = testdib::Make(s);
        std::mt19937 rng(3);
        // The bound is the number of values the bit count can hold, 256 even for the 17-colour
        // palette.
        testdib::Randomise(h, rng, s.bits == 24 ? 1u << 24 : (1u << s.bits));
        const std::vector<BYTE> before = testdib::Bytes(h);
        EXPECT_TRUE(CheckDIBBlock(h)) << s.bits << " bits";
        EXPECT_EQ(testdib::Bytes(h), before);
        GlobalFree(h);
    }
    // 16 and 32 bits with bit fields: the three masks follow the header.
    const BITMAPINFOHEADER fields{40, 2, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
    // 12 bytes of masks, then two rows of two 16-bit pixels, 4 bytes each.
    HDIB h = Block(&fields, 40, std::vector<BYTE>(12 + 8, 1));
    EXPECT_TRUE(CheckDIBBlock(h));
    GlobalFree(h);
}

TEST(CheckDIBBlock, TurnsTopDownRowsBottomUp) {
    HDIB h = testdib::Make({.width = 3, .height = 4, .bits = 8});
    {
        testdib::Pixels px(h);
        // The value tells where a pixel was written: 32 is column 2 of row 3.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                px.Set(x, y, unsigned(10 * y + x));
        // Only the sign changes, after the rows are written, so the same bytes now describe a
        // top-down picture. The scope then ends this `px` before CheckDIBBlock gets the handle.
        reinterpret_cast<BITMAPINFOHEADER*>(px.Dib())->biHeight = -4;
    }
    ASSERT_TRUE(CheckDIBBlock(h));
    testdib::Pixels px(h);
    EXPECT_EQ(px.Height(), 4);
    // Row 0 must now read 30, 31, 32, the values written to row 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px.Get(x, y), unsigned(10 * (3 - y) + x));
    GlobalFree(h);
}

TEST(CheckDIBBlock, RewritesLongHeadersAsFortyByteHeaders) {
    // The same 5 x 3 4-bit picture behind a 40-, a 108- and a 124-byte header.
    const Spec spec{.width = 5, .height = 3, .bits = 4};
    HDIB plain = testdib::Make(spec);
    std::mt19937 rng(11);
    testdib::Randomise(plain, rng, 16);
    const std::vector<BYTE> expected = testdib::Bytes(plain);
    for (DWORD size : {108u, 124u}) {
        std::vector<BYTE> header(expected.begin(), expected.begin() + 40);
        // The bytes past the fortieth are filled with 0xEE, so any left between header and palette
        // would break the comparison below.
        header.resize(size, 0xEE);
        std::memcpy(header.data(), &size, 4);
        const std::vector<BYTE> tail(expected.begin() + 40, expected.end());
        HDIB h = Block(header.data(), size, tail);
        ASSERT_TRUE(CheckDIBBlock(h)) << size;
        std::vector<BYTE> got = testdib::Bytes(h);
        // The block keeps its size although the picture shrinks: 40 + 64 + 12 = 116 bytes are
        // compared at the front, and with a 108-byte header the 68 bytes behind them are not.
        ASSERT_EQ(got.size(), expected.size() + size - 40);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin())) << size;
        char* lp = static_cast<char*>(GlobalLock(h));
        EXPECT_EQ(FindDIBBits(lp) - lp, 40 + 64);
        GlobalUnlock(h);
        GlobalFree(h);
    }
    GlobalFree(plain);
}

// The masks lie at byte 40 of the long header, just where they belong after a 40-byte one. They
// stay in place while the 8 pixel bytes move from 108 to 40 + 12 = 52.
TEST(CheckDIBBlock, KeepsTheBitFieldMasksOfALongHeader) {
    std::vector<BYTE> header(108, 0);
    const BITMAPINFOHEADER h40{108, 2, 1, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0};
    std::memcpy(header.data(), &h40, 40);
    const DWORD masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    std::memcpy(header.data() + 40, masks, 12);
    HDIB h = Block(header.data(), 108, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(CheckDIBBlock(h));
    const std::vector<BYTE> got = testdib::Bytes(h);
    DWORD size;
    std::memcpy(&size, got.data(), 4);
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(std::memcmp(got.data() + 40, masks, 12), 0);
    EXPECT_EQ(std::vector<BYTE>(got.begin() + 52, got.begin() + 60),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
    GlobalFree(h);
}

} // namespace
