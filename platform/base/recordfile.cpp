#include "platform/base/recordfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/fdio.h"
#include "platform/base/paths.h"

namespace platform {
namespace {

std::string LinuxPath(const CString& suitePath) {
    if (suitePath.IsEmpty()) return std::string();
    return MapPath(suitePath);
}

// Reads a regular file whole; errno tells why not.
bool ReadPath(const std::string& path, int openFlags, std::string& bytes) {
    return ReadRegularFile(path, bytes, kMaxRecordFileBytes, openFlags);
}

// The process's file mode mask, read without changing it (umask() would, for a moment, for every
// thread).
mode_t ProcessUmask() {
    std::string status;
    ReadRegularFile("/proc/self/status", status, size_t(1) << 20);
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
    FolderLock lock(ParentFolder(path));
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
    ReplaceOptions options;
    if (!existed) options.mode = 0644 & ~ProcessUmask();
    return SafeReplaceFile(path, bytes.data(), bytes.size(), options);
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

} // namespace platform
