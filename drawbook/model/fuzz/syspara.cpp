// Fuzz target: "sysPara.dat" as the settings functions meet it, in a program folder of its own:
// record reads, the language walk of GetResPath, and writes that reuse or move areas.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "drawbook/model/settings.h"
#include "drawbook/model/syspara.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

// Writes each input out as "sysPara.dat" and runs the reads, GetResPath and then the writes on it.
// The private folder and its language list are made once per process, while the data file is
// replaced for every input. There are no checks on results: only a crash or a sanitizer report
// counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = platform::TempFolder() + "/fuzz-syspara-" + std::to_string(getpid());
        ::mkdir(f.c_str(), 0700);
        platform::SetProgramFolder(f);
        if (FILE* ini = std::fopen((f + "/languagepath.ini").c_str(), "wb")) {
            std::fputs("[LANGUAGE ID]\r\nA=0\r\nB=1\r\nC=2\r\n", ini);
            std::fclose(ini);
        }
        // atexit takes a plain function, so the lambda cannot capture f and builds the path again.
        // The files go first because rmdir removes only an empty folder.
        std::atexit([] {
            const std::string g = platform::TempFolder() + "/fuzz-syspara-" + std::to_string(getpid());
            std::remove((g + "/languagepath.ini").c_str());
            std::remove((g + "/sysPara.dat").c_str());
            ::rmdir(g.c_str());
        });
        return f;
    }();
    const std::string path = folder + "/sysPara.dat";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CString file;
    GetSystemParaFileName(file);
    unsigned char buffer[2048];
    for (int id : {0, 1, 8, 10, 17, 19, 33, 40, 65535})
        ReadSystemPara(file, id, buffer);
    CString res;
    GetResPath(res);
    // Gives the writes defined bytes, whatever the reads left in the buffer.
    for (unsigned char& b : buffer)
        b = 0xA5;
    WriteSystemPara(file, 8, buffer);
    WriteSystemPara(file, 19, buffer);
    ReadSystemPara(file, 19, buffer);
    std::remove(path.c_str());
    return 0;
}
