// DIBs: row layouts and conversions, SetDIBits/GetDIBits round trips, drawing DIBs to a DC.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/base/globalmem.h"
#include "platform/gdi/tests/canvas.h"

using gdi_test::Canvas;

namespace {

// A packed DIB: header, colour table (or masks) and rows, in separate buffers.
struct Dib {
    // The header, followed directly by the colour table or the three masks. MakeDib leaves room
    // for at least three 4-byte entries, so a set of masks fits without a resize.
    std::vector<uint8_t> head;
    std::vector<uint8_t> bits;
    // Points into head's own buffer, so a later resize of head leaves the pointer dangling; the
    // tests take it afresh for each call.
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(head.data()); }
    // Bytes per row, rounded up to a whole number of 32-bit words. For 13 pixels at 24 bits: (312
    // + 31) / 32 = 10 words, 40 bytes. The header is copied out of the byte buffer before its
    // fields are read.
    size_t Stride() const {
        BITMAPINFOHEADER h;
        std::memcpy(&h, head.data(), sizeof h);
        return ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    }
};

// Builds a bottom-up DIB with all pixels zero; h must not be negative, as it is cast to size_t to
// size the rows. With an empty palette biClrUsed is 0, which for an indexed depth means the full
// table.
Dib MakeDib(int w, int h, int bpp, const std::vector<COLORREF>& palette = {}, DWORD compression = BI_RGB) {
    Dib d;
    d.head.resize(sizeof(BITMAPINFOHEADER) + 4 * std::max<size_t>(palette.size(), 3));
    BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof hdr;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = WORD(bpp);
    hdr.biCompression = compression;
    hdr.biClrUsed = DWORD(palette.size());
    std::memcpy(d.head.data(), &hdr, sizeof hdr);
    for (size_t i = 0; i < palette.size(); ++i) {
        // Entries start after the 40-byte header and run blue, green, red, whereas a COLORREF
        // keeps red in its low byte, so the channels are swapped one by one. The fourth byte stays
        // zero from the resize.
        uint8_t* q = d.head.data() + 40 + 4 * i;
        q[0] = GetBValue(palette[i]);
        q[1] = GetGValue(palette[i]);
        q[2] = GetRValue(palette[i]);
    }
    // Needs the header already copied into head, because Stride reads it from there. The zero fill
    // matters too: Put ORs pixels in at 1 and 4 bits.
    d.bits.assign(d.Stride() * size_t(h), 0);
    return d;
}

