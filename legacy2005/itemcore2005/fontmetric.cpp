// The 2005 font list: TrueType fonts measured as the current table does, vector fonts from the
// "*.vfn" files of the FONT PATH folders of "font.ini".
#include "legacy2005/itemcore2005/fontmetric.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "drawbook/model/bodyio.h"
#include "legacy2005/formatreader/vecfont.h"
#include "legacy2005/itemcore2005/sharedtools.h"
#include "platform/base/archive.h"
#include "platform/base/paths.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgbox.h"

namespace itemcore2005 {

namespace {

// Of a stored font ReadFromFile uses the type at byte 0, the name at bytes 4 to 35 and the
// character set at bytes 40 to 43; the other bytes are passed over.
constexpr int kFontEntry = 74;
constexpr int kFaceField = 30; // the record's face name field
// Vector font glyph data is never longer than its 16-bit length field.
constexpr int kMaxGlyphBytes = 65535;

// Stops at the first NUL or at size bytes, so a field filled to its last byte without a terminator
// is not read past its end.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Lowest byte first: the loop starts at the highest byte and shifts it up, so 01 02 00 00 gives
// 0x0201, which is 513. n may be 4 at most, the width of the result.
uint32_t GetLE(const BYTE* b, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = v << 8 | b[k];
    return v;
}

// A record holds at most 29 bytes of a name, so the name looked for is cut to 29 too. Without the
// cut a longer name would not match its own record, and GetFontIndex would add another one at each
// call.
bool SameFace(const tagFontMetric& f, const CString& name) {
    return FieldText(f.name, kFaceField) == std::string(name.GetString()).substr(0, kFaceField - 1);
}

bool FileExists(const CString& path) {
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    f.Close();
    return true;
}

} // namespace

int OpenVECFontFile(CString& path, CFile& file) {
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone) ? 1 : 0;
}

CFontMetricCollect::CFontMetricCollect() : m_glyphBuffer(kGlyphBufferSize) {
    // Record 0, the TrueType font "Arial" with character set 1, comes with the table.
    m_recordFile.assign(size_t(GetSize()), -1);
    SetFontPathName();
    CString ini = "font.ini";
    GetINIFileName(ini);
    CStringArray head, tail, rotate, keys;
    GetININameString(ini, "FORBID HEAD", head, keys);
    GetININameString(ini, "FORBID TAIL", tail, keys);
    GetININameString(ini, "VERT ROTATE", rotate, keys);
    ResetFlags(head, tail, rotate);
    LoadUserDefFontInfo();
}

CFontMetricCollect::~CFontMetricCollect() = default;

void CFontMetricCollect::RemoveAll() {
    ::CFontMetricCollect::RemoveAll();
    m_recordFile.assign(size_t(GetSize()), -1);
    m_fileMap.clear();
    // The keys hold record numbers; a font added later under a freed number would otherwise get
    // the old font's glyphs.
    m_glyphCache.clear();
}

// --- the vector font lists ---

void CFontMetricCollect::LoadUserDefFontInfo() {
    CString ini = "font.ini";
    GetINIFileName(ini);
    CStringArray folders, keys;
    GetININameString(ini, "FONT PATH", folders, keys);
    m_arrGroupName.RemoveAll();
    m_arrFontName.RemoveAll();
    m_arrFontPath.RemoveAll();
    m_arrGroupName.SetSize(0, 128);
    m_arrFontName.SetSize(0, 128);
    m_arrFontPath.SetSize(0, 128);
    for (INT_PTR k = 0; k < folders.GetSize(); ++k) {
        CString folder = folders[k];
        if (folder.IsEmpty()) continue;
        if (folder[folder.GetLength() - 1] != '\\') folder += "\\";
        CFileFind find;
        BOOL more = find.FindFile(folder + "*.vfn");
        while (more) {
            more = find.FindNextFile();
            if (find.IsDots() || find.IsDirectory()) continue;
            m_arrFontPath.Add(folder + find.GetFileName());
        }
    }
    // One group and one name are added for each path, so the three lists share their positions;
    // such a position is what m_recordFile keeps.
    for (INT_PTR k = 0; k < m_arrFontPath.GetSize(); ++k) {
        CString path = m_arrFontPath[k];
        CString group, name;
        formatreader::GetFontGroupAndGroup(path, group, name);
        m_arrGroupName.Add(group);
        m_arrFontName.Add(name);
    }
}

