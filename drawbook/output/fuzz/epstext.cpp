// Fuzz target: the EPS path-text parser of the drawing import, in both passes (converter text
// and raw PostScript), without the converter.
#include <cstdint>
#include <string_view>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/epsparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool raw : {false, true}) {
        CDrawBook book;
        EpsParseResult r;
        r.pageBox = r.resultBox = CDRect(0, 0, 0, 0);
        ParseEpsText(book, text, raw, "", r);
    }
    return 0;
}