// Writes pixel value v (an index or a packed colour) at (x, bottom-up row r).
void Put(Dib& d, int x, int r, uint32_t v, int bpp) {
    // Row 0 is the bottom line of the picture, since MakeDib's height is positive.
    uint8_t* row = d.bits.data() + d.Stride() * size_t(r);
    switch (bpp) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 goes to byte 1, shifted by 7 - 2 = 5. As
        // bits are only ORed in, a pixel can be set but not cleared by a second call.
        row[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
        break;
    case 4:
        // The even pixel of a pair takes the high four bits, the odd one the low four.
        row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
        break;
    case 8:
        row[x] = uint8_t(v);
        break;
    case 16:
        std::memcpy(row + 2 * x, &v, 2);
        break;
    case 24:
        // Copies the low three bytes of v, which on a little-endian machine are blue, green, red
        // in that order. So 0xFF0000 is stored as 00 00 FF, pure red.
        std::memcpy(row + 3 * x, &v, 3);
        break;
    case 32:
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
}

// Swaps red and blue: a DIB pixel has blue in the low byte, a COLORREF red. 0xFF0000 becomes
// RGB(255, 0, 0).
COLORREF FromBgr(uint32_t v) {
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

} // namespace

TEST(Dibs, SetAndGetDIBitsRoundTripAtEveryDepth) {
    std::mt19937 rng(21);
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (bool mono : {false, true}) {
            // The monochrome bitmap is paired with the 1-bit DIB alone, since deeper pixels would
            // lose their colours in it. That gives seven round trips: six depths through a 32-bit
            // bitmap and one through a 1-bit bitmap.
            if (mono && bpp != 1) continue;
            const int w = 13, h = 5; // odd width: rows carry padding
            Canvas c(1, 1);
            CBitmap bmp;
            ASSERT_TRUE(bmp.CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr));
            Dib d = MakeDib(w, h, bpp);
            if (bpp <= 8) {
                // The palette GetDIBits uses, so that indices come back unchanged.
                d.head.resize(40 + 4 * (size_t(1) << bpp));
                // With null bits no rows are copied, but the colour table is filled in. The table
                // must already have its full size of 1 << bpp entries, 1024 bytes at 8 bits,
                // before Info() is taken.
                ASSERT_NE(GetDIBits(c.dc, bmp, 0, h, nullptr, d.Info(), DIB_RGB_COLORS), 0);
            }
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x) {
                    uint32_t v = rng();
                    // The result is compared byte for byte, so only bits that carry an index or a
                    // colour are set: the low bpp bits for indices, 15 bits for 5-5-5 pixels, and
                    // 24 bits for the two deepest formats.
                    if (bpp <= 8) v &= (1u << bpp) - 1;
                    if (bpp == 16) v &= 0x7FFF;
                    if (bpp >= 24) v &= 0xFFFFFF;
                    Put(d, x, r, v, bpp);
                }
            ASSERT_EQ(SetDIBits(c.dc, bmp, 0, h, d.bits.data(), d.Info(), DIB_RGB_COLORS), h) << bpp;
            // The 0xAB fill exposes bytes that GetDIBits leaves alone. Padding in d.bits is zero,
            // so the comparison also asks for zeroed padding: at 1 bit a row has 13 pixel bits in
            // 4 bytes.
            std::vector<uint8_t> back(d.bits.size(), 0xAB);
            // GetDIBits takes a writable header and table, so it gets a copy and d stays as it was
            // drawn.
            Dib q = d;
            ASSERT_EQ(GetDIBits(c.dc, bmp, 0, h, back.data(), q.Info(), DIB_RGB_COLORS), h) << bpp;
            EXPECT_EQ(back, d.bits) << "bits " << bpp << (mono ? " mono" : "");
        }
    }
}

TEST(Dibs, RowsRunBottomUpAndPaletteColoursLandInTheBitmap) {
    std::mt19937 rng(5);
    std::vector<COLORREF> pal;
    for (int i = 0; i < 200; ++i)
        pal.push_back(rng() & 0xFFFFFF);
    // 200 colours, fewer than the 256 an 8-bit index can reach, so biClrUsed is not zero here. The
    // 21 pixels use entries 0 to 20, each once.
    Dib d = MakeDib(7, 3, 8, pal);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 7; ++x)
            Put(d, x, r, uint32_t(r * 7 + x), 8);
    Canvas c(7, 3);
    ASSERT_EQ(SetDIBits(c.dc, c.bmp, 0, 3, d.bits.data(), d.Info(), DIB_RGB_COLORS), 3);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(c.At(x, 2 - r), pal[size_t(r * 7 + x)]) << x << "," << r;
    // Back as 24 bits: each pixel is its palette colour.
    Dib t = MakeDib(7, 3, 24);
    // t supplies only the header and the size: (7 * 24 + 31) / 32 * 4 = 24 bytes a row, 72 in all.
    std::vector<uint8_t> out(t.bits.size());
    ASSERT_EQ(GetDIBits(c.dc, c.bmp, 0, 3, out.data(), t.Info(), DIB_RGB_COLORS), 3);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 7; ++x) {
            // Cleared first, because the copy fills only three of its four bytes.
            uint32_t v = 0;
            std::memcpy(&v, out.data() + t.Stride() * size_t(r) + 3 * size_t(x), 3);
            EXPECT_EQ(FromBgr(v), pal[size_t(r * 7 + x)]);
        }
}

