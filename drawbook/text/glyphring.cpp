// The glyph operations of the font table: outlines of one character in page units from
// TrueType fonts, HX and KZ6 files, placed by the character's attributes, and their drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawbook/model/language.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/codepage.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/glyphoutline.h"

namespace {

// What the key of a glyph is: a two-byte character, a single byte or a glyph index. It picks the
// outline call in TrueTypeGlyph and the ring builder in DrawOne; GetArabRing places its glyphs as
// kSingle.
enum GlyphKind { kDouble = 0, kSingle = 1, kGlyph = 2 };

constexpr int kCutOutParaSize = 164;
constexpr int kColourFilterAt = 76;

// Character set 1 is DEFAULT_CHARSET; the 0 left by memset would mean ANSI_CHARSET.
tagLANGUAGEINFO Cleared() {
    tagLANGUAGEINFO l;
    std::memset(&l, 0, sizeof l);
    l.charSet = 1;
    return l;
}

int ValidIndex(int index, int count) {
    return index >= 0 && index < count ? index : 0;
}

// Restores the thread's code page on every path.
struct LocaleSwitch {
    LCID old = 0;
    bool on = false;
    explicit LocaleSwitch(int langId) {
        if (langId == 0) return;
        old = GetThreadLocale();
        // 0x400 adds the default sublanguage to a primary language number: 0x12 becomes 0x412. The
        // old locale is restored only when this switch succeeded.
        on = SetThreadLocale(LCID(langId) | 0x400) != 0;
    }
    ~LocaleSwitch() {
        if (on) SetThreadLocale(old);
    }
};

} // namespace

// Keeps one GDI font for reuse. The old font is dropped before the new one is made, and face and
// character set are recorded only after success, so a failure leaves m_gdiFont empty and the next
// call tries again.
bool CFontMetricCollect::SelectGdiFont(const tagFontMetric& font, bool doubleByte) {
    const CString face(std::string(font.name, strnlen(font.name, 30)).c_str());
    if (m_gdiFont && m_gdiFace == face && m_gdiCharSet == font.charSet) return true;
    m_gdiFont.reset();
    auto f = std::make_unique<CFont>();
    BOOL ok;
    if (doubleByte) {
        const int h = font.langId ? font.cellHeight : FONT_CELL_HEIGHT;
        const int w = font.langId ? font.cellWidth : 0;
        ok = f->CreateFont(h, w, 0, 0, FW_NORMAL, 0, 0, 0, BYTE(font.charSet), OUT_TT_PRECIS, CLIP_TT_ALWAYS,
                           PROOF_QUALITY, DEFAULT_PITCH, face.GetString());
    } else {
        LOGFONT lf{};
        lf.lfHeight = FONT_CELL_HEIGHT;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = BYTE(font.charSet);
        lf.lfOutPrecision = OUT_TT_PRECIS;
        lf.lfQuality = PROOF_QUALITY;
        lf.lfPitchAndFamily = DEFAULT_PITCH;
        std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
        ok = f->CreateFontIndirect(&lf);
        if (!ok) AfxMessageBox("\nCreate Font Fail.");
    }
    if (!ok) return false;
    m_gdiFont = std::move(f);
    m_gdiFace = face;
    m_gdiCharSet = font.charSet;
    return true;
}

