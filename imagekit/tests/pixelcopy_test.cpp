/*
 * Runs the red-blue swap and the fourth-byte drop over random bytes and compares the whole output
 * buffers with ones filled by a plain loop.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imagekit/pixelcopy.h"

namespace {

// Every run length up to several vector steps, at every start offset within 64 bytes, against the
// byte-by-byte rule; the bytes around the output stay untouched.
TEST(PixelCopy, RunsOfEveryLengthAndAlignmentMatchTheByteRule) {
    std::mt19937 rng(4);
    // Steps of 7 give the offsets 0, 7, 14 up to 63, which between them meet each remainder modulo
    // 8. Source and output share the offset.
    for (int offset = 0; offset < 64; offset += 7) {
        for (int pixels = 0; pixels <= 200; ++pixels) {
            SCOPED_TRACE(testing::Message() << pixels << " pixels at offset " << offset);
            std::vector<BYTE> src(size_t(offset) + 4 * size_t(pixels) + 64);
            for (BYTE& b : src)
                b = BYTE(rng());
            // The filler 0xA5 before and after the run shows a stray write, since the comparison
            // covers the full buffer.
            std::vector<BYTE> swapped(size_t(offset) + 3 * size_t(pixels) + 64, 0xA5);
            std::vector<BYTE> dropped = swapped;
            imagekit::SwapRedBlue24(src.data() + offset, swapped.data() + offset, pixels);
            imagekit::DropFourthByte32(src.data() + offset, dropped.data() + offset, pixels);
            std::vector<BYTE> wantSwapped(swapped.size(), 0xA5), wantDropped(dropped.size(), 0xA5);
            for (int i = 0; i < pixels; ++i) {
                for (int k = 0; k < 3; ++k) {
                    // Output bytes 0, 1, 2 come from source bytes 2, 1, 0 of the same pixel.
                    wantSwapped[size_t(offset + 3 * i + k)] = src[size_t(offset + 3 * i + 2 - k)];
                    wantDropped[size_t(offset + 3 * i + k)] = src[size_t(offset + 4 * i + k)];
                }
            }
            ASSERT_EQ(swapped, wantSwapped);
            ASSERT_EQ(dropped, wantDropped);
        }
    }
}

} // namespace
