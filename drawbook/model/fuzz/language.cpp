// Fuzz target: "language.dat" as the language functions meet it, in a program folder of its own:
// the listing, the look-ups by name and id, the form tables, and an add, change and removal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "drawbook/model/language.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = platform::TempFolder() + "/fuzz-language-" + std::to_string(getpid());
        ::mkdir(f.c_str(), 0700);
        platform::SetProgramFolder(f);
        std::atexit([] {
            const std::string g = platform::TempFolder() + "/fuzz-language-" + std::to_string(getpid());
            std::remove((g + "/language.dat").c_str());
            ::rmdir(g.c_str());
        });
        return f;
    }();
    const std::string path = folder + "/language.dat";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CStringArray names;
    CWordArray ids;
    const int n = ReadAllLanguageInfo(names, ids);
    tagLANGUAGEINFO info{};
    tagWEICHANGETABLE table{};
    for (int i = 0; i < names.GetSize(); ++i)
        GetLangInfobyLanguageName(info, names[i]);
    for (int id : {0, 1, n - 1, n, 65535})
        if (GetLangInfobyLanguageID(info, id) >= 0) GetChangeTable(id, &table);
    GetChangeTable("Arabic", &table);
    tagLANGUAGEINFO added{};
    std::snprintf(added.name, sizeof added.name, "fuzz");
    const int slot = AddLangInfo(added, &table);
    ChangLangInfo(0, added, nullptr);
    RemoveLangInfo(slot);
    std::remove(path.c_str());
    return 0;
}
