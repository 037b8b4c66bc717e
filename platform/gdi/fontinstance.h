// The font instance behind the engine's functions (internal to the font engine).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/fontcodepage.h"
#include "platform/gdi/fontengine.h"
#include "platform/gdi/fontface.h"

namespace gdi {

class FontInstance {
public:
    FontInstance() = default;
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    // Opens the face and sets its size; false when FreeType refuses the face.
    bool Open(const LOGFONTA& lf, const fontface::Face& face);
    // The same with the contents of the face's file given (Open reads them through FileData).
    bool OpenData(const LOGFONTA& lf, const fontface::Face& face,
                  std::shared_ptr<const std::vector<uint8_t>> data);

    // The code page text is read in: the character set's, or for DEFAULT_CHARSET the thread's.
    UINT CodePage() const;

    // Glyph of a character code (a byte, or lead * 256 + trail); 0, the default glyph, when the
    // code does not decode or the font lacks it. Callers hold mutex.
    FT_UInt GlyphOfCode(UINT code) const;
    FT_UInt GlyphOfChar(char32_t ch) const;
    // Glyph of a character decoded from text (symbol fonts take the byte itself).
    FT_UInt GlyphOfText(const fontcp::DecodedChar& c, const char* bytes) const;

    // Integer advance of a glyph. Callers hold mutex.
    int Advance(FT_UInt glyph) const;

    // Loads a glyph's outline into the face's slot with the synthetic bold and slant applied.
    // Callers hold mutex.
    bool LoadOutline(FT_UInt glyph) const;

    // The HarfBuzz font on the same face. Callers hold mutex.
    hb_font_t* Shaper() const;

    LOGFONTA lf{};
    const fontface::Face* face = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> data;
    FT_Face ft = nullptr;
    bool symbolCmap = false;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    FT_Pos boldStrength = 0; // 26.6
    double ppemX = 0, ppemY = 0;
    TEXTMETRICA tm{};
    mutable std::mutex mutex;

private:
    mutable hb_font_t* shaper_ = nullptr;
};

} // namespace gdi
