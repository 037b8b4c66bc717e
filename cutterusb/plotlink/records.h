// plotlink's own copies of the cutter's device and speed records: plain 304- and 340-byte buffers
// read and written field by field at byte offsets (little-endian), the defaults written when the
// cutter is opened, and the decoder of the cutter's 240-byte information block.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace plotlink {

using DeviceBytes = std::array<uint8_t, 304>;
using SpeedBytes = std::array<uint8_t, 340>;
constexpr size_t kInfoBlockSize = 240;
constexpr int kInfoBlocks = 20;
constexpr size_t kInfoPieceSize = 12;

template <class T, size_t N> T GetAt(const std::array<uint8_t, N>& b, size_t off) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, b.data() + off, sizeof v); // the buffers are little-endian like the host
    return v;
}
template <class T, size_t N> void PutAt(std::array<uint8_t, N>& b, size_t off, T v) {
    std::memcpy(b.data() + off, &v, sizeof v);
}

// Text of a fixed field: up to its first zero byte or the field's end.
template <size_t N> std::string TextAt(const std::array<uint8_t, N>& b, size_t off, size_t width) {
    const char* p = reinterpret_cast<const char*>(b.data() + off);
    return std::string(p, strnlen(p, width));
}

// The defaults: maker, model and the text at 100, limit masks, homing speed, travel, the X, Y and
// Z drive; the speed plan's name, speeds, acceleration rows, start frequency and jump-start
// speed. Other bytes stay as they are.
void WriteDefaults(DeviceBytes& device, SpeedBytes& speed);

// Decodes the 240-byte information block into the records (fields the block does not name keep
// their values).
void DecodeInfoBlock(const uint8_t* block, DeviceBytes& device, SpeedBytes& speed);

} // namespace plotlink
