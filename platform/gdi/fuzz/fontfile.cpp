// Fuzz target: font files as the glyph layer hands them to FreeType and HarfBuzz, in memory. The
// input is the file; it is opened at two sizes (one bold and slanted, so that the synthetic
// styles run) and every reading of the engine is asked of it: metrics, widths, outlines in both
// formats, shaping and text masks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/gdi/fontinstance.h"

namespace {

void Exercise(const gdi::FontInstance& font) {
    TEXTMETRICA tm;
    gdi::GetFontTextMetrics(font, tm);
    const char text[] = "AB C\xD2\xBB\x41";
    const int count = int(sizeof text - 1);
    gdi::GetFontTextExtent(font, text, count);
    int widths[8];
    gdi::GetFontCharWidths(font, 0x3F, 0x46, widths);
    ABC abc[4];
    gdi::GetFontCharABCWidths(font, 0x41, 0x44, abc);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const MAT2 turn{{0, 0}, {0, 1}, {0, -1}, {0, 0}};
    for (UINT ch : {UINT(0x41), UINT(0x42), UINT(0x20), UINT(0xD2BB), UINT(3)}) {
        for (UINT format :
             {UINT(GGO_NATIVE), UINT(GGO_BITMAP), UINT(GGO_METRICS), UINT(GGO_NATIVE | GGO_GLYPH_INDEX)}) {
            for (const MAT2* matrix : {&identity, &turn}) {
                GLYPHMETRICS gm;
                const DWORD need = gdi::GetFontGlyphOutline(font, ch, format, &gm, 0, nullptr, matrix);
                if (need == GDI_ERROR || need == 0 || need > (1u << 24)) continue;
                std::vector<uint8_t> buffer(need);
                const DWORD got =
                    gdi::GetFontGlyphOutline(font, ch, format, &gm, need, buffer.data(), matrix);
                if (got != need && !(format == GGO_METRICS && got == 1)) std::abort();
            }
        }
    }
    GCP_RESULTSA results{};
    results.lStructSize = sizeof results;
    std::remove_pointer_t<LPWSTR> glyphs[16];
    int dx[16];
    UINT order[16];
    results.lpGlyphs = glyphs;
    results.lpDx = dx;
    results.lpOrder = order;
    results.nGlyphs = 16;
    gdi::GetFontCharacterPlacement(font, text, count, 1000, &results, GCP_LIGATE);
    const gdi::TextMask mask = gdi::RenderTextMask(font, text, count, nullptr);
    if (mask.bits.size() != size_t(mask.width) * size_t(mask.height)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    gdi::fontface::Face face;
    face.file = "fuzz input";
    face.families = {"Fuzz"};
    face.langs = {"en"};
    LOGFONTA lf{};
    for (int style = 0; style < 2; ++style) {
        lf.lfHeight = style ? 37 : -12;
        lf.lfWidth = style ? 9 : 0;
        lf.lfWeight = style ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = BYTE(style);
        lf.lfCharSet = style ? GB2312_CHARSET : ANSI_CHARSET;
        gdi::FontInstance font;
        if (font.OpenData(lf, face, bytes)) Exercise(font);
    }
    return 0;
}
