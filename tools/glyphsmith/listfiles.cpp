/*
 * Turns the raw bytes of small input files into lists and fixed arrays. The text readers share one
 * path: SplitLines cuts the text, the first one or two lines become folders, and the rest become
 * pairs until an empty line or the end. Too few lines give an empty result instead of an error.
 * The readers of binary records check lengths before they index.
 */
#include "tools/glyphsmith/listfiles.h"

#include "platform/base/file.h"

namespace glyphsmith {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // After a last line without "\n", end is the text's size and this step passes it, which
        // ends the loop. A text that ends in "\n" adds no empty last line. "a\r\n\r\nb" gives "a",
        // "" and "b"; the kept empty line is what ends a list in the readers below.
        at = end + 1;
    }
    return lines;
}

namespace {

// Pairs of lines from index first, up to the end or an empty line.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<std::string>& lines, size_t first) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t k = first; k + 1 < lines.size(); k += 2) {
        if (lines[k].empty() || lines[k + 1].empty()) break;
        out.emplace_back(lines[k], lines[k + 1]);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

FaceList ReadFaceList(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    FaceList out;
    if (lines.empty()) return out;
    out.prefix = lines[0];
    out.pairs = Pairs(lines, 1);
    return out;
}

FolderList ReadFolderPairList(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    FolderList out;
    if (lines.size() < 2) return out;
    out.source = lines[0];
    out.destination = lines[1];
    out.pairs = Pairs(lines, 2);
    return out;
}

FolderList ReadFolderNameList(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    FolderList out;
    if (lines.size() < 2) return out;
    out.source = lines[0];
    out.destination = lines[1];
    for (size_t k = 2; k < lines.size() && !lines[k].empty(); ++k)
        out.pairs.emplace_back(lines[k], lines[k]);
    return out;
}

std::vector<Recode> ReadBig5Table(const std::string& bytes) {
    std::vector<Recode> out;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        int d[4];
        bool hex = true;
        // The && stops at the first bad digit and leaves the rest of d unset, so d may be read
        // only after hex has been tested. The digits "b0a1" give 11, 0, 10 and 1, hence lead 0xB0
        // and trail 0xA1.
        for (int k = 0; k < 4; ++k)
            hex = hex && (d[k] = HexDigit(bytes[at + k])) >= 0;
        if (!hex) continue;
        const int lead = d[0] << 4 | d[1], trail = d[2] << 4 | d[3];
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) continue;
        out.push_back({BYTE(lead), BYTE(trail), BYTE(bytes[at + 4]), BYTE(bytes[at + 5])});
    }
    return out;
}

bool ReadFaceData(const std::string& bytes, BYTE (&picture)[kFacePictureBytes], BYTE (&glyph)[32]) {
    if (bytes.size() < kFaceGlyphOffset + 32) return false;
    for (size_t k = 0; k < kFacePictureBytes; ++k)
        picture[k] = BYTE(bytes[k]);
    for (size_t k = 0; k < 32; ++k)
        glyph[k] = BYTE(bytes[kFaceGlyphOffset + k]);
    return true;
}

bool ReadWholeFile(const char* path, std::string& out, size_t limit) {
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    try {
        const ULONGLONG n = f.GetLength();
        // Refusing before the allocation leaves out untouched for an oversized file. A failed Read
        // comes after the resize, so out counts only when the result is true.
        if (n > limit) return false;
        out.assign(size_t(n), '\0');
        return n == 0 || f.Read(out.data(), UINT(n)) == n;
    } catch (CException&) {
        return false;
    }
}

} // namespace glyphsmith
