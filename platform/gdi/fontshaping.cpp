// Language information and character placement: HarfBuzz shaping on the font's own face.
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/gdi/fontcodepage.h"
#include "platform/gdi/fontengine.h"
#include "platform/gdi/fontinstance.h"

namespace gdi {
namespace {

// A character that no cmap holds, so that an undecodable byte shapes as the default glyph.
constexpr hb_codepoint_t kUndecodable = 0x10FFFF;

struct Shaped {
    std::vector<hb_glyph_info_t> glyphs; // visual order; cluster = character index
    std::vector<int> advances;
};

// Shapes characters [0, n) of the decoded text.
Shaped Shape(const FontInstance& font, const std::vector<hb_codepoint_t>& chars, size_t n, DWORD flags) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, chars.data(), int(chars.size()), 0, int(n));
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_guess_segment_properties(buffer);

    std::vector<hb_feature_t> features;
    auto disable = [&](const char* tag) {
        features.push_back(
            hb_feature_t{hb_tag_from_string(tag, -1), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    };
    if (!(flags & GCP_GLYPHSHAPE))
        for (const char* tag : {"init", "medi", "med2", "fina", "fin2", "fin3", "isol", "calt"})
            disable(tag);
    if (!(flags & (GCP_LIGATE | GCP_GLYPHSHAPE)))
        for (const char* tag : {"liga", "rlig", "clig"})
            disable(tag);
    hb_shape(font.Shaper(), buffer, features.data(), unsigned(features.size()));

    unsigned len = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &len);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    Shaped out;
    out.glyphs.assign(info, info + len);
    for (unsigned i = 0; i < len; ++i)
        // Integer advances as the font's own widths; marks that shaping sets without advance keep 0.
        out.advances.push_back(pos[i].x_advance == 0 ? 0 : font.Advance(info[i].codepoint));
    hb_buffer_destroy(buffer);
    return out;
}

} // namespace

DWORD GetFontLanguageInfoOf(const FontInstance& font) {
    const UINT cp = font.CodePage();
    DWORD flags = 0;
    if (fontcp::IsDbcsCodePage(cp)) flags |= GCP_DBCS;
    if (cp == 1256) flags |= GCP_REORDER | GCP_GLYPHSHAPE | GCP_LIGATE | GCP_DIACRITIC;
    if (cp == 1255) flags |= GCP_REORDER | GCP_DIACRITIC;
    return flags;
}

DWORD GetFontCharacterPlacement(const FontInstance& font, const char* gbk, int count, int maxExtent,
                                GCP_RESULTSA* results, DWORD flags) {
    if (!gbk || count <= 0) return 0;
    std::lock_guard lock(font.mutex);
    const UINT cp = font.CodePage();

    // Characters and the byte each starts at.
    std::vector<hb_codepoint_t> chars;
    std::vector<int> firstByte;
    for (int i = 0; i < count;) {
        const fontcp::DecodedChar c = fontcp::DecodeNext(cp, gbk + i, count - i);
        chars.push_back(font.symbolCmap && c.bytes == 1 ? (0xF000u | BYTE(gbk[i]))
                        : c.code                        ? c.code
                                                        : kUndecodable);
        firstByte.push_back(i);
        i += c.bytes;
    }
    firstByte.push_back(count);

    Shaped shaped = Shape(font, chars, chars.size(), flags);
    size_t fit = chars.size();
    if ((flags & GCP_MAXEXTENT) && maxExtent >= 0) {
        // The characters that fit, in logical order, each with the advances of its glyphs.
        std::vector<int64_t> perChar(chars.size(), 0);
        for (size_t g = 0; g < shaped.glyphs.size(); ++g)
            perChar[shaped.glyphs[g].cluster] += shaped.advances[g];
        int64_t sum = 0;
        for (fit = 0; fit < chars.size(); ++fit) {
            if (sum + perChar[fit] > maxExtent) break;
            sum += perChar[fit];
        }
        if (fit < chars.size()) shaped = Shape(font, chars, fit, flags);
    }

    int64_t extent = 0;
    for (int a : shaped.advances)
        extent += a;
    if (results) {
        const UINT capacity = results->nGlyphs;
        const UINT n = UINT(std::min<size_t>(shaped.glyphs.size(), capacity));
        for (UINT g = 0; g < n; ++g) {
            if (results->lpGlyphs) results->lpGlyphs[g] = WCHAR(shaped.glyphs[g].codepoint);
            if (results->lpDx) results->lpDx[g] = shaped.advances[g];
        }
        if (results->lpOrder) {
            // Each byte of a character gets the position of the first glyph the character made.
            std::vector<UINT> order(fit, 0);
            std::vector<bool> seen(fit, false);
            for (size_t g = 0; g < shaped.glyphs.size(); ++g) {
                const size_t c = shaped.glyphs[g].cluster;
                if (c < fit && !seen[c]) order[c] = UINT(g), seen[c] = true;
            }
            for (size_t c = 1; c < fit; ++c)
                if (!seen[c]) order[c] = order[c - 1]; // merged into the glyph of its cluster
            for (size_t c = 0; c < fit; ++c)
                for (int b = firstByte[c]; b < firstByte[c + 1]; ++b)
                    results->lpOrder[b] = order[c];
        }
        results->nGlyphs = n;
        results->nMaxFit = firstByte[fit];
    }
    const LONG cx = LONG(std::clamp<int64_t>(extent, 0, 0xFFFF));
    return DWORD(MAKELONG(cx, font.tm.tmHeight));
}

} // namespace gdi
