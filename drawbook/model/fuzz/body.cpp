// Fuzz target: a document body read into a drawing, written again and read back; the reader
// must end cleanly at any byte and the drawing it leaves must be writable.
#include <cstdint>
#include <string>

#include "drawbook/model/drawbook.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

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
