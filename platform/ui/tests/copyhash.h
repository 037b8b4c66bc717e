// Test helper: the hash by which the test program suite_ui_peer answers WM_COPYDATA (FNV-1a over
// dwData's eight little-endian bytes and then the data).
#pragma once

#include <cstddef>
#include <cstdint>

namespace uitest {

inline uint64_t CopyHash(uint64_t dwData, const void* bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    for (int i = 0; i < 8; ++i)
        mix(static_cast<unsigned char>(dwData >> (8 * i)));
    for (size_t i = 0; i < n; ++i)
        mix(static_cast<const unsigned char*>(bytes)[i]);
    return h;
}

} // namespace uitest
