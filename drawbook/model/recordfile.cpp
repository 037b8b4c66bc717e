#include "drawbook/model/recordfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fdio.h"
#include "platform/base/paths.h"

namespace drawbook {
namespace {

std::string LinuxPath(const CString& suitePath) {
    if (suitePath.IsEmpty()) return std::string();
    return platform::MapPath(suitePath);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Opens and reads a regular file whole; errno tells why not.
bool ReadPath(const std::string& path, int openFlags, std::string& bytes) {
    const int fd = ::open(path.c_str(), openFlags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kMaxRecordFileBytes;
    std::string data;
    if (ok) {
        data.reserve(size_t(st.st_size));
        ok = platform::ReadToEnd(fd, data) && data.size() <= kMaxRecordFileBytes;
    }
    ::close(fd);
    if (ok) bytes.swap(data);
    return ok;
}

// Holds an exclusive lock on a folder while writers of that folder work.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The process's file mode mask, read without changing it (umask() would, for a moment, for every
// thread).
mode_t ProcessUmask() {
    std::string status;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        platform::ReadToEnd(fd, status);
        ::close(fd);
    }
    const size_t at = status.find("\nUmask:");
    if (at == std::string::npos) return 022;
    return mode_t(std::strtoul(status.c_str() + at + 7, nullptr, 8)) & 0777;
}

} // namespace

bool ReadRecordFile(const CString& suitePath, std::string& bytes, FileAccess access) {
    const std::string path = LinuxPath(suitePath);
    if (path.empty()) return false;
    return ReadPath(path, access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY, bytes);
}

bool RecordFileExists(const CString& suitePath) {
    const std::string path = LinuxPath(suitePath);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool UpdateRecordFile(const CString& suitePath, FileCreate create,
                      const std::function<bool(std::string& bytes, bool existed)>& edit) {
    std::string path = LinuxPath(suitePath);
    if (path.empty()) return false;
    // Write through a symbolic link to the file it names.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::string folder = FolderOf(path);
    FolderLock lock(folder);
    if (!lock.Held()) return false;

    std::string bytes;
    bool existed = false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        // An existing file must be one that could be opened for writing in place.
        if (!ReadPath(path, O_RDWR, bytes)) return false;
        existed = true;
    } else if (errno != ENOENT || create == FileCreate::No) {
        return false;
    }
    if (!edit(bytes, existed)) return false;
    // The replacing file keeps the mode, owner and group of the one it replaces; a new file is
    // 0644 less the umask.
    platform::ReplaceOptions options;
    if (!existed) options.mode = 0644 & ~ProcessUmask();
    return platform::SafeReplaceFile(path, bytes.data(), bytes.size(), options);
}

bool GetBytes(const std::string& bytes, size_t offset, void* out, size_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    if (size) std::memcpy(out, bytes.data() + offset, size);
    return true;
}

void PutBytes(std::string& bytes, size_t offset, const void* data, size_t size) {
    if (bytes.size() < offset + size) bytes.resize(offset + size, '\0');
    if (size) std::memcpy(bytes.data() + offset, data, size);
}

bool SetFieldText(char* field, size_t width, const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    if (n + 1 > width) return false;
    std::memcpy(field, text, n);
    std::memset(field + n, 0, width - n);
    return true;
}

} // namespace drawbook