// Leaves the outline bytes in m_buffer, where the next glyph call overwrites them, so the caller
// must decode them at once. On a miss the outline is asked for twice, first for its size and then
// for its data; only a positive length is cached, so a glyph that failed is tried again each time.
int CFontMetricCollect::TrueTypeGlyph(CDC* dc, int fontIndex, int keyFont, unsigned key, int kind,
                                      const unsigned char* text, unsigned glyph) {
    const int hit = m_cache.FindGlyph(keyFont, int(key));
    if (hit >= 0) {
        const GlyphCacheEntry entry = m_cache.GetGlyphEntry(hit);
        GrowBuffer(entry.length);
        return m_cache.ReadGlyphData(entry, m_buffer.data(), entry.length);
    }
    const tagFontMetric font = m_fonts.GetAt(fontIndex);
    LocaleSwitch locale(font.langId);
    const bool haveFont = SelectGdiFont(font, kind == kDouble);
    CDC memory;
    CDC* target = dc;
    if (kind == kDouble || !target) {
        memory.CreateCompatibleDC(nullptr);
        target = &memory;
    }
    CFont* old = haveFont ? target->SelectObject(m_gdiFont.get()) : nullptr;
    int size;
    if (kind == kDouble)
        size = GetTTFTextBorder(nullptr, 0, target, text, 2);
    else if (kind == kSingle)
        size = GetEnglishTTFTextBorder(nullptr, 0, target, reinterpret_cast<const char*>(text), 1);
    else
        size = GetArabTTFTextBorder(nullptr, 0, target, glyph, 1);
    int length = 0;
    if (size != 0) {
        size = std::abs(size);
        GrowBuffer(size);
        if (kind == kDouble)
            length = GetTTFTextBorder(m_buffer.data(), unsigned(size), target, text, 2);
        else if (kind == kSingle)
            length = GetEnglishTTFTextBorder(m_buffer.data(), unsigned(size), target,
                                             reinterpret_cast<const char*>(text), 1);
        else
            length = GetArabTTFTextBorder(m_buffer.data(), unsigned(size), target, glyph, 1);
        if (length > 0)
            m_cache.AddGlyph(keyFont, int(key), m_buffer.data(), length);
        else
            length = 0;
    }
    // The caller's context must not keep m_gdiFont selected, since SelectGdiFont may destroy it on
    // the next change of face.
    if (old) target->SelectObject(old);
    return length;
}

// Works like TrueTypeGlyph for KZ6 records. The font file stays open between calls and is reopened
// only when the path differs, so a run of glyphs from one font opens it once.
int CFontMetricCollect::Kz6Glyph(int fontIndex, int keyFont, unsigned code) {
    const int hit = m_cache.FindGlyph(keyFont, int(code));
    if (hit >= 0) {
        const GlyphCacheEntry entry = m_cache.GetGlyphEntry(hit);
        GrowBuffer(entry.length);
        return m_cache.ReadGlyphData(entry, m_buffer.data(), entry.length);
    }
    const tagFontMetric& font = m_fonts.ElementAt(fontIndex);
    const CString path =
        FolderFile(font.kind, std::string(font.fileName, strnlen(font.fileName, 13)).c_str());
    if (!m_kz6Open || std::strcmp(m_kz6Path.GetString(), path.GetString()) != 0) {
        CloseFontFile();
        if (!OpenKZ6FontFile(path, m_kz6File, m_kz6Value)) return 0;
        m_kz6Open = 1;
        m_kz6Path = path;
    }
    // size goes in as the room in m_buffer and comes back as the record's length. When the buffer
    // is too small, say 1000 bytes for a record of 1400, the read fails with size at 1400, the
    // buffer grows and the read is repeated.
    int size = m_bufferSize;
    int r = ReadKZ6Font(m_buffer.data(), size, m_kz6File, m_kz6Value, WORD(code));
    if (!r && size > 0) {
        GrowBuffer(size);
        size = m_bufferSize;
        r = ReadKZ6Font(m_buffer.data(), size, m_kz6File, m_kz6Value, WORD(code));
    }
    if (!r || size <= 0) return 0;
    m_cache.AddGlyph(keyFont, int(code), m_buffer.data(), size);
    return size;
}

