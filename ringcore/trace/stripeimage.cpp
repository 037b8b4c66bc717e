// Stripe images: column sums per band, runs of inked columns, and their outlines fitted as
// closed polylines.
#include "ringcore/trace/stripeimage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/ui/progress.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/linesmooth.h"

namespace {

constexpr double kTolerance = 0.1;

// The stripe of one run: its upper edge left to right, its lower edge back, as a closed polygon
// of lines, fitted and added as one ring.
void AddStripeRing(CWnd* progress, CRingArray& rings, double yM, const CArray<CDPoint, CDPoint>& run,
                   int lineMode) {
    const INT_PTR k = run.GetSize();
    std::vector<CDPoint> outline;
    outline.reserve(size_t(2 * k));
    for (INT_PTR i = 0; i < k; ++i)
        outline.push_back(CDPoint(run[i].x, yM + run[i].y));
    for (INT_PTR i = k - 1; i >= 0; --i)
        outline.push_back(CDPoint(run[i].x, yM - run[i].y));
    CFigureArray polygon, fitted;
    for (size_t i = 0; i < outline.size(); ++i)
        polygon.Add(LineFigure(outline[i], outline[(i + 1) % outline.size()]));
    if (lineMode)
        GetSmoothLineFromLine(progress, fitted, polygon, 1, kTolerance);
    else
        Get3DCurveFromLine(progress, fitted, polygon, 1, kTolerance);
    rings.AddNewRing(fitted);
}

void StripeBand(CWnd* progress, CRingArray& rings, const std::vector<int64_t>& sums, int b0, int b1,
                int width, int lineMode, double scale) {
    const double yM = -scale * double((int64_t(b0) + b1) / 2);
    CArray<CDPoint, CDPoint> run;
    run.SetSize(0, 256);
    for (int x = 0; x < width; ++x) {
        if (sums[size_t(x)] != 0) {
            run.Add(CDPoint(scale * x, scale * double(sums[size_t(x)]) / 510));
        } else if (run.GetSize() > 0) {
            AddStripeRing(progress, rings, yM, run, lineMode);
            run.SetSize(0);
        }
    }
    if (run.GetSize() > 0) AddStripeRing(progress, rings, yM, run, lineMode);
}

} // namespace

void StripeImage(CWnd* progress, CRingArray& rings, HDIB picture, int bandHeight, int gap, int lineMode,
                 int reverse, double scale) {
    if (!picture) return;
    const SIZE_T blockSize = GlobalSize(picture);
    if (blockSize < 12) return;
    const char* dib = static_cast<const char*>(GlobalLock(picture));
    if (!dib) return;
    DWORD headerSize = 0;
    std::memcpy(&headerSize, dib, 4);
    // Only the two headers the picture functions read (a core header or a 40-byte information
    // header, whole in the block); no other field is read before that.
    WORD bits = 0;
    if (headerSize == 12) {
        std::memcpy(&bits, dib + 10, 2);
    } else if (headerSize == 40 && blockSize >= 40) {
        std::memcpy(&bits, dib + 14, 2);
    }
    if (bits != 8) {
        GlobalUnlock(picture);
        return;
    }
    const int64_t width = headerSize == 12 ? int64_t(DIBWidth(dib)) : int64_t(int32_t(DIBWidth(dib)));
    const int64_t height = headerSize == 12 ? int64_t(DIBHeight(dib)) : std::llabs(int32_t(DIBHeight(dib)));
    const int64_t stride = (width + 3) / 4 * 4;
    const int64_t offset = FindDIBBits(dib) - dib;
    if (width <= 0 || height <= 0 || width > INT32_MAX || offset < 0 ||
        uint64_t(offset) + uint64_t(stride) * uint64_t(height) > blockSize) {
        GlobalUnlock(picture);
        return;
    }
    const BYTE* pixels = reinterpret_cast<const BYTE*>(dib + offset);
    std::vector<int64_t> sums(static_cast<size_t>(width));
    // A band step below one row would never move on.
    const int64_t step = std::max<int64_t>(1, int64_t(bandHeight) + gap);
    for (int64_t b0 = 0; b0 < height; b0 += step) {
        const int64_t b1 = std::min<int64_t>(b0 + std::max(bandHeight, 0), height);
        std::fill(sums.begin(), sums.end(), 0);
        for (int64_t y = b0; y < b1; ++y) {
            const BYTE* row = pixels + y * stride;
            for (int64_t x = 0; x < width; ++x)
                sums[size_t(x)] += reverse ? row[x] : 255 - row[x];
        }
        StripeBand(progress, rings, sums, int(b0), int(b1), int(width), lineMode, scale);
        if (progress) ReportProgress(progress, 0, int(b0 * 100 / height));
    }
    GlobalUnlock(picture);
}
