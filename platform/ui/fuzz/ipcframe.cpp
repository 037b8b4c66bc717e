// Fuzz target: the readers of what other programs send and write: a frame of a program's socket
// and the window registry file. What is taken is exactly one valid record, which encodes back to
// the same bytes (a frame) or to a registry that reads back the same.
#include <cstdint>
#include <cstdlib>

#include "platform/ui/ipcframe.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::ui::ipc;
    Frame f;
    if (ParseFrame(data, size, &f)) {
        Kind kind;
        uint32_t length = 0;
        Check(ParseHeader(data, size, &kind, &length) && kind == f.kind && length == size - kHeaderSize);
        Check(f.bytes.size() <= kMaxCopyBytes);
        const std::string again = EncodeFrame(f);
        Check(again.size() == size && again.compare(0, size, reinterpret_cast<const char*>(data), size) == 0);
    }
    Registry r;
    if (ParseRegistry(data, size, &r)) {
        Check(r.windows.size() <= kMaxEntries);
        const std::string bytes = EncodeRegistry(r);
        Registry back;
        Check(ParseRegistry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &back));
        Check(back.zCounter == r.zCounter && back.windows == r.windows);
    }
    return 0;
}