// An unknown name falls back to position 0, so path becomes that of the first vector font. With an
// empty list path is left as it was and 0 comes back as well, so the caller must check the list's
// size.
int CFontMetricCollect::GetFullPathFileName(CString& path, CString& fontName) {
    int found = 0;
    for (INT_PTR k = 0; k < m_arrFontName.GetSize(); ++k)
        if (m_arrFontName[k] == fontName) {
            found = int(k);
            break;
        }
    if (m_arrFontPath.GetSize() > 0) path = m_arrFontPath[found];
    return found;
}

// --- records ---

int CFontMetricCollect::AddRecord(tagFontMetric& font, int file) {
    const int i = Add(font);
    if (i < 0) return i;
    if (m_recordFile.size() <= size_t(i)) m_recordFile.resize(size_t(i) + 1, -1);
    m_recordFile[size_t(i)] = file;
    return i;
}

int CFontMetricCollect::GetFontIndex(CString& faceName, int type, int charSet) {
    for (int i = 0; i < GetSize(); ++i) {
        const tagFontMetric& f = ElementAt(i);
        if (f.kind == type && f.charSet == charSet && SameFace(f, faceName)) return i;
    }
    // Reached only when no record matched; a negative type names no kind of font to make, so
    // record 0 stands in.
    if (type < 0) return 0;
    if (type == 0) return MeasureTrueType(faceName, charSet);

    CString path;
    // For an unknown name this is the first vector font's file, yet the new record keeps the name
    // asked for, so the next lookup finds it without reading the file again.
    const int file = GetFullPathFileName(path, faceName);
    if (m_arrFontPath.GetSize() == 0 || !FileExists(path)) return 0;
    TEXTMETRIC tm{};
    formatreader::ReadFontHead(path, tm, charSet);
    tagFontMetric f{};
    std::strncpy(f.name, faceName.GetString(), kFaceField - 1);
    f.kind = type;
    f.charSet = charSet;
    f.height = tm.tmHeight;
    f.ascent = tm.tmAscent;
    f.descent = tm.tmDescent;
    return AddRecord(f, file);
}

int CFontMetricCollect::MeasureTrueType(CString& faceName, int charSet) {
    CFont font;
    // GDI gets only the low byte of charSet, while the record keeps the whole value so that later
    // lookups with it match.
    if (!font.CreateFont(512, 0, 0, 0, 400, 0, 0, 0, BYTE(charSet), 4, 32, 2, 0, faceName.GetString())) {
        AfxMessageBox("\nCreate Font Fail.", MB_OK);
        return -1;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    tagFontMetric f{};
    MeasureSelectedFont(dc, f);
    DWORD language = dc.GetFontLanguageInfo();
    // For these six sets bit 1 is set whatever GDI reports; for the others the flags stay as
    // GetFontLanguageInfo gave them.
    switch (charSet) {
    case 0:
    case 1:
    case 128:
    case 129:
    case 134:
    case 136:
        language |= 1;
        break;
    default:
        break;
    }
    f.shapingFlags = language;
    if (language & 0x10) {
        // Both tables start zeroed. Once AddRecord has taken the record they are left to the list;
        // when it fails they are freed below.
        f.glyphIndex = new uint16_t[256]();
        f.glyphWidth = new uint16_t[256]();
        f.tableCapacity = 256;
    }
    dc.SelectObject(old);
    std::strncpy(f.name, faceName.GetString(), kFaceField - 1);
    f.kind = 0;
    f.charSet = charSet;
    const int i = AddRecord(f, -1);
    if (i < 0) {
        delete[] f.glyphIndex;
        delete[] f.glyphWidth;
    }
    return i;
}

int CFontMetricCollect::GetFontCharSet(int font) const {
    if (font < 0 || font >= GetSize()) return 0;
    const int set = GetAt(font).charSet;
    return set < 255 ? set : 0;
}

DWORD CFontMetricCollect::GetFontlangInfo(int font) const {
    if (font < 0 || font >= GetSize()) return 0;
    return GetAt(font).shapingFlags;
}

// Copies the name and character set of the record named by the first font number into the first
// font entry; a negative number counts as record 0. For a vector font contextual keeps its earlier
// value.
void CFontMetricCollect::SetFontStru(EDITINFO* e) {
    if (!e) return;
    const int font = e->font[0] < 0 ? 0 : e->font[0];
    const tagFontMetric f = GetAt(font);
    FONTSTRUCT& s = e->fonts[0];
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, f.name, strnlen(f.name, sizeof f.name));
    s.charSet = f.charSet;
    // A TrueType face whose name starts with a single-byte character.
    if (f.kind == 0) s.contextual = (unsigned char)f.name[0] < 128 ? 1 : 0;
}

