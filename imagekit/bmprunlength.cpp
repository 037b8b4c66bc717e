// Run-length coded BMP rows. Codes come in byte pairs: a count n > 0 and an index (RLE4: two
// alternating indices) is an encoded run; 0 then 0 ends the row, 0 then 1 ends the picture, 0
// then 2 is a delta (the next two bytes move right and up), 0 then c >= 3 is an absolute run of
// c indices padded to a whole number of 16-bit words. One pass, constant work per pixel written.
#include "imagekit/bmprunlength.h"

namespace imagekit {

bool DecodeRunLengthRows(const BYTE* b, size_t end, bool rle4, int64_t width, int64_t height, BYTE* bottomRow,
                         ptrdiff_t stride, int bits) {
    size_t i = 0;
    int64_t x = 0, y = 0; // y counts stored rows, bottom first
    // Writes n pixels at the position, the k-th of index value(k).
    auto put = [&](int n, auto value) {
        if (y >= height || x + n > width) return false;
        BYTE* row = bottomRow + ptrdiff_t(y) * stride;
        if (bits == 8) {
            for (int k = 0; k < n; ++k)
                row[x + k] = BYTE(value(k));
        } else {
            for (int k = 0; k < n; ++k) {
                const int64_t at = x + k;
                BYTE& cell = row[at >> 1];
                const BYTE v = BYTE(value(k) & 15);
                cell = (at & 1) ? BYTE((cell & 0xF0) | v) : BYTE((cell & 0x0F) | v << 4);
            }
        }
        x += n;
        return true;
    };
    while (true) {
        if (i + 2 > end) return y >= height;
        const int n = b[i], c = b[i + 1];
        i += 2;
        if (n > 0) {
            if (!put(n, [&](int k) { return rle4 ? ((k & 1) ? c & 15 : c >> 4) : c; })) return false;
        } else if (c == 0) {
            x = 0, ++y;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            if (i + 2 > end) return false;
            x += b[i], y += b[i + 1];
            i += 2;
        } else {
            const size_t bytes = rle4 ? size_t(c + 1) / 2 : size_t(c);
            if (i + bytes > end) return false;
            const BYTE* run = b + i;
            if (!put(c, [&](int k) { return rle4 ? ((k & 1) ? run[k / 2] & 15 : run[k / 2] >> 4) : run[k]; }))
                return false;
            i += bytes + (bytes & 1);
        }
    }
}

} // namespace imagekit
