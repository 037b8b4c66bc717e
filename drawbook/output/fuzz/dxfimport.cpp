// Fuzz target: DXF into the drawing (ProcessDXFFile).
#include <cstdint>

#include "drawbook/output/fuzz/fuzzfile.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/output/importers.h"

// Writes the bytes to a file of this process and imports it into a book made new for the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString path(FuzzFile(data, size).c_str());
    CDrawBook book;
    CDRect box;
    book.ProcessDXFFile(box, path);
    return 0;
}