TEST(Dibs, SetDIBitsToDeviceMeasuresTheSourceFromTheBottomRow) {
    // A 100 x 200 picture drawn at (10, 10) from source y 150 = 200 - 50: its top 50 rows.
    Dib d = MakeDib(100, 200, 24);
    // The blue value is the line counted from the top: 0 for row 199, 199 for row 0. Both
    // coordinates stay below 256, so each fits its channel.
    for (int r = 0; r < 200; ++r)
        for (int x = 0; x < 100; ++x)
            Put(d, x, r, uint32_t((x << 16) | (199 - r)), 24); // red x, blue top row
    Canvas c(120, 70);
    EXPECT_EQ(
        SetDIBitsToDevice(c.dc, 10, 10, 100, 50, 0, 150, 0, 200, d.bits.data(), d.Info(), DIB_RGB_COLORS),
        200);
    const QImage img = c.Image();
    for (int j = 0; j < 50; ++j)
        for (int i = 0; i < 100; i += 7)
            ASSERT_EQ(Canvas::At(img, 10 + i, 10 + j), RGB(i, 0, j)) << i << "," << j;
    // The picture covers y 10 to 59 and starts at x = 10, so these two pixels lie just below and
    // just left of it and must keep the background.
    EXPECT_EQ(Canvas::At(img, 10, 60), RGB(255, 255, 255));
    EXPECT_EQ(Canvas::At(img, 9, 10), RGB(255, 255, 255));
}

TEST(Dibs, StretchDIBitsSamplesNearestAndMirrors) {
    Dib d = MakeDib(2, 2, 24);
    Put(d, 0, 1, 0xFF0000, 24); // top-left red
    Put(d, 1, 1, 0x00FF00, 24); // top-right green
    Put(d, 0, 0, 0x0000FF, 24); // bottom-left blue
    Put(d, 1, 0, 0xFFFFFF, 24);
    Canvas c(8, 4);
    // Each source pixel becomes a 2 x 2 block of one unmixed colour, so (1, 1) is still red and
    // (2, 1) already green. The result counts source lines, not the four destination lines.
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.At(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(c.At(1, 2), RGB(0, 0, 255));
    // A negative destination width mirrors the picture left to right.
    StretchDIBits(c.dc, 8, 0, -4, 4, 0, 0, 2, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    // From x = 8 leftwards the picture covers columns 4 to 7: its red left column lands on 7 and
    // 6, the green one on 5 and 4.
    EXPECT_EQ(c.At(7, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(4, 0), RGB(0, 255, 0));
    // A source rectangle of the bottom row only, stretched over the height.
    Canvas e(2, 2);
    // Source y 0 with height 1 is the bottom row, so both lines show blue; red would mean that y
    // was counted from the top.
    StretchDIBits(e.dc, 0, 0, 2, 2, 0, 0, 2, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(e.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(e.At(0, 1), RGB(0, 0, 255));
}

TEST(Dibs, CoreHeadersAndBitfieldsDecode) {
    // Core header: 12 bytes and 3-byte colour entries.
    std::vector<uint8_t> core(12 + 3 * 2);
    // Size 12, width 3, height 1, one plane, one bit per pixel. The size field is what tells this
    // layout from the 40-byte header.
    BITMAPCOREHEADER ch{12, 3, 1, 1, 1};
    std::memcpy(core.data(), &ch, 12);
    const uint8_t table[] = {0, 0, 255, 255, 0, 0}; // red, blue (B, G, R)
    std::memcpy(core.data() + 12, table, 6);
    const uint8_t row[4] = {0x40, 0, 0, 0}; // pixels 0, 1, 0
    Canvas c(3, 2);
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 3, 1, 0, 0, 0, 1, row, reinterpret_cast<BITMAPINFO*>(core.data()),
                                DIB_RGB_COLORS),
              1);
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 255));

    // 16 bits with 5-6-5 masks after the header.
    Dib d = MakeDib(2, 1, 16, {}, BI_BITFIELDS);
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    // The masks follow the 40-byte header directly, in the room MakeDib reserves even without a
    // palette.
    std::memcpy(d.head.data() + 40, masks, 12);
    Put(d, 0, 0, 0xF800, 16);
    // This pixel tells the masks from the default 5-5-5 layout: read that way, 0x07E0 would be
    // green 31 with red 1, not pure green.
    Put(d, 1, 0, 0x07E0, 16);
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 1, 2, 1, 0, 0, 0, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(c.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 1), RGB(0, 255, 0));
}

