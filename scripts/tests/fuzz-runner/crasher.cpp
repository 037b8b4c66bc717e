// A fuzz target that aborts on any input starting with "boom".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 4 && std::memcmp(data, "boom", 4) == 0) std::abort();
    return 0;
}
