/*
 * Keeps the cause of the last import for each thread and supplies the low-level reading that
 * importers share. ReadWholeFile opens a FileStream, loads its bytes into one string and lets the
 * destructor close the file. LineReader walks such a text by position without copying it, and
 * ParseInt and ParseDouble turn pieces of it into numbers that are in range and finite. HasNoSize
 * measures a ring set. Failure comes back as false, a null stream or a default value; nothing here
 * sets the import status by itself.
 */
#include "drawbook/output/importfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "drawbook/output/importers.h"
#include "platform/base/paths.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {
thread_local int g_status = IMPORT_OK;
}

int GetImportStatus() {
    return g_status;
}
void SetImportStatus(int status) {
    g_status = status;
}

const char* GetImportStatusText(int status) {
    switch (status) {
    case IMPORT_OK:
        return "imported";
    case IMPORT_NOT_OPENED:
        return "the file could not be opened";
    case IMPORT_NOT_FORMAT:
        return "the file is not in the expected format";
    case IMPORT_ENDED_INSIDE:
        return "the file ends inside an entity, a block or a section (it is damaged or cut short)";
    case IMPORT_LIMIT_REACHED:
        return "the file asks for more than the import can hold; it was read up to that point";
    case IMPORT_NOTHING_FOUND:
        return "the file holds nothing that can be imported";
    default:
        return "unknown";
    }
}

namespace importers {

FileStream::FileStream(const char* suitePath) {
    const std::string linux = platform::MapPath(suitePath ? suitePath : "");
    if (linux.empty()) return;
    f = std::fopen(linux.c_str(), "rbe");
    if (!f) return;
    // If the seek or ftell fails, size ends as 0 while the stream stays open. ReadWholeFile copes
    // with that, because its second loop reads whatever the size did not announce.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0) size = 0;
    std::rewind(f);
}

FileStream::~FileStream() {
    if (f) std::fclose(f);
}

bool ReadWholeFile(const char* suitePath, std::string& out) {
    out.clear();
    FileStream s(suitePath);
    if (!s.f || s.size >= kMaxTextFile) return false;
    out.resize(size_t(s.size));
    size_t got = s.size ? std::fread(out.data(), 1, out.size(), s.f) : 0;
    if (std::ferror(s.f)) return false;
    out.resize(got);
    // A file that grew after its size was taken is read on to its end.
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, s.f)) > 0;) {
        if (out.size() + n >= size_t(kMaxTextFile)) return false;
        out.append(chunk, n);
    }
    return true;
}

// Lines are views into the text, which must outlive them. A text that ends in '\n' yields no extra
// empty line after it.
bool LineReader::Next(std::string_view& line) {
    if (m_pos >= m_text.size()) return false;
    const size_t nl = m_text.find('\n', m_pos);
    size_t end = nl == std::string_view::npos ? m_text.size() : nl;
    line = m_text.substr(m_pos, end - m_pos);
    m_pos = nl == std::string_view::npos ? m_text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

bool HasNoSize(const CRingArray& rings) {
    // The box starts inside out, so without figures both differences stay hugely negative and the
    // result is true.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            for (int t = 0; t < 4; ++t) {
                if (f.type == FIGURE_LINE && (t == 1 || t == 2)) continue;
                const CDPoint p = f.GetPoint(t);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
        }
    return !(x1 - x0 >= 0.00001 || y1 - y0 >= 0.00001);
}

int ParseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\v' || s[i] == '\f' || s[i] == '\r'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Held one above INT_MAX so that long digit runs cannot overflow v while INT_MIN stays
        // reachable: 99999999999 gives 2147483647, and -2147483648 is read exactly.
        if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return int(v);
}

double ParseDouble(std::string_view s) {
    // strtod needs a terminated string; numbers longer than the buffer are read from their
    // first characters, which is all atof would use of a valid number anyway.
    char buf[128];
    size_t n = s.size() < sizeof buf - 1 ? s.size() : sizeof buf - 1;
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
    // Created once and kept. The C locale makes '.' the decimal point whatever locale the process
    // has set.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const double v = strtod_l(buf, nullptr, c);
    // Infinities and NaN from the text would poison the geometry that follows.
    return std::isfinite(v) ? v : 0.0;
}

} // namespace importers
