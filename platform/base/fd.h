// File descriptors: the one owner that closes them, the safe open every file reader uses, the
// lock that serialises writers of a folder, and the rule that gives a path's folder.
//
// Readers open without blocking (a FIFO or a device with nobody on the other side never holds
// the caller), refuse what is not a regular file, and refuse a file larger than the limit of its
// kind before reading a byte of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/types.h>

namespace platform {

// Owns a file descriptor and closes it when destroyed. Moves, never copies.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the held descriptor (errno kept) and holds fd instead.
    void reset(int fd = -1);
    // Closes now: false with errno when the close reports an error (a write that was lost).
    bool close();

private:
    int m_fd = -1;
};

// Closes a descriptor that no UniqueFd holds (one handed out as an HFILE or a stream cookie):
// 0, or -1 with errno.
int CloseFd(int fd);

// Opens a file as a reader (or writer) may use it: never blocking, close-on-exec, never becoming
// the controlling terminal. flags are open(2)'s (access mode, O_CREAT, O_TRUNC ...). With
// regularOnly, what is not a regular file is refused: a folder with EISDIR, a FIFO, socket or
// device with EACCES. A regular file larger than maxBytes is refused with EFBIG. The descriptor
// comes back blocking, as an ordinary open gives it; an empty one, with errno, on failure. An
// interrupted open is retried.
UniqueFd OpenFile(const std::string& path, int flags, bool regularOnly = true, uint64_t maxBytes = UINT64_MAX,
                  mode_t mode = 0666);

// Reads a regular file whole through OpenFile (flags O_RDONLY or O_RDWR): false with errno when
// it cannot be opened, is not a regular file, holds more than maxBytes (EFBIG, also when it grows
// while being read) or a read fails. out is changed only on success.
bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, int flags = O_RDONLY);

// The folder of a Linux path: what comes before its last '/', "/" for a name in the root, and "."
// for a name without a folder.
std::string ParentFolder(const std::string& path);

// Holds an exclusive lock on a folder while the writers of its files work, so that two writers
// never edit one file at the same time. The lock is advisory: readers take none.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False when the folder could not be opened (errno tells why).
    bool Held() const { return bool(m_fd); }

private:
    UniqueFd m_fd;
};

} // namespace platform
