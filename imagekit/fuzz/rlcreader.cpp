// Fuzz target: the run-coded one-bit picture reader.
#include <cstdint>
#include <vector>

#include "imagekit/runlength.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    HDIB dib = ReadRLCCode(&file);
    if (dib) {
        // A picture that comes back must be whole: touch every byte of it.
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
        volatile BYTE sum = 0;
        const SIZE_T bytes = GlobalSize(dib);
        for (SIZE_T i = 0; i < bytes; ++i)
            sum = BYTE(sum + p[i]);
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    return 0;
}
