// Vector font readers. Every read goes through pread on the file's descriptor, bounded by the
// file's length, so that the caller's file position stays where it was.
#include "legacy2005/formatreader/vecfont.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/base/file.h"

namespace formatreader {

namespace {

constexpr ULONGLONG kNamesBytes = 512;
// The names plus the four-byte font count.
constexpr ULONGLONG kDirectory = 516;
constexpr ULONGLONG kMetricBytes = sizeof(tagFontMetric);

struct Source {
    // Borrowed; nothing in Source closes it.
    int fd;
    ULONGLONG length;

    // The bytes at offset, all of them within the file.
    bool ReadAt(ULONGLONG offset, void* buffer, ULONGLONG n) const {
        // Subtracting avoids a wrap in offset + n, and the first test keeps length - offset from
        // going below zero.
        if (offset > length || n > length - offset) return false;
        ULONGLONG done = 0;
        // pread may deliver fewer bytes than asked, so the rest is requested from where it
        // stopped.
        while (done < n) {
            const ssize_t r =
                ::pread(fd, static_cast<char*>(buffer) + done, size_t(n - done), off_t(offset + done));
            // 0 means the file now ends before its recorded length; going on would loop forever.
            // The buffer may be partly filled by then.
            if (r <= 0) return false;
            done += ULONGLONG(r);
        }
        return true;
    }
};

// Fixes the length that bounds all later reads; s is untouched on failure.
bool MakeSource(int fd, Source& s) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 0) return false;
    s = {fd, ULONGLONG(st.st_size)};
    return true;
}

// Works for any byte order and alignment. The shifts are unsigned because a top byte of 0x80 or
// more does not fit a signed int.
int32_t Int32At(const BYTE* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

struct FontEntry {
    int32_t id;
    // Kept as stored, so users must check that it is positive.
    int32_t offset;
};

// The directory, when it lies wholly within the file.
bool ReadDirectory(const Source& s, std::vector<FontEntry>& entries) {
    BYTE count[4];
    if (!s.ReadAt(kNamesBytes, count, 4)) return false;
    const int32_t n = Int32At(count);
    // The count was read, so length is at least 516 and the subtraction cannot wrap. A 520-byte
    // file has room for 4 / 8 = 0 entries, and a count of 2 is refused before memory is taken for
    // it.
    if (n < 0 || ULONGLONG(n) > (s.length - kDirectory) / 8) return false;
    std::vector<BYTE> bytes(size_t(n) * 8);
    if (n > 0 && !s.ReadAt(kDirectory, bytes.data(), bytes.size())) return false;
    entries.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k)
        entries[size_t(k)] = {Int32At(&bytes[size_t(k) * 8]), Int32At(&bytes[size_t(k) * 8 + 4])};
    return true;
}

// The font of the id: 0 the first, else the matching one, else the last.
bool FindFont(const Source& s, int id, FontEntry& font) {
    std::vector<FontEntry> entries;
    if (!ReadDirectory(s, entries) || entries.empty()) return false;
    // Stays the result when no id matches.
    font = entries.back();
    for (const FontEntry& e : entries)
        if (id == 0 || e.id == id) {
            font = e;
            break;
        }
    return true;
}

// The glyph of the slot in the font: its data offset and length, when both lie in the file.
bool FindGlyph(const Source& s, const FontEntry& font, int slot, int32_t& offset, int& length) {
    // Slot -1, an invalid code, ends here.
    if (font.offset <= 0 || slot < 0) return false;
    BYTE entry[6];
    // Widened before adding, so a large offset cannot overflow. A block at 532 and slot 32 give
    // 532 + 612 + 192 = 1336.
    const ULONGLONG at = ULONGLONG(font.offset) + kMetricBytes + ULONGLONG(slot) * 6;
    if (!s.ReadAt(at, entry, 6)) return false;
    offset = Int32At(entry);
    length = entry[4] | entry[5] << 8;
    // offset and length are already written here, so callers may use them only after true.
    if (offset <= 0) return false;
    return ULONGLONG(offset) <= s.length && ULONGLONG(length) <= s.length - ULONGLONG(offset);
}

class OpenFont {
public:
    // When opening or measuring fails, ok() stays false; users test it before they read from
    // source().
    explicit OpenFont(CString& fileName) {
        if (m_file.Open(fileName, CFile::modeRead | CFile::shareDenyNone))
            m_ok = MakeSource(m_file.m_hFile, m_source);
    }
    bool ok() const { return m_ok; }
    const Source& source() const { return m_source; }

private:
    // Holds the descriptor that m_source refers to, so the source is good only while this object
    // lives.
    CFile m_file;
    Source m_source{-1, 0};
    bool m_ok = false;
};

