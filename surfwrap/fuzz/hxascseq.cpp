// Fuzz target: the ASCII sequence file reader.
#include "hxfuzz.h"

namespace {

int ReadAscii(const char* path, WORD slot, char* buffer, WORD* v1, WORD* v2, const char*) {
    WORD spare = 0;
    return Get_HXPS_ASCSEQ(path, slot, buffer, v1, v2, &spare);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hxfuzz::Run(data, size, ReadAscii);
}
