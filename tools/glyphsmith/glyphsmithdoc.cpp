/*
 * Moves glyphs between the document and font files. m_glyph is the shared exchange place:
 * WriteSlot encodes it into a slot and ReadGlyph fills it from one, with SlotOf turning a
 * character's bytes into the slot. Each file operation first derives m_nameKey from its path, so
 * the key belongs to the file used last.
 */
#include "tools/glyphsmith/glyphsmithdoc.h"

#include <cerrno>
#include <cstring>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/file.h"

IMPLEMENT_DYNCREATE(CGlyphsmithDoc, CDocument)

namespace {

// Assembles the value byte by byte, lowest first, whatever the machine's byte order: 00 01 00 00
// gives 256.
uint32_t Le32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An unknown kind gives 0 slots, which WriteSlot takes as proof that the file is no font file.
int SlotsOfKind(uint32_t kind) {
    return kind == KZ6_ONE_BYTE ? KZ6_ONE_BYTE_SLOTS : kind == KZ6_DOUBLE_BYTE ? KZ6_DOUBLE_BYTE_SLOTS : 0;
}

[[noreturn]] void ThrowFileError(int cause, const CString& path) {
    throw CFileException(cause, -1, path.GetString());
}

} // namespace

CGlyphsmithDoc::CGlyphsmithDoc() {
    std::memset(&m_logFont, 0, sizeof m_logFont);
}

void CGlyphsmithDoc::Serialize(CArchive&) {}

int CGlyphsmithDoc::SlotOf(int lead, int trail) {
    // Bit 7 of lead decides: B0 A1 becomes the word 0xB0A1, while lead 0x41 takes the one-byte
    // form and trail is ignored.
    if (lead & 0x80) return Kz6Slot(WORD((lead & 0xFF) << 8 | (trail & 0xFF)));
    return Kz6OneByteSlot(lead);
}

void CGlyphsmithDoc::CreateFontFile(const CString& path, TEXTMETRIC& tm, int kind) {
    m_nameKey = Kz6NameKey(path.GetString());
    Kz6Metrics m;
    m.height = tm.tmHeight;
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
    m.maxWidth = tm.tmMaxCharWidth;
    m.aveWidth = tm.tmAveCharWidth;
    if (!Kz6CreateFile(path.GetString(), kind, m)) ThrowFileError(CFileException::badPath, path);
}

void CGlyphsmithDoc::CreateOneByteFontFile(CString& path, TEXTMETRIC& tm) {
    CreateFontFile(path, tm, KZ6_ONE_BYTE);
}

void CGlyphsmithDoc::CreateDoubleByteFontFile(CString& path, TEXTMETRIC& tm) {
    CreateFontFile(path, tm, KZ6_DOUBLE_BYTE);
}

int CGlyphsmithDoc::ReadFontFileHead(CString& path, TEXTMETRIC& tm) {
    m_nameKey = Kz6NameKey(path.GetString());
    CFile f;
    if (!f.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone)) return 0;
    BYTE head[60];
    UINT got = 0;
    try {
        got = f.Read(head, sizeof head);
    } catch (CException&) {
        return 0;
    }
    // A short read leaves tm and m_logFont untouched, though m_nameKey has already changed.
    if (got != sizeof head) return 0;
    tm.tmHeight = LONG(Le32(head + 40));
    tm.tmAscent = LONG(Le32(head + 44));
    tm.tmDescent = LONG(Le32(head + 48));
    tm.tmMaxCharWidth = LONG(Le32(head + 52));
    tm.tmAveCharWidth = LONG(Le32(head + 56));
    // The stored name fills the face name, which keeps its terminator.
    std::memset(m_logFont.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(m_logFont.lfFaceName, head + 8, LF_FACESIZE - 1);
    return 1;
}

int CGlyphsmithDoc::WriteSlot(const CString& path, int slot) {
    m_nameKey = Kz6NameKey(path.GetString());
    int slots = 0;
    {
        // The file must exist and be a font file: a missing one is the file error, as is a
        // header that names no kind or an end of data inside the index.
        CFile f(path.GetString(), CFile::modeRead | CFile::shareDenyNone);
        // The enclosing block closes this handle before Kz6WriteGlyph is given the same path.
        BYTE head[8];
        if (f.Read(head, 8) != 8) ThrowFileError(CFileException::invalidFile, path);
        slots = SlotsOfKind(Le32(head + 4));
        // The first header word must cover the header plus 6 index bytes per slot, and must not
        // lie past the end of the file. 256 slots need 1536 bytes beyond the header.
        if (slots == 0 || Le32(head) < uint32_t(KZ6_HEADER_SIZE + 6 * slots) || Le32(head) > f.GetLength())
            ThrowFileError(CFileException::invalidFile, path);
    }
    if (slot < -1 || slot >= slots) return 0;
    std::vector<BYTE> record;
    // A trial encoding: the record itself is not used, but a glyph that cannot be encoded is
    // refused before the file is touched.
    if (!Kz6BuildRecord(m_glyph, record)) return 0;
    if (!Kz6WriteGlyph(path.GetString(), slot, m_glyph)) ThrowFileError(CFileException::hardIO, path);
    return 1;
}

int CGlyphsmithDoc::WriteOneByteGlyph(CString& path, int code, int) {
    return WriteSlot(path, Kz6OneByteSlot(code & 0xFF));
}

int CGlyphsmithDoc::WriteGlyph(CString& path, int lead, int trail) {
    return WriteSlot(path, SlotOf(lead, trail));
}

int CGlyphsmithDoc::ReadGlyph(CString& path, int lead, int trail) {
    m_nameKey = Kz6NameKey(path.GetString());
    CFile f(path.GetString(), CFile::modeRead | CFile::shareDenyNone);
    const int slot = SlotOf(lead, trail);
    int size = 0;
    // The first call has no buffer and only asks for the size; the second fills a buffer of that
    // size. m_glyph is emptied only once the record is in hand, so a return of 0 keeps the old
    // glyph.
    Kz6ReadSlotRecord(f, m_nameKey, slot, nullptr, size);
    if (size <= 0) return 0;
    std::vector<char> record(size_t(size), 0);
    if (!Kz6ReadSlotRecord(f, m_nameKey, slot, record.data(), size)) return 0;
    m_glyph.RemoveAll();
    ReadPS6Word(m_glyph, record.data(), size);
    return 1;
}

void CGlyphsmithDoc::EncodeGlyphPoint(std::vector<BYTE>& buffer, double x, double y, int& position,
                                      int command) {
    // Cuts or extends the buffer to position, so the point is appended exactly there. With 10
    // bytes and position 6, the last 4 are dropped, and position then becomes the new end.
    buffer.resize(size_t(position));
    Kz6EncodePoint(buffer, command, x, y);
    position = int(buffer.size());
}

CDPoint CGlyphsmithDoc::DecodeGlyphPoint(const BYTE* buffer, int length, int& position, BYTE command) {
    double x = 0, y = 0;
    ReadPS6Point(buffer, length, position, command, x, y);
    return CDPoint(x, y);
}
