// Fuzz target: the run-time replay of a router job file. Any bytes end in a whole number of
// seconds: no index or count from the file reads outside the tables or runs without end.
#include <cstdint>
#include <vector>

#include "jobwriters/millplanner/millplanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
    ReplayRouterJob(file);
    file.Detach();
    return 0;
}
