/*
 * Turns a LOGFONT into a sized FreeType face and answers metric, width, outline and text mask
 * queries from it. CreateFontInstance resolves the face and opens it, which fixes the scale, the
 * synthetic styles and the text metrics once. Queries then decode bytes by the font's code page,
 * look up glyph indices, and load outlines into the face's single glyph slot. That slot is shared
 * state, so the queries that use glyphs hold the font's mutex from the first lookup to the last
 * use of an outline, and each load replaces the outline before it.
 */
#include "platform/gdi/fontengine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <hb-ft.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/fontcodepage.h"
#include "platform/gdi/fontinstance.h"
#include "platform/gdi/fontoutline.h"

namespace gdi {
namespace {

// Outlines are read unhinted so that they and the advances are the same on every machine.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// The cell height of a LOGFONT that gives none.
constexpr int kDefaultCellHeight = 16;
// The largest em size in pixels; outline points must fit FIXED.
constexpr double kMaxPpem = 16383.0;
// Slant of the synthetic italic: x += 0.2126 y, as FreeType's oblique.
constexpr FT_Fixed kObliqueShear = 0x0366A;

// Guards the two hook settings below; a countdown of 0 means the hook is off.
std::mutex gFailMutex;
int gFailCountdown = 0;
bool gFailEvery = false;

// Counts one creation and tells whether it must fail. With a countdown of 3, two calls pass and
// leave 1, and the third fails. The countdown then drops to 0, or stays at 1 when every creation
// from there on is to fail.
bool CreationFailsNow() {
    std::lock_guard lock(gFailMutex);
    if (gFailCountdown <= 0) return false;
    if (gFailCountdown == 1) {
        if (!gFailEvery) gFailCountdown = 0;
        return true;
    }
    --gFailCountdown;
    return false;
}

// Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2.
long RoundHalfUp(double v) {
    return long(std::floor(v + 0.5));
}

int SaturateInt(double v) {
    // Only NaN differs from itself; it has no integer value, so it becomes 0.
    if (!(v == v)) return 0;
    return int(std::fmax(double(INT_MIN), std::fmin(double(INT_MAX), std::floor(v + 0.5))));
}

SHORT SaturateShort(double v) {
    return SHORT(std::clamp(SaturateInt(v), -32768, 32767));
}

// The fraction is unsigned and is added to the signed whole part, so -1.5 is held as value -2 and
// fract 0x8000.
double FixedToDouble(FIXED f) {
    return f.value + f.fract / 65536.0;
}

// Joins the halves into one 16.16 number. Going through unsigned types keeps a negative value's
// sign bits in the upper half: -2 and 0x8000 give 0xFFFE8000, which is -1.5.
FT_Fixed FixedToFt(FIXED f) {
    return FT_Fixed(int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract));
}

bool IsIdentity(const MAT2& m) {
    return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0 &&
           m.eM12.value == 0 && m.eM12.fract == 0 && m.eM21.value == 0 && m.eM21.fract == 0;
}

// Pixel box of an outline: floor of the lower-left corner, ceiling of the upper-right one.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

// The largest glyph box a text mask or a glyph bitmap takes, in ems of its font.
constexpr int64_t kMaxGlyphEms = 64;
// The largest text mask, in pixels (8192 x 8192): more than any page the text is drawn on.
constexpr int64_t kMaxMaskPixels = int64_t(1) << 26;

// Outline units are 1/64 pixel. An x range of -10 to 70 becomes pixels -1 to 2, a width of 3, so
// partly covered pixels at both edges are inside the box.
PixelBox BoxOf(const FT_Outline& outline) {
    FT_BBox b{};
    FT_Outline_Get_BBox(const_cast<FT_Outline*>(&outline), &b);
    PixelBox p;
    p.x0 = int(std::floor(b.xMin / 64.0));
    p.y0 = int(std::floor(b.yMin / 64.0));
    p.x1 = int(std::ceil(b.xMax / 64.0));
    p.y1 = int(std::ceil(b.yMax / 64.0));
    return p;
}

bool IsBlank(const FT_Outline& outline) {
    return outline.n_contours <= 0 || outline.n_points <= 0;
}

// Renders an outline into a top-down 1-bit bitmap of the given box and pitch (zero-filled).
void RenderMono(FT_Outline& outline, const PixelBox& box, int pitch, uint8_t* bits) {
    // The bitmap's lower-left corner is the outline's origin, so the box corner is moved there
    // first. The move is undone after rendering, which leaves the slot's outline where it was.
    FT_Outline_Translate(&outline, -FT_Pos(box.x0) * 64, -FT_Pos(box.y0) * 64);
    FT_Bitmap bm{};
    bm.rows = unsigned(box.Height());
    bm.width = unsigned(box.Width());
    // A positive pitch tells FreeType that the buffer starts with the top row.
    bm.pitch = pitch;
    bm.buffer = bits;
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    bm.num_grays = 2;
    FT_Outline_Get_Bitmap(fontface::Library(), &outline, &bm);
    FT_Outline_Translate(&outline, FT_Pos(box.x0) * 64, FT_Pos(box.y0) * 64);
}

} // namespace

