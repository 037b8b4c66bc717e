// A CUPS filter that copies its input unchanged to its output: the document file named as the
// sixth argument, or standard input. The tests' private scheduler runs it for queues whose device
// is a file, since the scheduler writes a file device only through a filter.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "ERROR: usage: %s job user title copies options [file]\n", argv[0]);
        return 1;
    }
    const int in = argc == 7 ? ::open(argv[6], O_RDONLY | O_CLOEXEC) : 0;
    if (in < 0) {
        std::fprintf(stderr, "ERROR: cannot open %s: %s\n", argv[6], std::strerror(errno));
        return 1;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof(buffer));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "ERROR: read: %s\n", std::strerror(errno));
            return 1;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(1, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                std::fprintf(stderr, "ERROR: write: %s\n", std::strerror(errno));
                return 1;
            }
            done += put;
        }
    }
    return 0;
}
