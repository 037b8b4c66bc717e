// Fuzz target: the INI reader, through the profile functions a program calls, and one write.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/base/inifile.h"
#include "platform/base/tempfile.h"

// Writes the input bytes to an INI file named after the process, then reads it back: the section
// names, the keys of each section, each listed value as text and as an integer, and the section as
// a whole. Results are not compared with anything; the calls themselves are the test. Two writes
// follow, and the file is removed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = platform::TempFolder() + "/fuzz-" + std::to_string(getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    char sections[4096];
    const DWORD n = GetPrivateProfileSectionNames(sections, sizeof sections, path.c_str());
    for (DWORD i = 0; i < n && sections[i];) {
        const std::string section(sections + i);
        // Steps over the name and its NUL: after "AB" at 0 the next name starts at 3.
        i += DWORD(section.size()) + 1;
        char keys[512];
        const DWORD k =
            GetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, path.c_str());
        for (DWORD j = 0; j < k && keys[j];) {
            const std::string key(keys + j);
            j += DWORD(key.size()) + 1;
            char value[80];
            GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
            GetPrivateProfileInt(section.c_str(), key.c_str(), 1000, path.c_str());
        }
        char whole[256];
        GetPrivateProfileSection(section.c_str(), whole, sizeof whole, path.c_str());
    }
    WritePrivateProfileString("FACE", "DIALOGSHOW", "1", path.c_str());
    WritePrivateProfileString("PORT", nullptr, nullptr, path.c_str());
    std::remove(path.c_str());
    return 0;
}
