// Colour reduction of 2-megapixel photograph-like pictures (smooth gradients with noise) to at
// most 255 colours (ChangeRGBtoDel256) and on to 16 (CongressIndexDIB). Two scenes: a landscape
// (sky, ground, shaded discs), whose channel histograms have few peaks, and full-range ramps,
// whose flat histograms give the clustering loop its longest run. The landscape's few peak
// combinations end its reduction after one pass with 8 colours, so its merge to 16 is a single
// pass over them; the ramps reduce to 255 colours and merge down to 16.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"

namespace {

constexpr int kWidth = 1632, kHeight = 1224; // 1,997,568 pixels

// A 24-bit picture at 300 dots per inch whose pixel (x, y), 0 at the bottom, is colour(x, y,
// r, g, b) (channels as doubles) plus normal noise of deviation `noise` from `seed`.
template <class Colour> HDIB Picture24(int width, int height, int noise, unsigned seed, Colour&& colour) {
    const int rowBytes = ((width * 24 + 31) / 32) * 4;
    HDIB h = GlobalAlloc(GHND, SIZE_T(40 + int64_t(rowBytes) * height));
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    BITMAPINFOHEADER header{40, width, height, 1, 24, 0, 0, 11811, 11811, 0, 0};
    std::memcpy(p, &header, 40);
    std::mt19937 rng(seed);
    std::normal_distribution<double> grain(0, noise);
    auto byte = [&](double c) { return BYTE(std::clamp(int(std::lround(c + grain(rng))), 0, 255)); };
    for (int y = 0; y < height; ++y) {
        BYTE* row = p + 40 + int64_t(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            double r, g, b;
            colour(x, y, r, g, b);
            row[3 * x] = byte(b);
            row[3 * x + 1] = byte(g);
            row[3 * x + 2] = byte(r);
        }
    }
    GlobalUnlock(h);
    return h;
}

// A sky running from deep blue to pale near the horizon, a green-brown ground with a soft
// hill line, a few smooth shaded discs, and noise of a few levels on every channel.
HDIB Photograph(int width, int height, int noise) {
    struct Disc {
        double x, y, r, red, green, blue;
    } discs[] = {
        {0.25, 0.3, 0.12, 200, 60, 40}, {0.7, 0.25, 0.08, 230, 200, 60}, {0.55, 0.75, 0.05, 250, 250, 240}};
    return Picture24(width, height, noise, 2024, [&](int x, int y, double& r, double& g, double& b) {
        const double v = double(y) / height; // 0 at the bottom
        const double u = double(x) / width;
        const double horizon = 0.45 + 0.06 * std::sin(6.0 * u) + 0.03 * std::sin(17.0 * u + 1);
        if (v > horizon) {
            const double t = (v - horizon) / (1 - horizon);
            r = 235 - 190 * t;
            g = 240 - 130 * t;
            b = 250 - 40 * t;
        } else {
            const double t = v / horizon;
            const double shade = 0.75 + 0.25 * std::sin(9.0 * u + 4.0 * t);
            r = (70 + 70 * t) * shade;
            g = (110 + 60 * t) * shade;
            b = (40 + 30 * t) * shade;
        }
        for (const Disc& d : discs) {
            const double dx = u - d.x, dy = (v - d.y) * height / width;
            const double q = (dx * dx + dy * dy) / (d.r * d.r);
            if (q < 1) {
                const double light = 0.55 + 0.45 * (1 - q) - 0.3 * dx / d.r;
                r = d.red * light;
                g = d.green * light;
                b = d.blue * light;
            }
        }
    });
}

// Ramps across the picture in every channel (red along x, green along y, blue along the
// diagonal) with noise: the histograms stay flat and noisy, so the clustering starts from
// thousands of peak combinations and merges them one pass at a time.
HDIB Gradients(int width, int height, int noise) {
    return Picture24(width, height, noise, 5, [&](int x, int y, double& r, double& g, double& b) {
        b = 255.0 * (x + y) / (width + height);
        g = 255.0 * y / height;
        r = 255.0 * x / width;
    });
}

enum Scene { kLandscape, kGradients };

HDIB Picture(Scene scene) {
    static HDIB pictures[2] = {Photograph(kWidth, kHeight, 4), Gradients(kWidth, kHeight, 3)};
    return pictures[scene];
}

void BM_ReduceTo256(benchmark::State& state, Scene scene) {
    HDIB h = Picture(scene);
    for (auto _ : state) {
        HDIB r = ChangeRGBtoDel256(nullptr, h, kWidth, kHeight);
        benchmark::DoNotOptimize(r);
        GlobalFree(r);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK_CAPTURE(BM_ReduceTo256, landscape, kLandscape)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReduceTo256, gradients, kGradients)->Unit(benchmark::kMillisecond);

void BM_MergeTo16(benchmark::State& state, Scene scene) {
    HDIB reduced = ChangeRGBtoDel256(nullptr, Picture(scene), kWidth, kHeight);
    for (auto _ : state) {
        state.PauseTiming();
        HDIB copy = CopyHandle(reduced);
        state.ResumeTiming();
        CongressIndexDIB(nullptr, copy, 16);
        state.PauseTiming();
        GlobalFree(copy);
        state.ResumeTiming();
    }
    GlobalFree(reduced);
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK_CAPTURE(BM_MergeTo16, landscape, kLandscape)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MergeTo16, gradients, kGradients)->Unit(benchmark::kMillisecond);

} // namespace