// Turns an outline in font units into page units about a cell at the origin; the ring builders
// then move it to its place. The order matters: cell placement reads the outline's own box, so it
// comes before the frame is added, and the frame goes in before slant, scale and rotation so that
// it follows the glyph through all of them.
void CFontMetricCollect::Place(CRingArray& out, EDITINFO* e, const tagFontMetric& font, int kind, double w,
                               unsigned boxCode, bool mirrorInCell) {
    const double H = font.height, F = font.fullWidth;
    double sx, sy;
    // Double-byte cells scale by their own width, single bytes by the font height, so that
    // advances keep their proportions: with width 10 and height 512, an advance of 256 becomes 5.
    // The fixed scales apply when the metrics are zero.
    if (kind == kDouble) {
        sx = H > 0 && F > 0 ? e->width / F : 0.1;
        sy = H > 0 ? e->height / H : 0.1;
    } else {
        sx = H > 0 ? e->width / H : 0.2;
        sy = H > 0 ? e->height / H : 0.2;
    }
    // 2: the glyph's place in its cell.
    if (out.GetRingNumbers() > 0) {
        const CDRect b = out.GetOutRect();
        if (kind == kDouble) {
            // Mirrors the position, not the shape: in a cell 500 wide, an outline from 50 to 150
            // moves by 300 to lie from 350 to 450.
            if (mirrorInCell) out.MoveGraph(F - b.right - b.left, 0, 0);
        } else if (b.right - w > 0.00001) {
            // An outline that passes its advance is pulled back: a right edge of 320 with an
            // advance of 300 moves it by -20.
            out.MoveGraph(w - b.right, 0, 0);
        }
    }
    const double cellWidth = kind == kDouble ? F : w;
    // 3: the border frame.
    if (e->border > -9999.99999) {
        // The border is in page units and the outline still in font units. Dividing by the larger
        // scale keeps the margin from exceeding the border on either axis: 2 with scales 0.02 and
        // 0.04 gives 50, hence margins of 1 and 2 on the page.
        const double grow = e->border / std::max(sx, sy);
        out.Add(CDRect(-grow, -grow, std::max(cellWidth, 0.0) + grow, H + grow), nullptr);
    }
    if (std::fabs(e->slant) > 0.00001) out.Slop(e->slant);
    out.ChangeCor(CDPoint(0, 0), 1, sx, sy);
    // 6 and 7: the box without and with the rotation.
    CDPoint zero(0, 0);
    const double rotation = e->rotate;
    e->rotate = 0;
    const CDRect plain = kind == kDouble ? GetChineseOutRect(e, boxCode, zero, nullptr)
                                         : GetEnglishOutRect(e, (unsigned char)boxCode, zero, nullptr);
    e->rotate = rotation;
    if (std::fabs(rotation) > 0.00001) {
        // The box's centre is moved to the origin for the turn and back afterwards: a box from (0,
        // 0) to (10, 20) turns about (5, 10).
        const double cx = (plain.left + plain.right) / 2, cy = (plain.top + plain.bottom) / 2;
        out.MoveGraph(-cx, -cy, 0);
        out.Rotate(rotation);
        out.MoveGraph(cx, cy, 0);
    }
}

