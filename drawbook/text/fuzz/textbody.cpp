// Fuzz target: a text element body read into the text set of a drawing of the current version;
// a block that was read is laid out, written and read back, and the rewrite must be identical.
#include <cstdint>
#include <string>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {
std::string Write(CTextSet& set, int block) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set.WriteEle(ar, block);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

int Read(CTextSet& set, const void* data, size_t size) {
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    int block = -1;
    try {
        set.ReadEle(ar, block, 0);
    } catch (CBodyEnd&) {
        return -2;
    }
    return block;
}

// A body of only the version chunk, so that the text bodies are read as the current version.
void SetCurrentVersion(CDrawBook& d) {
    std::string b;
    auto i32 = [&](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    i32(1), i32(12), i32(256), i32(CDrawBook::kBodyVersion);
    b.append(252, '\0');
    i32(0), i32(12), i32(0);
    CMemFile file;
    file.Write(b.data(), UINT(b.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    d.LoadFromFile(ar);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    SetCurrentVersion(drawing);
    drawing.ChangeSupportMorePage(size % 2);
    CTextSet* set = drawing.GetTextSet();
    const int block = Read(*set, data, size);
    if (block < 0) return 0;
    set->GetEleRectOut(block);
    const std::string first = Write(*set, block);
    // Read into a fresh drawing (the stored matrix index is the slot in the set's table).
    CDrawBook other;
    SetCurrentVersion(other);
    other.ChangeSupportMorePage(size % 2);
    CTextSet* copy = other.GetTextSet();
    const int again = Read(*copy, first.data(), first.size());
    if (again < 0 || Write(*copy, again) != first) __builtin_trap();
    set->RemoveEle(block);
    copy->RemoveEle(again);
    return 0;
}
