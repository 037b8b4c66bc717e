// Image records: the record's own copy of the picture, the relief's scan grid, depths and line
// directions, the relief of a gradient against the profile numpy computes, the surrounding
// cut, progress, and pictures and steps at their limits.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tests/dibs.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/knifegeometry.h"
#include "drawbook/output/tests/progresswindow.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"
#include "ringcore/model/figure.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<COLORREF> GreyPalette() {
    std::vector<COLORREF> pal;
    for (int i = 0; i < 256; ++i)
        pal.push_back(RGB(i, i, i));
    return pal;
}

int AddImage(CDrawBook& d, HDIB dib, const CDRect& rect) {
    CImageSet* set = d.GetImageSet();
    return d.AddAnEle(d.GetImageSetIndex(), set->AddAnImage(dib, rect, 0), 0);
}

tagGRAVEKNIFESTYLE ReliefStyle(double step, int layer, double bright, double dark) {
    tagGRAVEKNIFESTYLE s{};
    s.SetOutputKind(1);
    s.SetLaserExtent(step);
    s.SetLayer(layer);
    s.SetLineSpace(bright);
    s.SetRoundRadius(dark);
    s.SetFeedSpeed(12.5f);
    return s;
}

tagGRAVEKNIFEPARA Knife(double width, double angle = 30) {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeShape = kKnifeCone;
    k.dKnifeAngle = angle;
    k.dKnifeWidth = width;
    k.nKnifeID = int(width * 100);
    return k;
}

std::vector<tagGRAVEDATA*> Records(CDrawBook& d, int id) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> got;
    d.GetGraveManager().GetGraveData(id, got);
    std::vector<tagGRAVEDATA*> out;
    for (INT_PTR k = 0; k < got.GetSize(); ++k)
        out.push_back(got[k]);
    return out;
}

std::vector<std::vector<C3DDPoint>> Lines(const tagGRAVEDATA& r) {
    std::vector<std::vector<C3DDPoint>> out;
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < r.arrPointCount.GetSize(); ++p) {
        out.emplace_back();
        for (INT_PTR k = 0; k < INT_PTR(r.arrPointCount[p]); ++k)
            out.back().push_back(r.arrPoint[at + k]);
        at += r.arrPointCount[p];
        EXPECT_EQ(r.arrPassKey[p], 1);
    }
    EXPECT_EQ(at, r.arrPoint.GetSize());
    return out;
}

// The numpy reference: A smooth grey gradient picture and the relief profile of each scan line, from the
// sampling rule of the relief: line j at j * (across / n), sample i at i * (along / m), the picture read at
// (W * x / width, H * y / height) from the lower left corner by bilinear interpolation (only the
// neighbours that exist on the last row and column), rounded, and the level mapped linearly from
// [darkest, brightest] onto [dark depth, bright depth].
//
// Usage: relief_profile.py OUT LAYER LEFT TOP WIDTH HEIGHT STEP BRIGHT_DEPTH DARK_DEPTH
// Writes: W H, the pixels row by row from the bottom row, then per line its x (layer != 0) or y
// (layer 0) page position and the (u, z) samples.
constexpr const char* kReliefProfilePy = R"PY(import sys

import numpy as np

out, layer = sys.argv[1], int(sys.argv[2])
left, top, width, height, step, bright_depth, dark_depth = map(float, sys.argv[3:10])

W, H = 29, 17
xs = np.arange(W)[None, :] / (W - 1)
ys = np.arange(H)[:, None] / (H - 1)
picture = np.floor(20 + 200 * np.sin(np.pi / 2 * xs) * (0.45 + 0.55 * ys ** 2) + 0.5).astype(np.int64)
bright, dark = picture.max(), picture.min()


def level(X, Y):
    def axis(v, size):
        f0 = max(np.floor(v), 0.0)
        if f0 >= size - 1:
            return size - 1, size - 1, 0.0
        return int(f0), int(f0) + 1, v - f0

    x0, x1, fx = axis(X, W)
    y0, y1, fy = axis(Y, H)
    p = picture.astype(np.float64)
    v = ((1 - fx) * (1 - fy) * p[y0, x0] + fx * (1 - fy) * p[y0, x1] + (1 - fx) * fy * p[y1, x0] +
         fx * fy * p[y1, x1])
    return np.floor(v + 0.5)