FontInstance::~FontInstance() {
    // The shaper holds a reference to the face; both go under the library's lock.
    std::lock_guard lock(fontface::FreeTypeMutex());
    // Both members may still be null, since the shaper is made on demand and Open can fail before
    // a face exists.
    if (shaper_) hb_font_destroy(shaper_);
    if (ft) FT_Done_Face(ft);
}

bool FontInstance::Open(const LOGFONTA& logFont, const fontface::Face& f) {
    return OpenData(logFont, f, fontface::FileData(f.file));
}

bool FontInstance::OpenData(const LOGFONTA& logFont, const fontface::Face& f,
                            std::shared_ptr<const std::vector<uint8_t>> fileData) {
    lf = logFont;
    face = &f;
    // FreeType reads the face from this memory without copying it, so the instance keeps a share
    // of the bytes for as long as the face is open.
    data = std::move(fileData);
    if (!data || data->empty() || !fontface::Library()) return false;
    {
        std::lock_guard lock(fontface::FreeTypeMutex());
        if (FT_New_Memory_Face(fontface::Library(), data->data(), FT_Long(data->size()), f.index, &ft) != 0) {
            // Keeps the destructor from releasing a face that was never made. Failures further
            // down leave the open face to the destructor.
            ft = nullptr;
            return false;
        }
    }
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) return false;
    if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) {
        // A font without a Unicode map is still usable through its symbol map; symbolCmap then
        // changes how GlyphOfChar and GlyphOfText look characters up.
        if (FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL) != 0) return false;
        symbolCmap = true;
    }

    // Vertical measures: usWinAscent/usWinDescent, hhea when there is no OS/2 table.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    double winAscent = 0, winDescent = 0;
    // Version 0xFFFF is how FreeType marks an OS/2 table that the font does not have.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    } else if (hhea && hhea->Ascender - hhea->Descender > 0) {
        winAscent = hhea->Ascender;
        // Descender is negative below the baseline, while winDescent counts downward as a positive
        // distance.
        winDescent = -hhea->Descender;
    } else {
        winAscent = ft->ascender;
        winDescent = -ft->descender;
    }
    if (winAscent + winDescent <= 0) return false;
    const double upem = ft->units_per_EM;

    // Size: a positive height is the cell (ascent + descent), a negative one the em.
    const long cell = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
    // With 1000 units per em and ascent plus descent of 1250, a height of 16 gives 12.8 pixels per
    // em, and a height of -16 gives 16.
    ppemY = cell > 0 ? double(cell) * upem / (winAscent + winDescent) : -double(cell);
    ppemY = std::clamp(ppemY, 1.0 / 64, kMaxPpem);
    const double avgUnits =
        os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    // lfWidth asks for an average character width. A width of 8 with an average of 500 out of 1000
    // units needs 16 pixels per em across; 0 keeps the proportions of the height.
    ppemX = lf.lfWidth != 0 ? std::fabs(double(lf.lfWidth)) * upem / avgUnits : ppemY;
    ppemX = std::clamp(ppemX, 1.0 / 64, kMaxPpem);
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // Sizes are requested in 1/64 pixel, so 12.8 becomes 819. The minimum of 1 matters because
    // FreeType treats a zero side as unspecified.
    request.width = std::max<FT_Long>(1, RoundHalfUp(ppemX * 64));
    request.height = std::max<FT_Long>(1, RoundHalfUp(ppemY * 64));
    if (FT_Request_Size(ft, &request) != 0) return false;

    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    // Weight is synthesized only when the request is semibold or heavier and the face itself is
    // lighter, so a real bold face is not thickened again.
    syntheticBold = weight >= FW_SEMIBOLD && f.weight < FW_SEMIBOLD;
    syntheticItalic = lf.lfItalic != 0 && !f.italic;
    // The strength is 1/24 of the em in 1/64 pixel: at 24 pixels per em it is 64, one whole pixel.
    boldStrength = syntheticBold ? FT_Pos(RoundHalfUp(ppemY * 64 / 24)) : 0;

    const double sY = ppemY / upem, sX = ppemX / upem;
    tm = TEXTMETRICA{};
    if (cell > 0 && ppemY < kMaxPpem) {
        // Only the ascent is rounded and the descent takes the rest, so the height equals the
        // requested cell. A cell of 17 split evenly gives 9 and 8, where rounding both would give
        // 18 in total.
        tm.tmAscent = LONG(RoundHalfUp(double(cell) * winAscent / (winAscent + winDescent)));
        tm.tmDescent = LONG(cell - tm.tmAscent);
    } else {
        // For an em height, or a size cut to the maximum, there is no cell to match, so both parts
        // are scaled and rounded separately.
        tm.tmAscent = LONG(RoundHalfUp(winAscent * sY));
        tm.tmDescent = LONG(RoundHalfUp(winDescent * sY));
    }
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - LONG(RoundHalfUp(ppemY));
    if (hhea) {
        // Line spacing beyond the cell: the hhea height and gap less the cell already counted in
        // tmHeight. A negative result is raised to 0.
        const double lineGap = hhea->Ascender - hhea->Descender + hhea->Line_Gap - (winAscent + winDescent);
        tm.tmExternalLeading = LONG(std::max(0L, RoundHalfUp(lineGap * sY)));
    }
    const double bold = boldStrength / 64.0;
    tm.tmAveCharWidth = LONG(RoundHalfUp(avgUnits * sX + bold));
    tm.tmMaxCharWidth = LONG(RoundHalfUp((hhea ? hhea->advance_Width_Max : upem) * sX + bold));
    tm.tmWeight = syntheticBold ? FW_BOLD : f.weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    // TMPF_FIXED_PITCH set means a variable pitch.
    tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (f.fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                               (lf.lfPitchAndFamily & 0xF0));
    // DEFAULT_CHARSET becomes the thread's when the metrics are read (GetFontTextMetrics).
    tm.tmCharSet = lf.lfCharSet;
    return true;
}

