// A memory DC with DejaVu Sans selected, for tests and benchmarks that take glyph outlines
// (GetEnglishTTFTextBorder) or draw letters; the font is deselected when the DC goes.
#pragma once

#include <cstring>

#include "platform/gdi/gdi.h"

namespace ringtest {

class DejaVuDC : public CDC {
public:
    // em: pixels to the em (the font height is -em); face: a DejaVu face name.
    explicit DejaVuDC(int em, const char* face = "DejaVu Sans") {
        CreateCompatibleDC(nullptr);
        LOGFONT lf{};
        lf.lfHeight = -em;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        m_font.CreateFontIndirect(&lf);
        m_old = SelectObject(&m_font);
    }
    ~DejaVuDC() { SelectObject(m_old); }
    DejaVuDC(const DejaVuDC&) = delete;
    DejaVuDC& operator=(const DejaVuDC&) = delete;

private:
    CFont m_font;
    CFont* m_old = nullptr;
};

} // namespace ringtest