across, along = (width, height) if layer else (height, width)
n, m = int(np.trunc(across / step)), int(np.trunc(along / step))
with open(out, "w") as f:
    f.write(f"{W} {H}\n")
    for row in picture:
        f.write(" ".join(str(v) for v in row) + "\n")
    f.write(f"{n} {m}\n")
    for j in range(n + 1):
        line = j * (across / n)
        pos = left + line if layer else top + (n - j) * (height / n)
        f.write(f"{pos!r}\n")
        for i in range(m + 1):
            u = i * (along / m)
            x, y = (line, u) if layer else (u, line)
            v = level(W * x / width, H * y / height)
            z = dark_depth if bright == dark else dark_depth + (bright_depth - dark_depth) * (v - dark) / (bright - dark)
            f.write(f"{u!r} {z!r}\n")
)PY";

TEST(ImageRecord, KeepsItsOwnCopyOfThePicture) {
    CDrawBook d;
    HDIB placed = MakeDIB(4, 3, 8, GreyPalette(), [](int x, int) { return DWORD(x * 60); });
    const int id = AddImage(d, placed, CDRect(2, 3, 12, 9));
    HDIB picture =
        MakeDIB(5, 5, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, [](int x, int y) { return DWORD((x + y) & 1); });
    tagGRAVEKNIFESTYLE s = ReliefStyle(0.1, 0, 0, 0);
    s.SetOutputKind(2);
    s.SetGraveType(3);
    tagGRAVEKNIFEPARA knife = Knife(0.2);
    CGraveManager& m = d.GetGraveManager();
    m.PrepareImageGraveData(nullptr, picture, id, s, knife);
    const std::vector<tagGRAVEDATA*> recs = Records(d, id);
    ASSERT_EQ(recs.size(), 1u);
    const tagGRAVEDATA& r = *recs[0];
    ASSERT_NE(r.hBWImage, nullptr);
    EXPECT_NE(r.hBWImage, picture);
    EXPECT_EQ(BlockBytes(r.hBWImage), BlockBytes(picture));
    EXPECT_EQ(r.nGraveType, 3);
    EXPECT_EQ(r.nOutputKind, 2);
    EXPECT_FLOAT_EQ(float(r.dFeedSpeed), 12.5f);
    EXPECT_EQ(r.rcEle, CDRect(2, 3, 12, 9));
    ASSERT_EQ(r.arrPassKey.GetSize(), 1);
    EXPECT_EQ(r.arrPassKey[0], 1);
    EXPECT_EQ(m.GetKnifeNumber(), 1);
    // The caller frees its own picture; the record's copy stays whole and is freed with it.
    GlobalFree(picture);
    EXPECT_GT(GlobalSize(r.hBWImage), 0u);
    m.RemoveGraveData(id);
    EXPECT_EQ(m.GetKnifeNumber(), 0);
    // No picture: no record.
    m.PrepareImageGraveData(nullptr, nullptr, id, s, knife);
    EXPECT_TRUE(Records(d, id).empty());
}

// The image record and the relief with a line step too large for a path survive a save and
// load of the element's engraving data.
TEST(ImageRecord, SurvivesTheDocumentBody) {
    CDrawBook d;
    HDIB placed = MakeDIB(4, 3, 8, GreyPalette(), [](int x, int) { return DWORD(x * 60); });
    const int id = AddImage(d, placed, CDRect(2, 3, 12, 9));
    HDIB picture =
        MakeDIB(4, 4, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, [](int x, int) { return DWORD(x & 1); });
    tagGRAVEKNIFESTYLE s = ReliefStyle(50, 0, 0.1, 0.5);
    s.SetOutputKind(2);
    s.SetBWMode(5);
    s.SetBWResolution(254);
    s.SetBWDivisor(1);
    tagGRAVEKNIFEPARA knife = Knife(0.2);
    CGraveManager& m = d.GetGraveManager();
    m.PrepareImageGraveData(nullptr, picture, id, s, knife);
    GlobalFree(picture);
    s.SetOutputKind(1);
    m.PrepareImageMachineData(nullptr, id, s, knife, knife);
    ASSERT_EQ(Records(d, id).size(), 2u);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        m.WriteKnifeToFile(ar);
        m.WriteGraveDataToFile(ar, id);
        ar.Close();
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CGraveManager& back = d.GetGraveManager();
    back.ClearAll();
    back.LoadKnifeFromFile(ar);
    back.ReadGraveDataFromFile(ar, id, CDrawBook::kBodyVersion);
    const std::vector<tagGRAVEDATA*> recs = Records(d, id);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]->arrPassKey.GetSize(), 1);
    EXPECT_NE(recs[0]->hBWImage, nullptr); // made again from the element
    EXPECT_EQ(recs[1]->arrPointCount.GetSize(), 0);
}

