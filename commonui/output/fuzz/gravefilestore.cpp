// Fuzz target: the engraving output configuration catalogue "grvfile.cfg". The input is the file;
// every reader runs on it, then the writers, and the lists must only ever hold whole records.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commonui/output/gravefilestore.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

namespace {

std::string Folder() {
    // The process id gives parallel runs separate folders, so they do not overwrite each other's
    // catalogue.
    return platform::TempFolder() + "/fuzz-grvfile-" + std::to_string(getpid());
}

void RemoveAll() {
    // Files go first because rmdir removes only empty folders.
    const std::string f = Folder();
    std::remove((f + "/English/grvfile.cfg").c_str());
    std::remove((f + "/languagepath.ini").c_str());
    ::rmdir((f + "/English").c_str());
    ::rmdir(f.c_str());
}

size_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once per process: later inputs reuse the folder and only rewrite
    // the catalogue.
    static const std::string file = [] {
        const std::string f = Folder();
        ::mkdir(f.c_str(), 0700);
        ::mkdir((f + "/English").c_str(), 0700);
        platform::SetProgramFolder(f);
        if (FILE* ini = std::fopen((f + "/languagepath.ini").c_str(), "wb")) {
            std::fputs("[LANGUAGE ID]\r\nEnglish=0\r\n", ini);
            std::fclose(ini);
        }
        std::atexit(RemoveAll);
        return f + "/English/grvfile.cfg";
    }();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The header takes 8 bytes, and testing for that first keeps the subtraction from wrapping.
    // With 1220-byte records, 2450 bytes of input hold 2.
    const size_t whole = size < 8 ? 0 : (size - 8) / sizeof(tagGRAVEFILEPARA);

    CStringArray names;
    CWordArray ids;
    GetActiveCfgID();
    if (size_t(GetAllCfgMakerName(names)) > whole) std::abort();
    // The listing functions append and return the total size, so names must start empty for the
    // bound and for the comparison with ids.
    names.RemoveAll();
    if (size_t(GetAllConfigName(names, ids)) > whole || names.GetSize() != ids.GetSize()) std::abort();
    GetUserConfigName(names, ids);
    GetPartConfigName("", names, ids);
    tagGRAVEFILEPARA para;
    // GetConfigPara may leave the record untouched, so it needs defined contents before it is
    // written back below.
    std::memset(&para, 0, sizeof para);
    // These ids straddle the limits: a negative one reads the first record, 0xFFFF is the highest
    // accepted position, and 0x10000 is refused.
    for (int id : {-1, 0, 1, 2, 0xFFFF, 0x10000})
        GetConfigPara(id, para);

    SetActiveCfgID(1);
    SetConfigPara(1, para);
    // Measured after SetConfigPara, which may itself lengthen the file.
    const size_t before = FileSize(file);
    AddConfigPara(para);
    // Add writes at most one record past the whole records and never loses bytes.
    const size_t after = FileSize(file);
    const size_t wholeBefore = before < 8 ? 0 : (before - 8) / sizeof para;
    // From 100 bytes, no whole record, the file may grow to 8 + 1220 = 1228 bytes at most.
    if (after < before || after > std::max<size_t>(before, 8 + (wholeBefore + 1) * sizeof para)) std::abort();
    names.RemoveAll();
    ids.RemoveAll();
    // The added record is flagged as an own one, so this list cannot be empty.
    if (GetUserConfigName(names, ids) < 1) std::abort();
    return 0;
}
