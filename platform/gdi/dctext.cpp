// CDC text: output through the font engine's monochrome masks, extents, metrics and the glyph
// queries, all on the selected font.
#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gdi/gdistate.h"

using namespace gdi;
using raster::Pixel;

namespace {

// Gives an empty pointer when no font is selected, so callers test the result before use. The
// shared_ptr they hold keeps the instance alive until their call ends.
std::shared_ptr<FontInstance> FontOf(const DcState& s) {
    if (s.a.font) return s.a.font->Instance();
    return nullptr;
}

// A negative count means the text is zero-terminated and gets measured: "abc" with -1 gives 3.
// Null text counts as empty whatever count says, and a count of zero or more is returned as it
// stands.
int TextLength(LPCTSTR text, int count) {
    if (!text) return 0;
    return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

} // namespace

// The length is settled here because ExtTextOut takes an unsigned count and has no "measure it"
// value; a -1 passed on directly would turn into a huge length.
BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    return ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(TextLength(text, count)), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
}

// The reference point is placed by the text alignment; OPAQUE fills the text cell with the
// background colour, ETO_OPAQUE the rectangle. Text pixels are copied in the text colour.
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx) {
    if (!m_state) return FALSE;
    DcState& s = *m_state;
    // Null text is treated as empty, which still lets a call with ETO_OPAQUE fill its rectangle.
    // That case needs no font, so the check below fails only when there are characters to draw.
    if (!text) count = 0;
    auto font = FontOf(s);
    if (!font && count > 0) return FALSE;
    const UINT align = s.a.textAlign;
    const bool updateCP = (align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position, which is kept in logical units.
    const POINT refLogical = updateCP ? s.a.pos : POINT{x, y};
    const POINT ref = s.ToDevice(refLogical.x, refLogical.y);

    // Zero-initialised so that, without a font, the vertical alignment below shifts by nothing.
    TEXTMETRICA tm{};
    TextMask mask;
    if (font) GetFontTextMetrics(*font, tm);
    if (font && count > 0) mask = RenderTextMask(*font, text, static_cast<int>(count), dx);
    // Positions are worked out in 64 bits: spacing from the caller may sum to any int.
    const int64_t advance = mask.advance;
    int64_t left = ref.x, top = ref.y;
    // TA_CENTER shares a bit with TA_RIGHT, so it is compared as a whole and tested first; a plain
    // bit test would take right-aligned text for centred. With ref.x 100 and advance 41, centred
    // text starts at 80 and right-aligned text at 59.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= advance / 2;
    else if (align & TA_RIGHT)
        left -= advance;
    // TA_BASELINE contains the TA_BOTTOM bit, hence the same full comparison first. With ref.y 50,
    // ascent 12 and height 16, the cell top is 38 for baseline and 34 for bottom.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= tm.tmAscent;
    else if (align & TA_BOTTOM)
        top -= tm.tmHeight;

    // The position moves before the target is prepared, so it advances even when nothing can be
    // drawn. From device x 100 with advance 30 it goes to 130 for left-aligned text and 70 for
    // right-aligned; centred text leaves it alone. The step is taken in device units and converted
    // back, and only x is stored.
    if (updateCP) {
        int64_t nx = ref.x;
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) {
            nx -= advance;
        } else {
            nx += advance;
        }
        s.a.pos.x = s.ToLogical(nx, ref.y).x;
    }

    raster::Target t;
    // Having no surface to draw on still counts as success.
    if (!s.Prepare(t)) return TRUE;
    const raster::Box rectDev =
        rect ? s.ToDeviceBox(rect->left, rect->top, rect->right, rect->bottom) : raster::Box{};
    // ETO_CLIPPED: a narrower clip for the text and its cell.
    raster::Clip narrowed;
    // A copy, so that the narrower clip applies to the text and its cell while t keeps the full
    // clip for the ETO_OPAQUE fill. tt.clip may point at the local narrowed, which therefore has
    // to be declared outside the if block and outlive the drawing.
    raster::Target tt = t;
    if (rect && (options & ETO_CLIPPED)) {
        narrowed.Set(s.Visible() & QRegion(rectDev.x0, rectDev.y0, std::max(0, rectDev.x1 - rectDev.x0),
                                           std::max(0, rectDev.y1 - rectDev.y0)));
        if (narrowed.Empty()) {
            if (options & ETO_OPAQUE)
                raster::FillBox(t, rectDev, raster::SolidFill(s.DevicePixel(s.a.bkColor)), R2_COPYPEN);
            return TRUE;
        }
        tt.clip = &narrowed;
    }
    const Pixel bk = s.DevicePixel(s.a.bkColor), fg = s.DevicePixel(s.a.textColor);
    // The rectangle is filled before the count test, so an empty string with ETO_OPAQUE works as a
    // plain rectangle fill. It also has to come before the glyphs, or it would cover them.
    if (rect && (options & ETO_OPAQUE)) raster::FillBox(t, rectDev, raster::SolidFill(bk), R2_COPYPEN);
    if (count == 0) return TRUE;
    // Far off the surface nothing shows; this also keeps the sums below within int.
    const int64_t lim = kCoordLimit;
    // The mask has its own offset from the cell corner, so the ink origin is kept apart from left
    // and top, which still describe the background cell.
    const int64_t ox = left + mask.left, oy = top + mask.top;
    auto far = [&](int64_t v) { return v < -lim || v > lim; };
    if (far(ox) || far(oy) || far(advance)) return TRUE;
    if (s.a.bkMode == OPAQUE) {
        // The cell, cut to a range the clip can take.
        auto cut = [](int64_t v) {
            return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
        };
        // Caller spacing can make the advance negative, so the edges are sorted: left 100 with
        // advance -30 gives a cell from 70 to 100.
        const int l = cut(std::min(left, left + advance)), r = cut(std::max(left, left + advance));
        raster::FillBox(tt, raster::Box{l, cut(top), r, cut(top + tm.tmHeight)}, raster::SolidFill(bk),
                        R2_COPYPEN);
    }
    const raster::Fill ink = raster::SolidFill(fg);
    // The mask holds one byte per pixel in rows of mask.width bytes, and any nonzero byte is ink.
    // Each run of ink becomes one span with an exclusive end: a row 0 1 1 0 1 with ox 10 fills 11
    // to 13 and 14 to 15.
    for (int j = 0; j < mask.height; ++j) {
        const uint8_t* row = mask.bits.data() + static_cast<size_t>(j) * static_cast<size_t>(mask.width);
        const int py = int(oy) + j;
        int i = 0;
        while (i < mask.width) {
            while (i < mask.width && !row[i])
                ++i;
            const int a = i;
            while (i < mask.width && row[i])
                ++i;
            if (i > a) raster::FillSpan(tt, py, int(ox) + a, int(ox) + i, ink, R2_COPYPEN);
        }
    }
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx) {
    return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
}

