#include "platform/base/fdio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/base/fd.h"

namespace platform {

ssize_t ReadFully(int fd, void* buffer, size_t size) {
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool WriteFully(int fd, const void* buffer, size_t size) {
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

std::string LfToCrLf(const char* text, size_t size) {
    std::string out;
    out.reserve(size + size / 16 + 2);
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

namespace {

// The temporary file of a replacement: closed and removed unless it was put in place.
class PendingFile {
public:
    explicit PendingFile(std::string name, int fd) : m_name(std::move(name)), m_fd(fd) {}
    ~PendingFile() {
        const int err = errno;
        m_fd.reset();
        if (!m_placed) ::unlink(m_name.c_str());
        errno = err;
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& Name() const { return m_name; }
    // Closes the descriptor; false with errno when the close reports a lost write.
    bool Close() { return m_fd.close(); }
    // The file is in place under another name; linked: this name is still there, to be removed.
    void Placed(bool linked) {
        m_placed = true;
        if (linked) ::unlink(m_name.c_str());
    }

private:
    std::string m_name;
    UniqueFd m_fd;
    bool m_placed = false;
};

// Gives the new file the owner, group and mode the options ask for, as far as the process and
// the file system allow (a file left at 0600 has lost nothing). The owner goes first: a change of
// owner clears set-id bits.
void TakeOver(int fd, const struct stat* old, const ReplaceOptions& options) {
    if (old && options.keepOwner) {
        // Only root gives files away: else keep the group where the process is one of its members.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) ::fchown(fd, uid_t(-1), old->st_gid);
    }
    ::fchmod(fd, old && options.keepMode ? (old->st_mode & 07777) : (options.mode & 07777));
}

// Puts the written temporary file at path: over an existing file, or only where there is none.
// linked tells that the file was linked there and the temporary name is still to be removed.
bool Place(const std::string& tmp, const std::string& path, bool noReplace, bool& linked) {
    linked = false;
    if (!noReplace) return ::rename(tmp.c_str(), path.c_str()) == 0;
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails the same way on an
    // existing name.
    linked = ::link(tmp.c_str(), path.c_str()) == 0;
    return linked;
}

} // namespace

bool SafeReplaceFile(const std::string& path, const std::function<bool(int fd)>& write,
                     const ReplaceOptions& options) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat st;
    if (options.noReplace && ::lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    const size_t slash = path.rfind('/');
    std::string tmpl =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".new.XXXXXX";
    // mkostemp makes the name exclusively, with mode 0600.
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return false;
    PendingFile tmp(std::move(tmpl), fd);

    errno = 0;
    if (!write(fd)) {
        if (errno == 0) errno = EIO;
        return false;
    }
    const bool existed = !options.noReplace && ::stat(path.c_str(), &st) == 0;
    TakeOver(fd, existed ? &st : nullptr, options);
    if (options.times) ::futimens(fd, options.times);
    // The data reach the disk before the rename, so that a crash leaves the old file or the new
    // one, never an empty one.
    if (::fsync(fd) != 0 || !tmp.Close()) return false;
    bool linked = false;
    if (!Place(tmp.Name(), path, options.noReplace, linked)) return false;
    tmp.Placed(linked);
    // The rename reaches the disk with the folder (a folder that cannot be synced is no failure).
    const int err = errno;
    if (const UniqueFd dir = OpenFile(ParentFolder(path), O_RDONLY | O_DIRECTORY, false)) ::fsync(dir.get());
    errno = err;
    return true;
}

bool SafeReplaceFile(const std::string& path, const void* data, size_t size, const ReplaceOptions& options) {
    return SafeReplaceFile(
        path, [&](int fd) { return WriteFully(fd, data, size); }, options);
}

} // namespace platform
