// Loading picture files with GetImageDIB beside the peers that decode the same files: libtiff for
// TIFF (3000 x 2000 at 24 bits, 6000 x 4000 at 1 bit, read strip by strip into one buffer) and
// QImage for PNG, JPEG and GIF (3000 x 2000, loaded from the file). Each iteration loads the file
// once with each, one after the other, so both see the same caches; the counters give the median
// time of each in milliseconds and the ratio library / peer.
#include <benchmark/benchmark.h>

#include <QImage>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "imagekit/dibload.h"
#include "platform/base/globalmem.h"

namespace {

constexpr int kWidth = 3000, kHeight = 2000;

// A photograph-like scene: smooth gradients and shaded discs with a little noise, so that the
// compressed kinds compress as pictures do.
void Scene(int x, int y, std::mt19937& rng, unsigned char rgb[3]) {
    std::uniform_int_distribution<int> grain(-6, 6);
    const double dx = x - kWidth * 0.6, dy = y - kHeight * 0.4;
    const double disc = std::exp(-(dx * dx + dy * dy) / (2.0 * 400 * 400));
    const double v[3] = {60 + 150 * disc + 40.0 * x / kWidth, 90 + 100.0 * y / kHeight, 200 - 120 * disc};
    for (int k = 0; k < 3; ++k)
        rgb[k] = (unsigned char)std::clamp(int(v[k]) + grain(rng), 0, 255);
}

// The folder of the bench's files, made on first use and removed when the program ends.
struct Folder {
    Folder() {
        char tmpl[] = "/tmp/imagekit-bench-XXXXXX";
        if (const char* d = ::mkdtemp(tmpl)) path = d;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty() && !std::getenv("KEEP_BENCH_FILES")) std::filesystem::remove_all(path, ec);
    }
    std::string path;
};
const std::string& Dir() {
    static Folder folder;
    return folder.path;
}

