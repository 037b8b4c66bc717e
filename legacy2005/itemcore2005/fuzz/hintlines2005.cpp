// Fuzz target: the stored guide lines of the 2005 drawing read, written again and read back; the
// reader must end cleanly at any byte and what it keeps must come back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "legacy2005/itemcore2005/hintlines2005.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

void Read(itemcore2005::CHintLineSet& set, CMemFile& file) {
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    set.Serialize(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    itemcore2005::CHintLineSet set;
    CMemFile in;
    in.Write(data, UINT(size));
    Read(set, in);
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        set.Serialize(ar);
        ar.Close();
    }
    itemcore2005::CHintLineSet again;
    Read(again, out);
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        CArray<double, double> a, b;
        CWordArray wa, wb;
        set.GetHintLinePos(a, wa, horizontal);
        again.GetHintLinePos(b, wb, horizontal);
        if (a.GetSize() != b.GetSize() || wa.GetSize() != a.GetSize() ||
            (a.GetSize() > 0 &&
             std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize()) * sizeof(double)) != 0))
            std::abort();
    }
    // Tiles and snapping work on whatever was read (their sort and crossing search take time of
    // the square of the line count, so only for document-sized lists).
    if (again.GetHintLineNumbers(0) > 2000 || again.GetHintLineNumbers(1) > 2000) return 0;
    again.GetSplitNumber(CDRect(0, 0, 100, 100));
    again.GetPagePos(CDPoint(50, 50), CDRect(0, 0, 100, 100));
    CDPoint p(50, 50);
    again.GetNearHintPoint(p, 1);
    return 0;
}
