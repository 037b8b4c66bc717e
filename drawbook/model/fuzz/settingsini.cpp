// Fuzz target: the settings INI files as the settings functions read them, held in memory. The
// input is "languagepath.ini", the main settings file and the dialog settings file, separated by
// NUL bytes: the language walk, colour lists, name lists and comma lists of every section.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/model/settings.h"
#include "platform/base/fuzz/memoryfile.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

namespace {

// Aborting turns a broken expectation into a crash that the fuzzer records with its input.
void Check(bool ok) {
    if (!ok) std::abort();
}

// The program folder, with its language folder, made once.
std::string ProgramFolder() {
    const std::string folder = fuzzsupport::PrivateFolder("settingsini");
    std::filesystem::create_directories(folder + "/English");
    platform::SetProgramFolder(folder);
    return folder;
}

struct Files {
    // Must stay the first member: members are initialised in declaration order, and the three
    // paths below are built from it.
    std::string folder = ProgramFolder();
    fuzzsupport::MemoryFile selector{folder + "/languagepath.ini"};
    fuzzsupport::MemoryFile main{folder + "/English/quorel6.ini"};
    fuzzsupport::MemoryFile dialog{folder + "/English/dialog.ini"};
};

// The next part of the input, up to a NUL or the end.
std::pair<const uint8_t*, size_t> Part(const uint8_t*& data, size_t& size) {
    const uint8_t* start = data;
    // With no bytes left, data may be null, so memchr is not called.
    const void* nul = size ? std::memchr(data, 0, size) : nullptr;
    const size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
    // Steps over the NUL as well: for "ab", NUL, "cd" the part has 2 bytes, data moves by 3 and 2
    // bytes remain. Without a NUL the part takes the whole rest and later parts are empty.
    data += nul ? n + 1 : n;
    size -= nul ? n + 1 : n;
    return {start, n};
}

std::vector<std::string> SectionNames(const CString& file) {
    std::vector<std::string> names;
    char list[4096];
    const DWORD n = GetPrivateProfileSectionNames(list, sizeof list, file);
    // The names lie one after another, each with its own NUL: for "A" and "BC" i goes 0, 2, 5. An
    // empty name ends the list.
    for (DWORD i = 0; i < n && list[i];) {
        names.emplace_back(list + i);
        i += DWORD(names.back().size()) + 1;
    }
    return names;
}

void CheckList(const CString& value) {
    // Starts below zero and runs on to 3, so that indexes outside a short list are tried too.
    for (int n = -1; n < 4; ++n) {
        Check(GetStringString(value, n).GetLength() <= value.GetLength());
        GetStringValue(value, n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built at the first input and kept for the whole process; later inputs only refill the three
    // files.
    static Files* files = new Files;
    if (!data) size = 0;
    // The order here decides which part of the input lands in which file, since each call of Part
    // moves data on.
    for (fuzzsupport::MemoryFile* f : {&files->selector, &files->main, &files->dialog}) {
        const auto [part, n] = Part(data, size);
        f->Fill(part, n);
    }

    CString res;
    GetResPath(res);
    // The result has to be a single folder name: a separator or ".." would lead out of the program
    // folder.
    Check(res.GetLength() <= 511 && res.Find('\\') < 0 && res.Find('/') < 0 && res != "..");

    CArray<COLORREF> colours;
    CStringArray names;
    GetINIRGBColors(colours, names);
    Check(colours.GetSize() == names.GetSize());
    // A COLORREF holds its colour in the low three bytes, so the top byte must be zero.
    for (INT_PTR i = 0; i < colours.GetSize(); ++i)
        Check(colours[i] <= 0xFFFFFF);

    CString mainFile, dialogFile;
    GetINIFileName(mainFile);
    GetDialogINIFileName(dialogFile);
    for (const std::string& section : SectionNames(mainFile)) {
        CStringArray values, keys;
        GetININameString(section.c_str(), values, keys);
        Check(values.GetSize() == keys.GetSize());
        for (INT_PTR i = 0; i < values.GetSize(); ++i) {
            Check(values[i].GetLength() <= 79);
            CheckList(values[i]);
            char out[127];
            const int n = GetINIString(CString(section.c_str()), keys[i], out);
            // 127 bytes hold at most 126 characters and the NUL; the text may be shorter than the
            // returned length, never longer.
            Check(n >= 0 && n <= 126 && std::strlen(out) <= size_t(n));
            GetINIValue(CString(section.c_str()), keys[i]);
        }
        CWordArray numbers;
        CStringArray numberKeys;
        GetININameValue(section.c_str(), numbers, numberKeys);
        // Both readers must find the same number of keys in a section, whether or not the values
        // are numbers.
        Check(numbers.GetSize() == numberKeys.GetSize() && numberKeys.GetSize() == keys.GetSize());
    }
    for (const std::string& section : SectionNames(dialogFile)) {
        CStringArray values;
        GetDialogININameString(section.c_str(), values);
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            Check(values[i].GetLength() <= 79);
    }
    return 0;
}
