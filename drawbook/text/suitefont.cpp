/*
 * Turns a font name or a character code into font attributes, glyph records and rings. The name
 * lookups share one INI search and differ in the field they cut from the value it finds. The HX
 * calls have a reader fill a local buffer with one record, then pass it to a decoder that walks
 * the commands and appends one ring per closed contour. The KZ6 calls need the key made when the
 * file is opened, so opening comes before reading. No state of its own is kept between calls.
 */
#include "drawbook/text/suitefont.h"

#include <cstring>
#include <vector>

#include "drawbook/model/settings.h"
#include "drawbook/text/kz6font.h"
#include "platform/base/file.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "surfwrap/hxfont.h"

namespace {

// The value of a font's key in the section of "FONT TYPE" entry kind; false for a kind out of
// range.
bool FontValue(const CString& name, int kind, CString& value) {
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    // Kinds count from 1 while the array counts from 0, so kind 1 reads values[0].
    if (kind < 1 || kind > values.GetSize()) return false;
    const CString section = GetStringString(values[kind - 1], 0);
    char buffer[127] = {};
    GetINIString(section, name.GetString(), buffer);
    value = buffer;
    return true;
}

// Last component of a path.
const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

// Reads one point and moves at past it. In the short form the command's top two bits choose a
// 256-wide band for x and the next two for y: command 0x91 with bytes 10, 20 gives x = 512 - 256 +
// 10 = 266 and y = 256 - 256 + 20 = 20. A zero high nibble means two 16-bit values follow instead.
// On false, at has not moved.
bool ReadHxPoint(const BYTE* r, int length, int& at, BYTE command, bool longForm, CDPoint& p) {
    if (!longForm && command >> 4) {
        if (at + 2 > length) return false;
        p = CDPoint(256.0 * (command >> 6) - 256 + r[at], 256.0 * (command >> 4 & 3) - 256 + r[at + 1]);
        at += 2;
        return true;
    }
    if (at + 4 > length) return false;
    // Low byte first; the cast through int16_t restores the sign, so bytes FE FF give -2.
    p = CDPoint(int16_t(uint16_t(r[at] | r[at + 1] << 8)), int16_t(uint16_t(r[at + 2] | r[at + 3] << 8)));
    at += 4;
    return true;
}

} // namespace

int GetFontAttribute(const CString& name, int kind) {
    CString value;
    if (!FontValue(name, kind, value)) return 0;
    return GetStringValue(value, 2);
}

void GetFontFileName(char* out, const CString& name, int kind) {
    out[0] = 0;
    CString value;
    if (!FontValue(name, kind, value)) return;
    const CString field = GetStringString(value, 0);
    // strncpy writes no terminator when the field fills all 12 characters, hence the explicit one
    // after it.
    std::strncpy(out, field.GetString(), SUITE_FILE_NAME_FIELD - 1);
    out[SUITE_FILE_NAME_FIELD - 1] = 0;
}

CString GetFontPuncName(const CString& name, int kind) {
    CString value;
    if (!FontValue(name, kind, value)) return CString();
    CString field = GetStringString(value, 3);
    if (field.GetLength() > SUITE_FONT_NAME_FIELD - 1) field = field.Left(SUITE_FONT_NAME_FIELD - 1);
    return field;
}

