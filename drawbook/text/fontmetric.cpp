/*
 * Keeps a table of measured fonts and turns their metrics into character widths, ascents and
 * bounding boxes for layout. GetFontIndex is the hub: it searches by name, kind and character set,
 * and on a miss measures the font through GDI or from its file and appends it. Index 0 holds the
 * default font from construction on and serves as the fallback. Layout calls scale stored units by
 * the requested size over the font's height. Loading a document fills a map from file font numbers
 * to table indices, so its font list must be read before MapFontRecord or MapFileIndex is used.
 */
#include "drawbook/text/fontmetric.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "drawbook/model/language.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/archive.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgbox.h"

namespace {

// Copies text into a fixed field, cut to leave its terminator.
void CopyField(char* field, int size, const char* text) {
    // Clearing first leaves zeros after the text, and a null text gives an empty field.
    std::memset(field, 0, size_t(size));
    if (text) std::memcpy(field, text, strnlen(text, size_t(size - 1)));
}

// Text of a fixed field: up to its first NUL or its end.
std::string FieldText(const char* field, int size) {
    return std::string(field, strnlen(field, size_t(size)));
}

tagLANGUAGEINFO ClearedLanguage() {
    tagLANGUAGEINFO l;
    std::memset(&l, 0, sizeof l);
    // GDI's DEFAULT_CHARSET; GetFontIndex forces the same value when langId is 0, so such requests
    // compare equal.
    l.charSet = 1;
    return l;
}

// The character string of a code word: two bytes for a double-byte code, the low byte for a
// single-byte one, empty otherwise.
std::string CodeString(unsigned code) {
    // 0xB0A1 gives the bytes B0 A1, 0x0141 gives "A", and 0x0041 gives an empty string because its
    // high byte is 0.
    const unsigned high = code >> 8 & 0xFF;
    if (high & 0x80) return std::string{char(high), char(code & 0xFF)};
    if (high == 1) return std::string(1, char(code & 0xFF));
    return std::string();
}

int InList(const CStringArray& list, unsigned code) {
    const std::string s = CodeString(code);
    // A code without a character string is never listed, even if the list holds an empty entry.
    if (s.empty()) return 0;
    for (int i = 0; i < list.GetSize(); ++i)
        if (std::string(list[i].GetString()) == s) return 1;
    return 0;
}

// Lets WriteFontChunk write to an archive without knowing its type. It keeps a reference, so the
// archive must outlive the adapter.
class ArchiveWriter : public FontChunkWriter {
public:
    explicit ArchiveWriter(CArchive& ar) : m_ar(ar) {}
    void Write(const void* data, unsigned n) override { m_ar.Write(data, n); }

private:
    CArchive& m_ar;
};

class ArchiveReader : public FontChunkReader {
public:
    explicit ArchiveReader(CArchive& ar) : m_ar(ar) {}
    unsigned Read(void* data, unsigned n) override { return m_ar.Read(data, n); }

private:
    CArchive& m_ar;
};

// Appends the low bytes of v, lowest first, whatever the byte order of the machine: 0x1234 in two
// bytes becomes 34 12.
void PutLE(std::vector<BYTE>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(BYTE(v >> (8 * i)));
}

// Starts at the last byte, so 34 12 gives 0x1234. Nothing is sign-extended; callers cast to the
// field's width, as with FB FF, which gives 0xFFFB and becomes -5 as int16_t.
uint32_t GetLE(const BYTE* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

} // namespace

void BuildLanguageRecord(tagLANGUAGEINFO& out, const FONTSTRUCT& font) {
    // Fields that SetLangInfo leaves alone are zero, not leftovers from the caller's stack.
    std::memset(&out, 0, sizeof out);
    SetLangInfo(out, font);
}

CFontMetricCollect::CFontMetricCollect() : m_fonts() {
    Construct(true);
}

CFontMetricCollect::CFontMetricCollect(int blockSize) : m_fonts(blockSize) {
    // The rotate list is not loaded on this path, so IsNeedRotate finds nothing until ResetFlags
    // supplies a list.
    Construct(false);
}

void CFontMetricCollect::Construct(bool rotateList) {
    m_fileIndex.Initialize(32);
    // Comes first so that the default font gets index 0. It is a kind 0 font and needs no font
    // folders, which are read next.
    AddDefaultFont();
    SetFontPathName();
    m_puncLoaded = 0;
    LoadLists(rotateList);
    m_gdiFace = "";
    m_gdiCharSet = 1;
    GrowBuffer(SUITE_GLYPH_BUFFER);
    m_kz6Open = 0;
}

CFontMetricCollect::~CFontMetricCollect() {
    ClearData();
    FreeTables();
}

void CFontMetricCollect::FreeTables() {
    // Every array once: stored records and retired arrays may name the same one.
    std::set<uint16_t*> arrays(m_retired.begin(), m_retired.end());
    for (int i = 0; i < m_fonts.GetSizes(); ++i) {
        tagFontMetric& f = m_fonts.ElementAt(i);
        arrays.insert(f.glyphIndex);
        arrays.insert(f.glyphWidth);
        f.glyphIndex = f.glyphWidth = nullptr;
        f.tableCapacity = f.tableCount = 0;
    }
    // Fonts without glyph tables put a null pointer in the set.
    arrays.erase(nullptr);
    for (uint16_t* p : arrays)
        delete[] p;
    m_retired.clear();
}

void CFontMetricCollect::LoadLists(bool rotateList) {
    CStringArray keys;
    GetININameString("FORBID HEAD", m_forbidHead, keys);
    GetININameString("FORBID TAIL", m_forbidTail, keys);
    if (rotateList) GetININameString("VERT ROTATE", m_rotate, keys);
}

// For a record that did not get into the table. Arrays of a stored record may be shared with
// copies and go through FreeTables instead.
void CFontMetricCollect::FreeTable(tagFontMetric& font) {
    delete[] font.glyphIndex;
    delete[] font.glyphWidth;
    font.glyphIndex = font.glyphWidth = nullptr;
    font.tableCapacity = font.tableCount = 0;
}

// Font indices handed out before this call no longer name the same fonts and must be resolved
// again.
void CFontMetricCollect::RemoveAll() {
    ClearData();
    // Must run before the records go, because it finds the live arrays by walking them.
    FreeTables();
    m_fonts.RemoveAll();
    // The cache is keyed by table index, which now names other fonts.
    m_cache.RemoveAll();
    AddDefaultFont();
    m_puncLoaded = 0;
}

void CFontMetricCollect::AddDefaultFont() {
    tagLANGUAGEINFO l = ClearedLanguage();
    GetFontIndex("Arial", 0, l);
    // The result of GetFontIndex is not needed: a failed measurement adds no record, so the size
    // tells. The substitute has height 0, which is why the layout code tests the height before
    // dividing.
    if (m_fonts.GetSizes() == 0) {
        // No font could be made: index 0 still exists, unmeasured.
        tagFontMetric f{};
        CopyField(f.name, 30, "Arial");
        f.charSet = 1;
        AddMeasured(f);
    }
}

// Stores a finished record and returns its index, or a negative value if the table refused it. On
// success the glyph arrays belong to the stored record, so the caller must not free them.
int CFontMetricCollect::AddMeasured(tagFontMetric& font) {
    font.index = m_fonts.GetSizes();
    const int i = m_fonts.Add(font);
    if (i >= 0) m_fonts.ElementAt(i).index = i;
    return i;
}

int CFontMetricCollect::Add(tagFontMetric& font) {
    return m_fonts.Add(font);
}

int CFontMetricCollect::SetAt(tagFontMetric& font, int index) {
    // An index equal to the size passes too; there is then no old record whose arrays need
    // retiring.
    if (index < 0 || index > m_fonts.GetSizes()) return -1;
    if (index < m_fonts.GetSizes()) {
        tagFontMetric& old = m_fonts.ElementAt(index);
        // Arrays the stored copy owned and the new one does not point at are kept retired.
        if (old.glyphIndex && old.glyphIndex != font.glyphIndex) m_retired.push_back(old.glyphIndex);
        if (old.glyphWidth && old.glyphWidth != font.glyphWidth) m_retired.push_back(old.glyphWidth);
    }
    return m_fonts.SetAt(font, index);
}

void CFontMetricCollect::SetFontPathName() {
    m_fontFolders.RemoveAll();
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    for (int i = 0; i < values.GetSize(); ++i) {
        char path[127] = {};
        GetINIString(GetStringString(values[i], 0), "PATH", path);
        // Added even when the path is empty, since the position in this list is the font kind less
        // one; skipping an entry would shift the later kinds.
        m_fontFolders.Add(CString(path));
    }
}

CString CFontMetricCollect::FolderFile(int kind, const char* file) const {
    CString out;
    // Kinds count from 1, so kind 1 takes folder 0. Anything outside the list gives an empty path.
    if (kind < 1 || kind > m_fontFolders.GetSize()) return out;
    CombinePathFileName(out, m_fontFolders[kind - 1], file);
    return out;
}

void CFontMetricCollect::ClearData() {
    m_gdiFont.reset();
    m_gdiFace = "";
    m_gdiCharSet = 1;
    CloseFontFile();
}

void CFontMetricCollect::CloseFontFile() {
    if (m_kz6Open) m_kz6File.Abort();
    m_kz6Open = 0;
    m_kz6Path = "";
}

void CFontMetricCollect::GrowBuffer(int size) {
    // The buffer only grows here, and growing discards its contents, since assign refills it with
    // zeros.
    if (size <= m_bufferSize) return;
    m_buffer.assign(size_t(size), 0);
    m_bufferSize = size;
}

// Resolves the key's file against m_puncFolder, which GetFontIndex sets before loading the keys. A
// missing file yields 0, the default font, and adds no record.
int CFontMetricCollect::AddPunctation(const CString& key) {
    char value[127] = {};
    GetINIString("BIAO DIAN", key.GetString(), value);
    const CString file = GetStringString(CString(value), 0);
    CString path;
    CombinePathFileName(path, m_puncFolder, file.GetString());
    if (file.IsEmpty() || !SuiteFileExists(path)) return 0;
    CRingArray rings;
    WORD w1 = 0, w2 = 0;
    GetHXPSSymbol(rings, path, 0, 1, w1, w2);
    tagFontMetric f{};
    f.height = f.ascent = w2;
    // One symbol is measured and its w2 serves as height, full width and each of the 96 narrow
    // widths.
    f.fullWidth = w2;
    for (int i = 0; i < 96; ++i)
        f.widths[i] = w2;
    CopyField(f.name, 30, key.GetString());
    CopyField(f.fileName, 13, file.GetString());
    // The kind under which GetFontIndex later finds this record by its key.
    f.kind = -1;
    f.fileKind = 3;
    f.charSet = 1;
    return AddMeasured(f);
}

// The font must already be selected into dc. Results are in the units of that font's size; layout
// scales them by f.height.
void MeasureSelectedFont(CDC& dc, tagFontMetric& f) {
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    f.ascent = tm.tmAscent;
    f.descent = tm.tmDescent;
    f.height = tm.tmHeight;
    SIZE s{};
    dc.GetTextExtentPoint32("\xB0\xA1", 2, &s);
    f.fullWidth = uint16_t(std::clamp<LONG>(s.cx, 0, 65535));
    // Slot 0 belongs to byte 32, so 'A' (65) is in slot 33. Each byte is measured alone, including
    // those from 128 up.
    for (int c = 32; c < 256; ++c) {
        const char b = char(c);
        SIZE one{};
        dc.GetTextExtentPoint32(&b, 1, &one);
        f.widths[c - 32] = uint16_t(std::clamp<LONG>(one.cx, 0, 65535));
    }
}

int CFontMetricCollect::MeasureTrueType(const CString& name, const tagLANGUAGEINFO& language) {
    CFont font;
    // Fonts are created at one fixed cell height; the size wanted on the page enters only when the
    // metrics are scaled.
    if (!font.CreateFont(FONT_CELL_HEIGHT, 0, 0, 0, FW_NORMAL, 0, 0, 0, BYTE(language.charSet), OUT_TT_PRECIS,
                         CLIP_TT_ALWAYS, PROOF_QUALITY, DEFAULT_PITCH, name.GetString())) {
        AfxMessageBox("\nCreate Font Fail.");
        return -1;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    tagFontMetric f{};
    MeasureSelectedFont(dc, f);
    f.shapingFlags = dc.GetFontLanguageInfo();
    // Shaped text is measured by glyph number, so such a font gets empty tables with room for 256
    // entries. tableCount stays 0 until AddGlyphWidth fills them.
    if (f.shapingFlags & GCP_GLYPHSHAPE) {
        f.glyphIndex = new uint16_t[256]();
        f.glyphWidth = new uint16_t[256]();
        f.tableCapacity = 256;
    }
    CopyField(f.name, 30, name.GetString());
    f.kind = 0;
    f.charSet = language.charSet;
    f.langId = language.langId;
    f.codeType = language.codeType;
    f.cellHeight = language.cellHeight;
    f.cellWidth = language.cellWidth;
    std::memcpy(f.langName, language.name, 16);
    // GDI does not delete a font that is still selected into a device context, so the old one goes
    // back before both objects are destroyed.
    dc.SelectObject(old);
    const int i = AddMeasured(f);
    // Without a stored record nobody else would own the two arrays.
    if (i < 0) FreeTable(f);
    return i;
}

// Returns the table index of a font, adding it if needed. A missing font file gives 0, while a
// TrueType font that cannot be created gives -1, so callers must expect negatives. The language
// record may be changed: its charSet becomes 1 when langId is 0.
int CFontMetricCollect::GetFontIndex(const CString& name, int kind, tagLANGUAGEINFO& language) {
    // Punctuation fonts are loaded once, at the first request for a file font. The flag is cleared
    // again by RemoveAll.
    if (m_puncLoaded == 0 && kind > 0) {
        m_puncLoaded = 1;
        char folder[127] = {};
        GetINIString(" BIAO DIAN", "PATH", folder);
        m_puncFolder = folder;
        CStringArray values, keys;
        GetININameString("BIAO DIAN", values, keys);
        for (int i = 0; i < keys.GetSize(); ++i)
            if (keys[i].CompareNoCase("PATH") != 0) AddPunctation(keys[i]);
    }
    if (language.langId == 0) language.charSet = 1;
    const std::string wanted(name.GetString());
    for (int i = 0; i < m_fonts.GetSizes(); ++i) {
        const tagFontMetric& f = m_fonts.ElementAt(i);
        // Stored names were cut to 29 characters by CopyField, so the request is cut alike;
        // otherwise a longer name would never match and would be added again on each request.
        if (f.kind == kind && f.charSet == language.charSet && FieldText(f.name, 30) == wanted.substr(0, 29))
            return i;
    }
    if (kind < 0) return AddPunctation(name);
    if (kind == 0) return MeasureTrueType(name, language);

    const int fileKind = GetFontAttribute(name, kind);
    char file[SUITE_FILE_NAME_FIELD] = {};
    GetFontFileName(file, name, kind);
    const CString path = FolderFile(kind, file);
    if (kind > m_fontFolders.GetSize() || !file[0] || !SuiteFileExists(path)) return 0;
    tagFontMetric f{};
    CRingArray rings;
    WORD w1 = 0, w2 = 0;
    if (fileKind == 1 || fileKind == 4) {
        // One double-byte sample supplies the full width and height for the whole font.
        GetHXPSWord(rings, path, 0xB7B1, w1, w2);
        f.fullWidth = w1;
        f.ascent = f.height = w2;
        const tagFontMetric& f0 = m_fonts.ElementAt(0);
        for (int i = 0; i < 96; ++i)
            f.widths[i] = f0.height ? uint16_t(int64_t(f0.widths[i]) * f.height / f0.height) : 0;
        CopyField(f.puncName, 30, GetFontPuncName(name, kind).GetString());
    } else if (fileKind == 2) {
        double top = 0, bottom = 0, e = 0;
        for (int ch = 32; ch < 128; ++ch) {
            GetHXPSWord(rings, path, WORD(ch), w1, w2);
            f.widths[ch - 32] = w1;
            // A character without an outline keeps its width but has no box to add to the
            // extremes.
            if (rings.GetRingNumbers() == 0) continue;
            const CDRect box = rings.GetOutRect(); // y up: bottom is the upper edge
            if (std::fabs(box.bottom) > std::fabs(top)) top = box.bottom;
            bottom = std::min(bottom, box.top);
            // The lower edge of 'E' is taken as the baseline. With top 800, E at 100 and bottom
            // -50, the height is 800, the ascent 700, the descent 150 and the full width 100.
            if (ch == 'E') e = box.top;
        }
        f.height = int32_t(top);
        f.ascent = int32_t(top - e);
        f.descent = int32_t(e - bottom);
        f.fullWidth = uint16_t(std::fabs(e));
    } else if (fileKind == 3) {
        TEXTMETRIC tm{};
        ReadFontHead(path, tm);
        f.height = tm.tmHeight;
        f.ascent = tm.tmAscent;
        f.descent = tm.tmDescent;
        f.fullWidth = uint16_t(std::clamp<LONG>(tm.tmMaxCharWidth, 0, 65535));
        for (int ch = 32; ch < 127; ++ch) {
            // Emptied for each character, so that the box covers that character alone.
            rings.RemoveAll();
            ReadPS6Word(rings, path, WORD(ch));
            // The right edge of the outline serves as the width, rounded to the nearest unit
            // below: 41.7 becomes 42. A character without an outline gets 0.
            const double right = rings.GetRingNumbers() ? std::fabs(rings.GetOutRect().right) : 0.0;
            f.widths[ch - 32] = uint16_t(std::min(right + 0.5, 65535.0));
        }
    }
    CopyField(f.name, 30, name.GetString());
    CopyField(f.fileName, 13, file);
    f.kind = kind;
    f.fileKind = fileKind;
    // The character set of the request, so that the same request finds the font again.
    f.charSet = language.charSet;
    return AddMeasured(f);
}

// Looks a slot's font up on first use and keeps the index in the EDITINFO. Slots with an index, or
// with a negative kind, are left as they are; a failed lookup stores -1 and is tried again next
// time.
void CFontMetricCollect::ResolveSlot(EDITINFO* e, int slot) {
    if (e->font[slot] >= 0 || e->fonts[slot].kind < 0) return;
    tagLANGUAGEINFO l;
    BuildLanguageRecord(l, e->fonts[slot]);
    e->font[slot] = GetFontIndex(FieldText(e->fonts[slot].name, 30).c_str(), e->fonts[slot].kind, l);
}

double CFontMetricCollect::GetCWidthParas(EDITINFO* e, double& ascent, double& descent) {
    // Codes with the top bit set use slot 0, others slot 2.
    const int slot = e->code & 0x8000 ? 0 : 2;
    ResolveSlot(e, slot);
    const tagFontMetric& f =
        m_fonts.ElementAt(std::max(e->font[slot], 0) < GetSize() ? std::max(e->font[slot], 0) : 0);
    if (std::abs(f.height) > 0.00001) {
        // For a requested height of 10 and a font with ascent 80, descent 20 and height 100, this
        // gives 8 and 2.
        ascent = e->height * f.ascent / f.height;
        descent = e->height * f.descent / f.height;
    } else {
        ascent = e->height;
        descent = 0;
    }
    return e->width;
}

// Prefers slot 1 and falls back to slot 0; codes 0x0200 to 0x02FF take slot 2 if it resolves. The
// result is a valid index, 0 if nothing else fits.
int CFontMetricCollect::SingleByteFont(EDITINFO* e) {
    int index = e->font[1] >= 0 ? e->font[1] : e->font[0];
    if ((e->code >> 8) == 2) {
        ResolveSlot(e, 2);
        if (e->font[2] >= 0) index = e->font[2];
    }
    return index >= 0 && index < GetSize() ? index : 0;
}

double CFontMetricCollect::GetEWidthParas(unsigned char code, EDITINFO* e, double& ascent, double& descent) {
    const tagFontMetric& f = m_fonts.ElementAt(SingleByteFont(e));
    if (std::abs(f.height) > 0.00001) {
        ascent = e->height * f.ascent / f.height;
        descent = e->height * f.descent / f.height;
    } else {
        ascent = e->height;
        descent = 0;
    }
    const double w = e->width;
    // A showCode that differs from code is a glyph number, looked up in the glyph table. This
    // precedes the control-code test, so a replaced control character still has a width.
    if (e->showCode != e->code) return f.height ? w * GetGlyphWidth(f, int(e->showCode)) / f.height : 0.0;
    // Also keeps the index code - 32 below from going negative.
    if (code < 32) return 0;
    if (f.fullWidth == 0) return w;
    // At width 20, a character 50 wide in a font 100 high takes 10.
    return f.height ? w * f.widths[code - 32] / f.height : 0.0;
}

// Bounding box of a cell w units wide. The order matters: slant in font units, scale to the page,
// turn about the centre, move to origin, then apply the matrix.
CDRect CFontMetricCollect::OutRect(const tagFontMetric& f, EDITINFO* e, double w, CDPoint& origin,
                                   CMatric* matrix) const {
    CRingArray ring;
    const double h = double(f.ascent) + f.descent;
    CFigureArray figs;
    const CDPoint p[4] = {CDPoint(0, 0), CDPoint(w, 0), CDPoint(w, h), CDPoint(0, h)};
    for (int i = 0; i < 4; ++i)
        figs.Add(LineFigure(p[i], p[(i + 1) % 4]));
    ring.AddNewRing(figs);
    if (std::fabs(e->slant) > 0.00001) ring.Slop(e->slant);
    const double sx = f.height ? e->width / f.height : 0.0, sy = f.height ? e->height / f.height : 0.0;
    ring.ChangeCor(CDPoint(0, 0), 1, sx, sy);
    if (std::fabs(e->rotate) > 0.00001) {
        const CDRect b = ring.GetOutRect();
        const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        // The centre goes to the zero point for the turn and back afterwards, so rotation does not
        // shift the cell.
        ring.MoveGraph(-cx, -cy, 0);
        ring.Rotate(e->rotate);
        ring.MoveGraph(cx, cy, 0);
    }
    // With a zero origin and no matrix the box stays where slant and rotation left it, so its left
    // and top need not be 0.
    if (matrix || std::fabs(origin.x) >= 0.00001 || std::fabs(origin.y) >= 0.00001) {
        const CDRect b = ring.GetOutRect();
        ring.MoveGraph(origin.x - b.left, origin.y - b.top, 0);
        if (matrix) ring.Change2Dimision(matrix);
    }
    return ring.GetOutRect();
}

CDRect CFontMetricCollect::GetChineseOutRect(EDITINFO* e, unsigned code, CDPoint& origin, CMatric* matrix) {
    (void)code;
    const int index = e->font[0] >= 0 && e->font[0] < GetSize() ? e->font[0] : 0;
    const tagFontMetric& f = m_fonts.ElementAt(index);
    // The code plays no part: full-width characters share the font's one width.
    return OutRect(f, e, f.fullWidth, origin, matrix);
}

CDRect CFontMetricCollect::GetEnglishOutRect(EDITINFO* e, unsigned char code, CDPoint& origin,
                                             CMatric* matrix) {
    const tagFontMetric& f = m_fonts.ElementAt(SingleByteFont(e));
    double w = 0;
    if (e->showCode != e->code)
        w = GetGlyphWidth(f, int(e->showCode));
    else if (code == 32)
        w = f.fullWidth >> 1;
    else if (code == 9)
        w = 2.0 * f.fullWidth;
    else if (code >= 33)
        w = f.widths[code - 32];
    return OutRect(f, e, w, origin, matrix);
}

// Binary search that needs glyphIndex in ascending order. Glyph 0 has no width; a font without a
// table, or a glyph not in it, counts as wide as the font is high.
double CFontMetricCollect::GetGlyphWidth(const tagFontMetric& font, int glyph) const {
    if (glyph == 0) return 0.0;
    const int n = font.tableCount;
    if (n <= 0 || !font.glyphIndex) return font.height;
    const uint16_t* g = font.glyphIndex;
    if (g[0] == glyph) return font.glyphWidth[0];
    if (g[n - 1] == glyph) return font.glyphWidth[n - 1];
    // Both ends were tested above, so lo and hi are bounds already ruled out. Seeking 12 in 5, 9,
    // 12, 20: mid 1 holds 9, lo becomes 1, and mid 2 matches.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (g[mid] == glyph) return font.glyphWidth[mid];
        if (g[mid] < glyph)
            lo = mid;
        else
            hi = mid;
    }
    return font.height;
}

// Inserts in ascending order, as GetGlyphWidth requires, and returns the position. A glyph already
// present keeps its old width. If font is a copy of a table record, store it back with SetAt,
// because the new count and pointers exist only in the copy.
int CFontMetricCollect::AddGlyphWidth(tagFontMetric& font, uint16_t glyph, int width) {
    const int n = font.tableCount;
    const uint16_t* begin = font.glyphIndex;
    int at = 0;
    if (begin && n > 0) {
        const uint16_t* p = std::lower_bound(begin, begin + n, glyph);
        at = int(p - begin);
        if (at < n && begin[at] == glyph) return at;
    }
    // Grows one entry early: a table of 256 becomes 512 when it holds 255.
    if (n + 1 >= font.tableCapacity) {
        const int capacity = font.tableCapacity + 256;
        auto* gi = new uint16_t[size_t(capacity)]();
        auto* gw = new uint16_t[size_t(capacity)]();
        if (n > 0) {
            std::memcpy(gi, font.glyphIndex, size_t(n) * 2);
            std::memcpy(gw, font.glyphWidth, size_t(n) * 2);
        }
        // Other copies of the record may still point at the old arrays, so they wait for
        // FreeTables.
        if (font.glyphIndex) m_retired.push_back(font.glyphIndex);
        if (font.glyphWidth) m_retired.push_back(font.glyphWidth);
        font.glyphIndex = gi;
        font.glyphWidth = gw;
        font.tableCapacity = capacity;
    }
    // Opens a gap at the insertion point: adding 12 to 5, 9, 20 moves the 20 up and writes at
    // position 2. The regions overlap, hence memmove.
    std::memmove(font.glyphIndex + at + 1, font.glyphIndex + at, size_t(n - at) * 2);
    std::memmove(font.glyphWidth + at + 1, font.glyphWidth + at, size_t(n - at) * 2);
    font.glyphIndex[at] = glyph;
    font.glyphWidth[at] = uint16_t(std::clamp(width, 0, 65535));
    font.tableCount = n + 1;
    return at;
}

int CFontMetricCollect::IsForbidHead(unsigned code) const {
    return InList(m_forbidHead, code);
}
int CFontMetricCollect::IsForbidTail(unsigned code) const {
    return InList(m_forbidTail, code);
}
int CFontMetricCollect::IsNeedRotate(unsigned code) const {
    return InList(m_rotate, code);
}

void CFontMetricCollect::ResetFlags(const CStringArray& head, const CStringArray& tail,
                                    const CStringArray& rotate) {
    m_forbidHead.Copy(head);
    m_forbidTail.Copy(tail);
    m_rotate.Copy(rotate);
}

// Writes a 4-byte count and 74 bytes per font, so three fonts take 226. ReadFontChunk picks fields
// by fixed offset, so order and sizes here must stay in step with it.
unsigned long CFontMetricCollect::WriteFontChunk(FontChunkWriter& out) const {
    std::vector<BYTE> b;
    const int n = m_fonts.GetSizes();
    PutLE(b, uint32_t(n), 4);
    for (int i = 0; i < n; ++i) {
        const tagFontMetric& f = m_fonts.ElementAt(i);
        PutLE(b, uint32_t(f.kind), 4);
        // Zero-filled and wider than the 30 bytes copied, so the stored name is always terminated.
        char name[32] = {};
        std::memcpy(name, f.name, strnlen(f.name, 30));
        b.insert(b.end(), name, name + 32);
        PutLE(b, f.shapingFlags, 4);
        PutLE(b, uint32_t(f.charSet), 4);
        PutLE(b, uint32_t(f.codeType), 4);
        PutLE(b, uint16_t(f.langId), 2);
        PutLE(b, uint32_t(f.cellHeight), 4);
        PutLE(b, uint32_t(f.cellWidth), 4);
        b.insert(b.end(), f.langName, f.langName + 16);
    }
    out.Write(b.data(), unsigned(b.size()));
    return b.size();
}

// Rebuilds the map from the chunk's font numbers to table indices and returns the bytes consumed,
// counting a partial last entry. Metrics are not in the chunk; GetFontIndex finds or measures each
// font anew.
unsigned long CFontMetricCollect::ReadFontChunk(FontChunkReader& in, int bodyVersion) {
    m_fileIndex.Reset(32);
    m_fileMap.clear();
    BYTE head[4];
    if (in.Read(head, 4) != 4) return 0;
    const int32_t n = int32_t(GetLE(head, 4));
    unsigned long consumed = 4;
    // Bodies before 112 have shorter entries without language data; their fonts are looked up with
    // the cleared language.
    const unsigned entry = bodyVersion < 112 ? FONT_CHUNK_SHORT_ENTRY : FONT_CHUNK_ENTRY;
    for (int32_t i = 0; i < n; ++i) {
        BYTE e[FONT_CHUNK_ENTRY] = {};
        const unsigned got = in.Read(e, entry);
        consumed += got;
        if (got != entry) break; // the chunk ends here: what was read in full stays mapped
        tagLANGUAGEINFO l = ClearedLanguage();
        if (entry == FONT_CHUNK_ENTRY) {
            l.charSet = int32_t(GetLE(e + 40, 4));
            l.codeType = int32_t(GetLE(e + 44, 4));
            l.langId = int16_t(GetLE(e + 48, 2));
            l.cellHeight = int32_t(GetLE(e + 50, 4));
            l.cellWidth = int32_t(GetLE(e + 54, 4));
            std::memcpy(l.name, e + 58, 16);
        }
        const std::string name = FieldText(reinterpret_cast<const char*>(e + 4), 32);
        const int index = GetFontIndex(name.c_str(), int32_t(GetLE(e, 4)), l);
        // Pushed even when negative, so that position i remains font number i of the file.
        m_fileMap.push_back(index);
        m_fileIndex.AddAnKey(i, index);
    }
    return consumed;
}

unsigned long CFontMetricCollect::WriteToFile(CArchive& ar) {
    ArchiveWriter w(ar);
    return WriteFontChunk(w);
}

unsigned long CFontMetricCollect::ReadFromFile(CArchive& ar) {
    ArchiveReader r(ar);
    return ReadFontChunk(r, m_bodyVersion);
}

// Reads a list of 2-byte kind, 2-byte name length and name. It returns true only on reaching the
// end mark; after a failure, fonts read so far stay mapped.
bool CFontMetricCollect::LoadFrom(CFile& file) {
    m_fileIndex.Reset(32);
    m_fileMap.clear();
    for (int16_t counter = 0; counter < 32767; ++counter) {
        BYTE b[4];
        if (file.Read(b, 2) != 2) return false;
        const int16_t kind = int16_t(GetLE(b, 2));
        // The end mark stands where a kind would, so -5 cannot be used as a font kind in this
        // list.
        if (kind == -5) return true;
        if (file.Read(b, 2) != 2) return false;
        // A face name has at most 31 bytes; a longer one ends the table unread.
        const unsigned length = GetLE(b, 2);
        if (length > 31) return false;
        std::string name(length, '\0');
        if (length && file.Read(name.data(), length) != length) return false;
        name.resize(strnlen(name.c_str(), length));
        tagLANGUAGEINFO l = ClearedLanguage();
        const int index = GetFontIndex(name.c_str(), kind, l);
        m_fileMap.push_back(index);
        m_fileIndex.AddAnKey(counter, index);
    }
    return false; // more fonts than a font number can name
}

// Replaces the four font numbers in place. Call it once per record, since a second pass would
// treat table indices as file numbers.
void CFontMetricCollect::MapFontRecord(tagWORDINFO& record) const {
    for (int k = 0; k < 4; ++k)
        record.SetShort(int16_t(MapFileIndex(record.GetShort(k))), k);
}

// If the file's font 2 was found at index 5, 2 gives 5. Numbers outside the map, and fonts that
// could not be made, give the default font.
int CFontMetricCollect::MapFileIndex(int fileIndex) const {
    if (fileIndex < 0 || fileIndex >= int(m_fileMap.size())) return 0;
    return std::max(m_fileMap[size_t(fileIndex)], 0);
}
