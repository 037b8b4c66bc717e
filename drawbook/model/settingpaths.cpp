// Folders and the names of the settings files.
#include <cmath>
#include <cstring>

#include "drawbook/model/settings.h"
#include "drawbook/model/syspara.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

namespace {

// The program folder, whole: the module name before its last '\' ("" without one).
CString ProgramFolder() {
    const CString module(platform::ToSuitePath(platform::ModulePath()));
    const int slash = module.ReverseFind('\\');
    return slash < 0 ? CString() : module.Left(slash);
}

CString JoinFolder(const CString& folder, const char* name) {
    return folder + "\\" + name;
}

// A key of "LANGUAGE ID" names a folder right under the program folder; anything that would
// lead elsewhere is not a resource path.
bool IsPlainFolderName(const CString& key) {
    if (key.IsEmpty() || key == "." || key == "..") return false;
    return key.FindOneOf("\\/:") < 0;
}

// The language id of the value of a "LANGUAGE ID" key: a decimal number truncated to an integer.
bool LanguageIdMatches(const char* value, int32_t id) {
    const double v = platform::StrToDouble(value);
    if (std::isnan(v)) return false;
    return std::trunc(v) == double(id);
}

// True when the last character (not the trail byte of a double-byte character) is '\'.
bool EndsWithBackslash(const CString& s) {
    const int n = s.GetLength();
    int last = -1;
    for (int i = 0; i < n; i += platform::CharLen(s.GetString(), i, n))
        last = i;
    return last >= 0 && last == n - 1 && s[last] == '\\';
}

} // namespace

int GetUserSystemDirectory(char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const CString folder = ProgramFolder();
    if (folder.GetLength() >= size) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, folder.GetString(), size_t(folder.GetLength()) + 1);
    return 1;
}

int GetUserCfgFileName(CString& name) {
    name = JoinFolder(ProgramFolder(), name);
    return 1;
}

void GetResPath(CString& path) {
    bool haveId = false;
    int32_t id = 0;
    {
        CString file;
        GetSystemParaFileName(file);
        unsigned char record[kSysParaLanguageSize] = {};
        if (ReadSystemPara(file, kSysParaLanguage, record) >= kSysParaLanguageIdOffset + 4) {
            std::memcpy(&id, record + kSysParaLanguageIdOffset, 4);
            haveId = true;
        }
    }
    const CString selector = JoinFolder(ProgramFolder(), "languagepath.ini");
    static constexpr DWORD kListBytes = 8192;
    static constexpr DWORD kMaxKey = 511;
    static constexpr DWORD kValueBytes = 80;
    char keys[kListBytes];
    const DWORD n = GetPrivateProfileString("LANGUAGE ID", nullptr, "", keys, kListBytes, selector);
    for (const char* k = keys; k < keys + n && *k; k += std::strlen(k) + 1) {
        const CString key(k);
        if (DWORD(key.GetLength()) > kMaxKey || !IsPlainFolderName(key)) continue;
        path = key;
        if (!haveId) return; // no language chosen yet: the first folder listed
        char value[kValueBytes];
        GetPrivateProfileString("LANGUAGE ID", k, "", value, kValueBytes, selector);
        if (LanguageIdMatches(value, id)) return;
    }
}

void GetLanguageFolder(CString& out) {
    CString res;
    GetResPath(res);
    out = ProgramFolder();
    if (!res.IsEmpty()) out = JoinFolder(out, res);
}

void GetHelpFileName(CString& out, int kind) {
    GetLanguageFolder(out);
    switch (kind) {
    case 0:
        out = JoinFolder(JoinFolder(out, "help"), "quorel6.htm");
        break;
    case 1:
        out = JoinFolder(out, "quorel6.chm");
        break;
    case 3:
        out = JoinFolder(out, "engrave.chm");
        break;
    default:
        break;
    }
}

void GetOutHeadFileName(CString& out) {
    out = JoinFolder(ProgramFolder(), "FileHead.txt");
}

void GetOutTailFileName(CString& out) {
    out = JoinFolder(ProgramFolder(), "FileTail.txt");
}

void GetDialogINIFileName(CString& out) {
    GetLanguageFolder(out);
    out = JoinFolder(out, "dialog.ini");
}

void GetINIFileName(CString& out) {
    GetLanguageFolder(out);
    out = JoinFolder(out, "quorel6.ini");
}

void CombinePathFileName(CString& out, const CString& folder, const char* name) {
    if (!name) name = "";
    if (folder.IsEmpty())
        out = name;
    else if (EndsWithBackslash(folder))
        out = folder + name;
    else
        out = JoinFolder(folder, name);
}
