// Fuzz target: binary values of the application profile, read from a profile file held in
// memory. Every entry of every section is read as a binary value; one that is taken must be the
// exact decoding of its hex text, and one that is refused leaves nothing allocated.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/fuzz/memoryfile.h"
#include "platform/base/inifile.h"
#include "platform/base/profile.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

int HexDigit(char c) {
    const std::string digits = "0123456789abcdef";
    const char lower = c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c;
    const size_t at = digits.find(lower);
    return c == 0 || at == std::string::npos ? -1 : int(at);
}

// The names of a NUL-separated list as the profile functions give it.
std::vector<std::string> Names(const char* list, DWORD n) {
    std::vector<std::string> names;
    for (DWORD i = 0; i < n && list[i];) {
        names.emplace_back(list + i);
        i += DWORD(names.back().size()) + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::ProfileStore* store = [] {
        const std::string& folder = fuzzsupport::PrivateFolder("profile");
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::filesystem::create_directories(folder + "/Maker");
        auto* s = new platform::ProfileStore("Program");
        s->SetRegistryKey("Maker");
        return s;
    }();
    static fuzzsupport::MemoryFile file(fuzzsupport::PrivateFolder("profile") + "/Maker/Program.ini");
    file.Fill(data, size);

    const std::string ini = store->FileName();
    char sections[4096];
    for (const std::string& section :
         Names(sections, GetPrivateProfileSectionNames(sections, sizeof sections, ini.c_str()))) {
        char keys[4096];
        const DWORD k = GetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, ini.c_str());
        for (const std::string& key : Names(keys, k)) {
            BYTE* bytes = reinterpret_cast<BYTE*>(1);
            UINT count = 7;
            const BOOL ok = store->GetProfileBinary(section.c_str(), key.c_str(), &bytes, &count);
            const CString text = store->GetProfileString(section.c_str(), key.c_str());
            if (!ok) {
                Check(bytes == nullptr && count == 0);
                continue;
            }
            Check(count > 0 && int(count) * 2 == text.GetLength());
            for (UINT i = 0; i < count; ++i) {
                const int hi = HexDigit(text[int(2 * i)]), lo = HexDigit(text[int(2 * i + 1)]);
                Check(hi >= 0 && lo >= 0 && bytes[i] == BYTE(hi * 16 + lo));
            }
            delete[] bytes;
            store->GetProfileInt(section.c_str(), key.c_str(), 1000);
        }
    }
    return 0;
}