TEST(Dibs, MalformedHeadersAreRefused) {
    Canvas c(4, 4);
    const uint8_t bits[64] = {};
    // Applies one edit to a valid 4 x 4, 8-bit header with four colours and returns the lines
    // SetDIBitsToDevice reports. A fresh DIB each time keeps the edits from adding up.
    auto tryHeader = [&](auto edit) {
        Dib d = MakeDib(4, 4, 8, std::vector<COLORREF>(4, 0));
        BITMAPINFOHEADER h;
        std::memcpy(&h, d.head.data(), sizeof h);
        edit(h);
        std::memcpy(d.head.data(), &h, sizeof h);
        return SetDIBitsToDevice(c.dc, 0, 0, 4, 4, 0, 0, 0, 4, bits, d.Info(), DIB_RGB_COLORS);
    };
    // The unedited header has to work, so that each zero below can be put down to its edit.
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER&) {}), 4);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biSize = 20; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 7; }), 0);
    // An 8-bit index can reach 256 entries at most, so a count of 300 is refused.
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biClrUsed = 300; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biPlanes = 2; }), 0);
    // A row would take 2^31 bytes and the whole picture nearly 2^62, so the size calculation must
    // not wrap in 32 bits.
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF, h.biHeight = 0x7FFFFFFF; }), 0);
}

TEST(Dibs, QueryWithoutBitsReportsTheBitmapFormat) {
    Canvas c(1, 1);
    CBitmap colour, mono;
    colour.CreateBitmap(10, 3, 1, 32, nullptr);
    mono.CreateBitmap(10, 3, 1, 1, nullptr);
    BITMAPINFO info{};
    // biSize has to be set before the call, as it states the header's layout. With biBitCount 0
    // and null bits the call is a query that fills in the bitmap's own format.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(c.dc, colour, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 10);
    EXPECT_EQ(info.bmiHeader.biHeight, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 10u * 4u * 3u);
    // Two more colour entries than the bare header, because a 1-bit DIB has a two-colour table and
    // BITMAPINFO holds just one entry.
    std::vector<uint8_t> head(40 + 8);
    reinterpret_cast<BITMAPINFOHEADER*>(head.data())->biSize = 40;
    ASSERT_NE(
        GetDIBits(c.dc, mono, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(head.data()), DIB_RGB_COLORS), 0);
    EXPECT_EQ(reinterpret_cast<BITMAPINFOHEADER*>(head.data())->biBitCount, 1);
    // Ten 1-bit pixels need two bytes, rounded up to 4 per row.
    EXPECT_EQ(reinterpret_cast<BITMAPINFOHEADER*>(head.data())->biSizeImage, 4u * 3u);
}

TEST(Dibs, DrawFromALockedGlobalBlock) {
    // A packed DIB as pictures keep it: header, palette and rows in one moveable block.
    Dib d = MakeDib(5, 2, 4, {RGB(0, 0, 0), RGB(255, 0, 0)});
    Put(d, 0, 1, 1, 4);               // top-left red
    const size_t offset = 40 + 2 * 4; // header and the two palette entries
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, offset + d.bits.size());
    ASSERT_NE(block, nullptr);
    // The block is moveable, so this address holds only until GlobalUnlock; the drawing call must
    // come before that.
    auto* base = static_cast<uint8_t*>(GlobalLock(block));
    // Copies 48 bytes, not all 52 of head: MakeDib reserves three entries, but the rows must
    // follow the two that biClrUsed announces.
    std::memcpy(base, d.head.data(), offset);
    std::memcpy(base + offset, d.bits.data(), d.bits.size());
    Canvas c(5, 2);
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 5, 2, 0, 0, 0, 2, base + offset,
                                reinterpret_cast<BITMAPINFO*>(base), DIB_RGB_COLORS),
              2);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(0, 1), RGB(0, 0, 0));
}