int GetHXPSWord(CRingArray& out, const char* record, int length) {
    const auto* r = reinterpret_cast<const BYTE*>(record);
    // A negative length is a reader's error code and goes back unchanged; a null record with a
    // positive length gives 0.
    if (!r || length <= 0) return length > 0 ? 0 : length;
    CFigureArray figures;
    bool open = false;
    CDPoint p0(0, 0), c1(0, 0), c2(0, 0);
    for (int at = 0; at < length;) {
        const BYTE command = r[at++];
        const int op = command & 0x0F;
        // at is already past the end command, so one trailing byte is accepted: with length 10, an
        // end command at index 8 succeeds and one at index 7 returns 0. Rings added before that
        // stay in out.
        if (op == 15) return at >= length - 1 ? length : 0;
        if (op == 14) {
            const int n = figures.GetSizes();
            if (n > 0) {
                const CDPoint start = figures.GetAt(0).P0;
                const CDPoint end = figures.GetAt(n - 1).P3;
                // A contour that stops short of its start gets a closing line, so each ring added
                // here is closed.
                if (!(end == start)) figures.Add(LineFigure(end, start));
                out.AddNewRing(figures);
                figures.RemoveAll();
            }
            open = false;
            continue;
        }
        // Other codes take up just their command byte; the next byte is read as a new command.
        if (op != 0 && op != 1 && op != 3 && op != 4 && op != 5 && op != 6) continue;
        if (op != 0 && !open) return 0;
        CDPoint p;
        if (op == 3) {
            CDPoint a, b, e;
            if (!ReadHxPoint(r, length, at, command, true, a) ||
                !ReadHxPoint(r, length, at, command, true, b) ||
                !ReadHxPoint(r, length, at, command, true, e))
                break;
            // The inner control points lie one third and two thirds of the way from a to b: a =
            // (0, 0) and b = (30, 0) give (10, 0) and (20, 0).
            const CDPoint c[4] = {p0, (a * 2.0 + b) / 3.0, (a + b * 2.0) / 3.0, e};
            figures.Add(BezierFigure(c));
            p0 = e;
            continue;
        }
        if (!ReadHxPoint(r, length, at, command, false, p)) break;
        switch (op) {
        case 0:
            // A move while a contour is still open discards that contour's figures.
            figures.RemoveAll();
            p0 = p;
            open = true;
            break;
        case 1:
            figures.Add(LineFigure(p0, p));
            p0 = p;
            break;
        case 4:
            // Commands 4 and 5 just store control points; nothing is drawn and p0 stays until
            // command 6 supplies the end point.
            c1 = p;
            break;
        case 5:
            c2 = p;
            break;
        default: {
            const CDPoint c[4] = {p0, c1, c2, p};
            figures.Add(BezierFigure(c));
            p0 = p;
        }
        }
    }
    return length;
}

namespace {

using HxReader = int (*)(const char*, WORD, char*, WORD*, WORD*, const char*);

int ReadHxGlyph(CRingArray& out, const CString& path, WORD code, WORD& w1, WORD& w2, bool kr) {
    std::vector<char> buffer(SUITE_GLYPH_BUFFER, 0);
    int length;
    if (code & 0x8000) {
        // The word readers are given the code with its bytes exchanged: 0xB0A1 becomes 0xA1B0.
        const WORD swapped = WORD(code >> 8 | code << 8);
        const HxReader reader = kr ? Get_HXKR_Word : Get_HXPS_Word;
        length = reader(path.GetString(), swapped, buffer.data(), &w1, &w2, FileNamePart(path.GetString()));
    } else {
        length = Get_HXPS_ASCSEQ(path.GetString(), code, buffer.data(), &w1, &w2, nullptr);
    }
    // This test must precede RemoveAll, so that a reader error leaves the caller's rings as they
    // were.
    if (length < 0) return length;
    out.RemoveAll();
    if (length == 0) return 0;
    return GetHXPSWord(out, buffer.data(), std::min(length, HX_MAX_RECORD));
}

} // namespace

int GetHXPSWord(CRingArray& out, const CString& path, WORD code, WORD& w1, WORD& w2) {
    return ReadHxGlyph(out, path, code, w1, w2, false);
}

int GetHXKRWord(CRingArray& out, const CString& path, WORD code, WORD& w1, WORD& w2) {
    if (!(code & 0x8000)) {
        out.RemoveAll();
        w1 = w2 = 0;
        return 0;
    }
    return ReadHxGlyph(out, path, code, w1, w2, true);
}