// Serves both ReadFontHead overloads. A font can be listed while its record does not fit: then its
// id is returned with read false.
int ReadMetric(CString& fileName, tagFontMetric& metric, int id, bool& read) {
    read = false;
    OpenFont f(fileName);
    FontEntry font;
    if (!f.ok() || !FindFont(f.source(), id, font)) return 0;
    if (font.offset > 0) {
        // Read into a local first, so a read that breaks off leaves metric as it was.
        tagFontMetric m;
        if (f.source().ReadAt(ULONGLONG(font.offset), &m, kMetricBytes)) {
            metric = m;
            read = true;
        }
    }
    return font.id;
}

// Glyph decoding.
class GlyphDecoder {
public:
    // The data is not copied and must last until Run returns. The position is not rewound, so one
    // object decodes one glyph.
    GlyphDecoder(CRingArray& rings, const BYTE* data, int length)
        : m_rings(rings), m_data(data), m_length(length) {}

    // The low four bits of a command are its opcode; the upper four matter only to Point. A point
    // cut off by the data's end closes the open ring and stops, keeping the figures already
    // complete.
    void Run() {
        m_rings.RemoveAll();
        while (m_at < m_length) {
            const BYTE command = m_data[m_at++];
            const int opcode = command & 15;
            // Tested outside the switch, where break leaves the loop.
            if (opcode == 15) break;
            CDPoint p;
            switch (opcode) {
            case 0:
                if (!Point(command, p)) return Close();
                Close();
                m_current = p;
                break;
            case 1:
                if (!Point(command, p)) return Close();
                m_figures.Add(LineFigure(m_current, p));
                m_current = p;
                break;
            case 3: {
                // Starts at the current point; the three points that follow take four bytes each,
                // whatever the command's upper bits.
                CDPoint c[4] = {m_current};
                for (int k = 1; k < 4; ++k)
                    if (!UnsignedPoint(c[k])) return Close();
                m_figures.Add(BezierFigure(c));
                m_current = c[3];
                break;
            }
            case 4:
                // Only stored; opcode 6 builds the piece from the latest points of opcodes 4 and
                // 5.
                if (!Point(command, m_control[0])) return Close();
                break;
            case 5:
                if (!Point(command, m_control[1])) return Close();
                break;
            case 6: {
                if (!Point(command, p)) return Close();
                const CDPoint c[4] = {m_current, m_control[0], m_control[1], p};
                m_figures.Add(BezierFigure(c));
                m_current = p;
                break;
            }
            case 14:
                // The current point stays, so a line after this starts where the closed ring
                // stopped.
                Close();
                break;
            default:
                // No operands are skipped: the next byte is taken as a command.
                break;
            }
        }
        Close();
    }

private:
    // Does nothing without pending figures, so a close followed by the end command adds no empty
    // ring.
    void Close() {
        if (m_figures.GetSizes() > 0) {
            m_rings.AddNewPureRing(m_figures);
            m_figures.RemoveAll();
        }
    }
    bool Bytes(int n) const { return m_length - m_at >= n; }
    // A point after the command byte: two big-endian int16 for a command below 16, else two
    // bytes whose high bytes come from the command's upper bits.
    bool Point(BYTE command, CDPoint& p) {
        if (command < 16) {
            if (!Bytes(4)) return false;
            p = CDPoint(int16_t(m_data[m_at] << 8 | m_data[m_at + 1]),
                        int16_t(m_data[m_at + 2] << 8 | m_data[m_at + 3]));
            m_at += 4;
            return true;
        }
        if (!Bytes(2)) return false;
        // Each two-bit field holds the high byte plus one, and 0 wraps to 255. Command 0x91 has
        // the fields 2 and 1, so the bytes 07 08 give (263, 8).
        const BYTE highX = BYTE((command >> 6) - 1), highY = BYTE(((command >> 4) & 3) - 1);
        p = CDPoint(highX * 256 + m_data[m_at], highY * 256 + m_data[m_at + 1]);
        m_at += 2;
        return true;
    }
    // Like the four-byte form in Point but without a sign: FF F6 is 65526 here and -10 there.
    bool UnsignedPoint(CDPoint& p) {
        if (!Bytes(4)) return false;
        p = CDPoint(uint16_t(m_data[m_at] << 8 | m_data[m_at + 1]),
                    uint16_t(m_data[m_at + 2] << 8 | m_data[m_at + 3]));
        m_at += 4;
        return true;
    }