TEST(Dibs, CoreHeaderRowsArePaddedToFourBytesAtEveryDepth) {
    // 5 x 2 pixels: the top row's last pixel and the bottom row's first are set, so a wrong
    // row stride or bit order moves them. Colour entries are 3 bytes (B, G, R).
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        // A core header has no colour count, so the table's length follows from the depth. Room
        // for 256 entries serves all depths, as the rows are passed separately.
        std::vector<uint8_t> head(12 + 3 * 256, 0);
        const BITMAPCOREHEADER ch{12, 5, 2, 1, WORD(bpp)};
        std::memcpy(head.data(), &ch, 12);
        for (int i = 0; i < 256; ++i)
            head[12 + 3 * size_t(i) + 2] = uint8_t(255 - i); // entry i: red 255 - i
        // For 5 pixels this gives 4, 4, 8 and 16 bytes at 1, 4, 8 and 24 bits.
        const size_t stride = ((5 * size_t(bpp) + 31) / 32) * 4;
        EXPECT_EQ(stride, bpp == 24 ? 16u : (bpp == 8 ? 8u : 4u));
        std::vector<uint8_t> bits(stride * 2, 0);
        // Sets one pixel to index 1, or at 24 bits to the bytes 11 22 33, three different values
        // so that a swapped channel shows.
        auto set = [&](int x, int row) {
            uint8_t* p = bits.data() + stride * size_t(row);
            if (bpp == 1) p[x / 8] |= uint8_t(0x80 >> (x % 8));
            if (bpp == 4) p[x / 2] |= uint8_t(x % 2 ? 0x01 : 0x10);
            if (bpp == 8) p[x] = 1;
            if (bpp == 24) p[3 * x] = 0x11, p[3 * x + 1] = 0x22, p[3 * x + 2] = 0x33;
        };
        set(4, 1);
        set(0, 0);
        // One pixel wider and taller than the picture and green, so that drawing past either edge
        // is noticed.
        Canvas c(6, 3, RGB(0, 255, 0));
        ASSERT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 5, 2, 0, 0, 0, 2, bits.data(),
                                    reinterpret_cast<BITMAPINFO*>(head.data()), DIB_RGB_COLORS),
                  2);
        // Index 1 is red 255 - 1 = 254 and index 0 is red 255, so set and clear pixels differ by
        // one step.
        const COLORREF set1 = bpp == 24 ? RGB(0x33, 0x22, 0x11) : RGB(254, 0, 0);
        const COLORREF clear = bpp == 24 ? RGB(0, 0, 0) : RGB(255, 0, 0);
        EXPECT_EQ(c.At(4, 0), set1);
        EXPECT_EQ(c.At(0, 1), set1);
        EXPECT_EQ(c.At(0, 0), clear);
        EXPECT_EQ(c.At(4, 1), clear);
        EXPECT_EQ(c.At(5, 0), RGB(0, 255, 0));
        EXPECT_EQ(c.At(0, 2), RGB(0, 255, 0));
    }
}

TEST(Dibs, StretchDIBitsReadsTheSourceRectangleOfAWideRow) {
    // A 300-pixel row whose red channel is the column: a window of it, plain and mirrored.
    Dib d = MakeDib(300, 1, 24);
    // The channel wraps at column 256, but the window read below, columns 250 to 253, lies before
    // that.
    for (int x = 0; x < 300; ++x)
        Put(d, x, 0, uint32_t(x % 256) << 16, 24);
    Canvas c(8, 2);
    StretchDIBits(c.dc, 0, 0, 8, 1, 250, 0, 4, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    // Drawn from x = 8 leftwards, so column 7 - x matches column x of the plain line: source
    // column 250 fills x 7 and 6.
    StretchDIBits(c.dc, 8, 1, -8, 1, 250, 0, 4, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(c.At(x, 0), RGB(250 + x / 2, 0, 0)) << x;
        EXPECT_EQ(c.At(7 - x, 1), RGB(250 + x / 2, 0, 0)) << x;
    }
}
