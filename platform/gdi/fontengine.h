// The font engine: logical fonts resolved to FreeType faces, their metrics, glyph outlines,
// shaping and monochrome text masks. Text is GBK bytes; the engine converts to Unicode by the
// font's code page only when it looks a glyph up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/fonttypes.h"

namespace gdi {

// A resolved face at the size, width, weight and slant a LOGFONT asks for. Immutable once made;
// safe to share between CFont copies and DCs.
class FontInstance;

// Resolves the face through the suite's font map and fontconfig; nullptr when it fails.
std::shared_ptr<FontInstance> CreateFontInstance(const LOGFONTA& lf);

// Test hook: the nth next creation fails (1 = the next one); 0 turns the hook off.
// With `every`, that creation and all later ones fail until the hook is turned off.
void SetFontCreationFailure(int nth, bool every = false);

// The logical font the instance was made from.
const LOGFONTA& GetFontLogFont(const FontInstance& font);

void GetFontTextMetrics(const FontInstance& font, TEXTMETRICA& tm);

// cx: sum of the integer advances (a GBK pair counts as one glyph); cy: tmHeight.
SIZE GetFontTextExtent(const FontInstance& font, const char* gbk, int count);

// Character codes are a byte below 0x100 or lead * 256 + trail. FALSE when last < first or
// the output is null.
BOOL GetFontCharWidths(const FontInstance& font, UINT first, UINT last, int* widths);
BOOL GetFontCharABCWidths(const FontInstance& font, UINT first, UINT last, ABC* abc);

// GetGlyphOutline with GGO_METRICS, GGO_BITMAP or GGO_NATIVE (| GGO_GLYPH_INDEX): with no
// buffer or cb 0 returns the size needed; otherwise fills the buffer and returns its size.
// GDI_ERROR on failure: no gm, another format, a glyph index past the font, cb too small.
// A blank glyph gives 0 in GGO_NATIVE / GGO_BITMAP (gm still filled); GGO_METRICS returns 1.
// Points and boxes are unhinted, in pixels from the baseline origin with y up; `mat` null is
// the identity.
DWORD GetFontGlyphOutline(const FontInstance& font, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD cb,
                          void* buffer, const MAT2* mat);

// GetFontLanguageInfo: GCP_GLYPHSHAPE (with GCP_REORDER) for Arabic-charset fonts or while
// the thread's code page is 1256; GCP_DBCS for double-byte code pages.
DWORD GetFontLanguageInfoOf(const FontInstance& font);

// GetCharacterPlacementA: shapes the text (HarfBuzz; joining forms with GCP_GLYPHSHAPE,
// ligatures with GCP_LIGATE or GCP_GLYPHSHAPE) and writes up to results->nGlyphs glyphs in
// visual order to lpGlyphs and their integer advances to lpDx, each byte's glyph position to
// lpOrder, and sets nGlyphs and nMaxFit (bytes). GCP_MAXEXTENT stops at maxExtent. Returns the
// extent as MAKELONG(cx, tmHeight), or 0 for empty text. results may be null.
DWORD GetFontCharacterPlacement(const FontInstance& font, const char* gbk, int count, int maxExtent,
                                GCP_RESULTSA* results, DWORD flags);

// A 0/1 byte per pixel mask of a run of text. (left, top) is where the mask's first pixel lies
// relative to the top-left corner of the text cell; rows run top-down; advance is the pen
// movement of the whole run.
struct TextMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
    int advance = 0;
};

// Renders the text monochrome. dx, when given, holds one advance per byte (a GBK pair advances
// by the sum of its two entries), as ExtTextOut's spacing array.
TextMask RenderTextMask(const FontInstance& font, const char* gbk, int count, const int* dx);

} // namespace gdi
