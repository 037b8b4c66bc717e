// The colours the 2005 drawing code paints with: the colour set (background, selection and
// base-line colours) and the design palette of up to 256 colours, both records of the system
// parameter file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/wintypes.h"

class CDC;

namespace formatreader {

#pragma pack(push, 1)
// System parameter record 15.
struct tagCOLORSET {
    COLORREF lead[4];
    COLORREF baseLine; // byte 16
    COLORREF middle[2];
    COLORREF background; // byte 28
    COLORREF selection;  // byte 32
    COLORREF rest[5];
};
// System parameter record 17.
struct tagDesignPalette {
    int32_t count;
    BYTE spare[4];
    COLORREF colors[256];
};
#pragma pack(pop)
static_assert(sizeof(tagCOLORSET) == 56);
static_assert(offsetof(tagCOLORSET, baseLine) == 16 && offsetof(tagCOLORSET, background) == 28 &&
              offsetof(tagCOLORSET, selection) == 32);
static_assert(sizeof(tagDesignPalette) == 1032 && offsetof(tagDesignPalette, colors) == 8);

class CColorManage {
public:
    CColorManage();
    ~CColorManage();
    CColorManage(const CColorManage&) = default;
    CColorManage& operator=(const CColorManage& other);

    // Reads the palette (record 17) and the colour set (record 15) from the system parameter
    // file; returns the palette's number of colours (0 to 256).
    int LoadDefaultColor();
    tagCOLORSET* GetColorSetPtr() { return &m_colorSet; }
    tagDesignPalette* GetDesignPalette() { return &m_palette; }
    int GetRGBColorNumbers() const { return m_palette.count; }
    COLORREF GetBkRGBColor() const { return m_colorSet.background; }
    // The selection entry XOR the background.
    COLORREF GetSlctColor() const { return m_colorSet.selection ^ m_colorSet.background; }
    // The background XOR the base-line entry.
    COLORREF GetBaseLineColor() const { return m_colorSet.background ^ m_colorSet.baseLine; }
    // Palette entry index (an index outside 0 to 255 gives entry 0), XOR the background when the
    // DC is not printing and draws with R2_XORPEN, so that XOR drawing shows the entry's colour.
    COLORREF GetRGBColor(CDC* dc, int index) const;
    // Palette entry index as stored (entry 0 for an index outside 0 to 255).
    COLORREF GetSrcRGBColor(CDC* dc, int index) const;

private:
    tagCOLORSET m_colorSet;
    tagDesignPalette m_palette;
};

} // namespace formatreader
