// The converter stand-in TransPS(input, output): writes the page box of the input's
// %%BoundingBox, then runs ghostscript (/usr/bin/gs, -dSAFER -dNODISPLAY) with the prolog
// pagescript.ps of this library's folder, which appends every painted path and its colour.
// Without ghostscript (or the prolog) it writes nothing. Ghostscript is started from an
// argument vector, with no inherited descriptors, and killed when it runs too long.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kGhostscript = "/usr/bin/gs";
constexpr int kTimeoutSeconds = 60;

std::string OwnFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
    std::string p = info.dli_fname;
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// The four numbers of the first %%BoundingBox line in the file's first 64 KiB.
bool PageBox(const char* input, double v[4]) {
    FILE* f = std::fopen(input, "rbe");
    if (!f) return false;
    std::vector<char> head(65536);
    const size_t n = std::fread(head.data(), 1, head.size() - 1, f);
    std::fclose(f);
    head[n] = 0;
    for (size_t at = 0; at < n; ++at) {
        if (std::strncmp(head.data() + at, "%%BoundingBox:", 14) != 0) continue;
        char* s = head.data() + at + 14;
        for (int k = 0; k < 4; ++k) {
            char* end = nullptr;
            v[k] = std::strtod(s, &end);
            if (end == s) return false;
            s = end;
        }
        return true;
    }
    return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void TransPS(char* input, char* output) {
    if (!input || !output || input[0] != '/' || output[0] != '/') return;
    const std::string prolog = OwnFolder() + "/pagescript.ps";
    if (access(kGhostscript, X_OK) != 0 || access(prolog.c_str(), R_OK) != 0) return;
    {
        FILE* out = std::fopen(output, "we");
        if (!out) return;
        double v[4];
        std::fprintf(out, "1 1 resolution\n");
        if (PageBox(input, v))
            std::fprintf(out, "%.17g %.17g %.17g %.17g pageboundingbox\n", v[0], v[1], v[2], v[3]);
        std::fclose(out);
    }
    const std::string permit = std::string("--permit-file-write=") + output;
    const std::string psout = std::string("-sPSOUT=") + output;
    std::vector<const char*> argv = {"gs",           "-q",      "-dSAFER",      "-dNODISPLAY",
                                     "-dNOPAUSE",    "-dBATCH", permit.c_str(), psout.c_str(),
                                     prolog.c_str(), input,     nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int rc =
        posix_spawn(&pid, kGhostscript, &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > kTimeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            // A cut-short text is not used: the import then reads the file itself.
            if (FILE* out = std::fopen(output, "we")) std::fclose(out);
            break;
        }
        usleep(2000);
    }
}
