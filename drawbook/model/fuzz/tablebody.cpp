// Fuzz target: a table element body read into the table set of a drawing (body version 115, so
// that cell contents are read as element records). A table that is read is written again and
// must read back to the same bytes; small tables are then drawn, outlined and edited.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

void SetVersion(CDrawBook& book) {
    std::string b(12 + 256, '\0');
    const int32_t head[3] = {1, 12, 256};
    const int32_t version = CDrawBook::kBodyVersion;
    std::memcpy(b.data(), head, 12);
    std::memcpy(b.data() + 12, &version, 4);
    CMemFile file;
    file.Write(b.data(), UINT(b.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    book.LoadFromFile(ar);
}

int Read(CTableSet* set, const void* data, size_t size) {
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    int index = -1;
    try {
        set->ReadEle(ar, index);
    } catch (CBodyEnd&) {
        return -1;
    }
    return index;
}

std::string Write(CTableSet* set, int index) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set->WriteEle(ar, index);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    SetVersion(drawing);
    CTableSet* set = drawing.GetTableSet();
    const int index = Read(set, data, size);
    if (index < 0) {
        if (set->GetTable(0)) std::abort(); // a refused table leaves nothing behind
        return 0;
    }
    const std::string once = Write(set, index);
    CDrawBook other;
    SetVersion(other);
    const int again = Read(other.GetTableSet(), once.data(), once.size());
    if (again < 0 || Write(other.GetTableSet(), again) != once) std::abort();
    CTable* t = set->GetTable(index);
    if (t->GetTableRows() > 40 || t->GetTableCols() > 40) return 0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(64, 64, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(1);
    CDRect clip(0, 0, 64, 64);
    set->DrawSingleEle(&dc, &output, clip, index);
    CRingArray rings;
    set->GetRealPureGraphRing(rings, index);
    tagTableEle* e = set->GetTableRecord(index);
    if (t->GetTableRows() > 1 && t->GetTableCols() > 1) {
        t->CombineRegion(tagRECT{0, 0, 1, 1}, e->origin);
        t->SplitRegion(tagRECT{0, 0, 0, 0}, 2, 2, e->origin);
        t->AddRowsAfter(0, 1, e->origin);
        t->DeleteColsAfter(-1, 1, e->origin);
    }
    dc.SelectObject(old);
    set->RemoveEle(index);
    return 0;
}