// Worked out on each call because DEFAULT_CHARSET follows the thread's code page, which can change
// during the font's life.
UINT FontInstance::CodePage() const {
    return fontcp::CodePageOfCharset(lf.lfCharSet);
}

FT_UInt FontInstance::GlyphOfChar(char32_t ch) const {
    if (symbolCmap) {
        // Symbol fonts usually place their byte codes at 0xF000 to 0xF0FF, so 0x41 is tried as
        // 0xF041 first and as plain 0x41 only if that has no glyph.
        FT_UInt g = ch < 0x100 ? FT_Get_Char_Index(ft, 0xF000 + ch) : 0;
        return g ? g : FT_Get_Char_Index(ft, ch);
    }
    return FT_Get_Char_Index(ft, ch);
}

FT_UInt FontInstance::GlyphOfText(const fontcp::DecodedChar& c, const char* bytes) const {
    // A symbol font is indexed by the raw byte, so the decoded character is passed over here.
    // Elsewhere an undecodable character gets glyph 0, the font's missing-glyph shape.
    if (symbolCmap && c.bytes == 1) return GlyphOfChar(BYTE(bytes[0]));
    return c.code ? GlyphOfChar(c.code) : 0;
}

// Splits a numeric code the way text bytes are read: in a double-byte code page 0xB0A1 is lead
// 0xB0 and trail 0xA1. In a single-byte page only the low byte counts, so 0x141 acts as 0x41.
FT_UInt FontInstance::GlyphOfCode(UINT code) const {
    if (code > 0xFFFF) return 0;
    const UINT cp = CodePage();
    char32_t ch;
    if (code < 0x100)
        ch = symbolCmap ? char32_t(code) : fontcp::DecodeByte(cp, BYTE(code));
    else if (fontcp::IsDbcsCodePage(cp))
        ch = fontcp::DecodePair(cp, BYTE(code >> 8), BYTE(code));
    else
        ch = fontcp::DecodeByte(cp, BYTE(code));
    // A decoded 0 means failure except for code 0 itself, which goes on to the character map.
    if (ch == 0 && code != 0) return 0;
    return GlyphOfChar(ch);
}

