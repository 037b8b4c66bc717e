#include "platform/base/fdio.h"

#include <cerrno>
#include <unistd.h>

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

bool ReadToEnd(int fd, std::string& out) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ReadFully(fd, buf, sizeof buf);
        if (n < 0) return false;
        out.append(buf, size_t(n));
        if (size_t(n) < sizeof buf) return true;
    }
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

} // namespace platform
