// Fuzz target: the device setting file decoder. Only exactly 984 bytes are taken, and what is
// taken writes back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "jobwriters/devicepara.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    jobwriters::DeviceSetFile f;
    std::memset(&f, 0, sizeof f);
    const bool ok = jobwriters::DecodeDeviceSetFile(data, size, f);
    if (ok != (size == jobwriters::kDeviceSetFileSize)) std::abort();
    if (ok && std::memcmp(&f, data, size) != 0) std::abort();
    if (ok) jobwriters::ApplyPageNarrowing(f.device, f.cutting);
    return 0;
}
