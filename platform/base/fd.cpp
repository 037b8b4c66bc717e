/*
 * Opens, checks, reads and locks through POSIX descriptors. OpenFile examines the opened
 * descriptor, not the path, so what was checked is what the caller gets; ReadRegularFile and
 * FolderLock both go through it. Failure comes back as an empty UniqueFd or false, with the cause
 * in errno.
 */
#include "platform/base/fd.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fdio.h"

namespace platform {

void UniqueFd::reset(int fd) {
    if (m_fd >= 0 && m_fd != fd) {
        // OpenFile drops its descriptor after a failed fstat or fcntl, and this close must not
        // overwrite the errno its caller will read.
        const int err = errno;
        ::close(m_fd);
        errno = err;
    }
    m_fd = fd;
}

bool UniqueFd::close() {
    // release comes first, so a failed close leaves nothing for the destructor to close again.
    return CloseFd(release()) == 0;
}

int CloseFd(int fd) {
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    // Linux releases the descriptor even when close reports EINTR: it must not be closed again.
    const int r = ::close(fd);
    return r != 0 && errno == EINTR ? 0 : r;
}

UniqueFd OpenFile(const std::string& path, int flags, bool regularOnly, uint64_t maxBytes, mode_t mode) {
    if (path.empty()) {
        errno = ENOENT;
        return UniqueFd();
    }
    int raw;
    do {
        raw = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (raw < 0 && errno == EINTR);
    UniqueFd fd(raw);
    if (!fd) return fd;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return UniqueFd();
    if (regularOnly && !S_ISREG(st.st_mode)) {
        fd.reset();
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return fd;
    }
    if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > maxBytes) {
        fd.reset();
        errno = EFBIG;
        return fd;
    }
    // Non-blocking mode was needed for the open alone, unless the caller asked for it.
    if (!(flags & O_NONBLOCK)) {
        const int fl = ::fcntl(fd.get(), F_GETFL);
        if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) return UniqueFd();
    }
    return fd;
}

bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, int flags) {
    const UniqueFd fd = OpenFile(path, flags, true, maxBytes);
    if (!fd) return false;
    struct stat st;
    std::string data;
    if (::fstat(fd.get(), &st) == 0) data.reserve(size_t(st.st_size));
    // One byte more than the limit tells a file that grew past it.
    char buf[65536];
    for (;;) {
        const size_t left = maxBytes - data.size();
        // With maxBytes 10 and 10 bytes held, left is 0 and one byte is requested: getting it
        // means too large, getting none means the end. left cannot wrap, since a larger size has
        // already returned.
        const ssize_t n = ReadFully(fd.get(), buf, left < sizeof buf ? left + 1 : sizeof buf);
        if (n < 0) return false;
        data.append(buf, size_t(n));
        if (data.size() > maxBytes) {
            errno = EFBIG;
            return false;
        }
        if (n == 0) break;
    }
    out.swap(data);
    return true;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

FolderLock::FolderLock(const std::string& folder) : m_fd(OpenFile(folder, O_RDONLY | O_DIRECTORY, false)) {
    if (m_fd)
        while (::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
}

FolderLock::~FolderLock() {
    // Unlocking frees the folder even while a forked child still holds a copy of the descriptor.
    if (m_fd) ::flock(m_fd.get(), LOCK_UN);
}

} // namespace platform
