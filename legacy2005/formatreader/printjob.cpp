// Print job reader. The command being collected lives outside the read buffer, so a command
// split between two reads is interpreted whole.
#include "legacy2005/formatreader/printjob.h"

#include <cstring>
#include <string>
#include <vector>

#include "legacy2005/formatreader/blocktext.h"

namespace formatreader {

namespace {

constexpr size_t kCommandChars = 127;
// A ring's figure count is 16 bits: a longer pen-down run goes on in the next ring.
constexpr int kMaxRingFigures = 32000;

// A line end of "\r\n" yields an empty command between the two characters, which Interpret
// ignores.
bool IsSeparator(char c) {
    return c == '\n' || c == '\r' || c == ';';
}

// Leading digits with an optional sign; no digits give 0. Saturates at the int range.
int ReadInteger(const char* s) {
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long v = 0;
    // Once v passes the int range further digits are skipped, so the long long cannot overflow:
    // 99999999999 stops at 9999999999 and is then clamped to 2147483647.
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v < 2147483648LL) v = v * 10 + (*s - '0');
    if (negative) v = -v;
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483648LL) v = -2147483648LL;
    return int(v);
}

// Go continues with the next command; the other two end the GetPrintData call, which returns 0 for
// PageEnd and 1 for DocEnd.
enum class Result { Go, PageEnd, DocEnd };

// Turns commands into rings. Figures gather in m_figures until a pen change, a move, a line
// command without a pair, the page end or the size limit closes the ring; m_pens keeps one pen per
// closed ring.
class PageReader {
public:
    // Converts dots to millimetres: at 254 dpi a dot is 0.1, so "100,50" becomes (10, 5).
    PageReader(CRingArray& rings, int dpi) : m_rings(rings), m_scale(25.4 / dpi) {}

    Result Interpret(std::string& command);
    // m_pens[k] belongs to ring k, which relies on the ring array being empty when the reader
    // starts.
    void EndPage() {
        m_rings.SetInitRingAttr(0);
        for (size_t k = 0; k < m_pens.size(); ++k)
            m_rings.SetRingAttr(int(k), m_pens[k]);
    }

private:
    CDPoint Pair(const char* text) const {
        const char* comma = std::strchr(text, ',');
        const int x = ReadInteger(text);
        const int y = comma ? ReadInteger(comma + 1) : 0;
        return CDPoint(x * m_scale, y * m_scale);
    }
    // Records the pen the figures were drawn with, so SP must call this before it changes m_pen.
    // An empty run adds neither ring nor pen.
    void CloseRing() {
        if (m_figures.GetSizes() == 0) return;
        m_pens.push_back(WORD(m_pen));
        m_rings.AddNewPureRing(m_figures);
        m_figures.RemoveAll();
    }
    void Add(const tagFIGURE& f) {
        m_figures.Add(f);
        if (m_figures.GetSizes() >= kMaxRingFigures) CloseRing();
    }
    // PE's pair, or a bare pair in line mode: a relative line; no ',' after the first
    // character closes the ring instead.
    void Line(const char* text) {
        if (text[0] == '\0' || !std::strchr(text + 1, ',')) {
            CloseRing();
            return;
        }
        m_bezier = false;
        m_segmentStart = m_current;
        const CDPoint d = Pair(text);
        m_current = CDPoint(m_current.x + d.x, m_current.y + d.y);
        Add(LineFigure(m_segmentStart, m_current));
    }
    // All three points of a curve are offsets from its start, not from the point before. From (10,
    // 10) at 0.1 per dot, "BR10,0", "20,10", "30,10" give controls (11, 10) and (12, 11) and the
    // end (13, 11).
    CDPoint FromSegmentStart(const char* text) const {
        const CDPoint d = Pair(text);
        return CDPoint(m_segmentStart.x + d.x, m_segmentStart.y + d.y);
    }

