/*
 * Turns rows of 8-bit grey into 1-bit rows, where a set bit is white. ChangeDIBBW allocates the
 * result and picks a screen by style. The line screens and the threshold set white bits in rows
 * that must start black, while the cell styles first fill the picture with white and then clear
 * bits through Cell. ChangDIBBayer and ChangeDIBExtend are separate entry points that enlarge the
 * source and share ExpandSquares for their output. Styles 3 and 4 also share the SuiteRand
 * generator, which they reseed from the local seconds for each cell that gets dark sub-cells.
 */
#include "imagekit/blackwhite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <new>
#include <numeric>
#include <vector>

#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "platform/base/debug.h"
#include "platform/base/random.h"

using namespace imagekit;

namespace imagekit {

namespace {
int (*g_secondsSource)() = nullptr;
}

int LocalTimeSeconds() {
    if (g_secondsSource) return g_secondsSource();
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return local.tm_sec;
}

void SetLocalSecondsSource(int (*source)()) {
    g_secondsSource = source;
}

} // namespace imagekit

namespace {

// The 8 x 8 Bayer index matrix.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// Stevenson-Arce error weights, out of 200: rows below, column offsets, weights.
struct Spread {
    int dy, dx, weight;
};
constexpr Spread kStevensonArce[] = {
    {0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30},  {1, 3, 16}, {2, -2, 12},
    {2, 0, 26}, {2, 2, 12},  {3, -3, 5},  {3, -1, 12}, {3, 1, 12}, {3, 3, 5},
};

// Whole part of v / 255 + 0.5: how many of the pixels summed to v are white.
int WhiteRun(int64_t sum) {
    // With n grey bytes the sum is at most 255 * n, so the run never exceeds n. Four pixels of 128
    // sum to 512, and 512 / 255 + 0.5 is 2.5, which gives 2.
    return int(double(sum) / 255 + 0.5);
}

// Dark levels of a cell of grey v: whole part of count * (255 - v) / 255 + 0.5.
int64_t DarkCount(int64_t count, int v) {
    // Grey 0 gives the full count and grey 255 gives 0. For count 16 and v 128, 16 * 127 / 255 +
    // 0.5 is about 8.47, so 8 are dark.
    return int64_t(double(count) * (255 - v) / 255 + 0.5);
}

// One cell of the cell screens: clears pixels relative to the cell's first row and column.
class Cell {
public:
    Cell(BYTE* rows, int64_t rowBytes, int64_t row0, int64_t col0)
        : m_rows(rows), m_rowBytes(rowBytes), m_row0(row0), m_col0(col0) {}
    void Darken(int64_t row, int64_t col) const {
        // There is no clipping here: the caller must pass only cells that lie wholly inside the
        // picture, as ChangeDIBBW does by counting whole cells.
        ClearBit(m_rows + (m_row0 + row) * m_rowBytes, m_col0 + col);
    }
    void DarkenSquare(int64_t row, int64_t col, int64_t side) const {
        for (int64_t r = 0; r < side; ++r)
            for (int64_t c = 0; c < side; ++c)
                Darken(row + r, col + c);
    }

private:
    BYTE* m_rows;
    int64_t m_rowBytes, m_row0, m_col0;
};

// Style 2: a square dot grown in rings around the cell centre.
void ClusteredDot(const Cell& cell, int64_t side, int v) {
    // Peels full rings off the dark count until the rest fits on the ring of side d. With side 4
    // and v 128, e is 8: the ring of side 2 takes 4, so d becomes 4 and the other 4 go one to each
    // corner.
    int64_t e = DarkCount(side * side, v);
    // Starting at 1 or 2 keeps d of the same parity as side, so the dot can be centred exactly and
    // (side - d) / 2 has no remainder.
    int64_t d = (side % 2) ? 1 : 2;
    auto ring = [](int64_t d) { return d == 1 ? int64_t(1) : 4 * d - 4; };
    while (e > ring(d)) {
        e -= ring(d);
        d += 2;
    }
    const int64_t inner = ((side - d) + 2) / 2;
    // When d is still 1 or 2 this side is -1 or 0, and the loops of DarkenSquare draw nothing.
    cell.DarkenSquare(inner, inner, d - 2);
    // The rest on the ring of side d, in four runs: along its first row, down its last column,
    // back along its last row, up its first column.
    const int64_t o = (side - d) / 2, last = o + d - 1;
    for (int run = 0; run < 4; ++run) {
        // The first e % 4 runs take one pixel more. A full ring gives each run d - 1 pixels, so
        // every run stops just before the corner where the next begins.
        const int64_t length = e / 4 + (run < e % 4 ? 1 : 0);
        for (int64_t t = 0; t < length; ++t) {
            switch (run) {
            case 0:
                cell.Darken(o, o + t);
                break;
            case 1:
                cell.Darken(o + t, last);
                break;
            case 2:
                cell.Darken(last, last - t);
                break;
            default:
                cell.Darken(last - t, o);
                break;
            }
        }
    }
}

// The sub-cell grid of styles 3 and 4: s x s sub-cells of side sub.
struct SubGrid {
    int64_t s, sub;
    SubGrid(int64_t cellSide, int levels) {
        if (levels <= 2) {
            s = 1;
            sub = cellSide;
        } else {
            s = int64_t(std::sqrt(double(levels)));
            // Rounded where s is cut down, so m is at least s and the s * sub pixels fit in the
            // cell. With cellSide 10 and 16 levels, s and m are 4 and sub is 2, leaving a white
            // margin of 2 pixels.
            const int64_t m = int64_t(std::sqrt(double(levels)) + 0.5);
            sub = cellSide / m;
        }
    }
    void Darken(const Cell& cell, int64_t row, int64_t col) const {
        // Indices run up to levels - 1, which can go past s * s when levels is not a square. With
        // 5 levels s is 2, and index 4 maps to row 2, which is dropped instead of spilling out of
        // the cell.
        if (row < s && col < s) cell.DarkenSquare(row * sub, col * sub, sub);
    }
};

void SeedFromClock() {
    // The first number drawn after seeding with the seconds becomes the actual seed. This must
    // come before the other draws for a cell, since it replaces the generator's state.
    SuiteSrand(unsigned(LocalTimeSeconds()));
    SuiteSrand(unsigned(SuiteRand()));
}

// Style 3: evenly spaced dark sub-cells from a random start, each in a random orientation.
void SpacedSubCells(const Cell& cell, const SubGrid& grid, int levels, int v) {
    const int64_t k = DarkCount(levels, v);
    if (k <= 0) return;
    // DarkCount gives at most levels, so the step is at least 1 and the loop below ends. For 16
    // levels and v 191, k is 4 and e is 17 / 4 = 4.
    const int64_t e = (int64_t(levels) + 1) / k;
    // The latest start that still leaves room for k steps. In the same example it is 16 - 4 * 3 -
    // 1 = 3, so the random start is 0, 1 or 2, and a start of 2 visits 2, 6, 10 and 14.
    int64_t first = std::max<int64_t>(0, levels - e * (k - 1) - 1);
    SeedFromClock();
    if (first > 1) first = SuiteRand() % first;
    for (int64_t index = first; index < levels; index += e) {
        if (SuiteRand() % 2 == 0)
            grid.Darken(cell, index / grid.s, index % grid.s);
        else
            grid.Darken(cell, index % grid.s, index / grid.s);
    }
}

// Style 4: the first k of the shuffled sub-cells are dark.
void RandomSubCells(const Cell& cell, const SubGrid& grid, int levels, int v, std::vector<int>& order) {
    const int64_t k = DarkCount(levels, v);
    // Also returns when levels is 0 or less, where order is empty.
    if (k <= 0) return;
    // Order must already hold levels entries. It is reused between cells, so it is put back in
    // sequence before each shuffle.
    std::iota(order.begin(), order.end(), 0);
    SeedFromClock();
    // Each position swaps with itself or a later one, so entries already placed stay put and order
    // remains a permutation: no sub-cell is picked twice.
    for (int i = 0; i < levels; ++i)
        std::swap(order[size_t(i)], order[size_t(i + SuiteRand() % (levels - i))]);
    for (int64_t t = 0; t < k && t < levels; ++t)
        grid.Darken(cell, order[size_t(t)] / grid.s, order[size_t(t)] % grid.s);
}

// Sets white the scale x scale square of every source pixel that passes `white`, clipped at the
// output; the first output row of each band of squares is copied to the band's other rows.
template <class White>
void ExpandSquares(BYTE* lpOut, int nOutWidth, int nOutHeight, int nSrcWidth, int nSrcHeight,
                   int nOutRowBytes, int nScale, White&& white) {
    for (int64_t i = 0; i < nSrcHeight; ++i) {
        // Computed in 64 bits, so a large source times the scale does not overflow before the
        // clipping test. At scale 3, source row 2 covers output rows 6 to 8.
        const int64_t oy = i * nScale;
        if (oy >= nOutHeight) break;
        BYTE* row = lpOut + oy * nOutRowBytes;
        for (int64_t j = 0; j < nSrcWidth; ++j) {
            const int64_t ox = j * nScale;
            if (ox >= nOutWidth) break;
            if (white(i, j))
                for (int64_t t = 0; t < nScale && ox + t < nOutWidth; ++t)
                    SetBit(row, ox + t);
        }
        // Runs only once the first row is complete, because the whole row is copied, and the
        // predicate is thus asked once per source pixel.
        for (int64_t t = 1; t < nScale && oy + t < nOutHeight; ++t)
            std::memcpy(lpOut + (oy + t) * nOutRowBytes, row, size_t(nOutRowBytes));
    }
}

} // namespace