// One grey level carves every point at the dark depth; a rectangle 10 wide scanned 3 apart has
// lines at 0, 3.33, 6.67 and 10 from its left, alternating direction.
TEST(ImageRelief, OneGreyLevelAndTheScanGrid) {
    for (int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        CDrawBook d;
        HDIB dib = MakeDIB(7, 5, bits, GreyPalette(),
                           [bits](int, int) { return bits == 8 ? 90u : DWORD(RGB(90, 90, 90)); });
        const int id = AddImage(d, dib, CDRect(1, 2, 11, 8));
        tagGRAVEKNIFESTYLE s = ReliefStyle(3, 1, 0.2, 0.75);
        tagGRAVEKNIFEPARA k1 = Knife(1), k2 = Knife(2);
        d.GetGraveManager().PrepareImageMachineData(nullptr, id, s, k1, k2);
        const std::vector<tagGRAVEDATA*> recs = Records(d, id);
        ASSERT_EQ(recs.size(), 1u); // no cut without nPathOption
        EXPECT_EQ(recs[0]->nGraveType, 0);
        EXPECT_EQ(recs[0]->hBWImage, nullptr);
        const auto lines = Lines(*recs[0]);
        ASSERT_EQ(lines.size(), 4u);
        const double xs[4] = {0, 10.0 / 3, 20.0 / 3, 10};
        for (size_t j = 0; j < 4; ++j) {
            ASSERT_GE(lines[j].size(), 2u);
            for (const C3DDPoint& p : lines[j]) {
                EXPECT_NEAR(p.x, 1 + xs[j], 1e-9);
                EXPECT_NEAR(p.z, 0.75, 1e-9);
            }
            // Lines along y: the first runs from the bottom (y = top + height) up, the next down.
            const double first = lines[j].front().y, last = lines[j].back().y;
            EXPECT_NEAR(j % 2 == 0 ? first : last, 8, 1e-6);
            EXPECT_NEAR(j % 2 == 0 ? last : first, 2, 1e-6);
        }
    }
}

// With nLayer 0 the lines run along x, the first at y = top + height, the last at y = top.
TEST(ImageRelief, RowLinesRunFromTheBottomAndAlternate) {
    CDrawBook d;
    HDIB dib = MakeDIB(8, 8, 8, GreyPalette(), [](int x, int) { return DWORD(30 * x); });
    const int id = AddImage(d, dib, CDRect(0, 0, 12, 6));
    tagGRAVEKNIFESTYLE s = ReliefStyle(2, 0, 0.1, 1.1);
    tagGRAVEKNIFEPARA k1 = Knife(1), k2 = Knife(2);
    ProgressWindow wnd;
    d.GetGraveManager().PrepareImageMachineData(&wnd, id, s, k1, k2);
    const auto lines = Lines(*Records(d, id)[0]);
    ASSERT_EQ(lines.size(), 4u); // n = 6 / 2 = 3
    for (size_t j = 0; j < lines.size(); ++j) {
        for (const C3DDPoint& p : lines[j])
            EXPECT_NEAR(p.y, 6 - 2.0 * j, 1e-9);
        const bool forward = j % 2 == 0;
        EXPECT_NEAR(lines[j].front().x, forward ? 0 : 12, 1e-6);
        EXPECT_NEAR(lines[j].back().x, forward ? 12 : 0, 1e-6);
        // Dark on the left (x = 0 is level 0): the deepest end is the left one.
        EXPECT_NEAR(forward ? lines[j].front().z : lines[j].back().z, 1.1, 1e-9);
    }
    std::vector<ProgressWindow::Message> want;
    for (int j = 0; j <= 3; ++j)
        want.push_back({0, 100 * j / 3});
    EXPECT_EQ(wnd.messages, want);
}

