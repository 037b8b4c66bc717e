/*
 * Reads and writes the fixed-width texts inside the port and device records, and maps job points
 * to a device's orientation. A table indexed by CutterText supplies offset and width, and Known
 * guards the lookups in it, so an out-of-range field ends in zero, an empty text or FALSE instead
 * of an access past the table.
 */
#include "moredialogs/devicerecords.h"

#include <cstring>

#include "platform/base/recordfile.h"

namespace {

struct TextField {
    size_t offset;
    size_t width;
};

// The rows follow the order of CutterText, not of the offsets: 208 stands before 203. Some ranges
// overlap, such as 198..207 and 203..212, so storing one of these texts can change the other.
constexpr TextField kCutterText[ctCount] = {
    {0, 32},   {36, 48},  {84, 6},   {90, 6},   {128, 6}, {138, 6}, {148, 6}, {158, 6},
    {168, 26}, {198, 10}, {208, 10}, {203, 10}, {213, 9}, {254, 6}, {264, 6},
};

bool Known(CutterText field) {
    return field >= 0 && field < ctCount;
}

} // namespace

CString tagCOMMPARA::GetName() const {
    return platform::FieldText(szPortName, sizeof szPortName);
}

BOOL tagCOMMPARA::SetName(const char* name) {
    return platform::SetFieldText(szPortName, sizeof szPortName, name) ? TRUE : FALSE;
}

size_t CutterTextOffset(CutterText field) {
    return Known(field) ? kCutterText[field].offset : 0;
}

size_t CutterTextWidth(CutterText field) {
    return Known(field) ? kCutterText[field].width : 0;
}

CString GetCutterText(const tagCUTTERPARA& para, CutterText field) {
    if (!Known(field)) return CString();
    const char* base = reinterpret_cast<const char*>(&para);
    return platform::FieldText(base + kCutterText[field].offset, kCutterText[field].width);
}

BOOL SetCutterText(tagCUTTERPARA& para, CutterText field, const char* text) {
    if (!Known(field)) return FALSE;
    char* base = reinterpret_cast<char*>(&para);
    return platform::SetFieldText(base + kCutterText[field].offset, kCutterText[field].width, text) ? TRUE
                                                                                                    : FALSE;
}

void OrientCutterPoint(int code, int w, int h, int& x, int& y) {
    // 64-bit differences, saturated: coordinates come from job files.
    auto flip = [](int extent, int v) {
        // An extent of 100 and v = INT32_MIN give 2147483748, which is cut to INT32_MAX.
        const long long d = (long long)extent - v;
        return int(d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : d);
    };
    // Both inputs are saved first because x and y are references that the cases overwrite. With w
    // = 100, h = 50 and the point (30, 10), code 4 gives (10, 70) and code 8 gives (40, 70).
    const int px = x, py = y;
    switch (code) {
    case 2:
        x = flip(w, px);
        break;
    case 3:
        x = py, y = px;
        break;
    case 4:
        x = py, y = flip(w, px);
        break;
    case 5:
        y = flip(h, py);
        break;
    case 6:
        x = flip(w, px), y = flip(h, py);
        break;
    case 7:
        x = flip(h, py), y = px;
        break;
    case 8:
        x = flip(h, py), y = flip(w, px);
        break;
    default:
        break;
    }
}
