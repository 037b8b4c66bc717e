// Shared body of the HX font reader fuzz targets. An input is a 2-byte little-endian code or
// slot, a 1-byte name length n (taken modulo 33), n bytes of font name, then the font file. The
// file is handed to the reader by path, through an in-memory file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "platform/base/fd.h"
#include "surfwrap/hxfont.h"

namespace hxfuzz {

using Reader = int (*)(const char* path, WORD code, char* buffer, WORD* v1, WORD* v2, const char* name);

inline int Run(const uint8_t* data, size_t size, Reader reader) {
    if (size < 3) return 0;
    const WORD code = WORD(data[0] | (data[1] << 8));
    const size_t nameLen = data[2] % 33;
    if (size < 3 + nameLen) return 0;
    const std::string name(reinterpret_cast<const char*>(data + 3), nameLen);
    const uint8_t* file = data + 3 + nameLen;
    const size_t fileSize = size - 3 - nameLen;

    const platform::UniqueFd owner(memfd_create("hxfont", MFD_CLOEXEC));
    if (!owner) return 0;
    const int fd = owner.get();
    size_t done = 0;
    while (done < fileSize) {
        const ssize_t n = write(fd, file + done, fileSize - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    // The reader may use exactly the largest record's bytes of the buffer.
    std::vector<char> buffer(HX_MAX_RECORD);
    WORD v1 = 0, v2 = 0;
    const int result = reader(path.c_str(), code, buffer.data(), &v1, &v2, name.c_str());
    if (result != 0 && result != HX_OPEN_FAILED && result != HX_WRONG_KIND &&
        (result < 1 || result > HX_MAX_RECORD))
        std::abort();
    volatile char sum = 0;
    for (int i = 0; i < result; ++i)
        sum = char(sum + buffer[size_t(i)]);
    return 0;
}

} // namespace hxfuzz
