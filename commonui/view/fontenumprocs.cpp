#include "commonui/view/fontenumprocs.h"

#include "platform/ui/controls.h"

CComboBox* g_pFontEnumBox = nullptr;

namespace {

enum class FirstByte { any, low, high };

// Adds the face name when the face and its first byte qualify; with item data on the new entry
// when asked, only when the box took the name.
void AddFace(const LOGFONTA* lf, DWORD type, FirstByte rule, bool itemData) {
    if (!lf || !g_pFontEnumBox || !(type & TRUETYPE_FONTTYPE)) return;
    const unsigned char first = static_cast<unsigned char>(lf->lfFaceName[0]);
    if (first == '@') return;
    if (rule == FirstByte::low && first >= 0x80) return;
    if (rule == FirstByte::high && first < 0x80) return;
    const int index = g_pFontEnumBox->AddString(lf->lfFaceName);
    if (itemData && index >= 0)
        g_pFontEnumBox->SetItemData(index, (DWORD(lf->lfWidth) << 16) | (DWORD(lf->lfHeight) & 0xFFFF));
}

} // namespace

int CALLBACK EnumDoubleByteFontProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM) {
    AddFace(lf, type, FirstByte::high, false);
    return 1;
}

int CALLBACK EnumSingleByteFontProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM) {
    AddFace(lf, type, FirstByte::low, false);
    return 1;
}

int CALLBACK EnumCharsetFontProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM) {
    AddFace(lf, type, FirstByte::any, true);
    return 1;
}

int CALLBACK EnumCharsetSingleByteFontProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM) {
    AddFace(lf, type, FirstByte::low, true);
    return 1;
}