    CRingArray& m_rings;
    double m_scale;
    CDPoint m_current{0, 0}, m_segmentStart{0, 0};
    CDPoint m_control[2];
    bool m_bezier = false;
    // The curve point expected next: 1 first control, 2 second control, 3 end point.
    int m_phase = 1;
    int m_pen = 1;
    CFigureArray m_figures;
    std::vector<WORD> m_pens;
};

Result PageReader::Interpret(std::string& command) {
    if (command.empty()) return Result::Go;
    for (char& c : command)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (command == "STARTDOC") return Result::Go;
    if (command == "STARTPAGE") {
        m_figures.RemoveAll();
        return Result::Go;
    }
    if (command == "ENDPAGE") {
        // Closing comes first, so that the last ring's pen is in m_pens when EndPage applies them.
        CloseRing();
        EndPage();
        return Result::PageEnd;
    }
    if (command == "ENDDOC") {
        EndPage();
        return Result::DocEnd;
    }
    const char* text = command.c_str();
    // The letters are found anywhere in the command, and the order of these tests decides when it
    // holds more than one pair.
    if (const char* at = std::strstr(text, "SP")) {
        CloseRing();
        m_pen = ReadInteger(at + 2);
    } else if (const char* at = std::strstr(text, "PU")) {
        CloseRing();
        // PU's pair is an absolute position, while PE and BR pairs are relative.
        m_current = Pair(at + 2);
        m_bezier = false;
        m_segmentStart = m_current;
    } else if (const char* at = std::strstr(text, "PE")) {
        Line(at + 2);
    } else if (const char* at = std::strstr(text, "BR")) {
        m_bezier = true;
        m_segmentStart = m_current;
        m_control[0] = FromSegmentStart(at + 2);
        // BR already carried the first control point, so the next bare pair is the second.
        m_phase = 2;
    } else if (!m_bezier) {
        Line(text);
    } else if (m_phase == 1) {
        m_control[0] = FromSegmentStart(text);
        m_phase = 2;
    } else if (m_phase == 2) {
        m_control[1] = FromSegmentStart(text);
        m_phase = 3;
    } else {
        const CDPoint c[4] = {m_segmentStart, m_control[0], m_control[1], FromSegmentStart(text)};
        Add(BezierFigure(c));
        // The end point starts the next curve, so further bare pairs chain curves without another
        // BR.
        m_current = m_segmentStart = c[3];
        m_phase = 1;
    }
    return Result::Go;
}

} // namespace

// Reads one page per call. After a 0, call again with the same file, buffer and kept: the first
// kept bytes of the buffer are text already read from the file but not interpreted.
int GetPrintData(CRingArray& rings, CFile& file, char* buffer, int bufferSize, int& kept, int dpi) {
    rings.RemoveAll();
    if (dpi <= 0 || !buffer || bufferSize <= 0) return 1;
    if (kept < 0 || kept > bufferSize) kept = 0;
    PageReader page(rings, dpi);
    std::string command;
    for (;;) {
        const UINT asked = UINT(bufferSize - kept);
        const UINT n = asked ? ReadSome(file, buffer + kept, asked) : 0;
        const int end = kept + int(n);
        kept = 0;
        for (int i = 0; i < end; ++i) {
            const char c = buffer[i];
            if (!IsSeparator(c)) {
                // Past 127 characters the rest of the command is skipped.
                if (command.size() < kCommandChars) command += c;
                continue;
            }
            const Result r = page.Interpret(command);
            command.clear();
            if (r != Result::Go) {
                // With 100 bytes held and the separator at index 59, the 40 bytes after it move to
                // the front for the next call.
                kept = end - (i + 1);
                std::memmove(buffer, buffer + i + 1, size_t(kept));
                return r == Result::PageEnd ? 0 : 1;
            }
        }
        // A short read means the end of the file. A buffer already full of kept bytes asks for
        // nothing, and that round must not count as the end.
        if (asked > 0 && n < asked) return 1;
    }
}

} // namespace formatreader