// Tries the chosen font and then record 0, and places the outline with the metrics of whichever
// font supplied it. The matrix is applied to out but not to the returned box.
CDRect CFontMetricCollect::GetChineseRing(CDC* dc, CRingArray& out, EDITINFO* e, unsigned code,
                                          CDPoint& origin, int horizontal, CMatric* matrix) {
    out.RemoveAll();
    // A code without its top bit is a folded one: 0x30A1 is read as 0xB0A1. It takes its font from
    // slot 2, unless the font of slot 0 has a character set above 1, when slot 0 serves.
    const bool folded = !(code & 0x8000);
    code = (code | 0x8000) & 0xFFFF;
    int slot = 0;
    if (folded) {
        const int i0 = ValidIndex(e->font[0], GetSize());
        slot = m_fonts.ElementAt(i0).charSet > 1 ? 0 : 2;
    }
    // Written back to e, so the caller's record itself changes from -1 to 0.
    if (e->font[0] == -1) e->font[0] = 0;
    int index = ValidIndex(e->font[slot], GetSize());
    if (m_fonts.ElementAt(index).kind != 0 && m_fonts.ElementAt(index).fileKind == 2) index = 0;
    int keyFont = index;
    const unsigned char text[2] = {(unsigned char)(code >> 8), (unsigned char)(code & 0xFF)};
    tagFontMetric font = m_fonts.GetAt(index);
    while (font.kind != 0) {
        const CString file(std::string(font.fileName, strnlen(font.fileName, 13)).c_str());
        bool ok = false;
        WORD w1 = 0, w2 = 0;
        if (font.fileKind == 1) {
            if ((text[0] == 0xA1 || text[0] == 0xA3) && !IsForbidHead(code) && !IsForbidTail(code)) {
                tagLANGUAGEINFO l = Cleared();
                const int p =
                    GetFontIndex(std::string(font.puncName, strnlen(font.puncName, 30)).c_str(), -1, l);
                if (p > 0 && m_fonts.ElementAt(p).kind == -1) {
                    const tagFontMetric punc = m_fonts.GetAt(p);
                    CString path;
                    CombinePathFileName(path, m_puncFolder,
                                        std::string(punc.fileName, strnlen(punc.fileName, 13)).c_str());
                    // Both rows share one numbering: 0xA1A1 gives 0, and 0xA3A1 gives 0xA1 - 0x43
                    // = 94, the place after the 94 codes of the first row.
                    const unsigned s = text[0] == 0xA1 ? text[1] - 0xA1u : text[1] - 0x43u;
                    if (GetHXPSSymbol(out, path, s, 1, w1, w2) > 0) {
                        ok = true;
                        // The punctuation font's height and width now drive Place; its kind of -1
                        // also keeps the TrueType step below from running.
                        font = punc;
                    }
                }
            } else {
                ok = GetHXPSWord(out, FolderFile(font.kind, file.GetString()), WORD(code), w1, w2) > 0;
            }
        } else if (font.fileKind == 4) {
            ok = GetHXKRWord(out, FolderFile(font.kind, file.GetString()), WORD(code), w1, w2) > 0;
        } else if (font.fileKind == 3) {
            const int length = Kz6Glyph(index, keyFont, code);
            if (length > 0) {
                ReadPS6Word(out, m_buffer.data(), length);
                ok = true;
            }
        } else {
            break; // no glyph source: an empty outline
        }
        if (ok) break;
        // Record 0 next; when that is the font that failed, the outline stays empty.
        out.RemoveAll();
        if (index == 0 && keyFont == 0) break;
        index = keyFont = 0;
        font = m_fonts.GetAt(0);
    }
    // The point handed over is the baseline within the cell: a height of 512 and a descent of 108
    // put it at 404. A length of 0 leaves the outline empty, but Place can still add a frame.
    if (font.kind == 0) {
        const int length = TrueTypeGlyph(dc, index, keyFont, code, kDouble, text, 0);
        if (length > 0)
            GetTrueType(out, tagPOINT{0, font.height - font.descent}, unsigned(length), m_buffer.data());
    }
    // In a vertical column the symbols of rows 0xA1 and 0xA3 that stay upright take the mirrored
    // place in their cell.
    const bool vertical = horizontal == 0;
    const bool symbolRow = (text[0] == 0xA1 || text[0] == 0xA3) && !IsNeedRotate(code);
    const int turned = vertical && IsNeedRotate(code);
    Place(out, e, font, kDouble, 0.0, code, vertical && symbolRow);
    CDPoint zero(0, 0);
    const CDRect rotated = GetChineseOutRect(e, code, zero, nullptr);
    // Brings the corner of the rotated box to origin: a left of -2 with origin.x at 100 gives 102.
    // A turned character is shifted by its height as well, so a height of 10 gives 112.
    CDPoint offset(origin.x - rotated.left, origin.y - rotated.top);
    if (turned) offset.x += e->height;
    out.ChangeCor(offset, turned ? 0 : 1, 1.0, 1.0);
    if (matrix) out.Change2Dimision(matrix);
    return rotated + origin;
}

