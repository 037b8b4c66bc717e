/*
 * Fills the device and speed records, either with fixed defaults or from the information block
 * read from the cutter. Both routes write to the same byte offsets, which the planning code reads
 * back, so an offset changed here has to change there too.
 */
#include "cutterusb/plotlink/records.h"

namespace plotlink {

namespace {

// Clears the whole field first, so no tail of a longer earlier text is left, and copies at most
// width - 1 bytes to keep a closing zero.
template <size_t N> void PutText(std::array<uint8_t, N>& b, size_t off, size_t width, const char* text) {
    std::memset(b.data() + off, 0, width);
    std::memcpy(b.data() + off, text, strnlen(text, width - 1));
}

uint16_t U16(const uint8_t* p, size_t off) {
    return uint16_t(p[off] | (p[off + 1] << 8));
}

} // namespace

// Bytes not named here survive, so the drive at 280, which only DecodeInfoBlock writes, keeps its
// earlier values.
void WriteDefaults(DeviceBytes& d, SpeedBytes& s) {
    PutText(d, 0, 64, "VORTENAX");
    PutText(d, 64, 28, "R418");
    PutText(d, 100, 20, "FENMARKR418");
    PutAt<uint16_t>(d, 96, 0);
    PutAt<uint16_t>(d, 98, 0);
    PutAt<int32_t>(d, 120, 60);
    PutAt<int32_t>(d, 196, 630);
    PutAt<int32_t>(d, 200, 32000);
    PutAt<int32_t>(d, 204, 630);
    for (size_t axis : {208u, 232u, 256u}) {
        PutAt<int32_t>(d, axis, 200);
        PutAt<double>(d, axis + 8, 25.0);
        PutAt<int32_t>(d, axis + 16, 8);
    }
    PutText(s, 0, 72, "1234");
    PutAt<double>(s, 72, 600.0);
    PutAt<double>(s, 80, 600.0);
    PutAt<double>(s, 88, 600.0);
    const double rows[5][2] = {{100, 200}, {200, 100}, {300, 80}, {400, 50}, {600, 20}};
    // All five rows are flagged 1, so BuildPulseTables starts from the last one, 600 mm/s with
    // acceleration 20.
    for (size_t k = 0; k < 5; ++k) {
        PutAt<int32_t>(s, 96 + 24 * k, 1);
        PutAt<double>(s, 96 + 24 * k + 8, rows[k][0]);
        PutAt<double>(s, 96 + 24 * k + 16, rows[k][1]);
    }
    PutAt<int32_t>(s, 216, 400); // a 32-bit count; the 16 bits after it stay zero
    PutAt<float>(s, 220, 100.0f);
}

// b must hold at least 128 bytes, as the last word is read at 126. The type given to each PutAt
// sets the stored width; without it, a 16-bit value would fill only two bytes of its field.
void DecodeInfoBlock(const uint8_t* b, DeviceBytes& d, SpeedBytes& s) {
    // Model: at most 12 bytes, ended by a zero byte when shorter.
    char model[13] = {};
    std::memcpy(model, b, 12);
    std::memset(d.data() + 64, 0, 28);
    std::memcpy(d.data() + 64, model, strnlen(model, 12));

    PutAt<int32_t>(d, 116, U16(b, 12));
    PutAt<int32_t>(d, 196, U16(b, 14));
    PutAt<int32_t>(d, 200, U16(b, 16));
    PutAt<int32_t>(d, 204, U16(b, 18));
    // X, Y, Z and rotary: pulses per revolution, a value in thousandths, travel per revolution in
    // hundredths of a millimetre, subdivision.
    const size_t src[4] = {24, 36, 48, 60};
    const size_t dst[4] = {208, 232, 256, 280};
    for (int a = 0; a < 4; ++a) {
        PutAt<int32_t>(d, dst[a], U16(b, src[a]));
        PutAt<float>(d, dst[a] + 4, float(U16(b, src[a] + 2) / 1000.0));
        // A word of 2500 becomes 25.0 mm per revolution.
        PutAt<double>(d, dst[a] + 8, U16(b, src[a] + 4) / 100.0);
        PutAt<int32_t>(d, dst[a] + 16, U16(b, src[a] + 6));
    }

    PutAt<double>(s, 72, U16(b, 72));
    PutAt<double>(s, 80, U16(b, 74));
    PutAt<double>(s, 88, U16(b, 76));
    PutAt<float>(s, 220, float(U16(b, 78)));
    PutAt<int32_t>(s, 216, U16(b, 80));
    PutAt<double>(s, 240, U16(b, 82));
    PutAt<double>(s, 232, U16(b, 84));
    PutAt<float>(s, 248, float(U16(b, 86) / 100.0));
    PutAt<float>(s, 252, float(U16(b, 88) / 100.0));
    PutAt<int32_t>(s, 256, U16(b, 90));
    PutAt<float>(s, 260, float(U16(b, 92) / 100.0));
    PutAt<float>(s, 264, float(U16(b, 94)));
    // Rows of three words, 6 bytes apart, spread to records 24 bytes apart: row 4 is read at 120,
    // 122 and 124 and stored at 192, 200 and 208.
    for (size_t i = 0; i < 5; ++i) {
        PutAt<int32_t>(s, 96 + 24 * i, U16(b, 96 + 6 * i));
        PutAt<double>(s, 96 + 24 * i + 8, U16(b, 98 + 6 * i));
        PutAt<double>(s, 96 + 24 * i + 16, U16(b, 100 + 6 * i));
    }
    PutAt<int32_t>(s, 224, U16(b, 126));
}

} // namespace plotlink