int CFontMetricCollect::GetVecFileIndex(int font) const {
    return font >= 0 && size_t(font) < m_recordFile.size() ? m_recordFile[size_t(font)] : -1;
}

// --- the font table chunk ---

unsigned long CFontMetricCollect::WriteToFile(CArchive& ar) {
    return ::CFontMetricCollect::WriteToFile(ar);
}

unsigned long CFontMetricCollect::ReadFromFile(CArchive& ar) {
    // Cleared before anything is read, so after a throw the map holds only fonts of this chunk and
    // none of the one before.
    m_fileMap.clear();
    const int n = body::ReadInt(ar);
    if (n < 0) throw CBodyEnd{};
    body::CheckCount(ar, n, kFontEntry);
    for (int i = 0; i < n; ++i) {
        BYTE e[kFontEntry];
        body::ReadExact(ar, e, kFontEntry);
        const int type = int32_t(GetLE(e, 4));
        CString name(FieldText(reinterpret_cast<const char*>(e + 4), 32).c_str());
        const int charSet = int32_t(GetLE(e + 40, 4));
        // The position in the map is the stored font number, so each font adds an entry, even the
        // -1 of a TrueType font that cannot be made; MapFileIndex turns that into 0.
        m_fileMap.push_back(GetFontIndex(name, type, charSet));
    }
    return 4 + (unsigned long)n * kFontEntry;
}

int CFontMetricCollect::MapFileIndex(int fileIndex) const {
    if (fileIndex < 0 || size_t(fileIndex) >= m_fileMap.size()) return 0;
    return std::max(m_fileMap[size_t(fileIndex)], 0);
}

void CFontMetricCollect::MapFontRecord(tagWORDINFO& record) const {
    record.SetShort(int16_t(MapFileIndex(record.GetShort(0))), 0);
}

// --- vector glyphs ---

int CFontMetricCollect::GetVecGlyph(int font, unsigned code, CRingArray& out) {
    const int file = GetVecFileIndex(font);
    if (file < 0 || file >= m_arrFontPath.GetSize()) return 0;
    const auto key = std::make_pair(font, code);
    auto cached = m_glyphCache.find(key);
    if (cached == m_glyphCache.end()) {
        CString path = m_arrFontPath[file];
        CFile f;
        if (!OpenVECFontFile(path, f)) return 0;
        const int id = GetAt(font).charSet;
        // The glyph's length first, then its data into a buffer grown to hold it.
        int size = 0;
        formatreader::ReadNewVECFont(nullptr, size, int(HFILE(f)), id, uint16_t(code));
        if (size <= 0 || size > kMaxGlyphBytes) return 0;
        // The buffer only grows and is reused between glyphs, so it can be larger than this glyph;
        // the cache therefore copies just the first size bytes.
        if (size_t(size) > m_glyphBuffer.size()) m_glyphBuffer.resize(size_t(size));
        int room = int(m_glyphBuffer.size());
        if (!formatreader::ReadNewVECFont(m_glyphBuffer.data(), room, int(HFILE(f)), id, uint16_t(code)))
            return 0;
        // Only a glyph that was read successfully gets here. Failures are not remembered, so
        // asking for such a glyph again opens the file again.
        cached =
            m_glyphCache.emplace(key, std::vector<char>(m_glyphBuffer.begin(), m_glyphBuffer.begin() + size))
                .first;
    }
    formatreader::GetFontRing(out, cached->second.data(), int(cached->second.size()));
    return 1;
}

} // namespace itemcore2005