int ChangeHorzBW(BYTE* lpOut, const BYTE* lpSrc, int nWidth, int nHeight, int nBand, int nSrcRowBytes,
                 int nOutRowBytes) {
    if (nBand <= 0) return 0;
    for (int64_t b0 = 0; b0 < nHeight; b0 += nBand) {
        // The last band may be shorter, and its run is centred in the rows it really has.
        const int64_t rows = std::min<int64_t>(nBand, nHeight - b0);
        for (int64_t x = 0; x < nWidth; ++x) {
            int64_t sum = 0;
            for (int64_t i = 0; i < rows; ++i)
                sum += lpSrc[(b0 + i) * nSrcRowBytes + x];
            const int64_t white = WhiteRun(sum);
            // An odd remainder goes after the run: 5 rows with 2 white start at row 1, leaving one
            // black row before and two after.
            const int64_t start = (rows - white) / 2;
            for (int64_t t = 0; t < white; ++t)
                SetBit(lpOut + (b0 + start + t) * nOutRowBytes, x);
        }
    }
    return nHeight;
}

int ChangeVertBW(BYTE* lpOut, const BYTE* lpSrc, int nWidth, int nHeight, int nBand, int nSrcRowBytes,
                 int nOutRowBytes) {
    if (nBand <= 0) return 0;
    for (int64_t b0 = 0; b0 < nWidth; b0 += nBand) {
        // The last band takes the columns left over: width 10 with bands of 4 gives 4, 4 and 2.
        const int64_t cols = std::min<int64_t>(nBand, nWidth - b0);
        for (int64_t y = 0; y < nHeight; ++y) {
            const BYTE* src = lpSrc + y * nSrcRowBytes + b0;
            int64_t sum = 0;
            for (int64_t i = 0; i < cols; ++i)
                sum += src[i];
            const int64_t white = WhiteRun(sum);
            const int64_t start = (cols - white) / 2;
            BYTE* out = lpOut + y * nOutRowBytes;
            for (int64_t t = 0; t < white; ++t)
                SetBit(out, b0 + start + t);
        }
    }
    return nWidth;
}

