// Fuzz target: a document body read into a drawing, written again and read back; the reader
// must end cleanly at any byte, and a stored body must store again the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drawbook/model/drawbook.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

std::string Stored(CDrawBook& d) {
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    d.WriteToFile(ar);
    ar.Close();
    std::string bytes(size_t(out.GetLength()), '\0');
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void Loaded(CDrawBook& d, const void* data, size_t size) {
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    d.LoadFromFile(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    Loaded(drawing, data, size);
    std::string first;
    try {
        first = Stored(drawing);
    } catch (CArchiveException&) {
        return 0; // a ring set whose counts do not fit its record is refused by the writer
    }
    CDrawBook again;
    Loaded(again, first.data(), first.size());
    if (Stored(again) != first) std::abort();
    return 0;
}