// An uncompressed, interleaved TIFF file being written; each row comes from row(y, buffer).
template <class Row>
std::string WriteTiff(const char* name, int w, int h, int samples, int bits, int photometric,
                      int rowsPerStrip, Row&& row) {
    const std::string path = Dir() + "/" + name;
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    std::vector<unsigned char> buffer((size_t(w) * size_t(samples * bits) + 7) / 8);
    for (int y = 0; y < h; ++y) {
        row(y, buffer);
        TIFFWriteScanline(t, buffer.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
    return path;
}

std::string WriteTiff24() {
    std::mt19937 rng(1);
    return WriteTiff("rgb24.tif", kWidth, kHeight, 3, 8, PHOTOMETRIC_RGB, 16,
                     [&](int y, std::vector<unsigned char>& row) {
                         for (int x = 0; x < kWidth; ++x)
                             Scene(x, y, rng, &row[size_t(x) * 3]);
                     });
}

// A bilevel pattern of twice the size.
std::string WriteTiff1() {
    return WriteTiff("bilevel.tif", 2 * kWidth, 2 * kHeight, 1, 1, PHOTOMETRIC_MINISBLACK, 64,
                     [](int y, std::vector<unsigned char>& row) {
                         for (size_t i = 0; i < row.size(); ++i)
                             row[i] = (unsigned char)(((i * 7 + size_t(y) / 3) % 13) < 6 ? 0xF0 : 0x3C);
                     });
}

QImage SceneImage() {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    std::mt19937 rng(2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            Scene(x, y, rng, image.scanLine(y) + size_t(x) * 3);
    return image;
}

std::string WriteQt(const char* name, const char* format) {
    const std::string path = Dir() + "/" + name;
    static const QImage scene = SceneImage();
    scene.save(QString::fromStdString(path), format, 90);
    return path;
}

// An 8-bit GIF of the scene's red channel, its codes written at 9 bits with a clear code before
// the table would grow (Qt writes no GIF files).
std::string WriteGif() {
    const std::string path = Dir() + "/scene.gif";
    std::vector<unsigned char> o = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](int v) {
        o.push_back((unsigned char)(v & 255));
        o.push_back((unsigned char)(v >> 8));
    };
    u16(kWidth), u16(kHeight);
    o.insert(o.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        o.insert(o.end(), {(unsigned char)i, (unsigned char)(i / 2), (unsigned char)(255 - i)});
    o.push_back(',');
    u16(0), u16(0), u16(kWidth), u16(kHeight);
    o.insert(o.end(), {0, 8});
    std::vector<unsigned char> codes;
    uint32_t acc = 0;
    int bits = 0;
    auto code = [&](int c) {
        acc |= uint32_t(c) << bits;
        for (bits += 9; bits >= 8; bits -= 8, acc >>= 8)
            codes.push_back((unsigned char)(acc & 255));
    };
    std::mt19937 rng(3);
    int since = 0;
    code(256);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (since == 250) code(256), since = 0;
            unsigned char rgb[3];
            Scene(x, y, rng, rgb);
            code(rgb[0]), ++since;
        }
    code(257);
    if (bits) codes.push_back((unsigned char)(acc & 255));
    for (size_t i = 0; i < codes.size(); i += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - i);
        o.push_back((unsigned char)n);
        o.insert(o.end(), codes.begin() + long(i), codes.begin() + long(i + n));
    }
    o.insert(o.end(), {0, ';'});
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(o.data(), 1, o.size(), f);
    std::fclose(f);
    return path;
}

// libtiff reading every strip of the file into one buffer.
size_t LibtiffLoad(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return 0;
    const tstrip_t strips = TIFFNumberOfStrips(t);
    const tmsize_t stripBytes = TIFFStripSize(t);
    std::vector<unsigned char> buffer(size_t(stripBytes) * strips);
    size_t total = 0;
    for (tstrip_t s = 0; s < strips; ++s) {
        const tmsize_t n =
            TIFFReadEncodedStrip(t, s, buffer.data() + size_t(s) * size_t(stripBytes), stripBytes);
        if (n > 0) total += size_t(n);
    }
    TIFFClose(t);
    return total;
}

size_t QtLoad(const std::string& path) {
    const QImage image(QString::fromStdString(path));
    return size_t(image.sizeInBytes());
}

using Peer = size_t (*)(const std::string&);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Loads the file with the library (and frees the picture, as the peer frees its own) and with the
// peer, one after the other in each iteration; the counters are the medians of the iterations.
void Compare(benchmark::State& state, const std::string& path, Peer peer) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> library, other;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        HDIB h = GetImageDIB(CString(path.c_str()), 0);
        const bool loaded = h != NULL;
        if (h) GlobalFree(h);
        const auto t1 = Clock::now();
        const size_t n = peer(path);
        const auto t2 = Clock::now();
        if (!loaded || n == 0) {
            state.SkipWithError("a load failed");
            break;
        }
        benchmark::DoNotOptimize(n);
        library.push_back(std::chrono::duration<double>(t1 - t0).count());
        other.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    const double lib = Median(library), peerTime = Median(other);
    if (peerTime > 0) {
        state.counters["library_ms"] = 1000 * lib;
        state.counters["peer_ms"] = 1000 * peerTime;
        state.counters["ratio"] = lib / peerTime;
    }
}

void BM_Tiff24VersusLibtiff(benchmark::State& state) {
    static const std::string path = WriteTiff24();
    Compare(state, path, LibtiffLoad);
}
void BM_Tiff1VersusLibtiff(benchmark::State& state) {
    static const std::string path = WriteTiff1();
    Compare(state, path, LibtiffLoad);
}
void BM_PngVersusQImage(benchmark::State& state) {
    static const std::string path = WriteQt("scene.png", "png");
    Compare(state, path, QtLoad);
}
void BM_JpegVersusQImage(benchmark::State& state) {
    static const std::string path = WriteQt("scene.jpg", "jpeg");
    Compare(state, path, QtLoad);
}
void BM_GifVersusQImage(benchmark::State& state) {
    static const std::string path = WriteGif();
    Compare(state, path, QtLoad);
}

BENCHMARK(BM_Tiff24VersusLibtiff)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Tiff1VersusLibtiff)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PngVersusQImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_JpegVersusQImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GifVersusQImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
