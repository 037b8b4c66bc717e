// Fuzz target: the run-time replay of a laser job file. Any bytes end in a whole number of
// seconds: no index, count or skip from the file reads outside the tables or runs without end.
#include <cstdint>
#include <vector>

#include "jobwriters/beamplanner/laserframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
    LaserStimulateOut(file);
    file.Detach();
    return 0;
}
