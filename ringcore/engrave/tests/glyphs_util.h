// DejaVu Sans outlines of a text as rings (lines and cubic Beziers, y down), for the fill tests
// and the benchmark.
#pragma once

#include <cstring>

#include "platform/gdi/gdi.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

namespace gravetest {

// The outlines of text at em pixels to the em, from the origin; the caller owns the set.
inline CRingArray* DejaVuText(const char* text, int em) {
    auto* out = new CRingArray;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -em;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    std::strncpy(lf.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    GetEnglishTTFTextBorder(*out, &dc, tagPOINT{0, 0}, text, int(std::strlen(text)));
    dc.SelectObject(old);
    return out;
}

} // namespace gravetest