// The relief of a smooth gradient against the profile numpy computes from the sampling rule:
// every relief point within the fitting tolerance of the profile, and every profile sample
// within it of the relief.
TEST(ImageRelief, GradientFollowsTheBilinearProfileOfNumpy) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    char script[] = "/tmp/reliefprofile-XXXXXX.py";
    {
        const int fd = mkstemps(script, 3);
        ASSERT_GE(fd, 0);
        const std::string text = kReliefProfilePy;
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
    }
    std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/data/relief_profile.py";
    for (int layer : {1, 0}) {
        SCOPED_TRACE(layer);
        char out[] = "/tmp/reliefprofile-XXXXXX";
        const int fd = mkstemp(out);
        ASSERT_GE(fd, 0);
        close(fd);
        const CDRect rect(5, 7, 25, 19);
        const std::string cmd = std::string("/usr/bin/python3 ") + script + " " + out + " " +
                                std::to_string(layer) + " 5 7 20 12 0.5 0.2 1.5";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(out);
        int w = 0, h = 0;
        in >> w >> h;
        std::vector<int> pixels(size_t(w) * h);
        for (int& v : pixels)
            in >> v;
        int n = 0, m = 0;
        in >> n >> m;
        std::vector<double> position(size_t(n) + 1);
        std::vector<std::vector<CDPoint>> profile(size_t(n) + 1);
        for (int j = 0; j <= n; ++j) {
            in >> position[size_t(j)];
            for (int i = 0; i <= m; ++i) {
                CDPoint p;
                in >> p.x >> p.y;
                profile[size_t(j)].push_back(p);
            }
        }
        ASSERT_TRUE(in.good());
        std::remove(out);

        CDrawBook d;
        HDIB dib = MakeDIB(w, h, 8, GreyPalette(),
                           [&](int x, int row) { return DWORD(pixels[size_t(row) * w + x]); });
        const int id = AddImage(d, dib, rect);
        tagGRAVEKNIFESTYLE s = ReliefStyle(0.5, layer, 0.2, 1.5);
        tagGRAVEKNIFEPARA k1 = Knife(1), k2 = Knife(2);
        d.GetGraveManager().PrepareImageMachineData(nullptr, id, s, k1, k2);
        const auto lines = Lines(*Records(d, id)[0]);
        ASSERT_EQ(lines.size(), size_t(n) + 1);

        // The distance from q to a polyline of (u, z) points.
        auto distance = [](const std::vector<CDPoint>& poly, const CDPoint& q) {
            double best = 1e300;
            for (size_t k = 0; k + 1 < poly.size(); ++k) {
                const CDPoint a = poly[k], b = poly[k + 1];
                const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
                double t = len > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len : 0;
                t = std::clamp(t, 0.0, 1.0);
                best = std::min(best, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
            }
            return best;
        };
        double worst = 0;
        for (int j = 0; j <= n; ++j) {
            std::vector<CDPoint> relief; // (u, z), u increasing
            for (const C3DDPoint& p : lines[size_t(j)]) {
                EXPECT_NEAR(layer ? p.x : p.y, position[size_t(j)], 1e-9);
                relief.push_back(CDPoint(layer ? rect.top + rect.Height() - p.y : p.x - rect.left, p.z));
            }
            if (j % 2 == 1) std::reverse(relief.begin(), relief.end());
            for (size_t k = 1; k < relief.size(); ++k)
                ASSERT_GE(relief[k].x, relief[k - 1].x - 1e-9);
            for (const CDPoint& q : relief)
                worst = std::max(worst, distance(profile[size_t(j)], q));
            for (const CDPoint& q : profile[size_t(j)])
                worst = std::max(worst, distance(relief, q));
        }
        EXPECT_LE(worst, 0.01);
        EXPECT_GT(worst, 0.0); // the profile was fitted, not copied
    }
    std::remove(script);
}

