/*
 * Turns ring outlines into compact byte records and back, and keeps them in a font file that
 * begins with a header and a fixed index. Writing builds a record, scrambles it, appends it at the
 * end offset held in the header, then stores the slot's entry and moves that offset on. Reading
 * goes from code to slot to entry to record bytes, which ReadPS6Word turns into rings. Both
 * directions must use the same key and slot, since the masks come from these. Kz6WriteGlyph needs
 * a file that already exists, such as one made by Kz6CreateFile.
 */
#include "drawbook/text/kz6font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/file.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Each step can be undone (shifted XORs, odd multipliers), so two different inputs never give the
// same result.
uint32_t Mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

// The salt keeps the record, offset and length masks of one slot apart. Slot -1 wraps to
// 0xFFFFFFFF in the cast, which is well defined.
uint32_t SlotMix(uint32_t key, int slot, uint32_t salt) {
    return Mix(key ^ Mix(uint32_t(slot) * 0x9E3779B1u + salt));
}

// Whole coordinate: + 0.5 and truncated, held in 16 bits.
int Coordinate(double v) {
    const double r = std::trunc(v + 0.5);
    // Only NaN differs from itself. It must be caught here because clamp would let it through to
    // the int conversion, which is undefined for it; infinities are clamped.
    if (!(r == r)) return 0;
    return int(std::clamp(r, -32768.0, 32767.0));
}

void PutLE32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}

uint32_t GetLE32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A file opened for one operation, closed on every path.
struct OpenFile {
    CFile file;
    bool ok = false;
    OpenFile(const std::string& path, UINT flags) { ok = file.Open(path.c_str(), flags) != 0; }
    // Abort closes without throwing, which a destructor needs. A path that has already called
    // Close clears ok first, so the file is not closed twice.
    ~OpenFile() {
        if (ok) file.Abort();
    }
};

// The slots of a file of this kind (the header's int32 at 4); 0 for a kind the format does not have.
int SlotCount(int32_t kind) {
    return kind == KZ6_ONE_BYTE ? KZ6_ONE_BYTE_SLOTS : kind == KZ6_DOUBLE_BYTE ? KZ6_DOUBLE_BYTE_SLOTS : 0;
}

// A short read and an exception both come back as false, so callers have one failure to handle.
bool ReadAt(CFile& f, ULONGLONG at, void* out, UINT n) {
    try {
        if (f.Seek(LONGLONG(at), CFile::begin) != at) return false;
        return f.Read(out, n) == n;
    } catch (...) {
        return false;
    }
}

} // namespace

