// The fuzz input as a file of this process, for the readers that take a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/tempfile.h"

inline std::string FuzzFile(const uint8_t* data, size_t size) {
    static const std::string path = platform::TempFolder() + "/fuzzinput-" + std::to_string(getpid());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