TEST(ImageRelief, SurroundingCutWithTheSecondKnife) {
    CDrawBook d;
    HDIB dib = MakeDIB(4, 4, 8, GreyPalette(), [](int x, int y) { return DWORD(40 * (x + y)); });
    const int id = AddImage(d, dib, CDRect(10, 20, 30, 35));
    tagGRAVEKNIFESTYLE s = ReliefStyle(1, 1, 0.1, 0.9);
    s.SetPathOption(1);
    s.SetOverlap(0.6);
    s.SetContinuousLines(1);
    s.SetAuxDistance(0.2);
    s.SetMarginLeft(1);
    s.SetMarginTop(2);
    s.SetMarginRight(3);
    s.SetMarginBottom(4);
    s.SetFeedSpeed2(7.5f);
    tagGRAVEKNIFEPARA k1 = Knife(1), k2 = Knife(3, 20);
    CGraveManager& m = d.GetGraveManager();
    m.PrepareImageMachineData(nullptr, id, s, k1, k2);
    const std::vector<tagGRAVEDATA*> recs = Records(d, id);
    ASSERT_EQ(recs.size(), 2u);
    const tagGRAVEDATA& cut = *recs[1];
    EXPECT_EQ(cut.nGraveType, 8);
    EXPECT_DOUBLE_EQ(cut.dDepth, 0.6);
    EXPECT_EQ(cut.bLayered, 1);
    EXPECT_DOUBLE_EQ(cut.dLayerDepth, 0.2);
    EXPECT_FLOAT_EQ(float(cut.dFeedSpeed), 7.5f);
    EXPECT_EQ(cut.hBWImage, nullptr);
    ASSERT_EQ(m.GetKnifeNumber(), 2);
    tagGRAVEKNIFEPARA got;
    m.GetKnifePara(got, cut.nKnifeIndex);
    EXPECT_DOUBLE_EQ(got.dKnifeWidth, 3);
    ASSERT_EQ(cut.ringPath.GetRingNumbers(), 1);
    ASSERT_EQ(cut.arrPassKey.GetSize(), 1);
    ASSERT_EQ(cut.arrRingProp.GetSize(), 1);
    const double grow = GetTopWidthByHeight(k2, 0.6);
    EXPECT_GT(grow, 0);
    // The corners of the ring: the rectangle widened by the margins, then by the knife's half
    // width at the cut depth.
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (int k = 0; k < cut.ringPath.GetRingFigureNumber(0); ++k) {
        const tagFIGURE f = cut.ringPath.GetFigure(0, k);
        l = std::min(l, double(f.P0.x));
        r = std::max(r, double(f.P0.x));
        t = std::min(t, double(f.P0.y));
        b = std::max(b, double(f.P0.y));
    }
    EXPECT_NEAR(l, 9 - grow, 1e-9);
    EXPECT_NEAR(t, 18 - grow, 1e-9);
    EXPECT_NEAR(r, 33 + grow, 1e-9);
    EXPECT_NEAR(b, 39 + grow, 1e-9);
}

// Pictures and steps at their limits: the stated result or no path, at once.
TEST(ImageRelief, PicturesAndStepsAtTheirLimits) {
    struct Case {
        int w, h;
        double step;
        size_t lines; // 0: no path
    } cases[] = {
        {1, 1, 0.5, 21}, {65536, 1, 0.5, 21}, {1, 65536 / 64, 2, 6}, {9, 9, 0, 0},  {9, 9, -1, 0},
        {9, 9, kNaN, 0}, {9, 9, 11, 0},       {9, 9, 1e-7, 0},       {9, 9, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " step " << c.step);
        CDrawBook d;
        HDIB dib =
            MakeDIB(c.w, c.h, 8, GreyPalette(), [](int x, int y) { return DWORD((x * 7 + y * 3) & 255); });
        const int id = AddImage(d, dib, CDRect(0, 0, 10, 10));
        tagGRAVEKNIFESTYLE s = ReliefStyle(c.step, 1, 0.1, 0.9);
        tagGRAVEKNIFEPARA k1 = Knife(1), k2 = Knife(2);
        d.GetGraveManager().PrepareImageMachineData(nullptr, id, s, k1, k2);
        const std::vector<tagGRAVEDATA*> recs = Records(d, id);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(size_t(recs[0]->arrPointCount.GetSize()), c.lines);
        for (INT_PTR k = 0; k < recs[0]->arrPoint.GetSize(); ++k) {
            const double z = recs[0]->arrPoint[k].z;
            EXPECT_TRUE(z >= 0.1 - 1e-9 && z <= 0.9 + 1e-9) << z;
        }
    }
    // An element that is not an image gets nothing.
    CDrawBook d;
    tagGRAVEKNIFESTYLE s = ReliefStyle(1, 1, 0.1, 0.9);
    tagGRAVEKNIFEPARA k1 = Knife(1), k2 = Knife(2);
    d.GetGraveManager().PrepareImageMachineData(nullptr, 5, s, k1, k2);
    EXPECT_EQ(d.GetGraveManager().GetGraveDataNumber(), 0);
}

} // namespace
