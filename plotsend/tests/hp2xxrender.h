// Plot files drawn by hp2xx (a peer program) into a binary PBM at true size, for the tests that
// compare a plot file's strokes with the shapes it should hold.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace hp2xx {

// Draws the HPGL file at dpi into a PBM; false when hp2xx is missing or fails.
inline bool Render(const std::string& plt, const std::string& pbm, int dpi = 100) {
    std::vector<std::string> args = {"hp2xx", "-q", "-t", "-m", "pbm", "-d", std::to_string(dpi),
                                     "-f",    pbm,  plt};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "hp2xx", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Bitmap {
    int width = 0, height = 0;
    std::vector<bool> black;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && black[size_t(y * width + x)];
    }
};

// A binary PBM (P4).
inline bool ReadPbm(const std::string& path, Bitmap& bm) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic >> bm.width >> bm.height;
    in.get();
    if (magic != "P4" || bm.width <= 0 || bm.height <= 0) return false;
    const int row = (bm.width + 7) / 8;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < size_t(row * bm.height)) return false;
    bm.black.assign(size_t(bm.width * bm.height), false);
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            bm.black[size_t(y * bm.width + x)] = bytes[size_t(y * row + x / 8)] & (0x80 >> (x % 8));
    return true;
}

inline double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

} // namespace hp2xx
