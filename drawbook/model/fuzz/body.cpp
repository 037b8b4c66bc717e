// Fuzz target: a document body read into a drawing, written again and read back; the reader
// must end cleanly at any byte and the drawing it leaves must be writable.
#include <cstdint>
#include <string>

#include "drawbook/model/drawbook.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

// The drawing's font table measures its default font through fontconfig, which keeps part of its
// configuration reachable only from its memory-mapped caches; LeakSanitizer does not scan those,
// so its report of that memory is not a leak of ours.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    {
        CMemFile file;
        file.Write(data, UINT(size));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        drawing.LoadFromFile(ar);
    }
    CMemFile out;
    try {
        CArchive ar(&out, CArchive::store);
        drawing.WriteToFile(ar);
        ar.Close();
    } catch (CArchiveException&) {
        return 0; // a ring set whose counts do not fit its record is refused by the writer
    }
    out.SeekToBegin();
    CDrawBook again;
    CArchive ar(&out, CArchive::load);
    again.LoadFromFile(ar);
    return 0;
}
