// Fuzz target of the drawing-file reader: any bytes are read into a new document, which either
// holds the drawing or refuses it; a refused file gives no crash, no hang and no leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "quorel6/shell/quorel6doc.h"

namespace {

// The documents' settings file goes to a folder of the run's own.
void UseOwnProgramFolder() {
    static const bool done = [] {
        char tmpl[] = "/tmp/quorel6-fuzz-XXXXXX";
        if (const char* dir = ::mkdtemp(tmpl)) platform::SetProgramFolder(dir);
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnProgramFolder();
    CMemFile file;
    if (size) file.Write(data, UINT(size));
    file.SeekToBegin();
    CQuorel6Doc doc;
    const CQuorel6Doc::ReadResult result = doc.ReadDocument(file);
    if (result == CQuorel6Doc::readOk) {
        // What was read whole can be written again.
        (void)doc.StoreToBytes();
    }
    return 0;
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