namespace {

// DrawText's line splitting: explicit breaks, and with DT_WORDBREAK breaks at blanks or
// before a double-byte character so that each line fits the width.
std::vector<std::string> SplitLines(const CDC& dc, const std::string& text, UINT format, int width) {
    std::vector<std::string> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        std::string cur;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                paragraphs.push_back(cur);
                cur.clear();
                // A CR LF pair is one break, so the LF is skipped; "a\r\nb" gives two paragraphs,
                // whereas "a\n\nb" gives three with an empty one between.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                continue;
            }
            cur += c;
            // A byte of 0x80 or above takes the next byte along with it, so the second half of a
            // double-byte character is never examined as a line break.
            if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < text.size()) cur += text[++i];
        }
        paragraphs.push_back(cur);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) {
        size_t start = 0;
        while (true) {
            const std::string rest = p.substr(start);
            if (dc.GetTextExtent(rest.data(), static_cast<int>(rest.size())).cx <= width || rest.empty()) {
                lines.push_back(rest);
                break;
            }
            // The longest prefix that fits and ends at a break opportunity.
            size_t best = 0, i = 0;
            while (i < rest.size()) {
                const size_t len =
                    (static_cast<unsigned char>(rest[i]) >= 0x80 && i + 1 < rest.size()) ? 2 : 1;
                const bool breakBefore = rest[i] == ' ' || len == 2;
                // The i > 0 condition keeps an empty prefix from counting as a break. For "aa bb
                // cc" where only "aa bb" fits, best becomes 2, then 5. Measuring stops at the
                // first prefix that is too wide.
                if (breakBefore && i > 0) {
                    if (dc.GetTextExtent(rest.data(), static_cast<int>(i)).cx <= width)
                        best = i;
                    else
                        break;
                }
                i += len;
            }
            if (best == 0) {
                // Nothing fits: keep one word (or character) on the line.
                size_t e = 1;
                while (e < rest.size() && rest[e] != ' ')
                    e++;
                best = e;
            }
            // best is at least 1 here, so start moves forward on each round and the loop ends.
            lines.push_back(rest.substr(0, best));
            start += best;
            // Blanks at the break are dropped, so the next line starts with a visible character.
            // If only blanks were left, the paragraph ends without an extra empty line.
            while (start < p.size() && p[start] == ' ')
                ++start;
            if (start >= p.size()) break;
        }
    }
    return lines;
}

