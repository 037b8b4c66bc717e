// Fuzz target: a letter-form text file read into the table, then every letter looked up.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "drawbook/text/weiword.h"
#include "platform/base/tempfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One path for the whole process, with the process number in it, so that fuzzers run side by
    // side do not overwrite each other's input.
    static const std::string path =
        platform::TempFolder() + "/fuzz-weiword-" + std::to_string(getpid()) + ".txt";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CWeiWordChange forms;
    CString file(path.c_str());
    forms.ReadDataFromFile(file);
    // The second read meets a table that the first has already filled, so the count check below
    // covers repeated loading as well.
    forms.ReadDataFromFile(file);
    if (forms.Count() > CWeiWordChange::kEntries) __builtin_trap();
    for (int letter = 0; letter < 256; ++letter) {
        forms.IsThisInit(BYTE(letter));
        for (int status = -1; status <= 4; ++status)
            forms.GetRealWeiWord(BYTE(letter), status);
    }
    std::remove(path.c_str());
    return 0;
}
