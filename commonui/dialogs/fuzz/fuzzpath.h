// The fuzz input as a file of a folder of this process, for the readers that take a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

// A folder of its own for this process, made once, set as the program folder and removed at
// exit (the name is never freed, so that the exit handler can still read it).
inline const std::string& FuzzFolder() {
    static const std::string* const folder = [] {
        auto* tmpl = new std::string(platform::TempFolder() + "/tukufuzz.XXXXXX");
        if (!mkdtemp(tmpl->data())) std::abort();
        platform::SetProgramFolder(*tmpl);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return tmpl;
    }();
    return *folder;
}

// Writes the input to name in the fuzz folder; the suite path of the file.
inline std::string FuzzFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = FuzzFolder() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return platform::ToSuitePath(path);
}