int GetHXPSSymbol(CRingArray& out, const CString& path, unsigned symbol, int keepUp, WORD& w1, WORD& w2) {
    if (!SuiteFileExists(path)) return 0;
    std::vector<char> buffer(SUITE_GLYPH_BUFFER, 0);
    const int length = Get_HXPS_ASCSEQ(path.GetString(), WORD(symbol + 33), buffer.data(), &w1, &w2, nullptr);
    if (length > 0) {
        out.RemoveAll();
        // The decoder's result is not used: the caller gets the record length even if decoding
        // stopped early.
        GetHXPSWord(out, buffer.data(), std::min(length, HX_MAX_RECORD));
        if (!keepUp) {
            // The box is measured before the change because its height is the shift applied.
            const CDRect box = out.GetOutRect();
            out.ChangeCor(CDPoint(0, box.Height()), 1, 1.0, -1.0);
        }
    }
    return length;
}

int GetHXPSWordSize(const CString& path, WORD code, WORD& w1, WORD& w2) {
    // Cleared first so that the early return below also leaves both values at zero.
    w1 = w2 = 0;
    if (!SuiteFileExists(path) || !(code & 0x8000)) return 0;
    std::vector<char> buffer(SUITE_GLYPH_BUFFER, 0);
    const WORD swapped = WORD(code >> 8 | code << 8);
    const int length =
        Get_HXPS_Word(path.GetString(), swapped, buffer.data(), &w1, &w2, FileNamePart(path.GetString()));
    return length;
}

bool SuiteFileExists(const CString& path) {
    CFile f;
    if (!f.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone)) return false;
    f.Abort();
    return true;
}

int ReadFontHead(const CString& path, TEXTMETRICA& tm) {
    CFile f;
    if (!f.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone)) return 0;
    BYTE head[60];
    UINT got = 0;
    try {
        got = f.Read(head, sizeof head);
    } catch (...) {
        got = 0;
    }
    f.Abort();
    // The last field starts at byte 56 and needs four bytes, so anything under 60 is refused and
    // tm stays untouched.
    if (got < sizeof head) return 0;
    auto at = [&](int o) {
        // Low byte first: 10 27 00 00 (hex) gives 10000. The top byte is widened to unsigned so
        // that shifting it by 24 cannot overflow a signed int.
        return LONG(head[o] | head[o + 1] << 8 | head[o + 2] << 16 | uint32_t(head[o + 3]) << 24);
    };
    tm.tmHeight = at(40);
    tm.tmAscent = at(44);
    tm.tmDescent = at(48);
    tm.tmMaxCharWidth = at(52);
    tm.tmAveCharWidth = at(56);
    return 1;
}

// On success the file is left open for the caller, who passes fileValue on to ReadKZ6Font with
// each code.
int OpenKZ6FontFile(const CString& path, CFile& file, int& fileValue) {
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone)) return 0;
    fileValue = int(Kz6NameKey(path.GetString()));
    return 1;
}

int ReadKZ6Font(char* buffer, int& size, CFile& file, int fileValue, WORD code) {
    return Kz6ReadRecord(file, uint32_t(fileValue), code, buffer, size);
}

int ReadPS6Word(char* buffer, int& size, const CString& path, WORD code) {
    CFile f;
    int key = 0;
    if (!OpenKZ6FontFile(path, f, key)) {
        // A zero size tells the ring overload below that a second try with another buffer is
        // pointless.
        size = 0;
        return 0;
    }
    const int r = Kz6ReadRecord(f, uint32_t(key), code, buffer, size);
    f.Abort();
    return r;
}

int ReadPS6Word(CRingArray& out, const CString& path, WORD code) {
    std::vector<char> buffer(SUITE_GLYPH_BUFFER);
    int size = int(buffer.size());
    if (!ReadPS6Word(buffer.data(), size, path, code)) {
        // After a failed read, a positive size is taken as the buffer size to use, and the read is
        // repeated once with it.
        if (size <= 0) return 0;
        buffer.assign(size_t(size), 0);
        if (!ReadPS6Word(buffer.data(), size, path, code)) return 0;
    }
    ReadPS6Word(out, buffer.data(), size);
    return 1;
}
