// DIB headers, row conversions and the GDI calls that move DIB pixels.
#include <QImage>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdistate.h"

using gdi::raster::Pixel;

namespace gdi {

namespace {

// Copies through memcpy because a packed header can sit at any address, so a DWORD in it need not
// be aligned for a direct read.
uint32_t ReadU32(const BYTE* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteU32(BYTE* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Gives the position of the lowest set bit, e.g. 5 for 0x07E0. The zero test must come first, as
// the loop ends only on a set bit.
int Shift(DWORD mask) {
    if (!mask) return 0;
    int s = 0;
    while (!((mask >> s) & 1u))
        ++s;
    return s;
}

// Measures the run of ones that starts at the lowest set bit: 0x07E0 becomes 0x3F after the shift
// and gives 6. Counting stops at the first zero, so bits above a gap in the mask are not counted.
// A zero mask gives 0.
int Bits(DWORD mask) {
    mask >>= Shift(mask);
    int n = 0;
    while (mask & 1u)
        ++n, mask >>= 1;
    return n;
}

// A channel of `bits` bits scaled to 8 bits (rounded).
uint32_t Expand(uint32_t v, int bits) {
    // An absent channel reads as 0. This also keeps the division below away from a maximum of 0.
    if (bits <= 0) return 0;
    // Wide channels keep their top 8 bits; at exactly 8 bits the value passes through unchanged.
    if (bits >= 8) return (v >> (bits - 8)) & 0xFFu;
    const uint32_t max = (1u << bits) - 1u;
    // Adding half the divisor rounds to nearest. For 5 bits, 31 becomes 255 and 16 becomes (4080 +
    // 15) / 31 = 132.
    return (v * 255u + max / 2u) / max;
}

// The counterpart of Expand, from 8 bits down to the channel's width. With 5 bits, 132 becomes
// (4092 + 127) / 255 = 16, the value Expand started from. Channels wider than 8 bits get zeros in
// their extra low bits.
uint32_t Reduce(uint32_t v8, int bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return v8 << (bits - 8);
    const uint32_t max = (1u << bits) - 1u;
    return (v8 * max + 127u) / 255u;
}

Pixel FromRgb(BYTE r, BYTE g, BYTE b) {
    return raster::kAlpha | (Pixel(r) << 16) | (Pixel(g) << 8) | b;
}

} // namespace

// Builds the layout in a local and moves it to `out` only at the end, so a rejected header leaves
// the caller's layout untouched. The size of the buffer behind `info` is not known here: the
// caller must supply the whole header, masks and colour table that the header fields announce.
bool ParseDib(const BITMAPINFO* info, UINT usage, const std::vector<PALETTEENTRY>* dcPalette,
              DibLayout& out) {
    if (!info) return false;
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    // Both header families begin with their own size in a DWORD, which decides how the remaining
    // fields are read.
    const DWORD size = ReadU32(base);
    DibLayout d;
    int64_t width, height;
    int planes, bits;
    DWORD clrUsed = 0;
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER h;
        std::memcpy(&h, base, sizeof h);
        width = h.bcWidth, height = h.bcHeight, planes = h.bcPlanes, bits = h.bcBitCount;
        d.core = true;
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
        // The longer headers begin with the same 40 bytes, so one structure serves all five sizes.
        BITMAPINFOHEADER h;
        std::memcpy(&h, base, sizeof h);
        width = h.biWidth, height = h.biHeight, planes = h.biPlanes, bits = h.biBitCount;
        d.compression = h.biCompression;
        clrUsed = h.biClrUsed;
    } else {
        return false;
    }
    // The least 32-bit height is refused because its magnitude does not fit the int that `height`
    // is stored in. The 64-bit locals make the negation below exact.
    if (width <= 0 || height == 0 || height < -INT32_MAX || planes != 1) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // A core header has no compression field and passes here with the default BI_RGB.
    if (d.compression != BI_RGB && !(d.compression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return false;
    d.width = int(width);
    d.topDown = height < 0;
    d.height = int(height < 0 ? -height : height);
    d.bitCount = bits;
    // Rounds the row up to whole 32-bit words. For 5 pixels of 24 bits, (120 + 31) / 32 = 4 words,
    // so 16 bytes hold 15 bytes of pixels.
    d.stride = ((size_t(width) * size_t(bits) + 31u) / 32u) * 4u;
    // Keeps the pixel data below 2 GB, which also bounds the row offsets that the callers compute
    // from `stride`.
    if (d.stride * size_t(d.height) > 0x7FFFFFFFu) return false;

    size_t pos = size;
    if (d.compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header and are part of the longer ones.
        for (int i = 0; i < 3; ++i)
            d.masks[i] = ReadU32(base + 40 + 4 * i);
        // Only after a 40-byte header do the masks take up extra room; in the longer ones `size`
        // already includes them.
        if (size == 40) pos += 12;
        if (!d.masks[0] || !d.masks[1] || !d.masks[2]) return false;
    } else if (bits == 16) {
        // Without explicit masks, 16-bit pixels are 5-5-5 and the top bit is ignored.
        d.masks[0] = 0x7C00, d.masks[1] = 0x03E0, d.masks[2] = 0x001F;
    } else if (bits == 32) {
        d.masks[0] = 0xFF0000, d.masks[1] = 0xFF00, d.masks[2] = 0xFF;
    }
    if (bits <= 8) {
        const DWORD full = 1u << bits;
        // This limit keeps the table loops below to at most 256 entries, whatever count the header
        // gives.
        if (clrUsed > full) return false;
        // A count of 0 means a full table: 2, 16 or 256 entries.
        const DWORD n = clrUsed ? clrUsed : full;
        // Here the table holds 16-bit indices into the DC's palette instead of colours. An index
        // past its end, or a missing palette, gives black, so the table still gets n entries.
        if (usage == DIB_PAL_COLORS) {
            for (DWORD i = 0; i < n; ++i) {
                WORD idx;
                std::memcpy(&idx, base + pos + 2 * i, 2);
                PALETTEENTRY e{0, 0, 0, 0};
                if (dcPalette && idx < dcPalette->size()) e = (*dcPalette)[idx];
                d.palette.push_back(FromRgb(e.peRed, e.peGreen, e.peBlue));
            }
            pos += 2 * n;
        } else {
            // Core tables use 3-byte entries and the others 4-byte ones. Both store blue, green,
            // red; the fourth byte is not read.
            const size_t es = d.core ? 3 : 4;
            for (DWORD i = 0; i < n; ++i) {
                const BYTE* q = base + pos + es * i;
                d.palette.push_back(FromRgb(q[2], q[1], q[0]));
            }
            pos += es * n;
        }
    } else if (!d.core && usage != DIB_PAL_COLORS) {
        // Formats above 8 bits may still carry a colour table. It plays no part in decoding, but
        // it has to be counted in `headerBytes`.
        pos += 4 * size_t(clrUsed);
    }
    d.headerBytes = pos;
    out = std::move(d);
    return true;
}

// Does no range check on columns: the caller must keep x0 and x0 + count inside the row. The
// format switch sits outside the loops, so it is decided once per row.
void DibRowToPixels(const DibLayout& dib, const BYTE* row, int x0, int count, uint32_t* out) {
    // A table shorter than the format allows is legal, so a pixel can name an entry that does not
    // exist; it becomes black.
    const auto pal = [&](unsigned i) { return i < dib.palette.size() ? dib.palette[i] : raster::kBlack; };
    switch (dib.bitCount) {
    case 1:
        for (int i = 0; i < count; ++i) {
            const int x = x0 + i;
            // Column 10 is in byte 1, and 7 - 2 = 5 shifts its bit down to the lowest place.
            out[i] = pal((row[x >> 3] >> (7 - (x & 7))) & 1u);
        }
        return;
    case 4:
        for (int i = 0; i < count; ++i) {
            const int x = x0 + i;
            const BYTE b = row[x >> 1];
            // The even column of each pair is in the high four bits.
            out[i] = pal((x & 1) ? (b & 0x0Fu) : (b >> 4));
        }
        return;
    case 8:
        for (int i = 0; i < count; ++i)
            out[i] = pal(row[x0 + i]);
        return;
    case 24:
        for (int i = 0; i < count; ++i) {
            const BYTE* q = row + 3 * size_t(x0 + i);
            out[i] = FromRgb(q[2], q[1], q[0]);
        }
        return;
    case 16:
    case 32: {
        // Shifts and widths depend only on the masks, so they are worked out once for the row.
        const int sr = Shift(dib.masks[0]), sg = Shift(dib.masks[1]), sb = Shift(dib.masks[2]);
        const int br = Bits(dib.masks[0]), bg = Bits(dib.masks[1]), bb = Bits(dib.masks[2]);
        for (int i = 0; i < count; ++i) {
            uint32_t v;
            if (dib.bitCount == 16) {
                WORD w;
                std::memcpy(&w, row + 2 * size_t(x0 + i), 2);
                v = w;
            } else {
                v = ReadU32(row + 4 * size_t(x0 + i));
            }
            // Each channel is isolated, moved to bit 0 and scaled to 8 bits. Alpha is set to
            // opaque, so any spare bits in the DIB pixel have no effect.
            out[i] = raster::kAlpha | (Expand((v & dib.masks[0]) >> sr, br) << 16) |
                     (Expand((v & dib.masks[1]) >> sg, bg) << 8) | Expand((v & dib.masks[2]) >> sb, bb);
        }
        return;
    }
    default:
        return;
    }
}

// Seeds the cache with the exact colours. Walking backwards lets the lowest index win when a
// colour occurs twice, which agrees with the tie rule in Index.
PaletteMatcher::PaletteMatcher(const std::vector<uint32_t>& palette) : palette_(palette) {
    for (size_t i = palette_.size(); i-- > 0;)
        cache_[palette_[i] & raster::kRgbMask] = int(i);
}

// Looks in the cache first, then searches for the smallest squared RGB distance and remembers the
// answer. Alpha is masked off so that it cannot split one colour into several keys. The call
// changes the cache, so a matcher shared between threads would need a lock.
int PaletteMatcher::Index(uint32_t pixel) {
    pixel &= raster::kRgbMask;
    auto it = cache_.find(pixel);
    if (it != cache_.end()) return it->second;
    int best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (size_t i = 0; i < palette_.size(); ++i) {
        const long dr = long((palette_[i] >> 16) & 0xFF) - long((pixel >> 16) & 0xFF);
        const long dg = long((palette_[i] >> 8) & 0xFF) - long((pixel >> 8) & 0xFF);
        const long db = long(palette_[i] & 0xFF) - long(pixel & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries.
        if (d < bestD) bestD = d, best = int(i);
    }
    // The cap bounds memory for images with many colours. Later colours are still matched, by a
    // search each time.
    if (cache_.size() < 65536) cache_.emplace(pixel, best);
    return best;
}

// `row` must have room for `stride` bytes and `count` must not exceed the DIB's width. The matcher
// is used only up to 8 bits per pixel and must not be null there.
void PixelsToDibRow(const DibLayout& dib, PaletteMatcher* matcher, const uint32_t* in, int count, BYTE* row) {
    // Clears the padding, and gives the 1-bit and 4-bit cases the zeroed bytes they need, since
    // they OR their pixels in.
    std::memset(row, 0, dib.stride);
    switch (dib.bitCount) {
    case 1:
        for (int x = 0; x < count; ++x)
            if (matcher->Index(in[x]) & 1) row[x >> 3] |= BYTE(0x80u >> (x & 7));
        return;
    case 4:
        for (int x = 0; x < count; ++x) {
            const BYTE v = BYTE(matcher->Index(in[x]) & 0x0F);
            row[x >> 1] |= (x & 1) ? v : BYTE(v << 4);
        }
        return;
    case 8:
        for (int x = 0; x < count; ++x)
            row[x] = BYTE(matcher->Index(in[x]));
        return;
    case 24:
        for (int x = 0; x < count; ++x) {
            BYTE* q = row + 3 * size_t(x);
            q[0] = BYTE(in[x]);
            q[1] = BYTE(in[x] >> 8);
            q[2] = BYTE(in[x] >> 16);
        }
        return;
    case 16:
    case 32: {
        const int sr = Shift(dib.masks[0]), sg = Shift(dib.masks[1]), sb = Shift(dib.masks[2]);
        const int br = Bits(dib.masks[0]), bg = Bits(dib.masks[1]), bb = Bits(dib.masks[2]);
        for (int x = 0; x < count; ++x) {
            // Packs each channel into its mask and drops alpha. With a red mask of 0xF800, red 255
            // reduces to 31, and 31 << 11 gives 0xF800. The final AND keeps stray bits out of the
            // other channels.
            const uint32_t v = ((Reduce((in[x] >> 16) & 0xFF, br) << sr) & dib.masks[0]) |
                               ((Reduce((in[x] >> 8) & 0xFF, bg) << sg) & dib.masks[1]) |
                               ((Reduce(in[x] & 0xFF, bb) << sb) & dib.masks[2]);
            if (dib.bitCount == 16) {
                const WORD w = WORD(v);
                std::memcpy(row + 2 * size_t(x), &w, 2);
            } else {
                WriteU32(row + 4 * size_t(x), v);
            }
        }
        return;
    }
    default:
        return;
    }
}

// The order of the entries is part of the result: GetDIBits writes this table to the caller and
// stores indices into it. Counts other than 1 and 4 get the 256-colour table.
std::vector<uint32_t> StandardPalette(int bitCount) {
    static const BYTE kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<uint32_t> p;
    if (bitCount == 1) return {raster::kBlack, raster::kWhite};
    for (const auto& c : kVga)
        p.push_back(FromRgb(c[0], c[1], c[2]));
    if (bitCount == 4) return p;
    // 8 bits: the VGA colours, the 6 x 6 x 6 cube and 32 greys, all distinct.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                const Pixel c = FromRgb(BYTE(51 * r), BYTE(51 * g), BYTE(51 * b));
                // Eight cube corners, such as black, white and pure red, are already among the
                // first 16. Skipping them leaves 16 + 208 = 224 entries, and the 32 greys fill the
                // table to exactly 256.
                if (std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
            }
    for (int k = 0; k < 32 && p.size() < 256; ++k)
        p.push_back(FromRgb(BYTE(2 + 8 * k), BYTE(2 + 8 * k), BYTE(2 + 8 * k)));
    return p;
}

namespace {

// Source row r (counted from the bottom) of a DIB whose bits start at scan line `start`.
const BYTE* SourceRow(const DibLayout& d, const BYTE* bits, int64_t r, UINT start, UINT lines) {
    // Null means the row is outside the DIB or not among the lines supplied, and callers skip it.
    // With height 10, start 4 and 3 lines, r = 5 is the buffer's second row in a bottom-up DIB; in
    // a top-down one it is stored row 4, the buffer's first.
    if (r < 0 || r >= d.height) return nullptr;
    const int64_t stored = d.topDown ? (d.height - 1 - r) : r;
    if (stored < int64_t(start) || stored >= int64_t(start) + lines) return nullptr;
    return bits + size_t(stored - start) * d.stride;
}

// Accepts a null state. The pointer refers to entries held by the DC's palette, so it is meant for
// immediate use; ParseDib copies the colours it needs.
const std::vector<PALETTEENTRY>* DcPalette(const DcState* s) {
    return s && s->a.palette ? &s->a.palette->entries : nullptr;
}

} // namespace

} // namespace gdi

using namespace gdi;

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    auto s = FindDC(dc);
    DibLayout d;
    if (!s || !bits || !ParseDib(info, usage, DcPalette(s.get()), d)) return 0;
    if (startScan >= UINT(d.height)) return 0;
    // The return value counts the supplied lines that exist in the DIB, not the rows that reach
    // the target. Clipping does not lower it.
    const int drawn = int(std::min<int64_t>(lines, int64_t(d.height) - startScan));
    raster::Target t;
    if (!s->Prepare(t)) return drawn;
    // Only the corner goes through the DC's mapping. Width and height are taken as device pixels,
    // which is why nothing is scaled here.
    const POINT o = s->ToDevice(xDest, yDest);
    const raster::Box& c = t.clip->Bounds();
    // The DWORD sizes are limited to the int range so that the 64-bit sums below cannot overflow.
    const int64_t w = std::min<int64_t>(width, 0x7FFFFFFF), h = std::min<int64_t>(height, 0x7FFFFFFF);
    const int64_t y0 = std::max<int64_t>(o.y, c.y0), y1 = std::min<int64_t>(int64_t(o.y) + h, c.y1);
    const bool mono = s->Mono();
    std::vector<uint32_t> px;
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t j = y - o.y;                   // from the top of the source rectangle
        // The destination runs downwards while DIB rows count upwards: with ySrc = 0 and h = 10,
        // the first row takes r = 9 and the last r = 0.
        const int64_t r = int64_t(ySrc) + h - 1 - j; // DIB row from the bottom
        const BYTE* row = SourceRow(d, static_cast<const BYTE*>(bits), r, startScan, lines);
        if (!row) continue;
        // Columns inside both the clip box and the DIB.
        const int64_t xa = std::max<int64_t>({int64_t(o.x), int64_t(c.x0), int64_t(o.x) - xSrc});
        // The terms with xSrc are where the DIB's own edges land. With o.x = 100 and xSrc = -5,
        // column 0 lands on x = 105 and nothing is drawn to its left.
        const int64_t xb =
            std::min<int64_t>({int64_t(o.x) + w, int64_t(c.x1), int64_t(o.x) - xSrc + d.width});
        if (xa >= xb) continue;
        px.resize(size_t(xb - xa));
        // Converts only the visible columns, so px[0] belongs to x = xa.
        DibRowToPixels(d, row, int(xa - o.x + xSrc), int(xb - xa), px.data());
        Pixel* drow = t.Row(int(y));
        t.clip->ForSpan(int(y), int(xa), int(xb), [&](int a, int e) {
            for (int x = a; x < e; ++x) {
                const Pixel p = px[size_t(x - xa)];
                drow[x] = mono ? raster::ToMono(p) : p;
            }
        });
    }
    return drawn;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    auto s = FindDC(dc);
    DibLayout d;
    if (!s || !bits || !ParseDib(info, usage, DcPalette(s.get()), d)) return 0;
    // Taken in 64 bits so that the magnitude of the least int is defined, then limited to what an
    // int can return.
    const int result = int(std::min<int64_t>(std::abs(int64_t(srcHeight)), INT32_MAX));
    // Mapping both corners brings in the DC's scale and direction, so a flipped axis shows up as a
    // negative dw or dh.
    const POINT p0 = s->ToDevice(xDest, yDest),
                p1 = s->ToDevice(int64_t(xDest) + destWidth, int64_t(yDest) + destHeight);
    const int64_t dw = int64_t(p1.x) - p0.x, dh = int64_t(p1.y) - p0.y;
    if (dw == 0 || dh == 0 || srcWidth == 0 || srcHeight == 0) return 0;
    raster::Target t;
    if (!s->Prepare(t)) return result;
    // A negative extent on one side mirrors the image; negative on both sides cancels out.
    const bool mirrorX = (dw < 0) != (srcWidth < 0), mirrorY = (dh < 0) != (srcHeight < 0);
    const int64_t adw = dw < 0 ? -dw : dw, adh = dh < 0 ? -dh : dh;
    const int64_t asw = srcWidth < 0 ? -int64_t(srcWidth) : srcWidth,
                  ash = srcHeight < 0 ? -int64_t(srcHeight) : srcHeight;
    // The source rectangle's left column and bottom row.
    const int64_t sx0 = srcWidth < 0 ? int64_t(xSrc) + srcWidth : xSrc;
    // A negative source height extends down from ySrc: ySrc = 10 with height -4 covers rows 6 to
    // 9.
    const int64_t sy0 = srcHeight < 0 ? int64_t(ySrc) + srcHeight : ySrc;
    const int dx0 = std::min(p0.x, p1.x), dy0 = std::min(p0.y, p1.y);
    const raster::Box& c = t.clip->Bounds();
    const int cx0 = std::max<int>(dx0, c.x0), cx1 = int(std::min<int64_t>(int64_t(dx0) + adw, c.x1));
    const int cy0 = std::max<int>(dy0, c.y0), cy1 = int(std::min<int64_t>(int64_t(dy0) + adh, c.y1));
    if (cx0 >= cx1 || cy0 >= cy1) return result;
    // Source columns of the visible destination columns; only their range is converted.
    std::vector<int> cols(size_t(cx1 - cx0));
    // Starts as an empty range. If colHi is still -1 after the loop, no visible column falls
    // inside the DIB and there is nothing to draw.
    int colLo = d.width, colHi = -1;
    for (int x = cx0; x < cx1; ++x) {
        const int64_t sx = sx0 + raster::StretchSource(x - dx0, adw, asw, mirrorX);
        // -1 marks a destination column whose source lies outside the DIB; the drawing loop leaves
        // those pixels alone.
        const int col = (sx >= 0 && sx < d.width) ? int(sx) : -1;
        cols[size_t(x - cx0)] = col;
        if (col >= 0) colLo = std::min(colLo, col), colHi = std::max(colHi, col);
    }
    if (colHi < 0) return result;
    const bool mono = s->Mono();
    const bool usesPat = raster::Rop3UsesPattern(rop);
    raster::Fill pat;
    // The brush is resolved only when the raster operation reads a pattern. Without a usable
    // brush, `pat` stays in its default state.
    if (usesPat && s->a.brush && s->a.brush->style != BS_NULL) pat = MakeFill(*s, *s->a.brush, true);
    std::vector<uint32_t> rowPx(size_t(colHi - colLo) + 1);
    for (int y = cy0; y < cy1; ++y) {
        // Destination rows run top-down; the source's top row is its highest.
        const int64_t k = raster::StretchSource(y - dy0, adh, ash, mirrorY);
        // With sy0 = 6 and ash = 4, k = 0 gives row 9, the top of the rectangle, and k = 3 gives
        // row 6.
        const int64_t r = sy0 + (ash - 1 - k);
        // There is no start scan in this call, so `bits` must hold every row of the DIB.
        const BYTE* row = SourceRow(d, static_cast<const BYTE*>(bits), r, 0, UINT(d.height));
        if (!row) continue;
        DibRowToPixels(d, row, colLo, colHi - colLo + 1, rowPx.data());
        Pixel* drow = t.Row(y);
        t.clip->ForSpan(y, cx0, cx1, [&](int a, int e) {
            for (int x = a; x < e; ++x) {
                const int sx = cols[size_t(x - cx0)];
                if (sx < 0) continue;
                Pixel sp = rowPx[size_t(sx - colLo)];
                if (mono) sp = raster::ToMono(sp);
                // A plain copy skips the raster operation. The others also combine the pixel
                // already at the destination, so each pixel must be visited once.
                drow[x] =
                    rop == SRCCOPY ? sp : raster::ApplyRop3(rop, usesPat ? pat.At(x, y) : 0, sp, drow[x]);
            }
        });
    }
    return result;
}

namespace {

// The DIB header GetDIBits fills for a bitmap and a requested format.
void FillHeader(BITMAPINFOHEADER& h, const BitmapData& b, int bits) {
    // Zero sizes are filled from the bitmap, while a caller's own values stay, including a
    // negative height that asks for top-down rows.
    if (h.biWidth == 0) h.biWidth = b.image.width();
    if (h.biHeight == 0) h.biHeight = b.image.height();
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    if (h.biCompression != BI_BITFIELDS || (bits != 16 && bits != 32)) h.biCompression = BI_RGB;
    const size_t stride = ((size_t(h.biWidth) * size_t(bits) + 31u) / 32u) * 4u;
    const int64_t hh = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    h.biSizeImage = DWORD(stride * size_t(hh));
    // Zero stands for a full colour table. ParseDib then expects the same 2, 16 or 256 entries
    // that WriteColorTable writes.
    h.biClrUsed = 0;
    h.biClrImportant = 0;
}

void WriteColorTable(LPBITMAPINFO info, const DibLayout& d) {
    BYTE* base = reinterpret_cast<BYTE*>(info);
    size_t pos = d.core ? sizeof(BITMAPCOREHEADER) : info->bmiHeader.biSize;
    // A 40-byte header has its masks right behind it, where a colour table would otherwise start.
    // Bit fields occur only with 16 and 32 bits, so no table is due.
    if (d.compression == BI_BITFIELDS && !d.core && info->bmiHeader.biSize == 40) {
        for (int i = 0; i < 3; ++i)
            WriteU32(base + 40 + 4 * i, d.masks[i]);
        return;
    }
    if (d.bitCount > 8) return;
    const std::vector<uint32_t> pal = StandardPalette(d.bitCount);
    for (size_t i = 0; i < pal.size(); ++i) {
        // The caller's buffer needs room for the full table: at 8 bits with a 40-byte header, 40 +
        // 256 * 4 = 1064 bytes.
        BYTE* q = base + pos + (d.core ? 3 : 4) * i;
        q[0] = BYTE(pal[i]);
        q[1] = BYTE(pal[i] >> 8);
        q[2] = BYTE(pal[i] >> 16);
        if (!d.core) q[3] = 0;
    }
}

} // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !info || usage != DIB_RGB_COLORS) return 0;
    (void)dc;
    // The size is the first field of the core header too, so it can be read before the kind of
    // header is known.
    const DWORD size = info->bmiHeader.biSize;
    const bool core = size == sizeof(BITMAPCOREHEADER);
    if (!core && size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return 0;
    // A bit count of 0 without a buffer asks for the bitmap's format only. It returns before any
    // colour table is written, so a bare header is enough.
    if (!bits && !core && info->bmiHeader.biBitCount == 0) {
        // Query: the bitmap's own format.
        BITMAPINFOHEADER& h = info->bmiHeader;
        h.biWidth = b->image.width();
        h.biHeight = b->image.height();
        h.biCompression = BI_RGB;
        FillHeader(h, *b, b->bitsPixel);
        return 1;
    }
    // A core header is not filled in: its width, height and bit count must already be set by the
    // caller.
    if (!core) {
        BITMAPINFOHEADER& h = info->bmiHeader;
        const int bitsWanted = h.biBitCount;
        if (bitsWanted != 1 && bitsWanted != 4 && bitsWanted != 8 && bitsWanted != 16 && bitsWanted != 24 &&
            bitsWanted != 32)
            return 0;
        FillHeader(h, *b, bitsWanted);
        // Has to come before ParseDib, which reads the masks from this place. For 16 bits the
        // choice is 5-6-5; longer headers keep the masks the caller put in them.
        if (h.biCompression == BI_BITFIELDS && size == 40) {
            const DWORD m16[3] = {0xF800, 0x07E0, 0x001F}, m32[3] = {0xFF0000, 0xFF00, 0xFF};
            std::memcpy(reinterpret_cast<BYTE*>(info) + 40, bitsWanted == 16 ? m16 : m32, 12);
        }
    }
    DibLayout d;
    if (!ParseDib(info, DIB_RGB_COLORS, nullptr, d)) return 0;
    // Replaces whatever ParseDib read from the caller's table, which is output here. It must
    // precede the matcher, so that the stored indices fit the table written out.
    d.palette = StandardPalette(d.bitCount);
    WriteColorTable(info, d);
    if (!bits) return 1;
    if (start >= UINT(d.height)) return 0;
    const UINT n = UINT(std::min<int64_t>(lines, int64_t(d.height) - start));
    PaletteMatcher matcher(d.palette);
    std::vector<uint32_t> px(size_t(d.width));
    const int bw = b->image.width(), bh = b->image.height();
    for (UINT i = 0; i < n; ++i) {
        const int64_t stored = int64_t(start) + i;                        // as stored in the DIB
        const int64_t top = d.topDown ? stored : (d.height - 1 - stored); // from the top
        // Refilled for each row, because a DIB larger than the bitmap gets black to the right of
        // it and below it.
        std::fill(px.begin(), px.end(), raster::kBlack);
        if (top < bh) {
            const auto* src = reinterpret_cast<const Pixel*>(b->image.constScanLine(int(top)));
            std::copy(src, src + std::min(bw, d.width), px.begin());
        }
        // The buffer starts with row `start`, so the offset uses i, not the stored row number. One
        // matcher serves the whole call and carries its cache from row to row.
        PixelsToDibRow(d, &matcher, px.data(), d.width, static_cast<BYTE*>(bits) + size_t(i) * d.stride);
    }
    return int(n);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    auto s = FindDC(dc);
    DibLayout d;
    // The DC matters only for DIB_PAL_COLORS; an unknown one is tolerated and just means no
    // palette. Stock bitmaps are refused, so they are never written to.
    if (!b || !bits || b->stock || !ParseDib(info, usage, DcPalette(s.get()), d)) return 0;
    if (start >= UINT(d.height)) return 0;
    const UINT n = UINT(std::min<int64_t>(lines, int64_t(d.height) - start));
    const int bw = b->image.width(), bh = b->image.height();
    const int w = std::min(bw, d.width);
    std::vector<uint32_t> px(size_t(std::max(w, 1)));
    for (UINT i = 0; i < n; ++i) {
        const int64_t stored = int64_t(start) + i;
        const int64_t top = d.topDown ? stored : (d.height - 1 - stored);
        // Images are aligned at the top. With a bottom-up DIB of height 10 and a bitmap of height
        // 6, stored rows 0 to 3 are skipped and row 4 lands on the bitmap's last line. Skipped
        // rows still count in the result.
        if (top >= bh || w <= 0) continue;
        DibRowToPixels(d, static_cast<const BYTE*>(bits) + size_t(i) * d.stride, 0, w, px.data());
        auto* dst = reinterpret_cast<Pixel*>(b->image.scanLine(int(top)));
        // A 1-bit bitmap also keeps its pixels in 32-bit form, so colours are reduced to two
        // values here.
        for (int x = 0; x < w; ++x)
            dst[x] = b->bitsPixel == 1 ? raster::ToMono(px[size_t(x)]) : px[size_t(x)];
    }
    return int(n);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header) return nullptr;
    // The least int has no positive counterpart, so it is refused before the negation below.
    if (header->biHeight == INT32_MIN) return nullptr;
    const int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bm = CreateCompatibleBitmap(dc, header->biWidth, h);
    if (!bm) return nullptr;
    // `header` sets only the bitmap's size; format and row order come from `info`. The bitmap is
    // returned whether or not any rows were copied.
    if ((init & CBM_INIT) && bits && info) SetDIBits(dc, bm, 0, UINT(h), bits, info, usage);
    return bm;
}
