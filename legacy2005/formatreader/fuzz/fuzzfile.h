// Shared part of the reader fuzz targets: the input as a file the readers open by name.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/fd.h"

namespace formatreaderfuzz {

// The bytes in an in-memory file, named by its /proc/self/fd path while the object lives.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size) : m_fd(memfd_create("formatreader", MFD_CLOEXEC)) {
        size_t done = 0;
        while (m_fd && done < size) {
            const ssize_t n = write(m_fd.get(), data + done, size - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        if (m_fd) lseek(m_fd.get(), 0, SEEK_SET);
    }
    bool ok() const { return bool(m_fd); }
    int fd() const { return m_fd.get(); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd.get()); }

private:
    platform::UniqueFd m_fd;
};

} // namespace formatreaderfuzz
