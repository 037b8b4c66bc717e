// Descriptor reads and writes that retry after signals, text-mode line ends, and the safe
// replacement of a whole file, shared by the file, path, INI and settings-file code.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <sys/types.h>

namespace platform {

// Reads until size bytes or the end of the file: the bytes read, or -1 with errno on failure.
ssize_t ReadFully(int fd, void* buffer, size_t size);
// Writes all size bytes; false with errno on failure (a write that takes nothing is ENOSPC).
bool WriteFully(int fd, const void* buffer, size_t size);

// The text with each LF written as CR LF, as a text-mode stream writes it.
std::string LfToCrLf(const char* text, size_t size);

// What SafeReplaceFile takes over from the file it replaces, and how it puts the new one in place.
struct ReplaceOptions {
    // The mode of a new file, and of every file when keepMode is false; applied as given (the
    // umask plays no part).
    mode_t mode = 0644;
    // An existing file's mode, set-id and sticky bits included, passes to the new file.
    bool keepMode = true;
    // An existing file's owner and group pass to the new file where the process may set them
    // (the group alone when only that is allowed).
    bool keepOwner = true;
    // The file must not exist yet: an existing one (even a dangling link) fails with EEXIST and is
    // left alone.
    bool noReplace = false;
    // Access and modification times for the new file (as futimens takes them); nullptr leaves
    // them at the time of writing.
    const struct timespec* times = nullptr;
};

// Puts a new file at path without a moment in which path is missing or half-written: write fills
// a new file of path's folder (an unguessable name made exclusively, mode 0600 while it is
// written), which takes the mode and owner the options ask for, reaches the disk, and is renamed
// over path; then the folder reaches the disk, so the rename does too. The existing file (its
// mode and owner) is found by following a symbolic link, but the link itself is what is
// replaced; resolve path first to write through a link. False with errno when anything fails
// (write returning false should leave errno set): then path is as it was and the temporary file
// is gone. Serialising writers of the same file is the caller's task.
bool SafeReplaceFile(const std::string& path, const std::function<bool(int fd)>& write,
                     const ReplaceOptions& options = {});
// The same with the file's bytes at hand.
bool SafeReplaceFile(const std::string& path, const void* data, size_t size,
                     const ReplaceOptions& options = {});

} // namespace platform
