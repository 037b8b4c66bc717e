// Test helpers of the text-export and glyph-outline tests: outside programs started without a
// shell, a private temporary folder, PBM pictures, pixel comparison and exact ring areas.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/tempfile.h"

extern char** environ;

namespace ringexport_test {

// The absolute path of an executable found on PATH (or in /usr/bin), "" when there is none.
inline std::string FindProgram(const std::string& name) {
    const char* env = std::getenv("PATH");
    std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    path += ":/usr/bin";
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        if (dir.empty() || dir[0] != '/') continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
            return full;
    }
    return "";
}

// Runs program (absolute path) with args, standard input from /dev/null, standard output into
// outFile (or /dev/null when empty), standard error discarded. Returns the exit status, or -1
// when the program could not be started or did not exit normally.
inline int RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outFile = "") {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of its own inside the suite's temporary folder, removed with its files.
class TempDir {
public:
    TempDir() {
        std::string templ = platform::TempFolder() + "/ringexport-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back(0);
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        if (path_.empty()) return;
        if (DIR* d = opendir(path_.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") unlink((path_ + "/" + n).c_str());
            }
            closedir(d);
        }
        rmdir(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool Ok() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A one-bit picture, 1 = ink.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Bitmap() = default;
    Bitmap(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), 0) {}
    int At(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[size_t(y) * w + x]; }
    void Set(int x, int y, int v) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = uint8_t(v);
    }
    int Count() const { return int(std::count(px.begin(), px.end(), uint8_t(1))); }
};

// Frames the HPGL moves hpgl as a whole plot in dir's name.plt and has hp2xx draw it at true size
// (40 units a millimetre) at 100 dots per inch over w by h units into name.pbm; hp2xx's exit
// status.
inline int PlotByHp2xx(const std::string& hp2xx, const TempDir& dir, const std::string& name,
                       const std::string& hpgl, int w, int h) {
    std::ofstream(dir.File(name + ".plt"), std::ios::binary)
        << "IN;\r\nPA;\r\nSP1;\r\nPU0,0;\r\n" + hpgl + "PU0,0;\r\nSP0;\r\n";
    return RunProgram(hp2xx, {"-q", "-m", "pbm", "-t", "-d", "100", "-x", "0", "-X",
                              std::to_string(std::lround(w * 0.254 * 40)), "-y", "0", "-Y",
                              std::to_string(std::lround(h * 0.254 * 40)), "-f", dir.File(name + ".pbm"),
                              dir.File(name + ".plt")});
}

// Reads a raw PBM (P4) file; an empty picture when it is not one.
inline Bitmap ReadPbm(const std::string& name) {
    const std::string d = ReadWholeFile(name);
    size_t i = 0;
    auto token = [&]() -> std::string {
        for (;;) {
            while (i < d.size() && std::isspace(static_cast<unsigned char>(d[i])))
                ++i;
            if (i < d.size() && d[i] == '#') {
                while (i < d.size() && d[i] != '\n')
                    ++i;
                continue;
            }
            break;
        }
        const size_t s = i;
        while (i < d.size() && !std::isspace(static_cast<unsigned char>(d[i])))
            ++i;
        return d.substr(s, i - s);
    };
    if (token() != "P4") return {};
    const int w = std::atoi(token().c_str());
    const int h = std::atoi(token().c_str());
    ++i;
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return {};
    const size_t rowBytes = (size_t(w) + 7) / 8;
    if (d.size() < i + rowBytes * h) return {};
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Set(x, y, (static_cast<unsigned char>(d[i + y * rowBytes + x / 8]) >> (7 - x % 8)) & 1);
    return b;
}

// Pixels where the pictures disagree and neither picture has, within one pixel, the value the
// other one has there: a difference farther than a pixel from both pictures' edges.
inline int FarDifferences(const Bitmap& a, const Bitmap& b, std::string* where = nullptr) {
    auto near = [](const Bitmap& m, int x, int y, int v) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (m.At(x + dx, y + dy) == v) return true;
        return false;
    };
    int bad = 0;
    const int w = std::max(a.w, b.w), h = std::max(a.h, b.h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int va = a.At(x, y), vb = b.At(x, y);
            if (va == vb) continue;
            if (near(a, x, y, vb) && near(b, x, y, va)) continue;
            if (where && bad < 8) *where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            ++bad;
        }
    return bad;
}

struct Pt {
    double x, y;
};

// Exact signed area term (1/2) integral of x dy - y dx along a cubic Bezier: the integrand is
// a polynomial of degree 5, so three Gauss-Legendre nodes give it exactly.
inline double CubicAreaTerm(Pt p0, Pt p1, Pt p2, Pt p3) {
    static const double nodes[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double weights[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double t = 0.5 * (nodes[k] + 1), u = 1 - t;
        const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        const double dx = 3 * (u * u * (p1.x - p0.x) + 2 * u * t * (p2.x - p1.x) + t * t * (p3.x - p2.x));
        const double dy = 3 * (u * u * (p1.y - p0.y) + 2 * u * t * (p2.y - p1.y) + t * t * (p3.y - p2.y));
        sum += weights[k] * 0.5 * (x * dy - y * dx);
    }
    return sum * 0.5;
}

inline double LineAreaTerm(Pt a, Pt b) {
    return 0.5 * (a.x * b.y - b.x * a.y);
}

} // namespace ringexport_test
