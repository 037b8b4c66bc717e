// Reading a glyph of a suite font file onto the page, and writing the page's outlines back as a
// glyph of a KZ6 font file (drawbook/text/kz6font.h holds the layout and the scrambling).
#include <cmath>
#include <cstdlib>

#include "drawbook/model/settings.h"
#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/clipbenchdoc.h"
#include "tools/clipbench/glyphbar.h"

namespace clipbench {

// The lookup takes two steps: record.kind picks an entry of "FONT TYPE", whose first field names
// the section that lists the fonts of that type. In that section PATH gives the folder and the key
// equal to record.name gives the file. A negative or too large record.kind returns early, with
// *kind already 0.
CString FontFilePath(const FONTSTRUCT& record, int* kind) {
    if (kind) *kind = 0;
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    if (record.kind < 0 || record.kind >= values.GetSize()) return CString();
    const CString section = GetStringString(values[record.kind], 0);
    CStringArray fv, fk;
    GetININameString(section, fv, fk);
    CString folder, file;
    bool found = false;
    for (INT_PTR k = 0; k < fk.GetSize() && k < fv.GetSize(); ++k) {
        CString key = fk[k];
        // The loop runs on after the font is found because PATH may stand below it; the last PATH
        // wins, but the first matching font.
        if (key.CompareNoCase("PATH") == 0) folder = fv[k];
        if (!found && key == record.name) {
            file = GetStringString(fv[k], 0);
            if (kind) *kind = GetStringValue(fv[k], 2);
            found = true;
        }
    }
    if (!found || file.IsEmpty()) return CString();
    CString path;
    CombinePathFileName(path, folder, file);
    return path;
}

// One-byte codes start at "!": 0x41 gives 65 - 33 = 32. When the lead byte has its high bit set,
// each lead byte adds 190 slots, and trail bytes from 0x80 move down by one to close the gap at
// 0x7F: 0xB0A1 gives 176 * 190 + 161 - 24478 - 1 = 9122, while 0x817E and 0x8180 give 158 and 159.
int GlyphWriteSlot(WORD code) {
    const int high = code >> 8, low = code & 0xFF;
    if (!(high & 0x80)) return low >= 33 ? low - 33 : -2;
    if (low < 64) return -2;
    return high * 190 + low - 24478 - (low >= 0x80 ? 1 : 0);
}

int ReadGlyph(CClipbenchDoc& doc, const EDITINFO& info) {
    const WORD code = WORD(info.code);
    const bool wide = (code >> 8) != 0;
    int kind = 0;
    const CString path = FontFilePath(info.fonts[wide ? 0 : 1], &kind);
    if (path.IsEmpty()) return 0;
    double width = 0, height = 0;
    CRingArray rings;
    WORD w1 = 0, w2 = 0;
    if (kind == 1 || kind == 4) {
        GetHXPSWord(rings, path, 0xB7B1, w1, w2);
        width = w1, height = w2;
    } else if (kind == 2) {
        double bottom = 0;
        for (WORD c = 32; c < 128; ++c) {
            rings.RemoveAll();
            GetHXPSWord(rings, path, c, w1, w2);
            if (rings.GetRingNumbers() == 0) continue;
            const CDRect box = rings.GetOutRect();
            if (std::fabs(box.bottom) > std::fabs(bottom)) bottom = box.bottom;
            if (c == 'E') width = std::fabs(std::trunc(box.top));
        }
        height = std::trunc(bottom);
    } else if (kind == 3) {
        TEXTMETRICA tm{};
        if (ReadFontHead(path, tm)) width = tm.tmMaxCharWidth, height = tm.tmHeight;
    }
    CDRect page(0, 0, width, height);
    doc.SetPageRect(&page);
    // The rings may still hold a glyph used for measuring. Pairs not listed below, such as a
    // double-byte code with kind 4, read nothing and leave them empty.
    rings.RemoveAll();
    if (wide && kind == 1)
        GetHXPSWord(rings, path, code, w1, w2);
    else if (wide && kind == 3)
        ReadPS6Word(rings, path, code);
    else if (!wide && kind == 2)
        GetHXPSWord(rings, path, code, w1, w2);
    else if (!wide && (kind == 3 || kind == 4))
        ReadPS6Word(rings, path, code);
    // The page has its new size even without a glyph, so the views are told before 0 is returned.
    if (rings.GetRingNumbers() == 0) {
        doc.UpdateAllViews(nullptr, 2);
        return 0;
    }
    tagELEATTRIBUTE attr{};
    return doc.AddResultRing(rings, attr, 0) >= 0 ? 1 : 0;
}

int WriteGlyph(CClipbenchDoc& doc, const EDITINFO& info) {
    const WORD code = WORD(info.code);
    CRingArray rings;
    CDRect page = doc.m_PageRect;
    doc.m_drawBook.GetAllPureGraphRing(rings, page, 0);
    int kind = 0;
    const CString path = FontFilePath(info.fonts[(code >> 8) ? 0 : 1], &kind);
    if (kind != 3 || path.IsEmpty()) return 0;
    const int slot = GlyphWriteSlot(code);
    // Slots below 0 include more than -2: 0x8040 gives 128 * 190 + 64 - 24478 = -94.
    if (slot < 0) return 0;
    // The writer refuses a slot outside the file's kind and a file it cannot open or write.
    return Kz6WriteGlyph(path.GetString(), slot, rings) ? 1 : 0;
}

} // namespace clipbench