void ChangeDIBSrcBW(BYTE* lpOut, const BYTE* lpSrc, int nWidth, int nHeight, int /*nUnused*/,
                    int nSrcRowBytes, int nOutRowBytes) {
    for (int64_t y = 0; y < nHeight; ++y) {
        const BYTE* src = lpSrc + y * nSrcRowBytes;
        BYTE* out = lpOut + y * nOutRowBytes;
        for (int64_t x = 0; x < nWidth; ++x)
            if (src[x] >= 128) SetBit(out, x);
    }
}

int ChangDIBBayer(BYTE* lpOut, const BYTE* lpSrc, int nOutWidth, int nOutHeight, int nSrcWidth,
                  int nSrcHeight, int nSrcRowBytes, int nOutRowBytes, int nScale) {
    if (nScale <= 0) return 0;
    // The shift brings the grey to 0 to 63, the range of the matrix. Grey 128 becomes 32 and is
    // white where the index is 0 to 31, half of each 8 x 8 tile.
    ExpandSquares(
        lpOut, nOutWidth, nOutHeight, nSrcWidth, nSrcHeight, nOutRowBytes, nScale,
        [&](int64_t i, int64_t j) { return (lpSrc[i * nSrcRowBytes + j] >> 2) > kBayer[i % 8][j % 8]; });
    return nSrcHeight;
}