// Builds a new string, leaving the caller's text untouched. A single '&' is dropped and a doubled
// one becomes a literal: "&File" gives "File" and "A&&B" gives "A&B". A zero byte ends the text
// even when count reaches further.
std::string StripPrefixes(const char* text, int count, UINT format) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        if (c == 0) break;
        if (!(format & DT_NOPREFIX) && c == '&') {
            if (i + 1 < count && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            out.append(8 - out.size() % 8, ' ');
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

// Prefixes are stripped first, then the text is split and measured, and only then is the rectangle
// resized or the text drawn, so measuring and drawing share the same lines and widths.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    if (!m_state || !text || !rect) return 0;
    const int n = TextLength(text, count);
    TEXTMETRICA tm{};
    if (!GetTextMetrics(&tm)) return 0;
    // Sums of coordinates, heights and line counts are taken in 64 bits and saturated.
    auto fit = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t lineH = int64_t(tm.tmHeight) + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const std::string clean = StripPrefixes(text, n, format);
    const int64_t width = int64_t(rect->right) - rect->left;
    const std::vector<std::string> lines = SplitLines(*this, clean, format, fit(width));
    const int64_t total = lineH * int64_t(lines.size());
    int maxW = 0;
    std::vector<int> widths;
    for (const std::string& l : lines) {
        widths.push_back(GetTextExtent(l.data(), static_cast<int>(l.size())).cx);
        maxW = std::max(maxW, widths.back());
    }
    if (format & DT_CALCRECT) {
        // Wrapped text keeps the caller's width, because the lines were broken to fit it;
        // otherwise the right edge moves to the widest line. Nothing is drawn in this mode.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
            rect->right = fit(int64_t(rect->left) + maxW);
        rect->bottom = fit(int64_t(rect->top) + total);
        return fit(total);
    }
    int64_t top = rect->top;
    // Vertical placement needs a single line; otherwise text starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (int64_t(rect->bottom) - rect->top - lineH) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineH;
    }
    // The lines are placed by explicit top-left coordinates, so the caller's alignment is set
    // aside. This also clears TA_UPDATECP, which would make ExtTextOut ignore those coordinates.
    // The old value must be restored before returning.
    const UINT oldAlign = SetTextAlign(TA_LEFT | TA_TOP);
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (size_t i = 0; i < lines.size(); ++i) {
        int64_t x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = int64_t(rect->right) - widths[i];
        ExtTextOut(fit(x), fit(top + int64_t(i) * lineH), options, rect, lines[i].data(),
                   static_cast<UINT>(lines[i].size()), nullptr);
    }
    SetTextAlign(oldAlign);
    // For a line placed in the middle or at the bottom, the result is the distance from the
    // rectangle's top to the text's bottom. With top 10, bottom 50 and line height 20, DT_VCENTER
    // starts at 20 and returns 30.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return fit(top + total - rect->top);
    return fit(total);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

// Failure cannot be told apart from empty text here: without a font the size stays 0 by 0. Use
// GetTextExtentPoint32 where the difference matters.
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    SIZE s{0, 0};
    GetTextExtentPoint32(text, count, &s);
    return CSize(s);
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR text, int count) const {
    return GetTextExtent(text, count);
}

CSize CDC::GetOutputTextExtent(const CString& text) const {
    return GetTextExtent(text);
}

// On failure the caller's size is left as it was. Null text is measured as an empty string.
BOOL CDC::GetTextExtentPoint32(LPCTSTR text, int count, LPSIZE size) const {
    if (!m_state || !size) return FALSE;
    auto font = FontOf(*m_state);
    if (!font) return FALSE;
    *size = GetFontTextExtent(*font, text ? text : "", TextLength(text, count));
    return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
    if (!m_state || !metrics) return FALSE;
    auto font = FontOf(*m_state);
    if (!font) return FALSE;
    GetFontTextMetrics(*font, *metrics);
    return TRUE;
}

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC metrics) const {
    return GetTextMetrics(metrics);
}

BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT widths) const {
    if (!m_state) return FALSE;
    auto font = FontOf(*m_state);
    return font ? GetFontCharWidths(*font, first, last, widths) : FALSE;
}

BOOL CDC::GetCharABCWidths(UINT first, UINT last, LPABC widths) const {
    if (!m_state) return FALSE;
    auto font = FontOf(*m_state);
    return font ? GetFontCharABCWidths(*font, first, last, widths) : FALSE;
}

// Without a state or font the answer is GDI_ERROR rather than 0, so failure stays distinct from a
// zero result.
DWORD CDC::GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize, LPVOID buffer,
                           const MAT2* matrix) const {
    if (!m_state) return GDI_ERROR;
    auto font = FontOf(*m_state);
    return font ? GetFontGlyphOutline(*font, ch, format, metrics, bufferSize, buffer, matrix) : GDI_ERROR;
}

DWORD CDC::GetFontLanguageInfo() const {
    if (!m_state) return GCP_ERROR;
    auto font = FontOf(*m_state);
    return font ? GetFontLanguageInfoOf(*font) : GCP_ERROR;
}

DWORD CDC::GetCharacterPlacement(LPCTSTR text, int count, int maxExtent, LPGCP_RESULTS results,
                                 DWORD flags) const {
    if (!m_state || !text || !results) return 0;
    auto font = FontOf(*m_state);
    return font ? GetFontCharacterPlacement(*font, text, TextLength(text, count), maxExtent, results, flags)
                : 0;
}

// With a null buffer the result is the size needed, including the terminator; otherwise it is the
// number of characters copied, without it. For "Arial", a null buffer gives 6, while count 4
// stores "Ari" and returns 3.
int CDC::GetTextFace(int count, LPTSTR faceName) const {
    if (!m_state || !m_state->a.font) return 0;
    const char* face = m_state->a.font->lf.lfFaceName;
    // The length is bounded because a name that fills the whole array has no terminator.
    const int len = static_cast<int>(strnlen(face, LF_FACESIZE));
    if (!faceName) return len + 1;
    if (count <= 0) return 0;
    const int n = std::min(len, count - 1);
    std::memcpy(faceName, face, static_cast<size_t>(n));
    faceName[n] = 0;
    return n;
}

int CDC::GetTextFace(CString& faceName) const {
    // One byte more than the name field, so the longest name fits with its terminator. The zero
    // fill makes the result an empty string when no font is selected.
    char buf[LF_FACESIZE + 1] = {};
    const int n = GetTextFace(LF_FACESIZE + 1, buf);
    faceName = buf;
    return n;
}

// ---- Free functions ----

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    // The free functions forward to the CDC members of the same name, and the value handed to
    // WithDC matches what that member returns on failure.
    return WithDC(dc, FALSE, [&](CDC& d) { return d.TextOut(x, y, text, count); });
}
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.ExtTextOut(x, y, options, rect, text, count, dx); });
}
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    return WithDC(dc, 0, [&](CDC& d) { return d.DrawText(text, count, rect, format); });
}
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.GetTextExtentPoint32(text, count, size); });
}
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.GetTextMetrics(metrics); });
}
BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.GetCharWidth(first, last, widths); });
}
BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, LPABC widths) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.GetCharABCWidths(first, last, widths); });
}
DWORD GetGlyphOutline(HDC dc, UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize, LPVOID buffer,
                      const MAT2* matrix) {
    // The cast gives this value the same DWORD type that the lambda returns.
    return WithDC(dc, DWORD(GDI_ERROR),
                  [&](CDC& d) { return d.GetGlyphOutline(ch, format, metrics, bufferSize, buffer, matrix); });
}
DWORD GetFontLanguageInfo(HDC dc) {
    return WithDC(dc, DWORD(GCP_ERROR), [&](CDC& d) { return d.GetFontLanguageInfo(); });
}
DWORD GetCharacterPlacement(HDC dc, LPCSTR text, int count, int maxExtent, LPGCP_RESULTS results,
                            DWORD flags) {
    return WithDC(dc, DWORD(0),
                  [&](CDC& d) { return d.GetCharacterPlacement(text, count, maxExtent, results, flags); });
}
int GetTextFace(HDC dc, int count, LPSTR faceName) {
    return WithDC(dc, 0, [&](CDC& d) { return d.GetTextFace(count, faceName); });
}
