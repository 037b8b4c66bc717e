// Fuzz target of the older document reader: any bytes behind the 16-byte signature are read
// into a new document, which keeps what it read whole; no crash, no hang, no leak.
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"

namespace {

constexpr size_t kSignatureBytes = 16; // "KZ5 DRAWING FILE", as IsKZ5File leaves the file

// The document's settings file goes to a folder of the run's own, in memory where there is one
// (each document writes it when it goes).
void UseOwnProgramFolder() {
    static const bool done = [] {
        char shm[] = "/dev/shm/kz5doc-fuzz-XXXXXX";
        char tmp[] = "/tmp/kz5doc-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(shm);
        if (!dir) dir = ::mkdtemp(tmp);
        if (dir) platform::SetProgramFolder(dir);
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnProgramFolder();
    if (size < kSignatureBytes) return 0;
    CMemFile file;
    file.Write(data + kSignatureBytes, UINT(size - kSignatureBytes));
    file.SeekToBegin();
    CSingleEleDoc doc;
    if (doc.ReadOldKz5(file) != 1) __builtin_trap();
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    (void)doc.m_drawBook.GetAllOutRect(0);
    return 0;
}

// fontconfig and D-Bus keep memory reachable only from places LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
