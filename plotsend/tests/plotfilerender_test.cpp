// A plot file with HPGL words, drawn by hp2xx (a peer program) at true size: its strokes lie on
// the job's paths drawn at the same scale, within two pixels, and every path is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/tests/testdir.h"
#include "plotsend/sendfile.h"
#include "plotsend/tests/hp2xxrender.h"
#include "plotsend/tests/tilejobbuilder.h"

namespace {

constexpr double kDpi = 100, kUnitsPerInch = 1016; // HPGL plotter units

using hp2xx::Bitmap;
using hp2xx::ReadPbm;
using hp2xx::SegmentDistance;

TEST(PlotFileRender, StrokesOfThePlotFileLieOnTheJobsPaths) {
    TestDir dir;
    TileJobBuilder b;
    b.device.nResolutionX = b.device.nResolutionY = int(kUnitsPerInch);
    b.device.nKnifePos = 2;
    SetCutterText(b.device, ctAfterSectionCmd, "SP0");
    const std::vector<std::vector<tagSTEPPOINT>> paths = {
        {{0, 0}, {2032, 0}, {2032, 1016}, {0, 1016}, {0, 0}}, // 2 x 1 inch rectangle
        {{0, 0}, {2032, 1016}},                               // its diagonal
        {{300, 200}, {900, 800}, {1500, 200}},                // a roof inside
    };
    for (const auto& p : paths)
        b.Path(p);
    const auto bytes = b.Bytes();
    dir.Write("kz6R.tmp", std::string(bytes.begin(), bytes.end()));
    tagCOMMPARA plot{};
    plot.byPortKind = kPortFile;
    tagSENDOPTIONS options;
    options.port = &plot;
    options.plotFile = dir.Path("job.plt");
    tagWRITERSTATE state;
    ASSERT_EQ(SendJobFile(dir.Path("kz6R.tmp"), state, options).result, kSendSent);
    if (!hp2xx::Render(dir.Path("job.plt"), dir.Path("job.pbm"))) GTEST_SKIP() << "hp2xx did not run";
    Bitmap bm;
    ASSERT_TRUE(ReadPbm(dir.Path("job.pbm"), bm));

    // The drawing's box in the picture, and the paths at the same scale (y grows upward in HPGL).
    int x0 = bm.width, y0 = bm.height, x1 = -1, y1 = -1;
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            if (bm.At(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "nothing drawn";
    const double scale = kDpi / kUnitsPerInch;
    EXPECT_NEAR(x1 - x0, 2032 * scale, 2.0);
    EXPECT_NEAR(y1 - y0, 1016 * scale, 2.0);
    auto toPixel = [&](const tagSTEPPOINT& p) {
        return std::pair<double, double>{x0 + p.x * scale, y1 - p.y * scale};
    };
    // Every black pixel lies on a path.
    int stray = 0;
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) {
            if (!bm.At(x, y)) continue;
            double best = 1e9;
            for (const auto& p : paths)
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    const auto [ax, ay] = toPixel(p[i]);
                    const auto [bx, by] = toPixel(p[i + 1]);
                    best = std::fmin(best, SegmentDistance(x, y, ax, ay, bx, by));
                }
            if (best > 2.0) ++stray;
        }
    EXPECT_EQ(stray, 0);
    // Every path is drawn along its whole length.
    for (const auto& p : paths)
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const auto [ax, ay] = toPixel(p[i]);
            const auto [bx, by] = toPixel(p[i + 1]);
            const int steps = int(std::hypot(bx - ax, by - ay) * 2) + 1;
            for (int s = 0; s <= steps; ++s) {
                const double t = double(s) / steps, cx = ax + t * (bx - ax), cy = ay + t * (by - ay);
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx)
                        near = bm.At(int(std::lround(cx)) + dx, int(std::lround(cy)) + dy);
                ASSERT_TRUE(near) << "path point " << i << " at " << cx << "," << cy;
            }
        }
}

} // namespace
