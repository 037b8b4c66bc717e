// Fuzz target: the laser pre-setting file read from the program folder; any bytes leave the
// record as it was or fill it with finite values read from whole records.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "drawbook/output/laserjob.h"
#include "platform/base/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char b[] = "/tmp/lasersweeppreXXXXXX";
        const char* d = mkdtemp(b);
        return std::string(d ? d : "/tmp");
    }();
    platform::SetProgramFolder(folder);
    {
        std::ofstream out(folder + "/lasersweepprepara.cfg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    for (double speed : {0.0, 20.0, 1e30, double(NAN)}) {
        float rec[5] = {0, 0, 0, 0, 0};
        ReadLaserSweepPrePara(rec, speed);
        for (float v : rec)
            if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