int ChangeDIBExtend(BYTE* lpOut, const BYTE* lpSrc, int nOutWidth, int nOutHeight, int nSrcWidth,
                    int nSrcHeight, int nSrcRowBytes, int nOutRowBytes, int nScale) {
    if (nScale <= 0 || nSrcHeight < 0 || nSrcRowBytes < 0) return 0;
    const int64_t bytes = int64_t(nSrcHeight) * nSrcRowBytes;
    if (bytes > kMaxPictureBytes) return 0;
    // At least one byte is requested, so an empty source does not become a zero-size allocation.
    HGLOBAL hWork = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(std::max<int64_t>(bytes, 1)));
    if (!hWork) return 0;
    {
        // The inner block ends this lock before GlobalFree gets the handle.
        LockedDIB lock(hWork);
        BYTE* work = reinterpret_cast<BYTE*>(lock.get());
        std::memcpy(work, lpSrc, size_t(bytes));
        const int64_t w = nSrcWidth, rb = nSrcRowBytes;
        auto diffuse = [&](int64_t x, int64_t y) {
            // Reads the level as earlier calls left it, so the order of visits affects the result.
            // A level of 227 has error 100, and the weight 32 adds 16 to the pixel two columns on.
            const int error = work[y * rb + x] - 127;
            for (const Spread& s : kStevensonArce) {
                const int64_t nx = x + s.dx;
                // The odd rows start three columns from the end; nothing beyond the row is touched.
                if (nx < 0 || nx >= w) continue;
                BYTE& n = work[(y + s.dy) * rb + nx];
                n = BYTE(int(double(error * s.weight) / 200 + n + 0.5));
            }
        };
        // The weights reach three rows down, so the last three rows only receive error. A source
        // of fewer than four rows is not diffused at all, just thresholded.
        for (int64_t y = 0; y <= int64_t(nSrcHeight) - 4; ++y) {
            if (y % 2 == 0)
                for (int64_t x = 3; x <= w - 4; ++x)
                    diffuse(x, y);
            else
                for (int64_t x = w - 3; x >= 3; --x)
                    diffuse(x, y);
        }
        ExpandSquares(lpOut, nOutWidth, nOutHeight, nSrcWidth, nSrcHeight, nOutRowBytes, nScale,
                      [&](int64_t i, int64_t j) { return work[i * rb + j] >= 128; });
    }
    GlobalFree(hWork);
    return 0;
}

