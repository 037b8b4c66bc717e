#include "platform/gdi/fontenum.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/fontcodepage.h"
#include "platform/gdi/fontengine.h"
#include "platform/gdi/fontface.h"

namespace {

using gdi::fontface::EqualNoCase;
using gdi::fontface::Face;

// A family as listed: its GBK name and its faces, in catalog order.
struct ListedFamily {
    std::string name;
    std::vector<const Face*> faces;
};

// Cuts a GBK name to fit a 32-byte face name field without splitting a double-byte character.
std::string FitFaceName(const std::string& gbk) {
    size_t n = 0;
    while (n < gbk.size()) {
        const size_t step = (unsigned char)gbk[n] >= 0x81 && n + 1 < gbk.size() ? 2 : 1;
        if (n + step > LF_FACESIZE - 1) break;
        n += step;
    }
    return gbk.substr(0, n);
}

// Families by listed name: each face is listed once, under its Chinese name when it has one,
// else under its per-style family name.
std::vector<ListedFamily> ListFamilies() {
    std::map<std::string, ListedFamily> byName;
    for (const Face& f : gdi::fontface::Faces()) {
        std::string gbk = gdi::fontcp::Utf8ToGbk(gdi::fontface::DisplayFamily(f));
        if (gbk.empty()) gbk = gdi::fontcp::Utf8ToGbk(gdi::fontface::LegacyFamily(f));
        if (gbk.empty() || gbk[0] == '@') continue;
        gbk = FitFaceName(gbk);
        ListedFamily& family = byName[gbk];
        family.name = gbk;
        family.faces.push_back(&f);
    }
    std::vector<ListedFamily> out;
    for (auto& [name, family] : byName)
        out.push_back(std::move(family));
    return out;
}

// Whether a family name asked for (GBK) names the listed family: its listed name, or its
// English per-style name for a family listed under a Chinese one.
bool NamesFamily(const ListedFamily& family, const std::string& wanted) {
    if (EqualNoCase(family.name, wanted)) return true;
    const std::string utf8 = gdi::fontcp::GbkToUtf8(wanted);
    return !utf8.empty() && EqualNoCase(gdi::fontface::LegacyFamily(*family.faces.front()), utf8);
}

const char* ScriptName(BYTE charset) {
    switch (charset) {
    case ANSI_CHARSET:
        return "Western";
    case EASTEUROPE_CHARSET:
        return "Central European";
    case RUSSIAN_CHARSET:
        return "Cyrillic";
    case GREEK_CHARSET:
        return "Greek";
    case TURKISH_CHARSET:
        return "Turkish";
    case HEBREW_CHARSET:
        return "Hebrew";
    case ARABIC_CHARSET:
        return "Arabic";
    case BALTIC_CHARSET:
        return "Baltic";
    case VIETNAMESE_CHARSET:
        return "Vietnamese";
    case THAI_CHARSET:
        return "Thai";
    case SHIFTJIS_CHARSET:
        return "Japanese";
    case HANGUL_CHARSET:
        return "Hangul";
    case GB2312_CHARSET:
        return "CHINESE_GB2312";
    case CHINESEBIG5_CHARSET:
        return "CHINESE_BIG5";
    case SYMBOL_CHARSET:
        return "Symbol";
    default:
        return "";
    }
}

void CopyField(BYTE* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The records a callback gets for one face: the face at the layer's fixed size, cell height 512.
struct EnumRecords {
    ENUMLOGFONTEXA elf{};
    NEWTEXTMETRICEXA ntm{};
};

EnumRecords RecordsOf(const ListedFamily& family, const Face& face, BYTE charset) {
    EnumRecords r;
    LOGFONTA& lf = r.elf.elfLogFont;
    lf.lfHeight = 512;
    lf.lfWidth = 0;
    lf.lfWeight = face.weight;
    lf.lfItalic = face.italic ? 1 : 0;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = BYTE(face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH);
    std::memcpy(lf.lfFaceName, family.name.data(), family.name.size());
    const std::string style = gdi::fontcp::Utf8ToGbk(face.style);
    CopyField(r.elf.elfFullName, sizeof r.elf.elfFullName,
              style.empty() ? family.name : family.name + " " + style);
    CopyField(r.elf.elfStyle, sizeof r.elf.elfStyle, style);
    CopyField(r.elf.elfScript, sizeof r.elf.elfScript, ScriptName(charset));

    NEWTEXTMETRICA& ntm = r.ntm.ntmTm;
    if (auto font = gdi::CreateFontInstance(lf)) gdi::GetFontTextMetrics(*font, ntm);
    ntm.tmCharSet = charset;
    ntm.ntmFlags = (face.italic ? NTM_ITALIC : 0) | (face.weight >= FW_BOLD ? NTM_BOLD : 0) |
                   (!face.italic && face.weight < FW_BOLD ? NTM_REGULAR : 0);
    ntm.ntmCellHeight = UINT(ntm.tmHeight);
    ntm.ntmAvgWidth = UINT(ntm.tmAveCharWidth);
    ntm.ntmSizeEM = UINT(ntm.tmHeight - ntm.tmInternalLeading);
    return r;
}

// The character set a family is listed with when all are asked for.
BYTE ListedCharset(const Face& face) {
    return gdi::fontface::CoversCharset(face, GB2312_CHARSET) ? GB2312_CHARSET : ANSI_CHARSET;
}

int Enumerate(const char* familyName, BYTE charset, FONTENUMPROCA proc, LPARAM lParam) {
    if (!proc) return 0;
    const std::string wanted = familyName ? std::string(familyName, strnlen(familyName, LF_FACESIZE)) : "";
    int result = 1;
    for (const ListedFamily& family : ListFamilies()) {
        if (!wanted.empty() && !NamesFamily(family, wanted)) continue;
        // Without a family name one face stands for the family; with one, every face of it.
        std::vector<const Face*> faces;
        for (const Face* f : family.faces)
            if (charset == DEFAULT_CHARSET || gdi::fontface::CoversCharset(*f, charset)) faces.push_back(f);
        if (faces.empty()) continue;
        if (wanted.empty()) {
            auto regular = std::min_element(faces.begin(), faces.end(), [](const Face* a, const Face* b) {
                auto key = [](const Face* f) {
                    return (f->italic ? 10000 : 0) + std::abs(f->width - 100) * 100 +
                           std::abs(f->weight - 400);
                };
                return key(a) < key(b);
            });
            faces = {*regular};
        }
        for (const Face* f : faces) {
            const BYTE listed = charset == DEFAULT_CHARSET ? ListedCharset(*f) : charset;
            EnumRecords r = RecordsOf(family, *f, listed);
            result = proc(&r.elf.elfLogFont, &r.ntm.ntmTm, TRUETYPE_FONTTYPE, lParam);
            if (result == 0) return 0;
        }
    }
    return result;
}

} // namespace

int EnumFontFamiliesA(HDC, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
    return Enumerate(family, DEFAULT_CHARSET, proc, lParam);
}

int EnumFontFamiliesExA(HDC, const LOGFONTA* lf, FONTENUMPROCA proc, LPARAM lParam, DWORD) {
    if (!lf) return 0;
    return Enumerate(lf->lfFaceName, lf->lfCharSet, proc, lParam);
}
