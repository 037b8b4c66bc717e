// The settings helpers: files in the program folder, sections read as key=value lines.
#include "legacy2005/itemcore2005/sharedtools.h"

#include <cstring>
#include <vector>

#include "platform/base/inifile.h"
#include "platform/base/paths.h"

namespace itemcore2005 {

void GetINIFileName(CString& name) {
    CString folder(platform::ToSuitePath(platform::ProgramFolder()).c_str());
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += "\\";
    name = folder + name;
}

int GetININameString(CString& iniPath, const char* section, CStringArray& values, CStringArray& keys) {
    values.RemoveAll();
    keys.RemoveAll();
    // Grow the buffer until the section fits (a cut list ends size - 2).
    std::vector<char> buffer(4096);
    DWORD n = 0;
    for (;;) {
        n = GetPrivateProfileSection(section, buffer.data(), DWORD(buffer.size()), iniPath);
        if (n + 2 < buffer.size() || buffer.size() >= (size_t(1) << 24)) break;
        buffer.resize(buffer.size() * 2);
    }
    for (DWORD at = 0; at < n && buffer[at];) {
        const char* line = &buffer[at];
        const size_t len = std::strlen(line);
        const char* eq = std::strchr(line, '=');
        if (eq) {
            CString key(line, int(eq - line));
            CString value(eq + 1);
            key.Trim();
            value.Trim();
            keys.Add(key);
            values.Add(value);
        }
        at += DWORD(len + 1);
    }
    return int(values.GetSize());
}

} // namespace itemcore2005
