// Edge tracing: preparing the doubled bitmap, filling diagonal contacts, marking edge pixels,
// walking the borders, and the majority filter.
#include "ringcore/trace/edgetrace.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "ringcore/trace/traceprogress.h"

namespace {

constexpr int64_t kMaxBlockBytes = 0x7FFFFFFF;
constexpr int kMargin = 8;

// A lock held for a scope.
class Locked {
public:
    explicit Locked(HGLOBAL h) : m_h(h), m_p(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {}
    ~Locked() {
        if (m_p) GlobalUnlock(m_h);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    BYTE* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    HGLOBAL m_h;
    BYTE* m_p;
};

// What the tracer needs of a locked two-colour picture; ok false for anything else (a palette
// other than two entries, more than one bit per pixel, no pixels, rows past the block).
struct TwoColourDib {
    bool ok = false;
    int64_t width = 0, height = 0, rowBytes = 0;
    const BYTE* palette = nullptr; // entry 0: blue, green, red
    int64_t pixelOffset = 0;
};

TwoColourDib ReadTwoColourDib(const BYTE* p, SIZE_T blockBytes) {
    TwoColourDib d;
    if (blockBytes < 12) return d;
    DWORD headerSize;
    std::memcpy(&headerSize, p, 4);
    if (headerSize != 40 && headerSize != 12) return d;
    if (blockBytes < headerSize + 8) return d;
    const char* lp = reinterpret_cast<const char*>(p);
    if (DIBNumColors(lp) != 2) return d;
    WORD bits;
    std::memcpy(&bits, p + (headerSize == 40 ? 14 : 10), 2);
    if (bits != 1) return d;
    d.width = headerSize == 40 ? int64_t(int32_t(DIBWidth(lp))) : int64_t(DIBWidth(lp));
    d.height = headerSize == 40 ? int64_t(int32_t(DIBHeight(lp))) : int64_t(DIBHeight(lp));
    if (d.width <= 0 || d.height <= 0) return d;
    d.rowBytes = ((d.width + 31) / 32) * 4;
    d.palette = p + headerSize;
    d.pixelOffset = FindDIBBits(lp) - lp;
    d.ok = true;
    return d;
}

bool RowsInBlock(const TwoColourDib& d, SIZE_T blockBytes) {
    return d.pixelOffset + d.rowBytes * d.height <= int64_t(blockBytes);
}

// Byte b doubled: each bit twice, the high nibble's bits in the high byte.
struct DoubleTable {
    uint16_t v[256];
    DoubleTable() {
        for (int b = 0; b < 256; ++b)
            v[b] = uint16_t((BYTE(EnLarge(char(b >> 4))) << 8) | BYTE(EnLarge(char(b & 15))));
    }
};
const DoubleTable kDouble;

// The 64 pixels of row bytes [8k, 8k + 8), pixel 64k in the top bit; bytes past the row read 0.
inline uint64_t LoadWord(const BYTE* row, int64_t rowBytes, int64_t k) {
    const int64_t b = k * 8;
    if (b + 8 <= rowBytes) {
        uint64_t v;
        std::memcpy(&v, row + b, 8);
        return __builtin_bswap64(v);
    }
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | (b + i < rowBytes && b + i >= 0 ? row[b + i] : 0);
    return v;
}

// The bits of word k whose pixels lie in lo .. hi.
inline uint64_t RangeMask(int64_t k, int64_t lo, int64_t hi) {
    const int64_t first = k * 64, last = first + 63;
    if (hi < first || lo > last || hi < lo) return 0;
    uint64_t m = ~uint64_t(0);
    if (lo > first) m &= ~uint64_t(0) >> (lo - first);
    if (hi < last) m &= ~uint64_t(0) << (last - hi);
    return m;
}

inline bool Ink(const BYTE* bits, int64_t rowBytes, int64_t W, int64_t H, int64_t x, int64_t y) {
    if (uint64_t(x) >= uint64_t(W) || uint64_t(y) >= uint64_t(H)) return false; // negatives too
    return (bits[y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
}

inline void SetInk(BYTE* bits, int64_t rowBytes, int64_t x, int64_t y) {
    bits[y * rowBytes + (x >> 3)] |= BYTE(0x80 >> (x & 7));
}

// The bits of each word whose pixels lie in columns 1 .. W - 2: all of them but in the first
// and the last word.
struct InnerColumns {
    int64_t K;
    uint64_t first, last;
    explicit InnerColumns(int64_t W)
        : K((W + 63) / 64), first(RangeMask(0, 1, W - 2)), last(RangeMask((W + 63) / 64 - 1, 1, W - 2)) {}
    uint64_t operator()(int64_t k) const { return k == 0 ? first : (k == K - 1 ? last : ~uint64_t(0)); }
};

// Gap filling of the blocks on rows y and y + 1: in every 2x2 block with ink on one diagonal
// only, the other diagonal is inked.
// Blocks are visited row by row from the left, the left column of a block being the right
// column of the one before as it stands after that block; so a block right after a filled one
// (whose left column is now all ink) never fills. A fill changes only its own two columns, so
// the words read before it stay good for every other block. O(W H / 64) plus the fills.
void FillGapsRow(BYTE* bits, int64_t W, int64_t y, const InnerColumns& inner) {
    const int64_t R = W / 8, K = (W + 63) / 64;
    BYTE* top = bits + y * R;
    BYTE* bottom = top + R;
    int64_t lastFilled = -2;
    uint64_t t0 = LoadWord(top, R, 0), b0 = LoadWord(bottom, R, 0);
    for (int64_t k = 0; k < K; ++k) {
        const uint64_t tNext = LoadWord(top, R, k + 1), bNext = LoadWord(bottom, R, k + 1);
        // A block fills only with ink in its left column.
        if (t0 | b0) {
            const uint64_t t1 = (t0 << 1) | (tNext >> 63), b1 = (b0 << 1) | (bNext >> 63);
            uint64_t m = ((t0 & b1 & ~t1 & ~b0) | (t1 & b0 & ~t0 & ~b1)) & inner(k);
            while (m) {
                const int j = std::countl_zero(m);
                m &= ~(uint64_t(1) << (63 - j));
                const int64_t x = k * 64 + j;
                if (lastFilled == x - 1) continue;
                if ((t0 >> (63 - j)) & 1) { // top left and bottom right are ink
                    SetInk(bits, R, x, y + 1);
                    SetInk(bits, R, x + 1, y);
                } else {
                    SetInk(bits, R, x, y);
                    SetInk(bits, R, x + 1, y + 1);
                }
                lastFilled = x;
            }
        }
        t0 = tNext;
        b0 = bNext;
    }
}

void FillGaps(CWnd* window, BYTE* bits, int64_t W, int64_t H) {
    const InnerColumns inner(W);
    for (int64_t y = 1; y <= H - 2; ++y) {
        FillGapsRow(bits, W, y, inner);
        SendTraceProgress(window, WPARAM(y));
    }
}

// Edge marking of row y: an ink pixel with a background side neighbour. O(W / 64). The edge
// map comes zero-filled, so only words holding ink are written. Returns the number of edge
// pixels.
int64_t MarkEdgesRow(const BYTE* bits, int64_t W, int64_t y, uint64_t* edge,
                     const InnerColumns& innerColumns) {
    const int64_t R = W / 8, K = (W + 63) / 64;
    int64_t count = 0;
    const BYTE* up = bits + (y - 1) * R;
    const BYTE* row = up + R;
    const BYTE* down = row + R;
    uint64_t prev = 0, cur = LoadWord(row, R, 0);
    for (int64_t k = 0; k < K; ++k) {
        const uint64_t next = LoadWord(row, R, k + 1);
        if (cur) {
            const uint64_t left = (cur >> 1) | (prev << 63), right = (cur << 1) | (next >> 63);
            const uint64_t inner = LoadWord(up, R, k) & LoadWord(down, R, k) & left & right;
            const uint64_t e = cur & ~inner & innerColumns(k);
            if (e) {
                edge[y * K + k] = e;
                count += std::popcount(e);
            }
        }
        prev = cur;
        cur = next;
    }
    return count;
}

int64_t MarkEdges(CWnd* window, const BYTE* bits, int64_t W, int64_t H, uint64_t* edge) {
    const InnerColumns inner(W);
    int64_t count = 0;
    for (int64_t y = 1; y <= H - 2; ++y) {
        count += MarkEdgesRow(bits, W, y, edge, inner);
        SendTraceProgress(window, WPARAM(y));
    }
    return count;
}

// Both passes in one sweep, for a tracing without a window to tell the rows to: row y - 1 is
// marked as soon as the gap filling has finished row y, the last row it reads (the filling of
// the blocks on rows y and y + 1 changes only those two rows). Returns the number of edge
// pixels.
int64_t FillGapsAndMarkEdges(BYTE* bits, int64_t W, int64_t H, uint64_t* edge) {
    const InnerColumns inner(W);
    int64_t count = 0;
    for (int64_t y = 1; y <= H - 2; ++y) {
        FillGapsRow(bits, W, y, inner);
        if (y >= 2) count += MarkEdgesRow(bits, W, y - 1, edge, inner);
    }
    if (H - 2 >= 1) count += MarkEdgesRow(bits, W, H - 2, edge, inner);
    return count;
}

// Walks the border from the edge pixel (sx, sy) with the square-tracing rule and appends the
// chain. Every pixel the chain records is cleared from the edge map as it is recorded (the walk
// reads only the picture, so this is the same as clearing them afterwards). The walk is a
// one-to-one map of (from, at) states that stays within two pixels of the bitmap, so it comes
// back to its first state and therefore reaches the start pixel.
void WalkChain(CWnd* window, const BYTE* bits, int64_t W, int64_t H, uint64_t* edge, int sx, int sy,
               CArray<CDPoint, CDPoint>& points, CDWordArray& counts) {
    const int64_t R = W / 8, K = (W + 63) / 64;
    const double top = double(H);
    int64_t n = 0;
    auto record = [&](int x, int y) {
        points.Add(CDPoint(x, top - y));
        ++n;
        if (uint64_t(x) < uint64_t(W) && uint64_t(y) < uint64_t(H))
            edge[y * K + x / 64] &= ~(uint64_t(1) << (63 - x % 64));
    };
    auto ink = [&](int x, int y) { return Ink(bits, R, W, H, x, y); };
    record(sx, sy);
    int lx = sx, ly = sy;
    const bool Q = ink(sx + 1, sy) && ink(sx, sy + 1) && ink(sx + 1, sy + 1);
    int px = sx, py = sy, ax = sx + 1, ay = sy;
    for (;;) {
        const bool a = ink(ax, ay);
        if (a) {
            if (std::abs(lx - ax) + std::abs(ly - ay) == 2) {
                if (ink(lx, ay))
                    record(lx, ay);
                else if (ink(ax, ly))
                    record(ax, ly);
                else
                    record((lx + ax) / 2, (ly + ay) / 2);
            }
            if (ax != lx || ay != ly) {
                record(ax, ay);
                lx = ax;
                ly = ay;
            }
        }
        // TurnLeft and TurnRight, inline.
        const int dx = ax - px, dy = ay - py;
        px = ax;
        py = ay;
        if (a == Q)
            ax += dy, ay -= dx;
        else
            ax -= dy, ay += dx;
        if (window && n % 30 == 0) SendTraceProgress(window, WPARAM(n));
        if (ax == sx && ay == sy) break;
    }
    counts.Add(DWORD(n));
}

void ExtractChains(CWnd* window, const BYTE* bits, int64_t W, int64_t H, uint64_t* edge, int64_t edgePixels,
                   CArray<CDPoint, CDPoint>& points, CDWordArray& counts) {
    const int64_t K = (W + 63) / 64;
    // Every edge pixel is recorded once or more: room for them all at once.
    points.SetSize(points.GetSize(), INT_PTR(edgePixels + edgePixels / 8));
    for (int64_t y = 1; y <= H - 2; ++y) {
        for (int64_t k = 0; k < K; ++k) {
            while (const uint64_t e = edge[y * K + k]) {
                const int64_t x = k * 64 + std::countl_zero(e);
                WalkChain(window, bits, W, H, edge, int(x), int(y), points, counts);
            }
        }
        if (y % 10 == 0) SendTraceProgress(window, WPARAM(y));
    }
    points.SetSize(points.GetSize(), 0); // back to growing by halves
}

} // namespace

void SendTraceProgress(CWnd* window, WPARAM value) {
    if (!window) return;
    const HWND hWnd = window->GetSafeHwnd();
    if (hWnd) ::SendMessage(hWnd, WM_TRACEPROGRESS, value, 0);
}

void TraceDetctEdge(CWnd* window, HDIB picture, CArray<CDPoint, CDPoint>& points, CDWordArray& counts) {
    if (!picture) return;
    points.SetSize(0);
    counts.SetSize(0);
    int W = 0, H = 0;
    HGLOBAL prepared = PrepareConvertData(window, picture, W, H);
    if (!prepared) return;
    GetImageEdge(window, points, counts, prepared, W, H);
    GlobalFree(prepared);
}

HGLOBAL PrepareConvertData(CWnd* window, HDIB picture, int& width, int& height) {
    if (!picture) return NULL;
    const SIZE_T blockBytes = GlobalSize(picture);
    Locked dib(picture);
    if (!dib) return NULL;
    const TwoColourDib d = ReadTwoColourDib(dib.get(), blockBytes);
    if (!d.ok) return NULL;
    const bool invert = !(d.palette[0] == 255 && d.palette[1] == 255 && d.palette[2] == 255);

    const int64_t W = ((2 * d.width + 7) / 8) * 8 + 2 * kMargin, H = 2 * d.height + 2 * kMargin;
    const int64_t R = W / 8;
    if (W > INT32_MAX || H > INT32_MAX || R * H > kMaxBlockBytes) {
        AfxMessageBox("Alloc Fail", MB_OK);
        return NULL;
    }
    if (!RowsInBlock(d, blockBytes)) return NULL;
    HGLOBAL out = GlobalAlloc(GHND, SIZE_T(R * H));
    BYTE* dst = out ? static_cast<BYTE*>(GlobalLock(out)) : nullptr;
    if (!dst) {
        if (out) GlobalFree(out);
        AfxMessageBox("Alloc Fail", MB_OK);
        return NULL;
    }
    const int64_t usedBytes = (d.width + 7) / 8;
    const BYTE lastMask = BYTE(d.width % 8 ? 0xFF << (8 - d.width % 8) : 0xFF);
    const BYTE* rows = dib.get() + d.pixelOffset;
    const BYTE flip = invert ? 0xFF : 0;
    for (int64_t i = 0; i < d.height; ++i) {
        const BYTE* src = rows + i * d.rowBytes;
        BYTE* row = dst + (kMargin + 2 * i) * R;
        // One empty byte, then two bytes per source byte; the padding behind the last pixel
        // stays background whether or not the bits are inverted. Every byte but the last has
        // room for both of its bytes (the row holds 2 bytes per source byte and 2 more).
        for (int64_t b = 0; b + 1 < usedBytes; ++b) {
            const uint16_t two = kDouble.v[BYTE(src[b] ^ flip)];
            row[1 + 2 * b] = BYTE(two >> 8);
            row[2 + 2 * b] = BYTE(two);
        }
        if (const int64_t b = usedBytes - 1; b >= 0) {
            const uint16_t two = kDouble.v[BYTE((src[b] ^ flip) & lastMask)];
            if (1 + 2 * b < R) row[1 + 2 * b] = BYTE(two >> 8);
            if (2 + 2 * b < R) row[2 + 2 * b] = BYTE(two);
        }
        std::memcpy(row + R, row, size_t(R));
        if (i % 10 == 0) SendTraceProgress(window, 0);
    }
    GlobalUnlock(out);
    width = int(W);
    height = int(H);
    return out;
}

int GetImageEdge(CWnd* window, CArray<CDPoint, CDPoint>& points, CDWordArray& counts, HGLOBAL prepared,
                 int width, int height) {
    const int64_t W = width, H = height;
    const bool sized = W > 0 && H > 0 && W % 8 == 0 && int64_t(GlobalSize(prepared)) >= W / 8 * H;
    Locked source(sized ? prepared : NULL);
    if (!source) {
        AfxMessageBox("Source Data Fail!", MB_OK);
        return 0;
    }
    const int64_t K = (W + 63) / 64;
    const int64_t edgeBytes = K * 8 * H;
    HGLOBAL edgeBlock = edgeBytes <= kMaxBlockBytes ? GlobalAlloc(GHND, SIZE_T(edgeBytes)) : NULL;
    uint64_t* edge = edgeBlock ? static_cast<uint64_t*>(GlobalLock(edgeBlock)) : nullptr;
    if (!edge) {
        if (edgeBlock) GlobalFree(edgeBlock);
        AfxMessageBox("Temp Data Fail!", MB_OK);
        return 0;
    }
    int64_t edgePixels;
    if (window) {
        FillGaps(window, source.get(), W, H);
        edgePixels = MarkEdges(window, source.get(), W, H, edge);
    } else {
        edgePixels = FillGapsAndMarkEdges(source.get(), W, H, edge);
    }
    const INT_PTR pointsBefore = points.GetSize(), countsBefore = counts.GetSize();
    int result = 1;
    try {
        ExtractChains(window, source.get(), W, H, edge, edgePixels, points, counts);
    } catch (const std::bad_alloc&) {
        // The chains of a huge picture did not fit in memory: none of them is kept.
        points.SetSize(pointsBefore, 0);
        counts.SetSize(countsBefore);
        result = 0;
    }
    GlobalUnlock(edgeBlock);
    GlobalFree(edgeBlock);
    if (!result) AfxMessageBox("Temp Data Fail!", MB_OK);
    return result;
}

int IsEdgePoint(unsigned char* bits, int width, int height, int x, int y) {
    const int64_t R = int64_t(width) / 8;
    return !Ink(bits, R, width, height, int64_t(x) - 1, y) ||
                   !Ink(bits, R, width, height, int64_t(x) + 1, y) ||
                   !Ink(bits, R, width, height, x, int64_t(y) - 1) ||
                   !Ink(bits, R, width, height, x, int64_t(y) + 1)
               ? 1
               : 0;
}

void TurnLeft(CPoint& P, CPoint& A) {
    const int dx = A.x - P.x, dy = A.y - P.y;
    P = A;
    A = CPoint(A.x + dy, A.y - dx);
}

void TurnRight(CPoint& P, CPoint& A) {
    const int dx = A.x - P.x, dy = A.y - P.y;
    P = A;
    A = CPoint(A.x - dy, A.y + dx);
}

HDIB FilterBmp(CWnd* window, HDIB picture, int radius) {
    if (!picture || radius < 0) return NULL;
    const SIZE_T blockBytes = GlobalSize(picture);
    Locked dib(picture);
    if (!dib) return NULL;
    const TwoColourDib d = ReadTwoColourDib(dib.get(), blockBytes);
    if (!d.ok || !RowsInBlock(d, blockBytes)) return NULL;
    HDIB copy = GlobalAlloc(GHND, blockBytes);
    BYTE* out = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr;
    if (!out) {
        if (copy) GlobalFree(copy);
        return NULL;
    }
    std::memcpy(out, dib.get(), blockBytes);
    const int64_t w = d.width, h = d.height, r = radius, s = 2 * r + 1;
    const int64_t limit = s * s / 2;
    const BYTE* src = dib.get() + d.pixelOffset;
    BYTE* dst = out + d.pixelOffset;
    auto bit = [&](int64_t x, int64_t y) { return (src[y * d.rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1; };
    std::vector<int64_t> column(size_t(w > 0 ? w : 0));
    for (int64_t i = r; i <= h - r - 2; ++i) {
        if (w - r - 2 >= r) {
            // Column sums of the window's rows, then a window of s columns slides along.
            for (int64_t x = 0; x < w; ++x) {
                int64_t c = 0;
                for (int64_t y = i - r; y <= i + r; ++y)
                    c += bit(x, y);
                column[size_t(x)] = c;
            }
            int64_t sum = 0;
            for (int64_t x = 0; x < s; ++x)
                sum += column[size_t(x)];
            BYTE* row = dst + i * d.rowBytes;
            for (int64_t j = r; j <= w - r - 2; ++j) {
                const BYTE mask = BYTE(0x80 >> (j & 7));
                row[j >> 3] = BYTE(sum > limit ? row[j >> 3] | mask : row[j >> 3] & ~mask);
                sum += column[size_t(j + r + 1)] - column[size_t(j - r)];
            }
        }
        if (i % 10 == 0) SendTraceProgress(window, WPARAM(i));
    }
    GlobalUnlock(copy);
    return copy;
}

char EnLarge(char value) {
    const unsigned v = static_cast<unsigned char>(value);
    unsigned out = 0;
    for (int k = 0; k < 4; ++k)
        if (v & (1u << k)) out |= 3u << (2 * k);
    return char(out);
}

void EnLarge(char* dst, char* src, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned char v = static_cast<unsigned char>(src[i]);
        dst[2 * i + 1] = EnLarge(char(v >> 4));
        dst[2 * i + 2] = EnLarge(char(v & 15));
    }
}

int SetImagePixel(unsigned char* bits, unsigned width, unsigned height, int x, int y, int value) {
    if (x < 0 || y < 0 || unsigned(x) >= width || unsigned(y) >= height) return 0;
    unsigned char& b = bits[int64_t(y) * (width / 8) + x / 8];
    const unsigned char mask = static_cast<unsigned char>(0x80 >> (x % 8));
    const unsigned char before = b;
    b = static_cast<unsigned char>(value ? b | mask : b & ~mask);
    return b != before ? 1 : 0;
}

int GetImagePixel(unsigned char* bits, unsigned width, unsigned height, int x, int y) {
    if (x < 0 || y < 0 || unsigned(x) >= width || unsigned(y) >= height) return 0;
    return (bits[int64_t(y) * (width / 8) + x / 8] >> (7 - x % 8)) & 1;
}
