// Fuzz target: a table element body read into the table set of a drawing (body version 115, so
// that cell contents are read as element records). A table that is read is written again and
// must read back to the same bytes; small tables are then drawn, outlined and edited.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drawbook/model/tableset.h"
#include "drawbook/model/tests/tablefixture.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    SetBodyVersion(drawing);
    CTableSet* set = drawing.GetTableSet();
    const int index = ReadTableBody(set, std::string(reinterpret_cast<const char*>(data), size));
    if (index < 0) {
        if (set->GetTable(0)) std::abort(); // a refused table leaves nothing behind
        return 0;
    }
    const std::string once = TableBody(set, index);
    CDrawBook other;
    SetBodyVersion(other);
    const int again = ReadTableBody(other.GetTableSet(), once);
    if (again < 0 || TableBody(other.GetTableSet(), again) != once) std::abort();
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