CDRect CFontMetricCollect::GetEnglishRing(CDC* dc, CRingArray& out, EDITINFO* e, unsigned char code,
                                          CDPoint& origin, int horizontal, CMatric* matrix) {
    out.RemoveAll();
    if (code == 0) return CDRect(0, 0, 0, 0);
    // The width table starts at byte 32, so lower codes are measured as a blank: 9 uses widths[0],
    // while 65 uses widths[33].
    const unsigned char b = code < 32 ? 32 : code;
    int index = ValidIndex(e->font[1] >= 0 ? e->font[1] : e->font[0], GetSize());
    const tagFontMetric& chosen = m_fonts.ElementAt(index);
    if (chosen.kind != 0 && (chosen.fileKind == 1 || chosen.fileKind == 4)) index = 0;
    int keyFont = index;
    tagFontMetric font = m_fonts.GetAt(index);
    while (font.kind != 0) {
        const CString file(std::string(font.fileName, strnlen(font.fileName, 13)).c_str());
        bool ok = false;
        if (font.fileKind == 2) {
            WORD w1 = 0, w2 = 0;
            if (GetHXPSWord(out, FolderFile(font.kind, file.GetString()), WORD(b), w1, w2) > 0) {
                // Flips the glyph vertically and then shifts it by fullWidth - w1: with w1 at 600
                // and fullWidth at 500 it moves by -100.
                out.ChangeCor(CDPoint(0, 0), 1, 1.0, -1.0);
                out.MoveGraph(0, -(double(w1) - font.fullWidth), 0);
                ok = true;
            }
        } else if (font.fileKind == 3) {
            int k = (e->code >> 8) == 2 ? e->font[2] : e->font[1];
            if (k == -1) k = e->font[0];
            k = ValidIndex(k, GetSize());
            const int length = Kz6Glyph(index, k, e->code);
            if (length > 0) {
                ReadPS6Word(out, m_buffer.data(), length);
                keyFont = k;
                ok = true;
            }
        } else {
            break;
        }
        if (ok) break;
        // Record 0 next; when that is the font that failed, the outline stays empty.
        out.RemoveAll();
        if (index == 0 && keyFont == 0) break;
        index = keyFont = 0;
        font = m_fonts.GetAt(0);
    }
    if (font.kind == 0) {
        const int length = TrueTypeGlyph(dc, index, keyFont, code, kSingle, &code, 0);
        if (length > 0)
            GetTrueType(out, tagPOINT{0, font.height - font.descent}, unsigned(length), m_buffer.data());
    }
    const int turned = horizontal == 0;
    Place(out, e, font, kSingle, font.widths[b - 32], b, false);
    CDPoint zero(0, 0);
    const CDRect rotated = GetEnglishOutRect(e, b, zero, nullptr);
    CDPoint offset(origin.x - rotated.left, origin.y - rotated.top);
    if (turned) offset.x += e->height;
    out.ChangeCor(offset, turned ? 0 : 1, 1.0, 1.0);
    if (matrix) out.Change2Dimision(matrix);
    return out.GetOutRect();
}

// Takes a glyph index rather than a character, so the width table has no entry for it; the advance
// and the box are those of 'W'. Only a TrueType record supplies an outline here.
CDRect CFontMetricCollect::GetArabRing(CDC* dc, CRingArray& out, EDITINFO* e, unsigned glyph, CDPoint& origin,
                                       int horizontal, CMatric* matrix) {
    out.RemoveAll();
    if (glyph == 0) return CDRect(0, 0, 0, 0);
    int index = ValidIndex(e->font[1] >= 0 ? e->font[1] : e->font[0], GetSize());
    if (m_fonts.ElementAt(index).kind != 0 && m_fonts.ElementAt(index).fileKind == 1) index = 0;
    const tagFontMetric font = m_fonts.GetAt(index);
    if (font.kind == 0) {
        const int length = TrueTypeGlyph(dc, index, index, glyph, kGlyph, nullptr, glyph);
        if (length > 0)
            GetTrueType(out, tagPOINT{0, font.height - font.descent}, unsigned(length), m_buffer.data());
    }
    const int turned = horizontal == 0;
    Place(out, e, font, kSingle, font.widths['W' - 32], 'W', false);
    CDPoint zero(0, 0);
    const CDRect rotated = GetEnglishOutRect(e, 'W', zero, nullptr);
    CDPoint offset(origin.x - rotated.left, origin.y - rotated.top);
    if (turned) offset.x += e->height;
    out.ChangeCor(offset, turned ? 0 : 1, 1.0, 1.0);
    if (matrix) out.Change2Dimision(matrix);
    return out.GetOutRect();
}

