// Fuzz target: packed DIBs in memory as the drawing calls take them. The input is the header,
// colour table (or masks) and rows. ParseDib reads the header and table (the caller's buffer must
// hold them, so the input is followed by room for the largest header and table); when it accepts
// them and the input holds every row, the rows are converted and drawn on a small memory DC,
// straight and stretched, with both colour-table usages.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

// The largest header (124 bytes), masks and a 256-entry table of 4 bytes.
constexpr size_t kRoom = 124 + 12 + 256 * 4;

struct Surface {
    Surface() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(24, 16, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Surface() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CGdiObject* old = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> buffer(data, data + size);
    buffer.resize(size + kRoom, 0);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(buffer.data());
    static Surface surface;
    const std::vector<PALETTEENTRY> dcPalette = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    for (UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)}) {
        gdi::DibLayout layout;
        if (!gdi::ParseDib(info, usage, &dcPalette, layout)) continue;
        if (layout.width <= 0 || layout.height <= 0) std::abort();
        // A colour table is read only for palette formats, and lies within the header's room.
        if (layout.bitCount <= 8 &&
            (layout.headerBytes > kRoom || layout.palette.size() > (size_t(1) << layout.bitCount)))
            std::abort();
        // The rows must lie in the input itself.
        const uint64_t rows = uint64_t(layout.stride) * uint64_t(layout.height);
        if (layout.headerBytes > size || rows > size - layout.headerBytes) continue;
        const uint8_t* bits = buffer.data() + layout.headerBytes;
        std::vector<uint32_t> pixels(size_t(std::min(layout.width, 64)));
        for (int y = 0; y < layout.height; ++y)
            gdi::DibRowToPixels(layout, bits + size_t(y) * layout.stride, 0, int(pixels.size()),
                                pixels.data());
        HDC dc = surface.dc.GetSafeHdc();
        SetDIBitsToDevice(dc, 1, 1, DWORD(std::min(layout.width, 20)), DWORD(std::min(layout.height, 12)), 0,
                          0, 0, UINT(layout.height), bits, info, usage);
        StretchDIBits(dc, 0, 0, 24, 16, 0, 0, layout.width, layout.height, bits, info, usage, SRCCOPY);
    }
    return 0;
}
