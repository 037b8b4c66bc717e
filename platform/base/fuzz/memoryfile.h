// For fuzz targets whose readers take a path: a private folder, and files in it that live in
// memory. Each name is a symbolic link to a memory file (memfd), so a reader opens a regular file
// while each run only replaces bytes in memory, never writing to a disk.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/tempfile.h"

namespace fuzzsupport {

inline std::string g_privateFolder;

// A folder of the suite's temporary folder for this process (named once, by the first call),
// removed with what it holds when the process ends.
inline const std::string& PrivateFolder(const char* name) {
    if (g_privateFolder.empty()) {
        g_privateFolder = platform::TempFolder() + "/fuzz-" + name + "-" + std::to_string(::getpid());
        std::filesystem::create_directories(g_privateFolder);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_privateFolder, ec);
        });
    }
    return g_privateFolder;
}

class MemoryFile {
public:
    // path: where the link goes (its folder must exist).
    explicit MemoryFile(const std::string& path) : m_fd(::memfd_create("fuzz", MFD_CLOEXEC)) {
        if (!m_fd || ::symlink(("/proc/self/fd/" + std::to_string(m_fd.get())).c_str(), path.c_str()) != 0)
            std::abort();
    }
    // The file's bytes become data.
    void Fill(const uint8_t* data, size_t size) {
        if (::ftruncate(m_fd.get(), 0) != 0) std::abort();
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(m_fd.get(), data + done, size - done, off_t(done));
            if (n <= 0) std::abort();
            done += size_t(n);
        }
    }

private:
    platform::UniqueFd m_fd;
};

} // namespace fuzzsupport
