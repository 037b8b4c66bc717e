// Fuzz target: the KR word file reader.
#include "hxfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hxfuzz::Run(data, size, Get_HXKR_Word);
}