HDIB ChangeDIBBW(HDIB hDIB, int nWidth, int nHeight, int nStyle, int nCell, int nLevels) {
    if (nWidth < 0 || nHeight < 0) return NULL;
    // The cell styles divide by nCell further down.
    if (nStyle >= 0 && nStyle <= 4 && nCell <= 0) return NULL;
    LockedDIB src(hDIB);
    if (!src) return NULL;
    const char* lp = src.get();
    BITMAPINFOHEADER header = NewHeader(lp, 1);
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    HDIB hResult = AllocDIB(header, 2);
    if (!hResult) return NULL;
    LockedDIB dst(hResult);
    RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(dst.get() + 40);
    palette[1] = RGBQUAD{255, 255, 255, 0};
    // The 40-byte header and two 4-byte palette entries put the rows at offset 48.
    BYTE* out = reinterpret_cast<BYTE*>(dst.get() + 48);
    const int64_t outRowBytes = RowBytes(nWidth, 1);

    const int srcWidth = int(DIBWidth(lp)), srcHeight = int(DIBHeight(lp));
    const int srcRowBytes = int(RowBytes(srcWidth, 8));
    const BYTE* srcRows = reinterpret_cast<const BYTE*>(FindDIBBits(lp));
    // Line screens and the threshold read the source at the output size.
    const int w = std::min(nWidth, srcWidth), h = std::min(nHeight, srcHeight);
    if (nStyle == 0 || nStyle == 1 || nStyle == 5) ASSERT(srcWidth >= nWidth && srcHeight >= nHeight);

    switch (nStyle) {
    case 0:
        ChangeHorzBW(out, srcRows, w, h, nCell, srcRowBytes, int(outRowBytes));
        break;
    case 1:
        ChangeVertBW(out, srcRows, w, h, nCell, srcRowBytes, int(outRowBytes));
        break;
    case 5:
        ChangeDIBSrcBW(out, srcRows, w, h, nCell, srcRowBytes, int(outRowBytes));
        break;
    case 2:
    case 3:
    case 4: {
        // Cell can only clear bits, so the rows must be white first. Strips beyond the last whole
        // cell stay white: width 100 with cells of 8 gives 12 cells and 4 white columns.
        std::memset(out, 0xFF, size_t(outRowBytes * nHeight));
        const int64_t cellRows = nHeight / nCell, cellCols = nWidth / nCell;
        ASSERT(srcWidth >= cellCols && srcHeight >= cellRows);
        const SubGrid grid(nCell, nLevels);
        // Without a whole cell, or with sub-cells narrower than a pixel, nothing is darkened.
        if (cellRows == 0 || cellCols == 0 || (nStyle != 2 && grid.sub <= 0)) break;
        std::vector<int> order;
        if (nStyle == 4) {
            try {
                order.resize(size_t(std::max(nLevels, 0)));
            } catch (const std::bad_alloc&) {
                // The lock is given up before the block is freed.
                dst.Release();
                GlobalFree(hResult);
                return NULL;
            }
        }
        // Cells that have no source pixel stay white.
        for (int64_t r = 0; r < std::min<int64_t>(cellRows, srcHeight); ++r) {
            for (int64_t q = 0; q < std::min<int64_t>(cellCols, srcWidth); ++q) {
                const int v = srcRows[r * srcRowBytes + q];
                const Cell cell(out, outRowBytes, r * nCell, q * nCell);
                if (nStyle == 2)
                    ClusteredDot(cell, nCell, v);
                else if (nStyle == 3)
                    SpacedSubCells(cell, grid, nLevels, v);
                else
                    RandomSubCells(cell, grid, nLevels, v, order);
            }
        }
        break;
    }
    default:
        break;
    }
    return hResult;
}