uint32_t Kz6NameKey(const char* pathOrName) {
    if (!pathOrName) return Mix(kKz6ScrambleSeed);
    const char* name = pathOrName;
    for (const char* p = pathOrName; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    uint32_t h = kKz6ScrambleSeed;
    for (const char* p = name; *p; ++p) {
        BYTE b = BYTE(*p);
        // Only ASCII letters are folded, independent of the locale; bytes from 0x80 up enter the
        // key as they are.
        if (b >= 'a' && b <= 'z') b = BYTE(b - 'a' + 'A');
        h = (h ^ b) * 0x01000193u;
    }
    return Mix(h);
}

// The low bit is forced on, so the mask is never 0 and the first byte of a record always changes.
BYTE Kz6RecordMask(uint32_t key, int slot) {
    return BYTE(SlotMix(key, slot, 0x52u) | 1);
}

uint32_t Kz6OffsetMask(uint32_t key, int slot) {
    // The top bit set: an offset inside any file of this size is never stored as 0, so a zero
    // stored offset means an entry never written.
    return SlotMix(key, slot, 0x4Fu) | 0x80000000u;
}

WORD Kz6LengthMask(uint32_t key, int slot) {
    return WORD(SlotMix(key, slot, 0x4Cu));
}

void Kz6ScrambleRecord(BYTE* record, int length, uint32_t key, int slot) {
    const BYTE mask = Kz6RecordMask(key, slot);
    // The mask moves on by 0x1F per byte, modulo 256, so a run of equal bytes does not stay equal.
    // XOR with the same sequence restores the record.
    for (int i = 0; i < length; ++i)
        record[i] ^= BYTE(mask + 0x1F * i);
}

void Kz6EncodeEntry(BYTE* entry, uint32_t offset, WORD length, uint32_t key, int slot) {
    PutLE32(entry, offset ^ Kz6OffsetMask(key, slot));
    const WORD l = WORD(length ^ Kz6LengthMask(key, slot));
    entry[4] = BYTE(l);
    entry[5] = BYTE(l >> 8);
}

void Kz6DecodeEntry(const BYTE* entry, uint32_t& offset, WORD& length, uint32_t key, int slot) {
    offset = GetLE32(entry) ^ Kz6OffsetMask(key, slot);
    length = WORD((entry[4] | entry[5] << 8) ^ Kz6LengthMask(key, slot));
}

int Kz6Slot(WORD code) {
    if (code & 0x8000) {
        const int h = code >> 8, l = code & 0xFF;
        // Each lead byte owns 190 slots: trails 0x40 to 0x7E and 0x80 to 0xFE, with the extra 1
        // closing the gap at 0x7F. So 0x8140 gives 24510 + 64 - 24478 = 96, 0x81FE gives 285 and
        // 0x8240 gives 286.
        return h * 190 + l - 24478 - (l >= 0x80 ? 1 : 0);
    }
    return int(code & 0xFF) - 33;
}

void Kz6EncodePoint(std::vector<BYTE>& out, int command, double x, double y) {
    const int ix = Coordinate(x), iy = Coordinate(y);
    if (ix >= 0 && ix < 768 && iy >= 0 && iy < 768) {
        // Both two-bit fields hold 1 to 3, so the high nibble is never 0 and can mark the short
        // form; 768 would need a 4. For command 1 at (300, 10) the bytes are 0x91, 44, 10.
        out.push_back(BYTE((ix / 256 + 1) << 6 | (iy / 256 + 1) << 4 | (command & 0x0F)));
        out.push_back(BYTE(ix % 256));
        out.push_back(BYTE(iy % 256));
        return;
    }
    out.push_back(BYTE(command & 0x0F));
    out.push_back(BYTE(uint16_t(ix) >> 8));
    out.push_back(BYTE(ix));
    out.push_back(BYTE(uint16_t(iy) >> 8));
    out.push_back(BYTE(iy));
}

bool Kz6BuildRecord(const CRingArray& rings, std::vector<BYTE>& out) {
    out.clear();
    const int n = rings.GetRingNumbers();
    // An empty record with a true result is how Kz6WriteGlyph learns that the slot is to have no
    // glyph.
    if (n == 0) return true;
    CFigureArray figures;
    for (int r = 0; r < n; ++r) {
        rings.GetRing(figures, r);
        const int count = figures.GetSizes();
        if (count > 0) {
            const tagFIGURE first = figures.GetAt(0);
            Kz6EncodePoint(out, 0, first.P0.x, first.P0.y);
        }
        for (int k = 0; k < count; ++k) {
            const tagFIGURE f = figures.GetAt(k);
            if (f.type == FIGURE_LINE) {
                // Only the end is stored; the reader starts the line at the point reached before
                // it. Figures of a ring must therefore join end to end. A triangle in short form
                // takes 3 + 9 bytes, plus 14 and 15: 14 bytes.
                Kz6EncodePoint(out, 1, f.P3.x, f.P3.y);
            } else if (f.type == FIGURE_BEZIER) {
                Kz6EncodePoint(out, 4, f.P1.x, f.P1.y);
                Kz6EncodePoint(out, 5, f.P2.x, f.P2.y);
                Kz6EncodePoint(out, 6, f.P3.x, f.P3.y);
            }
            // Checked per figure so that a huge outline stops early; the check at the end also
            // counts the closing bytes.
            if (out.size() > size_t(KZ6_MAX_RECORD)) return false;
        }
        out.push_back(14);
    }
    out.push_back(15);
    return out.size() <= size_t(KZ6_MAX_RECORD);
}

bool ReadPS6Point(const BYTE* record, int length, int& at, BYTE command, double& x, double& y) {
    if (command >> 4) {
        if (at + 2 > length) return false;
        // Undoes the short form: 0x91 with byte 44 gives 256 x 2 - 256 + 44 = 300. A field of 0
        // reads as -256 to -1, which Kz6EncodePoint writes in the long form instead.
        x = 256.0 * (command >> 6) - 256 + record[at];
        y = 256.0 * (command >> 4 & 3) - 256 + record[at + 1];
        at += 2;
        return true;
    }
    if (at + 4 > length) return false;
    // The cast to int16_t brings the sign back: bytes FF FE give -2.
    x = int16_t(uint16_t(record[at] << 8 | record[at + 1]));
    y = int16_t(uint16_t(record[at + 2] << 8 | record[at + 3]));
    at += 4;
    return true;
}

int ReadPS6Word(CRingArray& out, const char* record, int length) {
    out.RemoveAll();
    const auto* r = reinterpret_cast<const BYTE*>(record);
    if (!r || length <= 0) return 1;
    CFigureArray pending;
    const auto flush = [&] {
        // Empty rings are never added, so a move straight after a 14 does no harm.
        if (pending.GetSizes() > 0) out.AddNewRing(pending);
        pending.RemoveAll();
    };
    CDPoint p0(0, 0), c1(0, 0), c2(0, 0);
    for (int at = 0; at < length;) {
        const BYTE command = r[at++];
        double x = 0, y = 0;
        const int op = command & 0x0F;
        if (op == 15) break;
        if (op == 14) {
            flush();
            continue;
        }
        if (op == 3) {
            // All 12 bytes must be there before the first is read. These points are low byte
            // first, unlike those of ReadPS6Point, and the piece starts at the current point.
            if (at + 12 > length) break;
            CDPoint c[4];
            c[0] = p0;
            for (int k = 1; k <= 3; ++k, at += 4)
                c[k] = CDPoint(int16_t(uint16_t(r[at] | r[at + 1] << 8)),
                               int16_t(uint16_t(r[at + 2] | r[at + 3] << 8)));
            pending.Add(BezierFigure(c));
            p0 = c[3];
            continue;
        }
        // Must come before the point is read: an unknown command uses up its own byte only, and
        // the next byte is taken as a command.
        if (op != 0 && op != 1 && op != 4 && op != 5 && op != 6) continue;
        if (!ReadPS6Point(r, length, at, command, x, y)) break;
        const CDPoint p(x, y);
        switch (op) {
        case 0:
            flush();
            p0 = p;
            break;
        case 1:
            pending.Add(LineFigure(p0, p));
            p0 = p;
            break;
        case 4:
            c1 = p;
            break;
        case 5:
            c2 = p;
            break;
        // Only 6 gets here, as the other values were filtered out above. It joins the current
        // point, the control points kept from 4 and 5, and its own end.
        default: {
            const CDPoint c[4] = {p0, c1, c2, p};
            pending.Add(BezierFigure(c));
            p0 = p;
        }
        }
    }
    // Keeps a ring that was still open when the record ended, stopped at 15 or was cut short.
    flush();
    return 1;
}

bool Kz6CreateFile(const std::string& path, int kind, const Kz6Metrics& metrics) {
    {
        OpenFile existing(path, CFile::modeRead | CFile::shareDenyNone);
        if (existing.ok) return true;
    }
    const int slots = kind == KZ6_ONE_BYTE ? KZ6_ONE_BYTE_SLOTS : KZ6_DOUBLE_BYTE_SLOTS;
    std::vector<BYTE> f(size_t(KZ6_HEADER_SIZE + 6 * slots), 0);
    // With no glyphs yet, the end of data is the end of the index, for example 512 + 6 x 256 =
    // 2048, and the first record goes there.
    PutLE32(&f[0], uint32_t(f.size()));
    PutLE32(&f[4], uint32_t(kind));
    const char* name = path.c_str();
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    // A name of 32 or more characters fills the field with no closing zero. The scrambling key is
    // taken from the path, not from this field.
    for (int i = 0; i < 32 && name[i]; ++i) {
        const char c = name[i];
        f[8 + i] = BYTE(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    const int32_t values[5] = {metrics.height, metrics.ascent, metrics.descent, metrics.maxWidth,
                               metrics.aveWidth};
    for (int i = 0; i < 5; ++i)
        PutLE32(&f[40 + 4 * i], uint32_t(values[i]));
    OpenFile out(path, CFile::modeCreate | CFile::modeReadWrite);
    if (!out.ok) return false;
    try {
        out.file.Write(f.data(), UINT(f.size()));
        // Closed inside the try because Close can fail too; ok stays set in that case, and the
        // destructor then aborts the file.
        out.file.Close();
        out.ok = false;
    } catch (...) {
        return false;
    }
    return true;
}

bool Kz6WriteGlyph(const std::string& path, int slot, const CRingArray& rings) {
    std::vector<BYTE> record;
    // Built before the file is opened, so an outline that is too long leaves the file untouched.
    if (!Kz6BuildRecord(rings, record)) return false;
    OpenFile f(path, CFile::modeReadWrite | CFile::shareDenyWrite);
    if (!f.ok) return false;
    const uint32_t key = Kz6NameKey(path.c_str());
    BYTE head[8];
    if (!ReadAt(f.file, 0, head, 8)) return false;
    const uint32_t end = GetLE32(head);
    // The slot must have its entry in the file's own index (slot -1 is the entry at 506, inside
    // the header's zero area); any other slot would land in the header or past the index. Records
    // go behind the index, never over it.
    const int slots = SlotCount(int32_t(GetLE32(head + 4)));
    if (slots == 0 || slot < -1 || slot >= slots) return false;
    if (end < uint32_t(KZ6_HEADER_SIZE + 6 * slots)) return false;
    BYTE entry[6];
    try {
        if (record.empty()) {
            // Stored as the bare masks, so the entry is not zero on disk, yet it decodes to offset
            // 0 and length 0.
            Kz6EncodeEntry(entry, 0, 0, key, slot);
        } else {
            // Keeps offsets below 2^31. Their top bit is then clear, and the offset mask's top bit
            // makes the stored value nonzero.
            if (uint64_t(end) + record.size() > 0x7FFFFFFFu) return false;
            Kz6ScrambleRecord(record.data(), int(record.size()), key, slot);
            f.file.Seek(LONGLONG(end), CFile::begin);
            // The record is written before its entry, so the entry never points at bytes still to
            // come. With an end of 2048 and 14 bytes, the entry holds (2048, 14) and the new end
            // is 2062. An earlier record of the same slot stays in the file, unreferenced.
            f.file.Write(record.data(), UINT(record.size()));
            Kz6EncodeEntry(entry, end, WORD(record.size()), key, slot);
        }
        f.file.Seek(KZ6_HEADER_SIZE + 6LL * slot, CFile::begin);
        f.file.Write(entry, 6);
        if (!record.empty()) {
            PutLE32(head, end + uint32_t(record.size()));
            f.file.Seek(0, CFile::begin);
            f.file.Write(head, 4);
        }
        f.file.Close();
        f.ok = false;
    } catch (...) {
        return false;
    }
    return true;
}

int Kz6ReadRecord(CFile& file, uint32_t key, WORD code, char* buffer, int& size) {
    // The text layout never looks up codes below 33.
    const int slot = Kz6Slot(code);
    // This also turns away code 32 (slot -1), which Kz6ReadSlotRecord would accept.
    if (slot < 0) {
        size = 0;
        return 0;
    }
    return Kz6ReadSlotRecord(file, key, slot, buffer, size);
}

int Kz6ReadSlotRecord(CFile& file, uint32_t key, int slot, char* buffer, int& size) {
    // size is both input and output, so a caller has to set the capacity again before each call.
    const int capacity = size;
    size = 0;
    if (slot < -1) return 0;
    ULONGLONG fileLength = 0;
    try {
        fileLength = file.GetLength();
    } catch (...) {
        return 0;
    }
    // A slot past the index of the file's kind (a double-byte code in a one-byte file) has no
    // entry: the bytes there belong to records.
    BYTE kind[4];
    if (!ReadAt(file, 4, kind, 4) || slot >= SlotCount(int32_t(GetLE32(kind)))) return 0;
    BYTE entry[6];
    if (!ReadAt(file, ULONGLONG(KZ6_HEADER_SIZE + 6LL * slot), entry, 6)) return 0;
    // Tested on the stored bytes, before unmasking; once decoded, an unwritten entry would look
    // like an arbitrary offset.
    if (GetLE32(entry) == 0) return 0; // never written
    uint32_t offset;
    WORD length;
    Kz6DecodeEntry(entry, offset, length, key, slot);
    if (offset == 0 || length == 0) return 0;
    // The sum is made in 64 bits, so a damaged offset near 2^32 cannot wrap round and pass.
    if (ULONGLONG(offset) + length > fileLength) return 0;
    // A caller may pass size 0 to learn the length, then call again with a buffer that large.
    if (capacity < length) {
        size = length;
        return 0;
    }
    if (!buffer || !ReadAt(file, offset, buffer, length)) return 0;
    Kz6ScrambleRecord(reinterpret_cast<BYTE*>(buffer), length, key, slot);
    size = length;
    return 1;
}