int FontInstance::Advance(FT_UInt glyph) const {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(ft, glyph, kLoadFlags, &advance) != 0) return 0;
    // The synthetic bold's extra width is added before rounding: 7.3 pixels with a strength of 32
    // is 7.8, which gives 8.
    return SaturateInt(advance / 65536.0 + boldStrength / 64.0);
}

// Leaves the glyph's outline, with the synthetic styles applied, in the face's slot. The caller
// must hold the font's mutex and finish with the outline before the next load.
bool FontInstance::LoadOutline(FT_UInt glyph) const {
    if (FT_Load_Glyph(ft, glyph, kLoadFlags) != 0 || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline& outline = ft->glyph->outline;
    if (syntheticBold) FT_Outline_EmboldenXY(&outline, boldStrength, boldStrength);
    if (syntheticItalic) {
        FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
    return true;
}

// Made on first use and kept until the destructor. It takes its own reference to the face, and it
// gets the same load flags so that shaping also works with unhinted glyphs.
hb_font_t* FontInstance::Shaper() const {
    if (!shaper_) {
        shaper_ = hb_ft_font_create_referenced(ft);
        hb_ft_font_set_load_flags(shaper_, kLoadFlags);
    }
    return shaper_;
}

std::shared_ptr<FontInstance> CreateFontInstance(const LOGFONTA& lf) {
    // Runs before the face is resolved, so a call that would fail anyway also counts toward the
    // hook.
    if (CreationFailsNow()) return nullptr;
    const fontface::Face* face = fontface::ResolveFace(lf);
    if (!face) return nullptr;
    auto font = std::make_shared<FontInstance>();
    if (!font->Open(lf, *face)) return nullptr;
    return font;
}

void SetFontCreationFailure(int nth, bool every) {
    std::lock_guard lock(gFailMutex);
    gFailCountdown = std::max(0, nth);
    gFailEvery = every;
}

const LOGFONTA& GetFontLogFont(const FontInstance& font) {
    return font.lf;
}

void GetFontTextMetrics(const FontInstance& font, TEXTMETRICA& tm) {
    tm = font.tm;
    // Done per call on the caller's copy, so the stored metrics keep DEFAULT_CHARSET and the
    // answer follows the current thread.
    if (font.lf.lfCharSet == DEFAULT_CHARSET)
        tm.tmCharSet = fontcp::CharsetOfCodePage(fontcp::ThreadCodePage());
}

SIZE GetFontTextExtent(const FontInstance& font, const char* gbk, int count) {
    SIZE size{0, font.tm.tmHeight};
    // Empty or null text still reports the line height.
    if (!gbk || count <= 0) return size;
    std::lock_guard lock(font.mutex);
    const UINT cp = font.CodePage();
    // Summed in 64 bits and cut to the range of int only at the end.
    int64_t cx = 0;
    for (int i = 0; i < count;) {
        const fontcp::DecodedChar c = fontcp::DecodeNext(cp, gbk + i, count - i);
        cx += font.Advance(font.GlyphOfText(c, gbk + i));
        i += c.bytes;
    }
    size.cx = LONG(std::clamp<int64_t>(cx, INT_MIN, INT_MAX));
    return size;
}

// widths must hold last - first + 1 entries.
BOOL GetFontCharWidths(const FontInstance& font, UINT first, UINT last, int* widths) {
    if (!widths || last < first) return FALSE;
    std::lock_guard lock(font.mutex);
    for (UINT c = first;; ++c) {
        widths[c - first] = font.Advance(font.GlyphOfCode(c));
        // Leaving on equality, not on c <= last, lets the loop end even when last is the largest
        // UINT.
        if (c == last) break;
    }
    return TRUE;
}

namespace {

// Black box, origin and advance of a glyph whose outline is in the slot.
GLYPHMETRICS MetricsOf(const FT_Outline& outline, int advance, const MAT2* mat, PixelBox* boxOut) {
    GLYPHMETRICS gm{};
    PixelBox box;
    if (IsBlank(outline)) {
        // A blank glyph reports a 1 by 1 box at the origin, while the box handed back through
        // boxOut stays empty.
        gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
    } else {
        box = BoxOf(outline);
        // A contour with no extent on one side still takes one pixel there, so a reported box is
        // never empty.
        if (box.Width() <= 0) box.x1 = box.x0 + 1;
        if (box.Height() <= 0) box.y1 = box.y0 + 1;
        gm.gmBlackBoxX = UINT(box.Width());
        gm.gmBlackBoxY = UINT(box.Height());
        // The origin is the box's upper-left corner; with y up that is x0 and y1.
        gm.gmptGlyphOrigin = POINT{box.x0, box.y1};
    }
    if (mat && !IsIdentity(*mat)) {
        // The advance is the vector (advance, 0), so only eM11 and eM12 act on it. With eM11 = 0
        // and eM12 = 1, an advance of 10 becomes (0, 10).
        gm.gmCellIncX = SaturateShort(advance * FixedToDouble(mat->eM11));
        gm.gmCellIncY = SaturateShort(advance * FixedToDouble(mat->eM12));
    } else {
        gm.gmCellIncX = SaturateShort(advance);
        gm.gmCellIncY = 0;
    }
    if (boxOut) *boxOut = box;
    return gm;
}

} // namespace

BOOL GetFontCharABCWidths(const FontInstance& font, UINT first, UINT last, ABC* abc) {
    if (!abc || last < first) return FALSE;
    std::lock_guard lock(font.mutex);
    for (UINT c = first;; ++c) {
        const FT_UInt glyph = font.GlyphOfCode(c);
        const int advance = font.Advance(glyph);
        ABC& r = abc[c - first];
        if (font.LoadOutline(glyph)) {
            const GLYPHMETRICS gm = MetricsOf(font.ft->glyph->outline, advance, nullptr, nullptr);
            r.abcA = gm.gmptGlyphOrigin.x;
            r.abcB = gm.gmBlackBoxX;
        } else {
            r.abcA = 0;
            r.abcB = 1;
        }
        // C is what remains, so A + B + C equals the advance: 10 with A = 1 and B = 7 leaves 2. It
        // is negative when the glyph reaches past its advance, hence the signed cast of B.
        r.abcC = advance - r.abcA - int(r.abcB);
        if (c == last) break;
    }
    return TRUE;
}

DWORD GetFontGlyphOutline(const FontInstance& font, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD cb,
                          void* buffer, const MAT2* mat) {
    // GGO_UNHINTED changes nothing because outlines are loaded unhinted anyway; both modifiers are
    // removed before the format is compared.
    const UINT kind = format & ~UINT(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (!gm || (kind != GGO_METRICS && kind != GGO_BITMAP && kind != GGO_NATIVE)) return GDI_ERROR;
    std::lock_guard lock(font.mutex);
    FT_UInt glyph;
    if (format & GGO_GLYPH_INDEX) {
        if (ch >= UINT(font.ft->num_glyphs)) return GDI_ERROR;
        glyph = ch;
    } else {
        glyph = font.GlyphOfCode(ch);
    }
    if (!font.LoadOutline(glyph)) return GDI_ERROR;
    FT_Outline& outline = font.ft->glyph->outline;
    if (mat && !IsIdentity(*mat)) {
        // GDI's matrix maps (x, y) to (x eM11 + y eM21, x eM12 + y eM22).
        FT_Matrix m{FixedToFt(mat->eM11), FixedToFt(mat->eM21), FixedToFt(mat->eM12), FixedToFt(mat->eM22)};
        FT_Outline_Transform(&outline, &m);
    }
    PixelBox box;
    // Measured after the transform, so the box fits the turned outline. The metrics are stored
    // before the format is handled, so a size query fills them too.
    const GLYPHMETRICS metrics = MetricsOf(outline, font.Advance(glyph), mat, &box);
    *gm = metrics;
    if (kind == GGO_METRICS) return 1;
    if (IsBlank(outline)) return 0;

    if (kind == GGO_NATIVE) {
        const std::vector<uint8_t> records = fontoutline::EncodeNative(outline);
        if (records.empty()) return 0;
        const DWORD need = DWORD(records.size());
        if (!buffer || cb == 0) return need;
        if (cb < need) return GDI_ERROR;
        std::memcpy(buffer, records.data(), need);
        return need;
    }

    // A damaged font's glyph can reach far past its em; rendering such a box takes minutes.
    const int64_t maxSide = kMaxGlyphEms * std::max<int64_t>(font.ft->size->metrics.y_ppem, 1);
    if (box.Width() > maxSide || box.Height() > maxSide) return GDI_ERROR;
    // Rows are padded to 32 bits: a width of 33 pixels takes 8 bytes.
    const int64_t pitch = (int64_t(box.Width()) + 31) / 32 * 4;
    const int64_t need = pitch * box.Height();
    if (need > INT_MAX) return GDI_ERROR;
    if (!buffer || cb == 0) return DWORD(need);
    if (cb < need) return GDI_ERROR;
    // Rendering sets only the covered pixels, so the others must be cleared first.
    std::memset(buffer, 0, size_t(need));
    RenderMono(outline, box, int(pitch), static_cast<uint8_t*>(buffer));
    return DWORD(need);
}

TextMask RenderTextMask(const FontInstance& font, const char* gbk, int count, const int* dx) {
    TextMask mask;
    if (!gbk || count <= 0) return mask;
    std::lock_guard lock(font.mutex);
    const UINT cp = font.CodePage();

    struct Placed {
        FT_UInt glyph;
        int pen;
    };
    std::vector<Placed> placed;
    int64_t pen = 0;
    for (int i = 0; i < count;) {
        const fontcp::DecodedChar c = fontcp::DecodeNext(cp, gbk + i, count - i);
        const FT_UInt glyph = font.GlyphOfText(c, gbk + i);
        // Kept to half the int range to leave room for the glyph's own offset, added in pass 1.
        placed.push_back({glyph, int(std::clamp<int64_t>(pen, INT_MIN / 2, INT_MAX / 2))});
        // Spacing is given per byte. With dx of 8, 8, 6 for a pair and a single byte, the pen
        // moves 16 and then 6. Reading dx[i + 1] stays in range because a length of 2 is reported
        // only when both bytes remain.
        int64_t step = dx ? int64_t(dx[i]) + (c.bytes == 2 ? dx[i + 1] : 0) : font.Advance(glyph);
        pen += step;
        i += c.bytes;
    }
    // Set before the early returns below, so text with nothing to draw still reports its pen
    // movement.
    mask.advance = int(std::clamp<int64_t>(pen, INT_MIN, INT_MAX));

    // Pass 1: the boxes, in cell coordinates (y down, baseline at the ascent).
    const int baseline = font.tm.tmAscent;
    const int64_t maxSide = kMaxGlyphEms * std::max<int64_t>(font.ft->size->metrics.y_ppem, 1);
    struct Box {
        int left, top, width, height;
    };
    // A box left at zero width marks a glyph that pass 2 must skip.
    std::vector<Box> boxes(placed.size(), Box{0, 0, 0, 0});
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (size_t k = 0; k < placed.size(); ++k) {
        if (!font.LoadOutline(placed[k].glyph) || IsBlank(font.ft->glyph->outline)) continue;
        const PixelBox b = BoxOf(font.ft->glyph->outline);
        if (b.Width() <= 0 || b.Height() <= 0) continue;
        // A damaged font can place outline points far outside any cell; such a glyph is left
        // out instead of sizing the mask to it.
        if (b.Width() > maxSide || b.Height() > maxSide) continue;
        // Flips y from up to down: with the baseline at 13, a glyph whose top is 10 above it
        // starts at row 3.
        boxes[k] = Box{placed[k].pen + b.x0, baseline - b.y1, b.Width(), b.Height()};
        left = std::min<int64_t>(left, boxes[k].left);
        top = std::min<int64_t>(top, boxes[k].top);
        right = std::max<int64_t>(right, int64_t(boxes[k].left) + boxes[k].width);
        bottom = std::max<int64_t>(bottom, int64_t(boxes[k].top) + boxes[k].height);
    }
    // If no glyph gave a box, the starting limits are still crossed and the mask stays empty.
    if (left >= right || top >= bottom) return mask;
    const int64_t area = (right - left) * (bottom - top);
    if (right - left > INT_MAX || bottom - top > INT_MAX || area > kMaxMaskPixels) return mask;
    mask.left = int(left);
    mask.top = int(top);
    mask.width = int(right - left);
    mask.height = int(bottom - top);
    mask.bits.assign(size_t(area), 0);

    // Pass 2: each glyph rendered and merged into the mask.
    std::vector<uint8_t> scratch;
    for (size_t k = 0; k < placed.size(); ++k) {
        // Loaded again because the slot holds one glyph at a time; the same glyph gives the same
        // box as in pass 1.
        if (boxes[k].width == 0 || !font.LoadOutline(placed[k].glyph)) continue;
        FT_Outline& outline = font.ft->glyph->outline;
        const PixelBox b = BoxOf(outline);
        const int pitch = (b.Width() + 31) / 32 * 4;
        scratch.assign(size_t(pitch) * size_t(b.Height()), 0);
        RenderMono(outline, b, pitch, scratch.data());
        // Neither offset is negative, since the mask's corner is the smallest left and top of the
        // boxes kept.
        const int ox = boxes[k].left - mask.left, oy = boxes[k].top - mask.top;
        for (int y = 0; y < b.Height(); ++y) {
            const uint8_t* row = scratch.data() + size_t(y) * size_t(pitch);
            uint8_t* dst = mask.bits.data() + size_t(oy + y) * size_t(mask.width) + size_t(ox);
            // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1. Pixels are only
            // ever set, so overlapping glyphs do not erase each other.
            for (int x = 0; x < b.Width(); ++x)
                if (row[x >> 3] & (0x80 >> (x & 7))) dst[x] = 1;
        }
    }
    return mask;
}

} // namespace gdi