    CRingArray& m_rings;
    const BYTE* m_data;
    int m_length;
    int m_at = 0;
    CFigureArray m_figures;
    CDPoint m_current{0, 0};
    // No command clears these, so they carry over to later pieces and rings.
    CDPoint m_control[2];
};

} // namespace

int GetGlyphSlot(int lead, int trail) {
    if (lead == 0) return trail >= 33 && trail <= 126 ? trail - 33 : -1;
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return -1;
    // The first double-byte code gives 0x40 + 0x81 * 190 - 24478 = 96, above the single-byte slots
    // 0 to 93. Trail bytes from 0x80 move down one to close the gap at 0x7F.
    return trail + lead * 190 - 24478 - (trail >= 0x80 ? 1 : 0);
}

void GetFontGroupAndGroup(CString& fileName, CString& groupName, CString& fontName) {
    OpenFont f(fileName);
    char names[kNamesBytes];
    // Read in one piece, so either both names change or neither does.
    if (!f.ok() || !f.source().ReadAt(0, names, kNamesBytes)) return;
    // A name may fill its field without a NUL, hence strnlen.
    groupName = CString(names, int(strnlen(names, 256)));
    fontName = CString(names + 256, int(strnlen(names + 256, 256)));
}

void GetFontCharSetArray(CWordArray& ids, CString& fileName) {
    OpenFont f(fileName);
    std::vector<FontEntry> entries;
    if (!f.ok() || !ReadDirectory(f.source(), entries)) return;
    for (const FontEntry& e : entries)
        ids.Add(WORD(e.id));
}

int ReadFontHead(CString& fileName, tagFontMetric& metric, int id) {
    bool read = false;
    return ReadMetric(fileName, metric, id, read);
}

int ReadFontHead(CString& fileName, TEXTMETRIC& metric, int id) {
    tagFontMetric m{};
    bool read = false;
    const int result = ReadMetric(fileName, m, id, read);
    // The other TEXTMETRIC fields keep the caller's values.
    if (read) {
        metric.tmHeight = m.height;
        metric.tmAscent = m.ascent;
        metric.tmDescent = m.descent;
    }
    return result;
}

int ReadNewVECFont(char* data, int& size, int fileHandle, int id, uint16_t code) {
    Source s;
    FontEntry font;
    int32_t offset = 0;
    int length = 0;
    // Below 0x8000 the whole code is passed as trail, so 0x0141 gives 321 and slot -1.
    const int slot = (code & 0x8000) ? GetGlyphSlot(code >> 8, code & 0xFF) : GetGlyphSlot(0, code);
    if (!MakeSource(fileHandle, s) || !FindFont(s, id, font) || !FindGlyph(s, font, slot, offset, length)) {
        size = 0;
        return 0;
    }
    // A glyph of length 0 falls through and reports 0 with size 0, just like a missing one.
    if (length != 0 && data && size >= length && s.ReadAt(ULONGLONG(offset), data, ULONGLONG(length)))
        return 1;
    size = length;
    return 0;
}

int ReadNewFontWord(CRingArray& rings, CString& fileName, int code, int id) {
    OpenFont f(fileName);
    FontEntry font;
    int32_t offset = 0;
    int length = 0;
    // The byte order is the reverse of ReadNewVECFont: 0xA1B0 here is the same glyph as 0xB0A1
    // there.
    const int slot = code >= 256 ? GetGlyphSlot(code & 0xFF, (code >> 8) & 0xFF) : GetGlyphSlot(0, code);
    if (!f.ok() || !FindFont(f.source(), id, font) || !FindGlyph(f.source(), font, slot, offset, length))
        return 0;
    std::vector<char> bytes(size_t(length) + 1);
    // The rings are first touched after this read, so a failure keeps them.
    if (!f.source().ReadAt(ULONGLONG(offset), bytes.data(), ULONGLONG(length))) return 0;
    GetFontRing(rings, bytes.data(), length);
    return 1;
}

void GetFontRing(CRingArray& rings, const char* data, int length) {
    // Null data or a negative length counts as no bytes, and Run then only empties the rings.
    GlyphDecoder(rings, reinterpret_cast<const BYTE*>(data), data ? (length > 0 ? length : 0) : 0).Run();
}

} // namespace formatreader
