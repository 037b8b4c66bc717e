// Fuzz target: the five vector font readers. The first two bytes are the code (lead byte high),
// the next two the font id; the rest is the font file.
#include <cstdlib>
#include <vector>

#include "legacy2005/formatreader/fuzz/fuzzfile.h"
#include "legacy2005/formatreader/vecfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint16_t code = uint16_t(data[0] << 8 | data[1]);
    const int id = data[2] | data[3] << 8;
    formatreaderfuzz::InputFile file(data + 4, size - 4);
    if (!file.ok()) return 0;
    CString name = file.path().c_str();

    CString group, font;
    formatreader::GetFontGroupAndGroup(name, group, font);
    if (group.GetLength() > 256 || font.GetLength() > 256) std::abort();
    CWordArray ids;
    formatreader::GetFontCharSetArray(ids, name);
    formatreader::tagFontMetric metric{};
    formatreader::ReadFontHead(name, metric, id);
    TEXTMETRIC tm{};
    formatreader::ReadFontHead(name, tm, id);

    int need = 0;
    formatreader::ReadNewVECFont(nullptr, need, file.fd(), id, code);
    if (need < 0 || need > 65535) std::abort();
    std::vector<char> glyph(size_t(need) + 1);
    int have = need;
    if (need > 0 && formatreader::ReadNewVECFont(glyph.data(), have, file.fd(), id, code) != 1) std::abort();

    // Lead byte low for the ring reader.
    const int wordCode = (code & 0x8000) ? ((code >> 8) | (code & 0xFF) << 8) : code;
    CRingArray rings;
    formatreader::ReadNewFontWord(rings, name, wordCode, id);
    formatreader::GetFontRing(rings, reinterpret_cast<const char*>(data + 4), int(size - 4));
    return 0;
}
