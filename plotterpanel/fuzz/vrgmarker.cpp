// Fuzz target: the drive marker check. The first byte of the input picks the length of the file
// name (taken from the end of the input); any bytes are read within their size, and a marker is
// accepted only when it begins with "VRG", the upper-case name and a zero byte.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plotterpanel/devsearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 32, size - 1);
    const std::string name(reinterpret_cast<const char*>(data + size - nameLength), nameLength);
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1 - nameLength;
    const bool ok = plotterpanel::IsVrgMarker(body, bodySize, name);
    std::string want = "VRG" + name;
    for (char& c : want)
        c = char(std::toupper((unsigned char)c));
    const bool expected =
        bodySize > want.size() && std::memcmp(body, want.data(), want.size()) == 0 && body[want.size()] == 0;
    if (ok != expected) std::abort();
    return 0;
}
