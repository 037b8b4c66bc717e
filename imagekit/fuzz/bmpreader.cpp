// Fuzz target: the BMP file reader.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagekit/diblayout.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "imagekit/fuzz/checkdib.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    // A picture that comes back is in the form the picture functions trust.
    fuzzcheck::CheckAndFree(setBMPDIBData(&file));
    return 0;
}
