// Descriptor reads and writes that retry after signals, and text-mode line ends, shared by the
// file, path and INI code.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// Reads until size bytes or the end of the file: the bytes read, or -1 with errno on failure.
ssize_t ReadFully(int fd, void* buffer, size_t size);
// Appends the rest of the file to out; false with errno on failure.
bool ReadToEnd(int fd, std::string& out);
// Writes all size bytes; false with errno on failure (a write that takes nothing is ENOSPC).
bool WriteFully(int fd, const void* buffer, size_t size);

// The text with each LF written as CR LF, as a text-mode stream writes it.
std::string LfToCrLf(const char* text, size_t size);

} // namespace platform
