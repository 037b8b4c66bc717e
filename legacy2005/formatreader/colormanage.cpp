/*
 * Loads the palette and colour set from the system parameter file on construction, then answers
 * colour lookups from those copies. Lookups go through Entry, which checks the fixed table size
 * and not the loaded count. Calling LoadDefaultColor again rereads both records in place.
 */
#include "legacy2005/formatreader/colormanage.h"

#include <cstring>

#include "drawbook/model/syspara.h"
#include "platform/gdi/dc.h"

namespace formatreader {

namespace {

constexpr int kColorSetRecord = 15;
constexpr int kPaletteRecord = 17;

int Entry(int index) {
    return index >= 0 && index <= 255 ? index : 0;
}

} // namespace

CColorManage::CColorManage() {
    // Zeroed first so that whatever a read leaves unfilled is 0, not indeterminate.
    std::memset(&m_colorSet, 0, sizeof m_colorSet);
    std::memset(&m_palette, 0, sizeof m_palette);
    LoadDefaultColor();
}

CColorManage::~CColorManage() = default;

CColorManage& CColorManage::operator=(const CColorManage& other) {
    m_colorSet = other.m_colorSet;
    m_palette = other.m_palette;
    return *this;
}

int CColorManage::LoadDefaultColor() {
    CString file;
    GetSystemParaFileName(file);
    ReadSystemPara(file, kPaletteRecord, &m_palette);
    ReadSystemPara(file, kColorSetRecord, &m_colorSet);
    // The palette holds 256 entries whatever count the file gives.
    if (m_palette.count < 0) m_palette.count = 0;
    if (m_palette.count > 256) m_palette.count = 256;
    return m_palette.count;
}

COLORREF CColorManage::GetRGBColor(CDC* dc, int index) const {
    const COLORREF c = m_palette.colors[Entry(index)];
    // Over background B, the XOR pen puts (c ^ B) ^ B = c on screen; drawing again restores B.
    if (dc && !dc->IsPrinting() && dc->GetROP2() == R2_XORPEN) return c ^ m_colorSet.background;
    return c;
}

COLORREF CColorManage::GetSrcRGBColor(CDC* /*dc*/, int index) const {
    return m_palette.colors[Entry(index)];
}

} // namespace formatreader