// Builds the rings and then draws them. The result is 0 only when the colour filter skips the
// character; it is 1 also without an output, where the rings are built but not drawn, and when the
// box misses clip.
int CFontMetricCollect::DrawOne(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, int which,
                                unsigned code, CDPoint& origin, int horizontal, CMatric* matrix, bool knots) {
    if (!knots && output && output->GetDrawStatus() == 2) {
        BYTE para[kCutOutParaSize] = {};
        output->GetCutOutPara(reinterpret_cast<tagCUTOUTPARA*>(para));
        int32_t filter;
        // The filter is read as raw bytes at its offset in the parameter block; a negative value
        // lets every colour through.
        std::memcpy(&filter, para + kColourFilterAt, 4);
        if (filter >= 0 && filter != e->color) return 0;
    }
    CRingArray knotRings;
    // Ordinary drawing reuses m_scratch, so its rings last only until the next call; knots get an
    // array of their own.
    CRingArray& rings = knots ? knotRings : m_scratch;
    rings.RemoveAll();
    CDRect box;
    if (which == kDouble)
        box = GetChineseRing(dc, rings, e, code, origin, horizontal, matrix);
    else if (which == kSingle)
        box = GetEnglishRing(dc, rings, e, (unsigned char)code, origin, horizontal, matrix);
    else
        box = GetArabRing(dc, rings, e, code, origin, horizontal, matrix);
    if (!output) return 1;
    if (knots) {
        rings.DrawKnotRing(dc, output, clip);
        return 1;
    }
    const int status = output->GetDrawStatus();
    if (status == 3 || status == 4) return 1; // the EPS and HPGL text is written by the output's owner
    if (matrix) box *= *matrix;
    CDRect meet;
    if (!meet.IntersectRect(box, clip)) return 1;
    // A box wholly inside the clip is drawn without passing clip on; c is a normalized copy, so
    // the comparisons work whichever way the clip's edges were given.
    CDRect c = clip;
    c.NormalizeRect();
    if (box.left >= c.left && box.right <= c.right && box.top >= c.top && box.bottom <= c.bottom)
        output->DrawQuickRing(dc, rings);
    else
        output->DrawRing(dc, clip, rings);
    return 1;
}

int CFontMetricCollect::DrawChinese(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned code,
                                    CDPoint& origin, int horizontal, CMatric* matrix) {
    return DrawOne(dc, output, clip, e, kDouble, code, origin, horizontal, matrix, false);
}
int CFontMetricCollect::DrawEnglish(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e,
                                    unsigned char code, CDPoint& origin, int horizontal, CMatric* matrix) {
    return DrawOne(dc, output, clip, e, kSingle, code, origin, horizontal, matrix, false);
}
int CFontMetricCollect::DrawArab(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned glyph,
                                 CDPoint& origin, int horizontal, CMatric* matrix) {
    return DrawOne(dc, output, clip, e, kGlyph, glyph, origin, horizontal, matrix, false);
}
// With knots set, DrawOne passes over the colour filter and the box test and draws through
// DrawKnotRing.
int CFontMetricCollect::DrawKnotChinese(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e,
                                        unsigned code, CDPoint& origin, int horizontal, CMatric* matrix) {
    return DrawOne(dc, output, clip, e, kDouble, code, origin, horizontal, matrix, true);
}
int CFontMetricCollect::DrawKnotEnglish(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e,
                                        unsigned char code, CDPoint& origin, int horizontal,
                                        CMatric* matrix) {
    return DrawOne(dc, output, clip, e, kSingle, code, origin, horizontal, matrix, true);
}
int CFontMetricCollect::DrawKnotArab(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned glyph,
                                     CDPoint& origin, int horizontal, CMatric* matrix) {
    return DrawOne(dc, output, clip, e, kGlyph, glyph, origin, horizontal, matrix, true);
}
